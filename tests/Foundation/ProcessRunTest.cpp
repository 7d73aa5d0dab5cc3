// Running a program by argument vector: each argument reaches it unchanged
// (no shell reads it), the environment is ours with the caller's removals
// and additions, both outputs are collected apart or together, and the
// outcome tells a program that ran from one that could not start.
#include "TestSupport.h"

#include "Foundation/ProcessRun.h"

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
