// Scoped attempt to lock a wxMutex, retrying every millisecond for at most
// the given time; unlocks on destruction when it got the lock.
#pragma once

#include <wx/thread.h>

class wxMutexLockerTry
{
public:
    wxMutexLockerTry(wxMutex& mutex, long ms);
    ~wxMutexLockerTry();

    bool isLocked() const { return m_locked; }

private:
    wxMutexLockerTry(const wxMutexLockerTry&) = delete;
    wxMutexLockerTry& operator=(const wxMutexLockerTry&) = delete;

    wxMutex& m_mutex;
    bool m_locked = false;
};
