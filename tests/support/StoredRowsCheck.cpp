/*
 * Checks a test database for stored rows that contradict each other and returns one line of text
 * for each problem, an empty list when none was found. The row checks run first, as SQL over a
 * plain libpq connection; the statistics caches follow over the program's own Connection, because
 * their comparison is built with the program's own aggregation code. Both parts add to the
 * problems of one Checker. The set of table names read at the start decides which checks run.
 */
#include "StoredRowsCheck.h"

#include "Database/PostgresConnection.h"
#include "Statistics/StatManager.h"
#include "Statistics/StatManagerCache.h"
#include "Statistics/StatManagerInternal.h"
#include "Foundation/TextUtil.h"

#include <libpq-fe.h>

#include <memory>
#include <set>

namespace vltest {

namespace {

// Lets unique_ptr release a result through PQclear, so that the early return in rows frees it as
// well.
struct PgResultDeleter
{
    void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, PgResultDeleter>;

// Runs the row queries and gathers the problems. The connection is borrowed: whoever opened it
// closes it, and the gathered problems stay usable after that.
class Checker
{
public:
    explicit Checker(PGconn* conn) : m_conn(conn) {}

    // Runs a query whose every row is one problem: the row's values, joined
    // by ", ", follow the label.
    void rows(const std::string& label, const std::string& sql)
    {
        Result r(PQexec(m_conn, sql.c_str()));
        // A query that fails becomes a problem itself. Otherwise a renamed column would look just
        // like a query that found nothing wrong.
        if (PQresultStatus(r.get()) != PGRES_TUPLES_OK) {
            problems.push_back(label + ": the check itself failed: " + PQerrorMessage(m_conn));
            return;
        }
        for (int i = 0; i < PQntuples(r.get()); ++i) {
            std::string line = label + ":";
            // Column names go in with the values, as in "label: id_hand 7, id_player 3". Null is
            // written out because PQgetvalue gives an empty string for it, which would look like
            // empty text.
            for (int c = 0; c < PQnfields(r.get()); ++c)
                line += std::string(c ? ", " : " ") + PQfname(r.get(), c) + " " +
                        (PQgetisnull(r.get(), i, c) ? "null" : PQgetvalue(r.get(), i, c));
            problems.push_back(line);
        }
    }

    std::set<std::string> tables()
    {
        std::set<std::string> out;
        Result r(PQexec(m_conn, "SELECT tablename FROM pg_tables WHERE schemaname = 'public'"));
        // The status is part of the loop condition, so a failed listing gives an empty set. The
        // table checks are then skipped, and storedRowsProblems reports that the tables are
        // missing.
        for (int i = 0; PQresultStatus(r.get()) == PGRES_TUPLES_OK && i < PQntuples(r.get()); ++i)
            out.insert(PQgetvalue(r.get(), i, 0));
        return out;
    }

    std::vector<std::string> problems;

private:
    PGconn* m_conn;
};

// Rows that point at a row that is not there: "FROM child WHERE NOT EXISTS
// (the parent)", the child's key columns shown. Limited, so that one broken
// table does not flood the message.
std::string orphans(const std::string& child, const std::string& keys, const std::string& parent,
                    const std::string& match)
{
    // The arguments must call the child c and the parent p. A null key equals no parent's key, so
    // such a row is reported as an orphan too. The texts go into the SQL unescaped, so pass names
    // written in the code, not data.
    return "SELECT " + keys + " FROM " + child + " c WHERE NOT EXISTS (SELECT 1 FROM " + parent + " p WHERE " + match +
           ") ORDER BY 1 LIMIT 20";
}

void checkCash(Checker& check, const std::set<std::string>& have, const std::string& game)
{
    const std::string sessions = game + "_table_session_summary";
    const std::string hands = game + "_hand_summary";
    const std::string players = game + "_hand_player_statistics";
    const std::string limits = game + "_limit";
    if (!have.count(sessions) || !have.count(hands) || !have.count(players))
        return;

    // Each session agrees with the player-hand rows that name it: their
    // count, net won, first and last hand, and the pots of those hands.
    check.rows(game + " session disagrees with its hands",
               "SELECT s.id_session, s.id_player, s.cnt_hands, coalesce(h.n, 0) AS hand_rows, s.amt_won, "
               "coalesce(h.won, 0) AS hands_won, s.amt_pot, coalesce(h.pot, 0) AS hands_pot, s.date_start, h.first, "
               "s.date_end, h.last FROM " +
                   sessions +
                   " s LEFT JOIN (SELECT p.id_session, p.id_player, count(*) AS n, sum(p.amt_won) AS won, "
                   "sum(hs.amt_pot) AS pot, min(p.date_played) AS first, max(p.date_played) AS last FROM " +
                   players + " p LEFT JOIN " + hands +
                   " hs ON hs.id_hand = p.id_hand GROUP BY 1, 2) h ON h.id_session = s.id_session AND h.id_player = "
                   "s.id_player WHERE coalesce(h.n, 0) = 0 OR s.cnt_hands IS DISTINCT FROM h.n OR "
                   "abs(coalesce(s.amt_won, 0) - coalesce(h.won, 0)) > 0.005 OR "
                   "abs(coalesce(s.amt_pot, 0) - coalesce(h.pot, 0)) > 0.005 OR s.date_start IS DISTINCT FROM h.first "
                   "OR s.date_end IS DISTINCT FROM h.last ORDER BY 1 LIMIT 20");
    // The comparison above matches on session and player together, so rows of two players sharing
    // one id_session could each agree with their own hands. Hence a separate check that the id is
    // unique.
    check.rows(game + " session id held by more than one row",
               "SELECT id_session, count(*) AS rows FROM " + sessions +
                   " GROUP BY 1 HAVING count(*) > 1 ORDER BY 1 LIMIT 20");
    // The opposite direction of the first check, which starts from the sessions and so cannot see
    // a player-hand row whose session is missing.
    check.rows(game + " player-hand row without its session",
               orphans(players, "c.id_hand, c.id_player, c.id_session", sessions,
                       "p.id_session = c.id_session AND p.id_player = c.id_player"));
    check.rows(game + " player-hand row without its hand",
               orphans(players, "c.id_hand, c.id_player", hands, "p.id_hand = c.id_hand"));
    check.rows(game + " player-hand row at another limit than its hand",
               "SELECT p.id_hand, p.id_player, p.id_limit, h.id_limit AS hand_limit FROM " + players + " p JOIN " +
                   hands + " h ON h.id_hand = p.id_hand WHERE p.id_limit <> h.id_limit ORDER BY 1 LIMIT 20");
    // DISTINCT matters here: the join gives one row per hand, and a single session of 200 hands at
    // the wrong limit would otherwise use up the whole LIMIT of 20.
    check.rows(game + " session at another limit than its hands",
               "SELECT DISTINCT s.id_session, s.id_limit, p.id_limit AS hand_limit FROM " + sessions + " s JOIN " +
                   players + " p ON p.id_session = s.id_session AND p.id_player = s.id_player WHERE s.id_limit <> "
                   "p.id_limit ORDER BY 1 LIMIT 20");
    check.rows(game + " hand without player rows",
               orphans(hands, "c.id_hand, c.hand_no", players, "p.id_hand = c.id_hand"));
    // The limit table is not among the tables required at the top; without it just these two
    // checks are left out.
    if (have.count(limits)) {
        check.rows(game + " hand at a limit that does not exist",
                   orphans(hands, "c.id_hand, c.id_limit", limits, "p.id_limit = c.id_limit"));
        check.rows(game + " session at a limit that does not exist",
                   orphans(sessions, "c.id_session, c.id_limit", limits, "p.id_limit = c.id_limit"));
    }
}

// The tournament counterpart of checkCash. There are no sessions to add up here, so the checks
// compare the blind level and tournament of player rows with their hand, and follow the references
// to parent rows. The blinds and results tables are optional, the other three are required.
void checkTourney(Checker& check, const std::set<std::string>& have, const std::string& game)
{
    const std::string prefix = "tourney_" + game;
    const std::string hands = prefix + "_hand_summary";
    const std::string players = prefix + "_hand_player_statistics";
    const std::string summaries = prefix + "_summary";
    const std::string results = prefix + "_results";
    const std::string blinds = prefix + "_blinds";
    if (!have.count(hands) || !have.count(players) || !have.count(summaries))
        return;

    check.rows(prefix + " player-hand row without its hand",
               orphans(players, "c.id_hand, c.id_player", hands, "p.id_hand = c.id_hand"));
    check.rows(prefix + " player-hand row at another level or tournament than its hand",
               "SELECT p.id_hand, p.id_player, p.id_blinds, h.id_blinds AS hand_blinds, p.id_tourney, h.id_tourney AS "
               "hand_tourney FROM " +
                   players + " p JOIN " + hands +
                   " h ON h.id_hand = p.id_hand WHERE p.id_blinds <> h.id_blinds OR p.id_tourney <> h.id_tourney "
                   "ORDER BY 1 LIMIT 20");
    check.rows(prefix + " hand without player rows",
               orphans(hands, "c.id_hand, c.hand_no", players, "p.id_hand = c.id_hand"));
    check.rows(prefix + " hand of a tournament that does not exist",
               orphans(hands, "c.id_hand, c.id_tourney", summaries, "p.id_tourney = c.id_tourney"));
    if (have.count(blinds))
        check.rows(prefix + " hand at a blind level that does not exist",
                   orphans(hands, "c.id_hand, c.id_blinds", blinds, "p.id_blinds = c.id_blinds"));
    if (have.count(results)) {
        check.rows(prefix + " result of a tournament that does not exist",
                   orphans(results, "c.id_tourney, c.id_player", summaries, "p.id_tourney = c.id_tourney"));
        check.rows(prefix + " result of a player who does not exist",
                   orphans(results, "c.id_tourney, c.id_player", "player", "p.id_player = c.id_player"));
    }
}

// Rows of the per-hand tables beside the summaries point at a stored hand,
// and every player-hand row at a stored player.
void checkHandTables(Checker& check, const std::set<std::string>& have, const std::string& prefix)
{
    const std::string hands = prefix + "_hand_summary";
    if (!have.count(hands))
        return;
    // Each table is looked up by itself, so a missing one does not stop the checks of the others.
    // With the prefix "tourney_omaha" the last name is "tourney_omaha_hand_histories".
    for (const char* suffix : {"_hand_player_detail", "_hand_player_combinations", "_hand_histories"}) {
        const std::string table = prefix + suffix;
        if (have.count(table))
            check.rows(table + " row without its hand", orphans(table, "c.id_hand", hands, "p.id_hand = c.id_hand"));
    }
    const std::string players = prefix + "_hand_player_statistics";
    if (have.count(players) && have.count("player"))
        check.rows(players + " row of a player who does not exist",
                   orphans(players, "c.id_hand, c.id_player", "player", "p.id_player = c.id_player"));
}

// Lets libpq parse the connection string, so quoting and the URI form are handled as in a real
// connection: "host=/tmp dbname=vl1" gives "vl1". The result is empty when no dbname is given or
// the string does not parse.
std::string databaseOf(const std::string& conninfo)
{
    std::string name;
    char* err = nullptr;
    PQconninfoOption* options = PQconninfoParse(conninfo.c_str(), &err);
    if (err)
        PQfreemem(err);
    // The array ends with an entry whose keyword is null, and the pointer itself is null after a
    // failed parse. Options that were not given have a null val.
    for (PQconninfoOption* o = options; o && o->keyword; ++o)
        if (std::string(o->keyword) == "dbname" && o->val)
            name = o->val;
    if (options)
        PQconninfoFree(options);
    return name;
}

// Each cache table equals what the aggregation of the hands up to its
// progress row gives, over the columns both share that are added up (the
// ones an incremental update keeps equal). An empty cache at progress 0 is
// a cache waiting for its rebuild, which is consistent.
void checkCaches(Checker& check, const std::set<std::string>& have, const std::string& conninfo)
{
    const std::string database = databaseOf(conninfo);
    SmartPointer<Connection> conn;
    for (int i = 0; i < statcache::kKinds; ++i) {
        const statcache::Kind k = statcache::kind(i);
        const std::string table = (k.prefix + "_cache").utf8_string();
        if (!have.count(table))
            continue;
        // Opened at the first cache table found and used again for the later kinds, so a database
        // without caches needs no second connection.
        if (conn.isNull()) {
            PostgresConnection* c = new PostgresConnection();
            conn = SmartPointer<Connection>(c);
            wxString err;
            // From conninfo comes just the database name; server, port and user are read from the
            // environment or fall back to the defaults here. Both must lead to the same server, or
            // another database is compared.
            const char* host = getenv("PGHOST");
            const char* port = getenv("PGPORT");
            const char* user = getenv("PGUSER");
            if (!c->connect(wxString::FromUTF8(database), wxString::FromUTF8(host ? host : "localhost"),
                            port ? atoi(port) : 5432, wxString::FromUTF8(user ? user : "postgres"), "", err)) {
                check.problems.push_back("statistics cache: cannot connect to check it: " + err.utf8_string());
                return;
            }
        }
        wxString err;
        Array<int> types;
        const Array<wxString> wanted = statcache::tableColumns(*StatManager::inst(), k, &types);
        const Array<wxString> cached = StatManager::inst()->cacheGetCachedColumns(conn, k.game, k.tournament);
        Array<wxString> columns;
        Array<int> kept;
        // Keeps the columns that both lists have, in the order of wanted. The arrays columns and
        // kept grow together, so one index serves both: if the second of three wanted columns is
        // not cached, index 1 holds the third column and its type.
        for (int c = 0; c < wanted.getSize(); ++c)
            if (wxFindStringInArray(wanted.access(c), cached) >= 0) {
                columns.append(wanted.access(c));
                kept.append(types.access(c));
            }
        // The column must come first because the loop that builds the compared list takes index 0
        // whatever its type, as a key of the row.
        if (columns.getSize() == 0 || columns.access(0) != "position_type") {
            check.problems.push_back(table + ": no position_type column to compare by");
            continue;
        }
        const wxString select = statcache::aggregation(*StatManager::inst(), conn, k, columns, false, err);
        if (select.empty()) {
            check.problems.push_back(table + ": cannot build the aggregation to compare with: " + err.utf8_string());
            continue;
        }
        // The coalesce turns a missing setting into '0', so the query gives a row either way, and
        // no row here means that it failed.
        SmartPointer<ResultSet> progressRow = conn->execute(
            "SELECT coalesce((SELECT setting_value FROM settings WHERE setting_name = 'cache_update:" + k.prefix +
                "'), '0');",
            err);
        if (progressRow.isNull() || !progressRow->next()) {
            check.problems.push_back(table + ": cannot read its progress: " + err.utf8_string());
            continue;
        }
        long long progress = 0;
        progressRow->getString(0).ToLongLong(&progress);

        // EXCEPT compares whole rows, so the keys must be in the list; without them, equal figures
        // of two different players would cancel out. The list is built once and used in all four
        // selects, which must agree in number and order of columns.
        wxString keys = "id_player, " + k.keyColumn + ", cnt_players";
        wxString compared = keys;
        for (int c = 0; c < columns.getSize(); ++c)
            if (c == 0 || statcache::additive(kept.access(c)))
                compared += ", " + prvFixColumnName(columns.access(c));
        // WITH NO DATA copies the column names and types of the cache but no rows. BEGIN has to
        // come first: outside a transaction, ON COMMIT DROP would remove the table as soon as it
        // was created.
        const wxString rebuilt = "vl_check_cache_rebuilt";
        const wxString statements[] = {
            "BEGIN;",
            "CREATE TEMP TABLE " + rebuilt + " ON COMMIT DROP AS SELECT * FROM " + k.prefix + "_cache WITH NO DATA;",
        };
        bool ok = true;
        // After a failure the remaining statements are not sent, so err still holds the message of
        // the one that failed when it is reported below.
        for (const wxString& s : statements)
            ok = ok && !conn->execute(s, err).isNull();
        // At progress 0 the rebuilt table stays empty, so an empty cache passes and any row found
        // in the cache is reported.
        if (ok && progress > 0)
            ok = !statcache::runSingle(conn,
                                       statcache::fill(wxReplace(statcache::mergeStatement(k, rebuilt, columns, kept, false),
                                                                 "{sql}", select),
                                                       0, progress, 0),
                                       err)
                      .isNull();
        // Stays null if a step before failed or the comparison itself does, and both are reported
        // by the same message. EXCEPT finds just the rows missing on its right, so it runs both
        // ways; a changed figure appears twice, as "cache only" with the stored value and as
        // "rebuilt only" with the computed one. The limit of 20 covers both directions together.
        SmartPointer<ResultSet> diff;
        if (ok)
            diff = conn->execute("SELECT 'cache only' AS side, * FROM (SELECT " + compared + " FROM " + k.prefix +
                                     "_cache EXCEPT SELECT " + compared + " FROM " + rebuilt +
                                     ") a UNION ALL SELECT 'rebuilt only', * FROM (SELECT " + compared + " FROM " + rebuilt +
                                     " EXCEPT SELECT " + compared + " FROM " + k.prefix + "_cache) b LIMIT 20;",
                                 err);
        if (diff.isNull())
            check.problems.push_back(table + ": the comparison with a rebuilt cache failed: " + err.utf8_string());
        else
            while (diff->next()) {
                std::string line = table + " differs from a rebuilt cache at progress " + std::to_string(progress) + ":";
                for (int c = 0; c < diff->getColumnCount(); ++c)
                    line += " " + diff->getString(c).utf8_string();
                check.problems.push_back(line);
            }
        wxString ignored;
        // Reached on success and failure alike once BEGIN was sent. It drops the temporary table,
        // so the next kind can use the same name, and ends a transaction that an error may have
        // left refusing further statements. Its own message goes to a separate string, as it is
        // not reported.
        conn->execute("ROLLBACK;", ignored);
    }
}

} // namespace

std::vector<std::string> storedRowsProblems(const std::string& conninfo)
{
    PGconn* conn = PQconnectdb(conninfo.c_str());
    if (PQstatus(conn) != CONNECTION_OK) {
        // The message belongs to the connection, so it is copied before PQfinish. A connection
        // object that failed to connect must be finished as well.
        std::vector<std::string> out{"cannot connect to check the stored rows: " + std::string(PQerrorMessage(conn))};
        PQfinish(conn);
        return out;
    }
    Checker check(conn);
    const std::set<std::string> have = check.tables();
    // The run goes on after this: with no tables listed, the checks below skip themselves and this
    // line is the whole result.
    if (!have.count("holdem_hand_summary"))
        check.problems.push_back("the database has none of the program's tables");
    for (const char* game : {"holdem", "omaha"}) {
        checkCash(check, have, game);
        checkTourney(check, have, game);
        checkHandTables(check, have, game);
        checkHandTables(check, have, std::string("tourney_") + game);
    }
    // From here on the Checker holds a closed connection. The cache checks may add to its problems
    // but must not call rows or tables.
    PQfinish(conn);
    checkCaches(check, have, conninfo);
    return check.problems;
}

// Makes one text for a test's failure message, cut after 40 problems: 43 give 40 lines and "...
// and 3 more", while an empty list gives an empty string.
std::string joinProblems(const std::vector<std::string>& problems)
{
    std::string out;
    for (size_t i = 0; i < problems.size() && i < 40; ++i)
        out += problems[i] + "\n";
    if (problems.size() > 40)
        out += "... and " + std::to_string(problems.size() - 40) + " more\n";
    return out;
}

} // namespace vltest
