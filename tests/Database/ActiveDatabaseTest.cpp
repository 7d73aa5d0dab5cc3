// The settings table, the active database and the per-database services.
#include "PgSupport.h"

#include "FreshSettings.h"

#include "Database/ConnectionManager.h"
#include "Database/DatabaseOptions.h"
#include "Foundation/Options.h"
#include "Database/vlSQL.h"

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

using dbtest::addDatabase;
using dbtest::LogCapture;

namespace {

// An entry counts when nobody outside the pool holds its connection. A connection lent to a caller
// has a further reference, so its count is above 2 and the entry is left out. The count is read on
// the element in place, because a copy of the entry would add a reference of its own.
int idleEntries(const wxString& name)
{
    Array<ConnectionManager::db_info> pool = ConnectionManager::inst()->poolSnapshot();
    int n = 0;
    for (int i = 0; i < pool.getSize(); ++i)
        n += pool.access(i).name == name && pool.access(i).connection.getCount() == 2; // pool + snapshot
    return n;
}

// A lookup cache with a lock of its own that asks the pool for connections
// while it holds that lock, as the real one does.
class FakeLookups : public LookupCacheService
{
public:
    // Recursive, so a thread that already holds the lock can enter the cache again without
    // blocking on itself.
    FakeLookups() : lock(wxMUTEX_RECURSIVE) {}
    void load(SmartPointer<Connection> connection) override
    {
        // The lock stays held while the query runs. If an activation called this while holding
        // something that getConnectionWait() needs, a thread inside lookUp() and the activating
        // thread would wait for each other. ConcurrentActivationsAndLookupsDoNotDeadlock runs the
        // two against each other.
        wxMutexLocker locker(lock);
        ++loads;
        wxString error;
        EXPECT_FALSE(connection->execute("SELECT count(*) FROM lookup_hand_ranks", error).isNull()) << error;
    }
    // What another thread does with the cache: take the lock, then a connection.
    void lookUp(const wxString& database)
    {
        // The connection is declared after the locker, so it is destroyed first and goes back
        // while the cache lock is still held.
        wxMutexLocker locker(lock);
        wxString error;
        SmartPointer<Connection> c = ConnectionManager::inst()->getConnectionWait(database, error, "lookup", true);
        if (!c.isNull())
            c->execute("SELECT 1", error);
    }
    Array<int> getSites() override
    {
        Array<int> sites;
        for (int id : {100, 300, 400})
            sites.append(id);
        // With the flag set the list is 100, 300, 400, 400.
        if (twice)
            sites.append(400);
        return sites;
    }
    // The apostrophe in the last abbreviation is deliberate: site 400 can be stored only if the
    // insertion quotes its texts properly.
    wxString getSiteAbbr(int site) override { return site == 100 ? "PS" : site == 300 ? "FT" : "O'B"; }
    wxString getSiteName(int site) override { return wxString::Format("Site %d", site); }

    wxMutex lock;
    // Atomic because the tests read it without taking the lock.
    std::atomic<int> loads{0};
    // A site listed twice: its second insertion fails.
    bool twice = false;
};

class FakeWindows : public DatabaseWindowService
{
public:
    void beginBusy() override { ++busy; }
    void endBusy() override { --busy; }
    // An empty string means success. Any other text comes back to the caller of updateDatabase()
    // as its error, and the flag is that call's last argument, so a test picks the outcome through
    // it.
    wxString openDatabaseUpdate(SmartPointer<Connection>, bool flag) override
    {
        ++opened;
        return flag ? wxString() : wxString("cancelled");
    }
    // Calls to beginBusy() minus calls to endBusy(): zero after an activation shows that they were
    // paired.
    int busy = 0;
    int opened = 0;
};

// The pool is a singleton that outlives each test, so what SetUp() installs in it has to be taken
// out again in TearDown(), which GoogleTest runs even after a failed assertion.
class ActiveDatabase : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        ConnectionManager::setWaitTimings(10, 2000);
        pool->setLookupCache(&lookups);
        pool->setWindowService(&windows);
    }
    void TearDown() override
    {
        // The pool holds plain pointers to two members of this fixture. They are destroyed soon
        // after TearDown(), so the pool must have let go of them by then.
        pool->setLookupCache(nullptr);
        pool->setWindowService(nullptr);
        pool->renameActiveDatabase("");
        pool->clearConnections(true);
        ConnectionManager::setWaitTimings(50, 20000);
    }
    ConnectionManager* pool = ConnectionManager::inst();
    FakeLookups lookups;
    FakeWindows windows;
};

} // namespace

// The overloads that take a connection are checked against the table itself, through the separate
// session of db. The apostrophe in both name and value shows that each is quoted. The three writes
// to one key cover insertion, replacement and removal, since an empty value deletes the row.
TEST_F(ActiveDatabase, SettingsThroughAConnection)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase db;
    wxString name = addDatabase("Settings", db.name());
    wxString err;
    SmartPointer<Connection> c = pool->getConnection(name, err, false);
    ASSERT_FALSE(c.isNull());

    EXPECT_EQ(pool->getSetting(c, "absent", "dflt"), "dflt");
    EXPECT_EQ(pool->getSetting(c, "dbversion", ""), "300049");
    pool->setSetting(c, "it's", "Bob's");
    EXPECT_EQ(db.scalar("SELECT setting_value FROM settings WHERE setting_name='it''s'"), "Bob's");
    pool->setSetting(c, "it's", "second");
    EXPECT_EQ(pool->getSetting(c, "it's", ""), "second");
    pool->setSetting(c, "it's", "");
    EXPECT_EQ(db.scalar("SELECT count(*) FROM settings WHERE setting_name='it''s'"), "0");

    // Writing inside the caller's transaction leaves the transaction usable.
    c->execute(c->begin());
    // dbversion already has a row, so this is the replacing case. PostgreSQL refuses further
    // statements in a transaction once one has failed, so a failed attempt inside setSetting()
    // would show up in the SELECT 1 below.
    pool->setSetting(c, "dbversion", "300049");
    EXPECT_FALSE(c->execute("SELECT 1", err).isNull()) << err;
    EXPECT_FALSE(c->execute(c->commit(), err).isNull()) << err;
}

TEST_F(ActiveDatabase, NlplMultiplierIsAppliedToNoLimitRowsOnly)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase db;
    // Both tables get one no-limit row and one fixed-limit row, all with multiplier 2. After the
    // setting becomes 3 the first row reads 3 and the second still 2, hence "3,2".
    db.exec("INSERT INTO holdem_limit VALUES (1, 'NL', 0.5, 1, true, 2, 'USD'), (2, 'FL', 1, 2, false, 2, 'USD');"
            "INSERT INTO tourney_holdem_blinds VALUES (1, 'NL', 10, 20, true, 2), (2, 'FL', 10, 20, false, 2);");
    wxString name = addDatabase("Nlpl", db.name());
    wxString err;
    SmartPointer<Connection> c = pool->getConnection(name, err, false);
    pool->setSetting(c, "nlpl_mult", "3");
    EXPECT_EQ(db.scalar("SELECT string_agg(val_nlpl_mult::text, ',' ORDER BY id_limit) FROM holdem_limit"), "3,2");
    EXPECT_EQ(db.scalar("SELECT string_agg(val_nlpl_mult::text, ',' ORDER BY id_blinds) FROM tourney_holdem_blinds"),
              "3,2");

    // Created after the valid write, so the mention of nlpl_mult looked for below can come only
    // from the rejected one.
    LogCapture log;
    // The value is used in an UPDATE of the limit tables, so text that is not a number must not
    // get there. Both rows survive and the multipliers stay at 3 and 2.
    pool->setSetting(c, "nlpl_mult", "4; DELETE FROM holdem_limit");
    EXPECT_EQ(db.scalar("SELECT count(*) FROM holdem_limit"), "2");
    EXPECT_EQ(db.scalar("SELECT string_agg(val_nlpl_mult::text, ',' ORDER BY id_limit) FROM holdem_limit"), "3,2");
    EXPECT_NE(log.text().find("nlpl_mult"), std::string::npos);
}

TEST_F(ActiveDatabase, SettingsByNameAreCachedForTheActiveDatabase)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase db, other;
    wxString name = addDatabase("Cached", db.name());
    wxString otherName = addDatabase("NotActive", other.name());
    ASSERT_TRUE(pool->setActiveDatabase(name, false));

    EXPECT_EQ(pool->getSetting(name, "dbversion", ""), "300049");
    // An absent key is cached as absent: each reader gets its own default,
    // and writing a value that equals an earlier default still stores it.
    EXPECT_EQ(pool->getSetting(name, "Absent", "first"), "first");
    // Inserted through the test's own session, so the pool does not learn of it and goes on
    // answering from its cached absence.
    db.exec("INSERT INTO settings VALUES ('Absent', 'behind the cache')");
    EXPECT_EQ(pool->getSetting(name, "absent", "second"), "second") << "cache lookups ignore case";
    EXPECT_EQ(pool->getSetting(name, "absent", ""), "");
    db.exec("DELETE FROM settings WHERE setting_name='Absent'");
    pool->setSetting(name, "Absent", "first");
    EXPECT_EQ(db.scalar("SELECT setting_value FROM settings WHERE setting_name='Absent'"), "first");
    EXPECT_EQ(pool->getSetting(name, "absent", "second"), "first");

    // Writing the cached value again does not touch the table.
    db.exec("UPDATE settings SET setting_value='behind' WHERE setting_name='dbversion'");
    // The cache has held 300049 since the first read of this test, so the write is dropped as
    // unchanged and the text put there behind the cache survives.
    pool->setSetting(name, "dbversion", "300049");
    EXPECT_EQ(db.scalar("SELECT setting_value FROM settings WHERE setting_name='dbversion'"), "behind");

    pool->setSetting(name, "new key", "v1");
    EXPECT_EQ(db.scalar("SELECT setting_value FROM settings WHERE setting_name='new key'"), "v1");
    EXPECT_EQ(pool->getSetting(name, "new key", ""), "v1");

    // An empty value deletes the row; the key then reads as its default.
    pool->setSetting(name, "never read", "");
    EXPECT_EQ(pool->getSetting(name, "never read", "dflt"), "dflt");
    pool->setSetting(name, "new key", "");
    EXPECT_EQ(db.scalar("SELECT count(*) FROM settings WHERE setting_name='new key'"), "0");
    EXPECT_EQ(pool->getSetting(name, "new key", "dflt"), "dflt");

    // A write that fails does not stay in the cache.
    db.exec("ALTER TABLE settings RENAME TO settings_moved");
    // With the table renamed the statement fails. The table is back before the next read, so
    // getting the default there shows that the value is neither cached nor stored.
    pool->setSetting(name, "lost", "value");
    db.exec("ALTER TABLE settings_moved RENAME TO settings");
    EXPECT_EQ(pool->getSetting(name, "lost", "dflt"), "dflt");

    // Another database is read from its table each time.
    EXPECT_EQ(pool->getSetting(otherName, "k", "d1"), "d1");
    other.exec("INSERT INTO settings VALUES ('k', 'stored')");
    // The earlier miss with "d1" was not remembered, unlike a miss in the active database, so the
    // new row is seen at once.
    EXPECT_EQ(pool->getSetting(otherName, "k", "d2"), "stored");
}

TEST_F(ActiveDatabase, ActivationLoadsSettingsSitesAndWarmsThePool)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase db;
    // One row for each way a site can stand in the table. 100 has a differing abbreviation, which
    // becomes PS while its name stays. 300 has an empty one, which is left empty. 9 is not in
    // getSites() and is not touched. 400 is missing and gets inserted with the name and
    // abbreviation from the cache service.
    db.exec("INSERT INTO lookup_sites VALUES (100, 'XX', 'old'), (300, '', 'kept'), (9, 'Z', 'other');"
            "INSERT INTO settings VALUES ('day_start_offset', '5')");
    wxString name = addDatabase("Activate", db.name());
    LogCapture log;
    ASSERT_TRUE(pool->setActiveDatabase(name, false));
    EXPECT_EQ(pool->getActiveDatabase(), name);
    EXPECT_EQ(lookups.loads, 1);
    EXPECT_EQ(windows.busy, 0);
    // Activation leaves four unused connections ready in the pool. The forced activation further
    // down must reuse or replace them, not add to them.
    EXPECT_EQ(idleEntries(name), 4);
    EXPECT_EQ(GeneralOptions::dayStartOffset(), 5);
    EXPECT_NE(log.text().find("Database Version: 300049"), std::string::npos);
    EXPECT_EQ(db.scalar("SELECT string_agg(id_site || ':' || site_abbrev || ':' || site_name, ',' ORDER BY id_site) "
                        "FROM lookup_sites"),
              "9:Z:other,100:PS:old,300::kept,400:O'B:Site 400");

    // The same name again does nothing unless forced.
    ASSERT_TRUE(pool->setActiveDatabase(name, false));
    EXPECT_EQ(lookups.loads, 1);
    ASSERT_TRUE(pool->setActiveDatabase(name, true));
    EXPECT_EQ(lookups.loads, 2);
    EXPECT_EQ(idleEntries(name), 4);

    // The database-held general options are written to the active database.
    GeneralOptions::dayStartOffset(3);
    EXPECT_EQ(db.scalar("SELECT setting_value FROM settings WHERE setting_name='day_start_offset'"), "3");
    GeneralOptions::dayStartOffset(0);
    EXPECT_EQ(PostgresConnection::getDataPath(), dbtest::env("PGDATA", PostgresConnection::getDataPath().c_str()));
}

TEST_F(ActiveDatabase, ASiteThatCannotBeAddedLeavesTheConnectionUsable)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase db;
    db.exec("INSERT INTO settings VALUES ('day_start_offset', '4')");
    // The second insertion of 400 fails. The activation must still succeed, and the failed batch
    // must not leave an aborted transaction on a pooled connection, where the reads and writes
    // below would then fail.
    lookups.twice = true;
    wxString name = addDatabase("Activate", db.name());
    ASSERT_TRUE(pool->setActiveDatabase(name, false));
    EXPECT_EQ(db.scalar("SELECT count(*) FROM lookup_sites WHERE id_site = 400"), "0") << "the batch is undone whole";
    wxString value, error;
    // This overload returns whether the read worked and hands the value back separately, so a
    // missing setting still counts as success.
    EXPECT_TRUE(pool->getSetting(name, "no-such-setting", "none", value, error)) << error;
    EXPECT_TRUE(pool->setSetting(name, "filters-list:x", "A", error)) << error;
    EXPECT_EQ(db.scalar("SELECT setting_value FROM settings WHERE setting_name = 'filters-list:x'"), "A");
}

// Activating a database whose player indexes are the plain ones brings
// them to the current form in the background; the activation does not wait.
TEST_F(ActiveDatabase, ActivationBringsPlainPlayerIndexesUpToDateInTheBackground)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase db;
    // Replaces the index with one on id_player alone, under the same name, so the activation has
    // to judge it by its definition and not by its name.
    db.exec("DROP INDEX \"thhps:idx2-id_player\";"
            "CREATE INDEX \"thhps:idx2-id_player\" ON tourney_holdem_hand_player_statistics USING btree (id_player);");
    const wxString name = addDatabase("Plain index", db.name());
    LogCapture log;
    ASSERT_TRUE(pool->setActiveDatabase(name, false));
    // One deadline serves both waiting loops, so together they take about 30 seconds at most. A
    // loop may end by timeout, which is why a check of the result follows each.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (db.scalar("SELECT count(*) FROM pg_indexes WHERE indexname = 'thhps:idx2-id_player' AND indexdef LIKE "
                     "'% INCLUDE (%'") != "1" &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(db.scalar("SELECT indexdef FROM pg_indexes WHERE indexname = 'thhps:idx2-id_player'"),
              "CREATE INDEX \"thhps:idx2-id_player\" ON public.tourney_holdem_hand_player_statistics USING btree "
              "(id_player, \"position\") INCLUDE (id_blinds, id_hand, id_tourney, date_played, amt_won, flg_vpip)");
    // Done once: the job has ended with its log line.
    while (log.text().find("Index thhps:idx2-id_player of tourney_holdem_hand_player_statistics up to date") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_NE(log.text().find("Index thhps:idx2-id_player of tourney_holdem_hand_player_statistics up to date"), std::string::npos);
}

TEST_F(ActiveDatabase, ActivationOfADatabaseThatCannotBeOpenedFails)
{
    VLTEST_REQUIRE_PG();
    wxString name = addDatabase("Unreachable", "nothing", "postgres", 1);
    LogCapture log;
    EXPECT_FALSE(pool->setActiveDatabase(name, false));
    // The name becomes the active one even though the activation failed, so the return value is
    // what tells a caller whether the database can be used.
    EXPECT_EQ(pool->getActiveDatabase(), name);
    EXPECT_NE(log.text().find("Unable to connect to database.  Reason: Unable to login to database (nothing). Reason: "),
              std::string::npos)
        << log.text();
}

// One thread keeps taking the cache lock and then a connection, while two others force activations
// in opposite order: when one starts with the first database, the other starts with the second.
// Any lock order that differs between these paths can make them block each other.
TEST_F(ActiveDatabase, ConcurrentActivationsAndLookupsDoNotDeadlock)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase db1, db2;
    wxString first = addDatabase("One", db1.name());
    wxString second = addDatabase("Two", db2.name());
    std::atomic<bool> stop{false};
    auto lookupsRunning = std::async(std::launch::async, [&] {
        while (!stop)
            lookups.lookUp(pool->getActiveDatabase().empty() ? first : pool->getActiveDatabase());
    });
    auto activations = std::async(std::launch::async, [&] {
        for (int i = 0; i < 6; ++i)
            EXPECT_TRUE(pool->setActiveDatabase(i % 2 ? second : first, true));
    });
    auto otherActivations = std::async(std::launch::async, [&] {
        for (int i = 0; i < 6; ++i)
            EXPECT_TRUE(pool->setActiveDatabase(i % 2 ? first : second, true));
    });
    bool finished = activations.wait_for(std::chrono::seconds(60)) == std::future_status::ready &&
                    otherActivations.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    stop = true;
    if (!finished) {
        ADD_FAILURE() << "activation and lookups deadlocked";
        // Returning would hang: the destructor of a future from std::async waits for its thread,
        // and a deadlocked thread never ends. _Exit leaves the process without running
        // destructors.
        std::_Exit(1);
    }
    lookupsRunning.get();
    // Two threads with six forced activations each: none is skipped or merged, even when they
    // overlap.
    EXPECT_EQ(lookups.loads, 12);
}

TEST_F(ActiveDatabase, SchemaVersionCheckAndUpdateWindow)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase db;
    wxString name = addDatabase("Version", db.name());
    EXPECT_TRUE(pool->updatedDatabase(name));
    // The database is never activated here, so the changes made directly in its table are seen by
    // the next check and not hidden by the settings cache.
    db.exec("UPDATE settings SET setting_value='300048' WHERE setting_name='dbversion'");
    EXPECT_FALSE(pool->updatedDatabase(name));
    wxString err;
    EXPECT_FALSE(pool->updateDatabase(name, err, false));
    EXPECT_EQ(err, "cancelled");
    // Success is the window's answer alone: the stored version is still 300048 at this point.
    EXPECT_TRUE(pool->updateDatabase(name, err, true));
    EXPECT_EQ(windows.opened, 2);
    db.exec("UPDATE settings SET setting_value='abc' WHERE setting_name='dbversion'");
    EXPECT_FALSE(pool->updatedDatabase(name)) << "a version that is not a number reads as 0";
    db.exec("DELETE FROM settings WHERE setting_name='dbversion'");
    // A missing version row counts as up to date, while an unreadable one counts as outdated.
    EXPECT_TRUE(pool->updatedDatabase(name));
    EXPECT_NE(pool->getSize(name), "error");
    EXPECT_EQ(pool->getSize("NoSuchDatabase"), "error");
}

TEST_F(ActiveDatabase, RenameAndDestroy)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase keep, gone;
    wxString active = addDatabase("Before", keep.name());
    wxString doomed = addDatabase("Doomed", gone.name());
    ASSERT_TRUE(pool->setActiveDatabase(active, false));
    wxString err;
    {
        // Lives until the end of this block. The refusal must come while it is held, and the
        // second attempt succeeds because it has been released.
        SmartPointer<Connection> inUse = pool->getConnection(doomed, err, false);
        EXPECT_FALSE(pool->destroyDatabase(doomed, err));
        EXPECT_EQ(err, "Cannot delete a database that has active connections");
    }
    // Asked through the other database, since a session on the doomed one would itself be a
    // connection to it, and PostgreSQL does not drop a database that others are connected to.
    EXPECT_EQ(keep.scalar("SELECT count(*) FROM pg_database WHERE datname='" + gone.name() + "'"), "1");
    EXPECT_TRUE(pool->destroyDatabase(doomed, err)) << err;
    EXPECT_EQ(keep.scalar("SELECT count(*) FROM pg_database WHERE datname='" + gone.name() + "'"), "0");

    EXPECT_TRUE(pool->renameActiveDatabase("After"));
    EXPECT_EQ(pool->getActiveDatabase(), "After");
    // The warmed connections move to the new name with the rename, and none is left under the old
    // one.
    EXPECT_EQ(idleEntries("After"), 4);
    EXPECT_EQ(idleEntries("Before"), 0);
}

// These helpers take no database name and run on the active one, so the activation must come
// first.
TEST_F(ActiveDatabase, SqlShortcutsReadOneValueOrOneColumn)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase db;
    wxString name = addDatabase("Shortcuts", db.name());
    ASSERT_TRUE(pool->setActiveDatabase(name, false));

    wxString sql = "count(*) FROM lookup_positions";
    vlSQL::prependSelect(sql);
    EXPECT_EQ(sql, "SELECT count(*) FROM lookup_positions");
    wxString lower = "select 1";
    vlSQL::prependSelect(lower);
    // The word is put in front without looking at the text, so callers must pass statements that
    // lack it.
    EXPECT_EQ(lower, "SELECT select 1");

    // A value no query here returns, so it shows whether the output was written. It stays -5 both
    // when there are no rows and when the SQL fails.
    int value = -5;
    EXPECT_EQ(vlSQL::selectInt("count(*) FROM lookup_positions", value), "");
    EXPECT_EQ(value, 70);
    value = -5;
    EXPECT_EQ(vlSQL::selectInt("1 WHERE false", value), "No Results");
    EXPECT_EQ(vlSQL::selectInt("no_such_column FROM settings", value), "SQL Error");
    EXPECT_EQ(value, -5);

    Array<wxString> values;
    values.append("old");
    // A copy taken before the call: refilling values must not change what another holder of the
    // old array sees.
    Array<wxString> shared = values;
    EXPECT_EQ(vlSQL::selectStringArr("description FROM lookup_tourney_type ORDER BY id_type", values), "");
    ASSERT_EQ(values.getSize(), 4);
    EXPECT_EQ(values.access(1), "No Limit");
    ASSERT_EQ(shared.getSize(), 1);
    EXPECT_EQ(shared.access(0), "old");
    EXPECT_EQ(vlSQL::selectStringArr("1 WHERE false", values), "No Results");
    // No rows empties the array, whereas selectInt() leaves its output alone.
    EXPECT_EQ(values.getSize(), 0);
    // The failure text differs from the "SQL Error" of selectInt(), so a caller comparing texts
    // must use the right one.
    EXPECT_EQ(vlSQL::selectStringArr("nothing FROM nowhere", values), "SQL Err");
}
