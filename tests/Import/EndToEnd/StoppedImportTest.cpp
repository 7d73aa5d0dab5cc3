// An import stopped at a chosen write (the writer's connection gone from
// that statement on, as when the server stops) and then run again over the
// same files leaves the database a clean import leaves: every session,
// blind level and tournament built from the hands right, no row pointing at
// a missing one.
#include "FixtureHands.h"
#include "PgSupport.h"
#include "FreshSettings.h"
#include "ManualImportRun.h"
#include "StarsHandText.h"
#include "StoredRowsCheck.h"

#include "Database/ConnectionManager.h"
#include "Database/DatabaseOptions.h"
#include "Import/DatabaseVariables.h"
#include "Import/ImportManual.h"
#include "Import/ImportOptions.h"
#include "Sites/PokerStars/PokerStarsInterface.h"
#include "Sites/PokerStars/PokerStarsOptions.h"
#include "Sites/SiteInterface.h"
#include "Sites/SiteRegistration.h"
#include "Tournaments/TourneyDetect.h"

#include <wx/filename.h>
#include <wx/utils.h>

#include <libpq-fe.h>
#include <unistd.h>

#include <atomic>
#include <memory>

namespace {

using DatabaseVariables = HandHistoryDatabaseImport::DatabaseVariables;

// What the import stored, by what the ids stand for: each session with its
// player, limit, table and sums; each tournament hand with its level and
// tournament; each tournament with its players and bounds.
const char* const kStoredValues =
    "SELECT 'session ' || string_agg(x, E'\\nsession ' ORDER BY x) FROM (SELECT concat_ws('|', p.player_name, "
    "l.limit_name, t.table_name, s.seat, s.date_start, s.date_end, s.cnt_minutes, s.amt_pot, s.amt_won, s.amt_rake, "
    "s.amt_mgr, s.cnt_hands, s.cnt_hands_won, s.cnt_ttl_players, s.cnt_ttl_players_flop) x FROM "
    "holdem_table_session_summary s LEFT JOIN player p ON p.id_player = s.id_player LEFT JOIN holdem_limit l ON "
    "l.id_limit = s.id_limit LEFT JOIN holdem_table t ON t.id_table = s.id_table) sessions "
    "UNION ALL SELECT 'hand ' || string_agg(x, E'\\nhand ' ORDER BY x) FROM (SELECT concat_ws('|', h.hand_no, "
    "b.blinds_name, b.amt_sb, b.amt_bb, s.tourney_no, (SELECT string_agg(b2.blinds_name, ',') FROM "
    "tourney_holdem_hand_player_statistics p JOIN tourney_holdem_blinds b2 ON b2.id_blinds = p.id_blinds WHERE "
    "p.id_hand = h.id_hand)) x FROM tourney_holdem_hand_summary h LEFT JOIN tourney_holdem_blinds b ON b.id_blinds = "
    "h.id_blinds LEFT JOIN tourney_holdem_summary s ON s.id_tourney = h.id_tourney) hands "
    "UNION ALL SELECT 'tournament ' || string_agg(x, E'\\ntournament ' ORDER BY x) FROM (SELECT concat_ws('|', "
    "s.tourney_no, s.cnt_players, s.date_start, s.date_end, s.hand_no_start, s.hand_no_end, (SELECT count(*) FROM "
    "tourney_holdem_results r WHERE r.id_tourney = s.id_tourney)) x FROM tourney_holdem_summary s) tournaments "
    "UNION ALL SELECT 'cash hands ' || count(*) FROM holdem_hand_summary";

class StoppedImport : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        VLTEST_REQUIRE_PG();
        vltest::useStarsSite(m_prefs.path());
        ImportOptions::moveProcessedFiles(false);
        // Two cash tables; a third whose second hand, 50 minutes after the
        // first, starts sessions of its own that the third hand, played
        // between them, joins; and one tournament over two tables whose
        // level rises every eight hands.
        m_files.push_back(m_input.file("cash.txt"));
        vltest::writeFile(m_files.back(), vltest::starsCashHands(100000, 60, 1) + vltest::starsCashHands(200000, 60, 2) +
                                              vltest::starsCashHand(400000, 3, 0) +
                                              vltest::starsCashHand(400001, 3, 100) +
                                              vltest::starsCashHand(400002, 3, 50));
        std::string tourney;
        for (int i = 0; i < 48; ++i)
            tourney += vltest::starsTourneyHand(300000 + i, 1 + i % 2, i, 8);
        m_files.push_back(m_input.file("tourney.txt"));
        vltest::writeFile(m_files.back(), tourney);
    }
    void TearDown() override
    {
        DatabaseVariables::setWriteHookForTests(nullptr);
        DatabaseVariables::setSummarySlicePlaces(0);
        ImportManual::inst()->stopImport();
        vltest::waitForManualImport(60000);
        ConnectionManager::inst()->clearConnections(true);
        PokerStarsOptions::resetForTests();
    }

    void importAll()
    {
        Array<wxString> files;
        for (const std::string& f : m_files)
            files.append(wxString::FromUTF8(f));
        ASSERT_EQ(ImportManual::inst()->startImportingFiles(files, false), wxOK);
        ASSERT_TRUE(vltest::waitForManualImport(120000));
    }

    // A run of every file whose writer loses its connection at the count-th
    // write that starts with start, and every write after it.
    void importStoppedAt(const wxString& start, int count)
    {
        auto seen = std::make_shared<std::atomic<int>>(0);
        auto stopped = std::make_shared<std::atomic<bool>>(false);
        DatabaseVariables::setWriteHookForTests([=](const wxString& sql) {
            if (!*stopped && sql.Contains(start) && ++*seen == count)
                *stopped = true;
            if (*stopped)
                throw ConnectionLostException("Connection Lost to Database: stopped by the test");
        });
        importAll();
        EXPECT_TRUE(*stopped) << "the stop was never reached";
        DatabaseVariables::setWriteHookForTests(nullptr);
    }

    // A fresh database made active.
    std::unique_ptr<vltest::PgTestDatabase> freshDatabase(const char* name)
    {
        auto db = std::make_unique<vltest::PgTestDatabase>();
        EXPECT_TRUE(ConnectionManager::inst()->setActiveDatabase(dbtest::addDatabase(name, db->name()), true));
        return db;
    }

    vltest::TempDir m_prefs;
    vltest::TempDir m_input;
    std::vector<std::string> m_files;
};

} // namespace

TEST_F(StoppedImport, ARunStoppedAtAnyWriteIsMadeWholeByTheNextImport)
{
    std::string clean;
    {
        auto db = freshDatabase("StopClean");
        importAll();
        EXPECT_EQ(ImportManual::inst()->getCurrentHands(), 171);
        clean = db->scalar(kStoredValues);
        EXPECT_STORED_ROWS_CONSISTENT(db->conninfo());
    }

    // The stop comes at the count-th write of its kind; from there on
    // every write of the writer and every sessions' flush is lost.
    const struct {
        const char* where;
        const char* start;
        int count;
    } stops[] = {
        {"the sessions' flush after the hands' commit", "INSERT INTO holdem_table_session_summary", 1},
        {"the join of two sessions", "UPDATE holdem_hand_player_statistics SET id_session", 1},
        {"the sessions' flush that carries the join", "UPDATE holdem_hand_player_statistics SET id_session", 2},
        {"the third blind level", "INSERT INTO tourney_holdem_blinds", 3},
        {"the tournament's second table", "INSERT INTO tourney_holdem_results", 2},
        {"a player", "INSERT INTO player", 5},
    };
    for (const auto& stop : stops) {
        SCOPED_TRACE(stop.where);
        auto db = freshDatabase("StopAt");
        importStoppedAt(stop.start, stop.count);

        importAll();
        EXPECT_EQ(ImportManual::inst()->getErrorCount(), 0);
        EXPECT_EQ(db->scalar(kStoredValues), clean);
        EXPECT_STORED_ROWS_CONSISTENT(db->conninfo());
    }
}

// The user stops a run of several files, whose next files are read while
// the ones before are still written, at different points of it: every hand
// the run counts is stored, and the next run over the same files stores
// the rest and leaves what a clean import leaves.
TEST_F(StoppedImport, ARunTheUserStopsIsMadeWholeByTheNextImport)
{
    // Three cash files of 200 hands each (more than a batch), one after
    // another in time, the first and the last of one table; then the
    // tournament.
    m_files.clear();
    for (int file = 0; file < 3; ++file) {
        m_files.push_back(m_input.file("cash" + std::to_string(file) + ".txt"));
        vltest::writeFile(m_files.back(), vltest::starsCashHands(100000 + 200 * file, 200, 1 + file % 2));
    }
    std::string tourney;
    for (int i = 0; i < 48; ++i)
        tourney += vltest::starsTourneyHand(700000 + i, 1 + i % 2, i, 8);
    m_files.push_back(m_input.file("tourney.txt"));
    vltest::writeFile(m_files.back(), tourney);
    const int kAll = 3 * 200 + 48;

    std::string clean;
    {
        auto db = freshDatabase("UserStopClean");
        importAll();
        ASSERT_EQ(ImportManual::inst()->getCurrentHands(), kAll);
        clean = db->scalar(kStoredValues);
    }
    // The stop is asked for when the writer sends the count-th statement
    // that starts with start.
    const struct {
        const char* start;
        int count;
    } stops[] = {
        {"INSERT INTO player", 1},
        {"INSERT INTO holdem_table_session_summary", 1},
        {"INSERT INTO player", 4},
        {"INSERT INTO tourney_holdem_blinds", 1},
        {"INSERT INTO tourney_holdem_results", 1},
    };
    for (const auto& stop : stops) {
        SCOPED_TRACE(testing::Message() << stop.start << " #" << stop.count);
        auto db = freshDatabase("UserStopAt");
        auto seen = std::make_shared<std::atomic<int>>(0);
        auto asked = std::make_shared<std::atomic<bool>>(false);
        const wxString start = stop.start;
        const int count = stop.count;
        DatabaseVariables::setWriteHookForTests([=](const wxString& sql) {
            if (!*asked && sql.StartsWith(start) && ++*seen == count) {
                *asked = true;
                ImportManual::inst()->stopImport();
            }
        });
        importAll();
        DatabaseVariables::setWriteHookForTests(nullptr);
        EXPECT_TRUE(*asked) << "the stop was never asked for";
        const int stored = std::stoi(db->scalar(vltest::storedHandsQuery()));
        EXPECT_EQ(ImportManual::inst()->getCurrentHands(), stored);
        EXPECT_EQ(ImportManual::inst()->getErrorCount(), 0);

        importAll();
        EXPECT_EQ(ImportManual::inst()->getErrorCount(), 0);
        EXPECT_EQ(ImportManual::inst()->getCurrentHands(), kAll - stored);
        EXPECT_EQ(ImportManual::inst()->getDuplicateCount(), stored);
        EXPECT_EQ(db->scalar(kStoredValues), clean);
        EXPECT_STORED_ROWS_CONSISTENT(db->conninfo());
    }
}

// A stop can also come after a batch that was in flight when a later hand
// joined its session into another one: the join's re-pointing of the
// batch's hands ran before they were committed, and the sessions' flush
// that repeats it never came. The third table's second hand then still
// points at its own session. The next import finds every hand a duplicate;
// it joins the two sessions as the import would have.
TEST_F(StoppedImport, SessionsWhoseJoinAStopLostAreJoinedByTheNextImport)
{
    auto db = freshDatabase("StopJoin");
    importAll();
    EXPECT_EQ(ImportManual::inst()->getCurrentHands(), 171);
    const std::string clean = db->scalar(kStoredValues);
    ConnectionManager::inst()->clearConnections(true);

    db->exec("UPDATE holdem_hand_player_statistics SET id_session = id_session + 1000 WHERE id_hand = (SELECT id_hand "
             "FROM holdem_hand_summary WHERE hand_no = 400001);"
             "UPDATE settings SET setting_value = '1' WHERE setting_name = 'import_unfinished';");
    importAll();
    EXPECT_EQ(ImportManual::inst()->getCurrentHands(), 0);
    EXPECT_EQ(ImportManual::inst()->getErrorCount(), 0);
    EXPECT_EQ(db->scalar(kStoredValues), clean);
    EXPECT_STORED_ROWS_CONSISTENT(db->conninfo());
}

TEST_F(StoppedImport, ADatabaseThatRefusesWritesStopsTheRunOnceWithItsNameAndWhy)
{
    auto db = freshDatabase("StopReadOnly");
    db->exec("ALTER DATABASE \"" + db->name() + "\" SET default_transaction_read_only = on;");
    ConnectionManager::inst()->clearConnections(true);
    for (const bool tourneyFirst : {false, true}) {
        SCOPED_TRACE(tourneyFirst ? "tournament hands first" : "cash hands first");
        Array<wxString> files;
        files.append(wxString::FromUTF8(m_files[tourneyFirst ? 1 : 0]));
        files.append(wxString::FromUTF8(m_files[tourneyFirst ? 0 : 1]));
        ASSERT_EQ(ImportManual::inst()->startImportingFiles(files, false), wxOK);
        std::vector<wxString> messages;
        ASSERT_TRUE(vltest::waitForManualImport(120000, &messages));
        int refusals = 0;
        std::string all;
        for (const wxString& m : messages) {
            all += m.utf8_string() + "\n";
            if (m.Contains("refuses writes"))
                ++refusals;
        }
        EXPECT_EQ(refusals, 1) << all;
        EXPECT_NE(all.find("Database " + db->name() + " refuses writes (it is read-only): "), std::string::npos)
            << all;
        ASSERT_FALSE(messages.empty());
        EXPECT_TRUE(messages.back().StartsWith("Import interrupted. ")) << all;
        EXPECT_EQ(ImportManual::inst()->getErrorCount(), 0) << all;
    }

    // Writable again: the next import stores every hand.
    db->exec("SET default_transaction_read_only = off; ALTER DATABASE \"" + db->name() +
             "\" SET default_transaction_read_only = off;");
    ConnectionManager::inst()->clearConnections(true);
    importAll();
    EXPECT_EQ(ImportManual::inst()->getCurrentHands(), 171);
    EXPECT_STORED_ROWS_CONSISTENT(db->conninfo());
}

// A table whose INSERT right is taken away in the middle of a run: the
// batch that meets the refusal ends the run, while the batches other
// connections have past their rows still commit. The run's count is made
// once every one of them has ended, so it says every hand stored; the next
// run, with the right given back, stores the rest.
TEST_F(StoppedImport, ARunEndedByARevokedInsertCountsEveryHandItStored)
{
    // Five cash tables of 300 hands each: batches on every connection.
    m_files.clear();
    for (int file = 0; file < 5; ++file) {
        m_files.push_back(m_input.file("cash" + std::to_string(file) + ".txt"));
        vltest::writeFile(m_files.back(), vltest::starsCashHands(100000 + 1000 * file, 300, 1 + file));
    }
    const int kAll = 5 * 300;
    auto db = freshDatabase("RevokedInsert");
    // The import logs in as a role that owns the database's tables, not
    // as a superuser, so that a revoked right holds for it.
    const std::string role = "vl_writer_" + std::to_string(getpid());
    // The database goes before its owner, on every way out of the test.
    struct DropRole
    {
        std::unique_ptr<vltest::PgTestDatabase>& db;
        std::string role;
        ~DropRole()
        {
            HandHistoryDatabaseImport::setCommitHookForTests(nullptr);
            ConnectionManager::inst()->clearConnections(true);
            db.reset();
            PGconn* admin = PQconnectdb(vltest::pgConninfo("postgres").c_str());
            PQclear(PQexec(admin, ("DROP ROLE IF EXISTS " + role).c_str()));
            PQfinish(admin);
        }
    } dropRole{db, role};
    db->exec("CREATE ROLE " + role + " LOGIN; ALTER DATABASE \"" + db->name() + "\" OWNER TO " + role +
             "; ALTER SCHEMA public OWNER TO " + role +
             "; DO $$DECLARE r record; BEGIN FOR r IN SELECT c.oid::regclass AS name, c.relkind FROM pg_class c JOIN "
             "pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = 'public' AND (c.relkind IN ('r', 'p', 'v', "
             "'m') OR (c.relkind = 'S' AND NOT EXISTS (SELECT 1 FROM pg_depend d WHERE d.objid = c.oid AND "
             "d.deptype IN ('a', 'i')))) LOOP EXECUTE format('ALTER %s %s OWNER TO " + role +
             "', CASE r.relkind WHEN 'S' THEN 'SEQUENCE' WHEN 'v' THEN 'VIEW' WHEN 'm' THEN 'MATERIALIZED VIEW' ELSE "
             "'TABLE' END, r.name); END LOOP; END$$;");
    DatabaseOptions::postgresUser(DatabaseOptions::indexFromName("RevokedInsert"), wxString::FromUTF8(role));
    ConnectionManager::inst()->clearConnections(true);
    ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase("RevokedInsert", true));

    // When the third batch has sent its rows, the hands' texts may no
    // longer be inserted; that batch waits a moment before its COMMIT, so
    // that the next batches meet the refusal and end the run while it is
    // still on its way.
    auto sent = std::make_shared<std::atomic<int>>(0);
    auto revoked = std::make_shared<std::atomic<bool>>(false);
    HandHistoryDatabaseImport::setCommitHookForTests([&, sent, revoked](bool committed) {
        if (!committed && ++*sent == 3) {
            db->exec("REVOKE INSERT ON holdem_hand_histories FROM " + role);
            *revoked = true;
            wxMilliSleep(500);
        }
    });
    Array<wxString> files;
    for (const std::string& f : m_files)
        files.append(wxString::FromUTF8(f));
    ASSERT_EQ(ImportManual::inst()->startImportingFiles(files, false), wxOK);
    std::vector<wxString> messages;
    const bool ended = vltest::waitForManualImport(120000, &messages);
    HandHistoryDatabaseImport::setCommitHookForTests(nullptr);
    ASSERT_TRUE(ended);
    ASSERT_TRUE(*revoked);
    std::string all;
    int refusals = 0;
    for (const wxString& m : messages) {
        all += m.utf8_string() + "\n";
        refusals += m.Contains("Database " + db->name() + " refuses writes (permission denied): ") ? 1 : 0;
    }
    EXPECT_EQ(refusals, 1) << all;
    const int stored = std::stoi(db->scalar(vltest::storedHandsQuery()));
    EXPECT_GT(stored, 0);
    EXPECT_LT(stored, kAll);
    EXPECT_EQ(ImportManual::inst()->getCurrentHands(), stored) << all;
    ASSERT_FALSE(messages.empty());
    EXPECT_TRUE(messages.back().StartsWith("Import interrupted. " + std::to_string(stored) + " hands")) << all;
    EXPECT_EQ(db->scalar("SELECT count(*) FROM holdem_hand_histories"), std::to_string(stored));

    // The right back: the next run stores the rest, and the database holds
    // what one clean run leaves.
    db->exec("GRANT INSERT ON holdem_hand_histories TO " + role);
    ConnectionManager::inst()->clearConnections(true);
    importAll();
    EXPECT_EQ(ImportManual::inst()->getErrorCount(), 0);
    EXPECT_EQ(ImportManual::inst()->getCurrentHands(), kAll - stored);
    EXPECT_EQ(ImportManual::inst()->getDuplicateCount(), stored);
    EXPECT_STORED_ROWS_CONSISTENT(db->conninfo());
}

// A database that stops taking writes on new sessions between two runs: the
// hands' sessions, open from before, go on, but a large summary, whose
// places go through sessions of their own, is refused. That is the one stop
// of a database that refuses writes, and the summary is not said imported;
// once the database takes writes again, the next import stores it whole.
TEST_F(StoppedImport, ASummaryADatabaseRefusesStopsTheRunOnceAndIsStoredWholeNextTime)
{
    auto db = freshDatabase("StopSummary");
    importAll();
    std::string summary = "PokerStars Tournament #7700001, No Limit Hold'em\nBuy-In: $10.00/$1.00 USD\n40 players\n"
                          "Total Prize Pool: $400.00 USD\nTournament started 2016/05/01 14:00:01 ET\n"
                          "Tournament finished 2016/05/02 04:30:59 ET\n";
    for (int place = 1; place <= 40; ++place)
        summary += "  " + std::to_string(place) + ": Entrant " + std::to_string(place) +
                   (place <= 4 ? " (Canada), $" + std::to_string(100 - 20 * place) + ".00\n" : " (Germany),\n");
    Array<wxString> files;
    files.append(wxString::FromUTF8(m_input.file("summary.txt")));
    vltest::writeFile(m_input.file("summary.txt"), summary + "\n");
    DatabaseVariables::setSummarySlicePlaces(10);
    db->exec("ALTER DATABASE \"" + db->name() + "\" SET default_transaction_read_only = on;");

    ASSERT_EQ(ImportManual::inst()->startImportingFiles(files, false), wxOK);
    std::vector<wxString> messages;
    ASSERT_TRUE(vltest::waitForManualImport(120000, &messages));
    std::string all;
    int refusals = 0;
    for (const wxString& m : messages) {
        all += m.utf8_string() + "\n";
        refusals += m.Contains("Database " + db->name() + " refuses writes (it is read-only): ") ? 1 : 0;
    }
    EXPECT_EQ(refusals, 1) << all;
    EXPECT_EQ(all.find("Tournament summary imported"), std::string::npos) << all;
    EXPECT_EQ(all.find("Unable to update tournament"), std::string::npos) << all;
    ASSERT_FALSE(messages.empty());
    EXPECT_TRUE(messages.back().StartsWith("Import interrupted. ")) << all;
    const std::string results = "SELECT count(*) FROM tourney_holdem_results r JOIN tourney_holdem_summary s ON "
                                "s.id_tourney = r.id_tourney WHERE s.tourney_no = 7700001";
    EXPECT_EQ(db->scalar(results), "0");

    db->exec("SET default_transaction_read_only = off; ALTER DATABASE \"" + db->name() +
             "\" SET default_transaction_read_only = off;");
    ConnectionManager::inst()->clearConnections(true);
    messages.clear();
    ASSERT_EQ(ImportManual::inst()->startImportingFiles(files, false), wxOK);
    ASSERT_TRUE(vltest::waitForManualImport(120000, &messages));
    all.clear();
    for (const wxString& m : messages)
        all += m.utf8_string() + "\n";
    EXPECT_NE(all.find("Tournament summary imported"), std::string::npos) << all;
    EXPECT_EQ(db->scalar(results), "40");
    DatabaseVariables::setSummarySlicePlaces(0);
    EXPECT_STORED_ROWS_CONSISTENT(db->conninfo());
}


// A real tournament's hand file (Winamax 5142226), its run stopped at one of
// the tournament's writes and imported again with the detection after it,
// stores the type, entrants, bounds and results a clean import stores.
TEST_F(StoppedImport, ATournamentStoppedAtAnyWriteIsDetectedAsAfterACleanImport)
{
    VLTEST_REQUIRE_FIXTURES();
    registerSiteInterfaces();
    // The shipped detection rules, read afresh.
    Options::setDirectory(wxFileName(vltest::dataDir(), "").GetPath(0) + "/..");
    wxRemoveFile(Options::getConfigDirectory() + "/TournamentDetect.cfg");
    TourneyDetect::setRulesForTests("");
    ImportOptions::detectOnCompletion(true);
    m_files = {vltest::fixturesDir() +
               "/handhistories/tour/Winamax/Flop/20110305_Freeroll 150%80(5142226)_real_holdem_no-limit.txt"};
    const std::string tournament =
        "SELECT concat_ws('|', s.cnt_players, t.description, s.date_start, s.date_end, s.hand_no_start, "
        "s.hand_no_end, (SELECT string_agg(p.player_name || '=' || r.val_finish || ':' || r.amt_won, ',' ORDER BY "
        "p.player_name) FROM tourney_holdem_results r JOIN player p ON p.id_player = r.id_player)) FROM "
        "tourney_holdem_summary s LEFT JOIN tourney_table_type t USING (id_table_type)";
    std::string clean;
    {
        auto db = freshDatabase("StopTourneyClean");
        importAll();
        clean = db->scalar(tournament);
        ASSERT_EQ(clean.rfind("11|MTT (6 max) Super-Turbo |", 0), 0u) << clean;
    }
    const struct {
        const char* start;
        int count;
    } stops[] = {
        {"INSERT INTO tourney_holdem_results", 1}, {"INSERT INTO tourney_holdem_results", 3},
        {"UPDATE tourney_holdem_summary", 1},      {"UPDATE tourney_holdem_summary", 8},
        {"UPDATE tourney_holdem_summary", 16},
    };
    for (const auto& stop : stops) {
        SCOPED_TRACE(testing::Message() << stop.start << " #" << stop.count);
        auto db = freshDatabase("StopTourneyAt");
        importStoppedAt(stop.start, stop.count);

        importAll();
        EXPECT_EQ(db->scalar(tournament), clean);
        EXPECT_STORED_ROWS_CONSISTENT(db->conninfo());
    }
}

// A real tournament file with rebuys and add-ons (iPoker 6216361196: two
// players rebuy and take an add-on in its eighth game, five more take an
// add-on), its run stopped at each game of it and imported again: the
// results count each rebuy and add-on once, as a clean import does, since
// a game's rebuys and add-ons are stored with the game or not at all.
TEST_F(StoppedImport, RebuysOfATournamentStoppedAtEachGameCountOnceAfterTheNextImport)
{
    VLTEST_REQUIRE_FIXTURES();
    registerSiteInterfaces();
    m_files = {vltest::fixturesDir() + "/handhistories/tour/iPoker/Flop/NLHE-GBP-MTT-5-201403.FPPbuyin.txt"};
    const int kGames = 14;
    const std::string stored =
        "SELECT concat_ws(E'\\n', (SELECT concat_ws('|', tourney_no, cnt_players, date_start, date_end, "
        "hand_no_start, hand_no_end, amt_buyin, amt_rake) FROM tourney_holdem_summary), (SELECT "
        "string_agg(concat_ws('|', p.player_name, r.val_finish, r.amt_won, r.amt_rebuy, r.cnt_rebuy, r.amt_addon, "
        "r.cnt_addon, r.date_start, r.date_end), E'\\n' ORDER BY p.player_name) FROM tourney_holdem_results r JOIN "
        "player p ON p.id_player = r.id_player), (SELECT count(*) FROM tourney_holdem_hand_summary))";
    const std::string rebuys = "SELECT string_agg(p.player_name || ' ' || r.cnt_rebuy || '/' || r.cnt_addon, ', ' "
                               "ORDER BY p.player_name) FROM tourney_holdem_results r JOIN player p ON p.id_player = "
                               "r.id_player WHERE r.cnt_rebuy > 0";
    std::string clean;
    {
        auto db = freshDatabase("RebuysClean");
        importAll();
        EXPECT_EQ(ImportManual::inst()->getErrorCount(), 0);
        clean = db->scalar(stored);
        ASSERT_EQ(db->scalar(rebuys), "Player5 1/1, ade200sxx 1/1");
        ASSERT_EQ(db->scalar("SELECT count(*) FROM tourney_holdem_hand_summary"), std::to_string(kGames));
    }
    // Every game of the tournament writes the times of its players'
    // results: the stop comes at the game's, before its rows are stored.
    for (int game = 1; game <= kGames; ++game) {
        SCOPED_TRACE(testing::Message() << "stopped at game " << game);
        auto db = freshDatabase("RebuysStopped");
        importStoppedAt("UPDATE tourney_holdem_results SET date_start", game);

        importAll();
        EXPECT_EQ(ImportManual::inst()->getErrorCount(), 0);
        EXPECT_EQ(db->scalar(rebuys), "Player5 1/1, ade200sxx 1/1");
        EXPECT_EQ(db->scalar(stored), clean);
        EXPECT_STORED_ROWS_CONSISTENT(db->conninfo());
    }
}
