/*
 * Runs a background thread that turns incoming hands into HUD tables, finds the tables' windows on
 * screen and has their statistics queried and shown. processHand() queues a hand and wakes the
 * thread; Entry() calls cycle(), which places queued hands in m_tables, connects to the databases,
 * gives tables their turns and then collects and starts queries. m_mutex guards tables, queries
 * and connections; m_queueMutex guards the hand, note and replayer lists. Code that needs both
 * takes m_mutex first. start() and stop() switch the work on and off while the thread lives on;
 * shutdown() ends and joins it.
 */
#include "Hud/TableManager.h"

#include "Database/ConnectionManager.h"
#include "Database/DatabaseOptions.h"
#include "Query/Query.h"
#include "Foundation/Log.h"
#include "Foundation/MessageBox.h"
#include "Foundation/Options.h"
#include "Foundation/Profiler.h"
#include "Foundation/ThreadPool.h"
#include "Hud/HudIpcInterface.h"
#include "Hud/HudServices.h"
#include "Hud/Layouts/HudOptions.h"
#include "Hud/TableItem.h"
#include "Hud/WindowUpdater.h"
#include "Sites/SiteInterface.h"
#include "Statistics/StatManager.h"

#include <wx/utils.h>

#include <algorithm>
#include <chrono>

namespace {

const char* const kSource = "TableManager";
const char* const kError = "TableManager (Error)";

SmartPointer<Connection> connectWithManager(const wxString& databases, wxString& error)
{
    return ConnectionManager::inst()->getConnectionWait(databases, error, "Hud", false);
}

} // namespace

// ---------------------------------------------------------------------------
// Life cycle

TableManager* TableManager::inst()
{
    // Never deleted: the program ends the thread with shutdown(), and the
    // toolkit's clean-up ends a thread still running; destroying it among
    // the static objects would outlive the HUD link it stops.
    static TableManager* driver = [] {
        TableManager* made = new TableManager(TableManagerSettings());
        made->registerServices();
        return made;
    }();
    return driver;
}

// A thread that cannot be created or started is logged, not thrown. The object then exists without
// a driver, and callers such as stop() rely on m_running to notice that nobody will answer them.
TableManager::TableManager(const TableManagerSettings& settings)
    : wxThread(wxTHREAD_JOINABLE), m_settings(settings)
{
    // Filled in before the thread starts, because cycle() calls m_settings.connect without testing
    // it.
    if (!m_settings.connect)
        m_settings.connect = connectWithManager;
    m_statManager = &LayoutManager::inst()->getStats();
    if (Create() != wxTHREAD_NO_ERROR) {
        logMessage(kSource, "Unable to launch thread.");
        return;
    }
    m_exit = false;
    // Set before Run(): Entry() clears the flag when it ends, and setting it afterwards could
    // overwrite that and leave a finished thread marked as running.
    m_running = true;
    if (Run() != wxTHREAD_NO_ERROR) {
        m_running = false;
        logMessage(kSource, "Unable to launch thread.");
        return;
    }
    // Tells shutdown() that there is a thread to join.
    m_launched = true;
}

TableManager::~TableManager()
{
    withdrawServices();
    shutdown();
}

int64_t TableManager::now() const
{
    return m_settings.clock ? m_settings.clock() : wxGetTime();
}

// A second call while started does nothing. The layouts are loaded under the table lock, so the
// driver cannot work on tables until they are in place.
void TableManager::start()
{
    wxMutexLocker lock(m_mutex);
    if (m_started)
        return;
    m_started = true;
    wxString error;
    LayoutManager::inst()->load(error);
}

// Blocks until the driver has dropped the tables. The driver clears m_stopRequested in its next
// cycle, so this must not be called on the driver thread or by a caller that holds m_mutex. A
// driver that has ended also ends the wait, through m_running.
void TableManager::stop()
{
    {
        wxMutexLocker lock(m_mutex);
        m_started = false;
        m_stopRequested = true;
    }
    logMessage(kSource, "Waiting for TableManager to stop ...");
    for (;;) {
        // Sleeps before taking the lock, so that the driver can get m_mutex between two looks.
        wxMilliSleep(100);
        wxMutexLocker lock(m_mutex);
        if (!m_stopRequested || !m_running)
            break;
    }
    logMessage(kSource, "TableManager stopped.");
}

// Can be called more than once: m_launched is cleared under m_joinMutex, so a second caller finds
// nothing left to join. The wake cuts short a driver that sleeps until its next round. Called on
// the driver thread itself it would wait for its own end.
void TableManager::shutdown()
{
    m_exit = true;
    wake();
    // A joinable thread is joined once, even when it has already ended.
    std::lock_guard<std::mutex> lock(m_joinMutex);
    if (m_launched) {
        Wait();
        m_launched = false;
    }
    m_running = false;
}

// ---------------------------------------------------------------------------
// Hands coming in

void TableManager::processHand(const HandHistoryDatabase::hand_info& hand)
{
    if (hand.ignore_in_hud)
        return;
    // Held to the end of the method. The driver woken below cannot take the hand before its
    // replayer window is recorded too.
    wxMutexLocker lock(m_queueMutex);
    HandHistoryDatabase::hand_info copy;
    HandHistoryDatabase::copyHandInfo(hand, copy);
    copy.threadfix();
    m_handQueue.append(copy);
    // Before start() the queue is bounded: the 31st waiting hand pushes out the oldest, so 30
    // remain. Once started there is no limit, because each hand has to reach its table.
    if (!m_started && m_handQueue.getSize() > 30)
        m_handQueue.remove(0);
    wake();

    if (hand.window) {
        replayer_info info;
        info.m_window = hand.window;
        HudReplayerFrames* frames = HudServices::replayerFrames();
        // A replayer that cannot be described gets no entry, but its hand stays queued.
        if (!frames || !frames->describe(hand.window, info.m_title, info.m_width, info.m_height, info.m_windowId))
            return;
        // One entry per replayer window. A known one is updated in place, which keeps the profile
        // stored with it.
        for (int i = 0; i < m_replayers.getSize(); ++i) {
            replayer_info& known = m_replayers.access(i);
            if (known.m_window == hand.window) {
                known.m_title = info.m_title;
                known.m_width = info.m_width;
                known.m_height = info.m_height;
                known.m_windowId = info.m_windowId;
                return;
            }
        }
        m_replayers.append(info);
    }
}

// Blocks until the table showing this hand is gone. The first loop waits for a queued hand to
// become a table and marks that table; the second waits for the driver to remove it. A table
// counts as a match when its newest hand, at index 0, has the same site and hand number. Do not
// call it on the driver thread or while holding m_mutex, since the driver needs both to do the
// removal.
void TableManager::removeHandTable(const HandHistoryDatabase::hand_info& hand)
{
    const int64_t until = now() + m_settings.removeWaitMs;
    auto findTable = [&]() {
        for (int i = 0; i < m_tables.getSize(); ++i) {
            const table_info& table = m_tables.access(i);
            if (table.m_hands.getSize() > 0 && table.m_hands.access(0).site_id == hand.site_id &&
                table.m_hands.access(0).hand_no == hand.hand_no)
                return i;
        }
        return -1;
    };
    // The wait also ends when nothing can remove the table: the thread is
    // gone, or the HUD is off (no table gets a turn).
    auto giveUp = [&](const char* why) {
        if (!m_running || !m_started || m_exit) {
            logMessage(kSource, wxString::Format("The table of hand %s was not removed: %s.", hand.hand_no,
                                                 "the Hud is not running"));
            return true;
        }
        if (now() >= until) {
            logMessage(kSource, wxString::Format("The table of hand %s was not removed: %s.", hand.hand_no, why));
            return true;
        }
        return false;
    };
    for (;;) {
        {
            wxMutexLocker lock(m_mutex);
            const int index = findTable();
            if (index >= 0) {
                table_info& table = m_tables.access(index);
                table.m_removeRequest = true;
                // Not 0, which would send the table's next turn to the window search. With -1 the
                // turn reaches the validity check, and loseWindow() then honours m_removeRequest.
                table.m_window.windowId = -1;
                break;
            }
        }
        {
            wxMutexLocker lock(m_queueMutex);
            // No such table and nothing queued that could still become one: there is nothing to
            // remove.
            if (m_handQueue.getSize() == 0)
                return;
        }
        if (giveUp("the hand stayed queued"))
            return;
        wxMilliSleep(50);
    }
    for (;;) {
        wxMilliSleep(50);
        {
            wxMutexLocker lock(m_mutex);
            if (findTable() < 0)
                return;
        }
        if (giveUp("the table stayed"))
            return;
    }
}

// Returns the index of the table a hand belongs to, or -1. A hand with a window id is compared by
// that id alone; one without is compared by site, table name and tournament number. The two kinds
// of table never match each other's hands. The caller holds m_mutex, and the index is good until a
// table is removed.
int TableManager::findTableByHand(const HandHistoryDatabase::hand_info& hand)
{
    for (int i = 0; i < m_tables.getSize(); ++i) {
        const table_info& table = m_tables.access(i);
        if (hand.window_id != 0) {
            // The table's hands carry its window id; its window record has
            // the id only once it is located.
            if (table.m_matchByWindow && table.m_hands.getSize() > 0 &&
                table.m_hands.access(0).window_id == hand.window_id)
                return i;
        } else if (!table.m_matchByWindow && table.m_siteId == hand.site_id && table.m_tableName == hand.table_name &&
                   table.m_tourneyNo == hand.tourney_no) {
            return i;
        }
    }
    return -1;
}

void TableManager::placeHand(HandHistoryDatabase::hand_info& hand)
{
    // m_position is a breadcrumb: Entry() writes its last value to the log when a cycle throws,
    // which shows how far the cycle got.
    m_position = 110;
    // Players of the second list take their seat in the first.
    for (int s = 0; s < hand.sitting_out.getSize(); ++s) {
        // Relies on hand.players being ordered by seat. With seats 1, 3 and 6 present, a player of
        // seat 4 stops at index 2 and is inserted there, giving 1, 3, 4, 6. A player of seat 3
        // replaces the entry already there, so a seat is not listed twice.
        const HandHistoryDatabase::player_info& player = hand.sitting_out.access(s);
        int at = 0;
        bool placed = false;
        for (; at < hand.players.getSize(); ++at) {
            if (hand.players.access(at).seat == player.seat) {
                hand.players.access(at) = player;
                placed = true;
                break;
            }
            if (hand.players.access(at).seat > player.seat)
                break;
        }
        if (!placed) {
            if (at < hand.players.getSize())
                hand.players.insert(player, at);
            else
                hand.players.append(player);
        }
    }

    m_position = 120;
    wxMutexLocker lock(m_mutex);
    const int index = findTableByHand(hand);
    m_position = 130;
    if (index >= 0) {
        table_info& table = m_tables.access(index);
        if (hand.window_id == 0) {
            // Trimmed to nine before the insert, so a table keeps at most ten hands, newest at
            // index 0. Other methods read index 0 as the current hand.
            while (table.m_hands.getSize() > 9)
                table.m_hands.remove(table.m_hands.getSize() - 1);
            table.m_hands.insert(hand, 0);
            table.m_needsRefresh = true;
            table.m_handArrived = true;
            table.m_lastHand = wxDateTime::Now();
            table.m_lastHandClock = now();
            // A table not yet located has no updater; getTable() hands over the stored hands when
            // it creates one.
            if (!table.m_windowUpdater.isNull() && hand.should_import)
                table.m_windowUpdater->hand(hand);
        } else {
            // A window can go on to show another table, so the name follows the latest hand and
            // just that one hand is kept.
            table.m_tableName = hand.table_name;
            table.m_detail.m_titleBar = hand.table_name;
            Array<HandHistoryDatabase::hand_info> one;
            one.append(hand);
            table.m_hands = one;
            table.m_needsRefresh = true;
            table.m_handArrived = true;
            table.m_lastHand = wxDateTime::Now();
            table.m_lastHandClock = now();
        }
    } else {
        table_info table;
        table.m_siteId = hand.site_id;
        table.m_tableName = hand.table_name;
        table.m_tourneyNo = hand.tourney_no;
        table.m_lastValid = table.m_lastHand = wxDateTime::Now();
        table.m_lastValidClock = table.m_lastHandClock = now();
        // Settles for good how findTableByHand() recognises this table.
        table.m_matchByWindow = hand.window_id != 0;
        table.m_needsRefresh = true;
        table.m_firstRefresh = true;
        table.m_handArrived = true;
        table.m_tableItems = new table_layout_info;
        m_position = 1301;
        table.m_hands.append(hand);
        m_tables.append(table);
        // Works on the element stored in m_tables, not on the local record that was appended.
        determineCacheUsage(m_tables.access(m_tables.getSize() - 1));
        m_position = 1302;
        m_position = 1303;
    }
    m_position = 140;
}

// ---------------------------------------------------------------------------
// The thread

void TableManager::injectInCycle(std::function<void()> fn)
{
    wxMutexLocker lock(m_mutex);
    // There is one slot: a second function given before the next cycle replaces the first. cycle()
    // runs it once, on the driver thread, with no lock held.
    m_inject = std::move(fn);
}

// Sleeps until a round is due, a poll is due or wake() is called, then runs one cycle. An
// exception from a cycle does not end the thread; it leads to a soft reset and the loop goes on.
wxThread::ExitCode TableManager::Entry()
{
    wxThreadInitialize("TableManager");
    logMessage("TableManager::Entry", "Beginning thread.");
    int turn = -1;
    using SteadyClock = std::chrono::steady_clock;
    SteadyClock::time_point nextRound = SteadyClock::now() + std::chrono::milliseconds(m_settings.cycleMs);
    while (!ApplicationOptions::isExiting() && !TestDestroy() && !m_exit) {
        // The tables take their turns in round every cycleMs. In between, a
        // queued hand wakes the thread at once, and queries that wait or run
        // are looked at every pollMs, so that a hand's values do not wait
        // for the round.
        bool pending;
        {
            wxMutexLocker lock(m_mutex);
            pending = m_queries.getSize() > 0;
        }
        SteadyClock::time_point until = nextRound;
        // At least 1 ms, so that a zero or negative pollMs cannot turn the loop into a busy one.
        if (pending)
            until = std::min(until, SteadyClock::now() + std::chrono::milliseconds(std::max(1, m_settings.pollMs)));
        {
            std::unique_lock<std::mutex> lock(m_wakeMutex);
            // The predicate covers both a spurious wake-up and a wake() sent while the driver was
            // still busy. Clearing the flag afterwards folds several wakes into one cycle.
            m_wakeSignal.wait_until(lock, until, [this] { return m_wakeRequested; });
            m_wakeRequested = false;
        }
        if (ApplicationOptions::isExiting() || TestDestroy() || m_exit)
            break;
        const SteadyClock::time_point at = SteadyClock::now();
        // A cycle started by a hand or a poll does not move the round. With cycleMs at 500 and a
        // hand after 200 ms, that cycle runs with round false and the next round is still due at
        // 500.
        const bool round = at >= nextRound;
        if (round)
            nextRound = at + std::chrono::milliseconds(m_settings.cycleMs);
        m_position = 0;
        Array<HandHistoryDatabase::hand_info> taken;
        wxString failure;
        try {
            cycle(taken, turn, round);
        } catch (const std::exception& e) {
            failure = wxString::Format("%s (current %d)", wxString::FromUTF8(e.what()), m_position);
        } catch (...) {
            failure = wxString::Format("Unknown exception (current %d)", m_position);
        }
        if (!failure.empty()) {
            logMessage(kError, failure);
            wxMutexLocker lock(m_mutex);
            // The tables keep their hands and are built again. Their order of turns starts over,
            // because turn may no longer fit what the failed cycle left.
            try {
                clearTables(false);
            } catch (...) {
                logMessage(kError, "Caught an exception in the soft reset");
            }
            turn = -1;
        }
    }
    {
        // Everything is released here, on the driver thread, with queries dropped before the
        // connections they run on.
        wxMutexLocker lock(m_mutex);
        try {
            m_tables = Array<table_info>();
            m_queries = Array<query_info>();
            m_runningQueries = 0;
            m_connections = Array<SmartPointer<Connection>>();
            HudIpcInterface::inst().stop();
        } catch (...) {
        }
    }
    logMessage("TableManager::Entry", "Thread exiting.");
    // Cleared after the release, so that a caller waiting in stop() does not continue while tables
    // are still being torn down.
    m_running = false;
    return 0;
}

// One pass of the driver. The table lock is given up while connecting, so whatever was read before
// that is checked again afterwards. round is true when the regular turn is due; turn is the index
// of the table served last, or -1 between rounds.
void TableManager::cycle(Array<HandHistoryDatabase::hand_info>& taken, int& turn, bool round)
{
    bool takeHands;
    std::function<void()> inject;
    {
        wxMutexLocker lock(m_mutex);
        // While a soft reset is under way new hands stay queued. resetDone() opens the queue again
        // by bringing the count to zero.
        takeHands = m_resetCount < 1;
        // Moved out under the lock and called after it, so the function may itself use methods
        // that take m_mutex.
        inject = std::move(m_inject);
        m_inject = nullptr;
    }
    if (inject)
        inject();
    if (takeHands) {
        wxMutexLocker lock(m_queueMutex);
        taken = m_handQueue;
        m_handQueue = Array<HandHistoryDatabase::hand_info>();
        // A new batch of notes is taken over once the previous one has been used up, so none are
        // overwritten.
        if (m_notes.getSize() == 0) {
            m_notes = m_notesQueue;
            m_notesQueue = Array<wxString>();
        }
    }
    m_position = 100;
    // Happens before the check of m_started: hands become tables even while the HUD is off, and
    // start() finds them waiting.
    for (int i = 0; i < taken.getSize(); ++i)
        placeHand(taken.access(i));

    m_position = 1;
    // The connections are made outside the table lock: a connection can take
    // up to 20 s, and the GUI thread takes the lock for the menu actions.
    Array<int> emptySlots;
    wxString databases;
    {
        wxMutexLocker lock(m_mutex);
        if (!m_started) {
            m_position = 2;
            // clearTables() takes m_mutex again although it is held here, so the mutex has to be
            // recursive.
            if (m_stopRequested && m_tables.getSize() > 0)
                clearTables(true);
            // This is the answer stop() waits for, so it comes after the tables have been cleared.
            m_stopRequested = false;
            m_started = false;
            return;
        }
        m_position = 2;
        // restart() empties m_connections, so the next test prepares new ones within the same
        // cycle.
        if (m_restartHud)
            restart();
        if (m_connections.getSize() == 0)
            prepareConnections();
        for (int i = 0; i < m_connections.getSize(); ++i)
            if (m_connections.access(i).isNull())
                emptySlots.append(i);
        databases = m_databases;
    }
    Array<SmartPointer<Connection>> made;
    wxString failed;
    for (int i = 0; i < emptySlots.getSize(); ++i) {
        wxString shown = databases;
        shown.Replace("\n", "\t");
        logMessage(kSource, "Connecting to database: " + shown);
        wxString error;
        // The first failure ends the loop, so made.access(i) belongs to emptySlots.access(i) for
        // every connection obtained.
        SmartPointer<Connection> connection = m_settings.connect(databases, error);
        if (connection.isNull()) {
            failed = error.empty() ? wxString("no connection") : error;
            break;
        }
        made.append(connection);
    }

    wxMutexLocker lock(m_mutex);
    // stop() may have been called while the lock was free. The connections just made are then
    // dropped.
    if (!m_started)
        return;
    bool connected = false;
    // Connections made for a list of databases that has since changed are not used, nor is a slot
    // that has been filled or removed in the meantime.
    if (databases == m_databases && m_connections.getSize() > 0) {
        for (int i = 0; i < made.getSize(); ++i) {
            const int slot = emptySlots.access(i);
            if (slot >= m_connections.getSize() || !m_connections.access(slot).isNull())
                continue;
            m_connections.access(slot) = made.access(i);
            SmartPointer<Connection> connection = made.access(i);
            wxString error;
            // The condition 1=2 selects no rows: the statement fails if the table or one of these
            // columns is missing and otherwise costs next to nothing.
            SmartPointer<ResultSet> probe = connection->execute(
                "SELECT min(id_player), min(id_limit), min(cnt_players), min(position_type) FROM holdem_cache WHERE "
                "1=2;",
                error);
            if (probe.isNull()) {
                logMessage(kError,
                           "The Hud cannot use the cache due to one or more databases containing an invalid cache.");
                m_cacheDisabled = true;
            } else if (!connected) {
                // Asked over one connection per cycle, since all of them are opened on the same
                // databases.
                m_cacheHoldemCash = m_statManager->cacheComplete(connection, "Holdem", false);
                m_cacheHoldemTourney = m_statManager->cacheComplete(connection, "Holdem", true);
                m_cacheOmahaCash = m_statManager->cacheComplete(connection, "Omaha", false);
                m_cacheOmahaTourney = m_statManager->cacheComplete(connection, "Omaha", true);
                logMessage(kSource, wxString::Format("Cache complete: HC: %s; HT: %s; OC: %s; OT: %s",
                                                     m_cacheHoldemCash ? "t" : "f", m_cacheHoldemTourney ? "t" : "f",
                                                     m_cacheOmahaCash ? "t" : "f", m_cacheOmahaTourney ? "t" : "f"));
            }
            connected = true;
        }
    }
    if (!failed.empty()) {
        logMessage(kError, "Unable to connect to database(s)");
        // Posted, not waited for: the driver holds the table lock here.
        wxMessageBoxVL3Async("The Hud was unable to connect to the configured databases.\n\nPlease check your settings.",
                             "Unable to Connect to Databases", wxOK | wxICON_ERROR, nullptr, false);
        // Switches the HUD off as stop() would. The next cycle sees the request and clears the
        // tables, instead of trying to connect again each time.
        m_started = false;
        m_stopRequested = true;
    }
    // Tables placed before there was a connection were judged without these cache results, so they
    // are judged again.
    if (connected)
        for (int i = 0; i < m_tables.getSize(); ++i)
            determineCacheUsage(m_tables.access(i));

    hudUpdate();
    if (!m_started) {
        turn = -1;
        return;
    }
    // The HUD link has asked for a restart, which the next cycle carries out. Tables get no work
    // before that, but the round still advances.
    if (m_restartHud) {
        if (round && ++turn >= m_tables.getSize())
            turn = -1;
        return;
    }
    // Tables that received a hand take their turn at once, ahead of the
    // round (a turn may remove its table: look again after each).
    bool queriesMayRun = true;
    for (int i = firstArrived(); i >= 0; i = firstArrived()) {
        m_position = 3;
        // The turn stands on the left of the && so that it runs even after an earlier table has
        // already held the queries back.
        queriesMayRun = tableTurn(i) && queriesMayRun;
    }
    if (round) {
        // With three tables turn goes 0, 1, 2 and then back to -1 for one idle round, so a table
        // comes up every fourth round.
        ++turn;
        if (turn >= m_tables.getSize()) {
            // The idle cycle after each round.
            turn = -1;
        } else {
            m_position = 3;
            queriesMayRun = tableTurn(turn) && queriesMayRun;
        }
    }
    // The queries of all tables: the finished ones shown, then the next
    // waiting one started. A cycle in which a table was being located or
    // waited for its first refresh does nothing more; queries that wait or
    // run bring the next cycle within pollMs.
    if (queriesMayRun) {
        m_position = 9;
        collectQueries();
        noStatisticsWarning();
        m_position = 12;
        startQuery();
    }
    hudUpdate();
}

int TableManager::firstArrived()
{
    for (int i = 0; i < m_tables.getSize(); ++i)
        if (m_tables.access(i).m_handArrived)
            return i;
    return -1;
}

void TableManager::wake()
{
    {
        std::lock_guard<std::mutex> lock(m_wakeMutex);
        // Set under the mutex the driver waits with. Otherwise the signal could fall between its
        // test of the flag and its sleep, and be lost.
        m_wakeRequested = true;
    }
    m_wakeSignal.notify_one();
}

void TableManager::hudUpdate()
{
    // A false result is remembered as a request; the restart itself waits for the start of a later
    // cycle, when no table is being worked on.
    if (!HudIpcInterface::inst().update())
        m_restartHud = true;
}

void TableManager::prepareConnections()
{
    m_connections = Array<SmartPointer<Connection>>(2, 10);
    // Stored so that cycle() can tell whether connections made outside the lock still belong to
    // the current list.
    m_databases = hudDatabases(true);
    m_cacheDisabled = false;
    m_queriesStarted = 0;
    m_resultsSeen = 0;
}

// Joins the configured databases that exist with newlines and no trailing one: A and B give A,
// newline, B. None existing gives an empty string.
wxString TableManager::hudDatabases(bool logThem)
{
    wxString databases;
    const Array<wxString> names = HudOptions::databases();
    for (int i = 0; i < names.getSize(); ++i) {
        if (!DatabaseOptions::databaseExists(names.access(i)))
            continue;
        if (logThem)
            logMessage(kSource, "Hud reading from database: " + names.access(i));
        databases += names.access(i) + "\n";
    }
    if (!databases.empty())
        databases.RemoveLast();
    return databases;
}

// Keeps tables, hands and players but drops windows, layouts, queries and connections. Later turns
// locate the tables again and rebuild the rest.
void TableManager::restart()
{
    logMessage(kSource, "Restarting...");
    for (int i = 0; i < m_tables.getSize(); ++i) {
        table_info& table = m_tables.access(i);
        // Zero marks the table as not located, so its next turn searches for the window.
        table.m_window.windowId = 0;
        if (!table.m_windowUpdater.isNull()) {
            table.m_windowUpdater->stop();
            table.m_windowUpdater = nullptr;
            table.m_needsRefresh = true;
        }
        releaseLayout(table);
    }
    releaseQueries();
    m_connections = Array<SmartPointer<Connection>>();
    m_restartHud = false;
}

void TableManager::releaseQueries()
{
    for (int i = 0; i < m_queries.getSize(); ++i) {
        query_info& query = m_queries.access(i);
        // A running query is reset before its entry is dropped, so it is not left executing on a
        // connection about to be released.
        if (!query.m_query.isNull() && query.m_query->isExecuting())
            query.m_query->reset();
    }
    m_queries = Array<query_info>();
    m_runningQueries = 0;
}

// Empties the layout but keeps the object. An empty m_queries is what makes tableTurn() do the
// initial refresh again. Entries in m_queries of the manager point into these arrays, so the
// caller has to drop them as well.
void TableManager::releaseLayout(table_info& table)
{
    if (table.m_tableItems.isNull())
        return;
    LayoutManager::profile_data& data = table.m_tableItems->m_profileData;
    data.m_queries = Array<LayoutManager::profile_query>();
    data.m_playerGroups = Array<LayoutManager::profile_group>();
    data.m_heroGroups = Array<LayoutManager::profile_group>();
    data.m_tableGroups = Array<LayoutManager::profile_group>();
    data.m_cards = Array<SmartPointer<TableItemCards>>();
    data.m_noteEditors = Array<SmartPointer<TableItemNoteEditor>>();
    table.m_tableItems->m_passQueries = Array<table_layout_info::pass_queries>();
}

// ---------------------------------------------------------------------------
// Clearing and removing tables

void TableManager::resetDone(table_info& table)
{
    // m_resetPending makes a table count once, however many ways lead here. After a soft reset of
    // three tables the calls take the count to 2, 1 and 0, and at 0 the HUD commands cached
    // meanwhile are committed.
    if (!table.m_resetPending)
        return;
    table.m_resetPending = false;
    if (m_resetCount <= 0)
        return;
    --m_resetCount;
    logMessage(kSource, wxString::Format("Resetting table, %d tables left", m_resetCount));
    if (m_resetCount == 0)
        HudIpcInterface::inst().commitCache();
}

// A full clear forgets the tables and stops the HUD link. A soft one, used after an exception,
// keeps tables, hands and players, marks the tables for a rebuild and holds new hands back until
// resetDone() has been reached for them.
void TableManager::clearTables(bool full)
{
    wxMutexLocker lock(m_mutex);
    if (!full)
        HudIpcInterface::inst().ignoreCommands(true);
    logMessage(kSource, "Stopping Hud");
    int step = 0;
    try {
        for (int i = 0; i < m_tables.getSize(); ++i) {
            table_info& table = m_tables.access(i);
            table.m_window.windowId = 0;
            step = 2;
            if (!table.m_windowUpdater.isNull()) {
                table.m_windowUpdater->stop();
                table.m_windowUpdater = nullptr;
            }
            step = 3;
            // A fresh, empty layout replaces the old one. The queries that pointed into the old
            // one are dropped further down, before the lock is released.
            table.m_tableItems = new table_layout_info;
            if (full) {
                step = 4;
                table.m_players = Array<player_info>();
                step = 5;
                table.m_hands = Array<HandHistoryDatabase::hand_info>();
            } else {
                table.m_refreshRequest = true;
                table.m_resetPending = true;
            }
        }
    } catch (...) {
        logMessage(kSource, wxString::Format("Caught an exception closing down (current: %d)", step));
    }
    if (full) {
        logMessage(kSource, "Clearing tables");
        for (int attempt = 0; attempt < 5; ++attempt) {
            try {
                m_tables = Array<table_info>();
                break;
            } catch (...) {
                logMessage(kSource, "Caught exception clearing tables");
            }
        }
        m_resetCount = 0;
    } else {
        m_resetCount = m_tables.getSize();
    }
    logMessage(kSource, "Clearing queries");
    releaseQueries();
    logMessage(kSource, "Clearing connections");
    m_connections = Array<SmartPointer<Connection>>();
    if (!full) {
        HudIpcInterface::inst().cacheCommands();
        // Without tables no resetDone() would ever bring the count to zero, so the commit is done
        // here.
        if (m_resetCount == 0)
            HudIpcInterface::inst().commitCache();
        return;
    }
    logMessage(kSource, "Stopping IPC");
    HudIpcInterface::inst().stop();
}

// Finds the table's queries by address: an entry belongs to it when its m_profileQuery points at
// an element of the table's own layout. It must therefore run before that layout is emptied or
// replaced.
void TableManager::dropTableQueries(table_info& table)
{
    if (table.m_tableItems.isNull())
        return;
    const LayoutManager::profile_data& data = table.m_tableItems->m_profileData;
    // Runs backwards, so that removing an entry does not shift those still to be looked at.
    for (int q = m_queries.getSize() - 1; q >= 0; --q) {
        query_info& entry = m_queries.access(q);
        bool ours = false;
        for (int p = 0; p < data.m_queries.getSize() && !ours; ++p)
            ours = entry.m_profileQuery == &data.m_queries.access(p);
        if (!ours)
            continue;
        if (!entry.m_query.isNull()) {
            logMessage(kSource, "Reseting active query " + wxString::Format("[%d]", q));
            entry.m_query->reset();
        }
        logMessage(kSource, "Removing active query " + wxString::Format("[%d]", q));
        // Waiting entries were never added to the running count, so just the started ones are
        // taken off.
        if (entry.m_started)
            --m_runningQueries;
        m_queries.remove(q);
    }
}

void TableManager::removeTable(int index)
{
    wxMutexLocker lock(m_mutex);
    if (index < 0 || index >= m_tables.getSize())
        return;
    int step = 0;
    try {
        table_info& table = m_tables.access(index);
        logMessage(kSource, "Removing table: " + table.m_detail.m_titleBar);
        step = 1;
        for (int q = m_queries.getSize() - 1; q >= 0; --q) {
            query_info& entry = m_queries.access(q);
            // Tables behind the removed one move up by one place. When table 1 goes, a query for
            // table 2 has to point at 1 from now on.
            if (entry.m_tableIndex > index)
                --entry.m_tableIndex;
            else if (entry.m_tableIndex == index)
                m_queries.remove(q);
        }
        // A removed table never displays a result: it stops counting toward
        // the soft reset here, or the queue would stay closed for good.
        resetDone(table);
        step = 2;
        if (!table.m_windowUpdater.isNull())
            table.m_windowUpdater->stop();
        table.m_windowUpdater = nullptr;
        step = 3;
        table.m_hands = Array<HandHistoryDatabase::hand_info>();
        step = 4;
        table.m_players = Array<player_info>();
        step = 5;
        table.m_tableItems = nullptr;
        // Comes last, because table is a reference into this array and later tables shift into its
        // place. References and indexes held by callers are stale from here on.
        m_tables.remove(index);
    } catch (...) {
        logMessage(kError, wxString::Format("Exception when removing table (current %d)", step));
    }
}

void TableManager::reset(WindowUpdater* updater)
{
    wxMutexLocker lock(m_mutex);
    for (int i = 0; i < m_tables.getSize(); ++i) {
        table_info& table = m_tables.access(i);
        // A null updater matches nothing; without that test it would hit the tables not yet
        // located. The next turn rebuilds the layout, and a turn after it, through m_needsRefresh,
        // fetches the values.
        if (table.m_windowUpdater.get() == updater && updater) {
            table.m_refreshRequest = true;
            table.m_needsRefresh = true;
        }
    }
}

// ---------------------------------------------------------------------------
// A table's turn: notes, locating its window or noticing it is gone, its
// players and statistics queries queued, showdown cards put up and taken
// down. The cycle then collects and starts the queries of all tables.

bool TableManager::tableTurn(int index)
{
    updateNotes();
    table_info& table = m_tables.access(index);
    // Cleared before anything can return early. The loop over firstArrived() in cycle() ends
    // because of this.
    table.m_handArrived = false;
    if (table.m_window.windowId == 0) {
        m_position = 40;
        getTable(index, false);
        return false;
    }
    m_position = 41;
    if (!table.m_window.isValid()) {
        // The table may have been removed, so the reference must not be used after a false result.
        if (!loseWindow(index))
            return true;
    } else if (table.m_refreshRequest) {
        m_position = 44;
        logMessage(kSource, "Refreshing table: " + table.m_detail.m_titleBar);
        refresh(table.m_detail, table.m_profile, true);
        // m_needsRefresh is left alone: the branches exclude each other, so players and queries
        // follow in a later turn.
        table.m_refreshRequest = false;
        // A rebuilt table that has nothing to wait for no longer holds the
        // soft reset back; otherwise its first result releases it.
        if (!hasQueries(table))
            resetDone(table);
    } else if (table.m_needsRefresh) {
        m_position = 5;
        // A new table waits for its first hand to age, and returning false holds back the queries
        // of this cycle as well. m_needsRefresh stays set, so the next turn tries again. Once
        // m_firstRefresh is cleared, later hands skip the wait.
        if (table.m_firstRefresh && (now() - table.m_lastHandClock) / 1000 < 3)
            return false;
        table.m_firstRefresh = false;
        // The layout has no queries when the table is new or after releaseLayout() or
        // clearTables(); otherwise the existing one is used again.
        if (table.m_tableItems.isNull() || table.m_tableItems->m_profileData.m_queries.getSize() == 0) {
            logMessage(kSource, "Initial table refresh: " + table.m_detail.m_titleBar);
            refresh(table.m_detail, table.m_profile, false);
        }
        if (table.m_matchByWindow || table.m_replayerTable)
            clearQueries(table);
        processPlayers(index);
        m_position = 6;
        if (!table.m_replayerTable)
            showdownCards(index);
        m_position = 7;
        // If retrieve() reports false the flag stays set and the table's next turn repeats the
        // work.
        if (retrieve(index, false, false))
            table.m_needsRefresh = false;
        if (table.m_resetPending && !hasQueries(table))
            resetDone(table);
    }
    m_position = 8;
    takeCardsOff(m_tables.access(index));
    return true;
}

// Returns true if the same window turned up again. On false the table has either gone back to
// being searched for or been removed.
bool TableManager::loseWindow(int index)
{
    m_position = 42;
    table_info& table = m_tables.access(index);
    logMessage(kSource, "Window for table no longer valid: '" + table.m_tableName + "'");
    // A table marked for removal is not searched for, since finding its window would keep it
    // alive.
    if (!table.m_removeRequest && getTable(index, true)) {
        logMessage(kSource, "Found table again.");
        return true;
    }
    m_position = 43;
    table.m_window.windowId = 0;
    if (!table.m_windowUpdater.isNull()) {
        table.m_windowUpdater->stop();
        table.m_windowUpdater = nullptr;
    }
    // The time allowed for finding the window again counts from the loss, not from when the table
    // was first seen.
    table.m_lastValid = wxDateTime::Now();
    table.m_lastValidClock = now();
    table.m_needsRefresh = true;
    // Has to come before releaseLayout(), because the queries are recognised by their addresses in
    // the layout.
    dropTableQueries(table);
    releaseLayout(table);
    // Last step, as the table reference is dead after it.
    if (table.m_removeRequest)
        removeTable(index);
    return false;
}

// ---------------------------------------------------------------------------
// Finding a table's window

int TableManager::flagsA(const table_detail& d)
{
    // Packs the choices into one bit each, from 0x01 for ten seats to 0x80 for two; seven has no
    // bit. Ten and six together give 0x09.
    return (d.m_treatAs10 ? 0x01 : 0) | (d.m_treatAs9 ? 0x02 : 0) | (d.m_treatAs8 ? 0x04 : 0) |
           (d.m_treatAs6 ? 0x08 : 0) | (d.m_treatAs5 ? 0x10 : 0) | (d.m_treatAs4 ? 0x20 : 0) |
           (d.m_treatAs3 ? 0x40 : 0) | (d.m_treatAs2 ? 0x80 : 0);
}

int TableManager::flagsB(const table_detail& d, bool replayerTable)
{
    // In the last term the bits are joined before the choice is made, so a table outside the
    // replayer gets 0x26 and a replayer gets 0. With both scale flags such a table has 0x18 |
    // 0x26, which is 0x3E.
    return (d.m_scaleWidth ? 0x08 : 0) | (d.m_scaleHeight ? 0x10 : 0) | (d.m_alwaysOnTop ? 0x40 : 0) |
           (d.m_onTop80 ? 0x80 : 0) | (replayerTable ? 0 : 0x02 | 0x04 | 0x20);
}

// Swaps the size suffix of a limit: "$1/$2 (9 max)" with treatAs 6 becomes "$1/$2 (6 max)". The
// last " (" before the last "max)" marks where the old suffix starts, and text behind it is kept.
// A treatAs outside 2 to 10 just strips the suffix.
wxString TableManager::treatAsLimit(const wxString& limit, int treatAs)
{
    wxString text = limit;
    const int max = text.rfind("max)") == wxString::npos ? -1 : static_cast<int>(text.rfind("max)"));
    if (max >= 0) {
        const size_t open = text.rfind(" (", static_cast<size_t>(max));
        if (open != wxString::npos)
            text = text.Left(open) + text.Mid(static_cast<size_t>(max) + 4);
    }
    if (treatAs >= 2 && treatAs <= 10)
        text += wxString::Format(" (%d max)", treatAs);
    return text;
}

bool TableManager::defaultPlayerGroupPoint(const table_detail& d, int seat, wxPoint& point)
{
    if (seat < 0 || seat >= d.m_centerPoints.getSize()) {
        point = wxPoint(100, 100);
        return false;
    }
    double sx = 1.0, sy = 1.0;
    if (!d.m_secondRect.isZero()) {
        sx = double(d.m_tableRect.right()) / double(d.m_secondRect.right());
        sy = double(d.m_tableRect.bottom()) / double(d.m_secondRect.bottom());
    }
    const wxPoint& c = d.m_centerPoints.access(seat);
    // The offset is applied before scaling. With both scales at 2, a centre of (345, 175) gives
    // (300, 200) and then (600, 400).
    point = wxPoint(int((c.x - 45) * sx), int((c.y + 25) * sy));
    return true;
}

wxPoint TableManager::defaultOtherGroupPoint(const table_detail& d)
{
    return wxPoint(d.m_tableRect.x / 2, d.m_tableRect.y / 2);
}

Array<wxPoint> TableManager::defaultCardPoints(const table_detail& d)
{
    return LayoutManager::cardPlaces(d, Array<wxPoint>());
}

// Locates the table's window and, on success, gives the table its window, details and updater.
// With retry set it merely confirms the window the table already had. A false result without retry
// can mean that the table has been removed.
bool TableManager::getTable(int index, bool retry)
{
    wxMutexLocker lock(m_mutex);
    Array<WindowManager::window_detail> windows = WindowManager::inst()->getWindowList();
    if (windows.getSize() == 0)
        return false;
    table_info& table = m_tables.access(index);
    if (table.m_hands.getSize() == 0)
        return false;
    HandHistoryDatabase::hand_info& hand = table.m_hands.access(0);
    SiteInterface* site = SiteInterfaceManager::inst()->getInterfaceFromID(table.m_siteId);
    if (!site)
        return false;

    Array<WindowManager::window_detail> matched;
    Array<table_detail> located;
    if (hand.window) {
        WindowManager::window_detail window;
        wxString replayerProfile;
        {
            // m_mutex is already held here. Taking the two in the opposite order elsewhere could
            // deadlock.
            wxMutexLocker queueLock(m_queueMutex);
            for (int i = 0; i < m_replayers.getSize();) {
                const replayer_info& entry = m_replayers.access(i);
                // Closed replayers are weeded out while searching. The index moves on just for
                // entries that stay, as a removal brings the next one to the same place.
                if (!IsWindow(static_cast<unsigned>(entry.m_windowId))) {
                    m_replayers.remove(i);
                    continue;
                }
                if (window.name.empty() && entry.m_window == hand.window) {
                    window.name = entry.m_title;
                    window.width = entry.m_width;
                    window.height = entry.m_height;
                    window.windowId = entry.m_windowId;
                    replayerProfile = entry.m_profile;
                }
                ++i;
            }
        }
        if (window.name.empty())
            return false;
        window.flag = true;
        matched.append(window);
        table_detail detail;
        if (HudReplayerFrames* frames = HudServices::replayerFrames())
            detail.m_centerPoints = frames->getCenterPoints(hand);
        detail.m_centerPoints.setLabel("CenterPoints");
        detail.m_uniqueDesc = wxString::Format("Replayer - 10 max - %s", hand.table_type);
        detail.m_tableRect = {0, 0, 700, 470};
        detail.m_titleBar = window.name;
        detail.m_tableType = hand.table_type;
        located.append(detail);
        table.m_replayerTable = true;
        if (!replayerProfile.empty())
            table.m_profile = replayerProfile;
    } else {
        const wxString limit = hand.limit;
        // hand refers to the table's stored hand, so the changed limit serves the search alone and
        // is put back right after it.
        if (table.m_treatAs != 0)
            hand.limit = treatAsLimit(hand.limit, table.m_treatAs);
        site->locateTableWindow(hand, windows, matched, located);
        table.m_clientHero = located.getSize() > 0 ? located.access(0).m_heroName : wxString();
        // When the site's search names no hero, the site's active one is used.
        if (table.m_clientHero.empty())
            table.m_clientHero = site->getActiveHero();
        hand.limit = limit;
    }

    if (matched.getSize() == 0) {
        // Not with retry: loseWindow() goes on using the table after a failed search, so it must
        // still exist. Without retry the table may go, and nothing here touches it after
        // removeTable().
        if ((now() - table.m_lastValidClock) / 1000 > 30 && !retry) {
            logMessage("TableManager (Warning)", "Could not locate window for table: '" + table.m_tableName + "'");
            wxString list = "List of windows checked: ";
            for (int i = 0; i < windows.getSize(); ++i)
                list += "[" + windows.access(i).owner + "]: \"" + windows.access(i).name + "\" ";
            logMessage(kSource, list);
            try {
                removeTable(index);
            } catch (...) {
                logMessage(kError, "Caught exception removing table");
            }
        }
        return false;
    }

    const WindowManager::window_detail found = matched.access(0);
    // A different window counts as a loss. The table is then detached from the old one and located
    // afresh in a later turn.
    if (retry && found.windowId != table.m_window.windowId)
        return false;
    if (located.getSize() > 0) {
        table.m_detail = located.access(0);
        table.m_sessionOnly = table.m_detail.m_sessionOnly;
    }
    table.m_window = found;
    // A window confirmed by retry keeps its updater, and with it what is already on screen.
    if (!retry || table.m_windowUpdater.isNull()) {
        const table_detail& d = table.m_detail;
        table.m_windowUpdater = new WindowUpdater(
            found.windowId, d.m_uniqueDesc, table.m_profile,
            wxRect(d.m_tableRect.x, d.m_tableRect.y, d.m_tableRect.width, d.m_tableRect.height),
            wxRect(d.m_secondRect.x, d.m_secondRect.y, d.m_secondRect.width, d.m_secondRect.height), flagsA(d),
            table.m_siteId, flagsB(d, table.m_replayerTable));
        logMessage(kSource, "Table found: '" + table.m_tableName + "' ([" + found.owner + "] " + found.name + ")");
        // Hands that arrived before there was an updater are passed on now, newest first.
        for (int i = 0; i < table.m_hands.getSize(); ++i)
            if (table.m_hands.access(i).should_import)
                table.m_windowUpdater->hand(table.m_hands.access(i));
        for (int i = 0; i < table.m_players.getSize(); ++i) {
            table.m_players.access(i).m_hands = 0;
            table.m_players.access(i).m_played = 0;
        }
        // One window belongs to one table. Any other table that holds the same id is marked for
        // removal, in the same way as removeHandTable() does it.
        for (int i = 0; i < m_tables.getSize(); ++i) {
            if (i == index || m_tables.access(i).m_window.windowId != found.windowId)
                continue;
            m_tables.access(i).m_removeRequest = true;
            m_tables.access(i).m_window.windowId = -1;
        }
        table.m_removeRequest = false;
        table.m_window.windowId = found.windowId;
    }
    return true;
}

// ---------------------------------------------------------------------------
// State for diagnostics and tests

int TableManager::queuedHands()
{
    // Uses the queue lock alone, so the answer does not wait for a cycle that holds the table
    // lock.
    wxMutexLocker lock(m_queueMutex);
    return m_handQueue.getSize();
}

bool TableManager::isStarted()
{
    return m_started;
}

int TableManager::resetCount()
{
    wxMutexLocker lock(m_mutex);
    return m_resetCount;
}

int TableManager::connectionCount()
{
    wxMutexLocker lock(m_mutex);
    int count = 0;
    // Empty slots are still waiting for cycle() to connect them and do not count.
    for (int i = 0; i < m_connections.getSize(); ++i)
        count += m_connections.access(i).isNull() ? 0 : 1;
    return count;
}

bool IsWindow(unsigned windowId)
{
    // Zero means "no window" throughout this code and is answered without asking the window
    // manager.
    return windowId != 0 && WindowManager::inst()->exists(static_cast<int>(windowId));
}

// ---------------------------------------------------------------------------

HandManager::HandManager()
{
    WindowManager::inst()->getWindowList();
}

HandManager* HandManager::inst()
{
    // Built on the first call; the language makes that happen once even if several threads call
    // together.
    static HandManager manager;
    return &manager;
}

void HandManager::start()
{
    TableManager::inst()->start();
}

void HandManager::stop()
{
    TableManager::inst()->stop();
}

void HandManager::handImported(const HandHistoryDatabase::hand_info& hand)
{
    // The first use of TableManager::inst() also launches the driver thread, so a hand can be
    // queued before start() is called.
    TableManager::inst()->processHand(hand);
}
