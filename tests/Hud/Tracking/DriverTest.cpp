// The HUD driver thread: hands grouped into tables, tables bound to their
// windows with an overlay in the stand-in HUD, windows lost and found, the
// HUD restarted, the soft reset, start, stop and removing a table.
#include "DriverSupport.h"
#include "../../Query/QueryTestRows.h"

#include <chrono>
#include <stdexcept>
#include <thread>

using namespace tracktest;

namespace {

const wxString kAludraTitle = "Aludra III - $0.01/$0.02 USD - No Limit Hold'em";

// Holds the driver thread inside a cycle until released.
struct Latch
{
    std::atomic<bool> open{false};
    std::atomic<bool> entered{false};
    std::function<void()> hold()
    {
        return [this] {
            entered = true;
            while (!open)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        };
    }
    // Until the thread is held: a busy machine may take longer than any
    // fixed pause to reach the next cycle.
    bool reached() { return vltest::HudPeer::waitFor([this] { return entered.load(); }, 10000); }
};

TEST_F(DriverTest, HandsGroupIntoTablesByNameOrByWindowId)
{
    for (int i = 1; i <= 12; ++i)
        driver().processHand(starsHand("Aludra III", wxString::Format("%d", 100 + i)));
    driver().processHand(starsHand("Table By Id", "501", 777));
    driver().processHand(starsHand("Renamed By Id", "502", 777));
    HandHistoryDatabase::hand_info ignored = starsHand("Ignored", "900");
    ignored.ignore_in_hud = true;
    driver().processHand(ignored);

    ASSERT_TRUE(until([](Array<TableManager::table_info>& t) {
        return t.getSize() == 2 && t.access(0).m_hands.getSize() == 10 &&
               t.access(1).m_tableName == "Renamed By Id";
    }));
    inspect([](Array<TableManager::table_info>& t) {
        const TableManager::table_info& byName = t.access(0);
        EXPECT_EQ("112", byName.m_hands.access(0).hand_no); // newest first
        EXPECT_EQ("103", byName.m_hands.access(9).hand_no);
        EXPECT_FALSE(byName.m_matchByWindow);
        const TableManager::table_info& byId = t.access(1);
        EXPECT_TRUE(byId.m_matchByWindow);
        ASSERT_EQ(1, byId.m_hands.getSize());
        EXPECT_EQ("502", byId.m_hands.access(0).hand_no);
        EXPECT_EQ(0, byId.m_window.windowId); // not located: the HUD is off
    });
}

TEST_F(DriverTest, WhileTheThreadHoldsTheQueueKeepsTheNewest30Hands)
{
    Latch latch;
    driver().injectInCycle(latch.hold());
    ASSERT_TRUE(latch.reached());
    for (int i = 1; i <= 31; ++i)
        driver().processHand(starsHand("Aludra III", wxString::Format("%d", i)));
    EXPECT_EQ(30, driver().queuedHands());
    latch.open = true;
    ASSERT_TRUE(until([](Array<TableManager::table_info>& t) {
        return t.getSize() == 1 && t.access(0).m_hands.getSize() == 10;
    }));
    EXPECT_EQ("31", read<wxString>([](Array<TableManager::table_info>& t) { return t.access(0).m_hands.access(0).hand_no; }));
}

TEST_F(DriverTest, ALocatedWindowGetsItsOverlayAndTheTablesHandsReplayed)
{
    m_desktop->add(4242, kAludraTitle);
    driver().processHand(starsHand("Aludra III", "201"));
    driver().processHand(starsHand("Aludra III", "202"));
    // Both hands held by the table before the HUD starts: otherwise the
    // thread may take 201 alone, locate the window and replay it, and send
    // 202 afterwards as a hand that arrived later.
    ASSERT_TRUE(until([](Array<TableManager::table_info>& t) {
        return t.getSize() == 1 && t.access(0).m_hands.getSize() == 2;
    }));
    driver().start();
    ASSERT_TRUE(until([](Array<TableManager::table_info>& t) {
        return t.getSize() == 1 && t.access(0).m_window.windowId == 4242;
    }));
    ASSERT_TRUE(received("new\t4242\tPokerStars - 6 max - "));
    ASSERT_TRUE(received("hand\t201\t"));
    // The newest hand goes first, then the older ones.
    const std::string bytes = m_peer->received();
    EXPECT_LT(bytes.find("hand\t202\t"), bytes.find("hand\t201\t"));
    // A later hand goes to the overlay as it arrives.
    driver().processHand(starsHand("Aludra III", "203"));
    EXPECT_TRUE(received("hand\t203\t"));
    inspect([](Array<TableManager::table_info>& t) {
        EXPECT_EQ(kAludraTitle, t.access(0).m_detail.m_titleBar);
        EXPECT_EQ("PokerStars", t.access(0).m_window.owner);
        EXPECT_FALSE(t.access(0).m_windowUpdater.isNull());
    });
}

// A cycle in which a table is being located, or waits for its first
// refresh, collects no finished query and starts none; the next cycle
// without such a turn collects the finished one and starts one waiting
// query, never more. Each snapshot is taken at the start of a cycle, so it
// shows what the cycle before it did.
TEST_F(DriverTest, ATurnThatLocatesOrWaitsForTheFirstRefreshLeavesTheQueriesAlone)
{
    struct Snapshot
    {
        int entries = -1;
        int started = -1;
    };
    for (const bool located : {false, true}) {
        SCOPED_TRACE(located ? "first refresh" : "locating");
        m_driver.reset();
        if (located)
            m_desktop->add(4600, kAludraTitle);
        driver().processHand(starsHand(located ? "Aludra III" : "Nowhere", "601"));
        driver().start();
        ASSERT_TRUE(vltest::HudPeer::waitFor([&] { return driver().connectionCount() > 0; }, 10000));
        ASSERT_TRUE(until([&](Array<TableManager::table_info>& t) {
            return t.getSize() == 1 && (t.access(0).m_window.windowId == 4600) == located;
        }));

        std::mutex guard;
        std::vector<Snapshot> snapshots;
        const auto snapshot = [&] {
            wxMutexLocker lock(driver().getMutex());
            Snapshot s;
            s.entries = driver().queries().getSize();
            s.started = 0;
            for (int q = 0; q < driver().queries().getSize(); ++q)
                s.started += driver().queries().access(q).m_started;
            std::lock_guard<std::mutex> hold(guard);
            snapshots.push_back(s);
        };
        const auto query = [] {
            return SmartPointer<Query>(new Query("<query id='Holdem Cash Player Statistics/Hud'><sql><raw>SELECT "
                                                 "1</raw></sql></query>"));
        };
        driver().injectInCycle([&] {
            // In the cycle's own thread, so that no cycle runs between the
            // set-up and the turn: one query finished, two waiting, and the
            // table's turn at once.
            {
                wxMutexLocker lock(driver().getMutex());
                TableManager::query_info finished;
                finished.m_query = query();
                feed(*finished.m_query, {{"Player1", "12"}});
                finished.m_started = true;
                driver().queries().append(finished);
                for (int i = 0; i < 2; ++i) {
                    TableManager::query_info waiting;
                    waiting.m_query = query();
                    waiting.m_priority = i;
                    driver().queries().append(waiting);
                }
                TableManager::table_info& table = driver().tables().access(0);
                table.m_handArrived = true;
                if (located) {
                    table.m_needsRefresh = true;
                    table.m_firstRefresh = true;
                    table.m_lastHandClock = m_now;
                }
            }
            driver().injectInCycle([&] {
                snapshot();
                {
                    // The next cycle has no table to turn.
                    wxMutexLocker lock(driver().getMutex());
                    driver().tables().remove(0);
                }
                driver().injectInCycle(snapshot);
            });
        });
        ASSERT_TRUE(vltest::HudPeer::waitFor(
            [&] {
                std::lock_guard<std::mutex> hold(guard);
                return snapshots.size() == 2;
            },
            10000));
        driver().stop();
        // After the turn: all three entries, only the finished one started.
        EXPECT_EQ(3, snapshots[0].entries);
        EXPECT_EQ(1, snapshots[0].started);
        // After the next cycle: the finished one gone, one more started.
        EXPECT_EQ(2, snapshots[1].entries);
        EXPECT_EQ(1, snapshots[1].started);
    }
}

TEST_F(DriverTest, TheFlagWordsOfTheOverlayComeFromTheLocatedTable)
{
    TableManager::table_detail fresh;
    EXPECT_EQ(0, TableManager::flagsA(fresh));
    EXPECT_EQ(0x08 | 0x10 | 0x02 | 0x04 | 0x20, TableManager::flagsB(fresh, false));
    EXPECT_EQ(0x08 | 0x10, TableManager::flagsB(fresh, true));
    TableManager::table_detail all;
    all.m_treatAs10 = all.m_treatAs9 = all.m_treatAs8 = all.m_treatAs6 = true;
    all.m_treatAs5 = all.m_treatAs4 = all.m_treatAs3 = all.m_treatAs2 = true;
    all.m_scaleWidth = all.m_scaleHeight = false;
    all.m_alwaysOnTop = all.m_onTop80 = true;
    EXPECT_EQ(0xff, TableManager::flagsA(all));
    EXPECT_EQ(0x40 | 0x80, TableManager::flagsB(all, true));
}

TEST_F(DriverTest, TreatAsRewritesTheSeatCountTheSiteSees)
{
    const struct
    {
        const char* limit;
        int treatAs;
        const char* seen;
    } cases[] = {
        {"$0.01/$0.02 NL (9 max)", 6, "$0.01/$0.02 NL (6 max)"},
        {"$0.01/$0.02 NL", 6, "$0.01/$0.02 NL (6 max)"},
        {"$1/$2 (ante) NL (6 max)", 10, "$1/$2 (ante) NL (10 max)"},
        {"$1/$2 NL (6 max) (9 max)", 2, "$1/$2 NL (6 max) (2 max)"},
        {"$1/$2 NL (9 max)", 7, "$1/$2 NL (7 max)"},
        {"$1/$2 NL (9 max)", 1, "$1/$2 NL"},
        {"$1/$2 NL (9 max)", 11, "$1/$2 NL"},
        {"max)", 3, "max) (3 max)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.seen, TableManager::treatAsLimit(c.limit, c.treatAs)) << c.limit << " as " << c.treatAs;

    // The site is offered the rewritten limit; the hand keeps its own.
    m_desktop->add(4243, kAludraTitle);
    HandHistoryDatabase::hand_info hand = starsHand("Aludra III", "301");
    hand.max_seats = 0; // the seat count comes from the limit text
    driver().processHand(hand);
    ASSERT_TRUE(until([](Array<TableManager::table_info>& t) { return t.getSize() == 1; }));
    {
        wxMutexLocker lock(driver().getMutex());
        driver().tables().access(0).m_treatAs = 9;
        ASSERT_TRUE(driver().getTable(0, false));
        const TableManager::table_info& table = driver().tables().access(0);
        EXPECT_TRUE(table.m_detail.m_uniqueDesc.StartsWith("PokerStars - 9 max - ")) << table.m_detail.m_uniqueDesc;
        EXPECT_EQ("$0.01/$0.02 NL (6 max)", table.m_hands.access(0).limit);
    }
}

TEST_F(DriverTest, TwoTablesInOneWindowLeaveItToTheLastLocated)
{
    // Two tables whose names both lead to the same title.
    m_desktop->add(5000, "Aludra III - $0.01/$0.02 USD - No Limit Hold'em");
    driver().processHand(starsHand("Aludra III", "401"));
    driver().processHand(starsHand("Aludra II", "402"));
    ASSERT_TRUE(until([](Array<TableManager::table_info>& t) { return t.getSize() == 2; }));
    wxMutexLocker lock(driver().getMutex());
    ASSERT_TRUE(driver().getTable(0, false));
    Array<TableManager::table_info>& t = driver().tables();
    // The second table takes the first one's window when a site places it
    // there; simulate the site's answer by locating it in the same window.
    t.access(1).m_hands.access(0).table_name = "Aludra III";
    ASSERT_TRUE(driver().getTable(1, false));
    EXPECT_EQ(-1, t.access(0).m_window.windowId);
    EXPECT_TRUE(t.access(0).m_removeRequest);
    EXPECT_EQ(5000, t.access(1).m_window.windowId);
    EXPECT_FALSE(t.access(1).m_removeRequest);
}

TEST_F(DriverTest, ATableWithoutAWindowIsGivenUpAfter30Seconds)
{
    m_desktop->add(1, "PokerStars Lobby"); // an empty list would decide nothing
    driver().processHand(starsHand("Nowhere", "601"));
    driver().start();
    ASSERT_TRUE(until([](Array<TableManager::table_info>& t) { return t.getSize() == 1; }));
    m_now += 30 * 1000 + 999; // 30 whole seconds: kept
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(1, tableCount());
    m_now += 1; // 31 seconds
    EXPECT_TRUE(until([](Array<TableManager::table_info>& t) { return t.getSize() == 0; }));
}

TEST_F(DriverTest, ALostWindowIsFoundAgainOrDropsTheOverlay)
{
    m_desktop->add(6000, kAludraTitle);
    driver().processHand(starsHand("Aludra III", "701"));
    driver().start();
    ASSERT_TRUE(until([](Array<TableManager::table_info>& t) {
        return t.getSize() == 1 && t.access(0).m_window.windowId == 6000;
    }));
    ASSERT_TRUE(received("new\t6000\t"));

    // The client retitles its window (the stakes changed): the table is found
    // again in the same window and keeps its overlay.
    const wxString retitled = "Aludra III - $0.02/$0.05 USD - No Limit Hold'em";
    m_desktop->retitle(6000, retitled);
    ASSERT_TRUE(until([&](Array<TableManager::table_info>& t) { return t.access(0).m_window.name == retitled; }));
    EXPECT_EQ(6000, read<int>([](Array<TableManager::table_info>& t) { return t.access(0).m_window.windowId; }));

    // The window closes: no overlay, located anew when a window shows up.
    m_desktop->remove(6000);
    ASSERT_TRUE(until([](Array<TableManager::table_info>& t) {
        return t.access(0).m_window.windowId == 0 && t.access(0).m_windowUpdater.isNull();
    }));
    EXPECT_TRUE(received("stop"));
    m_desktop->add(6001, kAludraTitle);
    EXPECT_TRUE(until([](Array<TableManager::table_info>& t) { return t.access(0).m_window.windowId == 6001; }));
    EXPECT_TRUE(received("new\t6001\t"));
}

TEST_F(DriverTest, AKilledHudIsRestartedAndTheTablesLocatedAgain)
{
    m_desktop->add(7000, kAludraTitle);
    driver().processHand(starsHand("Aludra III", "801"));
    driver().start();
    ASSERT_TRUE(received("new\t7000\t"));
    ASSERT_EQ(1, m_peer->starts());
    const std::string before = m_peer->received();
    HudIpcInterface::kill_hud_processes(m_peer->processName());
    ASSERT_TRUE(vltest::HudPeer::waitFor([&] { return m_peer->starts() >= 2; }, 20000));
    EXPECT_TRUE(vltest::HudPeer::waitFor(
        [&] {
            const std::string now = m_peer->received();
            return now.size() > before.size() && now.find("new\t7000\t", before.size()) != std::string::npos;
        },
        20000));
    EXPECT_EQ(7000, read<int>([](Array<TableManager::table_info>& t) { return t.access(0).m_window.windowId; }));
}

TEST_F(DriverTest, AFailureInACycleResetsSoftlyAndHoldsHandsUntilEveryTableIsRebuilt)
{
    m_desktop->add(8000, kAludraTitle);
    driver().processHand(starsHand("Aludra III", "901"));
    driver().processHand(starsHand("Gone Table", "902"));
    driver().start();
    ASSERT_TRUE(until([](Array<TableManager::table_info>& t) {
        return t.getSize() == 2 && t.access(0).m_window.windowId == 8000;
    }));

    // Hold the thread, queue a hand, then let the cycle fail.
    Latch latch;
    driver().injectInCycle([&] {
        latch.hold()();
        throw std::runtime_error("injected");
    });
    ASSERT_TRUE(latch.reached());
    latch.open = true;
    // The located table is rebuilt; the one without a window still counts
    // and new hands wait in the queue.
    ASSERT_TRUE(vltest::HudPeer::waitFor([&] { return driver().resetCount() == 1; }, 5000));
    driver().processHand(starsHand("Aludra III", "903"));
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(1, driver().queuedHands());

    // Removing it ends the reset: hands flow again.
    {
        wxMutexLocker lock(driver().getMutex());
        EXPECT_TRUE(driver().tables().access(1).m_resetPending);
        driver().removeTable(1);
    }
    ASSERT_TRUE(until([](Array<TableManager::table_info>& t) {
        return t.getSize() == 1 && t.access(0).m_hands.access(0).hand_no == "903";
    }));
    EXPECT_EQ(0, driver().resetCount());
    EXPECT_EQ(0, driver().queuedHands());
}

TEST_F(DriverTest, StopClearsTheTablesAndStartTurnsTheHudOnAgain)
{
    const auto t0 = std::chrono::steady_clock::now();
    driver().stop(); // never started
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(3));

    m_desktop->add(9000, kAludraTitle);
    driver().processHand(starsHand("Aludra III", "1001"));
    driver().start();
    driver().start();
    ASSERT_TRUE(received("new\t9000\t"));
    EXPECT_GE(driver().connectionCount(), 1);
    driver().stop();
    EXPECT_FALSE(driver().isStarted());
    EXPECT_EQ(0, tableCount());
    EXPECT_EQ(0, driver().connectionCount());

    driver().processHand(starsHand("Aludra III", "1002"));
    driver().start();
    EXPECT_TRUE(until([](Array<TableManager::table_info>& t) {
        return t.getSize() == 1 && t.access(0).m_window.windowId == 9000;
    }));
}

TEST_F(DriverTest, AnUnreachableDatabaseTurnsTheHudOffWithoutWaitingForTheUser)
{
    m_refuseConnections = true;
    driver().processHand(starsHand("Aludra III", "1101"));
    driver().start();
    ASSERT_TRUE(vltest::HudPeer::waitFor([&] { return m_connects > 0 && !driver().isStarted(); }, 5000));
    EXPECT_TRUE(until([](Array<TableManager::table_info>& t) { return t.getSize() == 0; }));
    runGuiTasks();
}

TEST_F(DriverTest, HandsOfAnUnknownSiteMakeATableThatNeverFindsAWindow)
{
    m_desktop->add(9200, kAludraTitle);
    HandHistoryDatabase::hand_info hand = starsHand("Aludra III", "1301");
    hand.site_id = 9900;
    driver().processHand(hand);
    driver().processHand(starsHand("Aludra III", "1302"));
    driver().start();
    ASSERT_TRUE(until([](Array<TableManager::table_info>& t) {
        return t.getSize() == 2 && t.access(1).m_window.windowId == 9200;
    }));
    m_now += 60 * 1000;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    inspect([](Array<TableManager::table_info>& t) {
        ASSERT_EQ(2, t.getSize());
        EXPECT_EQ(9900, t.access(0).m_siteId);
        EXPECT_EQ(0, t.access(0).m_window.windowId);
        EXPECT_TRUE(t.access(0).m_windowUpdater.isNull());
    });
}

TEST_F(DriverTest, RemoveHandTableEndsWhenTheTableIsGoneOrWithinItsBound)
{
    m_desktop->add(9100, kAludraTitle);
    const HandHistoryDatabase::hand_info hand = starsHand("Aludra III", "1201");
    driver().processHand(hand);
    driver().start();
    ASSERT_TRUE(until([](Array<TableManager::table_info>& t) {
        return t.getSize() == 1 && t.access(0).m_window.windowId == 9100;
    }));
    driver().removeHandTable(hand);
    EXPECT_EQ(0, tableCount());

    // A table the thread never gets to: the wait ends at its bound.
    driver().processHand(starsHand("Aludra III", "1202"));
    ASSERT_TRUE(until([](Array<TableManager::table_info>& t) { return t.getSize() == 1; }));
    Latch latch;
    driver().injectInCycle(latch.hold());
    ASSERT_TRUE(latch.reached());
    std::thread clock([&] {
        for (int i = 0; i < 100 && !latch.open; ++i) {
            m_now += 100;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    const auto t0 = std::chrono::steady_clock::now();
    driver().removeHandTable(starsHand("Aludra III", "1202"));
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
    latch.open = true;
    clock.join();

    // With the HUD off nothing removes tables: the wait ends at once.
    driver().stop();
    driver().processHand(starsHand("Aludra III", "1203"));
    ASSERT_TRUE(until([](Array<TableManager::table_info>& t) { return t.getSize() == 1; }));
    const auto t1 = std::chrono::steady_clock::now();
    driver().removeHandTable(starsHand("Aludra III", "1203"));
    EXPECT_LT(std::chrono::steady_clock::now() - t1, std::chrono::seconds(2));
}

} // namespace

namespace {

TEST(HudPlaces, GroupsAndCardsWithoutStoredPlacesSitAroundTheCentrePoints)
{
    TableManager::table_detail nine;
    nine.m_tableRect = {0, 0, 794, 547};
    nine.m_centerPoints.append(wxPoint(400, 80));
    nine.m_centerPoints.append(wxPoint(700, 300));

    struct Case
    {
        const char* what;
        TableManager::rect_info second;
        int seat;
        bool found;
        wxPoint group;
    };
    const Case cases[] = {
        {"no second area: 45 left, 25 below", {0, 0, 0, 0}, 0, true, wxPoint(355, 105)},
        {"second seat", {0, 0, 0, 0}, 1, true, wxPoint(655, 325)},
        // x scale 793 / 396.5 = 2, y scale 546 / 273 = 2
        {"second area half the size doubles", {0, 0, 397, 274}, 0, true, wxPoint(710, 210)},
        {"no centre point for the seat", {0, 0, 0, 0}, 2, false, wxPoint(100, 100)},
        {"negative seat", {0, 0, 0, 0}, -1, false, wxPoint(100, 100)},
    };
    for (const Case& c : cases) {
        TableManager::table_detail d = nine;
        d.m_secondRect = c.second;
        wxPoint point;
        EXPECT_EQ(c.found, TableManager::defaultPlayerGroupPoint(d, c.seat, point)) << c.what;
        EXPECT_EQ(c.group, point) << c.what;
    }

    // Cards: one per centre point at (-24, -34), then the board at half the
    // reference area less (60, 16).
    const Array<wxPoint> cards = TableManager::defaultCardPoints(nine);
    ASSERT_EQ(3, cards.getSize());
    EXPECT_EQ(wxPoint(376, 46), cards.access(0));
    EXPECT_EQ(wxPoint(676, 266), cards.access(1));
    EXPECT_EQ(wxPoint(337, 257), cards.access(2));
    TableManager::table_detail empty;
    empty.m_tableRect = {10, 20, 700, 470};
    const Array<wxPoint> board = TableManager::defaultCardPoints(empty);
    ASSERT_EQ(1, board.getSize());
    EXPECT_EQ(wxPoint(290, 219), board.access(0));
    EXPECT_EQ(wxPoint(5, 10), TableManager::defaultOtherGroupPoint(empty));
}

} // namespace
