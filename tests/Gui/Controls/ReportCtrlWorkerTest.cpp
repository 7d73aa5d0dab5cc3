// Worker threads filling the grid: their window work reaches the GUI thread
// through one queued recalculator per burst.
#include "TestSupport.h"

#include "GridTestUtil.h"

#include "Foundation/GuiTaskQueue.h"
#include "Gui/Shell/WindowMain.h"

#include <atomic>
#include <chrono>
#include <thread>

using namespace gridtest;

namespace {

// A GUI queue of the test's own, standing for the main window's.
class OwnQueue
{
public:
    OwnQueue() { GuiTaskQueue::setMain(&queue); }
    // The destructor's body runs before the member goes, so the main queue pointer is cleared
    // while the queue still exists.
    ~OwnQueue() { GuiTaskQueue::setMain(nullptr); }
    // Runs the queued work on the calling thread; the tests call it where the GUI thread's turn
    // should come.
    void tick() { queue.runTick(nullptr); }
    GuiTaskQueue queue;
};

} // namespace

// The worker is joined before the first tick, so the whole burst meets a GUI thread that does
// nothing. What has piled up by then, and what is still undone, can be checked without a race.
TEST(ReportCtrlWorker, ABurstQueuesOneRecalculatorThatAppliesLayoutActivationAndSummary)
{
    GridFrame f(420, 240);
    fill(f.grid, 2, 0);
    f.grid->allowRowHighlight(true);
    // Declared after the grid and so destroyed before it: the grid goes when no main queue is set
    // any more.
    OwnQueue q;
    std::thread worker([&] {
        for (int i = 0; i < 100000; ++i) {
            f.grid->addRow(i);
            f.grid->setData(i, 0, wxString::Format("player %d", i));
            f.grid->setData(i, 1, wxString::Format("%d", i % 97));
        }
        f.grid->setSummary(true);
        f.grid->setActiveRow(100, true, false, false);
        f.grid->setActiveRow(50000, true, false, false); // the last request wins
    });
    worker.join();
    EXPECT_EQ(q.queue.getSize(), 1) << "one recalculator for the whole burst";
    EXPECT_EQ(f.grid->getActiveRow(), -1) << "activation waits for the GUI thread";
    EXPECT_FALSE(f.grid->getSummaryWindow()->IsShown());

    q.tick();
    pump();
    // The row height is taken from the layout and not written as a number, as it may vary with the
    // font; the scroll range is checked as a multiple of it.
    const int h = f.grid->model().layout.rowHeight;
    EXPECT_EQ(f.grid->getActiveRow(), 50000);
    EXPECT_TRUE(f.grid->getBodyWindow()->isRowVisible(50000, nullptr)) << "scrolled into view";
    EXPECT_EQ(f.grid->GetScrollRange(wxVERTICAL), 100000 * h);
    EXPECT_TRUE(f.grid->getSummaryWindow()->IsShown());
    // The mark must be cleared by the run itself, or the second burst below would find a
    // recalculator supposedly waiting and queue none.
    EXPECT_FALSE(f.grid->recalculationQueued());
    EXPECT_EQ(f.grid->getData(99999, 0), "player 99999");

    // The next burst queues again.
    std::thread second([&] { f.grid->removeRow(5); });
    second.join();
    EXPECT_EQ(q.queue.getSize(), 1);
    q.tick();
    pump();
    // One of the 100000 rows is gone, so the range shrinks by exactly one row height.
    EXPECT_EQ(f.grid->GetScrollRange(wxVERTICAL), 99999 * h);
}

TEST(ReportCtrlWorker, AGridDestroyedWhileItsRecalculatorIsQueuedWithdrawsIt)
{
    // The queue stands before the grid here and outlives it, the reverse of the first test,
    // because it is examined after the grid is deleted.
    OwnQueue q;
    auto* f = new GridFrame();
    fill(f->grid, 1, 0);
    std::thread worker([&] { f->grid->addRow(1); });
    worker.join();
    // Without this the later count of 0 would prove nothing: the entry must have been there to be
    // withdrawn.
    ASSERT_EQ(q.queue.getSize(), 1);
    delete f;
    EXPECT_EQ(q.queue.getSize(), 0);
    q.tick(); // nothing left to run on a dead grid
}

// A burst that finds no queue must not leave the grid marked as waiting, since nobody would come
// to clear the mark.
TEST(ReportCtrlWorker, WithoutAMainWindowNothingIsQueuedAndLaterBurstsStillAre)
{
    GridFrame f;
    fill(f.grid, 1, 0);
    GuiTaskQueue::setMain(nullptr);
    std::thread worker([&] { f.grid->addRow(1); });
    worker.join();
    EXPECT_FALSE(f.grid->recalculationQueued());
    OwnQueue q;
    std::thread again([&] { f.grid->addRow(2); });
    again.join();
    EXPECT_EQ(q.queue.getSize(), 1);
    q.tick();
    EXPECT_EQ(f.grid->getRowCount(), 2);
    // Both rows are counted, so the recalculator of the second burst also makes up for the row
    // added while there was no queue.
    EXPECT_EQ(f.grid->model().layout.totalHeight, 2 * f.grid->model().layout.rowHeight) << "laid out";
}

// No queue of the test's own is set up and no tick is run: it is the header's paint that has to
// carry the worker's scroll to the scroll bar.
TEST(ReportCtrlWorker, AScrollFromAWorkerIsAppliedByTheNextHeaderPaint)
{
    GridFrame f(420, 200);
    fill(f.grid, 1, 100);
    pump();
    const int h = f.grid->model().layout.rowHeight;
    std::thread worker([&] { f.grid->scroll(0, 5); });
    worker.join();
    // The offset is the negative of the scroll position: five rows down is -5 * h here and 5 * h
    // on the bar.
    EXPECT_EQ(f.grid->getBodyWindow()->offsetY, -5 * h) << "the offsets move at once";
    EXPECT_EQ(f.grid->GetScrollPos(wxVERTICAL), 0) << "the scroll bar waits for the GUI thread";
    picture(f.grid->getHeaderWindow());
    EXPECT_EQ(f.grid->GetScrollPos(wxVERTICAL), 5 * h);
    // The paint has already taken the pending mark, so a later paint does not apply the same
    // scroll again.
    EXPECT_FALSE(f.grid->takeScrollPending());
}

// A fill's rows are tens of megabytes at a million rows, and the first touch
// of new memory can be slow on a virtual machine: the worker makes them
// before it takes the grid's lock, so the GUI thread can take the lock
// meanwhile and finds the grid as it was.
TEST(ReportCtrlWorker, AFillsRowsAreMadeWhileTheGridsLockIsFree)
{
    GridFrame f(400, 200);
    ReportCtrl* g = f.grid;
    g->addColumn("Player", "", 120, SORT_TYPE_TEXT, ALIGN_LEFT, ALIGN_LEFT);
    g->addColumn("Hands", "", 60, SORT_TYPE_NUMBER, ALIGN_RIGHT, ALIGN_RIGHT);
    g->setRowCount(3);
    g->setDataIndex(2, 0, "old");
    // The two flags form a handshake: made tells the GUI thread that the worker stands in the
    // hook, checked lets the worker go on.
    std::atomic<bool> made{false}, checked{false};
    // Installed after the setRowCount(3) above, so that call cannot run into a wait which nobody
    // would end.
    ReportCtrl::setRowCountHookForTests([&] {
        made = true;
        // The deadline lets the worker leave the hook by itself if checked is never set.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!checked && std::chrono::steady_clock::now() < end)
            wxMilliSleep(1);
    });
    const int rows = 200000;
    std::thread worker([&] { g->setRowCount(rows); });
    while (!made)
        wxMilliSleep(1);
    // try_lock instead of lock: if the worker did hold the lock, a blocking call would wait out
    // the hook's deadline and then succeed, hiding the very thing tested.
    const bool free = g->lock().try_lock();
    int seen = -1;
    wxString oldText;
    // The old state is read under the lock but judged after the join, so the worker is not held
    // longer than needed.
    if (free) {
        seen = g->getRowCount();
        oldText = g->getDataIndex(2, 0);
        g->lock().unlock();
    }
    // Set whether or not the lock was free; otherwise the worker would stay in the hook until the
    // deadline.
    checked = true;
    worker.join();
    // The hook refers to local variables of this test, so it is removed before they go out of
    // scope, and after the join, when the worker can no longer be inside it.
    ReportCtrl::setRowCountHookForTests({});
    EXPECT_TRUE(free) << "the grid's lock was held while the rows were made";
    EXPECT_EQ(seen, 3);
    EXPECT_EQ(oldText, "old");
    ASSERT_EQ(g->getRowCount(), rows);
    // Row 2 held "old" before: the fill replaces the rows and does not extend them.
    EXPECT_EQ(g->getDataIndex(2, 0), "");
    EXPECT_EQ(g->getRowID(rows - 1), rows - 1);
    g->setDataIndex(rows - 1, 1, "7");
    EXPECT_EQ(g->getDataIndex(rows - 1, 1), "7");
}

// The only test here that lets both threads run at once: the worker fills, sorts and activates
// while this thread ticks, paints and yields in a loop until done is set. Exact contents are
// checked after the join.
TEST(ReportCtrlWorker, AFillOnAWorkerWhileTheGuiThreadTicksAndPaints)
{
    WindowMain* main = new WindowMain();
    {
        // The inner block ends the grid's life before the main window is destroyed.
        GridFrame f(500, 300);
        ReportCtrl* g = f.grid;
        g->addColumn("Player", "", 120, SORT_TYPE_TEXT, ALIGN_LEFT, ALIGN_LEFT);
        g->addColumn("Hands", "", 60, SORT_TYPE_NUMBER, ALIGN_RIGHT, ALIGN_RIGHT);
        g->addColumn("Won", "", 60, SORT_TYPE_NUMBER, ALIGN_RIGHT, ALIGN_RIGHT);
        g->allowRowHighlight(true);
        g->setEmptyText("{CLR:999999}Populating");
        const int rows = 100000;
        std::atomic<bool> done{false};
        std::thread worker([&] {
            g->clear();
            g->setPopulating(true);
            g->setRowCount(rows);
            for (int i = 0; i < rows; ++i) {
                // 7919 shares no factor with 100000, so each number from 0 to 99999 appears once,
                // in scattered order; row 1 gets "Zoë 07919". The largest product, 99999 * 7919,
                // still fits a 32-bit int.
                g->setDataIndex(i, 0, wxString::Format(wxString::FromUTF8("Zoë %05d"), (i * 7919) % rows));
                g->setDataIndex(i, 1, wxString::Format("%d", i % 1000), "", i % 10 ? "" : "every tenth");
                // The shown text carries a colour mark and the sort text the bare number: row 5
                // shows "-5.50" and sorts as "-5.5".
                g->setDataIndex(i, 2, wxString::Format("{CLR:FF0000}%d.50", -i), wxString::Format("%d.5", -i));
            }
            g->setPopulating(false);
            g->sort(1, false, false);
            // The search goes by row ID, as the sort just before has changed which index a row
            // stands at.
            for (int id = 0; id < rows; ++id)
                if (g->getData(id, 0) == wxString::FromUTF8("Zoë 00007")) {
                    g->setActiveRowID(id, true, false, false);
                    break;
                }
            g->repaint();
            done = true;
        });
        int guiTurns = 0, drawn = 0;
        wxTimer timer;
        // The timer is never started; it serves to build the event handed to tmrRefresh by hand.
        wxTimerEvent tick(timer);
        while (!done) {
            main->tmrRefresh(tick);
            bool ok = false;
            picture(g->getBodyWindow(), &ok);
            drawn += ok;
            wxTheApp->Yield(true);
            ++guiTurns;
        }
        worker.join();
        // The worker may have queued work after the loop's last tick, so one more is needed before
        // the results are checked.
        main->tmrRefresh(tick);
        EXPECT_GT(guiTurns, 1) << "the GUI thread went on while the worker filled";
        EXPECT_GT(drawn, 0);
        ASSERT_EQ(g->getRowCount(), rows);
        EXPECT_EQ(g->getData(1, 0), wxString::FromUTF8("Zoë 07919"));
        // Hands are i % 1000, so 999 is the highest value and must stand on top. Such a row has i
        // of at least 999, which is why its sort text in the next line must begin with a minus.
        EXPECT_EQ(g->getDataIndex(0, 1), "999") << "sorted by hands, descending";
        EXPECT_EQ(g->getSortDataIndex(0, 2).Left(1), "-");
        // The same formula solved by trial: 23753 * 7919 = 188100007, which leaves 7, so the row
        // with ID 23753 is the one named "Zoë 00007".
        int expectedId = -1;
        for (int id = 0; id < rows && expectedId < 0; ++id)
            if (static_cast<long long>(id) * 7919 % rows == 7)
                expectedId = id;
        EXPECT_TRUE(pumpUntil([&] { return g->getActiveRowID() == expectedId; })) << "the row of Zoë 00007";
        EXPECT_TRUE(g->getBodyWindow()->isRowVisible(g->getActiveRow(), nullptr));
        pump();
        EXPECT_EQ(g->GetScrollRange(wxVERTICAL), rows * g->model().layout.rowHeight);
        screenshot(g, "report-grid-filled");
    }
    main->Destroy();
    pump();
}
