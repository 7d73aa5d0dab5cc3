// The main window runs work handed to it from worker threads on its timer.
#include "TestSupport.h"

#include "Gui/Shell/WindowMain.h"
#include "Foundation/ThreadPool.h"

#include <wx/app.h>
#include <wx/utils.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Tasks made on a worker thread have to wait until the main window's timer runs them on the GUI
// thread. Each one posts itself from its constructor, and execute() notes the thread and counts
// the run in atomics owned by the test, since two threads are involved.
class RecordThread : public GuiThreadExecutor
{
public:
    RecordThread(std::atomic<bool>* onGuiThread, std::atomic<int>* runs)
        : GuiThreadExecutor(true), m_onGuiThread(onGuiThread), m_runs(runs)
    {
        // Comes after the initialisers, so both pointers are set before the task can be run by
        // another thread.
        readyIfPosted();
    }
    void execute() override
    {
        *m_onGuiThread = wxThread::IsMain();
        ++*m_runs;
    }
    std::atomic<bool>* m_onGuiThread;
    std::atomic<int>* m_runs;
};

} // namespace

TEST(WindowMainQueue, WorkerTasksRunOnTheGuiThreadAtTheTimerTick)
{
    std::atomic<bool> onGuiThread{false};
    std::atomic<int> runs{0};
    WindowMain* main = new WindowMain();
    ASSERT_EQ(WindowMain::get(), main);
    std::thread worker([&] {
        for (int i = 0; i < 4; ++i)
            new RecordThread(&onGuiThread, &runs);
    });
    worker.join();
    EXPECT_EQ(runs, 0) << "nothing runs before the timer ticks";

    // The limit turns a timer that never ticks into a failed count instead of an endless loop.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (runs < 4 && std::chrono::steady_clock::now() < end) {
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
    EXPECT_EQ(runs, 4);
    EXPECT_TRUE(onGuiThread);

    main->Destroy();
    wxTheApp->Yield(true);
    EXPECT_EQ(WindowMain::get(), nullptr);
    RecordThread* late = new RecordThread(&onGuiThread, &runs);
    EXPECT_FALSE(late->ready()) << "no main window: nothing is queued";
    // Nothing took the task over, so the test deletes it itself.
    delete late;
}
