/*
 * Threads append tasks under the queue's own lock, and runTick() takes a batch under that lock but
 * runs it outside. The static functions reach the registered queue under a second lock, always
 * taken before the queue's own; keep that order, or two threads could block each other.
 */
#include "Foundation/GuiTaskQueue.h"

#include "Foundation/ThreadPool.h"

#include <wx/utils.h>

#include <exception>

namespace {

// Guards the main queue pointer; held while a caller reaches the queue, so
// the queue cannot go away under it.
wxCriticalSection& mainLock()
{
    // Never deleted, so the lock is still usable by threads or destructors that run late in
    // program exit.
    static wxCriticalSection* lock = new wxCriticalSection;
    return *lock;
}

GuiTaskQueue* g_main = nullptr;

} // namespace

GuiTaskQueue::~GuiTaskQueue()
{
    wxCriticalSectionLocker lock(m_executorLock);
    for (int i = 0; i < m_executors.getSize(); ++i)
        delete m_executors.access(i);
    m_executors.refDec();
}

void GuiTaskQueue::execute(GuiThreadExecutor* task)
{
    wxCriticalSectionLocker lock(m_executorLock);
    m_executors.append(task);
}

bool GuiTaskQueue::executeRemove(GuiThreadExecutor* task)
{
    wxCriticalSectionLocker lock(m_executorLock);
    for (int i = 0; i < m_executors.getSize(); ++i)
        if (m_executors.access(i) == task) {
            m_executors.remove(i);
            delete task;
            return true;
        }
    return false;
}

void GuiTaskQueue::runTick(const std::function<void(const wxString& message)>& onError)
{
    // A task may queue further tasks while it runs, because the lock is free by then; they wait
    // for a later tick. With three per tick, seven waiting tasks take three ticks: 3, 3 and 1.
    Array<GuiThreadExecutor*> taken;
    {
        wxCriticalSectionLocker lock(m_executorLock);
        int n = m_executors.getSize() < m_tasksPerTick ? m_executors.getSize() : m_tasksPerTick;
        for (int i = 0; i < n; ++i) {
            taken.append(m_executors.access(0));
            m_executors.remove(0);
        }
    }
    // Every taken task runs, even after one that threw: a task dropped here
    // could leave the worker that queued it waiting for its answer.
    for (int i = 0; i < taken.getSize(); ++i) {
        GuiThreadExecutor* task = taken.access(i);
        try {
            task->execute();
        } catch (const std::exception& e) {
            if (onError)
                onError(wxString::FromUTF8(e.what()));
        } catch (...) {
            if (onError)
                onError("Unknown exception occurred.");
        }
        // Deleting the task is what wakes a caller waiting in vlxCallOnGuiThread(), so it follows
        // a throw too and comes before the pause.
        delete task;
        if (m_pauseMs > 0)
            wxMilliSleep(m_pauseMs);
    }
}

int GuiTaskQueue::getSize()
{
    wxCriticalSectionLocker lock(m_executorLock);
    return m_executors.getSize();
}

void GuiTaskQueue::setMain(GuiTaskQueue* queue)
{
    wxCriticalSectionLocker lock(mainLock());
    g_main = queue;
}

bool GuiTaskQueue::postToMain(GuiThreadExecutor* task)
{
    wxCriticalSectionLocker lock(mainLock());
    // On false the task still belongs to the caller, who has to delete it.
    if (!g_main)
        return false;
    g_main->execute(task);
    return true;
}

bool GuiTaskQueue::removeFromMain(GuiThreadExecutor* task)
{
    wxCriticalSectionLocker lock(mainLock());
    return g_main && g_main->executeRemove(task);
}
