// The Cake parser: amounts and headers as tables, masked names and the
// repair pass as event sequences, and the ways a file goes wrong.
#include "TestSupport.h"

#include "../FullTilt/ParserEvents.h"
#include "HandModel/HandHistoryDatabase.h"
#include "Sites/Cake/CakeHandHistory.h"

#include <cstdlib>

namespace {

// Feeds Cake hand histories to the parser as text and compares the events it emits, written as
// strings, with expected lists. Parser tests take one of two routes: parse() feeds a text straight
// through and returns the events, while throughModel() also connects the hand model and hands back
// the lines the parser queues for another reading. Two static helpers of the parser, for amounts
// and for cards, are checked directly. Many inputs are built from the shared header and masked
// hand by replacing pieces of text, so a change to those constants reaches many tests at once.
class CakeParsing : public ::testing::Test
{
protected:
    // Pins the time zone, since the expected times are New York times turned into UTC: 10:37:17 in
    // May gives 14:37:17 (four hours), and 21:01:45 on 5 February gives 02:01:45 on the 6th (five
    // hours). The setting lasts for the process and is not restored after a test.
    void SetUp() override
    {
        setenv("TZ", "America/New_York", 1);
        // Makes the C library take up the changed TZ at once; localtime_r, for one, is not
        // required to look at it again by itself.
        tzset();
    }
    // Each call builds a new parser, so nothing carries over between calls. Tests about what one
    // hand leaves behind for the next must therefore put both hands into one text. The optional
    // list picks events by kind, such as "Player("; an empty result then means only that none of
    // those kinds occurred.
    static std::vector<std::string> parse(const wxString& text, std::initializer_list<const char*> only = {})
    {
        CakeHandHistory parser(nullptr);
        // The recorder has to be attached before the text is fed, or the first events would be
        // lost.
        ParserEvents events(parser);
        feedText(parser, text);
        return only.size() ? events.take(only) : events.take();
    }
};

// Ends without a line break: the raw strings appended to it begin with one. Tests also search for
// its hand number to replace it, and expected errors quote that number.
const char* const kHeader = "Hand#2589013774000163 - New Castle (Turbo 6-max) 13774 -- $0.05/$0.10 NL Hold'em -- "
                            "2011/05/08 - 10:37:17";

// A heads-up hand whose villain is masked; the pre-flop call names him
// without his seat number.
const wxString kMaskedHand = wxString(kHeader) + R"(
Seat 3: Vill***3 ($10 in chips)
Seat 8: Hero ($10 in chips) DEALER
Vill***3: posts small blind $0.05
Hero: posts big blind $0.10
Dealt to Hero [7c,5h]
Vill***: calls $0.05
Hero: checks
*** FLOP *** [6d,8c,4s]
Vill***3: bets $0.10
Hero: folds
Vill***3: returns uncalled bet $0.10
***SHOW DOWN***
Vill***3 wins $0.20


)";

} // namespace

// A mark before two final digits is read as the decimal point and one before three as a thousands
// mark, so "1,50" becomes "1.50" but "1.000" becomes "1,000". With both present they swap roles:
// "1.234,50" becomes "1,234.50". A no-break space is dropped, not turned into a comma.
TEST(CakeAmounts, DecimalCommasAndThousandsMarks)
{
    const struct
    {
        wxString in;
        const char* out;
    } cases[] = {
        {"1,50", "1.50"},
        {"1.234,50", "1,234.50"},
        {"1.000", "1,000"},
        {"1,000", "1,000"},
        {"0.50", "0.50"},
        {"$0,05", "$0.05"},
        {"$-0,10", "$-0.10"},
        {"15", "15"},
        // A no-break space as thousands mark, its UTF-8 bytes read as 8-bit
        // text ("Â" and U+00A0), and decoded.
        {wxString::FromUTF8("1\xC3\x82\xC2\xA0" "000,50"), "1000.50"},
        {wxString::FromUTF8("2\xC2\xA0" "500"), "2500"},
    };
    for (const auto& c : cases) {
        // fixMoney edits its argument in place, so it gets a copy and the table entry stays as it
        // was for the failure message.
        wxString text = c.in;
        CakeHandHistory::fixMoney(text);
        EXPECT_EQ(text.utf8_string(), c.out) << c.in;
    }
}

// Commas and spaces both separate cards. A turn line yields only the new card, since the flop
// stands in an earlier bracket; a bracket cut off before its end still gives its cards, and a line
// without one gives an empty list.
TEST(CakeAmounts, CardsOfTheLastBracketedGroup)
{
    const struct
    {
        const char* line;
        const char* cards;
    } cases[] = {
        {"Dealt to Hero [7c,5h]", "7c|5h"},
        {"Player1: shows [7s 9d Tc 7c] (Pair of Sevens  )", "7s|9d|Tc|7c"},
        {"*** TURN *** [6d,8c,4s] [Qd]", "Qd"},
        {"*** FLOP *** [6d,8c", "6d|8c"},
        {"Player3: mucks", ""},
    };
    for (const auto& c : cases) {
        const Array<wxString> cards = CakeHandHistory::extractCards(c.line);
        // Joining with a bar lets one comparison check the number, the order and the text of the
        // cards.
        wxString joined;
        for (int i = 0; i < cards.getSize(); ++i)
            joined += (i ? "|" : "") + cards.access(i);
        EXPECT_EQ(joined.utf8_string(), c.cards) << c.line;
    }
}

// Covers table size, limit, date and tournament fields. Without a size in the header the table
// counts as 10 seats. No-limit and pot-limit cash games name only the big blind ("$0.05/$0.10"
// gives "$0.10 NL"), while fixed limit keeps both amounts. A tournament hand number is the
// tournament's number followed by the last six digits of the hand's: T555 and 29300A000123 give
// 555000123.
TEST_F(CakeParsing, HeadersGiveNumberGameLimitAndSize)
{
    // Spelled as UTF-8 bytes, so the result does not depend on the encoding the compiler assumes
    // for the source.
    const wxString euro = wxString::FromUTF8("\xE2\x82\xAC");
    const struct
    {
        wxString header;
        std::string begin;
        std::string info;
    } cases[] = {
        {kHeader, "HandBegin(2589013774000163|2011-05-08 14:37:17|0)",
         "HandInfo(Holdem|Cash|New Castle (Turbo 6-max) 13774|$0.10 NL (6 max)||6)"},
        // Letters and dashes of a hand number turn into 9.
        {"Hand#1-2-3 - Paris 1 -- $1/$2 FL Hold'em -- 2011/05/08 - 10:37:17", "HandBegin(19293|2011-05-08 14:37:17|0)",
         "HandInfo(Holdem|Cash|Paris 1|$1/$2||10)"},
        {"Hand#7 - Paris 1 -- $0.25/$0.50 NL Hold'em -- 2012.02.05 - 21.01.45", "HandBegin(7|2012-02-06 02:01:45|0)",
         "HandInfo(Holdem|Cash|Paris 1|$0.50 NL||10)"},
        {"Hand#7 - Odesa (6-Max) 1 -- " + euro + "0,04/" + euro + "0,08 PL Omaha -- 2012-06-21 - 05:30:58",
         "HandBegin(7|2012-06-21 09:30:58|0)", ("HandInfo(Omaha|Cash|Odesa (6-Max) 1|" + euro + "0.08 PL Hi (6 max)||6)").utf8_string()},
        {"Hand#7 - Odesa 1 -- $1/$2 PL Omaha Hi/Lo 8 max -- 20120621 - 05:30:58", "HandBegin(7|2012-06-21 09:30:58|0)",
         "HandInfo(Omaha|Cash|Odesa 1|$2 PL Hi/Lo (8 max)||8)"},
        {"Hand#7 - Lyon 1 on 1 -- $1/$2 NL Hold'em -- 2012/06/21 - 05:30:58", "HandBegin(7|2012-06-21 09:30:58|0)",
         "HandInfo(Holdem|Cash|Lyon 1 on 1|$2 NL (2 max)||2)"},
        // Tournaments: number, buy-in and fee before the blinds.
        {"Hand#29300A000123 - $10 Turbo T555 -- Table 3 -- 0/10/20 NL Hold'em -- 2012/04/12 - 22:32:06",
         "HandBegin(555000123|2012-04-13 02:32:06|0)", "HandInfo(Holdem|Tournament| T555 3 |$10+$1|10/20 NL|555|10)"},
        {"Hand#29300A000124 - $10 Heads-up T555 -- Table 3 -- -1 NL Hold'em -- 2012/04/12 - 22:32:06",
         "HandBegin(555000124|2012-04-13 02:32:06|0)",
         "HandInfo(Holdem|Tournament| T555 3 |$10+$0.50|10/20 NL (2 max)|555|2)"},
        {"Hand#29300A000125 - Freeroll T556 -- Table 1 -- 0/25/50 FL Hold'em -- 2012/04/12 - 22:32:06",
         "HandBegin(556000125|2012-04-13 02:32:06|0)", "HandInfo(Holdem|Tournament| T556 1 |$0+$0|25/50|556|10)"},
        {"Hand#2930A7507F000252 - $2,500 Guaranteed - R&A T10965119 -- CASH -- $15 + $1.5 -- 10 Max -- Table 5 -- "
         "0/75/150 NL Hold'em -- 2012/04/12 - 22:32:06",
         "HandBegin(10965119000252|2012-04-13 02:32:06|0)",
         "HandInfo(Holdem|Tournament| T10965119 5 |$15+$1.5|75/150 NL (10 max)|10965119|10)"},
    };
    for (const auto& c : cases) {
        // Errors and warnings are collected too, so an unexpected report makes the list longer
        // than two entries and fails the row. As each row has its own parser, the "-1" blinds row
        // gets its 10/20 without help from the row before it.
        const std::vector<std::string> events = parse(c.header + "\n", {"HandBegin(", "HandInfo(", "Error(", "Warning("});
        EXPECT_EQ(events, (std::vector<std::string>{c.begin, c.info})) << c.header;
    }
}

// A refused header gives exactly one report and no HandBegin. An unknown game or play money is a
// warning; an impossible date or a tournament limit of two numbers, where the accepted form has
// three as in "0/10/20", is an error.
TEST_F(CakeParsing, HeadersThatAreRefused)
{
    const struct
    {
        const char* header;
        const char* report;
    } cases[] = {
        {"Hand#7 - Paris 1 -- 1/2 NL Hold'em -- 2012/05/21 - 10:00:00", "Warning(Play money hands are not supported.)"},
        {"Hand#7 - Paris 1 -- $1/$2 NL Stud -- 2012/05/21 - 10:00:00", "Warning(Unrecognized game type: $1/$2 NL Stud)"},
        {"Hand#7 - Paris 1 -- $1/$2 NL Hold'em -- 2012/13/45 - 10:00:00",
         "Error(Invalid date specific for hand #7: 2012/13/45 10:00:00)"},
        {"Hand#7 - $5 T9 -- Table 1 -- 10/20 NL Hold'em -- 2012/05/21 - 10:00:00",
         "Error(Unrecognized tournament limit specified: 10/20 (Hand #7))"},
    };
    for (const auto& c : cases) {
        // The seat line after the header is there to show that the parser does not go on into a
        // refused hand: if it did, a Player event would appear.
        const std::vector<std::string> events =
            parse(wxString(c.header) + "\nSeat 1: A ($1 in chips)\n\n\n", {"HandBegin(", "Player(", "Error(", "Warning("});
        EXPECT_EQ(events, (std::vector<std::string>{c.report})) << c.header;
    }
}

// The digit after the stars is the seat, not part of the name. When a single seated player has the
// prefix, "Vill***3", "Vill***" and, one hand later, "Vill***4" are all reported as "Vill***",
// which keeps his hands together under one name.
TEST_F(CakeParsing, AUniqueMaskIsOnePlayerInEveryFormAndHand)
{
    // The second hand renumbers the villain (seat 4): still the same name.
    wxString second = kMaskedHand;
    // The second hand needs a number of its own, because a header that repeats the number of a
    // hand whose hole cards were read starts a second reading of that hand.
    second.Replace("Hand#2589013774000163", "Hand#2589013774000164");
    second.Replace("Vill***3", "Vill***4");
    second.Replace("Seat 3:", "Seat 4:");
    const std::vector<std::string> events = parse(kMaskedHand + second);
    // The second field of an action is its kind: 1 fold, 2 check, 3 call, 4 bet, 5 raise. After
    // the returned bet comes one more flop action without a name and with zeros, before ActionEnd.
    const std::vector<std::string> hand = {
        "HandBegin(2589013774000163|2011-05-08 14:37:17|0)",
        "HandInfo(Holdem|Cash|New Castle (Turbo 6-max) 13774|$0.10 NL (6 max)||6)",
        "Player(3|Vill***|10)",
        "Player(8|Hero|10)",
        "Small(Vill***|0.05)",
        "Big(Hero|0.1)",
        "ActionBegin",
        "Dealt(Hero|7c 5h)",
        "Preflop(Vill***|3|0.05|0)",
        "Preflop(Hero|2|0|0)",
        "Flop(6d 8c 4s)",
        "FlopAct(Vill***|4|0.1|0)",
        "FlopAct(Hero|1|0|0)",
        "Uncalled(Vill***|0.1)",
        "FlopAct(|0|0|0)",
        "ActionEnd",
        "Winner(Vill***|0.2)",
        "HandEnd(0|0)",
    };
    // Stops the test on a wrong count, because the slices below assume that at least one full hand
    // of events is present.
    ASSERT_EQ(events.size(), 2 * hand.size());
    EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + hand.size()), hand);
    std::vector<std::string> secondHand(events.begin() + hand.size(), events.end());
    // Only the entries that show the name are compared for the second hand: index 2 is its first
    // seat line and the last but one is its winner. The seat changes to 4 while the name stays.
    EXPECT_EQ(secondHand[2], "Player(4|Vill***|10)");
    EXPECT_EQ(secondHand[secondHand.size() - 2], "Winner(Vill***|0.2)");
}

// The first player seated with a prefix gets the bare mask "Play***"; a later one with the same
// prefix keeps his number and becomes "Play***7". Every later line must follow the same choice, or
// the blinds, actions and winnings of the two would mix.
TEST_F(CakeParsing, TwoMasksWithOnePrefixKeepTheirNumbers)
{
    const std::vector<std::string> events = parse(wxString(kHeader) + R"(
Seat 3: Play***3 ($10 in chips)
Seat 7: Play***7 ($20 in chips)
Seat 8: Hero ($10 in chips)
Play***3: posts small blind $0.05
Play***7: posts big blind $0.10
Dealt to Hero [7c,5h]
Hero: folds
Play***3: calls $0.05
Play***7: checks
***SHOW DOWN***
Play***7 wins $0.20


)",
                                                  {"Player(", "Small(", "Big(", "Preflop(", "Winner("});
    EXPECT_EQ(events, (std::vector<std::string>{"Player(3|Play***|10)", "Player(7|Play***7|20)", "Player(8|Hero|10)",
                                                "Small(Play***|0.05)", "Big(Play***7|0.1)", "Preflop(Hero|1|0|0)",
                                                "Preflop(Play***|3|0.05|0)", "Preflop(Play***7|2|0|0)",
                                                "Winner(Play***7|0.2)"}));
}

// A full name in an action line is matched to the seated mask whose visible letters begin it:
// "Villain" fits "Vill***" and his raise is reported under the mask. This works only while exactly
// one seat fits.
TEST_F(CakeParsing, UnmaskedNamesAreReplacedByTheirSeatedMask)
{
    const wxString hand = wxString(kHeader) + R"(
Seat 3: Vill***3 ($10 in chips)
Seat 8: Hero ($10 in chips)
Vill***3: posts small blind $0.05
Hero: posts big blind $0.10
Dealt to Hero [7c,5h]
Villain: raises to $0.30
Hero: folds
***SHOW DOWN***
Vill***3 wins $0.20


)";
    EXPECT_EQ(parse(hand, {"Preflop(", "Error("}),
              (std::vector<std::string>{"Preflop(Vill***|5|0.3|0)", "Preflop(Hero|1|0|0)"}));

    // Two seated masks share the prefix: the name cannot be told.
    wxString twice = hand;
    twice.Replace("Seat 8: Hero ($10 in chips)", "Seat 5: Vill***5 ($10 in chips)\nSeat 8: Hero ($10 in chips)");
    // HandEnd is asked for as well, so the single error also shows that the hand is dropped and
    // not finished with a guessed player.
    const std::vector<std::string> events = parse(twice, {"Error(", "HandEnd("});
    EXPECT_EQ(events, (std::vector<std::string>{"Error(Unable to verify player: Villain (Hand #2589013774000163))"}));
}

// Were the two names merged, the fold of one and the win of the other would fall to the same
// player.
TEST_F(CakeParsing, MasksDifferingOnlyInLetterCaseStayTwoPlayers)
{
    const std::vector<std::string> events = parse(wxString(kHeader) + R"(
Seat 3: bob***3 ($10 in chips)
Seat 5: BOB***5 ($20 in chips)
bob***3: posts small blind $0.05
BOB***5: posts big blind $0.10
Dealt to bob***3 [7c,5h]
bob***3: folds
***SHOW DOWN***
BOB***5 wins $0.15


)",
                                                  {"Player(", "Small(", "Big(", "Preflop(", "Winner("});
    // The upper-case mask is found inside the lower-case seat only without
    // regard to case: it keeps its seat number.
    EXPECT_EQ(events, (std::vector<std::string>{"Player(3|bob***|10)", "Player(5|BOB***5|20)", "Small(bob***|0.05)",
                                                "Big(BOB***5|0.1)", "Preflop(bob***|1|0|0)", "Winner(BOB***5|0.15)"}));
}

TEST_F(CakeParsing, HeldLinesAreReleasedBySeatNumberOrByTheEmptyLine)
{
    // "Johnny" matches no seat, and no seat is free after the last player
    // verified (seat 10): the lines wait until one names "John***" with a
    // seat number, and are then read again.
    const wxString byNumber = wxString(kHeader) + R"(
Seat 3: Vill***3 ($10 in chips)
Seat 10: Hero ($10 in chips)
Vill***3: posts small blind $0.05
Hero: posts big blind $0.10
Dealt to Hero [7c,5h]
Johnny: calls $0.10
Vill***3: folds
John***5: checks
***SHOW DOWN***
Hero wins $0.25


)";
    // The call shows up twice: as Johnny when the line is first read, and as John*** when the held
    // line is read again after "John***5" has given seat 5. A player added this way has a stack of
    // 0, as no seat line gave his chips. The fold and the check come out only after the release,
    // in their old order.
    EXPECT_EQ(parse(byNumber, {"Player(", "Preflop(", "HandEnd("}),
              (std::vector<std::string>{"Player(3|Vill***|10)", "Player(10|Hero|10)", "Preflop(Johnny|3|0.1|0)",
                                        "Player(5|John***|0)", "Preflop(John***|3|0.1|0)", "Preflop(Vill***|1|0|0)",
                                        "Preflop(John***|2|0|0)", "HandEnd(0|0)"}));

    // Never named with a number: at the empty line the held lines come back
    // and the name takes the first empty seat after the last player
    // verified, wrapping after seat 10.
    wxString byBlank = byNumber;
    // Without this line nothing in the hand gives Johnny a seat number, so only the empty line can
    // release what is held. The count goes on from seat 10 to seat 1, which is free.
    byBlank.Replace("John***5: checks\n", "");
    EXPECT_EQ(parse(byBlank, {"Player(", "HandEnd("}),
              (std::vector<std::string>{"Player(3|Vill***|10)", "Player(10|Hero|10)", "Player(1|Johnny|0)",
                                        "HandEnd(0|0)"}));
}

TEST_F(CakeParsing, SeatRotationRenumbersThePreviousHand)
{
    // Hand 1 seats two masks on 3 and 5; hand 2 has Bobb on 6: the previous
    // hand's masks move on by one, so the missing "Alic***" of hand 2 is
    // placed on seat 4 when the hand is read again (seat 3 without the
    // rotation).
    const wxString hand1 = wxString(kHeader) + R"(
Seat 3: Alic***3 ($10 in chips)
Seat 5: Bobb***5 ($10 in chips)
Alic***3: posts small blind $0.05
Bobb***5: posts big blind $0.10
Dealt to Bobb***5 [7c,5h]
Alic***3: folds
***SHOW DOWN***
Bobb***5 wins $0.15


)";
    // Carl has no seat line but is named with a number, so he can be placed on seat 9 in either
    // reading. Alic is named without one and needs the previous hand: Bobb went from 5 to 6, a
    // shift of one, which takes Alic from 3 to 4.
    wxString hand2 = wxString(kHeader) + R"(
Seat 6: Bobb***6 ($10 in chips)
Bobb***6: posts small blind $0.05
Carl***9: posts big blind $0.10
Dealt to Bobb***6 [7c,5h]
Alic***: folds
***SHOW DOWN***
Carl***9 wins $0.15


)";
    hand2.Replace("Hand#2589013774000163", "Hand#2589013774000164");
    // All three hands go into one call, since the seats of the previous hand live in the parser.
    // The repeated text of hand 2 gives the second reading; the first ends with HandEnd(-1|-1) in
    // place of a normal end.
    const std::vector<std::string> events = parse(hand1 + hand2 + hand2, {"Player(", "HandEnd("});
    EXPECT_EQ(events, (std::vector<std::string>{"Player(3|Alic***|10)", "Player(5|Bobb***|10)", "HandEnd(0|0)",
                                                "Player(6|Bobb***|10)", "Player(9|Carl***|0)", "HandEnd(-1|-1)",
                                                "Player(6|Bobb***|10)", "Player(4|Alic***|0)", "Player(9|Carl***|0)",
                                                "HandEnd(0|0)"}));
}

TEST_F(CakeParsing, CutHandsAndHeadersInsideAHand)
{
    // A "Hand#" line inside the seats ends the broken hand with an error and
    // is read as the next header; the next hand parses whole.
    wxString broken = wxString(kHeader) + "\nSeat 3: Vill***3 ($10 in chips)\n";
    wxString next = kMaskedHand;
    next.Replace("Hand#2589013774000163", "Hand#2589013774000164");
    // The broken hand must give its error before the next HandBegin and have no HandEnd, so that a
    // listener never takes it for a finished hand.
    std::vector<std::string> events = parse(broken + next, {"HandBegin(", "Error(", "HandEnd("});
    EXPECT_EQ(events, (std::vector<std::string>{"HandBegin(2589013774000163|2011-05-08 14:37:17|0)",
                                                "Error(Encountered unexpected end of hand history. (Hand #2589013774000163))",
                                                "HandBegin(2589013774000164|2011-05-08 14:37:17|0)", "HandEnd(0|0)"}));

    // An empty line inside a hand leaves it open: the hand goes on after it
    // to its summary and ends whole.
    wxString gap = kMaskedHand;
    gap.Replace("Hero: checks\n", "Hero: checks\n\n");
    events = parse(gap + next, {"HandBegin(", "Error(", "Winner(", "HandEnd("});
    EXPECT_EQ(events, (std::vector<std::string>{"HandBegin(2589013774000163|2011-05-08 14:37:17|0)",
                                                "Winner(Vill***|0.2)", "HandEnd(0|0)",
                                                "HandBegin(2589013774000164|2011-05-08 14:37:17|0)",
                                                "Winner(Vill***|0.2)", "HandEnd(0|0)"}));

    // Cut there and never finished: the next header refuses it under its own
    // number and begins the next hand, which is read whole.
    wxString cut = gap;
    // The replacement keeps one line break; without it the next header would be glued to the
    // returned-bet line and would not start a line of its own.
    cut.Replace("\n***SHOW DOWN***\nVill***3 wins $0.20\n\n\n", "\n");
    events = parse(cut + next, {"HandBegin(", "Error(", "Winner(", "HandEnd("});
    EXPECT_EQ(events, (std::vector<std::string>{
                          "HandBegin(2589013774000163|2011-05-08 14:37:17|0)",
                          "Error(Encountered unexpected end of hand history. (Hand #2589013774000163))",
                          "HandBegin(2589013774000164|2011-05-08 14:37:17|0)", "Winner(Vill***|0.2)", "HandEnd(0|0)"}));
}

TEST_F(CakeParsing, GarbageSeatElevenAndEmptyTextAreRefused)
{
    // No filter is given here, so this asks for no events of any kind, not merely for no errors.
    EXPECT_TRUE(parse("").empty());
    EXPECT_TRUE(parse("just some text\n\n\nmore text\n").empty());
    wxString eleven = kMaskedHand;
    // Seats run from 1 to 10. The error quotes the whole line, and the missing HandEnd shows that
    // the hand is given up.
    eleven.Replace("Seat 8: Hero", "Seat 11: Hero");
    EXPECT_EQ(parse(eleven, {"Error(", "HandEnd("}),
              (std::vector<std::string>{"Error(Invalid seat number: Seat 11: Hero ($10 in chips) DEALER (Hand #2589013774000163))"}));
    // Truncated after the flop: the hand never ends, and nothing is held.
    const wxString truncated = kMaskedHand.Left(kMaskedHand.find("Vill***3: bets"));
    // The end of the text by itself raises no error. The report of an unexpected end comes when
    // another header follows, as the test of cut hands shows.
    EXPECT_TRUE(parse(truncated, {"HandEnd(", "Error("}).empty());
}

// After "Hand#1" a mask is enough, with or without a seat number. With a space after the number
// sign it is not: the row with dashes around the table is accepted, the one with only a mask and
// an action is refused.
TEST(CakeRecognition, HeadTexts)
{
    const struct
    {
        const char* head;
        bool cake;
    } cases[] = {
        {"Hand#1 - Paris 1 -- $1/$2 NL Hold'em -- 2012/05/21 - 10:00:00", true},
        {"Hand#1 Vill***3: calls", true},
        {"Hand#1 Vill***: calls", true},
        {"Hand# 1 - Paris -- Vill***3", true},
        {"Hand# 1 Vill***3: calls", false},
        {"PokerStars Hand #1: Hold'em No Limit ($1/$2) - 2012/05/21", false},
        {"Bodog Hand #1", false},
    };
    for (const auto& c : cases) {
        CakeHandHistory parser(nullptr);
        // Starts as true so that the rows expecting false prove that the call writes the flag and
        // does not just leave it alone.
        bool flag = true;
        EXPECT_EQ(parser.supportsHistory("a.txt", c.head, flag), c.cake) << c.head;
        EXPECT_EQ(flag, c.cake) << c.head;
    }
}

// ---------------------------------------------------------------------------
// The repair pass, through the hand model
// ---------------------------------------------------------------------------

namespace {

// A hand whose villain acts as "Vill***" without ever being seated.
const wxString kMissingHand = wxString(kHeader) + R"(
Seat 8: Hero ($10 in chips)
Hero: posts small blind $0.05
Vill***: posts big blind $0.10
Dealt to Hero [7c,5h]
Hero: raises to $0.30
Vill***: folds
Hero: returns uncalled bet $0.20
***SHOW DOWN***
Hero wins $0.20


)";

// What one run leaves for checking: the recorded events, and the players of completed hands as
// "name@seat".
struct ModelRun
{
    std::vector<std::string> events;
    std::vector<std::string> players;
    // Goes up after each line that leaves the model with a complete hand, so a value of 1 means
    // completeness was reported exactly once.
    int complete = 0;
};

// Plays the part of a feeder: it passes lines one at a time and gives back those the parser
// queues. That is why a text given once can show two readings in the events, where the tests built
// on parse() repeat the text themselves.
ModelRun throughModel(const wxString& text)
{
    CakeHandHistory parser(nullptr);
    HandHistoryDatabase db;
    db.listenTo(parser, false);
    ParserEvents events(parser);
    ModelRun run;
    wxString rest = text;
    // With the mode used below, a final line break would yield one more empty token, and an empty
    // line means something to the parser.
    if (rest.EndsWith("\n"))
        rest.RemoveLast();
    // Empty lines have to come through, because they mark the end of a hand and release held
    // lines. The default mode for whitespace delimiters would skip them.
    wxStringTokenizer lines(rest, "\n", wxTOKEN_RET_EMPTY_ALL);
    // Run after every single line, so that a complete hand is copied into plain strings before a
    // later line can change the model's data.
    auto settle = [&] {
        if (db.isHandComplete()) {
            ++run.complete;
            const HandHistoryDatabase::hand_info& hand = db.accessHandInfo();
            for (int i = 0; i < hand.players.getSize(); ++i)
                run.players.push_back(wxString::Format("%s@%d", hand.players.access(i).name,
                                                       hand.players.access(i).seat)
                                          .utf8_string());
        }
    };
    while (lines.HasMoreTokens()) {
        parser.nextLine(lines.GetNextToken());
        settle();
        // Queued lines are used up before the next fresh line, so a repeated hand is read whole
        // ahead of the text after it. Reading one may queue more, hence a loop; it ends because
        // the parser gives a hand up after a limited number of readings.
        while (parser.hasLine()) {
            wxString again = parser.popLine();
            // Fresh lines come from the tokenizer without a line break, so one on a queued line is
            // removed to make both look the same to the parser.
            if (again.EndsWith("\n"))
                again.RemoveLast();
            parser.nextLine(again);
            settle();
        }
    }
    // Only these four kinds are kept; a test that needs another kind from the model route must add
    // it here.
    run.events = events.take({"Player(", "HandEnd(", "Error(", "Ante("});
    return run;
}

} // namespace

// The first reading meets Vill*** without a seat and ends with HandEnd(-1|-1); the second adds him
// on seat 2 with a stack of 0. Only that second reading may count as a complete hand.
TEST_F(CakeParsing, AMissingMaskedPlayerIsSeatedOnTheSecondReading)
{
    const ModelRun run = throughModel(kMissingHand);
    EXPECT_EQ(run.events,
              (std::vector<std::string>{"Player(8|Hero|10)", "HandEnd(-1|-1)", "Player(8|Hero|10)",
                                        "Player(2|Vill***|0)", "HandEnd(0|0)"}));
    EXPECT_EQ(run.complete, 1);
}

// With no earlier hand to go by, Vill*** gets the smaller of the stacks 1500 and 1200, and seat 2
// between the two others. His ante is added because the winnings need it: Hero's 20 after 40 comes
// back, Vill***'s 20 and three antes of 10 make the 70 won, while two antes would give only 60.
TEST_F(CakeParsing, TheFirstTournamentHandSeatsTheMissingPlayerWithTheSmallestStackAndTopsUpHisAnte)
{
    const wxString hand = R"(Hand#29300A000001 - $10 T555 -- Table 3 -- 0/10/20 NL Hold'em -- 2012/04/12 - 22:32:06
Seat 1: Hero (1500 in chips)
Seat 3: Abcd***3 (1200 in chips)
Hero: posts ante 10
Abcd***3: posts ante 10
Hero: posts small blind 10
Vill***: posts big blind 20
Dealt to Hero [7c,5h]
Abcd***3: folds
Hero: raises to 60
Vill***: folds
Hero: returns uncalled bet 40
***SHOW DOWN***
Hero wins 70


)";
    const ModelRun run = throughModel(hand);
    EXPECT_EQ(run.events,
              (std::vector<std::string>{"Player(1|Hero|1500)", "Player(3|Abcd***|1200)", "Ante(Hero|10)",
                                        "Ante(Abcd***|10)", "HandEnd(-1|-1)", "Player(1|Hero|1500)",
                                        "Player(3|Abcd***|1200)", "Player(2|Vill***|1200)", "Ante(Hero|10)",
                                        "Ante(Abcd***|10)", "Ante(Vill***|10)", "HandEnd(0|0)"}));
    EXPECT_EQ(run.complete, 1);
}

TEST_F(CakeParsing, WhereTheSecondReadingSeatsAMissingPlayer)
{
    // The seats before the missing "Vill***", the last of them the player
    // verified just before him.
    auto missing = [](const wxString& table, const wxString& seats, const wxString& previous) {
        // The given player posts the small blind right before the missing one, which makes his
        // seat the starting point of the search.
        return "Hand#2589013774000170 - " + table + " -- $0.05/$0.10 NL Hold'em -- 2011/05/08 - 10:37:17\n" + seats +
               previous + ": posts small blind $0.05\nVill***: posts big blind $0.10\nDealt to " + previous +
               " [7c,5h]\n" + previous + ": folds\n***SHOW DOWN***\nVill*** wins $0.15\n\n\n";
    };
    const wxString three = "Seat 1: Anna ($10 in chips)\nSeat 2: Bert ($10 in chips)\nSeat 3: Hero ($10 in chips)\n";
    const wxString five = "Seat 1: Anna ($10 in chips)\nSeat 2: Bert ($10 in chips)\nSeat 3: Cleo ($10 in chips)\n"
                          "Seat 4: Dirk ($10 in chips)\nSeat 5: Hero ($10 in chips)\n";
    // Its number is one lower than that of the hands built above, so it counts as a hand before
    // them and not as a first reading of the same one.
    const wxString previousHand = "Hand#2589013774000169 - Lyon (6-max) -- $0.05/$0.10 NL Hold'em -- 2011/05/08 - "
                                  "10:37:00\nSeat 1: Hero ($10 in chips)\nSeat 5: Vill***5 ($10 in chips)\nHero: posts "
                                  "small blind $0.05\nVill***5: posts big blind $0.10\nDealt to Hero [7c,5h]\nHero: "
                                  "folds\n***SHOW DOWN***\nVill***5 wins $0.15\n\n\n";
    const struct
    {
        const char* name;
        wxString text;
        const char* seated;
        // Defaults to empty, so that only the row about the previous hand has to give a text here.
        wxString before = wxString();
    } cases[] = {
        {"10 seats: the next empty seat", missing("Lyon (10-max)", three, "Hero"), "Player(4|Vill***|0)"},
        {"6 seats: never 4 to 7", missing("Lyon (6-max)", three, "Hero"), "Player(8|Vill***|0)"},
        {"9 seats: never 6", missing("Lyon (9-max)", five, "Hero"), "Player(7|Vill***|0)"},
        {"heads-up: 3 or 8", missing("Lyon (2-max)", "Seat 3: Hero ($10 in chips)\n", "Hero"), "Player(8|Vill***|0)"},
        // The previous hand had him on seat 5: he goes there whatever the
        // table size allows.
        {"the previous hand's mask", missing("Lyon (6-max)", three, "Hero"), "Player(5|Vill***|0)", previousHand},
    };
    for (const auto& c : cases) {
        // The same text twice: the second header repeats the hand whose hole
        // cards were read, which starts the second reading.
        const std::vector<std::string> events = parse(c.before + c.text + c.text, {"Player("});
        // back() on an empty vector is undefined, so the test stops here if no player was
        // reported.
        ASSERT_FALSE(events.empty()) << c.name;
        // The missing player is added after those with seat lines, so the last Player event of the
        // second reading is his.
        EXPECT_EQ(events.back(), c.seated) << c.name;
    }
}

// The parser repairs only a hand whose hole cards it has read. Here it still asks for the lines
// again, but no reading may end complete, and the refusal must come exactly once, not once per
// reading.
TEST_F(CakeParsing, AHandWithoutItsHoleCardsIsNotRepairedAndIsGivenUpOnTheThirdReading)
{
    wxString hand = kMissingHand;
    hand.Replace("Dealt to Hero [7c,5h]\n", "");
    const ModelRun run = throughModel(hand);
    EXPECT_EQ(run.complete, 0);
    EXPECT_EQ(std::count(run.events.begin(), run.events.end(), "Error(Hand can not be repaired. (Hand #2589013774000163))"),
              1);
}

TEST_F(CakeParsing, MixedCurrencyLinesAreReadInDollars)
{
    // A euro table whose lines give dollars and the euro amount after them:
    // the dollar big blind becomes the limit's amount.
    const wxString euro = wxString::FromUTF8("\xE2\x82\xAC");
    wxString hand = R"(Hand#2999013495000096 - Odesa (6-Max) 13495 -- E0,04/E0,08 PL Omaha -- 2012-06-21 - 05:30:58
Seat 1: Player0 ($21,89 in chips)  (EUR E17,29)
Seat 8: Player2 ($9,48 in chips)  (EUR E7,49)
Player2: posts small blind $0,05 (EUR E0,04)
Player0: posts big blind $0,10 (EUR E0,08)
Dealt to Player0 [3c,5d,Ks,6h]
Player2: folds
***SHOW DOWN***
Player0 wins $0,15 with nothing   (EUR E0,12)


)";
    // A capital E stands for the euro sign in the text above. This also turns "EUR" into the sign
    // followed by "UR", which the next line puts right, so the two steps must stay in this order.
    hand.Replace("E", euro);
    hand.Replace(euro + "UR", "EUR");
    // HandInfo is expected twice: first with the header's euro limit of 0.08, then with $0.10 just
    // before the big blind event. Stacks, blinds and winnings come from the dollar part, "$21,89"
    // giving 21.89, and the euro amounts in brackets are left aside.
    EXPECT_EQ(parse(hand, {"HandInfo(", "Player(", "Small(", "Big(", "Winner("}),
              (std::vector<std::string>{
                  ("HandInfo(Omaha|Cash|Odesa (6-Max) 13495|" + euro + "0.08 PL Hi (6 max)||6)").utf8_string(),
                  "Player(1|Player0|21.89)", "Player(8|Player2|9.48)", "Small(Player2|0.05)",
                  "HandInfo(Omaha|Cash|Odesa (6-Max) 13495|$0.10 PL Hi (6 max)||6)", "Big(Player0|0.1)",
                  "Winner(Player0|0.15)"}));
}

// "Player1" is also the beginning of "Player10 wins $0.15", so taking the first seated name that
// the line starts with would pay the player who folded.
TEST_F(CakeParsing, ASummaryLineBelongsToTheWholeSeatedName)
{
    // "Player1" is seated before "Player10": the winner line of "Player10"
    // is his, not Player1's.
    const std::vector<std::string> events = parse(wxString(kHeader) + R"(
Seat 1: Player1 ($10 in chips)
Seat 2: Player10 ($10 in chips)
Player1: posts small blind $0.05
Player10: posts big blind $0.10
Dealt to Player1 [7c,5h]
Player1: folds
***SHOW DOWN***
Player10 wins $0.15


)",
                                                  {"Winner("});
    EXPECT_EQ(events, (std::vector<std::string>{"Winner(Player10|0.15)"}));
}

TEST_F(CakeParsing, DeadBlindsAreNeverMoreThanTheSmallBlind)
{
    const struct
    {
        const char* post;
        const char* dead;
    } cases[] = {
        {"Late:posts dead blind $0.25 and big blind $0.10", "Dead(Late|0.15)"},
        // The client writes the dead part with a minus sign.
        {"Late:posts dead blind $-0,10 and big blind $0,10", "Dead(Late|0.15)"},
        {"Late:posts dead blind $0.05", "Dead(Late|0.05)"},
    };
    for (const auto& c : cases) {
        // The text stops after the hole cards on purpose: only the Dead event is compared, so the
        // hand needs no end.
        const wxString hand = wxString(kHeader) + "\nSeat 1: Anna ($10 in chips)\nSeat 2: Bert ($10 in chips)\n"
                                                  "Seat 3: Late ($10 in chips)\nAnna: posts small blind $0.05\n"
                                                  "Bert: posts big blind $0.10\n" +
                              c.post + "\nDealt to Anna [7c,5h]\n";
        EXPECT_EQ(parse(hand, {"Dead("}), (std::vector<std::string>{c.dead})) << c.post;
    }
}
