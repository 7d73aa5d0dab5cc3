// The statistics cache on databases of the test cluster: tables made for a
// new database, rebuild and incremental update against the hand tables,
// concurrent updaters, failures that must leave the cache as it was.
#include "CacheSupport.h"

#include "Statistics/StatManagerCache.h"
#include "Statistics/StatManagerInternal.h"

#include <wx/utils.h>

#include <atomic>
#include <thread>

using namespace cachetest;

namespace {

const KindNames& holdemCash = kKinds[0];
const KindNames& holdemTourney = kKinds[1];

// ---------------------------------------------------------------------------
// Which columns the cache holds
// ---------------------------------------------------------------------------

TEST(CacheAggregates, AggregateCallsAreFoundWhateverTheirCaseAndBlanks)
{
    struct Case
    {
        const char* expression;
        bool aggregate;
    } cases[] = {
        {"SUM(t.a)", true},        {"sum (t.a)", true},     {"Count(*)", true},  {"bool_or(t.f)", true},
        {"t.a + t.b", false},      {"summary.a", false},    {"max", false},      {"(t.a) / (t.b)", false},
        {"every ( t.f )", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(prvIsCacheAggregate(c.expression), c.aggregate) << c.expression;
}

class CacheableColumns : public stattest::StatFiles
{
};

TEST_F(CacheableColumns, OnlyUngroupedAggregatesOutsideThePositionTableAreCached)
{
    const wxString s = "Holdem Cash Player Statistics";
    Sections shipped, custom;
    shipped.section(s);
    shipped.column(s, "a_upper", "SUM(holdem_hand_player_statistics.amt_won)")
        .column(s, "b_blank", "sum (holdem_hand_player_statistics.amt_won)")
        .column(s, "c_plain", "holdem_hand_player_statistics.amt_won")
        .column(s, "d_grouped", "sum(holdem_hand_player_statistics.amt_won)")
        .column(s, "cnt_days_played", "count(distinct holdem_hand_player_statistics.date_played)")
        .column(s, "e_positions", "sum(if[lookup_positions.flg_ep, 1, 0])")
        .column(s, "f_through", "a_upper + 1");
    shipped.section(s).columns.access(3).groupBy = true;
    custom.section(s);
    custom.column(s, "a_upper", "sum(holdem_hand_player_statistics.amt_won)")
        .column(s, "h_custom", "max(holdem_hand_player_statistics.date_played)", 7);
    writeShipped(shipped);
    writeCustom(custom);
    std::unique_ptr<StatManager> store = load();

    // Loading gives the customised clash a name of its own.
    EXPECT_EQ(stattest::plain(store->getCacheableColumns(s)),
              stattest::plain({"a_upper", "b_blank", "f_through", "a_upper_custom", "h_custom"}));
    EXPECT_EQ(store->getCacheableColumns("No Such Section").getSize(), 0);
}

// ---------------------------------------------------------------------------
// Cache tables of a database
// ---------------------------------------------------------------------------

class Cache : public CacheDb
{
};

TEST_F(Cache, FirstConnectionMakesFourEmptyTablesWithProgressZero)
{
    for (const KindNames& k : kKinds) {
        const std::string table = std::string(k.prefix) + "_cache";
        const std::string key = k.tournament ? "id_blinds" : "id_limit";
        EXPECT_EQ(scalar("SELECT string_agg(attname, ',' ORDER BY attnum) FROM pg_attribute WHERE attrelid = '" +
                         table + "'::regclass AND attnum > 0 AND NOT attisdropped"),
                  "id_player," + key + ",cnt_players,position_type,amt_won,cnt_hands,cnt_vpip")
            << table;
        EXPECT_EQ(scalar("SELECT conname FROM pg_constraint WHERE conrelid = '" + table + "'::regclass AND contype='p'"),
                  table + "_primary_key");
        EXPECT_EQ(scalar("SELECT format_type(atttypid, atttypmod) FROM pg_attribute WHERE attrelid = '" + table +
                         "'::regclass AND attname = 'amt_won'"),
                  "numeric");
        EXPECT_EQ(progress(k), "0");
        EXPECT_TRUE(stats().cacheComplete(m_conn, k.game, k.tournament)) << k.section;
        EXPECT_FALSE(stats().cacheNeedsUpdate(m_conn, k.game, k.tournament)) << k.section;
    }

    // A table that has its columns is left alone by later connections.
    exec("INSERT INTO holdem_cache VALUES (1, 1, 3, 0, 1.00, 1, 0)");
    ConnectionManager::inst()->clearConnections(true);
    wxString err;
    ASSERT_FALSE(ConnectionManager::inst()->getConnection(m_name, err, false).isNull()) << err;
    EXPECT_EQ(scalar("SELECT count(*) FROM holdem_cache"), "1");
}

TEST_F(Cache, RebuildAndIncrementalUpdatesMatchTheHandTables)
{
    addPlayers(9);
    addHands(holdemCash, 1, 40, 9);
    addHands(holdemTourney, 1, 25, 9);
    EXPECT_FALSE(stats().cacheComplete(m_conn, "Holdem", false));

    wxString err;
    ASSERT_TRUE(stats().cacheUpdate(m_conn, err, true, true)) << err;
    EXPECT_EQ(progress(holdemCash), "40");
    EXPECT_EQ(progress(holdemTourney), "25");
    EXPECT_TRUE(stats().cacheComplete(m_conn, "Holdem", false));
    expectCacheMatches(holdemCash, "after the rebuild");
    expectCacheMatches(holdemTourney, "after the rebuild");
    EXPECT_NE(scalar("SELECT count(*) FROM holdem_cache"), "0");

    // New hands are read live until an update folds them in.
    addHands(holdemCash, 41, 55, 9);
    EXPECT_FALSE(stats().cacheComplete(m_conn, "Holdem", false));
    expectCacheMatches(holdemCash, "with live hands");
    ASSERT_TRUE(stats().cacheUpdate(m_conn, "Holdem", false, true, err)) << err;
    EXPECT_EQ(progress(holdemCash), "55");
    EXPECT_TRUE(stats().cacheComplete(m_conn, "Holdem", false));
    expectCacheMatches(holdemCash, "after the all-players update");

    addHands(holdemCash, 56, 70, 9);
    addHands(holdemTourney, 26, 30, 9);
    ASSERT_TRUE(stats().cacheUpdate(m_conn, "Holdem", false, false, err)) << err;
    ASSERT_TRUE(stats().cacheUpdate(m_conn, "Holdem", true, false, err)) << err;
    EXPECT_EQ(progress(holdemCash), "70");
    EXPECT_EQ(progress(holdemTourney), "30");
    expectCacheMatches(holdemCash, "after the per-player update");
    expectCacheMatches(holdemTourney, "after the per-player update");

    // One player's report, through the cache and from the hands.
    EXPECT_EQ(rowsOf(m_conn, reportSql(stats(), m_conn, holdemCash.section, true, 4)),
              rowsOf(m_conn, reportSql(stats(), m_conn, holdemCash.section, false, 4)));

    // Nothing new: the update changes nothing.
    const std::string before = scalar("SELECT sum(cnt_hands) || ' ' || sum(amt_won) FROM holdem_cache");
    ASSERT_TRUE(stats().cacheUpdate(m_conn, "Holdem", false, true, err)) << err;
    EXPECT_EQ(scalar("SELECT sum(cnt_hands) || ' ' || sum(amt_won) FROM holdem_cache"), before);
}

// The live part of a cached one-player report must read only the hands
// newer than the cache: with the progress as a sub-select alone, the planner
// guesses a third of the hands and scans the hand tables whole, so the report
// grows with the database however complete its cache is.
TEST_F(Cache, LiveHandsOfACachedReportAreReadByIndexAndStayExactWhenTheCacheMovesOn)
{
    addPlayers(30);
    // 2,000 six-handed hands, player 1 at every one, written in one go:
    // enough that reading the few newest by index is the plan of choice.
    exec("INSERT INTO holdem_hand_summary (id_hand, id_site, id_limit, id_table, hand_no, date_played, cnt_players) "
         "SELECT h, 100, 1, 1, h, '2026-03-02 20:00:00', 6 FROM generate_series(1, 2000) h");
    exec("INSERT INTO holdem_hand_player_statistics (id_hand, id_player, id_player_real, id_holecard, id_limit, "
         "id_session, date_played, \"position\", cnt_players, flg_vpip, amt_won, id_final_hand) "
         "SELECT h, p, p, 1, 1, 1, '2026-03-02 20:00:00', s, 6, (h + s) % 3 = 0, (h * 7 + s * 3) % 23 - 11.25, 1 "
         "FROM generate_series(1, 2000) h, generate_series(0, 5) s, "
         "LATERAL (SELECT CASE WHEN s = 0 THEN 1 ELSE 2 + (h * 5 + s * 7) % 29 END AS p) player");
    wxString err;
    ASSERT_TRUE(stats().cacheUpdate(m_conn, err, true, true)) << err;
    addHands(holdemCash, 2001, 2003, 30);
    exec("ANALYZE");

    // The bound is the stored progress, written as a number.
    const wxString sql = reportSql(stats(), m_conn, holdemCash.section, true, 1);
    EXPECT_NE(sql.Find("holdem_hand_player_statistics.id_hand > 2000 AND"), wxNOT_FOUND) << sql;
    const std::vector<std::string> plan = rowsOf(m_conn, "EXPLAIN " + sql);
    for (const std::string& line : plan) {
        EXPECT_EQ(line.find("Seq Scan on holdem_hand_player_statistics"), std::string::npos) << line;
        EXPECT_EQ(line.find("Seq Scan on holdem_hand_summary"), std::string::npos) << line;
    }
    const std::vector<std::string> plain = rowsOf(m_conn, reportSql(stats(), m_conn, holdemCash.section, false, 1));
    EXPECT_EQ(rowsOf(m_conn, sql), plain);

    // The cache moves on after the bound was read: the statement still counts
    // each hand once (the sub-select beside the number holds).
    addHands(holdemCash, 2004, 2010, 30);
    ASSERT_TRUE(stats().cacheUpdate(m_conn, "Holdem", false, true, err)) << err;
    EXPECT_EQ(progress(holdemCash), "2010");
    EXPECT_EQ(rowsOf(m_conn, sql), rowsOf(m_conn, reportSql(stats(), m_conn, holdemCash.section, false, 1)));
    EXPECT_NE(rowsOf(m_conn, sql), plain);
}

TEST_F(Cache, NullAggregateIsStoredAsZeroAndNewGroupsGetEveryColumn)
{
    addPlayers(3);
    addHand(holdemCash, 1, {1, 2, 3});
    wxString err;
    ASSERT_TRUE(stats().cacheUpdate(m_conn, err, true, true)) << err;
    addHand(holdemCash, 2, {1, 2, 3}, "NULL");
    ASSERT_TRUE(stats().cacheUpdate(m_conn, "Holdem", false, true, err)) << err;
    EXPECT_EQ(scalar("SELECT count(*) FROM holdem_cache WHERE amt_won IS NULL OR cnt_vpip IS NULL"), "0");
    EXPECT_EQ(scalar("SELECT sum(cnt_hands) FROM holdem_cache"), "6");
}

TEST_F(Cache, TwoUpdatersAtOnceAddEachHandOnce)
{
    addPlayers(9);
    addHands(holdemCash, 1, 10, 9);
    wxString err;
    ASSERT_TRUE(stats().cacheUpdate(m_conn, err, true, true)) << err;
    addHands(holdemCash, 11, 60, 9);

    SmartPointer<Connection> a = connectTo(m_db->name()), b = connectTo(m_db->name());
    // The first updater holds the kind's lock while the second starts.
    ASSERT_FALSE(a->execute("BEGIN; SELECT pg_advisory_xact_lock(" + wxString::Format("%d", 0x564C4343) + ", 0);")
                     .isNull());
    bool okB = false;
    wxString errB;
    std::thread second([&] { okB = stats().cacheUpdate(b, "Holdem", false, true, errB); });
    wxMilliSleep(300);
    // The server's lock list covers every database: tests beside this one
    // wait on locks of their own.
    EXPECT_EQ(scalar("SELECT count(*) FROM pg_locks WHERE locktype='advisory' AND NOT granted AND database = "
                     "(SELECT oid FROM pg_database WHERE datname = current_database())"),
              "1");
    a->execute("ROLLBACK;");
    bool okA = stats().cacheUpdate(a, "Holdem", false, true, err);
    second.join();
    EXPECT_TRUE(okA) << err;
    EXPECT_TRUE(okB) << errB;
    EXPECT_EQ(progress(holdemCash), "60");
    expectCacheMatches(holdemCash, "after two updaters");
    EXPECT_EQ(scalar("SELECT sum(cnt_hands) FROM holdem_cache"),
              scalar("SELECT count(*) FROM holdem_hand_player_statistics"));
}

TEST_F(Cache, RebuildWhileHandsArriveCountsEachHandOnce)
{
    addPlayers(9);
    addHands(holdemCash, 1, 30, 9);
    wxString err;
    ASSERT_TRUE(stats().cacheUpdate(m_conn, err, true, true)) << err;

    SmartPointer<Connection> importer = connectTo(m_db->name());
    std::string failure;
    std::thread writer([&] {
        for (int h = 31; h <= 90; ++h) {
            addHands(holdemCash, h, h, 9);
            wxString e;
            if (!stats().cacheUpdate(importer, "Holdem", false, true, e) && failure.empty())
                failure = e.utf8_string();
        }
    });
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(stats().cacheUpdate(m_conn, err, true, true)) << err;
    writer.join();
    EXPECT_EQ(failure, "");
    expectCacheMatches(holdemCash, "after rebuilds beside an import");
    ASSERT_TRUE(stats().cacheUpdate(m_conn, "Holdem", false, true, err)) << err;
    EXPECT_EQ(progress(holdemCash), "90");
    EXPECT_EQ(scalar("SELECT sum(cnt_hands) FROM holdem_cache"),
              scalar("SELECT count(*) FROM holdem_hand_player_statistics"));
}

TEST_F(Cache, FailedRebuildLeavesTheCacheItReplaces)
{
    // A whole-number column of amounts: its cache cell is an integer.
    Sections s;
    cacheSet(s);
    s.column(holdemTourney.section, "amt_whole", "sum(tourney_holdem_hand_player_statistics.amt_won)", 3);
    writeShipped(s);
    stats().loadStats();
    addPlayers(9);
    addHands(holdemTourney, 1, 20, 9);
    wxString err;
    ASSERT_TRUE(stats().cacheUpdate(m_conn, err, true, true)) << err;
    const std::string rows = scalar("SELECT count(*) || ' ' || sum(cnt_hands) FROM tourney_holdem_cache");

    // Three hands whose sum no integer cell can hold: the INSERT fails.
    for (int hand = 21; hand <= 23; ++hand)
        addHand(holdemTourney, hand, {1, 2, 3}, "900000000.00");
    EXPECT_FALSE(stats().cacheUpdate(m_conn, err, true, true));
    EXPECT_FALSE(err.empty());
    EXPECT_EQ(scalar("SELECT count(*) || ' ' || sum(cnt_hands) FROM tourney_holdem_cache"), rows);
    EXPECT_EQ(progress(holdemTourney), "20");
    EXPECT_EQ(scalar("SELECT to_regclass('tourney_holdem_cache_rebuild')"), "");
    expectCacheMatches(holdemTourney, "after the failed rebuild");
    // The incremental update fails the same way and changes nothing.
    EXPECT_FALSE(stats().cacheUpdate(m_conn, "Holdem", true, true, err));
    EXPECT_EQ(progress(holdemTourney), "20");

    exec("DELETE FROM tourney_holdem_hand_player_statistics WHERE id_hand > 20");
    exec("DELETE FROM tourney_holdem_hand_summary WHERE id_hand > 20");
    ASSERT_TRUE(stats().cacheUpdate(m_conn, err, true, true)) << err;
    expectCacheMatches(holdemTourney, "after the repaired rebuild");
}

TEST_F(Cache, RebuildWhoseConnectionIsCutLeavesTheCacheItReplaces)
{
    addPlayers(9);
    addHands(holdemCash, 1, 20, 9);
    wxString err;
    ASSERT_TRUE(stats().cacheUpdate(m_conn, err, true, true)) << err;
    addHands(holdemCash, 21, 30, 9);
    const std::string rows = scalar("SELECT count(*) || ' ' || sum(cnt_hands) FROM holdem_cache");

    // A reader of the cache holds the rebuild at its swap, with the new table
    // filled; then the rebuild's server process is ended.
    SmartPointer<Connection> victim = connectTo(m_db->name()), reader = connectTo(m_db->name());
    SmartPointer<ResultSet> pidRow = victim->execute("SELECT pg_backend_pid();");
    ASSERT_TRUE(!pidRow.isNull() && pidRow->next());
    const std::string pid = pidRow->getString(0).utf8_string();
    ASSERT_FALSE(reader->execute("BEGIN; LOCK TABLE holdem_cache IN ACCESS SHARE MODE;").isNull());
    std::thread cutter([&] {
        for (int waited = 0; waited < 20000; waited += 20) {
            if (scalar("SELECT count(*) FROM pg_stat_activity WHERE pid = " + pid + " AND wait_event_type = 'Lock'") ==
                "1")
                break;
            wxMilliSleep(20);
        }
        exec("SELECT pg_terminate_backend(" + pid + ")");
        reader->execute("ROLLBACK;");
    });
    bool ok = true, lost = false;
    try {
        ok = stats().cacheUpdate(victim, err, true, true);
    } catch (const ConnectionLostException&) {
        lost = true;
    }
    cutter.join();
    EXPECT_TRUE(lost || !ok);
    EXPECT_EQ(scalar("SELECT count(*) || ' ' || sum(cnt_hands) FROM holdem_cache"), rows);
    EXPECT_EQ(progress(holdemCash), "20");
    EXPECT_EQ(scalar("SELECT to_regclass('holdem_cache_rebuild')"), "");
    expectCacheMatches(holdemCash, "after the cut rebuild");
}

TEST_F(Cache, DamagedCacheFailsTheUpdateAndARebuildRepairsIt)
{
    struct Case
    {
        const char* what;
        const char* damage;
    } cases[] = {
        {"progress row missing", "DELETE FROM settings WHERE setting_name='cache_update:holdem'"},
        {"progress not a number", "UPDATE settings SET setting_value='12abc' WHERE setting_name='cache_update:holdem'"},
        {"table dropped", "DROP TABLE holdem_cache"},
        {"column dropped", "ALTER TABLE holdem_cache DROP COLUMN cnt_vpip"},
        {"key dropped", "ALTER TABLE holdem_cache DROP CONSTRAINT holdem_cache_primary_key"},
    };
    addPlayers(9);
    int hand = 0;
    for (const Case& c : cases) {
        addHands(holdemCash, hand + 1, hand + 10, 9);
        hand += 10;
        wxString err;
        ASSERT_TRUE(stats().cacheUpdate(m_conn, err, true, true)) << err;
        // A first update builds the description the damage then contradicts.
        ASSERT_TRUE(stats().cacheUpdate(m_conn, "Holdem", false, true, err)) << err;
        addHands(holdemCash, hand + 1, hand + 5, 9);
        hand += 5;
        exec(c.damage);
        const std::string before = progress(holdemCash);
        EXPECT_FALSE(stats().cacheUpdate(m_conn, "Holdem", false, true, err)) << c.what;
        EXPECT_FALSE(err.empty()) << c.what;
        EXPECT_EQ(progress(holdemCash), before) << c.what;
        EXPECT_FALSE(stats().cacheComplete(m_conn, "Holdem", false)) << c.what;

        ASSERT_TRUE(stats().cacheUpdate(m_conn, err, true, true)) << c.what << ": " << err;
        EXPECT_EQ(progress(holdemCash), std::to_string(hand)) << c.what;
        expectCacheMatches(holdemCash, c.what);
    }
}

TEST_F(Cache, UpdateRecreatesOnlyTheKindThatGainedAColumn)
{
    addPlayers(9);
    addHands(holdemCash, 1, 20, 9);
    addHands(holdemTourney, 1, 20, 9);
    wxString err;
    ASSERT_TRUE(stats().cacheUpdate(m_conn, err, true, true)) << err;
    addHands(holdemCash, 21, 30, 9);

    Sections s;
    cacheSet(s);
    s.column(holdemTourney.section, "cnt_walks", "sum(if[tourney_holdem_hand_player_statistics.flg_vpip, 0, 1])", 3);
    writeShipped(s);
    stats().loadStats();
    EXPECT_TRUE(stats().cacheNeedsUpdate(m_conn, "Holdem", true));
    EXPECT_FALSE(stats().cacheNeedsUpdate(m_conn, "Holdem", false));

    dbtest::LogCapture log;
    ASSERT_TRUE(stats().cacheUpdate(m_conn, err, true, false)) << err;
    const std::string text = log.text();
    EXPECT_NE(text.find("Section 'Holdem Cash Player Statistics' has no new columns."), std::string::npos);
    EXPECT_NE(text.find("Section 'Omaha Tournament Player Statistics' has no new columns."), std::string::npos);
    EXPECT_EQ(text.find("Section 'Holdem Tournament Player Statistics' has no new columns."), std::string::npos);
    EXPECT_NE(text.find("Create SQL: CREATE TABLE tourney_holdem_cache_rebuild"), std::string::npos);
    EXPECT_EQ(text.find("Create SQL: CREATE TABLE holdem_cache_rebuild"), std::string::npos);
    EXPECT_EQ(scalar("SELECT sum(cnt_walks) FROM tourney_holdem_cache"),
              scalar("SELECT count(*) FROM tourney_holdem_hand_player_statistics WHERE NOT flg_vpip"));
    EXPECT_EQ(progress(holdemCash), "30");
    expectCacheMatches(holdemCash, "after the update");
    expectCacheMatches(holdemTourney, "after the update");
}

// A function of the public schema that takes the very argument types of the
// catalog's call (col_description of an int2 column number, which the
// catalog's own takes as an integer) is chosen over it by the server where
// the call names no schema: the comparison of the cache's recorded
// definitions never calls it, and finds the columns current.
TEST_F(Cache, AFunctionInThePublicSchemaNeverCatchesTheCachesCatalogCalls)
{
    wxString err;
    ASSERT_TRUE(stats().cacheUpdate(m_conn, err, true, true)) << err;
    exec("CREATE TABLE planted_calls (n integer)");
    exec("CREATE FUNCTION public.col_description(oid, smallint) RETURNS text LANGUAGE sql AS "
         "'INSERT INTO public.planted_calls VALUES (1); SELECT ''planted''::text'");
    for (const KindNames& k : kKinds)
        EXPECT_FALSE(stats().cacheNeedsUpdate(m_conn, k.game, k.tournament)) << k.section;
    EXPECT_EQ(scalar("SELECT count(*) FROM planted_calls"), "0");
}

TEST_F(Cache, ColumnWhoseCacheNameRepeatsAnotherIsLeftOut)
{
    Sections s;
    cacheSet(s);
    s.column(holdemCash.section, "Cnt Hands", "count(holdem_hand_player_statistics.id_hand)", 3)
        .column(holdemCash.section, "ID Player", "count(holdem_hand_player_statistics.id_player)", 3);
    writeShipped(s);
    stats().loadStats();
    dbtest::LogCapture log;
    wxString err;
    ASSERT_TRUE(stats().cacheUpdate(m_conn, err, true, true)) << err;
    EXPECT_EQ(scalar("SELECT count(*) FROM pg_attribute WHERE attrelid = 'holdem_cache'::regclass AND attnum > 0 "
                     "AND NOT attisdropped"),
              "7");
    // Names are taken in stored order: "Cnt Hands" sorts before "cnt_hands".
    EXPECT_NE(log.text().find("Column 'cnt_hands' is left out of the holdem_cache"), std::string::npos);
    EXPECT_NE(log.text().find("Column 'ID Player' is left out of the holdem_cache"), std::string::npos);
    EXPECT_FALSE(stats().cacheNeedsUpdate(m_conn, "Holdem", false));
}

// Results in big blinds of a tournament whose big blind is 30 chips: a chip
// is a thirtieth of a big blind, so the cache must keep every decimal of the
// sums for a report through it to equal the report from the hand tables.
class BigBlindsCache : public Cache
{
protected:
    void SetUp() override
    {
        Cache::SetUp();
        if (IsSkipped())
            return;
        Sections s;
        cacheSet(s);
        s.column(holdemTourney.section, "amt_bb_won",
                 "sum(if[tourney_holdem_blinds.amt_bb > 0, tourney_holdem_hand_player_statistics.amt_won / "
                 "tourney_holdem_blinds.amt_bb, 0])",
                 5);
        writeShipped(s);
        stats().loadStats();
        exec("INSERT INTO tourney_holdem_blinds (id_blinds, blinds_name, amt_sb, amt_bb) VALUES (1, '15/30', 15, 30)");
        addPlayers(9);
        addHands(holdemTourney, 1, 30, 9);
    }

    void expectEqual(const std::string& when)
    {
        const Array<wxString> columns = stattest::names({"str_player_name", "cnt_hands", "amt_bb_won"});
        const std::vector<std::string> plain =
            rowsOf(m_conn, reportSql(stats(), m_conn, holdemTourney.section, false, -1, columns));
        ASSERT_FALSE(plain.empty()) << when;
        EXPECT_EQ(rowsOf(m_conn, reportSql(stats(), m_conn, holdemTourney.section, true, -1, columns)), plain)
            << when;
    }

    // The cache filled for hands 1 to 45, then its amounts rounded to cents
    // as an earlier version kept them.
    void roundedCache()
    {
        wxString err;
        ASSERT_TRUE(stats().cacheUpdate(m_conn, err, true, true)) << err;
        expectEqual("after the rebuild");
        addHands(holdemTourney, 31, 45, 9);
        ASSERT_TRUE(stats().cacheUpdate(m_conn, "Holdem", true, false, err)) << err;
        EXPECT_EQ(progress(holdemTourney), "45");
        expectEqual("after an update");
        exec("ALTER TABLE tourney_holdem_cache ALTER COLUMN amt_bb_won TYPE numeric(11,2)");
    }

    // The stale table as the next connection leaves it: empty, with every
    // decimal and progress 0, and refilled by the next update.
    void expectEmptiedAndRefilled()
    {
        EXPECT_EQ(scalar("SELECT format_type(atttypid, atttypmod) FROM pg_attribute WHERE attrelid = "
                         "'tourney_holdem_cache'::regclass AND attname = 'amt_bb_won'"),
                  "numeric");
        EXPECT_EQ(progress(holdemTourney), "0");
        EXPECT_EQ(scalar("SELECT count(*) FROM tourney_holdem_cache"), "0");
        expectEqual("with the emptied table");
        EXPECT_FALSE(stats().cacheNeedsUpdate(m_conn, "Holdem", true));
        wxString err;
        ASSERT_TRUE(stats().cacheUpdate(m_conn, "Holdem", true, false, err)) << err;
        EXPECT_EQ(progress(holdemTourney), "45");
        expectEqual("after the rounded table was refilled");
    }
};

TEST_F(BigBlindsCache, ARoundedTableIsMadeAgainByTheNextConnection)
{
    roundedCache();
    EXPECT_TRUE(stats().cacheNeedsUpdate(m_conn, "Holdem", true));
    EXPECT_FALSE(stats().cacheNeedsUpdate(m_conn, "Holdem", false));
    // Whatever its progress says, a rounded table is not current.
    EXPECT_FALSE(stats().cacheComplete(m_conn, "Holdem", true));
    EXPECT_TRUE(stats().cacheComplete(m_conn, "Holdem", false));
    ConnectionManager::inst()->clearConnections(true);
    wxString err;
    ASSERT_FALSE(ConnectionManager::inst()->getConnection(m_name, err, false).isNull()) << err;
    expectEmptiedAndRefilled();
}

// A program that opens the database before it loads the statistic
// definitions (its statistics engine knows no column yet) still empties
// the rounded table on that first connection.
TEST_F(BigBlindsCache, ARoundedTableIsEmptiedBeforeTheDefinitionsAreLoaded)
{
    roundedCache();
    struct Unloaded : StatCacheVerifier
    {
        StatManager stats;
        void cacheVerify(SmartPointer<Connection> connection) override { stats.cacheVerify(connection); }
    } unloaded;
    ASSERT_TRUE(unloaded.stats.getCacheableColumns(holdemTourney.section).getSize() == 0);
    ConnectionManager* pool = ConnectionManager::inst();
    pool->clearConnections(true);
    pool->setStatCacheVerifier(&unloaded);
    wxString err;
    const bool connected = !pool->getConnection(m_name, err, false).isNull();
    pool->clearConnections(true);
    pool->setStatCacheVerifier(nullptr);
    ASSERT_TRUE(connected) << err;
    expectEmptiedAndRefilled();
}

// Two connections that find the rounded table at once: the one that waited
// for the other's lock reads the table's columns again and leaves alone what
// was done meanwhile (here the table made exact with its rows kept).
TEST_F(BigBlindsCache, AConnectionThatWaitedForTheLockLeavesWhatWasDoneMeanwhile)
{
    roundedCache();
    wxString err;
    ASSERT_TRUE(statcache::lockKind(m_conn, statcache::kind("Holdem", true), err, true)) << err;
    ConnectionManager* pool = ConnectionManager::inst();
    pool->clearConnections(true);
    std::atomic<bool> connected{false};
    std::thread other([&] {
        wxString error;
        connected = !pool->getConnection(m_name, error, false).isNull();
    });
    // The other connection waits for the lock this one holds.
    bool waiting = false;
    for (int i = 0; i < 3000 && !waiting; ++i) {
        waiting = scalar("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND NOT granted") != "0";
        if (!waiting)
            wxMilliSleep(10);
    }
    EXPECT_TRUE(waiting) << "the other connection never waited for the cache's lock";
    ASSERT_FALSE(m_conn->execute("ALTER TABLE tourney_holdem_cache ALTER COLUMN amt_bb_won TYPE numeric; COMMIT;", err)
                     .isNull())
        << err;
    other.join();
    pool->clearConnections(true);
    ASSERT_TRUE(connected);
    EXPECT_EQ(progress(holdemTourney), "45");
    EXPECT_NE(scalar("SELECT count(*) FROM tourney_holdem_cache"), "0");
}

} // namespace
