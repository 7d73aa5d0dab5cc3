// The auto-import of hands played one at a time when the connection goes
// while a hand's COMMIT is not answered: the hand waits, its sessions counting it, until the database
// says whether it was stored; stored, it counts as imported, not stored, it
// is written again. Either way every hand is stored once and its sessions
// count it once.
#include "FreshSettings.h"
#include "LiveStarsImport.h"
#include "StoredRowsCheck.h"

#include "Import/AutoImporter.h"
#include "Import/HandHistoryDatabaseImport.h"

#include <atomic>

namespace {

class LiveUnansweredCommit : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        VLTEST_REQUIRE_PG();
        AutoImporter::setRetryWaitsForTests(50, 200);
    }
    void TearDown() override
    {
        HandHistoryDatabaseImport::setCommitHookForTests(nullptr);
        HandHistoryDatabaseImport::setWaitBoundForTests(120000);
        AutoImporter::setRetryWaitsForTests(500, 5000);
    }
};

TEST_F(LiveUnansweredCommit, TheHandIsStoredOnceAndItsSessionsCountItOnce)
{
    for (const bool committed : {false, true}) {
        SCOPED_TRACE(committed ? "the COMMIT was carried out" : "the COMMIT never reached the server");
        // Each hand is a batch of its own: the sixth COMMIT is hand 100005's.
        std::atomic<int> commits{0};
        HandHistoryDatabaseImport::setCommitHookForTests([&commits, committed](bool answered) {
            if (answered == committed && ++commits == 6)
                throw ConnectionLostException("Connection Lost to Database: gone");
        });
        vltest::TempDir prefs, folder;
        vltest::LiveStarsImport live(prefs.path(), {folder.path()}, "LiveCommit");
        live.begin();
        // Played one at a time: each hand is written as it comes.
        for (int i = 0; i < 20; ++i) {
            vltest::appendToFile(folder.file("table.txt"), vltest::starsCashHand(100000 + i, 1, i));
            live.waitUntil([&] { return live.stored() > i; }, 10000);
        }
        EXPECT_TRUE(live.waitForStored(20)) << live.allSaid();
        live.stop();
        HandHistoryDatabaseImport::setCommitHookForTests(nullptr);

        EXPECT_EQ(live.storedNumbers(), vltest::handNumbers(100000, 20));
        const vltest::LiveStarsImport::Counts counts = live.counts();
        EXPECT_EQ(counts.imported, 20);
        EXPECT_EQ(counts.errors, 0);
        EXPECT_EQ(counts.duplicates, 0);
        EXPECT_TRUE(live.said("PokerStars: Connection Lost to Database: gone (Line #")) << live.allSaid();
        EXPECT_TRUE(live.said("): whether hand #100005 was stored is not known (its COMMIT was not answered)"))
            << live.allSaid();
        EXPECT_TRUE(live.said("PokerStars: The database can be reached again: auto-import goes on.")) << live.allSaid();
        EXPECT_FALSE(live.said("Warning:")) << "nothing is left in doubt\n" << live.allSaid();
        EXPECT_STORED_ROWS_CONSISTENT(live.db->conninfo());
    }
}

// A batch whose COMMIT outlives the writer's waits (and the wait after its
// cancel) leaves its hand behind: the hand model goes on to the next hands.
// Its connection is lost after all, while no hand is being written or as
// the next one is: that earlier hand, which nothing writes again, counts as
// not stored, with its number, instead of being left in doubt; the hands
// after it are stored.
TEST_F(LiveUnansweredCommit, AHandLeftBehindByItsLostBatchCountsAsNotStored)
{
    HandHistoryDatabaseImport::setWaitBoundForTests(1500);
    std::atomic<int> commits{0};
    std::atomic<bool> lost{false};
    HandHistoryDatabaseImport::setCommitHookForTests([&commits, &lost](bool answered) {
        if (answered || ++commits != 6)
            return;
        wxMilliSleep(4000);
        lost = true;
        throw ConnectionLostException("Connection Lost to Database: gone");
    });
    vltest::TempDir prefs, folder;
    vltest::LiveStarsImport live(prefs.path(), {folder.path()}, "LiveBusy");
    live.begin();
    // Played one at a time, each hand written as it comes; the next four
    // come at once.
    for (int i = 0; i < 6; ++i) {
        vltest::appendToFile(folder.file("table.txt"), vltest::starsCashHand(100000 + i, 1, i));
        live.waitUntil([&] { return live.stored() > i || lost.load(); }, 10000);
    }
    ASSERT_TRUE(live.waitUntil([&] { return lost.load(); }, 30000)) << live.allSaid();
    vltest::appendToFile(folder.file("table.txt"), vltest::starsCashHands(100006, 4, 1));
    EXPECT_TRUE(live.waitForStored(9)) << live.allSaid();
    live.stop();
    HandHistoryDatabaseImport::setCommitHookForTests(nullptr);

    EXPECT_EQ(live.storedNumbers(), vltest::handNumbers(100000, 5) + vltest::handNumbers(100006, 4));
    const vltest::LiveStarsImport::Counts counts = live.counts();
    EXPECT_EQ(counts.imported, 9);
    EXPECT_EQ(counts.errors, 1);
    EXPECT_TRUE(live.said("PokerStars: Unable to import hand (#100005). Reason: the database could not be reached."))
        << live.allSaid();
    EXPECT_FALSE(live.said("Warning:")) << "nothing is left in doubt\n" << live.allSaid();
    EXPECT_STORED_ROWS_CONSISTENT(live.db->conninfo());
}

} // namespace
