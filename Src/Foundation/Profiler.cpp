/*
 * Reads elapsed time from the steady clock and keeps a registry of named timing sections measured
 * with it. A section joins the shared list when constructed and leaves it when destroyed; in
 * between, begin and end gather its time and run count, and flush walks the list to log and reset
 * the figures. One lock guards the list and another in each section guards its figures; flush
 * takes them in that order.
 */
#include "Foundation/Profiler.h"

#include "Foundation/Log.h"

#include <atomic>
#include <chrono>
#include <sys/time.h>

namespace {

struct ClockStart
{
    std::chrono::steady_clock::time_point steady;
    double fraction; // the sub-second part of the time of day at the start
};

ClockStart makeStart()
{
    timeval now;
    gettimeofday(&now, nullptr);
    // A start a quarter of the way into a wall-clock second stores 0.25, so time() begins near
    // 0.25 rather than 0.
    return ClockStart{std::chrono::steady_clock::now(), now.tv_usec / 1000000.0};
}

// Built at the first reading or at init(), whichever comes first, so the
// clock never goes back.
const ClockStart& clockStart()
{
    static const ClockStart start = makeStart();
    return start;
}

// Nanoseconds that tests moved the clock forward.
std::atomic<long long> g_testAdvance{0};

} // namespace

Array<Profiler*> Profiler::m_profiles;
wxCriticalSection Profiler::m_profiles_cs;

void Profiler::init()
{
    clockStart();
}

double Profiler::time()
{
    const ClockStart& start = clockStart();
    std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start.steady;
    return elapsed.count() + start.fraction + g_testAdvance.load() / 1e9;
}

void Profiler::advanceForTests(double seconds)
{
    // Zero and negative steps are ignored, so a test cannot turn the clock back.
    if (seconds > 0)
        g_testAdvance += static_cast<long long>(seconds * 1e9);
}

double Profiler::tick()
{
    timeval now;
    gettimeofday(&now, nullptr);
    return now.tv_sec + now.tv_usec / 1000000.0;
}

int64_t wxGetTime()
{
    return static_cast<int64_t>(Profiler::time() * 1000.0);
}

wxString Profiler::format(double seconds)
{
    // The limits are exclusive: exactly 60 gives "60.00s" and exactly 1 gives "1000ms".
    if (seconds > 60)
        return wxString::Format("%.2fm", seconds / 60);
    if (seconds > 1)
        return wxString::Format("%.2fs", seconds);
    if (seconds > 0.001)
        return wxString::Format("%.fms", seconds * 1000);
    return wxString::Format("%.4fms", seconds * 1000);
}

Profiler::Profiler(wxString name) : m_name(name)
{
    wxCriticalSectionLocker lock(m_profiles_cs);
    m_profiles.append(this);
}

Profiler::~Profiler()
{
    wxCriticalSectionLocker lock(m_profiles_cs);
    for (int i = 0; i < m_profiles.getSize(); ++i)
        if (m_profiles.access(i) == this) {
            m_profiles.remove(i);
            break;
        }
}

void Profiler::begin()
{
    wxCriticalSectionLocker lock(m_cs);
    m_start = time();
}

void Profiler::end()
{
    wxCriticalSectionLocker lock(m_cs);
    m_seconds += time() - m_start;
    ++m_runs;
}

void Profiler::flush()
{
    // Held for the whole walk, so a section's destructor waits until its flushInfo is done.
    wxCriticalSectionLocker lock(m_profiles_cs);
    for (int i = 0; i < m_profiles.getSize(); ++i)
        m_profiles.access(i)->flushInfo();
}

void Profiler::flushInfo()
{
    wxCriticalSectionLocker lock(m_cs);
    // A section that never ran reports an average of 0 rather than "nan".
    double average = m_runs > 0 ? m_seconds / m_runs : 0.0;
    logMessage("Profiler", wxString::Format("Section: %s Times: %d; Avg Exec Time: %.8f",
                                            m_name, m_runs, average));
    // m_start is left alone, so a run in progress counts in full in the next report.
    m_seconds = 0;
    m_runs = 0;
}
