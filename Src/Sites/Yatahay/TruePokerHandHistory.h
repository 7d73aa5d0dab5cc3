// The parser of the Yatahay network's own text hand histories. A hand opens
// with a date line that starts with a weekday ("Sat "), a table line, an
// optional "Tournament#" line and a game line ("Holdem NL - $0.05/$0.10 -
// ... - Game #123"); then seats and blinds up to "Dealing Pockets", the
// hole cards, the streets ("Dealing Flop", ...), the summary of winners and
// shown cards; a blank line ends it. Rebuy lines may stand anywhere in a
// tournament file.
//
// HandHistory is a virtual base: YatahayHandHistory joins this parser with
// EnetHandHistory over one HandHistory.
#pragma once

#include "Foundation/Array.h"
#include "HandModel/HandHistory.h"
#include "Sites/PlayerFinish.h"
#include "Sites/SectionFrame.h"
#include "Sites/SiteActions.h"

#include <wx/datetime.h>
#include <wx/string.h>

#include <vector>

class TruePokerHandHistory : public virtual HandHistory, private SectionFrame
{
public:
    TruePokerHandHistory();

    void nextLine(const wxString& line) override;
    bool supportsHistory(wxString fileName, wxString headText, bool& flag) override;
    std::vector<std::string> headMarks(const wxString& fileName) const override;
    void reset() override;

    // Whether a line starts with a weekday abbreviation and a blank.
    static bool isDateLine(const wxString& line);
    static Array<wxString> extractCards(wxString line);
    static bool isActionLine(const wxString& line);
    // "UTC" and the signed hour count that takes the machine's standard
    // local time to UTC ("UTC+5" five hours west of Greenwich).
    static wxString utcSuffix();

protected:
    // The header is three sections: the date line, the table line, and the
    // tournament and game lines (read as the hand's further header lines).
    void processGameInfo(wxString& line) override;
    void processTableInfo(wxString& line) override;
    void processHandInfo(wxString& line) override;
    void processGameLine(wxString& line);
    void processPlayers(wxString& line) override;
    void processPreflop(wxString& line) override;
    void processStreet(Section street, wxString& line) override;
    void processSummary(wxString& line) override;
    bool processRebuys(const wxString& line);
    bool processUncalled(const wxString& line);
    void checkNextSection(wxString& line);
    wxString findPlayerAtStart(const wxString& line) const;
    void parseAction(wxString line, siteactions::parsed_action& act);
    // The tournament number made from the file's name and the table number;
    // "" when the name holds no readable stamp.
    wxString tourneyFromFileName();
    // Reports the rebuys held back while a hand was played.
    void releaseDeferredRebuys();

    struct Rebuy
    {
        wxString player;
        int count = 0;
        double amount = 0;
        double chips = 0;
    };

    wxString m_headerText;
    wxString m_fileName;
    wxString m_game;
    wxString m_tableType;
    wxString m_limit;
    wxString m_tourney;
    double m_pot = 0;
    double m_rake = 0;
    int m_postCount = 0;
    int m_seatCount = 0;
    std::vector<wxString> m_seatNames = std::vector<wxString>(10);
    std::vector<PlayerFinish> m_rebuyPlayers;
    std::vector<Rebuy> m_deferredRebuys;
    bool m_noHoleCards = true;
    wxString m_tableName;
    wxDateTime m_handTime;
    wxDateTime m_prevHandTime;
    long long m_lastDuration = 0;
    double m_buyIn = 0;
    wxString m_euroSign;
    wxString m_utcSuffix;
};
