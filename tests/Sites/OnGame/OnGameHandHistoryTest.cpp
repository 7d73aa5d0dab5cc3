// The OnGame parser on the P5 client's text: line rules as tables, a whole
// hand as its event sequence, and the ways a file goes wrong.
#include "TestSupport.h"

#include "FreshSettings.h"

#include "../FullTilt/ParserEvents.h"
#include "Sites/OnGame/OnGameHandHistory.h"
#include "Tournaments/CurrencyManager.h"

#include <cstdlib>

namespace {

// Feeds hand text to an OnGameHandHistory parser and compares the events it raises, written as
// strings such as "Button(5)", with expected lists. Tests that need only events go through the
// fixture's parse(); those that watch one signal or look at the parser's own state build a parser
// and feed it directly. The text comes from one complete sample hand, from handWith(), or from
// short heads that a table case completes. SetUp() settles the time zone and the currency list
// first, because expected dates and euro amounts depend on them.
class OnGameParsing : public FreshSettings
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, so that the directory and currency settings made below are
        // laid over its fresh state and not reset by it.
        FreshSettings::SetUp();
        // Expected times are written in UTC, so the process must run in that zone on whatever
        // machine the tests run. The changed variable alone need not reach the C library's time
        // functions; tzset() makes them read it again.
        setenv("TZ", "UTC", 1);
        tzset();
        // The shipped currency list names the euro's symbol.
        Options::setDirectory(wxString::FromUTF8(vltest::dataDir()).BeforeLast('/'));
        // CurrencyManager is a shared instance, so it is loaded again here, and only after the
        // options directory has been pointed at the parent of the data directory. Loading before
        // that would not pick up the shipped list.
        CurrencyManager::m_inst.load();
    }
    // With names in `only`, the result holds just those events, in the order raised; without names
    // it holds all that were recorded. A filtered comparison therefore says nothing about the
    // other kinds of event: a test that wants to rule out an error has to name "Error" as well.
    static std::vector<std::string> parse(const wxString& text, std::initializer_list<const char*> only = {})
    {
        // A new parser for each call keeps blinds, seats and an unfinished hand of one case out of
        // the next. The recorder is attached before the text is fed, since events raised earlier
        // would be lost, and being declared second it is destroyed before the parser it refers to.
        OnGameHandHistory parser;
        ParserEvents events(parser);
        feedText(parser, text);
        return only.size() ? events.take(only) : events.take();
    }
};

// One hand that packs in several spellings: stakes without a currency sign, a ten as both "10s"
// and "Th", an amount in thousands ("1.5K") and an all-in mark. Other tests cut this text at "Hero
// checks" and "Main pot", so the first occurrence of each has to stay where it is. The closing
// line break matters too, as text may be appended.
const char* const kCashHand = R"(***** History for hand R5-75443872-61 *****
Start hand: Wed Aug 18 19:32:32 GMT+0100 2010
Table: someplace [75443872] (NO_LIMIT TEXAS_HOLDEM 0.25/0.50, Real money)
User: Hero
Button: seat 5
Players in round: 3 (6)
Seat 1: Hero (23.90)
Seat 3: player2 (33.95)
Seat 5: player1 (14.20)
Hero posts small blind (0.25)
player2 posts big blind (0.50)
---
Dealing pocket cards
Dealing to Hero: [Kd, 10s]
player1 raises 1 to 1
Hero calls 0.75
player2 folds
---
--- Dealing flop [2d, Ad, Th]
Hero checks
player1 bets 1.5K
Hero raises 2 to 2 [all in]
--- Dealing turn [2d, Ad, Th] [8s]
--- Dealing river [2d, Ad, Th, 8s] [7d]
---
Summary:
Main pot: 4.50 won by Hero (2.25), player1 (2.25)
Rake taken: $0.15
Seat 1: Hero (26.10), net: +2.20, [Kd, Ks] (PAIR KING)
Seat 3: player2 (33.45), net: -0.50
Seat 5: player1 (13.15), net: -1.05, [Qd, Qh] (PAIR QUEEN)
Seat 6: player9 (1), [Qd, Qh, 2c]
***** End of hand R5-75443872-61 *****
)";

// A cash hand's first lines with the given header and table line; the
// players and the rest follow.
wxString handWith(const wxString& header, const wxString& table, const wxString& players = "Players in round: 2",
                  const wxString& start = "Start hand: Wed Aug 18 19:32:32 GMT+0100 2010")
{
    // The figures are chosen to balance: blinds of 1 and 2 make a pot of 3, Bob wins 3, and the
    // hand ends as "HandEnd(3|0)" with no rake. The end line keeps the number R5-1-2 whatever
    // header is passed; tests with R5-1-3 still expect a normal end, so the two numbers need not
    // agree.
    return header + "\n" + start + "\n" + table + "\nUser: Hero\nButton: seat 1\n" + players +
           "\nSeat 1: Hero (10)\nSeat 2: Bob (10)\nHero posts small blind (1)\nBob posts big blind (2)\n---\n"
           "Dealing pocket cards\nHero folds\n---\nSummary:\nMain pot: 3 won by Bob (3)\nSeat 1: Hero (9), net: -1\n"
           "***** End of hand R5-1-2 *****\n";
}

// The hand number is the header's digit groups joined together, so R5-1-2 is the 512 found in the
// expected events and in the "(Hand #512)" of error messages.
const wxString kHeader = "***** History for hand R5-1-2 *****";
const wxString kCashTable = "Table: Aachen [1] (NO_LIMIT TEXAS_HOLDEM $1/$2, Real money)";

} // namespace

TEST_F(OnGameParsing, ACashHandGivesItsEventsInOrder)
{
    // No filter is given, so an extra, missing or misplaced event fails the test. Worth tracing:
    // 19:32:32 at GMT+0100 becomes 18:32:32, "10s" becomes "Ts", "1.5K" becomes 1500, and "raises
    // 2 to 2 [all in]" becomes action 5 with amount 2 and all-in flag 1. The summary line for
    // player9, who was not seated at the start and has three cards, gives no Show event.
    EXPECT_EQ(parse(kCashHand),
              (std::vector<std::string>{
                  "HandBegin(57544387261|2010-08-18 18:32:32|16)",
                  "HandInfo(Holdem|Cash|someplace [75443872]|$0.50 NL (6 max)||6)",
                  "Button(5)",
                  "Player(1|Hero|23.9)",
                  "Player(3|player2|33.95)",
                  "Player(5|player1|14.2)",
                  "Small(Hero|0.25)",
                  "Big(player2|0.5)",
                  "ActionBegin",
                  "Dealt(Hero|Kd Ts)",
                  "Preflop(player1|5|1|0)",
                  "Preflop(Hero|3|0.75|0)",
                  "Preflop(player2|1|0|0)",
                  "Flop(2d Ad Th)",
                  "FlopAct(Hero|2|0|0)",
                  "FlopAct(player1|4|1500|0)",
                  "FlopAct(Hero|5|2|1)",
                  "Turn(8s)",
                  "River(7d)",
                  "ActionEnd",
                  "Winner(Hero|2.25)",
                  "Winner(player1|2.25)",
                  "Show(Hero|Kd Ks|0)",
                  "Show(player1|Qd Qh|0)",
                  "HandEnd(4.5|0.15)",
              }));
}

TEST_F(OnGameParsing, TheRawTextOfAHandStartsWithItsHeaderAndEmptyLinesAreNotPassedOn)
{
    // Built by hand instead of through parse(), because the lines passed on by sigLine are wanted
    // here and the connection has to exist before the text is fed.
    OnGameHandHistory parser;
    std::vector<std::string> lines;
    SlotContainer slots;
    // A local struct cannot use the test's local variables, so it is handed a pointer to the
    // vector it fills.
    struct Sink
    {
        std::vector<std::string>* out;
        void line(wxString l) { out->push_back(l.utf8_string()); }
    } sink{&lines};
    slots += parser.sigLine.connect(&sink, &Sink::line);
    // Blank lines are put before the header and after the end line, so both places are covered by
    // the check for empty strings below.
    feedText(parser, "\n" + handWith(kHeader, kCashTable) + "\n\n");
    // Asserted, not merely expected: the indexing and back() below would be undefined on a shorter
    // vector.
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "***** History for hand R5-1-2 *****");
    // The header is passed on twice, first alone and then joined to the start line by a line
    // break. From the table line on, the text comes without it.
    EXPECT_EQ(lines[1], "***** History for hand R5-1-2 *****\nStart hand: Wed Aug 18 19:32:32 GMT+0100 2010");
    EXPECT_EQ(lines[2], kCashTable.utf8_string());
    EXPECT_EQ(lines.back(), "***** End of hand R5-1-2 *****");
    for (const std::string& l : lines)
        EXPECT_FALSE(l.empty());
}

TEST_F(OnGameParsing, HeadersGiveHandAndTournamentNumbersAndLimits)
{
    // The last HandInfo field is the bracketed number of the players line, or 0 without one; 6 and
    // 5 also add a "max" label, 10 does not. No-limit and pot-limit cash stakes are named by the
    // big blind, limit stakes by both figures. Tournament digits are joined and lose leading
    // zeros: "R-279-4" gives 2794 and "0004321" gives 4321. Euro literals are split after \xAC
    // because a hex escape would otherwise swallow a following digit.
    const struct
    {
        const char* header;
        const char* table;
        const char* players;
        const char* info; // HandInfo, or the refusal
    } cases[] = {
        {"***** History for hand R5-7533-68 *****", "Table: Aachen [1] (NO_LIMIT TEXAS_HOLDEM 0.25/0.50, Real money)",
         "Players in round: 2", "HandInfo(Holdem|Cash|Aachen [1]|$0.50 NL||0)"},
        {"***** History for hand R5-7533-68 *****", "Table: Aachen [1] (NO_LIMIT TEXAS_HOLDEM 0.25/0.50, Real money)",
         "Players in round: 5 (6)", "HandInfo(Holdem|Cash|Aachen [1]|$0.50 NL (6 max)||6)"},
        {"***** History for hand R5-7533-68 *****", "Table: Aachen [1] (NO_LIMIT TEXAS_HOLDEM 0.25/0.50, Real money)",
         "Players in round: 5 (10)", "HandInfo(Holdem|Cash|Aachen [1]|$0.50 NL||10)"},
        {"***** History for hand R5-7533-68 *****", "Table: Aachen [1] (LIMIT TEXAS_HOLDEM $0.25/$0.50, Real money)",
         "Players in round: 2", "HandInfo(Holdem|Cash|Aachen [1]|$0.25/$0.50||0)"},
        {"***** History for hand R5-7533-68 *****", "Table: Aachen [1] (LIMIT OMAHA_HI_LO $0.25/$0.50, Real money)",
         "Players in round: 2", "HandInfo(Omaha|Cash|Aachen [1]|$0.25/$0.50 Hi/Lo||0)"},
        {"***** History for hand R5-7533-68 *****",
         "Table: Oullins [2] (POT_LIMIT OMAHA_HI \xE2\x82\xAC" "1/\xE2\x82\xAC" "1, Real money)", "Players in round: 2",
         "HandInfo(Omaha|Cash|Oullins [2]|\xE2\x82\xAC" "1 PL Hi||0)"},
        // The tournament number: the digits after the quoted name.
        {"***** History for hand T5-1-1 (Tournament 0004321, buy-in: $10) *****",
         "Table: T [1] (NO_LIMIT TEXAS_HOLDEM 10/20, TC)", "Players in round: 2",
         "HandInfo(Holdem|Tournament|T [1]|$10.00+$0.00|10/20 NL|4321|0)"},
        {"***** History for hand T5-17943964-1 (TOURNAMENT: \"Tournoi gratuit 10 000\xE2\x82\xAC\", R-279-4, buy-in: "
         "\xE2\x82\xAC" "0) *****",
         "Table: Table #248 [17943964] (NO_LIMIT TEXAS_HOLDEM 10/20, TC)", "Players in round: 10",
         "HandInfo(Holdem|Tournament|Table #248 [17943964]|\xE2\x82\xAC" "0+\xE2\x82\xAC" "0|10/20 NL|2794|0)"},
        {"***** History for hand T5-1-1 (TOURNAMENT: \"Coinflip\", S-6169-242, buy-in: $21) *****",
         "Table: Table #1 [1] (NO_LIMIT TEXAS_HOLDEM 50000/100000, ante: 40000, Chips)", "Players in round: 2 (5)",
         "HandInfo(Holdem|Tournament|Table #1 [1]|$21.00+$0.00|50000/100000 NL (5 max)|6169242|5)"},
        // Refusals.
        {"***** History for hand T5-569087-5 (TOURNAMENT: ) *****",
         "Table: Table #40 [569087] (NO_LIMIT TEXAS_HOLDEM 10/20, TC)", "Players in round: 9",
         "Error(Unable to read tournament # for hand 55690875)"},
        {"***** History for hand R5-1-2 *****", "Table: C [1] (NO_LIMIT TEXAS_HOLDEM $0.25/$0.50, Play money)",
         "Players in round: 2", "Warning(Play money hands are not supported.)"},
        {"***** History for hand R5-1-2 *****", "Table: C [1] (NO_LIMIT SEVEN_STUD $0.25/$0.50, Real money)",
         "Players in round: 2", "Warning(Unrecognized game type: NO_LIMIT SEVEN_STUD $0.25/$0.50, Real money)"},
        {"***** History for hand R5-1-2 *****", "Table: C [1] (NO_LIMIT)", "Players in round: 2",
         "Error(Unknown line processing tables: Table: C [1] (NO_LIMIT) (Hand #512))"},
        {"***** History for hand R5-1-2 *****", "Tabel: C [1] (NO_LIMIT TEXAS_HOLDEM 1/2, Real money)",
         "Players in round: 2",
         "Error(Unknown line processing tables: Tabel: C [1] (NO_LIMIT TEXAS_HOLDEM 1/2, Real money) (Hand #512))"},
    };
    for (const auto& c : cases) {
        // HandBegin is left out of the filter on purpose: a hand refused at its table line has
        // already begun, and the count of one below is meant for the refusal alone.
        const auto got = parse(handWith(wxString::FromUTF8(c.header), wxString::FromUTF8(c.table), c.players),
                               {"HandInfo", "Error", "Warning", "HandEnd"});
        // front() and back() need at least one event, so an empty result has to leave the test
        // here.
        ASSERT_FALSE(got.empty()) << c.header;
        EXPECT_EQ(got.front(), c.info) << c.header << " / " << c.table;
        // A read hand ends; a refused one ends there, nothing of it follows.
        if (got.front().rfind("HandInfo", 0) == 0)
            EXPECT_EQ(got.back(), "HandEnd(3|0)") << c.table;
        else
            EXPECT_EQ(got.size(), 1u) << c.table;
    }
}

TEST_F(OnGameParsing, StartLinesGiveTheDateAndTheTableSizeRules)
{
    // The zone comes as a numeric offset, with or without a colon, or as an abbreviation. 05:34:19
    // at GMT-03:00 is 08:34:19 in UTC; 18:09:42 EEST lies three hours ahead and gives 15:09:42.
    const struct
    {
        const char* start;
        const char* begin;
    } cases[] = {
        {"Start hand: Wed Aug 18 19:32:32 GMT+0100 2010", "HandBegin(512|2010-08-18 18:32:32|16)"},
        {"Start hand: Sat Sep 4 05:34:19 GMT-03:00 2010", "HandBegin(512|2010-09-04 08:34:19|16)"},
        {"Start hand: Wed Aug 01 18:09:42 EEST 2012", "HandBegin(512|2012-08-01 15:09:42|16)"},
        {"Start hand: Thu Feb 28 07:33:32 CET 2013", "HandBegin(512|2013-02-28 06:33:32|16)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse(handWith(kHeader, kCashTable, "Players in round: 2", c.start), {"HandBegin"}),
                  std::vector<std::string>{c.begin});

    // A start line that is not a date refuses the hand before anything of it.
    EXPECT_EQ(parse(handWith(kHeader, kCashTable, "Players in round: 2", "Start hand: Wed Aug 18 19:32:32"),
                    {"Error", "HandInfo", "HandEnd"}),
              std::vector<std::string>{
                  "Error(Invalid start line encountered: Start hand: Wed Aug 18 19:32:32 (Hand #512))"});

    // Cash tables count as 6-max from 11 September 2011 on, 5-max before.
    const struct
    {
        // The two starts lie one minute apart on either side of the change. Both are given at
        // GMT+0000, so the date in the text is also the date in the test's time zone.
        const char* start;
        bool five, six;
    } sizes[] = {
        {"Start hand: Sat Sep 10 23:59:00 GMT+0000 2011", true, false},
        {"Start hand: Sun Sep 11 00:00:00 GMT+0000 2011", false, true},
    };
    for (const auto& s : sizes) {
        // Deriving from the parser gives access to the two size flags, which no recorded event
        // reports directly. They are read after the feed and show what the hand's start date left
        // behind.
        struct Probe : OnGameHandHistory
        {
            // HandHistory is a virtual base, so the most derived class has to construct it. For a
            // Probe object these arguments are the ones used, and whatever OnGameHandHistory's own
            // constructor passes to that base is ignored.
            Probe() : HandHistory("OnGameHandHistory", "OnGame", 600) {}
            bool five() const { return m_use5Max; }
            bool six() const { return m_use6Max; }
        } parser;
        feedText(parser, handWith(kHeader, kCashTable, "Players in round: 2", s.start));
        EXPECT_EQ(parser.five(), s.five) << s.start;
        EXPECT_EQ(parser.six(), s.six) << s.start;
    }
}

TEST_F(OnGameParsing, PostsCountAsBlindsByWhatWasPostedBefore)
{
    // What a post is called does not settle its event. With stakes $1/$1, Hero's "big blind" is
    // recorded as Small, Bob's as Big and Cid's as Dead, because both places are then taken. The
    // amount is kept as posted: a second small blind of $1 becomes Big(Bob|1) even at $1/$2.
    const struct
    {
        const char* stakes;
        const char* posts;
        std::vector<std::string> events;
    } cases[] = {
        {"$1/$2", "Hero posts small blind ($1)\nBob posts big blind ($2)", {"Small(Hero|1)", "Big(Bob|2)"}},
        // Equal stakes: the first big blind is the small one, a third post dead.
        {"$1/$1",
         "Hero posts big blind ($1)\nBob posts big blind ($1)\nCid posts big blind ($1)",
         {"Small(Hero|1)", "Big(Bob|1)", "Dead(Cid|1)"}},
        // A second small blind with no big blind yet is the big blind.
        {"$1/$2", "Hero posts small blind ($1)\nBob posts small blind ($1)\nCid posts small blind ($1)",
         {"Small(Hero|1)", "Big(Bob|1)", "Dead(Cid|1)"}},
        {"$1/$2", "Hero posts small blind ($1)\nBob posts big blind ($2)\nCid posts big blind ($2)",
         {"Small(Hero|1)", "Big(Bob|2)", "Dead(Cid|2)"}},
        {"$1/$2", "Cid posts dead blind ($1)", {"Dead(Cid|1)"}},
        {"$1/$2", "Hero posts ante 1\nBob posts ante 1.5K", {"Ante(Hero|1)", "Ante(Bob|1500)"}},
        {"$1/$2", "Hero posts straddle ($4)", {"Error(Error reading post: Hero posts straddle ($4) (Hand #512))"}},
    };
    for (const auto& c : cases) {
        // The text stops after the posts, with no end line. Running out of text raises no Error by
        // itself, which is why the expected lists can leave it out although the filter asks for
        // it.
        const wxString text = kHeader + "\nStart hand: Wed Aug 18 19:32:32 GMT+0100 2010\nTable: A [1] (LIMIT "
                                        "TEXAS_HOLDEM " +
                              wxString(c.stakes) +
                              ", Real money)\nButton: seat 1\nPlayers in round: 3\nSeat 1: Hero (10)\nSeat 2: Bob "
                              "(10)\nSeat 3: Cid (10)\n" +
                              c.posts + "\n---\n";
        EXPECT_EQ(parse(text, {"Small", "Big", "Dead", "Ante", "Error"}), c.events) << c.posts;
    }
}

TEST_F(OnGameParsing, ActionLinesAndCards)
{
    // Events read name, action, amount, all-in flag, with actions 1 fold, 2 check, 3 call, 4 bet
    // and 5 raise. A raise counts with the figure after "to", so "$0.50 to $1.00" gives 1, and
    // "$1,523.85" loses its thousands comma. An unknown word after a seated name is passed over
    // when it stands alone, but is an error with an amount, as in "Bob dances 5".
    const struct
    {
        const char* line;
        const char* event; // "" when the line is no action
    } actions[] = {
        {"Bob raises $0.50 to $1.00 [all in]", "Preflop(Bob|5|1|1)"},
        {"Bob calls $1,523.85", "Preflop(Bob|3|1523.85|0)"},
        {"Bob bets 2K", "Preflop(Bob|4|2000|0)"},
        {"Bob checks", "Preflop(Bob|2|0|0)"},
        {"Bobby folds", "Preflop(Bobby|1|0|0)"},
        // The longest seated name wins: "Bob 2" though "Bob" sits before it.
        {"Bob 2 folds", "Preflop(Bob 2|1|0|0)"},
        // A seated player's remark is no action, and passed over.
        {"Bob shows", ""},
        {"Nobody folds", "Error(Unknown Preflop Action Nobody folds (Hand #512))"},
        {"Bob dances 5", "Error(Unknown Preflop Action Bob dances 5 (Hand #512))"},
    };
    for (const auto& a : actions) {
        // Three names that share the beginning "Bob" are seated, with the shortest first, so
        // matching by the first name that fits would credit the wrong player.
        const wxString text = kHeader + "\nStart hand: Wed Aug 18 19:32:32 GMT+0100 2010\n" + kCashTable +
                              "\nPlayers in round: 3\nSeat 1: Bob (10)\nSeat 2: Bob 2 (10)\nSeat 3: Bobby (10)\n---\n" +
                              a.line + "\n";
        // An empty event string has to become an empty list; a list holding one empty string would
        // never match.
        EXPECT_EQ(parse(text, {"Preflop", "Error"}),
                  *a.event ? std::vector<std::string>{a.event} : std::vector<std::string>{})
            << a.line;
    }

    // The last bracket group is the one read, so a turn line yields its new card and not the
    // board. "10" becomes "T" and the suit is put in lower case, while the rank letter stays as
    // written ("kS" gives "ks"). One malformed card empties the result: "[10h, A]" does not give
    // "Th".
    const struct
    {
        const char* line;
        const char* cards;
    } cards[] = {
        {"--- Dealing turn [Ah Kd 2c] [7s]", "7s"},
        {"Dealing to Hero: [10h, Ad]", "Th Ad"},
        {"x [AD, kS]", "Ad ks"},
        {"Dealing to Hero: [10h, A]", ""},
        {"Dealing to Hero: [Ahh]", ""},
        {"no brackets", ""},
    };
    for (const auto& c : cards) {
        const Array<wxString> got = OnGameHandHistoryP5::extractCards(c.line);
        wxString joined;
        for (int i = 0; i < got.getSize(); ++i)
            joined += (i ? " " : "") + got.access(i);
        EXPECT_EQ(joined.utf8_string(), c.cards) << c.line;
    }
}

TEST_F(OnGameParsing, StreetsMayBeSkippedAndBadBoardsRefuseTheHand)
{
    // The head ends with the "---" that closes the posts, so whatever a case appends is read as
    // play.
    const wxString head = kHeader + "\nStart hand: Wed Aug 18 19:32:32 GMT+0100 2010\n" + kCashTable +
                          "\nPlayers in round: 2\nSeat 1: Hero (10)\nSeat 2: Bob (10)\n---\n";
    // No flop line: straight to the turn.
    EXPECT_EQ(parse(head + "--- Dealing turn [Ah Kd 2c] [7s]\nHero checks\nSummary:\n",
                    {"Flop", "Turn", "TurnAct", "ActionEnd"}),
              (std::vector<std::string>{"Turn(7s)", "TurnAct(Hero|2|0|0)", "ActionEnd"}));
    // A flop needs three new cards, a turn or river exactly one. Where a street itself is sound,
    // the error names the street on which the bad line stood.
    const struct
    {
        const char* lines;
        const char* error;
    } cases[] = {
        {"--- Dealing flop [Ah, Kd]", "Error(Invalid flop line encountered: --- Dealing flop [Ah, Kd] (Hand #512))"},
        {"--- Dealing turn [10hh]", "Error(Invalid turn line encountered: --- Dealing turn [10hh] (Hand #512))"},
        {"--- Dealing river [7s, 8s]", "Error(Invalid river line encountered: --- Dealing river [7s, 8s] (Hand #512))"},
        // A word of no action that carries an amount.
        {"--- Dealing flop [Ah, Kd, 2c]\nHero shouts 5", "Error(Unknown Flop Action Hero shouts 5 (Hand #512))"},
        {"--- Dealing turn [7s]\nHero shouts 5", "Error(Unknown Turn Action Hero shouts 5 (Hand #512))"},
        // On the river only the bare "---" closes the betting.
        {"--- Dealing river [7s]\n--- oops", "Error(Unknown River Action --- oops (Hand #512))"},
    };
    for (const auto& c : cases) {
        // A check, a summary and an end line follow the bad line. A parser that carried on would
        // raise ActionEnd or HandEnd from them, so a result of one error shows that the hand was
        // dropped.
        const auto got = parse(head + c.lines + "\nHero checks\nSummary:\n***** End of hand R5-1-2 *****\n",
                               {"Error", "HandEnd", "ActionEnd"});
        // The hand is given up: no end follows.
        EXPECT_EQ(got, std::vector<std::string>{c.error}) << c.lines;
    }
}

TEST_F(OnGameParsing, SummaryPotsSplitAndRake)
{
    // The hand goes straight from the blinds' "---" to the summary, so the events asked for come
    // from the summary lines alone.
    const wxString head = kHeader + "\nStart hand: Wed Aug 18 19:32:32 GMT+0100 2010\n" + kCashTable +
                          "\nPlayers in round: 3\nSeat 1: Hero (10)\nSeat 2: Bob (10)\nSeat 3: Cid (10)\n---\n"
                          "Summary:\n";
    // In the first case the pots are 10 + 2 = 12 and the winnings 6 + 3.50 + 2 = 11.50, which
    // leaves a rake of 0.5. In the second the same sum would give 0.50, yet the stated "Rake
    // taken: $0.40" decides. The last case shows that winners already reported are not withdrawn
    // when a later line refuses the hand; only its HandEnd is missing.
    const struct
    {
        const char* summary;
        std::vector<std::string> events;
    } cases[] = {
        // Without "Rake taken:" the rake is the pots less what was won.
        {"Main pot: $10 won by Hero ($6), Bob ($3.50)\nSide pot 1: $2 won by Cid ($2)",
         {"Winner(Hero|6)", "Winner(Bob|3.5)", "Winner(Cid|2)", "HandEnd(12|0.5)"}},
        {"Main pot: $10 won by Hero ($9.50)\nRake taken: $0.40", {"Winner(Hero|9.5)", "HandEnd(10|0.4)"}},
        {"Main pot: 3K won by Hero (1.5K), Bob (1.5K)", {"Winner(Hero|1500)", "Winner(Bob|1500)", "HandEnd(3000|0)"}},
        // An amount that reads as nothing: its first word.
        {"Main pot: $2 won by Hero ($2 USD)", {"Winner(Hero|2)", "HandEnd(2|0)"}},
        {"Supervisor session\nMain pot: $2 won by Hero ($2)\nSeat 1: Hero (12), net: +2, [Ah, 9h] (PAIR)",
         {"Winner(Hero|2)", "Show(Hero|Ah 9h|0)", "HandEnd(2|0)"}},
        {"Main pot: $2 won by Hero ($2)\nBob said thanks",
         {"Winner(Hero|2)", "Error(Unknown summary line: Bob said thanks (Hand #512))"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse(head + c.summary + "\n***** End of hand R5-1-2 *****\n", {"Winner", "Show", "HandEnd", "Error"}),
                  c.events)
            << c.summary;
}

TEST_F(OnGameParsing, APlayerCountBeforeSeatsAndSeatsOutsideTheTable)
{
    const wxString head = kHeader + "\nStart hand: Wed Aug 18 19:32:32 GMT+0100 2010\n" + kCashTable + "\n";
    // Without a players line the "---" finds a hand that never started. Seat numbers are tried
    // below and above the range, and as a letter; all three give the same error with the full line
    // quoted.
    const struct
    {
        const char* players;
        const char* error;
    } cases[] = {
        {"Seat 1: Hero (10)\n---", "Error(Hand never started (Hand #512))"},
        {"Players in round: 2\nSeat 11: Hero (10)", "Error(Invalid seat number: Seat 11: Hero (10) (Hand #512))"},
        {"Players in round: 2\nSeat 0: Hero (10)", "Error(Invalid seat number: Seat 0: Hero (10) (Hand #512))"},
        {"Players in round: 2\nSeat x: Hero (10)", "Error(Invalid seat number: Seat x: Hero (10) (Hand #512))"},
    };
    // The lines after the fault would raise a second error or a HandEnd if they were still read,
    // so the single expected error covers them too.
    for (const auto& c : cases)
        EXPECT_EQ(parse(head + c.players + "\nHero folds\nSummary:\n***** End of hand R5-1-2 *****\n",
                        {"Error", "HandEnd"}),
                  std::vector<std::string>{c.error})
            << c.players;
}

TEST_F(OnGameParsing, AHandWithoutItsEndIsReportedAndTheNextHandRead)
{
    // Left() keeps what precedes the marker, so each piece ends with a complete line and the next
    // header starts on its own line. The first cut falls inside the summary, the one at "Hero
    // checks" just after the flop was dealt. If a marker vanished from the sample, Find() would
    // return wxNOT_FOUND and the text would not be cut there.
    const wxString cut = wxString(kCashHand).Left(wxString(kCashHand).Find("Main pot"));
    const wxString next = handWith("***** History for hand R5-1-3 *****", kCashTable);
    const wxString inPlay = wxString(kCashHand).Left(wxString(kCashHand).Find("Hero checks"));
    const struct
    {
        wxString first;
    } cases[] = {{cut}, {inPlay}};
    for (const auto& c : cases) {
        // The next header is what exposes the missing end: the error carries the old hand's number
        // and comes before the new HandBegin. The second hand then runs to its own end, untouched
        // by what the first left open.
        const auto got = parse(c.first + next, {"HandBegin", "Error", "HandEnd"});
        EXPECT_EQ(got, (std::vector<std::string>{"HandBegin(57544387261|2010-08-18 18:32:32|16)",
                                                 "Error(Encountered unexpected end of hand history. (Hand "
                                                 "#57544387261))",
                                                 "HandBegin(513|2010-08-18 18:32:32|16)", "HandEnd(3|0)"}));
    }
}

TEST_F(OnGameParsing, AGivenUpHandsRestIsDroppedUntilTheNextHeader)
{
    const wxString bad = handWith(kHeader, "Table: C [1] (NO_LIMIT TEXAS_HOLDEM $0.25/$0.50, Play money)");
    const wxString good = handWith("***** History for hand R5-1-3 *****", kCashTable);
    // The refused hand shows its HandBegin, since the start line comes before the table line, and
    // then just the warning. Its remaining lines, end line included, give neither HandEnd nor a
    // further error.
    EXPECT_EQ(parse(bad + "\n" + good, {"HandBegin", "Error", "Warning", "HandEnd"}),
              (std::vector<std::string>{"HandBegin(512|2010-08-18 18:32:32|16)",
                                        "Warning(Play money hands are not supported.)",
                                        "HandBegin(513|2010-08-18 18:32:32|16)", "HandEnd(3|0)"}));
}

TEST_F(OnGameParsing, DoubleOrNothingEndsAtHalfTheFieldOnce)
{
    OnGameHandHistory parser;
    std::vector<int> ends;
    struct Sink
    {
        std::vector<int>* out;
        void end(int n) { out->push_back(n); }
    } sink{&ends};
    SlotContainer slots;
    slots += parser.sigTnyEndAtXPlayers.connect(&sink, &Sink::end);
    const wxString table = "Table: T [1] (NO_LIMIT TEXAS_HOLDEM 10/20, TC)";
    // Both hands belong to tournament 77, with ten players and then eight. Half of ten gives 5;
    // the second hand would give 4 if the signal were raised again, so the exact list checks both
    // the figure and that it comes once.
    feedText(parser, handWith("***** History for hand T5-1-1 (Double or Nothing 77) *****", table,
                              "Players in round: 10") +
                         handWith("***** History for hand T5-1-2 (Double or Nothing 77) *****", table,
                                  "Players in round: 8"));
    EXPECT_EQ(ends, std::vector<int>{5});
}

TEST_F(OnGameParsing, RecognitionOfTheP5Header)
{
    OnGameHandHistory parser;
    // supportsHistory() takes the flag by reference and clears it when it rejects the text. It is
    // set to true again before the second call, so the false found afterwards can only come from
    // that call.
    bool flag = true;
    EXPECT_TRUE(parser.supportsHistory("", "***** History for hand R5-1-2 *****\nStart hand:", flag));
    flag = true;
    EXPECT_FALSE(parser.supportsHistory("", "***** History for hand R5-1-2\nStart hand:", flag));
    EXPECT_FALSE(flag);
    // The header without its closing stars starts no hand.
    EXPECT_TRUE(parse("***** History for hand R5-1-2\nStart hand: Wed Aug 18 19:32:32 GMT+0100 2010\n").empty());
}
