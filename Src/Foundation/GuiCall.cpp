#include "Foundation/GuiCall.h"

#include "Foundation/ThreadPool.h"

#include <wx/thread.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

struct CallState
{
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;  // the task is gone (ran, or deleted unrun)
    bool running = false;
    bool ran = false;
    bool cancelled = false;
    std::function<void()> fn;
};

class GuiCall : public GuiThreadExecutor
{
public:
    explicit GuiCall(std::shared_ptr<CallState> state) : GuiThreadExecutor(false), m_state(std::move(state)) {}

    ~GuiCall() override
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->finished = true;
        m_state->done.notify_all();
    }

    void execute() override
    {
        std::function<void()> fn;
        {
            std::lock_guard<std::mutex> lock(m_state->mutex);
            if (m_state->cancelled)
                return;
            m_state->running = true;
            fn = m_state->fn;
        }
        fn();
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->ran = true;
    }

private:
    std::shared_ptr<CallState> m_state;
};

} // namespace

bool vlxCallOnGuiThread(const std::function<void()>& fn, int timeoutMs, bool* noMainWindow)
{
    if (noMainWindow)
        *noMainWindow = false;
    if (wxThread::IsMain()) {
        fn();
        return true;
    }
    auto state = std::make_shared<CallState>();
    state->fn = fn;
    GuiCall* call = new GuiCall(state);
    if (!call->ready()) {
        delete call;
        if (noMainWindow)
            *noMainWindow = true;
        return false;
    }
    std::unique_lock<std::mutex> lock(state->mutex);
    if (!state->done.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return state->finished; })) {
        if (!state->running) {
            // Too late: the call must not run once the caller has given up.
            state->cancelled = true;
            return false;
        }
        // Already running on the GUI thread: it may use the caller's data,
        // so wait for it to end.
        state->done.wait(lock, [&] { return state->finished; });
    }
    return state->ran;
}
