// The PostgreSQL driver against the test cluster: connecting, statements,
// asynchronous statements, cancelling, bulk load, prepared statements, result
// reading and lost connections.
#include "PgSupport.h"
#include "Foundation/NumberUtil.h"

#include <libpq-fe.h>

#include <chrono>
#include <thread>
#include <vector>

using dbtest::LogCapture;

namespace {

SmartPointer<ResultSet> run(PostgresConnection& c, const wxString& sql)
{
    wxString error;
    SmartPointer<ResultSet> rs = c.execute(sql, error);
    EXPECT_FALSE(rs.isNull()) << error;
    return rs;
}

wxString value(PostgresConnection& c, const wxString& sql)
{
    SmartPointer<ResultSet> rs = run(c, sql);
    return !rs.isNull() && rs->next() ? rs->getString(0) : wxString("<no row>");
}

// The server process behind a connection is ended from outside, as when the
// server restarts.
void killBackend(const vltest::PgTestDatabase& db, PostgresConnection& c)
{
    wxString pid = value(c, "SELECT pg_backend_pid()");
    db.scalar("SELECT pg_terminate_backend(" + pid.ToStdString() + ")");
    for (int i = 0; i < 200; ++i) {
        if (db.scalar("SELECT count(*) FROM pg_stat_activity WHERE pid=" + pid.ToStdString()) == "0")
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

const char* const kSummaryRow =
    "%d\t100\t1\t1\t%lld\t2014/07/30 12:00:00\t2014/07/30 12:00:00\t2\t0\t0\t0\t1.00\t0\t0\t0\t3.00\t0.10\t0.05\t0"
    "\t0\t1\t0\t0\t0\t0\t0\tf\n";

wxString summaryRows(std::initializer_list<std::pair<int, long long>> rows)
{
    wxString out;
    for (auto& row : rows)
        out += wxString::Format(kSummaryRow, row.first, row.second);
    return out;
}

} // namespace

TEST(PostgresConnection, ConnectsAndReportsServerAndDatabase)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase db;
    PostgresConnection c;
    wxString error;
    ASSERT_TRUE(dbtest::connect(c, db.name(), error)) << error;
    EXPECT_EQ(c.getDatabaseName(), wxString(db.name()));
    EXPECT_GE(c.version(), 150000);
    EXPECT_EQ(value(c, "SHOW join_collapse_limit"), "12");
    EXPECT_EQ(value(c, "SHOW from_collapse_limit"), "12");
    c.disconnect();
    EXPECT_EQ(c.getDatabaseName(), "");
    EXPECT_EQ(c.version(), 0);
}

TEST(PostgresConnection, FailedConnectLeavesItUnconnected)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase db;
    PostgresConnection c;
    wxString error;
    ASSERT_TRUE(dbtest::connect(c, db.name(), error));
    // A new connect closes the old connection first, even when it fails.
    EXPECT_FALSE(dbtest::connect(c, "no_such_database_here", error));
    EXPECT_TRUE(error.StartsWith("Unable to login to database (no_such_database_here). Reason: ")) << error;
    EXPECT_TRUE(c.execute("SELECT 1", error).isNull());
    EXPECT_EQ(error, "Invalid PostgreSQL connection object");
}

TEST(PostgresConnection, RemoteServerThatRefusedIsNotContactedAgain)
{
    PostgresConnection c;
    wxString error;
    ASSERT_FALSE(c.connect("db", "127.0.0.2", 1, "u", "p", error));
    EXPECT_TRUE(error.StartsWith("Unable to login to database (db). Reason: ")) << error;
    auto start = std::chrono::steady_clock::now();
    ASSERT_FALSE(c.connect("other", "127.0.0.2", 1, "u", "p", error));
    EXPECT_EQ(error, "This server is not responding to connection attempts.  Please restart the PostgreSQL service, "
                     "then Vantrel and try again.");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
    // Another port of the same host is a different server.
    EXPECT_FALSE(c.connect("db", "127.0.0.2", 2, "u", "p", error));
    EXPECT_TRUE(error.StartsWith("Unable to login")) << error;
}

TEST(PostgresConnection, StatementErrorsAreWordedAndTheConnectionStaysUsable)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase db;
    PostgresConnection c;
    wxString error;
    ASSERT_TRUE(dbtest::connect(c, db.name(), error));
    LogCapture log;
    EXPECT_TRUE(c.execute("SELEC 1", error).isNull());
    EXPECT_TRUE(error.StartsWith("Unable to execute query: SELEC 1; Reason: Fatal Error (ERROR:  syntax error")) << error;
    EXPECT_FALSE(error.Contains("\n"));
    EXPECT_EQ(c.lastSqlState(), "42601");
    EXPECT_NE(log.text().find("[PostgresConnection (Error)] Unable to execute query: SELEC 1"), std::string::npos);

    // A unique-key failure is returned the same way but not logged.
    run(c, "INSERT INTO settings VALUES ('k', 'v')");
    EXPECT_TRUE(c.execute("INSERT INTO settings VALUES ('k', 'w')", error).isNull());
    EXPECT_EQ(c.lastSqlState(), "23505");
    EXPECT_FALSE(c.isDuplicateHand()) << "a unique key, but not the one of the hands";
    EXPECT_TRUE(error.StartsWith("Unable to execute query: INSERT INTO settings VALUES ('k', 'w'); Reason: Fatal Error"));
    EXPECT_EQ(log.text().find("VALUES ('k', 'w')"), std::string::npos) << log.text();

    EXPECT_EQ(value(c, "SELECT 41 + 1"), "42");
    SmartPointer<ResultSet> rs = run(c, "UPDATE settings SET setting_value='x'");
    EXPECT_EQ(rs->getRowsAffected(), 2);
    EXPECT_EQ(rs->getRowCount(), 0);
    EXPECT_FALSE(rs->next());
}

TEST(PostgresConnection, ResultSetReadsValuesAndTypes)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase db(false);
    PostgresConnection c;
    wxString error;
    ASSERT_TRUE(dbtest::connect(c, db.name(), error));
    struct Case { const char* expr; int code; const char* text; };
    const Case cases[] = {
        {"7::int2", ResultSet::typeInt, "7"},
        {"-8::int4", ResultSet::typeInt, "-8"},
        {"9000000000::int8", ResultSet::typeBigInt, "9000000000"},
        {"1.5::float4", ResultSet::typeDouble, "1.5"},
        {"2.25::float8", ResultSet::typeDouble, "2.25"},
        {"3.10::numeric(9,2)", ResultSet::typeDouble, "3.10"},
        {"'x'::varchar", ResultSet::typeString, "x"},
        {"'abc'::char(5)", ResultSet::typeString, "abc  "},
        {"true", ResultSet::typeBool, "t"},
        {"'2014-07-30'::date", ResultSet::typeDateTime, "2014-07-30"},
        {"'12:34:56'::time", ResultSet::typeDateTime, "12:34:56"},
        {"'2014-07-30 12:34:56'::timestamp", ResultSet::typeDateTime, "2014-07-30 12:34:56"},
        {"'2014-07-30 12:34:56+02'::timestamptz", ResultSet::typeDateTime, "2014-07-30 10:34:56+00"},
        {"ARRAY[1,2]::int4[]", ResultSet::typeInt, "{1,2}"},
        {"ARRAY[1]::int8[]", ResultSet::typeBigInt, "{1}"},
        {"'{}'::bytea", ResultSet::typeString, "\\x7b7d"},
    };
    run(c, "SET TIME ZONE 'UTC'");
    for (const Case& t : cases) {
        SmartPointer<ResultSet> rs = run(c, wxString("SELECT ") + t.expr + " AS col");
        ASSERT_TRUE(rs->next()) << t.expr;
        EXPECT_EQ(rs->getColumnType(0), t.code) << t.expr;
        EXPECT_EQ(rs->getString(0), t.text) << t.expr;
        EXPECT_EQ(rs->getColumnName(0), "col");
    }

    SmartPointer<ResultSet> rs = run(c, "SELECT NULL::bool, NULL::int, NULL::text, NULL::timestamp, 'TRUE', 'f', '12.5', "
                                        "'2014-07-30 12:34:56+02', '2014-07-30 12:34:56.5'");
    ASSERT_TRUE(rs->next());
    EXPECT_FALSE(rs->getBool(0));
    EXPECT_EQ(rs->getInt(1), 0);
    EXPECT_EQ(rs->getString(2), "");
    EXPECT_FALSE(rs->getDateTime(3).IsValid());
    EXPECT_TRUE(rs->getBool(4));
    EXPECT_FALSE(rs->getBool(5));
    EXPECT_DOUBLE_EQ(rs->getDouble(6), 12.5 + 1e-10);
    EXPECT_EQ(rs->getDateTime(7).Format("%Y-%m-%d %H:%M:%S"), "2014-07-30 12:34:56");
    EXPECT_EQ(rs->getDateTime(8).Format("%Y-%m-%d %H:%M:%S"), "2014-07-30 12:34:56");
    EXPECT_FALSE(rs->next());

    rs = run(c, "SELECT g FROM generate_series(1, 3) g");
    EXPECT_EQ(rs->getRowCount(), 3);
    int sum = 0;
    while (rs->next())
        sum += rs->getInt(0);
    rs->restart();
    ASSERT_TRUE(rs->next());
    EXPECT_EQ(rs->getInt(0), 1);
    EXPECT_EQ(sum, 6);

    // An integer is read as the general reading of its text reads it, at
    // every width and in every form a text column may hold.
    for (const char* text : {"0", "-0", "7", "007", "-123456789", "999999999", "1000000000", "2147483647",
                             "-2147483648", "2147483648", "12.7", "-12.7", "1,234", "+5", " 5", "5 ", "abc", "-", ""}) {
        rs = run(c, wxString::Format("SELECT '%s'::text", text));
        ASSERT_TRUE(rs->next());
        EXPECT_EQ(rs->getInt(0), wxGetAsInt(wxString(text), 10, 0)) << "'" << text << "'";
    }

    // Text keeps its characters both ways.
    EXPECT_EQ(value(c, wxString::FromUTF8("SELECT 'Jos\xC3\xA9 \xE2\x82\xAC'")), wxString::FromUTF8("Jos\xC3\xA9 \xE2\x82\xAC"));
}

// Picked rows read as their own result set: only those rows, in the order
// given, each cell as the whole result reads it, with a cursor apart from
// the whole result's and from every other pick's; the picks outlive it.
TEST(PostgresConnection, PickedRowsReadAsAResultSetOfTheirOwn)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase db(false);
    PostgresConnection c;
    wxString error;
    ASSERT_TRUE(dbtest::connect(c, db.name(), error));
    SmartPointer<ResultSet> all =
        run(c, "SELECT g AS n, 'row ' || g AS label, g * 1.5 AS half, g % 2 = 0 AS even, NULLIF(g, 3) AS gap FROM "
               "generate_series(0, 4) g ORDER BY g");
    ASSERT_FALSE(all.isNull());
    PostgresResultSet* whole = dynamic_cast<PostgresResultSet*>(all.get());
    ASSERT_NE(whole, nullptr);
    struct Case { std::vector<int> rows; std::vector<int> read; };
    const Case cases[] = {
        {{3, 1}, {3, 1}},
        {{0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}},
        {{}, {}},
        {{2, 2}, {2, 2}},
        {{-1, 5, 4}, {4}}, // rows outside the result are left out
    };
    ASSERT_TRUE(all->next()); // the whole result's cursor stays where it is
    std::vector<SmartPointer<ResultSet>> picks;
    for (const Case& t : cases)
        picks.push_back(whole->pick(t.rows));
    all = SmartPointer<ResultSet>();
    for (size_t k = 0; k < picks.size(); ++k) {
        ResultSet& rows = *picks[k];
        const std::vector<int>& read = cases[k].read;
        EXPECT_EQ(rows.getRowCount(), static_cast<int>(read.size())) << k;
        EXPECT_EQ(rows.getRowsAffected(), static_cast<int>(read.size())) << k;
        ASSERT_EQ(rows.getColumnCount(), 5);
        EXPECT_EQ(rows.getColumnName(1), "label");
        EXPECT_EQ(rows.getColumnType(2), ResultSet::typeDouble);
        EXPECT_EQ(rows.getString(0), "") << "before the first row";
        for (int pass = 0; pass < 2; ++pass) {
            for (int g : read) {
                ASSERT_TRUE(rows.next()) << k;
                EXPECT_EQ(rows.getInt(0), g);
                EXPECT_EQ(rows.getString(1), wxString::Format("row %d", g));
                EXPECT_EQ(rows.getUtf8(1), wxString::Format("row %d", g).utf8_string());
                EXPECT_DOUBLE_EQ(rows.getDouble(2), g * 1.5 + 1e-10); // as the whole result reads it
                EXPECT_EQ(rows.getBool(3), g % 2 == 0);
                EXPECT_EQ(rows.getString(4), g == 3 ? wxString() : wxString::Format("%d", g));
            }
            EXPECT_FALSE(rows.next()) << k;
            rows.restart();
        }
    }
    // Two picks of one result read apart.
    SmartPointer<ResultSet> again = picks[1];
    ASSERT_TRUE(picks[0]->next());
    ASSERT_TRUE(again->next());
    ASSERT_TRUE(again->next());
    EXPECT_EQ(picks[0]->getInt(0), 3);
    EXPECT_EQ(again->getInt(0), 1);
}

// The bytes of a text column, as the export writes them, are the UTF-8 of
// the text getString gives: well-formed UTF-8 as stored, other bytes (older
// rows of a SQL_ASCII database) as the text reads them.
TEST(PostgresConnection, TextBytesAreTheUtf8OfTheText)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase db(false);
    PostgresConnection c;
    wxString error;
    ASSERT_TRUE(dbtest::connect(c, db.name(), error));
    struct Case { const char* sql; std::string bytes; };
    const Case cases[] = {
        {"E'Seat 1: Jos\\xC3\\xA9 (\\xE2\\x82\\xAC5)'", "Seat 1: Jos\xC3\xA9 (\xE2\x82\xAC" "5)"},
        {"E'caf\\xE9 \\xA3'", "caf\xC3\xA9 \xC2\xA3"},
        {"E'\\xC3\\xA9 then \\xE9'", "\xC3\x83\xC2\xA9 then \xC3\xA9"},
        {"E'\\xE0\\x9F\\xBF \\xED\\xA0\\x80'", "\xDF\xBF \xED\xA0\x80"},
        {"''", ""},
        {"NULL::text", ""},
    };
    for (const Case& t : cases) {
        SmartPointer<ResultSet> rs = run(c, wxString("SELECT ") + t.sql);
        ASSERT_TRUE(rs->next()) << t.sql;
        EXPECT_EQ(rs->getUtf8(0), t.bytes) << t.sql;
        EXPECT_EQ(rs->getUtf8(0), rs->getString(0).utf8_string()) << t.sql;
    }
}

TEST(PostgresConnection, AsynchronousStatementsDeliverRowsAndFailures)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase db;
    PostgresConnection c;
    wxString error;
    ASSERT_TRUE(dbtest::connect(c, db.name(), error));

    bool done = true;
    {
        LogCapture log;
        EXPECT_TRUE(c.checkResults(done, error, false));
        EXPECT_TRUE(done);
        EXPECT_NE(log.text().find("Cannot check results when no asynchronous query was executed"), std::string::npos);
    }

    c.executeAsync("SELECT pg_sleep(0.2); SELECT 5");
    EXPECT_TRUE(c.isAsync());
    SmartPointer<ResultSet> result;
    int polls = 0;
    do {
        done = false;
        ASSERT_TRUE(c.checkResults(done, error, result, false)) << error;
        ++polls;
        if (!done)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (!done);
    EXPECT_GT(polls, 1) << "the statement ran while the caller polled";
    ASSERT_FALSE(result.isNull());
    EXPECT_FALSE(c.isAsync());

    // A failing statement is reported by checkResults with its text.
    c.executeNoResults("SELECT * FROM no_such_table");
    done = false;
    EXPECT_FALSE(c.checkResults(done, error, true));
    EXPECT_TRUE(error.StartsWith("Unable to execute query: SELECT * FROM no_such_table; Reason: Fatal Error (")) << error;
    EXPECT_EQ(value(c, "SELECT 1"), "1");
}

TEST(PostgresConnection, CancelFromAnotherThreadEndsTheStatementWithAnEmptyError)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase db(false);
    PostgresConnection c;
    wxString error = "x";
    ASSERT_TRUE(dbtest::connect(c, db.name(), error));
    bool cancelled = false;
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        wxString cancelError;
        cancelled = c.cancel(cancelError);
    });
    auto start = std::chrono::steady_clock::now();
    error = "x";
    EXPECT_TRUE(c.execute("SELECT pg_sleep(20)", error).isNull());
    canceller.join();
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(error, "");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(value(c, "SELECT 2"), "2");
}

// The renewal asked for when a run is abandoned: paid by whoever comes
// first, the renewer (once the cancelled statement ended) or the next
// statement, which never runs on the old session.
TEST(PostgresConnection, AnOwedRenewalIsPaidByTheRenewerOrTheNextStatement)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase db(false);
    PostgresConnection c;
    wxString error;
    ASSERT_TRUE(dbtest::connect(c, db.name(), error));

    // A statement runs on another thread; the cancel request ends it and the
    // renewer, waiting for it, opens a new session.
    const wxString first = value(c, "SELECT pg_backend_pid()");
    wxString statementError = "x";
    std::thread statement([&] { EXPECT_TRUE(c.execute("SELECT pg_sleep(20)", statementError).isNull()); });
    const std::string running = "SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() AND "
                                "state = 'active' AND query LIKE '%pg_sleep(20)%' AND pid <> pg_backend_pid()";
    for (int i = 0; i < 500 && db.scalar(running) == "0"; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const auto start = std::chrono::steady_clock::now();
    c.requestRenewal(true);
    EXPECT_TRUE(c.renewOwed(error)) << error;
    statement.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(statementError, "") << "cancelled";
    const wxString second = value(c, "SELECT pg_backend_pid()");
    EXPECT_NE(second, first);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM pg_stat_activity WHERE pid = " + first.ToStdString()), "0");

    // Owed and not yet paid: the next statement renews the session first.
    c.requestRenewal(false);
    const wxString third = value(c, "SELECT pg_backend_pid()");
    EXPECT_NE(third, second);
    EXPECT_TRUE(c.renewOwed(error)) << error;
    EXPECT_EQ(value(c, "SELECT pg_backend_pid()"), third) << "nothing was owed any more";
}

TEST(PostgresConnection, DrainOfAStuckStatementCancelsItAndReportsTheFailure)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase db(false);
    PostgresConnection c;
    wxString error;
    ASSERT_TRUE(dbtest::connect(c, db.name(), error));
    PostgresConnection::setDrainTimeoutMs(200);
    c.executeNoResults("SELECT pg_sleep(20)");
    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(c.execute("SELECT 1", error).isNull());
    EXPECT_TRUE(error.StartsWith("Unable to execute query: SELECT pg_sleep(20); Reason: ")) << error;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_FALSE(c.isAsync());
    EXPECT_EQ(value(c, "SELECT 3"), "3");
    PostgresConnection::setDrainTimeoutMs(5000);
}

TEST(PostgresConnection, CopyLoadsRowsAndRejectsABatchWithADuplicateHand)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase db;
    PostgresConnection c;
    wxString error;
    ASSERT_TRUE(dbtest::connect(c, db.name(), error));
    const wxString copy = "COPY holdem_hand_summary FROM STDIN";

    SmartPointer<ResultSet> rs = c.executeCopy(copy, summaryRows({{1, 1001}, {2, 1002}}), error);
    ASSERT_FALSE(rs.isNull()) << error;
    EXPECT_EQ(rs->getRowsAffected(), 2);

    LogCapture log;
    // One row repeats a stored hand: the whole batch is refused, without a log line.
    EXPECT_TRUE(c.executeCopy(copy, summaryRows({{3, 1003}, {4, 1001}}), error).isNull());
    EXPECT_TRUE(error.StartsWith("Unable to execute query: " + copy + "; Reason: Fatal Error (")) << error;
    EXPECT_TRUE(error.Contains("-unique_")) << error;
    EXPECT_EQ(c.lastSqlState(), "23505");
    EXPECT_TRUE(c.isDuplicateHand());
    EXPECT_TRUE(c.lastConstraintName().Contains("-unique_")) << c.lastConstraintName();
    EXPECT_EQ(value(c, "SELECT count(*) FROM holdem_hand_summary"), "2");
    EXPECT_EQ(log.text().find("1003"), std::string::npos) << log.text();

    // A bad value is a logged failure; the connection goes on.
    EXPECT_TRUE(c.executeCopy(copy, "x\tnot a row\n", error).isNull());
    EXPECT_EQ(c.lastSqlState(), "22P02");
    EXPECT_NE(log.text().find("Unable to execute query: " + copy.ToStdString()), std::string::npos);

    // Blank data is refused before anything is sent.
    EXPECT_TRUE(c.executeCopy(copy, " \n\t\r\n", error).isNull());
    EXPECT_EQ(error, "Empty data sent for query: " + copy);

    // Without waiting: the outcome comes from checkResults.
    c.executeCopyNoResults(copy, summaryRows({{5, 1005}}));
    bool done = false;
    ASSERT_TRUE(c.checkResults(done, error, true)) << error;
    EXPECT_TRUE(done);
    c.executeCopyNoResults(copy, summaryRows({{6, 1005}}));
    done = false;
    EXPECT_FALSE(c.checkResults(done, error, true));
    EXPECT_TRUE(error.Contains("-unique_")) << error;
    EXPECT_EQ(value(c, "SELECT string_agg(id_hand::text, ',' ORDER BY id_hand) FROM holdem_hand_summary"), "1,2,5");
}

// A lead sent with the COPY in one message: the COPY runs in the lead's
// transaction, a failure names the COPY alone, and a session lost before it
// is replaced with the lead run again (not the COPY alone, outside it).
TEST(PostgresConnection, CopyWithALeadRunsInsideTheLeadsTransaction)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase db;
    PostgresConnection c;
    wxString error;
    ASSERT_TRUE(dbtest::connect(c, db.name(), error));
    const wxString copy = "COPY holdem_hand_summary FROM STDIN";
    const auto rows = [](std::initializer_list<std::pair<int, long long>> list) {
        return std::string(summaryRows(list).utf8_str());
    };

    SmartPointer<ResultSet> rs = c.executeCopyUtf8(copy, rows({{1, 1001}, {2, 1002}}), error, c.begin());
    ASSERT_FALSE(rs.isNull()) << error;
    EXPECT_EQ(rs->getRowsAffected(), 2);
    EXPECT_TRUE(c.transactionOpen());
    run(c, c.rollback());
    EXPECT_EQ(value(c, "SELECT count(*) FROM holdem_hand_summary"), "0");

    ASSERT_FALSE(c.executeCopyUtf8(copy, rows({{3, 1003}}), error).isNull()) << error;
    EXPECT_TRUE(c.executeCopyUtf8(copy, rows({{4, 1004}, {5, 1003}}), error, c.begin()).isNull());
    EXPECT_TRUE(error.StartsWith("Unable to execute query: " + copy + "; Reason: ")) << error;
    EXPECT_TRUE(c.isDuplicateHand());
    EXPECT_TRUE(c.transactionOpen());
    run(c, c.rollback());
    EXPECT_EQ(value(c, "SELECT string_agg(id_hand::text, ',') FROM holdem_hand_summary"), "3");

    killBackend(db, c);
    rs = c.executeCopyUtf8(copy, rows({{6, 1006}}), error, c.begin());
    ASSERT_FALSE(rs.isNull()) << error;
    EXPECT_TRUE(c.transactionOpen());
    run(c, c.rollback());
    EXPECT_EQ(value(c, "SELECT string_agg(id_hand::text, ',') FROM holdem_hand_summary"), "3");
}

TEST(PostgresConnection, UncollectedAsynchronousCopyFailureReachesTheNextStatement)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase db;
    PostgresConnection c;
    wxString error;
    ASSERT_TRUE(dbtest::connect(c, db.name(), error));
    const wxString copy = "COPY holdem_hand_summary FROM STDIN";
    c.executeCopyNoResults(copy, summaryRows({{1, 7}, {2, 7}}));
    // Nobody collected the copy's outcome: the next statement reports it
    // instead of dropping it.
    EXPECT_TRUE(c.execute("SELECT 1", error).isNull());
    EXPECT_TRUE(error.StartsWith("Unable to execute query: " + copy)) << error;
    EXPECT_EQ(value(c, "SELECT count(*) FROM holdem_hand_summary"), "0");
}

TEST(PostgresConnection, PreparedStatementsNumberTheirPlaceholders)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase db(false);
    PostgresConnection c;
    wxString error;
    ASSERT_TRUE(dbtest::connect(c, db.name(), error));
    run(c, "CREATE TABLE t (a int, b text)");
    SmartPointer<PreparedStatement> insert = c.prepare("INSERT INTO t VALUES (?, ?)", {}, error);
    ASSERT_FALSE(insert.isNull()) << error;
    wxString name = value(c, "SELECT name FROM pg_prepared_statements WHERE statement='INSERT INTO t VALUES ($1, $2)'");
    ASSERT_TRUE(name.StartsWith("prepared_statement_")) << name;
    long first = 0;
    name.Mid(19).ToLong(&first);

    Array<wxString> values;
    values.append("4");
    values.append("it's");
    ASSERT_FALSE(insert->execute(values, error).isNull()) << error;
    EXPECT_EQ(value(c, "SELECT a || ':' || b FROM t"), "4:it's");

    SmartPointer<PreparedStatement> second = c.prepare("SELECT a FROM t WHERE a = ?", {}, error);
    ASSERT_FALSE(second.isNull());
    EXPECT_EQ(value(c, wxString::Format("SELECT count(*) FROM pg_prepared_statements WHERE name='prepared_statement_%ld'",
                                        first + 1)),
              "1");

    EXPECT_TRUE(c.prepare("SELEC ?", {}, error).isNull());
    EXPECT_TRUE(error.StartsWith("Unable to prepare query: SELEC $1; Reason: Fatal Error (")) << error;
    values.access(0) = "not a number";
    EXPECT_TRUE(insert->execute(values, error).isNull());
    EXPECT_TRUE(error.StartsWith("Unable to execute prepared query: prepared_statement_")) << error;
}

TEST(PostgresConnection, LostConnectionIsResetOnceThenReported)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase db(false);
    PostgresConnection c;
    wxString error;
    ASSERT_TRUE(dbtest::connect(c, db.name(), error));

    killBackend(db, c);
    EXPECT_EQ(value(c, "SELECT 10"), "10") << "the first loss is invisible";
    killBackend(db, c);
    EXPECT_EQ(value(c, "SELECT 11"), "11") << "so is a later one, once a statement went through in between";
    // A statement that loses its connection again after the reset is
    // reported.
    try {
        c.execute("SELECT pg_terminate_backend(pg_backend_pid())", error);
        FAIL() << "the second loss in a row throws";
    } catch (const ConnectionLostException& e) {
        EXPECT_EQ(std::string(e.what()), "Connection Lost to Database: " + db.name());
    }
    // The connection is usable again: its next statement resets it.
    EXPECT_EQ(value(c, "SELECT 12"), "12");
}

TEST(PostgresConnection, LostConnectionInsideATransactionIsNeverRetried)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase db(false);
    PostgresConnection c;
    wxString error;
    ASSERT_TRUE(dbtest::connect(c, db.name(), error));
    run(c, "CREATE TABLE t (a int)");
    run(c, c.begin());
    run(c, "INSERT INTO t VALUES (1)");
    killBackend(db, c);
    // Repeating the second insert alone would store half of the batch.
    EXPECT_THROW(c.execute("INSERT INTO t VALUES (2)", error), ConnectionLostException);
    EXPECT_EQ(value(c, "SELECT count(*) FROM t"), "0");
    run(c, "INSERT INTO t VALUES (3)");
    EXPECT_EQ(value(c, "SELECT count(*) FROM t"), "1");
}

// Rows handed on one at a time: in order, all of them or up to a stop, a
// failure part way worded as any statement's; in every case the connection
// takes its next statement.
TEST(PostgresConnection, RowsHandedOnOneAtATime)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase db(false);
    PostgresConnection c;
    wxString error;
    ASSERT_TRUE(dbtest::connect(c, db.name(), error));
    struct Case
    {
        const char* sql;
        int stopAfter; // 0: never
        bool ok;
        std::vector<int> handed;
    };
    // Texts of 3,000 bytes, so that the rows reach the program while the
    // server still makes the later ones.
    const char* const rows = "SELECT g, repeat(chr(64 + g % 26), 3000) || chr(233) FROM generate_series(1, 2000) g";
    std::vector<int> all(2000), first(3);
    for (int i = 0; i < 2000; ++i)
        all[i] = i + 1;
    for (int i = 0; i < 3; ++i)
        first[i] = i + 1;
    const Case cases[] = {
        {rows, 0, true, all},
        {rows, 3, true, first},
        {"SELECT 1 WHERE false", 0, true, {}},
        {"SELECT g, 'x' FROM generate_series(1, 5) g WHERE 1 / (3 - g) >= 0", 0, false, {}},
        {"SELECT * FROM no_such_table", 0, false, {}},
    };
    for (const Case& t : cases) {
        std::vector<int> handed;
        bool textsRight = true;
        const bool ok = c.executeEachRow(
            t.sql,
            [&](ResultSet& row) {
                handed.push_back(row.getInt(0));
                const int g = handed.back();
                textsRight = textsRight && row.getUtf8(1) == std::string(3000, char(64 + g % 26)) + "\xC3\xA9";
                return t.stopAfter == 0 || int(handed.size()) < t.stopAfter;
            },
            error);
        EXPECT_EQ(t.ok, ok) << t.sql << ": " << error;
        if (t.ok) {
            EXPECT_EQ(t.handed, handed) << t.sql;
            EXPECT_TRUE(textsRight || t.handed.empty()) << t.sql;
        } else {
            // Rows before the failure may have come; the failure is worded.
            EXPECT_LE(handed.size(), 2u) << t.sql;
            EXPECT_TRUE(error.StartsWith(wxString("Unable to execute query: ") + t.sql + "; Reason: Fatal Error ("))
                << error;
        }
        EXPECT_EQ(value(c, "SELECT 41 + 1"), "42") << "after " << t.sql;
    }
}

// A connection lost before any row came is reset and the statement sent
// again, as for execute; once rows were handed on, the loss is thrown.
TEST(PostgresConnection, RowsHandedOnAfterALostConnectionAreNeverHandedAgain)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase db(false);
    PostgresConnection c;
    wxString error;
    ASSERT_TRUE(dbtest::connect(c, db.name(), error));
    killBackend(db, c);
    int count = 0;
    EXPECT_TRUE(c.executeEachRow(
        "SELECT g FROM generate_series(1, 3) g", [&](ResultSet&) { return ++count > 0; }, error))
        << error;
    EXPECT_EQ(3, count) << "the first loss is invisible";

    // Rows larger than the server's output buffer leave it before the
    // backend ends itself.
    std::vector<int> handed;
    EXPECT_THROW(c.executeEachRow("SELECT g, repeat('x', 20000), CASE WHEN g = 3 THEN "
                                  "pg_terminate_backend(pg_backend_pid()) END FROM generate_series(1, 5) g",
                                  [&](ResultSet& row) {
                                      handed.push_back(row.getInt(0));
                                      return true;
                                  },
                                  error),
                 ConnectionLostException);
    // The rows that came before the end, each once: none handed again.
    ASSERT_GE(handed.size(), 2u);
    EXPECT_LT(handed.size(), 5u);
    for (size_t i = 0; i < handed.size(); ++i)
        EXPECT_EQ(int(i) + 1, handed[i]);
    EXPECT_EQ(value(c, "SELECT 12"), "12");
}

TEST(PostgresConnection, LoginTextsWithQuotesAndBackslashesReachTheServer)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase db(false);
    // A wrong login through a real server: the password text must survive the
    // connection string so that the server, not libpq, rejects the user.
    PostgresConnection c;
    wxString error;
    EXPECT_FALSE(c.connect(db.name(), dbtest::server(), dbtest::port(), "no user 'here'", "pa'ss\\word", error));
    EXPECT_TRUE(error.Contains("no user 'here'")) << error;
}
