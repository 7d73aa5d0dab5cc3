/*
 * Checks the program clock, the readable form of durations and the section log of Profiler. The
 * clock tests compare differences between readings, since one of them moves the shared clock by 30
 * days. The log test runs sections, flushes them and then reads the log file back.
 */
#include "TestSupport.h"

#include "Foundation/Log.h"
#include "Foundation/Options.h"
#include "Foundation/Profiler.h"

#include <regex>

#include <chrono>
#include <thread>

TEST(ProgramClock, CountsFromTheStartSecondAndAdvancesInMilliseconds)
{
    Profiler::init();
    double first = Profiler::time();
    EXPECT_GE(first, 0.0);
    int64_t a = wxGetTime();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    int64_t b = wxGetTime();
    EXPECT_GE(b - a, 195);
    EXPECT_LT(b - a, 1000);
    EXPECT_GE(Profiler::time(), first + 0.195);
    double wall = Profiler::tick();
    EXPECT_NEAR(wall, static_cast<double>(time(nullptr)), 2.0);
}

TEST(ProgramClock, TestsCanMoveItForwardOnly)
{
    int64_t before = wxGetTime();
    Profiler::advanceForTests(30 * 24 * 3600.0); // past where a 32-bit count wraps
    int64_t after = wxGetTime();
    // 30 days are 2,592,000,000 ms, more than the 2,147,483,647 a signed 32-bit value can hold, so
    // the product is computed in int64_t.
    EXPECT_GE(after - before, int64_t(30) * 24 * 3600 * 1000);
    Profiler::advanceForTests(-100.0);
    EXPECT_GE(wxGetTime(), after);
}

TEST(Profiler, FormatChoosesTheUnit)
{
    struct Case
    {
        double seconds;
        const char* text;
    };
    // The limits are exclusive: exactly 60 stays in seconds and exactly 1 stays in milliseconds.
    const Case cases[] = {
        {90, "1.50m"}, {2.5, "2.50s"}, {0.25, "250ms"}, {0.0005, "0.5000ms"}, {60, "60.00s"}, {1, "1000ms"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Profiler::format(c.seconds), c.text) << c.seconds;
}

TEST(Profiler, FlushLogsEachLiveSectionAndResetsIt)
{
    ApplicationOptions::setLoggingOverride(true);
    vlxLog::restart();
    {
        Profiler kept("Draw");
        {
            Profiler gone("Gone");
            gone.begin();
            gone.end();
        }
        kept.begin();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        kept.end();
        kept.begin();
        kept.end();
        Profiler::flush();
        // Finds the section still alive but without new runs, which gives the "Times: 0" line
        // checked below.
        Profiler::flush();
    }
    ApplicationOptions::setLoggingOverride(false);
    std::string log = vltest::readFile((vlxLog::folder() + "/Vantrel.log").utf8_string());
    vlxLog::restart();
    std::smatch m;
    ASSERT_TRUE(std::regex_search(log, m, std::regex(R"(\[Profiler\] Section: Draw Times: 2; Avg Exec Time: (\d+\.\d{8})\r\n)")))
        << log;
    // One run sleeps 20 ms and the other takes almost nothing, so the average is near 10 ms.
    EXPECT_GE(std::stod(m[1]), 0.009);
    EXPECT_NE(log.find("[Profiler] Section: Draw Times: 0; Avg Exec Time: 0.00000000\r\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("Gone"), std::string::npos);
}
