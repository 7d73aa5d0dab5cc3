// The statistics cache fed by the hand writer: hands written as the
// auto-import writes them are folded into the cache after each hand, and
// real hand histories read through the cache give the same reports as the
// hand tables.
#include "CacheSupport.h"
#include "HandWriterSupport.h"
#include "FixtureFiles.h"
#include "ManualImportRun.h"

#include "Import/HandHistoryDatabaseImport.h"
#include "Import/ImportManual.h"
#include "Sites/SiteRegistration.h"


using namespace cachetest;

namespace {

const KindNames& holdemCash = kKinds[0];

class CacheImport : public CacheDb
{
protected:
    // A live-import writer on the test database, listening to maker.
    void begin(HandHistoryDatabaseImport& writer, writertest::HandMaker& maker)
    {
        writer.listenTo(&maker.model, &maker.parser, m_name, m_name);
        wxString err;
        ASSERT_TRUE(writer.processBegin(1, err)) << err;
    }

    // The i-th of a run of hands numbered from first, each a different one.
    static writertest::HandSpec nthHand(int first, int i)
    {
        writertest::HandSpec spec;
        spec.handNo = std::to_string(first + i);
        spec.raiseTo = 4 + i;
        spec.button = i % 2 ? "Btn" : "Other";
        return spec;
    }
};

TEST_F(CacheImport, AutoImportedHandsAreFoldedInAfterEachHand)
{
    HandHistoryDatabaseImport writer(true);
    writertest::HandMaker maker;
    ASSERT_NO_FATAL_FAILURE(begin(writer, maker));
    for (int i = 0; i < 6; ++i) {
        const writertest::HandSpec spec = nthHand(7001, i);
        wxString text;
        EXPECT_EQ(writer.process(maker.hand(spec), text), 2) << text;
        for (int guard = 0; guard < 1000 && writer.checkResults(text) != 1; ++guard) {
        }
        EXPECT_EQ(progress(holdemCash), scalar("SELECT max(id_hand) FROM holdem_hand_summary")) << i;
        EXPECT_EQ(scalar("SELECT sum(cnt_hands) FROM holdem_cache"),
                  scalar("SELECT count(*) FROM holdem_hand_player_statistics"))
            << i;
        expectCacheMatches(holdemCash, "after hand " + spec.handNo);
    }
    wxString err;
    EXPECT_TRUE(writer.processEnd(err)) << err;
}

// Hands held back while more of their file waits are folded in once they
// are written, with the hand after them that is written at once.
TEST_F(CacheImport, HandsHeldBackAreFoldedInOnceWritten)
{
    HandHistoryDatabaseImport writer(true);
    writertest::HandMaker maker;
    ASSERT_NO_FATAL_FAILURE(begin(writer, maker));
    for (int i = 0; i < 6; ++i) {
        const writertest::HandSpec spec = nthHand(8001, i);
        maker.handForWriter(spec);
        writer.holdBack(i < 5);
        wxString text;
        EXPECT_EQ(writer.process(text), 2) << text;
        if (i < 5) {
            EXPECT_EQ(scalar("SELECT count(*) FROM holdem_hand_summary"), "0") << "held back: " << i;
        }
    }
    int imported = 0;
    wxString text;
    for (int result; (result = writer.checkResults(text)) != 1;)
        imported += result == 2 ? 1 : 0;
    EXPECT_EQ(imported, 6);
    EXPECT_EQ(scalar("SELECT count(*) FROM holdem_hand_summary"), "6");
    EXPECT_EQ(progress(holdemCash), scalar("SELECT max(id_hand) FROM holdem_hand_summary"));
    expectCacheMatches(holdemCash, "after the held hands");
    wxString err;
    EXPECT_TRUE(writer.processEnd(err)) << err;
}

TEST_F(CacheImport, RealHandsReadThroughTheCacheMatchTheHandTables)
{
    VLTEST_REQUIRE_FIXTURES();
    registerSiteInterfaces();
    Array<wxString> cash = vltest::fixtureTextFiles({"cash/Stars"}), tour = vltest::fixtureTextFiles({"tour/Stars"});
    ASSERT_GT(cash.getSize(), 1);
    ASSERT_GT(tour.getSize(), 0);
    Array<wxString> first, second;
    for (int i = 0; i < cash.getSize(); ++i)
        (i % 2 ? second : first).append(cash.access(i));
    second.append(tour);

    ASSERT_EQ(ImportManual::inst()->startImportingFiles(first, false), wxOK);
    ASSERT_TRUE(vltest::waitForManualImport(600000));
    wxString err;
    ASSERT_TRUE(stats().cacheUpdate(m_conn, err, true, true)) << err;
    for (const KindNames& k : kKinds)
        if (scalar(std::string("SELECT count(*) FROM ") + k.prefix + "_hand_summary") != "0") {
            EXPECT_EQ(progress(k), scalar(std::string("SELECT max(id_hand) FROM ") + k.prefix + "_hand_summary"));
            expectCacheMatches(k, "after the rebuild");
        }

    ASSERT_EQ(ImportManual::inst()->startImportingFiles(second, false), wxOK);
    ASSERT_TRUE(vltest::waitForManualImport(600000));
    int checked = 0;
    for (const KindNames& k : kKinds) {
        if (scalar(std::string("SELECT count(*) FROM ") + k.prefix + "_hand_summary") == "0")
            continue;
        expectCacheMatches(k, "with live hands");
        ASSERT_TRUE(stats().cacheUpdate(m_conn, k.game, k.tournament, true, err)) << err;
        EXPECT_EQ(progress(k), scalar(std::string("SELECT max(id_hand) FROM ") + k.prefix + "_hand_summary"));
        expectCacheMatches(k, "after the update");
        ++checked;
    }
    EXPECT_GE(checked, 2);
}

} // namespace
