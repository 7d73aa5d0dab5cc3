// Query runs while the PostgreSQL server goes away: stopped in the middle of
// a statement, or restarted. Every form (synchronous, on a pool thread and
// asynchronous) ends with a clear error and no exception, without waiting
// past the pool's bound, and once the server is back the next run works.
// The tests stop the whole test server, so they run alone.
#include "PgSupport.h"

#include "FreshSettings.h"
#include "TestServer.h"

#include "Database/ConnectionManager.h"
#include "Query/Query.h"
#include "Foundation/ThreadPool.h"

#include <wx/filename.h>

#include <chrono>
#include <memory>
#include <thread>

using Clock = std::chrono::steady_clock;

namespace {

// Starts the server again however the test ends, so that the fixture can
// drop its database.
struct ServerBack
{
    ~ServerBack()
    {
        if (!testServerControl("status"))
            testServerControl("start");
    }
};

wxString queryXml(const wxString& sql)
{
    return "<query id=\"stop\"><sql><raw><![CDATA[" + sql +
           "]]></raw><select type=\"int\" name=\"v\"/></sql><display><column title=\"V\" value=\"v\"/></display>"
           "</query>";
}

std::vector<std::string> rows(Query& query)
{
    std::vector<std::string> out;
    while (query.next())
        out.push_back(query.getString(0).utf8_string());
    return out;
}

class QueryServerStop : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        VLTEST_REQUIRE_PG();
        if (!getenv("VL_PG_CTL"))
            GTEST_SKIP() << "needs the server of the test command (VL_PG_CTL)";
        m_previousDirectory = Options::getDirectory();
        Options::setDirectory(wxFileName(wxString::FromUTF8(vltest::dataDir())).GetPath());
        db = std::make_unique<vltest::PgTestDatabase>();
        db->exec("CREATE TABLE t (v integer); INSERT INTO t VALUES (1), (2), (3)");
        database = dbtest::addDatabase("Stopped", db->name());
        pool->clearConnections(true);
    }
    void TearDown() override
    {
        ThreadPool::inst()->shutdown();
        if (!db)
            return;
        pool->clearConnections(true);
        Options::setDirectory(m_previousDirectory);
    }

    // Waits until a statement holding the text runs on the server.
    bool runningOnServer(const char* text)
    {
        std::string sql = "SELECT count(*) FROM pg_stat_activity WHERE pid <> pg_backend_pid() AND state = "
                          "'active' AND query LIKE '%";
        sql.append(text);
        sql.append("%'");
        for (int i = 0; i < 500; ++i) {
            if (db->scalar(sql) != "0")
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    ConnectionManager* pool = ConnectionManager::inst();
    std::unique_ptr<vltest::PgTestDatabase> db;
    wxString database;
    wxString m_previousDirectory;
    Filter none{"Holdem Cash"};
};

enum class Form { SyncName, SyncConnection, PoolThread, Async };
enum class Outage { Stop, Restart };

const char* formName(Form form)
{
    switch (form) {
    case Form::SyncName:
        return "synchronous by name";
    case Form::SyncConnection:
        return "synchronous on a pooled connection";
    case Form::PoolThread:
        return "pool thread";
    case Form::Async:
        return "asynchronous";
    }
    return "";
}

} // namespace

// Stopped: every form fails with a reason. The synchronous run on a
// connection the caller holds learns of the loss by the exception the
// connection layer throws (the caller may have had a transaction there); the
// other forms take their own connection and report a failed run.
// Restarted: the run fails the same way, or, where the connection was renewed
// in time, the statement (which only reads) was sent again and its rows came.
TEST_F(QueryServerStop, ARunEndsWithAnErrorAndTheNextRunWorks)
{
    ServerBack back;
    const wxString sleeping = "SELECT v + (SELECT 0 FROM pg_sleep(3)) AS v FROM t WHERE v > 1 ORDER BY v";
    const std::vector<std::string> sleepingRows{"2", "3"};
    for (Outage outage : {Outage::Stop, Outage::Restart}) {
        for (Form form : {Form::SyncName, Form::SyncConnection, Form::PoolThread, Form::Async}) {
            SCOPED_TRACE(testing::Message() << formName(form) << (outage == Outage::Stop ? ", stopped" : ", restarted"));
            // A pooled connection that worked before the outage.
            wxString error;
            {
                Query warm(queryXml("SELECT v FROM t WHERE v = 1"));
                ASSERT_TRUE(warm.execute(database, Array<wxString>(), none, error)) << error;
            }
            Query query(queryXml(sleeping));
            bool ok = false;
            bool lost = false;
            error.clear();
            const auto start = Clock::now();
            // The server goes away once the statement runs there.
            std::thread outageThread([&] {
                if (!runningOnServer("pg_sleep(3)"))
                    ADD_FAILURE() << "the statement never ran on the server";
                if (outage == Outage::Stop)
                    EXPECT_TRUE(testServerControl("stop", "fast"));
                else
                    EXPECT_TRUE(testServerControl("restart", "fast"));
            });
            try {
                switch (form) {
                case Form::SyncName:
                    ok = query.execute(database, Array<wxString>(), none, error);
                    break;
                case Form::SyncConnection: {
                    SmartPointer<Connection> c = pool->getConnection(database, error, false);
                    if (!c.isNull())
                        ok = query.execute(c, Array<wxString>(), none, error);
                    break;
                }
                case Form::PoolThread:
                case Form::Async:
                    query.executeBackground(database, Array<wxString>(), none, form == Form::Async);
                    for (;;) {
                        if (query.executeComplete(error)) {
                            ok = true;
                            break;
                        }
                        if (!error.empty() || Clock::now() - start > std::chrono::seconds(45))
                            break;
                        std::this_thread::sleep_for(std::chrono::milliseconds(10));
                    }
                    break;
                }
            } catch (const ConnectionLostException& e) {
                lost = true;
                error = wxString::FromUTF8(e.what());
                EXPECT_EQ(form, Form::SyncConnection) << "only a caller's own connection throws: " << e.what();
            } catch (const std::exception& e) {
                ADD_FAILURE() << "the run threw: " << e.what();
            }
            outageThread.join();
            // Within the pool's bound (20 s) beyond the outage itself.
            EXPECT_LT(Clock::now() - start, std::chrono::seconds(40));
            if (ok) {
                EXPECT_EQ(outage, Outage::Restart) << "a run the server never finished is not reported as done";
                EXPECT_EQ(rows(query), sleepingRows);
            } else {
                EXPECT_FALSE(error.empty()) << "the run says why it failed";
                if (lost || form != Form::Async) {
                    EXPECT_NE(error.Find("Connection Lost to Database"), wxNOT_FOUND) << error;
                }
            }

            if (outage == Outage::Stop) {
                ASSERT_TRUE(testServerControl("start"));
            }
            // The next run works, synchronous and in the same background form.
            Query again(queryXml("SELECT v FROM t WHERE v > 1 ORDER BY v"));
            error.clear();
            ASSERT_TRUE(again.execute(database, Array<wxString>(), none, error)) << error;
            EXPECT_EQ(rows(again), (std::vector<std::string>{"2", "3"}));
            if (form == Form::PoolThread || form == Form::Async) {
                again.executeBackground(database, Array<wxString>(), none, form == Form::Async);
                bool done = false;
                for (int i = 0; i < 2000 && !done; ++i) {
                    done = again.executeComplete(error);
                    if (!done && !error.empty())
                        break;
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
                ASSERT_TRUE(done) << error;
                EXPECT_EQ(rows(again), (std::vector<std::string>{"2", "3"}));
            }
            // No pooled session is left inside a transaction.
            EXPECT_EQ(db->scalar("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() AND "
                                 "state LIKE 'idle in transaction%'"),
                      "0");
        }
    }
}
