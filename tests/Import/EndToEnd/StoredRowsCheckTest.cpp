// The whole-database consistency check that the tests of the tools changing
// stored rows end with: a clean import of real hands passes it, and each kind
// of broken row it exists for is reported.

#include "FreshSettings.h"
#include "ManualImportRun.h"
#include "PgSupport.h"
#include "StoredRowsCheck.h"

#include "Foundation/BuildPaths.h"
#include "Foundation/Options.h"
#include "Database/ConnectionManager.h"
#include "Database/PostgresConnection.h"
#include "Import/ImportManual.h"
#include "Sites/SiteRegistration.h"
#include "Statistics/StatManager.h"

#include <wx/filename.h>

#include <memory>

namespace {

// Gives each test a PostgreSQL database of its own, filled from four hand history files and with
// the statistics cache built over them. A test changes rows with plain SQL through m_db, then
// hands the connection string to the checker and looks at the problem texts it gives back. SetUp
// and the loop over broken rows both go through importFresh, which replaces m_db and makes the new
// database the active one. The options directory, the loaded statistics and the connections
// outlive a test, so TearDown has to deal with each of them.
class StoredRowsCheck : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        VLTEST_REQUIRE_PG();
        VLTEST_REQUIRE_FIXTURES();
        // The shipped statistics, so that the cache has its real columns.
        m_previous = Options::getDirectory();
        // Googletest runs TearDown even when SetUp stopped early, so this flag tells it whether
        // m_previous holds a directory to put back.
        m_directorySet = true;
        // GetPath drops the last component: a data directory /build/data gives /build.
        Options::setDirectory(wxFileName(wxString(vlBuildTreeDataDir())).GetPath());
        registerSiteInterfaces();
        // Has to come after setDirectory, which decides the definitions read, and before
        // importFresh, whose cache tables are built to them.
        StatManager::inst()->loadStats();
        importFresh();
    }

    void TearDown() override
    {
        // PostgreSQL refuses to drop a database that still has sessions, so the connections close
        // before m_db lets go of it.
        ConnectionManager::inst()->clearConnections(true);
        m_db.reset();
        if (m_directorySet) {
            Options::setDirectory(m_previous);
            // The store holds again what the folder before the test gives:
            // the shipped definitions left loaded would have a later test's
            // database build its cache tables to them.
            StatManager::inst()->loadStats();
        }
    }

    // A new database with the hands imported and the cache filled.
    void importFresh()
    {
        ConnectionManager::inst()->clearConnections(true);
        m_db = std::make_unique<vltest::PgTestDatabase>();
        ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase(dbtest::addDatabase("Check", m_db->name()), true));
        Array<wxString> files;
        const wxString base = wxString::FromUTF8(vltest::fixturesDir() + "/handhistories/");
        // Cash and tournament, hold'em and Omaha: the broken rows are picked by min(id) from these
        // table families, and in an empty table the UPDATE or DELETE would change nothing.
        for (const char* file : {"cash/Stars/Flop/NLHE-6max-EUR-0.05-0.10-200911.txt",
                                 "cash/Stars/Flop/PLO-6max-USD-5-10-201509.converted.uncalled.bet.txt",
                                 "tour/Stars/Flop/NLHE-2max-USD-STT-20-201209.txt",
                                 "tour/Stars/Flop/PLO-USD-MTT-3-201201.Sample.txt"})
            files.append(base + file);
        // wxOK only says that the import started; the rows are complete after the wait below.
        ASSERT_EQ(ImportManual::inst()->startImportingFiles(files, false), wxOK);
        ASSERT_TRUE(vltest::waitForManualImport(600000));
        // The cache filled for what is stored, so that its comparison has rows.
        PostgresConnection* pg = new PostgresConnection();
        // The same object under two types: connecting through pg opens the connection that
        // cacheUpdate gets as conn.
        SmartPointer<Connection> conn(pg);
        wxString err;
        ASSERT_TRUE(dbtest::connect(*pg, m_db->name(), err)) << err;
        ASSERT_TRUE(StatManager::inst()->cacheUpdate(conn, err, true, true)) << err;
        ASSERT_NE(m_db->scalar("SELECT count(*) FROM holdem_cache"), "0");
    }

    std::unique_ptr<vltest::PgTestDatabase> m_db;
    wxString m_previous;
    bool m_directorySet = false;
};

// The baseline for the next test, which ignores unexpected problems and would also pass with a
// checker that reports them on sound rows.
TEST_F(StoredRowsCheck, ACleanImportHasNoProblem)
{
    EXPECT_STORED_ROWS_CONSISTENT(m_db->conninfo());
}

TEST_F(StoredRowsCheck, EachKindOfBrokenRowIsReported)
{
    struct Case
    {
        const char* breakage;
        // One or more statements without a final semicolon, which the loop adds.
        const char* sql;
        const char* reported;
    };
    // In the last case the player rows must go first, as both statements find the hand through the
    // summary table: with hands 1, 2 and 3, deleting summary 1 first would make the other
    // statement take the players of hand 2.
    const Case cases[] = {
        {"a session counting a hand too many",
         "UPDATE holdem_table_session_summary SET cnt_hands = cnt_hands + 1 WHERE id_session = (SELECT "
         "min(id_session) FROM holdem_table_session_summary)",
         "holdem session disagrees with its hands"},
        {"a session's amount won",
         "UPDATE omaha_table_session_summary SET amt_won = amt_won + 0.01 WHERE id_session = (SELECT min(id_session) "
         "FROM omaha_table_session_summary)",
         "omaha session disagrees with its hands"},
        {"a session row gone",
         "DELETE FROM holdem_table_session_summary WHERE id_session = (SELECT min(id_session) FROM "
         "holdem_table_session_summary)",
         "holdem player-hand row without its session"},
        {"a hand summary gone",
         "DELETE FROM holdem_hand_summary WHERE id_hand = (SELECT min(id_hand) FROM holdem_hand_summary)",
         "holdem player-hand row without its hand"},
        {"a hand moved to another limit without its players",
         "INSERT INTO holdem_limit (id_limit, limit_name) VALUES (999, 'moved'); UPDATE holdem_hand_summary SET "
         "id_limit = 999 WHERE id_hand = (SELECT min(id_hand) FROM holdem_hand_summary)",
         "holdem player-hand row at another limit than its hand"},
        {"a tournament hand at a level that does not exist",
         "UPDATE tourney_holdem_hand_summary SET id_blinds = 999 WHERE id_hand = (SELECT min(id_hand) FROM "
         "tourney_holdem_hand_summary)",
         "tourney_holdem hand at a blind level that does not exist"},
        {"a tournament gone",
         "DELETE FROM tourney_omaha_summary WHERE id_tourney = (SELECT min(id_tourney) FROM tourney_omaha_summary)",
         "tourney_omaha hand of a tournament that does not exist"},
        {"a cached hand purged without the cache",
         "DELETE FROM holdem_hand_player_statistics WHERE id_hand = (SELECT min(id_hand) FROM holdem_hand_summary); "
         "DELETE FROM holdem_hand_summary WHERE id_hand = (SELECT min(id_hand) FROM holdem_hand_summary)",
         "holdem_cache differs from a rebuilt cache"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.breakage);
        m_db->exec(std::string("BEGIN; ") + c.sql + "; COMMIT;");
        const std::vector<std::string> problems = vltest::storedRowsProblems(m_db->conninfo());
        // Only a match at the start counts, so a text beginning "tourney_holdem" does not pass for
        // one expected to begin "holdem".
        bool found = false;
        for (const std::string& p : problems)
            found = found || p.rfind(c.reported, 0) == 0;
        EXPECT_TRUE(found) << "expected \"" << c.reported << "\", got:\n" << vltest::joinProblems(problems);
        // Each case starts again from the clean import.
        importFresh();
    }
}

TEST_F(StoredRowsCheck, AnEmptiedCacheAtProgressZeroIsConsistent)
{
    // Removes a hand as the purge case above does, but with the cache emptied and its progress at
    // 0, so no cached figure still counts that hand.
    m_db->exec("DELETE FROM holdem_cache; UPDATE settings SET setting_value = '0' WHERE setting_name = "
               "'cache_update:holdem'; DELETE FROM holdem_hand_player_statistics WHERE id_hand = (SELECT min(id_hand) "
               "FROM holdem_hand_summary); DELETE FROM holdem_hand_summary WHERE id_hand NOT IN (SELECT id_hand FROM "
               "holdem_hand_player_statistics)");
    const std::vector<std::string> problems = vltest::storedRowsProblems(m_db->conninfo());
    // Other problems are let through, since the sessions still count the removed hand.
    for (const std::string& p : problems)
        EXPECT_EQ(p.find("holdem_cache"), std::string::npos) << p;
}

} // namespace
