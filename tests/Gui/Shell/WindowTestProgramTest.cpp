// The window test programs' own start and end: listing their tests (as
// ctest does before every run) needs no display and leaves no temporary
// HOME behind.
#include "TestSupport.h"

TEST(WindowTestProgram, ListingItsTestsLeavesNoTemporaryFolderBehind)
{
    EXPECT_EQ(vltest::leftBehindByThisProgram({"--gtest_list_tests"}), std::vector<std::string>());
}
