/*
 * Builds the event from a flag guarded by a mutex, with a condition variable that wakes the
 * waiting threads when the flag is set.
 */
#include "Foundation/VlxEvent.h"

#include <ctime>

VlxEvent::VlxEvent()
{
    pthread_condattr_t attr;
    pthread_condattr_init(&attr);
    // Must be the clock that the timed wait reads for its deadline.
    pthread_condattr_setclock(&attr, CLOCK_MONOTONIC);
    pthread_cond_init(&m_cond, &attr);
    pthread_condattr_destroy(&attr);
    pthread_mutex_init(&m_mutex, nullptr);
}

VlxEvent::~VlxEvent()
{
    pthread_cond_destroy(&m_cond);
    pthread_mutex_destroy(&m_mutex);
}

void VlxEvent::SetEvent()
{
    pthread_mutex_lock(&m_mutex);
    m_set = true;
    pthread_cond_broadcast(&m_cond);
    pthread_mutex_unlock(&m_mutex);
}

void VlxEvent::ResetEvent()
{
    pthread_mutex_lock(&m_mutex);
    m_set = false;
    pthread_mutex_unlock(&m_mutex);
}

bool VlxEvent::WaitForEvent()
{
    pthread_mutex_lock(&m_mutex);
    // A wait may return without a signal, so the flag decides.
    while (!m_set)
        pthread_cond_wait(&m_cond, &m_mutex);
    pthread_mutex_unlock(&m_mutex);
    return true;
}

bool VlxEvent::WaitForEvent(unsigned int ms)
{
    timespec deadline;
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += ms / 1000;
    deadline.tv_nsec += static_cast<long>(ms % 1000) * 1000000L;
    // Carries whole seconds: 600 ms past a second plus 1500 ms gives 1100000000 ns, hence one more
    // second and 100000000 ns.
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += deadline.tv_nsec / 1000000000L;
        deadline.tv_nsec %= 1000000000L;
    }
    pthread_mutex_lock(&m_mutex);
    while (!m_set) {
        if (pthread_cond_timedwait(&m_cond, &m_mutex, &deadline) != 0)
            break;
    }
    // Read under the lock, so an event set right at the deadline still counts.
    bool set = m_set;
    pthread_mutex_unlock(&m_mutex);
    return set;
}
