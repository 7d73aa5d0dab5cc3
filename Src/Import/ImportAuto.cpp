/*
 * Runs automatic import on one worker thread that cycles through three phases: it starts requested
 * sites, stops requested sites, then gives each importer a bounded round over its files. Other
 * threads never touch the importers' list; they queue site names under m_lock, and the worker
 * takes those queues over in its next cycle. Status messages travel separately, under
 * m_messageLock, until the window fetches them. Stopping clears the worker's m_run, waits for
 * m_workerDone and only then joins and deletes the thread. The waiting must happen without m_lock,
 * since the worker needs that lock to shut down.
 */
#include "Import/ImportAuto.h"

#include "Import/AutoImporter.h"
#include "Import/DirectoryMonitor.h"
#include "Database/DatabaseOptions.h"
#include "Import/ImportOptions.h"
#include "Import/ImportServices.h"
#include "Foundation/Log.h"
#include "Foundation/Platform.h"
#include "Foundation/ThreadPool.h"
#include "Database/ConnectionManager.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/utils.h>

#include <exception>

namespace {

// Serves as the pause after start or stop requests were handled, as the longest wait for folder
// activity, and as the delay between reads of an ending importer's messages.
const int kPauseMs = 35;
// Longest a worker's round over one importer's files goes on before the
// worker looks at its requests (sites to start or stop) again.
const int kRoundBoundMs = 200;
// Good for one attempt: createWorker() resets it as it reads it, so the start after the failed one
// goes ahead normally.
std::atomic<bool> g_failNextWorker{false};

wxString exceptionText(const std::exception& e)
{
    return wxString::FromUTF8(e.what());
}

} // namespace

// ---------------------------------------------------------------------------
// ImportAuto
// ---------------------------------------------------------------------------

ImportAuto* ImportAuto::inst()
{
    // Built on the first call and destroyed at program exit, when the destructor ends a worker
    // that is still there.
    static ImportAuto instance;
    return &instance;
}

// Waits without running events. A worker that has already finished but was not joined is handled
// too: the wait loop passes at once and the thread is joined and deleted.
ImportAuto::~ImportAuto()
{
    bool worker;
    {
        // Held only for the look at m_worker, because the worker itself takes m_lock on its way
        // out.
        wxCriticalSectionLocker lock(m_lock);
        worker = m_worker != nullptr;
    }
    if (worker) {
        m_stopRequested = true;
        m_worker->m_run = false;
        waitForWorker(false);
    }
}

void ImportAuto::failNextWorkerForTests()
{
    g_failNextWorker = true;
}

// The caller holds m_lock. On failure m_worker is null afterwards, which is how the callers tell.
void ImportAuto::createWorker()
{
    logMessage("ImportAuto", "Starting ImportAuto Worker Thread");
    // The flags are set before the thread runs. Set after Run(), they could overwrite the
    // m_workerDone of a worker that ended quickly, and waitForWorker() would then never return.
    m_active = true;
    m_stopRequested = false;
    m_workerDone = false;
    m_worker = new ImportAutoWorker(this);
    bool started = !g_failNextWorker.exchange(false) && m_worker->Create() == wxTHREAD_NO_ERROR &&
                   m_worker->Run() == wxTHREAD_NO_ERROR;
    if (!started) {
        // Without a worker nothing would ever clear the active flag: auto-import
        // stays off and says so.
        delete m_worker;
        m_worker = nullptr;
        m_active = false;
        logMessage("ImportAuto", "Unable to start the auto-import worker thread.");
        addMessage("Unable to start auto-import: the worker thread could not be started.", status_error);
    }
}

// A requested stop is left alone, because waitForWorker() then joins and deletes the worker; doing
// it here too would delete it twice.
void ImportAuto::reapEndedWorker()
{
    // A worker whose loop ended on its own (a fatal exception) has cleared
    // the active flag; it is joined here so that auto-import can start again.
    if (m_worker && m_workerDone && !m_stopRequested) {
        // The caller holds m_lock during this wait. That cannot block the worker, which takes no
        // lock after it has set m_workerDone.
        m_worker->Wait();
        delete m_worker;
        m_worker = nullptr;
        vlAppNapEnable();
    }
}

// Starts the worker with no sites; they are queued by name through the other overload.
void ImportAuto::startImporting()
{
    wxCriticalSectionLocker lock(m_lock);
    reapEndedWorker();
    // m_worker outlives m_active: between the worker's end and its join only m_worker is set. A
    // start that comes in then does nothing.
    if (m_active || m_worker)
        return;
    m_imported = m_errors = m_duplicates = 0;
    vlAppNapDisable();
    createWorker();
    if (!m_worker)
        vlAppNapEnable();
}

// Creates the worker when there is none, then queues the site. A name already listed or queued is
// dropped, so two calls before the worker's next cycle leave one entry. The totals are not reset
// here.
void ImportAuto::startImporting(const wxString& site)
{
    wxCriticalSectionLocker lock(m_lock);
    reapEndedWorker();
    if (!m_active && !m_worker) {
        createWorker();
        if (!m_worker)
            return;
    }
    for (int i = 0; i < m_sites.getSize(); ++i)
        if (m_sites.access(i).site == site)
            return;
    for (int i = 0; i < m_sitesToStart.getSize(); ++i)
        if (m_sitesToStart.access(i) == site)
            return;
    m_sitesToStart.append(site);
}

// Names are queued only while a worker is active, as otherwise they would wait for the next worker
// and be applied to its sites. An unknown or repeated name does no harm: processImporterStop()
// finds no running importer for it.
void ImportAuto::stopImporting(const wxString& site)
{
    wxCriticalSectionLocker lock(m_lock);
    if (m_active)
        m_sitesToStop.append(site);
}

void ImportAuto::stopImport()
{
    {
        wxCriticalSectionLocker lock(m_lock);
        // A second stop while the first one waits (from a timer the wait
        // lets run) has nothing to add.
        if (!m_worker || m_stopRequested)
            return;
        m_stopRequested = true;
        // Read at the top of the worker's loop, so the step in progress, such as an importer's
        // round, is completed first.
        m_worker->m_run = false;
    }
    // Outside the lock's scope, because the worker needs m_lock for its shutdown. Events are run
    // only when the caller is the main thread.
    waitForWorker(wxThread::IsMain());
    vlAppNapEnable();
}

// Polls every 5 ms until the worker reports its end, then joins and deletes it. Call it without
// m_lock and only while m_worker is set.
void ImportAuto::waitForWorker(bool pump)
{
    while (!m_workerDone) {
        if (pump) {
            // The main window's timer hands queued work (a box the worker
            // waits for) to the GUI thread: let it run.
            if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
                loop->YieldFor(wxEVT_CATEGORY_TIMER | wxEVT_CATEGORY_THREAD);
            else if (wxTheApp)
                wxTheApp->Yield(true);
        }
        wxMilliSleep(5);
    }
    ImportAutoWorker* worker;
    {
        wxCriticalSectionLocker lock(m_lock);
        worker = m_worker;
    }
    worker->Wait();
    // m_worker keeps the old address until it is cleared below. Code under m_lock must therefore
    // check m_workerDone or m_stopRequested before using the pointer, as isRunning() and
    // reapEndedWorker() do.
    delete worker;
    wxCriticalSectionLocker lock(m_lock);
    m_worker = nullptr;
}

// True from the creation of the worker, even before any site has started, until its shutdown is
// through.
bool ImportAuto::isImporting()
{
    wxCriticalSectionLocker lock(m_lock);
    return m_active || m_sites.getSize() > 0;
}

// A name that is only queued gives false; the site counts once its importer has started, and until
// the worker removes it from the list.
bool ImportAuto::isImporting(const wxString& site)
{
    if (!isImporting())
        return false;
    wxCriticalSectionLocker lock(m_lock);
    for (int i = 0; i < m_sites.getSize(); ++i)
        if (m_sites.access(i).site == site)
            return true;
    return false;
}

bool ImportAuto::isRunning()
{
    wxCriticalSectionLocker lock(m_lock);
    return m_worker && !m_workerDone && m_worker->IsRunning();
}

// Also true when there is no worker at all, not just while one is ending.
bool ImportAuto::isStopping()
{
    wxCriticalSectionLocker lock(m_lock);
    return !m_worker || m_stopRequested;
}

int ImportAuto::sitesImporting()
{
    wxCriticalSectionLocker lock(m_lock);
    return m_sites.getSize();
}

// end() runs before the lock is taken, so that callers polling the totals do not wait for it; only
// the additions are locked.
void ImportAuto::endImporter(AutoImporter& importer)
{
    int imported = 0, errors = 0, duplicates = 0;
    importer.end(imported, errors, duplicates);
    wxCriticalSectionLocker lock(m_lock);
    m_imported += imported;
    m_errors += errors;
    m_duplicates += duplicates;
}

// One lock covers all three reads, so the counts belong to the same moment.
void ImportAuto::getInfo(int& imported, int& errors, int& duplicates)
{
    wxCriticalSectionLocker lock(m_lock);
    imported = m_imported;
    errors = m_errors;
    duplicates = m_duplicates;
}

// The kind is stored as a two-character prefix of the text, which getNextStatusMessages() removes;
// a type other than info or error is dropped. Because m_messageLock is separate, this may be
// called with m_lock held, as createWorker() does.
void ImportAuto::addMessage(const wxString& text, status_type_e type)
{
    {
        wxCriticalSectionLocker lock(m_messageLock);
        if (type == status_info)
            m_messages.append("I:" + text);
        else if (type == status_error)
            m_messages.append("E:" + text);
    }
    wxMilliSleep(1);
}

// Texts and types are paired by index up to the shorter array: three texts with two types give two
// messages. The single lock keeps them together in the queue.
void ImportAuto::addMessages(const Array<wxString>& texts, const Array<status_type_e>& types)
{
    {
        wxCriticalSectionLocker lock(m_messageLock);
        for (int i = 0; i < texts.getSize() && i < types.getSize(); ++i)
        {
            if (types.access(i) == status_info)
                m_messages.append("I:" + texts.access(i));
            else if (types.access(i) == status_error)
                m_messages.append("E:" + texts.access(i));
        }
    }
}

// Hands over all waiting messages and empties the queue in one locked step; the prefixes are
// decoded afterwards, outside the lock.
void ImportAuto::getNextStatusMessages(Array<wxString>& texts, Array<status_type_e>& types)
{
    {
        wxCriticalSectionLocker lock(m_messageLock);
        texts = m_messages;
        m_messages = Array<wxString>();
    }
    // Each kind is appended as it is read: a sized array would hold
    // enumerators that were never set until the loop came to them, and a
    // resize copies them.
    types = Array<status_type_e>();
    for (int i = 0; i < texts.getSize(); ++i) {
        wxString& text = texts.access(i);
        // Stored texts begin with "I:" or "E:", so whatever is not an error is info. "E:No file"
        // becomes an error with the text "No file".
        types.append(text.StartsWith("E:") ? status_error : status_info);
        text = text.Mid(2);
    }
}

// The first importer with a non-empty answer wins; an empty result means that none of them gave a
// name.
wxString ImportAuto::getFeederFileName(HandHistory* parser)
{
    // Called by parsers on the worker thread, the only thread that changes
    // the site list.
    for (int i = 0; i < m_sites.getSize(); ++i) {
        wxString name = m_sites.access(i).importer->getFeederFileName(parser);
        if (!name.empty())
            return name;
    }
    return wxString();
}

// ---------------------------------------------------------------------------
// ImportAuto::ImportAutoWorker
// ---------------------------------------------------------------------------

ImportAuto::ImportAutoWorker::ImportAutoWorker(ImportAuto* owner) : wxThread(wxTHREAD_JOINABLE), m_owner(owner) {}

// Takes one step per pass, so that m_run is checked between steps. Phase 2 feeds one importer per
// pass: with two sites it runs three times, the third finding the list's end and going back to
// phase 0.
wxThread::ExitCode ImportAuto::ImportAutoWorker::Entry()
{
    wxThreadInitialize("ImportAutoWorker");
    logMessage("ImportAutoWorker", "Beginning thread.");
    m_owner->addMessage("Auto-Import beginning", status_info);
    try {
        while (m_run) {
            switch (m_phase) {
            case 0:
                if (processImporterStart())
                    wxMilliSleep(kPauseMs);
                m_phase = 1;
                break;
            case 1:
                if (processImporterStop())
                    wxMilliSleep(kPauseMs);
                m_phase = 2;
                break;
            default:
                // Each importer feeds all its files in its turn; after the
                // last importer the worker pauses until a watched folder
                // reports a change, or for the pause at most (files that no
                // folder watch covers are looked at that often), unless a
                // round ended at its bound with files still to feed.
                if (!processImporterActive()) {
                    m_phase = 0;
                    if (!m_roundCut)
                        DirectoryMonitor::inst()->waitForActivity(kPauseMs);
                    m_roundCut = false;
                }
                break;
            }
        }
    } catch (const std::exception& e) {
        // An exception ends the whole loop, not just the site that raised it; the shutdown below
        // runs in either case.
        m_owner->addMessage("Fatal Exception during Auto-Import process: " + exceptionText(e), status_error);
    } catch (...) {
        m_owner->addMessage("Fatal Exception during Auto-Import process: Unknown exception occurred.", status_error);
    }
    shutdown();
    m_owner->addMessage("Auto-Import stopped.", status_info);
    m_owner->m_active = false;
    logMessage("ImportAutoWorker", "Thread Exit.");
    // Has to stay the last step. Once it is set, another thread may wait for this one while
    // holding m_lock, so nothing that takes that lock may follow.
    m_owner->m_workerDone = true;
    return 0;
}

// Keeps its exceptions to itself, so that Entry() goes on to set m_workerDone, for which
// waitForWorker() loops.
void ImportAuto::ImportAutoWorker::shutdown()
{
    try {
        // The importers end outside the lock: ending writers and running
        // tournament detection takes long, and the window polls meanwhile.
        Array<site_info> sites;
        {
            wxCriticalSectionLocker lock(m_owner->m_lock);
            sites = m_owner->m_sites.copy();
        }
        for (int i = 0; i < sites.getSize(); ++i) {
            site_info& info = sites.access(i);
            // An importer that has already ended, for example by a stop request, is not ended and
            // counted a second time.
            if (!info.importer->isRunning())
                continue;
            logMessage("ImportAutoWorker", "Stopping: " + info.site);
            m_owner->endImporter(*info.importer);
            // Passes on the importer's remaining messages until it returns an empty text. Two
            // messages take three reads, each followed by the pause.
            for (;;) {
                wxString text;
                AutoImporter::status_type_e type = AutoImporter::status_info;
                info.importer->getNextStatusMessage(text, type);
                wxMilliSleep(kPauseMs);
                if (text.empty())
                    break;
                text.Trim(true);
                m_owner->addMessage(text, type == AutoImporter::status_error ? status_error : status_info);
            }
        }
        {
            wxCriticalSectionLocker lock(m_owner->m_lock);
            m_owner->m_sitesToStart = Array<wxString>();
            m_owner->m_sitesToStop = Array<wxString>();
            // The local copy still holds the importers, so emptying the list destroys none of them
            // under the lock.
            m_owner->m_sites = Array<site_info>();
        }
        sites = Array<site_info>(); // the importers finish their files here
        logMessage("ImportAutoWorker", "Stopping Hand Manager");
        importStopTracking();
    } catch (const std::exception& e) {
        m_owner->addMessage("Fatal Exception during Auto-Import shutdown process: " + exceptionText(e), status_error);
    } catch (...) {
        m_owner->addMessage("Fatal Exception during Auto-Import shutdown process: Unknown exception occurred.",
                            status_error);
    }
}

// Returns whether there were requests, even if every one failed. A site that fails is reported and
// skipped without being queued again, and the others still start.
bool ImportAuto::ImportAutoWorker::processImporterStart()
{
    Array<wxString> names;
    {
        wxCriticalSectionLocker lock(m_owner->m_lock);
        // Taken and emptied under one lock, so a name queued from here on waits for the next cycle
        // instead of being lost.
        names = m_owner->m_sitesToStart;
        m_owner->m_sitesToStart = Array<wxString>();
    }
    if (names.getSize() == 0)
        return false;
    for (int i = 0; i < names.getSize(); ++i) {
        wxString name = names.access(i);
        wxString failure = "Unable to launch auto-import for site: " + name + ". Reason: ";
        ImportSite* site = ImportSites::inst()->getInterface(name, true);
        if (!site) {
            logMessage("ImportAuto", failure + "Could not find interface.");
            m_owner->addMessage(failure + "Could not find interface.", status_error);
            continue;
        }
        SmartPointer<AutoImporter> importer = site->getAutoImporter();
        if (importer.isNull()) {
            logMessage("ImportAuto", failure + "Count not obtain auto-importer.");
            m_owner->addMessage(failure + "Count not obtain auto-importer.", status_error);
            continue;
        }
        int id = site->getSiteID();
        // The general database applies unless the site has its own switched on and named. With
        // general "A" and a site option that is on but blank, the result stays "A".
        wxString played = ImportOptions::playedHandsDatabase();
        if (ImportOptions::playedHandsSite(id) && !ImportOptions::playedHandsSiteDatabase(id).empty())
            played = ImportOptions::playedHandsSiteDatabase(id);
        wxString observed = ImportOptions::observedHandsDatabase();
        if (ImportOptions::observedHandsSite(id) && !ImportOptions::observedHandsSiteDatabase(id).empty())
            observed = ImportOptions::observedHandsSiteDatabase(id);
        // A name that is empty or no longer among the configured databases gives way to the active
        // database.
        if (played.empty() || DatabaseOptions::indexFromName(played) == -1)
            played = ConnectionManager::inst()->getActiveDatabase();
        if (observed.empty() || DatabaseOptions::indexFromName(observed) == -1)
            observed = ConnectionManager::inst()->getActiveDatabase();
        logMessage("ImportAuto", "Starting AutoImporter: " + name);
        wxString err;
        // Runs without m_lock. The site joins the list only after success, so the list holds no
        // importer that failed to start.
        if (!importer->start(played, observed, err)) {
            logMessage("ImportAuto", failure + err);
            m_owner->addMessage(failure + err, status_error);
            continue;
        }
        site_info info;
        info.site = name;
        info.importer = importer;
        wxCriticalSectionLocker lock(m_owner->m_lock);
        m_owner->m_sites.append(info);
    }
    return true;
}

// Only ends the importers. Their entries stay in the list until processImporterActive() finds them
// no longer running and removes them.
bool ImportAuto::ImportAutoWorker::processImporterStop()
{
    Array<wxString> names;
    Array<site_info> sites;
    {
        wxCriticalSectionLocker lock(m_owner->m_lock);
        names = m_owner->m_sitesToStop;
        m_owner->m_sitesToStop = Array<wxString>();
        // Working on a copy lets endImporter() run without m_lock, which it takes itself for the
        // totals.
        sites = m_owner->m_sites.copy();
    }
    if (names.getSize() == 0)
        return false;
    for (int i = 0; i < names.getSize(); ++i) {
        for (int j = 0; j < sites.getSize(); ++j) {
            if (sites.access(j).site == names.access(i)) {
                if (sites.access(j).importer->isRunning())
                    m_owner->endImporter(*sites.access(j).importer);
                break;
            }
        }
    }
    return true;
}

// Handles the importer at m_siteIndex and returns true, or returns false at the end of the list,
// with the index back at 0 for the next cycle.
bool ImportAuto::ImportAutoWorker::processImporterActive()
{
    SmartPointer<AutoImporter> importer;
    bool running;
    {
        wxCriticalSectionLocker lock(m_owner->m_lock);
        if (m_siteIndex >= m_owner->m_sites.getSize()) {
            m_siteIndex = 0;
            return false;
        }
        importer = m_owner->m_sites.access(m_siteIndex).importer;
        running = importer->isRunning();
    }
    if (!running) {
        {
            wxCriticalSectionLocker lock(m_owner->m_lock);
            // The index stays where it is, because the next importer moves into the gap: with A,
            // B, C and B removed at 1, the next call finds C at 1. The local pointer keeps the
            // importer alive past the lock.
            m_owner->m_sites.remove(m_siteIndex);
        }
        importer = SmartPointer<AutoImporter>(); // finishes its files, outside the lock
        return true;
    }
    int imported = 0, errors = 0, duplicates = 0;
    // One importer cut off at the bound is enough to skip the wait at the cycle's end, so its
    // remaining files are reached without delay.
    if (importer->processRound(imported, errors, duplicates, kRoundBoundMs))
        m_roundCut = true;
    // Rounds that counted nothing do not take the lock.
    if (imported || errors || duplicates) {
        wxCriticalSectionLocker lock(m_owner->m_lock);
        m_owner->m_imported += imported;
        m_owner->m_errors += errors;
        m_owner->m_duplicates += duplicates;
    }
    ++m_siteIndex;
    return true;
}
