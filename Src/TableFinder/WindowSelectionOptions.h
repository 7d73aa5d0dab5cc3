#pragma once

// The settings of the table finder (the "Seatwise" tab and its search), all
// in the section "Seatwise" of the main settings file. Nothing is kept here:
// every call reads or writes the file, so a saved change applies at the next
// search.

#include "Foundation/Array.h"

#include <wx/string.h>

#include <utility>
#include <vector>

class WindowSelectionOptions
{
public:
    enum scoring_e
    {
        scoring_none = 0,
        scoring_builtin = 1,
        scoring_custom = 2
    };
    // 0: the rules hold for the table average; 1 to 9: for at least that
    // many seated players.
    enum filter_typ_e
    {
        filter_average = 0
    };
    enum filter_act_e
    {
        filter_hide = 0,
        filter_color = 100
    };

    static const wxString section;

    // The service's base address (scheme and host), "ServerAddress"; empty
    // when none is configured.
    static wxString serverAddress();
    static void serverAddress(const wxString& address);

    static bool show2Max();
    static void show2Max(bool show);
    static bool show6Max();
    static void show6Max(bool show);
    static bool show10Max();
    static void show10Max(bool show);
    static int minPlayers();
    static void minPlayers(int players);
    static int maxPlayers();
    static void maxPlayers(int players);
    // Until saved, these two follow the HUD's settings.
    static int minHandsRequired();
    static void minHandsRequired(int hands);
    static bool currentLimitOnly();
    static void currentLimitOnly(bool only);
    static bool beepOnSearchComplete();
    static void beepOnSearchComplete(bool beep);
    static bool hideTablesNoStats();
    static void hideTablesNoStats(bool hide);
    static scoring_e scoring();
    static void scoring(scoring_e mode);
    static int gameIndex();
    static void gameIndex(int index);
    static Array<wxString> sites();
    static void sites(const Array<wxString>& names);
    static void limits(const Array<wxString>& labels);
    static bool useLimit(const wxString& label);
    // The HUD's databases joined by line feeds.
    static wxString database();

    static void getScoreRules(const wxString& category, Array<wxString>& rules, Array<double>& scores,
                              bool fallBackToDefault);
    static void setScoreRules(const wxString& category, const Array<wxString>& rules, const Array<double>& scores);
    static void getScoreRulesBuiltin(const wxString& category, Array<wxString>& rules, Array<double>& scores);

    static void getFilters(Array<filter_typ_e>& types, Array<Array<wxString>>& rules, Array<filter_act_e>& actions,
                           Array<long>& colors);
    static void setFilters(const Array<filter_typ_e>& types, const Array<Array<wxString>>& rules,
                           const Array<filter_act_e>& actions, const Array<long>& colors);

    static void getAppLaunchInfo(const wxString& site, Array<wxString>& labels, Array<wxString>& commands);
    static void setAppLaunchInfo(const wxString& site, const Array<wxString>& labels, const Array<wxString>& commands);

    // The stored form of a list of texts: each followed by the two
    // characters backslash and "t", cut into 128-character chunks under
    // prefix + "1", prefix + "2" ..., then 50 empty chunk keys.
    static void chunkList(const wxString& prefix, const wxString& joined,
                          std::vector<std::pair<wxString, wxString>>& out);
    static wxString readChunks(const wxString& prefix);
};
