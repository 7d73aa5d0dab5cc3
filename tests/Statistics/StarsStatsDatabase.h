// A fixture for statistics tests over imported PokerStars hands: the shipped
// statistic definitions of the build tree, the PokerStars site, and a fresh
// database of the tests' server made the active one.
#pragma once

#include "FreshSettings.h"
#include "ManualImportRun.h"
#include "PgSupport.h"
#include "StarsHandText.h"

#include "Database/ConnectionManager.h"
#include "Foundation/BuildPaths.h"
#include "Import/ImportManual.h"
#include "Import/ImportOptions.h"
#include "Sites/PokerStars/PokerStarsOptions.h"
#include "Statistics/StatManager.h"

#include <wx/filename.h>

#include <memory>

class StarsStatsDatabase : public FreshSettings
{
protected:
    // Makes the database, named after the test's kind ("Limps"); a test whose
    // server is missing is skipped.
    void setUpDatabase(const char* kind)
    {
        FreshSettings::SetUp();
        VLTEST_REQUIRE_PG();
        m_previous = Options::getDirectory();
        m_directorySet = true;
        Options::setDirectory(wxFileName(wxString(vlBuildTreeDataDir())).GetPath());
        vltest::useStarsSite(m_prefs.path());
        ImportOptions::moveProcessedFiles(false);
        StatManager::inst()->loadStats();
        m_db = std::make_unique<vltest::PgTestDatabase>();
        m_name = dbtest::addDatabase(kind, m_db->name());
        ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase(m_name, true));
    }
    void TearDown() override
    {
        ImportManual::inst()->stopImport();
        vltest::waitForManualImport(60000);
        ConnectionManager::inst()->clearConnections(true);
        PokerStarsOptions::resetForTests();
        if (!m_directorySet)
            return;
        Options::setDirectory(m_previous);
        // The store holds again what the program folder before the test
        // gives (nothing, where none was set): the shipped definitions left
        // loaded would have every later activation build the cache tables
        // to them.
        StatManager::inst()->loadStats();
    }

    vltest::TempDir m_prefs;
    std::unique_ptr<vltest::PgTestDatabase> m_db;
    wxString m_name;
    wxString m_previous;
    bool m_directorySet = false;
};
