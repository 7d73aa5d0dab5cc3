// The Barriere descriptor, settings and auto-importer: the client's option
// files written byte by byte under a temporary home (folders named, the save
// switch, terminators missing, bytes above 127), the stored and detected
// folder lists, seat centre points, table windows on made-up window lists and
// the files the auto-importer follows.
#include "TestSupport.h"

#include "FreshSettings.h"
#include "ImportFakes.h"
#include "TableWindows.h"
#include "Foundation/Options.h"
#include "Sites/Barriere/BarriereAutoImporter.h"
#include "Sites/Barriere/BarriereInterface.h"
#include "Sites/Barriere/BarriereOptions.h"

#include <wx/filename.h>

#include <algorithm>
#include <sys/stat.h>

namespace {

// Points both client directories at a temporary folder, so detection sees just the option files
// and applications that a test writes there.
class BarriereSettings : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        vltest::takeAutoImportMessages();
        Options::setString("Directories", "ClientHome", home());
        // Apps is not created here, so getDefaultLaunch has nothing to offer until a test makes
        // the folder and the application inside it.
        Options::setString("Directories", "ClientApplications", wxString::FromUTF8(m_root.file("Apps")));
    }
    wxString home() const { return wxString::FromUTF8(m_root.path()); }
    // The path expected whenever an option file gives no usable folder of its own.
    wxString defaultFolder() const { return home() + "/BarrierePoker - History"; }
    // An option file below the client's data folder, in a folder of its own.
    void writeOptions(const char* folder, const std::string& bytes)
    {
        ::mkdir(m_root.file("BarrierePoker").c_str(), 0700);
        ::mkdir(m_root.file(std::string("BarrierePoker/") + folder).c_str(), 0700);
        // Both mkdir results are ignored because a second call in the same test finds
        // BarrierePoker already there; the write then works either way.
        vltest::writeFile(m_root.file(std::string("BarrierePoker/") + folder + "/option.txt"), bytes);
    }

    vltest::TempDir m_root;
};

// The client's binary option file: a key, two bytes of its own, the value and
// the key's terminating byte.
std::string option(const std::string& key, const std::string& value, char terminator)
{
    // The explicit length 2 matters: built from a plain C string, the middle part would stop at
    // its zero byte and lose it. For example, saveHandHistory with the value 1 gives 15 + 2 + 1 +
    // 1 = 19 bytes.
    return key + std::string("\x01\x00", 2) + value + terminator;
}

Array<wxString> list(std::initializer_list<wxString> folders)
{
    Array<wxString> out;
    for (const wxString& f : folders)
        out.append(f);
    return out;
}

// Fills in just what the window search is tested on: type, table name, limit and the highest seat
// taken. One player is enough for that, because its seat is then the highest of the hand.
HandHistoryDatabase::hand_info handAt(const char* type, const char* table, const char* limit, int highestSeat)
{
    HandHistoryDatabase::hand_info hand;
    hand.table_type = type;
    hand.table_name = table;
    hand.limit = limit;
    HandHistoryDatabase::player_info player;
    player.seat = highestSeat;
    hand.players.append(player);
    return hand;
}

} // namespace

TEST_F(BarriereSettings, OptionFilesNameTheFoldersAndTheSaveSwitch)
{
    // Nothing installed.
    EXPECT_EQ(BarriereOptions::detectHandHistoryDirectories().getSize(), 0);
    EXPECT_FALSE(BarriereOptions::isInstalled());
    EXPECT_FALSE(BarriereOptions::isSavingHands());

    const struct
    {
        // A std::string, not a C string, because the bytes contain zeros. In the fourth case the
        // literal is split before the 1, which would otherwise be read as another digit of the hex
        // escape.
        std::string bytes;
        const char* folder; // "" for the default folder
        bool saves;
    } cases[] = {
        {"\xff\xfe" + option("handHistoryPath", "/hh/one", '\x19') + option("saveHandHistory", "1", '\x11'), "/hh/one",
         true},
        // The value is empty, or its terminator or the key is missing.
        {option("handHistoryPath", "", '\x19') + option("saveHandHistory", "0", '\x11'), "", false},
        {option("handHistoryPath", "/hh/cut", '\x11'), "", false},
        {"saveHandHistory\x01\x01" "1", "", false},
        // Bytes above 127 and below 2 read as blanks.
        {option("handHistoryPath", "/hh/caf\xc3\xa9", '\x19'), "/hh/caf  ", false},
    };
    for (const auto& c : cases) {
        wxString text;
        vltest::TempDir dir;
        vltest::writeFile(dir.file("option.txt"), c.bytes);
        ASSERT_TRUE(BarriereOptions::readOptionFile(wxString::FromUTF8(dir.file("option.txt")), text));
        // One character comes out for each byte, zeros included. The leading \xff\xfe is not taken
        // as an encoding mark, and the two bytes of the accented letter become two blanks instead
        // of one character.
        EXPECT_EQ(text.length(), c.bytes.size());
        EXPECT_EQ(BarriereOptions::handHistoryPath(text), *c.folder ? wxString::FromUTF8(c.folder) : defaultFolder())
            << c.folder;
        // A missing key counts as not saving, as in the third and fifth cases, and so does a value
        // without its terminator.
        EXPECT_EQ(BarriereOptions::savesHands(text), c.saves) << c.folder;
    }

    // Two files naming the same folder give it once; a third the default.
    writeOptions("a", option("handHistoryPath", "/hh/one", '\x19'));
    // The leading dot checks that the scan also enters hidden folders: this is the one file here
    // with the save switch on.
    writeOptions(".hidden", option("handHistoryPath", "/hh/one", '\x19') + option("saveHandHistory", "1", '\x11'));
    writeOptions("c", option("saveHandHistory", "0", '\x11'));
    Array<wxString> detected = BarriereOptions::detectHandHistoryDirectories();
    std::vector<wxString> folders;
    for (int i = 0; i < detected.getSize(); ++i)
        folders.push_back(detected.access(i));
    // Directory order is not fixed, so the result is sorted before it is compared. The expected
    // list also relies on the temporary home sorting after /hh/one, as a path under /tmp does.
    std::sort(folders.begin(), folders.end());
    EXPECT_EQ(folders, (std::vector<wxString>{"/hh/one", defaultFolder()}));
    EXPECT_TRUE(BarriereOptions::isInstalled());
    // File a has no switch, .hidden has it on and c has it off: one file that saves is enough.
    EXPECT_TRUE(BarriereOptions::isSavingHands());

    // A file far larger than any option file is not read.
    vltest::TempDir dir;
    vltest::writeFile(dir.file("option.txt"), std::string(2 * 1024 * 1024, 'x'));
    wxString text;
    EXPECT_FALSE(BarriereOptions::readOptionFile(wxString::FromUTF8(dir.file("option.txt")), text));
}

TEST_F(BarriereSettings, StoredFoldersOverDetectedOnes)
{
    writeOptions("a", option("handHistoryPath", "/hh/one", '\x19'));
    BarriereInterface site;
    // Nothing is stored yet, so the getter falls back to detection and finds the single folder of
    // file a.
    EXPECT_EQ(BarriereOptions::handHistoryDirectories().getSize(), 1);
    EXPECT_TRUE(site.autoStartSuggestion());

    BarriereOptions::handHistoryDirectories(list({"/x", "/y"}));
    // Each folder is followed by a semicolon, the last one too.
    EXPECT_EQ(Options::getString("Site.Barriere", "HandHistoryDirectories", ""), "/x;/y;");
    EXPECT_EQ(BarriereOptions::handHistoryDirectories().access(1), "/y");

    BarriereOptions::handHistoryDirectories(Array<wxString>());
    // A stored empty list is written as a dash, which keeps it apart from a list never stored.
    // Without that mark, clearing the folders would bring the detected /hh/one back.
    EXPECT_EQ(Options::getString("Site.Barriere", "HandHistoryDirectories", ""), "-");
    EXPECT_EQ(BarriereOptions::handHistoryDirectories().getSize(), 0);
    EXPECT_FALSE(site.autoStartSuggestion());

    BarriereOptions::handHistoryDirectoriesReset();
    // The reset drops the stored choice, dash included, so detection answers again.
    EXPECT_EQ(BarriereOptions::handHistoryDirectories().access(0), "/hh/one");
}

TEST_F(BarriereSettings, CentrePointsAndTheDescriptor)
{
    EXPECT_EQ(BarriereOptions::centerPoints(6).getSize(), 6);
    EXPECT_EQ(BarriereOptions::centerPoints(6).access(0), wxPoint(708, 170));
    // Five points stored for six seats: the built-in six.
    Options::setString("Site.Barriere", "CenterPoints.6", "1,1|2,2|3,3|4,4|5,5");
    EXPECT_EQ(BarriereOptions::centerPoints(6).access(0), wxPoint(708, 170));
    // There is no built-in set for seven seats, so the list stays empty until a setting supplies
    // one.
    EXPECT_EQ(BarriereOptions::centerPoints(7).getSize(), 0);
    Options::setString("Site.Barriere", "CenterPoints.7", "1,1|2,2|3,3|4,4|5,5|6,6|7");
    ASSERT_EQ(BarriereOptions::centerPoints(7).getSize(), 7);
    // The seventh entry has one number instead of two. It still counts towards the seven, which
    // keeps the stored set valid, but reads as 0,0 and not as 7,0.
    EXPECT_EQ(BarriereOptions::centerPoints(7).access(6), wxPoint(0, 0));

    BarriereInterface site;
    EXPECT_EQ(site.getSiteLaunchEXEName(""), "BarrierePoker.app");
    EXPECT_DOUBLE_EQ(site.getPayoutSnG(2, 100), 30);
    EXPECT_DOUBLE_EQ(site.getPayoutSnG(4, 100), 0);
    // At this point there is neither an option file nor a stored folder.
    EXPECT_FALSE(site.supportsAutoImport());
    EXPECT_EQ(site.getHandHistory()->getPokerSiteID(), 2600);
    Array<wxString> names, paths;
    site.getDefaultLaunch(names, paths);
    EXPECT_EQ(names.getSize(), 0);
    ::mkdir(m_root.file("Apps").c_str(), 0700);
    ::mkdir(m_root.file("Apps/BarrierePoker.app").c_str(), 0700);
    // The first call left both arrays empty, so the one entry counted below comes from this call.
    // An empty directory is enough to stand for the application.
    site.getDefaultLaunch(names, paths);
    ASSERT_EQ(names.getSize(), 1);
    EXPECT_EQ(names.access(0), "Barriere Poker");
    EXPECT_EQ(paths.access(0), wxString::FromUTF8(m_root.file("Apps/BarrierePoker.app")));
}

TEST_F(BarriereSettings, TableWindowsAndSizes)
{
    const struct
    {
        const char* limit;
        int highest;
        std::initializer_list<const char*> titles;
        const char* matched; // "" for none
        const char* desc;
        // The number of seats comes from the limit's mark, but a higher seat overrides it: "(6
        // max)" with seat 8 taken gives 9. Without a mark it is 9, even when seat 3 is the
        // highest.
        int points;
    } cases[] = {
        {"$1 NL (6 max)", 6, {"Lobby", "Paris - $0.50/$1"}, "Paris - $0.50/$1", "Barriere - 6 max - Cash", 6},
        {"$1 NL (6 max)", 8, {"Paris - $0.50/$1"}, "Paris - $0.50/$1", "Barriere - 9 max - Cash", 9},
        {"$1 NL", 3, {"Paris - a", "Paris - b"}, "Paris - a", "Barriere - 9 max - Cash", 9},
        {"$1 NL (2 max)", 2, {"Paris - a"}, "Paris - a", "Barriere - 2 max - Cash", 2},
        {"$1 NL (8 max)", 8, {"Paris"}, "", "", 0},
    };
    for (const auto& c : cases) {
        BarriereInterface site;
        const vltest::LocatedTable located =
            vltest::locateTable(site, handAt("Cash", "Paris", c.limit, c.highest), vltest::windowsTitled(c.titles));
        if (!*c.matched) {
            // Neither count can be negative, so a sum of zero means that both are zero.
            EXPECT_EQ(located.matchedCount + located.foundCount, 0) << c.limit;
            continue;
        }
        ASSERT_EQ(located.foundCount, 1) << c.limit;
        // When two titles fit, as with "Paris - a" and "Paris - b", the first in the list wins.
        EXPECT_EQ(located.window.name, c.matched);
        EXPECT_EQ(located.table.m_titleBar, c.matched);
        EXPECT_EQ(located.table.m_uniqueDesc, c.desc);
        EXPECT_EQ(located.table.m_centerPoints.getSize(), c.points);
        EXPECT_EQ(located.table.m_tableRect.width, 802);
        EXPECT_EQ(located.table.m_tableRect.height, 628);
    }
}

TEST_F(BarriereSettings, AutoImporterFollowsTheFoldersFiles)
{
    vltest::TempDir dir;
    ::mkdir(dir.file("sub").c_str(), 0700);
    // Of these, b.log must be left out, while c.xml shows that subfolders are searched as well.
    for (const char* f : {"a.txt", "b.log", "sub/c.xml"})
        vltest::writeFile(dir.file(f), "x\n");
    // A missing folder whose parent exists is made, for its owner only.
    const wxString made = wxString::FromUTF8(dir.file("made"));
    BarriereOptions::handHistoryDirectories(list({wxString::FromUTF8(dir.path()), made}));

    BarriereAutoImporter importer;
    wxString err;
    ASSERT_TRUE(importer.load(err)) << err;
    struct stat st;
    ASSERT_EQ(::stat(dir.file("made").c_str(), &st), 0);
    // The mask strips the file type bits from st_mode and leaves the permissions.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    Array<SmartPointer<HandHistoryFeeder>> feeders;
    importer.getNewFeeders(feeders);
    std::vector<wxString> files;
    for (int i = 0; i < feeders.getSize(); ++i)
        files.push_back(wxFileName(feeders.access(i)->getFileName()).GetFullName());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<wxString>{"a.txt", "c.xml"}));
    // Later calls give only what changed.
    feeders = Array<SmartPointer<HandHistoryFeeder>>();
    // The array is emptied first, so feeders from the earlier call can't be counted again.
    importer.getNewFeeders(feeders);
    EXPECT_EQ(feeders.getSize(), 0);
    // Stopping comes before the messages are taken, because the stop message is one of those
    // expected.
    importer.stop();
    const std::vector<wxString> messages = vltest::takeAutoImportMessages();
    for (const wxString& m : {wxString("Barriere: Starting auto-import."), wxString("Barriere: Found 2 files to monitor."),
                              wxString("Barriere: Stopping auto-import.")})
        EXPECT_NE(std::find(messages.begin(), messages.end(), m), messages.end()) << m;

    BarriereAutoImporter counting;
    // This importer was never loaded: counting the files works without starting it.
    EXPECT_EQ(counting.getFileCount(err), 2);

    // Neither stored nor detected.
    BarriereOptions::handHistoryDirectories(Array<wxString>());
    BarriereAutoImporter unconfigured;
    EXPECT_EQ(unconfigured.getFileCount(err), 0);
    EXPECT_EQ(err, "Barriere auto-importer needs to be configured.");

    // A folder whose parent is missing is not made, and fails the start.
    const wxString missing = wxString::FromUTF8(dir.file("no/such"));
    BarriereOptions::handHistoryDirectories(list({wxString::FromUTF8(dir.path()), missing}));
    BarriereAutoImporter refused;
    // The first folder is usable, yet one that can't be made is enough to fail the whole load.
    EXPECT_FALSE(refused.load(err));
    EXPECT_EQ(err, "Unable to monitor Barriere directory: " + missing);
    EXPECT_FALSE(wxFileName::DirExists(missing));
}
