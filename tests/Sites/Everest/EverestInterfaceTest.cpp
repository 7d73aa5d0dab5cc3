// The Everest descriptor and settings: table windows for the HUD on made-up
// window lists, seat centres, folders, and the files the auto-importer
// follows.
#include "TestSupport.h"

#include "FreshSettings.h"
#include "ImportFakes.h"
#include "Foundation/Options.h"
#include "Sites/Everest/EverestAutoImporter.h"
#include "Sites/Everest/EverestInterface.h"
#include "Sites/Everest/EverestOptions.h"

#include <wx/filename.h>

#include <algorithm>
#include <sys/stat.h>

namespace {

class EverestSettings : public FreshSettings
{
protected:
    // The messages taken here are thrown away, so that a test which takes them at its end does not
    // find those of an earlier test.
    void SetUp() override
    {
        FreshSettings::SetUp();
        vltest::takeAutoImportMessages();
    }
};

// Only seat 1 and the highest seat are filled, which is enough because the table size depends on
// the limit text and on the highest seat in use.
HandHistoryDatabase::hand_info hand(const char* table, const char* limit, int highestSeat)
{
    HandHistoryDatabase::hand_info h;
    h.table_type = "Cash";
    h.table_name = table;
    h.limit = limit;
    for (int seat : {1, highestSeat}) {
        HandHistoryDatabase::player_info p;
        p.seat = seat;
        h.players.append(p);
    }
    return h;
}

// Only the title is set, so a window can be matched by nothing else.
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

// Writes the points as "x,y|x,y" without a closing bar, the form the CenterPoints setting uses, so
// one string compares both the number of points and their order. An empty array gives an empty
// string.
std::string points(const Array<wxPoint>& p)
{
    std::string out;
    for (int i = 0; i < p.getSize(); ++i)
        out += (i ? "|" : "") + std::to_string(p.access(i).x) + "," + std::to_string(p.access(i).y);
    return out;
}

// The built-in seat centres for ten and six seats, one point per seat, in the coordinates of an
// 800 by 600 table.
const char* kTen = "399,399|183,411|49,277|49,129|250,43|399,36|549,43|749,129|740,277|613,411";
const char* kSix = "400,396|178,409|246,39|401,36|550,39|611,409";

} // namespace

TEST(EverestInterface, Identity)
{
    EverestInterface site;
    EXPECT_EQ(site.getSiteID(), 500);
    EXPECT_EQ(site.getSiteAbbr(), "EVP");
    EXPECT_EQ(site.getSiteDisplayName(), "Everest");
    EXPECT_EQ(site.getSiteLaunchEXEName("x"), "CStart.exe");
    // The parser handed out by the site must carry the same ID as the site itself.
    EXPECT_EQ(site.getHandHistory()->getPokerSiteID(), 500);
    EXPECT_FALSE(site.allowAutoTreatAs(true));
    // Second place gets 30 of a pool of 100, and fourth place gets nothing.
    EXPECT_DOUBLE_EQ(site.getPayoutSnG(2, 100.0), 30.0);
    EXPECT_DOUBLE_EQ(site.getPayoutSnG(4, 100.0), 0.0);
    Array<int> codes, codes2, ids;
    Array<wxString> names;
    // Fills four arrays that belong together by index: entry 1 of each describes Everest.FR, which
    // shares site ID 500 with Everest.
    site.getSelectionSites(codes, names, codes2, ids);
    ASSERT_EQ(names.getSize(), 2);
    EXPECT_EQ(names.access(0), "Everest");
    EXPECT_EQ(names.access(1), "Everest.FR");
    EXPECT_EQ(codes.access(0), 0x800);
    EXPECT_EQ(codes.access(1), 0x400000);
    EXPECT_EQ(codes2.access(1), 10);
    EXPECT_EQ(ids.access(1), 500);
    Array<wxString> launchNames, paths;
    site.getDefaultLaunch(launchNames, paths);
    EXPECT_EQ(launchNames.getSize(), 0);
}

// A title matches when the table name is followed by " (", so "Table Paris 2 (6 max)" is not the
// window of Paris. The size comes from the limit text unless a seat exceeds it: with seat 7 taken,
// "(6 max)" is overruled and the table counts as 10 max, with ten centres.
TEST_F(EverestSettings, TableWindowsAreFoundByTitle)
{
    EverestInterface site;
    struct
    {
        const char* name;
        HandHistoryDatabase::hand_info hand;
        std::initializer_list<const char*> titles;
        const char* matched; // "" for none
        const char* description;
        const char* centres;
    } cases[] = {
        {"six-max table", hand("Paris", "$0.25 NL (6 max)", 6),
         {"Lobby", "Table Paris (6 max)", "Table Paris (6 max) Copy"}, "Table Paris (6 max)", "Everest - 6 max - Cash",
         kSix},
        {"a seat beyond the size", hand("Paris", "$0.25 NL (6 max)", 7), {"Table Paris (6 max)"}, "Table Paris (6 max)",
         "Everest - 10 max - Cash", kTen},
        {"German client", hand("Paris", "$0.25 NL (6 max)", 3), {"Tisch Paris (6 max)"}, "Tisch Paris (6 max)",
         "Everest - 6 max - Cash", kSix},
        {"no \" (\" after the name", hand("Paris", "$0.25 NL", 3), {"Table Paris"}, "", "", ""},
        {"another table's name", hand("Paris", "$0.25 NL", 3), {"Table Paris 2 (6 max)"}, "", "", ""},
    };
    for (auto& c : cases) {
        Array<WindowManager::window_detail> windows = windowsTitled(c.titles), matched;
        Array<TableManager::table_detail> found;
        site.locateTableWindow(c.hand, windows, matched, found);
        if (!*c.matched) {
            EXPECT_EQ(found.getSize(), 0) << c.name;
            EXPECT_EQ(matched.getSize(), 0) << c.name;
            continue;
        }
        // In the first case the title ending in "Copy" also begins with the table's text, yet
        // exactly one window may be reported, and it must be the one listed first.
        ASSERT_EQ(found.getSize(), 1) << c.name;
        ASSERT_EQ(matched.getSize(), 1) << c.name;
        EXPECT_EQ(matched.access(0).name, c.matched) << c.name;
        const TableManager::table_detail& d = found.access(0);
        EXPECT_EQ(d.m_uniqueDesc, c.description) << c.name;
        EXPECT_EQ(points(d.m_centerPoints), c.centres) << c.name;
        EXPECT_EQ(d.m_titleBar, c.matched) << c.name;
        // The made-up windows have no size of their own, so these are the site's fixed table
        // measurements, the ones its seat centres refer to.
        EXPECT_EQ(d.m_tableRect.width, 800);
        EXPECT_EQ(d.m_tableRect.height, 600);
        EXPECT_EQ(d.m_playerSeat, 1);
        EXPECT_TRUE(d.m_treatAs6 && d.m_treatAs2 && !d.m_treatAs10 && !d.m_treatAs9);
    }
}

TEST_F(EverestSettings, FoldersAndCentrePoints)
{
    EverestInterface site;
    EverestOptions::handHistoryDirectories(Array<wxString>());
    // An empty list is stored as "-" and not as an empty value, which keeps "no folders chosen"
    // apart from "never set".
    EXPECT_EQ(Options::getString("Site.Everest", "HandHistoryDirectories", ""), "-");
    EXPECT_EQ(EverestOptions::handHistoryDirectories().getSize(), 0);
    EXPECT_FALSE(site.autoStartSuggestion());
    EverestOptions::handHistoryDirectories(strings({"A", "B"}));
    // Each folder is followed by a semicolon, the last one too, and reading the text back must
    // give two folders and not a third empty one.
    EXPECT_EQ(Options::getString("Site.Everest", "HandHistoryDirectories", ""), "A;B;");
    EXPECT_EQ(EverestOptions::handHistoryDirectories().getSize(), 2);
    EXPECT_TRUE(site.autoStartSuggestion());
    EverestOptions::handHistoryDirectoriesReset();
    // After the reset the caller's default comes back, so the key itself is gone; a stored "-"
    // would have been returned instead.
    EXPECT_EQ(Options::getString("Site.Everest", "HandHistoryDirectories", "x"), "x");
    EXPECT_FALSE(site.autoStartSuggestion());

    EXPECT_EQ(points(EverestOptions::centerPoints(6)), kSix);
    // There is no built-in set for nine seats, so the result is empty.
    EXPECT_EQ(points(EverestOptions::centerPoints(9)), "");
    // Five points for six seats: a setting with the wrong number of points is passed over, and the
    // built-in six are used.
    Options::setString("Site.Everest", "CenterPoints.6", "1,1|2,2|3,3|4,4|5,5");
    EXPECT_EQ(points(EverestOptions::centerPoints(6)), kSix);
    // Here the number of points is right, so the setting is used, and the entry that cannot be
    // read becomes 0,0.
    Options::setString("Site.Everest", "CenterPoints.2", "10,20|oops");
    EXPECT_EQ(points(EverestOptions::centerPoints(2)), "10,20|0,0");
}

TEST_F(EverestSettings, AutoImporterFollowsXmlAndTextFiles)
{
    vltest::TempDir dir;
    ::mkdir(dir.file("sub").c_str(), 0700);
    // All five files have the same content, so the name alone decides: .xml in either case and
    // .txt are followed, also in a subfolder, and .doc is not.
    for (const char* f : {"session12.xml", "Session13.XML", "hands.txt", "sub/deep.xml", "notes.doc"})
        vltest::writeFile(dir.file(f), "<SESSION ");
    EverestOptions::handHistoryDirectories(strings({dir.path().c_str()}));

    EverestAutoImporter importer;
    wxString err;
    ASSERT_TRUE(importer.load(err)) << err;
    Array<SmartPointer<HandHistoryFeeder>> feeders;
    importer.getNewFeeders(feeders);
    std::vector<wxString> names;
    for (int i = 0; i < feeders.getSize(); ++i)
        names.push_back(wxFileName(feeders.access(i)->getFileName()).GetFullName());
    // The order in which the folder is searched is not part of the test. After sorting, the
    // capital S puts Session13.XML first.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<wxString>{"Session13.XML", "deep.xml", "hands.txt", "session12.xml"}));
    // Stopped before the messages are taken, because the stopping message is one of those looked
    // for.
    importer.stop();
    const std::vector<wxString> messages = vltest::takeAutoImportMessages();
    for (const wxString& m : {wxString("Everest: Starting auto-import."), wxString("Everest: Found 4 files to monitor."),
                              wxString("Everest: Stopping auto-import.")})
        EXPECT_NE(std::find(messages.begin(), messages.end(), m), messages.end()) << m;

    // Without folders the site does not start.
    EverestOptions::handHistoryDirectories(Array<wxString>());
    // A new importer, loaded after the folder list was emptied; it must refuse and give its reason
    // in err.
    EverestAutoImporter unconfigured;
    EXPECT_FALSE(unconfigured.load(err));
    EXPECT_EQ(err, "Everest auto-importer needs to be configured.");
}
