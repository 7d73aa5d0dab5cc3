// The import state's writer thread while the database server goes away and
// comes back. The test stops the whole test server, so it runs alone.
#include "PgSupport.h"
#include "FreshSettings.h"

#include "Import/DatabaseVariables.h"
#include "TestServer.h"

namespace {

using DatabaseVariables = HandHistoryDatabaseImport::DatabaseVariables;

class WriterThread : public FreshSettings
{
};

TEST_F(WriterThread, OutlivesTheServerGoingAwayAndDropsWhatFailed)
{
    VLTEST_REQUIRE_PG();
    if (!getenv("VL_PG_CTL"))
        GTEST_SKIP() << "no pg_ctl for the test server (run scripts/test)";
    vltest::PgTestDatabase db;
    db.exec("CREATE TABLE written(v int);");
    wxString name = dbtest::addDatabase("WriterThread", db.name());
    DatabaseVariables* vars = DatabaseVariables::get(name, nullptr, false);
    HandHistoryDatabase::hand_info hand;
    hand.game = "Holdem";
    vars->execute("INSERT INTO written VALUES (1);");
    vars->waitForEmpty();

    ASSERT_TRUE(testServerControl("stop"));
    vars->execute("INSERT INTO written VALUES (2);");
    int lost = vars->getTableID("Lost table", hand);
    vars->waitForEmpty();
    ASSERT_TRUE(testServerControl("start"));

    // The writer still runs: later statements arrive, and the table whose
    // row was lost is created again under a new id.
    vars->execute("INSERT INTO written VALUES (3);");
    int again = vars->getTableID("Lost table", hand);
    vars->waitForEmpty();
    EXPECT_NE(again, lost);
    DatabaseVariables::release(vars);
    EXPECT_EQ(db.scalar("SELECT string_agg(v::text, ',' ORDER BY v) FROM written;"), "1,3");
    EXPECT_EQ(db.scalar("SELECT id_table FROM holdem_table WHERE table_name = 'Lost table';"), std::to_string(again));
}

} // namespace
