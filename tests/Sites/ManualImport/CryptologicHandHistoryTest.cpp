// The Cryptologic parser: the written samples through the hand model, the
// header rules as a table (games, limits, dates, table sizes), the events of
// posts, rebuys and showdowns, and the refusals.
#include "TestSupport.h"

#include "CryptologicSamples.h"
#include "ManualModelRun.h"
#include "Sites/Cryptologic/CryptologicHandHistory.h"

#include <cstdlib>

using manualsamples::throughModel;

namespace {

// Gives the tests a fixed time zone and a short way from a text to the chosen events of a fresh
// parser.
class CryptologicParsing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Changes the zone of the whole process, and tzset makes the C library take it up. This
        // runs before each test of the fixture, so a zone set by an earlier one does not carry
        // over.
        setenv("TZ", "UTC", 1);
        tzset();
    }

    // A new parser per call keeps the cases independent. The file name matters beyond the file
    // check: the table size of a hand is read from it. The head given to the check is a fixed
    // text, so the check does not judge the case's own header. The event collector must exist
    // before the text is fed.
    static std::vector<std::string> parse(const std::string& text, std::initializer_list<const char*> only,
                                          const wxString& file = "/h/hands.txt")
    {
        CryptologicHandHistory parser;
        bool flag = true;
        parser.supportsHistory(file, "Game # ----- HOLE CARDS -----", flag);
        ParserEvents events(parser);
        feedText(parser, wxString::FromUTF8(text));
        return events.take(only);
    }
};

// Follows the headers under test, because the hand's info event needs the table name, here "Ruby".
const char* kTable = "Table \"Ruby\" (Real Money) Seat 1 is the button\n";

} // namespace

TEST_F(CryptologicParsing, SamplesEndWholeWithTheWrittenWinnings)
{
    CryptologicHandHistory parser;
    // The five texts run through one parser in a row, so anything left over from one hand would
    // show up in the next. The order here fixes the order of the expected results.
    const std::string all = std::string(cryptosamples::kCashNoLimit) + cryptosamples::kOmahaHiLo +
                            cryptosamples::kFixedLimit + cryptosamples::kTournament + cryptosamples::kDeadPost;
    const auto run = throughModel(parser, wxString::FromUTF8(all));
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(run.reports.empty()) << run.reports.front();
    // Has to stop the test on a mismatch, since the loop below uses the number of hands to index
    // the five expected texts.
    ASSERT_EQ(run.hands.size(), 5u);
    const char* expected[] = {
        "1001: Alice=3 Bob=0 Carl=0",        "1002: Dee=8.55 Eve=0 Fay=8.55", "1003: Gus=0 Hal=0 Ivy=6.2",
        "2001: Jan=0 Kim=0 Lou=3060",        "1004: Alice=0 Bob=0 Carl=0 Dan=1.5",
    };
    for (size_t i = 0; i < run.hands.size(); ++i)
        EXPECT_EQ(run.results(i), expected[i]);
    // Index 3 is the tournament hand. Its tournament number is the ID in the header, not the game
    // number 2001.
    EXPECT_EQ(run.hands[3].tourney_no, "4567");
}

TEST_F(CryptologicParsing, HeaderGivesGameLimitAndDate)
{
    struct Case
    {
        const char* header;
        const char* file;
        const char* expected; // HandBegin then HandInfo
    };
    // Dates are expected in UTC: 21:43:12 ET is 02:43:12 the next day in January (five hours) but
    // 01:43:12 in July (four), and CET in January gives 20:43:12. Cash no-limit and pot-limit show
    // the big blind alone, fixed limit shows both bets, and a tournament shows both blinds.
    // "_6_max_" in the file name adds "(6 max)". The euro literals are split before the "1"
    // because a hex escape would otherwise swallow that digit.
    const Case cases[] = {
        {"Game #11: Hold'em NL ($.25/$.50 USD) - 2006/01/20 - 21:43:12 (ET)", "/h/a.txt",
         "HandBegin(11|2006-01-21 02:43:12|0) HandInfo(Holdem|Cash|Ruby|$0.50 NL||0)"},
        {"Game #12: Hold'em ($1.00/$2.00) - 2006/07/20 - 21:43:12 (ET)", "/h/a.txt",
         "HandBegin(12|2006-07-21 01:43:12|0) HandInfo(Holdem|Cash|Ruby|$1/$2||0)"},
        {"Game #13: Omaha Hi/Lo PL (\xE2\x82\xAC.50/\xE2\x82\xAC" "1 EUR) - 2006/01/20 - 21:43:12 CET", "/h/a.txt",
         "HandBegin(13|2006-01-20 20:43:12|0) HandInfo(Omaha|Cash|Ruby|\xE2\x82\xAC" "1 PL Hi/Lo||0)"},
        {"Game #14: Tournament, $5+$0.50 - Omaha Hi/Lo PL (10/20) Blinds - (ID77) - 2006/01/20 21:43:12 ET",
         "/h/a.txt", "HandBegin(14|2006-01-21 02:43:12|0) HandInfo(Omaha|Tournament|Ruby|10/20 PL Hi/Lo|77|0)"},
        {"Game #15: Hold'em NL (Table 3, $1/$2) - 2006/01/20 - 21:43:12 ET", "/h/Ruby_6_max_x.txt",
         "HandBegin(15|2006-01-21 02:43:12|0) HandInfo(Holdem|Cash|Ruby|$2 NL (6 max)||0)"},
        {"Game #16: Hold'em NL ($1/$2) - 2006/01/20 - 21:43:12 ET", "/h/Ruby_10_max_x.txt",
         "HandBegin(16|2006-01-21 02:43:12|0) HandInfo(Holdem|Cash|Ruby|$2 NL (10 max)||0)"},
    };
    // A zone named in the header decides summer time, whatever the
    // machine's own zone.
    for (const char* zone : {"UTC", "America/New_York"}) {
        setenv("TZ", zone, 1);
        tzset();
        for (const Case& c : cases) {
            // Joining the events into one text checks their order and number too, so a second
            // HandInfo would fail the case.
            const auto events = parse(std::string(c.header) + "\n" + kTable, {"HandBegin", "HandInfo"}, c.file);
            std::string joined;
            for (const auto& e : events)
                joined += (joined.empty() ? "" : " ") + e;
            EXPECT_EQ(joined, c.expected) << c.header << " under " << zone;
        }
    }
}

TEST_F(CryptologicParsing, GameKeywordsAndRefusedHeaders)
{
    struct Case
    {
        const char* header;
        const char* expected;
    };
    // This format wants the apostrophe, so "Holdem" is as unknown as "Stud". The warning quotes
    // the description in lower case, up to the " - " before the date. A tournament price without a
    // currency sign, "100+10", counts as play money.
    const Case cases[] = {
        {"Game #21: Holdem NL ($1/$2) - 2006/01/20 - 21:43:12 ET", "Warning(Unrecognized game type: holdem nl ($1/$2))"},
        {"Game #22: Stud ($1/$2) - 2006/01/20 - 21:43:12 ET", "Warning(Unrecognized game type: stud ($1/$2))"},
        {"Game #23: Tournament, 100+10 - Hold'em NL (10/20) + x - (ID9) - 2006/01/20 21:43:12 ET",
         "Warning(Play money hands are not supported.)"},
    };
    for (const Case& c : cases) {
        const auto events = parse(std::string(c.header) + "\n" + kTable, {"Warning", "HandInfo", "Error"});
        // One event in total means that the warning came and that neither a HandInfo nor an Error
        // did.
        ASSERT_EQ(events.size(), 1u) << c.header;
        EXPECT_EQ(events[0], c.expected);
    }
    // Here the header looks like real money, and the table line is what turns the hand away.
    EXPECT_EQ(parse(std::string("Game #24: Hold'em NL ($1/$2) - 2006/01/20 - 21:43:12 ET\n") +
                        "Table \"Free\" (Play Money) Seat 1 is the button\n",
                    {"Warning", "HandInfo"}),
              std::vector<std::string>{"Warning(Play money hands are not supported.)"});
}

TEST_F(CryptologicParsing, PostsRebuysAndShowdowns)
{
    // Kim sits out but is still seated and may post. Lou has no seat line and posts a second small
    // blind. Max appears for the first time in his rebuy line.
    const std::string hand = std::string("Game #2002: Tournament, $10+$1 - Hold'em NL (50/100) Blinds - (ID4567) - "
                                         "2006/03/10 18:00:00 ET\n") +
                             "Table \"T\" (Tournament) Seat 1 is the button\n"
                             "Seat 1: Jan (1500 in chips)\n"
                             "Seat 2: Kim sits out (1500 in chips)\n"
                             "Jan: posts ante 10\n"
                             "Kim: posts small blind 50\n"
                             "Jan: posts big blind 100 and is all-in\n"
                             "Lou: posts small blind 50\n"
                             "----- HOLE CARDS -----\n"
                             "Max re-buys and receives 1500 chips for $20\n"
                             "Jan: mucks\n"
                             "Jan: is all-in 300\n"
                             "Kim: mucks [Ah Ad]\n";
    // Lou's post is reported as dead. Max gets seat 3, the first free one, with no chips, and his
    // $20 at a buy-in of $10 makes two rebuys, the $1 fee being left out. Jan's muck without cards
    // gives an action and no showdown.
    EXPECT_EQ(parse(hand, {"Player", "Ante", "Small", "Big", "Dead", "Preflop", "Show(", "TnyRebuys"}),
              (std::vector<std::string>{"Player(1|Jan|1500)", "Player(2|Kim|1500)", "Ante(Jan|10)", "Small(Kim|50)",
                                        "Big(Jan|100)", "Dead(Lou|50)", "Player(3|Max|0)",
                                        "TnyRebuys(Max|2|20)", "Preflop(Max|1|0|0)", "Preflop(Jan|0|0|0)",
                                        "Preflop(Jan|3|300|1)", "Show(Kim|Ah Ad|0)"}))
        << "the rebuy of an unseated player seats him and folds him; a muck with cards is a showdown";
}

TEST_F(CryptologicParsing, BadInputRefusesTheHandAndTheNextOneParses)
{
    struct Case
    {
        const char* lines;
        const char* error;
    };
    // Seats 0 and 11 lie outside the accepted range. The flop line has two cards instead of three.
    // The turn line puts four cards in one bracket, where the format has the old board in one and
    // the new card in a second.
    const Case cases[] = {
        {"Bob joins the table at seat #0\n", "Error(Invalid seat number: 0 (Hand #31))"},
        {"Bob joins the table at seat #11\n", "Error(Invalid seat number: 11 (Hand #31))"},
        {"----- HOLE CARDS -----\n----- FLOP ----- [2c 7d]\n",
         "Error(Invalid flop line encountered: ----- FLOP ----- [2c 7d] (Hand #31))"},
        {"----- HOLE CARDS -----\n----- TURN ----- [2c 7d 8h 9s]\n",
         "Error(Invalid turn line encountered: ----- TURN ----- [2c 7d 8h 9s] (Hand #31))"},
        // A word of no action that carries an amount.
        {"----- HOLE CARDS -----\nAlice: dances $5\n\n",
         "Error(Invalid action line encountered: Alice: dances $5 (Hand #31))"},
    };
    for (const Case& c : cases) {
        CryptologicHandHistory parser;
        // Hand 31 has no summary and is followed directly by hands 1006 and 1007, so the parser
        // has to recover at the next header.
        const std::string text = std::string("Game #31: Hold'em NL ($1/$2) - 2006/01/20 - 21:43:12 ET\n") + kTable +
                                 "Seat 1: Alice ($50.00 in chips)\nSeat 2: Bob ($40.00 in chips)\n" + c.lines + cryptosamples::kCutOff;
        const auto run = throughModel(parser, wxString::FromUTF8(text));
        ASSERT_GE(run.reports.size(), 2u) << c.lines;
        // The second report already belongs to hand 1006, so the refused hand is reported once and
        // not again when the next header cuts it off.
        EXPECT_EQ(run.reports[0], c.error);
        // The cut-off sample: its first hand is refused, its second stored.
        EXPECT_EQ(run.reports[1], "Error(Encountered unexpected end of hand history. (Hand #1006))");
        ASSERT_EQ(run.hands.size(), 1u) << c.lines;
        EXPECT_EQ(run.results(0), "1007: Alice=0.5 Bob=0");
    }
}

// The header of a watched hand begins a hand as well: inside an open hand it
// refuses that hand, cut off, and the watched hand and the next are read.
TEST_F(CryptologicParsing, AWatchedHandsHeaderInsideAHandEndsIt)
{
    std::string cut = cryptosamples::kCashNoLimit;
    // Keeps the text through "Carl: folds" and its line break, so hand 1001 is still open when the
    // watched hand's header starts on a new line.
    cut = cut.substr(0, cut.find("----- SUMMARY"));
    CryptologicHandHistory parser;
    const auto run =
        throughModel(parser, wxString::FromUTF8(cut + cryptosamples::kObserved + cryptosamples::kFixedLimit));
    EXPECT_EQ(run.reports, (std::vector<std::string>{"Error(Encountered unexpected end of hand history. (Hand #1001))"}));
    // The watched hand is among the hands of this run, ahead of the fixed-limit one, and only the
    // cut-off hand is absent.
    ASSERT_EQ(run.hands.size(), 2u);
    EXPECT_EQ(run.results(0), "1005: Alice=0 Bob=0.5");
    EXPECT_EQ(run.results(1), "1003: Gus=0 Hal=0 Ivy=6.2");
}

TEST_F(CryptologicParsing, RecognisesOnlyItsOwnFiles)
{
    CryptologicHandHistory parser;
    bool flag = true;
    // Case plays no part in the file check. The second text has other words for both the header
    // and the hole cards, and it also clears the flag.
    EXPECT_TRUE(parser.supportsHistory("a.txt", "GAME #1: x\n----- hole cards -----", flag));
    EXPECT_TRUE(flag);
    EXPECT_FALSE(parser.supportsHistory("a.txt", "Stage #1: x\n*** POCKET CARDS ***", flag));
    EXPECT_FALSE(flag);
}
