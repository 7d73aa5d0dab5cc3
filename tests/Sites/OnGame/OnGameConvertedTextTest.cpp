// The OnGame parser on the text converted from the client's database: the
// worked hand as its event sequence, game lines, posts and the blind buffer,
// deferred streets, showdown splits, tournament summaries, and one stream
// mixing both OnGame forms.
#include "TestSupport.h"

#include "../FullTilt/ParserEvents.h"
#include "../RealFiles.h"
#include "FreshSettings.h"
#include "Sites/OnGame/OnGameHandHistory.h"

#include <cstdlib>

namespace {

// Feeds hand-history text to the parser and compares the events it emits, written as strings, with
// expected lists. Expected times contain hours, so the fixture sets the time zone to UTC before
// each test. Most tests build their text from one worked hand or from a small template, pass it to
// a helper that uses a new parser per call, and look only at the event names they ask for. The
// tests on line order, a tournament summary and a parser reset drive a parser of their own,
// because they need its signal, a joined stream or a call after the text.
class OnGameConverted : public FreshSettings
{
protected:
    // The base class prepares its settings first; the zone is set after that. Changing the
    // variable alone is not enough: tzset makes the C library read it again, so that "2:07 PM"
    // gives 14:07:00 on a machine in another zone too.
    void SetUp() override
    {
        FreshSettings::SetUp();
        setenv("TZ", "UTC", 1);
        tzset();
    }
    // Parser and recorder are new on each call, so no half-read hand or held line passes from one
    // case to the next. The helper does not reset the parser itself: a hand left open at the end
    // of the text is not closed here, and a test that wants this calls reset on its own parser.
    static std::vector<std::string> parse(const wxString& text, std::initializer_list<const char*> only = {})
    {
        OnGameHandHistory parser;
        ParserEvents events(parser);
        feedText(parser, text);
        // An empty list of names asks for the whole event sequence; otherwise the recorder filters
        // by the names given. Names listed that do not turn up in the result prove that such an
        // event did not occur.
        return only.size() ? events.take(only) : events.take();
    }
};

// The hand the feeder writes for hand 1234567 at table Mercury.
const char* const kWorkedHand = R"(Texas Hold'em $0.50-$1 NL (real money), hand #1234567
Table Mercury, 5 Mar 2012 2:07 PM

Seat 1: alice ($50 in chips)
Seat 2: bob [ AS,KD ] ($25 in chips)
Seat 4: carol ($100 in chips)
ANTES/BLINDS
bob posts blind ($0.25), carol posts blind ($0.50).

PRE-FLOP
alice folds, bob calls $0.25, carol checks.

FLOP [board cards 2C,7H,10S ]
bob checks, carol bets $1, bob folds.

SHOWDOWN
carol wins $1.90.

SUMMARY
Dealer: alice
Pot: $2, (including rake: $0.10)
alice loses $0
bob loses $0.50
carol bets $1.50, collects $1.90, net $0.40


)";

// A converted hand with the given game line, seats, posts and actions.
wxString converted(const wxString& game, const wxString& posts, const wxString& preflop = "alice folds.",
                   const wxString& streets = "")
{
    // Builds a hand of three seats with alice as dealer. The text in streets goes directly before
    // SHOWDOWN, so a caller has to end it with its own blank line, as "FLOP [...]\nalice bets
    // $1.\n\n" does. The dealer line has to stay in the template, because the parser holds the
    // lines of the play until it knows the dealer.
    return game + "\nTable Alpha, 15 Dec 2026 3:05 PM\n\nSeat 1: alice ($50 in chips)\nSeat 2: bob ($25 in chips)\n"
                  "Seat 3: carol ($100 in chips)\nANTES/BLINDS\n" +
           posts + "\n\nPRE-FLOP\n" + preflop + "\n\n" + streets +
           "SHOWDOWN\ncarol wins $1.\n\nSUMMARY\nDealer: alice\nPot: $1\n\n\n";
}

} // namespace

// Checks two outputs of one run: the events and the lines passed on as the hand's text. The
// amounts can be followed by hand: bob puts in 0.25 + 0.25, carol 0.50 + 1, together 2; less the
// rake of 0.10 carol wins 1.90.
TEST_F(OnGameConverted, TheWorkedHandGivesItsEventsAndItsTextOnce)
{
    OnGameHandHistory parser;
    ParserEvents events(parser);
    std::vector<std::string> lines;
    // Receives the line signal and appends each line to a vector outside itself. It keeps only a
    // pointer, so the vector has to live as long as the connection does.
    struct Sink
    {
        std::vector<std::string>* out;
        void line(wxString l) { out->push_back(l.utf8_string()); }
    } sink{&lines};
    // Declared after the parser and the sink and therefore destroyed before both, so the container
    // of the connection does not outlive the objects the connection refers to.
    SlotContainer slots;
    slots += parser.sigLine.connect(&sink, &Sink::line);
    feedText(parser, kWorkedHand);
    // In the action events the first number is the kind of action: 1 fold, 2 check, 3 call, 4 bet
    // and 5 raise, as the action cases further down show. The amount follows, then the all-in
    // mark. Bob's call counts 0.25, what he adds to his blind, not the 0.50 he has in.
    EXPECT_EQ(events.take(), (std::vector<std::string>{
                                 "HandBegin(1234567|2012-03-05 14:07:00|0)",
                                 "HandInfo(Holdem|Cash|Mercury, |$0.50 NL||0)",
                                 "Player(1|alice|50)",
                                 "Player(2|bob|25)",
                                 "Dealt(bob|As Kd)",
                                 "Player(4|carol|100)",
                                 // The blinds go out at the first "PRE-FLOP", the button
                                 // when the held lines come back behind the dealer line.
                                 "Small(bob|0.25)",
                                 "Big(carol|0.5)",
                                 "Button(1)",
                                 "ActionBegin",
                                 "Preflop(alice|1|0|0)",
                                 "Preflop(bob|3|0.25|0)",
                                 "Preflop(carol|2|0|0)",
                                 "Flop(2c 7h Ts)",
                                 "FlopAct(bob|2|0|0)",
                                 "FlopAct(carol|4|1|0)",
                                 "FlopAct(bob|1|0|0)",
                                 "ActionEnd",
                                 "Winner(carol|1.9)",
                                 "HandEnd(2|0.1)",
                             }));
    // Every line once, in the file's order, the game and table lines together.
    const std::string text = [&] {
        // Joins the received lines into one text, so that the checks below can count words and
        // compare positions across line borders.
        std::string all;
        for (const std::string& l : lines)
            all += l + "\n";
        return all;
    }();
    // The lines from the pre-flop on are held and read again once the dealer is known. A count of
    // 1 shows that this second reading does not send them out a second time.
    EXPECT_EQ(vltest::countOf(text, "PRE-FLOP"), 1);
    EXPECT_EQ(vltest::countOf(text, "Dealer: alice"), 1);
    // Stops the test before lines[1] is read from a vector that is too short.
    ASSERT_GE(lines.size(), 2u);
    // Game line and table line arrive as one signal with a line break inside, not as two.
    EXPECT_EQ(lines[1], "Texas Hold'em $0.50-$1 NL (real money), hand #1234567\nTable Mercury, 5 Mar 2012 2:07 PM");
    // A text that is not found has the largest possible position, so a missing second word would
    // pass these comparisons. For "PRE-FLOP" and "Dealer: alice" the counts above rule that out.
    EXPECT_LT(text.find("ANTES/BLINDS"), text.find("PRE-FLOP"));
    // The dealer line is needed before the play can be read, yet in the text it keeps its place in
    // the summary, behind the showdown.
    EXPECT_LT(text.find("SHOWDOWN"), text.find("Dealer: alice"));
}

// Covers how the game line alone decides the limit name, the hand number and the tournament data,
// and which game lines start no hand.
TEST_F(OnGameConverted, GameLinesGiveLimitsNumbersAndTables)
{
    // No-limit and pot-limit cash games are named by the lower amount, "$0.50 NL", and fixed limit
    // by both, "$1/$2". For the tournament the stakes are halved into blinds: $10-$20 gives 5/10.
    // The middle part of a number such as R5-100-3 is put behind the table name; a plain number
    // leaves that place empty.
    const struct
    {
        const char* game;
        const char* info;
    } cases[] = {
        {"Texas Hold'em $0.50-$1 NL (real money), hand #R5-100-3", "HandInfo(Holdem|Cash|Alpha, 100|$0.50 NL||0)"},
        {"Texas Hold'em $1-$2 (real money), hand #77", "HandInfo(Holdem|Cash|Alpha, |$1/$2||0)"},
        {"Texas Hold'em $1-$2 PL (6 max) (real money), hand #77", "HandInfo(Holdem|Cash|Alpha, |$1 PL (6 max)||0)"},
        {"Texas Hold'em $10-$20 NL (real money), hand #R5-9-1 Tournament 77 Buy-In: $5+$0.50",
         "HandInfo(Holdem|Tournament|Alpha, 9|$5+$0.50|5/10  NL|77|0)"},
        {"Omaha Hi $1-$2 (real money), hand #77", "HandInfo(Omaha|Cash|Alpha, |$1/$2 Hi||0)"},
        {"Omaha Hi/Lo $1-$2 (real money), hand #77", "HandInfo(Omaha|Cash|Alpha, |$1/$2 Hi/Lo||0)"},
    };
    // The posts are the same in each case, so the differences between the expected strings come
    // from the game line.
    for (const auto& c : cases)
        EXPECT_EQ(parse(converted(c.game, "bob posts blind ($1), carol posts blind ($2)."), {"HandInfo"}).front(), c.info)
            << c.game;

    // The three parts of R5-100-3 become one number: 5, then 100, then 3 written as 0003, read
    // together as 51000003. The table line's 3:05 PM gives 15:05:00.
    EXPECT_EQ(parse(converted("Texas Hold'em $0.50-$1 NL (real money), hand #R5-100-3",
                              "bob posts blind ($0.25), carol posts blind ($0.50)."),
                    {"HandBegin"}),
              std::vector<std::string>{"HandBegin(51000003|2026-12-15 15:05:00|0)"});
    // A game line without stakes is no hand start: the hand is dropped whole.
    EXPECT_TRUE(parse(converted("Texas Hold'em  (real money), hand #1234567", "bob posts blind ($1).")).empty());
    // This line has stakes and is taken for a game line, but its game is unknown. HandBegin is in
    // the filter to show that the warning comes instead of a hand.
    EXPECT_EQ(parse(converted("Seven Card Stud $1-$2 (real money), hand #1", "bob posts blind ($1)."),
                    {"Warning", "HandBegin"}),
              std::vector<std::string>{"Warning(Unrecognized game type: Seven Card Stud $1-$2 (real money), hand #1)"});
}

// Posts are collected before they are named, since the text says "posts blind" for small, big and
// dead blinds alike; the kind follows from the amounts and the order. Two equal posts of 0.10 show
// the order at work: the first is the small blind, the second the big one.
TEST_F(OnGameConverted, PostsGoThroughTheBlindBuffer)
{
    const struct
    {
        const char* posts;
        std::vector<std::string> events;
    } cases[] = {
        // The larger second post makes the big blind, the first the small one.
        {"alice posts blind ($0.25), bob posts blind ($0.50).",
         {"Small(alice|0.25)", "Big(bob|0.5)"}},
        // A third post of the big blind while one is buffered is dead.
        {"alice posts blind ($0.25), bob posts blind ($0.50), carol posts blind ($0.50).",
         {"Small(alice|0.25)", "Big(bob|0.5)", "Dead(carol|0.5)"}},
        // A single post is the big blind, whatever it is.
        {"alice posts blind ($0.10).", {"Big(alice|0.1)"}},
        {"alice posts blind ($0.10), bob posts blind ($0.10).", {"Small(alice|0.1)", "Big(bob|0.1)"}},
        {"nobody posts blind ($0.25).", {"Error(Invalid player encountered: nobody (hand #77))"}},
    };
    // The filter names all the kinds a post can get here, so a post that is reported twice or
    // under a wrong kind makes the comparison fail.
    for (const auto& c : cases)
        EXPECT_EQ(parse(converted("Texas Hold'em $0.25-$0.50 NL (real money), hand #77", c.posts),
                        {"Small", "Big", "Dead", "Error"}),
                  c.events)
            << c.posts;
    // The larger post renames the limit.
    EXPECT_EQ(parse(converted("Texas Hold'em $0.25-$0.50 NL (real money), hand #77",
                              "alice posts blind ($0.25), bob posts blind ($0.50)."),
                    {"HandInfo"})
                  .front(),
              "HandInfo(Holdem|Cash|Alpha, |$0.25 NL||0)");
}

// Carol has no post in these hands, so her amounts are what she puts in pre-flop: "raises $1 to
// $2" counts 2, the total, and a call without an amount counts 0.5, the big blind she has to
// match. On the flop nothing is in yet, so the first bet is a bet and only the second becomes a
// raise.
TEST_F(OnGameConverted, ActionsBetsAsRaisesAllinsAndCardLines)
{
    const wxString game = "Texas Hold'em $0.25-$0.50 NL (real money), hand #77";
    const wxString posts = "alice posts blind ($0.25), bob posts blind ($0.50).";
    const struct
    {
        const char* preflop;
        const char* streets;
        std::vector<std::string> events;
    } cases[] = {
        // Pre-flop the big blind counts as the first bet.
        {"carol bets $1, alice folds.", "", {"Preflop(carol|5|1|0)", "Preflop(alice|1|0|0)"}},
        {"carol folds.", "FLOP [board cards 2C,7H,10S ]\nalice bets $1, bob bets $2.\n\n",
         {"Preflop(carol|1|0|0)", "FlopAct(alice|4|1|0)", "FlopAct(bob|5|2|0)"}},
        {"carol calls $1 and is all-in.", "", {"Preflop(carol|3|1|1)"}},
        {"carol calls.", "", {"Preflop(carol|3|0.5|0)"}},
        // The all-in mark after the previous action's ", " names no player.
        {"carol calls $1,  and is all-in, alice folds.", "", {"Preflop(carol|3|1|0)", "Preflop(alice|1|0|0)"}},
        {"carol raises $1 to $2.", "", {"Preflop(carol|5|2|0)"}},
        // A word of no action refuses the hand with its line.
        {"carol calls $1, alice dances.", "",
         {"Preflop(carol|3|1|0)", "Error(Invalid action line encountered: carol calls $1, alice dances. (Hand #77))"}},
    };
    // An action line with an unknown word still gives the actions in front of it: carol's call is
    // reported before the error that refuses the hand.
    for (const auto& c : cases)
        EXPECT_EQ(parse(converted(game, posts, c.preflop, c.streets), {"Preflop", "FlopAct", "Error"}), c.events)
            << c.preflop;

    // A board line that holds no cards refuses the hand; after a returned bet it
    // goes to the summary.
    EXPECT_EQ(parse(converted(game, posts, "carol folds.", "FLOP [board cards INVALID FLOP INFORMATION ]\n\n"),
                    {"Error", "HandEnd"}),
              std::vector<std::string>{"Error(Invalid flop line encountered: FLOP [board cards INVALID FLOP "
                                       "INFORMATION ] (Hand #77))"});
    // Bob's big blind of 0.50 faces alice's 0.25, so 0.25 comes back to him. The same flop line
    // that refused the hand above has to raise no error here, since the play is over.
    EXPECT_EQ(parse(converted(game, posts, "carol folds, bob gets back uncalled $0.25.",
                              "FLOP [board cards INVALID FLOP INFORMATION ]\n\n"),
                    {"Error(Invalid", "Uncalled"}),
              std::vector<std::string>{"Uncalled(bob|0.25)"});

    // Card texts are rewritten for the events: the rank 10 becomes T and the suit a small letter,
    // so "10H" gives "Th". The board is read with and without the colon.
    const struct
    {
        const char* text;
        const char* cards;
    } cards[] = {{"Bob shows [ 10H,AS ]", "Th As"}, {"FLOP [board cards: 2C,7H,10S ]", "2c 7h Ts"},
                 {"FLOP [board cards INVALID FLOP INFORMATION ]", ""}};
    for (const auto& c : cards) {
        // The helper can be called without a parser. For a line without cards it returns an empty
        // array; turning that into an error is left to the caller.
        const Array<wxString> got = OnGameHandHistorySqlite::extractCards(c.text);
        wxString joined;
        // Puts a space before each card but the first, so an empty array gives an empty string.
        for (int i = 0; i < got.getSize(); ++i)
            joined += (i ? " " : "") + got.access(i);
        EXPECT_EQ(joined.utf8_string(), c.cards) << c.text;
    }
}

// Winners can be named in the showdown, in the summary or in both, and each has to be reported
// once. In the split, 0.70 + 0.70 is the pot of 1.50 less the rake of 0.10.
TEST_F(OnGameConverted, ShowdownSplitsAndSummaryCollects)
{
    // Shared start of the cases, up to and including the SHOWDOWN line. It has no ANTES/BLINDS
    // line, so the posts are read without that heading too. Carol sits in seat 0 for the button
    // check at the end.
    const wxString head = "Texas Hold'em $0.25-$0.50 NL (real money), hand #77\nTable Alpha, 15 Dec 2026 3:05 PM\n\n"
                          "Seat 1: alice ($50 in chips)\nSeat 2: bob ($25 in chips)\nSeat 0: carol ($100 in chips)\n"
                          "alice posts blind ($0.25), bob posts blind ($0.50).\n\nPRE-FLOP\ncarol calls $0.50.\n\n"
                          "SHOWDOWN\n";
    // A pot line without a rake part gives a rake of 0. With no winner in either place the hand
    // ends in an error and HandEnd does not appear.
    const struct
    {
        const char* showdown;
        const char* summary;
        std::vector<std::string> events;
    } cases[] = {
        {"bob shows [ 10H,AS ], carol shows [ 2C,2D ]\nbob wins $0.70, carol wins $0.70.", "Pot: $1.50, (including rake: $0.10)",
         {"Show(bob|Th As|0)", "Show(carol|2c 2d|0)", "Winner(bob|0.7)", "Winner(carol|0.7)", "HandEnd(1.5|0.1)"}},
        // A winner in the summary only; a showdown winner's collect is not
        // counted twice.
        {"", "Pot: $1.50\ncarol collects $1.40, net $0.90", {"Winner(carol|1.4)", "HandEnd(1.5|0)"}},
        {"carol wins $1.40.", "Pot: $1.50\ncarol collects $1.40, net $0.90", {"Winner(carol|1.4)", "HandEnd(1.5|0)"}},
        {"", "Pot: $1.50", {"Error(No winners found.  Hand #77)"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse(head + c.showdown + "\n\nSUMMARY\nDealer: carol\n" + c.summary + "\n\n\n",
                        {"Show", "Winner", "HandEnd", "Error"}),
                  c.events)
            << c.showdown << " / " << c.summary;
    // Seat 0 is seat 10.
    EXPECT_EQ(parse(head + "\n\nSUMMARY\nDealer: carol\nPot: $1\ncarol collects $1, net $0.50\n\n", {"Button"}),
              std::vector<std::string>{"Button(10)"});
}

// Covers the form of text in which a street's header is acted on only when the following header
// arrives.
TEST_F(OnGameConverted, DeferredStreetsGiveEachHeaderOneLate)
{
    // A "." among the seats: the flop header starts the pre-flop, the turn
    // header reads the flop.
    const wxString text = "Texas Hold'em $0.25-$0.50 NL (real money), hand #77\nTable Alpha, 15 Dec 2026 3:05 PM\n"
                          "Seat 1: alice ($50 in chips)\nSeat 2: bob ($25 in chips)\n.\n"
                          "alice posts blind ($0.25), bob posts blind ($0.50).\n"
                          "FLOP [board cards 2C,7H,10S ]\nalice calls $0.25.\n"
                          "TURN [board cards 2C,7H,10S,5D ]\nalice checks.\n"
                          "RIVER [board cards 2C,7H,10S,5D,6D ]\nSHOWDOWN\nalice wins $1.\n\nSUMMARY\nDealer: bob\n"
                          "Pot: $1\n\n";
    // Followed through the text: alice's call stands behind the FLOP header but is a pre-flop
    // action, her check behind TURN belongs to the flop, and RIVER brings the turn card 5d.
    // Listing Error in the filter shows that the shift refuses nothing.
    EXPECT_EQ(parse(text, {"ActionBegin", "Preflop", "Flop", "FlopAct", "Turn", "HandEnd", "Error"}),
              (std::vector<std::string>{"ActionBegin", "Preflop(alice|3|0.25|0)", "Flop(2c 7h Ts)",
                                        "FlopAct(alice|2|0|0)", "Turn(5d)", "HandEnd(1|0)"}));
}

// A summary has no hand around it and may stand directly before one. The parser has to finish it
// with TnyEnd and then read the hand as if it stood alone.
TEST_F(OnGameConverted, TournamentSummaries)
{
    // The blank lines at the end belong to the text: the hand is appended without a separator, so
    // they are what parts the two.
    const char* const summary = R"(OnGame Tournament Summary
Tournament #: 4242
Started: 2012/03/05 14:00:00
Finished: 2012/03/05 15:30:00
Buyin: $10.00
Fee: $1.00
Table Type: STT SNG
Tourney Type: No Limit
Players: 2

Place: 1, Player: alice, Won: $18.00, 
Place: 2, Player: bob, Won: $0.00, 


)";
    OnGameHandHistory parser;
    ParserEvents events(parser);
    feedText(parser, wxString(summary) + kWorkedHand);
    const std::vector<std::string> got =
        events.take({"TnyBegin", "TnyWhen", "TnyBuyin", "TnyCount", "TnyPlace", "TnyEnd", "HandEnd", "Error"});
    // Buy-in and fee stay separate, 10 and 1. A place without winnings is reported too, with 0.
    EXPECT_EQ(got, (std::vector<std::string>{"TnyBegin(4242)", "TnyWhen(2012-03-05 14:00:00)", "TnyBuyin(10|1)",
                                             "TnyCount(2)", "TnyPlace(alice|1|18|0)", "TnyPlace(bob|2|0|0)", "TnyEnd",
                                             "HandEnd(2|0.1)"}));
}

TEST_F(OnGameConverted, AHandWithoutItsDealerLineIsRefusedAtTheNextHand)
{
    // Cut before its summary: the held lines wait for a dealer line that
    // never comes; the next hand's game line refuses the hand and is read.
    const wxString cut = wxString(kWorkedHand).Left(wxString(kWorkedHand).Find("SUMMARY"));
    // The second hand is the worked hand with its number replaced: the text up to "1234567", then
    // 1234568, then what follows the seven old digits. The different number shows which hand the
    // error belongs to: it names 1234567 although the line that triggers it carries 1234568.
    EXPECT_EQ(parse(cut + "\n" + wxString(kWorkedHand).Mid(0).Left(wxString(kWorkedHand).Find("1234567")) + "1234568" +
                        wxString(kWorkedHand).Mid(wxString(kWorkedHand).Find("1234567") + 7),
                    {"HandBegin", "Error", "HandEnd"}),
              (std::vector<std::string>{"HandBegin(1234567|2012-03-05 14:07:00|0)",
                                        "Error(No dealer line found before the hand ended. (Hand #1234567))",
                                        "HandBegin(1234568|2012-03-05 14:07:00|0)", "HandEnd(2|0.1)"}));
    // A reset (the end of the file) refuses it too.
    OnGameHandHistory parser;
    ParserEvents events(parser);
    feedText(parser, cut);
    // No further line arrives here, so only the reset can report the hand that is still held.
    parser.reset();
    EXPECT_EQ(events.take({"Error", "HandEnd"}),
              std::vector<std::string>{"Error(No dealer line found before the hand ended. (Hand #1234567))"});
}

// A P5 hand that begins while a converted hand is half read ends that hand
// with an error, so that it is counted, wherever the cut falls.
TEST_F(OnGameConverted, AP5HandCuttingAConvertedHandShortRefusesIt)
{
    // This hand comes from the fixture folder; an empty result is taken as a missing fixture and
    // skips the test instead of failing it.
    const std::string p5 = vltest::readFile(vltest::fixturesDir() +
                                            "/handhistories/cash/OnGame/Flop/"
                                            "LHE-9max-USD-0.50-1.00-201008.All-in.with.showdown.txt");
    if (p5.empty())
        GTEST_SKIP() << "fixtures not available";
    const wxString worked = kWorkedHand;
    // The cuts lie in four different states of the reading, from the seats to the summary. Which
    // of the two errors comes depends on whether the parser is waiting for the dealer line at that
    // moment.
    const struct
    {
        const char* cutBefore; // the converted hand's text up to this line
        const char* error;
    } cases[] = {
        {"ANTES/BLINDS", "Error(Encountered unexpected end of hand history. (Hand #1234567))"},
        {"PRE-FLOP", "Error(Encountered unexpected end of hand history. (Hand #1234567))"},
        // Its lines wait for the dealer line.
        {"SUMMARY", "Error(No dealer line found before the hand ended. (Hand #1234567))"},
        // Read again with the dealer known, cut in the summary.
        {"carol bets $1.50", "Error(Encountered unexpected end of hand history. (Hand #1234567))"},
    };
    for (const auto& c : cases) {
        // Find gives the first occurrence, so each mark has to be unique up to its cut. "carol
        // bets $1.50" stands only in the summary; "carol bets $1" would already match on the flop.
        const wxString cut = worked.Left(worked.Find(c.cutBefore));
        // Exactly one error stands between the two hands, and the second one still begins and ends
        // normally: the line that cut the first hand short is not lost for the next.
        EXPECT_EQ(parse(cut + wxString::FromUTF8(p5), {"HandBegin", "HandEnd", "Error", "Warning"}),
                  (std::vector<std::string>{"HandBegin(1234567|2012-03-05 14:07:00|0)", c.error,
                                            "HandBegin(57544387261|2010-08-18 18:32:32|16)", "HandEnd(3.4|0.15)"}))
            << c.cutBefore;
    }
}

// The parser has to change from one form to the other and back within a stream. The worked hand is
// reported both times, so the parser itself does not drop a repeated hand number.
TEST_F(OnGameConverted, OneStreamMixingBothForms)
{
    const std::string p5 = vltest::readFile(vltest::fixturesDir() +
                                            "/handhistories/cash/OnGame/Flop/"
                                            "LHE-9max-USD-0.50-1.00-201008.All-in.with.showdown.txt");
    if (p5.empty())
        GTEST_SKIP() << "fixtures not available";
    const auto got = parse(wxString(kWorkedHand) + wxString::FromUTF8(p5) + "\n" + kWorkedHand,
                           {"HandBegin", "HandEnd", "Error", "Warning"});
    EXPECT_EQ(got, (std::vector<std::string>{"HandBegin(1234567|2012-03-05 14:07:00|0)", "HandEnd(2|0.1)",
                                             "HandBegin(57544387261|2010-08-18 18:32:32|16)", "HandEnd(3.4|0.15)",
                                             "HandBegin(1234567|2012-03-05 14:07:00|0)", "HandEnd(2|0.1)"}));

    OnGameHandHistory parser;
    // Starts as true, so the last check proves that the calls below have cleared it.
    bool flag = true;
    // A file name ending in .DB is enough, in capitals too and whatever the text is. The calls
    // after it pass no name and are decided by the text; a game line without stakes is refused
    // there just as in the reading of hands.
    EXPECT_TRUE(parser.supportsHistory("Hands.DB", "anything", flag));
    EXPECT_TRUE(parser.supportsHistory("", "Texas Hold'em $1-$2 (real money), hand #1", flag));
    EXPECT_TRUE(parser.supportsHistory("", "***** History for hand R5-1-2 *****", flag));
    EXPECT_FALSE(parser.supportsHistory("", "Texas Hold'em  (real money), hand #1", flag));
    EXPECT_FALSE(flag);
}
