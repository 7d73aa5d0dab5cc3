// The queue of work that other threads hand to the GUI thread. The main
// window owns one and registers it as the main queue; its 500 ms timer calls
// runTick(), which runs at most three tasks, oldest first. VantrelHud's main
// window runs five per tick with a pause of 1 ms after each.
#pragma once

#include "Foundation/Array.h"

#include <wx/string.h>
#include <wx/thread.h>

#include <functional>

class GuiThreadExecutor;

class GuiTaskQueue
{
public:
    explicit GuiTaskQueue(int tasksPerTick = 3, int pauseMs = 0)
        : m_tasksPerTick(tasksPerTick), m_pauseMs(pauseMs)
    {
    }
    // Deletes the tasks still queued; they never run.
    ~GuiTaskQueue();

    // Appends the task; callable from any thread. The queue owns it now.
    void execute(GuiThreadExecutor* task);
    // Withdraws a task still queued and deletes it (under the lock, so its
    // destructor must not queue or withdraw tasks); false when it is not
    // queued (never queued, or already taken for running).
    bool executeRemove(GuiThreadExecutor* task);
    // Takes up to tasksPerTick tasks from the front and, outside the lock,
    // runs and deletes each in turn, pausing after each. A task that throws
    // is reported through onError with its text; the other tasks of the tick
    // still run.
    void runTick(const std::function<void(const wxString& message)>& onError);
    int getSize();

    // The main window's queue (null while there is none). Setting null waits
    // for callers that are inside postToMain/removeFromMain, so the queue may
    // be destroyed right after.
    static void setMain(GuiTaskQueue* queue);
    static bool postToMain(GuiThreadExecutor* task);
    static bool removeFromMain(GuiThreadExecutor* task);

private:
    GuiTaskQueue(const GuiTaskQueue&) = delete;
    GuiTaskQueue& operator=(const GuiTaskQueue&) = delete;

    const int m_tasksPerTick;
    const int m_pauseMs;

    Array<GuiThreadExecutor*> m_executors;
    wxCriticalSection m_executorLock;
};
