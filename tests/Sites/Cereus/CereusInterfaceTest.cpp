// The Cereus descriptor, settings and auto-importer: settings with the
// client folders in a temporary preferences folder, table windows on
// made-up window lists, and the files the auto-importer follows.
#include "TestSupport.h"

#include "FreshSettings.h"
#include "ImportFakes.h"
#include "TableWindows.h"
#include "Foundation/FileUtil.h"
#include "Foundation/Options.h"
#include "Sites/Cereus/CereusAutoImporter.h"
#include "Sites/Cereus/CereusInterface.h"
#include "Sites/Cereus/CereusOptions.h"

#include <wx/filefn.h>
#include <wx/filename.h>

#include <algorithm>
#include <sys/stat.h>

namespace {

// Both client folders point at fresh temporary directories, so detection finds only what a test
// creates there. The tests then drive CereusOptions, CereusInterface and CereusAutoImporter
// through the settings they share: a value stored early in a test stays in force for its later
// steps, which makes the order of the steps matter.
class CereusSettings : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        Options::setString("Directories", "ClientPreferences", wxString::FromUTF8(m_prefs.path()));
        Options::setString("Directories", "ClientApplications", wxString::FromUTF8(m_apps.path()));
        // The result is dropped on purpose. AutoImporterFollowsTextFiles takes the messages again
        // and expects none with "Starting", so leftovers from earlier code must not be among them.
        vltest::takeAutoImportMessages();
    }
    vltest::TempDir m_prefs;
    vltest::TempDir m_apps;
};

// Builds a hand with just two players, in seat 1 and in highestSeat. That is enough to test the
// table size, because a high seat can contradict the size named in the limit text. The players get
// no names.
HandHistoryDatabase::hand_info handAt(const char* type, const char* table, const char* tourney, const char* limit,
                                      int highestSeat)
{
    HandHistoryDatabase::hand_info hand;
    hand.table_type = type;
    hand.table_name = table;
    hand.tourney_no = tourney;
    hand.limit = limit;
    for (int seat : {1, highestSeat}) {
        HandHistoryDatabase::player_info p;
        p.seat = seat;
        hand.players.append(p);
    }
    return hand;
}


Array<wxString> listOf(std::initializer_list<wxString> items)
{
    Array<wxString> out;
    for (const wxString& s : items)
        out.append(s);
    return out;
}

} // namespace

TEST_F(CereusSettings, FoldersStoredOrDetected)
{
    // Nothing stored and no client: nothing detected.
    EXPECT_EQ(CereusOptions::handHistoryDirectories().getSize(), 0);
    const wxString prefs = wxString::FromUTF8(m_prefs.path());
    // Created in the opposite order to the one expected below, so the result cannot simply follow
    // the order of creation.
    wxMkPath(prefs + "/UltimateBet/HandHistory");
    wxMkPath(prefs + "/UBCom/HandHistory");
    Array<wxString> found = CereusOptions::handHistoryDirectories();
    ASSERT_EQ(found.getSize(), 2);
    EXPECT_EQ(found.access(0), prefs + "/UBCom/HandHistory");
    EXPECT_EQ(found.access(1), prefs + "/UltimateBet/HandHistory");
    // Detected folders are not stored.
    EXPECT_EQ(Options::getString("Site.Cereus", "HandHistoryDirectories", ""), "");

    // An empty list stored is no request for detection.
    CereusOptions::handHistoryDirectories(Array<wxString>());
    // The "-" keeps a deliberately empty list apart from a setting never made, which would start
    // detection. The next check proves it: no folder is returned although both client folders
    // still exist on disk.
    EXPECT_EQ(Options::getString("Site.Cereus", "HandHistoryDirectories", ""), "-");
    EXPECT_EQ(CereusOptions::handHistoryDirectories().getSize(), 0);

    CereusOptions::handHistoryDirectories(listOf({"/a", "/b"}));
    EXPECT_EQ(Options::getString("Site.Cereus", "HandHistoryDirectories", ""), "/a;/b;");
    // Empty pieces between semicolons are skipped, so this value gives the single folder "/a" and
    // not a list padded with empty paths.
    Options::setString("Site.Cereus", "HandHistoryDirectories", ";;/a;;");
    found = CereusOptions::handHistoryDirectories();
    ASSERT_EQ(found.getSize(), 1);
    EXPECT_EQ(found.access(0), "/a");

    // Dropping the stored list brings detection back, and the two folders made at the start are
    // found again.
    CereusOptions::handHistoryDirectoriesReset();
    EXPECT_EQ(CereusOptions::handHistoryDirectories().getSize(), 2);
}

TEST_F(CereusSettings, SeatsCentrePointsSkinsAndClients)
{
    CereusOptions::preferredSeat(CereusOptions::Absolute, 6, 4);
    EXPECT_EQ(CereusOptions::preferredSeat(CereusOptions::Absolute, 6), 4);
    EXPECT_EQ(CereusOptions::preferredSeat(CereusOptions::UltimateBet, 6), 0);
    // Seat 0 is also what a skin without a stored seat returns, as UltimateBet just did. The
    // getter therefore cannot show whether 0 was stored, and the key itself is checked.
    CereusOptions::preferredSeat(CereusOptions::Absolute, 6, 0);
    EXPECT_TRUE(Options::hasKey("Site.Cereus", "Preferred.2.6"));
    EXPECT_EQ(CereusOptions::preferredSeat(CereusOptions::Absolute, 6), 0);

    const struct
    {
        const char* stored; // under CenterPoints.1.1.<size>
        int size;
        int count;
        wxPoint first;
    } cases[] = {
        {"", 6, 6, wxPoint(397, 94)},
        {"1,1|2,2|3,3|4,4|5,5", 6, 6, wxPoint(397, 94)}, // five entries for six seats: built-in
        {"1,1|2,2|3,3|bad", 4, 4, wxPoint(1, 1)},        // no built-in set for four seats
        {"", 4, 0, wxPoint(0, 0)},
    };
    for (const auto& c : cases) {
        // Each row overwrites the key of its size, so the last row replaces the four points stored
        // by the row before it and falls back to no points at all.
        Options::setString("Site.Cereus", wxString::Format("CenterPoints.1.1.%d", c.size), c.stored);
        const Array<wxPoint> points = CereusOptions::centerPoints(c.size, CereusOptions::UltimateBet, 1);
        ASSERT_EQ(points.getSize(), c.count) << c.stored;
        if (c.count) {
            EXPECT_EQ(points.access(0), c.first) << c.stored;
        }
        // The entry "bad" still counts, which keeps the list at four entries for four seats and so
        // accepted; it is read as the point (0, 0).
        if (c.count == 4) {
            EXPECT_EQ(points.access(3), wxPoint(0, 0));
        }
    }

    const struct
    {
        const char* owner;
        CereusOptions::e_ttype skin;
    } owners[] = {{"UB", CereusOptions::UltimateBet}, {"AbsolutePoker", CereusOptions::Absolute},
                  {"ub", CereusOptions::Unknown}, {"", CereusOptions::Unknown}};
    for (const auto& o : owners) {
        WindowManager::window_detail w;
        // The owner decides the skin and its case matters: "UB" is UltimateBet while "ub" stays
        // Unknown.
        w.owner = o.owner;
        EXPECT_EQ(CereusOptions::currentTableType(w), o.skin) << o.owner;
    }

    // No client installed: nothing to launch.
    CereusInterface site;
    Array<wxString> names, paths;
    site.getDefaultLaunch(names, paths);
    EXPECT_EQ(names.getSize(), 0);
    EXPECT_EQ(CereusOptions::getExecutable(CereusOptions::Unknown), "");
    // An empty directory with the bundle's name is enough for the client to count as installed.
    wxMkPath(wxString::FromUTF8(m_apps.path()) + "/Absolute Poker.app");
    site.getDefaultLaunch(names, paths);
    ASSERT_EQ(names.getSize(), 1);
    EXPECT_EQ(names.access(0), "Absolute");
}

TEST_F(CereusSettings, TableWindows)
{
    // Stored for Absolute at six seats, so just the first case expects seat 3. The second is
    // UltimateBet and the third has nine seats, and both expect 0.
    CereusOptions::preferredSeat(CereusOptions::Absolute, 6, 3);
    const struct
    {
        const char* name;
        HandHistoryDatabase::hand_info hand;
        // Decoy windows come first where there are two: "Chile Wayne" must not match "Chile Way",
        // nor Table 16 the hand's table 5945889-15. In the second case the title's stakes differ
        // from the hand's and the window still matches.
        std::initializer_list<std::pair<const char*, const char*>> windows;
        const char* matched; // "" for none
        const char* layout;
        int seat;
    } cases[] = {
        {"cash table", handAt("Cash", "Chile Way", "", "$0.02 NL (6 max)", 6),
         {{"UB", "Chile Wayne - $1/$2"}, {"AbsolutePoker", "Chile Way - $0.01/$0.02 (No Limit) - Good Luck Hero!"}},
         "Chile Way - $0.01/$0.02 (No Limit) - Good Luck Hero!", "Cereus - 6 max - Absolute - Cash", 3},
        {"six seats claimed but seat 8 taken", handAt("Cash", "Chile Way", "", "$0.02 NL (6 max)", 8),
         {{"UB", "Chile Way - $1/$2"}}, "Chile Way - $1/$2", "Cereus - 9 max - UltimateBet - Cash", 0},
        {"tournament table by its number", handAt("Tournament", "5945889-15", "5945889", "5/10 NL", 9),
         {{"AbsolutePoker", "Tournament 5945889 - Table 16 - Blinds"},
          {"AbsolutePoker", "Tournament 5945889 - Table 15 - Blinds"}},
         "Tournament 5945889 - Table 15 - Blinds", "Cereus - 9 max - Absolute - Tournament", 0},
        {"no window", handAt("Cash", "Chile Way", "", "$0.02 NL", 6), {{"UB", "Other - $1/$2"}}, "", "", 0},
    };
    for (auto& c : cases) {
        // A new interface for each row, so the active hero checked below cannot come from an
        // earlier one.
        CereusInterface site;
        const vltest::LocatedTable located = vltest::locateTable(site, c.hand, vltest::windowsOf(c.windows));
        if (!*c.matched) {
            EXPECT_EQ(located.matchedCount + located.foundCount, 0) << c.name;
            continue;
        }
        // A failed ASSERT leaves the whole test, so window and table are read only after a match
        // is certain.
        ASSERT_EQ(located.matchedCount, 1) << c.name;
        ASSERT_EQ(located.foundCount, 1) << c.name;
        EXPECT_EQ(located.window.name, c.matched) << c.name;
        const TableManager::table_detail& t = located.table;
        EXPECT_EQ(t.m_uniqueDesc, c.layout) << c.name;
        EXPECT_EQ(t.m_playerSeat, c.seat) << c.name;
        EXPECT_EQ(t.m_tableRect.width, 792) << c.name;
        EXPECT_EQ(t.m_treatAs8, c.hand.table_type == "Tournament") << c.name;
        EXPECT_TRUE(t.m_treatAs6 && t.m_treatAs4 && t.m_treatAs2 && !t.m_treatAs9) << c.name;
        // The hero's name can come only from the title's "Good Luck Hero!", since the hand's
        // players are nameless.
        if (std::string(c.name) == "cash table") {
            EXPECT_EQ(site.getActiveHero(), "Hero");
        }
    }
}

TEST_F(CereusSettings, DescriptorAnswers)
{
    CereusInterface site;
    EXPECT_EQ(site.getSiteID(), 800);
    EXPECT_EQ(site.getSiteAbbr(), "ABS");
    EXPECT_EQ(site.getSiteName(), "Cereus Network");
    EXPECT_FALSE(site.supportsAutoImport());
    EXPECT_FALSE(site.canOpenTable(1));
    EXPECT_DOUBLE_EQ(site.getPayoutSnG(2, 100), 30);
    EXPECT_DOUBLE_EQ(site.getPayoutSnG(4, 100), 0);
    EXPECT_EQ(site.getHandHistory()->getParserName(), "CereusHandHistory");

    // An export keeps the first hand, up to the second "Stage #" and including the line break
    // before it. Text with one header stays unchanged. The long row puts the second header at
    // offset 311 (10 + 300 + 1).
    const struct
    {
        wxString in;
        wxString out;
    } exports[] = {
        {"Stage #1: hand\nlines\nStage #2: next", "Stage #1: hand\nlines\n"},
        {"Stage #1: hand only", "Stage #1: hand only"},
        {"Stage #1: " + wxString('x', 300) + "\nStage #2", "Stage #1: " + wxString('x', 300) + "\n"},
    };
    for (const auto& e : exports) {
        // A copy, because adjustExportHandHistory edits its argument in place.
        wxString text = e.in;
        site.adjustExportHandHistory(text);
        EXPECT_EQ(text, e.out);
    }
}

TEST_F(CereusSettings, AutoImporterFollowsTextFiles)
{
    vltest::TempDir dir;
    ::mkdir(dir.file("sub").c_str(), 0700);
    // The file in "sub" shows that subfolders are followed, and b.xml that other extensions are
    // left out.
    for (const char* f : {"a.txt", "b.xml", "sub/c.txt"})
        vltest::writeFile(dir.file(f), "Stage #1: x\n");
    CereusOptions::handHistoryDirectories(
        listOf({wxString::FromUTF8(dir.path()), wxString::FromUTF8(dir.file("missing"))}));

    CereusAutoImporter importer;
    wxString err;
    // One unreadable folder does not fail the load: it returns true and err names the folder, so a
    // caller has to look at both.
    ASSERT_TRUE(importer.load(err));
    EXPECT_EQ(err, "Unable to monitor Cereus Network directory: " + wxString::FromUTF8(dir.file("missing")));
    Array<SmartPointer<HandHistoryFeeder>> feeders;
    importer.getNewFeeders(feeders);
    std::vector<wxString> names;
    for (int i = 0; i < feeders.getSize(); ++i)
        names.push_back(wxFileName(feeders.access(i)->getFileName()).GetFullName());
    // Sorted because the order in which the files are found is not part of the test.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<wxString>{"a.txt", "c.txt"}));

    // Created after the first call, and empty. The next call returns this file alone: a file
    // without hands is already followed, and a.txt and c.txt are not handed out twice.
    vltest::writeFile(dir.file("sub/d.txt"), "");
    Array<SmartPointer<HandHistoryFeeder>> more;
    importer.getNewFeeders(more);
    ASSERT_EQ(more.getSize(), 1);
    EXPECT_EQ(wxFileName(more.access(0)->getFileName()).GetFullName(), "d.txt");
    // Must come before the messages are taken, as the "Stopping" message is expected among them.
    importer.stop();

    const std::vector<wxString> messages = vltest::takeAutoImportMessages();
    // Each message may stand anywhere in the list, and others may be present. The "Found 2 files"
    // message covers a.txt and c.txt; d.txt, found later, has a loading message of its own.
    for (const wxString& m : {"Unable to monitor Cereus Network directory: " + wxString::FromUTF8(dir.file("missing")),
                              wxString("Cereus Network: Found 2 files to monitor."),
                              "Cereus Network: Loading hand history file: " + wxString::FromUTF8(dir.file("sub/d.txt")),
                              wxString("Cereus Network: Stopping auto-import.")})
        EXPECT_NE(std::find(messages.begin(), messages.end(), m), messages.end()) << m;
    EXPECT_EQ(std::count_if(messages.begin(), messages.end(), [](const wxString& m) { return m.Contains("Starting"); }),
              0);

    // Storing an empty list also rules out detection, so this importer has no folder and load
    // fails. The err variable still holds the earlier text, which the failure must replace, not
    // extend.
    CereusOptions::handHistoryDirectories(Array<wxString>());
    CereusAutoImporter unconfigured;
    EXPECT_FALSE(unconfigured.load(err));
    EXPECT_EQ(err, "Cereus Network auto-importer needs to be configured.");
    EXPECT_EQ(unconfigured.getFileCount(err), 0);
}
