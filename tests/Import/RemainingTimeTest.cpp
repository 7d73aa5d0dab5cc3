// The remaining time the import window and the setup wizard show: when the
// first estimate comes, what it says, and how later ones move it.
#include "Import/RemainingTime.h"

#include <gtest/gtest.h>

namespace {

// A run started at 0 on a clock read as now.
struct Step
{
    int64_t now;
    int64_t done;
    int64_t left; // -1: no estimate
};

std::vector<int64_t> run(int64_t total, const std::vector<Step>& steps)
{
    RemainingTime remaining;
    std::vector<int64_t> out;
    for (const Step& s : steps)
        out.push_back(remaining.update(s.now, s.now, s.done, total));
    return out;
}

} // namespace

TEST(RemainingTime, TheFirstEstimateComesWithTheFirstWorkOrAfterFifteenSeconds)
{
    struct Case
    {
        const char* what;
        int64_t total;
        std::vector<Step> steps;
    } cases[] = {
        {"nothing done: no estimate, however long", 100, {{20000, 0, -1}}},
        {"a twentieth done after 2 s: 2 s for 5 units, 95 more and 2 s", 100, {{2000, 5, 95 * 400 + 2000}}},
        {"less than a twentieth before 15 s", 100, {{2000, 4, -1}, {14999, 4, -1}}},
        {"15 s with any work done", 100, {{15000, 1, 99 * 15000 + 2000}}},
        {"a twentieth in the first second waits for the second", 100, {{999, 50, -1}, {1000, 50, 50 * 20 + 2000}}},
        // The setup wizard's first import: 141 files, 8 done in 2 s.
        {"many small files", 141, {{2000, 8, 133 * 250 + 2000}}},
    };
    for (const Case& c : cases) {
        std::vector<int64_t> expected;
        for (const Step& s : c.steps)
            expected.push_back(s.left);
        EXPECT_EQ(run(c.total, c.steps), expected) << c.what;
    }
}

TEST(RemainingTime, LaterEstimatesMoveTheShownEndInStepsUntilReset)
{
    RemainingTime remaining;
    // 20 s for 20 of 100 units: 80 s more and 2 s, the run ending at 102 s.
    EXPECT_EQ(remaining.update(20000, 20000, 20, 100), 82000);
    EXPECT_EQ(remaining.end(), 102000);
    // Twice as fast from here (the raw end 62 s sooner) moves the end by
    // 10,000 + 5,000 + 1,000 ms only.
    EXPECT_EQ(remaining.update(21000, 21000, 42, 100), 102000 - 16000 - 21000);
    // Past the shown end: no estimate rather than a negative time.
    EXPECT_EQ(remaining.update(200000, 200000, 99, 100), -1);
    remaining.reset();
    EXPECT_EQ(remaining.end(), -1);
    EXPECT_EQ(remaining.update(1000, 1000, 50, 100), 50 * 20 + 2000) << "taken over whole after a reset";
}
