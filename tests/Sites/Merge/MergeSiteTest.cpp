// The Merge descriptor, settings and auto-importer: the watched folders
// (stored or found in the skins' folders), seats and centre points, launch
// entries, table windows on made-up window lists and the files the
// auto-importer follows.
#include "TestSupport.h"

#include "FreshSettings.h"
#include "ImportFakes.h"
#include "TableWindows.h"
#include "Foundation/Options.h"
#include "Sites/Merge/MergeAutoImporter.h"
#include "Sites/Merge/MergeInterface.h"
#include "Sites/Merge/MergeOptions.h"

#include <wx/filename.h>

#include <algorithm>
#include <sys/stat.h>

namespace {

// A fixture that gives each test fresh settings and its own empty client home, so folder detection
// looks at directories the test made and not at those of the machine running it.
class MergeSettings : public FreshSettings
{
protected:
    // The base class goes first, since the ClientHome option has to be written into the fresh
    // settings it sets up. Taking the auto-import messages here discards what earlier tests left,
    // so a test that takes them later sees its own.
    void SetUp() override
    {
        FreshSettings::SetUp();
        vltest::takeAutoImportMessages();
        Options::setString("Directories", "ClientHome", wxString::FromUTF8(m_home.path()));
    }
    // A member, so the directory exists before SetUp reads its path and stays until the test
    // object is destroyed.
    vltest::TempDir m_home;
};

// Turns a list into UTF-8 strings in the same order, so that a whole list can be compared, and
// printed on failure, in one expectation.
std::vector<std::string> texts(Array<wxString> list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.getSize(); ++i)
        out.push_back(list.access(i).utf8_string());
    return out;
}

} // namespace

// Runs through three states of one option: never stored, stored as empty, and stored with folders.
// The directories are made parent first, because mkdir creates a single level and its result is
// not looked at here.
TEST_F(MergeSettings, WatchedFoldersStoredOrDetected)
{
    // Two skins keep a history folder, a third does not.
    for (const char* d : {"Library", "Library/SkinA", "Library/SkinA/history", "Library/.SkinB", "Library/.SkinB/history",
                          "Library/Other"})
        ::mkdir(m_home.file(d).c_str(), 0700);
    std::vector<std::string> detected = texts(MergeOptions::handHistoryDirectories());
    // Detection promises no order, so the result is sorted. The dot sorts before letters, which
    // puts .SkinB ahead of SkinA in the expected list.
    std::sort(detected.begin(), detected.end());
    EXPECT_EQ(detected, (std::vector<std::string>{m_home.file("Library/.SkinB/history"),
                                                   m_home.file("Library/SkinA/history")}));
    MergeInterface site;
    EXPECT_TRUE(site.autoStartSuggestion());

    // An empty list is stored as "-", which differs from nothing stored: the two history folders
    // still exist on disk, yet they are no longer detected and the site stops suggesting
    // auto-start.
    Array<wxString> none;
    MergeOptions::handHistoryDirectories(none);
    EXPECT_EQ(Options::getString("Site.Merge", "HandHistoryDirectories", ""), "-");
    EXPECT_EQ(MergeOptions::handHistoryDirectories().getSize(), 0);
    EXPECT_FALSE(site.autoStartSuggestion());
    // The same mark followed by the list separator also reads as no folders, not as a folder named
    // "-".
    Options::setString("Site.Merge", "HandHistoryDirectories", "-;");
    EXPECT_EQ(MergeOptions::handHistoryDirectories().getSize(), 0);

    // These paths need not exist, as storing and reading them back does not depend on the disk.
    // The second spells History with a capital and the third lies outside a skin's folder.
    Array<wxString> two;
    two.append("/Users/a/Library/SkinA/history");
    two.append("/Users/a/Library/SkinC/History");
    two.append("/data/elsewhere");
    MergeOptions::handHistoryDirectories(two);
    // Each path is followed by a semicolon, the last one included.
    EXPECT_EQ(Options::getString("Site.Merge", "HandHistoryDirectories", ""),
              "/Users/a/Library/SkinA/history;/Users/a/Library/SkinC/History;/data/elsewhere;");
    // Launch entries come from the stored folders. For /Users/a/Library/SkinA/history the name is
    // the folder above history, and the path is that folder with client.exe added and backslashes
    // for slashes. /data/elsewhere gives no entry.
    Array<wxString> names, paths;
    site.getDefaultLaunch(names, paths);
    EXPECT_EQ(texts(names), (std::vector<std::string>{"SkinA", "SkinC"}));
    EXPECT_EQ(texts(paths), (std::vector<std::string>{"\\Users\\a\\Library\\SkinA\\client.exe",
                                                       "\\Users\\a\\Library\\SkinC\\client.exe"}));
}

TEST_F(MergeSettings, SeatsAndCentrePoints)
{
    MergeOptions::preferredSeat(9, 3);
    EXPECT_EQ(MergeOptions::preferredSeat(9), 3);
    // Seat 0 must come back as stored, and storing it for 6 seats uses a different table size from
    // the seat 3 stored above.
    MergeOptions::preferredSeat(6, 0);
    EXPECT_EQ(MergeOptions::preferredSeat(6), 0);

    // Five points cannot serve six seats, so the stored text is passed over: six points come back
    // and the first is (95, 268), not (1, 1).
    Options::setString("Site.Merge", "CenterPoints.6", "1,1|2,2|3,3|4,4|5,5");
    Array<wxPoint> six = MergeOptions::centerPoints(6);
    ASSERT_EQ(six.getSize(), 6);
    EXPECT_EQ(six.access(0), wxPoint(95, 268));
    // For 8 seats the two stored entries are returned as they are. "120" has no comma and so gives
    // (0, 0), while its neighbour "1,2" is still read.
    Options::setString("Site.Merge", "CenterPoints.8", "1,2|120");
    Array<wxPoint> eight = MergeOptions::centerPoints(8);
    ASSERT_EQ(eight.getSize(), 2);
    EXPECT_EQ(eight.access(0), wxPoint(1, 2));
    EXPECT_EQ(eight.access(1), wxPoint(0, 0));
}

TEST_F(MergeSettings, TableWindows)
{
    MergeInterface site;
    // Builds the least a hand needs for window matching. The tournament number 123 is set on cash
    // hands too, but of the titles below just "Me: 123 table 1 blinds" contains it.
    const auto hand = [](const char* type, const char* table, const char* limit, int seats, int highest) {
        HandHistoryDatabase::hand_info h;
        h.table_type = type;
        h.table_name = table;
        h.limit = limit;
        h.max_seats = seats;
        h.tourney_no = "123";
        // One player is enough, because the cases vary the highest occupied seat and not the
        // number of players.
        HandHistoryDatabase::player_info p;
        p.seat = highest;
        h.players.append(p);
        return h;
    };
    const struct
    {
        const char* what;
        HandHistoryDatabase::hand_info hand;
        std::initializer_list<const char*> titles;
        const char* title; // the window matched, "" for none
        // Holds the seat count the site settled on: 6 from max_seats, 6 from "6 Handed" in the
        // title when max_seats is 0, and 0 when the limit says 9 max but a player sits in seat 10.
        const char* desc;
        // Expected of both m_treatAs9 and m_treatAs2, which agree in these cases.
        bool offers;
        // The part of the title before a colon, so "PlayerOne: Lobby - Alder" gives PlayerOne; a
        // title without a colon gives an empty name.
        const char* hero;
    } cases[] = {
        {"a seat count decides, no offers", hand("Cash", "Alder (987)", "$2 NL (9 max)", 6, 3),
         {"Other", "Alder (987) - $1/$2"}, "Alder (987) - $1/$2", "Merge - 6 max - Cash", false, ""},
        {"9 max with a seat above 9", hand("Cash", "Alder", "$2 NL (9 max)", 0, 10), {"PlayerOne: Lobby - Alder"},
         "PlayerOne: Lobby - Alder", "Merge - 0 max - Cash", true, "PlayerOne"},
        {"a tournament without markers", hand("Tournament", "Table_1, Turbo", "<> NL", 0, 4),
         {"Me: 123 table 1 blinds"}, "Me: 123 table 1 blinds", "Merge - 10 max - Tournament", true, "Me"},
        {"6 Handed in the title", hand("Cash", "Birch", "$2 NL", 0, 6), {"x - Birch 6 Handed"}, "x - Birch 6 Handed",
         "Merge - 6 max - Cash", true, ""},
        {"no window", hand("Cash", "Birch", "$2 NL", 0, 6), {"Cedar"}, "", "", false, ""},
    };
    for (const auto& c : cases) {
        Array<WindowManager::window_detail> windows = vltest::windowsTitled(c.titles);
        Array<WindowManager::window_detail> matched;
        Array<TableManager::table_detail> tables;
        site.locateTableWindow(c.hand, windows, matched, tables);
        // With no match both lists must stay empty, and the case ends here because there is no
        // first entry to look at.
        if (std::string(c.title).empty()) {
            EXPECT_EQ(matched.getSize(), 0) << c.what;
            EXPECT_EQ(tables.getSize(), 0) << c.what;
            continue;
        }
        // An assertion and not an expectation, since the next line reads the first table. A
        // failure here also ends the cases that follow.
        ASSERT_EQ(tables.getSize(), 1) << c.what;
        const TableManager::table_detail& t = tables.access(0);
        EXPECT_EQ(matched.access(0).name, c.title) << c.what;
        EXPECT_EQ(t.m_uniqueDesc, c.desc) << c.what;
        EXPECT_EQ(t.m_treatAs9, c.offers) << c.what;
        EXPECT_EQ(t.m_treatAs2, c.offers) << c.what;
        EXPECT_EQ(t.m_heroName, c.hero) << c.what;
        EXPECT_EQ(t.m_tableRect.width, 757) << c.what;
        EXPECT_EQ(t.m_tableRect.height, 569) << c.what;
    }
}

TEST_F(MergeSettings, AutoImporterFollowsGameAndTextFiles)
{
    vltest::TempDir dir;
    ::mkdir(dir.file("sub").c_str(), 0700);
    // All four files have the same content, so the name alone decides. The upper-case XML in a
    // subfolder must be found and d.log must not.
    for (const char* f : {"a.xml", "b.txt", "sub/c.XML", "d.log"})
        vltest::writeFile(dir.file(f), "<description type=\"Holdem\" stakes=\"No Limit ($1/$2)\"/>\n");
    // The folders are stored before the importer loads, since load fails when none are configured.
    Array<wxString> folders;
    folders.append(wxString::FromUTF8(dir.path()));
    MergeOptions::handHistoryDirectories(folders);

    MergeAutoImporter importer;
    wxString err;
    ASSERT_TRUE(importer.load(err));
    Array<SmartPointer<HandHistoryFeeder>> feeders;
    importer.getNewFeeders(feeders);
    // Only the file names are kept, as the temporary directory has a different path on each run.
    // They are sorted so that the order of the directory walk does not matter.
    std::vector<wxString> names;
    for (int i = 0; i < feeders.getSize(); ++i)
        names.push_back(wxFileName(feeders.access(i)->getFileName()).GetFullName());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<wxString>{"a.xml", "b.txt", "c.XML"}));
    importer.stop();
    EXPECT_EQ(importer.getHandHistory()->getParserName(), "MergeHandHistory");
    // Taken after stop, or the stopping message would not be there yet. Each message is searched
    // for on its own, so others may stand between them; the count of 3 matches the feeders found
    // above.
    const std::vector<wxString> messages = vltest::takeAutoImportMessages();
    for (const wxString& m : {wxString("Merge: Starting auto-import."), wxString("Merge: Found 3 files to monitor."),
                              wxString("Merge: Stopping auto-import.")})
        EXPECT_NE(std::find(messages.begin(), messages.end(), m), messages.end()) << m;

    // Storing an empty list is what makes a second importer unconfigured: load returns false and
    // gives its reason in err.
    Array<wxString> none;
    MergeOptions::handHistoryDirectories(none);
    MergeAutoImporter unconfigured;
    EXPECT_FALSE(unconfigured.load(err));
    EXPECT_EQ(err, "Merge auto-importer needs to be configured.");
}
