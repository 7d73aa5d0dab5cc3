// What the rest of the program asks of the statistics cache besides updates:
// how much of the hands it covers, emptying a game's tables when hands are
// deleted or given back to another player, and folding an alias player's
// rows into the main player's.
//
// Clearing and merging change a table together with its progress row, so
// they take the kind's advisory lock (waiting for an update of that kind to
// end) and run in one transaction: the caller's when its connection has one
// open (the maintenance operations change the hand tables in it), else one
// of their own.
#include "Statistics/StatManager.h"
#include "Statistics/StatManagerCache.h"

#include "Database/PostgresConnection.h"
#include "Foundation/Log.h"

#include <cmath>

using namespace statcache;

namespace {

const char* const kSource = "StatManager";

// The status statement: per kind label its progress value, the highest
// hand id of its hand summary, the server's row estimate of that table (its
// exact count when the table was never analysed or analysed while empty)
// and the number of its hands above the progress value, counted by the
// primary key. Hand ids have gaps (a duplicate refused at import uses one
// up), so only hands are counted, never ids. A kind without a progress row
// drops out; the kinds come in the order of their labels, so that the
// status line keeps its order.
wxString statusSql()
{
    const struct
    {
        const char* label;
        const char* prefix;
    } kinds[] = {{"Holdem", "holdem"}, {"Holdem Tourney", "tourney_holdem"}, {"Omaha", "omaha"},
                 {"Omaha Tourney", "tourney_omaha"}};
    wxString sql;
    for (const auto& k : kinds) {
        const wxString hands = wxString(k.prefix) + "_hand_summary";
        const wxString progress = "CASE WHEN s.setting_value ~ '^[0-9]{1,18}$' THEN CAST(s.setting_value AS bigint) "
                                  "ELSE 0 END";
        const wxString estimate = "SELECT CASE WHEN c.reltuples > 0 THEN CAST(c.reltuples AS double precision) ELSE "
                                  "(SELECT count(*) FROM " + hands + ") END FROM pg_catalog.pg_class c WHERE c.oid = "
                                  "to_regclass('" + hands + "')";
        sql += wxString(sql.empty() ? "" : " UNION ALL ") + "SELECT '" + k.label +
               "', s.setting_value, (SELECT max(id_hand) FROM " + hands + "), (" + estimate +
               "), (SELECT count(*) FROM " + hands + " WHERE id_hand > " + progress +
               ") FROM settings s WHERE s.setting_name = 'cache_update:" + k.prefix + "'";
    }
    return sql + " ORDER BY 1;";
}

// A count as the server wrote it: a whole number, or a float estimate such
// as "1.2e+06"; empty or unreadable text reads 0.
long long countOf(const wxString& text)
{
    double value = 0;
    if (text.empty() || !text.ToCDouble(&value) || !std::isfinite(value))
        return 0;
    return (long long)value;
}

// Runs the body in the connection's open transaction, or in one of its own
// (committed, checked) when none is open. False with err when the body or
// the commit fails; the caller rolls its own transaction back.
template <typename Body> bool inTransaction(SmartPointer<Connection> conn, wxString& err, Body body)
{
    if (conn.isNull()) {
        err = "Connection object is null";
        return false;
    }
    PostgresConnection* pg = dynamic_cast<PostgresConnection*>(conn.get());
    if (!pg) {
        err = "The statistics cache needs a PostgreSQL database.";
        return false;
    }
    if (pg->transactionOpen())
        return body();
    if (conn->execute(conn->begin(), err).isNull())
        return false;
    if (!body() || !finish(conn, err)) {
        abandon(conn);
        return false;
    }
    return true;
}

bool knownGame(const wxString& game, wxString& err)
{
    if (kind(game, false).index >= 0)
        return true;
    err = "Unknown game \"" + game + "\": expected Holdem or Omaha.";
    return false;
}

wxString quoted(const wxString& name)
{
    wxString q = name;
    q.Replace("\"", "\"\"");
    return "\"" + q + "\"";
}

// Clears one kind: a table that does not exist holds nothing to clear.
bool clearKind(SmartPointer<Connection> conn, const Kind& k, wxString& err)
{
    if (!lockKind(conn, k, err))
        return false;
    SmartPointer<ResultSet> rows = conn->execute("SELECT to_regclass('" + k.prefix + "_cache') IS NOT NULL;", err);
    if (rows.isNull())
        return false;
    if (rows->next() && rows->getBool(0) && conn->execute("TRUNCATE TABLE " + k.prefix + "_cache;", err).isNull())
        return false;
    return !conn->execute("UPDATE settings SET setting_value='0' WHERE setting_name='cache_update:" + k.prefix + "';",
                          err)
                .isNull();
}

// Moves the alias's rows of one kind's table to the main player: a group
// both have gets the sum of each counted column (a null cell counting 0);
// other columns keep the main player's value, as the incremental update
// keeps them. Values stay on the server.
bool mergeKind(SmartPointer<Connection> conn, const Kind& k, int mainPlayer, int aliasPlayer, wxString& err)
{
    const wxString table = k.prefix + "_cache";
    SmartPointer<ResultSet> fields = conn->execute(
        "SELECT a.attname, a.atttypid IN (20, 21, 23, 700, 701, 1700) FROM pg_catalog.pg_attribute a WHERE "
        "a.attrelid = to_regclass('" + table + "') AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum;",
        err);
    if (fields.isNull())
        return false;
    if (fields->getRowCount() == 0)
        return true;
    if (!lockKind(conn, k, err))
        return false;

    SmartPointer<ResultSet> count =
        conn->execute(wxString::Format("SELECT count(*) FROM %s WHERE id_player=%d;", table, aliasPlayer), err);
    if (count.isNull())
        return false;
    if (!count->next() || count->getInt(0) == 0)
        return true;

    const wxString keys[] = {"id_player", k.keyColumn, "cnt_players", "position_type"};
    wxString names, values, updates;
    while (fields->next()) {
        const wxString name = fields->getString(0);
        const wxString column = quoted(name);
        names += (names.empty() ? "" : ", ") + column;
        bool key = false;
        for (const wxString& kc : keys)
            key = key || name == kc;
        if (name == "id_player")
            values += (values.empty() ? "" : ", ") + wxString::Format("%d", mainPlayer);
        else if (key || !fields->getBool(1))
            values += (values.empty() ? "" : ", ") + column;
        else {
            values += (values.empty() ? "" : ", ") + ("COALESCE(" + column + ", 0)");
            updates += (updates.empty() ? "" : ", ") + column + " = COALESCE(" + table + "." + column +
                       ", 0) + EXCLUDED." + column;
        }
    }
    const wxString merge = "INSERT INTO " + table + " (" + names + ") SELECT " + values + " FROM " + table +
                           wxString::Format(" WHERE id_player=%d", aliasPlayer) + " ON CONFLICT (id_player, " +
                           k.keyColumn + ", cnt_players, position_type) DO " +
                           (updates.empty() ? wxString("NOTHING") : "UPDATE SET " + updates) + ";";
    logMessage(kSource, "Updating cache with SQL: " + merge);
    if (conn->execute(merge, err).isNull())
        return false;
    return !conn->execute(wxString::Format("DELETE FROM %s WHERE id_player=%d;", table, aliasPlayer), err).isNull();
}

} // namespace

namespace statcache {

wxString statusLine(const std::vector<StatusRow>& rows, bool advice, double rebuildPercent)
{
    wxString line;
    unsigned long long coveredSum = 0, handSum = 0;
    for (const StatusRow& row : rows) {
        const long long cached = countOf(row.cached);
        const long long total = countOf(row.total);
        if (!(total > 0 || cached > 0))
            continue;
        long long hands = countOf(row.estimate);
        // The statement counts the hands of a table without an estimate
        // (never analysed, or analysed while empty); a row that has neither
        // takes the highest id for the count.
        if (row.estimate.empty() || hands < 0 || (hands == 0 && total > 0))
            hands = total;
        long long covered = hands - countOf(row.uncached);
        if (covered < 0)
            covered = 0;
        // Progress past the newest hand covers every hand, not more.
        if (covered > hands)
            covered = hands;
        const double percent = covered < 1 || hands < 1 ? 0.0 : double(covered) / double(hands) * 100.0;
        line += row.label + ": " + wxString::Format("%.0f%%   ", percent);
        coveredSum += (unsigned long long)covered;
        handSum += (unsigned long long)hands;
    }
    line.Trim(true);
    if (!advice)
        return line.empty() ? wxString() : "Cache Status: " + line;
    // Without any hand counted the share is 0 and the advice a rebuild.
    const double combined = handSum == 0 ? 0.0 : double(coveredSum) / double(handSum) * 100.0;
    line = wxString::Format("Combined: %.0f%%   ", combined) + line;
    line.Trim(true);
    return (handSum > 0 && combined > rebuildPercent ? "UPDATE " : "REBUILD ") + line;
}

} // namespace statcache

wxString StatManager::cacheStatus(SmartPointer<Connection> conn, bool advice)
{
    std::vector<StatusRow> rows;
    SmartPointer<ResultSet> result = conn.isNull() ? SmartPointer<ResultSet>() : conn->execute(statusSql());
    while (!result.isNull() && result->next())
        rows.push_back({result->getString(0), result->getString(1), result->getString(2), result->getString(3),
                        result->getString(4)});
    return statusLine(rows, advice, sm_cacheRebuildPercent);
}

bool StatManager::cacheClear(SmartPointer<Connection> conn, const wxString& game, wxString& err, bool cash,
                             bool tournament)
{
    if (conn.isNull()) {
        err = "Connection object is null";
        return false;
    }
    if (!knownGame(game, err))
        return false;
    if (!cash && !tournament)
        return true;
    return inTransaction(conn, err, [&]() {
        return (!cash || clearKind(conn, kind(game, false), err)) &&
               (!tournament || clearKind(conn, kind(game, true), err));
    });
}

bool StatManager::cacheMergePlayers(SmartPointer<Connection> conn, int mainPlayer, int aliasPlayer, wxString& err)
{
    if (!conn.isNull() && mainPlayer == aliasPlayer) {
        err = "A player's cache rows cannot be merged into themselves.";
        return false;
    }
    return inTransaction(conn, err, [&]() {
        for (int i = 0; i < kKinds; ++i)
            if (!mergeKind(conn, kind(i), mainPlayer, aliasPlayer, err))
                return false;
        return true;
    });
}
