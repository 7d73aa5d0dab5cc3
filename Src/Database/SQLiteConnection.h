#pragma once

// Connection over an SQLite 3 database file: the poker clients' own hand
// databases. Every statement runs synchronously and its whole result is
// copied into memory before execute returns. The operations SQLite has no
// use for (asynchronous queries, cancelling, COPY, prepared statements,
// PostgreSQL maintenance) answer with fixed results.
//
// A client's database is opened read-only unless the caller asks for
// writing: reading never changes the file and never creates a missing one.

#include "Foundation/Array.h"
#include "Database/Connection.h"

#include <wx/string.h>
#include <wx/thread.h>

#include <cstdint>
#include <string>

struct sqlite3;

class SQLiteConnection : public Connection
{
public:
    // One cell of a result: its SQLite type code (1 integer, 2 float, 3 text,
    // 4 blob, 5 null) and its value. Integers keep all 64 bits.
    struct sl3_var
    {
        int type = 5;
        int64_t integer = 0;
        double real = 0.0;
        std::string bytes;  // text (UTF-8) or blob
    };

    SQLiteConnection();
    ~SQLiteConnection() override;

    bool connect(const wxString& name, wxString& error) override;
    void disconnect() override;
    bool reconnect(wxString& error) override;
    SmartPointer<PreparedStatement> prepare(const wxString& sql, Array<PreparedStatement::datatype_e> types,
                                            wxString& error) override;
    SmartPointer<ResultSet> execute(const wxString& sql, wxString& error) override;
    using Connection::execute;
    SmartPointer<ResultSet> executeCopy(const wxString& sql, const wxString& data, wxString& error) override;
    using Connection::executeCopy;
    bool checkResults(bool& done, wxString& error, bool wait) override;
    bool checkResults(bool& done, wxString& error, SmartPointer<ResultSet>& results, bool wait) override;
    bool cancel(wxString& error) override;
    using Connection::cancel;
    wxString fix(const wxString& sql) override;
    bool vacuum(wxString& error) override;
    bool cluster(wxString& error) override;
    bool analyze(wxString& error) override;
    bool reindex(wxString& error) override;
    wxString begin() override;
    bool multipleStatements() override;
    bool threadedInserts() override;

    // Opens the file `name`, or, when create is false and no such file
    // exists, the configured SQLite database of that name. create opens
    // read-write and creates a missing file; writable opens an existing file
    // read-write (for an explicit change such as a purge); otherwise the file
    // is opened read-only.
    bool connect(const wxString& name, wxString& error, bool create, bool writable = false);

    // How often a busy or locked database is tried again, 1 ms apart,
    // before execute gives up.
    void setBusyRetryLimit(int attempts) { m_busyRetryLimit = attempts; }

    // The statement with the words TRUE and FALSE (any letter case, outside
    // quoted texts and names) replaced by 1 and 0.
    static wxString rewriteBooleans(const wxString& sql);

private:
    wxString handleText() const;

    sqlite3* m_handle = nullptr;
    wxString m_name;
    wxMutex m_lock{wxMUTEX_RECURSIVE};
    int m_busyRetryLimit = 10000;
};

class SQLiteResultSet : public ResultSet
{
public:
    SQLiteResultSet(const Array<wxString>& columnNames, const Array<Array<SQLiteConnection::sl3_var> >& rows);

    int getRowCount() override;
    int getColumnCount() override;
    int getRowsAffected() override;
    bool next() override;
    void restart() override;
    int getInt(int col) override;
    double getDouble(int col) override;
    wxString getString(int col) override;
    bool getBool(int col) override;
    wxDateTime getDateTime(int col) override;
    wxString getBigInt(int col) override;
    wxString getColumnName(int col) override;
    int getColumnType(int col) override;

private:
    const SQLiteConnection::sl3_var* cell(int col) const;

    Array<wxString> m_columnNames;
    Array<Array<SQLiteConnection::sl3_var> > m_rows;
    int m_row = -1;
};
