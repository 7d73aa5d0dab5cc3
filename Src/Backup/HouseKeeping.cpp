/*
 * Turns housekeeping choices into action codes, steps through them database by database, and runs
 * one action at a time. chosenActions builds the list and a Run pairs its codes with the
 * databases. Run itself executes nothing: its caller is to call advance(), pass database() and
 * action() to runAction, then hand the error text to actionEnded(). The test hook is shared state
 * behind a mutex, while Run has no lock, so calls on one Run must not overlap between threads.
 */
#include "Backup/HouseKeeping.h"

#include "Database/ConnectionManager.h"
#include "Foundation/DateUtil.h"
#include "Foundation/Log.h"
#include "Statistics/StatManager.h"

#include <exception>
#include <mutex>

namespace HouseKeeping {

namespace {

const char* const kErrorSource = "WindowDialogDatabaseHouseKeepProgress (Error)";

std::mutex g_hookLock;
std::function<bool(const wxString&, int, wxString&)> g_hook;

// Update and rebuild of the cache are the same call and differ only in the last flag. A code
// outside the enum touches nothing and fails with a text.
bool runOn(SmartPointer<Connection> connection, int action, wxString& error)
{
    switch (action) {
    case ACTION_CLUSTER:
        return connection->cluster(error);
    case ACTION_VACUUM:
        return connection->vacuum(error);
    case ACTION_ANALYZE:
        return connection->analyze(error);
    case ACTION_UPDATE_CACHE:
        return StatManager::inst()->cacheUpdate(connection, error, true, false);
    case ACTION_REINDEX:
        return connection->reindex(error);
    case ACTION_REBUILD_CACHE:
        return StatManager::inst()->cacheUpdate(connection, error, true, true);
    default:
        error = wxString::Format("Unknown housekeeping action %d", action);
        return false;
    }
}

} // namespace

wxString actionWord(int action)
{
    switch (action) {
    case ACTION_CLUSTER:
        return "Clustering";
    case ACTION_VACUUM:
        return "Vacuuming";
    case ACTION_ANALYZE:
        return "Analyzing";
    case ACTION_UPDATE_CACHE:
        return "Updating Cache on";
    case ACTION_REINDEX:
        return "Reindexing";
    case ACTION_REBUILD_CACHE:
        return "Rebuilding Cache on";
    default:
        return "Working on";
    }
}

bool isCacheAction(int action)
{
    return action == ACTION_UPDATE_CACHE || action == ACTION_REBUILD_CACHE;
}

Array<int> chosenActions(const Choices& choices, const std::function<wxString()>& advice)
{
    Array<int> actions;
    if (choices.reindex)
        actions.append(ACTION_REINDEX);
    if (choices.vacuum)
        actions.append(ACTION_VACUUM);
    if (choices.analyze)
        actions.append(ACTION_ANALYZE);
    if (choices.cluster)
        actions.append(ACTION_CLUSTER);
    // A rebuild wins when both cache boxes are set, so at most one cache action is listed. For
    // vacuum and updateCache with advice starting "UPDATE", the result is {2, 4}; with other
    // advice, empty included, it is {2, 6}.
    if (choices.rebuildCache)
        actions.append(ACTION_REBUILD_CACHE);
    else if (choices.updateCache)
        actions.append(advice().StartsWith("UPDATE") ? ACTION_UPDATE_CACHE : ACTION_REBUILD_CACHE);
    return actions;
}

wxString activeDatabaseAdvice(const wxString& logSource)
{
    ConnectionManager* manager = ConnectionManager::inst();
    wxString error;
    SmartPointer<Connection> connection = manager->getConnection(manager->getActiveDatabase(), error, false);
    // Without a connection the advice is empty, which chosenActions takes as a rebuild.
    const wxString advice = connection.isNull() ? wxString() : StatManager::inst()->cacheStatus(connection, true);
    logMessage(logSource, "Cache Recommendation: " + advice);
    return advice;
}

void setActionHookForTests(std::function<bool(const wxString&, int, wxString&)> hook)
{
    std::lock_guard<std::mutex> lock(g_hookLock);
    g_hook = std::move(hook);
}

bool runAction(const wxString& database, int action, wxString& error, bool* exception)
{
    if (exception)
        *exception = false;
    error.clear();
    bool ok = false;
    // The lambda works on ok and error by reference, so both keep what it wrote once the call
    // returns.
    const bool clean = vlxRunLogged(kErrorSource, error, [&] {
        // The hook is copied under the lock and called after its release. A hook that blocks the
        // worker therefore doesn't block setActionHookForTests or other actions.
        std::function<bool(const wxString&, int, wxString&)> hook;
        {
            std::lock_guard<std::mutex> lock(g_hookLock);
            hook = g_hook;
        }
        if (hook && hook(database, action, error)) {
            ok = error.empty();
        } else {
            // The pool writes to its own string, so its text reaches the caller only when no
            // connection came back.
            wxString poolError;
            SmartPointer<Connection> connection = ConnectionManager::inst()->getConnection(database, poolError, true);
            if (connection.isNull()) {
                error = poolError.empty() ? "Unable to connect to database: " + database : poolError;
                ok = false;
            } else {
                ok = runOn(connection, action, error);
            }
        }
        if (!ok) {
            // A failure is never lost for want of words.
            if (error.empty())
                error = actionWord(action) + " database " + database + " failed.";
            logMessage(kErrorSource, error);
        }
    });
    if (exception)
        *exception = !clean;
    // Both are needed: an exception can arrive after ok was set, and a clean run can still have
    // failed.
    return clean && ok;
}

// ---------------------------------------------------------------------------
// A run
// ---------------------------------------------------------------------------

Run::Run(const Array<wxString>& databases, const Array<int>& actions)
    : m_databases(databases.copy()), m_actions(actions.copy())
{
}

// With two databases and two actions the (database, action) indexes go (0,0), (0,1), (1,0), (1,1),
// then the run is over and stays so. It must be called once before the first action, as
// m_actionIndex starts at -1.
bool Run::advance()
{
    if (m_over)
        return false;
    if (m_databases.getSize() == 0 || m_actions.getSize() == 0) {
        m_over = true;
        return false;
    }
    ++m_actionIndex;
    // A cancel is noticed only here, between actions; it doesn't interrupt one already running.
    if (m_actionIndex >= m_actions.getSize() || m_cancel) {
        m_actionIndex = 0;
        ++m_dbIndex;
        if (m_dbIndex >= m_databases.getSize() || m_cancel) {
            m_over = true;
            return false;
        }
    }
    return true;
}

const wxString& Run::database() const
{
    // The function returns a reference, so the empty result needs an object that outlives the
    // call.
    static const wxString none;
    return m_dbIndex >= 0 && m_dbIndex < m_databases.getSize() ? m_databases.access(m_dbIndex) : none;
}

int Run::action() const
{
    // Before the first advance() this gives 0, which is no action code: actionWord answers
    // "Working on" and runOn refuses it.
    return m_actionIndex >= 0 && m_actionIndex < m_actions.getSize() ? m_actions.access(m_actionIndex) : 0;
}

void Run::actionEnded(const wxString& error)
{
    if (!error.empty())
        m_errors += error + "\n";
}

wxString Run::statusLine(long long elapsedMs) const
{
    return actionWord(action()) + " database " + database() + "... (running " + wxFormatRunningTime(elapsedMs) + ")";
}

// Failed actions don't change this text; they show only in errors().
wxString Run::summaryLine(long long elapsedMs) const
{
    return wxString(m_cancel ? "Housekeeping canceled" : "Housekeeping complete") + ", ran for " +
           wxFormatRunningTime(elapsedMs);
}

} // namespace HouseKeeping
