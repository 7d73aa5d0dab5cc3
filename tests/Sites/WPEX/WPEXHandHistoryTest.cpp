// The WPEX parser: the written samples through the hand model, a cash hand's
// events in order, game lines as a table (limits, tournaments, dates and
// zones), seats and posts, and the refusals.
#include "TestSupport.h"
#include "TourneyTypeEvent.h"

#include "../FullTilt/ParserEvents.h"
#include "HandModel/HandHistoryDatabase.h"
#include "Foundation/TextUtil.h"
#include "Database/LookupManager.h"
#include "FreshSettings.h"
#include "Sites/WPEX/WPEXHandHistory.h"
#include "Sites/WPEX/WPEXOptions.h"
#include "WPEXSamples.h"

#include <cstdlib>

namespace {

// Each call of parse builds a parser of its own, so no hand, tournament number or seat numbering
// carries over from one text to the next. What comes back is the parser's events as strings, in
// the order they were raised.
class WPEXParsing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The expected times are written in UTC, so the process zone must be UTC too. setenv
        // changes only the environment; tzset makes the C library read it again.
        setenv("TZ", "UTC", 1);
        tzset();
    }
    static std::vector<std::string> parse(const wxString& text, std::initializer_list<const char*> only = {},
                                          const wxString& file = "/h/hands.txt")
    {
        WPEXHandHistory parser;
        bool flag = true;
        // The file name must reach the parser before the text, as a tournament number can come
        // from its folder. The fixed head holds both words that recognition wants, so a test text
        // can leave out "penalty".
        parser.supportsHistory(file, "Hand ID  penalty ", flag);
        ParserEvents events(parser);
        feedText(parser, text);
        // An empty filter means every event. The filter only picks: "Flop" lets both "Flop(" and
        // "FlopAct(" through, and its order does not change the order of the result.
        return only.size() ? events.take(only) : events.take();
    }
};

struct ModelRun
{
    int complete = 0;
    std::vector<std::string> reports;
};

// Runs a text through the real hand model instead of only listing events. The model and the event
// recorder listen to the same parser, so one pass gives both the number of finished hands and the
// reports.
ModelRun throughModel(const wxString& text, const wxString& file = "/h/hands.txt")
{
    WPEXHandHistory parser;
    bool flag = true;
    parser.supportsHistory(file, "Hand ID  penalty ", flag);
    HandHistoryDatabase db;
    db.listenTo(parser, false);
    ParserEvents events(parser);
    ModelRun run;
    // A final line break stands for an empty line here: it ends the last hand.
    feedText(parser, text + "\n", [&] {
        // Every callback that finds the hand complete adds one, with no memory of the last
        // callback. A count of 1 therefore also says that the hand was seen complete only once.
        if (db.isHandComplete())
            ++run.complete;
    });
    run.reports = events.take({"Error(", "Warning("});
    return run;
}

// The shortest start of a hand: a test adds its own game, table and button lines. The 9 comes back
// in "HandBegin(9|" and in "(Hand #9)" of an error.
const char* const kGameHead = "***** Hand history for game #9 *****\nHand ID 9\n";

} // namespace

TEST_F(WPEXParsing, SamplesThroughTheHandModel)
{
    // The file matters for kTournament alone, whose number stands only in the folder name;
    // kNamedTournament carries #555 in its game line and needs no such folder. The refused text
    // must give no complete hand and its three reports in the order of its hands.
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
    // The second field of an action is its kind: 1 fold, 2 check, 3 call, 4 bet, 5 raise. Bob wins
    // 0.25 from Carl, 1.50 from Alice and his own 1.50, which is 3.25; his flop bet of 2 went back
    // to him. "Show(", "Error(" and "Warning(" are in the filter although none is expected, so a
    // stray one fails the test.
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
    // Zones in numbers: 10:00 EST in January is 15:00 UTC, and 10:00 CET is 09:00. The EDT row
    // would be 14:00 by its own offset, but 15:00 is expected. The euro literals are split before
    // a digit because a hex escape takes in all hex digits that follow it.
    const struct
    {
        const char* game;
        const char* file;
        // For a tournament the game line gives only the buy-in, so the limit comes from here:
        // blinds of 10 and 20 make "20 PL" in pot limit and "10/20 Hi/Lo" in fixed limit. The rows
        // with an empty button are refused without needing one.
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
        // The game and button go through FromUTF8 because some rows hold the euro sign as UTF-8
        // bytes. The table has 10 seats, for which the expected limit has no suffix, unlike the
        // "(6 max)" of the cash sample.
        const wxString text = wxString(kGameHead) + wxString::FromUTF8(c.game) + "\nTable 'T', 10 seats max\n" +
                              wxString::FromUTF8(c.button) + "\n";
        EXPECT_EQ(parse(text, {"TnyBuyin(", "HandBegin(", "HandInfo(", "Error(", "Warning("}, c.file),
                  c.events)
            << c.game;
    }
}

TEST_F(WPEXParsing, AFileWithoutTournamentNumberKeepsOneNumberForItsHands)
{
    // Replacing 1003 changes both the header and the "Hand ID" line, so the parser sees two
    // different hands. Neither the game line nor "/h/session.txt" names a tournament, so the
    // parser has to supply a number itself.
    const wxString hand = wpexsamples::kTournament;
    const std::vector<std::string> infos =
        parse(hand + wxReplace(hand, "1003", "1013"), {"HandInfo("}, "/h/session.txt");
    // Stops the test before the two elements are read below. HandInfo does not carry the hand
    // number, which is why the events of two different hands can be compared as whole strings.
    ASSERT_EQ(infos.size(), 2u);
    EXPECT_EQ(infos[0], infos[1]);
    // The field after the limit is the tournament number, so "||" there would mean it is empty.
    // "Tourney 77" is the table's name without its "(1)", not the number.
    EXPECT_EQ(infos[0].find("HandInfo(Holdem|Tournament|Tourney 77|100 NL (9 max)||"), std::string::npos) << infos[0];
    // The raw text the hand stores names the tournament.
    WPEXHandHistory parser;
    bool flag = true;
    parser.supportsHistory("/h/Tournament_77/a.txt", "Hand ID  penalty ", flag);
    // A listener for the raw lines, which the recorded events do not show. With the file in
    // Tournament_77, the game line is expected with "[Tournament#77]" put in after the buy-in,
    // though the sample's own line has no such part.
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

TEST_F(WPEXParsing, SeatsAndPosts)
{
    // The button is written as seat 3 for all rows, so Button(3) or Button(4) tells whether the
    // shift for seats counted from 0 was applied.
    const wxString head = wxString(kGameHead) +
                          "NL $1/$2 Texas Hold'em (No Limit) - 10:00:00 15/01/2008 EST\nTable 'T', 10 seats max\n"
                          "Seat 3 is the button, Small Blind $1, Big Blind $2\n";
    // The button event comes with the first seat line, not with the button line: the row without
    // seats has no Button at all. That is why a note before the seats still moves it to 4, while a
    // note after Ann leaves it at 3 and moves only Bo, from seat 1 to 2.
    const struct
    {
        const char* lines;
        // A location is dropped only when its bracket is closed: "Cy (2)" becomes Cy, but "(1"
        // stays in the name. ActionBegin comes before the first post, so rows without posts have
        // none. Di's one line gives two events, and Fy's penalty line gives none of those asked
        // for.
        std::vector<std::string> events;
    } cases[] = {
        // Seats numbered from 0: seat and button one higher, the location
        // after the name dropped.
        {"Note: seat IDs range from 0 to 9\nSeat 0 (in): Ann (Reno), amount $50, in\n",
         {"Button(4)", "Player(1|Ann|50)"}},
        // The note after the first seat line leaves the button as given.
        {"Seat 1 (in): Ann, amount $50, in\nNote: seat IDs range from 0 to 9\nSeat 1 (in): Bo (x), amount $9, in\n",
         {"Button(3)", "Player(1|Ann|50)", "Player(2|Bo|9)"}},
        {"Seat 2 (in): Al\xC2\xA0" "ice (1, amount $5, in\nSeat 3 (in): Cy (2), amount $7, in\n",
         {"Button(3)", "Player(2|Al\xC2\xA0" "ice (1|5)", "Player(3|Cy|7)"}},
        // Two big blinds: the second is dead; a first of 0 does not count.
        {"Ann: Big Blind ($0)\nBo: Big Blind ($2)\nCy: Big Blind ($2)\nDi: Small Blind ($1) Dead ($1)\n"
         "Ed: Blind ante ($0.10)\nFy: Big Blind penalty ($2)\n",
         {"ActionBegin", "Big(Ann|0)", "Big(Bo|2)", "Dead(Cy|2)", "Small(Di|1)", "Dead(Di|1)", "Ante(Ed|0.1)"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse(head + wxString::FromUTF8(c.lines),
                        {"Button(", "Player(", "ActionBegin", "Big(", "Small(", "Dead(", "Ante("}),
                  c.events)
            << c.lines;
}

TEST_F(WPEXParsing, ShowdownsSummaryAndTheEarlyEnd)
{
    // Two seats matter here, as the hand ends early once both have won. Ann shows twice in the
    // first text, once on the flop and once from the cards in her summary. In the second text only
    // Bo has a summary, so the empty line ends the hand.
    const wxString head = wxString(kGameHead) +
                          "NL $1/$2 Texas Hold'em (No Limit) - 10:00:00 15/01/2008 EST\nTable 'T', 10 seats max\n"
                          "Seat 1 is the button, Small Blind $1, Big Blind $2\n"
                          "Seat 1 (in): Ann, amount $50, in\nSeat 2 (in): Bo, amount $50, in\n** Dealing Down Cards **\n";
    // On the flop a ": shows" line only shows; on the river it ends the
    // betting. Two winners of two seats end the hand at once: the later pot
    // line is not read.
    EXPECT_EQ(parse(head + "** Dealing Flop **\nCommunity cards: [2c, 3d, 4h]\nAnn: shows [Ah, Kd]\nBo: Check\n"
                           "** Dealing River **\nCommunity cards: [2c, 3d, 4h, 5s] [6s]\nAnn: Bet ($2)\n"
                           "Uncalled bet ($2) returned to Ann\nBo: shows [7h, 7d]\n"
                           "Summary Ann: won $2.00, HoleCards [Ah, Kd], x\nSummary Bo: won $1.00, pot 3\n"
                           "Main pot $99, Rake $1\n",
                    {"Show(", "FlopAct(", "RiverAct(", "Uncalled(", "ActionEnd", "Winner(", "HandEnd("}),
              (std::vector<std::string>{"Show(Ann|Ah Kd|0)", "FlopAct(Bo|2|0|0)", "RiverAct(Ann|4|2|0)",
                                        "Uncalled(Ann|2)", "ActionEnd", "Show(Bo|7h 7d|0)", "Show(Ann|Ah Kd|0)",
                                        "Winner(Ann|2)", "Winner(Bo|1)", "HandEnd(0|0)"}));
    // A summary line with cards and "won $0," shows without winning.
    EXPECT_EQ(parse(head + "** Evaluate **\nSummary Bo: won $0, HoleCards [7h, 7d], lost\n\n",
                    {"Show(", "Winner(", "HandEnd("}),
              (std::vector<std::string>{"Show(Bo|7h 7d|0)", "HandEnd(0|0)"}));
}

TEST_F(WPEXParsing, RefusalsAndTheNextHandReadAfterThem)
{
    // The bad hand is 500 and the good one after it 600, so each report and each HandBegin can be
    // told apart by number. The play money row changes the table line of this head and needs no
    // further lines.
    const wxString head = wxString("***** Hand history for game #500 *****\nHand ID 500\n"
                                   "NL $1/$2 Texas Hold'em (No Limit) - 10:00:00 15/01/2008 EST\n"
                                   "Table 'T', 10 seats max\n");
    const wxString button = "Seat 1 is the button, Small Blind $1, Big Blind $2\n";
    const wxString seats = "Seat 1 (in): Ann, amount $50, in\n** Dealing Down Cards **\n";
    // Reaching the game line is enough, since HandBegin carries the time written there. This
    // header also cuts off hand 500 in the "Ann: Fold" row, where the error must still name the
    // hand that was cut.
    const wxString next = "***** Hand history for game #600 *****\nHand ID 600\n"
                          "NL $1/$2 Texas Hold'em (No Limit) - 10:00:00 15/01/2008 EST\n";
    // Errors end with the number of the refused hand; the two warnings do not. The "WPEX Game #7"
    // row expects a single error, although a second header follows it directly.
    const struct
    {
        wxString text;
        std::vector<std::string> reports;
    } cases[] = {
        {head + "Seat 11 is the button, Small Blind $1, Big Blind $2\n",
         {"Error(Invalid button value: Seat 11 is the button, Small Blind $1, Big Blind $2 (Hand #500))"}},
        {head + button + seats + "** Dealing Flop **\nCommunity cards: [2c, 3d]\n",
         {"Error(Invalid flop line encountered: Community cards: [2c, 3d] (Hand #500))"}},
        {head + button + seats + "Ann: Fold\n", {"Error(Encountered unexpected end of hand history. (Hand #500))"}},
        {head + button + seats + "WPEX Game #7\n", {"Error(Encountered unexpected end of hand history. (Hand #500))"}},
        {head + button + "Hand cancelled\n", {"Warning(Encountered cancelled hand history.)"}},
        {wxReplace(head, "10 seats max", "10 seats max (Play Money)"), {"Warning(Play money hands are not supported.)"}},
    };
    for (const auto& c : cases) {
        // The filter takes HandBegin of hand 600 only, so the start of hand 500 does not get in
        // among the reports.
        const std::vector<std::string> all = parse(c.text + next, {"Error(", "Warning(", "HandBegin(600|"});
        // All but the last event are reports, the last being the start of the next hand. Stepping
        // back from the end of an empty vector is undefined, hence the zero.
        std::vector<std::string> reports(all.begin(), all.end() - (all.empty() ? 0 : 1));
        EXPECT_EQ(reports, c.reports) << c.text;
        // back() needs an element. If hand 600 was not read, the last entry is a report instead,
        // and the prefix check after this one fails.
        ASSERT_FALSE(all.empty());
        EXPECT_EQ(all.back().rfind("HandBegin(600|", 0), 0u) << c.text;
    }
}

TEST(WPEXRecognition, PenaltyAndHandIdInTheHead)
{
    // Case counts: "PENALTY" with "Hand ID" is taken, the same words in small letters are not, and
    // "Hand ID" alone is too little. A summary's first line is enough by itself.
    const struct
    {
        const char* head;
        bool taken;
    } cases[] = {
        {"x PENALTY y\nHand ID 5\n", true},
        {"x penalty y\nhand id 5\n", false},
        {"Hand ID 5\n", false},
        {"***** Tournament summary for tournament #4567 - Texas Hold'em (No Limit) *****\n", true},
    };
    for (const auto& c : cases) {
        WPEXHandHistory parser;
        // Starting at true makes the refused rows meaningful: the parser has to turn the flag off
        // itself, not just return false.
        bool flag = true;
        EXPECT_EQ(parser.supportsHistory("a.txt", c.head, flag), c.taken) << c.head;
        EXPECT_EQ(flag, c.taken) << c.head;
    }
}

// ---------------------------------------------------------------------------
// Tournament summaries (written for the tests in the layout WPEXHandHistory.h
// describes)

namespace {

// Each place line takes another way through the parser: money, a target seat, a ticket with a
// price, a ticket without one, nothing won, and a player still in. The target's worth is 100 + 9 =
// 109.
const char* const kSummary = "***** Tournament summary for tournament #4567 - Texas Hold'em (No Limit) *****\n"
                             "Buy-In $10 + $1\n"
                             "Target Tournament $100 + $9\n"
                             "Tournament started 20:00:00 15/03/2008 EST\n"
                             "Tournament finished 23:10:05 15/03/2008 EST\n"
                             "18 players\n"
                             "1: Alice (Leeds), $60.00\n"
                             "2: Bob (York), qualified for the target tournament\n"
                             "3: Carl (Ely), Tournament Ticket (Sunday Special)\n"
                             "4: Dan (Hull), Tournament Ticket (Unknown Event)\n"
                             "5: Eve (Bath), $0\n"
                             "6: Fay (Kent), still playing\n"
                             "\n";

class WPEXSummaries : public FreshSettings
{
protected:
    void SetUp() override
    {
        // The base prepares the settings that the ticket prices are stored in, so it has to run
        // before a test sets one.
        FreshSettings::SetUp();
        setenv("TZ", "UTC", 1);
        tzset();
    }
    std::vector<std::string> read(const wxString& text)
    {
        WPEXHandHistory parser;
        bool flag = true;
        // The head is the start of the text itself, so recognition is tested along with reading.
        // This is EXPECT because a fatal ASSERT can only stand in a function that returns void.
        // The folder says 88 on purpose: a number in the first line must win over it.
        EXPECT_TRUE(parser.supportsHistory("/h/Tournament_88/summary.txt", text.Left(200), flag));
        ParserEvents events(parser);
        feedText(parser, text);
        return events.take({"Tny", "Warning(", "HandBegin("});
    }
};


} // namespace

// Buy-in, entrants and table layout, the start time (read as the hands' times
// are: an "EST" time in American summer time is an hour earlier), the places, and the satellite seats last: one for the target
// tournament (its buy-in and fee), one for a ticket the settings price, one
// for a ticket they do not know (the target's worth).
TEST_F(WPEXSummaries, ASummaryGivesItsTournamentAndPlaces)
{
    // The price must be set before the text is read. It gives Carl 55, while Dan's "Unknown Event"
    // has no price and falls back to 109.
    WPEXOptions::tourneyValue("Sunday Special", "$55");
    // 20:00 EST on 15 March is midnight UTC, four hours on, as American summer time had begun.
    // Fay, still playing, gets place 0. The last field is 1 for the three who won a seat. Carl
    // keeps his turn in the list, but Bob and Dan, valued by the target, come after Fay.
    const std::vector<std::string> want = {
        "TnyBegin(4567)",
        vltest::tourneyTypeEvent("No Limit"),
        "TnyBuyin(10|1)",
        "TnyCount(18)",
        "TnyTable(2|9|N|S)",
        "TnyWhen(2008-03-16 00:00:00)",
        "TnyPlace(Alice|1|60|0)",
        "TnyPlace(Carl|3|55|1)",
        "TnyPlace(Eve|5|0|0)",
        "TnyPlace(Fay|0|0|0)",
        "TnyPlace(Bob|2|109|1)",
        "TnyPlace(Dan|4|109|1)",
        "TnyEnd",
    };
    EXPECT_EQ(read(kSummary), want);
}

TEST_F(WPEXSummaries, ASummaryCutShortOrWithoutNumberIsReported)
{
    const wxString text = kSummary;
    // The cut falls right before "3: Carl", so the text kept ends with Bob's line break and the
    // header of the cash hand starts on a line of its own.
    const struct
    {
        const char* what;
        wxString text;
        const char* last;
    } cases[] = {
        {"cut by a hand, which is read", text.Left(text.Find("3: Carl")) + wpexsamples::kCash,
         "HandBegin(1001|2008-03-16 01:43:12|0)"},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> got = read(c.text);
        // size() is unsigned, so with fewer than two events size() - 2 would wrap round to a huge
        // index. The warning must come directly before the hand's start, with no tournament event
        // between them.
        ASSERT_GE(got.size(), 2u) << c.what;
        EXPECT_EQ(got[got.size() - 2], "Warning(Encountered tournament summary without its end.)") << c.what;
        EXPECT_EQ(got.back(), c.last) << c.what;
    }
    // The number comes from the folder when the first line has none.
    WPEXHandHistory parser;
    bool flag = true;
    ASSERT_TRUE(parser.supportsHistory("/h/Tournament_88/summary.txt", "***** Tournament summary", flag));
    ParserEvents events(parser);
    // With the number taken out of the first line only the folder Tournament_88 is left to give
    // one, so 88 is expected here where the full text gives 4567.
    feedText(parser, wxReplace(text, " for tournament #4567", ""));
    const std::vector<std::string> got = events.take({"TnyBegin("});
    EXPECT_EQ(got, std::vector<std::string>{"TnyBegin(88)"});
}
