// The Cereus Network (UltimateBet and Absolute Poker) hand-history parser.
// It reads the clients' text files one line at a time as a state machine
// over the sections of a hand: the "Stage #" header, the "Table: " line,
// the seats and posts, the streets and the summary. It also reads the
// tournament summaries the clients append to a tournament's file, and the
// tab-separated export form (a "stage no" title row).
#pragma once

#include "Foundation/Array.h"
#include "HandModel/HandHistory.h"
#include "Sites/SectionFrame.h"
#include "Sites/SiteActions.h"

#include <wx/datetime.h>
#include <wx/string.h>

class CereusHandHistory : public HandHistory, private SectionFrame
{
public:
    CereusHandHistory();
    ~CereusHandHistory() override;

    void nextLine(const wxString& line) override;
    bool supportsHistory(wxString fileName, wxString headText, bool& flag) override;
    std::vector<std::string> headMarks(const wxString& fileName) const override;
    void reset() override;

    // Line rules, public for the tests.
    // "C123" gives "1000000012123": hexadecimal-looking letters A to F
    // become 10 to 15 and 10^12 is added; other numbers stay.
    static wxString fixHandNum(const wxString& number);
    // Drops a trailing "[ ... ]" copy of the date and the fraction of the
    // seconds with the "(" after it.
    static wxString fixDate(const wxString& text);
    static Array<wxString> extractCards(const wxString& text);
    // The header's time: read in the zone the header names, with the hour
    // of that zone's summer time taken off.
    static wxDateTime headerTime(const wxString& dateText);

private:
    void processGameInfo(wxString& line) override;
    void processTableInfo(wxString& line) override;
    void processPlayers(wxString& line) override;
    void processSummary(wxString& line) override;
    void processTnySumInfo(wxString& line) override;
    void processTnySumPlace(wxString& line) override;
    bool verifyLine(wxString& line, bool strict);
    void checkNextSection(wxString& line);
    bool parseAction(wxString line, siteactions::parsed_action& act);
    // A street step: the street line, a section line or an action.
    void processStreet(Section street, wxString& line) override;
    void buyinFromFileName();
    // The seat name the text starts with, followed by the separator; empty when none.
    wxString seatNameStarting(const wxString& text, const wxString& separator) const;

    bool m_horsePending = false;
    wxString m_horseHeader;
    wxString m_gameName;
    wxString m_kind;
    wxString m_limitText;
    wxString m_table;
    wxString m_tourneyId;
    double m_pot = 0;
    double m_rake = 0;
    int m_blindCount = 0;
    double m_lastSmallBlind = 0;
    double m_lastBigBlind = 0;
    int m_playerCount = 0;
    int m_winnerCount = 0;
    Array<wxString> m_seatNames;
    bool m_returnedSeen = false;
    int m_tourneyType = -1;
    wxString m_summaryTableType;
    wxString m_summaryStartTime;
    wxString m_buyin;
    bool m_tabExport = false;
    wxString m_tabExportHand;
};
