// The Tribeca parser: a cash hand's events, game lines as a table, the year
// of a file (the question asked once per import, the file's date, the stored
// year), cut-off and unfinished hands, and the files of other sites that
// share the bracketed prefix.
#include "TestSupport.h"

#include "../FullTilt/ParserEvents.h"
#include "FixtureFiles.h"
#include "FreshSettings.h"
#include "HandModel/HandHistoryDatabase.h"
#include "Foundation/Options.h"
#include "Sites/Tribeca/TribecaHandHistory.h"
#include "Sites/Tribeca/TribecaYear.h"
#include "TribecaSamples.h"

#include <wx/filename.h>

#include <cstdlib>
#include <cstring>
#include <utime.h>

namespace {

// Runs a hand through a fresh parser and gives back the events it sent. The lines of a hand carry
// month and day but no year, so a test that checks dates stores the year in the settings before it
// calls parse.
class TribecaParsing : public FreshSettings
{
protected:
    void SetUp() override
    {
        // Fixes the time zone so that local times come out alike on every machine; tzset makes the
        // C library take up the new value.
        setenv("TZ", "UTC", 1);
        tzset();
        FreshSettings::SetUp();
    }
    // With prefixes in "only", just the events that begin with one of them are returned, still in
    // order; without any, all of them are.
    static std::vector<std::string> parse(const wxString& text, std::initializer_list<const char*> only = {})
    {
        TribecaHandHistory parser;
        bool flag = true;
        // Recognition has to run before the first line is fed, because it is where the parser gets
        // its year. The short line serves only that purpose, so the text under test may be one the
        // parser would not recognise.
        parser.supportsHistory("", "[Jan 1 00:00:00] : Hand Start.", flag);
        // The listener has to be attached before the text is fed, or the first events are lost.
        ParserEvents events(parser);
        feedText(parser, text);
        return only.size() ? events.take(only) : events.take();
    }
};

// Counts the questions and answers as a user pressing OK on a year would.
class CountingAsker : public TribecaYearAsker
{
public:
    int display() override
    {
        ++asked;
        // The answer travels through the settings, where the parser picks it up. It stays stored
        // afterwards, and the later checks on the stored year rely on that.
        Options::setString("Site.Tribeca", "Year", year);
        Options::setBoolean("Site.Tribeca", "UseFileYear", useFile);
        return 4;
    }
    int asked = 0;
    // Changed by the test between two questions, so each import can get a different answer.
    wxString year = "2008";
    bool useFile = false;
};

} // namespace

TEST_F(TribecaParsing, CashHandEvents)
{
    Options::setString("Site.Tribeca", "Year", "2008");
    // The amounts hang together: Bob puts in 0.25 and 1.25, Carl 0.5 and 1, which is the pot of 3
    // in HandEnd, and less the rake of 0.15 that is the 2.85 Bob wins. Bob's flop bet of 2 is not
    // called and is in neither figure.
    EXPECT_EQ(parse(tribecasamples::kCash),
              (std::vector<std::string>{
                  "HandBegin(12345|2008-01-15 21:09:43|2)", "HandInfo(Holdem|Cash|Kansas|$0.50 NL||0)",
                  "Player(1|Alice|50)", "Player(3|Bob|40)", "Player(5|Carl|30)", "Button(1)", "Small(Bob|0.25)",
                  "Big(Carl|0.5)", "ActionBegin", "Dealt(Bob|Ah Td)", "Preflop(Alice|1|0|0)", "Preflop(Bob|5|1.25|0)",
                  "Preflop(Carl|3|1|0)", "Flop(2c 7d Th)", "FlopAct(Bob|4|2|0)", "FlopAct(Carl|1|0|0)", "ActionEnd",
                  "Winner(Bob|2.85)", "HandEnd(3|0.15)"}));
}

// A winner line's amount ends at the next blank or, when nothing follows
// it, at the line's end: the hand is whole in either form.
TEST_F(TribecaParsing, AWinnerLineEndsItsAmountAtABlankOrAtTheLineEnd)
{
    for (const char* written : {"Bob wins $2.85 .", "Bob wins $2.85", "Bob wins $2.85 with two pair"}) {
        SCOPED_TRACE(written);
        std::string text = tribecasamples::kCash;
        // If the sample no longer had this line, find would give npos and replace would throw, so
        // the test cannot pass on an unchanged hand.
        text.replace(text.find("Bob wins $2.85 ."), std::strlen("Bob wins $2.85 ."), written);
        EXPECT_EQ(parse(wxString::FromUTF8(text), {"Winner(", "HandEnd(", "Error(", "Warning("}),
                  (std::vector<std::string>{"Winner(Bob|2.85)", "HandEnd(3|0.15)"}));
    }
}

TEST_F(TribecaParsing, GameLinesGiveTheLimitAndBlinds)
{
    // The table's name ends before the number, so "Big Room 7-7" gives "Big Room". In no limit and
    // pot limit the big blind is the second stake, $0.50 of $0.25/$0.50, and the limit shows only
    // that one. In fixed limit both stakes are shown and the big blind is the first, $2 of $2/$4.
    const struct
    {
        const char* game;
        const char* info;
        const char* big; // the big blind's post
    } cases[] = {
        {"Kansas 12-345 Holdem No Limit $0.25/$0.50", "HandInfo(Holdem|Cash|Kansas|$0.50 NL||0)", "Big(B|0.5)"},
        {"Big Room 7-7 Omaha Hi/Lo Pot Limit $0.50/$1.00", "HandInfo(Omaha|Cash|Big Room|$1 PL Hi/Lo||0)", "Big(B|1)"},
        {"Kansas 12-345 Holdem Limit $2.00/$4.00", "HandInfo(Holdem|Cash|Kansas|$2/$4||0)", "Big(B|2)"},
        {"Kansas 12-345 Omaha Limit $2.00/$4.00", "HandInfo(Omaha|Cash|Kansas|omaha $2/$4 Hi||0)", "Big(B|2)"},
        // Without "Limit " before the stakes the blinds are unknown.
        {"Kansas 12-345 Holdem fixed $2.00/$4.00", "HandInfo(Holdem|Cash|Kansas|fixed $2/$4||0)", "Big(B|0)"},
    };
    for (const auto& c : cases) {
        // The info event does not carry the blinds, so player B posts one to make the big blind
        // visible.
        const wxString hand = wxString(c.game) +
                              "\n[Jan 15 21:09:43] : Hand Start.\n[Jan 15 21:09:43] : Seat 1 : A has $50\n"
                              "[Jan 15 21:09:43] : Seat 2 : B has $50\n[Jan 15 21:09:44] : B posted big blind.\n";
        EXPECT_EQ(parse(hand, {"HandInfo(", "Big("}), (std::vector<std::string>{c.info, c.big})) << c.game;
    }
}

TEST_F(TribecaParsing, PostsAndActionLines)
{
    const wxString head = "Kansas 12-345 Holdem No Limit $0.25/$0.50\n[Jan 15 21:09:43] : Hand Start.\n"
                          "[Jan 15 21:09:43] : Seat 1 : A has $50\n[Jan 15 21:09:43] : Seat 2 : B has $50\n";
    // The lines name no amounts: 0.25 and 0.5 come from the stakes in the game line. B's big blind
    // is the live one, so C's second one is dead. E's line stands for two posts and gives two
    // events, the big blind first. The "[x]" in place of a time shows that these lines are read
    // without it.
    EXPECT_EQ(parse(head + "[x] : A posted small blind.\n[x] : B posted big blind.\n[x] : C posted big blind.\n"
                           "[x] : D posted [dead] small blind.\n[x] : E posted big blind and dead small blind.\n"
                           "[x] : F posted ante blind. ante \n",
                    {"Small(", "Big(", "Dead(", "Ante("}),
              (std::vector<std::string>{"Small(A|0.25)", "Big(B|0.5)", "Dead(C|0.5)", "Dead(D|0.25)", "Dead(E|0.5)",
                                        "Dead(E|0.25)", "Ante(F|0.5)"}));
    // The third field of the event is the amount and the last one the all-in flag. A call with a
    // raise counts as one action with both parts added, 1 + 3 = 4. A line that tells of no action
    // must give no event.
    const struct
    {
        const char* line;
        const char* event; // "" for none
    } cases[] = {
        {"A called $1 and raised $3", "Preflop(A|5|4|0)"},
        {"A raised $5.00 and is All-in", "Preflop(A|3|5|1)"},
        {"A bet $2 and is All-in", "Preflop(A|3|2|1)"},
        {"A called $2 and is All-in now", "Preflop(A|3|0|0)"},
        {"A folded.", "Preflop(A|1|0|0)"},
        {"A has left the table", ""},
    };
    // Actions count as preflop only once the hole cards are being dealt, so that line goes in
    // front. Each case has a hand of its own, and no bet carries over to the next.
    for (const auto& c : cases)
        EXPECT_EQ(parse(head + "[x] : Dealing Hole Cards.\n[x] : " + c.line + "\n", {"Preflop("}),
                  c.event[0] ? std::vector<std::string>{c.event} : std::vector<std::string>{})
            << c.line;
}

TEST_F(TribecaParsing, CutOffAndUnfinishedHandsLeaveTheNextOneWhole)
{
    Options::setString("Site.Tribeca", "Year", "2008");
    const std::string cash = tribecasamples::kCash;
    const wxString next = wxString(tribecasamples::kOmaha);
    // Cut off by a "Stage #" line inside the flop.
    const wxString cut = wxString(cash.substr(0, cash.find("[Jan 15 21:09:55]"))) + "Stage #1 - restarted\n" + next;
    // The cut hand gets an error with its number and no HandEnd, and nothing of it may leak into
    // the next one, which comes out with its own pot of 6.
    EXPECT_EQ(parse(cut, {"HandBegin(", "HandEnd(", "Error("}),
              (std::vector<std::string>{"HandBegin(12345|2008-01-15 21:09:43|2)",
                                        "Error(Encountered unexpected end of hand history. (Hand #12345))",
                                        "HandBegin(12346|2008-01-15 21:12:00|2)", "HandEnd(6|0.25)"}));
    // Without "Hand is over." the next hand's start ends it.
    wxString open = cash;
    open.Replace("[Jan 15 21:09:57] : Hand is over.\n", "");
    // The first hand ends before the second begins, and its pot of 3 and rake of 0.15 are those of
    // the complete hand, so neither depends on the closing line.
    EXPECT_EQ(parse(open + next, {"HandBegin(", "HandEnd("}),
              (std::vector<std::string>{"HandBegin(12345|2008-01-15 21:09:43|2)", "HandEnd(3|0.15)",
                                        "HandBegin(12346|2008-01-15 21:12:00|2)", "HandEnd(6|0.25)"}));
    // An unreadable date begins no hand; two such hands in a row have an
    // error each.
    wxString badDate = cash;
    badDate.Replace("[Jan 15 21:09:43] : Hand Start.", "[Jxn 15 21:09:43] : Hand Start.");
    wxString badNext = next;
    badNext.Replace("[Jan 15 21:12:00] : Hand Start.", "[Jxn 15 21:12:00] : Hand Start.");
    // The second bad hand is a copy of the good one, so 12346 appears twice: once in an error and
    // once begun properly. A failed start must not silence the next error or block the next hand.
    EXPECT_EQ(parse(badDate + badNext + next, {"HandBegin(", "Error("}),
              (std::vector<std::string>{"Error(Invalid date specified in hand history (Hand #12345))",
                                        "Error(Invalid date specified in hand history (Hand #12346))",
                                        "HandBegin(12346|2008-01-15 21:12:00|2)"}));
}

TEST_F(TribecaParsing, SamplesThroughTheHandModel)
{
    for (const char* sample : {tribecasamples::kCash, tribecasamples::kOmaha}) {
        TribecaHandHistory parser;
        // The hands carry no year: the import's recognition gives it (a
        // stored hand read again takes the year of the settings).
        bool flag = false;
        ASSERT_TRUE(parser.supportsHistory("", wxString::FromUTF8(sample), flag));
        HandHistoryDatabase db;
        // The hand model and the event list both listen to the same parser and must be attached
        // before the first line.
        db.listenTo(parser, false);
        ParserEvents events(parser);
        int complete = 0;
        bool was = false;
        // This mode keeps blank lines. The default for a line break as the separator would drop
        // them, and the parser would see a different text.
        wxStringTokenizer lines(wxString::FromUTF8(sample), "\n", wxTOKEN_RET_EMPTY_ALL);
        while (lines.HasMoreTokens()) {
            parser.nextLine(lines.GetNextToken());
            const bool now = db.isHandComplete();
            // The model goes on reporting a complete hand on the lines that follow, so only the
            // change from not complete to complete is counted.
            complete += now && !was;
            was = now;
        }
        EXPECT_EQ(complete, 1) << sample;
        EXPECT_EQ(events.take({"Error(", "Warning("}), std::vector<std::string>{}) << sample;
    }
}

TEST_F(TribecaParsing, TheYearOfAFile)
{
    CountingAsker asker;
    // Only the address of a local object is handed over, so it has to be taken out again before
    // the test is left; the call with nullptr further down does that.
    setTribecaYearAsker(&asker);
    vltest::TempDir dir;
    vltest::writeFile(dir.file("a.txt"), "x");
    const wxString file = wxString::FromUTF8(dir.file("a.txt"));
    const wxString head = "Kansas 12-345 Holdem No Limit $0.25/$0.50\n[Jan 15 21:09:43] : Hand Start.\n";
    bool flag = true;

    // One question per import: a new start time asks again.
    TribecaHandHistory::m_timeImportStarted = -1;
    TribecaHandHistory first, second, stored;
    EXPECT_TRUE(first.supportsHistory(file, head, flag));
    EXPECT_TRUE(second.supportsHistory(file, head, flag));
    EXPECT_EQ(asker.asked, 1);
    EXPECT_EQ(first.year(), 2008);
    TribecaHandHistory::m_timeImportStarted = -1;
    asker.year = "2006";
    EXPECT_TRUE(second.supportsHistory(file, head, flag));
    EXPECT_EQ(asker.asked, 2);
    EXPECT_EQ(second.year(), 2006);

    // The file's date: modified in 2009.
    asker.useFile = true;
    // A day in the middle of the year, so that no time zone can move the file into another one.
    struct utimbuf times = {1246406400, 1246406400}; // 2009-07-01
    ASSERT_EQ(::utime(dir.file("a.txt").c_str(), &times), 0);
    TribecaHandHistory::m_timeImportStarted = -1;
    EXPECT_TRUE(second.supportsHistory(file, head, flag));
    // The stored year is still the 2006 the asker gave, so 2009 can only come from the file.
    EXPECT_EQ(second.year(), 2009);

    // A stored hand read again takes the stored year and asks nothing.
    EXPECT_TRUE(stored.supportsHistory("", head, flag));
    // The file's date is still preferred in the settings, but a stored hand has no file to take it
    // from. The count of 3 is that of the import before.
    EXPECT_EQ(stored.year(), 2006);
    EXPECT_EQ(asker.asked, 3);
    Options::setString("Site.Tribeca", "Year", "soon");
    EXPECT_TRUE(stored.supportsHistory("", head, flag));
    // A stored year that is not a number reads as 2000.
    EXPECT_EQ(stored.year(), 2000);

    // Nobody to ask: the stored settings decide at once.
    setTribecaYearAsker(nullptr);
    TribecaHandHistory::m_timeImportStarted = -1;
    EXPECT_TRUE(first.supportsHistory(file, head, flag));
    // The stored year is still "soon", but the settings also say to use the file's date, and that
    // is what decides.
    EXPECT_EQ(first.year(), 2009);
    EXPECT_TRUE(flag);
    // A bracketed prefix alone is not enough to claim a file, and a refusal clears the flag as
    // well as returning false.
    EXPECT_FALSE(first.supportsHistory(file, "[ME] : hello", flag));
    EXPECT_FALSE(flag);
}

TEST_F(TribecaParsing, OtherSitesFilesWithABracketedPrefixAreNotClaimed)
{
    VLTEST_REQUIRE_FIXTURES();
    int withPrefix = 0;
    for (const wxString& path : vltest::fixtureFiles("cash/Bovada")) {
        const std::string bytes = vltest::readFile(path.utf8_string());
        const wxString head = wxString::FromUTF8(bytes.substr(0, 4096));
        // A file without this prefix could not be mistaken for a Tribeca one by it, so it proves
        // nothing here and is not counted.
        if (!head.Contains("] : "))
            continue;
        ++withPrefix;
        TribecaHandHistory parser;
        bool flag = true;
        EXPECT_FALSE(parser.supportsHistory(path, head, flag)) << path;
    }
    // Without this check the test would pass even if no file had the prefix and the loop had
    // compared nothing.
    EXPECT_GT(withPrefix, 0);
}
