// A restart of the PostgreSQL server during the life of pooled connections.
// The test restarts the whole test server, so it runs alone.
#include "PgSupport.h"

#include "FreshSettings.h"
#include "Database/ConnectionManager.h"

#include "TestServer.h"

namespace {


class ServerRestart : public FreshSettings
{
};

} // namespace

TEST_F(ServerRestart, PooledConnectionsSurviveARestart)
{
    VLTEST_REQUIRE_PG();
    if (!getenv("VL_PG_CTL"))
        GTEST_SKIP() << "no pg_ctl for the test server (run scripts/test)";
    vltest::PgTestDatabase db;
    wxString name = dbtest::addDatabase("Restarted", db.name());
    ConnectionManager* pool = ConnectionManager::inst();
    wxString err;
    SmartPointer<Connection> plain = pool->getConnection(name, err, false);
    SmartPointer<Connection> inTransaction = pool->getConnection(name, err, false);
    SmartPointer<Connection> waiting = pool->getConnection(name, err, false);
    ASSERT_FALSE(plain->execute("SELECT 1", err).isNull()) << err;
    ASSERT_FALSE(inTransaction->execute("CREATE TABLE t (a int)", err).isNull()) << err;
    ASSERT_FALSE(inTransaction->execute(inTransaction->begin(), err).isNull());
    ASSERT_FALSE(inTransaction->execute("INSERT INTO t VALUES (1)", err).isNull());
    waiting->executeNoResults("SELECT pg_sleep(30)");

    ASSERT_TRUE(restartTestServer());

    // Outside a transaction the statement is sent again on a new session.
    SmartPointer<ResultSet> rs = plain->execute("SELECT 2", err);
    ASSERT_FALSE(rs.isNull()) << err;
    ASSERT_TRUE(rs->next());
    EXPECT_EQ(rs->getInt(0), 2);

    // Inside one the caller learns of the loss and can roll its batch back.
    EXPECT_THROW(inTransaction->execute("INSERT INTO t VALUES (2)", err), ConnectionLostException);
    inTransaction->execute(inTransaction->rollback());
    EXPECT_EQ(db.scalar("SELECT count(*) FROM t"), "0");
    EXPECT_FALSE(inTransaction->execute("INSERT INTO t VALUES (3)", err).isNull()) << err;

    // A statement sent without waiting is reported as failed, not as done.
    bool done = false;
    EXPECT_FALSE(waiting->checkResults(done, err, true));
    EXPECT_TRUE(err.StartsWith("Unable to execute query: SELECT pg_sleep(30); Reason: ")) << err;
    EXPECT_FALSE(waiting->execute("SELECT 4", err).isNull()) << err;

    plain = inTransaction = waiting = SmartPointer<Connection>();
    SmartPointer<Connection> again = pool->getConnection(name, err, false);
    EXPECT_FALSE(again->execute("SELECT 5", err).isNull()) << err;
    again = SmartPointer<Connection>();
    pool->clearConnections(true);
}

// Each restart is survived by a pooled connection used only for read-only
// statements and preparations: the session is renewed every time.
TEST_F(ServerRestart, ReadOnlyStatementsAndPreparationsRecoverAfterEveryRestart)
{
    VLTEST_REQUIRE_PG();
    if (!getenv("VL_PG_CTL"))
        GTEST_SKIP() << "no pg_ctl for the test server (run scripts/test)";
    vltest::PgTestDatabase db;
    wxString name = dbtest::addDatabase("Restarted again", db.name());
    ConnectionManager* pool = ConnectionManager::inst();
    wxString err;
    SmartPointer<Connection> c = pool->getConnection(name, err, false);
    ASSERT_FALSE(c.isNull()) << err;
    ASSERT_FALSE(c->executeReadOnly("SELECT 1", err).isNull()) << err;
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(restartTestServer());
        SmartPointer<ResultSet> rs;
        EXPECT_NO_THROW(rs = c->executeReadOnly("SELECT 2", err));
        ASSERT_FALSE(rs.isNull()) << err;
        ASSERT_TRUE(rs->next());
        EXPECT_EQ(rs->getInt(0), 2);
    }
    ASSERT_TRUE(restartTestServer());
    Array<PreparedStatement::datatype_e> types;
    types.append(PreparedStatement::typeText);
    SmartPointer<PreparedStatement> statement = c->prepare("SELECT ?::integer + 1", types, err);
    ASSERT_FALSE(statement.isNull()) << err;
    Array<wxString> values;
    values.append("41");
    SmartPointer<ResultSet> rs = statement->execute(values, err);
    ASSERT_FALSE(rs.isNull()) << err;
    ASSERT_TRUE(rs->next());
    EXPECT_EQ(rs->getInt(0), 42);
    statement = SmartPointer<PreparedStatement>();
    c = SmartPointer<Connection>();
    pool->clearConnections(true);
}
