// The Merge parser: a converted hand as an event sequence, header and table
// line rules as tables, the unknown-seat repair, summary rules and the
// tournament summary.
#include "FreshSettings.h"

#include "../FullTilt/ParserEvents.h"
#include "Sites/Merge/MergeHandHistory.h"

#include <cstdlib>

namespace {

// Each test feeds text to a new MergeHandHistory and compares the calls it makes, written out as
// strings such as "Button(1)", with the expected ones. parse gives them as a list and joined as
// one line, which lets the rule tests keep text and expected events side by side in a table row.
// No parser state passes from one row to the next, so a rule that spans hands needs its hands in a
// single text.
class MergeParsing : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        // The expected times are written in UTC, so the zone is fixed here: 15:03:10 EST has to
        // come out as 20:03:10 on any machine. The final 1 replaces a TZ that is already set, and
        // tzset makes the C library take up the new value.
        setenv("TZ", "UTC", 1);
        tzset();
    }
    // With no filter given, the list is empty and parse returns every event but the "Line(" ones.
    std::vector<std::string> parse(const wxString& text, std::initializer_list<const char*> only = {})
    {
        MergeHandHistory parser;
        // The recorder is tied to the parser before the text is fed, and is declared after it so
        // that it is destroyed first.
        ParserEvents events(parser);
        feedText(parser, text);
        std::vector<std::string> out;
        for (const std::string& e : only.size() ? events.take(only) : events.take())
            if (e.rfind("Line(", 0) != 0)
                out.push_back(e);
        return out;
    }
    std::string joined(const wxString& text, std::initializer_list<const char*> only)
    {
        std::string out;
        for (const std::string& e : parse(text, only))
            out += (out.empty() ? "" : " ") + e;
        return out;
    }
};

// The text starts right after the opening parenthesis, so the header is its first line. The empty
// line at the end matters too: after the summary it closes the hand, which brings HandEnd.
const char* const kHand = R"(Merge Game #987-1 | Holdem No Limit ($0.25/$0.50) | 04/16/2011 15:03:10 EST
Table Alder (987), Seats 6
Seat 1: Ann ($10.00 in chips) DEALER
Seat 2: Bob ($1,234.50 in chips)
Seat 3: Cid ($5.00 in chips)
Bob: Post SB $0.25
Cid: Post BB $0.50
*** HOLE CARDS ***
Dealt to Ann [Ah 10d]
Ann: Raise $1.50
Bob: Fold
Cid: Call $1.00
*** FLOP *** [2c 7d 9h]
Cid: Check
Ann: Bet $2.00
Cid: Allin $3.50
Ann: Call $1.50
*** TURN *** [Js]
*** RIVER *** [3s]
*** SUMMARY ***
Cid: Shows [Kc Kd]
Ann: Mucks [Ah Td]
Cid: wins $10.75
Total pot $11.25 Rake $0.50

)";

} // namespace

TEST_F(MergeParsing, AConvertedHandGivesItsEventsInOrder)
{
    // The second field of an action is its kind, as the text shows: 1 fold, 2 check, 3 call, 4
    // bet, 5 raise, 6 all-in. The last field is 1 for Cid's all-in of $3.50 and 0 for the others.
    // Button follows Ann's Player event because DEALER stands on her seat line, and the card
    // written 10d is reported as Td.
    const std::vector<std::string> want = {
        "HandBegin(98700001|2011-04-16 20:03:10|48)",
        "HandInfo(Holdem|Cash|Alder (987)|$0.50 NL (6 max)||6)",
        "Player(1|Ann|10)",
        "Button(1)",
        "Player(2|Bob|1234.5)",
        "Player(3|Cid|5)",
        "Small(Bob|0.25)",
        "Big(Cid|0.5)",
        "ActionBegin",
        "Dealt(Ann|Ah Td)",
        "Preflop(Ann|5|1.5|0)",
        "Preflop(Bob|1|0|0)",
        "Preflop(Cid|3|1|0)",
        "Flop(2c 7d 9h)",
        "FlopAct(Cid|2|0|0)",
        "FlopAct(Ann|4|2|0)",
        "FlopAct(Cid|6|3.5|1)",
        "FlopAct(Ann|3|1.5|0)",
        "Turn(Js)",
        "River(3s)",
        "ActionEnd",
        "Show(Cid|Kc Kd|0)",
        "Show(Ann|Ah Td|0)",
        "Winner(Cid|10.75)",
        "HandEnd(11.25|0.5)",
    };
    EXPECT_EQ(want, parse(wxString::FromUTF8(kHand)));
}

// Game number 987-12 becomes 98700012, the second part filled to five digits. A time marked EST,
// or with no zone, moves five hours to UTC, while -0400 moves four. No-limit and pot-limit names
// show the big blind alone, limit names both blinds.
TEST_F(MergeParsing, HeaderLines)
{
    // HandBegin comes from the header, but HandInfo names the table and so needs this line as
    // well. It gives no seat count, hence the 0 at the end of each HandInfo and no "max" in the
    // stakes.
    const char* const table = "\nTable Alder (987)\n";
    const struct
    {
        const char* header;
        const char* events;
    } cases[] = {
        {"Merge Game #987-12 | Holdem No Limit ($1.00/$2.00) | 04/16/2011 15:03:10 EST | Version:2",
         "HandBegin(98700012|2011-04-16 20:03:10|16) HandInfo(Holdem|Cash|Alder (987)|$2 NL||0)"},
        {"Merge Game #987-1 | Omaha H/L8 Limit $.25/$.50 | 04/16/2011 15:03:10 EST",
         "HandBegin(98700001|2011-04-16 20:03:10|48) HandInfo(Omaha|Cash|Alder (987)|$0.25/$0.50 Hi/Lo||0)"},
        {"Merge Game #987-1 | Omaha Pot Limit ($0.50/$1) | 2012/06/05 19:39:26 -0400",
         "HandBegin(98700001|2012-06-05 23:39:26|48) HandInfo(Omaha|Cash|Alder (987)|$1 PL Hi||0)"},
        {"MERGE_GAME #123-45: Hold'em NL $0.25/$0.50 2011/01/28 16:33:39",
         "HandBegin(12300045|2011-01-28 21:33:39|48) HandInfo(Holdem|Cash|Alder (987)|$0.50 NL||0)"},
        {"Merge Game #1 | Razz Limit ($1/$2) | 04/16/2011 15:03:10 EST", "Warning(Unrecognized game type: razz limit)"},
        {"Merge Game #1 | Holdem", "Error(Invalid hand history line: Merge Game #1 | Holdem)"},
        {"MERGE_GAME #1:Holdem", "Error(Invalid hand history line: MERGE_GAME #1:Holdem)"},
        {"Merge Game #1 | Holdem No Limit ($1/$2) | 04/16/2011", "Error(Invalid date specified in hand history)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.events, joined(wxString(c.header) + table, {"HandBegin(", "HandInfo(", "Warning(", "Error("}))
            << c.header;
}

// The tournament number comes from the table line (445), not from the header's 4712-1. Without a
// Buy-In the cost is $0+$0. Six seats add "(6 max)", nine and ten add nothing, and a heads-up
// table counts as two seats even when the line has no Seats part.
TEST_F(MergeParsing, TableLines)
{
    const char* const tour = "Merge Game #4712-1 (Tournament) | Holdem No Limit | 04/16/2011 15:03:10 EST\n";
    const char* const cash = "Merge Game #987-1 | Holdem No Limit ($1/$2) | 04/16/2011 15:03:10 EST\n";
    const struct
    {
        const char* header;
        const char* table;
        const char* events;
    } cases[] = {
        {tour, "Table $5 Turbo, 445, Seats 6 (Tournament: $5 Turbo, 445 Buy-In: $5+$.50)",
         "HandInfo(Holdem|Tournament|$5 Turbo, 445|$5+$.50|<> NL (6 max)|445|6)"},
        {tour, "Table Shrew Room - Turbo Heads Up, 33777296 (Tournament: Shrew Room - Turbo Heads Up, 33777296)",
         "HandInfo(Holdem|Tournament|Shrew Room - Turbo Heads Up, 33777296|$0+$0|<> NL (2 max)|33777296|2)"},
        {tour, "Table Double or Nothing, 77, Seats 10 (Tournament: Double or Nothing, 77)",
         "HandInfo(Holdem|Tournament|Double or Nothing, 77|$0+$0|<> NL|77|10)"},
        {cash, "Table Edinburgh Castle (12)", "HandInfo(Holdem|Cash|Edinburgh Castle (12)|$2 NL (2 max)||2)"},
        {cash, "Table Alder (987), Seats 9", "HandInfo(Holdem|Cash|Alder (987)|$2 NL||9)"},
        {cash, "Table Play Money 3 (55)", "Warning(Play money hands are not supported.)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.events, joined(wxString(c.header) + c.table + "\n", {"HandInfo(", "Warning(", "Error("}))
            << c.table;
}

TEST_F(MergeParsing, BettingAndSummaryRules)
{
    // Each body goes on from here, preflop with both blinds posted. The August 2012 date matters
    // to the uncalled-bet row, whose rule depends on it.
    const std::string head = "Merge Game #987-1 | Holdem No Limit ($1/$2) | 08/16/2012 15:03:10 EST\n"
                             "Table Alder (987)\nSeat 1: Ann ($10 in chips) DEALER\nSeat 2: Bob ($0 in chips)\n"
                             "Ann: Post SB $1\nBob: Post BB $2\n*** HOLE CARDS ***\n";
    const struct
    {
        const char* what;
        std::string body;
        // An initializer_list only points to its elements. They live as long as cases because the
        // rows are initialised in place; a copy of the list kept beyond that would dangle.
        std::initializer_list<const char*> only;
        const char* events;
    } cases[] = {
        {"an uncalled bet after the mid-2012 change gives no event but counts",
         "Ann: Raise $4\nBob: Fold\n*** SUMMARY ***\nAnn: wins $2 (uncalled)\n\n", {"Winner(", "Uncalled(", "HandEnd", "Warning("},
         "HandEnd(0|0)"},
        {"an all-in of nothing marks the seat but gives no event", "Bob: Allin $0\nAnn: Check\n", {"Preflop("},
         "Preflop(Ann|2|0|0)"},
        {"a word of no action refuses the hand", "Ann: Dance\nAnn: Check\n", {"Preflop(", "Error("},
         "Error(Invalid action line encountered: Ann: Dance (Hand #98700001))"},
        {"an action of a player not seated is ignored", "Zed: Fold\nAnn: Fold\n", {"Preflop("}, "Preflop(Ann|1|0|0)"},
        {"a bad flop", "*** FLOP *** [2c 7d]\n", {"Error("}, "Error(Invalid flop line encountered: *** FLOP *** [2c 7d] (Hand #98700001))"},
        {"a river without a turn", "*** FLOP *** [2c 7d 9h]\n*** RIVER *** [3s]\n", {"Error("},
         "Error(River with no turn card (Hand #98700001))"},
        {"an empty line inside a hand", "\n", {"Error("},
         "Error(Encountered unexpected end of hand history. (Hand #98700001))"},
        {"no winner", "*** SUMMARY ***\n\n", {"Warning("}, "Warning(No winners found.  Hand #98700001)"},
        {"a header inside a hand ends it and is read again",
         "Merge Game #987-2 | Holdem No Limit ($1/$2) | 08/16/2012 15:03:10 EST\n",
         {"HandBegin(", "Error("},
         "HandBegin(98700001|2012-08-16 20:03:10|48) Error(Encountered unexpected end of hand history. (Hand #98700001)) "
         "HandBegin(98700002|2012-08-16 20:03:10|48)"},
        {"a header in the summary ends the hand and starts the next",
         "*** SUMMARY ***\nAnn: wins $3\nMerge Game #987-2 | Holdem No Limit ($1/$2) | 08/16/2012 15:03:10 EST\n",
         {"HandBegin(", "HandEnd", "Error("},
         "HandBegin(98700001|2012-08-16 20:03:10|48) HandEnd(0|0) HandBegin(98700002|2012-08-16 20:03:10|48)"},
        {"mucked cards in the summary", "*** SUMMARY ***\nAnn: mucked [Ah Kd]\nBob: wins $3\n\n", {"Show("},
         "Show(Ann|Ah Kd|1)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.events, joined(wxString::FromUTF8(head + c.body), c.only)) << c.what;
}

// The first hand's events come out with Dora in place of _Unknown4 in Player, Big and Winner
// alike, since the next hand at the table seats her in seat 4. Only the name is repaired: her
// chips stay 999999 there, and 21 appears only in her own hand.
TEST_F(MergeParsing, AnUnknownSeatTakesTheNameALaterHandGivesIt)
{
    const char* const text =
        "Merge Game #987-1 | Holdem No Limit ($1/$2) | 04/16/2011 15:03:10 EST\n"
        "Table Alder (987)\n"
        "Seat 4: _Unknown4 ($999,999.00 in chips) UNKNOWN\n"
        "Seat 1: Ann ($10.00 in chips) DEALER\n"
        "Seat 2: Bob ($20.00 in chips)\n"
        "Bob: Post SB $1.00\n"
        "_Unknown4: Post BB $2.00\n"
        "*** HOLE CARDS ***\n"
        "Ann: Fold\nBob: Fold\n"
        "*** SUMMARY ***\n"
        "_Unknown4: wins $3.00\n"
        "\n"
        "Merge Game #987-2 | Holdem No Limit ($1/$2) | 04/16/2011 15:04:10 EST\n"
        "Table Alder (987)\n"
        "Seat 1: Ann ($10.00 in chips)\n"
        "Seat 4: Dora ($21.00 in chips) DEALER\n"
        "*** HOLE CARDS ***\n"
        "\n"
        // The last hand of a file: its unknown seat is reported, not held.
        "Merge Game #987-3 | Holdem No Limit ($1/$2) | 04/16/2011 15:05:10 EST\n"
        "Table Alder (987)\n"
        "Seat 6: _Unknown6 ($999,999.00 in chips) UNKNOWN\n"
        "Seat 1: Ann ($10.00 in chips) DEALER\n"
        "\n\n";
    EXPECT_EQ("Player(4|Dora|999999) Player(1|Ann|10) Player(2|Bob|20) Big(Dora|2) Winner(Dora|3) "
              "Player(1|Ann|10) Player(4|Dora|21) Player(6|_Unknown6|999999) Player(1|Ann|10)",
              joined(text, {"Player(", "Big(", "Winner("}));
}

// The start time is kept as written, without the five hours added to hand headers. Bob's two
// rebuys are reported as money, 2 x $5 = 10, with the fee left out. The empty line before the
// places does not end the summary; TnyEnd comes after the last place.
TEST_F(MergeParsing, TournamentSummary)
{
    const char* const text = "Merge Tournament Summary\n"
                             "Tournament #445\n"
                             "Started: 2011/04/16 15:00:00\n"
                             "Finished: 2011/04/16 17:00:00\n"
                             "Buyin: $5\n"
                             "Fee: $0.50\n"
                             "Players: 45\n"
                             "\n"
                             "Place: 3, Player: Bob, Won: $50, Rebuys: 2, \n"
                             "Place: 4, Player: Ann, Won: $0, Rebuys: 1\n"
                             "\n";
    EXPECT_EQ("TnyWhen(2011-04-16 15:00:00) TnyBuyin(5|0.5) TnyCount(45) TnyPlace(Bob|3|50|0) TnyRebuys(Bob|2|10) "
              "TnyPlace(Ann|4|0|0) TnyEnd",
              joined(text, {"Tny"}));
}

TEST_F(MergeParsing, NumbersCardsAndRecognition)
{
    // A second part that is not a plain number counts as zero: 12-x gives 12 and 00000. A number
    // without a dash stays as it is.
    const struct
    {
        const char* in;
        const char* out;
    } numbers[] = {{"123-45", "12300045"}, {"1-2-3", "1-200000"}, {"4711", "4711"}, {"12-x", "1200000"}};
    for (const auto& n : numbers) {
        // fixupHandNo changes its argument in place, so it gets a copy of the table's text.
        wxString number = n.in;
        MergeHandHistory::fixupHandNo(number);
        EXPECT_EQ(n.out, number.ToStdString()) << n.in;
    }
    Array<wxString> cards = MergeHandHistory::extractCards("Dealt to Ann [10h Jd]");
    // ASSERT stops the test here if the count is wrong, before access(0) reads a card that may not
    // exist.
    ASSERT_EQ(2, cards.getSize());
    EXPECT_EQ("Th", cards.access(0).ToStdString());
    // One malformed card, 9hh, empties the whole result; the two good cards before it are not
    // returned.
    EXPECT_EQ(0, MergeHandHistory::extractCards("*** FLOP *** [2c 7d 9hh]").getSize());

    MergeHandHistory parser;
    // The flag is also an output. It starts true and stays so over the two accepted texts, so the
    // false after the refused one must have been set by that call.
    bool flag = true;
    EXPECT_TRUE(parser.supportsHistory("x", "<game id=\"1\" gametype=\"2\"", flag));
    EXPECT_TRUE(parser.supportsHistory("x", "Merge Game #1 | Holdem", flag));
    EXPECT_TRUE(flag);
    EXPECT_FALSE(parser.supportsHistory("x", "gametype=\"2\" only", flag));
    EXPECT_FALSE(flag);
    // The table is known as heads-up by its name, as nothing else in the text says so.
    EXPECT_TRUE(parser.isH2H("Kookaburra Room (55)"));
    EXPECT_FALSE(parser.isH2H("Alder (987)"));
}
