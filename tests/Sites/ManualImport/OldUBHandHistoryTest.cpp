// The older Ultimate Bet parser: the written samples through the hand model,
// dates read from their pieces under two machine zones, headers and their
// limits, paragraphs of sentences, and the refusals.
#include "TestSupport.h"

#include "ManualModelRun.h"
#include "OldUBSamples.h"
#include "Sites/OldUB/OldUBHandHistory.h"

#include <cstdlib>

using manualsamples::throughModel;

namespace {

// Pins the process time zone to UTC before and after a test, so a test that switches zones, as the
// date test does, leaves nothing behind for the next one.
class OldUBParsing : public ::testing::Test
{
protected:
    void SetUp() override { pinZone("UTC"); }
    void TearDown() override { pinZone("UTC"); }
    // Setting the variable alone is not enough: tzset makes the C library read TZ again. The zone
    // belongs to the whole process, not to one parser.
    static void pinZone(const char* zone)
    {
        setenv("TZ", zone, 1);
        tzset();
    }

    // Runs one text through a fresh parser and returns the events whose kinds are asked for, in
    // order. supportsHistory comes before the feeding because it is what hands the parser the file
    // name, and the header cases expect parts of the limit text from that name.
    static std::vector<std::string> parse(const std::string& text, std::initializer_list<const char*> only,
                                          const wxString& file = "/h/hands.txt")
    {
        OldUBHandHistory parser;
        bool flag = true;
        parser.supportsHistory(file, "Hand # Started at ", flag);
        ParserEvents events(parser);
        feedText(parser, wxString::FromUTF8(text));
        return events.take(only);
    }
};

// The part after the header line, so a test can put its own header in front. Seats are written
// from 0 here, and the start time is the one the header cases expect back in HandBegin.
const char* kSeats = "Started at 01/20/06 21:43:12\n\nAlice is at seat 0 with $50.00.\nBob is at seat 1 with $40.00.\n";

} // namespace

// The hand number joins the two parts of the written one: #1001-1 becomes 10011. The expected
// figures are the amounts won after the rake, with 0 for a player who won nothing.
TEST_F(OldUBParsing, SamplesEndWholeWithTheWrittenWinnings)
{
    OldUBHandHistory parser;
    using namespace oldubsamples;
    const std::string all = std::string(kCashNoLimit) + kOmahaHiLo + kFixedLimit + kSitAndGo + kDeadPost;
    const auto run = throughModel(parser, wxString::FromUTF8(all));
    // The message is evaluated on failure alone, so front() is not reached while the list is
    // empty.
    EXPECT_TRUE(run.reports.empty()) << run.reports.front();
    // Has to stop the test on a mismatch: the loop below indexes expected by hand, and hands[3] is
    // read after it.
    ASSERT_EQ(run.hands.size(), 5u);
    const char* expected[] = {
        "10011: Alice=3 Bob=0 Carl=0",        "10021: Dee=8.55 Eve=0 Fay=8.55", "10031: Gus=0 Hal=0 Ivy=6.2",
        "20015: Jan=0 Kim=0 Lou=3050",        "10041: Alice=0 Bob=0 Carl=0 Dan=1.5",
    };
    for (size_t i = 0; i < run.hands.size(); ++i)
        EXPECT_EQ(run.results(i), expected[i]);
    EXPECT_EQ(run.hands[3].tourney_no, "2001");
}

TEST_F(OldUBParsing, DatesAreReadMonthFirstFromTheirPieces)
{
    struct Case
    {
        const char* zone;
        const char* text;
        const char* expected;
    };
    // 02/01/05 could be read both ways and must give February 1, while 13/01/05 must not fall back
    // to day first. New York is five hours behind UTC in January and four in July, so the same
    // 21:43:12 becomes 02:43:12 or 01:43:12 of the next day.
    const Case cases[] = {
        {"UTC", "02/01/05 20:31:45", "2005-02-01 20:31:45"},
        {"UTC", "01/15/05 20:31:45", "2005-01-15 20:31:45"},
        {"UTC", "12/31/99 23:59:59", "1999-12-31 23:59:59"},
        // The client wrote the computer's local time: it is taken as local
        // time once, summer or winter (kept as the UTC clock).
        {"America/New_York", "01/20/06 21:43:12", "2006-01-21 02:43:12"},
        {"America/New_York", "07/20/06 21:43:12", "2006-07-21 01:43:12"},
        {"UTC", "13/01/05 20:31:45", "invalid"},
        {"UTC", "01/15/05", "invalid"},
    };
    for (const Case& c : cases) {
        pinZone(c.zone);
        const wxDateTime when = OldUBHandHistory::startedAt(c.text);
        EXPECT_EQ(when.IsValid() ? when.FormatISOCombined(' ').utf8_string() : "invalid", c.expected)
            << c.zone << " " << c.text;
    }
}

TEST_F(OldUBParsing, HeaderGivesHandTableAndLimit)
{
    struct Case
    {
        const char* header;
        const char* file;
        const char* expected;
    };
    // A parenthesis in the file name adds to the limit text or supplies the stakes a cash header
    // lacks. The sit-and-go headers hold no stakes either: their $2.00 matches the big blind
    // posted in the text, and their HandInfo comes after HandBegin, not before it. The part of the
    // hand number before the dash is also the tournament number.
    const Case cases[] = {
        {"Hand #123456-7 at Cascade ($.25/$.50 No Limit Hold'em)", "/h/hands.txt",
         "HandInfo(Holdem|Cash|Cascade|$0.25/$0.50||0) HandBegin(1234567|2006-01-20 21:43:12|0)"},
        {"Hand #123456-8 at Cascade ($1.00/$2.00 Omaha Hi/Lo)", "/h/UB Cascade (6 max).txt",
         "HandInfo(Omaha|Cash|Cascade|$1/$2 Hi/Lo (6 max)||0) HandBegin(1234568|2006-01-20 21:43:12|0)"},
        {"Hand #123456-9 at Table 1 (Sit and Go, No Limit Hold'em)", "/h/hands.txt",
         "TnyTable(1|10|N|S) HandBegin(1234569|2006-01-20 21:43:12|0) "
         "HandInfo(Holdem|Tournament|Table 1|$2.00 NL|123456|0)"},
        {"Hand #123457-1 at Table 2 (SnG-MT Sit and Go, No Limit Hold'em)", "/h/hands.txt",
         "TnyTable(0|10|N|S) HandBegin(1234571|2006-01-20 21:43:12|0) "
         "HandInfo(Holdem|Tournament|Table 2|$2.00 NL|123457|0)"},
        {"Hand #123457-2 at Cascade (Play Pot Limit Hold'em)", "/h/ub cascade (nl $1/$2).txt",
         "HandInfo(Holdem|Cash|Cascade|nl $1/$2 NL||0) HandBegin(1234572|2006-01-20 21:43:12|0)"},
    };
    for (const Case& c : cases) {
        const auto events = parse(std::string(c.header) + "\n" + kSeats +
                                      "The button is at seat 0.\nAlice posts the small blind of $1.\n"
                                      "Bob posts the big blind of $2.\n",
                                  {"HandBegin", "HandInfo", "TnyTable"}, c.file);
        // Joining the events in the order they arrive makes the comparison check that order as
        // well as the contents.
        std::string joined;
        for (const auto& e : events)
            joined += (joined.empty() ? "" : " ") + e;
        EXPECT_EQ(joined, c.expected) << c.header;
    }
}

TEST_F(OldUBParsing, ParagraphsAreReadSentenceBySentence)
{
    // Sentences do not follow lines: the raise is wrapped before its amount, and the point in
    // $6.50 must not end it. Carl's all-in of $5 is below Alice's $6.50, so it is expected as a
    // call (3) with the all-in flag set. His later fold and muck give no event, and his flop call
    // without an amount takes the $4 bet.
    const std::string hand = std::string("Hand #1-1 at Cascade ($1/$2 No Limit Hold'em)\n") + kSeats +
                             "Carl is at seat 2 with $30.00.\n"
                             "The button is at seat 2.\n"
                             "Alice posts the small blind of $1.\n"
                             "Bob posts the big blind of $2.\n"
                             "Pre-flop:\n"
                             "Carl calls $2. Alice raises to\n"
                             "$6.50. Bob folds, showing Qs Qd. Carl goes all-in for $5. Carl (disconnected) folds.\n"
                             "Carl mucks.\n"
                             "\n"
                             "Flop (board: 2c 3c 4c):\n"
                             "Alice bets $4. Carl calls.\n"
                             "\n";
    EXPECT_EQ(parse(hand, {"Preflop", "FlopAct", "Show(", "Flop("}),
              (std::vector<std::string>{"Preflop(Carl|3|2|0)", "Preflop(Alice|5|6.5|0)", "Show(Bob|Qs Qd|0)",
                                        "Preflop(Bob|1|0|0)", "Preflop(Carl|3|5|1)", "Flop(2c 3c 4c)",
                                        "FlopAct(Alice|4|4|0)", "FlopAct(Carl|3|4|0)"}));
}

TEST_F(OldUBParsing, BadInputRefusesTheHandAndTheNextOneParses)
{
    struct Case
    {
        const char* lines;
        const char* error;
    };
    // The two seat forms count differently. "is at seat" counts from 0, so 10 is reported as 11,
    // while "joins the table at seat #" counts from 1, so 0 is refused as it stands. A turn line
    // has to list the whole board, not just the new card.
    const Case cases[] = {
        {"Carl joins the table at seat #0\n", "Error(Invalid seat number: 0 (Hand #42))"},
        {"Carl is at seat 10 with $5.\n", "Error(Invalid seat number: 11 (Hand #42))"},
        {"The button is at seat 10.\n", "Error(Invalid button value: The button is at seat 10. (Hand #42))"},
        {"The button is at seat 0.\nPre-flop:\nZed calls $2.\n\n", "Error(Player not found:Zed calls $2 (Hand #42))"},
        {"The button is at seat 0.\nPre-flop:\nAlice juggles $2.\n\n",
         "Error(Invalid action line encountered: Alice juggles $2 (Hand #42))"},
        {"The button is at seat 0.\nPre-flop:\nAlice calls $2.\n\nFlop (board: 2c 3c):\n",
         "Error(Invalid flop line encountered: Flop (board: 2c 3c): (Hand #42))"},
        {"The button is at seat 0.\nPre-flop:\nAlice calls $2.\n\nFlop (board: 2c 3c 4c):\nTurn (board: 5c):\n",
         "Error(Invalid turn line encountered: Turn (board: 5c): (Hand #42))"},
    };
    for (const Case& c : cases) {
        OldUBHandHistory parser;
        // Three hands in one text: the bad one, one cut off by the next header, and a whole one.
        // This gives the two reports checked below and a single surviving hand, which shows that a
        // refusal does not spill into what follows.
        const std::string text =
            std::string("Hand #4-2 at Cascade ($1/$2 No Limit Hold'em)\n") + kSeats + c.lines + oldubsamples::kCutOff;
        const auto run = throughModel(parser, wxString::FromUTF8(text));
        ASSERT_GE(run.reports.size(), 2u) << c.lines;
        EXPECT_EQ(run.reports[0], c.error);
        EXPECT_EQ(run.reports[1], "Error(Encountered unexpected end of hand history. (Hand #10061))");
        ASSERT_EQ(run.hands.size(), 1u) << c.lines;
        EXPECT_EQ(run.results(0), "10071: Alice=0.5 Bob=0");
    }
}

TEST_F(OldUBParsing, SecondWinnerOfAParagraphKeepsItsName)
{
    // Both winners' names stand at a line end with "wins" on the next line, and Bob's follows the
    // end of Alice's sentence. The name must survive that wrap for the second winner too.
    const std::string hand = std::string("Hand #1-1 at Cascade ($1/$2 No Limit Hold'em)\n") + kSeats +
                             "The button is at seat 0.\nAlice posts the small blind of $1.\n"
                             "Bob posts the big blind of $2.\nPre-flop:\nAlice calls $2. Bob checks.\n\n"
                             "River (board: 2c 3c 4c 5d 9h):\n"
                             "Alice checks. Bob checks. Alice\nwins $2 with a straight. Bob\nwins $2 with a straight.\n\n";
    EXPECT_EQ(parse(hand, {"Winner"}), (std::vector<std::string>{"Winner(Alice|2)", "Winner(Bob|2)"}));
}

TEST_F(OldUBParsing, RecognisesOnlyItsOwnFiles)
{
    OldUBHandHistory parser;
    // Starts as true so that the last call has to write false over it. The accepted text mixes
    // upper and lower case, and the refused one has a hand line but no start time.
    bool flag = true;
    EXPECT_TRUE(parser.supportsHistory("a.txt", "HAND #1-1 at x\nstarted at 01/01/05 10:00:00", flag));
    EXPECT_TRUE(flag);
    EXPECT_FALSE(parser.supportsHistory("a.txt", "Hand #1-1 at x\n", flag));
    EXPECT_FALSE(flag);
}
