// The HUD driver: one worker thread that groups live hands into tracked
// tables, binds each to its poker client's window on the desktop, keeps the
// HUD link and the HUD's database connections alive, and gives one table per
// cycle its turn. Also the records of a tracked table, and the record a site
// descriptor fills for a table window it found for a hand.
#pragma once

#include "Database/Filter.h"
#include "Database/Query.h"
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
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class Connection;
class StatManager;
class WindowUpdater;

// What the driver asks of its surroundings, so tests can drive it without
// real seconds or real databases.
struct TableManagerSettings
{
    // The program clock in milliseconds (monotonic); null: wxGetTime.
    std::function<int64_t()> clock;
    // Pause between cycles.
    int cycleMs = 25;
    // removeHandTable gives up after this long (logged).
    int removeWaitMs = 30000;
    // Connects one of the HUD's database slots to the databases (joined by
    // "\n"); null connection with the reason on failure. Null: the
    // connection manager's getConnectionWait.
    std::function<SmartPointer<Connection>(const wxString& databases, wxString& error)> connect;
};

class TableManager : public wxThread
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
    // Queues the statistics queries of a table's HUD; true when the table is
    // up to date. The two flags are not read.
    bool retrieve(int index, bool, bool);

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

    // State for diagnostics and tests (each read under the table lock).
    wxMutex& getMutex() { return m_mutex; }
    Array<table_info>& tables() { return m_tables; }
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
    void cycle(Array<HandHistoryDatabase::hand_info>& taken, int& turn);
    void placeHand(HandHistoryDatabase::hand_info& hand);
    void restart();
    void prepareConnections();
    // The HUD's databases that exist, joined by "\n".
    static wxString hudDatabases(bool logThem);
    // Connects the empty slots; true when one was connected.
    bool connectSlots();
    void tableTurn(int index);
    void loseWindow(int index);
    // A table that still counted toward the soft reset no longer does; the
    // held HUD commands go out when none is left.
    void resetDone(table_info& table);
    void releaseLayout(table_info& table);
    // Stops the running queries and forgets all of them.
    void releaseQueries();
    void dropTableQueries(table_info& table);
    int findTableByHand(const HandHistoryDatabase::hand_info& hand);
    void determineCacheUsage(int index);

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
