// Worker threads of the program:
// - ThreadPool: one process-wide pool of reusable threads that run jobs
//   (ThreadInterface); it starts another thread when all are busy.
// - ThreadDestroyer: joins and deletes threads their starter abandoned, one
//   finished thread per tick of the main window's timer.
// - GuiThreadExecutor: work that a worker hands to the GUI thread through the
//   main window's task queue (GuiTaskQueue).
#pragma once

#include "Foundation/Array.h"
#include "Foundation/VlxEvent.h"

#include <wx/string.h>
#include <wx/thread.h>

#include <atomic>

// First call of every thread body, with the thread's own name (the GUI
// thread calls it without one). It does nothing on this platform.
void wxThreadInitialize(const wxString& name = wxString());

// A job for the pool. entry() is the body; it checks testDelete() in its
// loops to end early once stop() was called.
class ThreadInterface
{
public:
    ThreadInterface() {}
    virtual ~ThreadInterface() {}
    virtual void entry();
    virtual bool testDelete() { return m_stop; }
    // A job that blocks in a call may also end that call here.
    virtual void stop() { m_stop = true; }

private:
    std::atomic<bool> m_stop{false};
};

class ThreadPool
{
public:
    // One pool thread: holds at most one job and waits on its event for the
    // next one.
    class Thread : public wxThread
    {
    public:
        Thread();
        // True when the thread was idle and took the job.
        bool try_execute(SmartPointer<ThreadInterface>& job);
        // Stops the thread: asks its job to stop and waits for it to return.
        void stop();
        // False when the system could not create the thread.
        bool isCreated() const { return m_created; }
        bool isIdle();

    protected:
        ExitCode Entry() override;

    private:
        std::atomic<bool> m_keepRunning{true};
        bool m_created = false;
        wxCriticalSection m_cs;
        SmartPointer<ThreadInterface> m_job;
        VlxEvent m_event;
    };

    static ThreadPool* inst();

    // Hands the job to an idle pool thread, starting a new one when all are
    // busy; thread (when given) receives the thread that took it. When no
    // thread can be created the job is stopped, thread receives null and the
    // result is false, so the caller does not wait for a job that never runs.
    bool thread(SmartPointer<ThreadInterface> job, wxThread** thread = nullptr);

    // Stops every pool thread (waiting for their jobs) and empties the pool.
    void shutdown();

    // Tests: makes the creation of new threads fail.
    static void failThreadCreationForTests(bool fail);

private:
    ThreadPool() {}

    wxCriticalSection m_cs;
    Array<SmartPointer<Thread>> m_threads;
};

class ThreadDestroyer
{
public:
    static ThreadDestroyer m_inst;

    virtual ~ThreadDestroyer();

    // Takes over a joinable thread its starter no longer waits for.
    void monitor(wxThread* thread);
    // Joins and deletes the first handed-over thread that has finished; at
    // most one per call.
    void checkThreads();

private:
    wxCriticalSection m_cs;
    Array<wxThread*> m_threads;
};

// Work for the GUI thread. Created with new on any thread and queued on the
// main window's task queue, which runs execute() on the GUI thread and then
// deletes it. A subclass that is built with post true calls readyIfPosted()
// as the last step of its own constructor, so it is never run half-built.
class GuiThreadExecutor
{
public:
    explicit GuiThreadExecutor(bool post) : m_post(post) {}
    virtual ~GuiThreadExecutor() {}

    // The work, on the GUI thread.
    virtual void execute() {}

    // Queues this executor on the main window's task queue; false (and
    // nothing queued, nothing deleted) when there is no main window.
    bool ready();
    // Takes a still queued executor off the queue and deletes it; nothing
    // when it is no longer queued (it ran already).
    static void remove(GuiThreadExecutor* executor);

protected:
    // ready() when the executor was built with post true.
    bool readyIfPosted() { return m_post && ready(); }

private:
    bool m_post;
};
