#include "TestSupport.h"

#include "Foundation/GuiTaskQueue.h"
#include "Foundation/Log.h"
#include "Foundation/Options.h"
#include "Foundation/ThreadPool.h"

#include <wx/utils.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

// A job that runs until released or told to stop.
class HeldJob : public ThreadInterface
{
public:
    void entry() override
    {
        m_started = true;
        while (!m_release && !testDelete())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        m_sawStop = testDelete();
        m_finished = true;
    }
    std::atomic<bool> m_started{false}, m_release{false}, m_sawStop{false}, m_finished{false};
};

class ThrowingJob : public ThreadInterface
{
public:
    void entry() override { throw std::runtime_error("job failed"); }
};

template <class Condition>
bool waitFor(Condition condition, int ms = 5000)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool idle(wxThread* thread)
{
    return static_cast<ThreadPool::Thread*>(thread)->isIdle();
}

std::string logText()
{
    return vltest::readFile((vlxLog::folder() + "/Vantrel.log").utf8_string());
}

// Each test gets a fresh pool state: the pool is shut down afterwards.
class Pool : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ApplicationOptions::setLoggingOverride(true);
        vlxLog::restart();
        // Take the logging decision here: lines logged by one thread while
        // another is taking it are dropped, and the tests look for lines the
        // main thread logs while pool threads log their start.
        logMessage("Test", "Pool test starts");
    }
    void TearDown() override
    {
        ThreadPool::failThreadCreationForTests(false);
        ThreadPool::inst()->shutdown();
        ApplicationOptions::setLoggingOverride(false);
        vlxLog::restart();
    }
};

} // namespace

TEST_F(Pool, BusyThreadsMakeNewOnesAndIdleOnesAreReusedOldestFirst)
{
    SmartPointer<HeldJob> a(new HeldJob), b(new HeldJob);
    wxThread *ta = nullptr, *tb = nullptr;
    ASSERT_TRUE(ThreadPool::inst()->thread(a, &ta));
    ASSERT_TRUE(ThreadPool::inst()->thread(b, &tb));
    ASSERT_NE(ta, tb);

    SmartPointer<HeldJob> c(new HeldJob), d(new HeldJob);
    wxThread *tc = nullptr, *td = nullptr;
    ThreadPool::inst()->thread(c, &tc);
    ThreadPool::inst()->thread(d, &td);
    EXPECT_TRUE(tc != ta && tc != tb && td != ta && td != tb && tc != td);

    for (HeldJob* job : {a.get(), b.get(), c.get(), d.get()})
        job->m_release = true;
    ASSERT_TRUE(waitFor([&] { return idle(ta) && idle(tb) && idle(tc) && idle(td); }));
    SmartPointer<HeldJob> e(new HeldJob);
    wxThread* te = nullptr;
    ThreadPool::inst()->thread(e, &te);
    EXPECT_EQ(te, ta);
    e->m_release = true;
}

TEST_F(Pool, ThrowingJobIsLoggedAndTheThreadGoesOn)
{
    SmartPointer<ThrowingJob> bad(new ThrowingJob);
    wxThread* first = nullptr;
    ThreadPool::inst()->thread(bad, &first);
    ASSERT_TRUE(waitFor([&] { return idle(first); }));
    SmartPointer<HeldJob> next(new HeldJob);
    wxThread* second = nullptr;
    ThreadPool::inst()->thread(next, &second);
    EXPECT_EQ(second, first);
    next->m_release = true;
    ASSERT_TRUE(waitFor([&] { return next->m_finished.load(); }));
    EXPECT_NE(logText().find("[ThreadPool] Exception caught: job failed\r\n"), std::string::npos) << logText();
}

TEST_F(Pool, ShutdownStopsRunningJobsAndWaitsForThem)
{
    SmartPointer<HeldJob> jobs[3] = {new HeldJob, new HeldJob, new HeldJob};
    for (auto& job : jobs)
        ThreadPool::inst()->thread(job);
    // One job is handed over but may not have started yet: it must still end.
    ASSERT_TRUE(waitFor([&] { return jobs[0]->m_started.load(); }));
    ThreadPool::inst()->shutdown();
    for (auto& job : jobs) {
        EXPECT_TRUE(!job->m_started || job->m_finished);
        EXPECT_TRUE(!job->m_started || job->m_sawStop);
    }
    std::string log = logText();
    EXPECT_NE(log.find("[ThreadPool] Stopping all threads.\r\n"), std::string::npos);
    EXPECT_NE(log.find("] Stopping Thread ["), std::string::npos);

    // The pool starts afresh after a shutdown.
    SmartPointer<HeldJob> later(new HeldJob);
    later->m_release = true;
    ThreadPool::inst()->thread(later);
    EXPECT_TRUE(waitFor([&] { return later->m_finished.load(); }));
}

TEST_F(Pool, JobWithoutAThreadFailsItsCallerAtOnce)
{
    SmartPointer<HeldJob> busy(new HeldJob);
    ThreadPool::inst()->thread(busy);
    ThreadPool::failThreadCreationForTests(true);
    SmartPointer<HeldJob> orphan(new HeldJob);
    wxThread* taken = reinterpret_cast<wxThread*>(1);
    EXPECT_FALSE(ThreadPool::inst()->thread(orphan, &taken));
    EXPECT_EQ(taken, nullptr);
    EXPECT_TRUE(orphan->testDelete());
    EXPECT_NE(logText().find("[ThreadPool] (Error) Thread: Create Failure\r\n"), std::string::npos);
    busy->m_release = true;
}

TEST_F(Pool, BaseJobReportsTheMissingBody)
{
    SmartPointer<ThreadInterface> empty(new ThreadInterface);
    wxThread* t = nullptr;
    ThreadPool::inst()->thread(empty, &t);
    ASSERT_TRUE(waitFor([&] { return idle(t); }));
    EXPECT_NE(logText().find("Exception caught: Pure Virtual Call in file  (32)"), std::string::npos) << logText();
}

namespace {

class ShortThread : public wxThread
{
public:
    explicit ShortThread(std::atomic<int>* deleted, bool hold = false)
        : wxThread(wxTHREAD_JOINABLE), m_deleted(deleted), m_hold(hold)
    {
    }
    ~ShortThread() override { ++*m_deleted; }
    ExitCode Entry() override
    {
        while (m_hold)
            wxMilliSleep(1);
        return 0;
    }
    std::atomic<int>* m_deleted;
    std::atomic<bool> m_hold;
};

} // namespace

TEST(ThreadDestroyer, ReapsOneFinishedThreadPerTick)
{
    std::atomic<int> deleted{0};
    ShortThread* running = new ShortThread(&deleted, true);
    running->Run();
    ThreadDestroyer::m_inst.monitor(running);
    for (int i = 0; i < 3; ++i) {
        ShortThread* t = new ShortThread(&deleted);
        t->Run();
        ThreadDestroyer::m_inst.monitor(t);
        ASSERT_TRUE(waitFor([&] { return !t->IsRunning(); }));
    }
    for (int tick = 1; tick <= 3; ++tick) {
        ThreadDestroyer::m_inst.checkThreads();
        EXPECT_EQ(deleted, tick);
    }
    ThreadDestroyer::m_inst.checkThreads();
    EXPECT_EQ(deleted, 3) << "a running thread stays";
    running->m_hold = false;
    ASSERT_TRUE(waitFor([&] { return !running->IsRunning(); }));
    ThreadDestroyer::m_inst.checkThreads();
    EXPECT_EQ(deleted, 4);
}

TEST(ThreadDestroyer, RefusesDetachedThreads)
{
    ApplicationOptions::setLoggingOverride(true);
    vlxLog::restart();
    struct Detached : wxThread
    {
        Detached() : wxThread(wxTHREAD_DETACHED) {}
        ExitCode Entry() override { return 0; }
    };
    Detached* detached = new Detached; // never run: deleted by hand below
    ThreadDestroyer::m_inst.monitor(detached);
    ThreadDestroyer::m_inst.checkThreads();
    EXPECT_NE(logText().find("[ThreadDestroyer] (Error) Attempting to add a detached thread\r\n"), std::string::npos);
    delete detached;
    ApplicationOptions::setLoggingOverride(false);
    vlxLog::restart();
}

namespace {

class Task : public GuiThreadExecutor
{
public:
    Task(std::string* trace, char name, bool fail = false, int* deleted = nullptr)
        : GuiThreadExecutor(false), m_trace(trace), m_name(name), m_fail(fail), m_deleted(deleted)
    {
    }
    ~Task() override
    {
        if (m_deleted)
            ++*m_deleted;
    }
    void execute() override
    {
        *m_trace += m_name;
        if (m_fail)
            throw std::runtime_error(std::string("task ") + m_name + " failed");
    }
    std::string* m_trace;
    char m_name;
    bool m_fail;
    int* m_deleted;
};

// A task that queues itself at the end of its own construction.
class PostedTask : public GuiThreadExecutor
{
public:
    explicit PostedTask(std::string* trace) : GuiThreadExecutor(true), m_trace(trace) { readyIfPosted(); }
    void execute() override { *m_trace += "P"; }
    std::string* m_trace;
};

} // namespace

TEST(GuiTaskQueue, RunsThreeTasksPerTickOldestFirst)
{
    GuiTaskQueue queue;
    std::string trace;
    int deleted = 0;
    for (char c : std::string("abcdefg"))
        queue.execute(new Task(&trace, c, false, &deleted));
    std::string ticks;
    for (int tick = 0; tick < 3; ++tick) {
        queue.runTick(nullptr);
        ticks += trace + "|";
        trace.clear();
    }
    EXPECT_EQ(ticks, "abc|def|g|");
    EXPECT_EQ(deleted, 7);
    EXPECT_EQ(queue.getSize(), 0);
}

TEST(GuiTaskQueue, ThrowingTaskIsReportedAndTheOthersStillRun)
{
    GuiTaskQueue queue;
    std::string trace;
    int deleted = 0;
    queue.execute(new Task(&trace, 'a', true, &deleted));
    queue.execute(new Task(&trace, 'b', false, &deleted));
    queue.execute(new Task(&trace, 'c', false, &deleted));
    queue.execute(new Task(&trace, 'd', false, &deleted));
    std::vector<wxString> errors;
    queue.runTick([&](const wxString& message) { errors.push_back(message); });
    EXPECT_EQ(trace, "abc");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "task a failed");
    EXPECT_EQ(deleted, 3);
    EXPECT_EQ(queue.getSize(), 1);
}

TEST(GuiTaskQueue, WithdrawnTaskNeverRunsAndIsDeleted)
{
    GuiTaskQueue queue;
    std::string trace;
    int deleted = 0;
    Task* kept = new Task(&trace, 'k', false, &deleted);
    Task* withdrawn = new Task(&trace, 'w', false, &deleted);
    queue.execute(kept);
    queue.execute(withdrawn);
    EXPECT_TRUE(queue.executeRemove(withdrawn));
    EXPECT_EQ(deleted, 1);
    queue.runTick(nullptr);
    EXPECT_EQ(trace, "k");
    EXPECT_FALSE(queue.executeRemove(kept)) << "a task that ran is not queued any more";
    EXPECT_EQ(deleted, 2);
}

TEST(GuiTaskQueue, ExecutorsReachOnlyAnExistingMainQueue)
{
    std::string trace;
    int deleted = 0;
    Task orphan(&trace, 'o', false, &deleted);
    EXPECT_FALSE(orphan.ready()) << "no main window: nothing queued";
    GuiThreadExecutor::remove(&orphan);

    {
        GuiTaskQueue queue;
        GuiTaskQueue::setMain(&queue);
        new PostedTask(&trace);
        Task* fromWorker = nullptr;
        std::thread worker([&] {
            fromWorker = new Task(&trace, 'w', false, &deleted);
            fromWorker->ready();
        });
        worker.join();
        Task* withdrawn = new Task(&trace, 'x', false, &deleted);
        withdrawn->ready();
        GuiThreadExecutor::remove(withdrawn);
        EXPECT_EQ(queue.getSize(), 2);
        queue.runTick(nullptr);
        EXPECT_EQ(trace, "Pw");
        Task* pending = new Task(&trace, 'p', false, &deleted);
        pending->ready();
        GuiTaskQueue::setMain(nullptr);
    }
    EXPECT_EQ(deleted, 3) << "the queue deletes what it still holds when it goes";
    EXPECT_EQ(trace, "Pw");
}
