// The older Absolute Poker parser: the written samples through the hand
// model, the header rules as a table, posts, cards and actions, and the
// refusals.
#include "TestSupport.h"

#include "ManualModelRun.h"
#include "OldAPSamples.h"
#include "Sites/OldAP/OldAPHandHistory.h"

#include <cstdlib>

using manualsamples::throughModel;

namespace {

// Runs older Absolute Poker text through OldAPHandHistory along two paths and compares what comes
// out. The fixture's parse helper records parser events and keeps the kinds asked for, which shows
// how single lines are read. The throughModel path also attaches the hand model and yields
// finished hands, winnings and reports. Winnings there are what a player collected, not the net
// result: Alice has 3 in hand 1001, although 1.50 of it was her own money.
class OldAPParsing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("TZ", "UTC", 1);
        // The changed TZ has to be taken up by the C library before times are converted. Running
        // this before each test also undoes the zone that the header test leaves behind.
        tzset();
    }

    // Each call uses a new parser, so nothing carries over from an earlier text. The recorder is
    // attached before the text is fed, as events sent earlier would be missed.
    static std::vector<std::string> parse(const std::string& text, std::initializer_list<const char*> only)
    {
        OldAPHandHistory parser;
        ParserEvents events(parser);
        feedText(parser, wxString::FromUTF8(text));
        return events.take(only);
    }
};

// Opening of hand 31 with two seated players and no blinds yet. Tests append their own lines, so
// the seat lines must end with a newline.
const char* kHeader = "Stage #31: Holdem  No Limit $1/$2 [ 2005-01-20 21:43:12 ET ]\nTable T\n"
                      "Seat 1 - Alice $50.00 in chips\nSeat 2 - Bob $40.00 in chips\n";

} // namespace

TEST_F(OldAPParsing, SamplesEndWholeWithTheWrittenWinnings)
{
    OldAPHandHistory parser;
    using namespace oldapsamples;
    const std::string all = std::string(kCashNoLimit) + kOmahaHiLo + kFixedLimit + kTournament + kDeadPost;
    const auto run = throughModel(parser, wxString::FromUTF8(all));
    // The streamed message is evaluated only when the check fails, that is when there is at least
    // one report, so front() is never called on an empty list.
    EXPECT_TRUE(run.reports.empty()) << run.reports.front();
    // Stops the test on a wrong count, because the loop below indexes the five expected strings by
    // hand number and later lines read hands 0 and 3.
    ASSERT_EQ(run.hands.size(), 5u);
    const char* expected[] = {
        "1001: Alice=3 Bob=0 Carl=0",        "1002: Dee=8.55 Eve=0 Fay=8.55", "1003: Gus=0 Hal=0 Ivy=3.1",
        "2001: Jan=0 Kim=0 Lou=3060",        "1004: Alice=0 Bob=0 Carl=0 Dan=1.5",
    };
    for (size_t i = 0; i < run.hands.size(); ++i)
        EXPECT_EQ(run.results(i), expected[i]);
    // The table name is built from the limit; the "Table Ruby" line of the sample does not show up
    // in it. Hand 3 is the tournament, by the order in which the samples were joined.
    EXPECT_EQ(run.hands[0].table_name, "$0.50 NL Table");
    EXPECT_EQ(run.hands[3].tourney_no, "4567");
}

TEST_F(OldAPParsing, HeaderGivesGameLimitAndDate)
{
    struct Case
    {
        const char* header;
        const char* expected; // HandBegin then HandInfo
    };
    // Dates come out in UTC. 21:43 ET in January is five hours behind, giving 02:43 the next day;
    // in July both EDT and plain ET are four behind, giving 01:43; CET is one ahead, giving 20:43
    // the same day. No-limit and pot-limit names carry the big blind only, while fixed limit keeps
    // both amounts and turns "$.50" into "$0.50".
    const Case cases[] = {
        {"Stage #42: Holdem No Limit $0.25/$0.50 [ 2005-01-20 21:43:12 ET ]",
         "HandBegin(42|2005-01-21 02:43:12|0) HandInfo(Holdem|Cash|$0.50 NL Table|$0.50 NL||0)"},
        {"Stage #43: Omaha Pot Limit Hi/Lo, $1.00/$2.00 [ 2005-07-20 21:43:12 EDT ]",
         "HandBegin(43|2005-07-21 01:43:12|0) HandInfo(Omaha|Cash|$2 PL Hi/Lo Table|$2 PL Hi/Lo||0)"},
        {"Stage #44: Holdem Limit, $.50/$1.00 [ 2005-01-20 21:43:12 CET ]",
         "HandBegin(44|2005-01-20 20:43:12|0) HandInfo(Holdem|Cash|$0.50/$1 Table|$0.50/$1||0)"},
        {"Stage #45: Tournament (ID77), $5+$0.50 - Holdem No Limit (NORMAL HOLDEM NO LIMIT 10/20) - 2005-07-20 "
         "21:43:12 ET",
         "HandBegin(45|2005-07-21 01:43:12|0) HandInfo(Holdem|Tournament|10/20 NL Table|10/20 NL|77|0)"},
        // No number read ("id" in lower case): a tournament hand without a
        // number is refused, as no tournament row can hold it.
        {"Stage #46: Tournament (id77), 100 FPP - Omaha Pot Limit (POT LIMIT 10/20) - 2005-01-20 21:43:12 ET",
         "HandBegin(46|2005-01-21 02:43:12|0) Error(Invalid tournament number: none (Hand #46))"},
    };
    // A zone named in the header decides summer time, whatever the
    // machine's own zone.
    for (const char* zone : {"UTC", "America/New_York"}) {
        setenv("TZ", zone, 1);
        tzset();
        for (const Case& c : cases) {
            const auto events = parse(std::string(c.header) + "\nTable T\n", {"HandBegin", "HandInfo", "Error"});
            std::string joined;
            for (const auto& e : events)
                joined += (joined.empty() ? "" : " ") + e;
            // The events are compared as one string, so their order and number count as well as
            // their content.
            EXPECT_EQ(joined, c.expected) << c.header << " under " << zone;
        }
    }
    // This format spells the game "Holdem"; with an apostrophe it is not recognised. The single
    // expected entry also proves that no HandInfo follows the warning.
    EXPECT_EQ(parse("Stage #47: Hold'em No Limit $1/$2 [ 2005-01-20 21:43:12 ET ]\nTable T\n", {"Warning", "HandInfo"}),
              std::vector<std::string>{"Warning(Unrecognized game type: hold'em no limit $1/$2)"});
}

// Carl joins without a stack and gets 0, and his big blind after Bob's counts as a dead post. Zed
// is listed although he sits out, in seat 10. Tens change from "10h" to "Th", the rebuy reports
// its price of 5 and not the 500 chips, and mucked cards that are written out are still shown.
TEST_F(OldAPParsing, PostsCardsAndActions)
{
    const std::string hand = std::string(kHeader) +
                             "Carl joins the table at seat #3\n"
                             "Seat 10 - Zed sits out $9 in chips\n"
                             "*** BLIND *** [dealer 2]\n"
                             "Alice - Post small blind $1 and is all-in\n"
                             "Bob - Post big blind $2\n"
                             "Carl - Post big blind $2\n"
                             "Zed - Post dead $1\n"
                             "Carl - Post ante $0.10\n"
                             "Alice - Pocket [10h,Kd]\n"
                             "Ann re-buys and receives 500 chips for $5\n"
                             "Bob - Folds\n"
                             "Carl - All-In(Raise) $40\n"
                             "Alice - calls $5 and is all-in\n"
                             "*** FLOP *** [2c,3c,4c]\n"
                             "Carl - Mucks [Ah,Ad]\n";
    EXPECT_EQ(parse(hand, {"Player", "Button", "Small", "Big", "Dead", "Ante", "Dealt", "TnyRebuys", "Preflop",
                           "Flop", "Show("}),
              (std::vector<std::string>{"Player(1|Alice|50)", "Player(2|Bob|40)", "Player(3|Carl|0)",
                                        "Player(10|Zed|9)", "Button(2)", "Small(Alice|1)", "Big(Bob|2)",
                                        "Dead(Carl|2)", "Dead(Zed|1)", "Ante(Carl|0.1)", "Dealt(Alice|Th Kd)",
                                        "TnyRebuys(Ann|1|5)", "Preflop(Bob|1|0|0)", "Preflop(Carl|5|40|1)",
                                        "Preflop(Alice|3|5|1)", "Flop(2c 3c 4c)",
                                        "Show(Carl|Ah Ad|0)"}));
}

TEST_F(OldAPParsing, BadInputRefusesTheHandAndTheNextOneParses)
{
    struct Case
    {
        const char* lines;
        const char* error;
    };
    // Seats 0 and 11 lie just outside the accepted range, whose upper end 10 is used in the test
    // above. A flop needs three cards, and a turn line has to repeat the flop before its new card,
    // so "[9s]" alone is refused.
    const Case cases[] = {
        {"Carl joins the table at seat #0\n", "Error(Invalid seat number: 0 (Hand #31))"},
        {"Carl joins the table at seat #11\n", "Error(Invalid seat number: 11 (Hand #31))"},
        {"Alice - Pocket [Ah,Kd]\n*** FLOP *** [2c,7d]\n",
         "Error(Invalid flop line encountered: *** FLOP *** [2c,7d] (Hand #31))"},
        {"Alice - Pocket [Ah,Kd]\n*** FLOP *** [2c,7d,8h]\n*** TURN *** [9s]\n",
         "Error(Invalid turn line encountered: *** TURN *** [9s] (Hand #31))"},
        {"Alice - Pocket [Ah,Kd]\nBob - Dances $3\n", "Error(Invalid action line encountered: Bob - Dances $3 (Hand #31))"},
    };
    for (const Case& c : cases) {
        OldAPHandHistory parser;
        // The cut-off sample follows the bad hand directly, so its header 1006 must be picked up
        // after the refusal. Hand 1006 is then itself cut off by 1007, which leaves two errors in
        // this order and one whole hand.
        const std::string text = std::string(kHeader) + c.lines + oldapsamples::kCutOff;
        const auto run = throughModel(parser, wxString::FromUTF8(text));
        ASSERT_GE(run.reports.size(), 2u) << c.lines;
        EXPECT_EQ(run.reports[0], c.error);
        EXPECT_EQ(run.reports[1], "Error(Encountered unexpected end of hand history. (Hand #1006))");
        ASSERT_EQ(run.hands.size(), 1u) << c.lines;
        EXPECT_EQ(run.results(0), "1007: Alice=0.5 Bob=0");
    }
}

TEST_F(OldAPParsing, AHeaderEndsTheSummaryAndARuleMustBeWhole)
{
    const std::string summary = std::string(kHeader) +
                                "*** BLIND *** [dealer 1]\nAlice - Post small blind $1\nBob - Post big blind $2\n"
                                "Alice - Pocket [Ah,Kd]\nAlice - Folds\n*** RESULT ***\n"
                                "Total Pot($3) | Rake ($0.50)\nBob - Total ($2.50)\n";
    // Rows of 55 and 57 marks both leave the hand open, so a closing rule of nearly the right
    // length does not count.
    EXPECT_EQ(parse(summary + std::string(55, '#') + "\n" + std::string(57, '#') + "\n", {"HandEnd"}),
              std::vector<std::string>{});
    // Without a rule the next header closes the hand: HandEnd, with the pot of 3 and rake of 0.5
    // from the summary, must come before the HandBegin of hand 32.
    EXPECT_EQ(parse(summary + "Stage #32: Holdem No Limit $1/$2 [ 2005-01-20 21:44:12 ET ]\n", {"HandEnd", "HandBegin"}),
              (std::vector<std::string>{"HandBegin(31|2005-01-21 02:43:12|0)", "HandEnd(3|0.5)",
                                        "HandBegin(32|2005-01-21 02:44:12|0)"}));
}

TEST_F(OldAPParsing, RecognisesOnlyItsOwnFiles)
{
    OldAPHandHistory parser;
    // Starts as true, so the last check shows that a refusal writes false to it. The accepted text
    // has its marker in capitals, so case does not matter there.
    bool flag = true;
    EXPECT_TRUE(parser.supportsHistory("a.txt", "STAGE #1: x\nAlice - Pocket [Ah,Kd]", flag));
    EXPECT_TRUE(flag);
    EXPECT_FALSE(parser.supportsHistory("a.txt", "Stage #1: x\n*** POCKET CARDS ***\nAlice - Pocket [Ah]", flag));
    EXPECT_FALSE(flag);
}
