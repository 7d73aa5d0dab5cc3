// The Yatahay parser: its own text hands through the hand model, the game
// line, the choice between its two grammars, times, tournament numbers,
// rebuys and refusals.
#include "TestSupport.h"

#include "../FullTilt/ParserEvents.h"
#include "../Enet/EnetSamples.h"
#include "../Enet/ModelRun.h"
#include "YatahaySamples.h"
#include "HandModel/HandHistoryDatabase.h"
#include "Sites/Enet/EnetHandHistoryFeeder.h"
#include "Sites/Yatahay/YatahayHandHistory.h"

#include <wx/tokenzr.h>

#include <cstdlib>

using namespace yatahaysamples;
using enetsamples::ModelRun;

namespace {

// Feeds sample hands, whole or with one piece changed, to the parser and checks what comes out at
// one of two levels. throughModel passes the text on to the hand model and gives complete hands
// with their reports, while eventsOf records the parser's own events. A parser carries state from
// hand to hand, such as the grammar in use, the end of the last hand and the time from the file
// name. Tests of that state therefore keep one parser for the whole text, and the case tables make
// a new one for each entry. The time zone is fixed before each test because the expected hand
// times are exact.
class YatahayParsing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The last argument replaces a TZ already set in the environment, and tzset makes the C
        // library take up the new value.
        setenv("TZ", "UTC", 1);
        tzset();
    }
};

// The qualified name reaches the shared helper instead of calling this function again. The parser
// comes from the caller, who can prepare it first, for example with a file name.
ModelRun throughModel(YatahayHandHistory& parser, const wxString& text)
{
    return enetsamples::throughModel(static_cast<HandHistory&>(parser), text);
}

// Runs the text through a parser of its own, so nothing can be set on it beforehand. The list
// picks the events to return, which keeps a case free of those it is not about.
std::vector<std::string> eventsOf(const wxString& text, std::initializer_list<const char*> only)
{
    YatahayHandHistory parser;
    HandHistory& base = parser;
    // Has to listen before the text is fed, as the events are raised during the feeding.
    ParserEvents events(base);
    feedText(base, text);
    return events.take(only);
}

// Changes the first occurrence only; the false turns off replacing them all. The text searched for
// must be in the sample: if it is missing, the copy comes back unchanged and the case runs on the
// original hand.
wxString replaced(const wxString& text, const wxString& from, const wxString& to)
{
    wxString copy = text;
    copy.Replace(from, to, false);
    return copy;
}

} // namespace

TEST_F(YatahayParsing, TextHandsAreWholeInTheHandModel)
{
    YatahayHandHistory parser;
    // The first sample is wrapped in a wxString because two C strings cannot be joined with +.
    const ModelRun run = throughModel(parser, wxString(kCash) + "\n" + kTournament);
    EXPECT_TRUE(run.reports.empty()) << ::testing::PrintToString(run.reports);
    // Fatal, because both hands are indexed below.
    ASSERT_EQ(run.complete, 2);
    EXPECT_EQ(run.hands[0].hand_no, "123");
    EXPECT_EQ(run.hands[0].table_type, "Cash");
    EXPECT_EQ(run.hands[1].table_type, "Tournament");
    EXPECT_EQ(run.hands[1].tourney_no, "777");
    // 21:05:33 in July: the summer hour is taken off.
    EXPECT_EQ(run.hands[0].date.Format("%Y-%m-%d %H:%M:%S", wxDateTime::UTC), "2014-07-12 20:05:33");
}

// The table's name decides between cash and tournament: "Sit and Go" or "Guaranteed" makes a
// tournament, and "6 max" or "HU" adds the seat count to the limit. No limit and pot limit show
// the big blind alone, so $0.05/$0.10 becomes "$0.10 NL", while fixed limit shows both amounts,
// with $1.00/$2.00 shortened to "$1/$2" and $.25 filled out to "$0.25".
TEST_F(YatahayParsing, GameLinesGiveGameNumberAndLimit)
{
    const struct
    {
        const char* table;
        const char* game;
        // A tournament's event has the buy-in where cash has the limit, then the blinds and the
        // tournament number.
        const char* info;
    } cases[] = {
        {"Aces 3", "Holdem NL - $0.05/$0.10 - x - Game #123", "HandInfo(Holdem|Cash|Aces 3|$0.10 NL||0)"},
        {"Aces 3", "Holdem NL - 0.05/0.10 - x - Game #123", "HandInfo(Holdem|Cash|Aces 3|$0.10 NL||0)"},
        {"Aces 3", "Omaha H-L PL - $1/$2 - x - Game #1", "HandInfo(Omaha|Cash|Aces 3|$2 PL Hi/Lo||0)"},
        {"Aces 3", "Omaha PL - $1/$2 - x - Game #1", "HandInfo(Omaha|Cash|Aces 3|$2 PL Hi||0)"},
        {"Aces 3", "Holdem FL - $1.00/$2.00 - x - Game #1", "HandInfo(Holdem|Cash|Aces 3|$1/$2||0)"},
        {"Aces 3", "Holdem FL - $.25/$.50 - x - Game #1", "HandInfo(Holdem|Cash|Aces 3|$0.25/$0.50||0)"},
        {"Aces 6 max 3", "Holdem NL - $1/$2 - x - Game #1", "HandInfo(Holdem|Cash|Aces 6 max 3|$2 NL (6 max)||0)"},
        {"Aces HU 3", "Holdem NL - $1/$2 - x - Game #1", "HandInfo(Holdem|Cash|Aces HU 3|$2 NL (2 max)||0)"},
        {"$5 + $0.50 Sit and Go 3", "Holdem NL - 10/20 - x - Game #1",
         "HandInfo(Holdem|Tournament|$5 + $0.50 Sit and Go 3|$5+$0.50|10/20|9|0)"},
        {"$5 Guaranteed 3", "Holdem NL - 10/20 - x - Game #1",
         "HandInfo(Holdem|Tournament|$5 Guaranteed 3|$0+|10/20|9|0)"},
    };
    for (const auto& c : cases) {
        // The header alone is enough for the event; no seats or actions follow. The tournament
        // line is there for cash tables too, and its 9 must not show up in their events.
        const wxString text = "Sat Jul 12 2014 @ 21:05:33\n" + wxString(c.table) + "\nTournament#9\n" + c.game + "\n";
        const std::vector<std::string> info = eventsOf(text, {"HandInfo("});
        // Fatal, since the first event is read next.
        ASSERT_EQ(info.size(), 1u) << c.game;
        std::string expected = c.info;
        if (expected.find("|Cash|") != std::string::npos)
            expected = expected.replace(expected.rfind("||0)"), 4, "||0)");
        EXPECT_EQ(info[0], expected) << c.table << " / " << c.game;
    }
}

TEST_F(YatahayParsing, FirstRecognisedLinePicksTheGrammar)
{
    // Three unknown lines, then a converted hand: the rest goes to the
    // converted-hand grammar, text lines in it too.
    EnetHandHistoryFeeder feeder(network_winning);
    // Takes the converted text from the feeder itself, so the parser is tested on what that feeder
    // really writes.
    wxString converted = feeder.convertLine(enetsamples::cashHand("55", "", "", ""));
    converted.Replace("\r", "");
    // The lambda gives this text a parser of its own that is gone before the next part begins.
    const ModelRun mixed = [&] {
        YatahayHandHistory parser;
        return throughModel(parser, "\nx\ny\nz\n" + converted);
    }();
    // Refused once: nothing more of the unknown lines reaches the import.
    EXPECT_EQ(mixed.reports, (std::vector<std::string>{"Error(Unknown file type.)"}));
    EXPECT_EQ(mixed.complete, 1);

    // After a refused hand the lines up to the next hand stay with the
    // grammar of the file.
    YatahayHandHistory parser;
    // The first copy is refused for its flop of a single card, and the second is intact. One
    // report in all means that the lines left over from the refused hand were not reported as
    // well.
    const ModelRun refused =
        throughModel(parser, replaced(converted, "*** FLOP *** [Th 7d 2c]", "*** FLOP *** [Th]") + converted);
    EXPECT_EQ(refused.reports.size(), 1u) << ::testing::PrintToString(refused.reports);
    EXPECT_EQ(refused.complete, 1);

    // Starts as true so that the false expected below can only have been written by one of the
    // calls.
    bool flag = true;
    YatahayHandHistory recognise;
    // The two raw lines differ only in the player's name: the one with "joe" is accepted, the one
    // with "ABC-joe" is declined.
    const std::string enet = enetsamples::line({enetsamples::player(0, "ABC-joe", "1")});
    const std::string winning = enetsamples::line({enetsamples::player(0, "joe", "1")});
    EXPECT_TRUE(recognise.supportsHistory("a.phh", wxString(winning), flag));
    EXPECT_FALSE(recognise.supportsHistory("a.phh", wxString(enet), flag));
    EXPECT_FALSE(flag);
    // For text files the first line decides. A converted hand of this network and a date line are
    // both accepted, a converted hand of the Enet network is not.
    EXPECT_TRUE(recognise.supportsHistory("a.txt", "Winning Poker Network Game #1: x", flag));
    EXPECT_TRUE(recognise.supportsHistory("a.txt", "Sat Jul 12 2014 @ 21:05:33", flag));
    EXPECT_FALSE(recognise.supportsHistory("a.txt", "Enet Network Game #1: x", flag));
}

TEST_F(YatahayParsing, HandTimesFollowTheGameDuration)
{
    // Two hands with one date line time: the second starts when the first
    // ended (1:05 later). January: no summer hour.
    wxString two = replaced(kCash, "Sat Jul 12 2014", "Sun Jan 12 2014");
    // The argument is worked out before anything is appended, so it copies the first hand alone.
    // The text then holds #123 and #124, both dated 21:05:33.
    two += replaced(two, "Game #123", "Game #124");
    // One parser for both hands, because the second start is reckoned from the end of the first:
    // 21:05:33 plus 65 seconds is 21:06:38.
    YatahayHandHistory parser;
    const ModelRun run = throughModel(parser, two);
    ASSERT_EQ(run.complete, 2) << ::testing::PrintToString(run.reports);
    EXPECT_EQ(run.hands[0].date.Format("%H:%M:%S", wxDateTime::UTC), "21:05:33");
    EXPECT_EQ(run.hands[1].date.Format("%H:%M:%S", wxDateTime::UTC), "21:06:38");
}

TEST_F(YatahayParsing, TournamentNumberFromTheFileName)
{
    // Without this line the hand has no number of its own, and the parser must turn to the file
    // name.
    const wxString hand = replaced(kTournament, "Tournament#777\n", "");
    YatahayHandHistory parser;
    bool flag = true;
    // More than a question here: the parser keeps the time it finds in the name, so this call has
    // to come before the feeding.
    ASSERT_TRUE(parser.supportsHistory("/hh/$5 + $0.50 Sit and Go 3 2014-07-12 21;05.txt", hand, flag));
    // eventsOf would make a new parser that has never seen the file name, so its steps are
    // repeated here on the prepared one.
    const std::vector<std::string> info = [&] {
        HandHistory& base = parser;
        ParserEvents events(base);
        feedText(base, hand);
        return events.take({"HandInfo(", "Line(Sun"});
    }();
    ASSERT_GE(info.size(), 1u);
    // The two literals join into one number. The first is the stamp 2014-07-12 21;05 with its
    // separators dropped.
    EXPECT_NE(info[0].find("|201407122105" "00003|0)"), std::string::npos) << info[0];

    // Without a readable stamp the hand is refused, not numbered from nothing.
    YatahayHandHistory unnamed;
    // This parser was never given a file name, so it has no time to build a number from.
    const ModelRun run = throughModel(unnamed, hand);
    ASSERT_EQ(run.reports.size(), 1u);
    EXPECT_EQ(run.reports[0], "Error(No tournament number for hand #124: the file name holds no readable time)");
    EXPECT_EQ(run.complete, 0);
}

namespace {

// The rebuys and hand ends of a parser, in order.
struct RebuyTrace
{
    // The slots are bound to this object's address, so it must stay in place while the parser is
    // fed. It has to be built before the feeding, or early events are missed.
    explicit RebuyTrace(HandHistory& parser)
    {
        s += parser.sigTnySumRebuys.connect(this, &RebuyTrace::rebuy);
        s += parser.sigHandEnd.connect(this, &RebuyTrace::handEnd);
    }
    void rebuy(wxString player, int count, double amount, double chips)
    {
        // %g drops trailing zeros, so ten dollars is traced as 10. The bar closes each entry and
        // keeps the order readable in one string.
        trace += wxString::Format("rebuy %s %d %g %g|", player, count, amount, chips).utf8_string();
    }
    // Only the moment counts here, so the arguments are left unnamed.
    void handEnd(double, double, bool) { trace += "end|"; }
    std::string trace;
    // Declared after the trace and so destroyed before it: the connections are released while the
    // string their handlers write to still exists.
    SlotContainer s;
};

} // namespace

// The sample has a $5 rebuy of Dan's already, and the $10 one is added behind it. The trace turns
// them round: the $10 is counted at once, while the $5 is held back and comes out just before the
// hand's end. Eve's line follows the finished hand and is not held.
TEST_F(YatahayParsing, RebuysDuringAHandCountAfterIt)
{
    // Dan's first rebuy of the hand waits for its end; a second is counted
    // at once; outside a hand, at once. The buy-in is $5: $10 is two.
    const wxString text = replaced(kTournament, "Dan raises 60\n",
                                   "Dan re-buys and receives 3000 chips for $10\nDan raises 60\n") +
                          "Eve re-buys and receives 1500 chips for $5\n";
    YatahayHandHistory parser;
    HandHistory& base = parser;
    RebuyTrace trace(base);
    feedText(base, text);
    EXPECT_EQ(trace.trace, "rebuy Dan 2 10 3000|rebuy Dan 1 5 1500|end|rebuy Eve 1 5 1500|");
}

// Each case spoils one line of the cash sample. Faults found in the seats, button or flop are
// reported with the hand's number added, while a bad game line is quoted whole and has the number
// in it. Play money gives a warning and not an error.
TEST_F(YatahayParsing, RefusedHandsSayWhy)
{
    const struct
    {
        wxString text;
        const char* report;
    } cases[] = {
        {replaced(kCash, "seat #3", "seat #11"),
         "Error(Invalid seat number: Carl (Elko) is in seat #11 [$10.00] (Hand #123))"},
        {replaced(kCash, "Alice has", "Zed has"), "Error(Invalid button value: Zed has the dealer button (Hand #123))"},
        {replaced(kCash, "[Th, 7d, 2c]", "[Th, 7d]"),
         "Error(Invalid flop line encountered: Dealing Flop [Th, 7d] (Hand #123))"},
        {replaced(kCash, " - Real Money - Game #123", " - Game #123"),
         "Error(Invalid game line: Holdem NL - $0.05/$0.10 - Game #123)"},
        {replaced(kCash, "Aces 6 max 3", "Play Money 3"), "Warning(Play money hands not supported)"},
    };
    for (const auto& c : cases) {
        YatahayHandHistory parser;
        // The next hand is read normally.
        const ModelRun run = throughModel(parser, c.text + "\n" + kCash);
        // Further reports are allowed; only the first one is compared.
        ASSERT_GE(run.reports.size(), 1u) << c.text;
        EXPECT_EQ(run.reports[0], c.report);
        // Exactly one complete hand: the spoiled one must not be finished, and the good one behind
        // it must not be lost with it.
        EXPECT_EQ(run.complete, 1) << c.text << ::testing::PrintToString(run.reports);
    }

    // Two hands in a row refused in their header: an error each.
    YatahayHandHistory parser;
    // Without "Real Money" the game line has a field too few, so the hand fails before its first
    // seat is read.
    const wxString bad = replaced(kCash, " - Real Money - Game #123", " - Game #123");
    const ModelRun run = throughModel(parser, bad + "\n" + replaced(bad, "Game #123", "Game #124") + "\n" + kCash);
    // The whole list is compared, so the second refusal must neither be swallowed by the first nor
    // reported twice.
    EXPECT_EQ(run.reports, (std::vector<std::string>{"Error(Invalid game line: Holdem NL - $0.05/$0.10 - Game #123)",
                                                     "Error(Invalid game line: Holdem NL - $0.05/$0.10 - Game #124)"}));
    EXPECT_EQ(run.complete, 1);
}

// Body lines of a Yatahay hand that the whole samples do not hold, each put
// into the cash or the tournament sample, with the events they give.
TEST_F(YatahayParsing, BodyLines)
{
    const struct
    {
        const char* what;
        wxString text;
        // May name events that must not occur: the river case asks for FlopAct too and expects
        // none, which shows that the actions moved to the river.
        std::initializer_list<const char*> only;
        // The full list in order, so a surplus event fails as a missing one does. In an action the
        // second field is its kind (2 for a check, 3 a call, 4 a bet, 5 a raise), then come the
        // amount and a last field that is 1 when the player is all in. "Raises $0.20 to $0.30"
        // therefore gives 5, 0.3 and 0. In the last case the buy-in is $0, so the $10 cannot be
        // divided by it and the count is 1.
        std::vector<std::string> events;
    } cases[] = {
        {"a third post is dead, whatever its kind",
         replaced(kCash, "Carl posts the big blind $0.10\n",
                  "Carl posts the big blind $0.10\nAlice posts the big blind $0.10\n"),
         {"Small(", "Big(", "Dead("},
         {"Small(Bob|0.05)", "Big(Carl|0.1)", "Dead(Alice|0.1)"}},
        {"an all-in bet is a raise",
         replaced(kCash, "Alice bets $0.40\n", "Alice goes all in, bets $9.70\n"),
         {"FlopAct(Alice"},
         {"FlopAct(Alice|5|9.7|1)"}},
        {"an all-in call keeps its amount",
         replaced(kCash, "Carl calls $0.20\n", "Carl goes all in, calls $0.20\n"),
         {"Preflop(Carl"},
         {"Preflop(Carl|3|0.2|1)"}},
        {"a raise to a total is its last amount",
         replaced(kCash, "Alice raises $0.30\n", "Alice raises $0.20 to $0.30\n"),
         {"Preflop(Alice"},
         {"Preflop(Alice|5|0.3|0)"}},
        {"chat is passed over, also when it says \"wins\"",
         replaced(kCash, "Carl checks\n", "Carl said \"Alice wins this\"\nBob said \"he calls\"\nCarl checks\n"),
         {"FlopAct(", "ActionEnd", "Winner("},
         {"FlopAct(Carl|2|0|0)", "FlopAct(Alice|4|0.4|0)", "FlopAct(Carl|1|0|0)", "ActionEnd", "Winner(Alice|0.65)"}},
        {"a river line read on the flop is the river",
         replaced(kCash, "Carl checks\nAlice bets $0.40\n", "Dealing River [Ks]\nCarl checks\nAlice bets $0.40\n"),
         {"River(", "RiverAct(", "FlopAct("},
         {"River(Ks)", "RiverAct(Carl|2|0|0)", "RiverAct(Alice|4|0.4|0)", "RiverAct(Carl|1|0|0)"}},
        {"a high half of the pot",
         replaced(kCash, "Alice wins $0.65 from the pot\n", "Alice wins High $0.65 from the pot\n"),
         {"Winner("},
         {"Winner(Alice|0.65)"}},
        {"shown pocket cards",
         replaced(kCash, "Game Lasted", "Carl's pocket cards were [7h, 7s]\nGame Lasted"),
         {"Show("},
         {"Show(Carl|7h 7s|0)"}},
        {"a rebuy where the buy-in is below a cent counts once",
         replaced(replaced(kTournament, "$5 + $0.50 Sit and Go", "$0 + $0 Sit and Go"), "for $5\n", "for $10\n"),
         {"TnyRebuys("},
         {"TnyRebuys(Dan|1|10)"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(eventsOf(c.text, c.only), c.events) << c.what;
}
