// The Full Tilt site descriptor: fixed answers, the objects it hands out, the
// table window of a hand among fabricated window lists, and the feeder that
// closes the last record of a followed file.
#include "TestSupport.h"

#include "FreshSettings.h"
#include "Import/AutoImporter.h"
#include "HandModel/HandHistory.h"
#include "HandModel/HandHistoryDatabase.h"
#include "Foundation/Options.h"
#include "Sites/FullTilt/FullTiltHandHistory.h"
#include "Sites/FullTilt/FullTiltHandHistoryFeeder.h"
#include "Sites/FullTilt/FullTiltAutoImporter.h"
#include "Sites/FullTilt/FullTiltInterface.h"
#include "Sites/FullTilt/FullTiltOptions.h"

#include <wx/filename.h>

namespace {

class FullTiltDescriptor : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        // Both client folders point to empty temporary ones, so a client installed on the machine
        // cannot affect the answers. clientPrefs() fills the first; the launch check puts an
        // application into the second.
        Options::setString("Directories", "ClientApplicationSupport", m_support.path());
        Options::setString("Directories", "ClientApplications", m_apps.path());
        FullTiltOptions::resetForTests();
    }
    void TearDown() override { FullTiltOptions::resetForTests(); }

    // Writes the client's preference file with just the two settings the table description depends
    // on. Both values are pasted in as text, so they must already be valid for the XML.
    void clientPrefs(const std::string& autoRotate, const std::string& style)
    {
        std::string dir = m_support.file("FullTiltPoker");
        // With wxPATH_MKDIR_FULL an existing directory is no error, so this may run once for every
        // table row; the file is then replaced.
        wxFileName::Mkdir(dir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        vltest::writeFile(dir + "/user.prefs",
                          "<SETTINGS><KEY Name=\"Application\"><KEY Name=\"Preferences\"><KEY Name=\"AutoRotate\">"
                          "<BOOL Value=\"" + autoRotate + "\"/></KEY></KEY></KEY>"
                          "<KEY Name=\"Table\"><KEY Name=\"Display\"><KEY Name=\"Style\"><DWORD Value=\"" + style +
                          "\"/></KEY></KEY></KEY></SETTINGS>");
    }

    // The title of the window found for the hand ("" when none).
    wxString locate(const HandHistoryDatabase::hand_info& hand, std::initializer_list<const char*> titles)
    {
        Array<WindowManager::window_detail> windows, matched;
        for (const char* t : titles) {
            WindowManager::window_detail w;
            w.name = wxString::FromUTF8(t);
            // Taken before the append, so ids count up from 1 and no window has id 0.
            w.windowId = windows.getSize() + 1;
            windows.append(w);
        }
        // Emptied so that the sizes compared below speak for this call and not for an earlier row.
        m_found = Array<TableManager::table_detail>();
        m_site.locateTableWindow(hand, windows, matched, m_found);
        // The two result lists run in parallel: each window matched must have its table detail, or
        // the detail read later would belong to another window.
        EXPECT_EQ(matched.getSize(), m_found.getSize());
        return matched.getSize() ? matched.access(0).name : wxString();
    }

    // Builds the part of a stored hand that the window search is tested with. The strings must not
    // be null; an empty tournament number stands for a cash game.
    static HandHistoryDatabase::hand_info hand(const char* table, const char* limit, const char* tourneyNo,
                                               std::initializer_list<int> seats)
    {
        HandHistoryDatabase::hand_info h;
        h.table_name = wxString::FromUTF8(table);
        h.limit = limit;
        h.tourney_no = tourneyNo;
        // Looks at the first character: "" yields "Cash", "123" yields "Tournament".
        h.table_type = *tourneyNo ? "Tournament" : "Cash";
        for (int seat : seats) {
            HandHistoryDatabase::player_info p;
            p.seat = seat;
            h.players.append(p);
        }
        return h;
    }

    vltest::TempDir m_support;
    vltest::TempDir m_apps;
    FullTiltInterface m_site;
    // Left filled after locate(), so that a test can look at the table detail as well as the title
    // returned.
    Array<TableManager::table_detail> m_found;
};

} // namespace

TEST_F(FullTiltDescriptor, FixedAnswersAndObjects)
{
    EXPECT_EQ(m_site.getSiteID(), 300);
    EXPECT_EQ(m_site.getSiteAbbr(), "FTP");
    EXPECT_EQ(m_site.getSiteName(), "Full Tilt");
    EXPECT_EQ(m_site.getSiteDisplayName(), "Full Tilt");
    EXPECT_EQ(m_site.getSiteLaunchEXEName("x"), "FullTiltPoker.exe");
    EXPECT_EQ(m_site.getSiteExportEncoding(), 1);
    EXPECT_TRUE(m_site.saveSummaryText());
    EXPECT_TRUE(m_site.allowAutoTreatAs(true));
    // The answer follows the argument; both values are checked because one fixed answer would pass
    // a single check.
    EXPECT_FALSE(m_site.allowAutoTreatAs(false));
    // Shares of a prize pool of 100: 50, 30 and 20 use it up, so fourth place gets nothing.
    EXPECT_NEAR(m_site.getPayoutSnG(1, 100), 50, 1e-9);
    EXPECT_NEAR(m_site.getPayoutSnG(2, 100), 30, 1e-9);
    EXPECT_NEAR(m_site.getPayoutSnG(3, 100), 20, 1e-9);
    EXPECT_NEAR(m_site.getPayoutSnG(4, 100), 0, 1e-9);

    SmartPointer<HandHistory> parser = m_site.getHandHistory();
    // Has to hold before the parser is used through the pointer below.
    ASSERT_FALSE(parser.isNull());
    EXPECT_EQ(parser->getParserName(), "FullTiltHandHistory");
    EXPECT_EQ(parser->getPokerSiteID(), 300);
    // Checked by type, since a general feeder would also fit the return type but would lack the
    // tail rule tested further down.
    EXPECT_NE(dynamic_cast<FullTiltHandHistoryFeeder*>(m_site.getHandHistoryFeeder().get()), nullptr);
    EXPECT_NE(dynamic_cast<FullTiltAutoImporter*>(m_site.getAutoImporter().get()), nullptr);
    EXPECT_FALSE(m_site.autoStartSuggestion());

    // Four parallel arrays that describe one selectable site at index 0. Its last value is the
    // same site id, 300, that the descriptor and the parser report above.
    Array<int> codes, codes2, ids;
    Array<wxString> names;
    m_site.getSelectionSites(codes, names, codes2, ids);
    ASSERT_EQ(names.getSize(), 1);
    EXPECT_EQ(codes.access(0), 8);
    EXPECT_EQ(names.access(0), "Full Tilt");
    EXPECT_EQ(codes2.access(0), 4);
    EXPECT_EQ(ids.access(0), 300);

    Array<wxString> launchNames, launchPaths;
    m_site.getDefaultLaunch(launchNames, launchPaths);
    // With no application in the folder the call adds nothing, so the same two arrays can be
    // passed again after the folder has been made.
    EXPECT_EQ(launchNames.getSize(), 0);
    // An empty directory with the application's name is enough: the launch entry depends on its
    // presence, not on its contents.
    wxFileName::Mkdir(m_apps.file("Full Tilt Poker.app"), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    m_site.getDefaultLaunch(launchNames, launchPaths);
    ASSERT_EQ(launchNames.getSize(), 1);
    EXPECT_EQ(launchNames.access(0), "Full Tilt");
    EXPECT_EQ(launchPaths.access(0), m_apps.file("Full Tilt Poker.app"));
}

TEST_F(FullTiltDescriptor, WindowMatching)
{
    struct Case
    {
        HandHistoryDatabase::hand_info hand;
        // Open windows in the order in which they are searched; where two of them fit, that order
        // decides.
        std::initializer_list<const char*> titles;
        // Title of the window found, or "" for none. The table name must be followed by a dash:
        // "Ace Highway - $1/$2" and a bare "Ace High" both fail, while an extra space before the
        // dash is accepted. Spaces inside a tournament name do not matter either, as "$10+$1
        // Sit&Go" shows. Matrix number 4711 is looked for as tournament 471 with match 1, so a
        // title with 4711 fails although its name fits.
        const char* expected;
    } cases[] = {
        {hand("Ace High", "$0.25 NL (6 max)", "", {1, 6}),
         {"Lobby", "Ace High - $0.10/$0.25 - No Limit Hold'em"},
         "Ace High - $0.10/$0.25 - No Limit Hold'em"},
        {hand("Ace High", "$0.25 NL", "", {1}), {"Ace High  - $0.10/$0.25"}, "Ace High  - $0.10/$0.25"},
        {hand("Ace High", "$0.25 NL", "", {1}), {"Ace Highway - $1/$2", "Ace High"}, ""},
        // Two that pass: the earlier one.
        {hand("Ace", "$0.25 NL", "", {1}), {"Ace - first", "Ace - second"}, "Ace - first"},
        // "$" is ignored on both sides; the tournament and table markers must be there.
        {hand("$5 Turbo (123), Table 2", "10/20 NL", "123", {1}),
         {"$5 Turbo - Tournament 123 - Table 1", "$5 Turbo - Tournament 123 - Table 2"},
         "$5 Turbo - Tournament 123 - Table 2"},
        {hand("$5 Turbo (123), Table 2", "10/20 NL", "123", {1}), {"$5 Turbo - Tournament 124 - Table 2"}, ""},
        // A Matrix number ends with its match.
        {hand("$26 Super Turbo Matrix (471), Match 1", "15/30 NL", "4711", {1}),
         {"$26 Super Turbo M... - Tournament 471, Match 1 - Blinds 15/30"},
         "$26 Super Turbo M... - Tournament 471, Match 1 - Blinds 15/30"},
        {hand("$26 Super Turbo Matrix (471), Match 1", "15/30 NL", "4711", {1}),
         {"$26 Super Turbo Matrix - Tournament 4711 - Blinds 15/30"},
         ""},
        // A table name without the cut text keeps its whole name in the test.
        {hand("Freeroll 123", "10/20 NL", "123", {1}), {"Freeroll 123 - Tournament 123"}, "Freeroll 123 - Tournament 123"},
        {hand("$10 + $1 Sit & Go (99), Table 1", "10/20 NL", "99", {1}),
         {"$10+$1 Sit&Go - Tournament 99 - Table 1"},
         "$10+$1 Sit&Go - Tournament 99 - Table 1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(locate(c.hand, c.titles), wxString::FromUTF8(c.expected)) << c.hand.table_name;
}

TEST_F(FullTiltDescriptor, TableDescription)
{
    struct
    {
        HandHistoryDatabase::hand_info hand;
        const char* autoRotate;
        const char* style;
        // Size, view and type put together. The limit text says 6 max in the second row, but a
        // player in seat 7 cannot sit at such a table, so it is described as 9 max. Style "1"
        // reads as Racetrack and "0" as Classic.
        const char* desc;
        int points;
        // Without auto-rotate there is no preferred seat, shown as 0. With it the seat depends on
        // the table size: 1 of 2, 3 of 6 and 5 of 9.
        int preferred;
        // Expected for both treat-as flags; the tournament row is the one that sets them, in line
        // with allowAutoTreatAs() above.
        bool treatAs;
    } cases[] = {
        {hand("Ace High", "$0.25 NL (6 max)", "", {1, 2, 3, 4, 5, 6}), "false", "1",
         "Full Tilt - 6 max - Racetrack View - Cash", 6, 0, false},
        {hand("Ace High", "$0.25 NL (6 max)", "", {1, 7}), "false", "0", "Full Tilt - 9 max - Classic View - Cash", 9, 0,
         false},
        {hand("Ace High", "$0.25 NL (2 max)", "", {1, 2}), "true", "0", "Full Tilt - 2 max - Classic View - Cash", 2, 1,
         false},
        {hand("Ace High", "$0.25 NL (6 max)", "", {1, 2}), "true", "0", "Full Tilt - 6 max - Classic View - Cash", 6, 3,
         false},
        {hand("Big (9), Table 1", "10/20 NL", "9", {1, 9}), "true", "1",
         "Full Tilt - 9 max - Racetrack View - Tournament", 9, 5, true},
    };
    for (const auto& c : cases) {
        // The preferences must be on disk before locate() runs, because the description is made
        // during that call. Values change from row to row, so an answer kept from the row before
        // would fail.
        clientPrefs(c.autoRotate, c.style);
        std::string title = (c.hand.table_name.BeforeFirst('(').Trim().utf8_string()) + " - Tournament 9 - Table 1";
        wxString got = locate(c.hand, {c.hand.tourney_no.empty() ? "Ace High - $0.10/$0.25" : "Big - Tournament 9 - Table 1"});
        ASSERT_EQ(m_found.getSize(), 1) << c.desc;
        // Refers into m_found, which the next locate() empties; it must not be used beyond this
        // row.
        const TableManager::table_detail& t = m_found.access(0);
        EXPECT_EQ(t.m_uniqueDesc, c.desc);
        EXPECT_EQ(t.m_centerPoints.getSize(), c.points) << c.desc;
        EXPECT_EQ(t.m_playerSeat, c.preferred) << c.desc;
        // The rectangle has the same size in every row, whatever the number of seats or the view.
        EXPECT_EQ(t.m_tableRect.width, 794);
        EXPECT_EQ(t.m_tableRect.height, 547);
        EXPECT_EQ(t.m_titleBar, got);
        EXPECT_EQ(t.m_tableType, c.hand.table_type);
        EXPECT_EQ(t.m_treatAs6, c.treatAs) << c.desc;
        EXPECT_EQ(t.m_treatAs2, c.treatAs) << c.desc;
    }
}

namespace {

// A parser that records the lines it is given.
class LineRecorder : public HandHistory
{
public:
    LineRecorder() : HandHistory("Recorder", "TestSite", 0) {}
    // Overrides the step at which a parser would interpret a line, so the tests see exactly what
    // the feeder delivers, empty lines included.
    void nextLine(const wxString& line) override { lines.push_back(line); }
    std::vector<wxString> lines;
};

// Encodes as little-endian UTF-16 with a byte-order mark: "a" (0x61) becomes the bytes 61 00. No
// surrogate pairs are made, so the text must stay below U+10000.
std::string utf16(const wxString& text)
{
    std::string bytes = "\xFF\xFE";
    for (wxUniChar c : text) {
        bytes += char(c.GetValue() & 0xFF);
        bytes += char(c.GetValue() >> 8);
    }
    return bytes;
}

// Lines handed over while the feeder can go on.
std::vector<wxString> drain(FullTiltHandHistoryFeeder& feeder, LineRecorder& parser)
{
    // The upper bound ends the loop if the feeder never runs dry, so that such an error shows as a
    // failed check and not as a hang.
    for (int i = 0; i < 100000 && feeder.canProcessNow(); ++i)
        feeder.process(parser);
    // Returns everything the recorder has collected so far, not just the lines of this call; a
    // caller that wants the new lines alone must clear them first.
    return parser.lines;
}

// Opened in binary append mode: the existing bytes stay, and no line end is translated, which
// would break the two-byte characters.
void appendBytes(const std::string& path, const std::string& bytes)
{
    FILE* f = fopen(path.c_str(), "ab");
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

std::string utf16Body(const wxString& text)
{
    // Drops the two bytes of the mark. It belongs at the start of a file; in appended text it
    // would be read as a character.
    return utf16(text).substr(2);
}

} // namespace

TEST(FullTiltFeeder, ClosesTheLastRecordOfAFollowedFile)
{
    // A followed file grows after it was loaded; what it gains is not closed
    // by the text feeder, only by the tail rule of this feeder.
    vltest::TempDir dir;
    // Pushes the marker more than 500 characters away from the end of the file, where it no longer
    // counts as the end of a record.
    wxString filler(wxUniChar('x'), 500);
    struct
    {
        const char* name;
        wxString text;
        // Empty lines expected among the lines gained. A marker at the very end brings two; when
        // the text already ends with an empty line of its own, the total is one, so nothing is
        // added. Ordinary text and a marker too far back get none.
        int emptyLines;
    } cases[] = {
        {"finished", "Hero finished in 3rd place\n", 2},
        {"not fully loaded", "Hand not fully loaded\n", 2},
        {"neither", "Seat 1: Bob ($5)\n", 0},
        {"already closed", "Hero finished in 3rd place\n\n", 1},
        {"marker too early", "Hero finished in 3rd place\n" + filler + "\n", 0},
    };
    for (const auto& c : cases) {
        std::string path = dir.file(std::string(c.name) + ".txt");
        vltest::writeFile(path, utf16("Full Tilt Poker Game #1: first lines\n"));
        FullTiltHandHistoryFeeder feeder;
        wxString err;
        ASSERT_TRUE(feeder.loadFile(path, false, err)) << c.name; // followed: not complete
        LineRecorder parser;
        drain(feeder, parser);
        // The first drain has used up the header line. Clearing here leaves the appended text as
        // the sole source of the lines counted below.
        parser.lines.clear();
        appendBytes(path, utf16Body(c.text));
        std::vector<wxString> lines = drain(feeder, parser);
        EXPECT_FALSE(feeder.canProcessNow()) << c.name; // closed once, then as the text feeder
        int empties = 0;
        for (const wxString& l : lines)
            empties += l.empty();
        EXPECT_EQ(empties, c.emptyLines) << c.name;
    }
}

TEST(FullTiltFeeder, FileNotReadToItsEndIsNotClosed)
{
    vltest::TempDir dir;
    std::string path = dir.file("big.txt");
    // The marker ends the first chunk read (32767 characters after the
    // byte-order mark), while the file goes on.
    wxString text(wxUniChar('x'), 32700);
    // The marker line ends 32,728 characters into the text, which leaves 39 before the first chunk
    // is full. It therefore lies close to the end of what has been read, though not to the end of
    // the file.
    text += "\nHero finished in 3rd place\n";
    while (text.length() < 32767 + 5000)
        text += "Seat 1: Bob ($5) a longer line to fill the file\n";
    vltest::writeFile(path, utf16(text));
    FullTiltHandHistoryFeeder feeder;
    wxString err;
    ASSERT_TRUE(feeder.loadFile(path, false, err));
    // Text is still waiting after the load, so the loop below does have lines to check.
    EXPECT_TRUE(feeder.canProcessNow());
    LineRecorder parser;
    // The text itself has no empty line, so one that turns up here could only be a closing line
    // put into the middle of the file.
    for (const wxString& l : drain(feeder, parser))
        EXPECT_FALSE(l.empty());
}

TEST(FullTiltFeeder, DoubledLineEndsAreRecognisedFromTheText)
{
    struct
    {
        // Each line end has to be doubled: a single one between two lines is enough for a no.
        // Three doubled ends are accepted as proof, two are not. Longer runs may occur, as empty
        // lines are doubled too.
        const char* text;
        bool doubled;
    } cases[] = {
        {"a\n\nb\n\nc\n\n", true},
        {"a\r\n\r\nb\r\n\r\n\r\n\r\n\r\nc\r\n\r\n", true},
        {"\xEF\xBB\xBF" "a\n\nb\n\nc\n\nd\nhalf a li", true}, // the last line end may be cut
        {"a\n\nb\n\n", false},                                  // too little to tell
        {"a\n\nb\nc\n\nd\n\n", false},
        {"a\nb\nc\n\n\nd\n", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FullTiltHandHistoryFeeder::hasDoubledLineEnds(wxString::FromUTF8(c.text)), c.doubled) << c.text;
}

TEST(FullTiltFeeder, FileWithDoubledLineEndsReadsAsItsSingleForm)
{
    // Hands and a summary as the client writes them, and the same text with
    // every line end doubled; the doubled file is long enough to be read in
    // several chunks, so pairs of line ends are cut by chunk ends.
    const wxString hand = "Full Tilt Poker Game #%d: Table Alpha (6 max) - $0.25/$0.50 - No Limit Hold'em - "
                          "10:00:00 ET - 2013/01/15\n"
                          "Seat 1: Bob ($10)\nSeat 2: Ann ($10)\n"
                          "Bob posts the small blind of $0.25\nAnn posts the big blind of $0.50\n"
                          "The button is in seat #1\n*** HOLE CARDS ***\nBob folds\n"
                          "Ann wins the pot ($0.50)\n"
                          "*** SUMMARY ***\nTotal pot $0.50 | Rake $0\n"
                          "Seat 1: Bob (small blind) folded before the Flop\n"
                          "Seat 2: Ann (big blind) collected ($0.50), mucked\n\n\n";
    const wxString summary = "Full Tilt Poker Tournament Summary $10 + $1 Sit & Go (4711) Hold'em No Limit\n"
                             "Buy-In: $10 + $1\n3 Entries\nTotal Prize Pool: $30\n\n"
                             "1: Ann, $20\n2: Bob, $10\n3: Cid\n\n\n";
    wxString single;
    // Hand numbers run from 1001 to 1150, so no hand repeats another's number. The hand text
    // serves as the format string and must hold no percent sign besides its %d.
    for (int i = 1; i <= 150; ++i)
        single += wxString::Format(hand, 1000 + i);
    single += summary;
    wxString doubled = single;
    // The single form uses plain line feeds, so each is replaced by two full line ends; the three
    // that close a hand become six.
    doubled.Replace("\n", "\r\n\r\n");

    vltest::TempDir dir;
    struct Outcome
    {
        int hands = 0, summaries = 0, refused = 0, places = 0;
        // Ann collects $0.50 in each hand, so 150 hands add up to 75. A hand whose winning line
        // was lost or counted twice would move the sum even with the hand count right.
        double annWon = 0;
    };
    // Writes the text to the same file each time but makes a new feeder, parser and database, so
    // the second form cannot profit from what the first one left behind.
    auto run = [&](const wxString& text) {
        std::string path = dir.file("hands.txt");
        vltest::writeFile(path, utf16(text));
        FullTiltHandHistoryFeeder feeder;
        FullTiltHandHistory parser;
        HandHistoryDatabase db;
        // Must listen before the first line is fed, since the hand is put together from the
        // parser's signals.
        db.listenTo(parser, false);
        Outcome out;
        SlotContainer slots;
        struct Counter
        {
            int* n;
            void on(wxString) { ++*n; }
        } errors{&out.refused};
        // Errors and warnings go into one counter: neither may occur in either form.
        slots += parser.sigError.connect(&errors, &Counter::on);
        slots += parser.sigWarning.connect(&errors, &Counter::on);
        wxString err;
        // Loaded as a complete file, unlike the followed files above, so the feeder can report
        // isComplete() and end the loop.
        EXPECT_TRUE(feeder.loadFile(path, true, err));
        for (int i = 0; i < 1000000 && feeder.canProcessNow() && !feeder.isComplete(); ++i) {
            feeder.process(parser);
            // Asked after every single step, so that a finished hand is read before further lines
            // start the next one.
            if (!db.isHandComplete())
                continue;
            // A tournament summary finishes through the same flag as a hand, so it has to be
            // sorted out before the hand data is read.
            if (db.isTourneySummary()) {
                ++out.summaries;
                out.places = db.accessTourneySummaryInfo().places.getSize();
                continue;
            }
            ++out.hands;
            const HandHistoryDatabase::hand_info& h = db.accessHandInfo();
            for (int p = 0; p < h.players.getSize(); ++p)
                if (h.players.access(p).name == "Ann")
                    out.annWon += h.players.access(p).won;
        }
        return out;
    };
    // A chunk is 32,767 characters of two bytes plus the two-byte mark, 65,536 bytes in all. More
    // than twice that makes sure the doubled text crosses several chunk ends.
    EXPECT_GT(utf16(doubled).size(), 2u * 65536);
    // The single form runs first as the yardstick: both must meet the same numbers, so a wrong
    // expectation is not mistaken for a fault in handling doubled line ends.
    for (const wxString& text : {single, doubled}) {
        Outcome o = run(text);
        EXPECT_EQ(o.hands, 150);
        EXPECT_EQ(o.summaries, 1);
        // Three places although two of them are paid: Cid's line has no amount and still counts.
        EXPECT_EQ(o.places, 3);
        EXPECT_EQ(o.refused, 0);
        EXPECT_NEAR(o.annWon, 75, 1e-6);
    }
}
