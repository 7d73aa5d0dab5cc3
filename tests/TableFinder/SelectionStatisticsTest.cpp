/*
 * Tests the statistics step for found tables on a PostgreSQL database of imported hands. The
 * fixture gives one well-played player a name with an apostrophe and a backslash, and restores it
 * afterwards because the database is shared between the tests. A test fills a table with table(),
 * opens a run with run() and passes both to tableStatistics(). The last test also fetches
 * statistics for many tables together through fetchStatistics() and compares the outcome, as text
 * from shown(), with that of tables handled singly. Settings must be in place before run() is
 * called.
 */
#include "FreshSettings.h"
#include "ImportedStarsHands.h"

#include "Database/ConnectionManager.h"
#include "Foundation/Buffer.h"
#include "Foundation/FileUtil.h"
#include "Query/FilterManager.h"
#include "Statistics/StatManager.h"
#include "TableFinder/SelectionStatistics.h"
#include "TableFinder/WindowSelectionOptions.h"

#include <wx/arrstr.h>
#include <wx/filename.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace {

class SeatwiseStatistics : public FreshSettings
{
public:
    // The imported database is kept from test to test, since SetUp() gets it through the same
    // class, and is given up after the last one.
    static void TearDownTestSuite() { vltest::ImportedStarsHands::release(); }

protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        VLTEST_REQUIRE_PG();
        VLTEST_REQUIRE_FIXTURES();
        std::string why;
        m_db = vltest::ImportedStarsHands::get(why);
        ASSERT_NE(nullptr, m_db) << why;
        // GetPath() drops the last part of the path, so for a path without a trailing separator
        // the parent of the data directory is set.
        Options::setDirectory(wxFileName(wxString(vlBuildTreeDataDir())).GetPath());
        StatManager::inst()->loadStats();
        FilterManager::inst()->loadFilters();
        // The Hold'em player with the most hands, renamed to a name that
        // needs quoting.
        m_original = m_db->scalar(
            "SELECT p.player_name FROM player p JOIN holdem_hand_player_statistics s ON s.id_player = p.id_player "
            "WHERE p.id_site = 100 GROUP BY p.player_name ORDER BY count(*) DESC, p.player_name LIMIT 1");
        // Ties in the number of hands are broken by name, so the same player is picked each time.
        // An empty result means that site 100 has no such player, and the tests would then have
        // nobody to ask about.
        ASSERT_FALSE(m_original.empty());
        // The doubled backslash is C++ escaping; SQL receives one. In a plain literal, without a
        // leading E, PostgreSQL keeps it as an ordinary character under its default settings. The
        // search name must change along with the name, in lower case.
        m_db->exec("UPDATE player SET player_name = 'O''Br\\ien', player_name_search = 'o''br\\ien' "
                   "WHERE id_site = 100 AND player_name = " + quote(m_original));
    }
    void TearDown() override
    {
        // SetUp() can leave early, before a database was obtained or a player chosen, and then
        // there is nothing to restore. Otherwise the old name has to return, or the next SetUp()
        // would pick the renamed player as the one with the most hands and take that as the
        // original.
        if (m_db && !m_original.empty())
            m_db->exec("UPDATE player SET player_name = " + quote(m_original) +
                       ", player_name_search = lower(" + quote(m_original) +
                       ") WHERE id_site = 100 AND player_name = 'O''Br\\ien'");
        ConnectionManager::inst()->clearConnections(true);
    }
    // Turns text into a plain SQL literal by doubling apostrophes: O'Brien becomes 'O''Brien'.
    // Backslashes pass unchanged, which fits a literal without a leading E.
    static std::string quote(const std::string& text)
    {
        std::string out = "'";
        for (char c : text)
            out += c == '\'' ? std::string("''") : std::string(1, c);
        return out + "'";
    }

    // A six-seat no-limit table at site 100. Players, stacks and tables are parallel lists. Each
    // player has a stack of 10 and 2 tables, so the averages are 10 and 2 however many players sit
    // there.
    SelectionTableInfo table(std::initializer_list<const char*> players)
    {
        SelectionTableInfo t;
        t.siteId = 100;
        t.seats = 6;
        t.structure = 1;
        t.bigBet = 0.1;
        t.limit = "$0.10 NL (6 max)";
        for (const char* p : players) {
            t.players.append(wxString::FromUTF8(p));
            t.stacks.append(10);
            t.tables.append(2);
        }
        return t;
    }

    selection::stats_run run()
    {
        selection::stats_run r;
        selection::beginStatsRun(r, 0);
        wxString error;
        r.connection = ConnectionManager::inst()->getConnectionWait(WindowSelectionOptions::database(), error, "test",
                                                                     true);
        // An ASSERT would not compile here, because it returns without a value and this function
        // returns the run.
        EXPECT_FALSE(r.connection.isNull()) << error.utf8_string();
        // Points into the fixture, so it stays valid when the run is returned and for as long as
        // the test lasts.
        r.lock = &m_lock;
        return r;
    }

    // What a table shows once its statistics step ran: the counts, the
    // averages, the filter, and every player's row of formatted cells
    // (sorted, since a statement's rows come in no fixed order).
    static std::string shown(const SelectionTableInfo& t, const selection::table_stats& stats)
    {
        std::string out = "with " + std::to_string(stats.withStats) + " filter " + std::to_string(stats.filter) +
                          " error '" + stats.error.utf8_string() + "'\n";
        for (int c = 0; c < stats.cells.getSize(); ++c)
            out += std::to_string(stats.cells.access(c).column) + ": " + stats.cells.access(c).display.utf8_string() +
                   " | " + stats.cells.access(c).sort.utf8_string() + "\n";
        // A table without a query or result gets this line, while one with an empty result gets
        // none. Two tables therefore compare equal only if they also agree on that.
        if (t.query.isNull() || t.result.isNull())
            return out + "no rows\n";
        std::vector<std::string> lines;
        // Rewinds the result so that the loop sees the rows from the start. The query must be
        // given this table's result before next() is called, as it walks whichever result it
        // holds.
        t.result->restart();
        t.query->setResultSet(t.result);
        while (t.query->next()) {
            std::string line;
            for (int c = 0; c < t.query->getDisplayColCount(); ++c)
                line += t.query->getFormatted(c).utf8_string() + " | ";
            lines.push_back(line);
        }
        std::sort(lines.begin(), lines.end());
        for (const std::string& line : lines)
            out += line + "\n";
        return out;
    }

    vltest::PgTestDatabase* m_db = nullptr;
    std::string m_original;
    // Recursive, so a thread that already holds it may lock it again without blocking itself.
    std::recursive_mutex m_lock;
};

TEST_F(SeatwiseStatistics, ANameWithAnApostropheAndABackslashGetsItsStatistics)
{
    // Run once with a score and once without, so the quoted name has to work in both forms of the
    // query.
    for (auto mode : {WindowSelectionOptions::scoring_builtin, WindowSelectionOptions::scoring_none}) {
        WindowSelectionOptions::scoring(mode);
        selection::stats_run r = run();
        const Array<StatManager::st_override> before = r.savedOverrides;
        SelectionTableInfo t = table({"O'Br\\ien", "nobody at all"});
        const selection::table_stats stats = selection::tableStatistics(r, t, true);
        // Two players sit at the table, but only the renamed one exists in the database; the
        // unknown name must not be counted or cause an error.
        EXPECT_EQ(stats.withStats, 1) << mode << " " << stats.error.utf8_string();
        EXPECT_FALSE(t.query.isNull());
        // The score override lived only while the query took its SQL.
        EXPECT_EQ(StatManager::inst()->getReportOverride(r.section, r.report).getSize(), before.getSize());
        // Guards the access to cell 0 and makes sure that there are statistics cells besides the
        // averages of the reply.
        ASSERT_GT(stats.cells.getSize(), 3);
        // Stack and tables are the reply's averages; the others statistics.
        EXPECT_EQ(stats.cells.access(0).display, "$10.00");
        bool someStatistic = false;
        for (int c = 1; c < stats.cells.getSize(); ++c)
            someStatistic = someStatistic || (stats.cells.access(c).display != " - " &&
                                              !stats.cells.access(c).display.empty());
        EXPECT_TRUE(someStatistic);
    }
}

TEST_F(SeatwiseStatistics, TooFewHandsGiveNoStatisticsAndTheScoreFilterFails)
{
    // Far more hands than the player has, so the name is found but its statistics are held back.
    // It is set before run(), as the run is prepared from the settings.
    WindowSelectionOptions::minHandsRequired(1000000);
    selection::stats_run r = run();
    SelectionTableInfo t = table({"O'Br\\ien"});
    const selection::table_stats stats = selection::tableStatistics(r, t, true);
    EXPECT_EQ(stats.withStats, 0);
    EXPECT_EQ(stats.filter, -1); // the default filters need a score
    for (int c = 1; c < stats.cells.getSize(); ++c) {
        // Cells 0 and 2 are left out because they show the averages of stack and tables, which
        // come from the reply and need no hands.
        if (c != 2) {
            EXPECT_EQ(stats.cells.access(c).display, " - ") << c;
        }
    }
}

TEST_F(SeatwiseStatistics, FiltersOnStatisticsTheReportLacksUseAReportOfTheirOwn)
{
    // One filter on a statistic outside the report, one on the stack.
    Array<WindowSelectionOptions::filter_typ_e> types;
    Array<Array<wxString>> rules;
    Array<WindowSelectionOptions::filter_act_e> actions;
    Array<long> colors;
    // Adds one entry to each of the four parallel lists, which setFilters() requires to be equally
    // long. The rule text is stored in Base64, as the settings keep it.
    auto add = [&](int type, const wxString& text) {
        types.append(static_cast<WindowSelectionOptions::filter_typ_e>(type));
        Array<wxString> list;
        list.append(wxBase64Encode(Buffer(text)));
        rules.append(list);
        actions.append(WindowSelectionOptions::filter_hide);
        colors.append(0);
    };
    add(1, "Hands\t0\t1000000\t0"); // in the report: nobody has a million hands
    add(1, "Flop AF\t0\t-1000\t0");  // not in the report: any value holds
    WindowSelectionOptions::setFilters(types, rules, actions, colors);
    selection::stats_run r = run();
    SelectionTableInfo t = table({"O'Br\\ien"});
    // Index 1 means that the first filter was tried and failed and that the second held. Without a
    // value for "Flop AF" the second would fail too and the result would be -1.
    EXPECT_EQ(selection::tableStatistics(r, t, true).filter, 1);
}

TEST_F(SeatwiseStatistics, TablesSharingAStatementShowWhatTheirOwnStatementsShow)
{
    // The other Hold'em players with hands, the most hands first.
    const wxString list = wxString::FromUTF8(m_db->scalar(
        "SELECT string_agg(player_name, E'\\n' ORDER BY hands DESC, player_name) FROM (SELECT p.player_name, "
        "count(*) AS hands FROM player p JOIN holdem_hand_player_statistics s ON s.id_player = p.id_player WHERE "
        "p.id_site = 100 AND p.player_name <> 'O''Br\\ien' GROUP BY p.player_name) counted"));
    std::vector<std::string> names;
    // The third argument turns off wxSplit()'s escape character, which is a backslash by default.
    // Without it a name containing a backslash would be changed or joined with the next one.
    for (const wxString& name : wxSplit(list, '\n', '\0'))
        names.push_back(name.utf8_string());
    // One name is set aside below, so at least four remain to fill the tables.
    ASSERT_GE(names.size(), 5u) << list.utf8_string();
    // The last of them sits alone; the others fill the tables in turn.
    const std::string alone = names.back();
    names.pop_back();
    // Wraps around when there are fewer names than seats asked for. With four names, seated(4) is
    // names[0] again, so one player can then appear more than once at the same table.
    auto seated = [&](size_t k) { return names[k % names.size()]; };
    // Deletes the copied player when the test function is left, including through a failed ASSERT,
    // which returns at once. It is set up before the INSERT so that no exit lies between the two;
    // deleting a row that is not there does no harm.
    struct removal
    {
        vltest::PgTestDatabase* db;
        std::string sql;
        ~removal() { db->exec(sql); }
    } removeCopy{m_db, "DELETE FROM player WHERE id_site = 200 AND player_name = " + quote(alone)};
    // Puts the same name at site 200 under a new id, one above the highest. From here on the name
    // belongs to two different players, and only the site tells them apart. The copy brings no
    // hands with it.
    m_db->exec("INSERT INTO player SELECT (SELECT max(id_player) + 1 FROM player), 200, player_name, "
               "player_name_search, 0, 0, 0, false FROM player WHERE id_site = 100 AND player_name = " +
               quote(alone));
    struct seating
    {
        int siteId;
        int seats;
        std::vector<std::string> players;
        // What fetchStatistics() must report for the table. It is false for the empty table and
        // for the two tables with the name that exists at both sites.
        bool shared; // answered by a shared statement
    };
    const std::vector<seating> seatings = {
        {100, 6, {"O'Br\\ien", seated(0), seated(1), "nobody at all"}, true},
        {100, 6, {seated(1), seated(2), seated(3)}, true}, // a player also at the first table
        {100, 9, {seated(4), seated(5), seated(6), seated(7), seated(8), seated(0)}, true},
        {100, 2, {seated(9), seated(10)}, true},
        {100, 6, {"nobody at all", "NoBoDy Else"}, true}, // no rows
        {100, 6, {}, false},                             // no players: a statement of its own
        {100, 6, {alone, seated(2)}, false},
        {200, 6, {alone}, false},
    };
    for (auto mode : {WindowSelectionOptions::scoring_builtin, WindowSelectionOptions::scoring_none})
        for (bool limitOnly : {false, true}) {
            WindowSelectionOptions::scoring(mode);
            WindowSelectionOptions::currentLimitOnly(limitOnly);
            // Two equal sets of tables are needed because tableStatistics() leaves its query and
            // result in the table it is given; with one set the second pass would overwrite what
            // the first produced.
            Array<SelectionTableInfo> own, shared;
            for (const seating& s : seatings) {
                SelectionTableInfo t = table({});
                t.siteId = s.siteId;
                t.seats = s.seats;
                // The label changes for nine seats only, so the two-seat table also carries "(6
                // max)". It matters in the rounds limited to the current limit.
                t.limit = s.seats == 9 ? "$0.10 NL (9 max)" : "$0.10 NL (6 max)";
                for (const std::string& p : s.players) {
                    t.players.append(wxString::FromUTF8(p));
                    t.stacks.append(10);
                    t.tables.append(2);
                }
                own.append(t);
                shared.append(t);
            }
            // Separate runs keep the two ways apart, so nothing fetched for the shared tables can
            // end up in the results of the single ones.
            selection::stats_run ownRun = run();
            selection::stats_run sharedRun = run();
            // Returns one flag per table, in the order of the tables. The flag has to be handed on
            // to tableStatistics() below, which tells it whether the statistics were already
            // fetched or need a statement of their own.
            const Array<bool> fetched = selection::fetchStatistics(sharedRun, shared);
            ASSERT_EQ(fetched.getSize(), shared.getSize());
            for (int t = 0; t < own.getSize(); ++t) {
                const std::string what = "table " + std::to_string(t) + " mode " + std::to_string(mode) +
                                         (limitOnly ? " current limit" : "");
                EXPECT_EQ(fetched.access(t), seatings[t].shared) << what;
                const selection::table_stats ownStats = selection::tableStatistics(ownRun, own.access(t), true);
                const selection::table_stats sharedStats =
                    selection::tableStatistics(sharedRun, shared.access(t), true, fetched.access(t));
                // Comparing the full text covers counts, filter, error, cells and rows at once, so
                // a row dealt to the wrong table shows up as a difference.
                EXPECT_EQ(shown(shared.access(t), sharedStats), shown(own.access(t), ownStats)) << what;
                if (t == 0) {
                    // Three of the four players at the first table are known. This keeps the
                    // comparison from passing merely because both ways returned nothing.
                    EXPECT_GE(ownStats.withStats, 3) << what;
                }
            }
        }
}

} // namespace
