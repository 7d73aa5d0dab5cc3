/*
 * Sends each statement to the member connections in list order and merges what they return. A
 * synchronous call goes through run, which returns the merged set at once; an asynchronous one
 * goes through sendToAll, and checkResults is then polled until it sets done. m_pending carries
 * finished members' results from one poll to the next. One recursive mutex guards this state, so
 * calls from several threads take turns.
 */
#include "Database/CombinedConnection.h"

#include "Database/CombinedResultSet.h"
#include "Database/ConnectionManager.h"
#include "Foundation/TextUtil.h"

CombinedConnection::CombinedConnection() = default;

CombinedConnection::~CombinedConnection()
{
    disconnect();
}

// Members are gathered in a local list and installed only when the last one has connected, so a
// failed call leaves the earlier members in place. The .ignoreErrs line does not help here: one
// database that cannot be reached still fails the call.
bool CombinedConnection::connect(const wxString& names, wxString& error)
{
    wxMutexLocker lock(m_lock);
    Array<wxString> pieces = wxTokenize(names, "\n", false);
    Array<SmartPointer<Connection> > gathered;
    bool ignoreErrors = false;
    for (int i = 0; i < pieces.getSize(); ++i) {
        const wxString& piece = pieces.access(i);
        if (piece == ".ignoreErrs") {
            ignoreErrors = true;
            continue;
        }
        SmartPointer<Connection> c = ConnectionManager::inst()->getConnectionWait(piece, error, "Combined", false);
        if (c.isNull()) {
            wxString previous = error;
            error = "Unable to connect to database: " + piece;
            if (!previous.empty())
                error += "; Reason: " + previous;
            return false;  // the gathered connections go back to the pool
        }
        gathered.append(c);
    }
    m_ignoreErrors = m_ignoreErrors || ignoreErrors;
    m_names = names;
    m_members = gathered;
    resetPending();
    return true;
}

void CombinedConnection::disconnect()
{
    wxMutexLocker lock(m_lock);
    m_members.refDec();
    m_pending.refDec();
}

bool CombinedConnection::reconnect(wxString& error)
{
    // connect takes m_lock again on the same thread, which only a recursive mutex allows.
    wxMutexLocker lock(m_lock);
    return connect(m_names, error);
}

// Callers hold m_lock. A result left from an earlier statement would make checkResults skip that
// member, so each send starts with new slots.
void CombinedConnection::resetPending()
{
    m_pending = Array<SmartPointer<ResultSet> >(m_members.getSize());
}

// data is read for Send::Copy only and is null otherwise. Without m_ignoreErrors the first failure
// ends the loop, when the members before it have already run the statement.
SmartPointer<ResultSet> CombinedConnection::run(const wxString& sql, const wxString* data, wxString& error, Send kind)
{
    wxMutexLocker lock(m_lock);
    Array<SmartPointer<ResultSet> > results;
    int failures = 0;
    for (int i = 0; i < m_members.getSize(); ++i) {
        SmartPointer<Connection>& member = m_members.access(i);
        wxString fixed = member->fix(sql);
        SmartPointer<ResultSet> rs = kind == Send::Copy       ? member->executeCopy(fixed, *data, error)
                                     : kind == Send::ReadOnly ? member->executeReadOnly(fixed, error)
                                                              : member->execute(fixed, error);
        if (rs.isNull()) {
            if (!m_ignoreErrors)
                return SmartPointer<ResultSet>();
            ++failures;
            continue;
        }
        results.append(rs);
    }
    // With three members and one tolerated failure, the other two results are merged; three
    // failures give null. Without members failures is 0, and a set without rows is returned.
    if (failures > 0 && failures == m_members.getSize())
        return SmartPointer<ResultSet>();
    return SmartPointer<ResultSet>(new CombinedResultSet(sql, results));
}

SmartPointer<ResultSet> CombinedConnection::execute(const wxString& sql, wxString& error)
{
    return run(sql, nullptr, error, Send::Plain);
}

SmartPointer<ResultSet> CombinedConnection::executeReadOnly(const wxString& sql, wxString& error)
{
    return run(sql, nullptr, error, Send::ReadOnly);
}

SmartPointer<ResultSet> CombinedConnection::executeCopy(const wxString& sql, const wxString& data, wxString& error)
{
    return run(sql, &data, error, Send::Copy);
}

void CombinedConnection::sendToAll(const wxString& sql, const wxString* data, Send kind)
{
    wxMutexLocker lock(m_lock);
    resetPending();
    for (int i = 0; i < m_members.getSize(); ++i) {
        SmartPointer<Connection>& member = m_members.access(i);
        if (kind == Send::Copy)
            member->executeCopyNoResults(member->fix(sql), *data);
        else if (kind == Send::ReadOnly)
            member->executeReadOnlyAsync(member->fix(sql));
        else
            member->executeNoResults(member->fix(sql));
    }
    // checkResults needs the text later, to find the grouping columns when it merges.
    m_lastStatement = sql;
}

void CombinedConnection::executeAsync(const wxString& sql)
{
    executeNoResults(sql);
}

void CombinedConnection::executeNoResults(const wxString& sql)
{
    sendToAll(sql, nullptr, Send::Plain);
}

void CombinedConnection::executeReadOnlyAsync(const wxString& sql)
{
    sendToAll(sql, nullptr, Send::ReadOnly);
}

void CombinedConnection::executeCopyNoResults(const wxString& sql, const wxString& data)
{
    sendToAll(sql, &data, Send::Copy);
}

// done comes from a count taken before each member is checked, so the pass in which the last
// member finishes still reports false; a later pass that finds no asynchronous member reports
// true.
bool CombinedConnection::checkResults(bool& done, wxString& error, bool wait)
{
    wxMutexLocker lock(m_lock);
    int asynchronous = 0;
    for (int i = 0; i < m_members.getSize(); ++i) {
        SmartPointer<Connection>& member = m_members.access(i);
        if (!member->isAsync())
            continue;
        ++asynchronous;
        if (!member->checkResults(done, error, wait))
            return false;
    }
    done = asynchronous == 0;
    return true;
}

// A member that has delivered is skipped on later passes, its result waiting in m_pending. With
// two members, the first finishing at once, pass one leaves stillPending at 1; pass two asks only
// the second, then merges both in member order.
bool CombinedConnection::checkResults(bool& done, wxString& error, SmartPointer<ResultSet>& results, bool wait)
{
    wxMutexLocker lock(m_lock);
    if (m_pending.getSize() != m_members.getSize())
        resetPending();
    int stillPending = 0;
    for (int i = 0; i < m_members.getSize(); ++i) {
        SmartPointer<Connection>& member = m_members.access(i);
        if (!m_pending.access(i).isNull() || !member->isAsync())
            continue;
        bool memberDone = false;
        if (!member->checkResults(memberDone, error, m_pending.access(i), wait))
            return false;
        if (!memberDone)
            ++stillPending;
    }
    done = stillPending == 0;
    if (done) {
        Array<SmartPointer<ResultSet> > collected;
        for (int i = 0; i < m_pending.getSize(); ++i)
            if (!m_pending.access(i).isNull())
                collected.append(m_pending.access(i));
        results = SmartPointer<ResultSet>(new CombinedResultSet(m_lastStatement, collected));
        resetPending();
    }
    return true;
}

bool CombinedConnection::isAsync()
{
    wxMutexLocker lock(m_lock);
    for (int i = 0; i < m_members.getSize(); ++i)
        if (m_members.access(i)->isAsync())
            return true;
    return false;
}

// Calls through the member pointer are virtual, so each connection runs its own override. The
// first failure ends the loop, and later members are not called.
bool CombinedConnection::eachMember(bool (Connection::*operation)(wxString&), wxString& error)
{
    wxMutexLocker lock(m_lock);
    for (int i = 0; i < m_members.getSize(); ++i)
        if (!(m_members.access(i).get()->*operation)(error))
            return false;
    return true;
}

bool CombinedConnection::cancel(wxString& error)
{
    return eachMember(&Connection::cancel, error);
}

bool CombinedConnection::vacuum(wxString& error)
{
    return eachMember(&Connection::vacuum, error);
}

bool CombinedConnection::cluster(wxString& error)
{
    return eachMember(&Connection::cluster, error);
}

bool CombinedConnection::analyze(wxString& error)
{
    return eachMember(&Connection::analyze, error);
}

bool CombinedConnection::reindex(wxString& error)
{
    return eachMember(&Connection::reindex, error);
}

// The text passes through unchanged because each member applies its own fix when the statement is
// sent.
wxString CombinedConnection::fix(const wxString& sql)
{
    return sql;
}

int CombinedConnection::version()
{
    return 1000;
}

// The list is copied under the lock, so the caller does not walk m_members itself.
Array<SmartPointer<Connection> > CombinedConnection::members()
{
    wxMutexLocker lock(m_lock);
    return m_members.copy();
}
