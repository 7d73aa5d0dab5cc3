// The HUD driver: one worker thread that groups live hands into tracked
// tables, binds each to its poker client's window on the desktop, keeps the
// HUD link and the HUD's database connections alive, and gives the tables
// their turns: one per cycle in round, and at once to a table that received a
// hand. Also the records of a tracked table, and the record a site descriptor
// fills for a table window it found for a hand.
#pragma once

#include "Query/Filter.h"
#include "Query/Query.h"
#include "Query/QueryLiveValues.h"
#include "Foundation/Array.h"
#include "HandModel/HandHistoryDatabase.h"
#include "Hud/Layouts/LayoutManager.h"
#include "Hud/TableDetail.h"
#include "Hud/WindowManager.h"

#include <wx/datetime.h>
#include <wx/gdicmn.h>
#include <wx/string.h>
#include <wx/thread.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class Connection;
class HudTableActions;
class QE_Token;
class StatManager;
class WindowUpdater;

// What the driver asks of its surroundings, so tests can drive it without
// real seconds or real databases.
struct TableManagerSettings
{
    // The program clock in milliseconds (monotonic); null: wxGetTime.
    std::function<int64_t()> clock;
    // Pause between the cycles that give the tables their turns in round.
    int cycleMs = 25;
    // While statistics queries wait or run, the driver looks at them this
    // often between those cycles (a queued hand wakes it at once).
    int pollMs = 5;
    // removeHandTable gives up after this long (logged).
    int removeWaitMs = 30000;
    // Connects one of the HUD's database slots to the databases (joined by
    // "\n"); null connection with the reason on failure. Null: the
    // connection manager's getConnectionWait.
    std::function<SmartPointer<Connection>(const wxString& databases, wxString& error)> connect;
};

class TableManager : public wxThread, public QueryLiveValues
{
public:
    // The seat count a table is treated as: the count itself, 0 = normal.
    enum treatas_e
    {
        treatAsNormal = 0,
        treatAs2Max = 2,
        treatAs3Max = 3,
        treatAs4Max = 4,
        treatAs5Max = 5,
        treatAs6Max = 6,
        treatAs7Max = 7,
        treatAs8Max = 8,
        treatAs9Max = 9,
        treatAs10Max = 10,
    };

    typedef TableRect rect_info;
    typedef TableDetail table_detail;

    // A table's built HUD.
    struct table_layout_info
    {
        LayoutManager::profile_data m_profileData;
        // The session and user passes of a profile query run on queries of
        // their own, so that they need not wait for the all-hands pass: per
        // profile query, the query they copy and the copies (built when
        // first needed).
        struct pass_queries
        {
            SmartPointer<Query> m_of;
            SmartPointer<Query> m_pass[2];
        };
        Array<pass_queries> m_passQueries;
    };

    struct player_info
    {
        wxString m_name;
        // Displayed seat, 1-based.
        int m_seat = 0;
        int m_playerId = 0;
        wxString m_lastUpdateHand;
        int m_hands = 0;
        int m_played = 0;
        bool m_hasStats = false;
        double m_amtAnte = 0;
        double m_amtBefore = 0;
        double m_amtStack = 0;
        double m_amtWon = 0;
    };

    struct table_history_info
    {
        // The hand the entry is made of (its number and time).
        wxString m_hand;
        wxString m_winner;
        double m_amtRake = 0;
        double m_amtWon = 0;
        int m_cntPlayers = 0;
        int m_cntSawFlop = 0;
    };

    struct table_info
    {
        int m_siteId = 0;
        wxString m_tableName;
        wxString m_tourneyNo;
        table_detail m_detail;
        // Window id 0: not located (or lost); -1: being removed.
        WindowManager::window_detail m_window;
        SmartPointer<WindowUpdater> m_windowUpdater;
        // Newest first: at most 10 by name, exactly 1 by window id.
        Array<HandHistoryDatabase::hand_info> m_hands;
        bool m_needsRefresh = false;
        bool m_firstRefresh = false;
        // A hand came since the table's last turn: it takes a turn at once,
        // ahead of the round.
        bool m_handArrived = false;
        // Wall-clock times for logs and diagnostics.
        wxDateTime m_lastValid;
        wxDateTime m_lastHand;
        // The same moments on the program clock (ms): the intervals are
        // measured on these.
        int64_t m_lastValidClock = 0;
        int64_t m_lastHandClock = 0;
        // Program clock (ms) at which showdown cards were shown; 0 = none.
        int64_t m_cardsShownAt = 0;
        bool m_replayerTable = false;
        bool m_matchByWindow = false;
        bool m_useCache = false;
        bool m_sessionOnly = false;
        Array<player_info> m_players;
        wxString m_hero;
        wxString m_clientHero;
        SmartPointer<table_layout_info> m_tableItems;
        Filter m_filter;
        wxString m_profile;
        int m_treatAs = treatAsNormal;
        bool m_review = false;
        bool m_refreshRequest = false;
        bool m_resetPending = false;
        bool m_removeRequest = false;
        double m_amtAnte = 0;
        double m_amtBB = 0;
        double m_amtSB = 0;
        double m_avgStack = 0;
        Array<table_history_info> m_history;
    };

    struct query_info
    {
        SmartPointer<Query> m_query;
        // Lower starts first.
        int m_priority = 0;
        Filter m_filter;
        bool m_started = false;
        // The connection slot a started query runs on.
        int m_slot = -1;
        bool m_session = false;
        int m_tableIndex = 0;
        wxDateTime m_queuedAt;
        wxDateTime m_startedAt;
        // The entry of the table's built HUD that this query fills (not owned).
        LayoutManager::profile_query* m_profileQuery = nullptr;
        wxString m_logPrefix;
        // Rewrites the query's statement before it runs; may be null.
        SmartPointer<Query::SqlEdit> m_sqlEdit;
        bool m_allowCache = false;
    };

    // An open hand-replayer window that has sent hands.
    struct replayer_info
    {
        // The replayer frame, used only as identity.
        void* m_window = nullptr;
        wxString m_title;
        int m_width = 0;
        int m_height = 0;
        int m_windowId = 0;
        wxString m_profile;
    };

    // The program's driver (its thread starts on the first call).
    static TableManager* inst();

    // A driver of its own (tests); its thread runs at once.
    explicit TableManager(const TableManagerSettings& settings);
    ~TableManager() override;

    void start();
    void stop();
    void shutdown();
    void processHand(const HandHistoryDatabase::hand_info& hand);
    void removeHandTable(const HandHistoryDatabase::hand_info& hand);
    void clearTables(bool full);
    void removeTable(int index);
    void reset(WindowUpdater* updater);
    void hudUpdate();

    bool getTable(int index, bool retry);
    // Rebuilds the HUD of the table whose window has detail's title from a
    // profile (empty: the table key's default profile, else the table
    // type's): its elements are placed on the table hidden, the overlay
    // shows the profile, and with retrieveNow its statistics are queued.
    void refresh(table_detail& detail, wxString profile, bool retrieveNow);

    // The flag words of a located table's overlay.
    static int flagsA(const table_detail& detail);
    static int flagsB(const table_detail& detail, bool replayerTable);
    // The limit text a site sees for a table treated as another seat count.
    static wxString treatAsLimit(const wxString& limit, int treatAs);
    // Where a player group's instance for a seat (0-based) sits when the
    // profile stores no place for it: 45 px left of and 25 px below the
    // seat's centre point, scaled when the table has a second area. False
    // (and (100, 100)) when the table has no centre point for the seat.
    static bool defaultPlayerGroupPoint(const table_detail& detail, int seat, wxPoint& point);
    // The place of hero and table groups without a stored place.
    static wxPoint defaultOtherGroupPoint(const table_detail& detail);
    // Hole-card places without stored ones: one per centre point, then the
    // board's cards.
    static Array<wxPoint> defaultCardPoints(const table_detail& detail);

    // Players and statistics queries of a table (driver thread, table lock
    // held). processPlayers rebuilds the player list from the newest hand;
    // retrieve queues the statistics queries of the players that are due.
    void processPlayers(int index);
    bool retrieve(int index, bool, bool);
    void determineCacheUsage(table_info& table);
    void clearQueries(table_info& table);
    // The query that runs a pass (0 all hands, 1 session, 2 the user's row)
    // of the table's profile query at index q.
    SmartPointer<Query> passQuery(table_info& table, int q, int pass);
    // The seat (1-based) at which the client shows a player the hand has at
    // handSeat, given the seat at which it always shows the user (0 = no
    // rotation) and the user's hand seat (0 = not seated).
    static int displayedSeat(const Array<wxPoint>& centerPoints, int playerSeat, int heroHandSeat, int handSeat);
    // Whether a player's statistics are due under the refresh rates (from,
    // to, every): always without rates or for a player without hands, else
    // when the first range holding the hands has seen enough hands played.
    static bool isDue(int hands, int played, const Array<int>& from, const Array<int>& to, const Array<int>& every);

    // Live values of the table being played, for the expression functions
    // of HUD queries. Each getter takes the table lock.
    void updateLiveStats(table_info& table, const HandHistoryDatabase::hand_info& hand);
    QE_Token getTableStat(int table, const wxString& stat) override;
    QE_Token getPlayerStat(int table, const wxString& player, const wxString& stat) override;
    QE_Token getTableHistoryStat(int table, const wxString& stat, int index) override;

    // The HUD menu's choices for the table whose overlay proxy is given
    // (GUI thread; nothing when no table has that proxy).
    void config(WindowUpdater* updater);
    void save(WindowUpdater* updater);
    void review(WindowUpdater* updater);
    void treatAs(WindowUpdater* updater, treatas_e seats);
    void changeProfile(WindowUpdater* updater, wxString profile);
    void setProfileActiveDefault(WindowUpdater* updater);
    // Rebuilds the HUD of every table with an overlay but the given one.
    void refreshAll(WindowUpdater* except);
    // Queues a reload of the player's notes on every table he sits at.
    void refreshNotes(int siteId, wxString player);
    // Copies the positions of the table's HUD elements into its seat layout.
    void saveToCopy(int index);
    // Makes this driver the one the HUD menu actions and the live-value
    // functions reach (the program's driver does it when created).
    void registerServices();

    // Steps of a table's turn (driver thread, table lock held): showdown
    // cards of the newest hand put up and taken down after their time, the
    // results of finished queries shown on the HUD (a failed query is
    // dropped and the cache no longer read), the next waiting query started
    // (false when none could start).
    void showdownCards(int index);
    void takeCardsOff(table_info& table);
    void collectQueries();
    bool startQuery();
    // The waiting entry that startQuery starts next (given a connection);
    // -1: none may start.
    static int nextToStart(const Array<query_info>& queries);

    // Writes the driver's whole state to the log (GUI thread).
    void diagnostics();

    // State for diagnostics and tests (each read under the table lock).
    wxMutex& getMutex() { return m_mutex; }
    Array<table_info>& tables() { return m_tables; }
    Array<query_info>& queries() { return m_queries; }
    int queuedHands();
    bool isStarted();
    int resetCount();
    int connectionCount();
    // Runs fn on the driver thread at the start of its next cycle, before it
    // takes the queued hands and without the table lock; a throw there is
    // handled like any failure of the cycle (tests).
    void injectInCycle(std::function<void()> fn);

protected:
    ExitCode Entry() override;

private:
    TableManager(const TableManager&) = delete;
    TableManager& operator=(const TableManager&) = delete;

    int64_t now() const;
    // One pass of the thread. A round pass also gives the next table in
    // round its turn; every pass gives tables that received a hand their
    // turn, collects finished queries and starts the next waiting one,
    // unless one of its turns located a table or waited for its first
    // refresh.
    void cycle(Array<HandHistoryDatabase::hand_info>& taken, int& turn, bool round);
    // Wakes the thread from its pause (a hand was queued, or it must end).
    void wake();
    // The first table that received a hand since its last turn; -1: none.
    int firstArrived();
    void placeHand(HandHistoryDatabase::hand_info& hand);
    void restart();
    void prepareConnections();
    // The HUD's databases that exist, joined by "\n".
    static wxString hudDatabases(bool logThem);
    // Connects the empty slots; true when one was connected.
    bool connectSlots();
    // False for a turn that located the table's window or waited for its
    // first refresh: the cycle then collects and starts no query.
    bool tableTurn(int index);
    // False when the table is gone or lost its window for good.
    bool loseWindow(int index);
    // The statistics part of a table's turn.
    void updateNotes();
    void displayRows(query_info& entry, table_info& table, wxString& updated, int& rows);
    void setPlayerValues(Query& query, const LayoutManager::profile_query& profileQuery, const table_info& table,
                         const wxString& name, int seat, bool mainDisplay);
    void noStatisticsWarning();
    // One walk over the started queries (collectQueries): shown, whether one
    // was; held, whether one waited for an earlier pass.
    void collectSweep(bool& shown, bool& held);
    bool heldBack(int index);
    // Whether some queued query belongs to the table's built HUD.
    bool hasQueries(const table_info& table);
    // A table that still counted toward the soft reset no longer does; the
    // held HUD commands go out when none is left.
    void resetDone(table_info& table);
    void releaseLayout(table_info& table);
    // Stops the running queries and forgets all of them.
    void releaseQueries();
    void dropTableQueries(table_info& table);
    int findTableByHand(const HandHistoryDatabase::hand_info& hand);
    int findTableByUpdater(WindowUpdater* updater);
    // Withdraws the menu actions registered by registerServices.
    void withdrawServices();

    TableManagerSettings m_settings;

    wxMutex m_mutex{wxMUTEX_RECURSIVE};
    Array<table_info> m_tables;
    Array<query_info> m_queries;
    Array<replayer_info> m_replayers;
    wxMutex m_queueMutex{wxMUTEX_RECURSIVE};
    Array<HandHistoryDatabase::hand_info> m_handQueue;
    wxString m_databases;
    Array<SmartPointer<Connection>> m_connections;
    bool m_cacheHoldemCash = false;
    bool m_cacheHoldemTourney = false;
    bool m_cacheOmahaCash = false;
    bool m_cacheOmahaTourney = false;
    StatManager* m_statManager = nullptr;
    std::atomic<bool> m_started{false};
    bool m_stopRequested = false;
    bool m_restartHud = false;
    int m_runningQueries = 0;
    int m_position = 0;
    int m_resetCount = 0;
    bool m_cacheDisabled = false;
    int m_queriesStarted = 0;
    int m_resultsSeen = 0;
    std::atomic<bool> m_exit{false};
    Array<wxString> m_notesQueue;
    std::atomic<bool> m_running{false};
    bool m_launched = false;
    std::mutex m_joinMutex;
    Array<wxString> m_notes;
    std::function<void()> m_inject;
    std::unique_ptr<HudTableActions> m_actions;
    // The thread's pause between passes, cut short by wake.
    std::mutex m_wakeMutex;
    std::condition_variable m_wakeSignal;
    bool m_wakeRequested = false;
};

// Whether a desktop window of that id exists (0 never does).
bool IsWindow(unsigned windowId);

// The import's door to the driver.
class HandManager
{
public:
    static HandManager* inst();
    void start();
    void stop();
    void handImported(const HandHistoryDatabase::hand_info& hand);

private:
    HandManager();
};
