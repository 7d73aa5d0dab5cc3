// A manual-reset event: threads wait on it until another thread sets it; it
// stays set until ResetEvent.
#pragma once

#include <pthread.h>

class VlxEvent
{
public:
    VlxEvent();
    ~VlxEvent();

    void SetEvent();
    void ResetEvent();
    // Waits until the event is set; true.
    bool WaitForEvent();
    // Waits at most ms milliseconds (on the monotonic clock, so a change of
    // the wall clock neither shortens nor stretches the wait): true when the
    // event was set, false at the time-out.
    bool WaitForEvent(unsigned int ms);

private:
    VlxEvent(const VlxEvent&) = delete;
    VlxEvent& operator=(const VlxEvent&) = delete;

    bool m_set = false;
    pthread_cond_t m_cond;
    pthread_mutex_t m_mutex;
};
