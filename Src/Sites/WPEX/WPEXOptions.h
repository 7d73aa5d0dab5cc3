// The WPEX site's settings (group "Site.WPEX"): the folder the client's hand
// histories are read from, the preferred seat and the HUD's seat centre
// points per theme and table size; and what the client itself has set in
// its own ini file (preferred seats, theme) and where it saves its hands.
#pragma once

#include "Foundation/Array.h"

#include <wx/gdicmn.h>
#include <wx/string.h>

class WPEXOptions
{
public:
    // The client program when installed, else empty.
    static wxString getExecutable();
    // The client's "SavedHands" folder beside the program when it exists.
    static wxString prvHandHistoryDirectory();
    // The stored folder; while none is stored, the client's folder (found
    // again on every read). A folder stored empty ("-") reads as none.
    static wxString handHistoryDirectory();
    static void handHistoryDirectory(wxString folder);
    static bool isSavingHands();
    // Whether the client's preferences file exists.
    static bool isInstalled();

    // The client's own preferred seat for a table size, counted from 1;
    // 0 for none.
    static int preferredSeatSystem(int seats);
    // The stored preferred seat, else the client's own.
    static int preferredSeat(int seats);
    static Array<wxPoint> centerPoints(int seats, wxString theme);
    // The client's theme, "Default" when it names none.
    static wxString currentTheme();

    // Entry values of tournaments and tickets (WPEX.cfg in the configuration
    // folder, group "TournamentValues", with the built-in step values):
    // the value stored under name, empty for one still "Unknown" or missing.
    static wxString tourneyValue(wxString const& name);
    static void tourneyValue(wxString const& name, wxString value);

    // The client's ini file and its preferences file.
    static wxString prvGetIniFile();
    static wxString prvGetPreferencesFile();
    // One value of an ini-style file: the first line of the section that
    // starts with the key and "=", everything after the "="; the default
    // when the file or the key is missing.
    static wxString prvGetOption(const wxString& section, const wxString& key, const wxString& defaultValue,
                                 const wxString& file);
};
