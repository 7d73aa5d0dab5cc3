// Fixture of the import-state tests: a fresh test database configured under
// its own name, and the state objects a test takes, released at its end.
#pragma once

#include "PgSupport.h"
#include "FreshSettings.h"

#include "Import/DatabaseVariables.h"

#include <memory>
#include <string>
#include <vector>

using DatabaseVariables = HandHistoryDatabaseImport::DatabaseVariables;

class ImportState : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        VLTEST_REQUIRE_PG();
        m_db = std::make_unique<vltest::PgTestDatabase>();
        // The serial gives each test of the process its own name: Import1 for the first, Import2
        // for the next.
        m_name = dbtest::addDatabase(wxString::Format("Import%d", ++s_serial), m_db->name());
    }
    void TearDown() override
    {
        // The state objects go before the database they were taken for. If SetUp ended early, the
        // list is empty and m_db null, and both steps do nothing.
        for (DatabaseVariables* vars : m_held)
            DatabaseVariables::release(vars);
        m_held.clear();
        m_db.reset();
    }

    DatabaseVariables* get(const wxString& name = wxString())
    {
        DatabaseVariables* vars = DatabaseVariables::get(name.empty() ? m_name : name, nullptr, false);
        // Each call adds an entry, even for a name already taken, so every get is matched by one
        // release.
        m_held.push_back(vars);
        return vars;
    }
    // Lets a test give its objects back midway; clearing the list keeps TearDown from releasing
    // them again.
    void releaseAll()
    {
        for (DatabaseVariables* vars : m_held)
            DatabaseVariables::release(vars);
        m_held.clear();
    }
    std::string scalar(const std::string& sql) { return m_db->scalar(sql); }

    static HandHistoryDatabase::hand_info hand(const wxString& game)
    {
        HandHistoryDatabase::hand_info h;
        h.game = game;
        return h;
    }

    std::unique_ptr<vltest::PgTestDatabase> m_db;
    wxString m_name;
    std::vector<DatabaseVariables*> m_held;
    static inline int s_serial = 0;
};

