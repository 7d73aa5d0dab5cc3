// The hand writer while the PostgreSQL server restarts under it. The test
// restarts the whole test server, so it runs alone.
#include "PgSupport.h"
#include "FreshSettings.h"
#include "HandWriterSupport.h"

#include "Database/ConnectionManager.h"
#include "Import/HandHistoryDatabaseImport.h"

#include "TestServer.h"

using namespace writertest;

namespace {


class HandWriterRestart : public FreshSettings
{
};

} // namespace

// A batch whose statements are on their way when the server goes away is
// rolled back and sent again; every hand is reported once, and no hand is
// stored in part.
TEST_F(HandWriterRestart, BatchInFlightIsSentAgainAfterARestart)
{
    VLTEST_REQUIRE_PG();
    if (!getenv("VL_PG_CTL"))
        GTEST_SKIP() << "no pg_ctl for the test server (run scripts/test)";
    vltest::PgTestDatabase db;
    wxString name = dbtest::addDatabase("WriterRestart", db.name());

    int imported = 0, failed = 0, other = 0;
    std::vector<std::string> errors;
    {
        HandHistoryDatabaseImport writer(false);
        HandMaker maker;
        writer.listenTo(&maker.model, &maker.parser, name, name);
        wxString err;
        ASSERT_TRUE(writer.processBegin(1, err)) << err;
        auto collect = [&]() {
            for (;;)
            {
                wxString text;
                int code = writer.checkResults(text);
                if (code == 1)
                    return;
                if (code == 2)
                    ++imported;
                else if (code == 3)
                {
                    ++failed;
                    errors.push_back(text.utf8_string());
                }
                else
                    ++other;
            }
        };
        for (const char* handNo : {"7001", "7002", "7003"})
        {
            wxString text;
            EXPECT_EQ(writer.process(maker.hand(spec(handNo)), text), 2);
        }
        // The first call sends the batch; its last statements are still on
        // their way when the server goes away.
        EXPECT_FALSE(writer.isFlushed());
        ASSERT_TRUE(restartTestServer());
        for (int guard = 0; guard < 100000 && !writer.isFlushed(); ++guard)
            collect();
        collect();

        // The import goes on with the next hand.
        wxString text;
        EXPECT_EQ(writer.process(maker.hand(spec("7004")), text), 2);
        for (int guard = 0; guard < 100000 && !writer.isFlushed(); ++guard)
            collect();
        collect();
        EXPECT_TRUE(writer.processEnd(err)) << err;
    }
    EXPECT_EQ(imported + failed, 4);
    EXPECT_EQ(other, 0);
    EXPECT_GE(imported, 1);
    for (const std::string& e : errors)
        EXPECT_NE(e.find("Hand #"), std::string::npos) << e;
    EXPECT_EQ(db.scalar("SELECT count(*) FROM holdem_hand_summary"), std::to_string(imported));
    EXPECT_EQ(db.scalar("SELECT count(*) FROM holdem_hand_player_statistics"), std::to_string(imported * 3));
    EXPECT_EQ(db.scalar("SELECT count(*) FROM holdem_hand_player_detail"), std::to_string(imported * 3));
    EXPECT_EQ(db.scalar("SELECT count(*) FROM holdem_hand_summary WHERE hand_no = 7004"), "1");
    ConnectionManager::inst()->clearConnections(true);
}
