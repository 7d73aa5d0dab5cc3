// The Winamax descriptor, settings and auto-importer: table windows on
// made-up window lists, the stored and detected folder, centre points and
// the files the auto-importer follows.
#include "TestSupport.h"

#include "FreshSettings.h"
#include "ImportFakes.h"
#include "TableWindows.h"
#include "Foundation/Options.h"
#include "Sites/Winamax/WinamaxAutoImporter.h"
#include "Sites/Winamax/WinamaxInterface.h"
#include "Sites/Winamax/WinamaxOptions.h"

#include <wx/filename.h>

#include <algorithm>
#include <sys/stat.h>

namespace {

// Runs the Winamax classes against settings and folders that exist only for one test. The fixture
// points the stored client directories at a temporary folder, and the tests then write further
// options before they build a WinamaxInterface or WinamaxAutoImporter. Those options are the state
// the tests share with the code under test, so what a case leaves stored is still there for the
// next case of the same test. The table tests pass a made-up hand and window list to locateTable
// and compare the match and the geometry it returns. The importer test works on real files, in the
// order load, getNewFeeders, stop.
class WinamaxSettings : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        // The result is dropped on purpose: the call is there so that messages left by earlier
        // tests are not mistaken for this one's.
        vltest::takeAutoImportMessages();
        // The client's folders live under a documents folder of the test's own.
        Options::setString("Directories", "ClientDocuments", wxString::FromUTF8(m_documents.path()));
        // Apps does not exist yet. A test sees no installed client until it calls installClient.
        Options::setString("Directories", "ClientApplications", wxString::FromUTF8(m_documents.file("Apps")));
    }
    // Only builds the path; the folder itself appears with installClient.
    wxString clientFolder() const { return wxString::FromUTF8(m_documents.file("Winamax Poker")); }
    // mkdir makes one level at a time, so Apps has to come before the bundle inside it. Empty
    // directories are enough for the client to count as installed and as saving hands.
    void installClient()
    {
        ::mkdir(m_documents.file("Apps").c_str(), 0700);
        ::mkdir(m_documents.file("Apps/Winamax Poker.app").c_str(), 0700);
        ::mkdir(m_documents.file("Winamax Poker").c_str(), 0700);
    }

    // GoogleTest builds a new fixture object for each test, so every test starts with a folder of
    // its own that lasts until the test is over.
    vltest::TempDir m_documents;
};

// Fills in only the fields named here and leaves the rest of the hand as constructed. The limit
// goes in both as the hand's limit and as the reported one.
HandHistoryDatabase::hand_info handAt(const char* type, const char* table, const char* limitUtf8)
{
    // The euro sign takes several bytes, so the limit is decoded explicitly; a plain conversion
    // from const char* would depend on the locale. The type and table names used here are ASCII
    // and need no such care.
    const wxString limit = wxString::FromUTF8(limitUtf8);
    HandHistoryDatabase::hand_info hand;
    hand.table_type = type;
    hand.table_name = table;
    hand.limit = limit;
    hand.limit_reported = limit;
    return hand;
}

// Gives all the windows one size, since the expected table areas are worked out from the window's
// width and height.
Array<WindowManager::window_detail> sizedWindows(std::initializer_list<const char*> titles, int width, int height)
{
    Array<WindowManager::window_detail> windows = vltest::windowsTitled(titles);
    for (int i = 0; i < windows.getSize(); ++i) {
        windows.access(i).width = width;
        windows.access(i).height = height;
    }
    return windows;
}

} // namespace

// The hand's table is "Paris 01", which "Paris 011" also begins with and so matches loosely. A
// loose match counts only while it is the sole one: with 011 and 012 open nothing is chosen, but
// once "Paris 01" itself is open it wins over both. A title without a slash is not a candidate at
// all.
TEST_F(WinamaxSettings, TableWindowsByTheirTitleBeforeTheSlash)
{
    const struct
    {
        const char* name;
        std::initializer_list<const char*> titles;
        const char* matched; // "" for none
    } cases[] = {
        {"exact", {"Lobby", "Paris 01 / NL Hold'em 1/2"}, "Paris 01 / NL Hold'em 1/2"},
        {"with the client's prefix", {"Winamax - Paris 01 / NL Hold'em"}, "Winamax - Paris 01 / NL Hold'em"},
        {"no slash", {"Paris 01 NL Hold'em"}, ""},
        {"two loose candidates", {"Paris 011 / NL", "Paris 012 / NL"}, ""},
        {"exact beside loose ones", {"Paris 011 / NL", "Paris 01 / NL", "Paris 012 / NL"}, "Paris 01 / NL"},
        {"one loose candidate", {"Paris 011 / NL"}, "Paris 011 / NL"},
    };
    for (const auto& c : cases) {
        WinamaxInterface site;
        const vltest::LocatedTable located =
            vltest::locateTable(site, handAt("Cash", "Paris 01", "€2 NL (6 max)"), sizedWindows(c.titles, 800, 600));
        // The sum covers both counts in one check: no window may match and no table may be placed.
        if (!*c.matched) {
            EXPECT_EQ(located.matchedCount + located.foundCount, 0) << c.name;
            continue;
        }
        // Fatal checks, so that the window and table below are not compared when nothing was
        // located.
        ASSERT_EQ(located.matchedCount, 1) << c.name;
        ASSERT_EQ(located.foundCount, 1) << c.name;
        EXPECT_EQ(located.window.name, wxString::FromUTF8(c.matched)) << c.name;
        EXPECT_EQ(located.table.m_titleBar, wxString::FromUTF8(c.matched)) << c.name;
    }
}

// The seat count comes from the limit's "(n max)" ending, and a limit without one is laid out as
// 10 max. Seat count and window size together give the table area: at 800x600 a 6 max table is
// 750x544, the other layouts 750x600.
TEST_F(WinamaxSettings, TableSizeLayoutSeatAndAreas)
{
    const struct
    {
        const char* limit;
        // The seat stored in the options; 0 stands for no preference and leaves the table's player
        // seat at 0.
        int preferred;
        int width, height;
        const char* layout;
        // Numbered as the table has it, not as the preference does: preferred seat 1 becomes 5 at
        // 10 max, 6 at 9 max and 2 at 6 max.
        int seat;
        int rectWidth, rectHeight;
    } cases[] = {
        {"€2 NL (6 max)", 0, 800, 600, "Winamax - 6 max - Cash", 0, 750, 544},
        {"€2 NL (10 max)", 1, 1200, 700, "Winamax - 10 max - Cash", 5, 1000, 600},
        {"€0.05/€0.10", 1, 800, 600, "Winamax - 10 max - Cash", 5, 750, 600},
        {"€2 PL Hi (9 max)", 1, 800, 600, "Winamax - 9 max - Cash", 6, 750, 600},
        {"€2 NL (6 max)", 1, 800, 600, "Winamax - 6 max - Cash", 2, 750, 544},
        {"€2 NL (2 max)", 1, 800, 600, "Winamax - 2 max - Cash", 2, 750, 600},
        {"€2 NL (5 max)", 4, 800, 600, "Winamax - 5 max - Cash", 2, 750, 600},
    };
    for (const auto& c : cases) {
        // Stored before the interface is built, so the case does not depend on when the site reads
        // the option.
        WinamaxOptions::setPreferredSeat(c.preferred);
        WinamaxInterface site;
        const vltest::LocatedTable located = vltest::locateTable(
            site, handAt("Cash", "Paris 01", c.limit),
            sizedWindows({"Paris 01 / NL"}, c.width, c.height));
        ASSERT_EQ(located.foundCount, 1) << c.limit;
        const TableManager::table_detail& t = located.table;
        EXPECT_EQ(t.m_uniqueDesc, c.layout) << c.limit;
        EXPECT_EQ(t.m_playerSeat, c.seat) << c.limit;
        EXPECT_EQ(t.m_tableRect.width, c.rectWidth) << c.limit;
        EXPECT_EQ(t.m_tableRect.height, c.rectHeight) << c.limit;
        // The second area keeps this width even in the 1200 wide window, where the table itself
        // grows to 1000.
        EXPECT_EQ(t.m_secondRect.width, 750) << c.limit;
        // Follows the table's height: 544 gives 444, and 600 gives 500.
        EXPECT_EQ(t.m_secondRect.height, c.rectHeight - 100) << c.limit;
        EXPECT_TRUE(t.m_onTop80) << c.limit;
        EXPECT_EQ(t.m_tableType, "Cash");
    }
    // The last case left seat 4 stored. It is cleared so that the centre points are read without a
    // preferred seat.
    WinamaxOptions::setPreferredSeat(0);
    WinamaxInterface site;
    const vltest::LocatedTable six =
        vltest::locateTable(site, handAt("Cash", "Paris 01", "€2 NL (6 max)"), sizedWindows({"Paris 01 / NL"}, 800, 600));
    ASSERT_EQ(six.table.m_centerPoints.getSize(), 6);
    // The same first point that CentrePoints expects from the defaults for six seats.
    EXPECT_EQ(six.table.m_centerPoints.access(0), wxPoint(122, 144));
}

// Points are stored as "x,y" pairs parted by "|". Five points for six seats are too few, so the
// defaults replace the whole list. For four seats a short list is kept: three stored points come
// back as three. A coordinate that is no number reads as 0, and an entry without a comma as (0,
// 0).
TEST_F(WinamaxSettings, CentrePoints)
{
    const struct
    {
        const char* stored;
        int seats;
        // The length of the returned list, which may be smaller than the number of seats.
        int count;
        wxPoint first;
    } cases[] = {
        {"", 6, 6, wxPoint(122, 144)},
        {"1,1|2,2|3,3|4,4|5,5", 6, 6, wxPoint(122, 144)},
        {"x,7|2,2", 2, 2, wxPoint(0, 7)},
        {"17|2,2", 2, 2, wxPoint(0, 0)},
        {"", 4, 0, wxPoint()},
        {"1,2|3,4|5,6", 4, 3, wxPoint(1, 2)},
    };
    for (const auto& c : cases) {
        // The seat count is part of the key, as in "CenterPoints.6", so each table size has a list
        // of its own.
        Options::setString("Site.Winamax", wxString::Format("CenterPoints.%d", c.seats), c.stored);
        const Array<wxPoint> points = WinamaxOptions::centerPoints(c.seats);
        ASSERT_EQ(points.getSize(), c.count) << c.stored << " " << c.seats;
        // An empty list has no first point to read.
        if (c.count) {
            EXPECT_EQ(points.access(0), c.first) << c.stored << " " << c.seats;
        }
    }
}

// The order of the steps matters. The client stays installed from installClient on, so a later
// result without a folder shows that the stored setting has overruled detection.
TEST_F(WinamaxSettings, StoredAndDetectedFolder)
{
    EXPECT_FALSE(WinamaxOptions::isInstalled());
    EXPECT_EQ(WinamaxOptions::handHistoryDirectory(), "");
    EXPECT_EQ(WinamaxOptions::getExecutable(), "");
    installClient();
    EXPECT_TRUE(WinamaxOptions::isInstalled());
    EXPECT_TRUE(WinamaxOptions::isSavingHands());
    EXPECT_EQ(WinamaxOptions::handHistoryDirectory(), clientFolder());
    EXPECT_EQ(WinamaxOptions::prvHandHistoryDirectory(), clientFolder());

    // With an argument the same name is the setter. A stored path comes back as written, although
    // this one was never created.
    WinamaxOptions::handHistoryDirectory("/some/where");
    EXPECT_EQ(WinamaxOptions::handHistoryDirectory(), "/some/where");
    // Stored empty: no folder, and the client's is not detected again.
    WinamaxOptions::handHistoryDirectory("");
    // The dash marks "no folder chosen" and keeps it apart from a setting never made, which would
    // bring detection back.
    EXPECT_EQ(Options::getString("Site.Winamax", "HandHistoryDirectory", ""), "-");
    EXPECT_EQ(WinamaxOptions::handHistoryDirectory(), "");
    Options::setString("Site.Winamax", "HandHistoryDirectory", "-;");
    EXPECT_EQ(WinamaxOptions::handHistoryDirectory(), "");

    // A name beyond ASCII has to survive being stored and read. The escape \xA9 ends at the "r"
    // because that is not a hex digit.
    WinamaxOptions::setHeroName(wxString::FromUTF8("H\xC3\xA9ros"));
    EXPECT_EQ(WinamaxOptions::getHeroName(), wxString::FromUTF8("H\xC3\xA9ros"));
    EXPECT_EQ(WinamaxOptions::getPreferredSeat(), 0);
    WinamaxOptions::setPreferredSeat(3);
    EXPECT_EQ(WinamaxOptions::getPreferredSeat(), 3);

    WinamaxInterface site;
    EXPECT_EQ(site.getSiteID(), 2200);
    EXPECT_EQ(site.getSiteAbbr(), "WX");
    EXPECT_EQ(site.getSiteName(), "Winamax");
    EXPECT_EQ(site.getSiteDisplayName(), "Winamax");
    // The argument does not show in the result.
    EXPECT_EQ(site.getSiteLaunchEXEName("x"), "Winamax Poker");
    EXPECT_EQ(site.getSiteExportEncoding(), 1);
    EXPECT_TRUE(site.supportsAutoImport());
    EXPECT_TRUE(site.autoStartSuggestion());
    EXPECT_FALSE(site.allowAutoTreatAs(true));
    EXPECT_FALSE(site.allowAutoTreatAs(false));
    EXPECT_FALSE(site.canOpenTable(1));
    EXPECT_TRUE(site.supportsSelectionOmaha());
    EXPECT_DOUBLE_EQ(site.getPayoutSnG(2, 100), 30);
    EXPECT_DOUBLE_EQ(site.getPayoutSnG(4, 100), 0);
    EXPECT_EQ(site.getHandHistory()->getParserName(), "WinamaxHandHistory");
    Array<wxString> names, paths;
    site.getDefaultLaunch(names, paths);
    ASSERT_EQ(names.getSize(), 1);
    EXPECT_EQ(names.access(0), "Winamax");
}

// The extension decides, in either case of letters: a.txt and sub/c.TXT are followed, b.xml is
// not.
TEST_F(WinamaxSettings, AutoImporterFollowsTextFilesOfTheFolderAndItsSubFolders)
{
    vltest::TempDir dir;
    ::mkdir(dir.file("sub").c_str(), 0700);
    for (const char* f : {"a.txt", "b.xml", "sub/c.TXT"})
        vltest::writeFile(dir.file(f), "Winamax Poker - CashGame\n");
    WinamaxOptions::handHistoryDirectory(wxString::FromUTF8(dir.path()));

    WinamaxAutoImporter importer;
    wxString err;
    ASSERT_TRUE(importer.load(err));
    Array<SmartPointer<HandHistoryFeeder>> feeders;
    importer.getNewFeeders(feeders);
    std::vector<wxString> names;
    for (int i = 0; i < feeders.getSize(); ++i)
        names.push_back(wxFileName(feeders.access(i)->getFileName()).GetFullName());
    // The file system promises no order for directory entries, so the names are sorted before they
    // are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<wxString>{"a.txt", "c.TXT"}));
    // Created after the first round and left empty. The second round must return this file alone,
    // without repeating the two already handed out.
    vltest::writeFile(dir.file("d.txt"), "");
    Array<SmartPointer<HandHistoryFeeder>> more;
    importer.getNewFeeders(more);
    ASSERT_EQ(more.getSize(), 1);
    EXPECT_EQ(wxFileName(more.access(0)->getFileName()).GetFullName(), "d.txt");
    importer.stop();
    EXPECT_EQ(importer.getHandHistory()->getParserName(), "WinamaxHandHistory");

    const std::vector<wxString> messages = vltest::takeAutoImportMessages();
    // The elements of a braced list in a range-for must share one type, hence the explicit
    // wxString around the plain literals. The check asks only that each message is present, not
    // for their order or that there are no others.
    for (const wxString& m : {wxString("Winamax: Starting auto-import."), wxString("Winamax: Found 2 files to monitor."),
                              "Winamax: Loading hand history file: " + wxString::FromUTF8(dir.file("d.txt")),
                              wxString("Winamax: Stopping auto-import.")})
        EXPECT_NE(std::find(messages.begin(), messages.end(), m), messages.end()) << m;

    // Counts without a load before it, and finds a.txt, c.TXT and d.txt.
    WinamaxAutoImporter preview;
    EXPECT_EQ(preview.getFileCount(err), 3);

    WinamaxOptions::handHistoryDirectory("");
    WinamaxAutoImporter unconfigured;
    EXPECT_FALSE(unconfigured.load(err));
    EXPECT_EQ(err, "Winamax auto-importer needs to be configured.");
    EXPECT_EQ(unconfigured.getFileCount(err), 0);

    WinamaxOptions::handHistoryDirectory(wxString::FromUTF8(dir.file("missing")));
    WinamaxAutoImporter missing;
    // err still holds the message of the unconfigured importer, so the new text shows that this
    // load wrote its own.
    missing.load(err);
    EXPECT_EQ(err, "Unable to monitor Winamax directory: " + wxString::FromUTF8(dir.file("missing")));
}
