// The Enet and Yatahay settings, auto-importers and descriptors.
#include "TestSupport.h"

#include "EnetSamples.h"
#include "FreshSettings.h"
#include "ImportFakes.h"
#include "TableWindows.h"
#include "Foundation/Options.h"
#include "Import/DirectoryMonitor.h"
#include "Import/HandHistoryFeeder.h"
#include "Sites/Enet/EnetAutoImporter.h"
#include "Sites/Enet/EnetInterface.h"
#include "Sites/Enet/EnetOptions.h"
#include "Sites/Yatahay/TruePokerAutoImporter.h"
#include "Sites/Yatahay/TruePokerInterface.h"
#include "Sites/Yatahay/TruePokerOptions.h"

#include <wx/filename.h>

#include <algorithm>

namespace {

// Checks how two sites that work alike, but keep their options under the separate keys
// Site.EnetNetwork and Site.YatahayNetwork, read settings, find table windows, describe themselves
// and follow hand files. The tests store options first and then ask the option, interface and
// importer classes what they make of them. Options and auto-import messages are reached through
// static and free functions rather than through an object, so the set-up renews the settings and
// drops earlier messages before each test.
class EnetSite : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        vltest::takeAutoImportMessages();
    }
};

// Only the four fields set here matter to the window search below; the seat count also picks the
// Preferred and CenterPoints entries.
HandHistoryDatabase::hand_info handAt(const char* table, int seats, const char* type = "Cash")
{
    HandHistoryDatabase::hand_info hand;
    hand.table_type = type;
    hand.table_name = table;
    hand.max_seats = seats;
    return hand;
}

// The whole message must be equal; a message that merely contains the text does not count.
bool has(const std::vector<wxString>& messages, const wxString& text)
{
    return std::find(messages.begin(), messages.end(), text) != messages.end();
}

} // namespace

TEST_F(EnetSite, SettingsOfBothNetworks)
{
    EXPECT_EQ(vltest::pointsText(EnetOptions::centerPoints(6)), "662,122|905,350|630,549|377,549|88,349|345,122");
    // There is no built-in layout for eight seats, so the answer is an empty list and not an
    // error.
    EXPECT_EQ(EnetOptions::centerPoints(8).getSize(), 0);
    // The middle item has no comma and cannot be read as a point. It becomes 0,0 instead of being
    // dropped, so the third point keeps its index.
    Options::setString("Site.YatahayNetwork", "CenterPoints.6", "10,20|30|40,50");
    EXPECT_EQ(vltest::pointsText(TruePokerOptions::centerPoints(6)), "10,20|0,0|40,50");
    // The first seven characters are the first point, "662,122": the list stored for Yatahay must
    // not change Enet's.
    EXPECT_EQ(vltest::pointsText(EnetOptions::centerPoints(6)).substr(0, 7), "662,122");

    Array<wxString> folders;
    folders.append("A");
    folders.append("B");
    // With an argument the function stores the list, without one it reads it. Each folder is
    // followed by ";", and the last ";" must not come back as a third, empty folder.
    EnetOptions::handHistoryDirectories(folders);
    EXPECT_EQ(Options::getString("Site.EnetNetwork", "HandHistoryDirectory", ""), "A;B;");
    EXPECT_EQ(EnetOptions::handHistoryDirectories().getSize(), 2);
    EXPECT_EQ(TruePokerOptions::handHistoryDirectories().getSize(), 0);
    // An empty list is stored as "-", and both "-" and "-;" have to be read back as no folders,
    // not as a folder of that name.
    TruePokerOptions::handHistoryDirectories(Array<wxString>());
    EXPECT_EQ(Options::getString("Site.YatahayNetwork", "HandHistoryDirectory", ""), "-");
    Options::setString("Site.YatahayNetwork", "HandHistoryDirectory", "-;");
    EXPECT_EQ(TruePokerOptions::handHistoryDirectories().getSize(), 0);
    EnetOptions::handHistoryDirectoriesReset();
    EXPECT_EQ(EnetOptions::handHistoryDirectories().getSize(), 0);

    // The key ends in the table size, and a site without the entry answers 0.
    Options::setInteger("Site.EnetNetwork", "Preferred.6", 3);
    EXPECT_EQ(EnetOptions::preferredSeat(6), 3);
    EXPECT_EQ(TruePokerOptions::preferredSeat(6), 0);
    Options::setString("Site.EnetNetwork", "Installed", "1");
    EXPECT_FALSE(EnetOptions::isSavingHands());
}

TEST_F(EnetSite, TableWindowsByBaseNameAndNumber)
{
    EnetInterface enet;
    // Index 0 has another number and index 1 another case. Index 3 shares name and number with
    // index 2, yet one match is expected, and it is index 2.
    const auto windows = vltest::windowsTitled(
        {"Alpha - 13 - 0.10/0.20", "alpha - 12 - 0.10/0.20", "Alpha - 12 - 0.10/0.20", "Alpha - 12 - second"});
    // The name is compared by its first two parts: "Alpha - 12 - Turbo" is looked up as Alpha and
    // 12, and the comma in "1,2" is dropped to give 12. "Alpha" alone does not match the numbered
    // titles.
    const struct
    {
        const char* table;
        int window; // -1: none
    } cases[] = {
        {"Alpha - 12", 2},
        {"Alpha - 12 - Turbo", 2},
        {"Alpha - 1,2", 2},
        {"Alpha", -1},
        {"Beta - 12", -1},
    };
    for (const auto& c : cases) {
        const vltest::LocatedTable found = vltest::locateTable(enet, handAt(c.table, 6), windows);
        ASSERT_EQ(found.matchedCount, c.window < 0 ? 0 : 1) << c.table;
        ASSERT_EQ(found.foundCount, found.matchedCount);
        // Index -1 stands for no window and must not reach access().
        if (c.window >= 0) {
            EXPECT_EQ(found.window.name, windows.access(c.window).name) << c.table;
        }
    }
    // A table with no number matches a title whose number text is no number.
    const vltest::LocatedTable plain =
        vltest::locateTable(enet, handAt("Alpha", 0, "Tournament"), vltest::windowsTitled({"Alpha", "Alpha - x - y"}));
    ASSERT_EQ(plain.foundCount, 1);
    EXPECT_EQ(plain.window.name, "Alpha - x - y");
    EXPECT_EQ(plain.table.m_uniqueDesc, "Enet Network - 0 max - Tournament");

    TruePokerInterface yatahay;
    // Stored after the interface is built, so the seat 4 expected below shows that the option is
    // read when a table is located.
    Options::setInteger("Site.YatahayNetwork", "Preferred.6", 4);
    // Neither "Beta" nor "Gamma" is a number, so the base name "Alpha" alone decides the match.
    const vltest::LocatedTable found = vltest::locateTable(yatahay, handAt("Alpha - Beta", 6),
                                                           vltest::windowsTitled({"Alpha - Gamma - x"}));
    ASSERT_EQ(found.foundCount, 1);
    EXPECT_EQ(found.table.m_uniqueDesc, "Yatahay Network - 6 max - Cash");
    EXPECT_EQ(found.table.m_playerSeat, 4);
    EXPECT_EQ(found.table.m_tableRect.width, 1000);
    EXPECT_EQ(found.table.m_tableRect.height, 720);
    EXPECT_EQ(found.table.m_titleBar, "Alpha - Gamma - x");
    // These are the same six points as Enet's defaults; a CenterPoints.6 entry left over from the
    // settings test would break this.
    EXPECT_EQ(vltest::pointsText(found.table.m_centerPoints), "662,122|905,350|630,549|377,549|88,349|345,122");
}

TEST_F(EnetSite, DescriptorsAnswer)
{
    EnetInterface enet;
    TruePokerInterface yatahay;
    EXPECT_EQ(enet.getSiteDisplayName(), "Enet Network");
    EXPECT_EQ(yatahay.getSiteDisplayName(), "Winning Poker Network");
    EXPECT_FALSE(enet.supportsAutoImport());
    EXPECT_FALSE(yatahay.autoStartSuggestion());
    // From a prize pool of 100, second place gets 30 and fourth place nothing.
    EXPECT_DOUBLE_EQ(enet.getPayoutSnG(2, 100.0), 30.0);
    EXPECT_DOUBLE_EQ(yatahay.getPayoutSnG(4, 100.0), 0.0);
    EXPECT_EQ(enet.getHandHistory()->getPokerSiteID(), 2500);
    EXPECT_EQ(yatahay.getHandHistory()->getPokerSite(), "Winning Poker Network (Yatahay)");
    EXPECT_EQ(yatahay.getHandHistory()->getPokerSiteID(), 2400);
}

TEST_F(EnetSite, AutoImportersTakeHandRecordFiles)
{
    vltest::TempDir dir;
    const std::string folder = dir.file("hands");
    wxFileName::Mkdir(wxString::FromUTF8(folder), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    // The five files have the same content, so only the extension can decide. D.PHH is taken as
    // well, so its case does not matter.
    for (const char* name : {"a.phh", "a.dhh", "b.xml", "c.txt", "D.PHH"})
        vltest::writeFile(folder + "/" + name, enetsamples::utf16(enetsamples::cashHand("1", "", "", "")));
    Array<wxString> folders;
    folders.append(wxString::FromUTF8(folder));
    // The folders must be stored before load(), which fails when none are configured.
    TruePokerOptions::handHistoryDirectories(folders);
    TruePokerAutoImporter importer;
    wxString err;
    ASSERT_TRUE(importer.load(err)) << err;
    Array<SmartPointer<HandHistoryFeeder>> feeders;
    importer.getNewFeeders(feeders);
    std::vector<wxString> names;
    for (int i = 0; i < feeders.getSize(); ++i)
        names.push_back(wxFileName(feeders.access(i)->getFileName()).GetFullName());
    // The feeders' order is not part of the test. The sort compares character codes, which puts
    // "D" before "a".
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<wxString>{"D.PHH", "a.phh"}));
    importer.stop();
    EXPECT_EQ(importer.getHandHistory()->getParserName(), "YatahayHandHistory");
    const std::vector<wxString> messages = vltest::takeAutoImportMessages();
    EXPECT_TRUE(has(messages, "Winning Poker Network: Starting auto-import."));
    EXPECT_TRUE(has(messages, "Winning Poker Network: Found 2 files to monitor."));

    // The folder stored above belongs to Yatahay, so Enet still has none.
    EnetAutoImporter unconfigured;
    EXPECT_FALSE(unconfigured.load(err));
    EXPECT_EQ(err, "Enet Network auto-importer needs to be configured.");

    // A second folder that cannot be watched fails the start, which then
    // watches nothing.
    folders.append(wxString::FromUTF8(dir.file("missing")));
    EnetOptions::handHistoryDirectories(folders);
    EnetAutoImporter refused;
    EXPECT_FALSE(refused.load(err));
    EXPECT_EQ(err, "Unable to monitor Enet Network directory: " + wxString::FromUTF8(dir.file("missing")));
    // The first folder exists and holds files, but after the failed load it must not be followed
    // either.
    EXPECT_EQ(refused.getFileCount(err), 0);
}
