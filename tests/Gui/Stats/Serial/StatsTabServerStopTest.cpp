// A statistics tab while the PostgreSQL server goes away: the player list and
// a sub tab's report loading when the server stops or restarts end with a red
// text and the window stays usable; "Play Hands" with the server gone shows
// its box and plays nothing, also when the server stops while Play reads.
// Once the server is back the next load and the next Play work. The tests
// stop the whole test server, so they run alone.
#include "../StatsTabFixture.h"

#include "TestServer.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace statstabtest;

class StatsTabServerStop : public StatsTabFixture
{
protected:
    void SetUp() override
    {
        StatsTabFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!getenv("VL_PG_CTL"))
            GTEST_SKIP() << "needs the server of the test command (VL_PG_CTL)";
    }
    // The server runs again however the test ended, so that the fixture can
    // drop its database.
    void TearDown() override
    {
        if (getenv("VL_PG_CTL") && !testServerControl("status"))
            testServerControl("start");
        StatsTabFixture::TearDown();
    }

    // True once a statement holding the text runs on the server; the GUI
    // goes on meanwhile.
    bool runningOnServer(const std::string& text)
    {
        return pumpUntil(
            [&] {
                return m_db->scalar("SELECT count(*) FROM pg_stat_activity WHERE state = 'active' AND query LIKE '%" +
                                    text + "%' AND pid <> pg_backend_pid()") != "0";
            },
            20000);
    }

    static bool redText(QueryReportCtrl* control)
    {
        return control->getReport()->getEmptyText().StartsWith("{CLR:FF0000}");
    }

    // Two cash hands and a tournament hand with their histories, and a tab
    // whose "Play" grid lists their keys; null when the grid did not fill.
    QueryReportCtrl* playGrid(WindowStatsTabGeneric*& tab, const char* queryName, const char* moreSql = "")
    {
        m_db->exec(std::string("INSERT INTO holdem_hand_histories VALUES (1, 'cash one'), (2, 'cash two');"
                               "INSERT INTO tourney_holdem_hand_histories VALUES (1, 'tourney one');") +
                   moreSql);
        const wxString query = writeQuery(queryName,
                                          "SELECT v FROM (VALUES (1, '2'), (2, '1-100-x-T'), (3, '1')) t(n, v) "
                                          "where {1} = {1} ORDER BY n",
                                          {"string"});
        QueryReportCtrl* grid = playTab(query, tab);
        return grid && grid->getReport()->getRowCount() == 3 ? grid : nullptr;
    }

    void refresh()
    {
        // The tab ignores a second Refresh within a second.
        pumpUntil([] { return false; }, 1100);
        wxCommandEvent click(wxEVT_BUTTON, WindowStatsTab::ID_REFRESH);
        m_stats->onButtonRefresh(click);
    }
};

} // namespace

TEST_F(StatsTabServerStop, LoadsCutByTheServerShowRedTextsAndTheNextLoadWorks)
{
    m_db->exec("CREATE TABLE nap_list (s float); INSERT INTO nap_list VALUES (60);"
               "CREATE TABLE nap_rows (s float); INSERT INTO nap_rows VALUES (0);"
               "CREATE TABLE r (v integer); INSERT INTO r VALUES (1), (2), (3);");
    const wxString query = writeQuery("Holdem-Cash-Rows",
                                      "SELECT v FROM r, (SELECT pg_sleep(s) AS rows_nap FROM nap_rows) z "
                                      "where {1} = {1} ORDER BY v",
                                      {"int"});
    Array<WindowStatsTabGeneric::report_info> reports;
    reports.append(report("Rows", query));
    vltest::RecordingBoxes boxes;
    WindowStatsTabGeneric* tab =
        makeTab(reports, "(SELECT pg_sleep(s) AS list_nap FROM nap_list) x", /*waitForList=*/false);
    QueryReportCtrl* list = m_stats->getPlayerList();
    QueryReportCtrl* grid = tab->findGrid("Rows");
    ASSERT_NE(grid, nullptr);

    // The player list loads while the server stops.
    ASSERT_TRUE(runningOnServer("list_nap"));
    ASSERT_TRUE(testServerControl("stop", "fast"));
    const bool listEnded = pumpUntil([&] { return !list->isLoading(); }, 30000);
    ASSERT_TRUE(testServerControl("start"));
    ASSERT_TRUE(listEnded) << "the list load ends while the server is down";
    EXPECT_TRUE(redText(list)) << list->getReport()->getEmptyText();
    EXPECT_EQ(list->getReport()->getRowCount(), 0);
    EXPECT_TRUE(m_frame->IsEnabled());

    // Refresh with the server back: the list and the player's report fill.
    m_db->exec("UPDATE nap_list SET s = 0");
    refresh();
    ASSERT_TRUE(pumpUntil([&] { return !list->isLoading() && list->getReport()->getRowCount() == 1; }, 30000))
        << list->getReport()->getEmptyText();
    EXPECT_EQ(list->getReport()->getEmptyText(), "");
    EXPECT_EQ(m_stats->getCurrentPlayer(), "Bob");
    ASSERT_TRUE(waitGrid(grid));
    EXPECT_EQ(grid->getReport()->getRowCount(), 3);

    // The sub tab's report loads while the server restarts.
    m_db->exec("UPDATE nap_rows SET s = 60");
    refresh();
    ASSERT_TRUE(runningOnServer("rows_nap"));
    ASSERT_TRUE(testServerControl("restart", "fast"));
    ASSERT_TRUE(pumpUntil([&] { return !grid->isLoading(); }, 30000)) << "the report load ends";
    EXPECT_TRUE(redText(grid)) << grid->getReport()->getEmptyText();
    EXPECT_EQ(grid->getReport()->getRowCount(), 0);
    EXPECT_TRUE(m_frame->IsEnabled());

    m_db->exec("UPDATE nap_rows SET s = 0");
    refresh();
    ASSERT_TRUE(pumpUntil([&] { return !grid->isLoading() && grid->getReport()->getRowCount() == 3; }, 30000))
        << grid->getReport()->getEmptyText();
    EXPECT_EQ(grid->getReport()->getEmptyText(), "");
    EXPECT_EQ(list->getReport()->getRowCount(), 1);
    for (const auto& box : boxes.boxes)
        ADD_FAILURE() << "unexpected box: " << box.caption << ": " << box.message;
}

TEST_F(StatsTabServerStop, PlayWithTheServerGoneShowsItsBoxAndPlaysNothing)
{
    WindowStatsTabGeneric* tab = nullptr;
    QueryReportCtrl* grid = playGrid(tab, "Holdem-Cash-TestPlay");
    ASSERT_NE(grid, nullptr);
    const std::vector<wxString> played{"play cash two tourney one cash one"};

    vltest::RecordingBoxes boxes;
    tab->btnPlay(grid);
    EXPECT_EQ(m_dialogs.calls, played);

    // Stopped: one box (the reading stops at the first failure), nothing
    // played, no wait beyond the pool's bound.
    ASSERT_TRUE(testServerControl("stop", "fast"));
    m_dialogs.calls.clear();
    const auto start = std::chrono::steady_clock::now();
    tab->btnPlay(grid);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(25));
    ASSERT_TRUE(testServerControl("start"));
    EXPECT_TRUE(m_dialogs.calls.empty());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, "Unable to Load Histories");
    EXPECT_FALSE(boxes.boxes[0].message.empty());

    // Back: Play works again.
    boxes.boxes.clear();
    tab->btnPlay(grid);
    EXPECT_EQ(m_dialogs.calls, played);
    EXPECT_EQ(boxes.messages(), std::vector<wxString>());

    // Restarted between two Plays: the pooled connection is renewed and the
    // histories come.
    ASSERT_TRUE(testServerControl("restart", "fast"));
    m_dialogs.calls.clear();
    tab->btnPlay(grid);
    EXPECT_EQ(m_dialogs.calls, played);
    EXPECT_EQ(boxes.messages(), std::vector<wxString>());
}

// The server stops while Play reads the histories, after the cash hands'
// batch and during the tournament hands' one: nothing is played (no part of
// the rows), one box says why, and the window is usable again.
TEST_F(StatsTabServerStop, TheServerStoppingWhilePlayReadsPlaysNoPartOfTheRows)
{
    WindowStatsTabGeneric* tab = nullptr;
    QueryReportCtrl* grid =
        playGrid(tab, "Holdem-Cash-TestPlayDuring",
                 "ALTER TABLE tourney_holdem_hand_histories RENAME TO held_histories;"
                 "CREATE VIEW tourney_holdem_hand_histories AS SELECT h.* FROM held_histories h, pg_sleep(30) s;");
    ASSERT_NE(grid, nullptr);

    // Play blocks the GUI thread while it reads: the server is stopped from
    // another one once the tournament batch runs.
    std::atomic<bool> stopped{false};
    std::thread stopper([&] {
        for (int i = 0; i < 400 && !stopped; ++i) {
            if (m_db->scalar("SELECT count(*) FROM pg_stat_activity WHERE state = 'active' AND query LIKE "
                             "'%tourney_holdem_hand_histories%' AND pid <> pg_backend_pid()") != "0")
                stopped = testServerControl("stop", "fast");
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    vltest::RecordingBoxes boxes;
    m_dialogs.calls.clear();
    tab->btnPlay(grid);
    stopper.join();
    ASSERT_TRUE(stopped);
    ASSERT_TRUE(testServerControl("start"));
    EXPECT_TRUE(m_dialogs.calls.empty()) << "no part of the rows is played";
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, "Unable to Load Histories");
    EXPECT_TRUE(m_frame->IsEnabled());
}
