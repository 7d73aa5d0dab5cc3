#include "Foundation/ThreadPool.h"

#include "Foundation/GuiTaskQueue.h"
#include "Foundation/Log.h"

#include <exception>

namespace {

std::atomic<bool> g_failCreation{false};

} // namespace

void wxThreadInitialize(const wxString&)
{
}

void ThreadInterface::entry()
{
    wxPureVirtualCall("ThreadPool", 32);
}

ThreadPool::Thread::Thread() : wxThread(wxTHREAD_JOINABLE)
{
    if (g_failCreation || Create() != wxTHREAD_NO_ERROR || Run() != wxTHREAD_NO_ERROR) {
        logMessage("ThreadPool", "(Error) Thread: Create Failure");
        return;
    }
    m_created = true;
}

bool ThreadPool::Thread::try_execute(SmartPointer<ThreadInterface>& job)
{
    wxCriticalSectionLocker lock(m_cs);
    if (!m_job.isNull())
        return false;
    m_job = job;
    m_event.SetEvent();
    return true;
}

bool ThreadPool::Thread::isIdle()
{
    wxCriticalSectionLocker lock(m_cs);
    return m_job.isNull();
}

void ThreadPool::Thread::stop()
{
    m_keepRunning = false;
    {
        wxCriticalSectionLocker lock(m_cs);
        if (!m_job.isNull())
            m_job->stop();
    }
    m_event.SetEvent();
    if (m_created)
        Wait();
}

wxThread::ExitCode ThreadPool::Thread::Entry()
{
    wxThreadInitialize();
    logMessage("ThreadPool", wxString::Format("Thread [%p]: Created", static_cast<void*>(this)));
    while (m_keepRunning) {
        m_event.WaitForEvent();
        m_event.ResetEvent();
        SmartPointer<ThreadInterface> job;
        {
            wxCriticalSectionLocker lock(m_cs);
            job = m_job;
        }
        if (job.isNull())
            continue;
        try {
            job->entry();
        } catch (const std::exception& e) {
            logMessage("ThreadPool", "Exception caught: " + wxString::FromUTF8(e.what()));
        } catch (...) {
            logMessage("ThreadPool", "Exception caught: Unknown exception occurred.");
        }
        job = SmartPointer<ThreadInterface>();
        wxCriticalSectionLocker lock(m_cs);
        m_job = SmartPointer<ThreadInterface>();
    }
    wxCriticalSectionLocker lock(m_cs);
    m_job = SmartPointer<ThreadInterface>();
    return 0;
}

ThreadPool* ThreadPool::inst()
{
    // Never destroyed: shutdown() stops the threads at exit.
    static ThreadPool* pool = new ThreadPool;
    return pool;
}

bool ThreadPool::thread(SmartPointer<ThreadInterface> job, wxThread** thread)
{
    if (job.isNull()) {
        if (thread)
            *thread = nullptr;
        return false;
    }
    wxCriticalSectionLocker lock(m_cs);
    int i = 0;
    while (i < m_threads.getSize()) {
        SmartPointer<Thread> candidate = m_threads.access(i);
        if (candidate->try_execute(job)) {
            if (thread)
                *thread = candidate.get();
            return true;
        }
        if (!candidate->IsRunning()) {
            logMessage("ThreadPool", wxString::Format("(Error) Removing Thread [%p]", static_cast<void*>(candidate.get())));
            candidate->stop();
            m_threads.remove(i);
            continue;
        }
        ++i;
    }
    SmartPointer<Thread> created(new Thread);
    if (!created->isCreated()) {
        job->stop();
        if (thread)
            *thread = nullptr;
        return false;
    }
    m_threads.append(created);
    created->try_execute(job);
    if (thread)
        *thread = created.get();
    return true;
}

void ThreadPool::shutdown()
{
    wxCriticalSectionLocker lock(m_cs);
    logMessage("ThreadPool", "Stopping all threads.");
    for (int i = 0; i < m_threads.getSize(); ++i) {
        logMessage("ThreadPool", wxString::Format("Stopping Thread [%p]", static_cast<void*>(m_threads.access(i).get())));
        m_threads.access(i)->stop();
    }
    m_threads.refDec();
}

void ThreadPool::failThreadCreationForTests(bool fail)
{
    g_failCreation = fail;
}

ThreadDestroyer ThreadDestroyer::m_inst;

ThreadDestroyer::~ThreadDestroyer()
{
}

void ThreadDestroyer::monitor(wxThread* thread)
{
    if (!thread)
        return;
    if (thread->IsDetached()) {
        logMessage("ThreadDestroyer", "(Error) Attempting to add a detached thread");
        return;
    }
    wxCriticalSectionLocker lock(m_cs);
    m_threads.append(thread);
}

void ThreadDestroyer::checkThreads()
{
    wxCriticalSectionLocker lock(m_cs);
    for (int i = 0; i < m_threads.getSize(); ++i) {
        wxThread* thread = m_threads.access(i);
        if (thread->IsRunning())
            continue;
        thread->Wait();
        delete thread;
        m_threads.remove(i);
        return;
    }
}

bool GuiThreadExecutor::ready()
{
    return GuiTaskQueue::postToMain(this);
}

void GuiThreadExecutor::remove(GuiThreadExecutor* executor)
{
    GuiTaskQueue::removeFromMain(executor);
}
