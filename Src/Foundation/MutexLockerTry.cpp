/*
 * Locks a mutex within a time limit; the first try precedes the time check, so ms of zero or less
 * gives one try.
 */
#include "Foundation/MutexLockerTry.h"

#include "Foundation/Profiler.h"

#include <wx/utils.h>

wxMutexLockerTry::wxMutexLockerTry(wxMutex& mutex, long ms) : m_mutex(mutex)
{
    int64_t start = wxGetTime();
    while (!(m_locked = (m_mutex.TryLock() == wxMUTEX_NO_ERROR))) {
        if (ms <= 0 || wxGetTime() - start >= ms)
            break;
        wxMilliSleep(1);
    }
}

wxMutexLockerTry::~wxMutexLockerTry()
{
    if (m_locked)
        m_mutex.Unlock();
}
