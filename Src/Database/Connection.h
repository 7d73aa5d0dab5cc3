// The three interfaces through which every part of the program reaches a
// database: Connection (one open link), ResultSet (the rows of one statement,
// read through a cursor) and PreparedStatement (a statement prepared once and
// run with parameters). Callers never see which engine is behind them.
//
// Conventions:
// - A failed statement gives a null SmartPointer<ResultSet> and an error text in
//   the wxString& out-parameter; a statement without rows still gives a result
//   set (with zero rows). A null result with an empty error text is a statement
//   that was cancelled.
// - The one exception that crosses these interfaces is ConnectionLostException.
#pragma once

#include "Foundation/Array.h"
#include "Foundation/Exception.h"

#include <wx/datetime.h>
#include <wx/string.h>

#include <atomic>
#include <functional>
#include <string>

// Thrown by a driver when the link to the server is gone and could not be
// restored. what() gives the message ("Connection Lost to Database: " + name).
class ConnectionLostException : public Exception
{
public:
    explicit ConnectionLostException(const wxString& message) : Exception(message) {}
};

// The rows of one statement's result. A fresh result set stands before its
// first row: the first next() moves to row 0. Column indices count from 0.
class ResultSet
{
public:
    // Column type codes of getColumnType, in the order of the typed getters.
    enum
    {
        typeInt = 0,
        typeDouble = 1,
        typeString = 2,
        typeBool = 3,
        typeDateTime = 4,
        typeBigInt = 5,
    };

    virtual ~ResultSet();

    virtual int getRowCount();
    virtual int getColumnCount();
    // Rows changed by the statement.
    virtual int getRowsAffected();
    // Advances the cursor; false when there is no further row.
    virtual bool next();
    // Puts the cursor back before the first row.
    virtual void restart();
    virtual int getInt(int column);
    virtual double getDouble(int column);
    virtual wxString getString(int column);
    // The text getString gives, as UTF-8 bytes; a driver that has the bytes
    // hands them on without making a text in between.
    virtual std::string getUtf8(int column);
    virtual bool getBool(int column);
    virtual wxDateTime getDateTime(int column);
    // The 64-bit value as decimal text.
    virtual wxString getBigInt(int column);
    virtual wxString getColumnName(int column);
    virtual int getColumnType(int column);
};

// A statement prepared once and executed with parameter values.
class PreparedStatement
{
public:
    // Type of one parameter as callers declare it (no driver reads the list).
    enum datatype_e
    {
        typeInteger = 2,
        typeBigInt = 3,
        typeNumeric = 5,
        typeTimestamp = 6,
        typeText = 7,
    };

    virtual ~PreparedStatement();

    virtual SmartPointer<ResultSet> execute(Array<wxString> values, wxString& error);
    // The same, the error text dropped.
    virtual SmartPointer<ResultSet> execute(Array<wxString> values);
};

// One open link to one database.
class Connection
{
public:
    virtual ~Connection();

    // Opens the configured database of that name.
    virtual bool connect(const wxString& name, wxString& error);
    virtual void disconnect();
    virtual bool reconnect(wxString& error);
    // Null when the connection does not prepare statements (error untouched).
    virtual SmartPointer<PreparedStatement> prepare(const wxString& sql, Array<PreparedStatement::datatype_e> types,
                                                    wxString& error);
    virtual SmartPointer<ResultSet> execute(const wxString& sql, wxString& error);
    virtual SmartPointer<ResultSet> execute(const wxString& sql);
    // One statement whose rows are handed to `row` one at a time as they
    // come, so that a result of any size is never held whole: the result set
    // given stands on the row and lasts for the call only. `row` returns
    // false to stop (the rows left are read and dropped) and must not use
    // this connection. True once the statement has run, stopped or not;
    // false with the reason when it failed. A connection lost after rows
    // were handed on throws ConnectionLostException, since the statement
    // cannot be sent again without handing them on twice. The base walks
    // the result of execute.
    virtual bool executeEachRow(const wxString& sql, const std::function<bool(ResultSet& row)>& row,
                                wxString& error);
    // COPY ... FROM STDIN with the rows as one text.
    virtual SmartPointer<ResultSet> executeCopy(const wxString& sql, const wxString& data, wxString& error);
    virtual SmartPointer<ResultSet> executeCopy(const wxString& sql, const wxString& data);
    // Asynchronous forms: send, then checkResults until done (or cancel).
    // The base runs the statement at once and drops the result.
    virtual void executeAsync(const wxString& sql);
    virtual void executeNoResults(const wxString& sql);
    virtual void executeCopyNoResults(const wxString& sql, const wxString& data);
    virtual bool checkResults(bool& done, wxString& error, bool wait);
    virtual bool checkResults(bool& done, wxString& error, SmartPointer<ResultSet>& result, bool wait);
    // One statement of a query, report or filter definition: sent so that a
    // second statement in the text cannot run, inside a read-only
    // transaction (or, within the caller's own transaction, a read-only
    // savepoint) that ends once its result is collected, it failed or it was
    // cancelled. The asynchronous form is collected with checkResults. The
    // base runs execute and executeAsync.
    virtual SmartPointer<ResultSet> executeReadOnly(const wxString& sql, wxString& error);
    virtual void executeReadOnlyAsync(const wxString& sql);
    virtual bool isAsync();
    virtual bool cancel();
    virtual bool cancel(wxString& error);
    // Abandoning the connection's run, in two steps so that the slow ones
    // can leave the caller's thread. requestRenewal leaves the connection
    // owing a renewal of its session and, when a statement may still run
    // there, a cancel request for it; renewOwed pays both (sends the cancel
    // request, waits for the statement to end, collects it and reconnects)
    // and does nothing when none is owed. A statement sent while the renewal
    // is owed renews the session first, so that it never runs on the
    // session the cancel request is meant for. renewOwed is false when the
    // renewal failed (error says why); a renewal that failed leaves the
    // connection closed, and its next statement fails.
    virtual void requestRenewal(bool cancelStatement);
    virtual bool renewOwed(wxString& error);
    // Rewrites a statement of the portable SQL dialect into this database's SQL.
    virtual wxString fix(const wxString& sql);
    virtual bool vacuum(wxString& error);
    virtual bool cluster(wxString& error);
    virtual bool analyze(wxString& error);
    virtual bool reindex(wxString& error);
    virtual int version();
    virtual wxString size();
    virtual wxString getDatabaseName();
    // Statement texts that the caller executes.
    virtual wxString begin();
    virtual wxString commit();
    virtual wxString rollback();
    // Capabilities.
    virtual bool transactions();
    virtual bool multipleStatements();
    virtual bool threadedInserts();
    // Schema version of the database.
    virtual bool needsUpdate(int storedVersion);
    virtual bool update(wxString& error);

protected:
    // Set by requestRenewal, taken by whoever renews the session.
    std::atomic<bool> m_renewalOwed{false};
    std::atomic<bool> m_cancelOwed{false};
};
