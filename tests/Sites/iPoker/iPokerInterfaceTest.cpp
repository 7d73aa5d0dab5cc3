// The iPoker descriptor and settings: table windows for the HUD on made-up
// window lists, seat centres, folders and launch entries, and the files the
// auto-importer follows.
#include "TestSupport.h"

#include "FreshSettings.h"
#include "ImportFakes.h"
#include "PgSupport.h"
#include "Foundation/Options.h"
#include "Sites/iPoker/iPokerAutoImporter.h"
#include "Sites/iPoker/iPokerInterface.h"
#include "Sites/iPoker/iPokerOptions.h"

#include <wx/filename.h>

#include <algorithm>
#include <sys/stat.h>

namespace {

// Each test starts from fresh settings and an emptied list of auto-import messages, so stored
// options or messages from one test can't satisfy the checks of another.
class iPokerSettings : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        vltest::takeAutoImportMessages();
    }
};

// Fills only the fields these cases vary. The limit text also carries the table size: "$2 NL 6
// max" leads to a "6 max" description, while the tournament rows without a size come out as 9 max,
// or as 10 when the name holds "{*10}".
HandHistoryDatabase::hand_info hand(const char* table, const char* limit, const char* type = "Cash")
{
    HandHistoryDatabase::hand_info h;
    h.table_type = type;
    h.table_name = table;
    h.limit = limit;
    return h;
}

// Keeps the order of the titles, because the cases name the expected window by its index in this
// list.
Array<WindowManager::window_detail> windowsTitled(std::initializer_list<const char*> titles)
{
    Array<WindowManager::window_detail> windows;
    for (const char* title : titles) {
        WindowManager::window_detail w;
        w.name = wxString::FromUTF8(title);
        windows.append(w);
    }
    return windows;
}

Array<wxString> strings(std::initializer_list<const char*> items)
{
    Array<wxString> out;
    for (const char* s : items)
        out.append(s);
    return out;
}

// Writes points as "x,y" joined by "|", the same form the CenterPoints option is stored in, so a
// parsed list can be compared directly with the text that was set.
std::string points(const Array<wxPoint>& p)
{
    std::string out;
    for (int i = 0; i < p.getSize(); ++i)
        out += (i ? "|" : "") + std::to_string(p.access(i).x) + "," + std::to_string(p.access(i).y);
    return out;
}

} // namespace

TEST(iPokerInterface, Identity)
{
    iPokerInterface site;
    EXPECT_EQ(site.getSiteID(), 400);
    EXPECT_EQ(site.getSiteAbbr(), "IPN");
    EXPECT_EQ(site.getSiteDisplayName(), "iPoker Network");
    EXPECT_EQ(site.getHandHistory()->getPokerSiteID(), 400);
    EXPECT_DOUBLE_EQ(site.getPayoutSnG(2, 100.0), 30.0);
    EXPECT_DOUBLE_EQ(site.getPayoutSnG(4, 100.0), 0.0);
    Array<int> codes, codes2, ids;
    Array<wxString> names;
    // The four arrays run in parallel: index 0 of each describes the same entry. The size is
    // asserted first, since reading element 0 needs one to exist.
    site.getSelectionSites(codes, names, codes2, ids);
    ASSERT_EQ(codes.getSize(), 1);
    EXPECT_EQ(codes.access(0), 256);
    EXPECT_EQ(names.access(0), "iPoker");
    EXPECT_EQ(codes2.access(0), 9);
    EXPECT_EQ(ids.access(0), 400);
}

TEST_F(iPokerSettings, WindowMatching)
{
    // Must be on for the centre column to hold; with centring off the seat is 0 for a table that
    // otherwise matches.
    iPokerOptions::autoCenterEnabled(true);
    // Each row gives a hand, the open windows and the expected match. In the first, "Lyon_2" fits
    // "Player1: LYON 2 $1/$2": the underscore matches a space, case is ignored and the hero is the
    // text before the colon. "Lyon 2 - lobby" has no such prefix and is passed over.
    struct
    {
        const char* what;
        HandHistoryDatabase::hand_info hand;
        std::initializer_list<const char*> titles;
        int match; // index of the window found, -1 for none
        const char* name;
        // Expected centre seat, which depends on the table size: 8 for 2 max, 3 for 6 max, 5 for 9
        // and 10 max.
        int centre;
        const char* hero;
    } cases[] = {
        {"a cash table in any case, after a colon", hand("Lyon_2", "$2 NL 6 max"),
         {"Lyon 2 - lobby", "Player1: LYON 2 $1/$2"}, 1, "iPoker - 6 max - Cash", 3, "Player1"},
        {"a tournament table by its name", hand("Sit'n'Go 8, 4711", "$5+$0.50|<> NL", "Tournament"),
         {"Hand history - Sit'n'Go 8", "Hello Player1, Sit'n'Go 8 table"}, 1, "iPoker - 9 max - Tournament", 5,
         "Player1"},
        {"a tournament table and its number", hand("Mini Feeder, 823161661, 6216361196", "<> NL", "Tournament"),
         {"Hero: Mini Feeder (table 1)", "Hero: Mini Feeder 823161661"}, 1, "iPoker - 9 max - Tournament", 5, "Hero"},
        {"ten-player double up", hand("Double Up {*10}, 1, 2", "<> NL", "Tournament"),
         {"Me: Double Up {*10} 1"}, 0, "iPoker - 10 max - Tournament", 5, "Me"},
        {"only the first window that fits", hand("Rome", "$2 NL 2 max"), {"A: Rome", "B: Rome"}, 0,
         "iPoker - 2 max - Cash", 8, "A"},
        {"no window", hand("Rome", "$2 NL"), {"Rome", "Hand history - X: Rome"}, -1, "", 0, ""},
    };
    for (const auto& c : cases) {
        // A new site object for each row, so that nothing from an earlier match can carry over.
        iPokerInterface site;
        Array<WindowManager::window_detail> windows = windowsTitled(c.titles);
        Array<WindowManager::window_detail> matched;
        Array<TableManager::table_detail> found;
        site.locateTableWindow(c.hand, windows, matched, found);
        // A sum of zero proves both output lists empty. The row ends here because the checks below
        // read element 0.
        if (c.match < 0) {
            EXPECT_EQ(matched.getSize() + found.getSize(), 0) << c.what;
            continue;
        }
        ASSERT_EQ(found.getSize(), 1) << c.what;
        ASSERT_EQ(matched.getSize(), 1) << c.what;
        const TableManager::table_detail& d = found.access(0);
        // Windows are told apart by title, which works because the titles within a row differ; "A:
        // Rome" and "B: Rome" show that the earlier one wins.
        EXPECT_EQ(matched.access(0).name, windows.access(c.match).name) << c.what;
        EXPECT_EQ(d.m_uniqueDesc, c.name) << c.what;
        EXPECT_EQ(d.m_playerSeat, c.centre) << c.what;
        EXPECT_EQ(d.m_heroName, c.hero) << c.what;
        EXPECT_EQ(d.m_titleBar, windows.access(c.match).name) << c.what;
        EXPECT_EQ(d.m_tableRect.width, 800) << c.what;
        EXPECT_FALSE(d.m_scaleWidth) << c.what;
        EXPECT_TRUE(d.m_treatAs10 && d.m_treatAs9 && d.m_treatAs8 && d.m_treatAs6 && d.m_treatAs4 && d.m_treatAs2)
            << c.what;
        EXPECT_FALSE(d.m_treatAs5 || d.m_treatAs3) << c.what;
        // Ten points are expected whatever the table size, even for the 2 max row.
        EXPECT_EQ(d.m_centerPoints.getSize(), 10) << c.what;
    }

    // Centring off: no centre seat.
    iPokerOptions::autoCenterEnabled(false);
    iPokerInterface site;
    Array<WindowManager::window_detail> windows = windowsTitled({"A: Rome"});
    Array<WindowManager::window_detail> matched;
    Array<TableManager::table_detail> found;
    site.locateTableWindow(hand("Rome", "$2 NL 6 max"), windows, matched, found);
    ASSERT_EQ(found.getSize(), 1);
    // The same 6 max size gives seat 3 in the table above while centring is on.
    EXPECT_EQ(found.access(0).m_playerSeat, 0);
}

TEST_F(iPokerSettings, SeatCentres)
{
    // The list has ten slots at 6 max too. Slots 0, 2, 4, 5, 7 and 9 hold seats, and 0,0 marks the
    // four without one.
    EXPECT_EQ(points(iPokerOptions::centerPoints(6, false)),
              "498,64|0,0|705,296|0,0|499,407|285,407|0,0|72,296|0,0|284,64");
    // A size of 5 gets the same points as the ten-seat layout.
    EXPECT_EQ(points(iPokerOptions::centerPoints(5, false)), points(iPokerOptions::centerPoints(10, false)));

    // A stored list that fits is used; a piece without a comma is (0, 0).
    Options::setString("Site.iPoker", "CenterPoints.6", "1,2|0,0|3,4|0,0|5,6|7,8|0,0|9,10|0,0|11");
    // The lone "11" still counts as the tenth piece, so the list has the right length and is kept;
    // only that point falls back to 0,0.
    EXPECT_EQ(points(iPokerOptions::centerPoints(6, false)), "1,2|0,0|3,4|0,0|5,6|7,8|0,0|9,10|0,0|0,0");

    // Both lists are refused as a whole: the first puts 5,5 in slot 1, which is empty at 6 max,
    // and the second has three pieces.
    struct
    {
        const char* what;
        const char* stored;
    } unfit[] = {
        {"a point where the table has no seat", "1,2|5,5|3,4|0,0|5,6|7,8|0,0|9,10|0,0|11,12"},
        {"fewer than ten points", "1,2|0,0|3,4"},
    };
    for (const auto& c : unfit) {
        // Capturing the log anew for each row means the message has to come from this row's read.
        dbtest::LogCapture log;
        Options::setString("Site.iPoker", "CenterPoints.6", c.stored);
        EXPECT_EQ(points(iPokerOptions::centerPoints(6, false)),
                  "498,64|0,0|705,296|0,0|499,407|285,407|0,0|72,296|0,0|284,64")
            << c.what;
        // Reading a bad list also clears it from the settings, which is why each row stores its
        // own value again.
        EXPECT_EQ(Options::getString("Site.iPoker", "CenterPoints.6", ""), "") << c.what;
        EXPECT_NE(log.text().find("Invalid seat coordinates. Resetting to default"), std::string::npos) << c.what;
    }
}

TEST_F(iPokerSettings, FoldersCentringAndLaunchEntries)
{
    iPokerInterface site;
    Array<wxString> names, commands;
    EXPECT_EQ(iPokerOptions::handHistoryDirectories().getSize(), 0);
    EXPECT_FALSE(site.autoStartSuggestion());
    site.getDefaultLaunch(names, commands);
    EXPECT_EQ(names.getSize(), 0);
    EXPECT_FALSE(iPokerOptions::autoCenterEnabled());

    iPokerOptions::handHistoryDirectories(strings({"A", "B"}));
    // Every folder is followed by a semicolon, the last one included.
    EXPECT_EQ(Options::getString("Site.iPoker", "HandHistoryDirectories", ""), "A;B;");
    iPokerOptions::handHistoryDirectories(Array<wxString>());
    // An empty list is stored as "-" and not as empty text; the "-;" form below must read back as
    // no folders too.
    EXPECT_EQ(Options::getString("Site.iPoker", "HandHistoryDirectories", ""), "-");
    Options::setString("Site.iPoker", "HandHistoryDirectories", "-;");
    EXPECT_EQ(iPokerOptions::handHistoryDirectories().getSize(), 0);

    iPokerOptions::autoCenterEnabled(true);
    EXPECT_TRUE(iPokerOptions::autoCenterEnabled());
    iPokerOptions::autoCenterEnabled(false);
    // Switching off leaves an empty value, which reads as off just like the untouched setting at
    // the start of the test.
    EXPECT_EQ(Options::getString("Site.iPoker", "AutoCenter", ""), "");
    EXPECT_FALSE(iPokerOptions::autoCenterEnabled());

    // The launch entry comes from the folder above "history", in either case: ".../Poker
    // Client/History/Player1" gives the name "Poker Client" and the command "\Volumes\Data\Poker
    // Client\casino.exe", with slashes turned into backslashes. "/tmp/elsewhere" has no history
    // part and adds no entry, so three folders give two.
    iPokerOptions::handHistoryDirectories(strings({"/Volumes/Data/Poker Client/History/Player1",
                                                   "C:\\Games\\Other Client\\history\\Me", "/tmp/elsewhere"}));
    EXPECT_TRUE(site.autoStartSuggestion());
    site.getDefaultLaunch(names, commands);
    ASSERT_EQ(names.getSize(), 2);
    EXPECT_EQ(names.access(0), "Poker Client");
    EXPECT_EQ(commands.access(0), "\\Volumes\\Data\\Poker Client\\casino.exe");
    EXPECT_EQ(names.access(1), "Other Client");
    EXPECT_EQ(commands.access(1), "C:\\Games\\Other Client\\casino.exe");
}

TEST_F(iPokerSettings, AutoImporterFollowsXmlAndTextFiles)
{
    vltest::TempDir dir;
    ::mkdir(dir.file("sub").c_str(), 0700);
    // Six files, of which five are followed: the extension counts in any case, the subfolder is
    // searched as well, and only "notes.doc" is left out.
    for (const char* f : {"session12.xml", "Session13.XML", "hands.txt", "history.xml", "sub/deep.xml", "notes.doc"})
        vltest::writeFile(dir.file(f), "<session ");
    iPokerOptions::handHistoryDirectories(strings({dir.path().c_str()}));

    iPokerAutoImporter importer;
    wxString err;
    ASSERT_TRUE(importer.load(err)) << err;
    Array<SmartPointer<HandHistoryFeeder>> feeders;
    importer.getNewFeeders(feeders);
    std::vector<wxString> names;
    for (int i = 0; i < feeders.getSize(); ++i)
        names.push_back(wxFileName(feeders.access(i)->getFileName()).GetFullName());
    // Sorting makes the check independent of the order in which files are found; "Session13.XML"
    // comes first because capitals sort before small letters.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<wxString>{"Session13.XML", "deep.xml", "hands.txt", "history.xml", "session12.xml"}));
    // Stopping has to come before the messages are taken, as the stop message is among those
    // expected.
    importer.stop();
    const std::vector<wxString> messages = vltest::takeAutoImportMessages();
    for (const wxString& m : {wxString("iPoker: Starting auto-import."), wxString("iPoker: Found 5 files to monitor."),
                              wxString("iPoker: Stopping auto-import.")})
        EXPECT_NE(std::find(messages.begin(), messages.end(), m), messages.end()) << m;

    // Without folders the site does not start.
    iPokerOptions::handHistoryDirectories(Array<wxString>());
    // A second importer is loaded after the folders are cleared, so its refusal and error text
    // reflect the empty setting.
    iPokerAutoImporter unconfigured;
    EXPECT_FALSE(unconfigured.load(err));
    EXPECT_EQ(err, "iPoker auto-importer needs to be configured.");
}
