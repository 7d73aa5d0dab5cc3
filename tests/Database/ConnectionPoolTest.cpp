// The connection pool: sharing, the limit of 10 per database, waiting, empty
// connections, clearing, and handing connections back without locks.
#include "PgSupport.h"

#include "FreshSettings.h"

#include "Database/ConnectionManager.h"
#include "Database/DatabaseOptions.h"
#include "Foundation/Options.h"

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

using dbtest::addDatabase;
using dbtest::LogCapture;

namespace {

// Counts the pool's entries for one name whether they are idle or in use, so it tells a reused
// connection from a newly opened one.
int entries(const wxString& name)
{
    Array<ConnectionManager::db_info> pool = ConnectionManager::inst()->poolSnapshot();
    int n = 0;
    for (int i = 0; i < pool.getSize(); ++i)
        n += pool.access(i).name == name;
    return n;
}

// The pool is one instance for the whole process. Connections and settings left by one test would
// change the counts of the next, so both ends of a test clear it.
class ConnectionPool : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        // The second number bounds a wait in milliseconds: a test that expects the pool to give up
        // takes about 0.4 seconds here, against the 20000 that TearDown puts back.
        ConnectionManager::setWaitTimings(10, 400);
        ConnectionManager::inst()->clearConnections(true);
    }
    void TearDown() override
    {
        // The verifier is a local of the test body and is already destroyed when this runs, so the
        // pool must let go of the pointer before it opens another connection.
        ConnectionManager::inst()->setStatCacheVerifier(nullptr);
        ConnectionManager::inst()->clearConnections(true);
        ConnectionManager::setWaitTimings(50, 20000);
    }
    ConnectionManager* pool = ConnectionManager::inst();
};

// Runs on the thread that opens the connection while the test's thread polls the counter, so the
// counter is atomic. delayMs is a plain int because it is set before that thread starts. The query
// checks that the connection already works when it is handed to the verifier.
class SlowVerifier : public StatCacheVerifier
{
public:
    void cacheVerify(SmartPointer<Connection> connection) override
    {
        ++calls;
        wxString error;
        EXPECT_FALSE(connection->execute("SELECT 1", error).isNull()) << error;
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    }
    std::atomic<int> calls{0};
    int delayMs = 0;
};

} // namespace

TEST_F(ConnectionPool, SharingReusesTheCallersConnectionAndIdleOnesAreHandedOutAgain)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase db;
    wxString name = addDatabase("Share", db.name());
    wxString err;

    SmartPointer<Connection> a = pool->getConnection(name, err, true);
    // The same thread asks again with sharing allowed while it still holds the first connection,
    // so it gets the same object and the pool does not grow.
    SmartPointer<Connection> b = pool->getConnection(name, err, true);
    ASSERT_FALSE(a.isNull());
    EXPECT_EQ(a.get(), b.get());
    EXPECT_EQ(entries(name), 1);
    EXPECT_TRUE(pool->hasConnectionTo(name));
    EXPECT_EQ(pool->getDatabaseName(a), name);

    // Without sharing, the connection in use is passed over and a second one is opened.
    SmartPointer<Connection> c = pool->getConnection(name, err, false);
    EXPECT_NE(c.get(), a.get());
    EXPECT_EQ(entries(name), 2);

    // Dropping the last handles gives the connections back but does not close them. The pool still
    // has two entries, and hasConnectionTo() is false because it looks at connections in use.
    a = b = c = SmartPointer<Connection>();
    EXPECT_FALSE(pool->hasConnectionTo(name));

    // An idle connection handed out without sharing is not shared, not even
    // with its holder's own thread.
    SmartPointer<Connection> d = pool->getConnection(name, err, false);
    // d took one of the two idle connections and e has to take the other, so the count stays at 2.
    SmartPointer<Connection> e = pool->getConnection(name, err, true);
    EXPECT_NE(d.get(), e.get());
    EXPECT_EQ(entries(name), 2);

    // A connection created outside the pool has no entry there, so the lookup returns an empty
    // name and does not fail.
    SmartPointer<Connection> own(new PostgresConnection());
    EXPECT_EQ(pool->getDatabaseName(own), "");
}

// A connection whose session a pool thread renews is shared with nobody
// meanwhile, not even with the thread that had it last.
TEST_F(ConnectionPool, AnUnsharedConnectionIsHandedOutAgainOnlyOnceFree)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase db;
    wxString name = addDatabase("Unshare", db.name());
    wxString err;

    SmartPointer<Connection> renewing = pool->getConnection(name, err, true);
    ASSERT_FALSE(renewing.isNull()) << err;
    // Until this call, the next shared request of this thread would return the same object. After
    // it, the request gets a second connection although the first is still held.
    pool->unshare(renewing);
    SmartPointer<Connection> other = pool->getConnection(name, err, true);
    ASSERT_FALSE(other.isNull()) << err;
    EXPECT_NE(other.get(), renewing.get());

    // The raw pointer is kept for comparing addresses after the handle is gone. The pool's entry
    // keeps the object alive, so the address cannot pass to a new one meanwhile.
    Connection* first = renewing.get();
    renewing = SmartPointer<Connection>();
    other = SmartPointer<Connection>();
    SmartPointer<Connection> again = pool->getConnection(name, err, true);
    // Both connections are idle now. The first is handed out again, so unshare() lasts until the
    // connection is given back and no longer.
    EXPECT_EQ(again.get(), first);
    EXPECT_EQ(entries(name), 2);
}

TEST_F(ConnectionPool, TenPerDatabaseThenWaitForOneToBeGivenBack)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase db;
    wxString name = addDatabase("Limit", db.name());
    wxString err;
    std::vector<SmartPointer<Connection>> held;
    for (int i = 0; i < 10; ++i) {
        held.push_back(pool->getConnection(name, err, false));
        ASSERT_FALSE(held.back().isNull());
    }
    // The text is filled beforehand to show that it gets cleared. An empty pointer with an empty
    // error means that the limit is reached, while an unsupported database comes back with a
    // reason.
    err = "x";
    EXPECT_TRUE(pool->getConnection(name, err, false).isNull());
    EXPECT_EQ(err, "");
    EXPECT_EQ(entries(name), 10);

    LogCapture log;
    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(pool->getConnectionWait(name, err, "test", false).isNull());
    // Checked against 350 and not the full 400 milliseconds, which leaves room for timer
    // granularity.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(350));
    std::string text = log.text();
    EXPECT_NE(text.find("Waiting for connection. (id: "), std::string::npos);
    EXPECT_NE(text.find("Giving up waiting for connection. (id: "), std::string::npos);

    // Gives one connection back after 100 milliseconds, well inside the 400 the waiter allows. The
    // vector is not touched by the main thread until join(), so it needs no lock.
    std::thread giver([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        held.pop_back();
    });
    SmartPointer<Connection> got = pool->getConnectionWait(name, err, "second", false);
    giver.join();
    EXPECT_FALSE(got.isNull());
    EXPECT_NE(log.text().find("Connection obtained. (id: "), std::string::npos);
    // The caller's label ends the log line, which tells this wait from the earlier one labelled
    // "test".
    EXPECT_NE(log.text().find(" second)"), std::string::npos);
}

TEST_F(ConnectionPool, ADatabaseThatCannotBeOpenedGivesAnEmptyConnection)
{
    VLTEST_REQUIRE_PG();
    wxString name = addDatabase("Down", "whatever", "postgres", 1);
    wxString err;
    SmartPointer<Connection> c = pool->getConnectionWait(name, err, "test", true);
    // A failed login yields an object and not an empty pointer, so callers can go on using it and
    // get errors from its methods. It takes no place in the pool.
    ASSERT_FALSE(c.isNull());
    EXPECT_TRUE(err.StartsWith("Unable to login to database (whatever). Reason: ")) << err;
    EXPECT_EQ(entries(name), 0);

    wxString error;
    EXPECT_TRUE(c->execute("SELECT 1", error).isNull());
    EXPECT_EQ(error, "Unable to connect to database: Down");
    EXPECT_TRUE(c->executeCopy("COPY t FROM STDIN", "1\n", error).isNull());
    bool done = false;
    // The result is false but done is set, so a loop that polls for results comes to an end.
    EXPECT_FALSE(c->checkResults(done, error, true));
    EXPECT_TRUE(done);
    // Goes through the four maintenance calls by member pointer. The text is cleared each time, so
    // a message from the previous call cannot pass for this one's.
    for (auto maintain : {&Connection::vacuum, &Connection::cluster, &Connection::analyze, &Connection::reindex}) {
        error.clear();
        EXPECT_FALSE(((*c).*maintain)(error));
        EXPECT_EQ(error, "Unable to connect to database: Down");
    }
    EXPECT_EQ(c->fix("SELECT if[a,b,c]"), "SELECT if[a,b,c]");
    EXPECT_EQ(c->size(), "unknown");
}

TEST_F(ConnectionPool, OnlyPostgresDatabasesArePooled)
{
    VLTEST_REQUIRE_PG();
    wxString name = addDatabase("Client", "x", "sqlite");
    wxString err;
    EXPECT_TRUE(pool->getConnectionWait(name, err, "test", false).isNull());
    EXPECT_EQ(err, "Unsupported database type: Client (sqlite)");
    // A name that is not configured has no type, which leaves the parentheses in the message
    // empty.
    EXPECT_TRUE(pool->getConnection("Nobody", err, false).isNull());
    EXPECT_EQ(err, "Unsupported database type: Nobody ()");
    EXPECT_TRUE(pool->getConnection("Client\nNobody", err, false).isNull());
    EXPECT_FALSE(err.empty());
    EXPECT_EQ(entries("Client\nNobody"), 0);
}

TEST_F(ConnectionPool, ClearingKeepsConnectionsInUseAndLogsThem)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase db;
    wxString name = addDatabase("Clear", db.name());
    wxString err;
    SmartPointer<Connection> held = pool->getConnection(name, err, false);
    // The returned handle is dropped at once, so this second connection is idle when the pool is
    // shut down.
    pool->getConnection(name, err, false);
    EXPECT_EQ(entries(name), 2);
    LogCapture log;
    // Shutdown removes the idle connection but keeps the held one and logs it as stale. The pool
    // remains usable, and a later clear removes that entry once its handle is gone.
    ConnectionManager::shutdown();
    EXPECT_EQ(entries(name), 1);
    EXPECT_NE(log.text().find("(Error) Stale Connection: Database: Clear, Thread: 0x00000000"), std::string::npos)
        << log.text();
    held = SmartPointer<Connection>();
    pool->clearConnections(true);
    EXPECT_EQ(entries(name), 0);
}

TEST_F(ConnectionPool, NewConnectionsAreVerifiedWithoutHoldingUpOtherThreads)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase db1, db2;
    wxString first = addDatabase("Slow", db1.name());
    wxString second = addDatabase("Quick", db2.name());
    wxString err;
    // Opened before the verifier is installed, so it does not add to the verifier's calls, and the
    // later request finds it idle.
    pool->getConnection(second, err, false); // one idle connection to Quick

    SlowVerifier verifier;
    verifier.delayMs = 1500;
    pool->setStatCacheVerifier(&verifier);
    auto opening = std::async(std::launch::async, [&] {
        wxString e;
        return pool->getConnection(first, e, false);
    });
    // Waits until the other thread is inside the verifier. Without this, the request for Quick
    // could finish before the slow opening had begun and prove nothing.
    while (verifier.calls == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));

    // While that connection is being verified, other threads get idle
    // connections and give them back at once.
    auto start = std::chrono::steady_clock::now();
    auto other = std::async(std::launch::async, [&] {
        wxString e;
        SmartPointer<Connection> c = pool->getConnection(second, e, false);
        EXPECT_FALSE(c.isNull());
    });
    other.get();
    // The verification sleeps for 1500 milliseconds. If the pool kept its lock during that time,
    // this request would take far longer than 500.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    EXPECT_EQ(entries(first), 1) << "the connection being opened already counts";

    SmartPointer<Connection> verified = opening.get();
    ASSERT_FALSE(verified.isNull());
    EXPECT_EQ(verifier.calls, 1);
    EXPECT_EQ(pool->getDatabaseName(verified), first);
}

TEST_F(ConnectionPool, DisconnectAllClosesEveryConnectionOfTheDatabase)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase db;
    wxString name = addDatabase("Disc", db.name());
    wxString err;
    SmartPointer<Connection> c = pool->getConnection(name, err, false);
    // Closes the connection although it is held. The handle and the pool entry both remain, the
    // connection just has no database until reconnect() opens it again.
    pool->DisconnectAll(name);
    EXPECT_EQ(c->getDatabaseName(), "");
    EXPECT_EQ(entries(name), 1);
    ASSERT_TRUE(c->reconnect(err)) << err;
    EXPECT_FALSE(c->execute("SELECT 1", err).isNull());
}
