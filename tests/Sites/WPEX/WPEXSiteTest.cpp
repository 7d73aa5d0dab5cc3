// The WPEX descriptor, settings and auto-importer: table windows on made-up
// window lists, table sizes, the client's ini file (preferred seats, theme),
// the stored and detected folder, and the files the auto-importer follows.
#include "TestSupport.h"

#include "FreshSettings.h"
#include "ImportFakes.h"
#include "TableWindows.h"
#include "Foundation/Options.h"
#include "Sites/WPEX/WPEXAutoImporter.h"
#include "Sites/WPEX/WPEXInterface.h"
#include "Sites/WPEX/WPEXOptions.h"

#include <wx/filename.h>

#include <algorithm>
#include <sys/stat.h>

namespace {

// Points the client's two folder options into a temporary directory, so detection sees what a test
// puts there and not what the machine has installed. The application folder does not exist until
// installClient makes it, so a test starts with the client not installed.
class WPEXSettings : public FreshSettings
{
protected:
    // Only Prefs is created here, because writeIni needs that folder even in tests that install no
    // client.
    void SetUp() override
    {
        FreshSettings::SetUp();
        // Drops messages left over from earlier tests; the auto-importer test compares the whole
        // list after its first stop().
        vltest::takeAutoImportMessages();
        // The client's folders live under a folder of the test's own.
        Options::setString("Directories", "ClientApplications", wxString::FromUTF8(m_root.file("Apps")));
        Options::setString("Directories", "ClientPreferences", wxString::FromUTF8(m_root.file("Prefs")));
        ::mkdir(m_root.file("Prefs").c_str(), 0700);
    }
    // Lays out the files that detection reacts to. mkdir makes one level at a time, so Apps has to
    // come before the folders inside it.
    void installClient(bool savedHands)
    {
        ::mkdir(m_root.file("Apps").c_str(), 0700);
        ::mkdir(m_root.file("Apps/WPEX.app").c_str(), 0700);
        if (savedHands)
            ::mkdir(m_root.file("Apps/SavedHands").c_str(), 0700);
        vltest::writeFile(m_root.file("Prefs/com.wpex.WPEX.plist"), "<plist/>");
    }
    // The bytes come as a std::string so that the text may hold zero bytes, which the UTF-16 case
    // needs.
    void writeIni(const std::string& bytes) { vltest::writeFile(m_root.file("Prefs/com.wpex.WPEX.ini"), bytes); }
    wxString savedHands() const { return wxString::FromUTF8(m_root.file("Apps/SavedHands")); }

    vltest::TempDir m_root;
};

// Both limit fields get the same text, so these tests do not tell which of the two the table code
// reads. The remaining fields keep their defaults.
HandHistoryDatabase::hand_info handAt(const char* type, const char* table, const char* limit)
{
    HandHistoryDatabase::hand_info hand;
    hand.table_type = type;
    hand.table_name = table;
    hand.limit = limit;
    hand.limit_reported = limit;
    return hand;
}

} // namespace

// The hand's table is "Oakland" throughout; the rows differ in the open windows. A title needs " -
// " after its base name, so "Oakland $1/$2" finds nothing. A lone looser name such as "Big
// Oakland" is accepted, but "Oakland 2" and "Oakland 3" are other tables, and "Oakland 2" does not
// block a later "Oakland High-Speed".
TEST_F(WPEXSettings, TableWindowsByTheirBaseName)
{
    const struct
    {
        std::initializer_list<const char*> titles;
        const char* matched; // "" for none
    } cases[] = {
        {{"Lobby", "Oakland (6 max) - $1/$2"}, "Oakland (6 max) - $1/$2"},
        {{"Oakland, Deep - $1/$2"}, "Oakland, Deep - $1/$2"},
        {{"Oakland 2 - $1/$2", "Oakland High-Speed - $1/$2"}, "Oakland High-Speed - $1/$2"},
        {{"Oakland 2 - $1/$2", "Oakland Fast 50BB Min - $1/$2"}, "Oakland Fast 50BB Min - $1/$2"},
        {{"Oakland 2 - $1/$2", "Oakland 3 - $1/$2"}, ""},
        {{"Big Oakland - $1/$2"}, "Big Oakland - $1/$2"},
        {{"Oakland $1/$2"}, ""},
        // An exact base name wins over an earlier loose candidate.
        {{"Oakland 2 - $1/$2", "Oakland - $1/$2"}, "Oakland - $1/$2"},
    };
    for (const auto& c : cases) {
        // A new descriptor for each row keeps a table found in one row from influencing the next.
        WPEXInterface site;
        const vltest::LocatedTable located =
            vltest::locateTable(site, handAt("Cash", "Oakland", "$2 NL (6 max)"), vltest::windowsTitled(c.titles));
        // Neither count can make up for the other here: the sum is zero only if nothing was
        // matched and nothing was found.
        if (!*c.matched) {
            EXPECT_EQ(located.matchedCount + located.foundCount, 0) << *c.titles.begin();
            continue;
        }
        // ASSERT, not EXPECT: the window and table read below mean something only after exactly
        // one hit.
        ASSERT_EQ(located.matchedCount, 1) << c.matched;
        ASSERT_EQ(located.foundCount, 1) << c.matched;
        EXPECT_EQ(located.window.name, c.matched);
        EXPECT_EQ(located.table.m_titleBar, c.matched);
        EXPECT_EQ(located.table.m_tableRect.width, 788);
        EXPECT_EQ(located.table.m_tableRect.height, 558);
    }
}

// Follows one limit text through to the layout name, centre points and hero's seat. The seat count
// picks the layout: no "(n max)" gives 10, and so does the two-stake text "0.25/0.50 (9 max)"
// despite its 9.
TEST_F(WPEXSettings, TableSizeThemeCentrePointsAndSeat)
{
    // SeatPref holds one number for each of the sizes 2, 6, 8, 9 and 10, counted from zero: the 4
    // for nine seats becomes seat 5, and -1 for six seats becomes 0, no preference. The theme is
    // the part before the semicolon.
    writeIni("[Options]\nSeatPref=2 -1 0 4 x\n[themes]\n0=Blue;1\n");
    Options::setString("Site.WPEX", "CenterPoints.Blue.6", "1,1|2,2|3,3|4,4|5,5|6,6");
    // A stored preference beats the client's: the ini alone would give seat 3 for two seats (2 +
    // 1), but the last row expects 2.
    Options::setString("Site.WPEX", "Preferred.2", "2");
    const struct
    {
        const char* limit;
        const char* layout;
        int points;
        int seat;
    } cases[] = {
        {"0.50 NL (9 max)", "WPEX - 9 max - Blue - Cash", 0, 5},
        {"0.50 NL", "WPEX - 10 max - Blue - Cash", 10, 1},
        {"0.25/0.50 (9 max)", "WPEX - 10 max - Blue - Cash", 10, 1},
        {"0.50 PL (6 max)", "WPEX - 6 max - Blue - Cash", 6, 0},
        {"0.50 NL (2 max)", "WPEX - 2 max - Blue - Cash", 2, 2},
    };
    for (const auto& c : cases) {
        WPEXInterface site;
        const vltest::LocatedTable located =
            vltest::locateTable(site, handAt("Cash", "Oakland", c.limit), vltest::windowsTitled({"Oakland - x"}));
        ASSERT_EQ(located.foundCount, 1) << c.limit;
        EXPECT_EQ(located.table.m_uniqueDesc, c.layout) << c.limit;
        EXPECT_EQ(located.table.m_centerPoints.getSize(), c.points) << c.limit;
        EXPECT_EQ(located.table.m_playerSeat, c.seat) << c.limit;
    }
    // The stored six points of the theme are used.
    EXPECT_EQ(vltest::pointsText(WPEXOptions::centerPoints(6, "Blue")), "1,1|2,2|3,3|4,4|5,5|6,6");
}

TEST_F(WPEXSettings, TourneyValuesLiveInTheirOwnFile)
{
    const wxString file = Options::getConfigDirectory() + "/WPEX.cfg";
    // The file may remain from another test; without removing it the check that the first lookup
    // creates it would prove nothing.
    wxRemoveFile(file);
    EXPECT_EQ(WPEXOptions::tourneyValue("Step 4"), "215");
    EXPECT_TRUE(wxFileExists(file)) << "made on the first lookup";
    EXPECT_EQ(WPEXOptions::tourneyValue("Step B"), "7.50");
    EXPECT_EQ(WPEXOptions::tourneyValue("Monthly Final"), "");
    // "Unknown" is a placeholder, so it reads back as empty, just like a name that has no entry.
    WPEXOptions::tourneyValue("Monthly Final", "Unknown");
    EXPECT_EQ(WPEXOptions::tourneyValue("Monthly Final"), "") << "a value still to be entered";
    WPEXOptions::tourneyValue("Monthly Final", "55");
    WPEXOptions::tourneyValue("Step 4", "200");
    EXPECT_EQ(WPEXOptions::tourneyValue("Monthly Final"), "55");
    EXPECT_EQ(WPEXOptions::tourneyValue("Step 4"), "200") << "a stored step value is kept";
    // Another site's values are its own.
    EXPECT_FALSE(wxFileExists(Options::getConfigDirectory() + "/PokerStars.cfg"));
}

TEST_F(WPEXSettings, ClientIniValues)
{
    const struct
    {
        std::string ini;
        // In the first row "x" is read as 0 and gives seat 1, while the second row's sizes without
        // a number give 0. Its -2 also gives 0, not -1.
        int seats[5]; // 2, 6, 8, 9, 10
        const char* theme;
    } cases[] = {
        {"[Options]\nSeatPref=2 -1 0 4 x\n", {3, 0, 1, 5, 1}, "Default"},
        // The first matching line of the section wins; other sections' keys
        // do not count; CRLF lines and a byte-order mark are read.
        {"\xEF\xBB\xBF[Other]\r\nSeatPref=5 5 5 5 5\r\n[Options]\r\nSeatPref=-2 7\r\nSeatPref=1 1\r\n[themes]\r\n0=Red\r\n",
         {0, 8, 0, 0, 0}, "Red"},
        {"", {0, 0, 0, 0, 0}, "Default"},
    };
    for (const auto& c : cases) {
        // The ini is replaced while the process runs, so the lookups below must reflect the
        // present file and not values kept from the row before.
        writeIni(c.ini);
        const int sizes[] = {2, 6, 8, 9, 10};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(WPEXOptions::preferredSeatSystem(sizes[i]), c.seats[i]) << c.ini << " " << sizes[i];
        // Four seats have no place in the SeatPref list, whatever the ini says.
        EXPECT_EQ(WPEXOptions::preferredSeatSystem(4), 0);
        EXPECT_EQ(WPEXOptions::currentTheme(), c.theme) << c.ini;
    }
    // A UTF-16 ini file.
    writeIni(std::string("\xFF\xFE[\0t\0h\0e\0m\0e\0s\0]\0\n\0" "0\0=\0G\0r\0e\0e\0n\0\n\0", 36));
    // The length 36 is passed with the text because a plain C string would end at the first zero
    // byte: 2 for the mark, 16 + 2 for the section line, 14 + 2 for the key line. The literal is
    // split before "0=" so that \0 and the digit 0 do not merge into one octal escape.
    EXPECT_EQ(WPEXOptions::currentTheme(), "Green");
    // A missing file must give the same defaults as the empty one above.
    wxRemoveFile(WPEXOptions::prvGetIniFile());
    EXPECT_EQ(WPEXOptions::currentTheme(), "Default");
    EXPECT_EQ(WPEXOptions::preferredSeatSystem(2), 0);
}

// The steps build on each other: nothing installed, then detected, then switched off, then set by
// hand. The launch check at the end still needs the client installed near the top.
TEST_F(WPEXSettings, StoredAndDetectedFolderAndTheDescriptor)
{
    EXPECT_FALSE(WPEXOptions::isInstalled());
    EXPECT_EQ(WPEXOptions::getExecutable(), "");
    EXPECT_EQ(WPEXOptions::handHistoryDirectory(), "");
    installClient(true);
    EXPECT_TRUE(WPEXOptions::isInstalled());
    EXPECT_EQ(WPEXOptions::handHistoryDirectory(), savedHands());
    EXPECT_TRUE(WPEXOptions::isSavingHands());
    // Nothing was stored by the detection.
    EXPECT_EQ(Options::getString("Site.WPEX", "HandHistoryDirectory", ""), "");
    // Storing an empty folder writes "-", which differs from an option that was never set. That
    // keeps detection from bringing back the SavedHands folder, which still exists.
    WPEXOptions::handHistoryDirectory("");
    EXPECT_EQ(Options::getString("Site.WPEX", "HandHistoryDirectory", ""), "-");
    EXPECT_FALSE(WPEXOptions::isSavingHands());
    Options::setString("Site.WPEX", "HandHistoryDirectory", "-;");
    EXPECT_EQ(WPEXOptions::handHistoryDirectory(), "");
    WPEXOptions::handHistoryDirectory("/some/where");
    EXPECT_EQ(WPEXOptions::handHistoryDirectory(), "/some/where");

    WPEXInterface site;
    EXPECT_EQ(site.getSiteID(), 1800);
    EXPECT_EQ(site.getSiteAbbr(), "WPX");
    EXPECT_EQ(site.getSiteName(), "WPEX");
    EXPECT_FALSE(site.supportsAutoImport());
    EXPECT_TRUE(site.autoStartSuggestion());
    EXPECT_TRUE(site.canOpenTable(3));
    EXPECT_DOUBLE_EQ(site.getPayoutSnG(1, 100), 50);
    EXPECT_DOUBLE_EQ(site.getPayoutSnG(3, 100), 20);
    EXPECT_EQ(site.getHandHistory()->getParserName(), "WPEXHandHistory");
    Array<wxString> names, paths;
    site.getDefaultLaunch(names, paths);
    // Stops the test if the list is not exactly one long, since element 0 is read next.
    ASSERT_EQ(names.getSize(), 1);
    EXPECT_EQ(paths.access(0), wxString::FromUTF8(m_root.file("Apps/WPEX.app")));
}

TEST_F(WPEXSettings, AutoImporterFollowsTextFilesOfTheFolderAndItsSubFolders)
{
    vltest::TempDir dir;
    ::mkdir(dir.file("sub").c_str(), 0700);
    for (const char* f : {"a.txt", "b.log", "sub/c.txt"})
        vltest::writeFile(dir.file(f), "x\n");
    WPEXOptions::handHistoryDirectory(wxString::FromUTF8(dir.path()));

    WPEXAutoImporter importer;
    // Stopping before any load still writes its one message, and nothing else.
    importer.stop();
    EXPECT_EQ(vltest::takeAutoImportMessages(), std::vector<wxString>{"WPEX: Stopping auto-import."});
    wxString err;
    ASSERT_TRUE(importer.load(err));
    Array<SmartPointer<HandHistoryFeeder>> feeders;
    importer.getNewFeeders(feeders);
    std::vector<wxString> files;
    for (int i = 0; i < feeders.getSize(); ++i)
        files.push_back(wxFileName(feeders.access(i)->getFileName()).GetFullName());
    // Sorted because the order in which a folder is listed is not fixed. Only base names are
    // compared, so c.txt stands for the file in sub; b.log is left out for its extension.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<wxString>{"a.txt", "c.txt"}));
    importer.stop();
    const std::vector<wxString> messages = vltest::takeAutoImportMessages();
    // Looks for these two messages among the rest, so further messages or another order do not
    // fail the test.
    for (const wxString& m : {wxString("WPEX: Starting auto-import."), wxString("WPEX: Found 2 files to monitor.")})
        EXPECT_NE(std::find(messages.begin(), messages.end(), m), messages.end()) << m;

    WPEXOptions::handHistoryDirectory("");
    WPEXAutoImporter unconfigured;
    // With the folder switched off the count is 0 and the reason arrives in err.
    EXPECT_EQ(unconfigured.getFileCount(err), 0);
    EXPECT_EQ(err, "WPEX auto-importer needs to be configured.");

    // The folder was never created. Unlike the unconfigured case, load itself fails, and the
    // message names the path.
    WPEXOptions::handHistoryDirectory(wxString::FromUTF8(dir.file("missing")));
    WPEXAutoImporter missing;
    EXPECT_FALSE(missing.load(err));
    EXPECT_EQ(err, "Unable to monitor WPEX directory: " + wxString::FromUTF8(dir.file("missing")));
}
