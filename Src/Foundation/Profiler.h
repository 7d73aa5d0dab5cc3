// The program clock and named timing sections.
//
// The clock is monotonic: it counts from the whole second in which the
// program started (Profiler::init) and neither wraps nor jumps when the wall
// clock is changed. wxGetTime() gives it in 64-bit milliseconds.
#pragma once

#include "Foundation/Array.h"

#include <wx/string.h>
#include <wx/thread.h>

#include <cstdint>

class Profiler
{
public:
    // Records the start of the clock; later calls keep the first start.
    static void init();
    // Seconds since the whole second in which the program started.
    static double time();
    // The current time of day in seconds with microseconds.
    static double tick();
    // Tests: moves the program clock forward, so that time-outs can be
    // tested without waiting for them.
    static void advanceForTests(double seconds);
    // A duration as text ("1.50m", "2.50s", "250ms", "0.5000ms").
    static wxString format(double seconds);

    // Logs every live section's figures and resets them.
    static void flush();

    explicit Profiler(wxString name);
    ~Profiler();

    void begin();
    void end();
    void flushInfo();

private:
    Profiler(const Profiler&) = delete;
    Profiler& operator=(const Profiler&) = delete;

    static Array<Profiler*> m_profiles;
    static wxCriticalSection m_profiles_cs;

    wxString m_name;
    double m_seconds = 0;
    int m_runs = 0;
    double m_start = 0;
    wxCriticalSection m_cs;
};

// The program clock in milliseconds.
int64_t wxGetTime();
