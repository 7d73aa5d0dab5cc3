// The Full Tilt hand-history parser: reads the hands and the tournament
// summaries that the Full Tilt client (and its French edition) writes and
// reports them as parser events. One line at a time comes in through
// nextLine(); a small state machine tells which section of a hand (or of a
// summary) is being read, and each line is recognised by fixed markers.
#pragma once

#include "Foundation/Array.h"
#include "HandModel/HandHistory.h"
#include "Sites/PlayerFinish.h"

#include <wx/datetime.h>
#include <wx/string.h>

#include <map>

class FullTiltHandHistory : public HandHistory
{
public:
    // Per player name, an amount; a missing name reads as 0.
    typedef std::map<wxString, double> StrDoubleHash;

    // The French client's web domain, written in front of some of its headers.
    static const wxString s_frenchDomain;

    FullTiltHandHistory();
    ~FullTiltHandHistory() override;

    void nextLine(const wxString& line) override;
    bool supportsHistory(wxString fileName, wxString headText, bool& flag) override;
    std::vector<std::string> headMarks(const wxString& fileName) const override;
    void reset() override;

    // Expands "K" and "M" amounts ("25K" to "25000", "1.5M" to "1500000").
    static wxString adjustLimit(const wxString& text);
    // Hand and tournament numbers that are digits a bigint holds; otherwise
    // the hand's error is given and false answered.
    bool checkNumbers(const wxString& handNo, const wxString& tourneyNo, bool tournament);
    // The date and time of a header's date text, in UTC.
    static wxDateTime getDate(const wxString& text);

    // Rush tables: the listed name of a Rush pool, and the tests that set
    // m_rush for a table.
    wxString fixRushTableName(const wxString& table);
    void checkForRushTable(const wxString& table);
    void checkForRushTableFr(const wxString& table);

    // Hand header (state 1).
    void processGameInfo(wxString& line);

    // Seats, streets and summary.
    void processPlayers(wxString& line);
    void processPreflop(wxString& line);
    void processFlop(wxString& line);
    void processTurn(wxString& line);
    void processRiver(wxString& line);
    // Flop (1), turn (2) or river (3): the board line and the actions.
    void processBoardStreet(wxString& line, int street);
    void processSummary(wxString& line);
    // A line of a betting round past its own opening lines: a section
    // header moves on, an action is reported on the street (0 pre-flop to
    // 3 river). False for a line that is neither.
    bool bettingLine(wxString& line, int street);
    void checkNextSection(wxString& line);
    bool parseAction(wxString text, wxString& player, HandHistory::e_action& action, double& amount, bool& allIn);
    bool verifyLine(wxString& line);
    static Array<wxString> extractCards(wxString text);

    // Tournament summaries.
    bool processTnySumInfo(wxString& line);
    bool processTnySumBuyin(wxString& line);
    bool processTnySumPlace(wxString& line);
    bool tnySumMultiTableAdjust(const wxString& name, double winnings);
    void processBufferedTournamentSummaryPlaces();

    // For tests: the Rush lists are read again at the next construction.
    static void resetRushTablesForTests();

private:
    // The repair of a hand whose seat lines are missing.
    void beginRepair(wxString& line, bool withBlinds);
    void repairLine(const wxString& line);
    void endRepair();
    static bool isHandHeader(const wxString& line);
    // Queues every line of a text (each line followed by "\n").
    void queueLines(const wxString& text);
    // Small and big blind from the button when the hand names no post.
    void impliedBlinds();
    // The first seated player whose name (and a blank) begins text; "" if none.
    wxString playerPrefix(const wxString& text) const;
    // The titled summary's table type, from its " Entries" line.
    void summaryTableType(const wxString& line);
    void summaryTitledBuyin(const wxString& line);

    int m_state;
    int m_french;
    double m_pot;
    double m_rake;
    int m_blindPosts;
    double m_smallBlind;
    double m_bigBlind;
    int m_buttonSeat;
    int m_seatCount;
    int m_winners;
    Array<wxString> m_seatNames;
    wxString m_currency;
    wxString m_euro;
    bool m_repair;
    bool m_repairBlinds;
    bool m_repairSummary;
    wxString m_repairText;
    wxString m_repairSeats;
    wxString m_repairBlindLines;

    // Tournament summary reader.
    bool m_numberedLayout;
    wxString m_summaryTitle;
    int m_startChips;
    double m_addonCost;
    double m_rebuyCost;
    double m_koBounty;
    double m_koCount;
    wxString m_koPlayer;
    int m_seatsAwarded;
    double m_buyin;
    double m_fee;
    double m_prizePool;
    // The table type last reported: tables, seats per table, speed, tags.
    int m_tables;
    int m_tableSeats;
    wxString m_speed;
    wxString m_tags;
    wxString m_euroSign;
    Array<PlayerFinish> m_finishes;

    bool m_addsLine;
    wxString m_lastRushTable;
    bool m_rush;
    StrDoubleHash m_sideWinnings;
    Array<wxString> m_sidePotLines;
    // The summary line of the current hand has been read; the side pots won
    // before it ("name|amount").
    bool m_summarySeen;
    Array<wxString> m_sidePotsBeforeSummary;
    // The summary's "Total pot" line of the current hand has been read: the
    // pot and rake are known.
    bool m_totalSeen = false;
    // The players agreed to run it twice: the summary lists every seat once
    // for each board, each list under its "*** SUMMARY <n> ***" line, which
    // has been read once m_boardListSeen is set.
    bool m_runTwice = false;
    bool m_boardListSeen = false;

    static bool m_rushNeedsInit;
    static Array<wxString> m_rushTables;
    static Array<wxString> m_rushTablesFr;
};
