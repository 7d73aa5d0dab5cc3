// Checks the test harness itself: the temporary HOME and the per-test
// PostgreSQL database that every database test relies on.
#include "TestSupport.h"

#include <cstdlib>
#include <unistd.h>

TEST(TestHarness, HomeIsATemporaryFolderOfItsOwn)
{
    const char* home = getenv("HOME");
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(std::string(home), vltest::homeDir());
    EXPECT_NE(std::string(home).find("vltest-home-"), std::string::npos);
}

TEST(TestHarness, EachTestGetsItsOwnDatabaseDroppedAfterwards)
{
    VLTEST_REQUIRE_PG();
    std::string name;
    {
        vltest::PgTestDatabase db(false);
        name = db.name();
        db.exec("CREATE TABLE t (x int); INSERT INTO t VALUES (42);");
        EXPECT_EQ(db.scalar("SELECT x FROM t"), "42");
        EXPECT_EQ(db.scalar("SELECT pg_encoding_to_char(encoding) FROM pg_database WHERE datname=current_database()"),
                  "SQL_ASCII");
    }
    vltest::PgTestDatabase other(false);
    EXPECT_EQ(other.scalar("SELECT count(*) FROM pg_database WHERE datname='" + name + "'"), "0");
}

// A death test's child is this program started again: it works in the HOME
// of the process that started it and leaves no folder of its own.
TEST(TestHarness, ADeathTestChildKeepsTheHomeOfItsParent)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child runs this body again from its start: the parent's HOME is
    // what the parent set, kept in the child.
    setenv("VLTEST_PARENT_HOME", vltest::homeDir().c_str(), 0);
    const std::string parent = getenv("VLTEST_PARENT_HOME");
    EXPECT_EXIT(_exit(vltest::homeDir() == parent && parent == getenv("HOME") ? 0 : 1), ::testing::ExitedWithCode(0),
                "");
    unsetenv("VLTEST_PARENT_HOME");
}

TEST(TestHarness, ItsProgramLeavesNoTemporaryFolderBehind)
{
    const std::vector<std::string> none;
    EXPECT_EQ(vltest::leftBehindByThisProgram({"--gtest_list_tests"}), none);
    EXPECT_EQ(vltest::leftBehindByThisProgram({"--gtest_filter=TestHarness.ADeathTestChildKeepsTheHomeOfItsParent"}),
              none);
}
