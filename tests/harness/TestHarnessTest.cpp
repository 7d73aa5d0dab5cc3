// Checks the test harness itself: the temporary HOME and the per-test
// PostgreSQL database that every database test relies on.
#include "TestSupport.h"

#include <cstdlib>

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
