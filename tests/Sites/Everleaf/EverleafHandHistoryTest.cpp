// The Everleaf parser: headings and game lines as a table, posts and seats,
// the streets and summary, the refusals and the lines that begin the next
// hand early; whole hands through the hand model.
#include "TestSupport.h"

#include "../FullTilt/ParserEvents.h"
#include "HandModel/HandHistoryDatabase.h"
#include "Foundation/TextUtil.h"
#include "Sites/Everleaf/EverleafHandHistory.h"

#include <cstdlib>

namespace {

const std::vector<wxString> kHeadings = {"Everleaf Gaming Game #", "Grand Poker - Game #"};

const char* const kSeats = "Table Tokyo\n"
                           "Seat 1 is the button\n"
                           "Total number of players: 3\n"
                           "Seat 1: Alice (  $ 10 USD )\n"
                           "Seat 2: Bob (  $ 20 USD )\n"
                           "Seat 3: Carl (  $ 30 USD )\n"
                           "Bob: posts small blind [$ 0.05 USD]\n"
                           "Carl: posts big blind [$ 0.10 USD]\n"
                           "** Dealing down cards **\n";

wxString cashHand(const wxString& body)
{
    return wxString("Everleaf Gaming Game #500\n***** Hand history for game #500 *****\n"
                    "Blinds $0.05/$0.10 NL Hold'em - 2010/01/05 - 10:00:00\n") +
           kSeats + body;
}

class EverleafParsing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("TZ", "UTC", 1);
        tzset();
    }
    static std::vector<std::string> parse(const wxString& text, std::initializer_list<const char*> only = {},
                                          const wxString& file = "hands.txt")
    {
        EverleafHandHistory parser(kHeadings);
        bool flag = true;
        parser.supportsHistory(file, text.Left(300), flag);
        ParserEvents events(parser);
        feedText(parser, text);
        return only.size() ? events.take(only) : events.take();
    }
};

// Hands through the real hand model: how many came out whole, and the
// reports of the others.
struct ModelRun
{
    int complete = 0;
    std::vector<std::string> reports;
};

ModelRun throughModel(const wxString& text)
{
    EverleafHandHistory parser(kHeadings);
    HandHistoryDatabase db;
    db.listenTo(parser, false);
    ParserEvents events(parser);
    ModelRun run;
    // A final line break stands for an empty line here: it ends the last hand.
    feedText(parser, text + "\n", [&] {
        if (db.isHandComplete())
            ++run.complete;
    });
    run.reports = events.take({"Error(", "Warning("});
    return run;
}

} // namespace

TEST_F(EverleafParsing, HeadingsAndGameLinesGiveNumberTimeLimitSizeAndTournament)
{
    const struct
    {
        const char* file;
        const char* head; // heading and the lines up to the game line
        const char* table;
        std::vector<std::string> events;
    } cases[] = {
        // The network's own heading with a size piece; September is summer
        // time: the header's clock less an hour.
        {"a.txt",
         "Everleaf Gaming - Concord Gaming - Game #404865765\n***** Hand history for game #404865765 *****\n"
         "Blinds \xE2\x82\xAC" "0.10/\xE2\x82\xAC" "0.20 NL Hold'em - 4 Max - 2012/09/01 - 22:44:57",
         "Table Harstad 18",
         {"HandBegin(404865765|2012-09-01 21:44:57|2)", "HandInfo(Holdem|Cash|Harstad 18|\xE2\x82\xAC" "0.20 NL (4 max)||4)"}},
        // A skin heading, winter: the clock as written.
        {"a.txt", "Everleaf Gaming Game #7\nBlinds $1.00/$2.00 NL Hold'em - 2010/01/05 - 10:00:00", "Table Tokyo",
         {"HandBegin(7|2010-01-05 10:00:00|2)", "HandInfo(Holdem|Cash|Tokyo|$2 NL||0)"}},
        // A tournament by its file name: both blinds stay in the limit.
        {"/h/TID_55-1.txt", "Everleaf Gaming Game #8\nBlinds $1.00/$2.00 NL Hold'em - 2010/01/05 - 10:00:00",
         "Table 3", {"HandBegin(8|2010-01-05 10:00:00|2)", "HandInfo(Holdem|Tournament|55-3|$1/$2 NL|55|0)"}},
        // A skin's tournament line, and a size piece under a skin heading.
        {"b.txt",
         "- - Grand Poker - Game #15649156\n***** Hand history for game #15649156 *****\n"
         "Tournament #2768325 - Level 2\nBlinds 15/30 NL Hold'em - 9 Max - 2019/01/21 - 13:05:02",
         "Table 1",
         {"HandBegin(15649156|2019-01-21 13:05:02|2)",
          "HandInfo(Holdem|Tournament|2768325-1|15/30 NL (9 max)|2768325|9)"}},
        // Fixed-limit Omaha hi/lo and pot-limit Omaha with "$." amounts.
        {"a.txt", "Everleaf Gaming Game #9\n$0.50/$1 Omaha Hi/Lo - 2010/03/01 - 11:00:02", "Table Kentfield I",
         {"HandBegin(9|2010-03-01 11:00:02|2)", "HandInfo(Omaha|Cash|Kentfield I|$0.50/$1 Hi/Lo||0)"}},
        {"a.txt", "Everleaf Gaming Game #10\nBlinds $.05/$.10 PL Omaha - 2010/12/01 - 11:00:02", "Table Old Market",
         {"HandBegin(10|2010-12-01 11:00:02|2)", "HandInfo(Omaha|Cash|Old Market|$0.10 PL Hi||0)"}},
    };
    for (const auto& c : cases) {
        const wxString text = wxString::FromUTF8(c.head) + "\n" + wxString::FromUTF8(c.table) +
                              "\nSeat 2 is the button\nTotal number of players: 2\n";
        EXPECT_EQ(parse(text, {"HandBegin(", "HandInfo(", "Error(", "Warning("}, c.file), c.events) << c.head;
    }
}

// The header's clock is local time; an hour comes off inside United States
// summer time, decided on the header's clock whatever zone the machine runs
// in. Each zone is pinned before the toolkit first reads it.
static void expectSummerTime(const char* zone, std::initializer_list<std::pair<const char*, const char*>> dates)
{
    setenv("TZ", zone, 1);
    tzset();
    for (const auto& [date, stored] : dates) {
        EverleafHandHistory parser(kHeadings);
        HandHistoryDatabase db;
        db.listenTo(parser, false);
        feedText(parser, wxString("Everleaf Gaming Game #1\nBlinds $1/$2 NL Hold'em - ") + date + "\n");
        // Universal times are held as their clock read in local time.
        EXPECT_EQ(db.accessHandInfo().date.Format("%Y-%m-%d %H:%M:%S"), stored) << zone << " " << date;
    }
}

TEST(EverleafSummerTime, InUniversalTime)
{
    expectSummerTime("UTC", {{"2010/07/01 - 12:00:00", "2010-07-01 11:00:00"},
                             {"2010/12/01 - 12:00:00", "2010-12-01 12:00:00"},
                             {"2010/03/14 - 03:00:00", "2010-03-14 02:00:00"},
                             {"2010/03/14 - 01:00:00", "2010-03-14 01:00:00"},
                             {"2006/04/02 - 03:00:00", "2006-04-02 02:00:00"},
                             {"2006/03/12 - 03:00:00", "2006-03-12 03:00:00"}});
}

TEST(EverleafSummerTime, InParis)
{
    // 12:00 in Paris is 10:00 (summer) or 11:00 (winter) universal time.
    expectSummerTime("Europe/Paris", {{"2010/07/01 - 12:00:00", "2010-07-01 09:00:00"},
                                      {"2010/12/01 - 12:00:00", "2010-12-01 11:00:00"}});
}

TEST_F(EverleafParsing, SeatsAndPosts)
{
    const wxString head = "Everleaf Gaming Game #5\nBlinds $1/$2 NL Hold'em - 2010/01/05 - 10:00:00\nTable T\n"
                          "Seat 1 is the button\nTotal number of players: 4\n";
    const struct
    {
        const char* lines;
        std::vector<std::string> events;
    } cases[] = {
        // The third blind post is dead whatever its word; "both" worth the big
        // blind counts one and a half.
        {"Seat 1: Ann ( $ 50 USD )\nAnn: posts small blind [$ 1 USD]\nAnn: posts big blind [$ 2 USD]\n"
         "Ann: posts big blind [$ 2 USD]\nAnn: posts both [$ 2 USD]\nAnn: posts ante [$ 0.25 USD]\n",
         {"Player(1|Ann|50)", "Small(Ann|1)", "Big(Ann|2)", "Dead(Ann|2)", "Dead(Ann|3)", "Ante(Ann|0.25)"}},
        {"Seat 2: Bo (1) ( 1500 )\nSeat 3: Cy (2) ( 700 ) moved from another table ( 999 )\n",
         {"Player(2|Bo (1)|1500)", "Player(3|Cy (2)|700)"}},
        // A no-break space opening a name becomes a plain one; euro amounts.
        {"Seat 4: \xC2\xA0" "Dee ( \xE2\x82\xAC 34.43 EURO )\n", {"Player(4| Dee|34.43)"}},
        {"Seat 4: Eve (  16476 Chips )\nEve: posts small blind [$ 1 USD] and is all-in\n",
         {"Player(4|Eve|16476)", "Small(Eve|1)"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse(head + wxString::FromUTF8(c.lines), {"Player(", "Small(", "Big(", "Dead(", "Ante("}), c.events)
            << c.lines;
}

TEST_F(EverleafParsing, StreetsShowdownAndWinners)
{
    const std::vector<std::string> events =
        parse(cashHand("Dealt to Alice [ Ah, Kd ]\n"
                       "Alice raises [$ 0.30 USD]\n"
                       "Bob folds\n"
                       "Carl: calls [$ 0.20 USD]\n"
                       "** Dealing Flop ** [ 2c, 3d, 4h ]\n"
                       "Carl checks\n"
                       "Alice: bets [$ 0.50 USD] and is all-in\n"
                       "Carl calls [$ 0.50 USD]\n"
                       "** Dealing Turn ** [ 5s ]\n"
                       "** Dealing River ** [ 6s ]\n"
                       "Alice shows [ Ah, Kd ] a straight\n"
                       "Carl does not show cards\n"
                       "Alice wins $ 1.65 USD from main pot with a straight\n\n"),
              {"Dealt(", "Preflop(", "Flop", "Turn", "River", "Show(", "Winner(", "ActionEnd", "HandEnd(", "Error("});
    EXPECT_EQ(events, (std::vector<std::string>{
                          "Dealt(Alice|Ah Kd)", "Preflop(Alice|5|0.3|0)", "Preflop(Bob|1|0|0)",
                          "Preflop(Carl|3|0.2|0)", "Flop(2c 3d 4h)", "FlopAct(Carl|2|0|0)",
                          "FlopAct(Alice|4|0.5|1)", "FlopAct(Carl|3|0.5|0)", "Turn(5s)", "River(6s)",
                          "ActionEnd", "Show(Alice|Ah Kd|0)", "Winner(Alice|1.65)", "HandEnd(0|0)"}));
}

TEST_F(EverleafParsing, RefusalsAndTheNextHandReadAfterThem)
{
    const wxString next = "Everleaf Gaming Game #600\n***** Hand history for game #600 *****\n"
                          "Blinds $0.05/$0.10 NL Hold'em - 2010/01/05 - 10:00:00\n";
    const struct
    {
        wxString text;
        std::vector<std::string> reports;
    } cases[] = {
        {cashHand("Alice folds\n\n"), {"Error(Encountered unexpected end of hand history. (Hand #500))"}},
        // An action of nobody seated.
        {cashHand("Zed folds\n"), {"Error(Player not found (Hand #500))"}},
        {cashHand("Hand cancelled\n"), {"Warning(Encountered cancelled hand history.)"}},
        // The next heading inside a hand.
        {cashHand("Alice folds\n"), {"Error(Encountered unexpected end of hand history. (Hand #500))"}},
        {cashHand("Alice folds\n") + "everleaf tournament #5 summary\n",
         {"Error(Encountered unexpected tournament summary. (Hand #500))"}},
        {wxReplace(cashHand(""), "Table Tokyo", "Table Tokyo FUN "), {"Warning(Play money hands are not supported.)"}},
        {wxReplace(cashHand(""), "Seat 1 is the button", "Seat 11 is the button"),
         {"Error(Invalid button value: Seat 11 is the button (Hand #500))"}},
        {cashHand("** Dealing Flop ** [ 2c, 3d ]\n"), {"Error(Invalid flop line encountered: ** Dealing Flop ** [ 2c, 3d ] (Hand #500))"}},
        // A game line the reader cannot read, up to a blank line or up to
        // the next heading.
        {wxReplace(cashHand("Alice folds\n\n"), "NL Hold'em", "NL Hold-em"),
         {"Error(Game line not found in the hand's heading: Everleaf Gaming Game #500)"}},
        {wxReplace(cashHand("Alice folds\n"), "NL Hold'em", "NL Hold-em"),
         {"Error(Game line not found in the hand's heading: Everleaf Gaming Game #500)"}},
        {"Everleaf Gaming Game #9\nBlinds $1/$2 Razz - 2010/01/05 - 10:00:00 Hold'em Room\n",
         {"Warning(Unrecognized game type: $1/$2 razz)"}},
        {"Partouche Poker Gibraltar\n*** Historique des Mains pour la partie 25324991 ***\n"
         "Blinds  $0.01/ $0.02 NL Hold'em - 2009/10/27 - 19:04:57\n",
         {"Error(Hand number not found in the hand's heading: Partouche Poker Gibraltar)"}},
    };
    for (const auto& c : cases) {
        EverleafHandHistory parser({"Everleaf Gaming Game #", "Partouche Poker"});
        ParserEvents events(parser);
        feedText(parser, c.text + next);
        const std::vector<std::string> all = events.take();
        std::vector<std::string> reports;
        int begins = 0;
        for (const std::string& e : all) {
            if (e.rfind("Error(", 0) == 0 || e.rfind("Warning(", 0) == 0)
                reports.push_back(e);
            begins += e.rfind("HandBegin(600|", 0) == 0;
        }
        EXPECT_EQ(reports, c.reports) << c.text;
        EXPECT_EQ(begins, 1) << c.text;
    }
}

TEST_F(EverleafParsing, WholeHandsThroughTheHandModel)
{
    const wxString hand = cashHand("Dealt to Alice [ Ah, Kd ]\n"
                                   "Alice raises [$ 0.30 USD]\n"
                                   "Bob folds\n"
                                   "Carl folds\n"
                                   "Alice does not show cards\n"
                                   "Alice wins $ 0.25 USD from main pot\n");
    // A summary line that holds the next heading ends the hand there.
    const wxString second = wxReplace(wxReplace(hand, "#500", "#501"), "Everleaf Gaming Game #501\n", "");
    const ModelRun joined = throughModel(hand.BeforeLast('\n') + "Everleaf Gaming Game #501\n" + second + "\n");
    EXPECT_EQ(joined.complete, 2);
    EXPECT_EQ(joined.reports, std::vector<std::string>{});

    // Garbage, a truncated hand and a header inside a hand: the next hand is
    // still read whole.
    const ModelRun bad = throughModel("\x01garbage\nmore ] [ garbage\n\n" + hand.Left(hand.find("Bob folds")) +
                                      "Everleaf Game #7 cut here\n\n" + wxReplace(hand, "#500", "#502") + "\n");
    EXPECT_EQ(bad.complete, 1);
    EXPECT_EQ(bad.reports,
              (std::vector<std::string>{"Error(Encountered unexpected end of hand history. (Hand #500))"}));
}

TEST(EverleafRecognition, OwnAndSkinHeadings)
{
    // The headers' local clock is read in the zone of the tests.
    setenv("TZ", "UTC", 1);
    tzset();
    const struct
    {
        std::vector<wxString> headings;
        const char* head;
        bool taken;
    } cases[] = {
        {{}, "Everleaf Gaming - Concord Gaming - Game #1", true},
        {{}, "Everleaf Gaming Game #1", true},
        {{}, "- - Grand Poker - Game #1", false},
        {{"Grand Poker - Game #"}, "- - GRAND POKER - game #1", true},
        {{"Grand Poker - Game #"}, "PokerStars Hand #1", false},
    };
    for (const auto& c : cases) {
        EverleafHandHistory parser(c.headings);
        bool flag = true;
        EXPECT_EQ(parser.supportsHistory("x.txt", c.head, flag), c.taken) << c.head;
        EXPECT_EQ(flag, c.taken) << c.head;
    }
    // While no skin heading is known only the network's own heading begins
    // a hand.
    EverleafHandHistory parser(std::vector<wxString>{});
    ParserEvents events(parser);
    feedText(parser, "- - Grand Poker - Game #3\nBlinds 15/30 NL Hold'em - 2019/01/21 - 13:05:02\n"
                     "Everleaf Gaming - Concord - Game #4\nBlinds 15/30 NL Hold'em - 2019/01/21 - 13:05:02\n");
    EXPECT_EQ(events.take({"HandBegin(", "Error("}),
              (std::vector<std::string>{"HandBegin(|2019-01-21 13:05:02|2)",
                                        "Error(Hand number not found in the hand's heading: - - Grand Poker - Game #3)",
                                        "HandBegin(4|2019-01-21 13:05:02|2)"}));
}
