// Running queries against the test cluster: statement preparation, the
// synchronous run and both background forms, abandoning a run while the
// server works, a query destroyed under its worker, an exhausted pool,
// statements that try to do more than read, and filters applied to real
// rows.
#include "PgSupport.h"

#include "FreshSettings.h"

#include "Database/ConnectionManager.h"
#include "Query/FilterManager.h"
#include "Query/Query.h"

#include <wx/filename.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

using dbtest::addDatabase;
using dbtest::LogCapture;
using Clock = std::chrono::steady_clock;

namespace {

// The section under which the tests enter their filters in the catalogue; a Filter must be built
// with the same section to refer to them.
const wxString kSection = "Holdem Cash";

// Keeps the last statement a run sent, as the database saw it.
class Recorder : public Query::SqlEdit
{
public:
    // Hands the statement back unchanged, so a recorded run executes just what it would without an
    // editor.
    wxString edit(wxString sql) override
    {
        last = sql;
        return sql;
    }
    wxString last;
};

// Wraps a statement that returns an integer column v in a minimal query. The CDATA section lets
// the SQL hold < and > without escapes. The extra text goes in after the display part and serves
// for a sub-query.
wxString queryXml(const wxString& sql, const wxString& extra = wxString())
{
    return "<query id=\"exec\"><sql><raw><![CDATA[" + sql +
           "]]></raw><select type=\"int\" name=\"v\"/></sql><display><column title=\"V\" value=\"v\"/></display>" +
           extra + "</query>";
}

// The position in the list is the placeholder number: the first value replaces {1}, the second
// {2}.
Array<wxString> params(std::initializer_list<const char*> values)
{
    Array<wxString> list;
    for (const char* v : values)
        list.append(v);
    return list;
}

// The rows of a finished run, column 0 as text.
std::vector<std::string> rows(Query& query)
{
    // Reading moves the query past its rows, so a second call on the same run finds none left.
    std::vector<std::string> out;
    while (query.next())
        out.push_back(query.getString(0).utf8_string());
    return out;
}

// Polls a background run as the report windows do; false when it failed.
bool waitFor(Query& query, wxString& error, std::chrono::seconds limit = std::chrono::seconds(20))
{
    auto end = Clock::now() + limit;
    while (Clock::now() < end) {
        // Three outcomes: true is done, false with a text is failed, and false without one is
        // still running. The error must therefore be empty when the wait starts, or an old text
        // would end it at the first unfinished poll.
        if (query.executeComplete(error))
            return true;
        if (!error.empty())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // A timeout is recorded as a test failure here, because the false returned below would
    // otherwise satisfy a caller that expects the run to fail.
    ADD_FAILURE() << "the run did not end";
    return false;
}

// A connection whose statement goes on until the test lets it end, as one
// does that the server is slow to give up. Like the driver, it renews its
// session only once the statement is over.
class HeldStatementConnection : public Connection
{
public:
    using Connection::execute;

    // Holds the session lock for as long as the statement lasts. The wait gives up the state lock
    // alone, so cancel and release can get in while reconnect has to stay outside.
    SmartPointer<ResultSet> executeReadOnly(const wxString&, wxString& error) override
    {
        std::lock_guard<std::mutex> session(m_session);
        std::unique_lock<std::mutex> state(m_state);
        started = true;
        m_changed.notify_all();
        // The condition is tested before sleeping, so a release that came first is not missed.
        m_changed.wait(state, [&] { return released; });
        // Ended by the cancel request.
        error.clear();
        return SmartPointer<ResultSet>();
    }
    // Statements other than the read-only one fail, so a run that sent one by this way would not
    // pass unnoticed.
    SmartPointer<ResultSet> execute(const wxString&, wxString& error) override
    {
        error = "no other statement";
        return SmartPointer<ResultSet>();
    }
    // Blocks until the statement is over, since it needs the session lock. A stop that renewed the
    // session on its own thread would hang here, and that is what the abandoning test looks for.
    bool reconnect(wxString&) override
    {
        std::lock_guard<std::mutex> session(m_session);
        std::lock_guard<std::mutex> state(m_state);
        ++renewals;
        renewedOn = std::this_thread::get_id();
        m_changed.notify_all();
        return true;
    }
    // Takes the state lock and not the session lock, so the request can arrive while the statement
    // runs. It counts the request and does not end the statement, which plays the part of a server
    // slow to react.
    bool cancel(wxString&) override
    {
        std::lock_guard<std::mutex> state(m_state);
        ++cancelRequests;
        cancelledOn = std::this_thread::get_id();
        return true;
    }
    wxString fix(const wxString& sql) override { return sql; }

    // The flag stays set, so calling this again is harmless and a statement started later would
    // end at once.
    void release()
    {
        std::lock_guard<std::mutex> state(m_state);
        released = true;
        m_changed.notify_all();
    }
    // The condition runs under the state lock, so it may read the fields below but must not call a
    // method that takes the lock itself. After ten seconds it gives up and returns what the
    // condition says then.
    bool waitUntil(const std::function<bool()>& condition)
    {
        std::unique_lock<std::mutex> state(m_state);
        return m_changed.wait_for(state, std::chrono::seconds(10), condition);
    }

    // Read under the state lock (waitUntil) or once the activity is over.
    bool started = false;
    bool released = false;
    int renewals = 0;
    int cancelRequests = 0;
    std::thread::id renewedOn;
    std::thread::id cancelledOn;

private:
    // Where both locks are needed, this one is taken before the state lock. The opposite order in
    // a new method could deadlock with a running statement.
    std::mutex m_session;
    std::mutex m_state;
    std::condition_variable m_changed;
};

// Gives each test a server database of its own with table t holding 1, 2 and 3, and an empty pool.
// When no server is available, db stays null, and TearDown takes that as the sign that there is
// nothing to put back.
class QueryRuns : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        if (!vltest::pgAvailable())
            return;
        m_previousDirectory = Options::getDirectory();
        // The last part of the data path is taken as a file name unless a separator follows it, so
        // GetPath gives the folder that contains it. The old directory is kept for TearDown.
        Options::setDirectory(wxFileName(wxString::FromUTF8(vltest::dataDir())).GetPath());
        db = std::make_unique<vltest::PgTestDatabase>();
        db->exec("CREATE TABLE t (v integer); INSERT INTO t VALUES (1), (2), (3)");
        database = addDatabase("Runs", db->name());
        pool->clearConnections(true);
    }
    void TearDown() override
    {
        // The workers end here: a pool thread left waiting would hold up the
        // program's exit.
        ThreadPool::inst()->shutdown();
        if (!db)
            return;
        pool->clearConnections(true);
        // The timings are static and would last into later tests; the test of the exhausted pool
        // shortens them.
        ConnectionManager::setWaitTimings(50, 20000);
        Options::setDirectory(m_previousDirectory);
    }

    // The check is not fatal, so a failure is recorded here and the caller still receives the null
    // pointer.
    SmartPointer<Connection> connection()
    {
        wxString error;
        SmartPointer<Connection> c = pool->getConnection(database, error, false);
        EXPECT_FALSE(c.isNull()) << error;
        return c;
    }

    // Server sessions of the test database other than the test's own
    // libpq helper: open transactions and statements still running.
    std::string leftovers()
    {
        // The helper's own session is left out because its statement contains the text pg_sleep
        // and is active while it runs, so it would count itself. The pattern for idle sessions
        // also covers transactions the server has marked as aborted.
        return db->scalar("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() AND pid <> "
                          "pg_backend_pid() AND (state LIKE 'idle in transaction%' OR (state = 'active' AND "
                          "query LIKE '%pg_sleep%'))");
    }

    // The server ends cancelled statements and closed sessions on its own time, so the count is
    // polled for about five seconds, 100 rounds of 50 ms, before it is judged.
    void expectNoLeftovers()
    {
        std::string count;
        for (int i = 0; i < 100; ++i) {
            count = leftovers();
            if (count == "0")
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        EXPECT_EQ(count, "0");
    }

    ConnectionManager* pool = ConnectionManager::inst();
    std::unique_ptr<vltest::PgTestDatabase> db;
    wxString database;
    wxString m_previousDirectory;
    // An empty filter for the runs that test something else.
    Filter none{kSection};
};

} // namespace

TEST_F(QueryRuns, StatementsArePreparedBeforeTheyAreSent)
{
    VLTEST_REQUIRE_PG();
    struct Case
    {
        const char* sql;
        Array<wxString> parameters;
        const char* sent;
    };
    // Placeholders go by number and not by where they stand: with "3" and "1", {2} becomes 1 and
    // {1} becomes 3. In the case of the blanks, a run of eight goes to four and then to two, while
    // the run of two is down to one after the first pass. The appended " LIMIT 1" brings its own
    // leading blank.
    std::vector<Case> cases = {
        {"SELECT v\r\nFROM t\r\nWHERE v > {1}", params({"1"}), "SELECT v FROM t WHERE v > 1"},
        // Runs of blanks are halved, not collapsed (once as the query is
        // built, once more as it runs).
        {"SELECT v  FROM t        WHERE v > {1}", params({"0"}), "SELECT v FROM t  WHERE v > 0"},
        {"SELECT v FROM t WHERE v > {2} AND v < {1}", params({"3", "1"}), "SELECT v FROM t WHERE v > 1 AND v < 3"},
        // A parameter with no placeholder left is appended.
        {"SELECT v FROM t WHERE v > {1} ORDER BY v", params({"0", " LIMIT 1"}),
         "SELECT v FROM t WHERE v > 0 ORDER BY v LIMIT 1"},
    };
    for (const Case& c : cases) {
        // Built from a plan: query XML condenses blanks as it is read.
        StatManager::query_info plan;
        plan.name = "prepared";
        plan.sql = c.sql;
        StatManager::qi_column v;
        v.name = "v";
        v.type = Query::valtype_int;
        plan.columns.append(v);
        Query query(plan);
        Recorder* recorder = new Recorder;
        // The query's smart pointer now owns the recorder. The plain pointer stays valid for the
        // checks below because the query lives to the end of the round.
        query.setSqlEditor(SmartPointer<Query::SqlEdit>(recorder));
        wxString error;
        ASSERT_TRUE(query.execute(connection(), c.parameters, none, error)) << error;
        // The filter step re-joins the WHERE part with blanks of its own.
        wxString sent = recorder->last;
        // Replace returns the number of changes, so the loop goes on until no double blank is
        // left: four blanks become two, then one. The same is done to the expected text.
        while (sent.Replace("  ", " ")) {
        }
        wxString expected = c.sent;
        while (expected.Replace("  ", " ")) {
        }
        EXPECT_EQ(sent.Trim().utf8_string(), expected.utf8_string()) << c.sql;
        // Just the case with the long run of blanks gets here. The comparison above has evened out
        // the blanks, so the two that must remain are looked for in the text as it was recorded.
        if (wxString(c.sql).Contains("    ")) {
            EXPECT_NE(recorder->last.Find("SELECT v FROM t  WHERE"), wxNOT_FOUND) << recorder->last.utf8_string();
        }
    }
}

TEST_F(QueryRuns, EveryFormReturnsTheRows)
{
    VLTEST_REQUIRE_PG();
    const std::vector<std::string> expected = {"2", "3"};
    const wxString sql = "SELECT v FROM t WHERE v > {1} ORDER BY v";
    // Three ways to run, each with a connection handed over and with a database name that leaves
    // the choice of connection to the pool.
    enum Form { SyncConnection, SyncName, AsyncConnection, AsyncName, ThreadConnection, ThreadName };
    for (Form form : {SyncConnection, SyncName, AsyncConnection, AsyncName, ThreadConnection, ThreadName}) {
        Query query(queryXml(sql));
        wxString error;
        // A query that has never run counts as complete, so polling it is harmless and gives no
        // error.
        EXPECT_TRUE(query.executeComplete(error)) << "before any run, form " << form;
        bool ok = false;
        switch (form) {
        case SyncConnection:
            ok = query.execute(connection(), params({"1"}), none, error);
            break;
        case SyncName:
            ok = query.execute(database, params({"1"}), none, error);
            break;
        case AsyncConnection:
            // The last argument picks the background form: true is the asynchronous run, which
            // moves on when it is polled, and false puts the run on a pool thread.
            query.executeBackground(connection(), params({"1"}), none, true);
            ok = waitFor(query, error);
            break;
        case AsyncName:
            query.executeBackground(database, params({"1"}), none, true);
            ok = waitFor(query, error);
            break;
        case ThreadConnection:
            query.executeBackground(connection(), params({"1"}), none, false);
            ok = waitFor(query, error);
            break;
        case ThreadName:
            query.executeBackground(database, params({"1"}), none, false);
            ok = waitFor(query, error);
            break;
        }
        ASSERT_TRUE(ok) << "form " << form << ": " << error;
        EXPECT_EQ(rows(query), expected) << "form " << form;
        // Completion is not used up by the first poll that reports it; polling again after the
        // rows were read still gives true.
        EXPECT_TRUE(query.executeComplete(error)) << "after the result was collected, form " << form;
    }
    expectNoLeftovers();
}

TEST_F(QueryRuns, SynchronousRunsAlwaysLogTheirStatement)
{
    VLTEST_REQUIRE_PG();
    LogCapture log;
    Query query(queryXml("SELECT v FROM t WHERE v = 42"));
    // Switching the log off must have no effect on a synchronous run, which is what the search
    // below shows.
    query.setLogQuery(false);
    query.setLogPrefix("[prefix] ");
    wxString error;
    ASSERT_TRUE(query.execute(connection(), Array<wxString>(), none, error)) << error;
    // The text is compared up to WHERE, because the filter step may change the blanks after it.
    EXPECT_NE(log.text().find("[prefix] Executing SQL (Wait): SELECT v FROM t WHERE"), std::string::npos);
}

TEST_F(QueryRuns, RejectedStatementsReportTheServerAndLeaveTheConnectionUsable)
{
    VLTEST_REQUIRE_PG();
    // The same connection serves both failing runs and the good one after them. PostgreSQL refuses
    // further statements in a failed transaction until it is ended, so the last run succeeds only
    // if each failure was cleaned up.
    SmartPointer<Connection> c = connection();
    for (bool background : {false, true}) {
        Query query(queryXml("SELECT no_such_column FROM t WHERE v > 0"));
        wxString error;
        if (background) {
            query.executeBackground(c, Array<wxString>(), none, true);
            EXPECT_FALSE(waitFor(query, error));
        } else {
            EXPECT_FALSE(query.execute(c, Array<wxString>(), none, error));
        }
        // The column's name comes back in the server's message, which shows that its reason was
        // passed on and not replaced by a general one.
        EXPECT_NE(error.Find("no_such_column"), wxNOT_FOUND) << error;
    }
    Query query(queryXml("SELECT v FROM t WHERE v > 2"));
    wxString error;
    ASSERT_TRUE(query.execute(c, Array<wxString>(), none, error)) << error;
    EXPECT_EQ(rows(query), std::vector<std::string>{"3"});
    expectNoLeftovers();
}

TEST_F(QueryRuns, ClearAndResetEndARunningStatementPromptly)
{
    VLTEST_REQUIRE_PG();
    // The inner select does not depend on the row, so the server runs it once and the statement
    // lasts about 30 seconds. That is far beyond the five allowed for the stop below.
    const wxString sleeping = "SELECT v + (SELECT 1 FROM pg_sleep(30)) AS v FROM t WHERE v > 0";
    enum Form { AsyncConnection, AsyncName, ThreadConnection, ThreadName };
    for (bool reset : {false, true}) {
        for (Form form : {AsyncConnection, AsyncName, ThreadConnection, ThreadName}) {
            SCOPED_TRACE(testing::Message() << (reset ? "reset" : "clear") << ", form " << form);
            Query query(queryXml(sleeping));
            wxString error;
            if (form == AsyncConnection || form == ThreadConnection)
                query.executeBackground(connection(), Array<wxString>(), none, form == AsyncConnection);
            else
                query.executeBackground(database, Array<wxString>(), none, form == AsyncName);
            // Started on the server (the run by name is sent at its first poll).
            const std::string started = "SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() AND "
                                        "state = 'active' AND query LIKE '%pg_sleep(30)%' AND pid <> pg_backend_pid()";
            // Each round also polls the query, since the asynchronous run by name would otherwise
            // never be sent. The polls must say "not complete" without an error. The loop gives up
            // after about four seconds.
            for (int i = 0; i < 200 && db->scalar(started) == "0"; ++i) {
                EXPECT_FALSE(query.executeComplete(error)) << error;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            auto start = Clock::now();
            if (reset)
                query.reset();
            else
                query.clear();
            // A stop that waited for the statement would take close to the full 30 seconds.
            EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
            expectNoLeftovers();
            // The query runs again at once.
            Query again(queryXml("SELECT v FROM t WHERE v = 1"));
            ASSERT_TRUE(again.execute(database, Array<wxString>(), none, error)) << error;
            EXPECT_EQ(rows(again), std::vector<std::string>{"1"});
        }
    }
}

// Abandoning a run returns at once while its statement still runs: the
// cancel request, owed only when a statement may still run, and the renewal
// of the session, which has to wait for the statement, are sent and done on
// a pool thread that holds the connection until it is done, never on the
// caller's (the GUI thread in the program).
TEST_F(QueryRuns, AbandoningARunLeavesTheRenewalToAPoolThread)
{
    VLTEST_REQUIRE_PG();
    enum class Stop { Reset, Clear };
    // Running: the statement goes on. Complete: it is over and the worker
    // holds the connection. Collected: the query holds it.
    enum class Stage { Running, Complete, Collected };
    struct Case
    {
        Stop stop;
        Stage stage;
        // How many cancel requests the connection must have seen: one for a statement still
        // running, none once it is over, as a late request could hit a statement that follows on
        // the same session.
        int cancelRequests;
    };
    const Case cases[] = {
        {Stop::Reset, Stage::Running, 1},
        {Stop::Clear, Stage::Running, 1},
        {Stop::Reset, Stage::Complete, 0},
        {Stop::Reset, Stage::Collected, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.stop == Stop::Reset ? "reset" : "clear") << ", stage "
                                        << static_cast<int>(c.stage));
        // The plain pointer gives access to the test's own methods, while the smart pointer beside
        // it keeps the object alive and lets the count of holders be checked at the end.
        auto* held = new HeldStatementConnection;
        SmartPointer<Connection> connection(held);
        Query query(queryXml("SELECT v FROM t"));
        // Atomic because the notice may set it from the worker's thread while the test reads it.
        std::atomic<bool> complete{false};
        query.setCompletionNotice([&] { complete = true; });
        query.executeBackground(connection, Array<wxString>(), none, false);
        // The stop must find the statement under way; without this wait it could come before the
        // worker has begun.
        ASSERT_TRUE(held->waitUntil([&] { return held->started; }));
        wxString error;
        if (c.stage != Stage::Running) {
            // For the later stages the statement ends first, and the notice tells when the worker
            // is through. Collected goes one step further and has the query take over the result
            // by polling.
            held->release();
            for (int i = 0; i < 1000 && !complete; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            ASSERT_TRUE(complete);
            if (c.stage == Stage::Collected) {
                EXPECT_TRUE(query.executeComplete(error)) << error;
            }
        }

        std::thread::id stopper;
        // The stop runs on a thread of its own, so that one which blocks can be timed and reported
        // instead of hanging the test. Its thread id is kept to compare with those of the renewal
        // and the cancel request.
        auto stopped = std::async(std::launch::async, [&] {
            stopper = std::this_thread::get_id();
            if (c.stop == Stop::Reset)
                query.reset();
            else
                query.clear();
        });
        const bool returned = stopped.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
        // Released after the time was taken, so the result above speaks for a statement still
        // running. It must come before the wait below, or a stop that does block would never end.
        held->release();
        stopped.wait();
        EXPECT_TRUE(returned) << "the stop waited for the statement";
        ASSERT_TRUE(held->waitUntil([&] { return held->renewals == 1; })) << "the session was renewed";
        // The id may be read without the lock here: the renewal that wrote it has been seen under
        // the lock, and stopper was written before the thread was waited for.
        EXPECT_NE(held->renewedOn, stopper);
        EXPECT_EQ(held->cancelRequests, c.cancelRequests);
        if (held->cancelRequests > 0) {
            EXPECT_NE(held->cancelledOn, stopper);
        }
        // The worker and the renewal let go of the connection.
        for (int i = 0; i < 1000 && connection.getCount() > 1; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // One holder is left, the test's own pointer; a higher count would mean that a worker or
        // the query still keeps the connection from use.
        EXPECT_EQ(connection.getCount(), 1);
    }
}

TEST_F(QueryRuns, AnAbandonedRunsConnectionGoesBackToThePoolOnANewSession)
{
    VLTEST_REQUIRE_PG();
    const std::string running = "FROM pg_stat_activity WHERE datname = current_database() AND state = 'active' AND "
                                "query LIKE '%pg_sleep(30)%' AND pid <> pg_backend_pid()";
    Query query(queryXml("SELECT v + (SELECT 1 FROM pg_sleep(30)) AS v FROM t WHERE v > 0"));
    query.executeBackground(database, Array<wxString>(), none, false);
    for (int i = 0; i < 500 && db->scalar("SELECT count(*) " + running) == "0"; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The process id is read while the statement runs, since the row stops matching once it is
    // cancelled.
    const std::string oldPid = db->scalar("SELECT min(pid) " + running);
    ASSERT_NE(oldPid, "");

    query.reset();
    expectNoLeftovers();
    // Waits for the connection to be free again. A request made earlier could be given a new
    // connection, and the comparison with the pooled one would fail.
    for (int i = 0; i < 500 && pool->hasConnectionTo(database); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_FALSE(pool->hasConnectionTo(database)) << "the worker and the renewal let go of the connection";
    Connection* pooled = nullptr;
    {
        // The snapshot holds the connections too: it goes before the request.
        Array<ConnectionManager::db_info> entries = pool->poolSnapshot();
        ASSERT_EQ(entries.getSize(), 1);
        // Kept for comparing addresses; it holds no share in the connection, so the pool can still
        // hand it out.
        pooled = entries.access(0).connection.get();
    }

    SmartPointer<Connection> renewed = connection();
    // The same object with a different server process: together these checks show that the
    // connection was renewed in place and not replaced by another.
    EXPECT_EQ(renewed.get(), pooled);
    wxString error;
    SmartPointer<ResultSet> pid = renewed->execute("SELECT pg_backend_pid()", error);
    ASSERT_FALSE(pid.isNull()) << error;
    ASSERT_TRUE(pid->next());
    EXPECT_NE(pid->getString(0).utf8_string(), oldPid);
    // The old session was closed; its server process leaves the activity view once it has exited, which the
    // server does on its own time after the connection is gone.
    const std::string oldSession = "SELECT count(*) FROM pg_stat_activity WHERE pid = " + oldPid;
    for (int i = 0; i < 500 && db->scalar(oldSession) != "0"; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(db->scalar(oldSession), "0");
}

TEST_F(QueryRuns, QueryDestroyedWhileItsWorkerRunsTheSubQuery)
{
    VLTEST_REQUIRE_PG();
    const wxString sub = "<subquery><sql><raw>SELECT v + (SELECT {1} FROM pg_sleep(0.5)) AS w FROM t WHERE v > 0</raw>"
                         "<select type=\"int\" name=\"w\"/></sql></subquery>";
    // Held by pointer so that the query can be destroyed while its run is under way.
    auto query = std::make_unique<Query>(queryXml("SELECT v FROM t WHERE v > {1}", sub));
    query->executeBackground(database, params({"0"}), none, true);
    // Past the main statement, inside the sub-query.
    const std::string inside = "SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() AND "
                               "state = 'active' AND query LIKE '%pg_sleep(0.5)%' AND pid <> pg_backend_pid()";
    for (int i = 0; i < 200 && db->scalar(inside) == "0"; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // This is the pointer's reset, which destroys the query, and not the query's own reset that
    // the tests above call.
    query.reset();
    // The worker finishes on its own copies; its connections go back.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    expectNoLeftovers();
    Query again(queryXml("SELECT v FROM t WHERE v = 2"));
    wxString error;
    ASSERT_TRUE(again.execute(database, Array<wxString>(), none, error)) << error;
    EXPECT_EQ(rows(again), std::vector<std::string>{"2"});
}

TEST_F(QueryRuns, AnExhaustedPoolFailsTheRunWithAReason)
{
    VLTEST_REQUIRE_PG();
    // Shorter timings make the wait for a free connection fail soon; TearDown puts the usual ones
    // back.
    ConnectionManager::setWaitTimings(10, 300);
    std::vector<SmartPointer<Connection>> held;
    // The vector keeps all ten connections in use, which leaves none for a run by name.
    for (int i = 0; i < 10; ++i)
        held.push_back(connection());

    Query query(queryXml("SELECT v FROM t WHERE v > 0"));
    wxString error;
    EXPECT_FALSE(query.execute(database, Array<wxString>(), none, error));
    EXPECT_NE(error.Find("every connection is in use"), wxNOT_FOUND) << error;

    error.clear();
    query.executeBackground(database, Array<wxString>(), none, false);
    EXPECT_FALSE(waitFor(query, error));
    EXPECT_NE(error.Find("every connection is in use"), wxNOT_FOUND) << error;

    // The asynchronous form keeps asking at each poll and runs once a
    // connection is free.
    error.clear();
    query.executeBackground(database, Array<wxString>(), none, true);
    // Finding no free connection is not a failure at this poll: false with an empty error means
    // the run is still trying.
    EXPECT_FALSE(query.executeComplete(error));
    EXPECT_TRUE(error.empty()) << error;
    // Dropping the pointers gives the connections back, and the run that has been waiting can then
    // go ahead.
    held.clear();
    ASSERT_TRUE(waitFor(query, error)) << error;
    EXPECT_EQ(rows(query).size(), 3u);
}

TEST_F(QueryRuns, StatementsCanOnlyRead)
{
    VLTEST_REQUIRE_PG();
    FilterManager* catalogue = FilterManager::inst();
    // The two filters differ in how a value is written: an int parameter goes into the SQL as it
    // stands, and a text parameter as a quoted literal.
    catalogue->addFilter(kSection, "Players", "", "holdem_hand_summary.cnt_players > {int:1}", 0, "", false);
    catalogue->addFilter(kSection, "Limit", "", "holdem_limit.limit_name = {text:1}", 0, "", false);
    // A doubled quote stands for one inside an SQL literal, so the stored name is O'Brien's $1.
    db->exec("INSERT INTO holdem_limit VALUES (7, 'O''Brien''s $1', 0.5, 1, false, 0, 'USD'), "
             "(8, 'Other', 1, 2, false, 0, 'USD')");
    // Counted beforehand and compared at the end, so the test does not depend on how many players
    // a new database holds.
    const std::string players = db->scalar("SELECT count(*) FROM player");

    for (bool background : {false, true}) {
        SCOPED_TRACE(background ? "background" : "synchronous");
        wxString error;
        Query twoStatements(queryXml("SELECT 1 AS v; DROP TABLE t"));
        if (background) {
            // The thread form is used here and the asynchronous form for the filtered query below,
            // so both background forms are covered.
            twoStatements.executeBackground(database, Array<wxString>(), none, false);
            EXPECT_FALSE(waitFor(twoStatements, error));
        } else {
            EXPECT_FALSE(twoStatements.execute(database, Array<wxString>(), none, error));
        }

        // Filter values are SQL by design; whatever they hold, the run
        // stays one statement that only reads.
        for (const char* value : {"0) OR (1=1); DELETE FROM player", "0)); DELETE FROM player; SELECT ((1"}) {
            // Each value closes brackets and adds a DELETE as a further statement. The run has to
            // fail as a whole, and the counts after the loop show that no row went.
            Filter hostile(kSection);
            hostile.appendFilter("Players", params({value}), "");
            Query filtered(queryXml("SELECT count(*)::int AS v FROM holdem_hand_summary WHERE 1=1"));
            error.clear();
            if (background) {
                filtered.executeBackground(database, Array<wxString>(), hostile, true);
                EXPECT_FALSE(waitFor(filtered, error)) << value;
            } else {
                EXPECT_FALSE(filtered.execute(database, Array<wxString>(), hostile, error)) << value;
            }
        }
    }
    EXPECT_EQ(db->scalar("SELECT count(*) FROM t"), "3");
    EXPECT_EQ(db->scalar("SELECT count(*) FROM player"), players);

    // A text parameter is written as a literal and matches its limit.
    Filter limit(kSection);
    // The quotes and the $1 must reach the server as part of the name; row 7 is found only if the
    // text arrives unchanged.
    limit.appendFilter("Limit", params({"O'Brien's $1"}), "");
    Query limits(queryXml("SELECT id_limit AS v FROM holdem_limit WHERE id_limit > 0"));
    wxString error;
    ASSERT_TRUE(limits.execute(database, Array<wxString>(), limit, error)) << error;
    EXPECT_EQ(rows(limits), std::vector<std::string>{"7"});

    // The catalogue is shared with the other tests, so the filters entered above are taken out
    // again.
    catalogue->remFilter(kSection, "Players");
    catalogue->remFilter(kSection, "Limit");
    expectNoLeftovers();
}

TEST_F(QueryRuns, FiltersSelectTheSameRowsAsDirectSql)
{
    VLTEST_REQUIRE_PG();
    FilterManager* catalogue = FilterManager::inst();
    catalogue->addFilter(kSection, "Players", "", "holdem_hand_summary.cnt_players >= {int:1}", 0, "", false);
    catalogue->addFilter(kSection, "BigBlind", "", "holdem_limit.amt_bb = {dbl:1}", 0, "", false);
    catalogue->addFilter(kSection, "Pot", "", "holdem_hand_summary.amt_pot BETWEEN {dbl:1} AND {dbl:2}", 0, "", false);
    db->exec("INSERT INTO holdem_limit VALUES (1, 'NL2', 0.01, 0.02, true, 1, 'USD'), "
             "(2, 'NL10', 0.05, 0.10, true, 1, 'USD')");
    // Spreads the hands so that each filter picks some and leaves some. Hand 7 gets limit 1 + 7 %
    // 2 = 2, 2 + 7 % 5 = 4 players and a pot of 7 * 0.25 = 1.75. Even hands play limit 1 and odd
    // hands limit 2, and the pots run from 0.25 to 10.
    for (int hand = 1; hand <= 40; ++hand)
        db->exec("INSERT INTO holdem_hand_summary (id_hand, id_site, id_limit, id_table, hand_no, date_played, "
                 "cnt_players, amt_pot) VALUES (" +
                 std::to_string(hand) + ", 100, " + std::to_string(1 + hand % 2) + ", 1, " + std::to_string(hand) +
                 ", now(), " + std::to_string(2 + hand % 5) + ", " + std::to_string(hand * 0.25) + ")");

    // The join to holdem_limit stands between pairs of FILTERREQ markers. BigBlind names that
    // table in its condition, so its runs need both the table and the join; Players and Pot do
    // without.
    const wxString sql = "SELECT count(*)::int AS v FROM {FILTERREQ:holdem_limit}holdem_limit,{FILTERREQ:holdem_limit} "
                         "holdem_hand_summary WHERE holdem_hand_summary.id_site = 100 "
                         "{FILTERREQ:holdem_limit}AND holdem_limit.id_limit = holdem_hand_summary.id_limit "
                         "{FILTERREQ:holdem_limit}";
    struct Case
    {
        Filter filter;
        std::string direct;
    };
    // Builds a filter of one group from names and values. Combination 0 joins the items with AND
    // and 1 with OR, as the direct statements below spell out.
    auto filterOf = [](std::vector<std::pair<const char*, Array<wxString>>> picks, int combination) {
        Filter f(kSection);
        Filter::group root;
        root.section = kSection;
        root.combination = combination;
        for (auto& pick : picks) {
            Filter::info item;
            item.name = pick.first;
            item.parameters = pick.second;
            root.items.append(item);
        }
        f.setFilters(root);
        return f;
    };
    // Worked out by hand: at least 5 players needs hand % 5 to be 3 or 4, which is 16 of the 40,
    // and 8 of those are odd and play the 0.10 limit. The OR case takes the 20 even hands and the
    // odd ones from 9 to 19, 26 in all.
    std::vector<Case> cases = {
        {filterOf({}, 0), "SELECT count(*) FROM holdem_hand_summary"},
        {filterOf({{"Players", params({"5"})}}, 0), "SELECT count(*) FROM holdem_hand_summary WHERE cnt_players >= 5"},
        {filterOf({{"Players", params({"5"})}, {"BigBlind", params({"0.10"})}}, 0),
         "SELECT count(*) FROM holdem_hand_summary s JOIN holdem_limit l USING (id_limit) WHERE s.cnt_players >= 5 "
         "AND l.amt_bb = 0.10"},
        {filterOf({{"Pot", params({"2", "5"})}, {"BigBlind", params({"0.02"})}}, 1),
         "SELECT count(*) FROM holdem_hand_summary s JOIN holdem_limit l USING (id_limit) WHERE s.amt_pot BETWEEN 2 "
         "AND 5 OR l.amt_bb = 0.02"},
    };
    for (Case& c : cases) {
        Query query(queryXml(sql));
        wxString error;
        ASSERT_TRUE(query.execute(database, Array<wxString>(), c.filter, error)) << error;
        ASSERT_TRUE(query.next());
        // The expected count comes from plain SQL on the helper's own session, so it does not pass
        // through the filter code being tested.
        EXPECT_EQ(query.getString(0).utf8_string(), db->scalar(c.direct)) << c.direct;
    }
    for (const char* name : {"Players", "BigBlind", "Pot"})
        catalogue->remFilter(kSection, name);
}

// Rows of a run made by another query of the same definition read as this
// query's own run of them: the per-run state of an earlier run is gone, and
// the run's parameters and filter are the query's.
TEST_F(QueryRuns, TakenRowsReadAsARunOfTheQuerysOwn)
{
    VLTEST_REQUIRE_PG();
    FilterManager::inst()->addFilter(kSection, "Above", "", "t.v > {int:1}", 0, "", false);
    Filter above(kSection);
    Filter::group root;
    root.section = kSection;
    Filter::info item;
    item.name = "Above";
    item.parameters = params({"1"});
    root.items.append(item);
    above.setFilters(root);
    // The sum in the select part and the summary format in the column work together. The slash
    // that opens the format is not printed, as the plain "3" below shows.
    const wxString xml = "<query id=\"taken\"><sql><raw><![CDATA[SELECT v FROM t WHERE v < {1} ORDER BY v]]></raw>"
                         "<select type=\"int\" name=\"v\" summary=\"sum\"/></sql>"
                         "<display><column title=\"V\" value=\"v\" summaryformat=\"/%.0f\"/></display></query>";
    Query ran(xml);
    wxString error;
    ASSERT_TRUE(ran.execute(connection(), params({"9"}), above, error)) << error;
    // A second pointer to the rows of the finished run, to be handed to the other query.
    SmartPointer<ResultSet> shared = ran.getResultSet();
    ASSERT_FALSE(shared.isNull());

    Query taken(xml);
    // Switched on before the rows are read, as the sum below is of the rows that were read.
    taken.setSummary(true);
    // This run leaves behind a parameter, an empty filter and a sum of 1 + 2 = 3, so there is
    // earlier state for takeRows to replace.
    ASSERT_TRUE(taken.execute(connection(), params({"3"}), none, error)) << error;
    EXPECT_EQ(rows(taken), std::vector<std::string>({"1", "2"}));
    EXPECT_EQ(taken.getFormattedSummary(0), "3");
    taken.takeRows(params({"9"}), above, shared);
    EXPECT_EQ(rows(taken), std::vector<std::string>({"1", "2", "3"}));
    EXPECT_EQ(taken.getFormattedSummary(0), "6");
    // One entry shows that the new parameters replaced the earlier "3" and were not added to it.
    EXPECT_EQ(taken.getParms().getSize(), 1);
    EXPECT_EQ(taken.getParms().access(0), "9");
    // The filters are compared by their saved text, which covers the section, the items and their
    // values in one check.
    EXPECT_EQ(taken.getFilters().save(), above.save());
}
