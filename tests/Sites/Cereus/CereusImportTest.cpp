// The real Cereus files (Absolute and UltimateBet skins) into a real
// database through the manual import: every hand stored once, the
// refusals named, the tournament's hands under their tournament.
#include "TestSupport.h"

#include "FreshSettings.h"
#include "ImportFakes.h"
#include "ManualImportRun.h"
#include "PgSupport.h"
#include "Database/ConnectionManager.h"
#include "Import/ImportManual.h"
#include "Import/ImportOptions.h"
#include "Sites/Cereus/CereusInterface.h"
#include "Sites/GenericInterface.h"

#include <cstdlib>

namespace {

class CereusIntoDatabase : public FreshSettings
{
protected:
    void SetUp() override
    {
        // Header times are read in the zone they name, whatever the machine's.
        setenv("TZ", "Europe/Berlin", 1);
        tzset();
        FreshSettings::SetUp();
        VLTEST_REQUIRE_PG();
        VLTEST_REQUIRE_FIXTURES();
        m_db = std::make_unique<vltest::PgTestDatabase>();
        wxString name = dbtest::addDatabase("CereusImport", m_db->name());
        ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase(name, true));
        registry.sites.push_back(&cereus);
        registry.generic = &generic;
        ImportSites::setForTests(&registry);
        ImportOptions::moveProcessedFiles(false);
    }
    void TearDown() override { ImportSites::setForTests(nullptr); }

    int stored(const char* table) { return std::stoi(m_db->scalar(std::string("SELECT count(*) FROM ") + table)); }
    int storedHands()
    {
        return stored("holdem_hand_summary") + stored("omaha_hand_summary") + stored("tourney_holdem_hand_summary") +
               stored("tourney_omaha_hand_summary");
    }
    std::string scalar(const std::string& sql) { return m_db->scalar(sql); }

    std::unique_ptr<vltest::PgTestDatabase> m_db;
    CereusInterface cereusSite;
    GenericInterface genericSite;
    RegisteredSite cereus{&cereusSite};
    RegisteredSite generic{&genericSite};
    vltest::TestSites registry;
};

TEST_F(CereusIntoDatabase, ManualImportOfTheFixtureFoldersStoresEveryHandOnce)
{
    ImportManual* im = ImportManual::inst();
    const wxString root = wxString::FromUTF8(vltest::fixturesDir() + "/handhistories/");
    struct
    {
        const char* folder;
        int headers;    // "Stage #" lines of the folder's files
        int refused;    // hands not stored (see the list below)
        int otherFiles; // files without hands: the .hp expectation files
    } folders[] = {
        {"cash/Absolute", 9, 0, 1},
        {"tour/Absolute", 87, 0, 0},
        {"cash/UltimateBet", 1, 0, 1},
    };
    int total = 0;
    for (const auto& f : folders) {
        std::vector<wxString> messages;
        ASSERT_EQ(im->startImportingDirectory(root + f.folder, true, false), wxOK);
        ASSERT_TRUE(vltest::waitForManualImport(120000, &messages));
        for (const wxString& m : messages)
            std::printf("%s: %s\n", f.folder, (const char*)m.utf8_str());
        EXPECT_EQ(im->getCurrentHands(), f.headers - f.refused) << f.folder;
        EXPECT_EQ(im->getErrorCount(), f.refused) << f.folder;
        EXPECT_EQ(im->getNotStoredCount(), f.otherFiles) << f.folder;
        total += f.headers - f.refused;
    }
    EXPECT_EQ(storedHands(), total);

    // A second import adds nothing.
    for (const auto& f : folders) {
        ASSERT_EQ(im->startImportingDirectory(root + f.folder, true, false), wxOK);
        ASSERT_TRUE(vltest::waitForManualImport(120000));
        EXPECT_EQ(im->getCurrentHands(), 0) << f.folder;
        EXPECT_EQ(im->getDuplicateCount(), f.headers - f.refused) << f.folder;
    }
    EXPECT_EQ(storedHands(), total);
}

} // namespace
