// The WPEX parser: the written samples through the hand model, a cash hand's
// events in order, game lines as a table (limits, tournaments, dates and
// zones), seats and posts, and the refusals.
#include "TestSupport.h"

#include "../FullTilt/ParserEvents.h"
#include "HandModel/HandHistoryDatabase.h"
#include "Foundation/TextUtil.h"
#include "Sites/WPEX/WPEXHandHistory.h"
#include "WPEXSamples.h"

#include <cstdlib>

namespace {

class WPEXParsing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("TZ", "UTC", 1);
        tzset();
    }
    static std::vector<std::string> parse(const wxString& text, std::initializer_list<const char*> only = {},
                                          const wxString& file = "/h/hands.txt")
    {
        WPEXHandHistory parser;
        bool flag = true;
        parser.supportsHistory(file, "Hand ID  penalty ", flag);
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

ModelRun throughModel(const wxString& text, const wxString& file = "/h/hands.txt")
{
    WPEXHandHistory parser;
    bool flag = true;
    parser.supportsHistory(file, "Hand ID  penalty ", flag);
    HandHistoryDatabase db;
    db.listenTo(parser, false);
    ParserEvents events(parser);
    ModelRun run;
    wxStringTokenizer lines(text, "\n", wxTOKEN_RET_EMPTY_ALL);
    const auto give = [&](const wxString& line) {
        parser.nextLine(line);
        if (db.isHandComplete())
            ++run.complete;
    };
    while (lines.HasMoreTokens()) {
        give(lines.GetNextToken());
        while (parser.hasLine()) {
            wxString again = parser.popLine();
            if (again.EndsWith("\n"))
                again.RemoveLast();
            give(again);
        }
    }
    run.reports = events.take({"Error(", "Warning("});
    return run;
}

const char* const kGameHead = "***** Hand history for game #9 *****\nHand ID 9\n";

} // namespace

TEST_F(WPEXParsing, SamplesThroughTheHandModel)
{
    const struct
    {
        const char* text;
        const char* file;
        int complete;
        std::vector<std::string> reports;
    } cases[] = {
        {wpexsamples::kCash, "/h/a.txt", 1, {}},
        {wpexsamples::kOmahaHiLo, "/h/a.txt", 1, {}},
        {wpexsamples::kTournament, "/h/Tournament_77/a.txt", 1, {}},
        {wpexsamples::kNamedTournament, "/h/a.txt", 1, {}},
        {wpexsamples::kRefused,
         "/h/a.txt",
         0,
         {"Warning(Play money hands are not supported.)", "Warning(Encountered cancelled hand history.)",
          "Error(Encountered unexpected end of hand history. (Hand #1007))"}},
    };
    for (const auto& c : cases) {
        const ModelRun run = throughModel(c.text, c.file);
        EXPECT_EQ(run.complete, c.complete) << c.text;
        EXPECT_EQ(run.reports, c.reports) << c.text;
    }
}

TEST_F(WPEXParsing, ACashHandsEventsInOrder)
{
    EXPECT_EQ(parse(wpexsamples::kCash, {"HandBegin(", "HandInfo(", "Button(", "Player(", "ActionBegin", "Small(",
                                          "Big(", "Dealt(", "Preflop(", "Flop", "Uncalled(", "ActionEnd", "Show(",
                                          "Winner(", "HandEnd(", "Error(", "Warning("}),
              (std::vector<std::string>{"HandBegin(1001|2008-03-16 01:43:12|0)",
                                        "HandInfo(Holdem|Cash|Oakland|$0.50 NL (6 max)||0)", "Button(2)",
                                        "Player(1|Alice|50)", "Player(2|Bob|20)", "Player(3|Carl|30)", "ActionBegin",
                                        "Small(Carl|0.25)", "Big(Alice|0.5)", "Dealt(Alice|Ah Kd)",
                                        "Preflop(Bob|5|1.5|0)", "Preflop(Carl|1|0|0)", "Preflop(Alice|3|1|0)",
                                        "Flop(2c 3d 4h)", "FlopAct(Alice|2|0|0)", "FlopAct(Bob|4|2|0)",
                                        "FlopAct(Alice|1|0|0)", "Uncalled(Bob|2)", "ActionEnd", "Winner(Bob|3.25)",
                                        "HandEnd(0|0)"}));
}

TEST_F(WPEXParsing, GameLinesGiveLimitTournamentAndTime)
{
    const struct
    {
        const char* game;
        const char* file;
        const char* button;
        std::vector<std::string> events;
    } cases[] = {
        // Whole dollars lose their cents; "$." amounts get their zero.
        {"NL $1.00/$2.00 Texas Hold'em (No Limit) - 10:00:00 15/01/2008 EST", "/h/a.txt",
         "Seat 1 is the button, Small Blind $1.00, Big Blind $2.00",
         {"HandBegin(9|2008-01-15 15:00:00|0)", "HandInfo(Holdem|Cash|T|$2 NL||0)"}},
        {"$.25/$.50 Texas Hold'em (Limit) - 10:00:00 15/01/2008 EST", "/h/a.txt",
         "Seat 1 is the button, Small Blind $.25, Big Blind $.50",
         {"HandBegin(9|2008-01-15 15:00:00|0)", "HandInfo(Holdem|Cash|T|$0.25/$0.50||0)"}},
        {"PL \xE2\x82\xAC" "1/\xE2\x82\xAC" "2 Omaha (Pot Limit) - 10:00:00 15-01-2008 CET", "/h/a.txt",
         "Seat 1 is the button, Small Blind \xE2\x82\xAC" "1, Big Blind \xE2\x82\xAC" "2",
         {"HandBegin(9|2008-01-15 09:00:00|0)", "HandInfo(Omaha|Cash|T|\xE2\x82\xAC" "2 PL Hi||0)"}},
        // A summer zone's date in winter gains an hour back.
        {"$0.50/$1 Omaha Hi/Lo (Limit) - 10:00:00 15/01/2008 EDT", "/h/a.txt",
         "Seat 1 is the button, Small Blind $0.50, Big Blind $1",
         {"HandBegin(9|2008-01-15 15:00:00|0)", "HandInfo(Omaha|Cash|T|$0.50/$1 Hi/Lo||0)"}},
        // Tournaments: the number from the line or the folder; the limit
        // from the kind and the blinds; a freeroll's "$0 + $0".
        {"$5 + $0.50 [Tournament#555] Texas Hold'em (Pot Limit) - 10:00:00 15/01/2008 EST", "/h/a.txt",
         "Seat 1 is the button, Small Blind 10, Big Blind 20",
         {"HandBegin(9|2008-01-15 15:00:00|0)", "HandInfo(Holdem|Tournament|T|20 PL|555|0)", "TnyBuyin(5|0.5)"}},
        {"$0 + $0 Texas Hold'em (No Limit) - 10:00:00 15/01/2008 EST", "/h/Tournament_42/a.txt",
         "Seat 1 is the button, Small Blind 10, Big Blind 20",
         {"HandBegin(9|2008-01-15 15:00:00|0)", "HandInfo(Holdem|Tournament|T|20 NL|42|0)", "TnyBuyin(0|0)"}},
        {"$2 + $0.20 Omaha Hi/Lo (Limit) - 10:00:00 15/01/2008 EST", "/h/Tournament_43/a.txt",
         "Seat 1 is the button, Small Blind 10, Big Blind 20",
         {"HandBegin(9|2008-01-15 15:00:00|0)", "HandInfo(Omaha|Tournament|T|10/20 Hi/Lo|43|0)", "TnyBuyin(2|0.2)"}},
        // A date of four pieces cannot be read: the hand is refused.
        {"NL $1/$2 Texas Hold'em (No Limit) - 10:00:00 on 15/01/2008 EST", "/h/a.txt", "",
         {"HandBegin(9|invalid|0)",
          "Error(Encountered unknown date/time format: 10:00:00 on 15/01/2008 EST (Hand #9))"}},
        {"Seven Card Stud Hold'em-ish - 10:00:00 15/01/2008 EST", "/h/a.txt", "",
         {"Warning(Unrecognized game type: )"}},
    };
    for (const auto& c : cases) {
        const wxString text = wxString(kGameHead) + wxString::FromUTF8(c.game) + "\nTable 'T', 10 seats max\n" +
                              wxString::FromUTF8(c.button) + "\n";
        EXPECT_EQ(parse(text, {"TnyBuyin(", "HandBegin(", "HandInfo(", "Error(", "Warning("}, c.file),
                  c.events)
            << c.game;
    }
}

TEST_F(WPEXParsing, AFileWithoutTournamentNumberKeepsOneNumberForItsHands)
{
    const wxString hand = wpexsamples::kTournament;
    const std::vector<std::string> infos =
        parse(hand + wxReplace(hand, "1003", "1013"), {"HandInfo("}, "/h/session.txt");
    ASSERT_EQ(infos.size(), 2u);
    EXPECT_EQ(infos[0], infos[1]);
    EXPECT_EQ(infos[0].find("HandInfo(Holdem|Tournament|Tourney 77|100 NL (9 max)||"), std::string::npos) << infos[0];
    // The raw text the hand stores names the tournament.
    WPEXHandHistory parser;
    bool flag = true;
    parser.supportsHistory("/h/Tournament_77/a.txt", "Hand ID  penalty ", flag);
    struct Lines
    {
        std::vector<std::string> seen;
        void line(wxString text) { seen.push_back(text.utf8_string()); }
    } lines;
    SlotContainer slots;
    slots += parser.sigLine.connect(&lines, &Lines::line);
    feedText(parser, hand);
    EXPECT_NE(std::find(lines.seen.begin(), lines.seen.end(),
                        "$10 + $1 [Tournament#77] Texas Hold'em (No Limit) - 10:00:00 01/07/2008 EST"),
              lines.seen.end());
}
