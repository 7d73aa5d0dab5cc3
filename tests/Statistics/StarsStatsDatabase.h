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
#include "Query/Filter.h"
#include "Query/Query.h"
#include "Sites/PokerStars/PokerStarsOptions.h"
#include "Statistics/StatManager.h"

#include <wx/filename.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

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

    // Player -> the named cash statistics' values, each with one decimal as
    // the HUD shows it, from the hand tables or through the statistics cache.
    std::map<std::string, std::string> shown(bool cache, const std::vector<const char*>& names)
    {
        StatManager* stats = StatManager::inst();
        const wxString section = "Holdem Cash Player Statistics";
        Array<wxString> columns;
        columns.append("Player");
        for (const char* name : names)
            columns.append(name);
        stats->addReport(section, "_check-values", "", columns, Array<wxString>(), false,
                         Array<StatManager::st_orderby>(), Array<StatManager::st_override>(), true, "", false);
        std::map<std::string, std::string> values;
        Query query(section, "_check-values", false, stats);
        query.setAllowCache(cache);
        if (cache) {
            EXPECT_TRUE(query.getCacheSql().Contains("holdem_cache"));
        }
        wxString error;
        Filter none;
        EXPECT_TRUE(query.execute(m_name, Array<wxString>(), none, error)) << error;
        while (query.next()) {
            wxString line;
            for (size_t i = 0; i < names.size(); ++i)
                line += wxString::Format(i ? " %.1f" : "%.1f", wxAtof(query.getString(int(i) + 1)));
            values[query.getString(0).utf8_string()] = line.utf8_string();
        }
        stats->remReport(section, "_check-values");
        return values;
    }

    vltest::TempDir m_prefs;
    std::unique_ptr<vltest::PgTestDatabase> m_db;
    wxString m_name;
    wxString m_previous;
    bool m_directorySet = false;
};
