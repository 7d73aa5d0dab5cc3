// ConnectionManager: the process-wide pool of PostgreSQL connections, the
// active database, the per-database settings table with its cache, and the
// small per-database services (activation, rename, size, drop, schema check).
//
// Callers ask for a connection by the configured database name and give it
// back by dropping their SmartPointer. At most 10 connections are opened per
// database name.
//
// Locking. Three re-entrant mutexes, always taken in this order and each held
// only for short, self-contained steps:
//   activation mutex -> settings mutex -> pool mutex.
// - The activation mutex serialises setActiveDatabase, renameActiveDatabase
//   and destroyDatabase, so each of them runs whole before the next one.
// - The settings mutex guards the settings cache.
// - The pool mutex guards the pool and the active name. It is never held while
//   a connection is opened or verified, while waiting for a free connection,
//   or while another subsystem is called (the lookup cache takes its own lock
//   and then asks the pool for a connection, so the pool must never call into
//   it while holding the pool mutex). Giving a connection back takes no lock
//   at all.
#pragma once

#include "Foundation/Array.h"
#include "Database/Connection.h"
#include "Database/DatabaseServices.h"

#include <wx/datetime.h>
#include <wx/string.h>
#include <wx/thread.h>

#include <functional>
#include <unordered_set>

class ConnectionManager
{
public:
    struct db_info
    {
        wxString name;
        SmartPointer<Connection> connection;
        // Thread that opened the connection or last received it with sharing;
        // -1 when last handed out without sharing.
        long thread = 0;
        // A connection being opened: counts toward the limit, never handed out.
        bool opening = false;
        // Identifies the entry while its connection is being opened.
        int serial = 0;
    };

    struct db_setting
    {
        wxString name;
        wxString value;
        // False for a key read from the table and not found there: each reader
        // then gets its own default.
        bool present = true;
    };

    // A cash session's start and the currency of its limit as stored (three
    // blanks for a limit whose currency the import did not know), with the
    // limit's name.
    struct SessionCurrencyInfo
    {
        int id_session = 0;
        wxDateTime date_start;
        wxString currency;
        wxString limit_name;
    };

    static ConnectionManager* inst();
    static void shutdown();

    // A pooled, a new, an empty (cannot connect) connection, or null (unknown
    // type: err set; pool full: err empty).
    SmartPointer<Connection> getConnection(const wxString& name, wxString& err, bool share);
    // getConnection, retried every 50 ms for up to 20 s while the pool is full.
    SmartPointer<Connection> getConnectionWait(const wxString& name, wxString& err, const wxString& caller,
                                               bool share);
    wxString getActiveDatabase();
    bool hasConnectionTo(const wxString& name);
    // The configured name of a pooled connection; "" when not pooled.
    wxString getDatabaseName(SmartPointer<Connection> connection);
    // The pooled connection goes to no further sharer (see getConnection's
    // share): it is handed out again only once every holder let it go. Used
    // for a connection whose session is being renewed.
    void unshare(SmartPointer<Connection> connection);
    // Closes idle connections (of every database when all, else of all but
    // the active one); logs connections still in use as stale.
    void clearConnections(bool all);
    void DisconnectAll(const wxString& name);

    // The settings table.
    wxString getSetting(SmartPointer<Connection> connection, const wxString& name, const wxString& defaultValue);
    void setSetting(SmartPointer<Connection> connection, const wxString& name, const wxString& value);
    wxString getSetting(const wxString& database, const wxString& name, const wxString& defaultValue);
    void setSetting(const wxString& database, const wxString& name, const wxString& value);
    // The same, telling a failure from an empty value: false with the reason
    // when the database could not be reached or the statement failed (a
    // missing row reads as defaultValue and succeeds).
    bool getSetting(const wxString& database, const wxString& name, const wxString& defaultValue, wxString& value,
                    wxString& error);
    bool setSetting(const wxString& database, const wxString& name, const wxString& value, wxString& error);

    // The active database and per-database services.
    bool setActiveDatabase(const wxString& name, bool force);
    bool renameActiveDatabase(const wxString& newName);
    bool destroyDatabase(const wxString& name, wxString& err);
    wxString getSize(const wxString& name);
    bool updatedDatabase(SmartPointer<Connection> connection);
    bool updatedDatabase(const wxString& name);
    bool updateDatabase(SmartPointer<Connection> connection, wxString& err, bool flag);
    bool updateDatabase(const wxString& name, wxString& err, bool flag);

    // Maintenance of stored play (ConnectionManagerPurge.cpp,
    // ConnectionManagerAlias.cpp, ConnectionManagerPurgeHand.cpp). Games are
    // "Holdem" or "Omaha"; each returns false with an error text and leaves
    // nothing half-done. Operations that remove or move rows an import holds
    // ids of refuse while an import state exists for the database.
    bool purgeSession(SmartPointer<Connection> connection, const wxString& game, int session, wxString& error);
    // What a purge or a limit change of the chosen sessions takes: every
    // session that holds one of their hands, repeated until no session is
    // added, and all the hands of those sessions. The counts, for the user to
    // see before the change.
    struct SessionUnitSize
    {
        int chosen = 0; // the chosen sessions, each once
        int sessions = 0;
        int hands = 0;
        bool beyondChosen() const { return sessions > chosen; }
    };
    bool sessionUnit(SmartPointer<Connection> connection, const wxString& game, const Array<int>& chosen,
                     SessionUnitSize& size, wxString& error);
    // "WITH RECURSIVE unit(hand, id) AS (...) ", to begin a statement that
    // reads that unit: its rows are (false, session id) and (true, hand id),
    // grown from the session ids the seed statement selects; family is
    // "holdem" or "omaha".
    static wxString sessionUnitWith(const wxString& family, const wxString& seed);
    bool purgeTournament(SmartPointer<Connection> connection, const wxString& game, int tourney, wxString& error);
    // Purges of cash sessions or tournaments of one game, one id after
    // another, that share their transactions: the first id after a commit
    // opens one, and each id is purged in it under a savepoint of its own,
    // so that a failing id is rolled back alone while the others stay.
    // commit empties the game's statistics cache and stores what is pending.
    // While a transaction is open the maintenance operations wait; an import
    // is refused for each id and once more before the commit. A transaction
    // still open when the run is destroyed is rolled back.
    class PurgeRun
    {
    public:
        enum class Step
        {
            Purged, // pending in the open transaction, or stored by an
                    // earlier one that took it along
            Failed, // the id is untouched; error says why
            Lost    // the open transaction ended storing nothing: neither
                    // the id nor the ids pending before it were purged
        };
        PurgeRun(SmartPointer<Connection> connection, const wxString& game, bool tournaments);
        ~PurgeRun();
        PurgeRun(const PurgeRun&) = delete;
        PurgeRun& operator=(const PurgeRun&) = delete;
        // A session that an earlier purge of the run took with the hands
        // it shared counts as purged; one that has no rows and that no
        // purge of the run took fails as not existing.
        Step purge(int id, wxString& error);
        // The ids purged in the open transaction, not yet stored.
        int pending() const { return m_pending; }
        // Whether a purge of the run took the session and stored it.
        bool stored(int id) const { return !m_tournaments && m_taken.count(id) > 0; }
        // Seconds since the open transaction began; 0 when none is open.
        double openSeconds() const;
        // Stores the pending ids; false with the error when none of them
        // was stored. Nothing open or nothing pending is a success.
        bool commit(wxString& error);

    private:
        // Ends the open transaction (rolled back when asked: a lost
        // session has ended it already) and lets other maintenance run.
        void close(bool rollback);

        ConnectionManager* m_manager;
        SmartPointer<Connection> m_connection;
        wxString m_game;
        bool m_tournaments;
        wxString m_family;
        bool m_open = false;
        int m_pending = 0;
        double m_openedAt = 0;
        // The sessions that the run's purges took: stored, and in the open
        // transaction.
        std::unordered_set<int> m_taken, m_takenPending;
    };
    bool purgeEmptyPlayers(wxString database, wxString& error);
    bool setAlias(wxString database, int aliasPlayer, int mainPlayer, wxString& error);
    bool removeAlias(wxString database, int player, wxString& error);
    bool changeLimit(SmartPointer<Connection> connection, const wxString& game, int session, int limit,
                     wxString& error);
    bool getSessionInfo(const wxString& database, const wxString& game, const Array<int>& sessions,
                        Array<SessionCurrencyInfo>& info, wxString& error);
    bool setSessionRate(const wxString& database, const wxString& game, int session, double rate, wxString& error);
    bool purgeHand(wxString game, wxString database, int handId, bool tourney, wxString& error);
    // "yyyy/mm/dd hh:mm:ss" in local time.
    static wxString date_fmt(const wxDateTime& date);

    // Registration of the services of other subsystems (not owned). New
    // connections have their statistics cache checked, and the maintenance
    // operations clear and merge it, through what the statistics engine
    // registers at start-up, unless another checker or cache is set (tests;
    // null goes back to the registered one).
    void registerStatCache(StatCacheVerifier* verifier, StatCacheMaintenance* cache);
    void setStatCacheMaintenance(StatCacheMaintenance* cache);
    void setStatCacheVerifier(StatCacheVerifier* verifier);
    void setLookupCache(LookupCacheService* lookups);
    void setWindowService(DatabaseWindowService* windows);
    // Told of every change of the active database; a listener added twice is
    // told once.
    void addActivationListener(DatabaseActivationListener* listener);
    // The import's state, asked before the maintenance operations.
    void setImportState(DatabaseImportState* imports);
    // What every tool that refuses its work while hands are imported says
    // (plain text; the database named when one is given). The live import
    // never ends by itself: the text says what ends it.
    static wxString importRunningText(const wxString& database = wxString());

    // Tests shorten the waits for a full pool (poll interval, give-up time).
    static void setWaitTimings(int pollMs, int giveUpMs);

    // A snapshot of the pool entries, for diagnostics and tests.
    Array<db_info> poolSnapshot();

private:
    ConnectionManager();
    ConnectionManager(const ConnectionManager&) = delete;
    ConnectionManager& operator=(const ConnectionManager&) = delete;

    static long currentThreadId();
    SmartPointer<Connection> openConnection(const wxString& name, wxString& err, int serial);
    void takeOut(Array<db_info>& removed, int index);
    wxString settingFromCache(const wxString& name, bool& found, bool& present);
    // The settings reads and writes; a lost connection throws from here.
    bool readSettingOf(const wxString& database, const wxString& name, const wxString& defaultValue,
                       wxString& value, wxString& error);
    bool writeSettingOf(const wxString& database, const wxString& name, const wxString& value, wxString& error);
    void syncSites(SmartPointer<Connection> connection, LookupCacheService* lookups);

    // Maintenance helpers (ConnectionManagerPurge.cpp).
    bool importRunning(const wxString& database, SmartPointer<Connection> connection, wxString& error);
    // The game's table family, a connection, and no import running.
    bool checkConnectionOperation(SmartPointer<Connection> connection, const wxString& game, wxString& family,
                                  wxString& error);
    // The session's unit (sessionUnit): the session first, the others by
    // id, then their hands; sessionsRead, when given, gets the time between
    // the two.
    bool collectSession(SmartPointer<Connection> connection, const wxString& family, int session,
                        Array<int>& sessions, Array<int>& hands, wxString& error, double* sessionsRead = nullptr);
    bool collectUnit(SmartPointer<Connection> connection, const wxString& family, const Array<int>& chosen,
                     Array<int>& sessions, Array<int>& hands, wxString& error, double* sessionsRead = nullptr);
    // The statements in one transaction; times, when given, gets the time
    // once the transaction is open and after each statement. beforeCommit,
    // when given, runs last inside the transaction (the statistics cache's
    // step); its failure rolls everything back.
    static bool runBatch(SmartPointer<Connection> connection, const Array<wxString>& statements, wxString& error,
                         Array<double>* times = nullptr,
                         const std::function<bool(wxString&)>& beforeCommit = nullptr);
    static bool commitOrRollback(SmartPointer<Connection> connection, wxString& error);
    StatCacheMaintenance* cacheMaintenance();

    wxMutex m_poolMutex;
    Array<db_info> m_pool;
    wxString m_activeName;
    Array<db_setting> m_settings;
    wxMutex m_settingsMutex;
    wxMutex m_activationMutex;

    StatCacheVerifier* m_verifier = nullptr;
    StatCacheVerifier* m_registeredVerifier = nullptr;
    LookupCacheService* m_lookups = nullptr;
    DatabaseWindowService* m_windows = nullptr;
    Array<DatabaseActivationListener*> m_activationListeners;
    DatabaseImportState* m_imports = nullptr;
    StatCacheMaintenance* m_cacheMaintenance = nullptr;
    StatCacheMaintenance* m_registeredCacheMaintenance = nullptr;
    // Serialises the maintenance operations with each other.
    wxMutex m_maintenanceMutex;
};
