// Running a program by argument vector: each argument reaches it unchanged
// (no shell reads it), the environment is ours with the caller's removals
// and additions, both outputs are collected apart or together, and the
// outcome tells a program that ran from one that could not start.
#include "TestSupport.h"

#include "Foundation/ProcessRun.h"

#include <chrono>
#include <cstdlib>
#include <string>

TEST(ProcessRun, ArgumentsAndEnvironmentReachTheChildAsGiven)
{
    setenv("VLTEST_KEEP", "kept", 1);
    setenv("VLTEST_DROP_A", "a", 1);
    setenv("PGPASSWORD", "from-our-environment", 1);
    ProcessRun::Spec spec;
    // The script prints its arguments one per line, then three variables,
    // and writes a line on its error output.
    spec.argv = {"/bin/sh", "-c",
                 "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; "
                 "printf '%s|%s|%s\\n' \"$VLTEST_KEEP\" \"${VLTEST_DROP_A-unset}\" \"$PGPASSWORD\"; "
                 "echo warn >&2; exit 3",
                 "sh", "a b", "'; rm -rf /tmp/x; '", "$HOME", "dbname='x=y'", "-leading"};
    spec.removeEnv = {"VLTEST_DROP*", "PGPASSWORD"};
    spec.addEnv = {"PGPASSWORD=child only"};
    ProcessRun::Result result = ProcessRun::run(spec);
    unsetenv("VLTEST_KEEP");
    unsetenv("VLTEST_DROP_A");
    unsetenv("PGPASSWORD");
    ASSERT_TRUE(result.started);
    EXPECT_EQ(3, result.exitCode);
    EXPECT_EQ("[a b]\n['; rm -rf /tmp/x; ']\n[$HOME]\n[dbname='x=y']\n[-leading]\nkept|unset|child only\n",
              result.output);
    EXPECT_EQ("warn\n", result.errorOutput);

    spec.mergeOutputs = true;
    spec.argv = {"/bin/sh", "-c", "echo one; echo two >&2; echo three"};
    result = ProcessRun::run(spec);
    EXPECT_EQ(0, result.exitCode);
    EXPECT_EQ("one\ntwo\nthree\n", result.output);
    EXPECT_EQ("", result.errorOutput);
}

TEST(ProcessRun, AProgramThatCannotStartIsToldFromOneThatFailed)
{
    vltest::TempDir dir;
    vltest::writeFile(dir.file("not-executable"), "#!/bin/sh\nexit 0\n");
    for (const std::string& program : {dir.file("missing"), dir.file("not-executable"), dir.path()}) {
        ProcessRun::Spec spec;
        spec.argv = {program};
        ProcessRun::Result result = ProcessRun::run(spec);
        EXPECT_FALSE(result.started) << program;
        EXPECT_EQ(-1, result.exitCode) << program;
    }
    // A large output on both pipes at once does not stall the run.
    ProcessRun::Spec spec;
    int idles = 0;
    spec.idle = [&] { ++idles; };
    spec.argv = {"/bin/sh", "-c", "i=0; while [ $i -lt 2000 ]; do echo xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx; "
                                  "echo yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy >&2; i=$((i+1)); done; sleep 0.1"};
    ProcessRun::Result result = ProcessRun::run(spec);
    EXPECT_EQ(0, result.exitCode);
    EXPECT_EQ(2000u * 43, result.output.size());
    EXPECT_EQ(2000u * 43, result.errorOutput.size());
    EXPECT_GT(idles, 0);
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), ProcessRun::lines("a\r\n\nb\nc"));
}

// A stop ends a program that would run for ever: at once where it ends on
// SIGTERM, and two seconds later where it ignores it; what it wrote before
// is kept, and the result says it was stopped.
TEST(ProcessRun, AStopEndsTheProgramEvenOneThatIgnoresTheRequest)
{
    const struct
    {
        const char* what;
        const char* script;
        long long atMostMs;
    } cases[] = {
        {"ends on request", "echo started; exec sleep 600", 1500},
        {"ignores the request", "trap '' TERM; echo started; while :; do sleep 1; done", 6000},
    };
    for (const auto& c : cases) {
        ProcessRun::Spec spec;
        spec.argv = {"/bin/sh", "-c", c.script};
        // The stop comes after ten rounds of the run (about 200 ms), once
        // the program runs.
        int asked = 0;
        spec.stop = [&asked] { return ++asked > 10; };
        const auto start = std::chrono::steady_clock::now();
        const ProcessRun::Result result = ProcessRun::run(spec);
        const long long ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        EXPECT_TRUE(result.stopped) << c.what;
        EXPECT_EQ(-1, result.exitCode) << c.what;
        EXPECT_LT(ms, c.atMostMs) << c.what;
        EXPECT_EQ("started\n", result.output) << c.what;
    }
}
