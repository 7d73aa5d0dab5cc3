// The real Entraction files into a real database through the manual import:
// every hand stored once, the refusals named.
#include "TestSupport.h"

#include "FreshSettings.h"
#include "ImportFakes.h"
#include "ManualImportRun.h"
#include "PgSupport.h"
#include "Database/ConnectionManager.h"
#include "Import/ImportManual.h"
#include "Import/ImportOptions.h"
#include "Sites/Entraction/EntractionInterface.h"
#include "Sites/GenericInterface.h"

namespace {

class EntractionIntoDatabase : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        VLTEST_REQUIRE_PG();
        VLTEST_REQUIRE_FIXTURES();
        m_db = std::make_unique<vltest::PgTestDatabase>();
        wxString name = dbtest::addDatabase("EntractionImport", m_db->name());
        ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase(name, true));
        registry.sites.push_back(&entraction);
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
    EntractionInterface entractionSite;
    GenericInterface genericSite;
    RegisteredSite entraction{&entractionSite};
    RegisteredSite generic{&genericSite};
    vltest::TestSites registry;
};

TEST_F(EntractionIntoDatabase, ManualImportOfTheFixtureFoldersStoresEveryHandOnce)
{
    ImportManual* im = ImportManual::inst();
    const wxString root = wxString::FromUTF8(vltest::fixturesDir() + "/handhistories/");
    struct
    {
        const char* folder;
        int headers; // "Game # " lines of the folder's files
        int refused; // hands not stored (see the list below)
    } folders[] = {
        // Refused: the 5-card Omaha hand ("5-Card Omaha is not supported.").
        {"cash/Entraction", 5, 1},
        {"tour/Entraction", 2, 0},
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
