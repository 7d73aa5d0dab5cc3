#include "TestSupport.h"

#include "Foundation/Exception.h"
#include "HandModel/HandHistory.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// A parser that only emits what a test tells it to.
class ScriptParser : public HandHistory
{
public:
    ScriptParser(int siteId = 100) : HandHistory("ScriptParser", "PokerStars", siteId) {}
    void nextLine(const wxString&) override {}
    bool supportsHistory(wxString, wxString, bool&) override { return true; }
    void reset() override {}
};

class BareParser : public HandHistory
{
public:
    BareParser() : HandHistory("BareParser", "Nowhere", 1) {}
};

struct HandInfo
{
    wxString game, tableType, tableName, limit, limitReported, tourneyNo;
    int seats;
};

// Records the hand-information and error signals.
struct Recorder
{
    void onInfo(wxString game, wxString tableType, wxString tableName, wxString limit, wxString limitReported,
                wxString tourneyNo, int seats)
    {
        infos.push_back({game, tableType, tableName, limit, limitReported, tourneyNo, seats});
    }
    void onError(wxString text) { errors.push_back(text); }
    void onShowdown(wxString player, Array<wxString>, bool) { showdowns.push_back(player); }

    std::vector<HandInfo> infos;
    std::vector<wxString> errors;
    std::vector<wxString> showdowns;
    SlotContainer slots;
};

wxDateTime at(int hour, int minute, int second)
{
    return wxDateTime(1, wxDateTime::Mar, 2026, hour, minute, second);
}

Array<wxString> cardList(std::initializer_list<const char*> cards)
{
    Array<wxString> list;
    for (const char* card : cards)
        list.append(card);
    return list;
}

// One hand through a parser: the errors it gave and how many times it ended.
struct HandRun
{
    std::vector<wxString> errors;
    int ends = 0;
};

HandRun runHand(const std::function<void(ScriptParser&)>& feed)
{
    ScriptParser parser;
    Recorder rec;
    rec.slots += parser.sigError.connect(&rec, &Recorder::onError);
    HandRun run;
    struct End
    {
        int* n;
        void end(double, double, bool) { ++*n; }
    } counter{&run.ends};
    SlotContainer slots;
    slots += parser.sigHandEnd.connect(&counter, &End::end);
    feed(parser);
    run.errors = rec.errors;
    return run;
}

// A hand that ends without an error (error ""), or is refused with one
// error ending in error and never ends.
void expectOutcome(const HandRun& run, const char* error)
{
    if (*error == 0) {
        EXPECT_TRUE(run.errors.empty()) << run.errors.front();
        EXPECT_EQ(run.ends, 1);
    } else {
        ASSERT_EQ(run.errors.size(), 1u) << error;
        EXPECT_TRUE(run.errors[0].EndsWith(error)) << run.errors[0];
        EXPECT_EQ(run.ends, 0) << "a refused hand has not ended";
    }
}

} // namespace

TEST(HandHistory, LineStackKeepsEmptyLinesAndOrder)
{
    ScriptParser parser;
    EXPECT_FALSE(parser.hasLine());
    EXPECT_EQ(parser.popLine(), "");

    parser.pushLine("A", false);
    parser.pushLine("", false);
    parser.pushLine("B", false);
    parser.pushLine("Y", true);
    parser.pushLine("X", true);
    std::vector<wxString> popped;
    while (parser.hasLine())
        popped.push_back(parser.popLine());
    EXPECT_EQ(popped, (std::vector<wxString>{"X", "Y", "A", "\n", "B"}));

    // A block queued in one call, its empty line written as three newlines.
    parser.pushLine("first\n\n\nsecond", false);
    EXPECT_EQ(parser.popLine(), "first");
    EXPECT_EQ(parser.popLine(), "\n");
    EXPECT_EQ(parser.popLine(), "second");
    EXPECT_FALSE(parser.hasLine());
}

TEST(HandHistory, HandInfoCleansTournamentNumberAndLimitIsReportedTwice)
{
    ScriptParser parser;
    Recorder rec;
    rec.slots += parser.sigHandInfo.connect(&rec, &Recorder::onInfo);

    parser.onHandInfo("Holdem", "Tournament", "T 1", "$10+$1|10/20 NL", "000123", 9);
    parser.onHandInfo("Holdem", "Tournament", "T 1", "10/20 NL", "00042", 9);
    parser.onPlayerInfo(3, "Ann", 100, 0);
    parser.onHandLimit("25/50 NL");

    ASSERT_EQ(rec.infos.size(), 3u);
    EXPECT_EQ(rec.infos[0].tourneyNo, "123");
    EXPECT_EQ(rec.infos[0].limit, "$10+$1|10/20 NL");
    EXPECT_EQ(rec.infos[0].limitReported, "$10+$1|10/20 NL");
    EXPECT_EQ(rec.infos[1].tourneyNo, "42");
    EXPECT_EQ(rec.infos[2].limit, "25/50 NL");
    EXPECT_EQ(rec.infos[2].limitReported, "25/50 NL");
    EXPECT_EQ(rec.infos[2].tableName, "T 1");
    EXPECT_EQ(rec.infos[2].seats, 9);
}

// An error names its hand once; a hand has one error, and after it nothing
// of that hand goes out until the next hand begins.
TEST(HandHistory, ErrorTextGainsTheHandNumberOnce)
{
    ScriptParser parser;
    Recorder rec;
    rec.slots += parser.sigError.connect(&rec, &Recorder::onError);
    int seats = 0;
    int ends = 0;
    SlotContainer counters;
    struct Count
    {
        int* n;
        void player(int, wxString, double, double) { ++*n; }
        void end(double, double, bool) { ++*n; }
    } seatCount{&seats}, endCount{&ends};
    counters += parser.sigPlayerInfo.connect(&seatCount, &Count::player);
    counters += parser.sigHandEnd.connect(&endCount, &Count::end);

    parser.onError("between hands");
    parser.onHandBegin("42", at(10, 0, 0), 0);
    parser.onError("Bad line");
    parser.onError("Another bad line");
    parser.onPlayerInfo(1, "Ann", 10, 0);
    parser.onHandEnd(0, 0, false);
    parser.onHandBegin("43", at(10, 1, 0), 0);
    parser.onError("Bad line in 43");
    parser.onHandBegin("44", at(10, 2, 0), 0);
    parser.onPlayerInfo(1, "Ann", 10, 0);
    parser.onHandEnd(0, 0, false);
    parser.onError("after the hand");

    EXPECT_EQ(rec.errors, (std::vector<wxString>{"between hands", "Bad line (Hand #42)", "Bad line in 43",
                                                 "after the hand"}));
    EXPECT_EQ(seats, 1) << "only hand 44's seat";
    EXPECT_EQ(ends, 1) << "only hand 44's end";
}

TEST(HandHistory, AmountsBeyondTheMoneyColumnsAreTheHandsError)
{
    ScriptParser parser;
    Recorder rec;
    rec.slots += parser.sigError.connect(&rec, &Recorder::onError);
    parser.onHandBegin("42", at(10, 0, 0), 0);
    parser.onPlayerInfo(1, "Ann", 999999999.99, 0);
    parser.onHandBegin("43", at(10, 1, 0), 0);
    parser.onPlayerInfo(1, "Ann", 1e30, 0);
    parser.onHandBegin("44", at(10, 2, 0), 0);
    parser.onWinner("Ann", -1e10, false);
    parser.onHandBegin("45", at(10, 3, 0), 0);
    parser.onHandEnd(std::nan(""), 0, false);
    EXPECT_EQ(rec.errors, (std::vector<wxString>{"Amount out of range: 1e+30 (Hand #43)",
                                                 "Amount out of range: -1e+10 (Hand #44)",
                                                 "Amount out of range: nan (Hand #45)"}));
}

TEST(HandHistory, ShowdownNeedsTheGamesCardCount)
{
    ScriptParser parser;
    Recorder rec;
    rec.slots += parser.sigShowdown.connect(&rec, &Recorder::onShowdown);

    parser.onHandInfo("Holdem", "Cash", "T", "$1 NL", "", 6);
    parser.onShowdown("three", cardList({"Ah", "Kh", "Qh"}), false);
    parser.onShowdown("two", cardList({"Ah", "Kh"}), false);
    parser.onHandInfo("Omaha", "Cash", "T", "$1 PL", "", 6);
    parser.onShowdown("omaha2", cardList({"Ah", "Kh"}), false);
    parser.onShowdown("omaha4", cardList({"Ah", "Kh", "2c", "3c"}), false);

    EXPECT_EQ(rec.showdowns, (std::vector<wxString>{"two", "omaha4"}));
}

TEST(HandHistory, RetryCounterCountsEndsOfOneHandNumber)
{
    ScriptParser parser;
    parser.onHandBegin("7", at(10, 0, 0), 0);
    EXPECT_EQ(parser.onRetry(), 0);
    parser.onHandEnd(0, 0, false);
    parser.onHandBegin("7", at(10, 0, 0), 0);
    EXPECT_EQ(parser.onRetry(), 1);
    EXPECT_EQ(parser.onRetry("7"), 1);
    EXPECT_EQ(parser.onRetry("8"), 0);
    parser.onForceRetry(true);
    EXPECT_EQ(parser.onRetry(), 2);
    parser.onHandBegin("8", at(10, 0, 0), 0);
    EXPECT_EQ(parser.onRetry(), 0);
}

TEST(HandHistory, UnimplementedParserOperationsThrow)
{
    BareParser parser;
    bool flag = true;
    EXPECT_THROW(parser.nextLine("x"), Exception);
    EXPECT_THROW(parser.supportsHistory("f", "h", flag), Exception);
    EXPECT_THROW(parser.reset(), Exception);
    double a = 1, b = 2;
    EXPECT_FALSE(parser.satelliteTicketValue("t", a, b));
    EXPECT_EQ(a, 1);
    EXPECT_TRUE(parser.trimLines());
}

TEST(HandHistory, SizeClassForPlayersAndSeats)
{
    struct Case
    {
        int players, maxSeat;
        bool allow5, allow6;
        const char* expected;
    } cases[] = {
        {2, 2, false, false, " (2 max)"}, {2, 9, false, true, ""}, {5, 5, false, true, " (6 max)"},
        {5, 5, true, true, " (5 max)"},   {5, 5, false, false, ""},       {6, 9, true, true, ""},
        {6, 0, false, true, " (6 max)"},  {7, 0, true, true, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HandHistory::getNMax(c.players, c.maxSeat, true, c.allow5, c.allow6), c.expected)
            << c.players << " players, seat " << c.maxSeat;
}

TEST(HandHistory, TablePeriodsKeepTheirClassWithinAnHour)
{
    const int site = 9100;
    auto cls = [&](const char* table, int players, wxDateTime when) {
        return HandHistory::getTreatAs(site, table, players, 0, when, false, true, true);
    };
    EXPECT_EQ(cls("Alpha", 2, at(10, 0, 0)), " (2 max)");
    // Three players widen the class; a later heads-up hand keeps it.
    EXPECT_EQ(cls("Alpha", 3, at(10, 30, 0)), " (6 max)");
    EXPECT_EQ(cls("Alpha", 2, at(11, 29, 59)), " (6 max)");
    // Exactly an hour after the last hand starts a new period.
    EXPECT_EQ(cls("Alpha", 2, at(12, 29, 59)), " (2 max)");
    // A hand inside the old period's window still joins the newest matching
    // period first; an earlier time within an hour widens it backwards.
    EXPECT_EQ(cls("Alpha", 2, at(11, 45, 0)), " (2 max)");
    // Seven players empty the class for good.
    EXPECT_EQ(cls("Alpha", 7, at(12, 40, 0)), "");
    EXPECT_EQ(cls("Alpha", 2, at(12, 50, 0)), "");
    // Another site with the same table name keeps its own periods.
    EXPECT_EQ(HandHistory::getTreatAs(site + 1, "Alpha", 2, 0, at(12, 50, 0), false, true, true), " (2 max)");
    // Hands without a time only share periods with one another.
    EXPECT_EQ(cls("Beta", 3, wxDateTime()), " (6 max)");
    EXPECT_EQ(cls("Beta", 2, at(10, 0, 0)), " (2 max)");
    EXPECT_EQ(cls("Beta", 2, wxDateTime()), " (6 max)");
}

TEST(HandHistory, ActionBeginWritesTheSizeClassIntoTheLimit)
{
    struct Case
    {
        const char* limit;
        int players;
        const char* expected; // empty: no extra hand-information signal
    } cases[] = {
        {"$0.50 NL", 6, "$0.50 NL (6 max)"},
        {"$0.50 NL (9 max)", 5, "$0.50 NL (6 max)"},
        {"$0.50 NL (6 max)", 2, ""},
        {"$0.50 NL (4 max)", 2, ""},
        {"$0.50 NL", 8, ""},
    };
    int table = 0;
    for (const Case& c : cases)
    {
        ScriptParser parser(9200);
        parser.treatAs(true, false, false);
        Recorder rec;
        rec.slots += parser.sigHandInfo.connect(&rec, &Recorder::onInfo);
        const wxString name = wxString::Format("Table %d", ++table);
        parser.onHandBegin("1", at(9, 0, 0), 0);
        parser.onHandInfo("Holdem", "Cash", name, c.limit, "", 9);
        for (int seat = 1; seat <= c.players; ++seat)
            parser.onPlayerInfo(seat, wxString::Format("P%d", seat), 10, 0);
        parser.onActionBegin(0);
        if (*c.expected == 0)
        {
            EXPECT_EQ(rec.infos.size(), 1u) << c.limit;
            continue;
        }
        ASSERT_EQ(rec.infos.size(), 2u) << c.limit;
        EXPECT_EQ(rec.infos[1].limit, c.expected);
        EXPECT_EQ(rec.infos[1].limitReported, c.limit);
    }

    // A tournament hand of a parser that classes cash tables only is left alone.
    ScriptParser parser(9200);
    parser.treatAs(true, false, false);
    Recorder rec;
    rec.slots += parser.sigHandInfo.connect(&rec, &Recorder::onInfo);
    parser.onHandInfo("Holdem", "Tournament", "T", "10/20 NL", "55", 9);
    parser.onPlayerInfo(1, "A", 10, 0);
    parser.onActionBegin(0);
    EXPECT_EQ(rec.infos.size(), 1u);
}

TEST(HandHistory, RulesStayOffWithoutTheSetting)
{
    ScriptParser parser(9300);
    Recorder rec;
    rec.slots += parser.sigHandInfo.connect(&rec, &Recorder::onInfo);
    parser.onHandInfo("Holdem", "Cash", "T", "$1 NL", "", 6);
    parser.onPlayerInfo(1, "A", 10, 0);
    parser.onPlayerInfo(2, "B", 10, 0);
    parser.onActionBegin(0);
    EXPECT_EQ(rec.infos.size(), 1u);
}

// Every hand has its own error, also one that fails in its header before it
// begins: a header line starts the next hand's account however the one
// before it ended. A hand still open where the next one starts, or where the
// text ends, was cut off.
TEST(HandHistory, EveryHandHasItsOwnErrorAndACutHandIsRefused)
{
    ScriptParser parser;
    Recorder rec;
    rec.slots += parser.sigError.connect(&rec, &Recorder::onError);

    parser.onHandHeader("1");
    parser.onError("Invalid limit/blind information in hand");
    parser.onError("a later line of hand 1");
    parser.onHandHeader("2");
    parser.onError("Invalid limit/blind information in hand");
    parser.onHandHeader();
    parser.onError("Invalid limit/blind information in hand");
    parser.onHandHeader("4");
    parser.onHandBegin("4", at(10, 0, 0), 0);
    parser.onHandHeader("5");
    parser.onHandBegin("5", at(10, 1, 0), 0);
    parser.onTextEnd();
    parser.onTextEnd();

    EXPECT_EQ(rec.errors, (std::vector<wxString>{"Invalid limit/blind information in hand (Hand #1)",
                                                 "Invalid limit/blind information in hand (Hand #2)",
                                                 "Invalid limit/blind information in hand",
                                                 "Encountered unexpected end of hand history. (Hand #4)",
                                                 "Encountered unexpected end of hand history. (Hand #5)"}));
    EXPECT_FALSE(parser.handOpen());
}

// A reader that gives back the line it was just given, over and over, would
// never move on: the line is dropped after a few rounds, as its hand's error.
TEST(HandHistory, ALineGivenBackTimeAfterTimeIsDropped)
{
    ScriptParser parser;
    Recorder rec;
    rec.slots += parser.sigError.connect(&rec, &Recorder::onError);
    parser.pushLine("***** Hand History for Game 1 *****\rPL $0.05/$0.10", false);
    int rounds = 0;
    while (parser.hasLine() && rounds < 100) {
        const wxString line = parser.popLine();
        parser.pushLine(line, false); // the reader does not move on
        ++rounds;
    }
    EXPECT_LT(rounds, 10);
    EXPECT_FALSE(parser.hasLine());
    ASSERT_EQ(rec.errors.size(), 1u);
    EXPECT_TRUE(rec.errors[0].StartsWith("The line cannot be read: ***** Hand History for Game 1")) << rec.errors[0];

    // A line given back once, to be read again, is no loop.
    parser.pushLine("A", false);
    EXPECT_EQ(parser.popLine(), "A");
    parser.pushLine("A", false);
    EXPECT_EQ(parser.popLine(), "A");
    EXPECT_EQ(rec.errors.size(), 1u);
}

// A hand is stored only with a date it can have: one that exists, from 1990
// up to a day past the clock.
TEST(HandHistory, HandDatesOutsideWhatAHandCanHaveAreItsError)
{
    const wxDateTime tomorrow = wxDateTime::Now().ToUTC() + wxTimeSpan::Hours(30);
    const struct
    {
        wxDateTime when;
        const char* error;
    } cases[] = {
        {wxDateTime(1, wxDateTime::Jan, 1990, 0, 0, 0), ""},
        {wxDateTime::Now(), ""},
        {wxDateTime(), "Invalid date (Hand #90001)"},
        {wxDateTime(31, wxDateTime::Dec, 1989, 23, 59, 59), "Invalid date: 1989/12/31 23:59:59 lies before 1990 (Hand #90001)"},
        {wxDateTime(13, wxDateTime::Sep, 45, 19, 0, 0), "Invalid date: 0045/09/13 19:00:00 lies before 1990 (Hand #90001)"},
        {tomorrow, "lies more than a day ahead (Hand #90001)"},
    };
    for (const auto& c : cases) {
        const HandRun run = runHand([&](ScriptParser& parser) {
            parser.onHandBegin("90001", c.when, 0);
            parser.onHandEnd(1, 0, false);
        });
        expectOutcome(run, c.error);
    }
}

// Values the database cannot hold are the hand's error, named with the
// hand and the value: a hand number beyond bigint, a zero character in a
// player's name (in a hand's seats and in a summary's places).
TEST(HandHistory, NumbersAndNamesTheDatabaseCannotHoldAreTheHandsError)
{
    const wxString zero = wxString("Bo") + wxUniChar(0) + "b";
    const struct
    {
        const char* handNo;
        wxString player;
        const char* error; // the end of the error text, "" for none
    } cases[] = {
        {"9223372036854775807", "Bob", ""},
        {"0009223372036854775807", "Bob", ""},
        {"9223372036854775808",
         "Bob", "Invalid hand number: 9223372036854775808 is beyond what the database holds (at most "
                "9223372036854775807)"},
        {"18446744073709551616000", "Bob", "beyond what the database holds (at most 9223372036854775807)"},
        {"90002", zero, "Invalid player name: Bo\\0b holds a zero character (Hand #90002)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.handNo);
        const HandRun run = runHand([&](ScriptParser& parser) {
            parser.onHandBegin(c.handNo, at(12, 0, 0), 0);
            parser.onPlayerInfo(1, c.player, 10, 0);
            parser.onHandEnd(1, 0, false);
        });
        expectOutcome(run, c.error);
    }

    // A summary's place.
    ScriptParser parser;
    Recorder rec;
    rec.slots += parser.sigError.connect(&rec, &Recorder::onError);
    parser.onTnySumBegin("4711", false, true);
    parser.onTnySumPlace(zero, 1, 5, false);
    ASSERT_EQ(rec.errors.size(), 1u);
    EXPECT_EQ(rec.errors[0], "Invalid player name: Bo\\0b holds a zero character (tournament summary #4711)");

    // A summary a reader makes from a hand file is named the same; the hand
    // after it is named by its own number only.
    ScriptParser inFile;
    Recorder told;
    told.slots += inFile.sigError.connect(&told, &Recorder::onError);
    inFile.onTnySumBegin("4711", true, true);
    inFile.onTnySumPlace(zero, 1, 5, false);
    inFile.onHandBegin("42", at(12, 0, 0), 0);
    inFile.onPlayerInfo(1, zero, 10, 0);
    ASSERT_EQ(told.errors.size(), 2u);
    EXPECT_EQ(told.errors[0], "Invalid player name: Bo\\0b holds a zero character (tournament summary #4711)");
    EXPECT_EQ(told.errors[1], "Invalid player name: Bo\\0b holds a zero character (Hand #42)");
}

// A summary is stored only with dates a tournament can have: a date text the
// reader could not read, or a date before 1990 or more than a day ahead, is
// the summary's error, named with the summary, also one a reader makes from a
// hand file (told apart from the hands' refusals); no date at all is no error.
TEST(HandHistory, SummaryDatesOutsideWhatATournamentCanHaveAreItsError)
{
    const struct
    {
        wxDateTime when;
        const char* text;
        const char* error; // "" for none
    } cases[] = {
        {at(12, 0, 0), "2026/03/01 12:00:00", ""},
        {wxDateTime(), "", ""},
        {wxDateTime(), "2009/13/45 10:31:00 ET", "Invalid date: 2009/13/45 10:31:00 ET (tournament summary #4711)"},
        {wxDateTime(1, wxDateTime::Jan, 1970, 10, 31, 0), "1970/01/01 10:31:00",
         "Invalid date: 1970/01/01 10:31:00 lies before 1990 (tournament summary #4711)"},
        {wxDateTime(31, wxDateTime::Dec, 2999, 10, 31, 0), "2999/12/31 10:31:00",
         "Invalid date: 2999/12/31 10:31:00 lies more than a day ahead (tournament summary #4711)"},
    };
    for (const bool fromHand : {false, true})
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (fromHand ? " (from a hand file)" : ""));
        ScriptParser parser;
        Recorder rec;
        rec.slots += parser.sigError.connect(&rec, &Recorder::onError);
        int dates = 0, ends = 0;
        struct Seen
        {
            int* dates;
            int* ends;
            void when(wxDateTime, wxDateTime) { ++*dates; }
            void end() { ++*ends; }
        } seen{&dates, &ends};
        SlotContainer slots;
        slots += parser.sigTnySumWhen.connect(&seen, &Seen::when);
        slots += parser.sigTnySumEnd.connect(&seen, &Seen::end);
        parser.onTnySumBegin("4711", fromHand, true);
        parser.onTnySumWhen(c.when, c.when, c.text, c.text);
        parser.onTnySumEnd();
        if (*c.error == 0) {
            EXPECT_TRUE(rec.errors.empty()) << rec.errors.front();
            EXPECT_EQ(ends, 1);
        } else {
            ASSERT_EQ(rec.errors.size(), 1u) << c.error;
            EXPECT_EQ(rec.errors[0], c.error);
            EXPECT_EQ(dates, 0);
            EXPECT_EQ(ends, 0) << "a refused summary has not ended";
        }
    }
}
