// The PostgreSQL driver: PostgresConnection (libpq), its result sets and its
// prepared statements, the rewrite of the portable SQL dialect, the server
// probes and maintenance commands, and the schema version of a database.
#pragma once

#include "Database/Connection.h"

#include <wx/thread.h>

#include <libpq-fe.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class PostgresResultSet : public ResultSet
{
public:
    // Takes ownership of the libpq result.
    explicit PostgresResultSet(PGresult* result);
    ~PostgresResultSet() override;

    // Some of this result's rows, in the order given (indices from 0, each
    // below getRowCount), as a result set with a cursor of its own: it
    // shares the libpq result, which is only read, so the two may be read on
    // different threads.
    SmartPointer<ResultSet> pick(const std::vector<int>& rows) const;

    int getRowCount() override;
    int getColumnCount() override;
    int getRowsAffected() override;
    bool next() override;
    void restart() override;
    int getInt(int column) override;
    double getDouble(int column) override;
    wxString getString(int column) override;
    std::string getUtf8(int column) override;
    bool getBool(int column) override;
    wxDateTime getDateTime(int column) override;
    wxString getBigInt(int column) override;
    wxString getColumnName(int column) override;
    int getColumnType(int column) override;

    // The server's text of a column of the cursor's row as it came (its
    // bytes, not yet read as UTF-8); null outside the rows and columns.
    const char* getBytes(int column) const;
    // Bytes of the server's as text, the way getString reads a column
    // (UTF-8, else Latin-1), into text: for a caller that cuts many texts
    // out of one value the server joined.
    static void readText(const char* bytes, size_t length, wxString& text);

    // The underlying libpq result, for callers that ask libpq directly
    // (a picked result set's holds rows it does not show).
    PGresult* accessResult() { return m_result; }

    // The column type code of a PostgreSQL type id.
    static int typeCode(Oid type);

private:
    PostgresResultSet(std::shared_ptr<PGresult> owner, std::vector<int> rows);
    // The libpq row of the cursor's row.
    int resultRow() const { return m_picked ? m_pickedRows[m_row] : m_row; }

    std::shared_ptr<PGresult> m_owner;
    PGresult* m_result;
    int m_row;
    int m_rows;
    bool m_picked = false;
    std::vector<int> m_pickedRows;
};

class PostgresPreparedStatement : public PreparedStatement
{
public:
    PostgresPreparedStatement(const wxString& name, PGconn* connection, PGresult* result);
    ~PostgresPreparedStatement() override;

    using PreparedStatement::execute;
    SmartPointer<ResultSet> execute(Array<wxString> values, wxString& error) override;

private:
    wxString m_name;
    PGconn* m_connection;
    PGresult* m_result;
};

class PostgresConnection : public Connection
{
public:
    PostgresConnection();
    ~PostgresConnection() override;

    using Connection::execute;
    using Connection::executeCopy;
    using Connection::cancel;

    bool connect(const wxString& name, wxString& error) override;
    void disconnect() override;
    bool reconnect(wxString& error) override;
    SmartPointer<PreparedStatement> prepare(const wxString& sql, Array<PreparedStatement::datatype_e> types,
                                            wxString& error) override;
    SmartPointer<ResultSet> execute(const wxString& sql, wxString& error) override;
    // The SCRAM-SHA-256 secret of the password for the role, made here so
    // that the password itself never goes to the server or into a statement
    // (a failing statement is logged); "" with the reason when not connected.
    wxString scramSecret(const wxString& password, const wxString& role, wxString& error);
    // The rows come in libpq's single-row mode, one result each.
    bool executeEachRow(const wxString& sql, const std::function<bool(ResultSet& row)>& row,
                        wxString& error) override;
    SmartPointer<ResultSet> executeCopy(const wxString& sql, const wxString& data, wxString& error) override;
    void executeAsync(const wxString& sql) override;
    void executeNoResults(const wxString& sql) override;
    void executeCopyNoResults(const wxString& sql, const wxString& data) override;
    // COPY ... FROM STDIN with the rows as UTF-8 bytes, sent as they are
    // (the import's writer builds its payloads in UTF-8). Statements in
    // lead (a BEGIN) go in the same message ahead of the COPY, which saves
    // their round trip; the messages name the COPY alone.
    SmartPointer<ResultSet> executeCopyUtf8(const wxString& sql, const std::string& data, wxString& error,
                                            const wxString& lead = wxString());
    void executeCopyUtf8NoResults(const wxString& sql, const std::string& data);
    bool checkResults(bool& done, wxString& error, bool wait) override;
    bool checkResults(bool& done, wxString& error, SmartPointer<ResultSet>& result, bool wait) override;
    SmartPointer<ResultSet> executeReadOnly(const wxString& sql, wxString& error) override;
    // One statement that may write, sent with the extended protocol so that
    // a second statement in its text cannot run (statements that carry
    // definition text, such as the statistics cache's aggregations).
    SmartPointer<ResultSet> executeSingle(const wxString& sql, wxString& error);
    // Whether the session has a transaction open (so that work done on a
    // caller's connection can join it instead of opening its own).
    bool transactionOpen() { return inTransaction(); }
    void executeReadOnlyAsync(const wxString& sql) override;
    bool isAsync() override;
    bool cancel(wxString& error) override;
    void requestRenewal(bool cancelStatement) override;
    bool renewOwed(wxString& error) override;
    wxString fix(const wxString& sql) override;
    bool vacuum(wxString& error) override;
    bool cluster(wxString& error) override;
    bool analyze(wxString& error) override;
    bool reindex(wxString& error) override;
    int version() override;
    wxString size() override;
    wxString getDatabaseName() override;
    bool needsUpdate(int storedVersion) override;
    bool update(wxString& error) override;

    // Opens a connection with explicit parameters. A server of exactly
    // "localhost" or "127.0.0.1" leaves the host out (libpq's local default);
    // a server beginning with "/" is the folder of a local server's socket.
    bool connect(const wxString& database, const wxString& server, int port, const wxString& user,
                 const wxString& password, wxString& error);

    // Schema.
    bool isVL3Database();
    bool isVL2Database();
    static bool createDatabase(const wxString& database, const wxString& server, int port, const wxString& user,
                               const wxString& password, wxString& error);
    // Gives the connected database the rights of a new database of
    // PostgreSQL 15, whatever the server's version, its template or a
    // restored dump granted: only the database's owner may create in the
    // public schema (every role keeps its USAGE), and no table, sequence,
    // column, schema or the database itself grants anything to PUBLIC or to
    // another role beyond that (PUBLIC keeps CONNECT and TEMPORARY on the
    // database). Each right taken away is added to reset ("CREATE on the
    // schema public to PUBLIC"). False with the reason when one could not be
    // taken away (on a server older than 15 only the public schema's owner
    // may, and a new database's public schema belongs to a superuser there).
    bool ownerOnlyRights(std::vector<wxString>& reset, wxString& error);
    static bool isVL3Database(const wxString& database, const wxString& server, int port, const wxString& user,
                              const wxString& password, wxString& error);
    static wxString getVersion(SmartPointer<Connection> connection);

    // Server probes and maintenance.
    // Starts the program's own cluster when it is the default server and is
    // stopped (*started then true). False when there is nothing to start
    // (error empty) or the start failed (error says why).
    static bool startService(wxString& error, bool* started);
    static bool isInstalled();
    static bool isRunning();
    static bool testParams(const wxString& server, int port, const wxString& user, const wxString& password,
                           wxString& error);
    static bool IsDatabaseValid(const wxString& database, const wxString& server, int port, const wxString& user,
                                const wxString& password, wxString& error);
    static bool IsDatabaseValid(const wxString& name);
    static bool IsDatabaseEmpty(const wxString& name);
    static wxString getSize(const wxString& database, const wxString& server, int port, const wxString& user,
                            const wxString& password, wxString& error, bool pretty);
    static bool destroyDatabase(const wxString& database, const wxString& server, int port, const wxString& user,
                                const wxString& password, wxString& error);
    static bool destroyDatabase(const wxString& name, wxString& error);
    static wxString getDataPath();
    static wxString getBinPath(SmartPointer<Connection> connection, const wxString& program);

    // The schema version this program writes.
    static const int currentSchemaVersion = 300049;

    // Gives a database made at this schema version before some of the
    // current schema's indexes the indexes of a new one: the player index of
    // the four hand statistics tables in its current form (its key with the
    // columns of one player's reports included) and the hand index of the
    // four combinations tables. Each outdated or missing index is built anew
    // beside the old one without blocking the writers, then takes its place;
    // rebuilt counts them. stopped, when given, is asked between the
    // indexes. Runs outside a transaction. False with the server's text.
    bool updateSchemaIndexes(int& rebuilt, wxString& error, const std::function<bool()>& stopped = {});
    // Adds the columns of the current schema that databases made at this
    // schema version before them lack: the tournaments' detection mark
    // (val_detect of both games' tournament summaries). One catalogue read
    // when nothing is missing. False with the server's text.
    bool updateSchemaColumns(wxString& error);
    // False when updateSchemaIndexes has something to do (one query).
    bool schemaIndexesCurrent();

    // Migration steps, one schema version each.
    bool updateFrom300029(wxString& error);
    bool updateFrom300030(wxString& error);
    bool updateFrom300031(wxString& error);
    bool updateFrom300032(wxString& error);
    bool updateFrom300033(wxString& error);
    bool updateFrom300034(wxString& error);
    bool updateFrom300035(wxString& error);
    bool updateFrom300036(wxString& error);
    bool updateFrom300037(wxString& error);
    bool updateFrom300038(wxString& error);
    bool updateFrom300039(wxString& error);
    bool updateFrom300040(wxString& error);
    bool updateFrom300041(wxString& error);
    bool updateFrom300042(wxString& error);
    bool updateFrom300043(wxString& error);
    bool updateFrom300044(wxString& error);
    bool updateFrom300045(wxString& error);
    bool updateFrom300046(wxString& error);
    bool updateFrom300047(wxString& error);
    bool updateFrom300048(wxString& error);

    // Stored connection parameters of the open connection.
    const wxString& database() const { return m_database; }
    const wxString& user() const { return m_user; }

    // SQLSTATE of the last failed statement ("23505" for a unique-key failure).
    const wxString& lastSqlState() const { return m_lastSqlState; }
    // Counts the server sessions this connection has had: it changes with
    // every login and every reset after a loss, so that a caller can tell
    // that two answers came from one unbroken session of the server.
    long long sessionNumber() const { return m_sessionNumber.load(); }
    // The constraint named by the last failure (PG_DIAG_CONSTRAINT_NAME).
    const wxString& lastConstraintName() const { return m_lastConstraint; }
    // The last failure was a hand already stored: a unique-key failure on the
    // "-unique_" index of a hand summary table.
    bool isDuplicateHand() const;

    // Tests shorten the drain limit (5 s) of pending asynchronous statements.
    static void setDrainTimeoutMs(int ms);
    // Tests shorten the connect time-out (10 s; libpq takes at least 2).
    static void setConnectTimeoutForTests(int seconds);

    // Literal and identifier quoting for SQL built by the driver.
    static wxString quoteLiteral(const wxString& text);
    static wxString quoteIdentifier(const wxString& name);

private:
    // The connection parameters of a configured database.
    struct Params
    {
        wxString database, server, user, password;
        int port = 0;
    };
    // False, with "No configuration found for database: " + name, for a name
    // that is not in the list.
    static bool configured(const wxString& name, Params& params, wxString& error);

    // Ways a migration step runs its statements: a strict list (the first
    // failure rolls back and ends the step), a statement whose failure is
    // passed over (under a savepoint inside a transaction), one whose
    // "already exists" failure is passed over, and the closing of a step
    // (its version row in a transaction of its own).
    bool migrationStrict(const Array<wxString>& list, wxString& error, bool logging);
    bool migrationGuarded(const wxString& sql, wxString& statementError, wxString& sqlState);
    bool migrationTolerant(const wxString& sql);
    // Per index of updateSchemaIndexes: whether it has the current form, and
    // whether an unfinished build of it is left over.
    bool schemaIndexState(std::vector<bool>& current, std::vector<bool>& leftover, wxString& error);
    bool migrationExistingTolerant(const wxString& sql, wxString& error);
    bool migrationClose(int version, wxString& error);

    // execute and executeSingle: the whole text, or one statement only.
    SmartPointer<ResultSet> run(const wxString& sql, wxString& error, bool single);
    void renewCancel();
    void reset();
    // Sends the cancel request that requestRenewal left for the abandoned
    // statement, if any (once: the first caller takes it).
    void sendAbandonedCancel();
    // What every path that sends a statement does first: the owed renewal.
    void renewIfOwed();
    // The owed renewal, then whether there is a connection to send on (false
    // with the text, logged, when there is none).
    bool readyToSend(wxString& error);
    // The read-only frame of executeReadOnly: opened before the statement
    // (a transaction, or a savepoint inside the caller's transaction) and
    // closed once it is over. Closing does nothing when none is open.
    bool openReadOnly(bool inCallersTransaction, wxString& error);
    // What every asynchronous send does first: the earlier statement
    // collected, this one noted as pending. False when it is not to be sent
    // (the reason kept for checkResults).
    bool beginAsync(const wxString& sql, bool& wasInTransaction);
    void closeReadOnly();
    void noteError(PGresult* result);
    bool async(wxString& error);
    static wxString err(const char* text);
    bool connectionLost(wxString& error);
    void handleLoss(bool wasInTransaction, wxString& error);
    [[noreturn]] void throwLost();
    bool inTransaction();
    wxString statementError(const wxString& sql, PGresult* result);
    void reportFailure(wxString& error, PGresult* result);
    bool asyncFailure(bool& done, wxString& error);
    bool checkStart(bool& done, wxString& error, bool wait, bool& answer);
    PGresult* nextResult(bool& done, wxString& error, bool& answer);
    bool collectLost(bool wasInTransaction, wxString& error);
    // COPY FROM STDIN of the rows' UTF-8 bytes; with wait the result is
    // collected, else it is left to checkResults.
    bool copyIn(const wxString& sql, const char* data, size_t length, wxString& error, bool wait,
                SmartPointer<ResultSet>* result, const wxString& lead = wxString());
    // executeCopyNoResults of UTF-8 bytes.
    void copyInNoResults(const wxString& sql, const char* data, size_t length);
    int prvGetHoursOffset(const wxString& name, const wxDateTime& at);

    bool m_pending;
    wxString m_lastAsync;
    PGconn* m_conn;
    wxMutex m_lock;
    int m_resetCount;
    std::atomic<long long> m_sessionNumber{0};
    wxString m_database;
    wxString m_server;
    int m_port;
    wxString m_user;
    wxString m_password;
    // libpq's cancel object of the open connection (renewed on every reset).
    PGcancel* m_cancel;
    // The cancel object of the session a run was abandoned on, until its
    // request is sent; guarded by the cancel lock like m_cancel.
    PGcancel* m_abandonedCancel = nullptr;
    // The database of the last open connection, for reconnect after disconnect.
    wxString m_lastDatabase;
    // A failure of the pending asynchronous statement noticed before its
    // results could be read (not sent, or an earlier one failed in the drain).
    wxString m_asyncError;
    bool m_asyncInTransaction = false;
    bool m_knownInTransaction = false;
    enum class ReadOnlyFrame
    {
        None,
        Transaction,
        Savepoint
    };
    ReadOnlyFrame m_readOnly = ReadOnlyFrame::None;
    void closeReadOnlyFrame(ReadOnlyFrame frame);
    wxString m_lastSqlState;
    wxString m_lastConstraint;
};
