// Purging cash sessions, tournaments and orphaned rows; moving sessions to
// another limit and storing currency rates on them.
//
// A cash session shares its hands with the sessions of the other players at
// the table, and those share theirs with further sessions. A change takes the
// closed unit: every session holding a hand of the unit, repeated until none
// is added, with all their hands; so every session left keeps exactly the
// hands its summary row counts. A hand is the same hand when its site and
// hand number match: two sites may use the same hand numbers. Each change
// empties the game's statistics cache in its own transaction; a purge run
// (PurgeRun) shares a transaction among several purges and empties it once.
#include "Database/ConnectionManager.h"
#include "Database/ConnectionManagerMaintenance.h"

#include "Database/LookupManager.h"
#include "Foundation/Log.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/Profiler.h"
#include "Foundation/TextUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

namespace {
const char* const kSource = "ConnectionManager";
}

namespace vlMaintenance {

bool gameFamily(const wxString& game, wxString& family, wxString& error)
{
    if (game.CmpNoCase("Holdem") == 0)
        family = "holdem";
    else if (game.CmpNoCase("Omaha") == 0)
        family = "omaha";
    else {
        error = "Unknown game \"" + game + "\": expected Holdem or Omaha.";
        return false;
    }
    return true;
}

wxString idList(const Array<int>& ids)
{
    // Written as bytes: a wxString takes each number through its formatting,
    // which for the thousands of hands of a purge costs milliseconds.
    std::string text;
    text.reserve(size_t(ids.getSize()) * 8);
    for (int i = 0; i < ids.getSize(); ++i) {
        if (i)
            text += ',';
        text += std::to_string(ids.access(i));
    }
    return wxString::FromAscii(text.data(), text.size());
}

void appendUnique(Array<int>& ids, std::unordered_set<int>& seen, int id)
{
    if (seen.insert(id).second)
        ids.append(id);
}

bool readIds(SmartPointer<Connection> connection, const wxString& sql, Array<int>& ids, std::unordered_set<int>& seen,
             wxString& error)
{
    SmartPointer<ResultSet> rs = connection->execute(sql, error);
    if (rs.isNull())
        return false;
    while (rs->next())
        appendUnique(ids, seen, rs->getInt(0));
    return true;
}

bool readCount(SmartPointer<Connection> connection, const wxString& sql, int& count, wxString& error)
{
    SmartPointer<ResultSet> rs = connection->execute(sql, error);
    if (rs.isNull())
        return false;
    count = rs->next() ? rs->getInt(0) : 0;
    return true;
}

} // namespace vlMaintenance

using namespace vlMaintenance;

void ConnectionManager::setStatCacheMaintenance(StatCacheMaintenance* cache)
{
    wxMutexLocker locker(m_maintenanceMutex);
    m_cacheMaintenance = cache;
}

namespace {

// Without a registered statistics engine the cache cannot follow the change,
// so the operations that need it fail instead of leaving it stale.
class MissingStatCache : public StatCacheMaintenance
{
public:
    bool cacheClear(SmartPointer<Connection>, const wxString&, wxString& error, bool, bool) override
    {
        return fail(error);
    }
    bool cacheMergePlayers(SmartPointer<Connection>, int, int, wxString& error) override { return fail(error); }

private:
    static bool fail(wxString& error)
    {
        error = "The statistics cache cannot be maintained: no statistics engine is registered.";
        return false;
    }
};

} // namespace

StatCacheMaintenance* ConnectionManager::cacheMaintenance()
{
    static MissingStatCache missing;
    wxMutexLocker locker(m_maintenanceMutex);
    if (m_cacheMaintenance)
        return m_cacheMaintenance;
    return m_registeredCacheMaintenance ? m_registeredCacheMaintenance : &missing;
}

bool ConnectionManager::importRunning(const wxString& database, SmartPointer<Connection> connection, wxString& error)
{
    wxString name = database;
    if (name.empty() && !connection.isNull())
        name = getDatabaseName(connection);
    const wxString server = connection.isNull() ? wxString() : connection->getDatabaseName();
    DatabaseImportState* imports;
    {
        wxMutexLocker locker(m_poolMutex);
        imports = m_imports;
    }
    if (!imports || !imports->importRunning(name, server))
        return false;
    error = importRunningText(name.empty() ? server : name);
    return true;
}

wxString ConnectionManager::importRunningText(const wxString& database)
{
    return "Hands are being imported" + (database.empty() ? wxString() : " into database \"" + database + "\"") +
           ": wait until the import has ended, then try again. The live import goes on until Stop Auto Import on "
           "the Import tab ends it.";
}

bool ConnectionManager::commitOrRollback(SmartPointer<Connection> connection, wxString& error)
{
    // A COMMIT that fails (a deferred constraint, a lost server) has already
    // ended the transaction without storing anything.
    if (connection->execute(connection->commit(), error).isNull()) {
        connection->execute(connection->rollback());
        return false;
    }
    return true;
}

namespace {

// The statements in turn, until one fails; times, when given, gets the time
// after each.
bool executeAll(SmartPointer<Connection> connection, const Array<wxString>& statements, wxString& error,
                Array<double>* times)
{
    for (int i = 0; i < statements.getSize(); ++i) {
        if (connection->execute(statements.access(i), error).isNull())
            return false;
        if (times)
            times->append(Profiler::time());
    }
    return true;
}

} // namespace

bool ConnectionManager::runBatch(SmartPointer<Connection> connection, const Array<wxString>& statements,
                                 wxString& error, Array<double>* times,
                                 const std::function<bool(wxString&)>& beforeCommit)
{
    if (connection->execute(connection->begin(), error).isNull())
        return false;
    if (times)
        times->append(Profiler::time());
    const bool ok = executeAll(connection, statements, error, times) && (!beforeCommit || beforeCommit(error));
    if (!ok) {
        wxString ignored;
        connection->execute(connection->rollback(), ignored);
        return false;
    }
    return commitOrRollback(connection, error);
}

namespace {

// The closed unit grown from the session ids the seed selects, as rows
// (hand, id): a session (hand false) brings in every hand it has a player
// row in, a hand (hand true) every session with a player row in it. Hands
// are shared by site and hand number (two sites may use the same numbers);
// the hand summary holds each site and number once (its unique index), so
// one hand id stands for exactly one of them and the player rows are
// matched by id_hand alone. The steps alternate so that each hand is looked
// at once, however many of its players' sessions reach it; UNION keeps each
// row once, so the recursion ends when a round adds none.
wxString unitRows(const wxString& family, const wxString& seed)
{
    return wxString::Format("WITH RECURSIVE unit(hand, id) AS (SELECT false, s.id FROM (%s) s(id) UNION "
                            "SELECT x.hand, x.id FROM unit u CROSS JOIN LATERAL ("
                            "SELECT true, a.id_hand FROM %s_hand_player_statistics a "
                            "WHERE NOT u.hand AND a.id_session = u.id UNION ALL "
                            "SELECT false, b.id_session FROM %s_hand_player_statistics b "
                            "WHERE u.hand AND b.id_hand = u.id) x(hand, id)) ",
                            seed, family, family);
}

} // namespace

wxString ConnectionManager::sessionUnitWith(const wxString& family, const wxString& seed)
{
    return unitRows(family, seed);
}

bool ConnectionManager::collectUnit(SmartPointer<Connection> connection, const wxString& family,
                                    const Array<int>& chosen, Array<int>& sessions, Array<int>& hands,
                                    wxString& error, double* sessionsRead)
{
    std::unordered_set<int> seenSessions;
    for (int i = 0; i < chosen.getSize(); ++i)
        appendUnique(sessions, seenSessions, chosen.access(i));
    if (chosen.getSize() == 0)
        return true;
    // One statement reads the unit's sessions (the chosen first, then the
    // others by id) and all their hands (by id).
    const wxString seed = "SELECT unnest('{" + idList(chosen) + "}'::integer[])";
    SmartPointer<ResultSet> rs =
        connection->execute(unitRows(family, seed) + "SELECT hand, id FROM unit ORDER BY 1, 2", error);
    if (rs.isNull())
        return false;
    std::unordered_set<int> seenHands;
    while (rs->next()) {
        if (rs->getBool(0))
            appendUnique(hands, seenHands, rs->getInt(1));
        else
            appendUnique(sessions, seenSessions, rs->getInt(1));
    }
    if (sessionsRead)
        *sessionsRead = Profiler::time();
    return true;
}

bool ConnectionManager::collectSession(SmartPointer<Connection> connection, const wxString& family, int session,
                                       Array<int>& sessions, Array<int>& hands, wxString& error, double* sessionsRead)
{
    Array<int> chosen;
    chosen.append(session);
    return collectUnit(connection, family, chosen, sessions, hands, error, sessionsRead);
}

bool ConnectionManager::sessionUnit(SmartPointer<Connection> connection, const wxString& game,
                                    const Array<int>& chosen, SessionUnitSize& size, wxString& error)
{
    size = SessionUnitSize();
    std::unordered_set<int> distinct;
    for (int i = 0; i < chosen.getSize(); ++i)
        distinct.insert(chosen.access(i));
    size.chosen = int(distinct.size());
    wxString family;
    if (!gameFamily(game, family, error))
        return false;
    if (connection.isNull()) {
        error = "No connection to the database.";
        return false;
    }
    return lostAsFailure(error, [&]() -> bool {
        Array<int> unitSessions, unitHands;
        if (!collectUnit(connection, family, chosen, unitSessions, unitHands, error))
            return false;
        size.sessions = unitSessions.getSize();
        size.hands = unitHands.getSize();
        return true;
    });
}

namespace {

// The session must exist as a session row or as hands of it.
bool sessionExists(SmartPointer<Connection> connection, const wxString& family, int session, wxString& error)
{
    int count = 0;
    if (!readCount(connection,
                   wxString::Format("SELECT (SELECT count(*) FROM %s_table_session_summary WHERE id_session=%d) + "
                                    "(SELECT count(*) FROM %s_hand_player_statistics WHERE id_session=%d)",
                                    family, session, family, session),
                   count, error))
        return false;
    if (count == 0) {
        error = wxString::Format("Session %d does not exist.", session);
        return false;
    }
    return true;
}

void appendFilled(Array<wxString>& statements, const wxString& templ, const wxString& value)
{
    statements.append(wxArg(templ, value));
}

// The condition that the column holds one of the ids, in parentheses.
// A run of consecutive ids (a table's hands, imported together, mostly are)
// goes as a range, which the index finds in one descent: for an array the
// index is searched from its root once for every id, and for a thousand
// hands that costs as much as deleting their rows from the narrower tables.
// The other ids go as one array that the planner takes as one value: a list
// of constants has each of its ids costed in turn, which takes longer than
// finding their rows.
wxString idMatch(const wxString& column, const Array<int>& ids)
{
    // Shorter runs save too little to be worth an arm of the condition; past
    // the last range the planner's work on the arms grows for little.
    const size_t kShortestRange = 8, kMostRanges = 64;
    std::vector<int> sorted(ids.getSize());
    for (int i = 0; i < ids.getSize(); ++i)
        sorted[size_t(i)] = ids.access(i);
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    wxString condition;
    Array<int> rest;
    size_t ranges = 0;
    for (size_t first = 0; first < sorted.size();) {
        size_t end = first + 1;
        while (end < sorted.size() && int64_t(sorted[end]) == int64_t(sorted[end - 1]) + 1)
            ++end;
        if (end - first >= kShortestRange && ranges < kMostRanges) {
            condition << (ranges++ ? " OR " : "") << column << " BETWEEN " << sorted[first] << " AND "
                      << sorted[end - 1];
        } else
            for (size_t i = first; i < end; ++i)
                rest.append(sorted[i]);
        first = end;
    }
    if (rest.getSize() > 0 || ranges == 0)
        condition << (ranges ? " OR " : "") << column << " = ANY((SELECT '{" << idList(rest)
                  << "}'::integer[])::integer[])";
    return "(" + condition + ")";
}

// Deletes the player rows of the session's unit
// (ConnectionManager::sessionUnit), collecting the unit as collectSession
// does (the other sessions in the order they are met). The opening
// statements ("BEGIN; " to open the transaction) go on the same trip to the
// server as the first deletion. On failure the caller rolls back.
bool deleteUnitPlayerRows(SmartPointer<Connection> connection, const wxString& family, int session,
                          wxString opening, Array<int>& sessions, Array<int>& hands, wxString& error)
{
    // The unit's walk (unitRows) done by the deletions the purge needs
    // anyway: each step deletes the player rows of the sessions (or hands)
    // that the step before added and takes those rows' hands (or sessions).
    // A hand's rows all go in the step after it is met, so no later step
    // meets it again; the walk ends when a step adds nothing.
    std::unordered_set<int> seenSessions, seenHands;
    appendUnique(sessions, seenSessions, session);
    Array<int> added = sessions.copy();
    for (bool bySession = true; added.getSize() > 0; bySession = !bySession) {
        const wxString rows = family + "_hand_player_statistics WHERE " +
                              idMatch(bySession ? "id_session" : "id_hand", added);
        // A hands' step reads the rows' sessions beside the deletion (both
        // see the statement's snapshot, so they meet the same rows): a
        // deletion fetches every row it returns once more, which for the
        // many rows of the hands costs more than the read. A sessions' step
        // has its deletion return the hands: the first meets one row a
        // hand, the later ones mostly rows the step before deleted, whose
        // index entries a second scan would visit again.
        const wxString sql =
            opening + (bySession ? "WITH gone AS (DELETE FROM " + rows + " RETURNING id_hand AS id) SELECT DISTINCT id "
                                   "FROM gone"
                                 : "WITH met AS (SELECT DISTINCT id_session AS id FROM " + rows +
                                       "), gone AS (DELETE FROM " + rows + ") SELECT id FROM met");
        opening.clear();
        SmartPointer<ResultSet> rs = connection->execute(sql, error);
        if (rs.isNull())
            return false;
        Array<int>& unit = bySession ? hands : sessions;
        std::unordered_set<int>& seen = bySession ? seenHands : seenSessions;
        const int before = unit.getSize();
        while (rs->next())
            appendUnique(unit, seen, rs->getInt(0));
        added = Array<int>();
        for (int i = before; i < unit.getSize(); ++i)
            added.append(unit.access(i));
    }
    return true;
}

// The last step of a change of stored hands, inside its transaction: the
// game's cash or tournament statistics cache is emptied and marked for a
// rebuild, so that no statistic counts a hand that is gone or was moved,
// whatever ends a run of such changes.
std::function<bool(wxString&)> clearCache(StatCacheMaintenance* cache, SmartPointer<Connection> connection,
                                          const wxString& family, bool cash, bool tournament)
{
    return [=](wxString& error) { return cache->cacheClear(connection, family, error, cash, tournament); };
}

// Deletes every row of the session's unit: one trip finds the unit while it
// deletes its player rows (after the opening statements, see
// deleteUnitPlayerRows), one more deletes the rest of its rows. times, when
// given, gets the time once the unit is known and once the rest is written.
// The closing statement, when given, goes on the last trip, after the rest.
// On failure the caller rolls back.
bool deleteSessionUnit(SmartPointer<Connection> connection, const wxString& family, int session,
                       const wxString& opening, wxString& error, Array<double>* times = nullptr,
                       const wxString& closing = wxString(), Array<int>* unitSessions = nullptr)
{
    Array<int> sessions, hands;
    if (!deleteUnitPlayerRows(connection, family, session, opening, sessions, hands, error))
        return false;
    if (unitSessions)
        *unitSessions = sessions.copy();
    // A session with hands exists; only one without needs the count.
    if (hands.getSize() == 0 && !sessionExists(connection, family, session, error))
        return false;
    if (times)
        times->append(Profiler::time());
    const wxString initial = family.Left(1).Upper();
    wxString rest;
    if (hands.getSize() > 0) {
        const wxString byHand = idMatch("id_hand", hands);
        for (const char* table : {"_hand_summary", "_hand_player_detail", "_hand_player_combinations",
                                  "_hand_histories"})
            rest << "DELETE FROM " << family << table << " WHERE " << byHand << "; ";
        rest << "DELETE FROM notes WHERE " << idMatch("id_x", hands) << " AND enum_type='" << initial << "H'; ";
    }
    rest << "DELETE FROM " << family << "_table_session_summary WHERE " << idMatch("id_session", sessions) << "; "
         << "DELETE FROM notes WHERE " << idMatch("id_x", sessions) << " AND enum_type='" << initial << "S';";
    if (!closing.empty())
        rest << " " << closing;
    if (times)
        times->append(Profiler::time());
    return !connection->execute(rest, error).isNull();
}

// The statements that delete every row of the tournament, its hands and
// their notes; false with the error when it does not exist.
bool tournamentDeletions(SmartPointer<Connection> connection, const wxString& family, int tourney,
                         Array<wxString>& statements, wxString& error)
{
    int count = 0;
    if (!readCount(connection,
                   wxString::Format("SELECT (SELECT count(*) FROM tourney_%s_summary WHERE id_tourney=%d) + "
                                    "(SELECT count(*) FROM tourney_%s_results WHERE id_tourney=%d) + "
                                    "(SELECT count(*) FROM tourney_%s_hand_summary WHERE id_tourney=%d)",
                                    family, tourney, family, tourney, family, tourney),
                   count, error))
        return false;
    if (count == 0) {
        error = wxString::Format("Tournament %d does not exist.", tourney);
        return false;
    }

    Array<int> hands;
    std::unordered_set<int> seen;
    if (!readIds(connection,
                 wxString::Format("SELECT DISTINCT id_hand FROM tourney_%s_hand_summary WHERE id_tourney=%d", family,
                                  tourney),
                 hands, seen, error))
        return false;
    const wxString handIds = idList(hands);
    const wxString initial = family.Left(1).Upper();
    const wxString prefix = "DELETE FROM tourney_" + family;

    if (!handIds.empty()) {
        for (const char* table : {"_hand_summary", "_hand_player_statistics", "_hand_player_detail",
                                  "_hand_player_combinations", "_hand_histories"})
            appendFilled(statements, prefix + table + " WHERE id_hand IN ({1});", handIds);
        appendFilled(statements, "DELETE FROM notes WHERE id_x IN ({1}) AND enum_type='T" + initial + "H';", handIds);
    }
    const wxString id = wxString::Format("%d", tourney);
    appendFilled(statements, prefix + "_summary WHERE id_tourney IN ({1});", id);
    appendFilled(statements, prefix + "_results WHERE id_tourney IN ({1});", id);
    appendFilled(statements, "DELETE FROM notes WHERE id_x IN ({1}) AND enum_type='T" + initial + "S';", id);
    return true;
}

} // namespace

bool ConnectionManager::checkConnectionOperation(SmartPointer<Connection> connection, const wxString& game,
                                                 wxString& family, wxString& error)
{
    if (!gameFamily(game, family, error))
        return false;
    if (connection.isNull()) {
        error = "No connection to the database.";
        return false;
    }
    return !importRunning(wxString(), connection, error);
}

bool ConnectionManager::purgeSession(SmartPointer<Connection> connection, const wxString& game, int session,
                                     wxString& error)
{
    wxMutexLocker locker(m_maintenanceMutex);
    return lostAsFailure(error, [&]() -> bool {
        const double t0a = Profiler::time(), t0b = Profiler::time();
        wxString family;
        if (!checkConnectionOperation(connection, game, family, error))
            return false;
        // One transaction deletes the unit and empties the cache: a failure
        // anywhere leaves everything in place. The first deletion opens it.
        Array<double> times;
        if (!deleteSessionUnit(connection, family, session, connection->begin() + " ", error, &times) ||
            !clearCache(cacheMaintenance(), connection, family, true, false)(error)) {
            wxString ignored;
            connection->execute(connection->rollback(), ignored);
            return false;
        }
        if (!commitOrRollback(connection, error))
            return false;
        const double t1 = times.access(0), t2 = times.access(1), t3 = Profiler::time();
        logMessage(kSource, wxString::Format("purgeSession: Total: %.4f ms, GS: %.4f ms, GH: %.4f ms, PG: %.4f ms",
                                             (t3 - t0a) * 1000, (t1 - t0b) * 1000, (t2 - t1) * 1000, (t3 - t2) * 1000));
        return true;
    });
}

bool ConnectionManager::purgeTournament(SmartPointer<Connection> connection, const wxString& game, int tourney,
                                        wxString& error)
{
    wxMutexLocker locker(m_maintenanceMutex);
    return lostAsFailure(error, [&]() -> bool {
        wxString family;
        if (!checkConnectionOperation(connection, game, family, error))
            return false;
        Array<wxString> statements;
        if (!tournamentDeletions(connection, family, tourney, statements, error))
            return false;
        return runBatch(connection, statements, error, nullptr,
                        clearCache(cacheMaintenance(), connection, family, false, true));
    });
}

namespace {
const char* const kPurgeSavepoint = "vl_purge";
}

ConnectionManager::PurgeRun::PurgeRun(SmartPointer<Connection> connection, const wxString& game, bool tournaments)
    : m_manager(ConnectionManager::inst()), m_connection(connection), m_game(game), m_tournaments(tournaments)
{
}

ConnectionManager::PurgeRun::~PurgeRun()
{
    if (m_open)
        close(true);
}

void ConnectionManager::PurgeRun::close(bool rollback)
{
    // The sessions the transaction took are gone only once it is stored
    // (commit moves them to m_taken first).
    m_takenPending.clear();
    if (rollback) {
        // A rollback that loses the session has ended the transaction too.
        wxString ignored;
        lostAsFailure(ignored, [&] { return !m_connection->execute(m_connection->rollback(), ignored).isNull(); });
    }
    m_open = false;
    m_pending = 0;
    m_manager->m_maintenanceMutex.Unlock();
}

double ConnectionManager::PurgeRun::openSeconds() const
{
    return m_open ? Profiler::time() - m_openedAt : 0;
}

ConnectionManager::PurgeRun::Step ConnectionManager::PurgeRun::purge(int id, wxString& error)
{
    // An earlier purge of the run took the session with the hands it shared:
    // its rows are gone, or go with the open transaction, whatever the
    // server says now (a server gone since then fails only what it undid).
    if (!m_tournaments && (m_taken.count(id) || m_takenPending.count(id))) {
        if (m_takenPending.count(id))
            ++m_pending;
        return Step::Purged;
    }
    // The lock is held from the first id of a transaction to its end.
    if (!m_open)
        m_manager->m_maintenanceMutex.Lock();
    // Set when the open transaction cannot go on: it is rolled back whole.
    bool broken = false;
    bool purged = false;
    try {
        purged = [&]() -> bool {
            if (!m_manager->checkConnectionOperation(m_connection, m_game, m_family, error))
                return false;
            if (!m_open) {
                if (m_connection->execute(m_connection->begin(), error).isNull())
                    return false;
                m_open = true;
                m_openedAt = Profiler::time();
            }
            const wxString savepoint = wxString("SAVEPOINT ") + kPurgeSavepoint + "; ";
            const wxString leave = wxString("RELEASE SAVEPOINT ") + kPurgeSavepoint;
            // The savepoint opens the id's first trip to the server and is
            // left on its last when the id's rows all went. A savepoint that
            // was never set is found when the closing below cannot roll back
            // to it.
            bool ok = false, left = false;
            Array<int> unit;
            if (m_tournaments) {
                if (m_connection->execute(savepoint, error).isNull()) {
                    broken = true;
                    return false;
                }
                Array<wxString> statements;
                ok = tournamentDeletions(m_connection, m_family, id, statements, error) &&
                     executeAll(m_connection, statements, error, nullptr);
            } else
                ok = left = deleteSessionUnit(m_connection, m_family, id, savepoint, error, nullptr, leave, &unit);
            if (left) {
                for (int i = 0; i < unit.getSize(); ++i)
                    m_takenPending.insert(unit.access(i));
                return true;
            }
            // The id's rows are kept, or undone alone; a savepoint that
            // cannot be left ends the transaction.
            wxString closing;
            if (m_connection
                    ->execute(ok ? leave : wxString("ROLLBACK TO SAVEPOINT ") + kPurgeSavepoint + "; " + leave,
                              closing)
                    .isNull()) {
                broken = true;
                if (ok)
                    error = closing;
                return false;
            }
            return ok;
        }();
    } catch (const ConnectionLostException& e) {
        // The session went, and with it any open transaction.
        error = wxString::FromUTF8(e.what());
        const bool wasOpen = m_open;
        if (wasOpen)
            close(false);
        else
            m_manager->m_maintenanceMutex.Unlock();
        return wasOpen ? Step::Lost : Step::Failed;
    }
    if (broken) {
        close(true);
        return Step::Lost;
    }
    if (purged) {
        ++m_pending;
        return Step::Purged;
    }
    if (!m_open)
        m_manager->m_maintenanceMutex.Unlock();
    return Step::Failed;
}

bool ConnectionManager::PurgeRun::commit(wxString& error)
{
    if (!m_open)
        return true;
    if (m_pending == 0) {
        close(true);
        return true;
    }
    bool ok = false;
    try {
        // An import that began while the transaction was open may hold ids
        // of the rows it deleted.
        if (m_manager->importRunning(wxString(), m_connection, error) ||
            !clearCache(m_manager->cacheMaintenance(), m_connection, m_family, !m_tournaments, m_tournaments)(error)) {
            close(true);
            return false;
        }
        ok = commitOrRollback(m_connection, error);
        if (ok)
            m_taken.insert(m_takenPending.begin(), m_takenPending.end());
    } catch (const ConnectionLostException& e) {
        error = wxString::FromUTF8(e.what());
    }
    close(false);
    return ok;
}

bool ConnectionManager::purgeEmptyPlayers(wxString database, wxString& error)
{
    wxMutexLocker locker(m_maintenanceMutex);
    return lostAsFailure(error, [&]() -> bool {
        SmartPointer<Connection> connection = getConnection(database, error, true);
        if (connection.isNull())
            return false;
        if (importRunning(database, connection, error))
            return false;

        struct orphan_query
        {
            const char* query;
            const char* deletion;
        };
        static const orphan_query kOrphans[] = {
            {"SELECT id_player FROM player WHERE id_player NOT IN (SELECT DISTINCT id_player_real FROM "
             "holdem_table_session_summary UNION SELECT DISTINCT id_player_real FROM tourney_holdem_results UNION "
             "SELECT DISTINCT id_player_real FROM omaha_table_session_summary UNION SELECT DISTINCT id_player_real "
             "FROM tourney_omaha_results) AND id_player > 0;",
             "DELETE FROM player WHERE id_player in ("},
            {"SELECT id_limit FROM holdem_limit WHERE id_limit NOT IN (SELECT DISTINCT id_limit FROM "
             "holdem_table_session_summary);",
             "DELETE FROM holdem_limit WHERE id_limit in ("},
            {"SELECT id_blinds FROM tourney_holdem_blinds WHERE id_blinds NOT IN (SELECT DISTINCT id_blinds FROM "
             "tourney_holdem_hand_summary);",
             "DELETE FROM tourney_holdem_blinds WHERE id_blinds in ("},
            {"SELECT id_limit FROM omaha_limit WHERE id_limit NOT IN (SELECT DISTINCT id_limit FROM "
             "omaha_table_session_summary);",
             "DELETE FROM omaha_limit WHERE id_limit in ("},
            {"SELECT id_blinds FROM tourney_omaha_blinds WHERE id_blinds NOT IN (SELECT DISTINCT id_blinds FROM "
             "tourney_omaha_hand_summary);",
             "DELETE FROM tourney_omaha_blinds WHERE id_blinds in ("},
            {"SELECT id_table_type FROM tourney_table_type WHERE id_table_type NOT IN (SELECT DISTINCT id_table_type "
             "FROM tourney_holdem_summary UNION SELECT DISTINCT id_table_type FROM tourney_omaha_summary);",
             "DELETE FROM tourney_table_type WHERE id_table_type IN ("},
        };

        // One transaction, so that a failure part way leaves every row in place.
        if (connection->execute(connection->begin(), error).isNull())
            return false;
        for (const orphan_query& orphan : kOrphans) {
            Array<int> ids;
            std::unordered_set<int> seen;
            bool ok = readIds(connection, orphan.query, ids, seen, error);
            const wxString text = idList(ids);
            if (ok && !text.empty()) {
                ok = !connection->execute(wxString(orphan.deletion) + text + ");", error).isNull();
                if (ok && &orphan == &kOrphans[0])
                    ok = !connection->execute("DELETE FROM notes WHERE id_x in (" + text + ") AND enum_type='P';", error)
                              .isNull();
            }
            if (!ok) {
                wxString ignored;
                connection->execute(connection->rollback(), ignored);
                return false;
            }
        }
        if (!commitOrRollback(connection, error))
            return false;

        if (database == getActiveDatabase())
            LookupManager::inst()->load(connection);
        else
            clearConnections(false);
        return true;
    });
}

bool ConnectionManager::changeLimit(SmartPointer<Connection> connection, const wxString& game, int session, int limit,
                                    wxString& error)
{
    wxMutexLocker locker(m_maintenanceMutex);
    return lostAsFailure(error, [&]() -> bool {
        wxString family;
        if (!checkConnectionOperation(connection, game, family, error))
            return false;
        int count = 0;
        if (!readCount(connection, wxString::Format("SELECT count(*) FROM %s_limit WHERE id_limit=%d", family, limit),
                       count, error))
            return false;
        if (count == 0) {
            error = wxString::Format("Limit %d does not exist.", limit);
            return false;
        }
        if (!sessionExists(connection, family, session, error))
            return false;

        Array<int> sessions, hands;
        if (!collectSession(connection, family, session, sessions, hands, error))
            return false;
        Array<wxString> statements;
        for (int i = 0; i < sessions.getSize(); ++i) {
            const int id = sessions.access(i);
            statements.append(wxString::Format("UPDATE %s_table_session_summary SET id_limit = %d WHERE id_session = %d",
                                               family, limit, id));
            statements.append(wxString::Format(
                "UPDATE %s_hand_player_statistics SET id_limit = %d WHERE id_session = %d", family, limit, id));
        }
        for (int i = 0; i < hands.getSize(); ++i)
            statements.append(wxString::Format("UPDATE %s_hand_summary SET id_limit = %d WHERE id_hand = %d", family,
                                               limit, hands.access(i)));
        return runBatch(connection, statements, error, nullptr,
                        clearCache(cacheMaintenance(), connection, family, true, false));
    });
}

bool ConnectionManager::getSessionInfo(const wxString& database, const wxString& game, const Array<int>& sessions,
                                       Array<SessionCurrencyInfo>& info, wxString& error)
{
    wxMutexLocker locker(m_maintenanceMutex);
    return lostAsFailure(error, [&]() -> bool {
        wxString family;
        if (!gameFamily(game, family, error))
            return false;
        if (sessions.getSize() == 0) {
            error = "No session given.";
            return false;
        }
        SmartPointer<Connection> connection = getConnection(database, error, true);
        if (connection.isNull())
            return false;
        wxString sql = "SELECT id_session, date_start, limit_currency, limit_name FROM holdem_table_session_summary INNER JOIN "
                       "holdem_limit ON holdem_table_session_summary.id_limit = holdem_limit.id_limit WHERE "
                       "holdem_table_session_summary.id_session IN ({1});";
        if (family == "omaha")
            sql = wxReplace(sql, "holdem_", "omaha_");
        SmartPointer<ResultSet> rs = connection->execute(wxArg(sql, idList(sessions)), error);
        if (rs.isNull())
            return false;
        info = Array<SessionCurrencyInfo>();
        while (rs->next()) {
            SessionCurrencyInfo record;
            record.id_session = rs->getInt(0);
            record.date_start = rs->getDateTime(1);
            record.currency = rs->getString(2);
            record.limit_name = rs->getString(3);
            info.append(record);
        }
        if (info.getSize() == 0) {
            error = "Error retrieving session information.";
            return false;
        }
        return true;
    });
}

bool ConnectionManager::setSessionRate(const wxString& database, const wxString& game, int session, double rate,
                                       wxString& error)
{
    wxMutexLocker locker(m_maintenanceMutex);
    return lostAsFailure(error, [&]() -> bool {
        const double t0 = Profiler::time();
        wxString family;
        if (!gameFamily(game, family, error))
            return false;
        if (!std::isfinite(rate) || std::fabs(rate) >= 10000) {
            error = wxString::Format("Invalid currency rate %g.", rate);
            return false;
        }
        SmartPointer<Connection> connection = getConnection(database, error, true);
        if (connection.isNull())
            return false;
        if (importRunning(database, connection, error))
            return false;
        const double t1 = Profiler::time();
        if (!sessionExists(connection, family, session, error))
            return false;
        Array<int> sessions, hands;
        double t2 = 0;
        if (!collectSession(connection, family, session, sessions, hands, error, &t2))
            return false;
        const double t3 = t2;
        const double t4 = Profiler::time();

        const wxString rateText = wxFormatMoney(rate, 8, false, "");
        const wxString handIds = idList(hands);
        Array<wxString> statements;
        if (!handIds.empty())
            statements.append(wxArg(wxArg("UPDATE " + family +
                                              "_hand_player_statistics SET val_curr_conv = '{1}' WHERE id_hand IN ({2});",
                                          rateText),
                                    handIds));
        for (int i = 0; i < sessions.getSize(); ++i)
            statements.append(wxArg(wxArg("UPDATE " + family +
                                              "_table_session_summary SET val_curr_conv = '{1}' WHERE id_session IN ({2});",
                                          rateText),
                                    wxString::Format("%d", sessions.access(i))));
        // Once the transaction is open, then after each statement: the hands'
        // statement (when there are hands) comes first, the sessions' after it.
        Array<double> times;
        if (!runBatch(connection, statements, error, &times))
            return false;
        const double t9 = Profiler::time();
        const double t5 = times.access(0);
        const double t6 = handIds.empty() ? t5 : times.access(1);
        const double t7 = t6;
        const double t8 = times.access(times.getSize() - 1);
        logMessage(kSource, wxString::Format("setSessionRate: Total: %.4f ms, GS: %.4f ms, GH: %.4f ms, PH: %.4f ms, "
                                             "PS: %.4f ms",
                                             (t9 - t0) * 1000, (t2 - t1) * 1000, (t4 - t3) * 1000, (t6 - t5) * 1000,
                                             (t8 - t7) * 1000));
        return true;
    });
}
