// The Boss Media descriptor, settings and auto-importer: table windows for
// the HUD on made-up window lists, the client's options.cfg in a temporary
// client folder, and the files the auto-importer follows.
#include "TestSupport.h"

#include "FreshSettings.h"
#include "ImportFakes.h"
#include "PgSupport.h"
#include "Foundation/FileUtil.h"
#include "Foundation/Options.h"
#include "Sites/Boss/BossAutoImporter.h"
#include "Sites/Boss/BossInterface.h"
#include "Sites/Boss/BossOptions.h"

#include <wx/filename.h>

#include <algorithm>
#include <sys/stat.h>

namespace {

// Runs the Boss Media descriptor, options and auto-importer against folders and window lists made
// up by each test, without a client or real windows. The fixture points the client folder setting
// at an empty temporary directory, and a test that needs a skin writes its options.cfg there
// before asking anything. cashHand and windowsTitled supply the hand and the window titles from
// which locateTableWindow picks a window, layout and seat. The stored settings are shared state
// within a test: several tests write a value, read it back and then change it, so their steps
// depend on their order.
class BossSettings : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        // Set after the base class has done its own setup, and before any test code asks for a
        // client folder.
        Options::setString("Directories", "ClientApplicationSupport", wxString::FromUTF8(m_client.path()));
        // The mark that the notice was given belongs to the class, not to one BossInterface
        // object, so an earlier test in the same process could have used it up.
        BossInterface::resetTournamentNoticeForTests();
        // Called to empty the message list; the result is dropped. Messages left by an earlier
        // test would otherwise mix with those the auto-importer test looks for.
        vltest::takeAutoImportMessages();
    }

    // Makes the Boss Media folder with a skin's options.cfg.
    std::string writeSkin(const std::string& folder, const std::string& options)
    {
        const std::string root = m_client.file("Boss Media");
        // The whole path is made, with its parents: the first skin of a test also needs the "Boss
        // Media" folder, and "deep/Sub" needs the folder between.
        wxMkPath(wxString::FromUTF8(root + "/" + folder));
        vltest::writeFile(root + "/" + folder + "/options.cfg", options);
        return root + "/" + folder;
    }

    // A member, so that the directory exists for as long as the setting refers to it. Until
    // writeSkin is called it has no "Boss Media" folder, which stands for a machine without the
    // client.
    vltest::TempDir m_client;
};

HandHistoryDatabase::hand_info cashHand(const char* table, const char* limit, int highestSeat)
{
    HandHistoryDatabase::hand_info hand;
    hand.table_type = "Cash";
    hand.table_name = table;
    hand.limit = limit;
    // Two players are enough, since the cases depend on the highest seat: seat 8 at a "(6 max)"
    // table moves the layout to 10 seats.
    for (int seat : {1, highestSeat}) {
        HandHistoryDatabase::player_info p;
        p.seat = seat;
        hand.players.append(p);
    }
    return hand;
}

// Just the title is filled in, so the widths of 504 and 800 expected later cannot have been taken
// from these windows.
Array<WindowManager::window_detail> windowsTitled(std::initializer_list<const char*> titles)
{
    Array<WindowManager::window_detail> windows;
    for (const char* t : titles) {
        WindowManager::window_detail w;
        w.name = t;
        windows.append(w);
    }
    return windows;
}

} // namespace

// A title fits when the table name is followed by " - ", at its start or after "Boss Poker - ";
// "Lucky 77" must not pass for "Lucky 7". The rest of the title names the skin, which decides
// between the mini view and the normal layout.
TEST_F(BossSettings, TableWindowsOfCashHands)
{
    // The folder has a space that the window title "EuroSuperPoker" lacks, so the skin is found
    // only if spaces are disregarded.
    writeSkin("EuroSuper Poker", "IDOC_MINIVIEW=1\n");
    // The 1 stands inside braces and the 0 outside them. The outer value counts, so this skin has
    // no mini view.
    writeSkin("Plain", "{\nIDOC_MINIVIEW=1\n}\nIDOC_MINIVIEW=0\n");
    // Stored for six seats: the normal 6 max rows expect seat 2 and the 10 max row 0. The mini
    // view row expects 4, so the stored number is not passed on unchanged there.
    BossOptions::preferredSeat(6, 2);
    struct
    {
        const char* name;
        HandHistoryDatabase::hand_info hand;
        std::initializer_list<const char*> titles;
        const char* matched; // "" for none
        // The path case expects the normal layout. Followed from the "Boss Media" folder, its path
        // would lead to the EuroSuper skin and give the mini view instead.
        const char* layout;
        int seat;
        int width;
    } cases[] = {
        {"first pattern, mini view skin", cashHand("Lucky 7", "$0.10 NL (6 max)", 8),
         {"Lucky 77 - Plain", "Boss Poker - Lucky 7 - EuroSuperPoker"}, "Boss Poker - Lucky 7 - EuroSuperPoker",
         "Boss - 6 max - MiniView - Cash", 4, 504},
        {"second pattern, no mini view: the seats exceed 6", cashHand("Lucky 7", "$0.10 NL (6 max)", 8),
         {"Lucky 7 - Plain"}, "Lucky 7 - Plain", "Boss - 10 max - Cash", 0, 800},
        {"preferred seat of the size", cashHand("Lucky 7", "$0.10 NL (6 max)", 6), {"Lucky 7 - Plain"},
         "Lucky 7 - Plain", "Boss - 6 max - Cash", 2, 800},
        {"the table name must be followed by the separator", cashHand("Lucky 7", "$0.10 NL", 6),
         {"Lucky 77 - Plain", "Boss Poker - Lucky 77 - Plain"}, "", "", 0, 0},
        {"a skin that is a path is refused", cashHand("Lucky 7", "$0.10 NL (6 max)", 6), {"Lucky 7 - ../Boss Media/EuroSuper Poker"},
         "Lucky 7 - ../Boss Media/EuroSuper Poker", "Boss - 6 max - Cash", 2, 800},
    };
    for (auto& c : cases) {
        BossInterface site;
        Array<WindowManager::window_detail> windows = windowsTitled(c.titles);
        Array<WindowManager::window_detail> matched;
        Array<TableManager::table_detail> found;
        site.locateTableWindow(c.hand, windows, matched, found);
        // Both lists must stay empty when no title fits. The loop moves on here because the checks
        // below read the first element.
        if (std::string(c.matched).empty()) {
            EXPECT_EQ(matched.getSize(), 0) << c.name;
            EXPECT_EQ(found.getSize(), 0) << c.name;
            continue;
        }
        ASSERT_EQ(found.getSize(), 1) << c.name;
        ASSERT_EQ(matched.getSize(), 1) << c.name;
        EXPECT_EQ(matched.access(0).name, c.matched) << c.name;
        const TableManager::table_detail& t = found.access(0);
        EXPECT_EQ(t.m_uniqueDesc, c.layout) << c.name;
        EXPECT_EQ(t.m_playerSeat, c.seat) << c.name;
        EXPECT_EQ(t.m_tableRect.width, c.width) << c.name;
        EXPECT_EQ(t.m_titleBar, c.matched) << c.name;
        // These flags are the same for each matched case, even the one with the 10 max layout.
        EXPECT_TRUE(t.m_treatAs9 && t.m_treatAs6 && t.m_treatAs5 && t.m_treatAs2 && !t.m_treatAs10) << c.name;
    }
}

// A tournament hand gets no window although its title fits the table name, so the empty result is
// due to the table type and not to a failed match.
TEST_F(BossSettings, TournamentTablesGetANoticeOnceAndNoWindow)
{
    dbtest::LogCapture log;
    BossInterface site;
    HandHistoryDatabase::hand_info hand = cashHand("(12), Rio", "10/20 NL", 6);
    hand.table_type = "Tournament";
    Array<WindowManager::window_detail> windows = windowsTitled({"Boss Poker - (12), Rio - Plain"});
    for (int i = 0; i < 2; ++i) {
        Array<WindowManager::window_detail> matched;
        Array<TableManager::table_detail> found;
        site.locateTableWindow(hand, windows, matched, found);
        EXPECT_EQ(matched.getSize() + found.getSize(), 0);
    }
    // No window library here: the notice is logged, never waited for.
    const std::string text = log.text();
    int notices = 0;
    // Each search starts one character past the last hit, so the loop counts every occurrence and
    // ends at npos.
    for (size_t at = text.find("Tournaments Not Supported"); at != std::string::npos;
         at = text.find("Tournaments Not Supported", at + 1))
        ++notices;
    EXPECT_EQ(notices, 1) << text;
}

// A skin is found by its folder name at any depth, so "Sub" finds "deep/Sub", but a name that is
// itself a path, or "..", is refused. The value must be 1 and outside braces; "true" does not
// count, while a "\r" at the line end does no harm.
TEST_F(BossSettings, MiniViewFromTheSkinsOptionsFile)
{
    writeSkin("EuroSuper Poker", "IDOC_MINIVIEW=1\r\n");
    writeSkin("Nested", "{\nIDOC_MINIVIEW=1\n}\n");
    writeSkin("Worded", "IDOC_MINIVIEW=true\n");
    writeSkin("deep/Sub", "IDOC_MINIVIEW=1\n");
    const struct
    {
        const char* skin;
        bool mini;
    } cases[] = {
        {"EuroSuperPoker", true}, {"Nested", false}, {"Worded", false}, {"Sub", true}, {"Missing", false},
        {"..", false},           {"deep/Sub", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BossOptions::miniViewEnabled(c.skin), c.mini) << c.skin;
}

TEST_F(BossSettings, FoldersStoredOrDetected)
{
    BossInterface site;
    // No stored list and no client.
    EXPECT_EQ(BossOptions::handHistoryDirectories(false).getSize(), 0);
    EXPECT_FALSE(site.autoStartSuggestion());

    Array<wxString> stored;
    stored.append("/a");
    stored.append("/b");
    BossOptions::handHistoryDirectories(stored);
    // Each folder is followed by a semicolon, the last one too.
    EXPECT_EQ(Options::getString("Site.Boss", "HandHistoryDirectories", ""), "/a;/b;");
    EXPECT_EQ(BossOptions::handHistoryDirectories(true).getSize(), 2) << "detection without a client";

    BossOptions::handHistoryDirectories(Array<wxString>());
    // The dash marks a list that was emptied on purpose, as distinct from a setting that was never
    // written.
    EXPECT_EQ(Options::getString("Site.Boss", "HandHistoryDirectories", ""), "-");
    EXPECT_EQ(BossOptions::handHistoryDirectories(false).getSize(), 0);

    // With the client: every "history" folder below it.
    const std::string skin = writeSkin("Skin", "");
    ::mkdir((skin + "/history").c_str(), 0700);
    // Detection finds the client's folder even though the stored list is the dash. Without
    // detection the same setting still gives an empty list.
    Array<wxString> found = BossOptions::handHistoryDirectories(true);
    ASSERT_EQ(found.getSize(), 1);
    EXPECT_EQ(found.access(0), wxString::FromUTF8(skin + "/history"));
    EXPECT_EQ(BossOptions::handHistoryDirectories(false).getSize(), 0) << "the emptied list stays empty";
}

TEST_F(BossSettings, CenterPointsAndPreferredSeats)
{
    EXPECT_EQ(BossOptions::centerPoints(6, false).access(0), wxPoint(740, 260));
    EXPECT_EQ(BossOptions::centerPoints(6, true).access(3), wxPoint(248, 232));
    // A stored list is used only when its number of points equals the number of seats; five for
    // six seats leaves the built-in points in force.
    Options::setString("Site.Boss", "CenterPoints.6", "1,1|2,2|3,3|4,4|5,5");
    EXPECT_EQ(BossOptions::centerPoints(6, false).access(0), wxPoint(740, 260)) << "five points for six seats";
    // Six points are accepted although the last has no readable y, which becomes 0. The same list
    // serves the normal and the mini view, unlike the built-in points.
    Options::setString("Site.Boss", "CenterPoints.6", "1,1|2,2|3,3|4,4|5,5|6,x");
    for (bool mini : {false, true}) {
        const Array<wxPoint> points = BossOptions::centerPoints(6, mini);
        ASSERT_EQ(points.getSize(), 6);
        EXPECT_EQ(points.access(0), wxPoint(1, 1));
        EXPECT_EQ(points.access(5), wxPoint(6, 0));
    }
    EXPECT_EQ(BossOptions::centerPoints(4, false).getSize(), 0);

    EXPECT_EQ(BossOptions::preferredSeat(9), 0);
    BossOptions::preferredSeat(9, 7);
    EXPECT_EQ(BossOptions::preferredSeat(9), 7);
    BossOptions::preferredSeat(9, 0);
    // Storing seat 0 removes the entry. Reading with "unset" as the default shows this, since a
    // stored "0" would come back as "0".
    EXPECT_EQ(Options::getString("Site.Boss", "Preferred.9", "unset"), "unset");
    EXPECT_EQ(BossOptions::preferredSeat(9), 0);
}

TEST_F(BossSettings, DescriptorAnswers)
{
    BossInterface site;
    EXPECT_DOUBLE_EQ(site.getPayoutSnG(2, 100.0), 30.0);
    EXPECT_DOUBLE_EQ(site.getPayoutSnG(4, 100.0), 0.0);
    // A dollar cash hand is valid in June 2012 but not in June 2011, and a krona one is not valid
    // even in 2012. A hand with a tournament number is accepted without regard to either, as in
    // 2009.
    struct
    {
        const char* tourney;
        const char* limit;
        int year;
        bool valid;
    } cases[] = {
        {"", "$1 NL", 2011, false}, {"", "$1 NL", 2012, true}, {"", "kr10 NL", 2012, false}, {"77", "10/20 NL", 2009, true},
    };
    for (const auto& c : cases) {
        HandHistoryDatabase::hand_info hand;
        hand.tourney_no = c.tourney;
        hand.limit = c.limit;
        hand.date = wxDateTime(1, wxDateTime::Jun, c.year);
        EXPECT_EQ(site.validAllinExp(0, hand), c.valid) << c.limit << " " << c.year;
    }
    // The four arrays are filled side by side: the same index in each describes one site.
    Array<int> codes, codes2, ids;
    Array<wxString> names;
    site.getSelectionSites(codes, names, codes2, ids);
    ASSERT_EQ(ids.getSize(), 1);
    EXPECT_EQ(codes.access(0), 4096);
    EXPECT_EQ(codes2.access(0), 13);
    EXPECT_EQ(ids.access(0), 700);
    EXPECT_EQ(names.access(0), "Boss Media");
}

TEST_F(BossSettings, AutoImporterFollowsSessionAndTextFiles)
{
    vltest::TempDir dir;
    ::mkdir(dir.file("sub").c_str(), 0700);
    // Four of the five are followed: session files whatever their case, text files, and those in
    // subfolders. "history.xml" is left out by its name, as its content is the same as the
    // others'.
    for (const char* f : {"session12.xml", "Session13.XML", "hands.txt", "history.xml", "sub/session14.xml"})
        vltest::writeFile(dir.file(f), "<HISTORY ");
    Array<wxString> folders;
    folders.append(wxString::FromUTF8(dir.path()));
    // A folder that does not exist costs a message but must not keep the other one from being
    // watched.
    folders.append(wxString::FromUTF8(dir.file("missing")));
    BossOptions::handHistoryDirectories(folders);

    BossAutoImporter importer;
    wxString err;
    ASSERT_TRUE(importer.load(err)) << err;
    Array<SmartPointer<HandHistoryFeeder>> feeders;
    importer.getNewFeeders(feeders);
    std::vector<wxString> names;
    for (int i = 0; i < feeders.getSize(); ++i)
        names.push_back(wxFileName(feeders.access(i)->getFileName()).GetFullName());
    // A directory listing has no fixed order, so the names are sorted before comparing. Capitals
    // sort first, which puts "Session13.XML" ahead of "hands.txt".
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<wxString>{"Session13.XML", "hands.txt", "session12.xml", "session14.xml"}));

    // Later: only new files, never a second feeder for a file that grew.
    vltest::writeFile(dir.file("hands.txt"), "<HISTORY <HISTORY ");
    // An empty file gets a feeder as well, since the client may create the file before writing a
    // hand.
    vltest::writeFile(dir.file("session15.xml"), "");
    Array<SmartPointer<HandHistoryFeeder>> more;
    importer.getNewFeeders(more);
    ASSERT_EQ(more.getSize(), 1);
    EXPECT_EQ(wxFileName(more.access(0)->getFileName()).GetFullName(), "session15.xml");
    // Stopped before the messages are collected, because the stop message is among those expected.
    importer.stop();

    const std::vector<wxString> messages = vltest::takeAutoImportMessages();
    // The messages may stand anywhere in the list, with others between them. The plain literals
    // are wrapped in wxString because a braced list in a for loop needs elements of one type.
    for (const wxString& m : {wxString("GTECH G2 (Boss): Starting auto-import."),
                              "GTECH G2 (Boss): Unable to monitor directory: " + wxString::FromUTF8(dir.file("missing")),
                              wxString("GTECH G2 (Boss): Found 4 files to monitor."),
                              "GTECH G2 (Boss): Loading hand history file: " + wxString::FromUTF8(dir.file("session15.xml")),
                              wxString("GTECH G2 (Boss): Stopping auto-import.")})
        EXPECT_NE(std::find(messages.begin(), messages.end(), m), messages.end()) << m;

    // Without folders the site does not start.
    BossOptions::handHistoryDirectories(Array<wxString>());
    BossAutoImporter unconfigured;
    EXPECT_FALSE(unconfigured.load(err));
    EXPECT_EQ(err, "GTECH G2 (Boss) auto-importer needs to be configured.");
    EXPECT_EQ(unconfigured.getFileCount(err), 0);
}
