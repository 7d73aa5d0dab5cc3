// The report control while the server goes away in the middle of a load: the
// load ends with a red text and no rows, nothing hangs, and once the server
// is back the next load fills the grid.
#include "../QueryReportTestUtil.h"

#include "TestServer.h"

using namespace reporttest;

namespace {

// Starts the server again however the test ends, so the fixture can drop
// its database.
struct ServerBack
{
    ~ServerBack()
    {
        if (!testServerControl("status"))
            testServerControl("start");
    }
};

class ReportServerStop : public ReportFixture
{
};

TEST_F(ReportServerStop, AServerStoppedMidLoadShowsARedTextAndTheNextLoadWorks)
{
    if (!getenv("VL_PG_CTL"))
        GTEST_SKIP() << "needs the server of the test command (VL_PG_CTL)";
    ServerBack back;
    ReportFrame f;
    wxString err;
    ASSERT_TRUE(f.control->setQuery("Series", err)) << err;
    ASSERT_TRUE(f.control->load(m_database, values({"3", "30"}), err, false, true)) << err;
    pumpFor(1000); // the statement sleeps on the server
    ASSERT_TRUE(testServerControl("stop", "fast"));
    const bool ended = pumpUntil([&] { return f.control->isLoaded(); }, 30000);
    ASSERT_TRUE(testServerControl("start"));
    ASSERT_TRUE(ended) << "the load ends while the server is down";
    EXPECT_TRUE(f.grid->getEmptyText().StartsWith("{CLR:FF0000}")) << f.grid->getEmptyText();
    EXPECT_EQ(f.grid->getRowCount(), 0);
    pumpFor(400);
    EXPECT_EQ(f.loaded, 0) << "a failed load ends without the signal";

    ASSERT_TRUE(f.control->load(m_database, values({"2", "0"}), err, false, true)) << err;
    ASSERT_TRUE(f.waitLoaded());
    EXPECT_EQ(f.grid->getRowCount(), 2);
    EXPECT_EQ(f.grid->getEmptyText(), "");
}

} // namespace
