// The Full Tilt parser line by line: headers to game, table, limit, currency
// and date; seat, post, action and summary lines to events; bad hands refused
// with a reason while the next hand still parses.
#include "TestSupport.h"

#include "FreshSettings.h"
#include "Foundation/Options.h"
#include "ParserEvents.h"
#include "Sites/FullTilt/FullTiltHandHistory.h"

#include <wx/filefn.h>


namespace {

// Hands lines to the parser as a feeder does: queued lines go in first.
std::vector<std::string> headerEvents(const wxString& header)
{
    // A new parser for each header, so no table or limit carries over from the row before.
    FullTiltHandHistory parser;
    ParserEvents events(parser);
    feedText(parser, header);
    // HandBegin is left out of the filter on purpose: an accepted header then yields exactly one
    // event, its HandInfo, while a refusal or an import decision would show up as something else
    // or something more.
    return events.take({"HandInfo", "Warning", "Error", "ShouldImport"});
}

// Completes a header given without its time and date. The parser needs this ending: the same kind
// of header without it is answered with an "Invalid hand history line" error in the refusal test
// below.
const char* const kTime = " - 10:00:00 ET - 2013/01/15";

} // namespace

TEST(FullTiltHeader, HeaderLinesGiveGameTableAndLimit)
{
    struct
    {
        // Header up to the stakes; kTime is added in the loop. The rows vary one thing at a time:
        // order of game and stakes, spelling of the amounts, table description, currency, and
        // tournament form.
        const char* line;
        // No-limit and pot-limit games are named by the big blind alone ($0.50/$1 gives "$1 NL"),
        // fixed limit by both amounts, tidied on the way ($1.00/$2.00 to $1/$2, $.25 to $0.25).
        // The seat count is repeated after a cash limit when the table text tells it. In
        // tournaments the buy-in and a bar stand before the blinds, and both are missing when no
        // buy-in was recognised. Matrix 244669447, Match 3 becomes number 2446694473, and $50 + $5
        // becomes $10.00+$1.00.
        const char* expected;
    } cases[] = {
        {"Full Tilt Poker Game #100: Table Alpha (6 max) - $0.50/$1 - No Limit Hold'em",
         "HandInfo(Holdem|Cash|Alpha (6 max)|$1 NL (6 max)||0)"},
        {"Full Tilt Poker Game #100: Table Alpha (6 max) - $0.05/$0.10 - Limit Hold'em",
         "HandInfo(Holdem|Cash|Alpha (6 max)|$0.05/$0.10 (6 max)||0)"},
        {"Full Tilt Poker Game #100: Table Alpha (6 max) - $1.00/$2.00 - Limit Hold'em",
         "HandInfo(Holdem|Cash|Alpha (6 max)|$1/$2 (6 max)||0)"},
        {"Full Tilt Poker Game #100: Table Alpha (6 max) - $.25/$.50 - Limit Hold'em",
         "HandInfo(Holdem|Cash|Alpha (6 max)|$0.25/$0.50 (6 max)||0)"},
        {"Full Tilt Poker Game #100: Table Alpha - $0.50/$1 - Pot Limit Omaha Hi/Lo",
         "HandInfo(Omaha|Cash|Alpha|$1 PL Hi/Lo||0)"},
        {"Full Tilt Poker Game #100: Table Alpha - $200/$400 - Limit Omaha H/L", "HandInfo(Omaha|Cash|Alpha|$200/$400 Hi/Lo||0)"},
        // Game and stakes in the other order.
        {"Full Tilt Poker Game #100: Table Alpha (6 max) - NL Hold'em - $0.50/$1",
         "HandInfo(Holdem|Cash|Alpha (6 max)|$1 NL (6 max)||0)"},
        {"Full Tilt Poker Game #100: Table SDF (6 max) - CAP NL Hold'em - $0.01/$0.02",
         "HandInfo(Holdem|Cash|SDF (6 max)|$0.02 CAP NL (6 max)||0)"},
        {"FullTiltPoker Game #100: Table Atable (6 max) - $25/$50 - $2,000 Cap Pot Limit Omaha Hi",
         "HandInfo(Omaha|Cash|Atable (6 max)|$50 CAP PL Hi (6 max)||0)"},
        {"Full Tilt Poker Game #100: Table Niebuhr (6 max, deep) - NL Hold'em - $0.01/$0.02",
         "HandInfo(Holdem|Cash|Niebuhr (6 max, deep)|$0.02 NL (6 max)||0)"},
        {"Full Tilt Poker Game #100: Table Alpha (heads-up) - $1/$2 - No Limit Hold'em",
         "HandInfo(Holdem|Cash|Alpha (heads-up)|$2 NL (2 max)||0)"},
        {"Full Tilt Poker Game #100: Table Alpha deep 6 - $1/$2 - No Limit Hold'em",
         "HandInfo(Holdem|Cash|Alpha deep 6|$2 NL (6 max)||0)"},
        // Euro tables, French client or not.
        {"Full Tilt Poker.fr Game #100: Table Lyon (6 max) - \u20AC0.01/\u20AC0.02 - No Limit Hold'em",
         "HandInfo(Holdem|Cash|Lyon (6 max)|\u20AC0.02 NL (6 max)||0)"},
        {"Full Tilt Poker Game #100: Table Douai\u2013Lens (6 max) - \u20AC0.01/\u20AC0.02 - No Limit Hold'em",
         "HandInfo(Holdem|Cash|Douai\u2013Lens (6 max)|\u20AC0.02 NL (6 max)||0)"},
        // Play money.
        {"Full Tilt Poker Game #100: Table Play Alpha - 10/20 - No Limit Hold'em", "HandInfo(Holdem|Cash|Play Alpha|P20 NL||0)"},
        {"Full Tilt Poker Game #100: Table .COM Play 6118 (6 max, deep) - Pot Limit Omaha Hi - 5/10",
         "HandInfo(Omaha|Cash|.COM Play 6118 (6 max, deep)|P10 PL Hi (6 max)||0)"},
        // Play money in thousands at a table whose name has a description but
        // no tournament number.
        {"Full Tilt Poker Game #100: Table Clint (heads up, deep) - 500K/1000K - No Limit Hold'em",
         "HandInfo(Holdem|Cash|Clint (heads up, deep)|P1000000 NL (2 max)||0)"},
        {"Full Tilt Poker Game #100: Table Clint (6 max) - 2.5K/5K - Pot Limit Omaha Hi",
         "HandInfo(Omaha|Cash|Clint (6 max)|P5000 PL Hi (6 max)||0)"},
        // Tournaments.
        {"Full Tilt Poker Game #100: $10 + $1 Sit & Go (12345), Table 1 - 10/20 - No Limit Hold'em",
         "HandInfo(Holdem|Tournament|$10 + $1 Sit & Go (12345), Table 1|$10+$1|10/20 NL|12345|0)"},
        {"Full Tilt Poker Game #100: $7,000 KO Guarantee (229436420), Table 11 - 50K/100K Ante 10000 - No Limit Hold'em",
         "HandInfo(Holdem|Tournament|$7,000 KO Guarantee (229436420), Table 11|50000/100000 NL|229436420|0)"},
        {"Full Tilt Poker Game #100: Big One (4711), Table 3 - 1.5M/3M - No Limit Hold'em",
         "HandInfo(Holdem|Tournament|Big One (4711), Table 3|1500000/3000000 NL|4711|0)"},
        {"Full Tilt Poker Game #100: $5 Sit & Go (Super Turbo) (253843023), Table 1 - NL Hold'em - 15/30",
         "HandInfo(Holdem|Tournament|$5 Sit & Go (Super Turbo) (253843023), Table 1|$5|15/30 NL|253843023|0)"},
        {"Full Tilt Poker Game #100: $200 + $10 Heads Up Sit & Go (3795352), Table 1 - 40/80 - Limit Omaha H/L",
         "HandInfo(Omaha|Tournament|$200 + $10 Heads Up Sit & Go (3795352), Table 1|$200+$10|40/80 Hi/Lo|3795352|0)"},
        // Play money written after the buy-in: play money's sign before it.
        {"Full Tilt Poker Game #100: 250 Play Money Sit & Go (247472173), Table 1 - 120/240 - No Limit Hold'em",
         "HandInfo(Holdem|Tournament|250 Play Money Sit & Go (247472173), Table 1|P250|120/240 NL|247472173|0)"},
        {"Full Tilt Poker Game #100: $4 + $0.40 Rush On Demand (233183652), Table 5 - 20/40 - No Limit Hold'em",
         "HandInfo(Holdem|Tournament|$4 + $0.40 Rush On Demand (233183652), Table 5|$4 + $0.40|20/40 NL RUSH|233183652|0)"},
        // Matrix: the match is part of the number, the buy-in one fifth per match.
        {"Full Tilt Poker Game #100: $50 + $5 Matrix (244669447), Match 3 - 15/30 - No Limit Hold'em",
         "HandInfo(Holdem|Tournament|$50 + $5 Matrix (244669447), Match 3|$10.00+$1.00|15/30 NL|2446694473|0)"},
        {"Full Tilt Poker Game #100: $26 Super Turbo Matrix (244669447), Match 1 - 15/30 - No Limit Hold'em",
         "HandInfo(Holdem|Tournament|$26 Super Turbo Matrix (244669447), Match 1|$26SuperTurbo|15/30 NL|2446694471|0)"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> events = headerEvents(wxString::FromUTF8(c.line) + kTime);
        // Stops the test when the count is off, because events[0] below would not exist for an
        // empty list.
        ASSERT_EQ(events.size(), 1u) << c.line;
        EXPECT_EQ(events[0], c.expected) << c.line;
    }
}

TEST(FullTiltHeader, RefusedAndSkippedHeaders)
{
    struct
    {
        // Unlike the table above, these rows carry their own time and date, because a missing or
        // "(partial)" ending is itself one of the cases.
        const char* line;
        // Three outcomes are told apart. An unsupported game or malformed header gives a message
        // and no HandBegin. A partial hand or another site's header gives nothing at all. A bad
        // hand or tournament number is noticed later, so HandBegin is already out when the error
        // follows; 10:00:00 ET in January appears there as 15:00:00.
        std::vector<std::string> expected;
    } cases[] = {
        {"Full Tilt Poker Game #100: Table Alpha - PL 5 Card Omaha Hi - 5/10 - 10:00:00 ET - 2013/01/15",
         {"Warning(5 Card Omaha is not supported)"}},
        {"Full Tilt Poker Game #100: Table Alpha - PL 6 Card Omaha Hi - $1/$2 - 10:00:00 ET - 2013/01/15",
         {"Warning(6 Card Omaha is not supported)"}},
        {"Full Tilt Poker Game #100: Table Alpha - $2/$4 - No Limit Irish - 10:00:00 ET - 2013/01/15",
         {"Warning(Unrecognized game type: No Limit Irish)"}},
        {"Full Tilt Poker Game #100: Table Alpha - $2/$4 - No Limit Hold'em - 10:00:00 ET (partial)", {}},
        {"Full Tilt Poker Game #100: Table Alpha - $2/$4 - No Limit Hold'em",
         {"Error(Invalid hand history line: Full Tilt Poker Game #100: Table Alpha - $2/$4 - No Limit Hold'em)"}},
        {"PokerStars Hand #1: Hold'em No Limit ($0.01/$0.02) - 2013/01/15 10:00:00 ET", {}},
        // Numbers that reach the database as bigint values.
        {"Full Tilt Poker Game #12a34: Table Alpha - $2/$4 - No Limit Hold'em - 10:00:00 ET - 2013/01/15",
         {"HandBegin(12a34|2013-01-15 15:00:00|0)", "Error(Invalid hand number: 12a34)"}},
        {"Full Tilt Poker Game #99999999999999999999: Table Alpha - $2/$4 - No Limit Hold'em - 10:00:00 ET - 2013/01/15",
         {"HandBegin(99999999999999999999|2013-01-15 15:00:00|0)",
          "Error(Invalid hand number: 99999999999999999999)"}},
        {"Full Tilt Poker Game #100: $5 Sit & Go (1x2), Table 3 - 10/20 - No Limit Hold'em - 10:00:00 ET - 2013/01/15",
         {"HandBegin(100|2013-01-15 15:00:00|0)", "Error(Invalid tournament number: 1x2 (Hand #100))"}},
    };
    for (const auto& c : cases) {
        FullTiltHandHistory parser;
        ParserEvents events(parser);
        feedText(parser, c.line);
        // "Hand" selects HandBegin and would select HandInfo too, so a refused header that still
        // went on to report its game would fail here. Taking the events also removes them, which
        // lets the second check below start from nothing.
        EXPECT_EQ(events.take({"Hand", "Warning", "Error"}), c.expected) << c.line;
        // The same header again, after the hand it refused or left out: it
        // has its outcome again.
        feedText(parser, wxString("\n") + c.line);
        // The parser is the one that has just refused this header. State left over from the
        // refusal, such as a hand still being skipped or a number taken as already seen, would
        // change the second answer.
        EXPECT_EQ(events.take({"Hand", "Warning", "Error"}), c.expected) << "again: " << c.line;
    }
}

TEST(FullTiltHeader, ObservedHandsAreReadButNotImported)
{
    FullTiltHandHistory parser;
    ParserEvents events(parser);
    std::vector<wxString> lines;
    SlotContainer slots;
    // The signal is connected to an object and one of its member functions, so this small receiver
    // passes the lines on to the vector outside.
    struct Lines
    {
        std::vector<wxString>* out;
        void add(wxString l) { out->push_back(l); }
    } sink{&lines};
    // Has to be connected before the text is fed, since the line is signalled while the header is
    // being read.
    slots += parser.sigLine.connect(&sink, &Lines::add);
    feedText(parser, wxString("OBSERVED Full Tilt Poker Game #7: Table Alpha - $1/$2 - No Limit Hold'em") + kTime);
    // An observed hand goes through the same header reading as a played one and differs in the
    // last event: ShouldImport(0) tells the listener not to store it.
    EXPECT_EQ(events.take({"HandBegin", "HandInfo", "ShouldImport"}),
              (std::vector<std::string>{"HandBegin(7|2013-01-15 15:00:00|0)", "HandInfo(Holdem|Cash|Alpha|$2 NL||0)",
                                        "ShouldImport(0)"}));
    ASSERT_EQ(lines.size(), 1u);
    // The line handed on starts at the site's name: "OBSERVED " has been taken off, so a text
    // built from these lines begins like any other hand.
    EXPECT_TRUE(lines[0].StartsWith("Full Tilt Poker Game #7:"));
}

TEST(FullTiltHeader, DatesFollowTheZoneTheHeaderNames)
{
    // The client writes "ET" and "CET" all year; the season comes from the
    // named zone's own rules for the date (the tests run with TZ=UTC, so the
    // machine's zone, which has no summer time, cannot supply it).
    struct
    {
        // Date first, then time and zone, the reverse of the header's own order. The hour may have
        // one digit, and the last row is a written-out form with a weekday and no seconds.
        const char* dateText;
        // Summer time moves the result by an hour: 10:00:00 ET is 15:00:00 in January (five hours
        // behind) and 14:00:00 in July (four hours). On 2013/03/10 the clock jumps from 2:00 to
        // 3:00, so 01:59 and 03:00 are one minute apart: 06:59 and 07:00.
        const char* utc;
    } cases[] = {
        {"2013/01/15 10:00:00 ET", "2013-01-15 15:00:00"},
        {"2013/07/15 10:00:00 ET", "2013-07-15 14:00:00"},
        {"2006/10/11 0:03:34 ET", "2006-10-11 04:03:34"},   // old US rule: summer until the end of October
        {"2006/11/01 10:00:00 ET", "2006-11-01 15:00:00"},
        {"2013/03/10 01:59:00 ET", "2013-03-10 06:59:00"},  // just before the change
        {"2013/03/10 03:00:00 ET", "2013-03-10 07:00:00"},
        {"2010/08/13 21:59:02 CET", "2010-08-13 19:59:02"},
        {"2012/11/06 18:33:09 CET", "2012-11-06 17:33:09"},
        {"2013/01/06 09:31:00 CT", "2013-01-06 15:31:00"},
        {"2013/05/24 18:38:07 UTC", "2013-05-24 18:38:07"},
        {"Wed, July 21, 2010 15:13 ET", "2010-07-21 19:13:00"},
    };
    // wxDateTime formats in the machine's zone, which is UTC in these tests, so the text compared
    // is the UTC time.
    for (const auto& c : cases)
        EXPECT_EQ(FullTiltHandHistory::getDate(c.dateText).FormatISOCombined(' '), c.utc) << c.dateText;
}

TEST(FullTiltHeader, BracketedEasternDateIsUsed)
{
    FullTiltHandHistory parser;
    ParserEvents events(parser);
    // Two times stand in this header. The bracketed 02:20:06 ET falls in November, five hours
    // behind UTC, and gives the expected 07:20:06.
    feedText(parser, "Full Tilt Poker Game #31: $26 Super Turbo Matrix (244669447), Match 1 - 15/30 - No Limit Hold'em - "
                 "09:20:06 EET - 2012/11/23 [02:20:06 ET - 2012/11/23]");
    EXPECT_EQ(events.take({"HandBegin"}), (std::vector<std::string>{"HandBegin(31|2012-11-23 07:20:06|0)"}));
}

TEST(FullTiltHeader, LimitAmountsInThousandsAndMillions)
{
    struct
    {
        const char* text;
        // K multiplies by 1,000 and M by 1,000,000, on either side of the slash, and the decimal
        // point disappears: 1.25M becomes 1250000. Text after the amounts is kept, and amounts
        // without a suffix pass through unchanged.
        const char* expected;
    } cases[] = {{"25K", "25000"},          {"1K/2K", "1000/2000"},    {"1.5M", "1500000"},
                 {"2M", "2000000"},        {"1.25M/2.5M", "1250000/2500000"}, {"10/20 NL", "10/20 NL"},
                 {"50K/100K NL", "50000/100000 NL"}};
    for (const auto& c : cases)
        EXPECT_EQ(FullTiltHandHistory::adjustLimit(c.text), c.expected) << c.text;
}

TEST(FullTiltHeader, RecognisesItsFiles)
{
    FullTiltHandHistory parser;
    struct
    {
        // Start of the file's text. Letter case, a leading empty line, the spaces in the name and
        // the .fr form make no difference, and tournament summaries count as well as hands. Empty
        // text is not accepted.
        const char* head;
        bool supported;
    } cases[] = {{"\nFull Tilt Poker Game #1: Table", true},     {"FULLTILTPOKER GAME #1", true},
                 {"Full Tilt Poker Tournament Summary", true},  {"FullTiltPoker.fr Tournament", true},
                 {"Full Tilt Poker.fr Game #1", true},           {"PokerStars Hand #1", false},
                 {"", false}};
    for (const auto& c : cases) {
        // Starts as true so that the rows expecting false prove that supportsHistory writes the
        // flag itself and does not leave it as it was.
        bool flag = true;
        EXPECT_EQ(parser.supportsHistory("x.txt", c.head, flag), c.supported) << c.head;
        EXPECT_EQ(flag, c.supported) << c.head;
    }
}

namespace {

// A parser whose Rush lists come from a FullTilt.cfg written by the test.
class FullTiltRush : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        vltest::writeFile((Options::getConfigDirectory() + "/FullTilt.cfg").utf8_string(),
                          "[RushTables]\n1=Adrenaline (6 max)\n2=Mercury\n[RushTables.fr]\n1=Lyon (6 max)\n");
        // The Rush lists belong to the class, not to one parser, so lists from an earlier test
        // could still be in use. The reset comes after the file is written, so that the next look
        // reads this file.
        FullTiltHandHistory::resetRushTablesForTests();
    }
    void TearDown() override
    {
        // The file goes before the reset; in the other order a list loaded in between would again
        // hold the test's tables.
        wxRemoveFile(Options::getConfigDirectory() + "/FullTilt.cfg");
        FullTiltHandHistory::resetRushTablesForTests();
    }
};

} // namespace

TEST_F(FullTiltRush, RushTablesAreMarkedAndNamedAsListed)
{
    struct
    {
        // Two signs make a table a Rush table: ", Entry #n" after its name, or its name in the
        // configured list. Zeus has the first sign alone and Mercury the second alone. "Mercury
        // Two" has neither, as a listed name must match whole, not just at its start.
        const char* table;
        // The entry number is dropped, and a listed name replaces the short one: "Adrenaline"
        // becomes "Adrenaline (6 max)", which also supplies the seat count after the limit. Lyon
        // is found because the .fr header uses the .fr list.
        const char* expected;
    } cases[] = {
        {"Full Tilt Poker Game #1: Table Adrenaline, Entry #2 - $0.05/$0.10 - No Limit Hold'em",
         "HandInfo(Holdem|Cash|Adrenaline (6 max)|$0.10 NL RUSH (6 max)||0)"},
        {"Full Tilt Poker Game #1: Table Zeus, Entry #3 - $0.05/$0.10 - No Limit Hold'em",
         "HandInfo(Holdem|Cash|Zeus|$0.10 NL RUSH||0)"},
        {"Full Tilt Poker Game #1: Table Mercury - $0.05/$0.10 - No Limit Hold'em",
         "HandInfo(Holdem|Cash|Mercury|$0.10 NL RUSH||0)"},
        {"Full Tilt Poker Game #1: Table Mercury Two - $0.05/$0.10 - No Limit Hold'em",
         "HandInfo(Holdem|Cash|Mercury Two|$0.10 NL||0)"},
        {"Full Tilt Poker.fr Game #1: Table Lyon, Entry #1 - \u20AC0.05/\u20AC0.10 - No Limit Hold'em",
         "HandInfo(Holdem|Cash|Lyon (6 max)|\u20AC0.10 NL RUSH (6 max)||0)"},
    };
    for (const auto& c : cases) {
        FullTiltHandHistory parser;
        ParserEvents events(parser);
        // The seats and the button line take the parser past the header, so events raised later
        // than HandInfo are caught too.
        feedText(parser, wxString::FromUTF8(c.table) + kTime + "\nSeat 1: Bob ($5)\nSeat 2: Ann ($5)\n"
                                                         "The button is in seat #1\n");
        std::vector<std::string> got = events.take({"HandInfo", "IgnoreInHud", "IgnoreSeat"});
        ASSERT_FALSE(got.empty()) << c.table;
        EXPECT_EQ(got[0], wxString::FromUTF8(c.expected).utf8_string()) << c.table;
        // Read from the expected text, so each row states in one place whether it is a Rush hand.
        // The leading space keeps a table name that merely begins with those letters from
        // counting.
        bool rush = wxString::FromUTF8(c.expected).Contains(" RUSH");
        EXPECT_EQ(got.size(), rush ? 3u : 1u) << c.table; // Rush hands stay out of the HUD and the seat sessions
    }
}
