// A user's report with an "orderby" override, and one whose filter names a
// statistic that refers to itself, over PokerStars hands imported in two
// runs, the first held by the statistics cache and the second newer than it:
// the order is the same from the hand tables and through the cache, and the
// filter that cannot be read says why instead of keeping every player.
#include "PgSupport.h"

#include "StarsStatsDatabase.h"
#include "ManualImportRun.h"
#include "StoredRowsCheck.h"

#include "Import/ImportManual.h"
#include "Query/Filter.h"
#include "Query/Query.h"
#include "Statistics/StatManager.h"

#include <string>
#include <vector>

namespace {

const char kOrderSection[] = "Holdem Cash Player Statistics";
const char kOrderReport[] = "_check-order";

class ReportOrderAndFilters : public StarsStatsDatabase
{
protected:
    void SetUp() override
    {
        setUpDatabase("ReportOrder");
        if (IsSkipped() || HasFatalFailure())
            return;
        // The straddle hands in the cache, the dead-blind hands after it.
        ASSERT_NO_FATAL_FAILURE(importFile("straddles.txt"));
        wxString error;
        SmartPointer<Connection> conn = ConnectionManager::inst()->getConnection(m_name, error, false);
        ASSERT_FALSE(conn.isNull()) << error;
        ASSERT_TRUE(StatManager::inst()->cacheUpdate(conn, error, true, true)) << error;
        ASSERT_NO_FATAL_FAILURE(importFile("dead-blind-allin.txt"));
        ASSERT_EQ(m_db->scalar("SELECT count(*) FROM holdem_hand_summary"), "10");
    }
    void TearDown() override
    {
        StatManager* stats = StatManager::inst();
        stats->remReport(kOrderSection, kOrderReport);
        stats->remStat(kOrderSection, "Self");
        stats->remStat(kOrderSection, "Winnings");
        StarsStatsDatabase::TearDown();
    }

    void importFile(const char* name)
    {
        Array<wxString> files;
        files.append(wxString::FromUTF8(vltest::dataDir() + "/../tests/Statistics/Hands/" + name));
        ASSERT_EQ(ImportManual::inst()->startImportingFiles(files, false), wxOK);
        ASSERT_TRUE(vltest::waitForManualImport(120000));
    }

    // The report of players and their hands, with its filters and overrides.
    void defineReport(const Array<wxString>& filters, const Array<StatManager::st_override>& overrides)
    {
        Array<wxString> stats;
        stats.append("Player");
        stats.append("Hands");
        StatManager::inst()->addReport(kOrderSection, kOrderReport, "", stats, filters, false, Array<StatManager::st_orderby>(),
                                       overrides, true, "", false);
    }

    // The players in the order the run gives, "" with the run's error
    // after a failed run. A background run is polled as the report window
    // polls it.
    std::string run(bool cache, bool background, std::string& error)
    {
        Query query(kOrderSection, kOrderReport, false, StatManager::inst());
        query.setAllowCache(cache);
        wxString failure;
        Filter none;
        bool ran;
        if (background) {
            query.executeBackground(m_name, Array<wxString>(), none, false);
            for (int guard = 0; guard < 6000 && !query.executeComplete(failure) && failure.empty(); ++guard)
                wxMilliSleep(5);
            ran = failure.empty();
        } else {
            ran = query.execute(m_name, Array<wxString>(), none, failure);
        }
        error = failure.utf8_string();
        if (!ran)
            return std::string();
        std::string players;
        while (query.next())
            players += (players.empty() ? "" : " ") + query.getString(0).utf8_string();
        return players;
    }
};

} // namespace

// Ordered by the money won, most first, then by name: the cached form orders
// the combined rows (live hands and cache) by the same columns.
TEST_F(ReportOrderAndFilters, AnOrderOverrideOrdersTheRowsFromTheTablesAndThroughTheCache)
{
    Array<StatManager::st_override> overrides;
    overrides.append(StatManager::st_override{"orderby", "amt_won=desc;str_player_name=asc"});
    defineReport(Array<wxString>(), overrides);
    {
        Query query(kOrderSection, kOrderReport, false, StatManager::inst());
        EXPECT_TRUE(query.getCacheSql().Contains("holdem_cache")) << "the report has a cached form";
    }
    // Won over the ten hands: P5 128.41, P6 -0.04, P1 -0.08, P2 -12.06,
    // P3 -24.28, P4 -104.01.
    for (bool cache : {false, true}) {
        std::string error;
        EXPECT_EQ(run(cache, false, error), "P5 P6 P1 P2 P3 P4") << (cache ? "cache " : "tables ") << error;
    }
    EXPECT_STORED_ROWS_CONSISTENT(m_db->conninfo());
}

// A filter on a statistic keeps the players it holds for; one on a
// statistic that refers to itself gives no condition, and every run of the
// report fails with the sentence that says so.
TEST_F(ReportOrderAndFilters, AFilterOnAStatisticThatRefersToItselfIsSaidNotDropped)
{
    StatManager* stats = StatManager::inst();
    stats->addStat(kOrderSection, "Winnings", "", "Winnings", "amt_won", "/%.2f", "", 50, 32, false, true);
    stats->addStat(kOrderSection, "Self", "", "Self", "#Self# + 1", "/%.1f", "", 50, 32, false, true);
    Array<wxString> filters;
    filters.append("#Winnings# > 0");
    defineReport(filters, Array<StatManager::st_override>());
    for (bool cache : {false, true}) {
        std::string error;
        EXPECT_EQ(run(cache, false, error), "P5") << (cache ? "cache " : "tables ") << error;
    }

    filters.access(0) = "#Self# > 0";
    defineReport(filters, Array<StatManager::st_override>());
    const std::string sentence = "The report's filter \"#Self# > 0\" cannot be read. Statistic refers to itself: Self";
    for (bool cache : {false, true})
        for (bool background : {false, true}) {
            std::string error;
            EXPECT_EQ(run(cache, background, error), "") << cache << background;
            EXPECT_EQ(error, sentence) << cache << background;
        }
}
