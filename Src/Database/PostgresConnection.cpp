// PostgresConnection: opening and closing, synchronous and asynchronous
// statements, bulk load, prepared statements, cancelling, errors and lost
// connections.
#include "Database/PostgresConnection.h"

#include "Database/ConnectionValue.h"

#include "Database/PostgresInternal.h"
#include "Foundation/Log.h"
#include "Database/DatabaseOptions.h"
#include "Foundation/Options.h"
#include "Foundation/Profiler.h"
#include "Foundation/TextUtil.h"

#include <wx/utils.h>

#include <cstring>
#include <mutex>

namespace {

const char* const kSource = "PostgresConnection";
const char* const kErrorSource = "PostgresConnection (Error)";
const char* const kDuplicateState = "23505";
const char* const kCancelledState = "57014";

std::atomic<int> g_drainTimeoutMs{5000};
std::atomic<int> g_connectTimeoutSeconds{10};

// Servers that refused a connection, as "server:port"; refused at once for the
// rest of the run. Guarded by g_globalCS.
Array<wxString> g_unresponsiveServers;
wxCriticalSection g_globalCS;

// The error word of a libpq result status; empty for a success.
wxString statusWord(ExecStatusType status)
{
    switch (status) {
    case PGRES_EMPTY_QUERY:
        return "Empty Query";
    case PGRES_BAD_RESPONSE:
        return "Bad Response From Server";
    case PGRES_NONFATAL_ERROR:
        return "Nonfatal Error";
    case PGRES_FATAL_ERROR:
        return "Fatal Error";
    default:
        return wxEmptyString;
    }
}

bool failed(PGresult* result)
{
    return !result || !statusWord(PQresultStatus(result)).empty();
}

wxString sqlState(PGresult* result)
{
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    return state ? wxString(state) : wxString();
}

// A unique-key violation: a normal event for the hand import, never logged.
bool prvIsDuplicate(PGresult* result)
{
    return sqlState(result) == kDuplicateState;
}

// The error text of a statement cancelled on request reaches the caller empty.
void prvFormatError(wxString& error, PGresult* result)
{
    if (sqlState(result) == kCancelledState)
        error.clear();
}


bool isLocal(const wxString& server)
{
    return server == "localhost" || server == "127.0.0.1";
}

// A server text that names the folder of a server's Unix socket (the
// program's own cluster): it goes to libpq as the host, and a socket that
// does not answer is a stopped server, not an unresponsive network peer.
bool isSocketFolder(const wxString& server)
{
    return server.StartsWith("/");
}

// libpq's texts for a server that cannot be reached at all (as opposed to a
// refused login).
bool unreachable(const wxString& message)
{
    static const char* const texts[] = {"could not connect to server", "Connection refused", "timeout expired",
                                        "No route to host", "Network is unreachable"};
    for (const char* t : texts)
        if (message.Contains(t))
            return true;
    return false;
}

bool blankOnly(const char* text, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        if (text[i] != ' ' && text[i] != '\t' && text[i] != '\r' && text[i] != '\n')
            return false;
    return true;
}

// Guards the cancel objects of all connections: a cancel comes from another
// thread while the owner may be resetting the connection.
std::mutex g_cancelLock;

} // namespace

namespace vlpg {

wxString fromDb(const char* bytes)
{
    wxString text;
    if (bytes && *bytes)
        PostgresResultSet::readText(bytes, strlen(bytes), text);
    return text;
}

std::string utf8FromDb(const char* bytes)
{
    if (!bytes || !*bytes)
        return std::string();
    const size_t length = strlen(bytes);
    if (vlxIsWellFormedUTF8(bytes, length))
        return std::string(bytes, length);
    return fromDb(bytes).utf8_string();
}

wxScopedCharBuffer toDb(const wxString& text)
{
    return vlxToUTF8Buffer(text);
}

wxString flatten(const char* text)
{
    wxString out = fromDb(text);
    out.Replace("\r", "");
    out.Replace("\n", " ");
    return out;
}

} // namespace vlpg

using vlpg::fromDb;
using vlpg::toDb;

// ---------------------------------------------------------------------------
// Connection life

PostgresConnection::PostgresConnection()
    : m_pending(false), m_conn(nullptr), m_lock(wxMUTEX_RECURSIVE), m_resetCount(0), m_port(0), m_cancel(nullptr)
{
}

PostgresConnection::~PostgresConnection()
{
    disconnect();
}

void PostgresConnection::setDrainTimeoutMs(int ms)
{
    g_drainTimeoutMs = ms;
}

void PostgresConnection::setConnectTimeoutForTests(int seconds)
{
    g_connectTimeoutSeconds = seconds;
}

wxString PostgresConnection::err(const char* text)
{
    return vlpg::flatten(text);
}

// Exact because every session runs with standard_conforming_strings on (see
// connect): a backslash inside the quotes is an ordinary character.
wxString PostgresConnection::quoteLiteral(const wxString& text)
{
    wxString out = text;
    out.Replace("'", "''");
    return "'" + out + "'";
}

wxString vlpgConnectionValue(const wxString& value)
{
    wxString out = "'";
    for (wxUniChar c : value) {
        if (c == '\\' || c == '\'')
            out += '\\';
        out += c;
    }
    return out + "'";
}

wxString vlpgSessionSettings()
{
    return " client_encoding=" + vlpgConnectionValue("SQL_ASCII") + " options=" +
           vlpgConnectionValue("-c standard_conforming_strings=on -c search_path=public");
}

wxString PostgresConnection::quoteIdentifier(const wxString& name)
{
    wxString out = name;
    out.Replace("\"", "\"\"");
    return "\"" + out + "\"";
}

void PostgresConnection::renewCancel()
{
    std::lock_guard<std::mutex> guard(g_cancelLock);
    if (m_cancel)
        PQfreeCancel(m_cancel);
    m_cancel = m_conn ? PQgetCancel(m_conn) : nullptr;
    // Called for every new session (a login, a reset).
    ++m_sessionNumber;
}

bool PostgresConnection::connect(const wxString& databaseArg, const wxString& serverArg, int port,
                                 const wxString& userArg, const wxString& passwordArg, wxString& error)
{
    // Copies first: the arguments may be this object's own stored values,
    // which disconnect() changes.
    const wxString database = databaseArg, server = serverArg, user = userArg, password = passwordArg;
    if (m_conn)
        disconnect();

    wxString info;
    if (!isLocal(server))
        info << "host=" << vlpgConnectionValue(server) << " ";
    info << "port=" << vlpgConnectionValue(wxString::Format("%d", port)) << " dbname=" << vlpgConnectionValue(database)
         << " user=" << vlpgConnectionValue(user) << " password=" << vlpgConnectionValue(password)
         // An unreachable server must not hold the caller for the system's TCP time-out.
         << " connect_timeout='" << g_connectTimeoutSeconds.load() << "'" << vlpgSessionSettings();

    logMessage(kSource, "Connecting to database: " + database);

    wxString key = wxString::Format("%s:%d", server, port);
    const bool remote = !isLocal(server) && !isSocketFolder(server);
    if (remote) {
        bool refused = false;
        {
            wxCriticalSectionLocker locker(g_globalCS);
            for (int i = 0; i < g_unresponsiveServers.getSize(); ++i)
                if (g_unresponsiveServers.access(i) == key)
                    refused = true;
        }
        if (refused) {
            error = "This server is not responding to connection attempts.  Please restart the PostgreSQL "
                    "service, then Vantrel and try again.";
            logMessage(kErrorSource, error);
            return false;
        }
    }

    PGconn* conn = PQconnectdb(toDb(info));
    if (PQstatus(conn) != CONNECTION_OK) {
        wxString reason = err(PQerrorMessage(conn));
        error = "Unable to login to database (" + database + "). Reason: " + reason;
        PQfinish(conn);
        logMessage(kErrorSource, error);
        if (remote && unreachable(reason)) {
            wxCriticalSectionLocker locker(g_globalCS);
            g_unresponsiveServers.append(key);
        }
        return false;
    }

    // Every literal the program writes doubles its apostrophes and nothing
    // else, which is exact only while the server takes backslashes in quoted
    // text as plain characters. A server (or a database or role setting) that
    // reads them as escapes would let a name ending in a backslash break the
    // statement, or a crafted one run its own SQL: the session turns the
    // setting on, and a server that keeps it off is not worked with.
    PGresult* conforming = PQexec(conn, "SET standard_conforming_strings = on;");
    const bool conformingSet = PQresultStatus(conforming) == PGRES_COMMAND_OK;
    PQclear(conforming);
    const char* conformingNow = PQparameterStatus(conn, "standard_conforming_strings");
    if (!conformingSet || !conformingNow || strcmp(conformingNow, "on") != 0) {
        error = "Unable to login to database (" + database +
                "). Reason: the server cannot take backslashes in quoted text as ordinary characters "
                "(its setting standard_conforming_strings cannot be turned on); Vantrel needs a server that can.";
        PQfinish(conn);
        logMessage(kErrorSource, error);
        return false;
    }

    m_conn = conn;
    renewCancel();
    m_database = database;
    char autotune = 'N';
    if (PQserverVersion(m_conn) >= 80400) {
        static const wxString sqlAutoTune = "SET from_collapse_limit = 12; SET join_collapse_limit = 12;";
        execute(sqlAutoTune, error);
        autotune = 'Y';
    }
    logMessage(kSource, wxString::Format("[%p] Successfully connected to: %s [0x%08x] (ver = %d, autotune = %c)",
                                         (void*)this, database, (unsigned)(uintptr_t)m_conn,
                                         PQserverVersion(m_conn), autotune));
    m_server = server;
    m_port = port;
    m_user = user;
    m_password = password;
    return true;
}

wxString PostgresConnection::scramSecret(const wxString& password, const wxString& role, wxString& error)
{
    if (!m_conn) {
        error = "not connected";
        return wxString();
    }
    char* secret = PQencryptPasswordConn(m_conn, password.utf8_str(), role.utf8_str(), "scram-sha-256");
    if (!secret) {
        error = err(PQerrorMessage(m_conn));
        return wxString();
    }
    const wxString text = wxString::FromUTF8(secret);
    PQfreemem(secret);
    return text;
}

bool PostgresConnection::configured(const wxString& name, Params& params, wxString& error)
{
    int index = DatabaseOptions::indexFromName(name);
    if (index == -1 || name.empty()) {
        error = "No configuration found for database: " + name;
        return false;
    }
    params.database = DatabaseOptions::postgresDatabase(index);
    params.server = DatabaseOptions::postgresServer(index);
    params.port = DatabaseOptions::postgresPort(index);
    params.user = DatabaseOptions::postgresUser(index);
    params.password = DatabaseOptions::postgresPassword(index);
    return true;
}

bool PostgresConnection::connect(const wxString& name, wxString& error)
{
    Params p;
    return configured(name, p, error) && connect(p.database, p.server, p.port, p.user, p.password, error);
}

bool PostgresConnection::reconnect(wxString& error)
{
    // Before the lock, which waits for a running statement that the request
    // may be what ends.
    sendAbandonedCancel();
    wxMutexLocker locker(m_lock);
    // A renewal owed is paid by this one.
    m_renewalOwed = false;
    return connect(m_database.empty() ? m_lastDatabase : m_database, m_server, m_port, m_user, m_password, error);
}

bool PostgresConnection::renewOwed(wxString& error)
{
    // The abandoned statement's cancel request first; then, under the lock,
    // the statement still running on the session ends, and a statement sent
    // meanwhile has renewed the session already.
    sendAbandonedCancel();
    wxMutexLocker locker(m_lock);
    if (!m_renewalOwed)
        return true;
    return reconnect(error);
}

void PostgresConnection::renewIfOwed()
{
    if (!m_renewalOwed)
        return;
    wxString error;
    renewOwed(error);
}

bool PostgresConnection::readyToSend(wxString& error)
{
    renewIfOwed();
    if (m_conn)
        return true;
    error = "Invalid PostgreSQL connection object";
    logMessage(kErrorSource, error);
    return false;
}

void PostgresConnection::disconnect()
{
    // An abandoned statement is cancelled before the link closes: a server
    // busy with it would not notice the closed link and run it to its end.
    sendAbandonedCancel();
    // Under the lock: a statement that another thread is running on this
    // connection ends before the link is closed under it.
    wxMutexLocker locker(m_lock);
    wxString error;
    try {
        if (!async(error))
            logMessage(kErrorSource, error);
    } catch (const std::exception&) {
        // The link is gone anyway; closing it is all that is left to do.
    }
    if (m_conn) {
        logMessage(kSource, wxString::Format("[%p] Disconnecting from database: %s", (void*)this, m_database));
        {
            std::lock_guard<std::mutex> guard(g_cancelLock);
            if (m_cancel)
                PQfreeCancel(m_cancel);
            m_cancel = nullptr;
        }
        PQfinish(m_conn);
        m_conn = nullptr;
        m_lastDatabase = m_database;
        m_database.clear();
    }
}

wxString PostgresConnection::getDatabaseName()
{
    return m_database;
}

int PostgresConnection::version()
{
    return m_conn ? PQserverVersion(m_conn) : 0;
}

// ---------------------------------------------------------------------------
// Errors and lost connections

wxString PostgresConnection::statementError(const wxString& sql, PGresult* result)
{
    noteError(result);
    wxString message = result ? err(PQresultErrorMessage(result)) : err(PQerrorMessage(m_conn));
    return "Unable to execute query: " + sql + "; Reason: " + statusWord(result ? PQresultStatus(result)
                                                                               : PGRES_FATAL_ERROR) +
           " (" + message + ")";
}

// Logs a statement failure (unless it is a unique-key failure), releases the
// result and blanks the text of a cancelled statement.
void PostgresConnection::reportFailure(wxString& error, PGresult* result)
{
    if (!prvIsDuplicate(result))
        logMessage(kErrorSource, error);
    prvFormatError(error, result);
    if (result)
        PQclear(result);
}

// Keeps the SQLSTATE and the constraint of a failed statement.
void PostgresConnection::noteError(PGresult* result)
{
    m_lastSqlState = sqlState(result);
    const char* constraint = result ? PQresultErrorField(result, PG_DIAG_CONSTRAINT_NAME) : nullptr;
    m_lastConstraint = constraint ? fromDb(constraint) : wxString();
}

bool PostgresConnection::isDuplicateHand() const
{
    return m_lastSqlState == kDuplicateState && m_lastConstraint.Contains("-unique_");
}

// Whether the session has a transaction open. Once the link is broken libpq
// no longer knows, so the last state seen is kept for that case.
bool PostgresConnection::inTransaction()
{
    PGTransactionStatusType status = m_conn ? PQtransactionStatus(m_conn) : PQTRANS_UNKNOWN;
    if (status == PQTRANS_IDLE)
        m_knownInTransaction = false;
    else if (status == PQTRANS_INTRANS || status == PQTRANS_INERROR)
        m_knownInTransaction = true;
    return m_knownInTransaction;
}

void PostgresConnection::reset()
{
    PQreset(m_conn);
    renewCancel();
    m_knownInTransaction = false;
    // Whatever was open went with the old session.
    m_readOnly = ReadOnlyFrame::None;
}

// A loss right after a reset (the repeated statement lost the connection as
// well) is reported; a statement that succeeds in between clears the count,
// so that a connection that survived one server restart is reset again after
// the next one instead of failing on a server that is back.
bool PostgresConnection::connectionLost(wxString& error)
{
    if (m_resetCount++ == 0) {
        logMessage(kSource, "Connection lost, attempting to reset");
        reset();
        error.clear();
        return true;
    }
    m_resetCount = 0;
    logMessage("PostgreConnection", "Attempt to restart PostgreSQL failed: ");
    return false;
}

void PostgresConnection::throwLost()
{
    wxString text = "Connection Lost to Database: " + m_database;
    logMessage(kErrorSource, text);
    throw ConnectionLostException(text);
}

// The connection broke during a statement. Outside a transaction the
// connection is reset and the statement may be sent again (once; the next loss
// throws). Inside one the open transaction is gone with the old session, so
// repeating the statement would commit half of the caller's batch: the
// connection is reset for its next user and the caller gets the exception,
// so that it rolls its batch back.
void PostgresConnection::handleLoss(bool wasInTransaction, wxString& error)
{
    if (wasInTransaction) {
        logMessage(kSource, "Connection lost inside a transaction, resetting");
        reset();
        throwLost();
    }
    if (!connectionLost(error))
        throwLost();
}

// ---------------------------------------------------------------------------
// Synchronous statements

SmartPointer<ResultSet> PostgresConnection::execute(const wxString& sql, wxString& error)
{
    return run(sql, error, false);
}

SmartPointer<ResultSet> PostgresConnection::run(const wxString& sql, wxString& error, bool single)
{
    if (!readyToSend(error))
        return SmartPointer<ResultSet>();
    wxMutexLocker locker(m_lock);
    if (m_pending && !async(error))
        return SmartPointer<ResultSet>();

    bool wasInTransaction = inTransaction();
    // The extended protocol takes exactly one statement.
    PGresult* result = single ? PQexecParams(m_conn, toDb(sql), 0, nullptr, nullptr, nullptr, nullptr, 0)
                              : PQexec(m_conn, toDb(sql));
    error.clear();
    if (!failed(result)) {
        m_resetCount = 0;
        return SmartPointer<ResultSet>(new PostgresResultSet(result));
    }

    if (PQstatus(m_conn) == CONNECTION_BAD) {
        if (result)
            PQclear(result);
        handleLoss(wasInTransaction, error);
        return run(sql, error, single);
    }
    error = statementError(sql, result);
    reportFailure(error, result);
    return SmartPointer<ResultSet>();
}

SmartPointer<ResultSet> PostgresConnection::executeSingle(const wxString& sql, wxString& error)
{
    return run(sql, error, true);
}

bool PostgresConnection::executeEachRow(const wxString& sql, const std::function<bool(ResultSet&)>& row,
                                        wxString& error)
{
    if (!readyToSend(error))
        return false;
    wxMutexLocker locker(m_lock);
    if (m_pending && !async(error))
        return false;

    const bool wasInTransaction = inTransaction();
    error.clear();
    // The extended protocol takes exactly one statement; single-row mode
    // must be chosen before the first result is asked for.
    const bool sent = PQsendQueryParams(m_conn, toDb(sql), 0, nullptr, nullptr, nullptr, nullptr, 0) == 1 &&
                      PQsetSingleRowMode(m_conn) == 1;
    bool handed = false;
    bool go = true;
    PGresult* failure = nullptr;
    // Every result is read, the rows after a stop too, so that the
    // connection is free for its next statement; the first failure is kept.
    try {
        while (PGresult* result = sent ? PQgetResult(m_conn) : nullptr) {
            if (go && PQresultStatus(result) == PGRES_SINGLE_TUPLE) {
                PostgresResultSet rows(result);
                rows.next();
                handed = true;
                go = row(rows);
            } else if (failed(result) && !failure)
                failure = result;
            else
                PQclear(result);
        }
    } catch (...) {
        while (PGresult* result = PQgetResult(m_conn))
            PQclear(result);
        if (failure)
            PQclear(failure);
        throw;
    }
    if (sent && !failure) {
        m_resetCount = 0;
        return true;
    }
    if (PQstatus(m_conn) == CONNECTION_BAD) {
        if (failure)
            PQclear(failure);
        // Rows already handed on cannot be handed on again: as inside a
        // transaction, the connection is reset and the loss thrown.
        handleLoss(wasInTransaction || handed, error);
        return executeEachRow(sql, row, error);
    }
    error = statementError(sql, failure);
    reportFailure(error, failure);
    return false;
}

// ---------------------------------------------------------------------------
// Read-only single statements

namespace {

const char* const kReadOnlySavepoint = "vl_read_only";

// Runs one of the frame's own statements; false with the server's text.
bool frameStatement(PGconn* conn, const wxString& sql, wxString& error)
{
    PGresult* result = PQexec(conn, toDb(sql));
    bool ok = !failed(result);
    if (!ok)
        error = "Unable to execute query: " + sql + "; Reason: " +
                vlpg::flatten(result ? PQresultErrorMessage(result) : PQerrorMessage(conn));
    if (result)
        PQclear(result);
    return ok;
}

} // namespace

bool PostgresConnection::openReadOnly(bool inCallersTransaction, wxString& error)
{
    // Inside the caller's transaction a savepoint takes the read-only mode,
    // and rolling back to it gives the caller's mode back.
    wxString sql = inCallersTransaction
                       ? wxString::Format("SAVEPOINT %s; SET TRANSACTION READ ONLY", kReadOnlySavepoint)
                       : wxString("BEGIN READ ONLY");
    // The server's just-in-time compiler (from version 11) costs 0.1 to 0.4 s
    // a statement, more than it saves on the reports' aggregates over a
    // player's hands and over every player: the frame's statement runs
    // without it. The setting ends with the frame (its rollback).
    if (PQserverVersion(m_conn) >= 110000)
        sql += "; SET LOCAL jit = off";
    if (!frameStatement(m_conn, sql, error)) {
        // A savepoint that was made before the mode failed is taken back.
        if (inCallersTransaction && PQstatus(m_conn) == CONNECTION_OK)
            closeReadOnlyFrame(ReadOnlyFrame::Savepoint);
        return false;
    }
    m_readOnly = inCallersTransaction ? ReadOnlyFrame::Savepoint : ReadOnlyFrame::Transaction;
    return true;
}

void PostgresConnection::closeReadOnly()
{
    ReadOnlyFrame frame = m_readOnly;
    m_readOnly = ReadOnlyFrame::None;
    if (frame != ReadOnlyFrame::None && m_conn && PQstatus(m_conn) == CONNECTION_OK)
        closeReadOnlyFrame(frame);
}

void PostgresConnection::closeReadOnlyFrame(ReadOnlyFrame frame)
{
    // Nothing was written inside the frame: rolling back ends it in every
    // state, a failed or cancelled statement included.
    const wxString sql = frame == ReadOnlyFrame::Savepoint
                             ? wxString::Format("ROLLBACK TO SAVEPOINT %s; RELEASE SAVEPOINT %s", kReadOnlySavepoint,
                                                kReadOnlySavepoint)
                             : wxString("ROLLBACK");
    wxString error;
    if (!frameStatement(m_conn, sql, error))
        logMessage(kErrorSource, error);
    inTransaction();
}

SmartPointer<ResultSet> PostgresConnection::executeReadOnly(const wxString& sql, wxString& error)
{
    if (!readyToSend(error))
        return SmartPointer<ResultSet>();
    wxMutexLocker locker(m_lock);
    if (m_pending && !async(error))
        return SmartPointer<ResultSet>();

    bool wasInTransaction = inTransaction();
    PGresult* result = nullptr;
    if (openReadOnly(wasInTransaction, error)) {
        // The extended protocol takes exactly one statement.
        result = PQexecParams(m_conn, toDb(sql), 0, nullptr, nullptr, nullptr, nullptr, 0);
        error.clear();
    } else if (PQstatus(m_conn) != CONNECTION_BAD) {
        logMessage(kErrorSource, error);
        return SmartPointer<ResultSet>();
    }
    if (result && !failed(result)) {
        // A statement that succeeds ends the count of resets, as in run().
        m_resetCount = 0;
        closeReadOnly();
        return SmartPointer<ResultSet>(new PostgresResultSet(result));
    }
    if (PQstatus(m_conn) == CONNECTION_BAD) {
        if (result)
            PQclear(result);
        m_readOnly = ReadOnlyFrame::None;
        handleLoss(wasInTransaction, error);
        return executeReadOnly(sql, error);
    }
    error = statementError(sql, result);
    closeReadOnly();
    reportFailure(error, result);
    return SmartPointer<ResultSet>();
}

void PostgresConnection::executeReadOnlyAsync(const wxString& sql)
{
    wxMutexLocker locker(m_lock);
    bool wasInTransaction = false;
    if (!beginAsync(sql, wasInTransaction))
        return;
    wxString error;
    bool open = openReadOnly(wasInTransaction, error);
    if (!open && PQstatus(m_conn) == CONNECTION_BAD && !wasInTransaction && connectionLost(error))
        open = openReadOnly(false, error);
    if (open && PQsendQueryParams(m_conn, toDb(sql), 0, nullptr, nullptr, nullptr, nullptr, 0) == 1)
        return;
    // Reported by checkResults as the statement's failure.
    m_asyncError = open || error.empty() ? statementError(sql, nullptr) : error;
    logMessage(kErrorSource, m_asyncError);
    closeReadOnly();
}

// ---------------------------------------------------------------------------
// Asynchronous statements

void PostgresConnection::executeAsync(const wxString& sql)
{
    executeNoResults(sql);
}

bool PostgresConnection::beginAsync(const wxString& sql, bool& wasInTransaction)
{
    renewIfOwed();
    wxString error;
    bool drained = !m_pending || async(error);
    m_lastAsync = sql;
    m_pending = true;
    m_asyncError.clear();
    if (!drained) {
        // The earlier statement failed: this one is not sent, and the failure
        // reaches the caller through checkResults.
        m_asyncError = error;
        return false;
    }
    if (!m_conn) {
        m_asyncError = "Invalid PostgreSQL connection object";
        return false;
    }
    wasInTransaction = inTransaction();
    m_asyncInTransaction = wasInTransaction;
    return true;
}

void PostgresConnection::executeNoResults(const wxString& sql)
{
    wxMutexLocker locker(m_lock);
    bool wasInTransaction = false;
    if (!beginAsync(sql, wasInTransaction))
        return;
    wxString error;
    if (PQsendQuery(m_conn, toDb(sql)) != 1) {
        if (PQstatus(m_conn) == CONNECTION_BAD && !wasInTransaction && connectionLost(error)) {
            if (PQsendQuery(m_conn, toDb(sql)) == 1)
                return;
        }
        // Remembered for checkResults: a statement that was never sent is
        // reported as a failure, not as a completion without results.
        m_asyncError = statementError(sql, nullptr);
        logMessage(kErrorSource, m_asyncError);
    }
}

bool PostgresConnection::isAsync()
{
    wxMutexLocker locker(m_lock);
    return m_pending;
}

// A failure noted when the statement was sent, or a connection lost while its
// results were collected: the statement is over and reported as failed.
bool PostgresConnection::asyncFailure(bool& done, wxString& error)
{
    if (m_asyncError.empty())
        return false;
    error = m_asyncError;
    m_asyncError.clear();
    m_pending = false;
    done = true;
    return true;
}

bool PostgresConnection::collectLost(bool wasInTransaction, wxString& error)
{
    // The statement sent asynchronously cannot be repeated here: its results
    // are gone with the old session. The connection is reset for later use and
    // the statement reported as failed.
    wxString message = err(PQerrorMessage(m_conn));
    m_pending = false;
    handleLoss(wasInTransaction, error);
    error = "Unable to execute query: " + m_lastAsync + "; Reason: Fatal Error (" + message + ")";
    logMessage(kErrorSource, error);
    return false;
}

// What both forms of checkResults do first. Answers true when the caller
// goes on to read a result; otherwise answer is what checkResults answers.
bool PostgresConnection::checkStart(bool& done, wxString& error, bool wait, bool& answer)
{
    answer = true;
    if (!m_pending) {
        done = true;
        logMessage(kSource, "Cannot check results when no asynchronous query was executed");
        return false;
    }
    if (asyncFailure(done, error)) {
        answer = false;
        return false;
    }
    if (!m_conn) {
        done = true;
        m_pending = false;
        return false;
    }
    PQconsumeInput(m_conn);
    if (PQisBusy(m_conn) && !wait) {
        done = false;
        return false;
    }
    return true;
}

// The next successful result of the pending statement. Null when there is
// none left (the statement is complete), when it failed or when the
// connection was lost; answer is then what checkResults answers.
PGresult* PostgresConnection::nextResult(bool& done, wxString& error, bool& answer)
{
    PGresult* res = PQgetResult(m_conn);
    if (res && !failed(res)) {
        m_resetCount = 0;
        return res;
    }
    if (PQstatus(m_conn) == CONNECTION_BAD) {
        if (res)
            PQclear(res);
        answer = collectLost(m_asyncInTransaction, error);
        return nullptr;
    }
    if (!res) {
        done = true;
        m_pending = false;
        answer = true;
        return nullptr;
    }
    error = "Unable to execute query: " + m_lastAsync + "; Reason: " + statusWord(PQresultStatus(res)) + " (" +
            err(PQresultErrorMessage(res)) + ")";
    noteError(res);
    reportFailure(error, res);
    // The statement is over and its failure reported: what is left of it is
    // read now, so that the next operation does not report it again.
    while (PGresult* rest = PQgetResult(m_conn))
        PQclear(rest);
    m_pending = false;
    answer = false;
    return nullptr;
}

bool PostgresConnection::checkResults(bool& done, wxString& error, SmartPointer<ResultSet>& result, bool wait)
{
    wxMutexLocker locker(m_lock);
    bool answer;
    if (!checkStart(done, error, wait, answer)) {
        if (!m_pending)
            closeReadOnly();
        return answer;
    }
    PGresult* res = nextResult(done, error, answer);
    if (!res) {
        if (!m_pending)
            closeReadOnly();
        return answer;
    }
    done = true;
    result = SmartPointer<ResultSet>(new PostgresResultSet(res));
    // The rest of the statement's results; a later statement of the same text
    // that failed makes the whole collection fail.
    if (!async(error)) {
        result = SmartPointer<ResultSet>();
        return false;
    }
    return true;
}

bool PostgresConnection::checkResults(bool& done, wxString& error, bool wait)
{
    wxMutexLocker locker(m_lock);
    bool answer;
    if (!checkStart(done, error, wait, answer)) {
        if (!m_pending)
            closeReadOnly();
        return answer;
    }
    for (;;) {
        PGresult* res = nextResult(done, error, answer);
        if (!res) {
            if (!m_pending)
                closeReadOnly();
            return answer;
        }
        PQclear(res);
        if (!wait)
            return true;
        PQconsumeInput(m_conn);
    }
}

// Collects what an asynchronous statement still has to deliver. After the
// drain limit the statement is cancelled. Answers false, with the statement's
// error text, when the pending statement failed or had to be cancelled: its
// failure is reported to whoever triggered the drain instead of being dropped.
bool PostgresConnection::async(wxString& error)
{
    if (!m_pending)
        return true;
    wxMutexLocker locker(m_lock);
    int64_t start = wxGetTime();
    wxString failure;
    for (;;) {
        if (wxGetTime() - start > g_drainTimeoutMs) {
            wxString cancelError;
            cancel(cancelError);
            // Let the server end the statement and read what it answers.
            if (m_conn)
                while (PGresult* res = PQgetResult(m_conn))
                    PQclear(res);
            m_pending = false;
            closeReadOnly();
            error = "Unable to execute query: " + m_lastAsync +
                    "; Reason: cancelled after waiting too long for its results";
            logMessage(kErrorSource, error);
            return false;
        }
        bool done = false;
        wxString stepError;
        bool ok;
        try {
            ok = checkResults(done, stepError, false);
        } catch (const ConnectionLostException&) {
            m_pending = false;
            throw;
        }
        if (!ok && failure.empty())
            failure = stepError.empty() ? "Unable to execute query: " + m_lastAsync + "; Reason: cancelled"
                                        : stepError;
        if (!m_pending || (ok && done)) {
            m_pending = false;
            break;
        }
        if (ok && !done)
            wxMilliSleep(1);
    }
    if (!failure.empty()) {
        error = failure;
        return false;
    }
    return true;
}

bool PostgresConnection::cancel(wxString& error)
{
    std::lock_guard<std::mutex> guard(g_cancelLock);
    if (!m_cancel)
        return true;
    char buffer[1024] = {0};
    if (!PQcancel(m_cancel, buffer, sizeof buffer)) {
        error = fromDb(buffer);
        return false;
    }
    return true;
}

void PostgresConnection::requestRenewal(bool cancelStatement)
{
    // The cancel request (a new link to the server, tens of milliseconds
    // under load) is left to whoever pays the renewal. It stays bound to the
    // session it is meant for: that session's cancel object is taken now,
    // under the cancel lock, so a renewal cannot aim it at the new session.
    // Until the renewal the connection has no cancel object of its own.
    std::lock_guard<std::mutex> guard(g_cancelLock);
    m_renewalOwed = true;
    if (cancelStatement && m_cancel && !m_abandonedCancel) {
        m_abandonedCancel = m_cancel;
        m_cancel = nullptr;
    }
}

void PostgresConnection::sendAbandonedCancel()
{
    PGcancel* abandoned = nullptr;
    {
        std::lock_guard<std::mutex> guard(g_cancelLock);
        std::swap(abandoned, m_abandonedCancel);
    }
    if (!abandoned)
        return;
    char buffer[1024] = {0};
    if (!PQcancel(abandoned, buffer, sizeof buffer))
        logMessage(kSource, "Unable to cancel the abandoned query: " + fromDb(buffer));
    PQfreeCancel(abandoned);
}

// ---------------------------------------------------------------------------
// Bulk load

bool PostgresConnection::copyIn(const wxString& sql, const char* data, size_t length, wxString& error, bool wait,
                                SmartPointer<ResultSet>* result, const wxString& lead)
{
    renewIfOwed();
    if (blankOnly(data, length)) {
        error = "Empty data sent for query: " + sql;
        logMessage(kSource, error);
        return false;
    }
    if (!m_conn) {
        error = "Invalid PostgreSQL connection object";
        logMessage(kErrorSource, error);
        return false;
    }
    wxMutexLocker locker(m_lock);
    if (m_pending && !async(error))
        return false;

    // A session lost after the lead's BEGIN ran is not inside a transaction
    // of the caller's: the COPY is tried again on a new session, lead and all.
    bool wasInTransaction = inTransaction();
    PGresult* res = PQexec(m_conn, toDb(lead.empty() ? sql : lead + sql));
    error.clear();
    if (!res || PQresultStatus(res) != PGRES_COPY_IN) {
        if (PQstatus(m_conn) == CONNECTION_BAD) {
            if (res)
                PQclear(res);
            handleLoss(wasInTransaction, error);
            return copyIn(sql, data, length, error, wait, result, lead);
        }
        noteError(res);
        error = "Unable to execute query: " + sql + "; Reason: " + (res ? statusWord(PQresultStatus(res)) : "") +
                " (" + err(res ? PQresultErrorMessage(res) : PQerrorMessage(m_conn)) + ")";
        reportFailure(error, res);
        return false;
    }
    PQclear(res);

    bool sent = PQputCopyData(m_conn, data, (int)length) == 1;
    bool ended = sent ? PQputCopyEnd(m_conn, nullptr) == 1 : PQputCopyEnd(m_conn, "data not sent") == 1;
    if (!sent || !ended) {
        wxString message = err(PQerrorMessage(m_conn));
        // Leave COPY state whatever happened, so the connection stays usable.
        while (PGresult* rest = PQgetResult(m_conn))
            PQclear(rest);
        if (PQstatus(m_conn) == CONNECTION_BAD) {
            handleLoss(wasInTransaction, error);
            return copyIn(sql, data, length, error, wait, result, lead);
        }
        error = "Unable to execute query: " + sql + "; Reason:  (" + message + ")";
        logMessage(kErrorSource, error);
        return false;
    }

    if (!wait) {
        m_pending = true;
        m_lastAsync = sql;
        m_asyncError.clear();
        m_asyncInTransaction = wasInTransaction;
        return true;
    }

    res = PQgetResult(m_conn);
    while (PGresult* rest = PQgetResult(m_conn))
        PQclear(rest);
    if (!failed(res)) {
        m_resetCount = 0;
        *result = SmartPointer<ResultSet>(new PostgresResultSet(res));
        return true;
    }
    if (PQstatus(m_conn) == CONNECTION_BAD) {
        if (res)
            PQclear(res);
        handleLoss(wasInTransaction, error);
        return copyIn(sql, data, length, error, wait, result, lead);
    }
    error = statementError(sql, res);
    reportFailure(error, res);
    return false;
}

SmartPointer<ResultSet> PostgresConnection::executeCopy(const wxString& sql, const wxString& data, wxString& error)
{
    const wxScopedCharBuffer bytes = toDb(data);
    SmartPointer<ResultSet> result;
    copyIn(sql, bytes.data(), bytes.length(), error, true, &result);
    return result;
}

SmartPointer<ResultSet> PostgresConnection::executeCopyUtf8(const wxString& sql, const std::string& data,
                                                            wxString& error, const wxString& lead)
{
    SmartPointer<ResultSet> result;
    copyIn(sql, data.data(), data.size(), error, true, &result, lead);
    return result;
}

void PostgresConnection::executeCopyNoResults(const wxString& sql, const wxString& data)
{
    const wxScopedCharBuffer bytes = toDb(data);
    copyInNoResults(sql, bytes.data(), bytes.length());
}

void PostgresConnection::executeCopyUtf8NoResults(const wxString& sql, const std::string& data)
{
    copyInNoResults(sql, data.data(), data.size());
}

void PostgresConnection::copyInNoResults(const wxString& sql, const char* data, size_t length)
{
    wxString error;
    if (!copyIn(sql, data, length, error, false, nullptr)) {
        // Reported to the caller by the next checkResults.
        wxMutexLocker locker(m_lock);
        m_pending = true;
        m_lastAsync = sql;
        m_asyncError = error.empty() ? "Unable to execute query: " + sql + "; Reason: cancelled" : error;
    }
}

// ---------------------------------------------------------------------------
// Prepared statements

SmartPointer<PreparedStatement> PostgresConnection::prepare(const wxString& sql,
                                                            Array<PreparedStatement::datatype_e>, wxString& error)
{
    static std::atomic<int> index{0};
    wxString name = wxString::Format("prepared_statement_%d", ++index);
    wxString numbered = sql;
    for (int n = 1;; ++n) {
        int at = wxFind(numbered, "?");
        if (at < 0)
            break;
        numbered = numbered.Left(at) + wxString::Format("$%d", n) + numbered.Mid(at + 1);
    }
    if (!readyToSend(error))
        return SmartPointer<PreparedStatement>();
    const bool wasInTransaction = inTransaction();
    PGresult* res = PQprepare(m_conn, toDb(name), toDb(numbered), 0, nullptr);
    if (failed(res) && PQstatus(m_conn) == CONNECTION_BAD && !wasInTransaction) {
        // The session went away (a server restart): outside a transaction the
        // statement is prepared once more on a new session, so that a pooled
        // connection does not fail every later preparation. A failure again is
        // reported below.
        if (res)
            PQclear(res);
        logMessage(kSource, "Connection lost, attempting to reset");
        reset();
        res = PQprepare(m_conn, toDb(name), toDb(numbered), 0, nullptr);
    }
    if (failed(res)) {
        error = "Unable to prepare query: " + numbered + "; Reason: " +
                (res ? statusWord(PQresultStatus(res)) : wxString("Fatal Error")) + " (" +
                err(res ? PQresultErrorMessage(res) : PQerrorMessage(m_conn)) + ")";
        logMessage(kErrorSource, error);
        if (res)
            PQclear(res);
        return SmartPointer<PreparedStatement>();
    }
    return SmartPointer<PreparedStatement>(new PostgresPreparedStatement(name, m_conn, res));
}

PostgresPreparedStatement::PostgresPreparedStatement(const wxString& name, PGconn* connection, PGresult* result)
    : m_name(name), m_connection(connection), m_result(result)
{
}

PostgresPreparedStatement::~PostgresPreparedStatement()
{
    if (m_result)
        PQclear(m_result);
}

SmartPointer<ResultSet> PostgresPreparedStatement::execute(Array<wxString> values, wxString& error)
{
    std::vector<wxScopedCharBuffer> bytes;
    std::vector<const char*> params;
    for (int i = 0; i < values.getSize(); ++i)
        bytes.push_back(toDb(values.access(i)));
    for (auto& b : bytes)
        params.push_back(b.data());
    PGresult* res = PQexecPrepared(m_connection, toDb(m_name), (int)params.size(), params.data(), nullptr, nullptr, 0);
    error.clear();
    if (!failed(res))
        return SmartPointer<ResultSet>(new PostgresResultSet(res));
    error = "Unable to execute prepared query: " + m_name + "; Reason: " +
            (res ? statusWord(PQresultStatus(res)) : wxString("Fatal Error")) + " (" +
            vlpg::flatten(res ? PQresultErrorMessage(res) : PQerrorMessage(m_connection)) + ")";
    logMessage("PostgresPreparedStatement (Error)", error);
    if (res)
        PQclear(res);
    return SmartPointer<ResultSet>();
}
