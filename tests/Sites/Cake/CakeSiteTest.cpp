// The Cake settings, auto-importer and descriptor: folder lists old and
// new, seat points, the importer on real folders, and table windows on
// made-up window lists.
#include "TestSupport.h"

#include "FreshSettings.h"
#include "ImportFakes.h"
#include "TableWindows.h"
#include "Foundation/Options.h"
#include "Import/HandHistoryFeeder.h"
#include "Sites/Cake/CakeAutoImporter.h"
#include "Sites/Cake/CakeInterface.h"
#include "Sites/Cake/CakeOptions.h"

#include <wx/filename.h>

#include <algorithm>
#include <sys/stat.h>

namespace {

// Checks three parts of the Cake site against fresh settings: the stored options, the
// auto-importer and the site descriptor. Settings live in two groups: "Site.Cake" holds the older
// folder list, "Site.CakeNetwork" the one that CakeOptions writes, and several tests depend on
// which of the two is filled. The importer runs over real temporary folders, while tables are
// looked up among window titles made up per case. SetUp also empties the list of auto-import
// messages, because one test counts how often a message was written.
class CakeSite : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        vltest::takeAutoImportMessages();
    }
};

// Copies the list into a std::vector, which EXPECT_EQ can compare with an expected list and print
// when they differ.
std::vector<std::string> texts(const Array<wxString>& list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.getSize(); ++i)
        out.push_back(list.access(i).utf8_string());
    return out;
}

// Writes points in the form the CenterPoints setting uses, "x,y" pairs joined by "|", so (1,1) and
// (0,0) become "1,1|0,0" and can be compared with stored text directly.
std::string pointsText(const Array<wxPoint>& points)
{
    std::string out;
    for (int i = 0; i < points.getSize(); ++i)
        out += (i ? "|" : "") + std::to_string(points.access(i).x) + "," + std::to_string(points.access(i).y);
    return out;
}

// The limit goes into both limit and limit_reported, so the table cases cannot tell which of the
// two a lookup reads. Fields not set here keep the defaults of hand_info.
HandHistoryDatabase::hand_info handAt(const char* type, const char* table, const char* tourney, const char* limit,
                                      int seats)
{
    HandHistoryDatabase::hand_info hand;
    hand.table_type = type;
    hand.table_name = table;
    hand.tourney_no = tourney;
    hand.limit = limit;
    hand.limit_reported = limit;
    hand.max_seats = seats;
    return hand;
}

} // namespace

TEST_F(CakeSite, FolderListsOldAndNew)
{
    EXPECT_TRUE(texts(CakeOptions::handHistoryDirectories(false)).empty());
    // Written by older versions: read while the new key is empty.
    Options::setString("Site.Cake", "HandHistoryDirectories", "/a;;/b;");
    // The empty piece between the two semicolons of "/a;;/b;" gives no folder, and neither does
    // the end after the last one.
    EXPECT_EQ(texts(CakeOptions::handHistoryDirectories(false)), (std::vector<std::string>{"/a", "/b"}));
    // With true the older list is left out: the answer is empty although "Site.Cake" still names
    // two folders.
    EXPECT_TRUE(texts(CakeOptions::handHistoryDirectories(true)).empty());

    Array<wxString> folders;
    folders.append("/c");
    folders.append("/d");
    // The overload that takes a list stores it. Each folder is followed by a semicolon, the last
    // one too, and the older group keeps its text unchanged.
    CakeOptions::handHistoryDirectories(folders);
    EXPECT_EQ(Options::getString("Site.CakeNetwork", "HandHistoryDirectories", ""), "/c;/d;");
    EXPECT_EQ(Options::getString("Site.Cake", "HandHistoryDirectories", ""), "/a;;/b;");
    EXPECT_EQ(texts(CakeOptions::handHistoryDirectories(false)), (std::vector<std::string>{"/c", "/d"}));

    // Saved empty: "-", and the old list is no longer read.
    CakeOptions::handHistoryDirectories(Array<wxString>());
    // The "-" tells a list saved as empty from one never saved. An empty string here would let
    // "/a" and "/b" of the older group come back.
    EXPECT_EQ(Options::getString("Site.CakeNetwork", "HandHistoryDirectories", ""), "-");
    EXPECT_TRUE(texts(CakeOptions::handHistoryDirectories(false)).empty());

    // The seat is kept per table size: 8 is stored for two seats, and size 6, never written,
    // answers 0.
    CakeOptions::preferredSeat(2, 8);
    EXPECT_EQ(CakeOptions::preferredSeat(2), 8);
    EXPECT_EQ(CakeOptions::preferredSeat(6), 0);
}

TEST_F(CakeSite, SeatPointsStoredOrBuiltIn)
{
    // Ten pairs, one per seat number. A six-seat table uses seats 1, 2, 3, 8, 9 and 10, so the
    // places of seats 4 to 7 hold 0,0.
    const std::string six = "626,126|711,338|520,450|0,0|0,0|0,0|0,0|270,450|64,345|172,126";
    EXPECT_EQ(pointsText(CakeOptions::centerPoints(6)), six);
    // Reading the built-in points must not store them; the key stays absent.
    EXPECT_FALSE(Options::hasKey("Site.CakeNetwork", "CenterPoints.6"));

    // Each case gives the stored text, the points read from it, and the text left in the settings
    // afterwards.
    const struct
    {
        const char* stored;
        std::string points;
        const char* after;
    } cases[] = {
        {"1,1|2,2|3,3|0,0|0,0|0,0|0,0|8,8|9,9|10,10", "1,1|2,2|3,3|0,0|0,0|0,0|0,0|8,8|9,9|10,10",
         "1,1|2,2|3,3|0,0|0,0|0,0|0,0|8,8|9,9|10,10"},
        // A point without a comma is (0, 0).
        {"1,1|2|3,3|0,0|0,0|0,0|0,0|8,8|9,9|10,10", "1,1|0,0|3,3|0,0|0,0|0,0|0,0|8,8|9,9|10,10",
         "1,1|2|3,3|0,0|0,0|0,0|0,0|8,8|9,9|10,10"},
        // A seat the size does not use moved, or nine pairs: reset.
        {"1,1|2,2|3,3|4,4|0,0|0,0|0,0|8,8|9,9|10,10", six, ""},
        {"1,1|2,2|3,3|0,0|0,0|0,0|0,0|8,8|9,9", six, ""},
    };
    for (const auto& c : cases) {
        Options::setString("Site.CakeNetwork", "CenterPoints.6", c.stored);
        // The read comes before the check of the setting because centerPoints itself clears a
        // stored text that does not fit the table size. A text it can use, even with a pair read
        // as 0,0, stays as it was.
        EXPECT_EQ(pointsText(CakeOptions::centerPoints(6)), c.points) << c.stored;
        EXPECT_EQ(Options::getString("Site.CakeNetwork", "CenterPoints.6", ""), c.after) << c.stored;
    }
}

TEST_F(CakeSite, AutoImporterWatchesEveryFolder)
{
    vltest::TempDir one, two;
    ::mkdir(one.file("sub").c_str(), 0700);
    // Four files, of which three are expected: b.txt shows that subfolders are searched, c.log
    // that other extensions are passed over.
    for (const std::string& f : {one.file("a.txt"), one.file("sub/b.txt"), one.file("c.log"), two.file("d.txt")})
        vltest::writeFile(f, "Hand#1 - Paris -- $1/$2 NL Hold'em -- 2012/05/21 - 10:00:00\n");
    // The older group only, as older versions left it.
    Options::setString("Site.Cake", "HandHistoryDirectories",
                       wxString::FromUTF8(one.path() + ";" + two.path() + ";" + one.file("missing") + ";"));

    CakeAutoImporter importer;
    wxString err;
    // One missing folder does not make load fail. It returns true, names the folder in err, and
    // the two existing folders are watched.
    ASSERT_TRUE(importer.load(err));
    EXPECT_EQ(err, "Unable to monitor Revolution directory: " + wxString::FromUTF8(one.file("missing")));
    Array<SmartPointer<HandHistoryFeeder>> feeders;
    importer.getNewFeeders(feeders);
    std::vector<wxString> names;
    for (int i = 0; i < feeders.getSize(); ++i)
        names.push_back(wxFileName(feeders.access(i)->getFileName()).GetFullName());
    // Sorted so that the comparison does not depend on the order in which the folders are read.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<wxString>{"a.txt", "b.txt", "d.txt"}));
    // Created after the first call, so the second call must return this file alone; the three
    // files already handed out are not offered again. An empty file counts as well.
    vltest::writeFile(two.file("e.txt"), "");
    Array<SmartPointer<HandHistoryFeeder>> more;
    importer.getNewFeeders(more);
    ASSERT_EQ(more.getSize(), 1);
    EXPECT_EQ(wxFileName(more.access(0)->getFileName()).GetFullName(), "e.txt");
    importer.stop();
    // The parser of an importer is the Cake parser even with no descriptor
    // registered (its hands are then counted nowhere).
    EXPECT_EQ(importer.getHandHistory()->getParserName(), "CakeHandHistory");

    const std::vector<wxString> messages = vltest::takeAutoImportMessages();
    for (const wxString& m : {wxString("Revolution: Starting auto-import."), wxString("Revolution: Found 3 files to monitor."),
                              "Revolution: Loading hand history file: " + wxString::FromUTF8(two.file("e.txt")),
                              wxString("Revolution: Stopping auto-import.")})
        EXPECT_NE(std::find(messages.begin(), messages.end(), m), messages.end()) << m;
    // Once, although getNewFeeders ran twice: the later file is announced by its own loading
    // message instead.
    EXPECT_EQ(std::count(messages.begin(), messages.end(), wxString("Revolution: Found 3 files to monitor.")), 1);

    // The older group still lists its folders, yet the "-" hides them, so load has nothing to
    // watch and fails.
    Options::setString("Site.CakeNetwork", "HandHistoryDirectories", "-");
    CakeAutoImporter unconfigured;
    EXPECT_FALSE(unconfigured.load(err));
    EXPECT_EQ(err, "Revolution auto-importer needs to be configured.");
}

TEST_F(CakeSite, DescriptorAnswersAndTableWindows)
{
    CakeInterface site;
    EXPECT_EQ(site.getSiteID(), 1200);
    EXPECT_EQ(site.getSiteAbbr(), "CAK");
    EXPECT_EQ(site.getSiteName(), "Cake");
    EXPECT_EQ(site.getSiteDisplayName(), "Revolution Gaming Network");
    EXPECT_EQ(site.getSiteExportEncoding(), 1);
    EXPECT_FALSE(site.supportsAutoImport());
    EXPECT_FALSE(site.autoStartSuggestion());
    EXPECT_TRUE(site.ignoreSeatNumberTreatAs(false));
    EXPECT_DOUBLE_EQ(site.getPayoutSnG(2, 100), 30);
    EXPECT_EQ(site.getHandHistory()->getParserName(), "CakeHandHistory");
    Array<int> codes, codes2, ids;
    Array<wxString> names;
    // The four lists run in parallel: index 0 of each describes the same single entry.
    site.getSelectionSites(codes, names, codes2, ids);
    ASSERT_EQ(codes.getSize(), 1);
    EXPECT_EQ(codes.access(0), 0x8000);
    EXPECT_EQ(names.access(0), "Cake");
    EXPECT_EQ(codes2.access(0), -1);
    EXPECT_EQ(ids.access(0), 1200);

    // Stored for six seats; the last check of this test reads it back through a located table.
    CakeOptions::preferredSeat(6, 3);
    // Titles are offered in the order given. In the first case "Paris 15946" alone does not match,
    // and of the two titles that continue with " - " the earlier one is taken. The bracket case
    // has ten seats but gets the "9 max" layout. The tournament case takes table 5 from "
    // T10965119 5 " and passes over the window of table 4; its layout follows the 8 seats, not the
    // "(10 max)" of its limit.
    const struct
    {
        const char* name;
        HandHistoryDatabase::hand_info hand;
        std::initializer_list<const char*> titles;
        const char* matched; // "" for none
        const char* layout;
    } cases[] = {
        {"cash by its title start", handAt("Cash", "Paris 15946", "", "$0.10 NL (6 max)", 6),
         {"Paris 15946", "Paris 15946 - $0.05/$0.10", "Paris 15946 - again"}, "Paris 15946 - $0.05/$0.10",
         "Cake Network - 6 max - Cash"},
        {"cash in brackets", handAt("Cash", "Paris 15946", "", "$0.10 NL", 10),
         {"Poker [Paris 15946] lobby"}, "Poker [Paris 15946] lobby", "Cake Network - 9 max - Cash"},
        {"cash heads-up by name", handAt("Cash", "Lyon 1 on 1", "", "$2 NL", 2), {"Lyon 1 on 1 - $1/$2"},
         "Lyon 1 on 1 - $1/$2", "Cake Network - 2 max - Cash"},
        {"tournament", handAt("Tournament", " T10965119 5 ", "10965119", "$15+$1.5|75/150 NL (10 max)", 8),
         {"Tournament: 10965119 Table 4 - x", "Tournament: 10965119 Table 5 - Level 3"},
         "Tournament: 10965119 Table 5 - Level 3", "Cake Network - 8 max - Tournament"},
        {"no window", handAt("Cash", "Paris 15946", "", "$0.10 NL", 10), {"Paris 1594 - x", "Paris 15946"}, "", ""},
    };
    for (const auto& c : cases) {
        const vltest::LocatedTable got = vltest::locateTable(site, c.hand, vltest::windowsTitled(c.titles));
        EXPECT_EQ(got.matchedCount, *c.matched ? 1 : 0) << c.name;
        EXPECT_EQ(got.foundCount, *c.matched ? 1 : 0) << c.name;
        // Without a match there is no window or table to look at, so the remaining checks are
        // skipped.
        if (!*c.matched)
            continue;
        EXPECT_EQ(got.window.name, c.matched) << c.name;
        EXPECT_EQ(got.table.m_uniqueDesc, c.layout) << c.name;
        EXPECT_EQ(got.table.m_tableRect.width, 800);
        EXPECT_EQ(got.table.m_tableRect.height, 600);
        // Ten points whatever the table size, since unused seats keep a place in the list.
        EXPECT_EQ(got.table.m_centerPoints.getSize(), 10);
        EXPECT_TRUE(got.table.m_treatAs10 && got.table.m_treatAs9 && got.table.m_treatAs8 && got.table.m_treatAs6 &&
                    got.table.m_treatAs2);
        EXPECT_FALSE(got.table.m_treatAs5 || got.table.m_treatAs4 || got.table.m_treatAs3);
    }
    // The first case again, as it has six seats: the table carries seat 3, saved above for that
    // size.
    EXPECT_EQ(vltest::locateTable(site, cases[0].hand, vltest::windowsTitled({"Paris 15946 - a"})).table.m_playerSeat,
              3);
}
