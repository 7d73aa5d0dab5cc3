#include "Import/DatabaseVariables.h"

#include "Notes/AutoRate.h"
#include "Database/ConnectionManager.h"
#include "Database/PostgresConnection.h"
#include "Foundation/Exception.h"
#include "Import/ImportManual.h"
#include "Import/ImportOptions.h"
#include "Foundation/Log.h"
#include "Foundation/MessageBox.h"
#include "Foundation/Options.h"
#include "Foundation/ThreadPool.h"

using DatabaseVariables = HandHistoryDatabaseImport::DatabaseVariables;

wxMutex DatabaseVariables::m_stMutex(wxMUTEX_RECURSIVE);
Array<DatabaseVariables*> DatabaseVariables::m_stVars;
Array<wxString> DatabaseVariables::m_stClaims;

namespace {
const char* const kSource = "HandHistoryDatabaseImport::DatabaseVariables";
// New lookup rows are committed without waiting for the disk: the COMMIT of
// the first batch of hands sent after them carries them there (a batch waits
// for the writer before its COMMIT, and the server writes its log in order),
// and until then each batch sends them again (lazyRowsUpTo).
const char* const kLazyLookupCommit = "SET LOCAL synchronous_commit TO off;";

// The tournament whose statements the thread queues now (null for none).
thread_local const wxString* t_tourney = nullptr;

std::mutex g_hookLock;
DatabaseVariables::WriteHook g_writeHook;
}

void DatabaseVariables::setWriteHookForTests(WriteHook hook)
{
    std::lock_guard<std::mutex> lock(g_hookLock);
    g_writeHook = std::move(hook);
}

void DatabaseVariables::runWriteHook(const wxString& sql)
{
    WriteHook hook;
    {
        std::lock_guard<std::mutex> lock(g_hookLock);
        hook = g_writeHook;
    }
    if (hook)
        hook(sql);
}

DatabaseVariables* DatabaseVariables::get(wxString database, HandHistoryDatabaseImport* importer, bool immediate)
{
    wxMutexLocker lock(m_stMutex);
    for (int i = 0; i < m_stVars.getSize(); ++i) {
        DatabaseVariables* vars = m_stVars.access(i);
        if (vars->m_database.length() == database.length() && vars->m_database == database) {
            vlArrayDetail::atomicAdd(&vars->m_refCount, 1);
            wxMutexLocker varsLock(vars->m_lock);
            vars->addHolder(importer);
            if (!vars->m_importer)
                vars->m_importer = importer;
            return vars;
        }
    }
    DatabaseVariables* vars = new DatabaseVariables(database, importer, immediate);
    vlArrayDetail::atomicAdd(&vars->m_refCount, 1);
    vars->addHolder(importer);
    m_stVars.append(vars);
    return vars;
}

void DatabaseVariables::release(DatabaseVariables* vars, HandHistoryDatabaseImport* importer)
{
    if (!vars)
        return;
    wxMutexLocker lock(m_stMutex);
    {
        // The importer that goes no longer serves the waits of the object.
        wxMutexLocker varsLock(vars->m_lock);
        int index = -1;
        for (int i = 0; i < vars->m_holders.getSize(); ++i)
            if (vars->m_holders.access(i).importer == importer) {
                index = i;
                break;
            }
        if (index < 0 && vars->m_holders.getSize() > 0)
            index = 0;
        if (index >= 0)
            vars->m_holders.remove(index);
        bool stillHeld = false;
        for (int i = 0; i < vars->m_holders.getSize(); ++i)
            if (vars->m_holders.access(i).importer == vars->m_importer)
                stillHeld = true;
        if (!stillHeld)
            vars->m_importer = vars->m_holders.getSize() > 0 ? vars->m_holders.access(0).importer : nullptr;
    }
    vars->end();
    if (vars->m_refCount == 0) {
        for (int i = 0; i < m_stVars.getSize(); ++i)
            if (m_stVars.access(i) == vars) {
                m_stVars.remove(i);
                break;
            }
        delete vars;
    }
}

void DatabaseVariables::addHolder(HandHistoryDatabaseImport* importer)
{
    wxMutexLocker lock(m_lock);
    holder_info holder;
    holder.importer = importer;
    holder.thread = wxThread::GetCurrentId();
    m_holders.append(holder);
}

int DatabaseVariables::registeredCount()
{
    wxMutexLocker lock(m_stMutex);
    return m_stVars.getSize();
}

void DatabaseVariables::claim(const wxString& database)
{
    wxMutexLocker lock(m_stMutex);
    m_stClaims.append(database);
}

void DatabaseVariables::endClaim(const wxString& database)
{
    wxMutexLocker lock(m_stMutex);
    for (int i = 0; i < m_stClaims.getSize(); ++i)
        if (m_stClaims.access(i) == database) {
            m_stClaims.remove(i);
            return;
        }
}

bool DatabaseVariables::hasState(const wxString& database, const wxString& serverDatabase)
{
    wxMutexLocker lock(m_stMutex);
    for (int i = 0; i < m_stClaims.getSize() && !database.empty(); ++i)
        if (m_stClaims.access(i) == database)
            return true;
    for (int i = 0; i < m_stVars.getSize(); ++i) {
        DatabaseVariables* vars = m_stVars.access(i);
        if (!database.empty() && vars->m_database == database)
            return true;
        if (!serverDatabase.empty() && !vars->m_connection.isNull() &&
            vars->m_connection->getDatabaseName() == serverDatabase)
            return true;
    }
    return false;
}

void DatabaseVariables::end()
{
    if (vlArrayDetail::atomicAdd(&m_refCount, -1) != 0)
        return;
    {
        // Under the queue lock: the writer resets its wake-up only while it
        // still sees the object running (see Entry), so this end's wake-up
        // is never cleared.
        wxCriticalSectionLocker lock(m_queueLock);
        m_running = false;
    }
    if (m_workEvent)
        m_workEvent->SetEvent();
    if (m_threadStarted)
        Wait();
}

int DatabaseVariables::readMax(const wxString& sql)
{
    SmartPointer<ResultSet> rs = m_connection->execute(sql);
    if (rs.isNull() || !rs->next())
        return 1;
    return rs->getInt(0) + 1;
}

DatabaseVariables::DatabaseVariables(wxString database, HandHistoryDatabaseImport* importer, bool immediate)
    : wxThread(wxTHREAD_JOINABLE)
{
    m_calculateAddons = Options::getBoolean("Import", "CalculateAddonsFromHH", false);
    m_database = database;
    m_importer = importer;
    m_autoTreatAs = ImportOptions::autoTreatAs();
    logMessage(kSource, "Getting connections");
    wxString error;
    m_connection = ConnectionManager::inst()->getConnectionWait(database, error, kSource, false);
    if (m_connection.isNull())
        throw Exception(error.empty() ? wxString("No connection to database ") + database : error);
    m_autoRate = immediate ? AutoRateOptions::autoRateAutoImport(m_connection)
                           : AutoRateOptions::autoRateManualImport(m_connection);
    m_overwriteSummary = immediate ? false : ImportOptions::overwriteTournamentSummary();
    m_newServer = m_connection->version() > 80205;

    m_nextHoldemHandId = readMax("SELECT max(id_hand) FROM holdem_hand_summary;");
    m_nextTourneyHoldemHandId = readMax("SELECT max(id_hand) FROM tourney_holdem_hand_summary;");
    m_nextOmahaHandId = readMax("SELECT max(id_hand) FROM omaha_hand_summary;");
    m_nextTourneyOmahaHandId = readMax("SELECT max(id_hand) FROM tourney_omaha_hand_summary;");

    loadLimits();
    loadTables();
    loadPlayers();
    loadActions();
    loadSuits();
    loadHandRanks();

    beginRun();
    m_nextHoldemSessionId = readMax("SELECT max(id_session) FROM holdem_table_session_summary;");
    m_nextOmahaSessionId = readMax("SELECT max(id_session) FROM omaha_table_session_summary;");
    if (m_sessions.getSize() == 0) {
        m_sessions = Array<session_info>(1000);
        for (int i = 0; i < m_sessions.getSize(); ++i)
            m_sessions.access(i).sessions = Array<session_info_sub>(8, 10);
    }
    m_sessionNext = 0;
    m_sessionCount = 0;

    m_nextHoldemTourneyId = readMax("SELECT max(id_tourney) FROM tourney_holdem_summary;");
    m_nextOmahaTourneyId = readMax("SELECT max(id_tourney) FROM tourney_omaha_summary;");
    if (m_tourneys.getSize() == 0)
        m_tourneys = Array<tourney_info>(100);
    m_tourneyCount = 0;

    m_idleEvent = new VlxEvent();
    m_workEvent = new VlxEvent();
    m_running = true;
    if (Create() == wxTHREAD_NO_ERROR && Run() == wxTHREAD_NO_ERROR)
        m_threadStarted = true;
    else
        logMessage(kSource, "The writer thread could not be started; statements are sent at once.");
}

DatabaseVariables::~DatabaseVariables()
{
    // The last sessions are written if the server still answers; a
    // destructor never throws, whatever happened to the connection.
    try {
        bool flushed = true;
        if (!m_connection.isNull() && m_sessions.getSize() > 0) {
            wxString error;
            flushed = flushSessions(error);
            if (!flushed)
                logMessage(kSource, "Sessions not written at the end: " + error);
        }
        if (flushed)
            endRun();
    } catch (const std::exception& e) {
        logMessage(kSource, "Sessions not written at the end: " + wxString::FromUTF8(e.what()));
    } catch (...) {
        logMessage(kSource, "Sessions not written at the end.");
    }
    delete m_idleEvent;
    m_idleEvent = nullptr;
    delete m_workEvent;
    m_workEvent = nullptr;
    m_holdemLimits = Array<limit_info>();
    m_omahaLimits = Array<limit_info>();
    m_holdemTables = Array<table_info>();
    m_holdemTablesNew = Array<table_info>();
    m_omahaTables = Array<table_info>();
    m_omahaTablesNew = Array<table_info>();
    m_players = Array<player_info>();
    m_playersNew = Array<player_info>();
    dropPlayerIndex();
    m_handRanks = Array<handrank_group>();
    m_handRankIds.clear();
    m_actions = Array<action_info>();
    m_actionsNew = Array<action_info>();
    m_suits = Array<suits_info>();
    m_suitsNew = Array<suits_info>();
    m_sessions = Array<session_info>();
    m_tourneys = Array<tourney_info>();
}

// Sends one statement on the object's connection (new lookup rows commit
// without waiting for the disk, see kLazyLookupCommit). A failed lookup
// INSERT is remembered so that its id leaves the cache.
bool DatabaseVariables::runStatement(const queue_item& item)
{
    wxString error;
    SmartPointer<ResultSet> rs;
    if (!item.copyData.empty())
        rs = m_connection->executeCopy(item.sql, item.copyData, error);
    else
        rs = m_connection->execute(groupable(item) ? kLazyLookupCommit + item.sql : item.sql, error);
    if (!rs.isNull())
        return true;
    reportFailed(item.sql, item.tourney, error);
    noteFailure(item);
    return false;
}

void DatabaseVariables::noteFailure(const queue_item& item)
{
    wxCriticalSectionLocker lock(m_queueLock);
    if (item.failed)
        *item.failed = true;
    if (item.kind != kindNone) {
        m_failed.append(item);
        m_anyFailed.store(true, std::memory_order_release);
    }
}

// A statement the server refused, logged; a tournament's rows that could not
// be written are said, with the tournament's number: the import goes on, the
// row is not what the hands and summaries hold.
void DatabaseVariables::reportFailed(const wxString& sql, const wxString& tourney, const wxString& error)
{
    logMessage(kSource, "Query(Error): " + sql);
    if (tourney.empty())
        return;
    const wxString text = "Unable to update tournament #" + tourney + ". Reason: " + error;
    logMessage("HandHistoryDatabaseImport (Error)", text);
    ImportManual::inst()->addMessage("\t\t" + text, ImportManual::status_error);
}

void DatabaseVariables::summaryRefused(const wxString& refusal, const wxString& sql, const wxString& tourney,
                                       const wxString& error)
{
    if (refusal.empty()) {
        reportFailed(sql, tourney, error);
        return;
    }
    logMessage(kSource, "Query(Error): " + sql);
    if (m_summaryRefusal.empty())
        m_summaryRefusal = refusal;
}

// A statement that threw (a lost connection, for instance): reported, and
// the writer goes on with the next statement instead of ending with a full
// queue. The box is shown without waiting, so the queue keeps moving. A lost
// connection takes every statement queued behind it: its box comes for the
// first of them only, and again once a statement has been stored since.
void DatabaseVariables::writerFailed(const queue_item& item, const wxString& message, bool known, bool lost)
{
    logMessage("DatabaseVariables::Entry (Error)", known ? "Exception caught: " + message : "Unknown exception caught.");
    logMessage(kSource, "Query(Error): " + item.sql);
    if (!lost || !m_lossShown.exchange(true))
        wxMessageBoxVL3Async("An error occurred in the internal import thread.\n\nException: " +
                                 vlxMessageEscape(message),
                             "Fatal Error", wxOK | wxICON_ERROR, nullptr, false);
    noteFailure(item);
}

void DatabaseVariables::lookupLost(const wxString& message)
{
    logMessage(kSource, "Look-up lost: " + message);
    if (!m_lossShown.exchange(true))
        wxMessageBoxVL3Async("An error occurred in the internal import thread.\n\nException: " +
                                 vlxMessageEscape(message),
                             "Fatal Error", wxOK | wxICON_ERROR, nullptr, false);
}

// Sends a taken statement; whatever it throws (or thrown, what the test
// hook threw for it) is reported and counted, and the caller goes on with
// the next one.
void DatabaseVariables::writeTaken(const queue_item& item, bool hooked, std::exception_ptr thrown)
{
    bool lost = false;
    bool stored = false;
    try {
        if (thrown)
            std::rethrow_exception(thrown);
        if (hooked)
            runWriteHook(item.sql);
        stored = runStatement(item);
        if (stored)
            m_lossShown = false;
    } catch (const ConnectionLostException& e) {
        lost = true;
        writerFailed(item, wxString::FromUTF8(e.what()), true, true);
    } catch (const std::exception& e) {
        writerFailed(item, wxString::FromUTF8(e.what()), true, false);
    } catch (...) {
        writerFailed(item, "Unknown", false, false);
    }
    countWritten(lost, stored && groupable(item) ? &item.sql : nullptr);
}

bool DatabaseVariables::groupable(const queue_item& item)
{
    switch (item.kind) {
    case kindPlayer:
    case kindHoldemTable:
    case kindOmahaTable:
    case kindHoldemLimit:
    case kindHoldemBlinds:
    case kindOmahaLimit:
    case kindOmahaBlinds:
    case kindAction:
    case kindSuits:
        return !item.sql.empty() && item.copyData.empty() && !item.failed && item.tourney.empty();
    default:
        return false;
    }
}

// New lookup rows that follow one another in the queue go in one text, which
// the server runs as one transaction: one COMMIT for all of them, which does
// not wait for the disk (see lazyRowsUpTo). When that fails, each is sent
// again on its own, so that only the rows that fail are lost (and leave the
// caches).
void DatabaseVariables::writeGroup(std::vector<queue_item>& group)
{
    // The test hook sees each statement before it is sent: the ones before
    // a statement it stops go together, that one and those after it alone.
    size_t hooked = 0;
    std::exception_ptr stop;
    for (; hooked < group.size(); ++hooked) {
        try {
            runWriteHook(group[hooked].sql);
        } catch (...) {
            stop = std::current_exception();
            break;
        }
    }
    bool sent = false;
    if (hooked > 1) {
        wxString text = kLazyLookupCommit;
        for (size_t i = 0; i < hooked; ++i)
            text += group[i].sql;
        wxString error;
        try {
            sent = !m_connection->execute(text, error).isNull();
        } catch (const std::exception&) {
            // Lost or refused together: each meets it again on its own.
        }
    }
    for (size_t i = 0; i < hooked; ++i) {
        if (sent)
            countWritten(false, &group[i].sql);
        else
            writeTaken(group[i], false);
    }
    if (sent)
        m_lossShown = false;
    for (size_t i = hooked; i < group.size(); ++i)
        writeTaken(group[i], i > hooked, i == hooked ? stop : nullptr);
}

wxThread::ExitCode DatabaseVariables::Entry()
{
    logMessage("HandHistoryDatabaseImport::DatabaseVariables::Entry", "Beginning thread.");
    wxThreadInitialize("HandHistoryDatabaseImport::DatabaseVariables");
    m_idleEvent->SetEvent();
    bool wasEmpty = true;
    for (;;) {
        // When more statements wait the writer goes straight on: neither a
        // pause nor a yield, which on a busy machine would put it behind
        // every other runnable process for a time slice per statement (a
        // tournament hand queues three).
        if (wasEmpty) {
            m_workEvent->WaitForEvent();
            // The check and the reset under the lock the end takes: an end
            // between them would be cleared, and the writer would wait
            // forever for work after it was told to stop.
            wxCriticalSectionLocker lock(m_queueLock);
            if (m_running)
                m_workEvent->ResetEvent();
        }
        bool stop = !m_running || ApplicationOptions::isExiting();
        std::vector<queue_item> group;
        {
            wxCriticalSectionLocker lock(m_queueLock);
            if (queuedCount() == 0) {
                if (stop)
                    break;
                continue;
            }
            m_idleEvent->ResetEvent();
            group.push_back(takeFirst());
            while (groupable(group.front()) && (int)group.size() < kGroupedRows && queuedCount() > 0 &&
                   groupable(m_queue.access(m_queueHead)))
                group.push_back(takeFirst());
            wasEmpty = queuedCount() == 0;
            m_executing = true;
        }
        // The thread outlives a failing statement or a lost connection:
        // the statement is reported and dropped, the queue goes on.
        if (group.size() > 1)
            writeGroup(group);
        else if (!group.front().sql.empty())
            writeTaken(group.front(), true);
        else
            countWritten(false);
        {
            wxCriticalSectionLocker lock(m_queueLock);
            m_executing = false;
            if (queuedCount() == 0)
                wasEmpty = true;
            if (wasEmpty)
                m_idleEvent->SetEvent();
        }
    }
    {
        wxCriticalSectionLocker lock(m_queueLock);
        m_executing = false;
        m_idleEvent->SetEvent();
        logMessage("DatabaseVariables::Entry", wxString::Format("%d queries remain.", queuedCount()));
    }
    return 0;
}

int DatabaseVariables::queuedCount() const
{
    return m_queue.getSize() - m_queueHead;
}

// Takes the oldest statement; the taken slots are dropped once the queue has
// run empty, so a long queue is not shifted at every take.
DatabaseVariables::queue_item DatabaseVariables::takeFirst()
{
    queue_item item;
    queue_item& slot = m_queue.access(m_queueHead);
    item.kind = slot.kind;
    item.id = slot.id;
    item.lastId = slot.lastId;
    item.sql.swap(slot.sql);
    item.copyData.swap(slot.copyData);
    item.tourney.swap(slot.tourney);
    item.failed.swap(slot.failed);
    slot = queue_item();
    if (++m_queueHead == m_queue.getSize()) {
        m_queue = Array<queue_item>();
        m_queueHead = 0;
    }
    return item;
}

void DatabaseVariables::queue(const wxString& sql, int kind, int id, int lastId, const wxString& copyData)
{
    wxString ownSql = sql, ownData = copyData;
    queueItem(ownSql, ownData, kind, id, lastId);
}

void DatabaseVariables::queueTaking(wxString& sql, int kind, int id, int lastId)
{
    wxString noData;
    queueItem(sql, noData, kind, id, lastId);
}

void DatabaseVariables::queueTaking(const wxString& sql, wxString& copyData, int kind, int id, int lastId)
{
    wxString ownSql = sql;
    queueItem(ownSql, copyData, kind, id, lastId);
}

DatabaseVariables::TourneyStatements::TourneyStatements(const wxString& tourneyNo) : m_before(t_tourney)
{
    t_tourney = &tourneyNo;
}

DatabaseVariables::TourneyStatements::~TourneyStatements()
{
    t_tourney = m_before;
}

void DatabaseVariables::queueWatched(const wxString& sql, wxString& copyData, const std::shared_ptr<bool>& failed,
                                     int kind, int id, int lastId)
{
    wxString ownSql = sql;
    queueItem(ownSql, copyData, kind, id, lastId, failed);
}

bool DatabaseVariables::watchedFailed(const std::shared_ptr<bool>& failed)
{
    wxCriticalSectionLocker lock(m_queueLock);
    return *failed;
}

void DatabaseVariables::queueItem(wxString& sql, wxString& copyData, int kind, int id, int lastId,
                                  const std::shared_ptr<bool>& failed)
{
    // A summary's texts run to megabytes: they are swapped into place, never
    // copied (a copy of a text is a copy of its characters).
    queue_item item;
    item.kind = kind;
    item.id = id;
    item.lastId = lastId;
    item.sql.swap(sql);
    item.copyData.swap(copyData);
    item.failed = failed;
    if (t_tourney)
        item.tourney = *t_tourney;
    bool direct = false;
    {
        wxCriticalSectionLocker lock(m_queueLock);
        {
            std::lock_guard<std::mutex> counted(m_writtenLock);
            ++m_queuedTotal;
        }
        // Without a writer (it could not start, or it has stopped because the
        // application is exiting) the caller sends the statement itself.
        direct = !m_threadStarted || !IsAlive();
        if (!direct) {
            m_queue.append(queue_item());
            queue_item& slot = m_queue.access(m_queue.getSize() - 1);
            slot.kind = kind;
            slot.id = id;
            slot.lastId = lastId;
            slot.sql.swap(item.sql);
            slot.copyData.swap(item.copyData);
            slot.tourney = item.tourney;
            slot.failed = item.failed;
        }
    }
    if (direct) {
        writeTaken(item, false);
        return;
    }
    m_workEvent->SetEvent();
}

void DatabaseVariables::execute(wxString sql)
{
    queue(sql, kindNone, 0);
}

void DatabaseVariables::waitForEmpty()
{
    for (;;) {
        {
            wxCriticalSectionLocker lock(m_queueLock);
            if (queuedCount() == 0 && !m_executing)
                return;
            if (!m_threadStarted || !IsAlive())
                return;
            m_idleEvent->ResetEvent();
        }
        // The writer sets the event after the statement that empties the
        // queue; the bound only guards against a writer that died meanwhile.
        m_idleEvent->WaitForEvent(1000);
    }
}

void DatabaseVariables::countWritten(bool lost, const wxString* lazyRow)
{
    // "INSERT INTO t VALUES (...);" stores its row again only where the
    // row's key is missing.
    wxString again;
    if (lazyRow) {
        again = *lazyRow;
        again.Trim();
        if (again.EndsWith(";"))
            again.RemoveLast();
        again += " ON CONFLICT DO NOTHING;";
    }
    {
        std::lock_guard<std::mutex> lock(m_writtenLock);
        ++m_writtenTotal;
        if (lost)
            ++m_writerLosses;
        if (lazyRow)
            m_lazyRows.emplace_back(m_writtenTotal, std::move(again));
    }
    m_writtenChanged.notify_all();
}

wxString DatabaseVariables::lazyRowsUpTo(long long mark)
{
    wxString text;
    std::lock_guard<std::mutex> lock(m_writtenLock);
    for (const auto& row : m_lazyRows) {
        if (row.first > mark)
            break;
        text += row.second;
    }
    return text;
}

void DatabaseVariables::lazyRowsDurable(long long mark)
{
    std::lock_guard<std::mutex> lock(m_writtenLock);
    while (!m_lazyRows.empty() && m_lazyRows.front().first <= mark)
        m_lazyRows.pop_front();
}

long long DatabaseVariables::writerMark()
{
    std::lock_guard<std::mutex> lock(m_writtenLock);
    return m_queuedTotal;
}

int DatabaseVariables::writerLosses()
{
    std::lock_guard<std::mutex> lock(m_writtenLock);
    return m_writerLosses;
}

bool DatabaseVariables::waitForWriter(long long mark, int losses)
{
    std::unique_lock<std::mutex> lock(m_writtenLock);
    while (m_writtenTotal < mark) {
        // A writer that has stopped sends nothing more: what it left is
        // not written, as if lost.
        if (!m_threadStarted || !IsAlive())
            return m_writtenTotal >= mark && m_writerLosses == losses;
        m_writtenChanged.wait_for(lock, std::chrono::milliseconds(100));
    }
    return m_writerLosses == losses;
}

bool DatabaseVariables::writerReached(long long mark)
{
    std::lock_guard<std::mutex> lock(m_writtenLock);
    return m_writtenTotal >= mark || !m_threadStarted || !IsAlive();
}

void DatabaseVariables::noteUnfinished()
{
    wxMutexLocker lock(m_lock);
    m_unfinished = true;
}

bool DatabaseVariables::isFlushed()
{
    wxCriticalSectionLocker lock(m_queueLock);
    return queuedCount() == 0 && !m_executing;
}

// The importer whose connections a wait must cover: the one that holds the
// object on the calling thread. An importer that has released the object is
// never reached, and another thread's importer is never driven from here.
HandHistoryDatabaseImport* DatabaseVariables::waitingImporter()
{
    wxMutexLocker lock(m_lock);
    wxThreadIdType self = wxThread::GetCurrentId();
    for (int i = 0; i < m_holders.getSize(); ++i)
        if (m_holders.access(i).thread == self && m_holders.access(i).importer)
            return m_holders.access(i).importer;
    return nullptr;
}

void DatabaseVariables::waitForImporter()
{
    HandHistoryDatabaseImport* importer = waitingImporter();
    if (importer)
        importer->findEmptyConnection(true);
}

void DatabaseVariables::handleAutoRate(bool holdem, bool omaha)
{
    if (!m_autoRate)
        return;
    waitForEmpty();
    waitForImporter();
    Array<wxString> names;
    Array<int> sites;
    {
        wxMutexLocker lock(m_lock);
        Array<player_info>* caches[2] = {&m_playersNew, &m_players};
        for (Array<player_info>* cache : caches)
            for (int i = 0; i < cache->getSize(); ++i) {
                player_info& p = cache->access(i);
                if (!p.rate_pending)
                    continue;
                sites.append(p.id_site);
                names.append(p.player_name);
                p.rate_pending = false;
            }
    }
    if (m_rater) {
        m_rater(names, sites, holdem, omaha);
        return;
    }
    wxString error;
    AutoRate::inst()->ratePlayers(m_connection, names, sites, nullptr, nullptr, holdem, omaha, error);
}

void DatabaseVariables::rateWithForTests(PlayerRater rater)
{
    m_rater = std::move(rater);
    m_autoRate = static_cast<bool>(m_rater);
}

std::wstring DatabaseVariables::registeredKey(const wxString& handNo, int siteId)
{
    return std::to_wstring(siteId) + L":" + HandHistoryDatabaseImport::storedHandNo(handNo).ToStdWstring();
}

bool DatabaseVariables::regHandExists(const wxString& handNo, int siteId)
{
    wxMutexLocker lock(m_lock);
    m_lastHandNo.clear();
    m_registeredIndex.insert(registeredKey(handNo, siteId));
    return true;
}

void DatabaseVariables::forgetRegisteredHand(const wxString& handNo, int siteId)
{
    wxMutexLocker lock(m_lock);
    m_lastHandNo.clear();
    m_registeredIndex.erase(registeredKey(handNo, siteId));
}

int DatabaseVariables::registeredHandCount()
{
    wxMutexLocker lock(m_lock);
    return (int)m_registeredIndex.size();
}

bool DatabaseVariables::handExists(wxString handNo, int siteId, wxString game, bool tourney)
{
    wxMutexLocker lock(m_lock);
    // The memo answers only for the same hand of the same site.
    if (!m_lastHandNo.empty() && handNo == m_lastHandNo && siteId == m_lastHandSite)
        return m_lastHandExists;
    bool exists = m_registeredIndex.count(registeredKey(handNo, siteId)) > 0;
    if (!exists) {
        wxString table = wxString(tourney ? "tourney_" : "") + (game.Lower() == "holdem" ? "holdem" : "omaha") +
                         "_hand_summary";
        wxString sql = "SELECT id_hand FROM " + table + " WHERE hand_no = " + PostgresConnection::quoteLiteral(handNo) +
                       wxString::Format(" AND id_site = %d;", siteId);
        wxString error;
        SmartPointer<ResultSet> rs = m_connection->execute(sql, error);
        exists = !rs.isNull() && rs->next();
    }
    m_lastHandNo = handNo;
    m_lastHandSite = siteId;
    m_lastHandExists = exists;
    return exists;
}

int DatabaseVariables::nextHandId(bool holdem, bool tourney)
{
    wxMutexLocker lock(m_lock);
    int& counter = holdem ? (tourney ? m_nextTourneyHoldemHandId : m_nextHoldemHandId)
                          : (tourney ? m_nextTourneyOmahaHandId : m_nextOmahaHandId);
    return counter++;
}

void DatabaseVariables::resyncHandId(bool holdem, bool tourney)
{
    wxMutexLocker lock(m_lock);
    wxString table = wxString(tourney ? "tourney_" : "") + (holdem ? "holdem" : "omaha") + "_hand_summary";
    int& counter = holdem ? (tourney ? m_nextTourneyHoldemHandId : m_nextHoldemHandId)
                          : (tourney ? m_nextTourneyOmahaHandId : m_nextOmahaHandId);
    int next = readMax("SELECT max(id_hand) FROM " + table + ";");
    if (next > counter)
        counter = next;
}
