// Sorts by a click on a column title: a large grid sorts on a thread of its
// own, in the order a small grid sorts in at once; what the GUI thread is
// given meanwhile; the grid closed while its sort runs.
#include "TestSupport.h"

#include "GridTestUtil.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

using namespace gridtest;

namespace {

// Holds the grid's sort thread at its hook (the grid's lock held) until let
// go. It waits at most 10 s, so that a GUI thread that waited for the sort
// shows as a hold that timed out, not as a test that never ends.
class SortGate
{
public:
    SortGate()
    {
        ReportCtrl::setClickSortHookForTests([this] {
            std::unique_lock<std::mutex> lock(m_mutex);
            ++m_entered;
            m_changed.notify_all();
            if (!m_changed.wait_for(lock, std::chrono::seconds(10), [this] { return m_open; }))
                m_timedOut = true;
        });
    }
    ~SortGate()
    {
        letGo();
        ReportCtrl::setClickSortHookForTests({});
    }
    // Until a sort is held (true) or 5 s have passed.
    bool waitHeld()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(5), [this] { return m_entered > 0; });
    }
    void letGo()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    int entered()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_entered;
    }
    bool timedOut()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_timedOut;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_entered = 0;
    bool m_open = false;
    bool m_timedOut = false;
};

// Columns Won (numbers, an empty text counting as 0), Player (texts, some
// longer than 16 bytes) and Site, 80 pixels each; row i has the id i. Each
// text comes with its lower case as Unicode maps it, written out here.
struct Text
{
    const char* text;
    const char* lower;
};
const Text players[] = {
    {"zoë", "zoë"},   {"Zoe", "zoe"},       {"ZOË", "zoë"},       {"alice", "alice"},
    {"Émile", "émile"}, {"ALICE", "alice"}, {"émile", "émile"},   {"Bob", "bob"},
    {"Łukasz", "łukasz"}, {"ŁUKASZ and a long tail", "łukasz and a long tail"},
    {"Łukasz and a long tail", "łukasz and a long tail"}, {"Łukasz and a long tai", "łukasz and a long tai"},
};
const Text sites[] = {{"Stars", "stars"}, {"Tilt", "tilt"}, {"stars", "stars"}, {"Party", "party"}};

struct Row
{
    double won;
    std::string player; // lower case
    std::string site;   // lower case
};

std::vector<Row> fillSortGrid(ReportCtrl* grid, int rows)
{
    grid->addColumn("Won", "", 80, SORT_TYPE_NUMBER, ALIGN_RIGHT, ALIGN_CENTER);
    grid->addColumn("Player", "", 80, SORT_TYPE_TEXT, ALIGN_LEFT, ALIGN_CENTER);
    grid->addColumn("Site", "", 80, SORT_TYPE_TEXT, ALIGN_LEFT, ALIGN_CENTER);
    grid->setRowCount(rows);
    std::vector<Row> data;
    for (int i = 0; i < rows; ++i) {
        // No 0.00: a written zero sorts a hair above the empty text.
        int cents = (i * 7919) % 2001 - 1000;
        cents = cents == 0 ? 1 : cents;
        const bool empty = i % 97 == 0;
        const Text& player = players[(i * 31) % std::size(players)];
        const Text& site = sites[(i * 13) % std::size(sites)];
        const wxString won = empty ? wxString() : wxString::Format("%.2f", cents / 100.0);
        grid->setDataIndex(i, 0, won);
        grid->setDataIndex(i, 1, wxString::FromUTF8(player.text));
        grid->setDataIndex(i, 2, wxString::FromUTF8(site.text));
        data.push_back(Row{empty ? 0.0 : cents / 100.0, player.lower, site.lower});
    }
    return data;
}

// The row ids after the clicks, as the clicks' rules give them: a title
// clicked again turns its key, a new key starts descending, Control adds
// the key after the others; each click sorts the rows as they stand, rows
// equal in every key keeping their order.
std::vector<int> expectedOrder(const std::vector<Row>& data, const std::vector<std::pair<int, bool>>& clicks)
{
    std::vector<int> order(data.size());
    std::iota(order.begin(), order.end(), 0);
    std::vector<std::pair<int, bool>> keys; // column, ascending
    for (const auto& [col, add] : clicks) {
        auto it = std::find_if(keys.begin(), keys.end(), [col = col](const auto& k) { return k.first == col; });
        const bool ascending = it != keys.end() ? !it->second : false;
        if (!add)
            keys.assign(1, {col, ascending});
        else if (it != keys.end())
            it->second = ascending;
        else
            keys.emplace_back(col, ascending);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            for (const auto& [c, up] : keys) {
                const Row &x = data[a], &y = data[b];
                int cmp = 0;
                if (c == 0)
                    cmp = x.won < y.won ? -1 : x.won > y.won ? 1 : 0;
                else
                    cmp = (c == 1 ? x.player.compare(y.player) : x.site.compare(y.site));
                cmp = cmp < 0 ? -1 : cmp > 0 ? 1 : 0;
                if (cmp != 0)
                    return up ? cmp < 0 : cmp > 0;
            }
            return false;
        });
    }
    return order;
}

void clickTitle(ReportCtrl* grid, int col, bool control)
{
    click(grid->getHeaderWindow(), 80 * col + 40, grid->model().layout.headerHeight / 2, control ? Control : None);
}

std::vector<int> rowIds(ReportCtrl* grid)
{
    std::vector<int> ids;
    for (int i = 0; i < grid->getRowCount(); ++i)
        ids.push_back(grid->getRowID(i));
    return ids;
}

} // namespace

TEST(ReportCtrlClickSort, ALargeGridSortsOnItsThreadInTheOrderASmallGridSortsInAtOnce)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<int, bool>> clicks; // column, Control held
    } cases[] = {
        {"numbers, descending first", {{0, false}}},
        {"numbers clicked again: ascending", {{0, false}, {0, false}}},
        {"texts by their lower case, descending first", {{1, false}}},
        {"texts ascending", {{1, false}, {1, false}}},
        {"Control adds a second key", {{2, false}, {2, false}, {0, true}}},
        {"a new key without Control replaces the keys; ties keep the earlier order", {{0, false}, {2, false}}},
        {"Control on a key again turns only it", {{2, false}, {0, true}, {0, true}}},
    };
    for (const int rows : {300, ReportCtrl::backgroundSortRows + 300}) {
        const bool background = rows >= ReportCtrl::backgroundSortRows;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (background ? ", a large grid" : ", a small grid"));
            GridFrame f;
            const std::vector<Row> data = fillSortGrid(f.grid, rows);
            picture(f.grid->getHeaderWindow()); // the titles as the user sees them
            // Every click comes at once, as clicks made while a sort runs.
            for (const auto& [col, control] : c.clicks)
                clickTitle(f.grid, col, control);
            EXPECT_EQ(f.grid->clickSortRunning(), background);
            ASSERT_TRUE(pumpUntil([&] { return !f.grid->clickSortRunning(); }));
            EXPECT_EQ(rowIds(f.grid), expectedOrder(data, c.clicks));
            int col = -1;
            bool ascending = true;
            f.grid->getSort(col, ascending);
            EXPECT_EQ(col, c.clicks.back().first);
        }
    }
}

TEST(ReportCtrlClickSort, TheActiveRowsAreSignalledAtTheirNewPlacesWhenTheSortEnds)
{
    for (const bool multi : {false, true}) {
        SCOPED_TRACE(multi ? "multiple highlight" : "single highlight");
        GridFrame f;
        fillSortGrid(f.grid, ReportCtrl::backgroundSortRows);
        f.grid->allowRowHighlight(true);
        f.grid->allowMultiHighlight(multi);
        const std::vector<int> ids = multi ? std::vector<int>{7, 5} : std::vector<int>{7};
        for (size_t i = 0; i < ids.size(); ++i)
            f.grid->setActiveRowID(ids[i], false, i > 0, false);
        Recorder rec(f.grid);
        clickTitle(f.grid, 0, false);
        EXPECT_EQ(rec.take(), "") << "nothing is signalled while the rows move";
        ASSERT_TRUE(pumpUntil([&] { return !f.grid->clickSortRunning(); }));
        std::string expected;
        for (int id : ids) {
            const int at = f.grid->model().findRow(id);
            expected += (multi ? "" : "allow|") + std::string("changing ") + std::to_string(at) + "|changed " +
                        std::to_string(at) + "|selected " + std::to_string(at) + "|";
        }
        EXPECT_EQ(rec.take(), expected);
        EXPECT_EQ(f.grid->getActiveRowID(), ids.back());
        EXPECT_NE(f.grid->model().findRow(7), 7) << "the row moved";
    }
}

TEST(ReportCtrlClickSort, WhatTheGuiThreadIsGivenWhileTheSortRunsWaitsForNothing)
{
    enum Input
    {
        WheelAndLine,
        KeyDown,
        RowClick,
        SecondTitle
    };
    struct Case
    {
        const char* name;
        Input input;
    } cases[] = {
        {"the wheel and a scroll bar's line move the view by their rows once the rows are in order", WheelAndLine},
        {"a key moves the active row from its new place", KeyDown},
        {"a click on a row does nothing (it showed the rows as they were)", RowClick},
        {"a title clicked meanwhile is sorted after the first", SecondTitle},
    };
    const int n = ReportCtrl::backgroundSortRows;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SortGate gate;
        GridFrame f(420, 260);
        f.grid->addColumn("A", "", 80, SORT_TYPE_NUMBER, ALIGN_RIGHT, ALIGN_CENTER);
        f.grid->addColumn("B", "", 80, SORT_TYPE_NUMBER, ALIGN_RIGHT, ALIGN_CENTER);
        f.grid->setRowCount(n);
        for (int i = 0; i < n; ++i) {
            f.grid->setDataIndex(i, 0, wxString::Format("%d", i)); // A descending reverses the rows
            f.grid->setDataIndex(i, 1, wxString::Format("%d", i % 2));
        }
        f.grid->allowRowHighlight(true);
        const int active = c.input == RowClick ? 5 : n / 2;
        f.grid->setActiveRowID(active, false, false, false);
        f.grid->scroll(0, -n);
        pump(3);
        picture(f.grid->getHeaderWindow()); // the titles as the user sees them
        const int rowHeight = f.grid->model().layout.rowHeight;

        clickTitle(f.grid, 0, false);
        ASSERT_TRUE(gate.waitHeld());
        // The sort holds the grid now.
        switch (c.input) {
        case WheelAndLine:
            wheel(f.grid->getBodyWindow(), -120); // three rows down
            scrollEvent(f.grid, wxEVT_SCROLLWIN_LINEDOWN, wxVERTICAL);
            break;
        case KeyDown:
            key(f.grid->getBodyWindow(), WXK_DOWN);
            f.grid->recalcSize();
            break;
        case RowClick: {
            const wxPoint p = rowPoint(f.grid, 2);
            click(f.grid->getBodyWindow(), p.x, p.y);
            break;
        }
        case SecondTitle:
            clickTitle(f.grid, 1, true);
            break;
        }
        bool drawn = true;
        picture(f.grid->getBodyWindow(), &drawn);
        EXPECT_FALSE(drawn) << "a paint shows the last picture";
        EXPECT_TRUE(f.grid->clickSortRunning());
        gate.letGo();
        ASSERT_TRUE(pumpUntil([&] { return !f.grid->clickSortRunning(); }));
        EXPECT_FALSE(gate.timedOut()) << "the GUI thread waited for the sort";

        switch (c.input) {
        case WheelAndLine:
            EXPECT_EQ(f.grid->getBodyWindow()->offsetY, -4 * rowHeight);
            EXPECT_EQ(f.grid->getRowID(f.grid->model().shownRowAt(4)), n - 1 - 4);
            break;
        case KeyDown:
            EXPECT_EQ(f.grid->getActiveRowID(), active - 1);
            break;
        case RowClick:
            EXPECT_EQ(f.grid->getActiveRowID(), active);
            break;
        case SecondTitle:
            EXPECT_EQ(gate.entered(), 2);
            EXPECT_EQ(f.grid->model().sortColumns(), (std::vector<int>{0, 1}));
            break;
        }
        EXPECT_EQ(f.grid->getRowID(0), n - 1) << "sorted by A, descending";
    }
}

TEST(ReportCtrlClickSort, AGridClosedWhileItsSortRunsStopsItAndSortsNoQueuedClick)
{
    SortGate gate;
    auto* f = new GridFrame(420, 260);
    fillSortGrid(f->grid, ReportCtrl::backgroundSortRows);
    clickTitle(f->grid, 0, false);
    ASSERT_TRUE(gate.waitHeld());
    clickTitle(f->grid, 1, false); // queued behind the running sort
    // The sort goes on shortly after the window began to close.
    std::thread opener([&gate] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        gate.letGo();
    });
    f->grid->Destroy(); // a child window goes at once
    opener.join();
    pump(5);
    delete f;
    EXPECT_EQ(gate.entered(), 1);
    EXPECT_FALSE(gate.timedOut());
}
