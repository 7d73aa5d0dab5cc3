// Rebuilding the statistics cache tables to the current definitions, and the
// check that every new pooled connection runs.
//
// A kind is replaced in one transaction under its advisory lock: the new
// table is built under a name of its own, filled with the hands up to the
// bound read first, given its key, and then swapped in with its progress
// row. A failure anywhere rolls the whole kind back, so reports keep reading
// the old table and its progress until a rebuild succeeds; readers of the
// table wait only for the swap.
#include "Statistics/StatManager.h"
#include "Statistics/StatManagerCache.h"
#include "Statistics/StatManagerInternal.h"

#include "Database/PostgresConnection.h"
#include "Foundation/Log.h"
#include "Foundation/TextUtil.h"

using namespace statcache;

namespace {

const wxString kSource = "StatManager";

// Drops the table when it exists (without the server's notice when not).
bool dropTable(SmartPointer<Connection> conn, const wxString& table, wxString& err)
{
    SmartPointer<ResultSet> rows = conn->execute("SELECT to_regclass('" + table + "') IS NOT NULL;", err);
    if (rows.isNull())
        return false;
    if (!rows->next() || !rows->getBool(0))
        return true;
    return !conn->execute("DROP TABLE " + table + ";", err).isNull();
}

// Replaces the kind's table by one with the given columns, filled (populate)
// with every hand up to the newest, or empty with progress 0.
bool rebuildKind(StatManager& stats, SmartPointer<Connection> conn, const Kind& k, const Array<wxString>& columns,
                 const Array<int>& types, bool populate, std::atomic<int>& counter, wxString& err)
{
    const wxString table = k.prefix + "_cache";
    const wxString building = k.prefix + "_cache_rebuild";

    wxString create = "CREATE TABLE " + building + " (id_player integer NOT NULL, " + k.keyColumn +
                      " integer NOT NULL, cnt_players integer NOT NULL,";
    for (int i = 0; i < columns.getSize(); ++i)
        create += " " + prvFixColumnName(columns.access(i)) + " " + sqlType(types.access(i)) + ",";
    create.RemoveLast();
    create += ");";
    logMessage(kSource, "Create SQL: " + create);

    // Statements are made before anything changes.
    wxString insert;
    if (populate) {
        const wxString select = aggregation(stats, conn, k, columns, false, err);
        if (select.empty())
            return false;
        insert = wxReplace(mergeStatement(k, building, columns, types, false), "{sql}", select);
    }

    if (conn->execute(conn->begin(), err).isNull())
        return false;
    auto fail = [&]() {
        abandon(conn);
        return false;
    };
    long long bound = 0;
    if (!lockKind(conn, k, err))
        return fail();
    if (populate && !newestHand(conn, k, bound, err))
        return fail();
    // The new table lives in this transaction only, so no earlier one is left.
    // Its columns carry the digests of the definitions they are built by.
    if (conn->execute(create, err).isNull() ||
        (columns.getSize() > 0 && conn->execute(recordDigests(stats, k, building, columns, types), err).isNull()))
        return fail();

    if (populate && bound == 0)
        logMessage(kSource, "Skipping caching from " + k.section + ".  There are no hands to cache.");
    if (populate && bound > 0) {
        // One statement over every player: the server reads the hands once
        // and aggregates them in one pass, where a statement per player
        // would look each player's hands up again through the index.
        logMessage(kSource, "Executing Cache Query: " + wxReplace(wxReplace(insert, "\r", ""), "\n", " "));
        counter = 0;
        if (runSingle(conn, fill(insert, 0, bound, 0), err).isNull())
            return fail();
        logMessage(kSource, "Population of table complete.");
    }

    // The key, then the swap: the old table goes only now, with the new one
    // and its progress committed together.
    if (conn->execute("ALTER TABLE ONLY " + building + " ADD CONSTRAINT " + building + "_primary_key PRIMARY KEY (id_player, " +
                          k.keyColumn + ", cnt_players, position_type);",
                      err)
            .isNull() ||
        !dropTable(conn, table, err) ||
        conn->execute("ALTER TABLE " + building + " RENAME TO " + table + ";", err).isNull() ||
        conn->execute("ALTER TABLE " + table + " RENAME CONSTRAINT " + building + "_primary_key TO " + table +
                          "_primary_key;",
                      err)
            .isNull())
        return fail();
    logMessage(kSource, "Cache successfully updated.");
    logMessage(kSource, "Cache analyzing beginning.");
    if (conn->execute("ANALYZE " + table + ";", err).isNull())
        return fail();
    logMessage(kSource, "Cache analyzing ended.");
    if (!writeProgress(conn, k, bound, err))
        return fail();
    if (!finish(conn, err)) {
        abandon(conn);
        return false;
    }
    return true;
}

} // namespace

bool StatManager::cacheUpdate(SmartPointer<Connection> conn, wxString& err, bool populate, bool force)
{
    if (conn.isNull()) {
        err = "Unable to update cache for null connection";
        return false;
    }
    bool changed = false;
    for (int i = 0; i < kKinds; ++i) {
        const Kind k = kind(i);
        if (!force && !cacheNeedsUpdate(conn, k.game, k.tournament)) {
            if (!populate)
                continue;
            logMessage(kSource,
                       "Section '" + k.section + "' has no new columns.  Cache will be updated incrementally.");
            if (!cacheUpdate(conn, k.game, k.tournament, false, err))
                return false;
            if (conn->execute("ANALYZE " + k.prefix + "_cache;", err).isNull())
                return false;
            continue;
        }

        wxString ignored;
        const Array<wxString> oldFields = getDatabaseTableFields(k.prefix + "_cache", ignored, conn);
        Array<int> types;
        const Array<wxString> columns = tableColumns(*this, k, &types);
        if (!rebuildKind(*this, conn, k, columns, types, populate, m_cacheCounter, err))
            return false;
        // Descriptions built for the old table name columns it may lack.
        dropCacheInfo(conn->getDatabaseName(), k.game, k.tournament);

        bool same = oldFields.getSize() == columns.getSize() + 3;
        for (int c = 0; same && c < columns.getSize(); ++c)
            same = oldFields.access(c + 3) == prvFixColumnName(columns.access(c));
        changed = changed || !same;
    }
    if (changed)
        loadStats();
    return true;
}

namespace {

// The table's columns that hold rounded amounts, as an ALTER TABLE's list
// turning them into plain numeric ("" for none); false when they cannot be read.
bool roundedColumns(SmartPointer<Connection> conn, const wxString& table, wxString& alter, wxString& err)
{
    SmartPointer<ResultSet> rows = conn->execute(
        "SELECT attname FROM pg_catalog.pg_attribute WHERE attrelid = to_regclass('" + table + "') AND " +
            kRoundedAmount + " ORDER BY attnum;",
        err);
    if (rows.isNull())
        return false;
    alter.clear();
    while (rows->next())
        alter += (alter.empty() ? " ALTER COLUMN " : ", ALTER COLUMN ") +
                 PostgresConnection::quoteIdentifier(rows->getString(0)) + " TYPE numeric";
    return true;
}

// Empties a kind's table whose amounts were rounded by an earlier version
// and gives its amount columns every decimal, with progress 0, under the
// kind's lock: reports through it then read every hand from the hand
// tables until the next update refills it. The table's columns are the ones
// it has, so this needs no statistic definitions (a program may open the
// database before it loads them).
bool clearRoundedKind(SmartPointer<Connection> conn, const Kind& k, wxString& err)
{
    const wxString table = k.prefix + "_cache";
    wxString alter;
    if (!roundedColumns(conn, table, alter, err))
        return false;
    if (alter.empty())
        return true;
    // Read again under the lock: a connection that verified the cache at
    // the same time may have emptied it already, and an update since then
    // is not undone.
    if (!lockKind(conn, k, err, true) || !roundedColumns(conn, table, alter, err)) {
        abandon(conn);
        return false;
    }
    if (alter.empty())
        return finish(conn, err);
    if (conn->execute("TRUNCATE " + table + ";", err).isNull() ||
        conn->execute("ALTER TABLE " + table + alter + ";", err).isNull() || !writeProgress(conn, k, 0, err, true)) {
        abandon(conn);
        return false;
    }
    logMessage(kSource, "The " + table + " held amounts rounded to a fixed precision: emptied for the next update.");
    return true;
}

// Empties a kind's table that holds columns under another definition than
// the loaded one (or under none recorded) and records the loaded
// definitions' digests, with progress 0, under the kind's lock: reports
// through it read every hand from the hand tables, and the status line says
// that it is to be rebuilt, until the next update refills it.
bool clearStaleKind(StatManager& stats, SmartPointer<Connection> conn, const Kind& k, bool& cleared, wxString& err)
{
    cleared = false;
    Array<wxString> stale;
    if (!staleColumns(stats, conn, k, stale, err))
        return false;
    if (stale.getSize() == 0)
        return true;
    // Read again under the lock: another connection may have done it.
    if (!lockKind(conn, k, err, true) || !staleColumns(stats, conn, k, stale, err)) {
        abandon(conn);
        return false;
    }
    if (stale.getSize() == 0)
        return finish(conn, err);
    const wxString table = k.prefix + "_cache";
    const Array<wxString> held = stats.cacheGetCachedColumns(conn, k.game, k.tournament);
    Array<int> types;
    for (int i = 0; i < held.getSize(); ++i)
        types.append(stats.getColumnType(k.section, held.access(i)));
    if (conn->execute("TRUNCATE " + table + ";", err).isNull() ||
        conn->execute(recordDigests(stats, k, table, held, types), err).isNull() ||
        !writeProgress(conn, k, 0, err, true)) {
        abandon(conn);
        return false;
    }
    wxString names;
    for (int i = 0; i < stale.getSize(); ++i)
        names += (i ? ", " : "") + stale.access(i);
    logMessage(kSource, "The " + table + " held columns cached under another definition (" + names +
                            "): emptied for the next update.");
    cleared = true;
    return true;
}

} // namespace

void StatManager::cacheVerify(SmartPointer<Connection> conn)
{
    if (conn.isNull())
        return;
    // Asked of the catalogue, so that a database without cache tables gives
    // no failed statement (and no error in the log) on every connection. A
    // table whose amounts are rounded is emptied with progress 0 whether or
    // not the definitions are loaded yet, and refilled by the next update.
    wxString err;
    SmartPointer<ResultSet> rows = conn->execute(
        "SELECT (SELECT count(*) FROM pg_catalog.pg_attribute WHERE attname = 'position_type' AND NOT "
        "attisdropped AND attrelid IN (to_regclass('holdem_cache'), to_regclass('omaha_cache'))), "
        "(SELECT count(*) FROM pg_catalog.pg_attribute WHERE " + wxString(kRoundedAmount) + " AND attrelid IN "
        "(to_regclass('holdem_cache'), to_regclass('omaha_cache'), to_regclass('tourney_holdem_cache'), "
        "to_regclass('tourney_omaha_cache')));",
        err);
    if (rows.isNull() || !rows->next())
        return;
    const bool tables = rows->getInt(0) == 2;
    const bool rounded = rows->getInt(1) > 0;
    rows = SmartPointer<ResultSet>();
    for (int i = 0; rounded && i < kKinds; ++i) {
        const Kind k = kind(i);
        if (!clearRoundedKind(conn, k, err))
            logMessage("StatManager (Error)", "Unable to empty the " + k.prefix + "_cache.  Reason: " + err);
        // Descriptions built for the table know its old column types.
        dropCacheInfo(conn->getDatabaseName(), k.game, k.tournament);
    }
    if (tables) {
        // A cache made under other definitions than the loaded ones (none
        // loaded yet: nothing to compare with) is emptied.
        for (int i = 0; i < kKinds; ++i) {
            const Kind k = kind(i);
            bool cleared = false;
            if (!clearStaleKind(*this, conn, k, cleared, err))
                logMessage("StatManager (Error)", "Unable to empty the " + k.prefix + "_cache.  Reason: " + err);
            if (cleared)
                dropCacheInfo(conn->getDatabaseName(), k.game, k.tournament);
        }
        return;
    }
    if (!cacheUpdate(conn, err, false, false))
        logMessage("StatManager (Error)", "Unable to verify the statistics cache.  Reason: " + err);
}
