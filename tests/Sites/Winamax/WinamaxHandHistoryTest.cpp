// The Winamax parser: header rules as a table, hand times, whole hands as
// event sequences, the betting and summary rules, tournament summaries in
// both layouts, rebuy lines and bad input.
#include "RenamedPlayers.h"
#include "TourneyTypeEvent.h"
#include "TestSupport.h"

#include "../FullTilt/ParserEvents.h"
#include "Foundation/DateUtil.h"
#include "Sites/Winamax/WinamaxHandHistory.h"

#include <cstdlib>

namespace {

// Adds the tournament-end events, which the shared recorder leaves out.
struct EndAtRecorder
{
    // Connects to the parser on construction, so it has to be created before any text is fed or
    // early end events are lost.
    EndAtRecorder(HandHistory& parser, ParserEvents& events) : m_events(events)
    {
        s += parser.sigTnyEndAtXPlayers.connect(this, &EndAtRecorder::endAt);
    }
    // Appends to the shared recorder's own list, which keeps the end event in its true place among
    // the others; the tournament header test relies on that order.
    void endAt(int players) { m_events.events.push_back("TnyEndAt(" + std::to_string(players) + ")"); }
    // A reference, not a copy: the recorder passed in must outlive this object. parse() declares
    // it first, so it is destroyed last.
    ParserEvents& m_events;
    SlotContainer s;
};

// Runs a text through a new parser and returns the events it raised as strings, which the tests
// compare with the expected sequence.
class WinamaxParsing : public ::testing::Test
{
protected:
    // The time zone belongs to the whole process, and the WinamaxTimes test sets it to Paris.
    // Setting UTC before each test keeps the expected clock times independent of the machine and
    // of test order; tzset makes the C library take up the change.
    void SetUp() override
    {
        setenv("TZ", "UTC", 1);
        tzset();
    }
    // "only" holds the beginnings of the event names to keep, such as "HandInfo(" or just "Tny";
    // an empty list keeps everything. The file name matters for summaries, which may take their
    // game from it.
    std::vector<std::string> parse(const wxString& text, std::initializer_list<const char*> only = {},
                                   const wxString& fileName = "hands.txt")
    {
        // A new parser per call, so seats, rebuys and tournament state do not leak from one text
        // into the next. A test that needs such state to last puts several hands into one text.
        WinamaxHandHistory parser;
        bool flag = true;
        // Called for what the parser may learn from the file name and the start of the text,
        // before any line is fed. The answer itself is not checked here; the Recognition test does
        // that.
        parser.supportsHistory(fileName, text.Left(200), flag);
        ParserEvents events(parser);
        EndAtRecorder endAt(parser, events);
        feedText(parser, text);
        // Filtering happens after the whole text was read, so it hides events from the comparison
        // but does not change how the parser works.
        return only.size() ? events.take(only) : events.take();
    }
};

// The literals hold the euro sign as UTF-8 bytes. A plain conversion from const char* would go by
// the current locale and could spoil or lose it.
wxString euro(const char* text)
{
    return wxString::FromUTF8(text);
}

// A complete hand with a space in one player's name, an all-in, an uncalled bet and a showdown.
// The blank line at the end closes it. The name prefix test at the end reuses this text, so
// changes here affect both.
const char* const kCashHand = R"(Winamax Poker - CashGame - HandId: #1-23-456 - Holdem no limit (0.01€/0.02€) - 2013/12/08 12:34:56 UTC
Table: 'Paris 01' 5-max (real money) Seat #3 is the button
Seat 1: Alice (2€)
Seat 3: Bob B (1.50€)
Seat 4: Carol (3€)
*** ANTE/BLINDS ***
Carol posts small blind 0.01€
Alice posts big blind 0.02€
Dealt to Bob B [Ah Kd]
*** PRE-FLOP ***
Bob B raises 0.04€ to 0.06€
Carol folds
Alice bets 0.10€ and is all-in
Bob B calls 0.06€
Uncalled bet of 0.02€ returned to Alice
*** FLOP *** [2c 7d 9s]
*** TURN *** [2c 7d 9s][Ts]
*** RIVER *** [2c 7d 9s Ts][Jh]
*** SHOW DOWN ***
Alice shows [Qc Qd] (One pair : Queens)
Bob B shows [Ah Kd] (High card : Ace)
Alice collected 0.24€ from pot
*** SUMMARY ***
Total pot 0.25€ | Rake 0.01€
Board: [2c 7d 9s Ts Jh]
Seat 1: Alice (big blind) showed [Qc Qd] and won 0.24€ with One pair : Queens
Seat 3: Bob B (button) showed [Ah Kd] and lost with High card : Ace
Seat 4: Carol (small blind) folded before Flop

)";

} // namespace

TEST_F(WinamaxParsing, ACashHandGivesItsEventsInOrder)
{
    // The hand number joins the first two parts of the id: 1 * 1000000 + 23 = 1000023, the 456 is
    // not used. The limit shows the big blind, 0.02. Alice's bet of 0.10 on top of her blind
    // becomes a raise to 0.12. The cards are shown twice, by the showdown and again by the
    // summary, but the win is reported once, by the "collected" line.
    const std::vector<std::string> want = {
        "HandBegin(1000023|2013-12-08 12:34:56|0)",
        "HandInfo(Holdem|Cash|Paris 01|€0.02 NL (5 max)||0)",
        "Button(3)",
        "Player(1|Alice|2)",
        "Player(3|Bob B|1.5)",
        "Player(4|Carol|3)",
        "Small(Carol|0.01)",
        "Big(Alice|0.02)",
        "Dealt(Bob B|Ah Kd)",
        "ActionBegin",
        "Preflop(Bob B|5|0.06|0)",
        "Preflop(Carol|1|0|0)",
        // A blind's "bets" is a raise to the blind plus the amount.
        "Preflop(Alice|5|0.12|1)",
        "Preflop(Bob B|3|0.06|0)",
        "Uncalled(Alice|0.02)",
        "Flop(2c 7d 9s)",
        "Turn(Ts)",
        "River(Jh)",
        "ActionEnd",
        "Show(Alice|Qc Qd|0)",
        "Show(Bob B|Ah Kd|0)",
        "Winner(Alice|0.24)",
        "Show(Alice|Qc Qd|0)",
        "Show(Bob B|Ah Kd|0)",
        "HandEnd(0|0)",
    };
    const std::vector<std::string> got = parse(wxString::FromUTF8(kCashHand));
    std::vector<std::string> events;
    for (const std::string& e : got)
        if (e.rfind("Line(", 0) != 0)
            events.push_back(e);
    EXPECT_EQ(events, want);
}

// A two- or three-part id gives first * 1000000 + second, so #9-8-7 becomes 9000008, while the
// plain #4711 is kept as it is. No-limit and pot-limit games name the last stake only; fixed limit
// names both.
TEST_F(WinamaxParsing, HeaderLinesGiveNumberGameAndLimit)
{
    // The limit text contains the table size, so HandInfo can be checked only after a table line
    // has followed the header.
    const char* const table = "Table: 'T' 9-max (real money) Seat #1 is the button\n";
    const struct
    {
        const char* header;
        // Several events are joined with one space in the order they came. A refused game has just
        // the warning: no HandBegin may come before it.
        const char* events; // HandBegin and HandInfo, or the refusal
    } cases[] = {
        {"Winamax Poker - CashGame - HandId: #1-23-456 - Holdem no limit (0.01€/0.02€) - 2013/12/08 12:34:56 UTC",
         "HandBegin(1000023|2013-12-08 12:34:56|0) HandInfo(Holdem|Cash|T|€0.02 NL (9 max)||0)"},
        {"Winamax Poker - CashGame #4711: Holdem no limit (0.01€/0.02€) - 2013/12/08 12:34:56 UTC",
         "HandBegin(4711|2013-12-08 12:34:56|0) HandInfo(Holdem|Cash|T|€0.02 NL (9 max)||0)"},
        {"Winamax Poker - CashGame - HandId: #9-8-7 - Omaha pot limit (0.02€/0.05€) - 2013/12/08 12:34:56 UTC",
         "HandBegin(9000008|2013-12-08 12:34:56|0) HandInfo(Omaha|Cash|T|€0.05 PL Hi (9 max)||0)"},
        {"Winamax Poker - CashGame - HandId: #9-8-7 - Omaha Hi/Lo pot limit (1€/2€) - 2013/12/08 12:34:56 UTC",
         "HandBegin(9000008|2013-12-08 12:34:56|0) HandInfo(Omaha|Cash|T|€2 PL Hi/Lo (9 max)||0)"},
        // "Omaha8" is the client's other name for Hi/Lo.
        {"Winamax Poker - CashGame - HandId: #9-8-7 - Omaha8 pot limit (1€/2€) - 2013/12/08 12:34:56 UTC",
         "HandBegin(9000008|2013-12-08 12:34:56|0) HandInfo(Omaha|Cash|T|€2 PL Hi/Lo (9 max)||0)"},
        {"Winamax Poker - CashGame - HandId: #9-8-7 - Holdem fixed limit (0.05€/0.10€) - 2013/12/08 12:34:56 UTC",
         "HandBegin(9000008|2013-12-08 12:34:56|0) HandInfo(Holdem|Cash|T|€0.05/€0.10 (9 max)||0)"},
        // Three stakes: the ante goes.
        {"Winamax Poker - CashGame - HandId: #9-8-7 - Holdem no limit (0.05€/0.10€/0.25€) - 2013/12/08 12:34:56 UTC",
         "HandBegin(9000008|2013-12-08 12:34:56|0) HandInfo(Holdem|Cash|T|€0.25 NL (9 max)||0)"},
        {"Winamax Poker - CashGame - HandId: #5-1-2 - Holdem no limit (2€/4€) - 2013/12/08 12:34:56",
         "HandBegin(5000001|2013-12-08 12:34:56|0) HandInfo(Holdem|Cash|T|€4 NL (9 max)||0)"},
        {"Winamax Poker - CashGame - HandId: #9-8-7 - 5 Card Omaha pot limit (2€/4€) - 2013/12/08 12:34:56 UTC",
         "Warning(Unrecognized game type: 5 card omaha pot limit (2/4) - )"},
        {"Winamax Poker - CashGame - HandId: #9-8-7 - Omaha5 pot limit (5€/10€) - 2013/12/08 12:34:56 UTC",
         "Warning(Unrecognized game type: omaha5 pot limit (5/10) - )"},
        {"Winamax Poker - CashGame - HandId: #9-8-7 - Razz fixed limit (5€/10€) - 2013/12/08 12:34:56 UTC",
         "Warning(Unrecognized game type: razz fixed limit (5/10) - )"},
        {"Winamax Poker - Go Fast \"Buzau\" - HandId: #9-28434-1 - Holdem no limit (2€/4€) - 2017/03/28 16:50:52 UTC",
         "Warning(Unrecognized game type: go fast \"buzau\" - handid: #9-28434-1 - holdem no limit (2€/4€) - "
         "2017/03/28 16:50:52 utc)"},
        {"Winamax Poker - CashGame - HandId: #9-8-7 - Holdem no limit (2€/4€) - 2013/13/08 12:34:56 UTC",
         "HandBegin(9000008|now) Error(Invalid date specified in hand history (Hand #9000008))"},
    };
    for (const auto& c : cases) {
        std::string got;
        for (const std::string& e :
             parse(euro(c.header) + "\n" + table, {"HandBegin(", "HandInfo(", "Warning(", "Error("})) {
            std::string text = e;
            // After the invalid month 13 the hand still begins, but the time it carries is not
            // predictable. It is replaced by "now", and only in the row that asks for it, so that
            // wrong times in other rows still fail.
            if (text.rfind("HandBegin(9000008|", 0) == 0 && std::string(c.events).find("|now)") != std::string::npos)
                text = "HandBegin(9000008|now)";
            got += (got.empty() ? "" : " ") + text;
        }
        EXPECT_EQ(got, c.events) << c.header;
    }
}

// The number is built from the tournament, the table and the hand: 'Double or Nothing 6-max(1)#2'
// with #1-2-3 gives 1 * 100000 + 2 * 10000 + 2 = 120002. With table #0 the middle part vanishes,
// so 27536269 and hand 45 give 2753626900045.
TEST_F(WinamaxParsing, TournamentHeadersGiveBuyinLimitAndTournamentEnd)
{
    const struct
    {
        const char* lines;
        // Double-or-nothing tournaments end when half the table is left: 5 of 10 and 3 of 6; the
        // ordinary one has no such event. The end event may come before or after HandInfo, so its
        // position is part of the check. Of three stakes the first, the ante, is dropped:
        // 50/200/400 becomes 200/400.
        const char* events;
    } cases[] = {
        {"Winamax Poker - Tournament \"Sit\" buyIn: 4,50€ + 0,50€ level: 3 - HandId: #123-45-678 - Holdem no limit "
         "(10/20) - 2012/07/23 20:36:56 UTC\nTable: 'Sit(27536269)#0' 6-max (real money) Seat #2 is the button",
         "HandBegin(2753626900045|2012-07-23 20:36:56|0) HandInfo(Holdem|Tournament|Sit(27536269)#0|€4.50+€0.50|10/20 "
         "NL (6 max)|27536269|0) TnyBuyin(4.5|0.5)"},
        {"Winamax Poker - Tournament \"Quitte ou Double\" buyIn: 0.93-0.07 level: 10 - HandId: #1-31-1 - Holdem no "
         "limit (50/200/400) - 2012/07/23 20:36:56 UTC\nTable: 'Quitte ou Double(27536269)#0' 10-max (real money) "
         "Seat #2 is the button",
         "HandBegin(2753626900031|2012-07-23 20:36:56|0) HandInfo(Holdem|Tournament|Quitte ou "
         "Double(27536269)#0|€0.93+€0.07|200/400 NL (10 max)|27536269|0) TnyBuyin(0.93|0.07) TnyEndAt(5)"},
        {"Winamax Poker - Tournament \"DoN\" buyIn: 1€ + 0€ level: 1 - HandId: #1-2-3 - Holdem no limit (10/20) - "
         "2012/07/23 20:36:56 UTC\nTable: 'Double or Nothing 6-max(1)#2' 6-max (real money) Seat #1 is the button",
         "HandBegin(120002|2012-07-23 20:36:56|0) TnyEndAt(3) HandInfo(Holdem|Tournament|Double or Nothing "
         "6-max(1)#2|€1+€0|10/20 NL (6 max)|1|0) TnyBuyin(1|0)"},
    };
    for (const auto& c : cases) {
        std::string got;
        for (const std::string& e :
             parse(euro(c.lines), {"HandBegin(", "HandInfo(", "TnyBuyin(", "TnyEndAt(", "Warning(", "Error("}))
            got += (got.empty() ? "" : " ") + e;
        EXPECT_EQ(got, c.events) << c.lines;
    }
}

// The rule goes by the American calendar even though the process runs on Paris time. On 20 March
// 2013 America had already switched and Paris had not, yet the hour comes off; on 1 November Paris
// was back on winter time and America was not, and it comes off again.
TEST(WinamaxTimes, OnlyTimesWithoutAZoneTakeTheUnitedStatesSummerHourOff)
{
    // Changes the zone for the whole process and does not put it back; the tests on the
    // WinamaxParsing fixture set their own.
    setenv("TZ", "Europe/Paris", 1);
    tzset();
    const struct
    {
        const char* text;
        bool earlier;
    } cases[] = {
        {"2013/07/01 12:00:00", true},
        {"2013/01/01 12:00:00", false},
        // Between the American and the European switches.
        {"2013/03/20 12:00:00", true},
        {"2013/11/01 12:00:00", true},
        {"2013/11/04 12:00:00", false},
        // 1986 to 2006: first Sunday of April to the last of October.
        {"2005/04/02 12:00:00", false},
        {"2005/04/04 12:00:00", true},
        {"2005/10/31 12:00:00", false},
        // The client's "UTC" names the instant.
        {"2013/07/01 12:00:00 UTC", false},
    };
    for (const auto& c : cases) {
        const wxDateTime read = wxParseDate(c.text, true);
        // The adjustment changes its argument in place, so the time as read is kept for the
        // comparison.
        wxDateTime when = read;
        // The text goes along with the time because only the text still shows whether the client
        // wrote "UTC".
        WinamaxHandHistory::adjustForDST(when, c.text);
        // A positive difference means the hour was taken off; adding one would give -1 and fail.
        EXPECT_EQ((read - when).GetHours(), c.earlier ? 1 : 0) << c.text;
    }
}

// A tournament's hands and its summary are stored on one clock, either side
// of the American switch (10 March and 3 November 2013): a time the client
// marks "UTC" is that instant; a time without a zone takes the summer hour
// off.
TEST_F(WinamaxParsing, HandsAndSummaryStartsFollowOneRuleAcrossTheSummerTimeChange)
{
    // The four days lie just before and just after each switch. Only the two summer days without a
    // zone move, from 12:00 to 11:00.
    const struct
    {
        const char* time;
        const char* stored;
    } cases[] = {
        {"2013/03/09 12:00:00 UTC", "2013-03-09 12:00:00"}, {"2013/03/11 12:00:00 UTC", "2013-03-11 12:00:00"},
        {"2013/11/02 12:00:00 UTC", "2013-11-02 12:00:00"}, {"2013/11/04 12:00:00 UTC", "2013-11-04 12:00:00"},
        {"2013/03/09 12:00:00", "2013-03-09 12:00:00"},     {"2013/03/11 12:00:00", "2013-03-11 11:00:00"},
        {"2013/11/02 12:00:00", "2013-11-02 11:00:00"},     {"2013/11/04 12:00:00", "2013-11-04 12:00:00"},
    };
    for (const auto& c : cases) {
        const wxString hand = euro("Winamax Poker - Tournament \"T\" buyIn: 1€ + 0€ level: 1 - HandId: #1-2-3 - "
                                   "Holdem no limit (10/20) - ") +
                              c.time + "\nTable: 'T(7)#1' 6-max (real money) Seat #1 is the button\n";
        // The place line and the blank line after it are needed: without a place line the parser
        // reports an incomplete summary and raises no start time.
        const wxString summary = euro("Winamax Poker - Tournament summary : T(7)\nPlayer : Hero\nBuy-In : 1€ + 0€\n"
                                      "Tournament started ") +
                                 c.time + "\nYou played 1min 0s\nYou finished in 2nd place\n\n";
        const std::string stored = c.stored;
        // Number 710002 comes from tournament 7, table 1 and hand 2: 700000 + 10000 + 2.
        EXPECT_EQ(parse(hand, {"HandBegin("}), std::vector<std::string>{"HandBegin(710002|" + stored + "|0)"})
            << c.time;
        // The text names no game, so the file name has to supply "holdem" and "no-limit";
        // otherwise the summary would be refused before its start time.
        EXPECT_EQ(parse(summary, {"TnyWhen("}, "x_real_holdem_no-limit_summary.txt"),
                  std::vector<std::string>{"TnyWhen(" + stored + ")"})
            << c.time;
    }
}

TEST_F(WinamaxParsing, BlankLinesInsideASummaryArePassedOver)
{
    // Blank lines stand in the header part, between the dates and before the place line. None of
    // them may end the summary, although a blank line within a hand ends that hand.
    const wxString text = euro("Winamax Poker - Tournament summary : Freeroll(5142226)\n"
                               "Player : Hero\n"
                               "\n"
                               "Buy-In : 4,50€ + 0,50€\n"
                               "Registered players : 18\n"
                               "\n"
                               "Tournament started 2013/12/13 20:00:00 UTC\n"
                               "You played 1h 23min 45s\n"
                               "\n"
                               "You finished in 3rd place\n"
                               "You won 12,50€\n"
                               "\n");
    // The same events as for the summary without blank lines further down. TnyTable(2|9|...)
    // follows from the 18 entrants: two tables of nine.
    const std::vector<std::string> want = {
        "TnyBegin(5142226)", vltest::tourneyTypeEvent("No Limit"), "TnyBuyin(4.5|0.5)", "TnyCount(18)", "TnyTable(2|9|N|S)",
        "TnyWhen(2013-12-13 20:00:00)", "TnyPlace(Hero|3|12.5|0)", "TnyEnd",
    };
    EXPECT_EQ(parse(text, {"Tny", "Warning(", "Error("}, "20110305_x(5142226)_real_holdem_no-limit_summary.txt"),
              want);
}

TEST_F(WinamaxParsing, BettingAndSummaryRules)
{
    // Two seated players, both with a blind posted, so a row can begin right at the pre-flop line.
    // The number of seats also decides how many summary seat lines are read.
    const wxString head = euro("Winamax Poker - CashGame - HandId: #1-2-3 - Holdem no limit (1€/2€) - 2013/12/08 "
                               "12:34:56 UTC\nTable: 'T' 6-max (real money) Seat #1 is the button\nSeat 1: A (100€)\n"
                               "Seat 2: B (100€)\nA posts small blind 1€\nB posts big blind 2€\n");
    const struct
    {
        const char* body;
        // Each row names the events it is about, so an event missing from the expected text is
        // proof of absence only if its name is listed here.
        std::initializer_list<const char*> only;
        // Two seats mean two summary lines, so "B won 9€" on a third line is not counted. "B
        // collected" without an amount gives a win of 0. A cancelled hand is a warning, but one
        // cut short by a blank line or a new header is an error. B acted without an ante line and
        // is given A's ante of 1.
        const char* events;
    } cases[] = {
        // An action by a name without a seat: the hand is refused with the line.
        {"*** PRE-FLOP ***\nZed bets 5€\n", {"Preflop(", "Error("},
         "Error(Invalid action line encountered: Zed bets 5€ (Hand #1000002))"},
        // A "shows" on the river ends the betting.
        {"*** PRE-FLOP ***\nA calls 1€\nB checks\n*** FLOP *** [2c 3c 4c]\n*** TURN *** [2c 3c 4c][5c]\n*** RIVER "
         "*** [2c 3c 4c 5c][6c]\nA: shows [Ah Ad]\n",
         {"ActionEnd", "Show(", "RiverAct("},
         "ActionEnd"},
        {"*** PRE-FLOP ***\nA folds\n*** SUMMARY ***\nSeat 2: B collected \n", {"Winner("}, "Winner(B|0)"},
        // After as many summary seat lines as seated players the hand ends.
        {"*** PRE-FLOP ***\nA folds\n*** SUMMARY ***\nSeat 1: A folded\nSeat 2: B won 3€\nSeat 2: B won 9€\n",
         {"Winner(", "HandEnd("},
         "Winner(B|3) HandEnd(0|0)"},
        {"*** PRE-FLOP ***\nA calls 1€\n*** FLOP *** [2c 3c]\n", {"Error("},
         "Error(Invalid flop line encountered: *** FLOP *** [2c 3c] (Hand #1000002))"},
        {"*** PRE-FLOP ***\nA calls 1€\nHand cancelled\n", {"Warning("}, "Warning(Encountered cancelled hand history.)"},
        {"*** PRE-FLOP ***\nA calls 1€\n\n", {"Error("}, "Error(Encountered unexpected end of hand history. (Hand #1000002))"},
        {"*** PRE-FLOP ***\nA folds\nWinamax game #5\n", {"Error("}, "Error(Encountered unexpected end of hand history. (Hand #1000002))"},
        // Antes the client left out for players who acted pre-flop.
        {"A posts ante 1€\n*** PRE-FLOP ***\nA calls 1€\nB checks\n*** SUMMARY ***\n", {"Ante("},
         "Ante(A|1) Ante(B|1)"},
    };
    for (const auto& c : cases) {
        std::string got;
        for (const std::string& e : parse(head + euro(c.body), c.only))
            got += (got.empty() ? "" : " ") + e;
        EXPECT_EQ(got, c.events) << c.body;
    }
}

// Reading goes on as usual and the hand begins; the ShouldImport(0) that follows is what keeps it
// out.
TEST_F(WinamaxParsing, AnObservedHandIsReadButNotImported)
{
    const wxString text =
        euro("OBSERVED Winamax Poker - CashGame - HandId: #1-2-3 - Holdem no limit (1€/2€) - 2013/12/08 12:34:56 "
             "UTC\nTable: 'T' 6-max (real money) Seat #1 is the button\n");
    EXPECT_EQ(parse(text, {"ShouldImport(", "HandBegin("}),
              (std::vector<std::string>{"HandBegin(1000002|2013-12-08 12:34:56|0)", "ShouldImport(0)"}));
}

// The words "play money" stand in the table line, after the game header. The refusal is a warning,
// not an error.
TEST_F(WinamaxParsing, PlayMoneyIsRefused)
{
    const wxString text = euro("Winamax Poker - CashGame - HandId: #1-2-3 - Holdem no limit (1/2) - 2013/12/08 "
                               "12:34:56 UTC\nTable: 'T' 6-max (play money) Seat #1 is the button\n");
    EXPECT_EQ(parse(text, {"Warning("}), (std::vector<std::string>{"Warning(Play money hands are not supported.)"}));
}

// ---------------------------------------------------------------------------
// Tournament summaries
// ---------------------------------------------------------------------------

TEST_F(WinamaxParsing, ASummaryWithoutModeLineTakesItsGameFromTheFileNameAndItsTablesFromTheEntrants)
{
    // Written without a "Mode" line, with commas for decimals and the month as a word: 4,50€ must
    // become 4.5 and "13 Dec 2013" the same day as the numeric form. The prize pool line produces
    // no event of its own.
    const wxString text = euro("Winamax Poker - Tournament summary : Freeroll(5142226)\n"
                               "Player : Hero\n"
                               "Buy-In : 4,50€ + 0,50€\n"
                               "Registered players : 18\n"
                               "Prizepool : 150€\n"
                               "Tournament started 13 Dec 2013 20:00:00 UTC\n"
                               "You played 1h 23min 45s\n"
                               "You finished in 3rd place\n"
                               "You won 12,50€\n"
                               "\n");
    // The place event holds name, place, prize and a ticket flag; the flag is 0 here because
    // 12,50€ was won in money.
    const std::vector<std::string> want = {
        "TnyBegin(5142226)",
        vltest::tourneyTypeEvent("No Limit"),
        "TnyBuyin(4.5|0.5)",
        "TnyCount(18)",
        "TnyTable(2|9|N|S)",
        "TnyWhen(2013-12-13 20:00:00)",
        "TnyPlace(Hero|3|12.5|0)",
        "TnyEnd",
    };
    EXPECT_EQ(parse(text, {"Tny", "Warning(", "Error("}, "20110305_x(5142226)_real_holdem_no-limit_summary.txt"),
              want);
}

// The entrants alone do not settle the tables here: four players in a shootout make two tables of
// two, with T for the semi-turbo speed and SO for the shootout type. "You won Ticket 5€" counts as
// a prize of 5 with the ticket flag set to 1.
TEST_F(WinamaxParsing, ASummaryInModeLayoutTakesItsTablesFromModeTypeAndSpeed)
{
    const wxString text = euro("Winamax Poker - Tournament summary : Shoot(39203383)\n"
                               "Player : Hero\n"
                               "Buy-In : 4.70€ + 0.30€\n"
                               "Registered players : 4\n"
                               "Prizepool : 9.40€\n"
                               "Mode : sngType : shootout\n"
                               "Speed : semiturbo\n"
                               "Levels : [10-20:0:360:holdem-no-limit]\n"
                               "Tournament started 2013/02/08 12:24:04 UTC\n"
                               "You played 7min 41s\n"
                               "You finished in 1st place\n"
                               "You won Ticket 5€\n"
                               "\n");
    const std::vector<std::string> want = {
        "TnyBegin(39203383)", vltest::tourneyTypeEvent("No Limit"), "TnyBuyin(4.7|0.3)", "TnyCount(4)", "TnyTable(2|2|T|SO)",
        "TnyWhen(2013-02-08 12:24:04)", "TnyPlace(Hero|1|5|1)", "TnyEnd",
    };
    // This file name says nothing about the game, so "No Limit" has to come from the text itself.
    EXPECT_EQ(parse(text, {"Tny", "Warning(", "Error("}, "any.txt"), want);
}

// The last number is the total paid, fee included: two rebuys at 4€ + 1€ make 10, and one add-on
// at 9€ + 1€ makes 10 as well. The place comes first, with a prize of 0 because there is no "You
// won" line.
TEST_F(WinamaxParsing, HeroRebuysAndAddonsAreReportedWithThePlace)
{
    const wxString text = euro("Winamax Poker - Tournament summary : W(191089502)\n"
                               "Player : I_LIMP\n"
                               "Buy-In : 9€ + 1€\n"
                               "Rebuy cost : 4€ + 1€\n"
                               "Addon cost : 9€ + 1€\n"
                               "Your rebuys : 2\n"
                               "Your addons : 1\n"
                               "Registered players : 1743\n"
                               "Tournament started 2017/04/11 20:00:02 UTC\n"
                               "You played 1h 11min 5s\n"
                               "You finished in 845th place\n"
                               "\n");
    EXPECT_EQ(parse(text, {"TnyPlace(", "TnyRebuys(", "TnyAddons("}, "x_real_holdem_no-limit_summary.txt"),
              (std::vector<std::string>{"TnyPlace(I_LIMP|845|0|0)", "TnyRebuys(I_LIMP|2|10)", "TnyAddons(I_LIMP|1|10)"}));
}

// What was raised before the problem shows how far the parser got. Without a place line not even
// TnyBegin appears, so nothing of the tournament is reported until that line is reached. An
// unknown game or play money is noticed only after TnyBegin.
TEST_F(WinamaxParsing, BadSummariesAreReported)
{
    const struct
    {
        const char* text;
        const char* fileName;
        // A std::string, unlike its neighbours, because some rows insert the text from
        // tourneyTypeEvent, which is built at run time.
        std::string events;
    } cases[] = {
        // Cut before the place line: reported, and the next hand is read.
        {"Winamax Poker - Tournament summary : F(1)\nBuy-In : 0€ + 0€\nRegistered players : 5\n\nWinamax Poker - "
         "CashGame - HandId: #1-2-3 - Holdem no limit (1€/2€) - 2013/12/08 12:34:56 UTC\n",
         "a_real_holdem_no-limit_summary.txt",
         "Warning(Encountered tournament summary without a place line.) HandBegin(1000002|2013-12-08 12:34:56|0)"},
        // Cut at the end of the text, which a read file ends with two blank
        // lines.
        {"Winamax Poker - Tournament summary : F(1)\nBuy-In : 0€ + 0€\nRegistered players : 5\n\n\n",
         "a_real_holdem_no-limit_summary.txt", "Warning(Encountered tournament summary without a place line.)"},
        {"Winamax Poker - Tournament summary : F(1)\nBuy-In : 0€ + 0€\nYou finished in 2nd place\n\n",
         "NLHE-EUR-STT.txt", "TnyBegin(1) Warning(Unrecognized game type: Winamax Poker - Tournament summary : F(1))"},
        {"Winamax Poker - Tournament summary : F(1)\nBuy-In : 1€ + 0€\nTournament started 2009/01/01 10:00:00 "
         "UTC\nYou played 1min\nYou finished in 2nd place\n\n",
         "a_real_holdem_no-limit_summary.txt",
         "TnyBegin(1) " + vltest::tourneyTypeEvent("No Limit") +
             " TnyBuyin(1|0) Warning(Invalid Start Date) Error(Winamax Hero Name must be "
         "entered in the Winamax Configuration.)"},
        {"Winamax Poker - Tournament summary : F(1)\nBuy-In : 1€ + 0€\nYou finished in 2nd place\n\n",
         "a_play_holdem_no-limit_summary.txt",
         "TnyBegin(1) " + vltest::tourneyTypeEvent("No Limit") + " Warning(Play money tournaments are not supported)"},
    };
    for (const auto& c : cases) {
        std::string got;
        // HandBegin is included so the first row can show that the parser picks up the next hand
        // after a cut summary.
        for (const std::string& e : parse(euro(c.text), {"Tny", "Warning(", "Error(", "HandBegin("}, c.fileName))
            got += (got.empty() ? "" : " ") + e;
        EXPECT_EQ(got, c.events) << c.text;
    }
}

TEST_F(WinamaxParsing, ARebuyOfAPlayerNotYetSeatedIsHeldForTheNextSeatListAndCountedOnce)
{
    // Ends in the middle of the betting on purpose, so that the rebuy line can be inserted before
    // the hand is finished. C is not in the seat list.
    const wxString hand = euro("Winamax Poker - Tournament \"R\" buyIn: 2€ + 0€ level: 1 - HandId: #1-2-3 - Holdem no "
                               "limit (10/20) - 2012/07/23 20:36:56 UTC\nTable: 'R(7)#1' 6-max (real money) Seat #1 is "
                               "the button\nSeat 1: A (1500)\nSeat 2: B (1500)\nA posts small blind 10\nB posts big "
                               "blind 20\n*** PRE-FLOP ***\n");
    const wxString rebuy = euro("C re-buys and receives 1500 chips for 4€\n");
    // Finishes the first hand and opens a second with the same seats, which gives the parser
    // another seat list after the rebuy; C is missing from that one too.
    const wxString next = euro("A folds\n*** SUMMARY ***\nSeat 1: A folded\nSeat 2: B won 30\n\n") + hand;
    const wxString summary = euro("Winamax Poker - Tournament summary : R(7)\nPlayer : A\nBuy-In : 2€ + 0€\nYou "
                                  "played 5min\nYou finished in 3rd place\n\n");
    // The 4€ on a buy-in of 2€ is reported as two rebuys costing 4. C's figures appear twice but
    // stay 2 and 4; counting the line again would make them 4 and 8. The place event between them
    // has place 0 because C never finished, and A's place comes from the summary.
    EXPECT_EQ(parse(hand + rebuy + next + euro("A folds\n*** SUMMARY ***\nSeat 1: A folded\nSeat 2: B won 30\n\n") +
                        summary,
                    {"TnyRebuys(", "TnyPlace("},
                    "x_real_holdem_no-limit.txt"),
              (std::vector<std::string>{"TnyRebuys(C|2|4)", "TnyPlace(C|0|0|0)", "TnyRebuys(C|2|4)",
                                        "TnyPlace(A|3|0|0)"}));
}

// Finish lines in a hand's summary section: the place, the prize and the
// player of each kind of line, nothing from a cash hand, and the end of the
// tournament when every seated player of three or more finished in the hand.
TEST_F(WinamaxParsing, FinishLinesInAHandsSummary)
{
    const wxString tournament = euro("Winamax Poker - Tournament \"F\" buyIn: 2€ + 0€ level: 1 - HandId: #1-2-3 - "
                                     "Holdem no limit (10/20) - 2012/07/23 20:36:56 UTC\nTable: 'F(7)#1' 6-max (real "
                                     "money) Seat #1 is the button\n");
    // The same lines under a cash header must raise no place events, even if a line reads like a
    // finish.
    const wxString cash = euro("Winamax Poker - CashGame - HandId: #1-2-3 - Holdem no limit (1€/2€) - 2013/12/08 "
                               "12:34:56 UTC\nTable: 'T' 6-max (real money) Seat #1 is the button\n");
    // Three players are seated, the smallest number for which the end of the tournament is worked
    // out from the finish lines. The amounts have no currency sign so that the text suits both
    // headers.
    const wxString seats = "Seat 1: A (1500)\nSeat 2: B (1500)\nSeat 3: C (1500)\nA posts small blind 10\nB posts "
                           "big blind 20\n*** PRE-FLOP ***\nC folds\nA folds\n*** SUMMARY ***\n";
    // Comes after the finish lines because the third of these seat lines completes the hand;
    // finish lines placed behind it would be too late.
    const wxString seatLines = "Seat 1: A folded\nSeat 2: B won 30\nSeat 3: C folded\n\n";
    const struct
    {
        bool cash;
        const char* lines;
        // Two finishes out of three seated players give no TnyEndAt; the third one adds it, after
        // the last place. "Bob B" has no seat in this hand and still gets his place, with the full
        // name and not just "B".
        const char* events;
    } cases[] = {
        {false, "C finished the tournament in 3rd place and received 5.50€.\n", "TnyPlace(C|3|5.5|0)"},
        {false, "C finished the tournament in 3rd place\n", "TnyPlace(C|3|0|0)"},
        {false, "Bob B finished the tournament in 12th place and received 0.40€.\n", "TnyPlace(Bob B|12|0.4|0)"},
        {false, "B wins the tournament and receives 12.50€ - congratulations!\n", "TnyPlace(B|1|12.5|0)"},
        // A line of the tournament that is no finish still counts one
        // finished player, without a name or a place.
        {false, "C left the tournament for a while\n", "TnyPlace(|0|0|0)"},
        {false, "C finished the tournament in 3rd place\nA finished the tournament in 2nd place\n",
         "TnyPlace(C|3|0|0) TnyPlace(A|2|0|0)"},
        // All three seated players finished in the hand: the tournament
        // ended with two of them.
        {false,
         "C finished the tournament in 3rd place\nA finished the tournament in 2nd place\nB wins the tournament and "
         "receives 9€ - congratulations!\n",
         "TnyPlace(C|3|0|0) TnyPlace(A|2|0|0) TnyPlace(B|1|9|0) TnyEndAt(2)"},
        {true, "C finished the tournament in 3rd place and received 5.50€.\n", ""},
    };
    for (const auto& c : cases) {
        std::string got;
        // Finish lines go between the summary heading, which ends the seats text, and the seat
        // lines.
        for (const std::string& e :
             parse((c.cash ? cash : tournament) + seats + euro(c.lines) + seatLines, {"TnyPlace(", "TnyEndAt("}))
            got += (got.empty() ? "" : " ") + e;
        EXPECT_EQ(got, c.events) << c.lines;
    }
}

// Calls the two helpers directly, without feeding a hand, so neither the fixture nor its time zone
// is needed.
TEST(WinamaxLineRules, BuyinTextsAndSatelliteTargets)
{
    WinamaxHandHistory parser;
    const struct
    {
        const char* text;
        // The marker is in lower case and must be found in "Buy-In" too. A price in points is
        // still accepted, but with both amounts 0, since it is not money.
        const char* marker;
        double buyin, fee;
    } cases[] = {
        {"Buy-In : 4,50€ + 0,50€", "buy-in", 4.5, 0.5},
        {"rebuy cost : 9€ + 1€", "cost :", 9, 1},
        {"Buy-In : 100 FPP", "buy-in", 0, 0},
    };
    for (const auto& c : cases) {
        // Starting from -1 shows that the parser really wrote the 0 expected for the points row.
        double b = -1, f = -1;
        EXPECT_TRUE(parser.extractBuyinRake(euro(c.text), b, f, c.marker));
        EXPECT_NEAR(b, c.buyin, 1e-6) << c.text;
        EXPECT_NEAR(f, c.fee, 1e-6) << c.text;
    }
    double b = 0, f = 0;
    // The amounts are taken from behind the target tournament's own "Buy-In:", so a 90€ + 10€
    // ticket gives 90 and 10.
    EXPECT_TRUE(parser.satelliteTicketValue(euro("Qualifier\nTarget Tournament Main Event Buy-In: 90€ + 10€\n"), b, f));
    EXPECT_NEAR(b, 90, 1e-6);
    EXPECT_NEAR(f, 10, 1e-6);
    EXPECT_FALSE(parser.satelliteTicketValue("no target here", b, f));
    // The target phrase alone is not enough: without a buy-in there is no ticket value, and the
    // answer is false.
    EXPECT_FALSE(parser.satelliteTicketValue("Target Tournament\nnext", b, f));
}

// Recognition goes by the start of the text in upper or lower case, here with a file name that
// tells nothing.
TEST(WinamaxLineRules, Recognition)
{
    WinamaxHandHistory parser;
    // The flag is passed in as true and must stay so for recognised text; a foreign header has to
    // clear it as well as return false.
    bool flag = true;
    EXPECT_TRUE(parser.supportsHistory("a.txt", "Winamax Poker - CashGame - HandId: #1", flag));
    EXPECT_TRUE(parser.supportsHistory("a.txt", "winamax poker - tournament summary : x", flag));
    EXPECT_TRUE(flag);
    EXPECT_FALSE(parser.supportsHistory("a.txt", "PokerStars Hand #1: Hold'em", flag));
    EXPECT_FALSE(flag);
}

// If one seated name begins with another, taking the first name that fits the start of a line
// would credit the blind or bet to the wrong player. The hand is therefore parsed under several
// such pairs of names.
TEST_F(WinamaxParsing, ANameThatBeginsWithAnotherSeatedNameKeepsItsBlindsAndActions)
{
    // Alice (seat 1) posts the big blind and bets it, Carol (seat 4) posts
    // the small blind and folds.
    const std::string text = kCashHand;
    // The events under the plain names serve as the yardstick. They are not filtered, so the
    // repeated "Line(" events are compared too.
    const std::vector<std::string> original = parse(wxString::FromUTF8(text));
    // Renaming the text and then parsing must give the same result as parsing and then renaming
    // the events; any action that moves to the other player breaks the match.
    for (const vltest::Renames& names : vltest::prefixNamePairs("Alice", "Carol"))
        EXPECT_EQ(parse(wxString::FromUTF8(vltest::renamed(text, names))), vltest::renamed(original, names))
            << names[0].second << " and " << names[1].second;
}
