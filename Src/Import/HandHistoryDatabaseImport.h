// HandHistoryDatabaseImport writes finished hands into a database: each hand
// gets its id and lookup ids from the database's shared import state
// (DatabaseVariables, declared in DatabaseVariables.h), its rows are built
// (HandImportRows.h) and sent with COPY, one batch of hands per table family
// and database, in one transaction per batch on the writer's own pooled
// connections. Each connection has a sender thread that runs a batch's
// COPYs and COMMIT while the caller goes on parsing the next batch (with two
// connections, two batches are written at once; a batch sharing a hand with
// one in flight waits for it, so duplicates come out as in order); the
// batch is reported (imported, duplicate or failed, hand by hand, through
// checkResults) once its COMMIT has ended, and its hands told imported by the
// manual writer once that COMMIT is on disk (see below), so the counts
// follow what the database stored. The sender also writes the batch's rows
// out as COPY text (each hand keeps its rows as records until then);
// everything else (ids, sessions, duplicates, the reports) stays on the
// caller's thread.
//
// The manual import's files (items) do not wait for one another: a batch
// may hold the hands of several files, each hand knows its file, and the
// results are told with it (resultItem); a file is written once every hand
// of it and of the files before it is told (itemWritten).
//
// A hand already stored changes no row: before a hand takes its place in
// its sessions, tournament or batch, the database is asked whether it holds
// the hand (the manual import asks for up to a batch of hands at once, the
// hands waiting meanwhile, in order). A stored hand is counted a duplicate
// and its stored copy gains the hole cards it lacks. Another writer may
// still store a hand between that look-up and the COPY: the summary COPY
// then fails on the "-unique_" index (SQLSTATE 23505); the same look-up of
// the batch's hand numbers names the stored ones, which are dropped (their
// sessions undone) before the batch is sent again.
//
// The auto-import's live hand (the immediate writer's, on its first
// connection) commits without waiting for the server's disk, so that the HUD
// does not wait for it either; the writer keeps the hand's rows until the
// server shows that commit on disk in the same session of the connection
// (the log's position read after each such COMMIT). A new session since
// (the server may have started again without it) has the kept hands looked
// up, and those missing stored again under new ids. The run's end carries
// the kept hands to disk with a COMMIT that waits for it, before the caller
// moves or deletes their file; those it cannot are counted in doubt.
//
// The manual import's batches commit without waiting for the disk too, so
// that a connection does not sit idle through each flush. Such a batch is
// parked (m_parked): its rows are not kept, only the hands it tells, which
// are told imported once the server shows its commit on disk, read after a
// later COMMIT on any connection to the same database whose session had
// begun before the batch was sent, or on the session its COMMIT ran on (no
// restart of the server can lie between the two). Past parkedMost parked
// batches the next COMMIT waits for the disk; when nothing else is in flight
// (a flush, a stop, a loss, the run's end) a COMMIT that waits for the disk
// carries them there. A file is written once none of its hands is parked. Parked hands that no session can vouch for
// are looked up on a new one and carried to disk there; while the server
// cannot be reached they are counted in doubt, as a COMMIT left unanswered
// is, and their files stay for the next import.
#pragma once

#include "Foundation/Array.h"
#include "Database/Connection.h"
#include "HandModel/HandHistory.h"
#include "HandModel/HandHistoryDatabase.h"
#include "Import/HandRowRecords.h"
#include "Import/ImportServices.h"

#include <wx/datetime.h>
#include <wx/string.h>

#include <climits>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

class HandHistoryDatabaseImport : public ImportWriter
{
public:
    class DatabaseVariables;

    enum result_e
    {
        resultNothing = 1,
        resultImported = 2,
        resultError = 3,
        resultDuplicate = 4,
        resultSummary = 5,
        resultHudOnly = 6,
    };

    typedef ImportWriter::tourney_info tourney_info;

    // One hand of a batch with its rows. The rows stay records until the
    // batch is sent: the slot's sender writes their COPY text, so that the
    // import thread does not.
    struct copy_info
    {
        int id_hand = 0;
        // What later steps read of the hand (keptOfHand in the .cpp): its
        // number, site, game, pot and rake, its players' names, cards,
        // winnings and flop rounds; not its text, rounds or analyses.
        HandHistoryDatabase::hand_info hand;
        db_ho_hand_summary summary;
        // The hand's text as its COPY line (UTF-8, with its line end).
        std::string history;
        std::vector<db_ho_hand_player_statistics> statistics;
        std::vector<db_ho_hand_player_detail> details;
        std::vector<db_ho_hand_player_combinations> combinations;
        // Statements sent in the batch's transaction after its rows: the
        // rebuys and add-ons the hand adds to its tournament's results.
        wxString results;
        // Session (cash) or tournament id of each statistics row.
        Array<int> sessions;
        // The rows are of the Omaha tables.
        bool omaha = false;
        // Rejected by the database (duplicate or failure): left out of the
        // further attempts.
        bool skip = false;
        bool tournament = false;
        // Why it was left out: a duplicate, an error text, or it was sent
        // again on its own.
        bool duplicate = false;
        wxString error;
        bool resent = false;
        // The writer's lost statements when the hand began: a loss after it
        // may have left out rows the hand points at.
        int writerLosses = 0;
        // The item (file) the hand came with.
        int item = 0;
        // Held back by the immediate writer (holdBack): a loss leaves it
        // to be read again, not failed.
        bool held = false;
        // Stored again after the server lost its commit (see m_kept): it
        // was told imported already.
        bool again = false;
    };

    // Where a commit stands in the server's write-ahead log: the log's end
    // (insert position) read just after it, the part written to disk then
    // (flush position), both -1 when not known, and the session of the
    // connection it ran on (PostgresConnection::sessionNumber).
    struct wal_point
    {
        long long lsn = -1;
        long long flushed = -1;
        long long session = 0;
    };

    // Runs a batch's statements on a connection on a thread of its own.
    class Sender;
    // Rung by every sender when its batch ends, so that the import thread
    // waiting for any slot wakes at the first end, whichever slot it is.
    class Doorbell;

    // One connection slot.
    struct dbconn
    {
        struct copy_stmts
        {
            wxString statement;
            // The COPY rows as UTF-8.
            std::string data;
            // A statement of its own, not a COPY.
            bool plain = false;
        };

        SmartPointer<Connection> main;
        SmartPointer<Connection> observed;
        // A batch is being sent.
        bool busy = false;
        SmartPointer<Connection> active;
        // The batch being sent; it is reported when its COMMIT has ended.
        // While the slot is busy its sender reads the batch's rows, and
        // nothing changes the batch.
        std::vector<copy_info> batch;
        // Declared after the batch, so that a slot's end waits for its
        // sender before the batch goes.
        std::shared_ptr<Sender> sender;
        DatabaseVariables* batchVars = nullptr;
        // The batch's table family ("holdem" or "omaha", cash or tournament)
        // and what was done about a failed summary COPY so far.
        wxString game;
        bool tournament = false;
        bool checkedStored = false;
        int idRetries = 0;
        // How many statements the writer of the import state had been given
        // when the batch was handed to the sender (it waits for them).
        long long writerMark = 0;
        // The batch commits without waiting for the disk (a live hand of
        // the immediate writer, on its first connection): its hands are
        // kept until the server has written the commit there.
        bool lazy = false;
        // A batch of the manual writer that is parked once committed (see
        // m_parked); durable: its COMMIT waits for the disk all the same.
        bool parks = false;
        bool durable = false;
        // The sessions of every slot's connections (main, observed) when
        // the batch was sent: a later reading of the log on one of them in
        // the same session saw the server that took this batch's COMMIT.
        std::vector<long long> sessionsAtSend;
    };

    struct cache_comp_info
    {
        wxString database;
        wxString game;
        bool tournament = false;
        bool complete = false;
    };

    explicit HandHistoryDatabaseImport(bool immediate);
    ~HandHistoryDatabaseImport() override;
    HandHistoryDatabaseImport(const HandHistoryDatabaseImport&) = delete;
    HandHistoryDatabaseImport& operator=(const HandHistoryDatabaseImport&) = delete;

    void listenTo(HandHistoryDatabase* hand, HandHistory* parser, const wxString& mainDatabase,
                  const wxString& observedDatabase) override;
    bool processBegin(int connections, wxString& err) override;
    int process(wxString& err) override;
    bool takesParsedHands() const override { return true; }
    int processParsed(std::unique_ptr<ImportParsedHand>& hand, wxString& err) override;
    int process(const HandHistoryDatabase::hand_info& hand, wxString& err);
    // A tournament summary, or the finish lines of a hand.
    int process(const HandHistoryDatabase::tourney_summary_info& summaryInfo, const HandHistoryDatabase::hand_info& hand,
                wxString& text, wxString& err);
    int checkResults(wxString& err) override;
    bool isFlushed() override;
    bool processEnd(wxString& err) override;
    int handsInDoubt() override { return m_inDoubt; }
    void comeToRest() override;
    void holdBack(bool hold) override { m_holdBack = hold && m_immediate; }
    void writeHeld() override;
    bool takeHeldLoss() override;
    bool resultHand(wxString& handNo, wxString& table) const override;
    lost_hand_e lostHand() const override;
    int writeLostHand(wxString& err) override;
    void getTournies(Array<tourney_info>& out) override;
    bool writesAcrossItems() const override { return !m_immediate; }
    bool findsHandsStored() const override { return m_findsStored; }
    void endItem() override;
    int resultItem() const override { return m_resultItem; }
    bool itemWritten(int item) override;
    void getItemTournies(int item, Array<tourney_info>& out) override;
    void markTourneysForDetection(bool mark) override { m_marksDetection = mark; }
    bool marksTourneysForDetection() const { return m_marksDetection; }

    void processConnections();
    // Waits for the writer's own COPY connections: with all true until every
    // one is idle (result 0), else until one is idle (its index). Gives up
    // after the wait bound: the statements still running are cancelled and
    // their batches fail; the result is then -1 (all false) or 0.
    int findEmptyConnection(bool all);

    // "%04d/%02d/%02d %02d:%02d:%02d" of the date in local time.
    static wxString fmt(const wxDateTime& date);
    // The same text in ASCII, written to text (room for kDateTextRoom
    // bytes); its length.
    static constexpr size_t kDateTextRoom = 32;
    static size_t fmtInto(const wxDateTime& date, char* text);
    // A hand number as the bigint column keeps it: without leading zeros,
    // so that a stored hand is found by the number its file gives (Winamax
    // and Merge numbers may begin with a zero).
    static wxString storedHandNo(const wxString& handNo);
    // A refusal of the connection's last statement that every later write
    // would meet as well (read-only, permission denied, disk full), told by
    // its SQLSTATE: what it means, or empty for another failure.
    static wxString lastingRefusal(Connection* connection);
    // The message that ends a run on such a refusal, naming the database
    // and the reason (error is the server's text); empty for another one.
    static wxString refusalText(Connection* connection, const wxString& error);

    // Tests: how long findEmptyConnection waits for a busy slot (ms).
    static void setWaitBoundForTests(int milliseconds);
    // Tests: called on the sender's thread before each batch's COMMIT is
    // sent (committed false) and once it was answered (true); throwing
    // ConnectionLostException there stands for the server going away with
    // the COMMIT unanswered. Empty removes the hook.
    static void setCommitHookForTests(std::function<void(bool committed)> hook);

    // One cash limit or tournament blind level.
    struct limit_info
    {
        int id = 0;
        wxString name;
        double small = 0;
        double big = 0;
        bool nlpl = false;
        int mult = 0;
        bool lo = false;
        wxString currency;
        bool tourney = false;
    };

    // One row of holdem_table or omaha_table.
    struct table_info
    {
        int id_table = 0;
        wxString table_name;
    };

    // One row of table player.
    struct player_info
    {
        int id_player = 0;
        int id_player_alias = 0;
        int id_site = 0;
        wxString player_name;
        wxString player_name_search;
        bool rate_pending = false;
    };

    // The search key of a player: site and lower-case name.
    struct cmp_player_info
    {
        int id_site = 0;
        wxString search;
    };

    struct action_info
    {
        int id_action = 0;
        wxString action;
    };

    struct suits_info
    {
        int id_suits = 0;
        wxString suits;
    };

    struct handrank_info
    {
        int id_hand_rank = 0;
        wxString group_details;
    };

    struct handrank_group
    {
        wxString group_name;
        Array<handrank_info> entries;
    };


private:
    // A hand of the game and kind of play, stored now or before: the caches
    // and the tournament detection that the run's end looks at.
    void noteSeen(const HandHistoryDatabase::hand_info& hand, bool holdem, bool tournament);
    // Lists the tournament for the detection after the import (once).
    void noteTourney(int siteId, const wxString& tourneyNo, const wxString& game);

    enum
    {
        // Large enough that a transaction's own cost (its COMMIT, each
        // COPY's start) is small beside its rows' (a batch may hold several
        // files' hands), small enough that the slots take turns often and
        // that the last one's writing is short; one batch per slot is held
        // at most besides the one being filled, so memory stays flat.
        batchSize = 120,
        batchCount = 8,
        pollInterval = 16,
        heldSlots = 4,
        // Kept batches beyond which a COMMIT that waits for the disk is made
        // (the server writes an unwaited commit within a second or so, and
        // the next commit's answer tells: this is reached only with a disk
        // that does not keep up).
        keptMost = 64,
        // Parked batches beyond which the next COMMIT waits for the disk:
        // the server writes its log every few batches, so this is reached
        // only when it falls behind.
        parkedMost = 6,
    };

    struct batch_info
    {
        std::vector<copy_info> hands;
        int count = 0;
    };

    // The batch of a family and database: Hold'em cash, Hold'em tournament,
    // Omaha cash, Omaha tournament, each main then observed.
    static int batchIndex(bool holdem, bool tournament, bool observed);
    // Sends a batch on a free slot; false when no slot became free.
    bool sendBatch(int index);
    void copyInfo(dbconn& slot, DatabaseVariables* vars, std::vector<copy_info>& batch, int& count,
                  const wxString& game);
    // Marks a hand as left out of its batch: its sessions are undone.
    void dropHand(DatabaseVariables* vars, copy_info& info, bool duplicate, const wxString& error);
    // A stored copy of a hand: its id and how many of its players' hole
    // cards it holds.
    struct stored_hand
    {
        int id = 0;
        int holeCards = 0;
        // The hole cards were counted.
        bool counted = false;
    };
    // The stored copy of a hand gains the hole cards that the hand shows
    // and it lacks (Hold'em only).
    void completeHoleCards(Connection* connection, DatabaseVariables* vars, const HandHistoryDatabase::hand_info& hand,
                           const stored_hand& stored, const wxString& prefix, const wxString& game);
    // Hands of the batch (its first count) whose number the summary table
    // already holds for their site, by "site:number".
    std::map<wxString, stored_hand> storedHands(Connection* connection, const std::vector<copy_info>& batch, int count,
                                                const wxString& prefix, const wxString& game);
    // The stored copies among hand numbers of one site in the tables of
    // prefix and game (numbers as storedHandNo gives them, digits only), by
    // number: their ids, and for the numbers in counted the hole cards their
    // player rows hold. The hand numbers are looked up first, the player
    // rows of the stored ones only, each by its index, so that the plan does
    // not depend on the tables' statistics.
    static std::map<wxString, stored_hand> storedCopies(Connection* connection, int site, const wxString& prefix,
                                                        const wxString& game, const std::vector<wxString>& numbers,
                                                        const std::set<wxString>& counted);
    // A hand given to process: false when it is not written (code says
    // why: a failure pended, a hand for the HUD only, ...); vars is the
    // import state of its database.
    bool admitted(const HandHistoryDatabase::hand_info& hand, wxString& err, DatabaseVariables*& vars, int& code);
    // The rows of an admitted hand that the database does not hold: its
    // lookup rows, tournament, sessions and place in its batch.
    int writeHand(DatabaseVariables* vars, const HandHistoryDatabase::hand_info& hand, wxString& err);
    // Which of the hands (each with the import state of its database) are
    // stored already, as storedCopies tells; the hole cards are counted for
    // the Hold'em hands that show some. By index into hands.
    std::map<size_t, stored_hand> storedOf(const std::vector<std::pair<DatabaseVariables*,
                                                                       const HandHistoryDatabase::hand_info*>>& hands);
    // A hand found stored: counted a duplicate; its stored copy gains the
    // hole cards it lacks.
    void countStored(DatabaseVariables* vars, const HandHistoryDatabase::hand_info& hand, const stored_hand& stored);
    // The parsed hands waiting for the look-up of their stored copies
    // (manual import): each is written or counted a duplicate, in order.
    // Done when a batch of them waits, before a summary, at an item's end
    // and when the writer is asked to flush.
    void writeWaiting();
    // Ends a slot's batch: every hand still in it imported, or failed. A
    // batch of several hands that failed is sent again hand by hand.
    void finishSlot(dbconn& slot, const wxString& error);
    // Ends a slot's batch that its sender committed; point is where its
    // COMMIT stands (known for a lazy batch only).
    void committedSlot(dbconn& slot, const wal_point& point);
    // The hands of a lazy batch just committed are kept (m_kept); the
    // ones kept before on its connection that point shows on disk go.
    void keepCommitted(dbconn& slot, const wal_point& point);
    // Kept hands whose connection has had a new session since their
    // commit (the server may have lost it) are looked up: the stored ones
    // stay kept from now on, the missing ones are stored again, under new
    // ids (the statistics cache has moved past theirs). Throws
    // ConnectionLostException while the database cannot be reached; the
    // hands not settled stay kept.
    void settleKept();
    // Settles the kept hands and then carries every one to disk with a
    // COMMIT that waits for it, on each of their connections; those it
    // could not (the server away) stay kept.
    void makeKeptDurable();
    // At the writer's end: the kept hands carried to disk, or, where the
    // server cannot be reached, counted in doubt.
    void endKept();
    // A parked batch just committed: its hands wait (m_parked) to be told.
    void parkCommitted(dbconn& slot, const wal_point& point);
    // The parked batches that a reading of the log on the slot's active
    // connection (point, read after its COMMIT) shows on disk are told.
    void releaseParked(const dbconn& slot, const wal_point& point);
    // Carries every parked batch to disk with a COMMIT that waits for it,
    // on an idle connection of its database whose session vouches for it;
    // those none vouches for are looked up (lookUpParked), and counted in
    // doubt while the server cannot be reached. Passes a lost connection on
    // once every parked batch is settled.
    void settleParked();
    // Where a slot's connection is in sessionsAtSend.
    size_t sessionIndex(const dbconn& slot, bool observed) const;
    // Sends each hand of a batch that failed as a whole in a batch of its own.
    void resendAlone(dbconn& slot, DatabaseVariables* vars, std::vector<copy_info>& batch, int count,
                     const wxString& game);
    // Counts the hands left out of a batch (duplicates, failures).
    void reportDropped(const std::vector<copy_info>& batch, int count);
    // Hands the live hands of the slot's batch to its sender; a batch with
    // none left is reported at once.
    void sendSlot(dbconn& slot);
    // One slot's part of processConnections: a batch its sender finished is
    // taken (reported, or sent again without its stored hands).
    void processConnection(dbconn& slot);
    // True on every pollInterval-th call: the per-line callers look at the
    // connections that often.
    bool pollDue();
    // Writes the hand the hand model holds (and its tournament summary).
    int writeSourceHand(wxString& err);
    // Asks the database whether the batch whose COMMIT went unanswered was
    // stored: its stored hands are counted imported, the others leave their
    // sessions. The keys ("site:number") of the stored ones; throws
    // ConnectionLostException while the database cannot be reached.
    std::set<wxString> settleUnanswered();
    // A result to tell, of the hand's item (item) or of the item of the
    // hands given now (-1).
    void pendError(const wxString& text, int item = -1);
    struct pending_results
    {
        Array<wxString> errors;
        int duplicates = 0;
        int imported = 0;
        int summaries = 0;
        // The number and table of each hand counted a duplicate or
        // imported, in the order told (a summary's duplicate has none).
        std::deque<std::pair<wxString, wxString>> duplicateHands;
        std::deque<std::pair<wxString, wxString>> importedHands;
    };
    // A hand of an item counted imported or a duplicate, with its number.
    void countImported(const copy_info& info);
    void countDuplicate(int item, const wxString& handNo, const wxString& table);
    // While hands are held back the immediate writer writes on more
    // connections of its own (as many as the pool gives, up to
    // heldSlots), so that several batches are written at once; they go
    // back to the pool once the held hands are written.
    void widenForHeld();
    void narrowAfterHeld();
    // A connection lost while hands were held back: those not sent are
    // dropped (their sessions undone), to come again with their text.
    void dropHeld();
    // Runs a write of held hands: while it runs, results are those of held
    // hands; a connection lost during it drops the held hands not sent.
    void writingHeld(const std::function<void()>& write);
    // Writes the hand the hand model holds into the hands held back; a
    // hand parsed apart goes there whole.
    int holdHand(const HandHistoryDatabase::hand_info& hand);
    int holdHand(std::unique_ptr<ImportParsedHand> held);
    // Whether the statistics cache of the database and family was complete
    // (up to date) before the writer sent its first hand of them: asked of
    // the database once, then kept.
    bool cacheWasComplete(const SmartPointer<Connection>& connection, bool holdem, bool tournament);
    // After hands were written at once (the immediate writer): the
    // sessions flushed, the players rated and, when it was complete, the
    // statistics cache of the hands' family brought up to date.
    void afterImmediateWrite(DatabaseVariables* vars, const SmartPointer<Connection>& connection, bool holdem,
                             bool tournament, bool cacheComplete);
    // The results of the item, made when missing: only for adding to them.
    pending_results& pendingOf(int item = -1);
    int pendingDuplicates() const;
    // Whether the batch's hand is the one being written (and kept for
    // writeLostHand), the one the hand model holds.
    bool isHeld(const copy_info& info) const;
    // The immediate writer's hand lost on its way that is not the one the
    // hand model holds (a batch still busy when the next hand came): no one
    // writes it again, so it counts as not stored, with its number.
    void pendUnreached(const copy_info& info);

    HandHistory* m_parser = nullptr;
    HandHistoryDatabase* m_source = nullptr;
    // While a hand parsed elsewhere is written: the tournament parsed with it.
    const HandHistoryDatabase::tourney_summary_info* m_parsedTourney = nullptr;
    // Parsed hands of the current item waiting for their look-up (see
    // writeWaiting), with the tournament parsed with each.
    std::vector<std::unique_ptr<ImportParsedHand>> m_waiting;
    // The hands of the last look-up, written or counted: each goes back in
    // the place of a hand given later (processParsed), so that the hands
    // are freed where they were made.
    std::vector<std::unique_ptr<ImportParsedHand>> m_spentWaiting;
    // A connection lost while an item's last hands were written: passed on
    // by the next call that writes.
    std::exception_ptr m_pendingLoss;
    bool m_immediate = false;
    // The last look-up of waiting hands found every one of them stored.
    bool m_findsStored = false;
    // The detail and history rows go in binary form: the tables of both
    // databases have the columns they are written for.
    bool m_binaryRows = false;
    bool m_marksDetection = false;
    Array<cache_comp_info> m_cacheStates;
    int m_handId = 0;
    bool m_holdemSeen = false;
    bool m_omahaSeen = false;
    wxString m_mainDatabase;
    wxString m_observedDatabase;
    DatabaseVariables* m_mainVars = nullptr;
    DatabaseVariables* m_observedVars = nullptr;
    batch_info m_batches[batchCount];
    int m_pollCalls = 0;
    // The results not told yet, by item (the first item first).
    std::map<int, pending_results> m_pending;
    // The item of the hands given now, and the one of the result told last.
    int m_item = 0;
    int m_resultItem = 0;
    // How many statements the writer queues (main and observed) held at
    // each item's end: the item's rows are stored once they are sent.
    std::map<int, std::pair<long long, long long>> m_itemMarks;
    // Items that lost hands with the connection: never written.
    std::set<int> m_itemLosses;
    // Hands whose COMMIT was sent when the server went away.
    int m_inDoubt = 0;
    // Set (immediate writer) while the hand model's hand is written and
    // nothing of it is committed yet: a lost connection leaves it set, the
    // hand to be written again.
    bool m_lostHand = false;
    // Where the hands of a batch went: enough to look them up or to store
    // them again.
    struct batch_place
    {
        DatabaseVariables* vars = nullptr;
        SmartPointer<Connection> connection;
        wxString game;
        bool tournament = false;
    };
    // The batch whose COMMIT a lost connection left unanswered (immediate
    // writer), kept with its sessions until the database tells.
    struct unanswered_info : batch_place
    {
        std::vector<copy_info> hands;
        // Its COMMIT would not have waited for the disk.
        bool lazy = false;
    };
    unanswered_info m_unanswered;
    // The live hands committed without waiting for the disk, in the order
    // of their commits, each batch with what is needed to store it again:
    // the server answers such a COMMIT before writing it to disk, and a
    // server that fails before that loses it, while the auto-import has
    // told the hand stored and read on. They go once the server shows the
    // commit on disk in the same session of the connection (a new session
    // may be a server that started again without it).
    struct kept_info : batch_place
    {
        std::vector<copy_info> hands;
        // The import state's writer mark when the batch was sent: the
        // lookup rows up to it are on disk with the batch.
        long long writerMark = 0;
        wal_point point;
    };
    std::deque<kept_info> m_kept;
    // The manual writer's batches committed without waiting for the disk
    // and not known there yet, in the order of their commits: the hands
    // each will tell imported, the session of every connection when it was
    // sent and where its COMMIT stands.
    struct parked_info
    {
        struct told
        {
            int item = 0;
            int site = 0;
            wxString handNo;
            wxString table;
        };
        DatabaseVariables* vars = nullptr;
        // Its tables' family, for looking its hands up.
        wxString game;
        bool tournament = false;
        // The import state's writer mark when the batch was sent: the
        // lookup rows up to it are on disk with the batch.
        long long writerMark = 0;
        wal_point point;
        std::vector<long long> sessions;
        std::vector<told> hands;

        // Whether the session of a connection of the batch's database (its
        // index among the slots' connections, its session number) can vouch
        // for the batch: it had begun before the batch was sent, or it ran
        // the batch's COMMIT.
        bool vouchedBy(const DatabaseVariables* of, size_t index, long long session) const
        {
            return vars == of && index < sessions.size() && sessions[index] == session;
        }
    };
    std::deque<parked_info> m_parked;
    // The first item that a parked hand belongs to (INT_MAX for none): the
    // results of the items after it wait, so that results keep the order
    // of the items, and it is not written.
    int m_parkedItem = INT_MAX;
    void noteParkedItem();
    // Tells a parked batch's hands imported.
    void tellParked(parked_info& parked);
    // A parked batch that no session vouches for, looked up on an idle
    // connection of its database and carried to disk in that same session:
    // the hands found are told, the others (lost with the server) leave
    // their files for the next import. False when no session held.
    bool lookUpParked(parked_info& parked);
    // Where a slot's batch goes.
    static batch_place placeOf(const dbconn& slot);
    // A kept batch's connection was seen in a new session: settleKept is
    // due.
    bool m_keptUnsure = false;
    std::vector<dbconn> m_slots;
    std::shared_ptr<Doorbell> m_doorbell;
    // The rings heard when the slots were last looked at.
    unsigned long long m_ringsSeen = 0;
    // Waits at most a millisecond for a batch to end since the slots were
    // last looked at.
    void waitForSender();
    // The immediate writer holds hands back (holdBack); it writes the held
    // ones now (writeWaiting then leaves them in their batches); hands held
    // back were lost with a connection; the families written while held.
    bool m_holdBack = false;
    bool m_writingHeld = false;
    bool m_heldLoss = false;
    std::set<std::tuple<bool, bool, bool>> m_heldFamilies;
    // The hand of the last result told (checkResults), when known.
    std::pair<wxString, wxString> m_resultHand;
    bool m_resultKnown = false;
    // The tournaments noted, each with its item.
    std::vector<std::pair<int, tourney_info>> m_tournies;
};
