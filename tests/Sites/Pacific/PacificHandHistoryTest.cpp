// The 888 Poker parser: amounts, cards and game lines as tables, whole
// hands as event sequences, tournament summaries and bad input.
#include "FreshSettings.h"
#include "TestSupport.h"

#include "../FullTilt/ParserEvents.h"
#include "Foundation/Options.h"
#include "Import/HandHistoryFeeder.h"
#include "Sites/Pacific/PacificHandHistory.h"

#include <wx/ffile.h>
#include <wx/filename.h>

#include <cstdlib>

namespace {

// Puts the cards on one line with blanks between them, so that a table row can hold the expected
// cards as one string. An empty array gives an empty string.
std::string joined(const Array<wxString>& cards)
{
    std::string out;
    for (int i = 0; i < cards.getSize(); ++i)
        out += (i ? " " : "") + cards.access(i).utf8_string();
    return out;
}

// Runs a text through a new parser and returns its events, so nothing is remembered from one call
// to the next. A filter in "only" may be shorter than an event name, as "Tny", or reach into the
// arguments, as "FlopAct(Al"; with no filter the whole trace comes back.
std::vector<std::string> parse(const wxString& text, std::initializer_list<const char*> only = {},
                               const wxString& fileName = "hands.txt")
{
    PacificHandHistory parser;
    bool flag = true;
    // Called for its effect, not its answer: this is how the parser learns the file name, from
    // which it takes the heads-up size and a missing tournament number. It has to come before the
    // text is fed.
    parser.supportsHistory(fileName, text.Left(512), flag);
    ParserEvents events(parser);
    feedText(parser, text);
    return only.size() ? events.take(only) : events.take();
}

using Events = std::vector<std::string>;

// What the event trace leaves out: action flags, reconciliation flags and
// the lines as the parser passes them on.
struct Extras
{
    // The slots are members of this object, so it has to stay in place while the parser sends
    // signals. Tests declare it after the parser, which means it is destroyed first.
    explicit Extras(HandHistory& parser)
    {
        s += parser.sigActionBegin.connect(this, &Extras::actionBegin);
        s += parser.sigHandEnd.connect(this, &Extras::handEnd);
        s += parser.sigLine.connect(this, &Extras::line);
    }
    void actionBegin(int f) { flags.push_back(f); }
    // Keeps the third argument alone, which tells whether the hand had been seen before; the event
    // trace shows the other two.
    void handEnd(double, double, bool r) { reconciled.push_back(r); }
    void line(wxString l) { lines.push_back(l); }
    std::vector<int> flags;
    std::vector<bool> reconciled;
    std::vector<wxString> lines;
    // Declared last and so destroyed first: the connections go before the vectors that their slots
    // write to.
    SlotContainer s;
};

class PacificParsing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The expected times are the ones written in the hands. A fixed zone keeps them the same
        // on any machine, and tzset() makes the C library read the changed variable.
        setenv("TZ", "UTC", 1);
        tzset();
    }
};

// A cash hand: a player folds before the cards are dealt (his seat goes),
// a bet after a call is a raise, a cash raise of the whole stack is all-in.
const char* const kCashHand = R"(#Game No : 100
***** Cassava Hand History for Game 100 *****
$0.50/$1 Blinds No Limit Holdem - *** 28 05 2014 14:51:44
Table Lisbon 6 Max (Real Money)
Seat 2 is the button
Total number of players : 4
Seat 1: Mike ( $50 )
Seat 2: Mike123 ( $20.50 )
Seat 3: Bobby ( $100 )
Seat 4: Bob ( $1,234.56 )
Mike posts small blind [$0.50]
Mike123 posts big blind [$1]
Bob folds
** Dealing down cards **
Dealt to Mike [ 10h, Js ]
Bobby calls [$1]
Mike calls [$0.50]
Mike123 raises [$19.50]
Bobby folds
Mike folds
** Dealing flop ** [ 8s, As, 2d ]
** Dealing turn ** [ 6h ]
** Dealing river ** [ 5d ]
** Summary **
Mike123 shows [ Ac, Ad ]
Mike123 collected [ $4.50 ]

)";

} // namespace

TEST(PacificLineRules, FixMoney)
{
    // The result has the sign in front, a comma for thousands and a point for decimals. In
    // "42.797,60 $" the last separator is the decimal one, giving "$42,797.60". In "3.000 $" three
    // digits follow the single point, so it marks thousands and gives "$3,000". Blanks between
    // digits are dropped without a comma in their place, and a text with no digits gives an empty
    // string.
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"$1,234.56", "$1,234.56"}, {"1.234,56", "1,234.56"}, {"0,50", "0.50"},
        {"5$", "$5"},               {"chips", ""},            {"3.000 $", "$3,000"},
        {"42.797,60 $", "$42,797.60"}, {"1 123 698", "1123698"}, {"0,02$", "$0.02"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PacificHandHistory::fixMoney(wxString::FromUTF8(c.in)).utf8_string(), c.out) << c.in;
    // The euro sign (from byte 0x80 of an 8-bit file, or E2 82 AC of UTF-8) is kept.
    const wxString euro(wxUniChar(0x20AC));
    // The sign moves to the front and the blank before it goes. The second check has a single
    // digit after the comma, which must still be read as a decimal: "1.234,5" becomes "1,234.5".
    EXPECT_EQ(PacificHandHistory::fixMoney("0,09 " + euro), euro + "0.09");
    EXPECT_EQ(PacificHandHistory::fixMoney(euro + "1.234,5"), euro + "1,234.5");
}

TEST(PacificLineRules, ExtractCards)
{
    // Ten is shortened from "10h" to "Th". One bad card empties the whole list, even when good
    // ones came before it, as with "2d, Kns, 7d"; callers can therefore take an empty result as a
    // failure. "Bh" passes unchanged. Where a line has two pairs of brackets, the last pair
    // counts.
    const struct
    {
        const char* line;
        const char* cards;
    } cases[] = {
        {"Dealt to Hero [ 10h, Js ]", "Th Js"},
        {"** Dealing flop ** [ 8s, As, 2d ]", "8s As 2d"},
        {"Dealt to Hero [ 1h, Js ]", ""},
        {"** Dealing flop ** [ 2d, Kns, 7d ]", ""},
        {"Hero shows [ 4h, 9d, Bh, 3s ]", "4h 9d Bh 3s"},
        {"no cards here", ""},
        {"[ As ] then [ Kd, Qd ]", "Kd Qd"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(joined(PacificHandHistory::extractCards(c.line)), c.cards) << c.line;
}

TEST_F(PacificParsing, GameAndTableLinesGiveLimitDateAndSize)
{
    // Blinds become a limit by game. No limit and pot limit name the big blind: $0.50/$1 gives "$1
    // NL". Fixed limit takes the big blind as the small bet and doubles it, so $0.05/$0.10 gives
    // "$0.10/$0.20", but $0.06/$0.12 gives "$0.12/$0.25", not 0.24. "6 Max" in the table name adds
    // "(6 max)" to the limit; "10 Max" sets the size to 10 and leaves the limit as it is.
    const struct
    {
        // The usual date is day first: "03 07 2011" is 3 July. With the time before the year it is
        // month first: "05 28" is 28 May. A bad date is refused before HandBegin, as is an unknown
        // game. Practice play is refused after HandBegin, since it shows first on the table line.
        const char* game;
        // A tournament limit loses its currency sign and separators: "$500/$1,000" gives
        // "500/1000" and "25 000/50 000" gives "25000/50000". The buy-in keeps its sign if it has
        // one, and "Free" becomes "$0+$0".
        const char* table;
        const char* expected; // HandBegin then HandInfo, or the refusal
    } cases[] = {
        {"$0.50/$1 Blinds No Limit Holdem - *** 28 05 2014 14:51:44", "Table Lisbon (Real Money)",
         "HandBegin(7|2014-05-28 14:51:44|0) HandInfo(Holdem|Cash|Lisbon|$1 NL||0)"},
        {"$0.06/$0.12 Blinds Fix Limit Holdem - *** 28 05 2014 14:51:44", "Table Oslo (Real Money)",
         "HandBegin(7|2014-05-28 14:51:44|0) HandInfo(Holdem|Cash|Oslo|$0.12/$0.25||0)"},
        {"$0.05/$0.10 Blinds Fix Limit Holdem - *** 28 05 2014 14:51:44", "Table Oslo (Real Money)",
         "HandBegin(7|2014-05-28 14:51:44|0) HandInfo(Holdem|Cash|Oslo|$0.10/$0.20||0)"},
        {"0,02$/0,04$ Blinds No Limit Holdem - *** 03 07 2011 00:50:21", "Table Buenavista (Real Money)",
         "HandBegin(7|2011-07-03 00:50:21|0) HandInfo(Holdem|Cash|Buenavista|$0.04 NL||0)"},
        {"$ 10/$ 20 Blinds Pot Limit Omaha - *** 05 05 2014 21:32:10", "Table San Luis (Real Money)",
         "HandBegin(7|2014-05-05 21:32:10|0) HandInfo(Omaha|Cash|San Luis|$20 PL Hi||0)"},
        {"$1/$2 Blinds Pot Limit Omaha - - *** 05 05 2014 21:32:10", "Table Frisco 6 Max (Real Money)",
         "HandBegin(7|2014-05-05 21:32:10|0) HandInfo(Omaha|Cash|Frisco 6 Max|$2 PL Hi (6 max)||6)"},
        {"$0.01/$0.02 Blinds No Limit Holdem - *** 28 05 2014 14:51:44", "Table Yakima (Play Money)",
         "HandBegin(7|2014-05-28 14:51:44|0) HandInfo(Holdem|Cash|Yakima|P$0.02 NL||0)"},
        {"$0.50/$1 Blinds Fix Limit Holdem - *** 28 05 2014 14:51:44", "Table Yakima (Practice Play)",
         "HandBegin(7|2014-05-28 14:51:44|0) Warning(Play money hands are not supported.)"},
        // The second layout: the time before the year.
        {"$0.50/$1 Blinds No Limit Holdem - *** 05 28 14:51:44 2014", "Table Lisbon 10 Max (Real Money)",
         "HandBegin(7|2014-05-28 14:51:44|0) HandInfo(Holdem|Cash|Lisbon 10 Max|$1 NL||10)"},
        {"$0.50/$1 Blinds No Limit Holdem - ***", "Table Lisbon (Real Money)",
         "Error(Invalid date specified in hand history (Hand #7))"},
        {"$0.50/$1 Blinds No Limit Holdem - *** 45 13 2014 14:51:44", "Table Lisbon (Real Money)",
         "Error(Invalid date specified in hand history (Hand #7))"},
        // Tournaments: buy-in and fee, free rolls, blinds written with blanks.
        {"$150/$300 Blinds No Limit Holdem - *** 17 02 2012 00:42:56", "Tournament #36216773 Free - Table #359 (Real Money)",
         "HandBegin(7|2012-02-17 00:42:56|0) HandInfo(Holdem|Tournament|#359|$0+$0|150/300 NL|36216773|0)"},
        {"$500/$1,000 Blinds No Limit Holdem - *** 23 05 2012 20:48:05",
         "Tournament #38340077 $0.90 + $0.09 - Table #73 6 Max (Real Money)",
         "HandBegin(7|2012-05-23 20:48:05|0) HandInfo(Holdem|Tournament|#73 6 Max|$0.90+$0.09|500/1000 NL (6 max)|38340077|6)"},
        {"25 000/50 000 Blinds No Limit Holdem - *** 23 05 2012 20:48:05",
         "Tournament #15 1 + 1 - Table #1 (Real Money)",
         "HandBegin(7|2012-05-23 20:48:05|0) HandInfo(Holdem|Tournament|#1|1+1|25000/50000 NL|15|0)"},
        {"10/20 Blinds No Limit Holdem - *** 21 02 2012 22:00:14", "Tournament #28352940 10 + 1 - Table #1 (Practice Play)",
         "HandBegin(7|2012-02-21 22:00:14|0) Warning(Play money hands are not supported.)"},
        {"$1/$2 Blinds 7 Card Stud - *** 28 05 2014 14:51:44", "Table Lisbon (Real Money)",
         "Warning(Unrecognized game type: $1/$2 Blinds 7 Card Stud - *** 28 05 2014 14:51:44)"},
    };
    for (const auto& c : cases) {
        // The two fields are put under a header with game number 7, which is why that number
        // appears in the expected events and errors.
        const wxString text = wxString("***** Cassava Hand History for Game 7 *****\n") + c.game + "\n" + c.table + "\n";
        // The events are joined with blanks, so that a row can state its whole outcome, including
        // that nothing else was sent, in one string.
        std::string got;
        for (const std::string& e : parse(text, {"HandBegin", "HandInfo", "Error", "Warning"}))
            got += (got.empty() ? "" : " ") + e;
        EXPECT_EQ(got, c.expected) << c.game << " / " << c.table;
    }
}

TEST_F(PacificParsing, HeadsUpTournamentFileGivesTwoSeats)
{
    // Nothing in the text gives a table size. The 2 and the "(2 max)" come from "Heads Up" in the
    // file name, which parse() hands to the parser before the text.
    const wxString text = "***** 888poker Hand History for Game 7 *****\n"
                          "$10/$20 Blinds No Limit Holdem - *** 28 05 2014 14:51:44\n"
                          "Tournament #99 $5 + $0.50 - Table #1 (Real Money)\n";
    EXPECT_EQ(parse(text, {"HandInfo"}, "/x/Heads Up $5 (99).txt"),
              Events({"HandInfo(Holdem|Tournament|#1|$5+$0.50|10/20 NL (2 max)|99|2)"}));
}

TEST_F(PacificParsing, CashHandAsEvents)
{
    // Bob folds after the blinds are posted, yet no Player event names him. Players and posts are
    // therefore held back until the cards are dealt, when the seats are final, and are then sent
    // in this order: players, blinds, ActionBegin. An action shows name, kind, amount and all-in
    // flag; the kinds seen here are 1 for a fold, 3 for a call and 5 for a raise.
    EXPECT_EQ(parse(kCashHand, {"HandBegin", "HandInfo", "Button", "Player", "Small", "Big", "Dead", "ActionBegin",
                                "Dealt", "Preflop", "Flop", "Turn", "River", "ActionEnd", "Show", "Winner",
                                "HandEnd", "Error", "Warning"}),
              Events({"HandBegin(100|2014-05-28 14:51:44|0)", "HandInfo(Holdem|Cash|Lisbon 6 Max|$1 NL (6 max)||6)",
                      "Button(2)", "Player(1|Mike|50)", "Player(2|Mike123|20.5)", "Player(3|Bobby|100)",
                      "Small(Mike|0.5)", "Big(Mike123|1)", "ActionBegin", "Dealt(Mike|Th Js)",
                      "Preflop(Bobby|3|1|0)", "Preflop(Mike|3|0.5|0)", "Preflop(Mike123|5|19.5|0)",
                      "Preflop(Bobby|1|0|0)", "Preflop(Mike|1|0|0)", "Flop(8s As 2d)", "Turn(6h)", "River(5d)",
                      "ActionEnd", "Show(Mike123|Ac Ad|0)", "Winner(Mike123|4.5)", "HandEnd(0|0)"}));
}

TEST_F(PacificParsing, BettingRules)
{
    // A bet after a call on the same street is a raise; the board resets the
    // count. A cash raise of the whole stack (less antes) is all-in.
    const wxString hand = "***** Cassava Hand History for Game 5 *****\n"
                          "$1/$2 Blinds No Limit Holdem - *** 28 05 2014 14:51:44\n"
                          "Table Lisbon (Real Money)\n"
                          "Seat 1: Ann ( $100 )\n"
                          "Seat 2: Al ( $52 )\n"
                          "Ann posts ante [$1]\n"
                          "Al posts ante [$2]\n"
                          "Ann posts small blind [$1]\n"
                          "Al posts big blind [$2]\n"
                          "** Dealing down cards **\n"
                          "Ann calls [$1]\n"
                          "Al bets [$2]\n"
                          "** Dealing flop ** [ 8s, As, 2d ]\n"
                          "Ann bets [$4]\n"
                          "Al raises [$50]\n"
                          "Ann is all-In.\n"
                          "** Summary **\n"
                          "Al collected [ $110 ]\n\n";
    // Al's "bets" before the flop follows Ann's call, so it has kind 5, a raise. Ann's bet on the
    // flop opens a new street and keeps kind 4. Al began with $52 and paid an ante of $2, so his
    // raise of $50 equals what the ante left and sets the flag. "Ann is all-In." names no amount
    // and gives kind 6 with 0.
    EXPECT_EQ(parse(hand, {"Ante", "Preflop", "FlopAct"}),
              Events({"Ante(Ann|1)", "Ante(Al|2)", "Preflop(Ann|3|1|0)", "Preflop(Al|5|2|0)", "FlopAct(Ann|4|4|0)",
                      "FlopAct(Al|5|50|1)", "FlopAct(Ann|6|0|1)"}));
    // The same raise in a tournament hand is not flagged.
    wxString tourney = hand;
    // Just the table line changes, so the differing flag can come from nothing but the kind of
    // game.
    tourney.Replace("Table Lisbon (Real Money)", "Tournament #9 $1 + $0.10 - Table #2 (Real Money)");
    EXPECT_EQ(parse(tourney, {"FlopAct(Al"}), Events({"FlopAct(Al|5|50|0)"}));
}

TEST_F(PacificParsing, PlayerNamesAreMatchedWhole)
{
    // "Mike" must not take Mike123's raise; "Bob folds" takes Bob's seat, not Bobby's.
    const std::vector<std::string> events = parse(kCashHand, {"Player", "Preflop(Mike123", "Error"});
    EXPECT_EQ(events, Events({"Player(1|Mike|50)", "Player(2|Mike123|20.5)", "Player(3|Bobby|100)",
                              "Preflop(Mike123|5|19.5|0)"}));
}

TEST_F(PacificParsing, PostsAndSeats)
{
    // Three seats and no posts, so that a row supplies its own. The deal line is added after the
    // row, because the posts are sent when the cards are dealt.
    const char* const head = "***** Cassava Hand History for Game 8 *****\n"
                             "$0.01/$0.02 Blinds No Limit Holdem - *** 28 05 2014 14:51:44\n"
                             "Table Lisbon (Real Money)\n"
                             "Seat 1: A ( $1 )\n"
                             "Seat 2: B ( $1 )\n"
                             "Seat 3: C ( $1 )\n";
    const struct
    {
        // In the first row C's "big blind" is the third post and becomes Dead. In the second,
        // $0.02 + $0.01 is sent as one amount of 0.03, and the dead post does not keep B's from
        // being the big blind. A name without a seat is an error that quotes the name. Seats run
        // from 1 to 10, so 0 and 11 are both refused.
        const char* lines;
        Events expected;
    } cases[] = {
        // The third and later posts are dead whatever their word; "a + b" adds up.
        {"A posts small blind [$0.01]\nB posts big blind [$0.02]\nC posts big blind [$0.02]\n",
         {"Small(A|0.01)", "Big(B|0.02)", "Dead(C|0.02)"}},
        {"A posts dead blind [$0.02 + $0.01]\nB posts big blind [$0.02]\n", {"Dead(A|0.03)", "Big(B|0.02)"}},
        {"A posts small blind [$0.01]\nZed posts big blind [$0.02]\n",
         {"Small(A|0.01)", "Error(Unable to locate player in hand: Zed (hand #8))"}},
        // A player who left before the deal can no longer post.
        {"B has left the table.\nB posts big blind [$0.02]\n",
         {"Error(Unable to locate player in hand: B (hand #8))"}},
        {"Seat 11: K ( $1 )\n", {"Error(Invalid seat number: Seat 11: K ( $1 ) (Hand #8))"}},
        {"Seat 0: K ( $1 )\n", {"Error(Invalid seat number: Seat 0: K ( $1 ) (Hand #8))"}},
    };
    for (const auto& c : cases) {
        const wxString text = wxString(head) + c.lines + "** Dealing down cards **\n";
        EXPECT_EQ(parse(text, {"Small", "Big", "Dead", "Error"}), c.expected) << c.lines;
    }
    // An eleventh seat line.
    wxString crowded = "***** Cassava Hand History for Game 8 *****\n"
                       "$0.01/$0.02 Blinds No Limit Holdem - *** 28 05 2014 14:51:44\n"
                       "Table Lisbon (Real Money)\n";
    // Ten lines fill the hand with players P1 to P10, the most it can hold.
    for (int seat = 1; seat <= 10; ++seat)
        crowded += wxString::Format("Seat %d: P%d ( $1 )\n", seat, seat);
    // The extra player names seat 5, a number within the range, so the check of seat numbers lets
    // the line through and the count of players is what refuses it.
    crowded += "Seat 5: P11 ( $1 )\n** Dealing down cards **\n";
    EXPECT_EQ(parse(crowded, {"Error"}), Events({"Error(Too many players in hand. (Hand #8))"}));
}

TEST_F(PacificParsing, AntesGoIntoTheTournamentLimit)
{
    // The largest ante joins the limit when the cards are dealt.
    const wxString text = "***** Cassava Hand History for Game 8 *****\n"
                          "$10/$20 Blinds No Limit Holdem - *** 28 05 2014 14:51:44\n"
                          "Tournament #9 $1 + $0.10 - Table #2 (Real Money)\n"
                          "Seat 1: A ( $1,000 )\n"
                          "Seat 2: B ( $1,000 )\n"
                          "A posts ante [$5]\n"
                          "B posts ante [$2]\n"
                          "A posts small blind [$10]\n"
                          "B posts big blind [$20]\n"
                          "** Dealing down cards **\n";
    // HandInfo is sent twice: first from the table line, when no ante is known, and again at the
    // deal. The antes are 5 and 2; the limit takes 5, neither their sum nor the last one read. A
    // receiver must let the second HandInfo replace the first.
    EXPECT_EQ(parse(text, {"HandInfo"}), Events({"HandInfo(Holdem|Tournament|#2|$1+$0.10|10/20 NL|9|0)",
                                                 "HandInfo(Holdem|Tournament|#2|$1+$0.10|10/20 Ante 5 NL|9|0)"}));
}

TEST_F(PacificParsing, SummaryLines)
{
    // Three players in a tournament, C out before the summary. A puts in 10 + 990 and B 20 + 980,
    // so both have their whole 1,000 in the pot and either may finish here.
    const wxString head = "***** Cassava Hand History for Game 8 *****\n"
                          "$10/$20 Blinds No Limit Holdem - *** 28 05 2014 14:51:44\n"
                          "Tournament #9 $1 + $0.10 - Table #2 (Real Money)\n"
                          "Seat 1: A ( $1,000 )\n"
                          "Seat 3: B ( $1,000 )\n"
                          "Seat 5: C ( $1,000 )\n"
                          "A posts small blind [$10]\n"
                          "B posts big blind [$20]\n"
                          "** Dealing down cards **\n"
                          "C folds\n"
                          "A raises [$990]\n"
                          "B calls [$980]\n";
    const struct
    {
        // Cards that are mucked or not shown are still reported, with 1 as the last argument. When
        // B finishes second, the winner A must be first, and a place is sent for A though no line
        // states it. After a third place nothing follows about the winner. A place line may start
        // with "Player" and may carry a prize, here 5. Cards that cannot be read end the hand with
        // an error and no HandEnd.
        const char* summary;
        Events expected;
    } cases[] = {
        {"A shows [ Ac, Ad ]\nB mucks [ 2c, 7d ]\nA collected [ $2,010 ]\nB finished in 2 place.\n",
         {"ActionEnd", "Show(A|Ac Ad|0)", "Show(B|2c 7d|1)", "Winner(A|2010)", "TnyPlace(B|2|0|0)",
          "TnyPlace(A|1|0|0)", "HandEnd(0|0)"}},
        {"A doesn't show [ Ac, Ad ]\nA collected [ $2,010 ]\nPlayer B finished in 3 place and won $5.\n",
         {"ActionEnd", "Show(A|Ac Ad|1)", "Winner(A|2010)", "TnyPlace(B|3|5|0)", "HandEnd(0|0)"}},
        {"A shows [ Xx1, Ad ]\n", {"ActionEnd", "Error(Unable to locate player cards (Hand #8))"}},
    };
    for (const auto& c : cases) {
        // The extra line end leaves a blank line after the summary, which closes the hand.
        const wxString text = head + "** Summary **\n" + c.summary + "\n";
        EXPECT_EQ(parse(text, {"ActionEnd", "Show", "Winner", "TnyPlace", "HandEnd", "Error"}), c.expected)
            << c.summary;
    }
}

TEST_F(PacificParsing, BadInput)
{
    // A whole, correct hand to put after the damaged ones. Its HandBegin and HandEnd show that the
    // parser has recovered and that the damage cost one hand, not two.
    const wxString second = "#Game No : 101\n"
                            "***** Cassava Hand History for Game 101 *****\n"
                            "$0.50/$1 Blinds No Limit Holdem - *** 28 05 2014 14:55:00\n"
                            "Table Lisbon (Real Money)\n"
                            "Seat 1: Mike ( $50 )\n"
                            "Seat 2: Ann ( $20 )\n"
                            "Mike posts small blind [$0.50]\n"
                            "Ann posts big blind [$1]\n"
                            "** Dealing down cards **\n"
                            "Mike folds\n"
                            "** Summary **\n"
                            "Ann collected [ $1.50 ]\n\n";
    wxString cashHead = kCashHand;
    // Cuts the hand right after Mike123's raise: inside the betting, with no summary and no blank
    // line, so whatever a row appends is read as the next line of hand 100.
    cashHead = cashHead.Left(cashHead.find("Bobby folds"));
    // Left(length - 1) takes away the last line end and with it the blank line after the hand, so
    // what follows touches the summary directly. second.Mid(...) starts at the game line and so
    // leaves out both header lines.
    const struct
    {
        const char* name;
        wxString text;
        // A refused hand sends one error or warning and no HandEnd. What is left of it is skipped
        // without further messages: Zed both raises and collects, but is reported once. Reading
        // starts again at the next header, so a hand without one, as after the two stray lines, is
        // not read.
        Events expected;
    } cases[] = {
        // A hand cut inside its betting: the next header ends it with an error
        // and is read again as the next hand.
        {"cut", cashHead + second,
         {"HandBegin(100|2014-05-28 14:51:44|0)", "Error(Encountered unexpected end of hand history. (Hand #100))",
          "HandBegin(101|2014-05-28 14:55:00|0)", "HandEnd(0|0)"}},
        {"connection lost", cashHead + "Connection Lost due to some reason\n\n" + second,
         {"HandBegin(100|2014-05-28 14:51:44|0)",
          "Error(Connection Lost. Game #100. Request this hand manually.)", "HandBegin(101|2014-05-28 14:55:00|0)",
          "HandEnd(0|0)"}},
        // Closed before a winner: refused where the next hand begins, not lost.
        {"table closed before a winner", cashHead + "Table Closed\n\n" + second,
         {"HandBegin(100|2014-05-28 14:51:44|0)", "Error(Encountered unexpected end of hand history. (Hand #100))",
          "HandBegin(101|2014-05-28 14:55:00|0)", "HandEnd(0|0)"}},
        {"table closed after a winner", wxString(kCashHand).Left(wxString(kCashHand).length() - 1) + "Table Closed\n" + second,
         {"HandBegin(100|2014-05-28 14:51:44|0)", "HandEnd(0|0)", "HandBegin(101|2014-05-28 14:55:00|0)",
          "HandEnd(0|0)"}},
        {"cancelled", cashHead + "Hand cancelled\n\n" + second,
         {"HandBegin(100|2014-05-28 14:51:44|0)", "Warning(Encountered cancelled hand history.)",
          "HandBegin(101|2014-05-28 14:55:00|0)", "HandEnd(0|0)"}},
        // A summary without a winner, followed at once by the next hand.
        {"summary without winner",
         wxString(kCashHand).Left(wxString(kCashHand).find("Mike123 shows")) + second,
         {"HandBegin(100|2014-05-28 14:51:44|0)", "Error(Encountered unexpected end of hand history. (Hand #100))",
          "HandBegin(101|2014-05-28 14:55:00|0)", "HandEnd(0|0)"}},
        // The header glued to the line before it.
        {"glued header",
         wxString("#Game No : 101***** Cassava Hand History for Game 101 *****\n") +
             second.Mid(second.find("$0.50/$1")),
         {"HandBegin(101|2014-05-28 14:55:00|0)", "HandEnd(0|0)"}},
        {"glued after a hand",
         wxString(kCashHand).Left(wxString(kCashHand).length() - 1) +
             "#Game No : 101***** Cassava Hand History for Game 101 *****\n" + second.Mid(second.find("$0.50/$1")),
         {"HandBegin(100|2014-05-28 14:51:44|0)", "HandEnd(0|0)", "HandBegin(101|2014-05-28 14:55:00|0)",
          "HandEnd(0|0)"}},
        {"game line without header", second.Mid(second.find("$0.50/$1")),
         {"Error(Unexpected beginning of hand history.)"}},
        // A line between two hands is neither's: two hands, two outcomes.
        {"stray line", wxString(kCashHand) + "garbage here\n" + second,
         {"HandBegin(100|2014-05-28 14:51:44|0)", "HandEnd(0|0)", "HandBegin(101|2014-05-28 14:55:00|0)",
          "HandEnd(0|0)"}},
        // Two of them, or one before a game line, are a hand begun without
        // its header.
        {"stray lines", wxString(kCashHand) + "garbage here\nmore garbage\n" + second.Mid(second.find("$0.50/$1")),
         {"HandBegin(100|2014-05-28 14:51:44|0)", "HandEnd(0|0)",
          "Error(Unexpected line encountered in hand history: garbage here)"}},
        {"unknown name acts", cashHead + "Zed raises [$5]\nMike folds\n** Summary **\nZed collected [ $5 ]\n\n" + second,
         {"HandBegin(100|2014-05-28 14:51:44|0)", "Error(Player name error (Hand #100))", "HandBegin(101|2014-05-28 14:55:00|0)",
          "HandEnd(0|0)"}},
        {"bad flop", cashHead + "** Dealing flop ** [ 1h, As, 2d ]\n\n" + second,
         {"HandBegin(100|2014-05-28 14:51:44|0)",
          "Error(Invalid flop line encountered: ** Dealing flop ** [ 1h, As, 2d ] (Hand #100))",
          "HandBegin(101|2014-05-28 14:55:00|0)", "HandEnd(0|0)"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse(c.text, {"HandBegin", "HandEnd", "Error", "Warning"}), c.expected) << c.name;
}

TEST_F(PacificParsing, RepeatedHandNumberIsAReconciliation)
{
    PacificHandHistory parser;
    Extras extras(parser);
    // Both copies must go through one parser, as it is the parser that remembers the game numbers
    // it has seen. parse() makes a new one on each call and could not show this.
    feedText(parser, wxString(kCashHand) + kCashHand);
    // 514 is 512 + 2, so the second copy differs from the first by the bit 512 alone. HandEnd
    // agrees with it: the first copy reports false, the repeated one true.
    EXPECT_EQ(extras.flags, std::vector<int>({514, 2}));
    EXPECT_EQ(extras.reconciled, std::vector<bool>({false, true}));
}

TEST_F(PacificParsing, TournamentSummaries)
{
    const wxString euro(wxUniChar(0x20AC));
    // The cost of rebuys and add-ons is their number times the price without the fee: 2 rebuys at
    // $3.15 give 6.3, 1 add-on gives 3.15. The buy-in is sent again before each of these and
    // before the finish. "59/468" splits into the place 59 and the count 468.
    const struct
    {
        // Missing parts do not stop the block. A buy-in without a plus sign gives 0 and 0, as
        // "Free" does, and a finish without a slash gives neither count nor place, yet TnyEnd is
        // still sent. The heading may be the word "Summary" alone. Amounts may have the sign
        // behind them or a decimal comma, as in the money table above.
        const char* name;
        wxString text;
        Events expected;
    } cases[] = {
        {"rebuys and add-ons",
         "***** Cassava Tournament Summary *****\nTournament ID: 34471040\nBuy-In: $3.15 + $0.35\nRebuy: $3.15\n"
         "Hero performed 2 rebuys\nHero performed 1 add-ons\nHero finished 59/468\nVillain performed 3 rebuys\n\n",
         {"TnyBegin(34471040)", "TnyBuyin(3.15|0.35)", "TnyRebuys(Hero|2|6.3)", "TnyBuyin(3.15|0.35)",
          "TnyAddons(Hero|1|3.15)", "TnyBuyin(3.15|0.35)", "TnyCount(468)", "TnyPlace(Hero|59|0|0)", "TnyEnd"}},
        {"euro", "***** Cassava Tournament Summary *****\nTournament ID: 39132902\nBuy-In: 0,09 " + euro + " + 0,01 " +
                     euro + "\nHero finished 3/6\n\n",
         {"TnyBegin(39132902)", "TnyBuyin(0.09|0.01)", "TnyCount(6)", "TnyPlace(Hero|3|0|0)", "TnyEnd"}},
        {"free with a prize",
         "Summary\nTournament ID: 36216773\nBuy-In: Free\nHero finished 71/3854 and won $0.30\n\n",
         {"TnyBegin(36216773)", "TnyBuyin(0|0)", "TnyCount(3854)", "TnyPlace(Hero|71|0.3|0)", "TnyEnd"}},
        {"dollar after", "Summary\nTournament ID: 1\nBuy-In: 20$ + 1$\nHero finished 3/6\n\n",
         {"TnyBegin(1)", "TnyBuyin(20|1)", "TnyCount(6)", "TnyPlace(Hero|3|0|0)", "TnyEnd"}},
        {"no plus, no slash", "Summary\nTournament ID: 2\nBuy-In: $5\nHero finished somewhere\n\n",
         {"TnyBegin(2)", "TnyBuyin(0|0)", "TnyEnd"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse(c.text, {"Tny"}), c.expected) << c.name;
}

TEST_F(PacificParsing, SummaryWithoutIdTakesTheFileNamesNumber)
{
    PacificHandHistory parser;
    bool flag = true;
    const wxString text = "Summary\nBuy-In: $1 + $0.10\nHero finished 2/9\n\n";
    // The number in brackets, 4711, is taken here from the file name. This has to happen before
    // the text is fed, since the text has no "Tournament ID" line of its own.
    ASSERT_TRUE(parser.supportsHistory("/h/No Limit Holdem (4711) x.txt", "***** 888poker Tournament Summary", flag));
    ParserEvents events(parser);
    Extras extras(parser);
    feedText(parser, text);
    const std::vector<wxString>& lines = extras.lines;
    const Events got = events.take({"TnyBegin", "TnyPlace", "TnyCount"});
    EXPECT_EQ(got, Events({"TnyCount(9)", "TnyPlace(Hero|2|0|0)"})); // the number was known before the block
    // Stops the test before the third element is read, should the parser pass on fewer lines.
    ASSERT_GE(lines.size(), 3u);
    // The parser puts the missing id in front of the finish line, as part of the same string, so
    // that the text it passes on names its tournament even without the file name.
    EXPECT_EQ(lines[2], "Tournament ID: 4711\nHero finished 2/9");
}

TEST_F(PacificParsing, Recognition)
{
    // The site name must be followed directly by the kind of text: "888.ro" is accepted, "888.ro
    // BLAST" is not. Both hand histories and tournament summaries count, and the header may stand
    // on the second line, after the game number.
    const struct
    {
        const char* head;
        bool accepted;
    } cases[] = {
        {"#Game No : 1\n***** Cassava Hand History for Game 1 *****", true},
        {"***** 888poker Hand History for Game 1 *****", true},
        {"***** Pacific Hand History for Game 1 *****", true},
        {"***** 888poker.ca-on Hand History for Game 6551093 *****", true},
        {"***** 888.ro Hand History for Game 1 *****", true},
        {"***** 888poker Tournament Summary *****", true},
        {"***** 888.ro BLAST Hand History for Game 1 *****", false},
        {"PokerStars Hand #1: Hold'em No Limit", false},
    };
    for (const auto& c : cases) {
        // A new parser for each row, so that one accepted header cannot influence the next answer.
        PacificHandHistory parser;
        // Starts as true, so a refusal has to clear it, while an accepted text has to leave it
        // set. It must agree with the returned value in both cases.
        bool flag = true;
        EXPECT_EQ(parser.supportsHistory("f.txt", c.head, flag), c.accepted) << c.head;
        EXPECT_EQ(flag, c.accepted) << c.head;
    }
}

// Based on FreshSettings, unlike the other parser fixtures here, because its test writes to the
// options.
class PacificSkinSettings : public FreshSettings
{
};

// The skins are those the settings name as they read now: a change of the
// setting is followed at the next text.
TEST_F(PacificSkinSettings, FourthSkinComesFromTheSettings)
{
    // Names are separated by semicolons and the blank after one is ignored, or "888.es" would not
    // be found below. The list replaces the names used before instead of adding to them: "888.ro",
    // accepted in the test above, is now refused.
    Options::setString("Site.Pacific", "ExtraSkins", "888.it; 888.es");
    PacificHandHistory parser;
    bool flag = true;
    EXPECT_TRUE(parser.supportsHistory("f.txt", "***** 888.es Hand History for Game 1 *****", flag));
    EXPECT_FALSE(parser.supportsHistory("f.txt", "***** 888.ro Hand History for Game 1 *****", flag));
    // The parser is the same object as before, so the list cannot be something it read once when
    // it was made.
    Options::setString("Site.Pacific", "ExtraSkins", "888.ro");
    EXPECT_TRUE(parser.supportsHistory("f.txt", "***** 888.ro Hand History for Game 1 *****", flag));
    EXPECT_FALSE(parser.supportsHistory("f.txt", "***** 888.es Hand History for Game 1 *****", flag));
    Options::setString("Site.Pacific", "ExtraSkins", "");
}

TEST_F(PacificParsing, EuroBytesInRealFiles)
{
    // The same hand written by an 8-bit client (byte 0x80), a UTF-8 client
    // (E2 82 AC) and one that writes the pair 0xCB 0x86 for the sign.
    vltest::TempDir dir;
    const struct
    {
        const char* name;
        // Raw bytes, kept in std::string because the first row is not valid UTF-8 and must reach
        // the file unchanged.
        std::string stakes;
        std::string chips;
        // The sign is written as a literal of its own, apart from the digits. A hex escape takes
        // in as many hex digits as follow it, so "\xAC0" would be read as one escape and not as
        // the byte AC and a zero.
        const char* limit;
    } cases[] = {
        {"8-bit", "0,01\x80/0,02\x80", "1,50\x80", "\xE2\x82\xAC" "0.02 NL"},
        {"utf-8", "0,01\xE2\x82\xAC/0,02\xE2\x82\xAC", "1,50\xE2\x82\xAC", "\xE2\x82\xAC" "0.02 NL"},
        {"euro bug", "0,01\xCB\x86/0,02\xCB\x86", "1,50\xE2\x82\xAC", "\xE2\x82\xAC" "0.02 NL"},
    };
    for (const auto& c : cases) {
        const std::string text = "***** Cassava Hand History for Game 9 *****\n" + c.stakes +
                                 " Blinds No Limit Holdem - *** 28 05 2014 14:51:44\nTable Lisbon (Real Money)\n"
                                 "Seat 1: A ( " + c.chips + " )\n** Dealing down cards **\n";
        const wxString path = wxString::FromUTF8(dir.path() + "/" + c.name + ".txt");
        // Opened in binary mode so that the bytes are stored as given, with no change of encoding
        // or line ends.
        wxFFile out(path, "wb");
        out.Write(text.data(), text.size());
        // Closing writes out what is still buffered; the feeder opens the same path next and has
        // to find the whole text.
        out.Close();
        // The bytes go through a real feeder here and not through feedText(), since it is on the
        // way from file to parser that they are turned into text.
        HandHistoryFeederUTF8 feeder;
        wxString err;
        ASSERT_TRUE(feeder.loadFile(path, true, err)) << err;
        PacificHandHistory parser;
        ParserEvents events(parser);
        // The limit on the rounds keeps a feeder that never completes from hanging the test; the
        // count of events below would then fail.
        for (int guard = 0; guard < 100 && !feeder.isComplete(); ++guard)
            feeder.process(parser);
        const Events got = events.take({"HandInfo", "Player"});
        // An assertion, not an expectation, because the next lines read both elements. There are
        // two since the hand has one table line and one seat, and the deal line at its end
        // releases the player.
        ASSERT_EQ(got.size(), 2u) << c.name;
        EXPECT_EQ(got[0], std::string("HandInfo(Holdem|Cash|Lisbon|") + c.limit + "||0)") << c.name;
        // The stack is "1,50" with the sign behind it in each of the three files, so 1.5 shows
        // that the comma was read as a decimal and that the sign did not spoil the number.
        EXPECT_EQ(got[1], "Player(1|A|1.5)") << c.name;
    }
}
