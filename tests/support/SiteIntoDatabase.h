// Test fixture: a fresh test database made active, with one site (and the
// generic site beside it) registered for the manual import, and the counts
// that the import tests of a site read back.
#pragma once

#include "FreshSettings.h"
#include "ImportFakes.h"
#include "ManualImportRun.h"
#include "PgSupport.h"
#include "StoredRowsCheck.h"
#include "Database/ConnectionManager.h"
#include "Import/ImportAuto.h"
#include "Import/ImportManual.h"
#include "Import/ImportOptions.h"
#include "Sites/GenericInterface.h"

#include <memory>
#include <string>
#include <vector>

class SiteIntoDatabase : public FreshSettings
{
protected:
    // Call from SetUp: skips without a server or the fixtures.
    void useSite(SiteInterface& site, const char* databaseName)
    {
        VLTEST_REQUIRE_PG();
        VLTEST_REQUIRE_FIXTURES();
        m_db = std::make_unique<vltest::PgTestDatabase>();
        const wxString name = dbtest::addDatabase(databaseName, m_db->name());
        ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase(name, true));
        m_site = std::make_unique<RegisteredSite>(&site);
        m_registry.sites.push_back(m_site.get());
        m_registry.generic = &m_generic;
        ImportSites::setForTests(&m_registry);
        ImportOptions::moveProcessedFiles(false);
    }
    void TearDown() override
    {
        ImportAuto::inst()->stopImport();
        ImportSites::setForTests(nullptr);
    }

    // Imports a folder (under the fixtures' hand histories when relative) to its end.
    void importFolder(const wxString& folder)
    {
        const wxString path = folder.StartsWith("/") ? folder
                                                      : wxString::FromUTF8(vltest::fixturesDir() + "/handhistories/") +
                                                            folder;
        ASSERT_EQ(ImportManual::inst()->startImportingDirectory(path, true, false), wxOK) << folder;
        ASSERT_TRUE(vltest::waitForManualImport(120000)) << folder;
    }

    // Imports one file; false when the run did not end within boundMs (it
    // is then stopped). said receives the run's messages, one a line.
    bool importFile(const std::string& path, wxString& said, int boundMs = 60000)
    {
        Array<wxString> files;
        files.append(wxString::FromUTF8(path));
        ImportManual* im = ImportManual::inst();
        if (im->startImportingFiles(files, false) != wxOK)
            return false;
        std::vector<wxString> messages;
        const bool ended = vltest::waitForManualImport(boundMs, &messages);
        if (!ended) {
            im->stopImport();
            vltest::waitForManualImport(60000);
        }
        for (const wxString& m : messages)
            said += m + "\n";
        return ended;
    }

    // What the import of one fixture folder is expected to give.
    struct FolderCounts
    {
        const char* folder;
        int stored;
        int duplicates; // hands an earlier file of the folder holds as well
        int errors;     // refused hands
    };

    // Imports each folder in turn, checks its counts and returns the hands stored.
    int importFolders(const std::vector<FolderCounts>& folders)
    {
        int total = 0;
        for (const FolderCounts& f : folders) {
            importFolder(f.folder);
            ImportManual* im = ImportManual::inst();
            EXPECT_EQ(im->getCurrentHands(), f.stored) << f.folder;
            EXPECT_EQ(im->getDuplicateCount(), f.duplicates) << f.folder;
            EXPECT_EQ(im->getErrorCount(), f.errors) << f.folder;
            total += f.stored;
        }
        EXPECT_STORED_ROWS_CONSISTENT(m_db->conninfo());
        return total;
    }

    // Imports the folders again: not one hand is added.
    void importFoldersAgainAddsNothing(const std::vector<FolderCounts>& folders, int stored)
    {
        for (const FolderCounts& f : folders) {
            importFolder(f.folder);
            EXPECT_EQ(ImportManual::inst()->getCurrentHands(), 0) << f.folder;
        }
        EXPECT_EQ(storedHands(), stored);
    }

    int storedHands()
    {
        return std::stoi(scalar("SELECT (SELECT count(*) FROM holdem_hand_summary) + (SELECT count(*) FROM "
                                "omaha_hand_summary) + (SELECT count(*) FROM tourney_holdem_hand_summary) + (SELECT "
                                "count(*) FROM tourney_omaha_hand_summary)"));
    }
    std::string scalar(const std::string& sql) { return m_db->scalar(sql); }
    // The test database, for the whole-database check.
    std::string conninfo() const { return m_db->conninfo(); }
    // The whole-database check over what the test stored.
    void expectStoredRowsConsistent() { EXPECT_STORED_ROWS_CONSISTENT(conninfo()); }

private:
    std::unique_ptr<vltest::PgTestDatabase> m_db;
    GenericInterface m_genericSite;
    RegisteredSite m_generic{&m_genericSite};
    std::unique_ptr<RegisteredSite> m_site;
    vltest::TestSites m_registry;
};
