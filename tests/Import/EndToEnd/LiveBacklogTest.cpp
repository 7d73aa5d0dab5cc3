// The auto-import of a file that comes with many hands at once (a client's
// history copied into a followed folder, or hands written while Vantrel was
// closed): the hands behind which more are waiting are written together, a
// batch at a time, and still told hand by hand; only the last one goes to
// the HUD, with its XML. Hands held back that a lost connection takes are
// read again from the file once the database is back.
#include "FreshSettings.h"
#include "LiveStarsImport.h"
#include "StoredRowsCheck.h"

#include "HandModel/HandHistoryDatabase.h"
#include "Import/AutoImporter.h"
#include "Import/HandHistoryDatabaseImport.h"
#include "Import/ImportServices.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace {

// The hands handed to table tracking, and whether each came with its XML.
std::mutex g_trackedLock;
std::vector<std::pair<std::string, bool>> g_tracked;

void trackHand(HandHistoryDatabase& hand)
{
    const HandHistoryDatabase::hand_info& info = hand.accessHandInfo();
    std::lock_guard<std::mutex> lock(g_trackedLock);
    g_tracked.emplace_back(info.hand_no.utf8_string(), info.hand_xml.Contains("<VL3Hand") &&
                                                          info.hand_xml.Contains("</VL3Hand>"));
}

std::vector<std::pair<std::string, bool>> tracked()
{
    std::lock_guard<std::mutex> lock(g_trackedLock);
    return g_tracked;
}

class LiveBacklog : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        VLTEST_REQUIRE_PG();
        AutoImporter::setRetryWaitsForTests(50, 200);
        {
            std::lock_guard<std::mutex> lock(g_trackedLock);
            g_tracked.clear();
        }
        importSetTrackingForTests(&trackHand);
    }
    void TearDown() override
    {
        importSetTrackingForTests(nullptr);
        HandHistoryDatabaseImport::setCommitHookForTests(nullptr);
        AutoImporter::setRetryWaitsForTests(500, 5000);
    }

    // How many status messages hold part.
    static int countSaid(vltest::LiveStarsImport& live, const wxString& part)
    {
        int count = 0;
        for (const wxString& m : live.messages())
            count += m.Contains(part) ? 1 : 0;
        return count;
    }
};

} // namespace

TEST_F(LiveBacklog, AFileThatComesAtOnceIsWrittenInBatchesAndToldHandByHand)
{
    const int kHands = 1000;
    std::atomic<int> commits{0};
    HandHistoryDatabaseImport::setCommitHookForTests([&commits](bool answered) {
        if (answered)
            ++commits;
    });
    vltest::TempDir prefs, folder, staging;
    vltest::LiveStarsImport live(prefs.path(), {folder.path()}, "LiveBacklog");
    live.begin();
    vltest::moveInWhole(staging.path(), folder.file("table.txt"), vltest::starsCashHands(100000, kHands, 1));
    ASSERT_TRUE(live.waitForStored(kHands)) << live.allSaid();

    EXPECT_EQ(live.storedNumbers(), vltest::handNumbers(100000, kHands));
    const vltest::LiveStarsImport::Counts counts = live.counts();
    EXPECT_EQ(counts.imported, kHands);
    EXPECT_EQ(counts.errors, 0);
    EXPECT_EQ(counts.duplicates, 0);
    // Written together: far fewer transactions than hands.
    EXPECT_LT(commits.load(), kHands / 20);
    // Each hand told once, with its own number and table.
    EXPECT_EQ(countSaid(live, "PokerStars: Hand Imported (#"), kHands) << live.allSaid();
    for (const long number : {100000L, 100001L, 100500L, 100998L, 100999L})
        EXPECT_EQ(countSaid(live, "PokerStars: Hand Imported (#" + std::to_string(number) + ") from Stop 1"), 1)
            << number;
    // Only the hand the table shows now goes to the HUD, with its XML.
    EXPECT_EQ(tracked(), (std::vector<std::pair<std::string, bool>>{{"100999", true}}));
    EXPECT_STORED_ROWS_CONSISTENT(live.db->conninfo());

    // The next hand played is written as it comes, and shown.
    vltest::appendToFile(folder.file("table.txt"), vltest::starsCashHand(101000, 1, kHands));
    EXPECT_TRUE(live.waitForStored(kHands + 1)) << live.allSaid();
    live.stop();
    const auto shown = tracked();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown.back(), std::make_pair(std::string("101000"), true));
    EXPECT_STORED_ROWS_CONSISTENT(live.db->conninfo());
}

// The connection goes as a batch of held hands is about to commit: nothing
// of that batch is stored, and no hand of it is called lost. Once the
// database can be reached the file is read again from its start: the hands
// stored before come back as duplicates, the others are stored, each once.
// The file comes whole (moved in): one seen half written would have the
// last hand of what was seen written at once, with the hands before it, and
// fewer hands would be stored before the loss. The file's five batches are
// written as they fill, the last one as the file ends: the loss comes at the
// first batch's commit, in the middle and at the last.
TEST_F(LiveBacklog, HandsHeldBackThatALostConnectionTakesAreReadAgainOnceTheDatabaseIsBack)
{
    const int kHands = 600;
    for (const int lostCommit : {1, 3, 5})
    {
        SCOPED_TRACE("the connection lost at commit " + std::to_string(lostCommit));
        std::atomic<int> commits{0};
        HandHistoryDatabaseImport::setCommitHookForTests([&commits, lostCommit](bool answered) {
            if (!answered && ++commits == lostCommit)
                throw ConnectionLostException("Connection Lost to Database: gone");
        });
        vltest::TempDir prefs, folder, staging;
        vltest::LiveStarsImport live(prefs.path(), {folder.path()}, "LiveBacklogLost" + std::to_string(lostCommit));
        live.begin();
        vltest::moveInWhole(staging.path(), folder.file("table.txt"), vltest::starsCashHands(200000, kHands, 2));
        ASSERT_TRUE(live.waitForStored(kHands)) << live.allSaid();
        // The file read again is told from its start: its last hand comes last.
        ASSERT_TRUE(live.waitUntil([&] { return live.counts().imported >= kHands; }, 20000)) << live.allSaid();
        live.stop();
        HandHistoryDatabaseImport::setCommitHookForTests(nullptr);

        EXPECT_EQ(live.storedNumbers(), vltest::handNumbers(200000, kHands));
        const vltest::LiveStarsImport::Counts counts = live.counts();
        EXPECT_EQ(counts.imported, kHands);
        EXPECT_EQ(counts.errors, 0) << live.allSaid();
        // The batches committed before the loss (on its connections at once),
        // read again.
        EXPECT_GE(counts.duplicates, (lostCommit - 1) * 120) << live.allSaid();
        EXPECT_LT(counts.duplicates, kHands) << live.allSaid();
        EXPECT_TRUE(live.said("it is read again from its start; the hands already stored are skipped as duplicates."))
            << live.allSaid();
        EXPECT_TRUE(live.said("PokerStars: The database can be reached again: auto-import goes on.")) << live.allSaid();
        EXPECT_FALSE(live.said("Unable to import hand")) << live.allSaid();
        EXPECT_FALSE(live.said("Warning:")) << live.allSaid();
        EXPECT_STORED_ROWS_CONSISTENT(live.db->conninfo());
    }
}
