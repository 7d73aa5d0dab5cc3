/*
 * Projects the end of a run from the average pace so far and keeps it in m_end between calls, so
 * that a later update moves that end toward the new projection instead of replacing it.
 */
#include "Import/RemainingTime.h"

int64_t RemainingTime::update(int64_t now, int64_t elapsed, int64_t done, int64_t total)
{
    if (done <= 0)
        return -1;
    const bool firstWorkDone = elapsed >= 1000 && done * 20 >= total;
    if (elapsed < 15000 && !firstWorkDone)
        return -1;
    // Whole ms per unit, truncated; the 2 s cover the run's end.
    const int64_t perUnit = elapsed / done;
    // With now 100000, elapsed 20000 and 30 of 100 units done, perUnit is 666 and the target
    // 100000 + 70 * 666 + 2000 = 148620.
    const int64_t target =
        now + static_cast<int64_t>(static_cast<double>(total - done) * static_cast<double>(perUnit) + 2000.0);
    if (m_end == -1) {
        if (target == 0)
            return -1;
        m_end = target;
    } else {
        m_end = smoothEnd(m_end, target);
    }
    const int64_t left = m_end - now;
    return left < 0 ? -1 : left;
}

int64_t RemainingTime::smoothEnd(int64_t shown, int64_t target)
{
    // The difference is taken anew for each stage: 16,500 moves by 10,000, 5,000 and 1,000, which
    // leaves 500.
    int64_t d = target - shown;
    if (d > 1000000)
        shown += 1000000;
    else if (d > 100000)
        shown += 100000;
    else if (d > 10000)
        shown += 10000;
    else if (d < -1000000)
        shown -= 1000000;
    else if (d < -100000)
        shown -= 100000;
    else if (d < -10000)
        shown -= 10000;
    d = target - shown;
    if (d > 5000)
        shown += 5000;
    else if (d < -5000)
        shown -= 5000;
    d = target - shown;
    if (d > 1000)
        shown += 1000;
    else if (d < -1000)
        shown -= 1000;
    return shown;
}
