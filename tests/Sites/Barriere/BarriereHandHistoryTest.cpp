// The Barriere parser: a cash hand's events in order, header fields as a
// table (stakes, games, sizes, tables), dates and zones, the seat rotation,
// action lines, finish lines, and the refusals after which the next hand
// still parses.
#include "TestSupport.h"

#include "../FullTilt/ParserEvents.h"
#include "BarriereSamples.h"
#include "HandModel/HandHistoryDatabase.h"
#include "Sites/Barriere/BarriereHandHistory.h"

#include <cstdlib>

namespace {

// Feeds Barriere hand histories to the parser and compares the events it sends, written as
// strings, with exact lists. The texts are whole samples from barrieresamples or small hands built
// from header() and kSeats, and parse() runs them through a parser and recorder of its own, so
// nothing carries over between calls. Only within one text can an earlier hand affect a later one,
// which is why the tests on refused hands join several hands in one string. Date reading, seat
// rotation and card extraction are also called directly as static functions. The last test
// connects the parser to a HandHistoryDatabase as well and feeds it line by line.
class BarriereParsing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Expected times are written in UTC, so the local zone is pinned: 21:09:43 CET must show
        // as 20:09:43 on every machine. tzset makes the C library read the changed variable, and
        // the setting holds for the whole process.
        setenv("TZ", "UTC", 1);
        tzset();
    }
    // Strings in `only` are the beginnings of the events to keep, as in "Player("; an empty list
    // keeps everything. The result follows the order in which events were sent, not the order of
    // the filter.
    static std::vector<std::string> parse(const wxString& text, std::initializer_list<const char*> only = {})
    {
        BarriereHandHistory parser;
        // The recorder has to be attached before the text is fed, or the first events would be
        // missed.
        ParserEvents events(parser);
        feedText(parser, text);
        return only.size() ? events.take(only) : events.take();
    }
};

// A cash hand around one line: the header's fields, or a line of betting.
wxString header(const wxString& stakes, const wxString& size, const wxString& date = "2009-03-15 21:09:43 CET")
{
    // Tabs separate the fields, as the sizes and dates contain spaces themselves. Game number 5
    // and table Nice are fixed, and expected strings such as "(Hand #5)" rely on them. The closing
    // newline lets callers append further lines directly.
    return "BarrierePoker Game #5: Table Nice\t" + stakes + "\t" + size + "\t" + date + "\n";
}

// Ends with the hole cards line, so a betting line appended to it is reported as a Preflop event.
// There is no blank line at the end; a caller that wants the hand closed adds one.
const char* const kSeats = "Seat #1: Alice ($50.00)\nSeat #2: Bob ($40.00)\nSeat #3: Bob Jr ($40.00)\n"
                           "Alice posts the small blind of $0.25\nBob posts the big blind of $0.50\n*** HOLE CARDS ***\n";

} // namespace

TEST_F(BarriereParsing, CashHandEventsInOrder)
{
    // The amounts fit together: Bob raises to 1.5 in total, Carl adds 1 to his big blind of 0.5,
    // and the uncalled 2 goes back. That makes the 3 in HandEnd, which is the 2.85 won plus 0.15.
    EXPECT_EQ(parse(barrieresamples::kCash),
              (std::vector<std::string>{"HandBegin(1001|2009-03-15 20:09:43|0)",
                                        "HandInfo(Holdem|Cash|Paris|$0.50 NL (6 max)||6)", "Button(1)",
                                        "Player(1|Alice|50)", "Player(3|Bob|40)", "Player(5|Carl|30)",
                                        "Small(Bob|0.25)", "Big(Carl|0.5)", "ActionBegin", "Dealt(Bob|Ah Td)",
                                        "Preflop(Alice|1|0|0)", "Preflop(Bob|5|1.5|0)", "Preflop(Carl|3|1|0)",
                                        "Flop(2c 7d Th)", "FlopAct(Bob|4|2|0)", "FlopAct(Carl|1|0|0)",
                                        "Uncalled(Bob|2)", "ActionEnd", "Winner(Bob|2.85)", "HandEnd(3|0.15)"}));
}

TEST_F(BarriereParsing, HeaderFieldsGiveTheLimitTableAndGame)
{
    // No limit and pot limit games are named by the big blind alone, so $.25/$1.00 gives "$1 NL",
    // while fixed limit keeps both stakes. Stakes without a currency sign get a P and those in SP
    // get SP in front. Tables of 2, 6 and 8 seats carry a "(n max)" note, those of 9 and 10 do
    // not.
    const struct
    {
        wxString line;
        const char* info;
    } cases[] = {
        {header("$.25/$1.00", "6 Handed No Limit Hold'em"), "HandInfo(Holdem|Cash|Nice|$1 NL (6 max)||6)"},
        {header("1/2", "9 Handed No Limit Hold'em"), "HandInfo(Holdem|Cash|Nice|P2 NL||9)"},
        {header("1 SP/2 SP", "8 Handed Pot Limit Hold'em"), "HandInfo(Holdem|Cash|Nice|SP2 PL (8 max)||8)"},
        {header("$.50/$1.00", "2 Handed Limit Hold'em"), "HandInfo(Holdem|Cash|Nice|$0.50/$1 (2 max)||2)"},
        {header("$1/$2", "9 Handed Pot Limit Omaha Hi Lo Split"), "HandInfo(Omaha|Cash|Lyon|$2 PL Hi/Lo||9)"},
        {header("$1/$2", "10 Handed Pot Limit Omaha"), "HandInfo(Omaha|Cash|Nice|$2 PL Hi||10)"},
        {"BarrierePoker Game #6: Tournament #88\t$5+$0.50\tFreeroll\tTable 3\tBlinds: 10/20\t6 Handed No Limit "
         "Hold'em\t2009-03-15 21:09:43 CET\n",
         "HandInfo(Holdem|Tournament|88 - Table 3|$5+$0.50|10/20 NL (6 max)|88|6)"},
    };
    for (const auto& c : cases) {
        // The cases are const and Replace edits in place, so the line is copied first.
        wxString line = c.line;
        // This row also covers a table field without the word "Table": "Lyon" has to come through
        // as it stands, where "Table Nice" gives "Nice".
        if (c.line.Contains("Omaha Hi Lo"))
            line.Replace("Table Nice", "Lyon");
        EXPECT_EQ(parse(line, {"HandInfo("}), std::vector<std::string>{c.info}) << c.line;
    }
}

TEST_F(BarriereParsing, DatesAndZones)
{
    const struct
    {
        const char* date;
        const char* time;
        const char* zone;
        // The offset is taken off the local time, which can change the day: 21:09:43 at -0500 is
        // 02:09:43 on the 16th.
        const char* utc; // "" for a refused date
    } cases[] = {
        {"2009-03-15", "21:09:43", "CET", "2009-03-15 20:09:43"},
        {"2009-07-15", "21:09:43", "CEST", "2009-07-15 19:09:43"},
        {"2009-03-15", "21:09:43", "+01:00", "2009-03-15 20:09:43"},
        {"2009-03-15", "21:09:43", "-0500", "2009-03-16 02:09:43"},
        {"2009-03-15", "21:09:43", "EST", "2009-03-16 02:09:43"},
        {"2009-03-15", "21:09:43", "XYZ", ""},
        {"2009-03-15", "21:09:43", "", ""},
        {"2009-13-45", "21:09:43", "CET", ""},
        {"someday", "21:09:43", "CET", ""},
    };
    for (const auto& c : cases) {
        const wxDateTime when = BarriereHandHistory::startTime(c.date, c.time, c.zone);
        // Validity is checked before formatting because an invalid wxDateTime must not be
        // formatted; it is compared as the empty string instead.
        EXPECT_EQ(when.IsValid() ? when.FormatISOCombined(' ').utf8_string() : std::string(), c.utc) << c.zone;
    }
    // Two such hands in a row: an error each.
    const wxString unknownZone = header("$1/$2", "9 Handed No Limit Hold'em", "2009-03-15 21:09:43 XYZ") + kSeats;
    // HandBegin is in the filter to show that neither hand was begun: the date is refused before
    // that event is sent.
    EXPECT_EQ(parse(unknownZone + "\n" + unknownZone, {"Error(", "HandBegin("}),
              (std::vector<std::string>{"Error(Invalid date specified in hand history (Hand #5))",
                                        "Error(Invalid date specified in hand history (Hand #5))"}));
}

TEST_F(BarriereParsing, SeatsMoveSoThatTheHeroSitsAtThePreferredSeat)
{
    const struct
    {
        // Every seat moves by the distance from hero to preferred and wraps at the table size.
        // With hero 3 preferring 5 the shift is 2, so seat 1 becomes 3, and seat 6 of 6 becomes 8,
        // which wraps to 2.
        int seat, size, hero, preferred, expected;
    } cases[] = {
        {3, 6, 3, 5, 5}, {6, 6, 3, 5, 2}, {1, 6, 3, 5, 3}, {4, 6, 4, 4, 4},
        {2, 0, 3, 5, 2},  // no table size: nothing moves, nothing divides by zero
        {2, 6, 7, 5, 2},  // a hero beyond the table
        {2, 6, 3, 0, 2},  // no preferred seat
        {9, 6, 3, 5, 9},  // a seat beyond the table
    };
    for (const auto& c : cases)
        EXPECT_EQ(BarriereHandHistory::rotatedSeat(c.seat, c.size, c.hero, c.preferred), c.expected)
            << c.seat << " of " << c.size << ", hero " << c.hero << " preferring " << c.preferred;

    // In a hand the players and the button move; a seated player beyond the
    // table keeps everybody where the file put them.
    const wxString hand = header("$1/$2", "6 Handed No Limit Hold'em") +
                          "Seat #3: Bob ($40.00) HERO\nSeat #6: Carl ($30.00)\nPreferred seat is #5\n"
                          "The button is in seat #6\nBob posts the small blind of $1\n";
    // The shift is again 2: Bob goes from 3 to 5, Carl and the button from 6 to 2. The preferred
    // seat is named after the seat lines, so players cannot be reported as their lines are read.
    EXPECT_EQ(parse(hand, {"Player(", "Button("}),
              (std::vector<std::string>{"Button(2)", "Player(5|Bob|40)", "Player(2|Carl|30)"}));
    wxString beyond = hand;
    beyond.Replace("Seat #6: Carl", "Seat #8: Carl");
    EXPECT_EQ(parse(beyond, {"Player("}), (std::vector<std::string>{"Player(3|Bob|40)", "Player(8|Carl|30)"}));
}

TEST_F(BarriereParsing, ActionLines)
{
    const struct
    {
        const char* line;
        // Preflop carries the name, an action code (1 fold, 3 call, 5 raise), the amount and an
        // all-in mark. A raise reports the "to" amount, here 2.5 and not 1. A disconnected player
        // is reported as a call of 0.
        const char* event; // "" for none
    } cases[] = {
        {"Alice raises $1.00 to $2.50", "Preflop(Alice|5|2.5|0)"},
        {"Alice calls $0.25 and is all-in", "Preflop(Alice|3|0.25|1)"},
        {"Alice calls $0.25 (timeout)", "Preflop(Alice|3|0.25|0)"},
        {"Alice has disconnected", "Preflop(Alice|3|0|0)"},
        {"Alice shows [10c Jc]", "Show(Alice|Tc Jc|0)"},
        {"Alice shows [xx xx]", ""},
        {"Alice sits out", ""},
        {"Uncalled bet of $0.25 returned to Bob", "Uncalled(Bob|0.25)"},
        // "Bob " begins "Bob Jr ...": the longest seated name takes the line.
        {"Bob Jr folds", "Preflop(Bob Jr|1|0|0)"},
        {"Bob folds", "Preflop(Bob|1|0|0)"},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> got =
            parse(header("$.25/$.50", "6 Handed No Limit Hold'em") + kSeats + c.line + "\n",
                  {"Preflop(", "Show(", "Uncalled("});
        // An empty event string means that the line must yield none of the three filtered kinds,
        // hence the empty list.
        EXPECT_EQ(got, c.event[0] ? std::vector<std::string>{c.event} : std::vector<std::string>{}) << c.line;
    }
}

TEST_F(BarriereParsing, PostsAreDeadFromTheThirdOn)
{
    const wxString hand = header("$.25/$.50", "6 Handed No Limit Hold'em") +
                          "Seat #1: Alice ($50.00)\nSeat #2: Bob ($40.00)\nSeat #3: Carl ($40.00)\n"
                          "Alice posts the small blind of $0.25\nBob posts the big blind of $0.50\n"
                          "Carl posts the ante of $0.05\nCarl posts $0.50\n*** HOLE CARDS ***\n"
                          "Carl posts a dead blind of $0.25\n";
    // Position decides here, not wording: Carl's ante is the third post and comes out as Dead,
    // with no Ante event. The count also runs on past the hole cards line.
    EXPECT_EQ(parse(hand, {"Small(", "Big(", "Dead(", "Ante("}),
              (std::vector<std::string>{"Small(Alice|0.25)", "Big(Bob|0.5)", "Dead(Carl|0.05)", "Dead(Carl|0.5)",
                                        "Dead(Carl|0.25)"}));
}

TEST_F(BarriereParsing, FoldedToTheBlindIsWonByTheBlind)
{
    EXPECT_EQ(parse(barrieresamples::kFoldedToBlind, {"Winner(", "HandEnd(", "Error("}),
              (std::vector<std::string>{"Winner(Alice|0.5)", "HandEnd(0|0)"}));
    // With a call and no collect line there is no winner.
    wxString called = barrieresamples::kFoldedToBlind;
    // The edit works only while the sample contains exactly "Bob folds"; otherwise Replace changes
    // nothing and the blind still wins.
    called.Replace("Bob folds", "Bob calls $0.50");
    // The error takes the place of HandEnd as well, so the hand is not reported as finished.
    EXPECT_EQ(parse(called, {"Winner(", "HandEnd(", "Error("}),
              std::vector<std::string>{"Error(Encountered unexpected end of hand history (no winner defined). (Hand #1003))"});
}

TEST_F(BarriereParsing, TournamentSeatsAndFinishes)
{
    // Each finish line gives a TnyBegin to TnyEnd group of its own, which is why the buy-in below
    // is expected twice. "TnyEnd" is filtered without a bracket because the event has no
    // arguments.
    EXPECT_EQ(parse(barrieresamples::kTournament,
                    {"HandInfo(", "Player(", "Button(", "Winner(", "TnyBegin(", "TnyPlace(", "TnyEnd"}),
              (std::vector<std::string>{"HandInfo(Holdem|Tournament|777 - Table 1|$10+$1|10/20 NL (2 max)|777|2)",
                                        "Button(2)", "Player(2|Fred|1500)", "Player(1|Gina|1500)",
                                        "Winner(Fred|3000)", "TnyBegin(777)", "TnyPlace(Gina|2|0|0)", "TnyEnd",
                                        "TnyBegin(777)", "TnyPlace(Fred|1|20|1)", "TnyEnd"}));
    EXPECT_EQ(parse(barrieresamples::kTournament, {"TnyBuyin("}),
              (std::vector<std::string>{"TnyBuyin(10|1)", "TnyBuyin(10|1)"}));
    // After a cash hand a finish line means nothing.
    EXPECT_EQ(parse(wxString(barrieresamples::kCash) + "Bob finished the tournament in 1st place and won $5\n",
                    {"TnyPlace("}),
              std::vector<std::string>{});
}

TEST_F(BarriereParsing, RefusedHandsLeaveTheNextOneWhole)
{
    // This intact hand follows each refused one; its HandBegin and HandEnd show that the parser
    // has recovered.
    const wxString next = barrieresamples::kCash;
    const wxString good = header("$1/$2", "6 Handed No Limit Hold'em");
    const struct
    {
        wxString text;
        bool begun; // the refused hand had begun
        const char* report;
    } cases[] = {
        {"BarrierePoker Game #9: Table Nice\t$1/$2\t6 Handed No Limit Hold'em\tfive\t2009-03-15 21:09:43 CET\n"
         "Seat #1: Alice ($50.00)\n\n",
         false, "Warning(Old hands are not supported)"},
        {header("$1/$2", "6 Handed Stud") + "Seat #1: Alice ($50.00)\n\n", false,
         "Warning(Unrecognized game type: stud)"},
        {header("$1/$2", "6 Handed No Limit Hold'em", "15 mars 21:09:43 CET") + "Seat #1: Alice ($50.00)\n\n", false,
         "Error(Invalid date specified in hand history (Hand #5))"},
        {good + "Seat #0: Alice ($50.00)\n\n", true, "Error(Invalid seat number: Seat #0: Alice ($50.00))"},
        {good + "Seat #11: Alice ($50.00)\n\n", true, "Error(Invalid seat number: Seat #11: Alice ($50.00))"},
        // Cut off inside the flop: the next header ends it and starts anew.
        {good + kSeats + "*** FLOP *** [2c 3d 4h]\n", true,
         "Error(Encountered unexpected end of hand history. (Hand #5))"},
        {good + kSeats + "*** FLOP *** [2c 3d]\n\n", true,
         "Error(Invalid flop line encountered: *** FLOP *** [2c 3d] (Hand #5))"},
        {good + kSeats + "\n", true, "Error(Encountered unexpected end of hand history. (Hand #5))"},
        {"Error: table closed\n", false, "Error(table closed)"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> expected;
        if (c.begun)
            expected.push_back("HandBegin(5|2009-03-15 20:09:43|0)");
        // The lists must match exactly, so a second report about the remaining lines of a refused
        // hand would fail the case too.
        expected.insert(expected.end(), {c.report, "HandBegin(1001|2009-03-15 20:09:43|0)", "HandEnd(3|0.15)"});
        EXPECT_EQ(parse(c.text + next, {"Error(", "Warning(", "HandBegin(", "HandEnd("}), expected) << c.text;
    }
}

TEST_F(BarriereParsing, CardGroupsAndRecognition)
{
    // Only the last bracket group counts: the turn line shows four cards, but just the new one is
    // returned. A ten is written "10c" in the file and "Tc" in the result.
    EXPECT_EQ(BarriereHandHistory::extractCards("*** TURN *** [Ks Qs Jd] [10c]").getSize(), 1);
    EXPECT_EQ(BarriereHandHistory::extractCards("*** TURN *** [Ks Qs Jd] [10c]").access(0), "Tc");
    EXPECT_EQ(BarriereHandHistory::extractCards("Dealt to Bob [xx xx]").getSize(), 0);
    EXPECT_EQ(BarriereHandHistory::extractCards("no cards").getSize(), 0);

    BarriereHandHistory parser;
    // Starts as true so that the second call can be seen to clear it. The first call also shows
    // that the header need not be on the first line.
    bool flag = true;
    EXPECT_TRUE(parser.supportsHistory("", "junk\nBarrierePoker Game #1: Table x", flag));
    EXPECT_TRUE(flag);
    EXPECT_FALSE(parser.supportsHistory("", "EverestPoker Game #1: Table x", flag));
    EXPECT_FALSE(flag);
}

TEST_F(BarriereParsing, SamplesThroughTheHandModel)
{
    using namespace barrieresamples;
    for (const char* sample : {kCash, kOmaha, kFoldedToBlind, kTournament}) {
        BarriereHandHistory parser;
        HandHistoryDatabase db;
        // Database and recorder listen to the same parser, and both are attached before the first
        // line is fed.
        db.listenTo(parser, false);
        ParserEvents events(parser);
        int complete = 0;
        bool was = false;
        // Empty lines must be kept, since a blank line can end a hand; by default the tokenizer
        // would skip them for a whitespace delimiter.
        wxStringTokenizer lines(wxString::FromUTF8(sample), "\n", wxTOKEN_RET_EMPTY_ALL);
        while (lines.HasMoreTokens()) {
            parser.nextLine(lines.GetNextToken());
            const bool now = db.isHandComplete();
            // Counts changes from incomplete to complete, not lines: a state that stays true over
            // trailing lines adds one, while a hand completed twice would give 2.
            complete += now && !was;
            was = now;
        }
        EXPECT_EQ(complete, 1) << sample;
        EXPECT_EQ(events.take({"Error(", "Warning("}), std::vector<std::string>{}) << sample;
        EXPECT_EQ(db.getError(), "") << sample;
    }
}
