// The Bodog settings, auto-importer and descriptor.
#include "TestSupport.h"

#include "FreshSettings.h"
#include "ImportFakes.h"
#include "TableWindows.h"
#include "Foundation/Options.h"
#include "Import/HandHistoryFeeder.h"
#include "Sites/Bodog/BodogAutoImporter.h"
#include "Sites/Bodog/BodogInterface.h"
#include "Sites/Bodog/BodogOptions.h"

#include <wx/filename.h>
#include <wx/stdpaths.h>

#include <algorithm>

namespace {

// The tests here change stored options and read the auto-import messages, so both have to start
// fresh for each test.
class BodogSite : public FreshSettings
{
protected:
    // The messages are taken and thrown away so that those of an earlier test cannot satisfy the
    // searches made later. The base class sets up first, as an override does not run it by itself.
    void SetUp() override
    {
        FreshSettings::SetUp();
        vltest::takeAutoImportMessages();
    }
};

// Writes points as "x,y" joined by "|", the form in which the option stores them, so that stored
// and expected texts compare directly. An empty array gives an empty text.
std::string pointsText(const Array<wxPoint>& points)
{
    std::string out;
    for (int i = 0; i < points.getSize(); ++i)
        out += (i ? "|" : "") + std::to_string(points.access(i).x) + "," + std::to_string(points.access(i).y);
    return out;
}

// Fills the five fields that the table cases vary; the rest of the record keeps its defaults.
HandHistoryDatabase::hand_info handAt(const char* type, const char* table, const char* tourney, const char* limit,
                                      int seats)
{
    HandHistoryDatabase::hand_info hand;
    hand.table_type = type;
    hand.table_name = table;
    hand.tourney_no = tourney;
    hand.limit = limit;
    hand.max_seats = seats;
    return hand;
}

} // namespace

TEST_F(BodogSite, Settings)
{
    EXPECT_EQ(BodogOptions::handHistoryDirectory(), "");
    // Both "-" and "-;" stand for no folder and read back as an empty path. The setter writes "-"
    // for an empty path, which the raw read further down confirms.
    for (const char* empty : {"-", "-;"}) {
        Options::setString("Site.Bodog", "HandHistoryDirectory", empty);
        EXPECT_EQ(BodogOptions::handHistoryDirectory(), "");
    }
    BodogOptions::handHistoryDirectory("/hh");
    EXPECT_EQ(BodogOptions::handHistoryDirectory(), "/hh");
    BodogOptions::handHistoryDirectory("");
    EXPECT_EQ(Options::getString("Site.Bodog", "HandHistoryDirectory", ""), "-");

    // The grabber is on by default. Its private folder depends on it: switched off, the same
    // getter returns an empty path.
    EXPECT_TRUE(BodogOptions::handGrabber());
    EXPECT_EQ(BodogOptions::prvHandHistoryDirectory(),
              wxStandardPaths::Get().GetUserLocalDataDir() + "\\Bodog Hand History");
    BodogOptions::handGrabber(false);
    EXPECT_EQ(BodogOptions::prvHandHistoryDirectory(), "");
    EXPECT_FALSE(BodogOptions::alwaysOnTop());
    BodogOptions::alwaysOnTop(true);
    EXPECT_TRUE(BodogOptions::alwaysOnTop());
    EXPECT_FALSE(BodogOptions::isInstalled());

    // Six seats have built-in points, used when nothing is stored and also when the list is short:
    // five points are dropped whole, not filled up. Eight seats have none, so there the stored
    // list counts as it is, with the unreadable "3" becoming 0,0, and an empty one gives no
    // points.
    const struct
    {
        int size;
        const char* stored;
        const char* points;
    } cases[] = {
        {6, "", "305,83|742,144|741,362|306,426|48,363|47,142"},
        {6, "1,1|2,2|3,3|4,4|5,5|6,6", "1,1|2,2|3,3|4,4|5,5|6,6"},
        {6, "1,1|2,2|3,3|4,4|5,5", "305,83|742,144|741,362|306,426|48,363|47,142"},
        {8, "1,1|2,2|3", "1,1|2,2|0,0"},
        {8, "", ""},
    };
    // The seat count is part of the option's key, as in CenterPoints.6, and each case overwrites
    // the value of the one before.
    for (const auto& c : cases) {
        Options::setString("Site.Bodog", wxString::Format("CenterPoints.%d", c.size), c.stored);
        EXPECT_EQ(pointsText(BodogOptions::centerPoints(c.size)), c.points) << c.size << " " << c.stored;
    }
}

TEST_F(BodogSite, AutoImporterCreatesAMissingFolder)
{
    vltest::TempDir dir;
    // Neither hands nor Bodog exists yet, so load has to make both levels.
    const std::string folder = dir.file("hands/Bodog");
    BodogOptions::handHistoryDirectory(wxString::FromUTF8(folder));
    BodogAutoImporter importer;
    wxString err;
    ASSERT_TRUE(importer.load(err)) << err;
    EXPECT_TRUE(wxFileName::DirExists(wxString::FromUTF8(folder)));
    // Of the two files a.txt gets a feeder; b.log, which has neither the extension nor any
    // content, does not.
    vltest::writeFile(folder + "/a.txt", "Bodog History for Hand #1\n");
    vltest::writeFile(folder + "/b.log", "");
    Array<SmartPointer<HandHistoryFeeder>> feeders;
    importer.getNewFeeders(feeders);
    ASSERT_EQ(feeders.getSize(), 1);
    EXPECT_EQ(wxFileName(feeders.access(0)->getFileName()).GetFullName(), "a.txt");
    // Stopping comes before the messages are taken, because the stop message is one of those
    // looked for. Each text is searched for by itself, so other messages and their order do not
    // matter.
    importer.stop();
    EXPECT_EQ(importer.getHandHistory()->getParserName(), "BodogHandHistory");
    const std::vector<wxString> messages = vltest::takeAutoImportMessages();
    for (const wxString& m : {wxString("Bodog: Starting auto-import."), wxString("Bodog: Found 1 files to monitor."),
                              wxString("Bodog: Stopping auto-import.")})
        EXPECT_NE(std::find(messages.begin(), messages.end(), m), messages.end()) << m;

    BodogOptions::handHistoryDirectory("");
    BodogAutoImporter unconfigured;
    EXPECT_FALSE(unconfigured.load(err));
    EXPECT_EQ(err, "Bodog auto-importer needs to be configured.");

    // A folder that cannot be made (its parent is a file) fails the start.
    vltest::writeFile(dir.file("file"), "");
    BodogOptions::handHistoryDirectory(wxString::FromUTF8(dir.file("file/sub")));
    BodogAutoImporter refused;
    EXPECT_FALSE(refused.load(err));
    EXPECT_EQ(err, "Unable to monitor Bodog directory: " + wxString::FromUTF8(dir.file("file/sub")));
}

TEST_F(BodogSite, DescriptorAnswersAndTableWindows)
{
    BodogInterface site;
    EXPECT_EQ(site.getSiteID(), 1300);
    EXPECT_EQ(site.getSiteAbbr(), "BDG");
    EXPECT_EQ(site.getSiteName(), "Bodog");
    EXPECT_EQ(site.getSiteDisplayName(), "Bodog");
    EXPECT_FALSE(site.supportsAutoImport());
    EXPECT_FALSE(site.allowAutoTreatAs(false));
    EXPECT_FALSE(site.allowAutoTreatAs(true));
    EXPECT_EQ(site.getHandHistory()->getParserName(), "BodogHandHistory");

    // Set before the tables are located, so that the check of m_alwaysOnTop below shows the option
    // reaching the table.
    BodogOptions::alwaysOnTop(true);
    // With max_seats 0 the seat count comes from the limit text ("$2 NL 9 max" gives 9 max).
    // "Denali 2" must not pass for table "Denali", and a tournament named "Turbo, Table 3" is
    // found by its "Table 3" part. An empty matched text means that no window may be found.
    const struct
    {
        const char* name;
        HandHistoryDatabase::hand_info hand;
        std::initializer_list<const char*> titles;
        const char* matched;
        const char* layout;
        int seat;
        bool treatAs;
    } cases[] = {
        {"9 max", handAt("Cash", "Denali", "", "$2 NL 9 max", 0), {"Rainier", "Denali - $1/$2", "Denali 2"},
         "Denali - $1/$2", "Bodog - 9 max - Cash", 5, false},
        {"short name", handAt("Tournament", "Turbo, Table 3", "123456", "50/100|<> NL", 6),
         {"Table 3 - blinds 50/100"}, "Table 3 - blinds 50/100", "Bodog - 6 max - Tournament", 4, true},
        {"seat count", handAt("Cash", "Denali", "", "$2 NL", 2), {"Denali"}, "Denali", "Bodog - 2 max - Cash", 5, false},
        {"no window", handAt("Cash", "Denali", "", "$2 NL", 2), {"Rainier"}, "", "", 0, false},
    };
    for (const auto& c : cases) {
        const vltest::LocatedTable got = vltest::locateTable(site, c.hand, vltest::windowsTitled(c.titles));
        EXPECT_EQ(got.foundCount, *c.matched ? 1 : 0) << c.name;
        // Without a window there is no table to compare, so the remaining checks are left out.
        if (!*c.matched)
            continue;
        EXPECT_EQ(got.window.name, c.matched) << c.name;
        EXPECT_EQ(got.table.m_uniqueDesc, c.layout) << c.name;
        EXPECT_EQ(got.table.m_playerSeat, c.seat) << c.name;
        // One expected value covers three flags: for the 6 max tournament 10, 9 and 6 must all be
        // set. The flags for 8 and 2 stay off in every case.
        EXPECT_EQ(got.table.m_treatAs10 && got.table.m_treatAs9 && got.table.m_treatAs6, c.treatAs) << c.name;
        EXPECT_FALSE(got.table.m_treatAs8 || got.table.m_treatAs2) << c.name;
        EXPECT_TRUE(got.table.m_alwaysOnTop) << c.name;
        EXPECT_EQ(got.table.m_tableRect.width, 794);
        EXPECT_EQ(got.table.m_tableRect.height, 570);
    }
}
