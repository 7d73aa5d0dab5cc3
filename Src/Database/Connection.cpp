/*
 * Gives the database interfaces their base behaviour, so that a driver overrides only what its
 * engine does differently. Operations without a usable default go to the missing-override report;
 * the others answer with a fixed value or are built on another virtual call, which lands in the
 * driver's override. The short overloads pass a local error text to the full overload and drop it,
 * so their caller learns of a failure from the result alone. Giving up a running statement works
 * through two atomic flags, set by requestRenewal and taken by renewOwed.
 */
#include "Database/Connection.h"

#include "Foundation/Log.h"

// Base bodies that a concrete class must override report the missing override
// with the path of their interface.
#define VL_CONNECTION_PURE() wxPureVirtualCall("Src/Database/Connection", __LINE__)
#define VL_RESULTSET_PURE() wxPureVirtualCall("Src/Database/ResultSet", __LINE__)
#define VL_PREPARED_PURE() wxPureVirtualCall("Src/Database/PreparedStatement", __LINE__)

ResultSet::~ResultSet() {}
int ResultSet::getRowCount() { VL_RESULTSET_PURE(); }
int ResultSet::getColumnCount() { VL_RESULTSET_PURE(); }
int ResultSet::getRowsAffected() { VL_RESULTSET_PURE(); }
bool ResultSet::next() { VL_RESULTSET_PURE(); }
void ResultSet::restart() { VL_RESULTSET_PURE(); }
int ResultSet::getInt(int) { VL_RESULTSET_PURE(); }
double ResultSet::getDouble(int) { VL_RESULTSET_PURE(); }
wxString ResultSet::getString(int) { VL_RESULTSET_PURE(); }
// Goes through the virtual getString, so a driver that overrides only getString gets matching
// UTF-8 bytes too.
std::string ResultSet::getUtf8(int column) { return getString(column).utf8_string(); }
bool ResultSet::getBool(int) { VL_RESULTSET_PURE(); }
wxDateTime ResultSet::getDateTime(int) { VL_RESULTSET_PURE(); }
wxString ResultSet::getBigInt(int) { VL_RESULTSET_PURE(); }
wxString ResultSet::getColumnName(int) { VL_RESULTSET_PURE(); }
int ResultSet::getColumnType(int) { VL_RESULTSET_PURE(); }

PreparedStatement::~PreparedStatement() {}

SmartPointer<ResultSet> PreparedStatement::execute(Array<wxString>, wxString&)
{
    VL_PREPARED_PURE();
}

SmartPointer<ResultSet> PreparedStatement::execute(Array<wxString> values)
{
    wxString error;
    return execute(values, error);
}

Connection::~Connection() {}

bool Connection::connect(const wxString&, wxString&) { VL_CONNECTION_PURE(); }
void Connection::disconnect() { VL_CONNECTION_PURE(); }
bool Connection::reconnect(wxString&) { VL_CONNECTION_PURE(); }

SmartPointer<PreparedStatement> Connection::prepare(const wxString&, Array<PreparedStatement::datatype_e>, wxString&)
{
    return SmartPointer<PreparedStatement>();
}

SmartPointer<ResultSet> Connection::execute(const wxString&, wxString&) { VL_CONNECTION_PURE(); }

SmartPointer<ResultSet> Connection::execute(const wxString& sql)
{
    wxString error;
    return execute(sql, error);
}

bool Connection::executeEachRow(const wxString& sql, const std::function<bool(ResultSet&)>& row, wxString& error)
{
    SmartPointer<ResultSet> rows = execute(sql, error);
    // Null covers a cancelled statement as well as a failed one; for a cancelled one the error
    // text is empty.
    if (rows.isNull())
        return false;
    // next() comes first because a fresh result stands before row 0; with zero rows the callback
    // is not called at all. A callback that returns false ends the loop, and the method still
    // returns true.
    while (rows->next() && row(*rows))
        ;
    return true;
}

SmartPointer<ResultSet> Connection::executeCopy(const wxString&, const wxString&, wxString&) { VL_CONNECTION_PURE(); }

SmartPointer<ResultSet> Connection::executeCopy(const wxString& sql, const wxString& data)
{
    wxString error;
    return executeCopy(sql, data, error);
}

// The base forms block until execute returns and leave nothing to collect, in line with isAsync
// answering false.
void Connection::executeAsync(const wxString& sql) { execute(sql); }
void Connection::executeNoResults(const wxString& sql) { execute(sql); }
void Connection::executeCopyNoResults(const wxString& sql, const wxString& data) { executeCopy(sql, data); }
bool Connection::checkResults(bool&, wxString&, bool) { VL_CONNECTION_PURE(); }
bool Connection::checkResults(bool&, wxString&, SmartPointer<ResultSet>&, bool) { VL_CONNECTION_PURE(); }
bool Connection::isAsync() { return false; }
SmartPointer<ResultSet> Connection::executeReadOnly(const wxString& sql, wxString& error) { return execute(sql, error); }
void Connection::executeReadOnlyAsync(const wxString& sql) { executeAsync(sql); }

bool Connection::cancel()
{
    wxString error;
    return cancel(error);
}

bool Connection::cancel(wxString&) { VL_CONNECTION_PURE(); }

void Connection::requestRenewal(bool cancelStatement)
{
    // Only flags are set here, so the call returns at once. Passing false leaves a cancel that is
    // already owed in place.
    if (cancelStatement)
        m_cancelOwed = true;
    m_renewalOwed = true;
}

bool Connection::renewOwed(wxString& error)
{
    // exchange takes the flag in one step, so two threads cannot both send the same cancel. A
    // failed cancel is only logged, and the renewal below is still tried.
    if (m_cancelOwed.exchange(false) && !cancel(error))
        logMessage("Connection", "Unable to cancel the abandoned query: " + error);
    // True when no renewal was owed. The flag is taken before reconnect runs, so a failed renewal
    // is reported once and the next call does not repeat it.
    return !m_renewalOwed.exchange(false) || reconnect(error);
}

wxString Connection::fix(const wxString&) { VL_CONNECTION_PURE(); }
bool Connection::vacuum(wxString&) { VL_CONNECTION_PURE(); }
bool Connection::cluster(wxString&) { VL_CONNECTION_PURE(); }
bool Connection::analyze(wxString&) { VL_CONNECTION_PURE(); }
bool Connection::reindex(wxString&) { VL_CONNECTION_PURE(); }
int Connection::version() { return 0; }
wxString Connection::size() { return "unknown"; }
wxString Connection::getDatabaseName() { return wxString::Format("%08x", (unsigned)(uintptr_t)this); }
wxString Connection::begin() { return "BEGIN;"; }
wxString Connection::commit() { return "COMMIT;"; }
wxString Connection::rollback() { return "ROLLBACK;"; }
bool Connection::transactions() { return true; }
bool Connection::multipleStatements() { return true; }
bool Connection::threadedInserts() { return true; }
// By default the schema counts as current whatever the stored version, and update has nothing to
// do.
bool Connection::needsUpdate(int) { return false; }
bool Connection::update(wxString&) { return true; }
