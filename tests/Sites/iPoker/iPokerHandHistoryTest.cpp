// The iPoker text parser: header lines, the events of a hand, the shapes of
// hands that end early or are read twice, tournament summaries, and the
// recognition of the network's files.
#include "TestSupport.h"
#include "TourneyTypeEvent.h"

#include "../FullTilt/ParserEvents.h"
#include "Sites/iPoker/iPokerHandHistory.h"

#include <string>
#include <vector>

namespace {

using Events = std::vector<std::string>;

// The events the shared recorder leaves out, in the same list.
class MoreEvents
{
public:
    // Connects the four handlers as soon as the object exists, so it has to be built before any
    // text is fed. The first three signals write into the caller's list, which puts them in true
    // order among the events recorded there; the list is held by reference and must outlive this
    // object.
    MoreEvents(HandHistory& parser, Events& into) : m_into(into)
    {
        m_slots += parser.sigSetFlags.connect(this, &MoreEvents::flags);
        m_slots += parser.sigForceRetry.connect(this, &MoreEvents::retry);
        m_slots += parser.sigTnyEndAtXPlayers.connect(this, &MoreEvents::endAt);
        m_slots += parser.sigLine.connect(this, &MoreEvents::line);
    }
    // Raw text lines are kept apart from the events, so an expected event list need not repeat the
    // text of the hand.
    std::vector<std::string> lines;

private:
    void flags(int f) { m_into.push_back("SetFlags(" + std::to_string(f) + ")"); }
    void retry() { m_into.push_back("ForceRetry"); }
    void endAt(int n) { m_into.push_back("EndAt(" + std::to_string(n) + ")"); }
    // Stored as UTF-8; a test that feeds a line back must decode it with wxString::FromUTF8.
    void line(wxString text) { lines.push_back(text.utf8_string()); }
    Events& m_into;
    SlotContainer m_slots;
};

// One parser with its recorders. Member order matters: members are built from top to bottom, so
// the parser exists before the recorders connect to it, and the event list in events exists before
// more takes a reference to it. Destruction runs the other way, with the parser last.
struct Parsing
{
    iPokerHandHistory parser;
    ParserEvents events{parser};
    MoreEvents more{parser, events.events};
    // Feeds text and returns the recorded events. It can be called again on the same object, and
    // the parser then keeps what it learned from earlier text. An empty prefix list means no
    // filter rather than no events.
    Events feed(const wxString& text, std::initializer_list<const char*> prefixes = {})
    {
        feedText(parser, text);
        return prefixes.size() == 0 ? events.take() : events.take(prefixes);
    }
};

// The sample hand most tests build on. The pot adds up: $0.02 each before the flop, $0.04 each on
// the turn and the $1.08 river raise give $1.20, and less the $0.02 rake that is the $1.18 won.
// Cards are written suit first. The empty last line closes the hand. Other tests replace or search
// for exact pieces of this text, so a change of wording here reaches them too.
const char* const kHand = "GAME #3013573623: Texas Hold'em  NL $0.01/$0.02 2011-11-04 18:46:19\n"
                          "Table Alfeld\n"
                          "Seat 3: Player3 ($0.88 in chips) DEALER\n"
                          "Seat 6: Player6 ($1.12 in chips)\n"
                          "Seat 10: Hero ($1.00 in chips)\n"
                          "Player6: Post SB $0.01\n"
                          "Hero: Post BB $0.02\n"
                          "*** HOLE CARDS ***\n"
                          "Dealt to Hero [H3 CJ]\n"
                          "Player3: Fold\n"
                          "Player6: Call $0.01\n"
                          "Hero: Check\n"
                          "*** FLOP *** [D10 H7 H6]\n"
                          "Player6: Check\n"
                          "Hero: Check\n"
                          "*** TURN *** [C5]\n"
                          "Player6: Bet $0.04\n"
                          "Hero: Call $0.04\n"
                          "*** RIVER *** [C10]\n"
                          "Player6: Raise (NF) Allin $1.08\n"
                          "Hero: Fold\n"
                          "*** SUMMARY ***\n"
                          "Total pot $1.20 Rake $0.02\n"
                          "Hero: Mucks [H3 CJ]\n"
                          "Player6: wins $1.18\n"
                          "\n";

// Derives a variant of a sample text. Every occurrence is replaced, so a from that appears in two
// seat lines changes both seats.
wxString replaced(const wxString& text, const wxString& from, const wxString& to)
{
    wxString out = text;
    // A from that no longer occurs would leave the sample unchanged, and the test would then check
    // the wrong text; this makes it fail with the missing piece named.
    EXPECT_GT(out.Replace(from, to), 0u) << from;
    return out;
}

} // namespace

// Pins the complete, unfiltered event order. The dealer's Button follows that seat's Player, the
// blinds come before ActionBegin, and ActionEnd comes with the summary. Pot and rake stand before
// the winner in the text but are reported last, in HandEnd. The second field of an action tells
// its kind: 1 fold, 2 check, 3 call, 4 bet, 5 raise. The last field is 1 for the raise marked
// Allin.
TEST(iPokerHandHistory, EventsOfAHand)
{
    Parsing run;
    EXPECT_EQ(run.feed(kHand),
              (Events{"HandBegin(3013573623|2011-11-04 18:46:19|16)", "HandInfo(Holdem|Cash|Alfeld|$0.02 NL||0)",
                      "Player(3|Player3|0.88)", "Button(3)", "Player(6|Player6|1.12)", "Player(10|Hero|1)",
                      "Small(Player6|0.01)", "Big(Hero|0.02)", "ActionBegin", "Dealt(Hero|3h Jc)",
                      "Preflop(Player3|1|0|0)", "Preflop(Player6|3|0.01|0)", "Preflop(Hero|2|0|0)", "Flop(Td 7h 6h)",
                      "FlopAct(Player6|2|0|0)", "FlopAct(Hero|2|0|0)", "Turn(5c)", "TurnAct(Player6|4|0.04|0)",
                      "TurnAct(Hero|3|0.04|0)", "River(Tc)", "RiverAct(Player6|5|1.08|1)", "RiverAct(Hero|1|0|0)",
                      "ActionEnd", "Show(Hero|3h Jc|1)", "Winner(Player6|1.18)", "HandEnd(1.2|0.02)"}));
    // Every non-empty line reaches the hand's text.
    EXPECT_EQ(run.more.lines.size(), 25u);
}

// Feeds just a header and a table line, so a good case stops at HandInfo. Where a refusal happens
// shows in the events: a bad game type, date or hand number gives no HandBegin, while a bad
// tournament number or a play money table is found on the second line, after HandBegin.
TEST(iPokerHandHistory, HeaderLines)
{
    struct
    {
        wxString line;
        wxString table;
        // In a tournament the limit reads <> because no blinds are known yet, and the tournament
        // number is the one after the last comma of the table name, 4711 in "Sit'n'Go 8, 4711".
        // For the Double Up tables the {*N} mark is cut from the name and EndAt reports half of N:
        // 10 gives 5, 6 gives 3, 4 gives 2.
        Events expected;
    } cases[] = {
        {"GAME #1: Texas Hold'em  NL $1.00/$2.00 2012-01-02 10:00:00", "Table T",
         {"HandBegin(1|2012-01-02 10:00:00|16)", "HandInfo(Holdem|Cash|T|$2 NL||0)"}},
        {"GAME #2: Omaha  Hi-Lo  L $.50/$1 2012-01-02 10:00:00", "Table T",
         {"HandBegin(2|2012-01-02 10:00:00|16)", "HandInfo(Omaha|Cash|T|$0.50/$1 Hi/Lo||0)"}},
        {"GAME #3: Omaha  PL $0.50/$1.00 2012-01-02 10:00:00", "Table T",
         {"HandBegin(3|2012-01-02 10:00:00|16)", "HandInfo(Omaha|Cash|T|$1 PL Hi||0)"}},
        {"GAME #4: Texas Hold'em  NL  Tournament 2012-01-02 10:00:00",
         "Table Sit'n'Go 8, 4711 (Tournament: Sit'n'Go 8 Buy-In: $5+$0.50)",
         {"HandBegin(4|2012-01-02 10:00:00|16)", "HandInfo(Holdem|Tournament|Sit'n'Go 8, 4711|$5+$0.50|<> NL|4711|0)"}},
        {"GAME #5: Texas Hold'em  NL  Tournament 2012-01-02 10:00:00",
         "Table Double Up {*10}, 12, 4711 (Tournament: Double Up Buy-In: $5+$0.50)",
         {"HandBegin(5|2012-01-02 10:00:00|16)", "EndAt(5)",
          "HandInfo(Holdem|Tournament|Double Up, 12, 4711|$5+$0.50|<> NL|4711|0)"}},
        {"GAME #6: Texas Hold'em  NL  Tournament 2012-01-02 10:00:00",
         "Table Double Up {*6}, 12, 4711 (Tournament: Double Up Buy-In: $5+$0.50)",
         {"HandBegin(6|2012-01-02 10:00:00|16)", "EndAt(3)",
          "HandInfo(Holdem|Tournament|Double Up, 12, 4711|$5+$0.50|<> NL|4711|0)"}},
        {"GAME #7: Texas Hold'em  NL  Tournament 2012-01-02 10:00:00",
         "Table Double Up {*4}, 12, 4711 (Tournament: Double Up Buy-In: $5+$0.50)",
         {"HandBegin(7|2012-01-02 10:00:00|16)", "EndAt(2)",
          "HandInfo(Holdem|Tournament|Double Up, 12, 4711|$5+$0.50|<> NL|4711|0)"}},
        {"GAME #8: Texas Hold'em  NL $1/$2 22-Jan-2011 21:25:31", "Table T",
         {"HandBegin(8|2011-01-22 21:25:31|16)", "HandInfo(Holdem|Cash|T|$2 NL||0)"}},
        // Refusals.
        {"GAME #9: GAMETYPE: PL $2/$4$2/$4 2019-05-26 20:10:33", "Table T",
         {"Error(Unknown gametype. Please Contact Support. (GAME #9: GAMETYPE: PL $2/$4$2/$4 2019-05-26 20:10:33))"}},
        {"GAME #10: Razz $1/$2 2012-01-02 10:00:00", "Table T", {"Warning(Unrecognized game type: Razz)"}},
        {"GAME #11:NL", "Table T", {"Error(Invalid hand history line: GAME #11:NL)"}},
        {"GAME #12: Texas Hold'em  NL $1/$2 18:05:2021 18:26:13", "Table T",
         {"Error(Invalid date specified in hand history (Hand #12))"}},
        {"GAME #13x: Texas Hold'em  NL $1/$2 2012-01-02 10:00:00", "Table T", {"Error(Invalid hand number: 13x)"}},
        {"GAME #14: Texas Hold'em  NL  Tournament 2012-01-02 10:00:00",
         "Table Sit'n'Go 8, 47x1 (Tournament: Sit'n'Go 8 Buy-In: $5+$0.50)",
         {"HandBegin(14|2012-01-02 10:00:00|16)", "Error(Invalid tournament number: 47x1 (Hand #14))"}},
        {"GAME #15: Texas Hold'em  NL $1/$2 2012-01-02 10:00:00", "Table (Fun) T",
         {"HandBegin(15|2012-01-02 10:00:00|16)", "Warning(Play money hands are not supported.)"}},
    };
    for (const auto& c : cases) {
        // A new parser for each row, so that no blinds, hand number or error carries over from the
        // row before.
        Parsing run;
        EXPECT_EQ(run.feed(c.line + "\n" + c.table + "\n", {"HandBegin", "HandInfo", "EndAt", "Error", "Warning"}),
                  c.expected)
            << c.line;
    }
}

// The number wraps to 32 bits: 4294967296 - 17 = 4294967279. The text of the hand has to carry the
// same number as the events, so the header line is rewritten as well.
TEST(iPokerHandHistory, ANegativeHandNumberIsReadUnsigned)
{
    Parsing run;
    const Events events = run.feed(replaced(kHand, "GAME #3013573623", "GAME #-17"), {"HandBegin", "HandEnd"});
    EXPECT_EQ(events, (Events{"HandBegin(4294967279|2011-11-04 18:46:19|16)", "HandEnd(1.2|0.02)"}));
    // Must stop the test when it fails, since lines[0] is read next.
    ASSERT_FALSE(run.more.lines.empty());
    // Only the start of the header differs: "GAME #-17" became "Game #4294967279". The rest, with
    // its double space, is untouched.
    EXPECT_EQ(run.more.lines[0], "Game #4294967279: Texas Hold'em  NL $0.01/$0.02 2011-11-04 18:46:19");
    // The rewritten header is read again as it is (a hand parsed a second time).
    Parsing again;
    // The mixed-case "Game #" has to be accepted as a header too, and a number that is already
    // unsigned must come out unchanged.
    EXPECT_EQ(again.feed(wxString::FromUTF8(run.more.lines[0]) + "\nTable T\n", {"HandBegin"}),
              (Events{"HandBegin(4294967279|2011-11-04 18:46:19|16)"}));
}

// Each row changes one thing in the sample hand and looks at the few events that the change
// concerns.
TEST(iPokerHandHistory, HandShapes)
{
    struct
    {
        const char* what;
        // In the rows that join two hands, the first BeforeLast drops the empty last line and the
        // second drops the newline after the winner line. Adding one newline back puts the next
        // header directly below the winner, with no empty line to close the first hand.
        wxString text;
        // Names listed here but absent from expected are part of the check: "HandEnd" in the bad
        // flop row proves that the hand was not completed. The list must not be empty, as feed
        // would then return all events. An initializer_list does not own its elements; they live
        // as long as this local table, so the rows cannot be returned from a function as they are.
        std::initializer_list<const char*> prefixes;
        Events expected;
    } cases[] = {
        {"the third blind is dead whatever its kind; an ante never counts",
         replaced(kHand, "Hero: Post BB $0.02\n",
                  "Hero: Post BB $0.02\nPlayer3: Post Ante $0.01\nPlayer3: Post BB $0.02\nHero: Post DB $0.01\n"),
         {"Small", "Big", "Dead", "Ante"},
         {"Small(Player6|0.01)", "Big(Hero|0.02)", "Ante(Player3|0.01)", "Dead(Player3|0.02)", "Dead(Hero|0.01)"}},
        {"a second dealt line is shown at the pot line",
         replaced(kHand, "Dealt to Hero [H3 CJ]\n", "Dealt to Hero [H3 CJ]\nDealt to Player6 [SA SK]\n"),
         {"Dealt", "Show"},
         {"Dealt(Hero|3h Jc)", "Show(Player6|As Ks|0)", "Show(Hero|3h Jc|1)"}},
        {"a flop line without three cards ends the hand",
         replaced(kHand, "*** FLOP *** [D10 H7 H6]", "*** FLOP *** [H10 DJ]"),
         {"Flop", "Error", "HandEnd"},
         {"Error(Invalid flop line encountered: *** FLOP *** [H10 DJ] (Hand #3013573623))"}},
        {"a seat outside 1 to 10", replaced(kHand, "Seat 6: Player6", "Seat 11: Player6"),
         {"Error", "HandEnd"},
         {"Error(Invalid seat specified: 11 (hand #3013573623))"}},
        {"a player without chips skips the hand", replaced(kHand, "Player6 ($1.12 in chips)", "Player6 ($0.00 in chips)"),
         {"Warning", "HandEnd"},
         {"Warning(Player6 declared zero chips in hand #3013573623)"}},
        {"an error line of the converter", replaced(kHand, "Player6: wins $1.18\n", "Error: No winner found in hand #3013573623\n"),
         {"Error", "HandEnd"},
         {"Error(No winner found in hand #3013573623)"}},
        {"a header before the summary drops the hand and starts the next",
         replaced(kHand, "Hero: Fold\n", "GAME #2: Texas Hold'em  NL $0.01/$0.02 2011-11-04 18:50:00\n"),
         {"HandBegin", "Error", "HandEnd"},
         {"HandBegin(3013573623|2011-11-04 18:46:19|16)", "Error(Encountered unexpected end of hand history. (Hand #3013573623))",
          "HandBegin(2|2011-11-04 18:50:00|16)", "Error(Encountered unexpected end of hand history. (Hand #2))"}},
        {"a header in the summary ends the hand; the next is read",
         wxString(kHand).BeforeLast('\n').BeforeLast('\n') + "\n" + kHand,
         {"HandBegin", "HandEnd", "Error"},
         {"HandBegin(3013573623|2011-11-04 18:46:19|16)", "HandEnd(1.2|0.02)",
          "HandBegin(3013573623|2011-11-04 18:46:19|16)", "HandEnd(1.2|0.02)"}},
        {"a negative header in the summary too",
         wxString(kHand).BeforeLast('\n').BeforeLast('\n') + "\n" + replaced(kHand, "GAME #3013573623", "GAME #-17"),
         {"HandBegin", "HandEnd", "Error"},
         {"HandBegin(3013573623|2011-11-04 18:46:19|16)", "HandEnd(1.2|0.02)",
          "HandBegin(4294967279|2011-11-04 18:46:19|16)", "HandEnd(1.2|0.02)"}},
        {"a speed table is left out of the HUD", replaced(kHand, "Table Alfeld", "Table Speed Alfeld"),
         {"IgnoreInHud", "IgnoreSeat"},
         {"IgnoreInHud(1)", "IgnoreSeat(1)"}},
    };
    for (const auto& c : cases) {
        Parsing run;
        EXPECT_EQ(run.feed(c.text, c.prefixes), c.expected) << c.what;
    }
}

// When a player's whole stack goes in as the big blind, the post does not show the real level. The
// parser then asks for a retry before ActionBegin, and the second reading takes the blinds from
// the earlier hand of the same tournament.
TEST(iPokerHandHistory, ATournamentBigBlindPostedAllInIsReadOnTheRetry)
{
    // The stacks of 1,500 are below the 2,000 big blind; the test raises both to 9,000 before
    // feeding this, so that neither post is all-in and the level 1,000/2,000 can be learned.
    const wxString before = "GAME #1: Texas Hold'em  NL  Tournament 2012-01-02 10:00:00\n"
                            "Table Sit'n'Go 8, 4711 (Tournament: Sit'n'Go 8 Buy-In: $5+$0.50)\n"
                            "Seat 1: A ($1,500.00 in chips)\n"
                            "Seat 2: B ($1,500.00 in chips) DEALER\n"
                            "B: Post SB $1,000.00\n"
                            "A: Post BB $2,000.00\n"
                            "*** HOLE CARDS ***\n"
                            "B: Fold\n"
                            "*** SUMMARY ***\n"
                            "Total pot $3,000.00 Rake $0.00\n"
                            "A: wins $3,000.00\n"
                            "\n";
    // A holds 1,000 and posts 1,000, so the two posts alone would look like blinds of 1,000/1,000.
    const wxString allIn = "GAME #2: Texas Hold'em  NL  Tournament 2012-01-02 10:05:00\n"
                           "Table Sit'n'Go 8, 4711 (Tournament: Sit'n'Go 8 Buy-In: $5+$0.50)\n"
                           "Seat 1: A ($1,000.00 in chips) DEALER\n"
                           "Seat 2: B ($5,000.00 in chips)\n"
                           "B: Post SB $1,000.00\n"
                           "A: Post BB $1,000.00\n"
                           "*** HOLE CARDS ***\n"
                           "B: Call $0.00\n"
                           "*** SUMMARY ***\n"
                           "Total pot $2,000.00 Rake $0.00\n"
                           "B: wins $2,000.00\n"
                           "\n";
    // One parser must serve all three feeds, because the blinds of the first hand have to be
    // remembered.
    Parsing run;
    // Blinds known in the first hand: they price the retried one.
    run.feed(replaced(before, "$1,500.00 in chips", "$9,000.00 in chips"));
    // The first reading stops at the request: HandInfo has no blinds, and neither ActionBegin nor
    // HandEnd follows.
    EXPECT_EQ(run.feed(allIn, {"HandInfo", "SetFlags", "ActionBegin", "ForceRetry", "HandEnd"}),
              (Events{"HandInfo(Holdem|Tournament|Sit'n'Go 8, 4711|$5+$0.50|<> NL|4711|0)", "SetFlags(528)",
                      "ForceRetry"}));
    // ForceRetry is only a request, so the test plays the caller and feeds the same text again.
    // Now HandInfo says 1,000/2,000, while Big still reports the 1,000 that was really posted.
    EXPECT_EQ(run.feed(allIn, {"HandInfo", "SetFlags", "ActionBegin", "Big", "ForceRetry", "HandEnd"}),
              (Events{"HandInfo(Holdem|Tournament|Sit'n'Go 8, 4711|$5+$0.50|1,000/2,000 NL|4711|0)",
                      "Big(A|1000)", "ActionBegin", "HandEnd(2000|0)"}));
}

// A raise marked Allin stays kind 5 with the last field 1, while a bare Allin is kind 6 with that
// field 0. An Allin of $0.00 gives no action. Amounts are not held against the stack: Player6 has
// $1.12, yet $1,234.50 is passed on. Player66 is not seated, and the shared beginning with Player6
// must not make it match.
TEST(iPokerHandHistory, ActionLines)
{
    struct
    {
        const char* line;
        Events expected;
    } cases[] = {
        {"Player6: Raise (NF) Allin $12.50", {"Preflop(Player6|5|12.5|1)"}},
        {"Player6: Raise $3", {"Preflop(Player6|5|3|0)"}},
        {"Player6: Allin $1,234.50", {"Preflop(Player6|6|1234.5|0)"}},
        {"Player6: Allin $0.00", {}},
        {"Player6: Bet $2", {"Preflop(Player6|4|2|0)"}},
        {"Player6: Shows [H3 CJ]", {}},
        {"Player66: Fold", {}},
    };
    for (const auto& c : cases) {
        Parsing run;
        // Cuts the sample hand right after the dealt cards, so the line under test is the first
        // action and the only possible Preflop event.
        const wxString text = wxString(kHand).Left(wxString(kHand).Find("Player3: Fold")) + c.line + "\n";
        EXPECT_EQ(run.feed(text, {"Preflop"}), c.expected) << c.line;
    }
}

// Suit-first cards come out rank first, with 10 written as T: H10 becomes Th. One malformed card
// empties the whole result, so "[H10 DJJ]" gives 0 cards and not 1.
TEST(iPokerHandHistory, CardsAreTurnedFaceFirst)
{
    EXPECT_EQ(iPokerHandHistory::extractCards("*** FLOP *** [H10 DJ C2]").getSize(), 3);
    // The earlier bracket group adds nothing: the result has three cards, not five.
    const Array<wxString> cards = iPokerHandHistory::extractCards("x [a b] [H10 DJ C2]");
    ASSERT_EQ(cards.getSize(), 3);
    EXPECT_EQ(cards.access(0), "Th");
    EXPECT_EQ(cards.access(1), "Jd");
    EXPECT_EQ(cards.access(2), "2c");
    EXPECT_EQ(iPokerHandHistory::extractCards("[H10 DJJ]").getSize(), 0);
    EXPECT_EQ(iPokerHandHistory::extractCards("no cards").getSize(), 0);
}

// The empty line before the places does not end the block; the one after them does. Player1's two
// rebuys cost 2 x 10 = 20, without the fee. A place with no player name gives no event, and an
// empty Won counts as 0. The Finished line gives no event either.
TEST(iPokerHandHistory, TournamentSummaryBlock)
{
    Parsing run;
    EXPECT_EQ(run.feed("iPoker Tournament Summary\n"
                       "Tournament #: 4711\n"
                       "Started: 2014/07/31 21:05:09\n"
                       "Finished: 2014/07/31 23:00:00\n"
                       "Buyin: $10.00\n"
                       "Fee: $1.00\n"
                       "Players: 9\n"
                       "Tourney Type: No Limit\n"
                       "\n"
                       "Place: 1, Player: Player1, Won: $50.00, Rebuys: 2,\n"
                       "Place: 2, Player: , Won: $10.00, Rebuys: 0,\n"
                       "Place: 3, Player: Hero, Won: ,\n"
                       "\n"),
              (Events{"TnyBegin(4711)", "TnyWhen(2014-07-31 21:05:09)", "TnyBuyin(10|1)", "TnyCount(9)",
                      vltest::tourneyTypeEvent("No Limit"), "TnyPlace(Player1|1|50|0)", "TnyRebuys(Player1|2|20)",
                      "TnyPlace(Hero|3|0|0)", "TnyEnd"}));
    // A tournament number that is not digits is refused.
    Parsing bad;
    // TnyBegin is in the filter to show that it never comes: a bad number yields one error and
    // nothing is begun.
    EXPECT_EQ(bad.feed("iPoker Tournament Summary\nTournament #: 47x1\nBuyin: $1\n\n", {"TnyBegin", "Error"}),
              (Events{"Error(Tournament summary not stored: invalid tournament number: 47x1)"}));
}

// A "GAME #" header alone is not enough: a Merge marker after the hole cards, or a further "GAME
// #" on the hole cards line itself, means refusal. The XML heads and the tournament summary are
// accepted without any such header.
TEST(iPokerHandHistory, RecognisesTheNetworksFiles)
{
    struct
    {
        const char* head;
        bool accepted;
    } cases[] = {
        {"GAME #1: Texas Hold'em  NL $1/$2 2012-01-02 10:00:00\nTable T\n*** HOLE CARDS ***\n", true},
        {"GAME #1: x\n*** HOLE CARDS ***\nMERGE_GAME #2", false},
        {"GAME #1: x\n*** HOLE CARDS ***\nMerge Game #2", false},
        {"GAME #1: x\n*** HOLE CARDS *** GAME #2", false},
        {"<session sessioncode=\"1\"><general><mode>real</mode>", true},
        {"<general><ipoints>2.5</ipoints>", true},
        {"<general><ipoints />", true},
        {"iPoker Tournament Summary\n", true},
        {"PokerStars Hand #1: Hold'em", false},
    };
    for (const auto& c : cases) {
        iPokerHandHistory parser;
        // Starts as true so that a refusal has to clear it; the check below would fail if the
        // parser left it alone.
        bool flag = true;
        EXPECT_EQ(parser.supportsHistory("f.txt", c.head, flag), c.accepted) << c.head;
        EXPECT_EQ(flag, c.accepted) << c.head;
    }
}
