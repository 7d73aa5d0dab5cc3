// HandHistoryDatabaseImport::DatabaseVariables: the import state of one
// database, shared by every importer that writes into it at the same time.
//
// - Id caches of the lookup rows (players, tables, actions, Omaha suits, hand
//   ranks, limits and blind levels) and the next-id counters of every row kind
//   the import creates, read once from the database when the object is made.
// - Cash-game sessions and tournaments of the import.
// - A writer thread with its own pooled connection: the INSERTs of new lookup
//   rows are queued and sent one at a time, in queue order, while the import
//   goes on.
//
// Objects live in a process-wide registry keyed by database name and are
// reference-counted: get() once per database name at the start of a run,
// release() once per get() at its end.
//
// Locks, always taken in this order: the registry mutex, m_lock (re-entrant,
// over caches, counters, sessions and tournaments), m_queueLock (the queue
// only). The writer thread takes only m_queueLock.
//
// Ids come from the in-memory counters, which start after the database's
// largest id. When a queued lookup INSERT fails (for instance because another
// program added a row with that id), its entry leaves the cache and the
// counter moves past the table's new maximum, so the next hand that needs the
// row creates it again under a free id.
#pragma once

#include "Foundation/Array.h"
#include "Database/Connection.h"
#include "HandModel/HandHistoryDatabase.h"
#include "Import/HandHistoryDatabaseImport.h"
#include "Import/PlayerKeySet.h"
#include "Foundation/VlxEvent.h"

#include <wx/datetime.h>
#include <wx/string.h>
#include <wx/thread.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

class PostgresConnection;

class HandHistoryDatabaseImport::DatabaseVariables : public wxThread
{
public:
    // One session of one player in memory.
    struct session_info_sub
    {
        int site = 0;
        int limit = 0;
        int table = 0;
        int seat = 0;
        wxString game;
        int id = 0;
        double pot = 0;
        double won = 0;
        // The player's rake share and his part of each hand's rake, summed
        // exactly in millionths of a millionth of the currency (each hand's
        // share rounded to one), as the stored hand rows give them: a sum
        // written with two decimals and read back would lose what the
        // rounding took, so a session extended by a later import would end
        // a cent away from one import of all its hands.
        long long rake = 0;
        long long mgr = 0;
        int hands = 0;
        int hands_won = 0;
        int players = 0;
        int players_flop = 0;
        wxDateTime start;
        wxDateTime end;
        bool stored = false;
        bool dirty = false;
    };

    // The session cache entry of one player.
    struct session_info
    {
        int player = 0;
        wxString name;
        Array<session_info_sub> sessions;
        int used = 0;
    };

    // One merge: the session old_id was absorbed by new_id.
    struct session_delete_info
    {
        int old_id = 0;
        int new_id = 0;
    };

    // One tournament in memory.
    struct tourney_info
    {
        int id = 0;
        int site = 0;
        int table_type = 0;
        int type = 0;
        wxString game;
        wxString number;
        wxDateTime start;
        wxDateTime end;
        double buyin = 0;
        double fee = 0;
        // The currency of the buy-in (a code such as "USD"), empty while
        // no hand has shown it.
        wxString currency;
        wxString first_hand;
        wxString last_hand;
        wxString summary;
        int target = 0;
        int players = 0;
        bool count_final = false;
        // The tournament's first hands after its summary, or a summary with
        // new facts after its hands, came: its type is to be detected again
        // from all its facts (taken by takeRetype).
        bool retype = false;
        // Search names of the players listed in the tournament's results.
        PlayerKeySet player_list;
        // The players (alias-resolved ids) whose first and last times in the
        // results are their hands' (read with the tournament); the others'
        // are a summary's, which a hand of theirs replaces.
        std::unordered_set<int> hand_players;
    };

    // The object of database, created on first use; one reference more.
    // Throws Exception when the object cannot be made.
    static DatabaseVariables* get(wxString database, HandHistoryDatabaseImport* importer, bool immediate);
    // One reference less; the last one stops the writer (after it has sent
    // everything queued) and destroys the object. importer is the caller,
    // so that the object never waits on an importer that has gone.
    static void release(DatabaseVariables* vars, HandHistoryDatabaseImport* importer = nullptr);

    // The writer queue.
    void execute(wxString sql);
    void waitForEmpty();
    bool isFlushed();
    // How many statements were queued so far, and how many of them the
    // writer lost with its connection so far.
    long long writerMark();
    int writerLosses();
    // Waits until the writer has sent the first mark statements. False when
    // it lost a statement after losses were counted: rows queued then may
    // be missing, so the hands that point at them must not be stored.
    bool waitForWriter(long long mark, int losses);
    // Whether the writer is done with the first mark statements (or sends
    // nothing more).
    bool writerReached(long long mark);
    // New lookup rows are committed without waiting for the disk: a batch of
    // hands, whose COMMIT waits, carries them to disk with it. Those among
    // the writer's first mark statements that no such COMMIT has carried
    // yet, each as a statement that stores the row only where it is missing
    // (empty for none): a batch sends them in its own transaction, so that
    // a server that failed before writing them loses none that a stored
    // hand points at.
    wxString lazyRowsUpTo(long long mark);
    // A batch sent after the writer's first mark statements was committed:
    // their rows are on disk.
    void lazyRowsDurable(long long mark);
    // A run that lost hands or rows on their way: the database is left
    // marked, so that the next run rebuilds its sessions.
    void noteUnfinished();
    // Tests: called with each statement before the writer sends it, and
    // with the sessions' text before a flush writes it; a stop is injected
    // by throwing ConnectionLostException. Empty removes the hook.
    using WriteHook = std::function<void(const wxString& sql)>;
    static void setWriteHookForTests(WriteHook hook);

    // After a batch, with automatic rating on: the players met since the
    // last rating (new ones, and known ones not kept unmarked) are rated,
    // once each, once the writer has sent what it holds.
    void handleAutoRate(bool holdem, bool omaha);
    // Tests: rating on, and done by the given function instead of the
    // automatic rating.
    using PlayerRater = std::function<void(const Array<wxString>& names, const Array<int>& siteIds, bool holdem,
                                           bool omaha)>;
    void rateWithForTests(PlayerRater rater);
    bool regHandExists(const wxString& handNo, int siteId);
    // A registered hand that the database now holds (committed, or found
    // stored): handExists asks the database for it from now on, so that
    // only the hands still on their way are kept in memory.
    void forgetRegisteredHand(const wxString& handNo, int siteId);
    // How many registered hands are kept.
    int registeredHandCount();
    bool handExists(wxString handNo, int siteId, wxString game, bool tourney);
    // The connection the import's look-ups run on (the writer sends on it
    // too, one statement at a time).
    Connection* lookupConnection() { return m_connection.get(); }
    // A look-up met the lost connection: the outage is told once, as a
    // statement the writer lost tells it.
    void lookupLost(const wxString& message);

    // Lookup ids.
    int getPlayerID(const wxString& name, int siteId, bool keepUnmarked, bool ownId);
    // Both ids getPlayerID answers for a player, with one look-up: ownId
    // false (alias) and true (own).
    struct player_ids
    {
        int alias = 0;
        int own = 0;
    };
    player_ids lookUpPlayer(const wxString& name, int siteId, bool keepUnmarked);
    // The players getPlaceIDs added: their COPY rows (empty for none) and
    // the first and last of their ids.
    struct new_players
    {
        std::string rows;
        int first = 0, last = 0;
    };
    // getPlayerID for a summary's places, many names of one site at once,
    // unmarked: the ids as getPlayerID answers them with ownId false
    // (aliasIds) and true (ownIds). Each name is lowered once into one
    // buffer and looked up with one hash; the search keys follow each other
    // in keys, the ith ending at keyEnds[i] (and starting where the one
    // before ends). The players not stored yet get ids in the order of their
    // first name and join the cache; the caller sends their rows (fresh)
    // with one COPY.
    void getPlaceIDs(const std::vector<const wxString*>& names, int siteId, Array<int>& aliasIds,
                     Array<int>& ownIds, std::wstring& keys, std::vector<size_t>& keyEnds, new_players& fresh);
    int getTableID(wxString name, const HandHistoryDatabase::hand_info& hand);
    int getActionID(wxString action);
    int getSuitsID(wxString suits);
    int getHandRankID(const wxString& text);
    int getTourneyTableTypeID(const wxString& description);
    int getLimitID(wxString name, bool tourney, const HandHistoryDatabase::hand_info& hand);

    // INSERT texts of new lookup rows.
    static wxString generateSQL(player_info& player);
    // Appends the COPY row of a player, with its line end.
    static void appendPlayerCopyRow(std::string& rows, const player_info& player);
    static wxString generateHoldemSQL(table_info& table);
    static wxString generateOmahaSQL(table_info& table);
    wxString generateHoldemSQL(limit_info& limit);
    wxString generateOmahaSQL(limit_info& limit);

    // Cash-game sessions.
    bool processSession(int player, int& limit, int table, int* sessionOut, HandHistoryDatabase::hand_info const& hand,
                        HandHistoryDatabase::player_info const& playerInfo, wxString& error, int depth);
    void processSessionUndo(int session, HandHistoryDatabase::hand_info const& hand,
                            HandHistoryDatabase::player_info const& playerInfo);
    int checkSessionUpdate(int session, wxString const& game);
    // Writes the sessions changed since the last flush; false with the
    // reason (a lost connection included) when they could not be written.
    bool flushSessions(wxString& error);

    // Tournaments and their summaries.
    // withHand (when given) receives the statements that write the hand's
    // rebuys and add-ons, for the hand's own transaction; without it they
    // are sent at once.
    bool processTourney(wxString tourneyNo, int* tourneyId, HandHistoryDatabase::hand_info const& hand,
                        wxString& error, HandHistoryDatabase::tourney_summary_info& summaryInfo,
                        wxString* withHand = nullptr);
    // Appends the statements to batch (true when it made any); the caller
    // sends them.
    bool processTourneyRebuysAddons(wxString tourneyNo, int* tourneyId, HandHistoryDatabase::hand_info const& hand,
                                    wxString& error, HandHistoryDatabase::tourney_summary_info& summaryInfo,
                                    wxString& batch, int index);
    bool tourneyRetrieve(wxString tourneyNo, int site, tourney_info& info, wxString& error);
    void readTourneyPlayers(tourney_info& info);
    // The players of the tournament's stored hands, as hand_players.
    void readTourneyHandPlayers(tourney_info& info);
    // What a statement writing the tournament's summary row sets of its
    // detection mark (", val_detect = ..."): empty unless the run writing it
    // detects its tournaments at its end (ImportWriter::
    // markTourneysForDetection); 2 where the type is to be decided again.
    wxString detectMarkSql(const tourney_info& t);
    // unchanged (when given) is set when the summary changed nothing stored:
    // the same summary imported again.
    bool processTourneySummary(HandHistoryDatabase::tourney_summary_info const& summaryInfo, bool isSummary,
                               wxString& text, wxString& error, bool* unchanged = nullptr);
    // Whether hands of the tournament (known to this state) are stored.
    bool tourneyHasHands(const wxString& tourneyNo, const wxString& game, int site);
    // Whether the tournament's type is to be detected again (see
    // tourney_info::retype); the mark is cleared.
    bool takeRetype(const wxString& tourneyNo, const wxString& game, int site);

    // Hands out the next hand id of a family and advances the counter.
    int nextHandId(bool holdem, bool tourney);
    // After a hand-id key conflict (rows another program added): moves the
    // family's counter past the table's largest stored id.
    void resyncHandId(bool holdem, bool tourney);

    const wxString& getDatabase() const { return m_database; }
    int getRefCount() const { return m_refCount; }
    bool getOverwriteSummary() const { return m_overwriteSummary; }
    // Number of live objects in the registry.
    static int registeredCount();
    // The fewest places of a slice of a large summary, each slice written on
    // a connection of its own (5,000; tests slice small summaries); 0
    // restores the default.
    static void setSummarySlicePlaces(int places);
    // About how many bytes of the stored players each text of them holds
    // when a state reads them (64 MB; tests slice a few players); 0
    // restores the default.
    static void setPlayerSliceBytes(long long bytes);
    // True while an import state exists for the database, named as the pool
    // knows it or (serverDatabase) as the server knows it, or while an import
    // of it has begun and its state is still to come (a claim).
    static bool hasState(const wxString& database, const wxString& serverDatabase);
    // An import of the database has begun: from the start of a run or of a
    // writer's opening of its connections, before its state exists. Each
    // claim counts once until its end.
    static void claim(const wxString& database);
    static void endClaim(const wxString& database);
    // A claim for the length of a scope.
    class ClaimScope
    {
    public:
        explicit ClaimScope(const wxString& database) : m_database(database) { claim(database); }
        ~ClaimScope() { endClaim(m_database); }
        ClaimScope(const ClaimScope&) = delete;
        ClaimScope& operator=(const ClaimScope&) = delete;

    private:
        wxString m_database;
    };

protected:
    ExitCode Entry() override;

private:
    // Kinds of the queued lookup INSERTs, so that a failure can be undone.
    enum lookup_kind
    {
        kindNone = 0,
        kindPlayer,
        kindHoldemTable,
        kindOmahaTable,
        kindHoldemLimit,
        kindHoldemBlinds,
        kindOmahaLimit,
        kindOmahaBlinds,
        kindAction,
        kindSuits,
        // New players with the ids id to lastId, in one statement.
        kindPlayers,
    };

    struct queue_item
    {
        wxString sql;
        int kind = kindNone;
        int id = 0;
        int lastId = 0;
        // The rows of a COPY ... FROM STDIN statement, in COPY text form.
        wxString copyData;
        // The tournament whose rows the statement writes; empty for none.
        wxString tourney;
        // Set (under m_queueLock) when the statement fails; may be null.
        std::shared_ptr<bool> failed;
    };
    // While one lives, the statements its thread queues write the rows of
    // that tournament: a failed one is reported with its number.
    class TourneyStatements
    {
    public:
        explicit TourneyStatements(const wxString& tourneyNo);
        ~TourneyStatements();
        TourneyStatements(const TourneyStatements&) = delete;
        TourneyStatements& operator=(const TourneyStatements&) = delete;

    private:
        const wxString* m_before;
    };

    DatabaseVariables(wxString database, HandHistoryDatabaseImport* importer, bool immediate);
    ~DatabaseVariables() override;
    void end();

    void queue(const wxString& sql, int kind, int id, int lastId = 0, const wxString& copyData = wxString());
    // queue for long texts: they are moved into the queue, sql and copyData
    // are left empty.
    void queueTaking(wxString& sql, int kind = kindNone, int id = 0, int lastId = 0);
    void queueTaking(const wxString& sql, wxString& copyData, int kind = kindNone, int id = 0, int lastId = 0);
    // queue for the statements of one transaction: failed is set when one
    // of them fails (read it with watchedFailed once the queue is empty).
    void queueWatched(const wxString& sql, wxString& copyData, const std::shared_ptr<bool>& failed,
                      int kind = kindNone, int id = 0, int lastId = 0);
    bool watchedFailed(const std::shared_ptr<bool>& failed);
    void queueItem(wxString& sql, wxString& copyData, int kind, int id, int lastId,
                   const std::shared_ptr<bool>& failed = nullptr);
    int queuedCount() const;
    queue_item takeFirst();
    bool runStatement(const queue_item& item);
    void writerFailed(const queue_item& item, const wxString& message, bool known, bool lost);
    void writeTaken(const queue_item& item, bool hooked, std::exception_ptr thrown = nullptr);
    // The new lookup rows the writer sends together, at most kGroupedRows.
    static bool groupable(const queue_item& item);
    void writeGroup(std::vector<queue_item>& group);
    static const int kGroupedRows = 100;
    void noteFailure(const queue_item& item);
    void reportFailed(const wxString& sql, const wxString& tourney, const wxString& error);
    // A summary's statement the server refused on its connection (refusal:
    // what HandHistoryDatabaseImport::refusalText made of it there): a
    // database that refuses every write is kept as the summary's stop, which
    // comes once its transactions are ended; any other refusal is said.
    void summaryRefused(const wxString& refusal, const wxString& sql, const wxString& tourney, const wxString& error);
    bool sendResults(PostgresConnection& connection, const wxString& sql, const std::string* rows,
                     const wxString& tourneyNo, bool report);
    void forgetFailedLookups();
    void forgetLookup(int kind, int id, int lastId = 0);
    int readMax(const wxString& sql);
    HandHistoryDatabaseImport* waitingImporter();
    void waitForImporter();

    void loadLimits();
    void loadPlayers();
    void loadTables();
    void loadActions();
    void loadSuits();
    void loadHandRanks();
    // getHandRankID without the cache, under m_lock.
    int findHandRankID(const wxString& text);

    bool flushSessionsOnce(wxString& error);
    // Run on a new object: when the last run into the database did not end
    // cleanly (and no other run is going on), the sessions are rebuilt from
    // the player rows of the hands; then the database is marked as written
    // to until this object ends cleanly.
    void beginRun();
    void endRun();
    void rebuildSessions(const wxString& game);
    // Inside rebuildSessions' transaction: the statements that join the
    // sessions the import would have joined.
    wxString joinRebuiltSessions(const wxString& game);
    // lazyRow: the statement of new lookup rows just committed without
    // waiting for the disk.
    void countWritten(bool lost, const wxString* lazyRow = nullptr);
    static void runWriteHook(const wxString& sql);
    session_info* sessionEntry(int player, const wxString& name, bool& flushFailed, wxString& error);
    bool sessionMatches(const session_info_sub& session, int limit, int table, const wxString& prefix,
                        const HandHistoryDatabase::hand_info& hand, int seat);
    void mergeSessions(session_info& entry, int index);
    // A session read from its row (player: the row's id_player) takes its
    // exact shares from its hand rows when they are the hands it counts.
    void sharesFromHands(session_info_sub& session, int player);
    int undoInSessions(int id, const wxString& prefix, const HandHistoryDatabase::hand_info& hand,
                       const HandHistoryDatabase::player_info& playerInfo);
    int findTourney(const wxString& number, const wxString& prefix, int site);
    // Drops the tournament at index from memory (the last one takes its
    // place): it is read from the database again when it comes next.
    void forgetTourney(int index);
    bool processTourneySummaryPass(HandHistoryDatabase::tourney_summary_info const& summaryInfo, bool isSummary,
                                   wxString& text, wxString& error, bool repeated, bool* unchanged);
    // The steps of a summary's pass, in their order: the summary applied to
    // the tournament in memory (merge or overwrite mode; true when a value
    // changed), the type to decide again, the summary row, the places, and
    // the end of the pass.
    struct summary_row;
    class SummaryPlaces;
    bool applySummaryMerging(tourney_info& t, HandHistoryDatabase::tourney_summary_info const& summaryInfo,
                             bool isSummary, int tableType);
    bool applySummaryOverwriting(tourney_info& t, HandHistoryDatabase::tourney_summary_info const& summaryInfo,
                                 int tableType);
    bool applySummaryCurrency(tourney_info& t, HandHistoryDatabase::tourney_summary_info const& summaryInfo);
    bool retypeAfterSummary(tourney_info& t, bool isSummary, bool differs, int tableType);
    bool writeSummaryRow(tourney_info& t, const wxString& prefix, bool isSummary, const wxString& text,
                         wxString& error);
    // True when the places had anything to write.
    bool writeSummaryPlaces(tourney_info& t, HandHistoryDatabase::tourney_summary_info const& summaryInfo,
                            const wxString& prefix, bool isSummary, bool summaryBefore);
    void endSummaryPass(tourney_info& t, bool isSummary);
    void reportProgress(const wxString& text);
    int newTourneyElement(const wxString& prefix, const wxDateTime& start, const wxDateTime& end);
    bool insertTourneyRow(tourney_info& info, wxString& error);
    bool addTourneyPlayer(tourney_info& t, const wxString& name);
    bool addTourneyPlayerKey(tourney_info& t, std::wstring_view search);

    static wxMutex m_stMutex;
    static Array<DatabaseVariables*> m_stVars;
    static Array<wxString> m_stClaims;

    bool m_lastHandExists = false;
    wxString m_lastHandNo;
    int m_lastHandSite = 0;
    Array<tourney_info> m_tourneys;
    SmartPointer<Connection> m_connection;
    wxString m_database;
    bool m_autoRate = false;
    PlayerRater m_rater;
    bool m_calculateAddons = false;
    bool m_overwriteSummary = false;
    HandHistoryDatabaseImport* m_importer = nullptr;
    // Importers holding a reference, one entry per get(), with the thread
    // that took it: waits for an importer's connections run only on that
    // importer's own thread.
    struct holder_info
    {
        HandHistoryDatabaseImport* importer = nullptr;
        wxThreadIdType thread = 0;
    };
    Array<holder_info> m_holders;
    void addHolder(HandHistoryDatabaseImport* importer);
    // Site and hand number of the registered hands the database does not
    // hold yet, for the look-ups.
    std::unordered_set<std::wstring> m_registeredIndex;
    static std::wstring registeredKey(const wxString& handNo, int siteId);
    bool m_autoTreatAs = false;
    Array<limit_info> m_holdemLimits;
    Array<limit_info> m_omahaLimits;
    Array<table_info> m_holdemTables;
    Array<table_info> m_holdemTablesNew;
    Array<table_info> m_omahaTables;
    Array<table_info> m_omahaTablesNew;
    Array<player_info> m_players;
    Array<player_info> m_playersNew;
    // Both player caches by site and search key (playerIndexKey), for the
    // look-ups of many names at once: each key's ids as getPlaceIDs answers
    // them, at the key's position. Made when first asked for; dropped when
    // the caches lose or reload players.
    PlayerKeySet m_playerIndex;
    struct indexed_player
    {
        int alias, own;
    };
    std::vector<indexed_player> m_playerIndexIds;
    bool m_playerIndexed = false;
    void indexPlayers();
    // New players (ids rising) into the COPY rows of fresh and into the cache
    // in its order; their entries are left empty.
    void joinNewPlayers(std::vector<player_info>& created, new_players& fresh);
    void dropPlayerIndex();
    void indexPlayer(std::wstring& key, const player_info& player, int alias);
    static void playerIndexKey(std::wstring& key, int siteId, const wxString& search);
    Array<handrank_group> m_handRanks;
    // The ids getHandRankID found, by the text asked for; emptied whenever
    // m_handRanks changes.
    std::unordered_map<std::wstring, int> m_handRankIds;
    Array<action_info> m_actions;
    Array<action_info> m_actionsNew;
    Array<suits_info> m_suits;
    Array<suits_info> m_suitsNew;
    Array<session_info> m_sessions;
    int m_sessionNext = 0;
    int m_sessionCount = 0;
    // The entry of each player among the first m_sessionCount of m_sessions.
    std::unordered_map<int, int> m_sessionIndex;
    // Players this state created whose every session is in the session
    // cache: none of theirs is stored beyond it, so a hand of theirs that
    // matches no cached session starts one without asking the database.
    // A player leaves when his cached sessions are let go or his row fails.
    std::unordered_set<int> m_sessionsAllCached;
    Array<int> m_removedHoldemSessions;
    Array<int> m_removedOmahaSessions;
    Array<session_delete_info> m_holdemSessionMerges;
    Array<session_delete_info> m_omahaSessionMerges;
    int m_tourneyCount = 0;
    // Merges since the last flush: their statistics rows are re-pointed once
    // more in the flush, after the importer's copies have all arrived.
    Array<session_delete_info> m_holdemRepoints;
    Array<session_delete_info> m_omahaRepoints;

    int m_nextHoldemHandId = 1;
    int m_nextOmahaHandId = 1;
    int m_nextHoldemSessionId = 1;
    int m_nextOmahaSessionId = 1;
    int m_nextTourneyHoldemHandId = 1;
    int m_nextTourneyOmahaHandId = 1;
    int m_nextHoldemTourneyId = 1;
    int m_nextOmahaTourneyId = 1;
    int m_nextHoldemLimitId = 1;
    int m_nextOmahaLimitId = 1;
    int m_nextHoldemBlindsId = 1;
    int m_nextOmahaBlindsId = 1;
    int m_nextHoldemTableId = 1;
    int m_nextOmahaTableId = 1;
    int m_nextPlayerId = 1;
    int m_nextActionId = 1;
    int m_nextSuitsId = 1;

    int m_refCount = 0;
    bool m_newServer = false;
    wxMutex m_lock{wxMUTEX_RECURSIVE};
    volatile bool m_running = false;
    // The writer thread runs; without it execute() sends at once.
    bool m_threadStarted = false;
    wxCriticalSection m_queueLock;
    Array<queue_item> m_queue;
    // Index of the oldest statement still waiting in m_queue.
    int m_queueHead = 0;
    // A statement taken from the queue is being sent.
    bool m_executing = false;
    // Lookup INSERTs that failed, waiting to be taken out of the caches.
    Array<queue_item> m_failed;
    // Whether m_failed holds any: set and cleared under m_queueLock with it,
    // read without the lock by the look-ups, which nearly always find none.
    std::atomic<bool> m_anyFailed{false};
    VlxEvent* m_idleEvent = nullptr;
    VlxEvent* m_workEvent = nullptr;
    // Statements queued and statements the writer is done with (sent,
    // refused or lost), and the lost ones, under m_writtenLock.
    std::mutex m_writtenLock;
    std::condition_variable m_writtenChanged;
    long long m_queuedTotal = 0;
    long long m_writtenTotal = 0;
    int m_writerLosses = 0;
    // The lookup rows committed without waiting for the disk that no batch's
    // COMMIT has carried to disk yet: the writer's count once each was sent,
    // and its statement in the form lazyRowsUpTo gives.
    std::deque<std::pair<long long, wxString>> m_lazyRows;
    // The box for a lost connection was shown and no statement has been
    // stored since.
    std::atomic<bool> m_lossShown{false};
    bool m_unfinished = false;
    // The first lasting refusal of the summary being written (see
    // summaryRefused); empty while none came.
    wxString m_summaryRefusal;
    bool m_runMarked = false;
    // The database has the tournaments' detection mark (see detectMarkSql).
    bool m_detectMarks = false;
};
