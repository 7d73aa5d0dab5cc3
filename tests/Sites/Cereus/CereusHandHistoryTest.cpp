// The Cereus parser: its line rules as tables, whole hands as event
// sequences, tournament summaries, the tab-separated export and bad input.
#include "RenamedPlayers.h"
#include "TestSupport.h"

#include "../FullTilt/ParserEvents.h"
#include "Sites/Cereus/CereusHandHistory.h"

#include <wx/tokenzr.h>

#include <cstdlib>

namespace {

// Feeds hand history text to CereusHandHistory and compares what it reports. The static helpers
// for hand numbers, dates, cards and header times are checked by tables of input and output. Whole
// hands and tournament summaries go through parse() of the fixture, which records the parser's
// callbacks as strings such as "Flop(Qh 8h 7h)", in the order they came. The fixture sets the time
// zone to UTC and holds the file name given to the parser, from which tournament buy-ins are read.
// Two sample hands, one cash and one tournament, are shared by several tests.
std::string joined(const Array<wxString>& cards)
{
    std::string out;
    for (int i = 0; i < cards.getSize(); ++i)
        out += (i ? " " : "") + cards.access(i).utf8_string();
    return out;
}

// Each parse() call makes a new parser, so state carries over from one hand to the next only
// within a single text. Tests that depend on the file name change m_fileName before they call
// parse().
class CereusParsing : public ::testing::Test
{
protected:
    // Runs before each test of the fixture, which also undoes the zone that the test of header
    // times leaves behind. The C library is told of the new TZ by tzset().
    void SetUp() override
    {
        setenv("TZ", "UTC", 1);
        tzset();
    }
    // Returns the recorded events in order. Kinds are matched by their beginning: "Hand" picks
    // HandBegin, HandInfo and HandEnd, and "Flop" picks FlopAct too. With no kinds given, the full
    // list is returned. The source name and the recorder must both be in place before the text is
    // fed, or the buy-in and the first events would be missed.
    std::vector<std::string> parse(const wxString& text, std::initializer_list<const char*> only = {})
    {
        CereusHandHistory parser;
        parser.setSourceName(m_fileName);
        ParserEvents events(parser);
        feedText(parser, text);
        return only.size() ? events.take(only) : events.take();
    }
    wxString m_fileName = "IHH20090610 Chile Way.txt";
};

// Three players put in $0.02 each, so the pot is $0.06; the later bet of $0.06 is returned
// uncalled and adds nothing. The table name in the text differs from the one in the fixture's file
// name, which shows that the reported name comes from the table line. The blank line at the end
// belongs to the hand.
const char* const kCashHand = R"(Stage #1483940000: Holdem  No Limit $0.02 - 2009-06-10 03:10:00 (ET)
Table: CHILE HWY (Real Money) Seat #7 is the dealer
Seat 7 - PLAYER7 ($2.13 in chips)
Seat 9 - Hero ($2.48 in chips)
Seat 1 - PLAYER1 ($3.98 in chips)
Hero - Posts small blind $0.01
PLAYER1 - Posts big blind $0.02
*** POCKET CARDS ***
Dealt to Hero [9c 7c]
PLAYER7 - Calls $0.02
Hero - Calls $0.01
PLAYER1 - Checks
*** FLOP *** [Qh 8h 7h]
Hero - Checks
PLAYER1 - Checks
PLAYER7 - Bets $0.06
Hero - Folds
PLAYER1 - Folds
PLAYER7 - returned ($0.06) : not called
*** SHOW DOWN ***
PLAYER7 - Does not show
PLAYER7 Collects $0.06 from main pot
*** SUMMARY ***
Total Pot($0.06)
Board [Qh 8h 7h]
Seat 1: PLAYER1 (big blind) Folded on the FLOP
Seat 7: PLAYER7 (dealer) collected Total ($0.06) HI:($0.06)  [Does not show]
Seat 9: Hero (small blind) Folded on the FLOP

)";

} // namespace

// A number with capital letters becomes digits: A to F count as 10 to 15, the pieces are joined,
// padded with zeros to twelve digits and put after a 1. "A1B2" gives 10, 1, 11, 2, so 101112, then
// 1000000101112. Plain digits, small letters and an empty text come back unchanged.
TEST(CereusLineRules, HandNumbers)
{
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"A1B2", "1000000101112"}, {"C123", "1000000012123"}, {"F", "1000000000015"},
        {"1483940000", "1483940000"}, {"a1b2", "a1b2"},       {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CereusHandHistory::fixHandNum(c.in), c.out) << c.in;
}

// A fraction of a second is cut from its point through the next opening bracket, and one blank
// takes its place: "47.6 (ET)" becomes "47 ET)". A second clock in square brackets is dropped. A
// date without a fraction is left alone, and one that ends in its fraction keeps the blank.
TEST(CereusLineRules, Dates)
{
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"2008-05-02 20:12:47.6 (ET)", "2008-05-02 20:12:47 ET)"},
        {"2009-12-31 18:23:36.005 (ET) [ 2009-12-31 18:23:36 ]", "2009-12-31 18:23:36 ET)"},
        {"2009-06-10 03:10:00 (ET)", "2009-06-10 03:10:00 (ET)"},
        {"2009-06-10 03:10:00.5", "2009-06-10 03:10:00 "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CereusHandHistory::fixDate(c.in), c.out) << c.in;
}

// The cards come from the last bracket group, so a turn line gives just the turn card. A "LO:"
// part is left out before that choice, otherwise the split hand would answer 8 7 6. "10h" is
// written "Th", and a missing closing bracket or a double blank does no harm.
TEST(CereusLineRules, Cards)
{
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"Dealt to Hero [9c 7c]", "9c 7c"},
        {"*** TURN *** [Qh 8h 7h] [Ah]", "Ah"},
        {"Seat 2: X showed [10h Jd] - a pair", "Th Jd"},
        {"Seat 2: X [Ah Kd] - HI: pair [Ah Ah Kd] LO: [8 7 6]", "Ah Ah Kd"},
        {"no cards here", ""},
        {"cut [As  Kc", "As Kc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(joined(CereusHandHistory::extractCards(c.in)), c.out) << c.in;
}

// "Normal" stands for fixed limit and adds nothing to the stakes, while the other limits add NL or
// PL. Omaha also gets Hi or Hi/Lo, "(1 on 1)" turns into "(2 max)", and remarks such as "(7-2)" or
// "(Jackpot)" are dropped.
TEST_F(CereusParsing, HeadersGiveGameLimitAndSize)
{
    const struct
    {
        const char* header;
        const char* info;
    } cases[] = {
        {"Stage #1: Holdem  Normal $1/$2 - 2009-01-10 03:10:00 (ET)", "HandInfo(Holdem|Cash|T|$1/$2||0)"},
        {"Stage #1: HOLDEM NORMAL $25/$50 - 2007-08-17 03:11:57 (ET)", "HandInfo(Holdem|Cash|T|$25/$50||0)"},
        {"Stage #1: Omaha  Pot Limit $0.50/$1 - 2009-01-10 03:10:00 (ET)", "HandInfo(Omaha|Cash|T|$0.50/$1 PL Hi||0)"},
        {"Stage #1: Omaha Hi/Lo (1 on 1)  Normal $30/$60 - 2009-12-31 18:23:36.005 (ET) [ 2009-12-31 18:23:36 ]",
         "HandInfo(Omaha|Cash|T|$30/$60 Hi/Lo (2 max)||0)"},
        {"Stage #1: Holdem  No Limit $4 (7-2) - 2010-04-01 17:48:42 (ET)", "HandInfo(Holdem|Cash|T|$4 NL||0)"},
        {"Stage #1: Holdem  No Limit $0.02 (Jackpot) - 2010-04-01 17:48:42 (ET)", "HandInfo(Holdem|Cash|T|$0.02 NL||0)"},
    };
    for (const auto& c : cases) {
        // The table line is added because HandInfo carries the table name, which the header does
        // not have.
        const auto events = parse(wxString(c.header) + "\nTable: T (Real Money) Seat #1 is the dealer\n",
                                  {"HandInfo"});
        ASSERT_EQ(events.size(), 1u) << c.header;
        EXPECT_EQ(events[0], c.info) << c.header;
    }
}

TEST_F(CereusParsing, TimesAreReadInTheHeadersZoneSummerAndWinter)
{
    // The zone of the machine must not show in the result. A conversion that went through local
    // time would give another clock in Berlin or Tokyo than in UTC.
    for (const char* tz : {"UTC", "Europe/Berlin", "Asia/Tokyo"}) {
        setenv("TZ", tz, 1);
        tzset();
        // Summer: 03:10 EDT is 07:10 UTC; winter: 03:10 EST is 08:10 UTC
        // (times in universal time are held as their clock in local time).
        const wxDateTime summer = CereusHandHistory::headerTime("2009-06-10 03:10:00 (ET)");
        const wxDateTime winter = CereusHandHistory::headerTime("2009-01-10 03:10:00 (ET)");
        ASSERT_TRUE(summer.IsValid() && winter.IsValid()) << tz;
        EXPECT_EQ(summer.Format("%Y-%m-%d %H:%M:%S"), "2009-06-10 07:10:00") << tz;
        EXPECT_EQ(winter.Format("%Y-%m-%d %H:%M:%S"), "2009-01-10 08:10:00") << tz;
    }
}

TEST_F(CereusParsing, ACashHandBecomesItsEvents)
{
    // The header's 03:10 is summer time in the US East, four hours behind UTC, hence 07:10. In the
    // action events the second field is the kind of action: 1 folds, 2 checks, 3 calls, 4 bets.
    // The amount is what the action adds, so the small blind's call is 0.01 and not 0.02.
    const std::vector<std::string> expected = {
        "HandBegin(1483940000|2009-06-10 07:10:00|0)",
        "HandInfo(Holdem|Cash|CHILE HWY|$0.02 NL||0)",
        "Button(7)",
        "Player(7|PLAYER7|2.13)",
        "Player(9|Hero|2.48)",
        "Player(1|PLAYER1|3.98)",
        "Small(Hero|0.01)",
        "Big(PLAYER1|0.02)",
        "ActionBegin",
        "Dealt(Hero|9c 7c)",
        "Preflop(PLAYER7|3|0.02|0)",
        "Preflop(Hero|3|0.01|0)",
        "Preflop(PLAYER1|2|0|0)",
        "Flop(Qh 8h 7h)",
        "FlopAct(Hero|2|0|0)",
        "FlopAct(PLAYER1|2|0|0)",
        "FlopAct(PLAYER7|4|0.06|0)",
        "FlopAct(Hero|1|0|0)",
        "FlopAct(PLAYER1|1|0|0)",
        "ActionEnd",
        "Winner(PLAYER7|0.06)",
        "HandEnd(0.06|0)",
    };
    // The returned bet and "Does not show" give no event of these kinds. Error and Warning are
    // asked for so that an unexpected one would break the comparison.
    EXPECT_EQ(parse(kCashHand, {"Hand", "Button", "Player", "Small", "Big", "Action", "Dealt", "Preflop", "Flop",
                                "Turn", "River", "Winner", "Error", "Warning", "Show"}),
              expected);
}

// Which blind a post becomes depends on its place as well as its wording.
TEST_F(CereusParsing, PostsBlindsAndAntes)
{
    const wxString head = "Stage #1: Holdem  Normal $1/$2 - 2009-01-10 03:10:00 (ET)\n"
                          "Table: T (Real Money) Seat #1 is the dealer\n"
                          "Seat 1 - A ($10 in chips)\nSeat 2 - B ($10 in chips)\nSeat 3 - C ($10 in chips)\n";
    // An all-in before the pocket cards is taken as a blind by its turn: the first is the small
    // blind, the second the big one. "Posts $2 dead $1" is one dead post of 2 + 1 = 3. A
    // proposition bet is passed over without an event.
    const struct
    {
        const char* posts;
        std::vector<std::string> events;
    } cases[] = {
        // The third blind post is dead whatever its kind.
        {"A - Posts small blind $1\nB - Posts big blind $2\nC - Posts big blind $2\n",
         {"Small(A|1)", "Big(B|2)", "Dead(C|2)"}},
        {"A - Posts ante blind $1 returned $1\n", {"Ante(A|-1)"}},
        {"A - Ante $0.10\n", {"Ante(A|0.1)"}},
        {"A - All-In $1\nB - All-In $2\n", {"Small(A|1)", "Big(B|2)"}},
        {"C - Posts dead $1\n", {"Dead(C|1)"}},
        {"C - Posts $2 dead $1\n", {"Dead(C|3)"}},
        {"C - Posts proposition bet $1\n", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse(head + c.posts, {"Small", "Big", "Dead", "Ante"}), c.events) << c.posts;
}

// The number in a tournament header is the big blind, so "No Limit 10" is reported as 5/10. The
// table name is the tournament number and the table number joined by a dash.
TEST_F(CereusParsing, TournamentHandsTakeTheirTournamentTableAndBlinds)
{
    m_fileName = "IHH20110116 $1K Special Sunday FR 3 Tourney ID 5945889 No Limit Hold'em Freeroll(Real Money).txt";
    // The first hand stops at its pocket cards, and the second header ends it: the error for hand
    // 525691746 must come before the next HandBegin. Table 20001 is also appended to the
    // tournament number, which gives 594588920001, while table 15 leaves the number as it is.
    const wxString hand = "Stage #525691746 Tourney ID 5945889 Holdem Multi Normal Tournament No Limit 10 - "
                          "2011-01-16 17:03:29 (ET)\nTable: 15 (Real Money) Seat #9 is the dealer\n"
                          "Seat 1 - A (1,440 in chips)\nSeat 2 - B (1,380 in chips)\n"
                          "A - Posts small blind 5\nB - Posts big blind 10\n*** POCKET CARDS ***\n"
                          "Stage #525691747 Tourney ID 5945889 Holdem Multi Normal Tournament No Limit 10 - "
                          "2011-01-16 17:04:29 (ET)\nTable: 20001 (Real Money) Seat #9 is the dealer\n";
    // The file's "$1K Special ... Freeroll" is no buy-in: none is reported.
    const std::vector<std::string> expected = {
        "HandBegin(525691746|2011-01-16 22:03:29|0)",
        "HandInfo(Holdem|Tournament|5945889-15|5/10 NL|5945889|0)",
        "Error(Encountered unexpected end of hand history. (Hand #525691746))",
        "HandBegin(525691747|2011-01-16 22:04:29|0)",
        "HandInfo(Holdem|Tournament|594588920001-20001|5/10 NL|594588920001|0)",
    };
    EXPECT_EQ(parse(hand, {"HandBegin", "HandInfo", "Error", "TnyBuyin"}), expected);
}

// The buy-in is known from the file name alone, as neither the header nor the table line of this
// hand states one. When it can be read, it stands in front of the blinds in HandInfo and is
// reported again by TnyBuyin.
TEST_F(CereusParsing, BuyInsFromTheFileNameOnlyWhenTheyReadAsAmounts)
{
    const wxString hand = "Stage #1 Tourney ID 77 Holdem Single Tournament No Limit 100 - 2011-01-16 17:03:29 (ET)\n"
                          "Table: 3 (Real Money) Seat #1 is the dealer\n";
    // Two styles of file name are covered. Blanks around the plus sign are kept in HandInfo but do
    // not change the amounts. A name with a single amount, "10", is reported as 10+0, so its fee
    // is 0.
    const struct
    {
        const char* file;
        std::vector<std::string> events;
    } cases[] = {
        {"IHH20110116 $5 + $0.50(Real Money) Tourney ID 77.txt",
         {"HandInfo(Holdem|Tournament|77-3|$5 + $0.50|50/100 NL|77|0)", "TnyBuyin(5|0.5)"}},
        {"IHH20110116 $5+$0.50(Real Money) Tourney ID 77.txt",
         {"HandInfo(Holdem|Tournament|77-3|$5+$0.50|50/100 NL|77|0)", "TnyBuyin(5|0.5)"}},
        // Free text between the markers is no buy-in.
        {"IHH20110116 $5 + $0.50 Tourney ID 77 Single(Real Money).txt",
         {"HandInfo(Holdem|Tournament|77-3|50/100 NL|77|0)"}},
        {"hh_real_money_5+0.5___tourney_id_77.txt",
         {"HandInfo(Holdem|Tournament|77-3|5+0.5|50/100 NL|77|0)", "TnyBuyin(5|0.5)"}},
        {"hh_real_money_10___tourney_id_77.txt",
         {"HandInfo(Holdem|Tournament|77-3|10+0|50/100 NL|77|0)", "TnyBuyin(10|0)"}},
        {"IHH20110116 $1K Special Sunday Tourney ID 77 Freeroll(Real Money).txt",
         {"HandInfo(Holdem|Tournament|77-3|50/100 NL|77|0)"}},
    };
    for (const auto& c : cases) {
        // Set before parse(), which passes the name to its new parser.
        m_fileName = c.file;
        EXPECT_EQ(parse(hand, {"HandInfo", "TnyBuyin"}), c.events) << c.file;
    }
}

namespace {

// A short tournament hand that ends, so that the summary after it belongs
// to tournament 77.
const char* const kTourneyHand = R"(Stage #1 Tourney ID 77 Holdem Multi Normal Tournament No Limit 100 - 2011-01-16 17:03:29 (ET)
Table: 3 (Real Money) Seat #1 is the dealer
Seat 1 - A (1,000 in chips)
Seat 2 - B (1,000 in chips)
A - Posts small blind 50
B - Posts big blind 100
*** POCKET CARDS ***
A - Folds
B Collects 150 from main pot
*** SUMMARY ***
Total Pot(150)
Seat 1: A (small blind) Folded on the POCKET CARDS
Seat 2: B (big blind) collected Total (150) HI:(150)

)";

} // namespace

// The whole path from a finished hand to a finished summary: the hand must end first, then the
// tournament begins, its data and places follow, and TnyEnd closes it.
TEST_F(CereusParsing, TournamentSummaryAfterTheHands)
{
    // Alpha has two rebuys and one add-on, which are reported before the place; Beta's "0-$0"
    // gives no rebuy event. Beta's bounty is added to the payout, 50 + 5 = 55. Gamma is still
    // playing, so the place is 0 although the line says 3. The start at 17:00 winter time is 22:00
    // UTC.
    const wxString summary = "TOURNEY_SUMMARY_START\n"
                             "Absolute Poker Tournament #77 Holdem No Limit MultiTable\n"
                             "Start Time: 2011-01-16 17:00:00 (ET)\n"
                             "Buy-In: $10/$1\n"
                             "120 Players\n"
                             "TOURNEY_SUMMARY_END\n"
                             "TOURNEY_RESULTS_START\n"
                             "1: Alpha, payout $100.00, rebuys (2-$20), addons(1-$10)\n"
                             "2: Beta, payout $50.00, Bounty Prize : $5.00, rebuys (0-$0),\n"
                             "3: Gamma, payout $0.00, Still Playing\n"
                             "TOURNEY_RESULTS_END\n";
    const std::vector<std::string> expected = {
        "HandEnd(150|0)",         "TnyBegin(77)",          "TnyWhen(2011-01-16 22:00:00)",
        "TnyBuyin(10|1)",         "TnyRebuys(Alpha|2|20)", "TnyAddons(Alpha|1|10)",
        "TnyPlace(Alpha|1|100|0)", "TnyPlace(Beta|2|55|0)", "TnyPlace(Gamma|0|0|0)",
        "TnyEnd",
    };
    EXPECT_EQ(parse(wxString(kTourneyHand) + summary, {"HandEnd", "TnyBegin", "TnyWhen", "TnyBuyin", "TnyRebuys", "TnyAddons", "TnyPlace", "TnyEnd", "Error", "Warning"}), expected);
}

// Results blocks that are cut short, empty or without a summary in front of them. The tournament
// number 77 then comes from the hand read just before.
TEST_F(CereusParsing, SummaryEdges)
{
    const struct
    {
        const char* name;
        const char* summary;
        // What follows the HandBegin of the tournament hand, which is put in front when the lists
        // are compared. In the hold'em case the refusal is a single warning and no tournament is
        // begun.
        std::vector<std::string> events;
    } cases[] = {
        {"a results block cut by the next hand is closed, and the hand is read",
         "TOURNEY_RESULTS_START\n1: Alpha, payout $100.00, \n"
         "Stage #2 Tourney ID 77 Holdem Multi Normal Tournament No Limit 100 - 2011-01-16 17:05:00 (ET)\n",
         {"TnyBegin(77)", "TnyPlace(Alpha|1|100|0)", "TnyEnd", "HandBegin(2|2011-01-16 22:05:00|0)"}},
        {"a results block without places is left open, the next header is read",
         "TOURNEY_RESULTS_START\nTOURNEY_RESULTS_END\n"
         "Stage #2 Tourney ID 77 Holdem Multi Normal Tournament No Limit 100 - 2011-01-16 17:05:00 (ET)\n",
         {"TnyBegin(77)", "HandBegin(2|2011-01-16 22:05:00|0)"}},
        {"a blank line closes the places, one before them is passed over",
         "TOURNEY_RESULTS_START\n\n1: Alpha, payout $1.00, \n\n",
         {"TnyBegin(77)", "TnyPlace(Alpha|1|1|0)", "TnyEnd"}},
        {"a start time of 1999 is none; the buy-in without a fee",
         "TOURNEY_SUMMARY_START\nUltimateBet Tournament #77 Holdem Pot Limit\nStart Time: 1999-01-01 00:00:00\n"
         "Buy-In: $10\nTOURNEY_RESULTS_START\n1: Alpha, payout $1.00, \n\n",
         {"TnyBegin(77)", "TnyBuyin(10|0)", "TnyPlace(Alpha|1|1|0)", "TnyEnd"}},
        {"only hold'em summaries", "TOURNEY_SUMMARY_START\nAbsolute Poker Tournament #77 Omaha Pot Limit\n",
         {"Warning(Only Holdem tournaments are supported)"}},
    };
    // Each summary is placed after the same complete hand. A new parser per case keeps a block
    // left open in one case from reaching the next.
    for (const auto& c : cases)
        EXPECT_EQ(parse(wxString(kTourneyHand) + c.summary, {"HandBegin", "TnyBegin", "TnyWhen", "TnyBuyin", "TnyPlace", "TnyEnd", "Warning"}),
                  [&] {
                      // The tournament hand starts at 17:03:29 in winter time, five hours behind
                      // UTC, and its own HandBegin heads each expected list.
                      std::vector<std::string> all = {"HandBegin(1|2011-01-16 22:03:29|0)"};
                      all.insert(all.end(), c.events.begin(), c.events.end());
                      return all;
                  }())
            << c.name;
}

// A HORSE header does not tell which game is played, so nothing is reported until the "Game Type"
// line.
TEST_F(CereusParsing, HorseHandsWaitForTheirGame)
{
    const wxString header = "Stage #5: HORSE  Limit $1/$2 - 2009-01-10 03:10:00 (ET)\n";
    // "Omaha H/L" gives the Hi/Lo limit, and the hand begins with the time of the header read
    // earlier.
    EXPECT_EQ(parse(header + "Game Type: Omaha H/L\nTable: T (Real Money) Seat #1 is the dealer\n", {"Hand", "Warning"}),
              (std::vector<std::string>{"HandBegin(5|2009-01-10 08:10:00|0)", "HandInfo(Omaha|Cash|T|$1/$2 Hi/Lo||0)"}));
    // An unsupported game gives the warning alone. There is no HandBegin, which shows that the
    // start was held back and not sent early.
    EXPECT_EQ(parse(header + "Game Type: Razz\nTable: T (Real Money) Seat #1 is the dealer\n", {"Hand", "Warning"}),
              (std::vector<std::string>{"Warning(Unrecognized HORSE Game Type: Razz)"}));
}

// In the tab export each line of a hand is a row with the hand number, a running number and the
// line in quotes. The events must be those of the plain text.
TEST_F(CereusParsing, TabExportRowsAreReadAsLines)
{
    wxString rows = "Stage No\tSeq\tLine\n";
    // With a delimiter of white space alone, the tokenizer skips empty lines. The blank line that
    // closes kCashHand therefore never becomes a row, and the end of the hand has to be seen from
    // the new number in the next row.
    wxStringTokenizer lines(kCashHand, "\n");
    int seq = 0;
    while (lines.HasMoreTokens())
        rows += wxString::Format("1483940000\t%d\t\"%s\"\n", ++seq, lines.GetNextToken());
    // The next hand's first row ends this hand.
    rows += "1483940001\t1\t\"Stage #1483940001: Holdem  No Limit $0.02 - 2009-06-10 03:12:00 (ET)\"\n";
    EXPECT_EQ(parse(rows, {"HandBegin", "HandEnd", "Winner", "Error"}),
              (std::vector<std::string>{"HandBegin(1483940000|2009-06-10 07:10:00|0)", "Winner(PLAYER7|0.06)",
                                        "HandEnd(0.06|0)", "HandBegin(1483940001|2009-06-10 07:12:00|0)"}));
}

// A hand that cannot be read must cost just itself: whatever came before, hand 9 at the end has to
// begin.
TEST_F(CereusParsing, BadInputIsReportedAndTheNextHandRead)
{
    const wxString next = "Stage #9: Holdem  No Limit $0.02 - 2009-06-10 03:10:00 (ET)\n";
    // The texts use hand 8 and end with a line break, so that another text can follow. Several of
    // them simply stop, and it is the next header that brings the "unexpected end" error. The
    // HORSE hand without its game has that error but no HandBegin, as its start was still held
    // back. Garbage and another site's file give no event of the kinds asked for.
    const struct
    {
        const char* name;
        wxString text;
        std::vector<std::string> events;
    } cases[] = {
        {"seat 11", "Stage #8: Holdem  No Limit $0.02 - 2009-06-10 03:10:00 (ET)\nTable: T (Real Money) Seat #1 is "
                    "the dealer\nSeat 11 - X ($1 in chips)\n",
         {"HandBegin(8|2009-06-10 07:10:00|0)", "Error(Invalid seat number. (Hand #8))"}},
        {"a hand cut in its seats",
         "Stage #8: Holdem  No Limit $0.02 - 2009-06-10 03:10:00 (ET)\nTable: T (Real Money) Seat #1 is the "
         "dealer\nSeat 1 - X ($1 in chips)\n",
         {"HandBegin(8|2009-06-10 07:10:00|0)", "Error(Encountered unexpected end of hand history. (Hand #8))"}},
        {"garbage between hands", "garbage\n\x01\x02 more garbage\n\n", {}},
        {"another site's file", "PokerStars Hand #1: Hold'em No Limit ($0.01/$0.02)\nSeat 1: X ($1 in chips)\n", {}},
        {"a hand cut after its header", "Stage #8: Holdem  No Limit $0.02 - 2009-06-10 03:10:00 (ET)\n",
         {"HandBegin(8|2009-06-10 07:10:00|0)", "Error(Encountered unexpected end of hand history. (Hand #8))"}},
        {"a clipped e-mail", "Stage #...: Holdem  No Limit $0.02 - 2009-06-10 03:10:00 (ET)\n",
         {"Error(E-mailed hand history was clipped.)"}},
        {"a HORSE hand without its game", "Stage #8: HORSE  Limit $1/$2 - 2009-01-10 03:10:00 (ET)\n",
         {"Error(Encountered unexpected end of hand history. (Hand #8))"}},
        {"an unknown game", "Stage #8: Stud  Normal $1/$2 - 2009-06-10 03:10:00 (ET)\n",
         {"Warning(Unrecognized game type: stud  normal $1/$2)"}},
        {"a bad flop",
         "Stage #8: Holdem  No Limit $0.02 - 2009-06-10 03:10:00 (ET)\nTable: T (Real Money) Seat #1 is the "
         "dealer\nSeat 1 - X ($1 in chips)\nSeat 2 - Y ($1 in chips)\nX - Posts small blind $0.01\n"
         "*** POCKET CARDS ***\n*** FLOP *** [Qh Jh]\n",
         {"HandBegin(8|2009-06-10 07:10:00|0)", "Error(Invalid flop line encountered: *** FLOP *** [Qh Jh] (Hand #8))"}},
    };
    // Each case twice in a row, the first as hand 7: a hand that fails
    // after a failed hand has its own outcome too.
    const auto asSeven = [](std::string text) {
        // Both forms are needed: "#8" stands in the input and the error texts, "(8|" in HandBegin.
        // Old and new text have the same length, so the search can go on one place after each
        // match. Texts without a hand 8, such as the clipped e-mail, come back unchanged and are
        // simply read twice.
        for (const char* eight : {"#8", "(8|"}) {
            std::string seven = eight;
            seven[seven.find('8')] = '7';
            for (size_t at = text.find(eight); at != std::string::npos; at = text.find(eight, at + 1))
                text.replace(at, seven.length(), seven);
        }
        return text;
    };
    for (const auto& c : cases) {
        // Built in the order of the fed text: the events of the case as hand 7, the same events as
        // hand 8, then the start of hand 9.
        std::vector<std::string> expected;
        for (const std::string& e : c.events)
            expected.push_back(asSeven(e));
        expected.insert(expected.end(), c.events.begin(), c.events.end());
        expected.push_back("HandBegin(9|2009-06-10 07:10:00|0)");
        EXPECT_EQ(parse(wxString::FromUTF8(asSeven(c.text.utf8_string())) + c.text + next, {"HandBegin", "Error", "Warning"}), expected)
            << c.name;
    }
}

// A file is recognized by its opening text in any mix of capitals. A "Stage #" line is not enough
// without a fitting line after it, and a summary must name one of the known tournament titles.
TEST(CereusRecognition, HeadersOfHandsAndSummaries)
{
    const struct
    {
        const char* head;
        bool accepted;
    } cases[] = {
        {"Stage #1: Holdem\nTable: T (Real Money)", true},
        {"STAGE #1: x\nThe table is now dealing", true},
        {"TOURNEY_SUMMARY_START\nAbsolute Poker Tournament #1", true},
        {"tourney_summary_start\nultimatebet tournament #1", true},
        {"TOURNEY_SUMMARY_START\nOther Tournament #1", false},
        {"Stage #1: Holdem only", false},
        {"", false},
    };
    for (const auto& c : cases) {
        CereusHandHistory parser;
        // Starts as true, so the refused cases prove that the call itself sets it to false.
        bool flag = true;
        EXPECT_EQ(parser.supportsHistory("/x/y/IHH1 T.txt", c.head, flag), c.accepted) << c.head;
        EXPECT_EQ(flag, c.accepted) << c.head;
        // The folder is cut off and the bare file name kept, even when the text is refused.
        EXPECT_EQ(parser.getSourceName(), "IHH1 T.txt");
    }
}

// Action lines start with the player's name, so when one name is the beginning of another, a
// search by beginning could give a line to the wrong player.
TEST_F(CereusParsing, ANameThatBeginsWithAnotherSeatedNameKeepsItsLines)
{
    // PLAYER1 sits in seat 1, PLAYER7 (who wins the pot) in seat 7.
    const std::string text = kCashHand;
    // No kinds are given, so the comparison covers every recorded event.
    const std::vector<std::string> original = parse(wxString::FromUTF8(text));
    // Renaming the text and then parsing it must give the same as parsing it and then renaming the
    // events. A line credited to the wrong player breaks that equality, and the message shows
    // which pair of names did it.
    for (const vltest::Renames& names : vltest::prefixNamePairs("PLAYER1", "PLAYER7"))
        EXPECT_EQ(parse(wxString::FromUTF8(vltest::renamed(text, names))), vltest::renamed(original, names))
            << names[0].second << " and " << names[1].second;
}
