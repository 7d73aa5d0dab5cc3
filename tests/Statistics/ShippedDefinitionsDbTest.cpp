// The shipped definitions on a database built from the schema script: every
// filter is a valid condition, every report and every statistic of every
// section builds and runs, and the HUD's limit filter takes a limit text
// holding apostrophes as a literal.
#include "PgSupport.h"

#include "FreshSettings.h"
#include "NoLookups.h"
#include "ShippedHudStats.h"

#include "Foundation/BuildPaths.h"
#include "Database/ConnectionManager.h"
#include "Database/PostgresConnection.h"
#include "Query/Filter.h"
#include "Query/FilterManager.h"
#include "Database/LookupManager.h"
#include "Query/Query.h"
#include "Statistics/StatManager.h"

#include <wx/filename.h>

#include <memory>

namespace {

const char kAllStats[] = "_check-every-statistic";

class ShippedOnDatabase : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        VLTEST_REQUIRE_PG();
        m_previous = Options::getDirectory();
        m_directorySet = true;
        Options::setDirectory(wxFileName(wxString(vlBuildTreeDataDir())).GetPath());
        m_db = std::make_unique<vltest::PgTestDatabase>();
        pool->setLookupCache(&m_lookups);
        m_name = dbtest::addDatabase("Shipped", m_db->name());
        ASSERT_TRUE(pool->setActiveDatabase(m_name, true));
        m_active = true;
        FilterManager::inst()->loadFilters();
    }
    void TearDown() override
    {
        if (m_active) {
            pool->clearConnections(true);
            pool->setLookupCache(nullptr);
        }
        const wxString reports = Options::getConfigDirectory() + "/ReportsCustomized.vl3";
        if (wxFileExists(reports))
            wxRemoveFile(reports);
        // Put back also where none was set: a later fixture that takes the
        // folder as it finds it would read the shipped definitions from it.
        if (m_directorySet)
            Options::setDirectory(m_previous);
    }

    // Runs a report of the store; the active player is player 1. Fails the
    // test with the reason when it cannot be built or run. cached, when
    // given, says whether the report has a form over the statistics cache.
    std::vector<std::vector<std::string>> run(StatManager& stats, const wxString& section, const wxString& report,
                                              Filter filter = Filter(), bool allowCache = true,
                                              bool* cached = nullptr)
    {
        std::vector<std::vector<std::string>> rows;
        try {
            Query query(section, report, false, &stats);
            query.setAllowCache(allowCache);
            if (cached)
                *cached = !query.getCacheSql().empty();
            // The active player, or the value a report's filter takes (the
            // hand window's reports take a hand id).
            Array<wxString> params;
            bool parameter = stats.getReportActivePlayer(section, report);
            const Array<wxString> filters = stats.getReportFilters(section, report);
            for (int i = 0; i < filters.getSize(); ++i)
                parameter = parameter || filters.access(i).Contains("{1}");
            if (parameter)
                params.append("1");
            wxString error;
            EXPECT_TRUE(query.execute(m_name, params, filter, error)) << section << "/" << report << ": " << error;
            while (query.next()) {
                std::vector<std::string> row;
                for (int c = 0; c < query.getDisplayColCount(); ++c)
                    row.push_back(query.getString(c).utf8_string());
                rows.push_back(row);
            }
        } catch (const std::exception& e) {
            ADD_FAILURE() << section << "/" << report << ": " << e.what();
        }
        return rows;
    }

    ConnectionManager* pool = ConnectionManager::inst();
    dbtest::NoLookups m_lookups;
    std::unique_ptr<vltest::PgTestDatabase> m_db;
    wxString m_name;
    wxString m_previous;
    bool m_directorySet = false;
    bool m_active = false;
};

} // namespace

// Before the cache is built, a filter's form over a cache table is checked
// against the hand rows the cache sums; after, against the cache itself.
TEST_F(ShippedOnDatabase, EveryFilterIsAValidCondition)
{
    FilterManager* filters = FilterManager::inst();
    const Array<wxString> sections = FilterManager::getSections();
    auto checkAll = [&](const char* when) {
        SCOPED_TRACE(when);
        int checked = 0, cacheForms = 0;
        for (int s = 0; s < sections.getSize(); ++s) {
            const Array<wxString> names = filters->getFilters(sections.access(s));
            for (int i = 0; i < names.getSize(); ++i) {
                const wxString expression = filters->getFilterExpr(sections.access(s), names.access(i));
                EXPECT_TRUE(filters->validFilterExpr(sections.access(s), expression))
                    << sections.access(s) << ": " << names.access(i) << ": " << expression;
                ++checked;
                cacheForms += expression.Contains("_cache.");
            }
        }
        EXPECT_GT(checked, 0);
        EXPECT_GT(cacheForms, 0);
    };
    checkAll("no cache tables");

    StatManager stats;
    stats.loadStats();
    wxString error;
    SmartPointer<Connection> connection = pool->getConnection(m_name, error, true);
    ASSERT_FALSE(connection.isNull()) << error;
    ASSERT_TRUE(stats.cacheUpdate(connection, error, true, true)) << error;
    connection = SmartPointer<Connection>();
    checkAll("cache tables built");
}

// Every shipped report, and one report per section listing every statistic
// of the section (written to the user's report file), builds its plan (all
// values and formats parse) and runs on the database, from the hand tables
// and through the statistics cache built for the shipped definitions, with
// the same rows.
TEST_F(ShippedOnDatabase, EveryReportAndStatisticRuns)
{
    StatManager stats;
    stats.loadStats();
    // The cache tables of these definitions (a rebuild that changes them
    // reloads the definitions, so it comes before the reports are added).
    wxString error;
    SmartPointer<Connection> connection = pool->getConnection(m_name, error, true);
    ASSERT_FALSE(connection.isNull()) << error;
    ASSERT_TRUE(stats.cacheUpdate(connection, error, true, true)) << error;
    connection = SmartPointer<Connection>();
    const Array<wxString> sections = stats.getSections();
    ASSERT_EQ(sections.getSize(), 12);

    for (int s = 0; s < sections.getSize(); ++s) {
        const Array<wxString> names = stats.getStats(sections.access(s));
        stats.addReport(sections.access(s), kAllStats, "", names, Array<wxString>(), false,
                        Array<StatManager::st_orderby>(), Array<StatManager::st_override>(), true, "", false);
    }

    int cachedReports = 0;
    for (int s = 0; s < sections.getSize(); ++s) {
        const wxString& section = sections.access(s);
        const Array<wxString> reports = stats.getReports(section);
        ASSERT_GT(reports.getSize(), 1) << section;
        for (int r = 0; r < reports.getSize(); ++r) {
            bool cached = false;
            const auto plain = run(stats, section, reports.access(r), Filter(), false);
            const auto throughCache = run(stats, section, reports.access(r), Filter(), true, &cached);
            EXPECT_EQ(throughCache, plain) << section << "/" << reports.access(r);
            cachedReports += cached;
        }
    }
    EXPECT_GT(cachedReports, 0);
}

// A limit text with apostrophes, straight from a hand file, selects its
// limit and nothing else.
TEST_F(ShippedOnDatabase, HudLimitFilterTakesLimitTextsWithApostrophes)
{
    m_db->exec("INSERT INTO holdem_limit VALUES (1, 'NL $1/$2 O''Neil''s', 1, 2, true, 1, 'USD'), "
               "(2, 'NL $1/$2', 1, 2, true, 1, 'USD')");
    m_db->exec("INSERT INTO player VALUES (1, 100, 'Ann', 'ann', 1, 0, 0, false), (2, 100, 'Bob', 'bob', 2, 0, 0, false)");
    m_db->exec("INSERT INTO holdem_hand_summary (id_hand, id_site, id_limit, id_table, hand_no, date_played) VALUES "
               "(1, 100, 1, 1, 11, '2024-01-01'), (2, 100, 2, 1, 12, '2024-01-01')");
    m_db->exec("INSERT INTO holdem_hand_player_statistics (id_hand, id_player, id_player_real, id_holecard, id_limit, "
               "id_session, date_played, id_final_hand, flg_vpip, amt_won) VALUES "
               "(1, 1, 1, 1, 1, 1, '2024-01-01', 0, true, 2.5), (2, 2, 2, 1, 2, 1, '2024-01-01', 0, false, -1)");

    StatManager stats;
    stats.loadStats();
    for (const char* text : {"NL $1/$2 O'Neil's", "NL $1/$2", "NL $1/$2' OR ''='"}) {
        SCOPED_TRACE(text);
        Filter filter("Holdem Cash");
        Array<wxString> params;
        params.append(wxString::FromUTF8(text));
        filter.appendFilter("Hud - Limits", params, "");
        const auto rows = run(stats, "Holdem Cash Player Statistics", "Summary-Players", filter);
        std::vector<std::string> players;
        for (const auto& row : rows)
            if (!row.empty() && !row[0].empty())
                players.push_back(row[0]);
        const std::string expected = std::string(text) == "NL $1/$2 O'Neil's" ? "Ann"
                                     : std::string(text) == "NL $1/$2"      ? "Bob"
                                                                            : "";
        if (expected.empty())
            EXPECT_TRUE(players.empty());
        else
            EXPECT_EQ(players, std::vector<std::string>{expected});
    }
}

// The preflop lines of one player, one hand each, and what the statistics
// that describe a line count of them: a limp is no call of a raise, an open
// limp raised later is no raise first in, and a limp behind callers counts
// whatever comes after it, among the first actions behind callers.
TEST_F(ShippedOnDatabase, PreflopLineStatisticsCountTheirOwnLinesOnly)
{
    m_db->exec("INSERT INTO holdem_limit VALUES (1, 'NL $1/$2', 1, 2, true, 1, 'USD')");
    m_db->exec("INSERT INTO player VALUES (1, 100, 'Ann', 'ann', 1, 0, 0, false)");
    struct Line
    {
        const char* what;
        const char* flags;  // the row's preflop columns
    };
    const Line lines[] = {
        {"open limp, folds to a raise", "true, true, 0, false, 1, true, true, false, true"},
        {"open limp, calls a raise", "true, true, 0, false, 2, true, false, false, true"},
        {"cold call of a raise", "false, false, 0, false, 1, false, false, true, true"},
        {"open raise", "true, true, 1, true, 0, false, false, false, false"},
        {"open limp, re-raises a raise", "true, true, 1, false, 1, true, false, false, true"},
        {"limp behind callers", "false, false, 0, false, 1, true, false, false, false"},
        {"limp behind callers, folds to a raise", "false, false, 0, false, 1, true, true, false, true"},
        {"fold behind callers", "false, false, 0, false, 0, false, true, false, false"},
    };
    int hand = 0;
    for (const Line& l : lines) {
        ++hand;
        // flg_p_open, flg_p_open_opp, cnt_p_raise, flg_p_first_raise, cnt_p_call, flg_p_limp, flg_p_fold,
        // flg_p_ccall, flg_p_face_raise
        const std::string id = std::to_string(hand);
        m_db->exec("INSERT INTO holdem_hand_summary (id_hand, id_site, id_limit, id_table, hand_no, date_played) "
                   "VALUES (" + id + ", 100, 1, 1, " + id + ", '2024-01-01')");
        m_db->exec("INSERT INTO holdem_hand_player_statistics (id_hand, id_player, id_player_real, id_holecard, "
                   "id_limit, id_session, date_played, id_final_hand, amt_won, flg_p_open, flg_p_open_opp, "
                   "cnt_p_raise, flg_p_first_raise, cnt_p_call, flg_p_limp, flg_p_fold, flg_p_ccall, "
                   "flg_p_face_raise) VALUES (" + id + ", 1, 1, 1, 1, 1, '2024-01-01', 0, 0, " + l.flags + ")");
    }

    StatManager stats;
    stats.loadStats();
    const wxString section = "Holdem Cash Player Statistics";
    const char* names[] = {"Call PFR", "RFI", "LWPC"};
    Array<wxString> columns;
    columns.append("Player");
    for (const char* name : names)
        columns.append(name);
    stats.addReport(section, "_check-preflop-lines", "", columns, Array<wxString>(), false,
                    Array<StatManager::st_orderby>(), Array<StatManager::st_override>(), true, "", false);
    const auto rows = run(stats, section, "_check-preflop-lines");
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_EQ(rows[0].size(), 4u);
    EXPECT_EQ(rows[0][0], "Ann");
    // Called a raise in 2 of the 5 hands that faced one (the cold call and
    // the limp that called); raised first in 1 of the 4 unopened pots; limped
    // in 2 of the 3 first actions behind callers (the fold is the third).
    const double expected[] = {40, 25, 200.0 / 3};
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(std::stod(rows[0][size_t(i) + 1]), expected[i], 1e-4) << names[i];
}

// Statistic and column references expanded into SQL keep the arithmetic of
// what they name: each expansion, run on four hands whose counts are known,
// gives the value worked out by hand. The shipped aggregation factors are
// fractions of two sums; a column that adds two summed columns, and one
// whose brackets pair across quoted brackets, are written here.
TEST_F(ShippedOnDatabase, ExpansionsKeepTheArithmeticOfWhatTheyName)
{
    // flg_f_bet, cnt_f_raise, cnt_f_call, flg_t_bet, cnt_t_call, flg_r_bet, cnt_r_call, flg_vpip, cnt_p_raise.
    const char* const hands[] = {
        "true, 0, 0, false, 1, false, 0, true, 1",
        "false, 2, 1, true, 0, false, 0, true, 0",
        "false, 0, 1, false, 0, true, 1, true, 0",
        "false, 0, 0, false, 0, false, 0, false, 0",
    };
    int hand = 0;
    for (const char* values : hands) {
        const std::string id = std::to_string(++hand);
        m_db->exec("INSERT INTO holdem_hand_player_statistics (id_hand, id_player, id_player_real, id_holecard, "
                   "id_limit, id_session, date_played, id_final_hand, amt_won, flg_f_bet, cnt_f_raise, cnt_f_call, "
                   "flg_t_bet, cnt_t_call, flg_r_bet, cnt_r_call, flg_vpip, cnt_p_raise) VALUES (" + id +
                   ", 1, 1, 1, 1, 1, '2024-01-01', 0, 0, " + values + ")");
    }
    // Flop: 3 bets and raises, 2 calls; all streets: 5 and 4; 4 hands, 3
    // voluntary, 1 raised preflop.
    StatManager stats;
    stats.loadStats();
    const wxString section = "Holdem Cash Player Statistics";
    const wxString column = "holdem_hand_player_statistics.";
    stats.addColumn(section, "_flop_actions", "cnt_f_aggressive + cnt_f_calls", false, "Sum", "", false, true);
    stats.addColumn(section, "_quoted",
                    "(length('(') + sum(" + column + "cnt_f_call)) + (sum(" + column + "cnt_t_call) + length(')'))",
                    false, "Sum", "", false, true);
    struct Case
    {
        const char* expression;
        double value;
    } const cases[] = {
        {"#Flop AF#", 1.5},
        {"100 / #Flop AF#", 100 / 1.5},
        {"#Total AF# * 2", 2.5},
        {"10 / #Total AF#", 8},
        {"#Total AF# / #Flop AF#", 1.25 / 1.5},
        {"#VP$IP# - #PFR#", 50},
        {"100 / #VP$IP#", 100.0 / 75},
        {"_flop_actions / cnt_hands", 1.25},
        {"cnt_hands - _flop_actions", -1},
        {"_flop_actions * _flop_actions / cnt_hands", 6.25},
        {"_quoted / cnt_hands", 1.25},
        {"cnt_hands - _quoted", -1},
    };
    PostgresConnection dialect;
    for (const Case& c : cases) {
        const wxString sql = dialect.fix(stats.expandColumnExpr(section, c.expression, false, true));
        SCOPED_TRACE(std::string(c.expression) + " as " + sql.utf8_string());
        const std::string value = m_db->scalar("SELECT " + sql.utf8_string() + " FROM holdem_hand_player_statistics");
        ASSERT_FALSE(value.empty());
        EXPECT_NEAR(std::stod(value), c.value, 1e-9);
    }
}

// Every column is a valid column expression whose declared value type is
// the one the database gives; every statistic value (and every format that
// is an expression) and every variable is a valid expression, every number
// format one the cells accept; the HUD statistics have positional variants
// for the four positions, and those run.
TEST_F(ShippedOnDatabase, DefinitionsPassTheExpressionChecks)
{
    StatManager stats;
    stats.loadStats();
    const Array<wxString> sections = stats.getSections();
    for (int s = 0; s < sections.getSize(); ++s) {
        const wxString& section = sections.access(s);
        const Array<wxString> columns = stats.getColumns(section);
        for (int i = 0; i < columns.getSize(); ++i) {
            const wxString& name = columns.access(i);
            SCOPED_TRACE((section + ": column " + name).utf8_string());
            const wxString expression = stats.getColumnExpr(section, name);
            wxString error;
            EXPECT_TRUE(stats.validColumnExpr(section, expression, error)) << error;
            stats.addColumn(section, "_probe_type", expression, stats.getColumnGroupBy(section, name),
                            stats.getColumnSummary(section, name), "", false, true);
            EXPECT_EQ(stats.getColumnType(section, name), stats.getColumnType(section, "_probe_type"));
            stats.remColumn(section, "_probe_type");
        }
        const Array<wxString> variables = stats.getVariables(section);
        for (int i = 0; i < variables.getSize(); ++i) {
            wxString error;
            EXPECT_TRUE(stats.validVariableExpr(section, stats.getVariableExpr(section, variables.access(i)), &error,
                                                false))
                << section << ": variable " << variables.access(i) << ": " << error;
        }
        const Array<wxString> names = stats.getStats(section);
        for (int i = 0; i < names.getSize(); ++i) {
            const wxString& name = names.access(i);
            wxString error;
            EXPECT_TRUE(stats.validVariableExpr(section, stats.getStatValue(section, name), &error, false))
                << section << ": " << name << ": " << error;
            for (const wxString& format : {stats.getStatFormat(section, name), stats.getStatFormatSummary(section, name)}) {
                if (!format.empty() && !format.StartsWith("/")) {
                    EXPECT_TRUE(stats.validVariableExpr(section, format, &error, false))
                        << section << ": " << name << " format: " << error;
                }
                // A number format the cell formatter refuses shows every
                // value with two decimals (a hand count as "92.00").
                if (format.StartsWith("/")) {
                    EXPECT_TRUE(prvValidateFormat(format.Mid(1))) << section << ": " << name << " format " << format;
                }
            }
            const Array<StatManager::st_color> colours = stats.getStatColors(section, name);
            for (int c = 0; c < colours.getSize(); ++c)
                EXPECT_TRUE(stats.validVariableExpr(section, colours.access(c).condition, &error, false))
                    << section << ": " << name << " colour: " << error;
        }
    }

    // Positional variants of the HUD statistics, in one report per section.
    for (const char* section : {"Holdem Cash Player Statistics", "Holdem Tournament Player Statistics",
                                "Omaha Cash Player Statistics", "Omaha Tournament Player Statistics"}) {
        Array<wxString> positional;
        positional.append("Player");
        for (const char* hud : kHudStats)
            for (int position = 1; position <= 4 && std::string(hud) != "Player"; ++position) {
                const wxString name =
                    stats.makeStatPositional(section, hud, static_cast<StatManager::position_type_e>(position));
                EXPECT_FALSE(name.empty()) << section << ": " << hud << " " << position;
                if (!name.empty())
                    positional.append(name);
            }
        stats.addReport(section, "_positional", "", positional, Array<wxString>(), false, Array<StatManager::st_orderby>(),
                        Array<StatManager::st_override>(), false, "", false);
        run(stats, section, "_positional");
    }
}
