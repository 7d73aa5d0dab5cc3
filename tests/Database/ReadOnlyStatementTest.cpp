// One read-only statement at a time: what query, report and filter text is
// sent with. A second statement in the text is refused, nothing is written,
// and every outcome (rows, failure, cancel) leaves no transaction open and
// the caller's own transaction as it was.
#include "PgSupport.h"

#include <chrono>
#include <thread>

namespace {

// Outside a transaction block both clocks give the start of this one statement, so they are equal.
// A failed query also answers false, so false alone doesn't show that the connection still works;
// the closing SELECT 1 in two of the tests does.
bool inTransaction(PostgresConnection& c)
{
    // now() and statement_timestamp() differ only inside a transaction
    // that began before this statement.
    wxString error;
    SmartPointer<ResultSet> rs = c.execute("SELECT now() <> statement_timestamp()", error);
    return !rs.isNull() && rs->next() && rs->getBool(0);
}

// Member order matters: c comes after db and is destroyed before it. db stays null when no server
// is available, so each test has to pass VLTEST_REQUIRE_PG before it touches db.
class ReadOnly : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!vltest::pgAvailable())
            return;
        db = std::make_unique<vltest::PgTestDatabase>();
        db->exec("CREATE TABLE t (v integer); INSERT INTO t VALUES (1), (2)");
        wxString error;
        ASSERT_TRUE(dbtest::connect(c, db->name(), error)) << error;
    }
    std::unique_ptr<vltest::PgTestDatabase> db;
    PostgresConnection c;
};

} // namespace

TEST_F(ReadOnly, ReadsRowsAndRefusesEverythingElse)
{
    VLTEST_REQUIRE_PG();
    wxString error;
    SmartPointer<ResultSet> rs = c.executeReadOnly("SELECT sum(v) FROM t", error);
    ASSERT_FALSE(rs.isNull()) << error;
    ASSERT_TRUE(rs->next());
    EXPECT_EQ(rs->getInt(0), 3);
    EXPECT_FALSE(inTransaction(c));

    // The last text starts with WITH and ends in a SELECT, yet deletes rows, so looking at the
    // leading keyword would not be enough to refuse it.
    for (const char* sql : {"SELECT 1; DROP TABLE t", "DELETE FROM t", "SELECT 1 FROM t; DELETE FROM t",
                            "WITH d AS (DELETE FROM t RETURNING v) SELECT * FROM d"}) {
        // Emptied each time, so that the error text found below comes from this statement.
        error.clear();
        EXPECT_TRUE(c.executeReadOnly(sql, error).isNull()) << sql;
        EXPECT_FALSE(error.empty()) << sql;
        EXPECT_FALSE(inTransaction(c)) << sql;
        EXPECT_EQ(db->scalar("SELECT count(*) FROM t"), "2") << sql;
    }
    // The connection is usable afterwards.
    EXPECT_FALSE(c.executeReadOnly("SELECT 1", error).isNull()) << error;
}

TEST_F(ReadOnly, InsideTheCallersTransactionItLeavesThatTransactionAsItWas)
{
    VLTEST_REQUIRE_PG();
    wxString error;
    ASSERT_FALSE(c.execute("BEGIN; INSERT INTO t VALUES (5)", error).isNull()) << error;
    // PostgreSQL aborts a whole transaction on an error unless it is rolled back to a savepoint.
    // The count after this refusal therefore succeeds only if the failure was confined, and it
    // sees 1, 2 and the uncommitted 5.
    EXPECT_TRUE(c.executeReadOnly("DELETE FROM t", error).isNull());
    SmartPointer<ResultSet> rs = c.executeReadOnly("SELECT count(*) FROM t", error);
    ASSERT_FALSE(rs.isNull()) << error;
    ASSERT_TRUE(rs->next());
    EXPECT_EQ(rs->getInt(0), 3);
    // Still the caller's writable transaction.
    EXPECT_FALSE(c.execute("INSERT INTO t VALUES (6); COMMIT", error).isNull()) << error;
    // Rows 1, 2, 5 and 6: the inserts before and after the refused DELETE were both committed.
    EXPECT_EQ(db->scalar("SELECT count(*) FROM t"), "4");
}

TEST_F(ReadOnly, AsynchronousFormIsCollectedAndEndsItsTransaction)
{
    VLTEST_REQUIRE_PG();
    c.executeReadOnlyAsync("SELECT v FROM t ORDER BY v");
    bool done = false;
    wxString error;
    SmartPointer<ResultSet> rs;
    // Polls without waiting, for at least 500 * 5 ms = 2.5 s before giving up. checkResults
    // returns true while the statement is still running, so done, not the return value, ends the
    // loop.
    for (int i = 0; i < 500 && !done; ++i) {
        ASSERT_TRUE(c.checkResults(done, error, rs, false)) << error;
        if (!done)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_FALSE(rs.isNull());
    EXPECT_EQ(rs->getRowCount(), 2);
    EXPECT_FALSE(inTransaction(c));

    c.executeReadOnlyAsync("SELECT 1; DROP TABLE t");
    done = false;
    // Drops the first result, so that the null checked below belongs to the refused text. The last
    // argument true waits for the outcome, which makes a polling loop needless.
    rs = SmartPointer<ResultSet>();
    EXPECT_FALSE(c.checkResults(done, error, rs, true));
    EXPECT_TRUE(rs.isNull());
    EXPECT_FALSE(inTransaction(c));
    EXPECT_EQ(db->scalar("SELECT count(*) FROM t"), "2");
}

TEST_F(ReadOnly, CancelledAsynchronousStatementLeavesNoTransaction)
{
    VLTEST_REQUIRE_PG();
    c.executeReadOnlyAsync("SELECT pg_sleep(30)");
    // Gives the server time to start the statement, since a cancel request that finds nothing
    // running has no effect.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(c.cancel());
    bool done = false;
    wxString error;
    c.checkResults(done, error, true);
    // The statement would sleep for 30 s, so ending within 5 s shows that the cancel stopped it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_FALSE(inTransaction(c));
    EXPECT_FALSE(c.executeReadOnly("SELECT 1", error).isNull()) << error;
}

TEST_F(ReadOnly, StatementRunsWithoutTheCompilerAndTheSessionKeepsItsSetting)
{
    VLTEST_REQUIRE_PG();
    wxString error;
    ASSERT_FALSE(c.execute("SET jit = on", error).isNull()) << error;
    // Returns the setting as seen by either kind of statement. A failure comes back as text
    // holding the error, so the comparison fails with its cause shown.
    auto shown = [&](bool readOnly) {
        SmartPointer<ResultSet> rs =
            readOnly ? c.executeReadOnly("SHOW jit", error) : c.execute("SHOW jit", error);
        return !rs.isNull() && rs->next() ? rs->getString(0) : wxString("(failed: " + error + ")");
    };
    // On its own and inside the caller's transaction (a savepoint frame).
    for (const char* begin : {"", "BEGIN"}) {
        if (*begin) {
            ASSERT_FALSE(c.execute(begin, error).isNull()) << error;
        }
        EXPECT_EQ(shown(true), "off") << begin;
        // Inside BEGIN this is the stricter check: a SET LOCAL outlives the release of its
        // savepoint and lasts until the transaction ends, so the "off" must be undone before the
        // caller's next statement.
        EXPECT_EQ(shown(false), "on") << begin;
        if (*begin) {
            ASSERT_FALSE(c.execute("COMMIT", error).isNull()) << error;
        }
    }
    EXPECT_EQ(shown(false), "on");
}
