#include "Replay/PurgeSelection.h"

#include "Database/Connection.h"
#include "Database/ConnectionManager.h"
#include "Database/ConnectionManagerMaintenance.h"
#include "Foundation/DateUtil.h"
#include "Foundation/MessageBox.h"
#include "Foundation/NumberUtil.h"
#include "Query/FilterSelection.h"

#include <algorithm>
#include <climits>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

// Runs a step; a connection lost on the way (the server then ends its open
// transaction) is a failure with the driver's text, not an exception.
template <typename Body> bool lostAsFailure(wxString& error, Body body)
{
    try {
        return body();
    } catch (const ConnectionLostException& e) {
        error = wxString::FromUTF8(e.what());
        return false;
    }
}

} // namespace

wxString PurgeSelection::dateCondition(const Dates& dates, const wxString& column)
{
    const wxString first = wxFormatDate(dates.first);
    switch (dates.which) {
    case 1:
        return " AND (" + column + " >= '" + first + " 00:00:00' AND " + column + " <= '" + first + " 23:59:59')";
    case 2:
        return " AND (" + column + " >= '" + first + " 00:00:00')";
    case 3:
        return " AND (" + column + " >= '" + first + " 00:00:00' AND " + column + " <= '" +
               wxFormatDate(dates.second) + " 23:59:59')";
    default:
        return wxString();
    }
}

wxString PurgeSelection::idList(const Array<int>& ids)
{
    return vlMaintenance::idList(ids);
}

bool PurgeSelection::gameTable(const wxString& game, wxString& table, wxString& error)
{
    if (game.CmpNoCase("Holdem") != 0 && game.CmpNoCase("Omaha") != 0) {
        error = "Unknown game \"" + game + "\": expected Holdem or Omaha.";
        return false;
    }
    table = game.Lower();
    return true;
}

namespace {

// "SELECT column FROM table WHERE 1=1" with the date and site conditions.
wxString selectionStart(const wxString& column, const wxString& table, const PurgeSelection::Dates& dates,
                        const Array<int>& sites)
{
    wxString sql = "SELECT " + column + " FROM " + table + " WHERE 1=1" + PurgeSelection::dateCondition(dates);
    if (sites.getSize() > 0)
        sql += " AND (id_site IN (" + PurgeSelection::idList(sites) + "))";
    return sql;
}

} // namespace

wxString PurgeSelection::cashStatement(const wxString& game, const Cash& cash, const Array<int>& kept)
{
    const wxString g = game.Lower();
    wxString sql = selectionStart("id_session", g + "_table_session_summary", cash.dates, cash.sites);
    if (cash.limits.getSize() > 0)
        sql += " AND (id_limit IN (" + idList(cash.limits) + "))";
    // The kept sessions are matched as an anti-join, which hashes them once;
    // the planner sizes an array constant's rows.
    if (cash.observedOnly && cash.observedPlayer != -1 && kept.getSize() > 0)
        sql += " AND (NOT EXISTS (SELECT 1 FROM unnest('{" + idList(kept) + "}'::integer[]) unit(id) WHERE unit.id = " +
               g + "_table_session_summary.id_session))";
    return sql;
}

namespace {

// See PurgeSelection::setUnitWalkRows.
int unitWalkRows = 20000;
// About how many player rows unitFromEveryRow reads at a time (see
// PurgeSelection::setUnitSliceRows): some 12 MB on the client.
int rowsPerSlice = 200000;

// The sessions met, numbered in the order met, joined into the sets of
// sessions that share hands (a union-find forest).
class SessionSets
{
public:
    // The number of the session, a set of its own when it is new.
    int number(int session)
    {
        const auto met = m_numbers.emplace(session, int(m_sessions.size()));
        if (met.second) {
            m_sessions.push_back(session);
            m_parents.push_back(met.first->second);
        }
        return met.first->second;
    }
    void join(int a, int b)
    {
        a = root(a);
        b = root(b);
        if (a != b)
            m_parents[std::max(a, b)] = std::min(a, b);
    }
    int root(int n)
    {
        while (m_parents[n] != n) {
            m_parents[n] = m_parents[m_parents[n]];
            n = m_parents[n];
        }
        return n;
    }
    int size() const { return int(m_sessions.size()); }
    int session(int n) const { return m_sessions[n]; }

private:
    std::unordered_map<int, int> m_numbers;
    std::vector<int> m_sessions;
    std::vector<int> m_parents;
};

// The unit from every player row of the game: each row joins its session to
// the first session met with its hand, and the unit is the sets of the
// player's sessions. One read of the rows costs several times less than
// the index probes of a walk over most of them.
bool unitFromEveryRow(SmartPointer<Connection> connection, const wxString& table, int player, Array<int>& sessions,
                      wxString& error)
{
    SessionSets sets;
    std::unordered_map<int, int> handSession;
    std::vector<int> his;
    // The rows are read in slices of whole hands in hand order, about
    // rowsPerSlice rows each, so that the client holds one slice at a time
    // however large the database. A slice ends before the hand of the row
    // that many rows on (so that it holds at least its first hand); the
    // last has no end.
    for (long long from = INT_MIN;;) {
        bool bounded = false;
        long long end = 0;
        {
            SmartPointer<ResultSet> bound = connection->executeReadOnly(
                wxString::Format("SELECT id_hand FROM %s_hand_player_statistics WHERE id_hand >= %lld ORDER BY "
                                 "id_hand OFFSET %d LIMIT 1",
                                 table, from, rowsPerSlice),
                error);
            if (bound.isNull())
                return false;
            if (bound->next()) {
                bounded = true;
                end = std::max<long long>(bound->getInt(0), from + 1);
            }
        }
        SmartPointer<ResultSet> rows = connection->executeReadOnly(
            wxString::Format("SELECT id_hand, id_session, (id_player = %d)::integer FROM %s_hand_player_statistics "
                             "WHERE id_hand >= %lld",
                             player, table, from) +
                (bounded ? wxString::Format(" AND id_hand < %lld", end) : wxString()),
            error);
        if (rows.isNull())
            return false;
        handSession.clear();
        int lastHand = 0, lastSession = -1;
        while (rows->next()) {
            const int hand = rows->getInt(0);
            const int session = sets.number(rows->getInt(1));
            // A hand's rows mostly come one after another: the row before,
            // which is joined to the hand's first session, stands in for it.
            if (lastSession >= 0 && hand == lastHand) {
                sets.join(session, lastSession);
            } else {
                const auto met = handSession.emplace(hand, session);
                if (!met.second)
                    sets.join(session, met.first->second);
            }
            lastHand = hand;
            lastSession = session;
            if (rows->getInt(2) == 1)
                his.push_back(session);
        }
        if (!bounded)
            break;
        from = end;
    }
    std::unordered_set<int> roots;
    for (int n : his)
        roots.insert(sets.root(n));
    for (int n = 0; n < sets.size(); ++n)
        if (roots.count(sets.root(n)))
            sessions.append(sets.session(n));
    return true;
}

} // namespace

int PurgeSelection::setUnitWalkRows(int rows)
{
    std::swap(unitWalkRows, rows);
    return rows;
}

int PurgeSelection::setUnitSliceRows(int rows)
{
    std::swap(rowsPerSlice, rows);
    return rows;
}

bool PurgeSelection::observedUnit(SmartPointer<Connection> connection, const wxString& game, int player,
                                  Array<int>& sessions, wxString& error)
{
    wxString table;
    if (!gameTable(game, table, error))
        return false;
    if (connection.isNull()) {
        error = "No connection to the database.";
        return false;
    }
    return lostAsFailure(error, [&] {
        // A small unit is walked on the server (ConnectionManager::
        // sessionUnitWith), its rows read up to one past the bound. The seed
        // takes up to one row past the bound of the player's rows too: when
        // it is cut short, the unit it reaches holds more hands than the
        // bound (a player has one row a hand), so the walk passes the bound
        // and its unit is not used.
        const wxString seed = wxString::Format("SELECT DISTINCT id_session FROM (SELECT id_session FROM "
                                               "%s_hand_player_statistics WHERE id_player=%d LIMIT %d) p",
                                               table, player, unitWalkRows + 1);
        SmartPointer<ResultSet> rows = connection->executeReadOnly(
            ConnectionManager::sessionUnitWith(table, seed) +
                wxString::Format("SELECT hand, id FROM unit LIMIT %d", unitWalkRows + 1),
            error);
        if (rows.isNull())
            return false;
        if (rows->getRowCount() > unitWalkRows)
            return unitFromEveryRow(connection, table, player, sessions, error);
        while (rows->next())
            if (!rows->getBool(0))
                sessions.append(rows->getInt(1));
        return true;
    });
}

bool PurgeSelection::cashSelection(SmartPointer<Connection> connection, const wxString& game, const Cash& cash,
                                   wxString& sql, wxString& error)
{
    Array<int> kept;
    if (cash.observedOnly && cash.observedPlayer != -1 &&
        !observedUnit(connection, game, cash.observedPlayer, kept, error))
        return false;
    sql = cashStatement(game, cash, kept);
    return true;
}

wxString PurgeSelection::tournamentStatement(const wxString& game, const Tournament& tournament)
{
    const wxString g = game.Lower();
    wxString sql = selectionStart("id_tourney", "tourney_" + g + "_summary", tournament.dates, tournament.sites);
    if (tournament.buyins.getSize() > 0) {
        wxString amounts;
        for (int i = 0; i < tournament.buyins.getSize(); ++i)
            amounts << FilterSelection::buyinValue(tournament.buyins.access(i)) << ",";
        amounts.RemoveLast();
        sql += " AND (amt_buyin IN (" + amounts + "))";
    }
    // The column carries its table's name: the filter below may join
    // tourney_table_type, which has an id_table_type too.
    if (tournament.tableTypes.getSize() > 0)
        sql += " AND (tourney_" + g + "_summary.id_table_type IN (" + idList(tournament.tableTypes) + "))";
    if (!tournament.filterSql.empty()) {
        sql.Replace(" WHERE", ", tourney_table_type WHERE", false);
        sql += tournament.filterSql;
    }
    if (tournament.observedOnly && tournament.observedPlayer != -1)
        sql += wxString::Format(" AND (id_tourney NOT IN (SELECT DISTINCT id_tourney FROM tourney_%s_results WHERE "
                                "id_player=%d))",
                                g, tournament.observedPlayer);
    return sql;
}

SmartPointer<Connection> PurgeSelection::connect(const wxString& database, bool share, wxString& error)
{
    error.clear();
    SmartPointer<Connection> connection = ConnectionManager::inst()->getConnection(database, error, share);
    if (connection.isNull()) {
        if (error.empty())
            error = "Every connection to database \"" + database + "\" is in use: try again later.";
        return connection;
    }
    return reachable(connection, error) ? connection : SmartPointer<Connection>();
}

bool PurgeSelection::reachable(SmartPointer<Connection> connection, wxString& error)
{
    // A connection that could not reach the server stands in for one and
    // fails each statement: ask once, so that the reason is known up front.
    if (connection.isNull()) {
        if (error.empty())
            error = "No connection to the database.";
        return false;
    }
    return lostAsFailure(error, [&] { return !connection->executeReadOnly("SELECT 1", error).isNull(); });
}

bool PurgeSelection::selectIds(SmartPointer<Connection> connection, const wxString& sql, Array<int>& ids,
                               wxString& error)
{
    if (connection.isNull()) {
        error = "No connection to the database.";
        return false;
    }
    return lostAsFailure(error, [&] {
        SmartPointer<ResultSet> rows = connection->executeReadOnly(sql, error);
        if (rows.isNull())
            return false;
        while (rows->next())
            ids.append(rows->getInt(0));
        return true;
    });
}

namespace {

bool readChoices(SmartPointer<Connection> connection, const wxString& sql, PurgeSelection::Choices& out,
                 wxString& error)
{
    if (connection.isNull()) {
        error = "No connection to the database.";
        return false;
    }
    return lostAsFailure(error, [&] {
        SmartPointer<ResultSet> rows = connection->executeReadOnly(sql, error);
        if (rows.isNull())
            return false;
        while (rows->next()) {
            out.ids.append(rows->getInt(0));
            out.texts.append(rows->getString(1));
        }
        return true;
    });
}

} // namespace

bool PurgeSelection::limitChoices(SmartPointer<Connection> connection, const wxString& game, Choices& out,
                                  wxString& error)
{
    wxString table;
    if (!gameTable(game, table, error))
        return false;
    return readChoices(connection,
                       "SELECT id_limit, limit_name FROM " + table +
                           "_limit ORDER BY amt_bb DESC, limit_currency, limit_name",
                       out, error);
}

bool PurgeSelection::tableTypeChoices(SmartPointer<Connection> connection, Choices& out, wxString& error)
{
    return readChoices(connection,
                       "SELECT id_table_type, description FROM tourney_table_type ORDER BY (CASE WHEN description = "
                       "'N/A' THEN 0 ELSE 1 END), (CASE WHEN val_tables = 1 THEN val_tables ELSE (val_tables+2) END), "
                       "val_seats, val_speed, val_flags",
                       out, error);
}

bool PurgeSelection::buyinChoices(SmartPointer<Connection> connection, const wxString& game, Array<wxString>& out,
                                  wxString& error)
{
    wxString table;
    if (!gameTable(game, table, error))
        return false;
    return buyinChoicesOf(connection, "SELECT DISTINCT amt_buyin FROM tourney_" + table + "_summary;", out, error);
}

bool PurgeSelection::buyinChoicesOf(SmartPointer<Connection> connection, const wxString& sql, Array<wxString>& out,
                                    wxString& error)
{
    if (connection.isNull()) {
        error = "No connection to the database.";
        return false;
    }
    return lostAsFailure(error, [&] {
        SmartPointer<ResultSet> rows = connection->executeReadOnly(sql, error);
        if (rows.isNull())
            return false;
        out.append("N/A");
        while (rows->next())
            out.append(wxFormatMoney(rows->getDouble(0), 2, true, "$"));
        return true;
    });
}

namespace {

// How long a run purges in one transaction before it commits. A synchronous
// commit waits some 10 ms for its log to reach the disk, a few per cent of
// half a second; and half a second is all the work a lost server can undo,
// and about as long as the rows of the transaction stay locked.
double commitSeconds = 0.5;

} // namespace

void PurgeSelection::setCommitSeconds(double seconds)
{
    commitSeconds = seconds;
}

PurgeSelection::Outcome PurgeSelection::run(SmartPointer<Connection> connection, const wxString& game, Kind kind,
                                            const Array<int>& ids, const std::function<bool(int done)>& progress)
{
    Outcome outcome;
    ConnectionManager::PurgeRun purges(connection, game, kind == Kind::Tournaments);
    // Each id's error, and the ids pending in the open transaction.
    std::vector<std::pair<int, wxString>> failures;
    std::vector<int> pendingIds;
    const auto fail = [&](const wxString& error) {
        for (int id : pendingIds)
            failures.emplace_back(id, error);
        pendingIds.clear();
    };
    // Stores the ids pending in the open transaction; when that fails, each
    // of them gets the error.
    const auto commit = [&] {
        const bool pending = purges.pending() > 0;
        wxString error;
        if (!purges.commit(error))
            fail(error);
        else if (pending)
            outcome.purged = true;
        pendingIds.clear();
    };
    for (int i = 0; i < ids.getSize(); ++i) {
        wxString error;
        const int id = ids.access(i);
        const int pending = purges.pending();
        switch (purges.purge(id, error)) {
        case ConnectionManager::PurgeRun::Step::Purged:
            if (purges.pending() > pending)
                pendingIds.push_back(id);
            break;
        case ConnectionManager::PurgeRun::Step::Failed:
            failures.emplace_back(id, error);
            break;
        case ConnectionManager::PurgeRun::Step::Lost:
            pendingIds.push_back(id);
            fail(error);
            break;
        }
        outcome.done = i + 1;
        if (purges.openSeconds() >= commitSeconds)
            commit();
        // A stop, the last id, or the caller's exception ends the run with
        // what is pending stored.
        bool go = true;
        try {
            go = !progress || progress(outcome.done);
        } catch (...) {
            commit();
            throw;
        }
        if (!go || outcome.done == ids.getSize())
            commit();
        if (!go)
            break;
    }
    // A session that failed (the server away) and that a later purge took
    // along with the hands they share is gone: only the ids still there
    // keep their error.
    for (const auto& [id, error] : failures)
        if (!purges.stored(id))
            outcome.errors.append(error);
    return outcome;
}

bool PurgeSelection::unitNotice(SmartPointer<Connection> connection, const wxString& game, const Array<int>& chosen,
                                Change change, wxString& notice, wxString& error)
{
    notice.clear();
    ConnectionManager::SessionUnitSize size;
    if (!ConnectionManager::inst()->sessionUnit(connection, game, chosen, size, error))
        return false;
    if (!size.beyondChosen())
        return true;
    const bool one = size.chosen == 1;
    notice = one ? wxString("The chosen session shares")
                 : wxString::Format("The %d chosen sessions share", size.chosen);
    notice += wxString::Format(" hands with other sessions, which %s with %s: ", change == Change::Purge ? "go" : "move",
                               one ? "it" : "them");
    // More sessions than the chosen ones, so always "sessions"; a unit may
    // share one hand only.
    const wxString extent = wxString::Format("%d sessions with %d %s in all", size.sessions, size.hands,
                                             size.hands == 1 ? "hand" : "hands");
    notice += change == Change::Purge ? "the purge removes " + extent + "."
                                      : "the change moves " + extent + " to the new limit.";
    return true;
}

wxString PurgeSelection::errorText(const Array<wxString>& errors)
{
    // The same text for many ids (the refusal while hands are imported, a
    // lost server) is shown once.
    wxString all;
    std::set<wxString> shown;
    for (int i = 0; i < errors.getSize(); ++i)
        if (shown.insert(errors.access(i)).second)
            all << vlxMessageEscape(errors.access(i)) << "\n";
    return "There were errors during the purge:\n\n" + all;
}
