// A test database holding a few real PokerStars hands (Hold'em and Omaha,
// cash and tournament), imported once per test program and made the active
// database under the name "Stars". Tests that change rows put them back.
#pragma once

#include "ManualImportRun.h"
#include "PgSupport.h"

#include "Database/ConnectionManager.h"
#include "Import/ImportManual.h"
#include "Query/FilterManager.h"
#include "Sites/SiteRegistration.h"
#include "Statistics/StatManager.h"

#include <memory>
#include <string>

namespace vltest {

class ImportedStarsHands
{
public:
    // The database, imported on the first call; null (with why) when the
    // import failed.
    static PgTestDatabase* get(std::string& why)
    {
        std::unique_ptr<PgTestDatabase>& db = state().db;
        std::string& failure = state().failure;
        bool& tried = state().tried;
        // The test main takes the sites out again after each test.
        registerSiteInterfaces();
        if (!tried) {
            tried = true;
            db = std::make_unique<PgTestDatabase>();
            activate(*db);
            Array<wxString> files;
            const wxString base = wxString::FromUTF8(fixturesDir() + "/handhistories/");
            for (const char* file : {"cash/Stars/Flop/NLHE-6max-EUR-0.05-0.10-200911.txt",
                                     "cash/Stars/Flop/PLO-6max-USD-5-10-201509.converted.uncalled.bet.txt",
                                     "tour/Stars/Flop/NLHE-2max-USD-STT-20-201209.txt",
                                     "tour/Stars/Flop/PLO-USD-MTT-3-201201.Sample.txt"})
                files.append(base + file);
            StatManager::inst()->loadStats();
            FilterManager::inst()->loadFilters();
            if (ImportManual::inst()->startImportingFiles(files, false) != wxOK || !waitForManualImport(600000))
                failure = "the import of the PokerStars fixtures did not end";
            else if (db->scalar("SELECT count(*) FROM tourney_omaha_hand_summary") == "0")
                failure = "the fixtures gave no Omaha tournament hand";
            if (!failure.empty())
                db.reset();
        }
        why = failure;
        if (db)
            activate(*db);
        return db.get();
    }

    static wxString name() { return "Stars"; }

    // No note in the database, no target flagged.
    static void clearNotes()
    {
        std::string reset = "DELETE FROM notes;";
        for (const char* table : {"player", "holdem_hand_summary", "omaha_hand_summary", "tourney_holdem_hand_summary",
                                  "tourney_omaha_hand_summary", "holdem_table_session_summary",
                                  "omaha_table_session_summary", "tourney_holdem_summary", "tourney_omaha_summary"})
            reset += std::string("UPDATE ") + table + " SET flg_note=false WHERE flg_note;";
        state().db->exec(reset);
    }

    // Drops the database (from a suite's TearDownTestSuite).
    static void release()
    {
        ConnectionManager::inst()->clearConnections(true);
        state().db.reset();
        state().tried = false;
    }

private:
    struct State
    {
        std::unique_ptr<PgTestDatabase> db;
        std::string failure;
        bool tried = false;
    };
    static State& state()
    {
        static State s;
        return s;
    }

    static void activate(PgTestDatabase& db)
    {
        ConnectionManager::inst()->setActiveDatabase(dbtest::addDatabase(name(), db.name()), true);
    }
};

} // namespace vltest
