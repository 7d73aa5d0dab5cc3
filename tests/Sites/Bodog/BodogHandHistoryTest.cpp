// The Bodog parser: game lines as a table, whole sample hands through the
// hand model, the refusals, and the later Bovada files it turns down.
#include "TestSupport.h"

#include "../FullTilt/ParserEvents.h"
#include "BodogSamples.h"
#include "HandModel/HandHistoryDatabase.h"
#include "Foundation/TextUtil.h"
#include "Sites/Bodog/BodogHandHistory.h"

#include <wx/arrstr.h>
#include <wx/dir.h>

#include <cstdlib>

namespace {

// Feeds Bodog text to the parser in two ways. parse() records the parser's events as strings, for
// tests of single lines and refusals; throughModel() also connects the hand model and counts the
// hands it completes. Most inputs start with kHistory, so their expected reports carry hand number
// 77. The fixture sets the time zone before each of its tests, and the recognition test at the end
// asks only whether a text belongs to this parser.
class BodogParsing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The sample dates carry no zone, so the process zone is fixed to keep the expected times
        // the same on each machine. tzset makes the C library take up the changed variable.
        setenv("TZ", "UTC", 1);
        tzset();
    }
    // Each call has its own parser, so a refused hand can't affect the next text. Without a filter
    // all recorded events come back; with one, only those starting with a given prefix.
    static std::vector<std::string> parse(const wxString& text, std::initializer_list<const char*> only = {})
    {
        BodogHandHistory parser;
        ParserEvents events(parser);
        feedText(parser, text);
        return only.size() ? events.take(only) : events.take();
    }
};

struct ModelRun
{
    int complete = 0;
    std::vector<std::string> reports;
};

// Runs the text line by line so that the model can be asked after each one. isHandComplete is a
// yes or no about the present state, so asking once at the end could not count the two hands of
// the cash sample.
ModelRun throughModel(const wxString& text)
{
    BodogHandHistory parser;
    HandHistoryDatabase db;
    db.listenTo(parser, false);
    ParserEvents events(parser);
    ModelRun run;
    wxString rest = text;
    // The tokenizer returns empty tokens too, since a blank line can end a hand. A final line feed
    // would then add a blank line that isn't in the text, so one is removed.
    if (rest.EndsWith("\n"))
        rest.RemoveLast();
    wxStringTokenizer lines(rest, "\n", wxTOKEN_RET_EMPTY_ALL);
    while (lines.HasMoreTokens()) {
        parser.nextLine(lines.GetNextToken());
        if (db.isHandComplete())
            ++run.complete;
        // Lines the parser put back are read again before the next line of the text, or the hands
        // would get their lines out of order. A hand may also complete on such a line, hence the
        // second count.
        while (parser.hasLine()) {
            wxString again = parser.popLine();
            if (again.EndsWith("\n"))
                again.RemoveLast();
            parser.nextLine(again);
            if (db.isHandComplete())
                ++run.complete;
        }
    }
    run.reports = events.take({"Error(", "Warning("});
    return run;
}

// Ends with a line feed, so a test can append its game line directly.
const char* const kHistory = "------------------------------\nBodog History for Hand #77\n";

} // namespace

TEST_F(BodogParsing, GameAndTableLinesGiveLimitTournamentAndSize)
{
    // No-limit and pot-limit cash games are named by the big blind alone ($1.00/$2.00 gives "$2
    // NL"), while fixed limit keeps both amounts. Tournament "#1234-56" becomes 123456, and a
    // table line without a size gives 0 seats.
    const struct
    {
        const char* game;
        const char* table;
        const char* info;
    } cases[] = {
        {"Hold'em No Limit ($1.00/$2.00) - 2010-05-01 12:00:00", "Table 'Denali' 6-max Seat #1 is the button",
         "HandInfo(Holdem|Cash|Denali|$2 NL (6 max)||6)"},
        {"Hold'em Limit ($0.25/$0.50) - 2010-05-01 12:00:00", "Table 'Rainier' 9-max Seat #1 is the button",
         "HandInfo(Holdem|Cash|Rainier|$0.25/$0.50||9)"},
        {"Omaha Hi/Lo Pot Limit Tournament #1234-56 (50/100) - 2010-05-01 12:00:00",
         "Table 'Tourney 1' 10-max Seat #1 is the button", "HandInfo(Omaha|Tournament|Tourney 1|50/100|<> PL Hi/Lo|123456|10)"},
        {"Omaha Pot Limit ($0.50/$1.00) - 2010-05-01 12:00:00", "Table 'Shasta' Seat #1 is the button",
         "HandInfo(Omaha|Cash|Shasta|$1 PL Hi||0)"},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> events =
            parse(wxString(kHistory) + c.game + "\n" + c.table + "\n", {"HandBegin(", "HandInfo(", "Button("});
        EXPECT_EQ(events, (std::vector<std::string>{"HandBegin(77|2010-05-01 12:00:00|0)", c.info, "Button(1)"}))
            << c.game;
    }
}

TEST_F(BodogParsing, SampleHandsThroughTheHandModel)
{
    // Play money completes no hand and is reported as a warning, not an error; the four other
    // samples must pass without any report.
    const struct
    {
        const char* text;
        int complete;
        std::vector<std::string> reports;
    } cases[] = {
        {bodogsamples::kCash, 2, {}},
        {bodogsamples::kTournament, 1, {}},
        {bodogsamples::kFixedLimit, 1, {}},
        {bodogsamples::kObserved, 1, {}},
        {bodogsamples::kPlayMoney, 0, {"Warning(Play money hands are not supported.)"}},
    };
    for (const auto& c : cases) {
        const ModelRun run = throughModel(c.text);
        EXPECT_EQ(run.complete, c.complete) << c.text;
        EXPECT_EQ(run.reports, c.reports) << c.text;
    }
}

TEST_F(BodogParsing, PostsActionsAndShownCards)
{
    const std::vector<std::string> events = parse(bodogsamples::kCash);
    // Compares whole event strings, so a wrong amount or name counts as missing.
    auto has = [&](const std::string& e) { return std::find(events.begin(), events.end(), e) != events.end(); };
    EXPECT_TRUE(has("Dead(Dave|2)"));
    EXPECT_TRUE(has("Uncalled(Bob|6)"));
    EXPECT_TRUE(has("Preflop(Alice|5|6|0)"));
    // Shown and mucked cards come when the summary begins, in their order.
    const auto show = std::find(events.begin(), events.end(), "Show(Alice|Ah Kd|0)");
    // Stops the test if the event is missing, because the next two checks read its neighbours.
    ASSERT_NE(show, events.end());
    EXPECT_EQ(*(show + 1), "Show(Carl|7c 7d|1)");
    EXPECT_EQ(*(show - 1), "ActionEnd");
}

TEST_F(BodogParsing, RefusedHands)
{
    // A sound hand up to the dealing of the pocket cards. Most cases add or change one line of it,
    // so the report can only come from that line.
    const wxString head = wxString(kHistory) + "Hold'em No Limit ($1.00/$2.00) - 2010-05-01 12:00:00\n"
                                               "Table 'Denali' 6-max Seat #1 is the button\n"
                                               "Seat 1: Alice ($100.00)\nSeat 2: Bob ($200.00)\n"
                                               "Alice: posts small blind $1.00\nBob: posts big blind $2.00\n"
                                               "--- DEALING POCKETS\n";
    const struct
    {
        wxString text;
        const char* report;
    } cases[] = {
        {head + "Alice: raises $2.00\n", "Error(Invalid raise amount. (Hand #77))"},
        {head + "Zed: calls $2.00\n", "Error(Invalid player: Zed (Hand #77))"},
        {head + "Alice: calls $1.00\n\n", "Error(Encountered unexpected end of hand history. (Hand #77))"},
        {head + "--- DEALING FLOP [2c 3d]\n", "Error(Invalid flop line encountered: --- DEALING FLOP [2c 3d] (Hand #77))"},
        {wxReplace(head, "Seat 2: Bob", "Seat 11: Bob"), "Error(Invalid seat number: Seat 11: Bob ($200.00) (Hand #77))"},
        {wxReplace(head, "Alice: posts small blind", "Alice: posts straddle"),
         "Error(Error reading post: Alice: posts straddle $1.00 (Hand #77))"},
        {wxReplace(head, "2010-05-01 12:00:00", "2010-05-01 at tea time"),
         "Error(Invalid date specified in hand history (Hand #77))"},
        {wxString(kHistory) + "Stud Hi ($1.00/$2.00) - 2010-05-01 12:00:00\n", "Warning(Unrecognized game type: Stud)"},
    };
    for (const auto& c : cases) {
        // HandEnd is in the filter so that a refused hand which still ended normally would show
        // up. Comparing with a list of one also rules out a second report for the same hand.
        const std::vector<std::string> events = parse(c.text, {"Error(", "Warning(", "HandEnd("});
        EXPECT_EQ(events, (std::vector<std::string>{c.report})) << c.text;
    }
}

TEST_F(BodogParsing, AllInWithoutAmountIsACallAndAHeaderInsideAHandIsReadAgain)
{
    const wxString head = wxString(kHistory) + "Hold'em No Limit ($1.00/$2.00) - 2010-05-01 12:00:00\n"
                                               "Table 'Denali' 6-max Seat #1 is the button\n"
                                               "Seat 1: Alice ($100.00)\nSeat 2: Bob ($200.00)\n"
                                               "--- DEALING POCKETS\n";
    // Without an amount the event has action 3 and amount 0; with $100.00 it has action 6 and
    // amount 100.
    EXPECT_EQ(parse(head + "Alice: goes all-in\n", {"Preflop("}), (std::vector<std::string>{"Preflop(Alice|3|0|1)"}));
    EXPECT_EQ(parse(head + "Alice: goes all-in $100.00\n", {"Preflop("}),
              (std::vector<std::string>{"Preflop(Alice|6|100|1)"}));
    // The error carries number 77, that of the hand cut short, and not the 5 of the line that
    // interrupted it.
    EXPECT_EQ(parse(head + "Hand#5 whatever\n", {"Error("}),
              (std::vector<std::string>{"Error(Encountered unexpected end of hand history. (Hand #77))"}));
}

TEST(BodogRecognition, OnlyTheBodogHistoryFormIsTaken)
{
    BodogHandHistory parser;
    // Starts as true so that the check below shows a recognised text leaves it set.
    bool flag = true;
    EXPECT_TRUE(parser.supportsHistory("a.txt", kHistory, flag));
    EXPECT_TRUE(flag);

    // The later "Bovada/Bodog/Ignition Hand #n" files are another format.
    VLTEST_REQUIRE_FIXTURES();
    int files = 0;
    for (const char* folder : {"cash/Bovada", "tour/Bovada"}) {
        wxArrayString found;
        wxDir::GetAllFiles(wxString::FromUTF8(vltest::fixturesDir() + "/handhistories/" + folder), &found, "*.txt");
        for (const wxString& path : found) {
            ++files;
            const std::string bytes = vltest::readFile(path.utf8_string());
            // Set again for each file, since a refusal clears it. Otherwise the check after the
            // call would pass from the second file on, whatever the parser did.
            flag = true;
            EXPECT_FALSE(parser.supportsHistory(path, wxString::FromUTF8(bytes.substr(0, 2048)), flag)) << path;
            EXPECT_FALSE(flag);
        }
    }
    // Guards against a loop that passes because it found no files; the number must be changed when
    // fixtures are added to or removed from these folders.
    EXPECT_EQ(files, 37);
}
