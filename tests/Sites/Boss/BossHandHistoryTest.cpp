// The Boss Media text parser: header lines, the events of a hand, the
// refusals, and a hand that only a repair pass of the hand model completes.
#include "TestSupport.h"

#include "../FullTilt/ParserEvents.h"
#include "HandModel/HandHistoryDatabase.h"
#include "Sites/Boss/BossHandHistory.h"

#include <string>
#include <vector>

namespace {

using Events = std::vector<std::string>;

// Feeds Boss Media hand text to a new parser and compares the events it raises, each written as a
// string such as "Small(Villain|0.05)", with an expected list. The inputs are single header lines,
// built by header, or the sample hand kHand, often edited through replaced. parse sets up its own
// parser and listener for each call, so one case cannot affect the next, and its prefixes limit
// the comparison to the events a case is about. The repair test keeps its parser instead, because
// the hand model and the event listener must both hear the same readings.
Events parse(const wxString& text, std::initializer_list<const char*> prefixes = {})
{
    BossHandHistory parser;
    // The listener is attached before any text goes in, so that the first event is on the list
    // too.
    ParserEvents events(parser);
    feedText(parser, text);
    // Without prefixes the whole list comes back, and an extra event fails a case just as a
    // missing one does. With prefixes, events of other kinds go unchecked; "Flop" without its
    // bracket covers both Flop( and FlopAct(.
    return prefixes.size() == 0 ? events.take() : events.take(prefixes);
}

// A cash hand in the text form the converter writes (line ends "\r\n").
const char* const kHand = "BossMedia Game #2274477045: Table Table 50BB TH 210 - $0.05/$0.10 - No Limit Hold'em - "
                          "08:28:54 - 2010/07/27\r\n"
                          "Seat 1: Player2 ($19.60)\r\n"
                          "Seat 2: Villain ($9.93)\r\n"
                          "Seat 4: Hero ($7.95)\r\n"
                          "Villain posts the small blind of $0.05\r\n"
                          "Hero posts the big blind of $0.10\r\n"
                          "Player2 is the button\r\n"
                          "*** HOLE CARDS ***\r\n"
                          "Dealt to Hero [Jh 7d]\r\n"
                          "Player2 folds\r\n"
                          "Villain calls $0.10\r\n"
                          "Hero checks\r\n"
                          "*** FLOP *** [Kh Qs 3h]\r\n"
                          "Villain bets $0.20\r\n"
                          "Hero calls $0.20\r\n"
                          "*** TURN *** [Kh Qs 3h] [5c]\r\n"
                          "Villain goes all-in with $0.20\r\n"
                          "Hero folds\r\n"
                          "*** SUMMARY ***\r\n"
                          "Total pot $0.57 | Rake $0.03\r\n"
                          "Board: [Kh Qs 3h 5c]\r\n"
                          "Player2 won ($0.00), mucks\r\n"
                          "Villain won ($0.57), mucks\r\n"
                          "Hero won ($0.00), mucks\r\n"
                          "\r\n";

// The result has no line end; the caller adds it. The default date and nine-digit number pass
// through the parser unchanged, so a case that gives neither expects
// "HandBegin(123456789|2012-01-02 10:00:00|0)".
wxString header(const std::string& table, const std::string& stakes, const std::string& game,
                const std::string& when = "10:00:00 - 2012/01/02", const std::string& number = "123456789")
{
    // The table and stakes arguments are UTF-8 bytes: the euro cases pass the sign as three
    // escaped bytes, which a conversion by the current locale could garble.
    return wxString::FromUTF8("BossMedia Game #" + number + ": Table " + table + " - " + stakes + " - " + game +
                              " - " + when);
}

// Changes every occurrence, so swapping "Player2" for "Her" renames the player in the seats, the
// actions and the results together. It works on a copy, which lets calls be nested and leaves the
// sample hand as it is for the next case.
wxString replaced(const wxString& text, const wxString& from, const wxString& to)
{
    wxString out = text;
    // A text that is not found would leave the hand unedited, and the case would then test the
    // plain hand. EXPECT is used because the ASSERT macros need a function that returns void.
    EXPECT_GT(out.Replace(from, to), 0u) << from;
    return out;
}

} // namespace

// An accepted header gives HandBegin and HandInfo; a refused one gives a single Error or Warning
// and no HandBegin, and an unrelated line gives nothing. No-limit and pot-limit cash stakes keep
// just the big blind ("$0.05/$0.10" becomes "$0.10 NL"), while fixed limit and tournaments keep
// both amounts. Amounts without a currency sign mean a tournament when the table name starts with
// a number in brackets, as "(4711), Rio" does, and play money in the "Practice 4" case.
TEST(BossHandHistory, HeaderLines)
{
    struct
    {
        wxString line;
        // The complete event list of the line, in order. An empty list asserts that the line is
        // passed over without even a warning.
        Events expected;
    } cases[] = {
        {header("Table TH 4999", "$10.00/$20.00", "Limit Hold'em", "10:34:27 - 2011/05/03", "2575876940"),
         {"HandBegin(2575876940|2011-05-03 10:34:27|0)", "HandInfo(Holdem|Cash|Table TH 4999|$10/$20||0)"}},
        // Cash hands after 2009 with short numbers take a fifteen-digit number.
        {header("Table T", "$0.05/$0.10", "No Limit Hold'em", "10:00:00 - 2010/01/02", "12345678"),
         {"HandBegin(900000012345678|2010-01-02 10:00:00|0)", "HandInfo(Holdem|Cash|Table T|$0.10 NL||0)"}},
        {header("Table T", "$0.05/$0.10", "No Limit Hold'em", "10:00:00 - 2009/01/02", "12345678"),
         {"HandBegin(12345678|2009-01-02 10:00:00|0)", "HandInfo(Holdem|Cash|Table T|$0.10 NL||0)"}},
        {header("Table T", "$0.05/$0.10", "No Limit Hold'em", "10:00:00 - 2008/12/31", "12345678"),
         {"HandBegin(12345678|2008-12-31 10:00:00|32)", "HandInfo(Holdem|Cash|Table T|$0.10 NL||0)"}},
        {header("T", "$.50/$1.00", "No Limit Hold'em"), {"HandBegin(123456789|2012-01-02 10:00:00|0)",
                                                        "HandInfo(Holdem|Cash|T|$1 NL||0)"}},
        {header("T", "$.50/$1.00", "Limit Hold'em"), {"HandBegin(123456789|2012-01-02 10:00:00|0)",
                                                     "HandInfo(Holdem|Cash|T|$0.50/$1||0)"}},
        {header("Table OH 103", "\xE2\x82\xAC" "0.05/\xE2\x82\xAC" "0.10", "Pot Limit Omaha Hi/Lo"),
         {"HandBegin(123456789|2012-01-02 10:00:00|0)",
          "HandInfo(Omaha|Cash|Table OH 103|\xE2\x82\xAC" "0.10 PL Hi/Lo||0)"}},
        {header("Eva 5", "kr5.00/kr10.00", "Pot Limit Omaha"),
         {"HandBegin(123456789|2012-01-02 10:00:00|0)", "HandInfo(Omaha|Cash|Eva 5|kr10 PL Hi||0)"}},
        {header("Rio (6 max)", "$0.05/$0.10", "No Limit Hold'em"),
         {"HandBegin(123456789|2012-01-02 10:00:00|0)", "HandInfo(Holdem|Cash|Rio (6 max)|$0.10 NL (6 max)||0)"}},
        {header("Rio (9 max)", "$0.05/$0.10", "No Limit Hold'em"),
         {"HandBegin(123456789|2012-01-02 10:00:00|0)", "HandInfo(Holdem|Cash|Rio (9 max)|$0.10 NL||0)"}},
        {header("(1950592), Poker 101", "100.00/200.00", "No Limit Hold'em"),
         {"HandBegin(123456789|2012-01-02 10:00:00|0)",
          "HandInfo(Holdem|Tournament|(1950592), Poker 101|100/200 NL|1950592|0)"}},
        {header("(4711), Rio - Fast [SNG]", "10.00/20.00", "No Limit Hold'em"),
         {"HandBegin(123456789|2012-01-02 10:00:00|0)",
          "HandInfo(Holdem|Tournament|(4711), Rio - Fast [SNG]|10/20 NL|4711|0)"}},
        {"BossMedia Game #1: Table T - $1/$2 - No Limit Hold'em", {"Error(Invalid hand history line: "
                                                                  "BossMedia Game #1: Table T - $1/$2 - No Limit Hold'em)"}},
        {header("T", "$0.25/$0.50", "Pot Limit GAME_OMATU"), {"Warning(Unrecognized game type: Pot Limit GAME_OMATU)"}},
        {header("Practice 4", "0.25/0.50", "No Limit Hold'em"), {"Warning(Play money hands are not supported.)"}},
        {header("T", "$0.25/$0.50", "No Limit Hold'em", "25:00:00 - 2012/01/02"),
         {"Error(Invalid date specified in hand history)"}},
        {header("T", "$0.25/$0.50", "No Limit Hold'em", "10:00:00 - 2012/01/02", "12a4"),
         {"Error(Invalid hand number: 12a4)"}},
        {header("T", "$0.25/$0.50", "No Limit Hold'em", "10:00:00 - 2012/01/02", "99999999999999999999"),
         {"Error(Invalid hand number: 99999999999999999999)"}},
        {"Some other line", {}},
    };
    // The line ends in a bare "\n" here and in "\r\n" in the sample hand, so both endings are
    // covered. The table has no names; a failure is identified by the header line it prints.
    for (const auto& c : cases)
        EXPECT_EQ(parse(c.line + "\n"), c.expected) << c.line;
}

// Compares the full stream, so the order is part of the check: the seats come before the blinds,
// the cards dealt after ActionBegin, and the results after ActionEnd. The button is reported
// twice, before the seats and again after the blinds, although the text names it once.
TEST(BossHandHistory, EventsOfAHand)
{
    // The second number of an action is its kind: 1 folds, 2 checks, 3 calls, 4 bets, 6 goes
    // all-in, the last also setting the final field to 1. Villain's call carries the 0.10 of the
    // text, not the 0.05 he still had to add. HandEnd has the pot before rake: 0.57 + 0.03 = 0.6.
    // Results of $0.00 raise no Winner, and Hero's mucked cards are known from the deal.
    EXPECT_EQ(parse(kHand),
              (Events{"HandBegin(2274477045|2010-07-27 08:28:54|0)",
                      "HandInfo(Holdem|Cash|Table 50BB TH 210|$0.10 NL||0)",
                      "Button(1)",
                      "Player(1|Player2|19.6)",
                      "Player(2|Villain|9.93)",
                      "Player(4|Hero|7.95)",
                      "Small(Villain|0.05)",
                      "Big(Hero|0.1)",
                      "Button(1)",
                      "ActionBegin",
                      "Dealt(Hero|Jh 7d)",
                      "Preflop(Player2|1|0|0)",
                      "Preflop(Villain|3|0.1|0)",
                      "Preflop(Hero|2|0|0)",
                      "Flop(Kh Qs 3h)",
                      "FlopAct(Villain|4|0.2|0)",
                      "FlopAct(Hero|3|0.2|0)",
                      "Turn(5c)",
                      "TurnAct(Villain|6|0.2|1)",
                      "TurnAct(Hero|1|0|0)",
                      "ActionEnd",
                      "Winner(Villain|0.57)",
                      "Show(Hero|Jh 7d|1)",
                      "HandEnd(0.6|0.03)"}));
}

// Each case makes a small edit to the sample hand and looks at the events that edit should change.
// A broken flop or seat line ends in an Error with no HandEnd, so such a hand is not passed on as
// finished.
TEST(BossHandHistory, HandShapes)
{
    const wxString hand = wxString::FromUTF8(kHand);
    struct
    {
        const char* name;
        wxString text;
        // An initializer_list does not own its elements. Their array lives as long as this local
        // table, so a row must not be kept beyond the test.
        std::initializer_list<const char*> prefixes;
        // Some amounts are derived. With stakes of $0.25/$0.50 a dead blind of 0.75 splits into a
        // big blind of 0.5 and a dead part of 0.25. With a big blind of 0.10, one of 0.20 becomes
        // a raise (kind 5) placed before the player's fold. Two winners of 4.99 leave 10 - 9.98 =
        // 0.02 of the pot, which is reported as rake.
        Events expected;
    } cases[] = {
        {"a free seat and an empty line before the seats",
         replaced(replaced(hand, "Seat 2: Villain ($9.93)\r\n", "Seat 2: UNKNOWN ($0.00)\r\nSeat 3: Villain ($9.93)\r\n"),
                  "2010/07/27\r\n", "2010/07/27\r\n\r\n"),
         {"Player("},
         {"Player(1|Player2|19.6)", "Player(3|Villain|9.93)", "Player(4|Hero|7.95)"}},
        {"a dead blind of twice the big blind is a straddle, raised first",
         replaced(hand, "Player2 is the button", "Player2 posts the dead blind of $0.20\r\nPlayer2 is the button"),
         {"Small(", "Big(", "Dead(", "Preflop("},
         {"Small(Villain|0.05)", "Big(Hero|0.1)", "Preflop(Player2|5|0.2|0)", "Preflop(Player2|1|0|0)",
          "Preflop(Villain|3|0.1|0)", "Preflop(Hero|2|0|0)"}},
        {"a dead blind before any big blind is split",
         replaced(replaced(hand, "$0.05/$0.10", "$0.25/$0.50"), "Villain posts the small blind of $0.05",
                  "Villain posts the dead blind of $0.75"),
         {"Small(", "Big(", "Dead("},
         {"Big(Villain|0.5)", "Dead(Villain|0.25)", "Big(Hero|0.1)"}},
        {"a chat line is skipped; a seat line in the street is no action",
         replaced(hand, "Player2 folds", "Player2: hi 3: there\r\nSeat 1: Player2 ($19.60)\r\nPlayer2 folds"),
         {"Preflop(", "Error("},
         {"Preflop(Player2|1|0|0)", "Preflop(Villain|3|0.1|0)", "Preflop(Hero|2|0|0)"}},
        {"a name that begins another's is not that player",
         replaced(hand, "Player2", "Her"),
         {"Preflop("},
         {"Preflop(Her|1|0|0)", "Preflop(Villain|3|0.1|0)", "Preflop(Hero|2|0|0)"}},
        {"a flop of two cards ends the hand",
         replaced(hand, "*** FLOP *** [Kh Qs 3h]", "*** FLOP *** [Kh Qs]"),
         {"Flop", "Turn", "Error(", "HandEnd"},
         {"Error(Invalid flop line encountered: *** FLOP *** [Kh Qs] (Hand #2274477045))"}},
        {"a seat outside 1 to 10 refuses the hand",
         replaced(hand, "Seat 4: Hero", "Seat 11: Hero"),
         {"Error(", "HandEnd"},
         {"Error(Invalid seat number: Seat 11: Hero ($7.95) (Hand #2274477045))"}},
        {"a header before the hand's end", replaced(hand, "*** SUMMARY ***", wxString(kHand).BeforeFirst('\r') +
                                                                          "\r\n*** SUMMARY ***"),
         {"HandBegin", "Error(", "HandEnd"},
         {"HandBegin(2274477045|2010-07-27 08:28:54|0)",
          "Error(Encountered unexpected end of hand history. (Hand #2274477045))",
          "HandBegin(2274477045|2010-07-27 08:28:54|0)",
          "Error(Encountered unexpected end of hand history. (Hand #2274477045))"}},
        {"a header in the summary ends the hand", replaced(hand, "Hero won ($0.00), mucks\r\n\r\n",
                                                           "Hero won ($0.00), mucks\r\n" +
                                                               replaced(hand, "#2274477045", "#2274477046")),
         {"HandBegin", "Error(", "HandEnd"},
         {"HandBegin(2274477045|2010-07-27 08:28:54|0)", "HandEnd(0.6|0.03)",
          "HandBegin(2274477046|2010-07-27 08:28:54|0)", "HandEnd(0.6|0.03)"}},
        {"two winners: the cents the results lack go with the rake",
         replaced(replaced(replaced(hand, "Total pot $0.57 | Rake $0.03", "Total pot $10.00 | Rake $0"),
                           "Villain won ($0.57), mucks", "Villain won ($4.99), showed [As Ad]"),
                  "Hero won ($0.00), mucks", "Hero won ($4.99), showed [Jh 7d]"),
         {"Winner", "Show(", "HandEnd"},
         {"Winner(Villain|4.99)", "Show(Villain|As Ad|0)", "Winner(Hero|4.99)",
          "Show(Hero|Jh 7d|0)", "HandEnd(10|0.02)"}},
        {"winners of a show-down are not counted again in the summary",
         replaced(hand, "*** SUMMARY ***", "*** SHOW DOWN ***\r\nVillain won ($0.57), mucks\r\n*** SUMMARY ***"),
         {"Winner", "Show(Villain"},
         {"Winner(Villain|0.57)"}},
        {"shown cards in an action line", replaced(hand, "Hero folds", "Hero shows [Jh 7d]\r\nHero folds"),
         {"Show(Hero|Jh 7d|0)"},
         {"Show(Hero|Jh 7d|0)"}},
    };
    // EXPECT lets the remaining cases run after a failure, and the name tells which edit went
    // wrong.
    for (const auto& c : cases)
        EXPECT_EQ(parse(c.text, c.prefixes), c.expected) << c.name;
}

// Recognition works on the start of a file: the samples stop inside the tag or the header line.
// The "BossMedia Game" text is matched whatever its case. The refused sample differs from the
// accepted one both in its file ending and in having GAME where the other has GAMETYPE.
TEST(BossHandHistory, RecognisesTextAndSessionFiles)
{
    BossHandHistory parser;
    // One flag is carried through all the calls, so their order matters: it has to be still true
    // after both accepted samples for the refusal to be seen changing it.
    bool flag = true;
    EXPECT_TRUE(parser.supportsHistory("a.txt", "bossmedia game #1: Table T", flag));
    EXPECT_TRUE(parser.supportsHistory("a.txt", "<HISTORY ID=\"1\" GAMETYPE=\"GAMETYPE_REAL\"", flag));
    EXPECT_TRUE(flag);
    EXPECT_FALSE(parser.supportsHistory("a.xml", "<HISTORY ID=\"1\" GAME=\"GAME_THM\"", flag));
    EXPECT_FALSE(flag);
}

// The hand model refuses the first reading (the results lack two cents of
// the pot); it feeds the hand again and the first rake repair completes it.
TEST(BossHandHistory, AHandThatOnlyARepairPassCompletes)
{
    // Declared first and therefore destroyed last, so the parser outlives the model and the
    // listener attached to it.
    BossHandHistory parser;
    HandHistoryDatabase db;
    db.listenTo(parser, false);
    ParserEvents events(parser);
    // The players put 0.60 into the pot. With 0.55 paid and 0.03 stated as rake, 0.02 is
    // unaccounted for, which is what the first reading trips over.
    const wxString hand = replaced(wxString::FromUTF8(kHand), "Villain won ($0.57)", "Villain won ($0.55)");
    feedText(parser, hand);
    // Nothing below means much for an incomplete hand, so the test stops here and prints the
    // model's own reason.
    ASSERT_TRUE(db.isHandComplete()) << db.getError();
    HandHistoryDatabase::hand_info info;
    db.copyHandInfo(info);
    // The repaired rake takes in the missing cents: 0.03 + 0.02 = 0.05. The tolerance allows for
    // binary rounding of the amounts.
    EXPECT_NEAR(info.rake, 0.05, 1e-9);
    int begins = 0;
    // rfind from position 0 can match just at the start of the string, and each match adds 1 to
    // the count.
    for (const std::string& e : events.take())
        begins += e.rfind("HandBegin(", 0) == 0;
    // Two begins are the refused reading and one repair pass. A count of 1 would mean that no
    // repair was needed, and 3 that the first one had not been enough.
    EXPECT_EQ(begins, 2);
}
