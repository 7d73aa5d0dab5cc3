// The statistics cache: which columns it holds, the descriptions of its four
// tables, and the incremental update that folds new hands into a table.
//
// The rule every operation keeps: a cache row holds the sums over the hands up
// to the kind's progress value, and reports add the hands above it. So a
// table and its progress row only ever change together, in one transaction,
// and an update aggregates exactly the hands in (progress, bound] and stores
// the bound it read before aggregating. Two updates of one kind (an import
// beside a rebuild, two programs on one server) are kept apart by an advisory
// lock of the kind, taken inside the transaction.
#include "Statistics/StatManagerCache.h"
#include "Statistics/StatManager.h"
#include "Statistics/StatManagerInternal.h"

#include "Database/PostgresConnection.h"
#include "Database/SpotRates.h"
#include "Foundation/Log.h"
#include "Foundation/Md5.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/Options.h"
#include "Foundation/Profiler.h"
#include "Foundation/TextUtil.h"

#include <atomic>
#include <map>

namespace statcache {

namespace {

const char* const kSections[] = {"Holdem Cash Player Statistics", "Holdem Tournament Player Statistics",
                                 "Omaha Cash Player Statistics", "Omaha Tournament Player Statistics"};

} // namespace

Kind kind(int index)
{
    Kind k;
    k.index = index;
    k.section = kSections[index];
    k.game = k.section.BeforeFirst(' ');
    k.tournament = k.section.Contains("Tournament");
    k.prefix = (k.tournament ? "tourney_" : "") + k.game.Lower();
    k.keyColumn = k.tournament ? "id_blinds" : "id_limit";
    k.stakeTable = k.prefix + (k.tournament ? "_blinds" : "_limit");
    return k;
}

Kind kind(const wxString& game, bool tournament)
{
    for (int i = 0; i < kKinds; ++i) {
        Kind k = kind(i);
        if (k.game.IsSameAs(game, false) && k.tournament == tournament)
            return k;
    }
    // An unknown game still gets consistent names; its tables do not exist.
    Kind k = kind(tournament ? 1 : 0);
    k.index = -1;
    k.game = game;
    k.section = game + (tournament ? " Tournament " : " Cash ") + "Player Statistics";
    k.prefix = (tournament ? "tourney_" : "") + game.Lower();
    k.stakeTable = k.prefix + (tournament ? "_blinds" : "_limit");
    return k;
}

wxString sqlType(int type)
{
    switch (type) {
    case 2: return "text";
    case 3: return "integer";
    case 4: return "bigint";
    // Amounts keep every decimal their sums have: a quotient such as a
    // result in big blinds, rounded to cents in the cache, would differ from
    // the same figure read from the hand tables.
    case 5: return "numeric";
    case 6: return "boolean";
    case 7: return "timestamp";
    default: return wxString();
    }
}

// The condition on pg_attribute of an amount column stored with a fixed
// precision (the cache's amounts once had two decimals).
const char kRoundedAmount[] = "atttypid = 'numeric'::regtype AND atttypmod <> -1 AND attnum > 0 AND NOT attisdropped";

bool hasRoundedAmounts(SmartPointer<Connection> conn, const wxString& table)
{
    wxString err;
    SmartPointer<ResultSet> rows = conn->execute(
        "SELECT count(*) FROM pg_catalog.pg_attribute WHERE attrelid = to_regclass('" + table + "') AND " +
            kRoundedAmount + ";",
        err);
    return !rows.isNull() && rows->next() && rows->getInt(0) > 0;
}

bool additive(int type)
{
    return type >= 3 && type <= 5;
}

Array<wxString> tableColumns(StatManager& stats, const Kind& k, Array<int>* types)
{
    Array<wxString> columns = stats.getCacheableColumns(k.section);
    columns.insert("position_type", 0);
    Array<wxString> kept;
    Array<wxString> fixedNames;
    fixedNames.append("id_player");
    fixedNames.append(k.keyColumn);
    fixedNames.append("cnt_players");
    for (int i = 0; i < columns.getSize(); ++i) {
        const wxString& column = columns.access(i);
        const int type = stats.getColumnType(k.section, column);
        if (sqlType(type).empty())
            continue;
        const wxString fixed = prvFixColumnName(column);
        if (wxFindStringInArray(fixed, fixedNames) >= 0) {
            // A second table column of that name would make every CREATE fail.
            logMessage("StatManager", "Section '" + k.section + "' Column '" + column + "' is left out of the " +
                                          k.prefix + "_cache: its cache name " + fixed + " is already used.");
            continue;
        }
        fixedNames.append(fixed);
        kept.append(column);
        if (types)
            types->append(type);
    }
    return kept;
}

namespace {

const char kDigestMark[] = "vl-definition:";

} // namespace

wxString definitionDigest(StatManager& stats, const Kind& k, const wxString& column, int type)
{
    const wxString expanded = stats.expandColumnExpr(k.section, stats.getColumnExpr(k.section, column), false, true);
    return kDigestMark + Md5::generateChecksum(wxString::Format("%d|", type) + expanded);
}

wxString recordDigests(StatManager& stats, const Kind& k, const wxString& table, const Array<wxString>& columns,
                       const Array<int>& types)
{
    // The digest is hexadecimal after a fixed mark: nothing in it needs quoting.
    wxString sql;
    for (int i = 0; i < columns.getSize(); ++i)
        sql += "COMMENT ON COLUMN " + table + "." + prvFixColumnName(columns.access(i)) + " IS '" +
               definitionDigest(stats, k, columns.access(i), types.access(i)) + "'; ";
    return sql;
}

bool staleColumns(StatManager& stats, SmartPointer<Connection> conn, const Kind& k, Array<wxString>& stale,
                  wxString& err)
{
    stale = Array<wxString>();
    Array<int> types;
    const Array<wxString> columns = tableColumns(stats, k, &types);
    // Without definitions loaded there is nothing to compare with.
    if (columns.getSize() == 0)
        return true;
    SmartPointer<ResultSet> rows = conn->execute(
        // Catalog calls whose arguments need a cast are named with their
        // schema: a function of the same name taking those very types
        // elsewhere on the search path would be chosen over them.
        "SELECT attname, pg_catalog.col_description(attrelid, attnum) FROM pg_catalog.pg_attribute WHERE attrelid = "
        "to_regclass('" + k.prefix + "_cache') AND attnum > 0 AND NOT attisdropped;",
        err);
    if (rows.isNull())
        return false;
    std::map<wxString, wxString> recorded;
    while (rows->next())
        recorded[rows->getString(0)] = rows->getString(1);
    if (recorded.empty())
        return true;
    for (int i = 0; i < columns.getSize(); ++i) {
        const auto found = recorded.find(prvFixColumnName(columns.access(i)));
        if (found != recorded.end() && found->second != definitionDigest(stats, k, columns.access(i), types.access(i)))
            stale.append(columns.access(i));
    }
    return true;
}

wxString aggregation(StatManager& stats, SmartPointer<Connection> conn, const Kind& k,
                     const Array<wxString>& columns, bool perPlayer, wxString& err)
{
    const wxString hps = k.prefix + "_hand_player_statistics";
    Array<wxString> conditions;
    conditions.append(hps + ".id_hand > {1}");
    conditions.append(hps + ".id_hand <= {2}");
    if (perPlayer)
        conditions.append(hps + ".id_player = {3}");
    wxString sql = stats.buildQuerySQL(k.section, columns, conditions, Array<wxString>(), wxString(), false, false,
                                       false, err);
    if (sql.empty()) {
        if (err.empty())
            err = "No statement for the cache of section '" + k.section + "'";
        return wxString();
    }
    // The cache holds amounts in the limit's own currency; reports apply the
    // rates of their day (see the cached statement).
    sql = conn->fix(SpotRates::withoutRates(sql));
    // The group keys: the table size is read from the statistics row, which
    // copies it from the hand, so that no join is needed for it.
    const wxString keys = hps + ".id_player, " + hps + "." + k.keyColumn + ", " + hps + ".cnt_players";
    sql = "SELECT " + keys + ", " + sql.Mid(7);
    if (sql.Contains("GROUP BY "))
        sql = wxReplace(sql, "GROUP BY ", "GROUP BY " + keys + ", ");
    else
        sql += " GROUP BY " + keys;
    // Tables that only a filter needs go with their markers.
    for (;;) {
        const int a = wxFind(sql, "{FILTERREQ:");
        if (a < 0)
            break;
        const int b = wxFind(sql, "{FILTERREQ:", a + 11);
        if (b < 0)
            break;
        const int c = wxFind(sql, "}", b);
        if (c < 0)
            break;
        sql = sql.Left(a) + sql.Mid(c + 1);
    }
    sql = wxReplace(sql, "\r", " ");
    sql = wxReplace(sql, "\n", " ");
    return sql;
}

wxString mergeStatement(const Kind& k, const wxString& table, const Array<wxString>& columns,
                        const Array<int>& types, bool upsert)
{
    // The aggregation's columns get names of their own, so that a null
    // aggregate can be written as 0.
    wxString names = "id_player, " + k.keyColumn + ", cnt_players";
    wxString aliases = "k0, k1, k2";
    wxString values = "a.k0, a.k1, a.k2";
    wxString updates;
    for (int j = 0; j < columns.getSize(); ++j) {
        const wxString name = prvFixColumnName(columns.access(j));
        const wxString alias = wxString::Format("c%d", j);
        names += ", " + name;
        aliases += ", " + alias;
        const bool sum = j > 0 && additive(types.access(j));
        values += sum ? ", COALESCE(a." + alias + ", 0)" : ", a." + alias;
        if (sum)
            updates += (updates.empty() ? "" : ", ") + name + " = COALESCE(" + table + "." + name +
                       ", 0) + EXCLUDED." + name;
    }
    wxString sql = "INSERT INTO " + table + " (" + names + ") SELECT " + values + " FROM ({sql}) AS a(" + aliases + ")";
    if (upsert)
        sql += " ON CONFLICT (id_player, " + k.keyColumn + ", cnt_players, position_type) DO " +
               (updates.empty() ? wxString("NOTHING") : "UPDATE SET " + updates);
    return sql;
}

wxString fill(const wxString& templ, long long lower, long long upper, long long player)
{
    wxString sql = wxReplace(templ, "{1}", wxString::Format("%lld", lower));
    sql = wxReplace(sql, "{2}", wxString::Format("%lld", upper));
    return wxReplace(sql, "{3}", wxString::Format("%lld", player));
}

SmartPointer<ResultSet> runSingle(SmartPointer<Connection> conn, const wxString& sql, wxString& err)
{
    if (PostgresConnection* pg = dynamic_cast<PostgresConnection*>(conn.get()))
        return pg->executeSingle(sql, err);
    err = "The statistics cache needs a PostgreSQL database.";
    return SmartPointer<ResultSet>();
}

bool lockKind(SmartPointer<Connection> conn, const Kind& k, wxString& err, bool begin)
{
    // One lock per kind and database; the first key names the cache.
    const wxString lock = wxString::Format("SELECT pg_advisory_xact_lock(%d, %d);", kLockClass, k.index);
    return !conn->execute(begin ? conn->begin() + " " + lock : lock, err).isNull();
}

namespace {

bool readInteger(SmartPointer<Connection> conn, const wxString& sql, long long& value, wxString& err)
{
    SmartPointer<ResultSet> rows = conn->execute(sql, err);
    if (rows.isNull())
        return false;
    value = 0;
    if (rows->next()) {
        const wxString text = rows->getString(0);
        if (!text.empty() && !text.ToLongLong(&value)) {
            err = "Not a number: " + text + " (" + sql + ")";
            return false;
        }
    }
    return true;
}

} // namespace

bool newestHand(SmartPointer<Connection> conn, const Kind& k, long long& bound, wxString& err)
{
    return readInteger(conn, "SELECT max(id_hand) FROM " + k.prefix + "_hand_summary;", bound, err);
}

bool readProgress(SmartPointer<Connection> conn, const Kind& k, long long& progress, wxString& err, long long* bound)
{
    const wxString name = "cache_update:" + k.prefix;
    const wxString newest = bound ? ", (SELECT max(id_hand) FROM " + k.prefix + "_hand_summary)" : wxString();
    SmartPointer<ResultSet> rows =
        conn->execute("SELECT setting_value" + newest + " FROM settings WHERE setting_name='" + name + "';", err);
    if (rows.isNull())
        return false;
    if (!rows->next()) {
        err = "The cache progress row " + name + " is missing; rebuild the cache.";
        return false;
    }
    const wxString text = rows->getString(0);
    if (!text.ToLongLong(&progress) || progress < 0) {
        err = "The cache progress row " + name + " is not a number (" + text + "); rebuild the cache.";
        return false;
    }
    if (bound) {
        const wxString hand = rows->getString(1);
        *bound = 0;
        if (!hand.empty() && !hand.ToLongLong(bound)) {
            err = "Not a number: " + hand + " (the newest hand of " + k.prefix + "_hand_summary)";
            return false;
        }
    }
    return true;
}

bool writeProgress(SmartPointer<Connection> conn, const Kind& k, long long value, wxString& err, bool commit)
{
    return !conn->execute("INSERT INTO settings VALUES('cache_update:" + k.prefix + "', '" +
                              wxString::Format("%lld", value) +
                              "') ON CONFLICT (setting_name) DO UPDATE SET setting_value=EXCLUDED.setting_value;" +
                              (commit ? " " + conn->commit() : wxString()),
                          err)
                .isNull();
}

bool finish(SmartPointer<Connection> conn, wxString& err)
{
    return !conn->execute(conn->commit(), err).isNull();
}

void abandon(SmartPointer<Connection> conn)
{
    wxString ignored;
    conn->execute(conn->rollback(), ignored);
}

void logPercent(std::atomic<int>& counter, int i, int n)
{
    const int percent = n > 0 ? int(double(i) / n * 100) : 0;
    if (percent == counter)
        return;
    counter = percent;
    logMessage("StatManager", wxString::Format("Cache update is %d percent complete (%s/%s).", percent,
                                               wxFormatNumber(i, 0, true), wxFormatNumber(n, 0, true)));
}

} // namespace statcache

using namespace statcache;

// ---------------------------------------------------------------------------
// Cacheable columns
// ---------------------------------------------------------------------------

Array<wxString> StatManager::getCacheableColumns(const wxString& section)
{
    wxMutexLocker lock(m_lock);
    Array<wxString> names;
    for (Array<st_section>* list : {&m_sections, &m_customSections})
        if (st_section* s = statstore::findSection(*list, section))
            for (int i = 0; i < s->columns.getSize(); ++i)
                names.append(s->columns.access(i).name);
    Array<wxString> result;
    for (int i = 0; i < names.getSize(); ++i) {
        const wxString& name = names.access(i);
        if (getColumnGroupBy(section, name))
            continue;
        const wxString expanded = expandColumnExpr(section, getColumnExpr(section, name), false, true);
        if (prvIsCacheAggregate(expanded) && !prvCacheExcluded(name, expanded))
            result.append(name);
    }
    arrayRemoveDuplicates(result);
    return result;
}

Array<wxString> StatManager::cacheGetCachedColumns(SmartPointer<Connection> conn, const wxString& game, bool tourney)
{
    const Kind k = kind(game, tourney);
    wxString err;
    // The connection's own catalogue: the caller's database, and no pooled
    // connection asked for while the pool opens this one.
    const Array<wxString> fields =
        conn.isNull() ? Array<wxString>() : getDatabaseTableFields(k.prefix + "_cache", err, conn);
    Array<wxString> columns = tableColumns(*this, k, nullptr);
    for (int i = columns.getSize() - 1; i >= 0; --i)
        if (wxFindStringInArray(prvFixColumnName(columns.access(i)), fields) < 0)
            columns.remove(i);
    return columns;
}

// ---------------------------------------------------------------------------
// Descriptions
// ---------------------------------------------------------------------------

namespace {

SmartPointer<StatManager::cache_info> copyOf(const StatManager::cache_info& info)
{
    SmartPointer<StatManager::cache_info> copy(new StatManager::cache_info(info));
    copy->columns = info.columns.copy();
    return copy;
}

} // namespace

SmartPointer<StatManager::cache_info> StatManager::findCacheInfo(SmartPointer<Connection> conn, const wxString& game,
                                                                 bool tournament, wxString& err)
{
    if (conn.isNull()) {
        err = "Unable to update cache for null connection";
        return SmartPointer<cache_info>();
    }
    const wxString database = conn->getDatabaseName();
    {
        wxMutexLocker lock(m_cacheLock);
        for (int i = 0; i < m_cacheInfos.getSize(); ++i) {
            const cache_info& info = m_cacheInfos.access(i);
            if (info.game == game && info.tournament == tournament && info.database == database)
                return copyOf(info);
        }
    }

    const Kind k = kind(game, tournament);
    cache_info info;
    info.database = database;
    info.game = game;
    info.tournament = tournament;
    info.section = k.section;
    info.prefix = k.prefix;
    info.keyColumn = k.keyColumn;
    info.columns = cacheGetCachedColumns(conn, game, tournament);
    if (info.columns.getSize() == 0 || info.columns.access(0) != "position_type") {
        err = "The cache table " + k.prefix + "_cache is missing or has no position_type column; rebuild the cache.";
        return SmartPointer<cache_info>();
    }
    Array<int> types;
    for (int i = 0; i < info.columns.getSize(); ++i)
        types.append(getColumnType(k.section, info.columns.access(i)));
    info.progressSql = "SELECT setting_value FROM settings WHERE setting_name='cache_update:" + k.prefix + "';";
    info.allPlayersSql = aggregation(*this, conn, k, info.columns, false, err);
    if (info.allPlayersSql.empty())
        return SmartPointer<cache_info>();
    info.playerSql = aggregation(*this, conn, k, info.columns, true, err);
    if (info.playerSql.empty())
        return SmartPointer<cache_info>();
    info.mergeSql = mergeStatement(k, k.prefix + "_cache", info.columns, types, true);

    wxMutexLocker lock(m_cacheLock);
    for (int i = 0; i < m_cacheInfos.getSize(); ++i) {
        const cache_info& other = m_cacheInfos.access(i);
        if (other.game == game && other.tournament == tournament && other.database == database)
            return copyOf(other);
    }
    m_cacheInfos.append(info);
    return copyOf(info);
}

void StatManager::dropCacheInfo(const wxString& database, const wxString& game, bool tournament)
{
    forgetCacheTableFields(kind(game, tournament).prefix + "_cache");
    wxMutexLocker lock(m_cacheLock);
    for (int i = m_cacheInfos.getSize() - 1; i >= 0; --i) {
        const cache_info& info = m_cacheInfos.access(i);
        if (info.database == database && info.game.IsSameAs(game, false) && info.tournament == tournament)
            m_cacheInfos.remove(i);
    }
}

// ---------------------------------------------------------------------------
// State of the cache
// ---------------------------------------------------------------------------

bool StatManager::cacheComplete(SmartPointer<Connection> conn, const wxString& game, bool tournament)
{
    if (conn.isNull())
        return false;
    const wxString p = kind(game, tournament).prefix;
    // A table that does not exist covers nothing, nor one whose amounts an
    // earlier version rounded (it is stale whatever its progress says).
    SmartPointer<ResultSet> rows = conn->execute(
        "SELECT CASE WHEN to_regclass('" + p + "_cache') IS NULL THEN 1 WHEN EXISTS (SELECT 1 FROM "
        "pg_catalog.pg_attribute WHERE attrelid = to_regclass('" + p + "_cache') AND " + kRoundedAmount +
        ") THEN 1 WHEN( (SELECT COALESCE(max(id_hand),0) FROM " +
        p + "_hand_summary) = COALESCE((SELECT CAST(setting_value AS bigint) FROM settings WHERE "
            "setting_name='cache_update:" +
        p + "'),0) ) THEN 0 ELSE 1 END;");
    return !rows.isNull() && rows->next() && rows->getInt(0) == 0;
}

bool StatManager::cacheNeedsUpdate(SmartPointer<Connection> conn, const wxString& game, bool tournament)
{
    for (int i = 0; i < kKinds; ++i) {
        const Kind k = kind(i);
        if (!game.empty() && !(k.section.StartsWith(game) && k.tournament == tournament))
            continue;
        wxString ignored;
        const Array<wxString> fields = conn.isNull() ? Array<wxString>()
                                                     : getDatabaseTableFields(k.prefix + "_cache", ignored, conn);
        const Array<wxString> columns = tableColumns(*this, k, nullptr);
        for (int c = 0; c < columns.getSize(); ++c) {
            const wxString fixed = prvFixColumnName(columns.access(c));
            if (wxFindStringInArray(fixed, fields) < 0) {
                logMessage("StatManager", "Section '" + k.section + "' Column '" + fixed +
                                              "' is not present in the " + k.prefix + "_cache.");
                return true;
            }
        }
        Array<wxString> stale;
        if (!conn.isNull() && staleColumns(*this, conn, k, stale, ignored) && stale.getSize() > 0) {
            logMessage("StatManager", "Section '" + k.section + "' Column '" + stale.access(0) + "' is held in the " +
                                          k.prefix + "_cache under another definition.");
            return true;
        }
        if (!conn.isNull() && hasRoundedAmounts(conn, k.prefix + "_cache")) {
            logMessage("StatManager", "The " + k.prefix + "_cache stores amounts rounded to a fixed precision.");
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// Incremental update
// ---------------------------------------------------------------------------

bool StatManager::cacheUpdate(SmartPointer<Connection> conn, const wxString& game, bool tournament, bool allPlayers,
                              wxString& err, bool lazyCommit)
{
    if (conn.isNull()) {
        err = "Unable to update cache for null connection";
        return false;
    }
    static const bool logQueries = Options::getBoolean("General", "LogCacheUpdateQueries", false);
    const int64_t start = wxGetTime();

    // Every statement of the update is a round trip, and on a busy machine
    // each one may wait for the server to be scheduled: the update's own
    // statements go together where they can (begin with the lock, the
    // progress with the newest hand, the new progress with the commit).
    const Kind k = kind(game, tournament);
    // The description is read under the kind's lock, so that no rebuild
    // swaps the table while its columns are read.
    if (!lockKind(conn, k, err, true) ||
        (lazyCommit && conn->execute("SET LOCAL synchronous_commit TO off;", err).isNull())) {
        abandon(conn);
        logMessage("StatManager (Error)", "Unable to update cache.  Reason: " + err);
        return false;
    }
    SmartPointer<cache_info> d = findCacheInfo(conn, game, tournament, err);
    if (d.isNull()) {
        abandon(conn);
        logMessage("StatManager (Error)", "Unable to update cache (find).  Reason: " + err);
        return false;
    }
    const int64_t found = wxGetTime();

    auto fail = [&](const wxString& text) {
        abandon(conn);
        // The table may have been replaced by another program: the next
        // update reads its columns again.
        dropCacheInfo(d->database, game, tournament);
        logMessage("StatManager (Error)", text + err);
        return false;
    };
    auto run = [&](const wxString& sql) {
        if (logQueries)
            logMessage("StatManager", "Executing: " + sql);
        return runSingle(conn, sql, err);
    };

    long long progress = 0, bound = 0;
    if (!readProgress(conn, k, progress, err, &bound))
        return fail("Unable to update cache.  Reason: ");

    int64_t populated = wxGetTime();
    if (bound > progress) {
        if (allPlayers) {
            if (run(wxReplace(d->mergeSql, "{sql}", fill(d->allPlayersSql, progress, bound, 0))).isNull())
                return fail("Unable to update cache (populate).  Reason: ");
        } else {
            const wxString list = wxString::Format("SELECT DISTINCT id_player FROM %s_hand_player_statistics WHERE "
                                                   "id_hand > %lld AND id_hand <= %lld;",
                                                   k.prefix, progress, bound);
            logMessage("StatManager", "Player List: " + list);
            SmartPointer<ResultSet> rows = conn->execute(list, err);
            if (rows.isNull()) {
                logMessage("StatManager", "Unable to load player list. Reason: " + err);
                return fail("Unable to update cache.  Reason: ");
            }
            Array<long long> players;
            while (rows->next()) {
                long long id = 0;
                rows->getString(0).ToLongLong(&id);
                players.append(id);
            }
            const wxString templ = wxReplace(d->mergeSql, "{sql}", d->playerSql);
            m_cacheCounter = 0;
            for (int i = 0; i < players.getSize(); ++i) {
                logPercent(m_cacheCounter, i, players.getSize());
                if (run(fill(templ, progress, bound, players.access(i))).isNull())
                    return fail("Unable to update cache (populate).  Reason: ");
            }
        }
        populated = wxGetTime();
    }
    const int64_t committing = wxGetTime();
    if (bound > progress ? !writeProgress(conn, k, bound, err, true) : !finish(conn, err))
        return fail("Unable to update cache (commit).  Reason: ");
    const int64_t end = wxGetTime();
    logMessage("StatManager",
               wxString::Format("Cache update times. Find: %ld ms; Pop: %ld ms; Gen: %ld ms; Exe: %ld ms; Com: %ld ms; "
                                "Total: %ld ms",
                                long(found - start), long(populated - found), 0L, long(populated - found),
                                long(end - committing), long(end - start)));
    return true;
}
