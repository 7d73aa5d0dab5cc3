// Query runs: statement preparation, the synchronous run, the two background
// forms (a worker on the thread pool, or the connection's asynchronous
// statement) and abandoning a run.
//
// Every statement goes to the server as one read-only statement (see
// Connection::executeReadOnly): a query's text, whether it comes from query
// XML, a report or a filter definition, can read but never change the
// database, and a second statement written into it is refused.

#include "Query/Query.h"

#include "Database/ConnectionManager.h"
#include "Database/PostgresConnection.h"
#include "Foundation/Log.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/Profiler.h"
#include "Foundation/TextUtil.h"

#include <algorithm>
#include <map>
#include <vector>

namespace {

const wxString kLog = "Query";
// The statistics cache's progress marker and the setting that stores it.
const wxString kProgressMarker = "{CACHEPROGRESS:";
const wxString kProgressSetting = "cache_update:";

// A connection from the pool for a run by database name. The pool answers
// null with an empty text when it gave up waiting for a free connection;
// the run then fails with a text that says so.
SmartPointer<Connection> pooledConnection(const wxString& database, bool wait, const wxString& caller, bool share,
                                          wxString& error)
{
    ConnectionManager* pool = ConnectionManager::inst();
    SmartPointer<Connection> connection =
        wait ? pool->getConnectionWait(database, error, caller, share) : pool->getConnection(database, error, share);
    if (connection.isNull() && error.empty())
        error = "Unable to get a connection to database \"" + database + "\": every connection is in use.";
    return connection;
}

// Pays a connection's owed renewal on a pool thread. The job holds the
// connection until the renewal is over: the pool hands out only connections
// that no one else holds, so nobody gets it half renewed.
class ConnectionRenewal : public ThreadInterface
{
public:
    explicit ConnectionRenewal(SmartPointer<Connection> connection) : m_connection(connection) {}

    void entry() override
    {
        wxString error;
        if (!m_connection->renewOwed(error))
            logMessage(kLog, "Unable to renew the connection of an abandoned run: " + error);
        m_connection = SmartPointer<Connection>();
    }

private:
    SmartPointer<Connection> m_connection;
};

// Abandons a run on the connection. A statement that may still run gets a
// cancel request, and the session is renewed: the renewal waits for the
// statement to end and opens a new session. Both cost tens of milliseconds
// under load (the cancel request is a link of its own to the server), so
// they run on a pool thread instead of the caller's, which is often the GUI
// thread; the statement ends on the server moments after the caller goes
// on. A run that is over needs no cancel request. Only when no thread can be
// started is all of it done here.
void abandonRun(SmartPointer<Connection> connection, bool running)
{
    if (connection.isNull())
        return;
    ConnectionManager::inst()->unshare(connection);
    connection->requestRenewal(running);
    wxString error;
    if (!ThreadPool::inst()->thread(SmartPointer<ThreadInterface>(new ConnectionRenewal(connection))) &&
        !connection->renewOwed(error))
        logMessage(kLog, "Unable to renew the connection of an abandoned run: " + error);
}

} // namespace

// ---------------------------------------------------------------------------
// Statement preparation
// ---------------------------------------------------------------------------

wxString Query::prepareStatement(const Array<wxString>& params, const Filter& filter)
{
    wxString sql = wxReplace(m_sql, "\r", "");
    sql = wxReplace(sql, "\n", " ");
    sql = wxReplace(sql, "  ", " ");
    // The filter step may turn the cache off for this run only.
    bool useCache = m_allowCache;
    sql = applyFilters(sql, m_cacheSql, useCache, filter, wxString());
    for (int i = 0; i < params.getSize(); ++i)
        sql = wxArg(sql, params.access(i));
    return sql;
}

wxString Query::cacheProgressMarker(const wxString& kind)
{
    return kProgressMarker + kind + "}";
}

wxString Query::fillCacheProgress(const wxString& sql, Connection& connection)
{
    std::vector<wxString> kinds;
    for (size_t at = sql.find(kProgressMarker); at != wxString::npos; at = sql.find(kProgressMarker, at + 1)) {
        const size_t start = at + kProgressMarker.length();
        const size_t close = sql.find('}', start);
        if (close == wxString::npos)
            break;
        const wxString kind = sql.substr(start, close - start);
        if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end())
            kinds.push_back(kind);
    }
    if (kinds.empty())
        return sql;

    wxString names;
    for (const wxString& kind : kinds)
        names += (names.empty() ? "" : ", ") + PostgresConnection::quoteLiteral(kProgressSetting + kind);
    std::map<wxString, wxString> stored;
    wxString error;
    SmartPointer<ResultSet> rows =
        connection.execute("SELECT setting_name, setting_value FROM settings WHERE setting_name IN (" + names + ")",
                           error);
    if (rows.isNull())
        logMessage(kLog, "Unable to read the statistics cache progress: " + error);
    else
        while (rows->next())
            stored[rows->getString(0)] = rows->getString(1);

    wxString filled = sql;
    for (const wxString& kind : kinds) {
        // A progress that is missing or no whole number gives 0: the
        // sub-select beside the marker then decides alone (and fails the
        // statement on a value that is no number, as before).
        const wxString text = stored[kProgressSetting + kind];
        long long progress = 0;
        if (!vlxIsSignedDigits(text) || !text.ToLongLong(&progress))
            progress = 0;
        filled.Replace(cacheProgressMarker(kind), wxString::Format("%lld", progress));
    }
    return filled;
}

wxString Query::finishStatement(const wxString& sql, Connection& connection, SmartPointer<SqlEdit> editor)
{
    const wxString filled = fillCacheProgress(sql, connection);
    // The rewriter works on the portable text and the result is converted
    // once: converting twice guards the divisions of an already converted
    // CASE a second time and breaks the statement.
    if (!editor.isNull())
        return connection.fix(editor->edit(filled));
    return connection.fix(filled);
}

void Query::logRun(const wxString& kind, const wxString& sql)
{
    logMessage(kLog, m_logPrefix + kind + sql);
}

// ---------------------------------------------------------------------------
// Synchronous runs
// ---------------------------------------------------------------------------

bool Query::execute(SmartPointer<Connection> connection, Array<wxString> params, Filter& filter, wxString& error)
{
    wxCriticalSectionLocker lock(m_lock);
    // The previous run is abandoned first, so that nothing of it is
    // cancelled on the new connection.
    clear();
    m_connection = connection;
    if (connection.isNull())
        return false;
    if (!m_refusal.empty()) {
        error = m_refusal;
        return false;
    }
    m_parms = params.copy();
    m_filter = filter;
    const wxString sql = finishStatement(prepareStatement(m_parms, m_filter), *connection, m_sqlEditor);
    logRun("Executing SQL (Wait): ", sql);
    m_resultSet = connection->executeReadOnly(sql, error);
    return !m_resultSet.isNull();
}

bool Query::execute(wxString database, Array<wxString> params, Filter& filter, wxString& error)
{
    SmartPointer<Connection> connection = pooledConnection(database, m_waitForConnection, "Query::execute", false, error);
    // The connection is the run's own (no transaction of a caller lives on
    // it), so a server that went away is a failed run like any other: the
    // connection has been reset for its next user.
    try {
        return execute(connection, params, filter, error);
    } catch (const ConnectionLostException& e) {
        error = wxString::FromUTF8(e.what());
        logMessage(kLog, m_logPrefix + error);
        return false;
    }
}

// ---------------------------------------------------------------------------
// Background runs
// ---------------------------------------------------------------------------

void Query::beginRun(const Array<wxString>& params, const Filter& filter, bool async, const wxString& database)
{
    clear();
    m_async = async;
    m_parms = params.copy();
    m_filter = filter;
    m_database = database;
}

void Query::takeRows(Array<wxString> params, const Filter& filter, SmartPointer<ResultSet> rows)
{
    wxCriticalSectionLocker lock(m_lock);
    beginRun(params, filter, false, wxString());
    m_resultSet = rows;
}

void Query::executeBackground(SmartPointer<Connection> connection, Array<wxString> params, Filter& filter, bool async)
{
    wxCriticalSectionLocker lock(m_lock);
    beginRun(params, filter, async, wxString());
    // A plan that cannot run starts nothing; executeComplete says why.
    if (!m_refusal.empty())
        return;
    if (!m_subQuery.isNull() || !async) {
        QueryThread* job = new QueryThread(this, m_name, m_logPrefix, m_logQuery);
        job->setNotice(m_completionNotice);
        m_queryThread = job->execute(prepareStatement(m_parms, m_filter), wxString(), false, connection, m_subQuery,
                                     m_sqlEditor, m_parms, m_filter);
        return;
    }
    m_asyncSql = prepareStatement(m_parms, m_filter);
    m_connection = connection;
    if (connection.isNull()) {
        // Reported by executeComplete.
        m_asyncSql.clear();
        return;
    }
    m_asyncSql = finishStatement(m_asyncSql, *connection, m_sqlEditor);
    if (m_logQuery)
        logRun("Executing SQL (Async): ", m_asyncSql);
    connection->executeReadOnlyAsync(m_asyncSql);
    m_asyncStart = Profiler::time();
}

void Query::executeBackground(wxString database, Array<wxString> params, Filter& filter, bool async)
{
    wxCriticalSectionLocker lock(m_lock);
    beginRun(params, filter, async, database);
    if (!m_refusal.empty())
        return;
    if (!m_subQuery.isNull() || !async) {
        QueryThread* job = new QueryThread(this, m_name, m_logPrefix, m_logQuery);
        job->setNotice(m_completionNotice);
        m_queryThread = job->execute(prepareStatement(m_parms, m_filter), database, m_waitForConnection,
                                     SmartPointer<Connection>(), m_subQuery, m_sqlEditor, m_parms, m_filter);
        return;
    }
    // Sent by the first executeComplete that gets a connection.
    m_asyncSql = prepareStatement(m_parms, m_filter);
    m_connection = SmartPointer<Connection>();
}

void Query::setCompletionNotice(std::function<void()> notice)
{
    wxCriticalSectionLocker lock(m_lock);
    m_completionNotice = std::move(notice);
}

bool Query::executeComplete(wxString& error)
{
    wxCriticalSectionLocker lock(m_lock);
    if (!m_refusal.empty()) {
        error = m_refusal;
        return false;
    }
    if (!m_subQuery.isNull() || !m_async) {
        if (m_queryThread.isNull())
            return true;
        if (!m_queryThread->isComplete())
            return false;
        m_connection = m_queryThread->takeConnection();
        m_resultSet = m_queryThread->takeResultSet();
        error = m_queryThread->getError();
        m_queryThread = SmartPointer<QueryThread>();
        return error.empty();
    }

    if (m_asyncSql.empty())
        return true;
    if (!m_connection.isNull()) {
        bool done = false;
        SmartPointer<ResultSet> results;
        const bool ok = m_connection->checkResults(done, error, results, false);
        if (!ok) {
            // The statement is over: it failed, and the error says why.
            m_asyncSql.clear();
            return false;
        }
        if (!done)
            return false;
        if (m_logQuery)
            logMessage(kLog, m_logPrefix +
                                 wxString::Format("Query execution time: %.8f ms : ",
                                                  (Profiler::time() - m_asyncStart) * 1000.0) +
                                 m_asyncSql);
        m_asyncSql.clear();
        m_resultSet = results;
        if (m_resultSet.isNull())
            error = "Unknown error occurred.";
        return !m_resultSet.isNull();
    }

    // A run by name not yet sent: a connection is asked for at each poll.
    wxString requestError;
    SmartPointer<Connection> connection =
        pooledConnection(m_database, m_waitForConnection, "Query::executeComplete", false, requestError);
    if (connection.isNull())
        return false;
    m_connection = connection;
    m_asyncSql = finishStatement(m_asyncSql, *connection, m_sqlEditor);
    if (m_logQuery)
        logRun("Executing SQL (Test Async): ", m_asyncSql);
    connection->executeReadOnlyAsync(m_asyncSql);
    m_asyncStart = Profiler::time();
    return false;
}

// ---------------------------------------------------------------------------
// Abandoning runs
// ---------------------------------------------------------------------------

void Query::abandonAsync()
{
    if (!m_asyncSql.empty() && !m_connection.isNull()) {
        m_connection->cancel();
        // Collecting the cancelled statement ends its read-only
        // transaction, so that the connection goes back to the pool idle.
        bool done = false;
        wxString ignored;
        m_connection->checkResults(done, ignored, true);
    }
    m_asyncSql.clear();
}

void Query::stopThread(bool always)
{
    if (m_queryThread.isNull())
        return;
    const bool complete = m_queryThread->isComplete();
    if (always || !complete)
        m_queryThread->cancel();
    if (!complete)
        m_queryThread->stop();
    // The pool finishes the job on its own; its connection goes back to the
    // pool when the job ends.
    m_queryThread = SmartPointer<QueryThread>();
}

void Query::reset()
{
    wxCriticalSectionLocker lock(m_lock);
    // The renewal collects a pending asynchronous statement as well; a run
    // on a worker that was collected is over.
    abandonRun(m_connection, !m_asyncSql.empty());
    m_asyncSql.clear();
    m_resultSet = SmartPointer<ResultSet>();
    m_connection = SmartPointer<Connection>();
    stopThread(true);
}

// ---------------------------------------------------------------------------
// The worker
// ---------------------------------------------------------------------------

Query::QueryThread::QueryThread(Query* query, wxString name, wxString logPrefix, bool log)
    : m_query(query), m_name(name), m_logPrefix(logPrefix), m_log(log)
{
}

Query::QueryThread::~QueryThread() {}

SmartPointer<Query::QueryThread> Query::QueryThread::execute(wxString sql, wxString database, bool wait,
                                                             SmartPointer<Connection> connection,
                                                             SmartPointer<Query> subQuery,
                                                             SmartPointer<Query::SqlEdit> editor,
                                                             Array<wxString> params, const Filter& filter)
{
    m_subQuery = subQuery;
    m_sql = sql;
    m_error.clear();
    m_database = database;
    m_complete = false;
    m_connection = connection;
    m_wait = wait;
    m_editor = editor;
    m_params = params.copy();
    m_filter = filter;
    SmartPointer<QueryThread> handle(this);
    if (!ThreadPool::inst()->thread(handle, nullptr)) {
        wxMutexLocker lock(m_mutex);
        m_error = "Unable to run the query: no thread could be started.";
        logMessage(kLog, m_logPrefix + m_error);
        m_complete = true;
    }
    return handle;
}

void Query::QueryThread::entry()
{
    wxString error;
    try {
        run();
    } catch (const std::exception& e) {
        error = wxString::FromUTF8(e.what());
    } catch (...) {
        error = "Unknown exception occurred.";
    }
    {
        wxMutexLocker lock(m_mutex);
        if (!error.empty()) {
            m_error = error;
            logMessage(kLog, m_logPrefix + "Exception caught: " + error);
        }
        m_complete = true;
    }
    if (m_notice)
        m_notice();
}

void Query::QueryThread::run()
{
    SmartPointer<Connection> connection;
    {
        wxMutexLocker lock(m_mutex);
        if (m_cancelled)
            return;
        connection = m_connection;
    }
    if (connection.isNull()) {
        if (m_log)
            logMessage(kLog, "Connecting to database: " + m_database);
        wxString error;
        connection = pooledConnection(m_database, m_wait, m_name, true, error);
        wxMutexLocker lock(m_mutex);
        if (connection.isNull()) {
            m_error = error;
            return;
        }
        m_connection = connection;
        if (m_cancelled)
            return;
    }

    const wxString sql = finishStatement(m_sql, *connection, m_editor);
    {
        // Abandoned while the statement was being finished: not sent.
        wxMutexLocker lock(m_mutex);
        if (m_cancelled)
            return;
    }
    if (m_log)
        logMessage(kLog, m_logPrefix + "Executing SQL (Thread): " + sql);
    const double start = Profiler::time();
    wxString error;
    SmartPointer<ResultSet> rows = connection->executeReadOnly(sql, error);
    if (m_log)
        logMessage(kLog, m_logPrefix + wxString::Format("Query execution time: %.8f ms",
                                                        (Profiler::time() - start) * 1000.0));
    {
        wxMutexLocker lock(m_mutex);
        m_resultSet = rows;
        m_error = error;
        if (m_cancelled)
            return;
    }
    if (!m_subQuery.isNull()) {
        wxString subError;
        m_subQuery->execute(m_database, m_params, m_filter, subError);
    }
}

bool Query::QueryThread::isComplete()
{
    // Never waits: a worker busy with its outcome counts as running.
    if (m_mutex.TryLock() != wxMUTEX_NO_ERROR)
        return false;
    const bool complete = m_complete;
    m_mutex.Unlock();
    return complete;
}

void Query::QueryThread::cancel()
{
    SmartPointer<Connection> connection;
    bool running;
    {
        wxMutexLocker lock(m_mutex);
        m_cancelled = true;
        connection = m_connection;
        running = !m_complete;
    }
    if (connection.isNull())
        return;
    logMessage(kLog, "Cancelling query...");
    abandonRun(connection, running);
}

SmartPointer<Connection> Query::QueryThread::takeConnection()
{
    wxMutexLocker lock(m_mutex);
    SmartPointer<Connection> connection = m_connection;
    m_connection = SmartPointer<Connection>();
    return connection;
}

SmartPointer<ResultSet> Query::QueryThread::takeResultSet()
{
    wxMutexLocker lock(m_mutex);
    SmartPointer<ResultSet> rows = m_resultSet;
    m_resultSet = SmartPointer<ResultSet>();
    return rows;
}

wxString Query::QueryThread::getError()
{
    wxMutexLocker lock(m_mutex);
    return m_error;
}
