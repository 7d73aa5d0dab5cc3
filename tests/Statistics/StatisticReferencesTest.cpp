// User statistics whose values name other statistics ("#VP$IP# - #PFR#"),
// shown in a report of real PokerStars hands: each cell equals the
// arithmetic of the statistics it names, read from the hand tables and
// through the statistics cache alike.
#include "PgSupport.h"

#include "StarsStatsDatabase.h"
#include "ManualImportRun.h"
#include "StarsHandText.h"
#include "StoredRowsCheck.h"

#include "Foundation/BuildPaths.h"
#include "Database/ConnectionManager.h"
#include "Import/ImportManual.h"
#include "Import/ImportOptions.h"
#include "Query/Filter.h"
#include "Query/Query.h"
#include "Statistics/StatManager.h"

#include <wx/filename.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

const char kRefSection[] = "Holdem Cash Player Statistics";
const char kRefReport[] = "_check-references";

// The statistics the user's ones name, then the user's ones: their values
// and what each must equal, worked out from the named statistics' values
// (v[0] VP$IP, v[1] PFR, v[2] Flop AF, v[3] Total AF).
struct RefUserStat
{
    const char* name;
    const char* value;
    std::function<double(const std::vector<double>&)> expected;
    // Whether the row can be compared (no division by zero).
    std::function<bool(const std::vector<double>&)> defined;
};

const char* const kRefNamed[] = {"VP$IP", "PFR", "Flop AF", "Total AF"};

const std::vector<RefUserStat>& refUserStats()
{
    static const std::vector<RefUserStat> stats = {
        {"Flop AF inverse", "100 / #Flop AF#", [](const std::vector<double>& v) { return 100 / v[2]; },
         [](const std::vector<double>& v) { return v[2] > 1e-6; }},
        {"Total AF twice", "#Total AF# * 2", [](const std::vector<double>& v) { return v[3] * 2; },
         [](const std::vector<double>&) { return true; }},
        {"VP$IP minus PFR", "#VP$IP# - #PFR#", [](const std::vector<double>& v) { return v[0] - v[1]; },
         [](const std::vector<double>&) { return true; }},
        // A reference to a statistic that is itself made of references.
        {"Gap halved", "#VP$IP minus PFR# / 2", [](const std::vector<double>& v) { return (v[0] - v[1]) / 2; },
         [](const std::vector<double>&) { return true; }},
    };
    return stats;
}

class StatisticReferences : public StarsStatsDatabase
{
protected:
    void SetUp() override
    {
        setUpDatabase("References");
        VLTEST_REQUIRE_FIXTURES();
    }
    void TearDown() override
    {
        StatManager* stats = StatManager::inst();
        stats->remReport(kRefSection, kRefReport);
        for (const RefUserStat& s : refUserStats())
            stats->remStat(kRefSection, s.name);
        StarsStatsDatabase::TearDown();
    }

    // The rows compared, with every failure reported.
    int compareRows(bool cache)
    {
        SCOPED_TRACE(cache ? "through the cache" : "from the hand tables");
        Query query(kRefSection, kRefReport, false, StatManager::inst());
        query.setAllowCache(cache);
        if (cache) {
            EXPECT_TRUE(query.getCacheSql().Contains("holdem_cache"));
        }
        wxString error;
        Filter none;
        EXPECT_TRUE(query.execute(m_name, Array<wxString>(), none, error)) << error;
        int compared = 0;
        const int users = int(std::size(kRefNamed)) + 1;
        while (query.next()) {
            const std::string player = query.getString(0).utf8_string();
            std::vector<double> named;
            for (int i = 0; i < int(std::size(kRefNamed)); ++i)
                named.push_back(query.getDouble(i + 1));
            bool all = true;
            for (size_t u = 0; u < refUserStats().size(); ++u) {
                const RefUserStat& s = refUserStats()[u];
                const wxString shown = query.getFormatted(users + int(u));
                EXPECT_FALSE(shown.Contains("Unknown token") || shown.Contains("{CLR:990000}"))
                    << player << " " << s.name << ": " << shown;
                if (!s.defined(named)) {
                    all = false;
                    continue;
                }
                // The engine reads every number 1e-10 away from zero: the
                // values agree to that, not to the last bit.
                const double expected = s.expected(named);
                EXPECT_NEAR(query.getDouble(users + int(u)), expected, 1e-6 * std::max(1.0, std::fabs(expected)))
                    << player << " " << s.name;
            }
            compared += all && std::fabs(named[0] - named[1]) > 1e-6 && named[3] > 1e-6;
        }
        return compared;
    }

};

} // namespace

TEST_F(StatisticReferences, ValuesNamingStatisticsEqualTheirArithmeticFromTablesAndCache)
{
    StatManager* stats = StatManager::inst();
    for (const RefUserStat& s : refUserStats()) {
        wxString error;
        ASSERT_TRUE(stats->validVariableExpr(kRefSection, s.value, &error, false)) << s.name << ": " << error;
        stats->addStat(kRefSection, s.name, "", s.name, s.value, "/%.6f", "", 50, 32, false, true);
    }
    Array<wxString> columns;
    columns.append("Player");
    for (const char* name : kRefNamed)
        columns.append(name);
    for (const RefUserStat& s : refUserStats())
        columns.append(s.name);
    stats->addReport(kRefSection, kRefReport, "", columns, Array<wxString>(), false, Array<StatManager::st_orderby>(),
                     Array<StatManager::st_override>(), true, "", false);

    Array<wxString> files;
    files.append(wxString::FromUTF8(vltest::fixturesDir() +
                                    "/handhistories/cash/Stars/Flop/NLHE-6max-USD-0.05-0.10-200911.txt"));
    ASSERT_EQ(ImportManual::inst()->startImportingFiles(files, false), wxOK);
    ASSERT_TRUE(vltest::waitForManualImport(300000));

    // Players who raised as well as called on the flop and after it, and
    // raised preflop less often than they played: every value counts.
    const int fromTables = compareRows(false);
    EXPECT_GE(fromTables, 5);

    wxString error;
    SmartPointer<Connection> conn = ConnectionManager::inst()->getConnection(m_name, error, false);
    ASSERT_FALSE(conn.isNull()) << error;
    ASSERT_TRUE(stats->cacheUpdate(conn, error, true, true)) << error;
    EXPECT_EQ(compareRows(true), fromTables);
    EXPECT_STORED_ROWS_CONSISTENT(m_db->conninfo());
}
