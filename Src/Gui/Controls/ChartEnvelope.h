// Where the lowest and the highest value of each run of a long series lie,
// in runs of 16, 256, 4096, ... points, so that a chart finds the extremes of
// a pixel column, or of the whole series, without reading every point.
//
// The owner of the values keeps it up to date: points set one after the
// other are summarised as they arrive (a run when its last point comes), a
// point changed behind that cursor moves the cursor back to it, and extend()
// summarises what is still missing before a drawing.
#pragma once

#include "Foundation/BulkMemory.h"

#include <cstdint>
#include <vector>

namespace chart {

class Envelope
{
public:
    // Extremes of a range: indexes of the first lowest and first highest
    // value (-1 when every value is missing), and whether a value is missing.
    struct Extremes
    {
        int low = -1;
        int high = -1;
        bool missing = false;
    };

    // Forgets every summary; the series holds n values.
    void reset(int n);
    int size() const { return m_size; }
    // Values from this index on are not summarised yet.
    int summarised() const { return m_done; }
    // The value at index changed: the summaries that cover it are dropped.
    void changed(int index);
    // The value at index was set: changed(index), then the cursor moves on
    // when the value is the next one in order. Inline, for the run of a
    // fill: only a value that completes a run is summarised out of line.
    void set(const double* values, int index)
    {
        if (index < m_done)
            changed(index);
        if (index != m_done)
            return;
        if ((index & (Width - 1)) != Width - 1 && index < m_size) {
            ++m_done;
            return;
        }
        extend(values, index + 1);
    }
    // Summarises values [summarised(), end).
    void extend(const double* values, int end);
    // The extremes of values [begin, end) of the series the summaries were
    // made of; values after summarised() are read one by one.
    Extremes extremes(const double* values, int begin, int end) const;

private:
    static constexpr int Bits = 4; // 16 runs of a level make one of the next
    static constexpr int Width = 1 << Bits;
    struct Run
    {
        int32_t low;
        int32_t high;
        bool missing;
    };
    void add(Extremes& e, const double* values, const Run& run) const;
    void addPoint(Extremes& e, const double* values, int i) const;
    std::vector<BulkVector<Run>> m_levels; // level k: runs of 16^(k+1) values
    int m_size = 0;
    int m_done = 0;
};

} // namespace chart
