// The WPEX hand-history parser. The client writes UTF-16 text: per hand a
// "***** Hand history" line, a "Hand ID" line, the game line (game, limit or
// buy-in, date and zone), the table and button lines, seats and blinds, the
// "** Dealing" sections, "** Evaluate **" and the "Summary" lines; a hand
// ends at an empty line or once every seated player has a summary line.
// Tournament hands carry their number in the game line or in the name of a
// "Tournament_<n>" folder of the file's path.
//
// A tournament summary (written for the tests; no real one is at hand):
//
//   ***** Tournament summary for tournament #4567 - Texas Hold'em (No Limit) *****
//   Buy-In $10 + $1
//   Target Tournament $100 + $9
//   Tournament started 20:00:00 15/03/2008 EST
//   Tournament finished 23:10:05 15/03/2008 EST
//   18 players
//   1: Alice (Leeds), $60.00
//   2: Bob (York), qualified for the target tournament
//   3: Carl (Ely), Tournament Ticket (Sunday Special)
//   <empty line>
//
// Its number comes from the first line (or the folder, as for hands), the
// places as the other formats imported by hand write them; a ticket to a
// named tournament is worth what the WPEX settings give for that name.
#pragma once

#include "Foundation/Array.h"
#include "HandModel/HandHistory.h"
#include "Sites/ManualImport/ManualImportSummary.h"
#include "Sites/SectionFrame.h"
#include "Sites/SiteActions.h"

#include <wx/datetime.h>
#include <wx/string.h>

class WPEXHandHistory : public HandHistory, private SectionFrame
{
public:
    WPEXHandHistory();

    void nextLine(const wxString& line) override;
    bool supportsHistory(wxString fileName, wxString headText, bool& flag) override;
    std::vector<std::string> headMarks(const wxString& fileName) const override;
    void reset() override;

    // Line rules, public for the tests.
    // Moves a time read at the zone its text names to that zone's own summer
    // or standard time: a standard zone's date inside the zone's summer time
    // loses an hour, a summer zone's date outside it gains one.
    static void adjustForDST(wxDateTime& when, const wxString& text);
    // The date text of a game line made readable: "21:43:12 15/03/2008 EST"
    // becomes "03/15/2008 21:43:12 EST"; false when it is not three pieces.
    static bool dateText(const wxString& written, wxString& text);
    // Buy-in and fee: the amounts on either side of the first " + ".
    static void ExtractBuyinRake(const wxString& text, double& buyin, double& fee);
    static Array<wxString> extractCards(const wxString& text);
    bool GetGameType(wxString text, wxString& suffix);

private:
    void processGameInfo(wxString& line) override;
    void processTnySumInfo(wxString& line);
    void processTableInfo(wxString& line) override;
    void processPlayers(wxString& line) override;
    void processStreet(Section section, wxString& line) override;
    bool processUncalled(const wxString& line);
    void parseAction(wxString line, siteactions::parsed_action& act);
    static bool isActionLine(const wxString& line);
    void checkNextSection(wxString& line);
    void processSummary(wxString& line) override;
    bool verifyLine(const wxString& line);
    // The tournament summary: its first line, the lines before the places,
    // the places; false for a line that is not the summary's (the next
    // text of the file, which cuts it short).
    void beginSummary(const wxString& line);
    bool summaryLine(const wxString& line);
    void summaryDetail(const wxString& line);
    void endSummary();

    bool m_actionBegun = false;
    wxString m_handIdLine;
    wxString m_headerLine;
    wxString m_fileName;
    bool m_zeroBasedSeats = false;
    int m_buttonSeat = -1;
    wxString m_seatsText;
    wxString m_tableName;
    wxString m_handId;
    wxString m_game;
    wxString m_gameSuffix;
    wxString m_tableType;
    wxString m_limit;
    wxString m_tourneyNo;
    // The number given to tournament hands of a file that names none: taken
    // once, so one file's hands stay one tournament.
    wxString m_madeUpTourneyNo;
    int m_tourneyType = 0;
    double m_buyin = 0;
    double m_fee = 0;
    double m_pot = 0;
    double m_rake = 0;
    double m_bigBlindPosted = 0;
    int m_winnerCount = 0;
    bool m_sawHandId = false;
    wxString m_bigBlindText;
    int m_seatCount = 0;
    // The names of the hand's seats, as read.
    Array<wxString> m_seatNames;
    wxString m_euro;

    enum class SummaryPart
    {
        None,
        Details,
        Places
    };
    SummaryPart m_summary = SummaryPart::None;
    wxDateTime m_summaryStart;
    wxDateTime m_summaryEnd;
    double m_targetBuyin = 0;
    double m_targetFee = 0;
    manualimport::SummaryPlaces m_places;
};
