// The processor time of the calling thread, for the benchmark programs: on a
// shared machine the wall clock also counts the waits for a core.
#pragma once

#include <ctime>

// In milliseconds.
inline double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}
