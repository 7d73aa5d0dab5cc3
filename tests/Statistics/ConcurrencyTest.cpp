#include "StatTestSupport.h"

#include <atomic>
#include <chrono>
#include <thread>

using namespace stattest;

namespace {

const wxString S = "Holdem Cash Player Statistics";

} // namespace

// Readers and a saver on several threads while another thread reloads the
// store again and again: every answer is a whole one, never one of a
// half-loaded store, and nothing waits for ever.
TEST_F(StatFiles, ReloadWhileOtherThreadsLookUpExpandAndSave)
{
    Sections shipped;
    shipped.column(S, "hands", "count(*)").column(S, "vpip", "sum(flg_vpip)");
    for (int i = 0; i < 50; ++i)
        shipped.column(S, wxString::Format("c%02d", i), "sum(x)");
    shipped.stat(S, "VPIP", "(vpip / hands) * 100");
    Sections reports;
    reports.report(S, "Overview", names({"VPIP"}));
    writeShipped(shipped, &reports);
    Sections custom;
    custom.stat(S, "Mine", "#VPIP# + 1");
    writeCustom(custom);

    StatManager store;
    store.loadStats();
    const wxString expanded = "((((sum(flg_vpip)) * 1.0 / (count(*))) * 100) + 1)";
    ASSERT_EQ(store.expandColumnExpr(S, "#Mine#", false, false).utf8_string(), expanded.utf8_string());

    std::atomic<bool> done{false};
    std::atomic<int> wrong{0};
    std::atomic<long> reads{0};
    std::vector<std::thread> readers;
    readers.emplace_back([&] {
        while (!done) {
            if (store.expandColumnExpr(S, "#Mine#", false, false) != expanded)
                ++wrong;
            if (plain(store.getReportStats(S, "Overview", true)) != plain({"VPIP"}))
                ++wrong;
            ++reads;
        }
    });
    readers.emplace_back([&] {
        while (!done) {
            // A record used through its pointer, under the store's lock.
            wxMutexLocker lock(store.getMutex());
            SM::st_column* column = store.getColumn(S, "c25");
            SM::st_stat* stat = store.getStat(S, "VPIP");
            if (!column || column->expression != "sum(x)" || !stat || stat->value != "(vpip / hands) * 100")
                ++wrong;
            ++reads;
        }
    });
    readers.emplace_back([&] {
        while (!done) {
            if (store.getColumns(S).getSize() != 52 || store.getStatValue(S, "Mine") != "#VPIP# + 1" ||
                plain(store.extractColumns(S, "#Mine#")) != plain({"vpip", "hands"}))
                ++wrong;
            ++reads;
        }
    });
    // Two savers meanwhile, one of them a caller that holds the store's lock.
    std::atomic<int> failedSaves{0};
    for (bool holdingTheLock : {false, true})
        readers.emplace_back([&, holdingTheLock] {
            while (!done) {
                if (holdingTheLock) {
                    {
                        wxMutexLocker lock(store.getMutex());
                        failedSaves += !store.saveStats();
                    }
                    // A lock taken again at once is mostly taken by the same
                    // thread: the pause lets the reloads in, or on a slow
                    // disk the saves (each syncs its files under the lock)
                    // would keep them waiting for minutes.
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                } else {
                    failedSaves += !store.saveStats();
                }
            }
        });
    for (int i = 0; i < 100; ++i)
        store.loadStats();
    done = true;
    for (std::thread& t : readers)
        t.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(failedSaves.load(), 0);
    EXPECT_GT(reads.load(), 0);
}
