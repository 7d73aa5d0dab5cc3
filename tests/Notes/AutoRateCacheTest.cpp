// The rating run's minimum number of hands over PokerStars hands imported in
// two runs, the first held by the statistics cache and the second newer than
// it: the minimum applies to each player's hands over both, and a player is
// rated on all of them, whether the report reads through the cache or from
// the hand tables.
#include "../Statistics/StarsStatsDatabase.h"

#include "StoredRowsCheck.h"

#include "Foundation/Log.h"
#include "Notes/AutoRate.h"
#include "Query/FilterManager.h"

#include <sstream>
#include <string>
#include <vector>

namespace {

// One table's three players and how many of their hands the cache holds
// and how many came after it; the icon each should get (stored value: icon
// number - 1, "0" for not rated) with a minimum of 5 hands, icon 9 for 10
// hands or more and icon 13 for fewer.
struct Split
{
    const char* label;
    int table;
    int cached, newer;
    const char* icon;
};
const Split kSplits[] = {
    {"all in the cache", 1, 6, 0, "12"},
    {"all newer than the cache", 2, 0, 6, "12"},
    {"all in the cache, below the minimum", 3, 4, 0, "0"},
    {"split, below the minimum", 4, 2, 2, "0"},
    {"split, each part below the minimum", 5, 3, 3, "12"},
    {"split, the newer part below the minimum", 6, 9, 2, "8"},
    {"split, the cached part below the minimum", 7, 2, 9, "8"},
};
const int kMinimum = 5;
const char kRules[] = "9\tTen or more\t1\t\"Hands\",\">=\",\"10\",\"\"|\n"
                      "13\tFewer\t2\t\"Hands\",\">=\",\"0\",\"\"|\n";

class AutoRateOverTheCache : public StarsStatsDatabase
{
protected:
    void SetUp() override
    {
        setUpDatabase("AutoRateCache");
        if (IsSkipped() || HasFatalFailure())
            return;
        FilterManager::inst()->loadFilters();
        std::string cached, newer;
        int all = 0, inCache = 0;
        for (const Split& s : kSplits) {
            cached += vltest::starsCashHands(s.table * 1000, s.cached, s.table);
            newer += vltest::starsCashHands(s.table * 1000 + 500, s.newer, s.table);
            all += s.cached + s.newer;
            inCache += s.cached;
        }
        ASSERT_NO_FATAL_FAILURE(importText("cached.txt", cached));
        wxString error;
        SmartPointer<Connection> conn = ConnectionManager::inst()->getConnection(m_name, error, false);
        ASSERT_FALSE(conn.isNull()) << error;
        ASSERT_TRUE(StatManager::inst()->cacheUpdate(conn, error, true, true)) << error;
        conn = SmartPointer<Connection>();
        ASSERT_NO_FATAL_FAILURE(importText("newer.txt", newer));
        ASSERT_EQ(std::to_string(all), m_db->scalar("SELECT count(*) FROM holdem_hand_summary"));
        // Three players a hand.
        ASSERT_EQ(std::to_string(3 * inCache), m_db->scalar("SELECT sum(cnt_hands) FROM holdem_cache"));

        Array<AutoRate::icon_info> icons;
        AutoRate::inst()->loadData(kRules, icons);
        AutoRate::inst()->save(m_name, icons, "Holdem");
        AutoRateOptions::minHands(m_name, kMinimum);
        // The run's statement is read back from the log.
        ApplicationOptions::setLoggingOverride(true);
    }
    void TearDown() override
    {
        ApplicationOptions::setLoggingOverride(false);
        vlxLog::restart();
        StarsStatsDatabase::TearDown();
    }

    void importText(const std::string& file, const std::string& text)
    {
        vltest::writeFile(m_files.file(file), text);
        Array<wxString> files;
        files.append(wxString::FromUTF8(m_files.file(file)));
        ASSERT_EQ(ImportManual::inst()->startImportingFiles(files, false), wxOK);
        ASSERT_TRUE(vltest::waitForManualImport(120000));
    }

    // Rates every player; the statement the run executed, as logged.
    std::string rateEveryone()
    {
        Array<wxString> names;
        Array<int> sites;
        std::istringstream rows(m_db->scalar("SELECT string_agg(id_site || '|' || player_name, E'\\n') FROM player"));
        for (std::string row; std::getline(rows, row);) {
            sites.append(std::stoi(row.substr(0, row.find('|'))));
            names.append(wxString::FromUTF8(row.substr(row.find('|') + 1)));
        }
        vlxLog::restart();
        wxString error;
        SmartPointer<Connection> conn = ConnectionManager::inst()->getConnection(m_name, error, false);
        EXPECT_FALSE(conn.isNull()) << error;
        EXPECT_TRUE(AutoRate::inst()->ratePlayers(conn, names, sites, nullptr, nullptr, true, false, error))
            << error;
        std::istringstream log(vltest::readFile((vlxLog::folder() + "/Vantrel.log").utf8_string()));
        const std::string marker = "AutoRate Query: Executing SQL (Wait): ";
        for (std::string line; std::getline(log, line);)
            if (line.find(marker) != std::string::npos)
                return line.substr(line.find(marker) + marker.size());
        return std::string();
    }

    std::string iconOf(const std::string& player)
    {
        return m_db->scalar("SELECT val_icon FROM player WHERE player_name='" + player + "'");
    }

    vltest::TempDir m_files;
};

} // namespace

// Each player is rated on his hands in the cache and newer than it added up,
// through the cache and from the hand tables (a since-date reads the hands,
// which the cache does not keep).
TEST_F(AutoRateOverTheCache, TheMinimumAndTheRulesTakeEachPlayersHandsOverBothParts)
{
    for (bool cache : {true, false}) {
        m_db->exec("UPDATE player SET val_icon=0");
        AutoRateOptions::handsUseSince(m_name, !cache);
        AutoRateOptions::handsUseSinceDate(m_name, wxDateTime(1, wxDateTime::Jan, 2012));
        const std::string statement = rateEveryone();
        ASSERT_FALSE(statement.empty()) << "the run's statement is logged";
        EXPECT_EQ(cache, statement.find("holdem_cache") != std::string::npos) << statement;
        for (const Split& s : kSplits)
            for (const char* player : {"Ann", "Bob", "Cid"})
                EXPECT_EQ(s.icon, iconOf(player + std::to_string(s.table)))
                    << (cache ? "cache, " : "tables, ") << s.label << ": " << player << s.table << " with "
                    << s.cached << " cached and " << s.newer << " newer hands";
    }
    EXPECT_STORED_ROWS_CONSISTENT(m_db->conninfo());
}
