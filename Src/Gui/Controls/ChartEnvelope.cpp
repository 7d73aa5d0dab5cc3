/*
 * Finds the lowest and highest value in any index range of a long series from a pyramid of
 * summaries. reset() sizes the levels, extend() fills them in index order as the cursor m_done
 * advances, and changed() cuts both levels and cursor back. extremes() then joins whole runs with
 * single values at the uneven ends. Runs hold indexes, not values, so the array passed in must be
 * the one the summaries were made from.
 */
#include "Gui/Controls/ChartEnvelope.h"

#include "Gui/Controls/Chart.h"

#include <algorithm>

namespace chart {

void Envelope::reset(int n)
{
    m_size = std::max(0, n);
    m_done = 0;
    m_levels.clear();
    // A level exists only when one full run of it fits: 5000 values give levels of 312, 19 and 1
    // runs, and fewer than 16 values give none.
    for (long long runs = m_size >> Bits; runs > 0; runs >>= Bits) {
        m_levels.emplace_back();
        m_levels.back().reserve(size_t(runs));
    }
}

void Envelope::changed(int index)
{
    if (index < 0 || index >= m_done)
        return;
    m_done = index;
    // Runs that reach the changed value go; the earlier ones stay.
    for (size_t k = 0; k < m_levels.size(); ++k) {
        // For index 300, the first level keeps 18 runs (values 0 to 287) and the second keeps one
        // (0 to 255).
        const size_t kept = size_t(index) >> (Bits * (k + 1));
        if (m_levels[k].size() > kept)
            m_levels[k].resize(kept);
    }
}

void Envelope::addPoint(Extremes& e, const double* values, int i) const
{
    const double v = values[i];
    if (isNoValue(v)) {
        e.missing = true;
        return;
    }
    if (e.low < 0) {
        e.low = e.high = i;
        return;
    }
    // Strict comparisons keep the earlier index on a tie, as long as points arrive in ascending
    // order.
    if (v < values[e.low])
        e.low = i;
    if (v > values[e.high])
        e.high = i;
}

void Envelope::add(Extremes& e, const double* values, const Run& run) const
{
    e.missing = e.missing || run.missing;
    if (run.low < 0)
        return;
    if (e.low < 0) {
        e.low = run.low;
        e.high = run.high;
        return;
    }
    if (values[run.low] < values[e.low])
        e.low = run.low;
    if (values[run.high] > values[e.high])
        e.high = run.high;
}

void Envelope::extend(const double* values, int end)
{
    end = std::min(end, m_size);
    while (m_done < end) {
        const int i = m_done++;
        if ((i & (Width - 1)) != Width - 1)
            continue;
        // The last value of a run of the first level: that run, and every
        // run of a higher level it completes.
        Extremes e;
        // The whole run is read here because set() moves the cursor over its earlier values
        // without looking at them.
        for (int j = i + 1 - Width; j <= i; ++j)
            addPoint(e, values, j);
        m_levels[0].push_back(Run{e.low, e.high, e.missing});
        for (size_t k = 1; k < m_levels.size(); ++k) {
            const size_t below = m_levels[k - 1].size();
            if (below % Width != 0)
                break;
            Extremes up;
            for (size_t j = below - Width; j < below; ++j)
                add(up, values, m_levels[k - 1][j]);
            m_levels[k].push_back(Run{up.low, up.high, up.missing});
        }
    }
}

Envelope::Extremes Envelope::extremes(const double* values, int begin, int end) const
{
    Extremes e;
    begin = std::max(0, begin);
    end = std::min(end, m_size);
    int i = begin;
    while (i < end) {
        // The largest summarised run that starts here and ends in the range.
        bool taken = false;
        // Widest first. For [10, 300): 10 to 15 singly, 17 runs of 16 up to 287, then 12 single
        // values.
        for (size_t k = m_levels.size(); k-- > 0;) {
            const int shift = Bits * int(k + 1);
            const long long width = 1LL << shift;
            if ((i & (width - 1)) != 0 || i + width > end)
                continue;
            const size_t run = size_t(i) >> shift;
            if (run >= m_levels[k].size())
                continue;
            add(e, values, m_levels[k][run]);
            i += int(width);
            taken = true;
            break;
        }
        if (!taken)
            addPoint(e, values, i++);
    }
    return e;
}

} // namespace chart
