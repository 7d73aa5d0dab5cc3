// The Tribeca Tables hand-history parser. The client writes UTF-16 text whose
// lines carry a "[<month> <day> <time>] : " prefix: a game line (table, hand
// number, game and stakes) before each "Hand Start." line, the seats, dealer
// and posts, "Dealing Hole Cards.", the actions and "Dealing flop." ...
// "Board cards [..]" lines, the winners, "Total Pot(..)" and "Hand is over.".
// Dates carry no year: one year is chosen per file when the file is
// recognised, from the user's answer to the year question of the import, the
// file's date or the stored setting.
#pragma once

#include "Foundation/Array.h"
#include "HandModel/HandHistory.h"
#include "Sites/ManualImport/ManualImportSummary.h"
#include "Sites/SectionFrame.h"
#include "Sites/SiteActions.h"

#include <wx/datetime.h>
#include <wx/string.h>

#include <atomic>
#include <cstdint>

class TribecaHandHistory : public HandHistory, private SectionFrame
{
public:
    TribecaHandHistory();

    void nextLine(const wxString& line) override;
    bool supportsHistory(wxString fileName, wxString headText, bool& flag) override;
    std::vector<std::string> headMarks(const wxString& fileName) const override;
    void reset() override;
    bool satelliteTicketValue(wxString text, double& buyIn, double& fee) override;

    bool GetGameType(wxString description, wxString& suffix);
    // The last bracketed group of a text (to its end when unclosed), "10"
    // written "T"; none without "[".
    static Array<wxString> extractCards(const wxString& text);
    // The year the hands of the current file are dated with.
    int year() const { return m_year; }

    // The start of the manual import for which the year was last asked;
    // shared by every parser of the process.
    static std::atomic<int64_t> m_timeImportStarted;

private:
    void processGameInfo(wxString& line) override;
    void processGameLine(const wxString& line);
    void processTableInfo(wxString& line) override;
    void processPlayers(wxString& line) override;
    void processPreflop(wxString& line) override;
    void processStreet(Section street, wxString& line) override;
    void checkNextSection(wxString& line);
    void processSummary(wxString& line) override;
    void processBoard(const wxString& text);
    void processPost(const wxString& line, const wxString& text);
    // False, with nothing to report, for a line whose player or action is
    // not recognised (a shown hand is reported here as a showdown).
    bool parseAction(wxString line, siteactions::parsed_action& act);
    static wxString getPlayerString(const wxString& line);
    static bool isActionLine(const wxString& line);
    int getPlayerSeat(const wxString& player) const;
    bool verifyLine(const wxString& line, bool midHand);
    void endHand(const wxString& line);

    manualimport::TournamentSummaryReader m_summary;
    bool m_turnDone = false;
    bool m_riverDone = false;
    bool m_flopDone = false;
    wxString m_game;
    wxString m_gameKind;
    wxString m_limit;
    wxString m_tourneyNo;
    double m_pot = 0;
    double m_rake = 0;
    int m_blindPosts = 0;
    double m_bigBlind = 0;
    bool m_summaryStarted = false;
    bool m_gameLineSeen = false;
    wxString m_handNo;
    wxString m_gameLine;
    wxString m_tableName;
    int m_year = 0;
    wxString m_lastLine;
    // The import was stopped while it asked for the year: the file is read
    // no further (its hands would be dated by a year nobody chose).
    bool m_refused = false;
    bool m_refusalReported = false;
    // A game line read in the summary of a hand that never said "Hand is
    // over.": it belongs to the hand that starts next.
    wxString m_pendingGameLine;
    Array<wxString> m_seatNames;
    wxString m_euroSign;
};
