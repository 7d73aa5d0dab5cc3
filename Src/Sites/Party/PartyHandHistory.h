// The partypoker hand-history parser (site 200, also the bwin client). It
// reads the two forms the clients have written over the years, one line at
// a time, and reports every hand and every tournament transcript as parser
// events.
//
// - Bracket form: "***** Hand History for Game <no> *****", a game line such
//   as "$2 USD NL Texas Hold'em - Monday, August 30, 16:08:09 EDT 2010"
//   (tournaments: "... Trny:<no> Level:4 Blinds(50/100) - <date>"), the
//   table line, seats, posts with amounts in "[...]", "** Dealing ..." street
//   lines, and the winners ("X wins $0.65 USD ...").
// - Game-table form: the same header, a game line such as "0.10/0.25 Omaha
//   Hi Game Table (PL) - Mon Feb 09 12:55:26 EST 2026", amounts in "(...)",
//   and a "** Summary **" block with "Main Pot:" and one balance line per
//   player.
// - Transcripts the site sends on request: "You requested a transcript of
//   Tournament # <no>.", "Summary", key lines and "1st place - name - ...".
//
// Some hands cannot be read straight through, so the parser holds lines back
// and feeds them in again through the base's line queue: a game line with
// zero stakes waits for the blind posts (blind wait); a post by a player
// without a seat waits until the player can be seated (placing); a hand with
// no blind posts is held to its end to drop seats of players who never
// appear, then read again with made-up blinds (prune); a game line broken
// before its date is joined to the next line (join).
#pragma once

#include "Foundation/Array.h"
#include "HandModel/HandHistory.h"
#include "Sites/SiteActions.h"

#include <wx/datetime.h>
#include <wx/string.h>

#include <string>
#include <unordered_map>

class PartyHandHistory : public HandHistory
{
public:
    // Names already queued as finishing places (whole text, case-sensitive).
    using StringIntHash = std::unordered_map<std::wstring, int>;

    PartyHandHistory();

    void nextLine(const wxString& line) override;
    bool supportsHistory(wxString fileName, wxString headText, bool& out) override;
    std::vector<std::string> headMarks(const wxString& fileName) const override;
    void reset() override;

    // Corrects a time read as North American standard time ("ET", "CT", ...)
    // that lies in United States summer time: one hour earlier. Summer time
    // is decided on the hand's own clock by the United States rules of its
    // year, so the answer does not depend on the computer's time zone.
    static void adjustForDST(wxDateTime& time, const wxString& zone);

    // An amount text rewritten into the form convertCurrencyToDollars reads:
    // "12.50 $" -> "$12.50", "7,50" -> "7.50", "1.500" -> "1,500", no "USD".
    wxString fixMoney(const wxString& text);
    // The cards of the last "[...]" group; empty unless every piece has two
    // characters.
    static Array<wxString> extractCards(const wxString& text);
    // Reads the date texts the game-line readers build from a header,
    // "September 27,2007 22:41:54 ET" ("27, 2007" too) and "Jul 05 2005
    // 18:56:25 EDT", giving the instant wxParseDate(text, true) gives; false
    // for any other shape or a zone wxParseDate does not know, which are
    // left to it.
    static bool readHeaderDate(const wxString& text, wxDateTime& time);
    // "first" .. "tenth" as 1 .. 10, any other text as a number (0 if none).
    static int tnyGetPlace(const wxString& text);

protected:
    // What a parser of the same family (the Betfair client writes the same
    // lines under other names) writes differently.
    struct Dialect
    {
        // The start of a hand header, and the header written in front of a
        // game-table game line in the recorded hand text.
        wxString headerMark = "***** Hand History";
        wxString headerText = "***** Hand History for Game ";
        // The header as a place line of a transcript may run into it.
        wxString transcriptHeaderMark = "Hand History For Game";
        // The site in the lost-connection message of a summary.
        wxString siteLabel = "partypoker";
        int handBeginFlags = 16;
        // Negative: decided by the retry step.
        int actionBeginFlags = -1;
        // Times written in North American standard time are corrected for
        // summer time.
        bool usSummerTime = true;
        // A zero-stakes game line takes the blinds posted in earlier hands
        // when its own hand posts none.
        bool keepPostedBlinds = false;
        // A finisher is queued once per transcript.
        bool uniqueFinishers = true;
        // A game-table tournament number reads into the hand information at
        // once.
        bool tourneyInfoAtGameLine = false;
        // "<name> goes all-in" marks that player's next action; a call above
        // the big blind opening a street is a raise.
        bool allInLineBefore = false;
        bool callAboveBlindRaises = false;
    };
    PartyHandHistory(const wxString& className, const wxString& siteName, int siteId, const Dialect& dialect);

    // The readers, the hold modes and the hand's state, for a parser of the
    // same family (same lines, other names) to build on.
    enum class Section
    {
        GameInfo = 1,
        TableInfo = 2,
        Seats = 3,
        Preflop = 4,
        Flop = 5,
        Turn = 6,
        River = 7,
        Summary = 8,
        TnySumInfo = 9,
        TnySumPlace = 11
    };

    // Dispatch and hold modes.
    void endSection();
    // Gives the line to the reader of the current section.
    void dispatch(wxString& line);
    // The end of a hand held because it posted no blinds: seats of players
    // who never appear are emptied and the hand is read again.
    void endPrune();
    void blindWait(const wxString& line);
    void placing(const wxString& line);
    // A post by a player without a seat: the line waits for the seat.
    void startPlacing(const wxString& name, wxString& line);
    virtual bool verifyLine(wxString& line);
    void checkNextSection(wxString& line);
    // Drops the hand: the error, no hand number, waiting for the next header.
    void fail(const wxString& text);

    // Game header and table line.
    virtual void processGameInfo(wxString& line);
    virtual void processTableInfo(wxString& line);
    void handHeader(const wxString& line);
    bool headerMissing(wxString& line);
    bool isGameTableForm(const wxString& line) const;
    void readGameTable(wxString& line);
    void readBracket(wxString& line);
    void startBlindWait(wxString& line);
    bool handNumberReads();
    void beginHand(wxString& line);

    // Seats, posts, actions and streets.
    void processPlayers(wxString& line);
    void seatLine(const wxString& line);
    virtual void postLine(wxString& line);
    void makeUpBlinds();
    bool parseAction(wxString& line, siteactions::parsed_action& act);
    // The seated name the line begins with (the lowest seat's), else "".
    const wxString& startsWithPlayer(const wxString& line) const;
    bool playerValid(const wxString& name, bool asError);
    virtual void processPreflop(wxString& line);
    // The flop, turn or river: its board line, then its actions.
    void processBoardStreet(wxString& line, Section street);
    void streetAction(wxString& line, Section street);
    int seatOf(const wxString& name) const;
    // An amount text in dollars: fixMoney, then convertCurrencyToDollars.
    double money(const wxString& text);
    void handInfo();
    // "Dealt to" on the preflop: the hole cards, and a waiting place of the
    // user's own in a transcript.
    void dealtTo(const wxString& line);
    // The date of a bracket game line from the text after its first ", ":
    // "September 27, 22:41:54 ET 2007" -> "September 27,2007 22:41:54 ET";
    // empty when the text has no such shape.
    static wxString bracketDate(const wxString& afterComma);
    // m_handTime from such a date text; false when it does not read whole.
    bool readHandTime(const wxString& text);

    // Summary and transcripts.
    void processSummary(wxString& line);
    void gameTableSummary(wxString& line);
    virtual void bracketSummary(wxString& line);
    // Where a second summary line begins inside the line, written without
    // the line end before it: after a full stop, a seated name and " wins "
    // or " shows [". -1 when the line is one line.
    int gluedSummaryLine(const wxString& line) const;
    bool nextHandInSummary(wxString& line);
    void finishLine(const wxString& line);
    void processTnySumInfo(wxString& line);
    void processTnySumPlace(const wxString& line);
    void processTnyDefaultWinners(const wxString& name, double amount);
    void processTnyDONWinners(const wxString& name);
    void flushPlaces();

    Section m_section = Section::GameInfo;
    bool m_gameTableForm = false;
    wxString m_amountStart;
    wxString m_amountEnd;
    bool m_waitForBlinds = false;
    wxString m_blindWaitLines;
    wxString m_blindWaitHeader;
    double m_postedBigBlind = 0;
    double m_postedSmallBlind = 0;
    bool m_placingPlayer = false;
    wxString m_unseatedPlayer;
    wxString m_lastActor;
    wxString m_heldText;
    int m_bigBlindSeat = -1;
    int m_smallBlindSeat = -1;
    bool m_noBigBlind = false;
    bool m_noSmallBlind = false;
    bool m_bigBlindActorKnown = false;
    bool m_pruneSeats = false;
    int m_prunedCount = 0;
    bool m_joinNextLine = false;
    wxString m_currencySymbol = "$";
    wxString m_euroSymbol;
    wxString m_questionMarkSymbol;
    wxString m_handNumber;
    wxString m_game;
    wxString m_tableType;
    wxString m_tableName;
    wxString m_limit;
    wxDateTime m_handTime;
    wxString m_tourneyNumber;
    double m_pot = 0;
    double m_rake = 0;
    double m_tourneyBigBlind = 0;
    double m_tourneySmallBlind = 0;
    int m_postCount = 0;
    int m_buttonSeat = 0;
    int m_winnerCount = 0;
    int m_streetBets = 0;
    double m_buyinStake = 0;
    int m_seatedCount = 0;
    Array<wxString> m_seatNames;
    Array<double> m_seatStacks;
    wxString m_previousLine;
    wxString m_bigBlindActor;
    Array<wxString> m_balanceReported;
    int m_sitAndGoKind = 0;
    wxString m_summaryDate;
    wxString m_summaryTable;
    double m_summaryBuyin = 0;
    double m_summaryFee = 0;
    // The summary's buy-in as written, for the currency it names.
    wxString m_summaryBuyinText;
    double m_tourneyBuyin = 0;
    Array<wxString> m_finishNames;
    Array<int> m_finishPlaces;
    Array<double> m_finishWinnings;
    bool m_heroPlacePending = false;
    int m_heroPlace = 0;
    StringIntHash m_finishSeen;
    bool m_emailedHistory = false;
    Dialect m_dialect;
};
