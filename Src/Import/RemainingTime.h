// The remaining time of an import run, shown by the import window and the
// setup wizard: estimated from the work done so far and smoothed, so that
// the time shown counts down steadily instead of jumping with every file.
#pragma once

#include <cstdint>

class RemainingTime
{
public:
    // Forgets the estimate (a new run, or one resumed after a pause).
    void reset() { m_end = -1; }
    // The moment (ms, the caller's clock) the run is expected to end; -1
    // while there is no estimate.
    int64_t end() const { return m_end; }

    // The time left at now, in ms, after elapsed ms of work that did done of
    // total units; -1 while there is no estimate. The first estimate waits
    // for the first twentieth of the work (after a second at least) or for
    // 15 seconds, whichever comes first: a few files tell the pace of the
    // rest.
    int64_t update(int64_t now, int64_t elapsed, int64_t done, int64_t total);

    // The shown end moved toward the new estimate in bounded steps: by at
    // most 1,006,000 ms, never for a difference of 1,000 ms or less.
    static int64_t smoothEnd(int64_t shown, int64_t target);

private:
    int64_t m_end = -1;
};
