#include "Import/ImportManual.h"
#include "Import/ParserProblems.h"

#include "Foundation/DateUtil.h"
#include "Foundation/Exception.h"
#include "Foundation/FileUtil.h"
#include "HandModel/HandHistory.h"
#include "HandModel/HandHistoryDatabase.h"
#include "Import/HandHistoryFeeder.h"
#include "Import/ImportConversion.h"
#include "Import/ImportOptions.h"
#include "Import/ImportParseAhead.h"
#include "Foundation/Log.h"
#include "Foundation/MessageBox.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/Platform.h"
#include "Foundation/Options.h"
#include "Foundation/Profiler.h"
#include "Foundation/Signal.h"
#include "Foundation/TextUtil.h"
#include "Foundation/ThreadPool.h"
#include "Database/ConnectionManager.h"
#include "Import/DatabaseVariables.h"

#include <wx/defs.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

namespace {

std::atomic<bool> g_failNextThread{false};
// The start the next run takes instead of the clock's reading (-1: none).
std::atomic<int64_t> g_nextRunStart{-1};

// The messages of this thread that are kept instead of queued.
thread_local std::vector<ImportManual::said>* t_recorded = nullptr;

const int kLockedStartWaitMs = 5000;

bool endsWithArchive(const wxString& path)
{
    for (const char* end : {".zip", ".rar", ".eml", ".dhh"})
        if (path.EndsWith(end))
            return true;
    return false;
}

wxString number(int value)
{
    return wxFormatNumber(value, 0, true);
}

// "E errors, D duplicates", and ", N not stored" when some were not: with
// the hands stored they add up to what the files hold.
wxString outcomeCounts(int errors, int duplicates, int notStored)
{
    wxString text = vlxCountText(errors, "error", "errors") + ", " + vlxCountText(duplicates, "duplicate", "duplicates");
    if (notStored > 0)
        text += ", " + number(notStored) + " not stored";
    return text;
}


} // namespace

// ---------------------------------------------------------------------------
// ImportManual
// ---------------------------------------------------------------------------

ImportManual* ImportManual::inst()
{
    static ImportManual* instance = new ImportManual;
    return instance;
}

void ImportManual::failNextThreadForTests()
{
    g_failNextThread = true;
}

void ImportManual::startNextRunAtForTests(int64_t clockMs)
{
    g_nextRunStart = clockMs;
}

int ImportManual::Confirm()
{
    return wxMessageBoxVL3("Manual Import Confirmation\n\nDepending upon the amount of data and import options this may "
                           "take considerable time.",
                           "Confirm", wxOK | wxCANCEL | wxICON_QUESTION, nullptr, true, wxOK, 0, "&OK", "&Cancel", "&Yes",
                           "&No");
}

int ImportManual::askToStart(bool confirm)
{
    return confirm ? Confirm() : wxOK;
}

void ImportManual::refuseWhileImporting()
{
    if (m_importing)
        throw Exception("Manual import is already running.");
}

int ImportManual::startImportingFiles(Array<wxString> files, bool confirm)
{
    int answer = askToStart(confirm);
    if (answer != wxOK)
        return answer;
    return startFiles(files, Array<wxString>());
}

int ImportManual::startFiles(const Array<wxString>& files, const Array<wxString>& unreadableFolders)
{
    wxMutexLocker lock(m_mutex);
    refuseWhileImporting();
    if (files.getSize() == 0 && unreadableFolders.getSize() == 0)
        throw Exception("There are no files to import.");
    m_files = Array<wxString>();
    for (int i = 0; i < files.getSize(); ++i)
        if (!endsWithArchive(files.access(i)))
            m_files.append(files.access(i));
    m_unreadableFolders = unreadableFolders;
    beginRun();
    return wxOK;
}

int ImportManual::startImportingDirectory(wxString folder, bool recursive, bool confirm)
{
    int answer = askToStart(confirm);
    if (answer != wxOK)
        return answer;
    wxMutexLocker lock(m_mutex);
    refuseWhileImporting();
    Array<wxString> unreadable;
    Array<wxString> list = recursive ? wxDirFilesRecursive(folder, "", unreadable) : wxDirFiles(folder, "");
    return startFiles(list, unreadable);
}

int ImportManual::startImportingEmails(SmartPointer<MailBox> box, Array<int> messageIndexes, bool deleteAfterImport)
{
    int answer = Confirm();
    if (answer != wxOK)
        return answer;
    wxMutexLocker lock(m_mutex);
    refuseWhileImporting();
    if (box.isNull() || messageIndexes.getSize() == 0)
        throw Exception("There are no files to import.");
    m_mailBox = box;
    m_messageIndexes = Array<int>();
    m_messageIndexes.append(messageIndexes);
    m_deleteMessages = deleteAfterImport;
    m_mail.unload();
    m_sectionIndex = 0;
    m_files = Array<wxString>();
    m_unreadableFolders = Array<wxString>();
    beginRun();
    return answer;
}

void ImportManual::startConvertingVl2(wxString database, wxString type)
{
    wxMutexLocker lock(m_mutex);
    refuseWhileImporting();
    m_sourceDatabase = database;
    m_sourceType = type;
    m_files = Array<wxString>();
    m_unreadableFolders = Array<wxString>();
    m_mailBox = SmartPointer<MailBox>();
    m_messageIndexes = Array<int>();
    beginRun();
}

void ImportManual::forgetLastRun()
{
    m_paused = false;
    m_stopRequested = false;
    m_fileCurrent = m_hands = m_fileHands = m_errors = m_fileErrors = m_duplicates = m_fileDuplicates = 0;
    m_notStored = m_fileNotStored = 0;
    m_emailMessages = m_emailAttachments = 0;
    m_emailKept[0] = m_emailKept[1] = m_emailKept[2] = 0;
    m_startTime = m_endTime = 0;
    m_remaining.reset();
    m_totalWork = m_doneWork = 0;
}

bool ImportManual::resetForTests()
{
    wxMutexLocker lock(m_mutex);
    if (m_importing || !reapThread(0))
        return false;
    forgetLastRun();
    m_emailRun = false;
    return true;
}

void ImportManual::beginRun()
{
    m_importing = true;
    forgetLastRun();
    m_emailRun = !m_mailBox.isNull();

    // The previous run's thread has passed its last use of the mutex (its run
    // was over); wait for it to end.
    reapThread(kLockedStartWaitMs);

    // The run's thread takes the user's folders (its temporary files, the
    // processed files' folder) as they are now: it never reads the
    // environment itself.
    vlxReadUserFolders();
    ImportManualFeeder* thread = new ImportManualFeeder(this);
    // A purge or limit change of the database is refused from here on, not
    // only once the run's writer holds its connections.
    thread->m_database = ConnectionManager::inst()->getActiveDatabase();
    if (!thread->m_database.empty())
        HandHistoryDatabaseImport::DatabaseVariables::claim(thread->m_database);
    m_thread = thread;
    bool started = !g_failNextThread.exchange(false) && thread->Create() == wxTHREAD_NO_ERROR &&
                   thread->Run() == wxTHREAD_NO_ERROR;
    if (!started) {
        delete thread; // clears m_thread
        m_importing = false;
        logMessage("ImportManual", "Unable to start the manual import thread.");
        throw Exception("Unable to start the manual import thread.");
    }
    // No pause for the thread here: the caller holds the run's mutex, which
    // the thread's first message waits for, so a pause only held up the
    // run (and the window that started it) for its length.
}

void ImportManual::pauseImport()
{
    wxMutexLocker lock(m_mutex);
    m_pauseStart = wxGetTime();
    m_paused = true;
    addMessage("Import paused.", status_info);
}

void ImportManual::resumeImport()
{
    wxMutexLocker lock(m_mutex);
    if (!m_paused)
        return;
    int64_t paused = wxGetTime() - m_pauseStart;
    m_startTime += paused;
    m_remaining.reset();
    m_pauseStart = 0;
    m_paused = false;
    addMessage("Import resumed.", status_info);
}

void ImportManual::stopImport()
{
    wxMutexLocker lock(m_mutex);
    m_stopRequested = true;
}

bool ImportManual::isRunning()
{
    return !reapThread(0);
}

bool ImportManual::reapThread(int waitMs)
{
    for (int waited = 0;; ++waited) {
        ImportManualFeeder* ended = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_reapMutex);
            ImportManualFeeder* thread = m_thread.load();
            if (!thread)
                return true;
            if (thread->m_ended && !m_reaping) {
                m_reaping = true;
                ended = thread;
            }
        }
        if (ended) {
            // Only the thread's exit is left: the join is at once. It is
            // made without the lock (the thread library takes locks of its
            // own meanwhile); others see the run's thread until it is gone.
            ended->Wait();
            delete ended; // clears m_thread
            std::lock_guard<std::mutex> lock(m_reapMutex);
            m_reaping = false;
            return true;
        }
        if (waited >= waitMs)
            return false;
        wxMilliSleep(1);
    }
}

bool ImportManual::isImporting()
{
    wxMutexLocker lock(m_mutex);
    return m_importing || m_messages.getSize() > 0;
}

bool ImportManual::isPaused()
{
    return read(m_paused);
}

bool ImportManual::isStopRequested()
{
    return read(m_stopRequested);
}

int64_t ImportManual::getStartTime()
{
    wxMutexLocker lock(m_mutex);
    return m_startTime;
}

int ImportManual::getFileCount()
{
    return read(m_files).getSize();
}

int ImportManual::getFileCurrent()
{
    return read(m_fileCurrent);
}

int ImportManual::getCurrentHands()
{
    return read(m_hands);
}

int ImportManual::getErrorCount()
{
    return read(m_errors);
}

int ImportManual::getDuplicateCount()
{
    return read(m_duplicates);
}

int ImportManual::getNotStoredCount()
{
    return read(m_notStored);
}

int ImportManual::getPercentComplete()
{
    wxMutexLocker lock(m_mutex);
    if (m_totalWork <= 0)
        return 0;
    return static_cast<int>(static_cast<double>(m_doneWork) * 100.0 / static_cast<double>(m_totalWork));
}

int ImportManual::getRunTime()
{
    wxMutexLocker lock(m_mutex);
    if (m_startTime == 0)
        return 0;
    int64_t start = m_startTime;
    if (m_paused)
        start += wxGetTime() - m_pauseStart;
    if (m_endTime != 0)
        return static_cast<int>(m_endTime - m_startTime);
    return static_cast<int>(wxGetTime() - start);
}

int ImportManual::getTimeRemaining()
{
    wxMutexLocker lock(m_mutex);
    if (m_paused)
        return m_remaining.end() == -1 ? -2 : static_cast<int>(m_remaining.end() - m_pauseStart);
    const int64_t now = wxGetTime();
    return static_cast<int>(m_remaining.update(now, now - m_startTime, m_doneWork, m_totalWork));
}

double ImportManual::getAverageHandTime()
{
    wxMutexLocker lock(m_mutex);
    int hands = m_hands;
    if (hands == 0)
        return 0;
    return static_cast<double>(getRunTime()) / hands;
}

std::vector<ImportManual::said>* ImportManual::recordMessagesOfThisThread(std::vector<said>* into)
{
    return std::exchange(t_recorded, into);
}

void ImportManual::addMessage(wxString text, status_type_e kind)
{
    if (t_recorded) {
        t_recorded->push_back({text, kind});
        return;
    }
    {
        wxMutexLocker lock(m_mutex);
        if (!m_importing)
            return;
    }
    logMessage("ImportManual", "Message: " + text);
    static const char* prefixes[] = {"I:", "E:", "W:", "L:"};
    if (kind < status_info || kind > status_log)
        return;
    wxMutexLocker lock(m_mutex);
    m_messages.append(prefixes[kind] + text);
}

wxString ImportManual::getLogFileName()
{
    wxDateTime now = wxDateTime::Now();
    return vlxUserDataDir() +
           wxString::Format("/Logs/ManualImport_%04d%02d%02d.log", now.GetYear(), now.GetMonth() + 1, now.GetDay());
}

void ImportManual::getNextStatusMessages(Array<wxString>& texts, Array<status_type_e>& kinds)
{
    Array<wxString> taken;
    {
        wxMutexLocker lock(m_mutex);
        taken = m_messages;
        m_messages = Array<wxString>();
    }
    if (taken.getSize() == 0)
        return;
    wxString name = getLogFileName();
    wxFileName::Mkdir(wxFileName(name).GetPath(), 0700, wxPATH_MKDIR_FULL);
    // It holds every e-mail subject of the day's runs: its owner's only.
    wxFFile log(vlxLog::openOwnerOnly(name, true));
    static const char* separators[] = {": Info: ", ": Error: ", ": Warning: ", ": "};
    for (int i = 0; i < taken.getSize(); ++i) {
        const wxString& entry = taken.access(i);
        status_type_e kind = status_info;
        if (entry.StartsWith("E:"))
            kind = status_error;
        else if (entry.StartsWith("W:"))
            kind = status_warning;
        else if (entry.StartsWith("L:"))
            kind = status_log;
        wxString text = entry.Mid(2);
        if (log.IsOpened()) {
            wxString line = wxFormatDateTime(wxDateTime::Now(), "datetimes") + separators[kind] + text + "\n";
            wxScopedCharBuffer bytes = line.utf8_str();
            log.Write(bytes.data(), bytes.length());
        }
        if (kind != status_log) {
            texts.append(text);
            kinds.append(kind);
        }
    }
}

// ---------------------------------------------------------------------------
// ImportManual::ImportManualFeeder
// ---------------------------------------------------------------------------

// The state of one run, kept by Entry.
class ImportManual::ImportManualFeeder::RunState
{
public:
    explicit RunState(ImportManualFeeder& thread) : t(thread), m(*thread.m_manual) {}

    void run();
    // The run's total work: the sizes of its files, in KB; the folders that
    // could not be read are its first errors.
    void measureFiles();
    // The run's closing line: hands, files, errors and duplicates so far.
    static void queueSummary(ImportManual& m, bool interrupted);

private:
    void end(bool withWriterEnd);
    bool chooseNextItem();
    // The next step of an e-mail run: false when no message is left.
    bool chooseNextEmailItem();
    void openItem(const wxString& path, bool fromList);
    // What opening the item found, said and counted; a file that is read
    // goes to its feeder.
    void takeOpened(ImportOpenedFile& file, bool fromList);
    // Feeds the item through the parser and the feeder from now on.
    void useFeeder(SmartPointer<HandHistory> parser, SmartPointer<HandHistoryFeeder> feeder);
    // Removes the current section's temporary file.
    void dropEmailFile();
    // With deletion on, why the current message stays on the server (empty
    // when it may go); counts it as kept.
    wxString keptReason();
    // Takes the next section of the loaded message.
    void takeEmailSection(int queued);
    // What opening the section's temporary file found, counted for its
    // message.
    void tookEmailSection();
    void step();
    // The parser's error and warning of the last line (an error drops the
    // hand in progress before the writer could take it), and the hands the
    // feeder skipped.
    void takeParserProblems(HandHistoryFeeder& feeder);
    void reportProblems(const std::vector<ParserProblems::problem>& problems, const std::vector<wxString>& skipped,
                        const wxString& progress);
    // The writer's results so far, counted.
    void takeResults(wxString& err);
    // On a stop: the batches the writer still holds are stored all the same
    // (its end sends them); they are waited for and counted before the
    // run's closing line, so that every hand stored is in its counts.
    void settleWriter();
    // A run of files parsed ahead on a worker: the next item, the next
    // step of the current one. chooseAheadItem is false when no file is
    // left; either may find nothing parsed yet.
    bool chooseAheadItem();
    void stepAhead();
    // Ends the worker; the files it opened and the import did not finish
    // stay where they are.
    void stopAhead();
    // Counts one result of the writer (not 1) for the current item.
    void countResult(int result, const wxString& err);
    // Counts a result of the writer for the file whose hand it is: the
    // current item, or a file read whole and still written.
    void countTaken(int result, const wxString& err);
    // A run whose writer writes across files: the file read to its end is
    // written while the next ones are read; those written are finished, in
    // their order, each saying then what it held back; at the run's end
    // (or a stop) every file read is written and finished.
    void closeLive();
    void finishWritten();
    void finishOpenFile();
    // The current item's messages are held while a file before it is not
    // finished.
    void holdLiveMessages();
    // Nothing was parsed for a while, or the worker waits for files to be
    // done: the files read are written out of the batches they wait in, so
    // that they are finished.
    void flushWhenIdle();
    // Says held messages, and every message held back when the run ends.
    void sayHeld(std::vector<said>& held);
    void releaseHeld();
    // The writer item is that of a file written across files (-1: the
    // current item of a run that is not).
    void finishItem(const wxString& fault, const wxString& site, int item = -1);
    // The database went away: the batches committed before are counted and
    // shown with their file, then the run ends with the loss.
    void connectionLost(const wxString& text);

    ImportManualFeeder& t;
    ImportManual& m;
    ParserProblems catcher;
    SmartPointer<HandHistoryDatabase> hand;
    SmartPointer<ImportWriter> writer;
    bool detect = true;
    wxString database;
    wxString itemName;
    bool waitingForFlush = false;
    // The parser was told that the current item's text has ended.
    bool textEnded = false;
    int itemKb = 0;
    // The temporary file of the e-mail section being imported.
    wxString emailFile;
    // The current message so far: its hands stored (or stored before), its
    // hands not stored (refused or left out), and its parts that could not
    // be read. Only a message whose every hand was stored, and that held one,
    // is removed from the server.
    int messageHands = 0;
    int messageHandsLost = 0;
    int messagePartsLost = 0;
    // The current message's tournament summaries stored.
    int messageSummaries = 0;
    // The section being opened (its number in the message) and the run's
    // errors before it.
    int emailSection = 0;
    int emailErrorsBefore = 0;
    // The conversion of a previous-generation database; null in other runs.
    std::unique_ptr<ImportConversion> conversion;
    // The worker parsing the run's files ahead; null in a plain run. In an
    // e-mail run, one worker per section (emailAhead), ended with it.
    std::unique_ptr<ImportParseAhead> ahead;
    bool emailAhead = false;
    // The current item's end was taken from the worker: its feeder has
    // read it whole.
    bool aheadEnded = false;
    // What the worker found at the item's end, its bytes read so far, and
    // whether the worker had nothing for the last step.
    wxString aheadFault;
    wxString aheadSite;
    wxString aheadProgress;
    int aheadBytes = 0;
    bool aheadIdle = false;
    // The quiet mark of the last summary handed to the writer.
    bool aheadQuiet = false;
    // The files read to their end whose hands the writer still stores
    // (oldest first), when it writes across files (crossing): each with its
    // writer item, name, end, counts, the messages it holds until the files
    // before it are finished, and its feeder, let go once it is finished.
    struct OpenFile
    {
        int item = 0;
        wxString name;
        wxString fault;
        wxString site;
        SmartPointer<HandHistoryFeeder> feeder;
        int hands = 0;
        int errors = 0;
        int duplicates = 0;
        int notStored = 0;
        std::vector<said> held;
    };
    bool crossing = false;
    std::deque<OpenFile> writing;
    // The writer item of the current file, and its messages held while a
    // file before it is written.
    int liveItem = 0;
    std::vector<said> liveHeld;
    // Nothing was parsed since then (steady clock); the worker said it has
    // no file left.
    std::chrono::steady_clock::time_point idleSince;
    bool aheadDone = false;
};

ImportManual::ImportManualFeeder::ImportManualFeeder(ImportManual* owner) : wxThread(wxTHREAD_JOINABLE), m_manual(owner)
{
}

ImportManual::ImportManualFeeder::~ImportManualFeeder()
{
    // A thread that never ran still holds its claim.
    if (!m_database.empty())
        HandHistoryDatabaseImport::DatabaseVariables::endClaim(m_database);
    m_feeder = SmartPointer<HandHistoryFeeder>();
    m_parser = SmartPointer<HandHistory>();
    m_detectQueue = Array<detect_info>();
    ImportManualFeeder* self = this;
    m_manual->m_thread.compare_exchange_strong(self, nullptr);
}

wxThread::ExitCode ImportManual::ImportManualFeeder::Entry()
{
    logMessage("ImportManual::ImportManualFeeder::Entry", "Beginning thread.");
    wxThreadInitialize("ImportManual::ImportManualFeeder");
    {
        RunState run(*this);
        run.run();
    }
    // Everything of the run is let go here, on this thread: the claim on
    // the database ends as the run does, not when the thread is joined.
    m_feeder = SmartPointer<HandHistoryFeeder>();
    m_parser = SmartPointer<HandHistory>();
    m_detectQueue = Array<detect_info>();
    if (!m_database.empty())
        HandHistoryDatabaseImport::DatabaseVariables::endClaim(m_database);
    m_database.clear();
    m_ended = true;
    return 0;
}

void ImportManual::ImportManualFeeder::RunState::run()
{
    try {
        m.addMessage("Import beginning", status_info);
        detect = ImportOptions::detectOnCompletion();
        database = t.m_database;
        wxString source, sourceType;
        {
            wxMutexLocker lock(m.m_mutex);
            source = m.m_sourceDatabase;
            sourceType = m.m_sourceType;
        }
        if (!source.empty()) {
            conversion.reset(new ImportConversion(m));
            Array<wxString> work;
            int64_t total = 0;
            const bool reached = conversion->prepare(source, sourceType, database, work, total);
            {
                wxMutexLocker lock(m.m_mutex);
                m.m_files = work;
                m.m_totalWork = total;
            }
            if (!reached) {
                end(false);
                return;
            }
        } else {
            measureFiles();
        }
        hand = new HandHistoryDatabase;
        writer = ImportWriter::create(false);
        writer->listenTo(nullptr, nullptr, database, database);
        writer->markTourneysForDetection(detect);
        // A run of files written by the import's own writer is parsed ahead
        // on a worker (the archiving of the setup wizard, conversions and
        // e-mail runs are read here, line by line). The worker starts before
        // the writer begins, so that the first file is parsed while the
        // writer loads the database's lookups and opens its connections; a
        // writer that cannot begin ends the run, which stops the worker and
        // leaves every file where it is. The run's start time is taken
        // first: parsers read it as they open a file (Tribeca asks for its
        // year once per start). A start of 0 stands for none (the run time
        // is then 0, and before the first run the Tribeca reader has seen
        // none), so a run that begins in the program clock's first
        // millisecond starts at 1.
        {
            const int64_t given = g_nextRunStart.exchange(-1);
            wxMutexLocker lock(m.m_mutex);
            m.m_startTime = std::max<int64_t>(given >= 0 ? given : wxGetTime(), 1);
        }
        if (!conversion && !m.m_bSkipImport && writer->takesParsedHands()) {
            Array<wxString> files;
            {
                wxMutexLocker lock(m.m_mutex);
                if (m.m_mailBox.isNull())
                    files = m.m_files;
            }
            if (files.getSize() > 0) {
                ahead.reset(new ImportParseAhead(files));
                if (!ahead->start())
                    ahead.reset();
            }
            crossing = ahead && writer->writesAcrossItems();
        }
        // A writer that does not begin leaves the run without a start time,
        // as before any writing. The worker stops first: a parser opening a
        // file meanwhile would take the cleared time for another start.
        const auto noStart = [this] {
            stopAhead();
            wxMutexLocker lock(m.m_mutex);
            m.m_startTime = 0;
        };
        wxString err;
        bool begun = false;
        try {
            // Four connections: four batches are written at once, so that
            // the server's work on them, and each sender's writing out of
            // its rows, overlap, and the import thread seldom waits for a
            // connection to come free.
            begun = writer->processBegin(4, err);
        } catch (...) {
            noStart();
            throw;
        }
        if (!begun) {
            noStart();
            m.addMessage("Unable to begin import process. Reason: " + err, status_error);
            end(false);
            return;
        }
        double lastYield = Profiler::time();
        bool paused = false;
        int steps = 0;
        for (;;) {
            if (t.TestDestroy())
                break;
            // No yield between steps: the scheduler shares the processor
            // anyway, and on a busy machine each yield puts the import
            // behind every other runnable process for a whole time slice
            // (milliseconds, many times a second).
            double now = Profiler::time();
            if (now - lastYield > 0.05) {
                wxMilliSleep(1);
                lastYield = now + 0.001;
            }
            bool check;
            if (paused) {
                wxMilliSleep(100);
                check = true;
            } else {
                ++steps;
                // While the last batches are waited for, every step sleeps:
                // a stop is looked for at each.
                // A step parsed ahead is a hand or more, not a line: a stop
                // is looked for more often.
                check = steps > (ahead ? 31 : 999) || t.m_feeder.isNull() || waitingForFlush || aheadIdle;
            }
            if (check) {
                bool stop;
                {
                    wxMutexLocker lock(m.m_mutex);
                    paused = m.m_paused;
                    stop = m.m_stopRequested;
                }
                if (stop) {
                    stopAhead();
                    settleWriter();
                    t.stopProcess(true);
                    break;
                }
                steps = 0;
                if (paused)
                    continue;
            }
            if (t.m_feeder.isNull()) {
                if (!(ahead ? chooseAheadItem() : chooseNextItem())) {
                    t.stopProcess(false);
                    break;
                }
            } else if (ahead) {
                stepAhead();
            } else {
                step();
            }
        }
        end(true);
    } catch (const ConnectionLostException& e) {
        connectionLost(wxString::FromUTF8(e.what()));
    } catch (const std::exception& e) {
        releaseHeld();
        wxString text = wxString::FromUTF8(e.what());
        m.addMessage(text.empty() ? wxString("Fatal Exception: Unknown exception occurred.") : "Fatal Exception: " + text,
                     status_error);
        end(false);
    } catch (...) {
        releaseHeld();
        m.addMessage("Fatal Exception: Unknown exception occurred.", status_error);
        end(false);
    }
}

void ImportManual::ImportManualFeeder::RunState::measureFiles()
{
    Array<wxString> files, unreadable;
    {
        wxMutexLocker lock(m.m_mutex);
        files = m.m_files;
        unreadable = m.m_unreadableFolders;
    }
    for (int i = 0; i < unreadable.getSize(); ++i) {
        wxMutexLocker lock(m.m_mutex);
        m.addMessage("Unable to read folder: " + unreadable.access(i), status_error);
        ++m.m_errors;
    }
    for (int i = 0; i < files.getSize(); ++i) {
        try {
            wxFFile file;
            wxString reason;
            if (vlxOpenRegularFile(files.access(i), file, reason)) {
                wxFileOffset size = file.Length();
                wxMutexLocker lock(m.m_mutex);
                m.m_totalWork += size / 1024;
            }
        } catch (...) {
        }
    }
}

void ImportManual::ImportManualFeeder::RunState::end(bool withWriterEnd)
{
    stopAhead();
    releaseHeld();
    // Files read whole whose hands were not all written stay where they are.
    for (OpenFile& file : writing)
        ImportParseAhead::keepFile(file.feeder);
    writing.clear();
    if (withWriterEnd && !writer.isNull()) {
        wxString err;
        if (!writer->processEnd(err))
            m.addMessage("\t\tUnable to import file. Reason: " + err, status_error);
        // Hands committed without waiting for the disk whose sessions ended
        // before the server showed them there, and that could not be looked
        // up (the server away at the run's end): they are not counted, and
        // their files stay for the next import.
        const int inDoubt = writer->handsInDoubt();
        if (inDoubt > 0)
            m.addMessage("\t\tWarning: " + ImportWriter::inDoubtText(inDoubt), status_warning);
        if (conversion && !m.isStopRequested())
            conversion->finish(database);
    }
    conversion.reset();
    t.m_feeder = SmartPointer<HandHistoryFeeder>();
    t.m_parser = SmartPointer<HandHistory>();
    writer = SmartPointer<ImportWriter>();
    hand = SmartPointer<HandHistoryDatabase>();
    if (withWriterEnd)
        logMessage("ImportManualWorker", "Feeder exiting.");
    dropEmailFile();
    SmartPointer<MailBox> box;
    {
        wxMutexLocker lock(m.m_mutex);
        if (m.m_deleteMessages && m.m_mail.getSectionCount() > 0)
            m.addMessage("Email message kept on the server: the import ended before all of it was imported.",
                         status_warning);
        box = m.m_mailBox;
        m.m_mailBox = SmartPointer<MailBox>();
        m.m_mail.unload();
        m.m_messageIndexes = Array<int>();
    }
    // The last handle ends the connection with QUIT, which is when the
    // server removes the messages marked for deletion; not under the lock.
    box = SmartPointer<MailBox>();
    wxMutexLocker lock(m.m_mutex);
    m.m_sourceDatabase.clear();
    m.m_importing = false;
    m.m_endTime = wxGetTime();
}

bool ImportManual::ImportManualFeeder::RunState::chooseNextItem()
{
    bool emailLock = Options::getBoolean("Import", "EmailLock", false);
    std::unique_ptr<wxMutexLocker> held(emailLock ? new wxMutexLocker(m.m_mutex) : nullptr);
    wxString path;
    {
        wxMutexLocker lock(m.m_mutex);
        if (m.m_fileCurrent >= m.m_files.getSize()) {
            if (m.m_mailBox.isNull())
                return false;
        } else {
            path = m.m_files.access(m.m_fileCurrent);
            ++m.m_fileCurrent;
        }
    }
    if (path.empty())
        return chooseNextEmailItem();
    if (conversion && !wxFileExists(path)) {
        // A site's stored hands in the old database.
        itemName = path;
        itemKb = 0;
        SmartPointer<HandHistory> parser;
        SmartPointer<HandHistoryFeeder> feeder;
        if (conversion->openEntry(path, parser, feeder))
            useFeeder(parser, feeder);
        return true;
    }
    openItem(path, true);
    return true;
}

namespace {

// "<folder>/<prefix><date and time><n><suffix>" in the backup folder of
// processed files, when backups are on and the folder exists; else empty.
wxString emailBackupName(const wxString& prefix, int queued, const wxString& suffix)
{
    if (!ImportOptions::moveProcessedFiles())
        return wxString();
    const wxString folder = ImportOptions::moveProcessedFilesDirectory();
    if (folder.empty() || !wxDirExists(folder))
        return wxString();
    const wxDateTime now = wxDateTime::Now();
    return folder + prefix +
           wxString::Format("%04d%02d%02d%02d%02d%02d%03d", now.GetYear(), static_cast<int>(now.GetMonth()) + 1,
                            now.GetDay(), now.GetHour(), now.GetMinute(), now.GetSecond(), queued) +
           suffix;
}

bool writeBytes(const wxString& path, const void* bytes, size_t size)
{
    wxFFile file(path, "wb");
    return file.IsOpened() && file.Write(bytes, size) == size && file.Close();
}

// The bytes of a downloaded message: one character per byte.
std::string messageBytes(const wxString& text)
{
    std::string bytes;
    bytes.reserve(text.length());
    for (wxUniChar c : text)
        bytes += static_cast<char>(c.GetValue() & 0xFF);
    return bytes;
}

} // namespace

bool ImportManual::ImportManualFeeder::RunState::chooseNextEmailItem()
{
    SmartPointer<MailBox> box;
    int index = 0;
    int queued = 0;
    bool finished = false;
    {
        wxMutexLocker lock(m.m_mutex);
        box = m.m_mailBox;
        if (box.isNull() || m.m_messageIndexes.getSize() == 0)
            return false;
        index = m.m_messageIndexes.access(0);
        queued = m.m_messageIndexes.getSize();
        finished = m.m_mail.getSectionCount() > 0 && m.m_sectionIndex >= m.m_mail.getSectionCount();
    }
    auto dropMessage = [&] {
        wxMutexLocker lock(m.m_mutex);
        m.m_messageIndexes.remove(0);
        m.m_mail.unload();
        m.m_sectionIndex = 0;
        messageHands = messageHandsLost = messagePartsLost = messageSummaries = 0;
    };

    if (finished) {
        if (m.m_deleteMessages) {
            // A message whose hands were not all stored stays on the server:
            // without a backup it may be the only copy.
            const wxString why = keptReason();
            wxString err;
            if (!why.empty()) {
                m.addMessage("Email message kept on the server: " + why + ".", status_warning);
            } else if (!box->removeMessage(index, err)) {
                wxMutexLocker lock(m.m_mutex);
                m.addMessage("Unable to remove email message. Reason: " + err, status_error);
                ++m.m_errors;
            }
        }
        dropMessage();
        return true;
    }

    if (m.m_mail.getSectionCount() == 0) {
        wxString subject;
        try {
            wxString err;
            wxString text = box->getMessage(index, err);
            if (text.empty()) {
                // A download that a stop broke off is no error: the run's
                // closing line says it was interrupted.
                wxMutexLocker lock(m.m_mutex);
                if (!m.m_stopRequested) {
                    m.addMessage("Unable to download email message. Reason: " + err, status_error);
                    ++m.m_errors;
                }
                dropMessage();
                return true;
            }
            {
                wxMutexLocker lock(m.m_mutex);
                ++m.m_emailMessages;
            }
            EmailHeaders top;
            top.readFrom(text.substr(0, text.find("\r\n\r\n")));
            subject = top.getField(EMAIL_HEADER_SUBJECT, 0);
            const wxString backup = emailBackupName("/EmailBackup_", queued, ".eml");
            if (!backup.empty()) {
                const std::string bytes = messageBytes(text);
                writeBytes(backup, bytes.data(), bytes.size());
            }
            m.m_mail.load(text);
            m.m_sectionIndex = 0;
        } catch (const std::exception& e) {
            const wxString why = wxString::FromUTF8(e.what());
            logMessage("Mail Import (Error)", why);
            m.m_mail.unload();
            {
                wxMutexLocker lock(m.m_mutex);
                m.addMessage("Unable to read email message \"" + subject + "\". Reason: " + why, status_error);
                ++m.m_errors;
            }
            if (m.m_deleteMessages) {
                ++messagePartsLost;
                m.addMessage("Email message kept on the server: " + keptReason() + ".", status_warning);
            }
            dropMessage();
            return true;
        }
        // A message without any section would be fetched again and again.
        if (m.m_mail.getSectionCount() == 0) {
            dropMessage();
            return true;
        }
    }
    takeEmailSection(queued);
    return true;
}

wxString ImportManual::ImportManualFeeder::RunState::keptReason()
{
    wxString why;
    int kind = -1;
    if (messageHandsLost > 0) {
        const int all = messageHands + messageHandsLost;
        why = all == 1 ? wxString("its hand was not stored")
                       : number(messageHandsLost) + " of its " + number(all) + " hands " +
                             (messageHandsLost == 1 ? "was" : "were") + " not stored";
        kind = 0;
    }
    if (messagePartsLost > 0) {
        why += (why.empty() ? "" : "; ") +
               (m.m_mail.getSectionCount() == 0 ? wxString("it could not be read")
                                                : vlxCountText(messagePartsLost, "part", "parts") + " of it could not be read");
        kind = kind < 0 ? 1 : kind;
    }
    if (why.empty() && messageHands == 0) {
        // A message of tournament summaries alone: what was stored of it is
        // said with the reason it stays.
        if (messageSummaries == 0)
            why = "no hand was found in it";
        else if (messageSummaries == 1)
            why = "its tournament summary was stored, but it held no hand";
        else
            why = "its " + number(messageSummaries) + " tournament summaries were stored, but it held no hand";
        kind = 2;
    }
    if (kind >= 0) {
        wxMutexLocker lock(m.m_mutex);
        ++m.m_emailKept[kind];
    }
    return why;
}

void ImportManual::ImportManualFeeder::RunState::takeEmailSection(int queued)
{
    const int number = m.m_sectionIndex++;
    wxString label = number == 0 ? wxString("the email's body") : wxString::Format("email part %d", number);
    try {
        Section* section = m.m_mail.getSection(number);
        EmailHeaders* headers = section->accessEmailHeaders();
        if (number == 0)
            m.addMessage("Importing email: " + headers->getField(EMAIL_HEADER_SUBJECT, 0), status_info);
        wxString name = headers->getFieldParam(EMAIL_HEADER_CONTENT_DISPOSITION, "filename");
        if (name.empty())
            name = headers->getFieldParam(EMAIL_HEADER_CONTENT_TYPE, "name");
        if (!name.empty())
            label += " (" + name + ")";
        // An HTML part is read as the file import reads an HTML file, unless
        // it is one form of a multipart/alternative part whose plain-text
        // form holds the same hands.
        const bool html = headers->getField(EMAIL_HEADER_CONTENT_TYPE, 0).CmpNoCase("text/html") == 0;
        if (html && m.m_mail.hasPlainTextAlternative(number))
            return;
        if (RepairSplitEmail(*section))
            m.addMessage("Split Email Repaired", status_warning);
        Buffer data = section->getDecodedData();
        if (data.getSize() == 0)
            return;
        const wxString backup = emailBackupName(wxString::Format("/EmailBackupSection%d_", number + 1), queued, ".dat");
        if (!backup.empty())
            writeBytes(backup, data.getData(), data.getSize());
        // The file import takes a text for HTML by its start: an HTML part
        // that begins with its body's first element ("<div>...") is given
        // the start it lacks.
        std::string bytes(reinterpret_cast<const char*>(data.getData()), static_cast<size_t>(data.getSize()));
        if (html && !HandHistoryFeederUTF16::isUTF16le(bytes) && !HandHistoryFeederUTF16::isUTF16be(bytes) &&
            !HtmlHandText::startsAsHtml(HandHistoryFeederUTF16::headText(bytes.substr(0, 256))))
            bytes.insert(bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0, "<html>\n");
        const wxString path = vlxCreateTempFileName("VL3EMAIL");
        if (path.empty() || !writeBytes(path, bytes.data(), bytes.size())) {
            if (!path.empty())
                wxRemoveFile(path);
            throw Exception("Unable to write the temporary file of an email section.");
        }
        emailFile = path;
        emailSection = number;
        emailErrorsBefore = m.read(m.m_errors);
        // Parsed ahead on a worker, as the files of a run are, when the
        // writer takes parsed hands: the section's opening comes from it.
        if (!m.m_bSkipImport && writer->takesParsedHands()) {
            Array<wxString> one;
            one.append(path);
            ahead.reset(new ImportParseAhead(one));
            emailAhead = ahead->start();
            if (emailAhead)
                return;
            ahead.reset();
        }
        openItem(path, false);
        tookEmailSection();
    } catch (const std::exception& e) {
        const wxString why = wxString::FromUTF8(e.what());
        logMessage("Mail Import (Error)", why);
        {
            wxMutexLocker lock(m.m_mutex);
            m.addMessage("Unable to import " + label + ". Reason: " + why, status_error);
            ++m.m_errors;
        }
        ++messagePartsLost;
        dropEmailFile();
    }
}

void ImportManual::ImportManualFeeder::RunState::tookEmailSection()
{
    if (m.read(m.m_errors) > emailErrorsBefore)
        ++messagePartsLost;
    if (t.m_feeder.isNull()) {
        // A section that no site reads (a cover note) is no hand history.
        dropEmailFile();
    } else if (emailSection > 0) {
        wxMutexLocker lock(m.m_mutex);
        ++m.m_emailAttachments;
    }
}

void ImportManual::ImportManualFeeder::RunState::dropEmailFile()
{
    if (!emailFile.empty() && wxFileExists(emailFile))
        wxRemoveFile(emailFile);
    emailFile.clear();
}

void ImportManual::ImportManualFeeder::RunState::openItem(const wxString& path, bool fromList)
{
    itemName = path;
    ImportOpenedFile file = ImportOpenedFile::open(path);
    takeOpened(file, fromList);
}

void ImportManual::ImportManualFeeder::RunState::takeOpened(ImportOpenedFile& file, bool fromList)
{
    if (!file.announced && file.kind == ImportOpenedFile::emptyFile)
        return; // skipped without a word
    {
        wxMutexLocker lock(m.m_mutex);
        if (file.announced) {
            itemKb = 0;
            if (fromList)
                m.addMessage((m.m_bSkipImport ? "Skipping Import file:\t" : "Import file:\t") + itemName, status_info);
        }
        switch (file.kind) {
        case ImportOpenedFile::unreadable:
            m.addMessage("Unable to read file: " + itemName +
                             (file.thrown && file.reason.empty() ? wxString() : " (" + file.reason + ")"),
                         status_error);
            ++m.m_errors;
            return;
        case ImportOpenedFile::notLoaded:
            m.addMessage("Unable to load file.  Reason: " + file.reason, status_error);
            ++m.m_errors;
            return;
        case ImportOpenedFile::unrecognized:
        case ImportOpenedFile::emptyFile:
            if (fromList) {
                m.addMessage("Unrecognized file format.", status_warning);
                ++m.m_notStored;
                m.m_totalWork -= file.size / 1024;
            }
            return;
        case ImportOpenedFile::ready:
            if (file.skipped > 0)
                m.addMessage(wxString::Format("\t\tWarning: the first %lld bytes hold no hand a site reads; they "
                                              "were skipped.",
                                              file.skipped),
                             status_warning);
            break;
        }
    }
    if (!ahead) {
        useFeeder(file.parser, file.feeder);
        return;
    }
    // The worker reads the file; its feeder is only held here, so that it
    // goes (and moves its file away) on this thread.
    t.m_feeder = file.feeder;
    t.m_parser = SmartPointer<HandHistory>();
    waitingForFlush = false;
    textEnded = false;
    aheadEnded = false;
    aheadBytes = 0;
}

ImportSite* ImportManual::siteReading(const wxString& path, const std::string& head, SmartPointer<HandHistory>& parser,
                                      const std::vector<bool>* tried,
                                      std::vector<SmartPointer<HandHistory>>* readers)
{
    const wxString written = HandHistoryFeederUTF16::headText(head);
    // A head kept as HTML is offered as written first (a reader may know a
    // page of its site's by its markup), then as the plain text its reader
    // is fed.
    const bool html = HtmlHandText::startsAsHtml(written);
    ImportSites* sites = ImportSites::inst();
    int count = sites->getInterfaceCount(true);
    for (const bool plain : {false, true}) {
        if (plain && !html)
            break;
        const wxString headText = plain ? HtmlHandText::plain(written) : written;
        for (int i = 0; i < count; ++i) {
            if (tried && static_cast<size_t>(i) < tried->size() && !(*tried)[i])
                continue;
            ImportSite* site = sites->getInterface(i);
            if (!site)
                continue;
            const bool placed = readers && static_cast<size_t>(i) < readers->size();
            parser = placed ? (*readers)[i] : SmartPointer<HandHistory>();
            if (parser.isNull()) {
                parser = site->getHandHistory();
                if (placed)
                    (*readers)[i] = parser;
            }
            if (parser.isNull()) {
                logMessage("ImportManual", "Unable to get hand history from " + site->getSiteName());
                continue;
            }
            bool flag = false;
            if (parser->supportsHistory(path, headText, flag))
                return site;
        }
    }
    parser = SmartPointer<HandHistory>();
    return nullptr;
}

void ImportManual::ImportManualFeeder::RunState::useFeeder(SmartPointer<HandHistory> parser,
                                                          SmartPointer<HandHistoryFeeder> feeder)
{
    t.m_feeder = feeder;
    t.m_parser = parser;
    catcher.listen(*parser);
    if (!m.m_bSkipImport) {
        hand->listenTo(*parser, false);
        writer->listenTo(hand.get(), parser.get(), "", "");
    }
    waitingForFlush = false;
    textEnded = false;
}

void ImportManual::ImportManualFeeder::RunState::countResult(int result, const wxString& err)
{
    // A feeder read ahead is the worker's until its end: its place is the
    // one of the last step taken.
    int kb = t.m_feeder.isNull() ? itemKb : (ahead ? aheadBytes : t.m_feeder->bytesRead()) / 1024;
    int delta = kb - itemKb;
    itemKb = kb;
    wxMutexLocker lock(m.m_mutex);
    switch (result) {
    case 2:
        ++m.m_hands;
        ++m.m_fileHands;
        m.m_doneWork += delta;
        break;
    case 3:
        m.addMessage("\t\tUnable to import hand. Reason: " + err, status_error);
        ++m.m_errors;
        ++m.m_fileErrors;
        m.m_doneWork += delta;
        break;
    case 4:
        ++m.m_duplicates;
        ++m.m_fileDuplicates;
        m.m_doneWork += delta;
        break;
    case 5:
        if (!(ahead ? aheadQuiet : hand->accessTourneySummaryInfo().begin_flag)) {
            m.addMessage("\t\t- Tournament summary imported.", status_info);
            messageSummaries += emailFile.empty() ? 0 : 1;
        }
        break;
    default:
        break;
    }
}

void ImportManual::ImportManualFeeder::RunState::takeParserProblems(HandHistoryFeeder& feeder)
{
    const std::vector<ParserProblems::problem> problems = catcher.take();
    // The hand model lets go of the refused hand, unless the line went on
    // to begin the next one (which is kept).
    if (!problems.empty() && (m.m_bSkipImport || hand->hasError() || hand->hasWarning()))
        hand->reset(false, false);
    // Hands the feeder could not pass on never reached the parser. The hand
    // in progress is the parser's and stays.
    const std::vector<wxString> skipped = feeder.takeSkippedHands();
    if (!problems.empty() || !skipped.empty())
        reportProblems(problems, skipped, feeder.getInfoProgress());
}

void ImportManual::ImportManualFeeder::RunState::reportProblems(const std::vector<ParserProblems::problem>& problems,
                                                                const std::vector<wxString>& skipped,
                                                                const wxString& progress)
{
    for (const ParserProblems::problem& p : problems) {
        wxMutexLocker lock(m.m_mutex);
        if (p.warning) {
            m.addMessage("\t\tWarning: " + p.text + " " + progress, status_warning);
            // A parser warns of what it leaves out (a cancelled hand, a game
            // that is not stored): that hand or summary is not stored, and
            // counted so.
            ++m.m_notStored;
            ++m.m_fileNotStored;
        } else {
            m.addMessage("\t\t" + p.text + " " + progress, status_error);
            ++m.m_errors;
            ++m.m_fileErrors;
        }
    }
    // Each hand the feeder skipped is counted as not stored, with the
    // feeder's reason.
    if (!skipped.empty()) {
        wxMutexLocker lock(m.m_mutex);
        for (const wxString& reason : skipped) {
            m.addMessage("\t\tHand not stored. Reason: " + reason + " " + progress, status_warning);
            ++m.m_notStored;
            ++m.m_fileNotStored;
        }
    }
}

void ImportManual::ImportManualFeeder::RunState::step()
{
    HandHistoryFeeder& feeder = *t.m_feeder;
    try {
        wxString err;
        if (!waitingForFlush) {
            feeder.process(*t.m_parser);
            // All of the text is read: a hand it left open was cut off.
            if (!textEnded && feeder.isComplete()) {
                textEnded = true;
                t.m_parser->onTextEnd();
            }
            // A hand refused on this line is dropped before the writer could
            // take it: one hand, one outcome.
            takeParserProblems(feeder);
            writer->process(err);
        }
        int result = writer->checkResults(err);
        if (result != 1)
            countResult(result, err);
        if (feeder.isComplete()) {
            waitingForFlush = !writer->isFlushed();
            if (!waitingForFlush)
                finishItem(feeder.getFileError(), t.m_parser->getPokerSite());
            else
                // The file is read: what is left is the server's work on the
                // last batches, waited for without spinning on the processor.
                wxMilliSleep(1);
        }
    } catch (const ConnectionLostException&) {
        throw;
    } catch (const std::exception& e) {
        wxString text = wxString::FromUTF8(e.what());
        m.addMessage(text.empty() ? "Unknown Exception. " + feeder.getInfoProgress()
                                  : text + " " + feeder.getInfoProgress(),
                     status_error);
        messagePartsLost += emailFile.empty() ? 0 : 1;
    } catch (...) {
        m.addMessage("Unknown Exception. " + feeder.getInfoProgress(), status_error);
        messagePartsLost += emailFile.empty() ? 0 : 1;
    }
}

void ImportManual::ImportManualFeeder::RunState::takeResults(wxString& err)
{
    for (int taken = 0; taken < 1000; ++taken) {
        const int result = writer->checkResults(err);
        if (result == 1)
            break;
        countTaken(result, err);
    }
    finishWritten();
}

void ImportManual::ImportManualFeeder::RunState::countTaken(int result, const wxString& err)
{
    OpenFile* file = nullptr;
    if (crossing)
        for (OpenFile& open : writing)
            if (open.item == writer->resultItem())
                file = &open;
    if (!file) {
        countResult(result, err);
        return;
    }
    // Counted with its file, said where that file's messages go.
    ImportManual::recordMessagesOfThisThread(file == &writing.front() ? nullptr : &file->held);
    {
        wxMutexLocker lock(m.m_mutex);
        std::swap(m.m_fileHands, file->hands);
        std::swap(m.m_fileErrors, file->errors);
        std::swap(m.m_fileDuplicates, file->duplicates);
        std::swap(m.m_fileNotStored, file->notStored);
    }
    countResult(result, err);
    {
        wxMutexLocker lock(m.m_mutex);
        std::swap(m.m_fileHands, file->hands);
        std::swap(m.m_fileErrors, file->errors);
        std::swap(m.m_fileDuplicates, file->duplicates);
        std::swap(m.m_fileNotStored, file->notStored);
    }
    holdLiveMessages();
}

void ImportManual::ImportManualFeeder::RunState::closeLive()
{
    OpenFile file;
    file.item = liveItem++;
    file.name = itemName;
    file.fault = aheadFault;
    file.site = aheadSite;
    file.feeder = t.m_feeder;
    t.m_feeder = SmartPointer<HandHistoryFeeder>();
    {
        wxMutexLocker lock(m.m_mutex);
        // The file is read: all of it counts as done work.
        m.m_doneWork += std::max(aheadBytes / 1024 - itemKb, 0);
        itemKb = aheadBytes / 1024;
        std::swap(file.hands, m.m_fileHands);
        std::swap(file.errors, m.m_fileErrors);
        std::swap(file.duplicates, m.m_fileDuplicates);
        std::swap(file.notStored, m.m_fileNotStored);
    }
    file.held.swap(liveHeld);
    writer->endItem();
    writing.push_back(std::move(file));
    holdLiveMessages();
    finishWritten();
}

void ImportManual::ImportManualFeeder::RunState::finishWritten()
{
    while (crossing && !writing.empty() && writer->itemWritten(writing.front().item))
        finishOpenFile();
}

void ImportManual::ImportManualFeeder::RunState::finishOpenFile()
{
    // The file takes the current item's place for its finish, which says
    // its closing line and lets go of its feeder; the current item's state
    // comes back after it.
    OpenFile& file = writing.front();
    ImportManual::recordMessagesOfThisThread(nullptr);
    sayHeld(file.held);
    {
        wxMutexLocker lock(m.m_mutex);
        std::swap(m.m_fileHands, file.hands);
        std::swap(m.m_fileErrors, file.errors);
        std::swap(m.m_fileDuplicates, file.duplicates);
        std::swap(m.m_fileNotStored, file.notStored);
    }
    std::swap(itemName, file.name);
    SmartPointer<HandHistoryFeeder> current = t.m_feeder;
    t.m_feeder = file.feeder;
    file.feeder = SmartPointer<HandHistoryFeeder>();
    const int item = file.item;
    finishItem(file.fault, file.site, item);
    t.m_feeder = current;
    std::swap(itemName, file.name);
    {
        wxMutexLocker lock(m.m_mutex);
        std::swap(m.m_fileHands, file.hands);
        std::swap(m.m_fileErrors, file.errors);
        std::swap(m.m_fileDuplicates, file.duplicates);
        std::swap(m.m_fileNotStored, file.notStored);
    }
    writing.pop_front();
    if (ahead)
        ahead->fileDone();
    // What the next file held now goes out: it is the first one open.
    sayHeld(writing.empty() ? liveHeld : writing.front().held);
    holdLiveMessages();
}

void ImportManual::ImportManualFeeder::RunState::flushWhenIdle()
{
    if (!crossing || writing.empty())
        return;
    // At once when the worker waits for those files to be done.
    const auto now = std::chrono::steady_clock::now();
    if (idleSince == std::chrono::steady_clock::time_point())
        idleSince = now;
    if (now - idleSince >= std::chrono::milliseconds(20) || (ahead && ahead->waitsForFiles()))
        writer->isFlushed();
}

void ImportManual::ImportManualFeeder::RunState::holdLiveMessages()
{
    ImportManual::recordMessagesOfThisThread(writing.empty() ? nullptr : &liveHeld);
}

void ImportManual::ImportManualFeeder::RunState::sayHeld(std::vector<said>& held)
{
    std::vector<said> out;
    out.swap(held);
    for (const said& message : out)
        m.addMessage(message.text, message.kind);
}

void ImportManual::ImportManualFeeder::RunState::releaseHeld()
{
    ImportManual::recordMessagesOfThisThread(nullptr);
    for (OpenFile& file : writing)
        sayHeld(file.held);
    sayHeld(liveHeld);
}

void ImportManual::ImportManualFeeder::RunState::settleWriter()
{
    if (writer.isNull())
        return;
    wxString err;
    for (;;) {
        const bool flushed = writer->isFlushed();
        takeResults(err);
        if (flushed)
            break;
        wxMilliSleep(1);
    }
    releaseHeld();
}

bool ImportManual::ImportManualFeeder::RunState::chooseAheadItem()
{
    wxString err;
    if (aheadDone) {
        // No file is left: the files read are written and finished first.
        const bool flushed = writer->isFlushed();
        takeResults(err);
        if (flushed && !writing.empty())
            finishOpenFile(); // none of its hands is left anywhere
        return !writing.empty();
    }
    std::unique_ptr<ImportParsedStep> next = ahead->next(2);
    aheadIdle = !next;
    if (!next) {
        std::unique_ptr<ImportParsedHand> none;
        writer->processParsed(none, err);
        takeResults(err);
        flushWhenIdle();
        return true;
    }
    idleSince = std::chrono::steady_clock::time_point();
    switch (next->kind) {
    case ImportParsedStep::allDone:
        // An e-mail section's worker is done: the message goes on.
        if (emailAhead) {
            stopAhead();
            return true;
        }
        if (crossing && !writing.empty()) {
            aheadDone = true;
            return true;
        }
        return false;
    case ImportParsedStep::fatal:
        throw Exception(next->text);
    case ImportParsedStep::fileOpened:
        if (!emailAhead) {
            wxMutexLocker lock(m.m_mutex);
            ++m.m_fileCurrent;
        }
        itemName = next->path;
        takeOpened(next->file, !emailAhead);
        for (const said& message : next->said)
            m.addMessage(message.text, message.kind);
        if (t.m_feeder.isNull())
            ahead->fileDone();
        if (emailAhead)
            tookEmailSection();
        return true;
    default:
        return true;
    }
}

void ImportManual::ImportManualFeeder::RunState::stepAhead()
{
    std::unique_ptr<ImportParsedStep> next;
    if (!aheadEnded) {
        next = ahead->next(2);
        aheadIdle = !next;
        if (next && next->kind == ImportParsedStep::fatal)
            throw Exception(next->text);
    }
    try {
        wxString err;
        if (next)
            idleSince = std::chrono::steady_clock::time_point();
        if (next && next->kind == ImportParsedStep::fileEnded) {
            aheadEnded = true;
            aheadFault = next->text;
            aheadSite = next->site;
            aheadBytes = next->bytes;
            aheadProgress = next->progress;
            // The next file is read while the writer stores this one's
            // last hands.
            if (crossing) {
                takeResults(err);
                closeLive();
                return;
            }
        } else if (next && next->kind == ImportParsedStep::line) {
            aheadBytes = next->bytes;
            aheadProgress = next->progress;
            // What the parser said while it read the line comes first.
            for (const said& message : next->said)
                m.addMessage(message.text, message.kind);
            if (!next->problems.empty() || !next->skipped.empty())
                reportProblems(next->problems, next->skipped, next->progress);
            if (next->failed) {
                m.addMessage(next->text.empty() ? "Unknown Exception. " + next->progress
                                                : next->text + " " + next->progress,
                             status_error);
                messagePartsLost += emailFile.empty() ? 0 : 1;
            }
            if (next->hand && next->hand->summary)
                aheadQuiet = next->hand->tourney.begin_flag;
            writer->processParsed(next->hand, err);
            ahead->leaveAnalysis(writer->findsHandsStored());
        } else if (!aheadEnded) {
            // Nothing parsed yet: the writer looks after its connections.
            std::unique_ptr<ImportParsedHand> none;
            writer->processParsed(none, err);
            flushWhenIdle();
        }
        takeResults(err);
        if (aheadEnded) {
            waitingForFlush = !writer->isFlushed();
            if (!waitingForFlush) {
                finishItem(aheadFault, aheadSite);
                ahead->fileDone();
            } else {
                wxMilliSleep(1);
            }
        }
    } catch (const ConnectionLostException&) {
        throw;
    } catch (const std::exception& e) {
        wxString text = wxString::FromUTF8(e.what());
        m.addMessage(text.empty() ? "Unknown Exception. " + aheadProgress : text + " " + aheadProgress, status_error);
        messagePartsLost += emailFile.empty() ? 0 : 1;
    } catch (...) {
        m.addMessage("Unknown Exception. " + aheadProgress, status_error);
        messagePartsLost += emailFile.empty() ? 0 : 1;
    }
    if (next && next->kind == ImportParsedStep::line)
        ahead->giveBack(std::move(next));
}

void ImportManual::ImportManualFeeder::RunState::stopAhead()
{
    if (!ahead)
        return;
    ahead->stop();
    // The current file was not read to its end here: it stays where it is.
    if (!t.m_feeder.isNull() && !aheadEnded)
        ImportParseAhead::keepFile(t.m_feeder);
    ahead.reset();
    emailAhead = false;
}

void ImportManual::ImportManualFeeder::RunState::connectionLost(const wxString& text)
{
    // A loss found while the results are taken still leaves those the
    // writer learnt before it; a second loss in a row ends the taking. The
    // writer looks at its connections only every few calls: the taking ends
    // after a good number of calls in a row that bring nothing.
    // The batches other connections still had on their way end first
    // (their COMMITs may store them after the loss): the run's count is
    // made once every one of them is told.
    if (!writer.isNull())
        writer->comeToRest();
    bool lostAgain = false;
    for (int guard = 0, idle = 0; guard < 1000000 && idle < 256 && !writer.isNull(); ++guard) {
        wxString err;
        int result = 1;
        try {
            result = writer->checkResults(err);
        } catch (const std::exception&) {
            if (lostAgain)
                break; // nothing more can be learnt from the server
            lostAgain = true;
            continue;
        }
        if (result == 1) {
            ++idle;
            continue;
        }
        idle = 0;
        lostAgain = false;
        countTaken(result, err);
    }
    // The files read whole and written before the loss are finished.
    if (!writer.isNull())
        finishWritten();
    // A batch whose COMMIT went unanswered may be stored or not: it is
    // neither counted nor hidden.
    int inDoubt = 0;
    if (!writer.isNull())
        inDoubt = writer->handsInDoubt();
    {
        wxMutexLocker lock(m.m_mutex);
        ImportManual::recordMessagesOfThisThread(nullptr);
        if (inDoubt > 0)
            m.addMessage("\t\tWarning: " + ImportWriter::inDoubtText(inDoubt), status_warning);
        // Each file read whole and not all written, after what it held,
        // then the current one.
        for (OpenFile& file : writing) {
            sayHeld(file.held);
            m.addMessage("\t\t+ Interrupted (" + vlxCountText(file.hands, "hand", "hands") + ", " +
                             outcomeCounts(file.errors, file.duplicates, file.notStored) + ")",
                         status_info);
        }
        sayHeld(liveHeld);
        if (!t.m_feeder.isNull())
            m.addMessage("\t\t+ Interrupted (" + vlxCountText(m.m_fileHands, "hand", "hands") + ", " +
                             outcomeCounts(m.m_fileErrors, m.m_fileDuplicates, m.m_fileNotStored) + ")",
                         status_info);
        m.m_fileHands = m.m_fileErrors = m.m_fileDuplicates = m.m_fileNotStored = 0;
        m.addMessage(text.empty() ? wxString("Fatal Exception: Unknown exception occurred.") : "Fatal Exception: " + text,
                     status_error);
    }
    queueSummary(m, true);
    end(false);
}

void ImportManual::ImportManualFeeder::RunState::finishItem(const wxString& fault, const wxString& site, int item)
{
    // The file itself failed while it was read (it shrank, a read failed):
    // what was read is counted, and the file has its error.
    if (!fault.empty()) {
        wxMutexLocker lock(m.m_mutex);
        m.addMessage("\t\tUnable to read file: " + itemName + " (" + fault + ")", status_error);
        ++m.m_errors;
        ++m.m_fileErrors;
    }

    if (detect) {
        Array<ImportWriter::tourney_info> tournies;
        if (item < 0)
            writer->getTournies(tournies);
        else
            writer->getItemTournies(item, tournies);
        for (int i = 0; i < tournies.getSize(); ++i) {
            const ImportWriter::tourney_info& ti = tournies.access(i);
            detect_info info;
            info.site = site;
            info.siteId = ti.site_id;
            info.tourneyNo = ti.tourney_no;
            info.game = ti.game;
            info.fileName = itemName;
            info.retype = ti.retype;
            t.addTourneyToDetectQueue(info);
        }
    }
    t.m_feeder = SmartPointer<HandHistoryFeeder>();
    t.m_parser = SmartPointer<HandHistory>();
    wxMutexLocker lock(m.m_mutex);
    m.addMessage("\t\t+ Complete (" + vlxCountText(m.m_fileHands, "hand", "hands") + ", " +
                     outcomeCounts(m.m_fileErrors, m.m_fileDuplicates, m.m_fileNotStored) + ")",
                 status_info);
    if (!emailFile.empty()) {
        messageHands += m.m_fileHands + m.m_fileDuplicates;
        messageHandsLost += m.m_fileErrors + m.m_fileNotStored;
    }
    m.m_fileHands = m.m_fileErrors = m.m_fileDuplicates = m.m_fileNotStored = 0;
    dropEmailFile();
}

void ImportManual::ImportManualFeeder::stopProcess(bool interrupted)
{
    if (ImportOptions::detectOnCompletion())
        markDetectQueue();
    if (interrupted && ImportOptions::detectOnCompletion() && m_detectQueue.getSize() > 0) {
        int answer = wxMessageBoxVL3("You have imported tournaments that still need to be auto-detected\n\nRun "
                                     "auto-detection now?",
                                     "Tourney Auto-Detection", wxYES_NO | wxICON_EXCLAMATION, nullptr, false, 0, 0,
                                     "", "", "", "");
        if (answer == wxYES && ImportOptions::detectOnCompletion())
            drainDetectQueue();
    } else if (ImportOptions::detectOnCompletion()) {
        drainDetectQueue();
    }
    RunState::queueSummary(*m_manual, interrupted);
}

void ImportManual::ImportManualFeeder::RunState::queueSummary(ImportManual& m, bool interrupted)
{
    wxMutexLocker lock(m.m_mutex);
    wxString word = interrupted ? "interrupted" : "complete";
    wxString files = m.m_files.getSize() > 1 ? vlxCountText(m.m_fileCurrent, "file", "files") : wxString("1 file");
    if (m.m_emailRun) {
        files = vlxCountText(m.m_emailMessages, "email message", "email messages");
        if (m.m_emailAttachments > 0)
            files += " (" + vlxCountText(m.m_emailAttachments, "attachment", "attachments") + ")";
        const int* kept = m.m_emailKept;
        const int keptAll = kept[0] + kept[1] + kept[2];
        if (keptAll > 0) {
            static const char* const why[][2] = {{"with a hand not stored", "with hands not stored"},
                                                 {"that could not all be read", "that could not all be read"},
                                                 {"without a hand", "without a hand"}};
            wxString text = vlxCountText(keptAll, "email message was", "email messages were") + " kept on the server:";
            wxString sep = " ";
            for (int k = 0; k < 3; ++k) {
                if (kept[k] == 0)
                    continue;
                text += sep + number(kept[k]) + " " + why[k][kept[k] == 1 ? 0 : 1];
                sep = ", ";
            }
            m.addMessage(text + ".", status_warning);
        }
    }
    m.addMessage("Import " + word + ". " + vlxCountText(m.m_hands, "hand", "hands") + " in " + files +
                     (m.m_hands == 1 ? " was" : " were") + " imported. (" +
                     outcomeCounts(m.m_errors, m.m_duplicates, m.m_notStored) + ")",
                 status_info);
}

void ImportManual::ImportManualFeeder::addTourneyToDetectQueue(const detect_info& info)
{
    if (info.tourneyNo.empty())
        return;
    for (int i = 0; i < m_detectQueue.getSize(); ++i)
        if (m_detectQueue.access(i) == info) {
            m_detectQueue.access(i).retype = m_detectQueue.access(i).retype || info.retype;
            return;
        }
    m_detectQueue.append(info);
}

namespace {

// The prefix of a tournament's tables for a game ("Holdem", "Omaha").
wxString tourneyTables(const wxString& game)
{
    return game.IsSameAs("Omaha", false) ? "omaha" : "holdem";
}

// The name of the registered site of an id, empty for none.
wxString siteNameOf(int siteId)
{
    ImportSites* sites = ImportSites::inst();
    for (int i = 0; sites && i < sites->getInterfaceCount(false); ++i)
        if (ImportSite* site = sites->getInterface(i); site && site->getSiteID() == siteId)
            return site->getSiteName();
    return wxString();
}

} // namespace

void ImportManual::ImportManualFeeder::markDetectQueue()
{
    wxString err;
    SmartPointer<Connection> connection =
        ConnectionManager::inst()->getConnection(ConnectionManager::inst()->getActiveDatabase(), err, true);
    if (connection.isNull())
        return;
    try {
        // One text, one transaction: every queued tournament is marked or
        // none is.
        wxString marks;
        for (int i = 0; i < m_detectQueue.getSize(); ++i) {
            const detect_info& info = m_detectQueue.access(i);
            long long number = 0;
            if (!vlxIsBigintDigits(info.tourneyNo) || !info.tourneyNo.ToLongLong(&number))
                continue;
            marks += wxString::Format("UPDATE tourney_%s_summary SET val_detect = GREATEST(val_detect, %d) WHERE "
                                      "id_site = %d AND tourney_no = %lld;",
                                      tourneyTables(info.game), info.retype ? 2 : 1, info.siteId, number);
        }
        if (!marks.empty() && connection->execute(marks, err).isNull())
            logMessage("ImportManualFeeder::markDetectQueue", "The tournaments to detect are not marked: " + err);
        SmartPointer<ResultSet> left =
            connection->execute("SELECT id_site, tourney_no, val_detect, 'Holdem' FROM tourney_holdem_summary WHERE "
                                "val_detect > 0 UNION ALL SELECT id_site, tourney_no, val_detect, 'Omaha' FROM "
                                "tourney_omaha_summary WHERE val_detect > 0 ORDER BY 1, 2;",
                                err);
        while (!left.isNull() && left->next()) {
            detect_info info;
            info.siteId = left->getInt(0);
            info.tourneyNo = left->getString(1);
            info.retype = left->getInt(2) >= 2;
            info.game = left->getString(3);
            info.site = siteNameOf(info.siteId);
            addTourneyToDetectQueue(info);
        }
    } catch (const std::exception& e) {
        // The database is gone: the marks the writer stored stay for the
        // next import.
        logMessage("ImportManualFeeder::markDetectQueue", wxString::FromUTF8(e.what()));
    }
}

void ImportManual::ImportManualFeeder::drainDetectQueue()
{
    for (int i = 0; i < m_detectQueue.getSize(); ++i)
        processDetect(m_detectQueue.access(i));
    m_detectQueue = Array<detect_info>();
}

void ImportManual::ImportManualFeeder::processDetect(const detect_info& info)
{
    if (!ImportOptions::detectOnCompletion())
        return;
    m_manual->addMessage("Processing " + info.site + " Tournament #" + info.tourneyNo + ".", status_info);
    wxString err;
    const wxString database = ConnectionManager::inst()->getActiveDatabase();
    // The detection and the clearing of the tournament's mark commit
    // together, on a connection of their own (a shared one serves others
    // meanwhile, whose statements must not join the transaction): a
    // detection the server's stop cuts off leaves the mark, and the next
    // import detects the tournament again. Without a connection of its own
    // the mark is cleared once the detection is done.
    SmartPointer<Connection> connection = ConnectionManager::inst()->getConnection(database, err, false);
    const bool own = !connection.isNull();
    if (!own)
        connection = ConnectionManager::inst()->getConnection(database, err, true);
    if (connection.isNull()) {
        logMessage("ImportManualFeeder::processDetect", "Unable to get database connection");
        return;
    }
    long long number = 0;
    const bool known = vlxIsBigintDigits(info.tourneyNo) && info.tourneyNo.ToLongLong(&number);
    const bool together = own && known && !connection->execute(connection->begin(), err).isNull();
    wxString why;
    try {
        // A tournament whose other kind of file came in this run has its
        // type decided again from all its facts (a summary's type was read
        // from its entrants alone, a detection's from the hands alone): the
        // option keeps a stored type from a detection that brings nothing
        // of a new kind.
        why = importDetectTourney(connection, info.siteId, info.tourneyNo, info.game, info.fileName,
                                  ImportOptions::overwriteTournamentSummary() || info.retype);
        const wxString clear = wxString::Format("UPDATE tourney_%s_summary SET val_detect = 0 WHERE id_site = %d AND "
                                                "tourney_no = %lld;",
                                                tourneyTables(info.game), info.siteId, number);
        wxString ignored;
        if (together) {
            connection->execute("SAVEPOINT vl_detect_mark;", ignored);
            if (connection->execute(clear, ignored).isNull())
                connection->execute("ROLLBACK TO SAVEPOINT vl_detect_mark;", ignored);
            if (connection->execute(connection->commit(), err).isNull())
                logMessage("ImportManualFeeder::processDetect",
                           "Tournament #" + info.tourneyNo + " is to be detected again: " + err);
        } else if (known) {
            connection->execute(clear, ignored);
        }
    } catch (...) {
        if (together) {
            wxString ignored;
            try {
                connection->execute(connection->rollback(), ignored);
            } catch (...) {
            }
        }
        throw;
    }
    if (!why.empty())
        m_manual->addMessage(info.site + " Tournament #" + info.tourneyNo + " was not detected: " + why + ".",
                             status_warning);
    wxMilliSleep(1);
}

// ---------------------------------------------------------------------------
// Repair of hand histories wrapped by a mail transport
// ---------------------------------------------------------------------------

namespace {

// The lines of a text between its "\n"s, each with its "\r"; the piece after
// the last "\n" is the last line.
std::vector<wxString> splitAtLineFeeds(const wxString& text)
{
    std::vector<wxString> lines;
    size_t from = 0;
    for (;;) {
        const size_t at = text.find('\n', from);
        if (at == wxString::npos) {
            lines.push_back(text.substr(from));
            return lines;
        }
        lines.push_back(text.substr(from, at - from));
        from = at + 1;
    }
}

bool isDigit(wxUniChar c)
{
    return c >= '0' && c <= '9';
}

// A line that ends in a month and a day written with "-" or "/" and its
// "\r", as a hand's header line cut before its time does.
bool hasDateTail(const wxString& line)
{
    const size_t n = line.length();
    if (n <= 40)
        return false;
    if (!isDigit(line[n - 5]) || !isDigit(line[n - 6]))
        return false;
    const wxUniChar a = line[n - 4], b = line[n - 7];
    return a == b && (a == '-' || a == '/');
}

// The repair of lines[from..]: it runs (true) only when a split was seen
// (a date tail) and no line is over 77 characters; then each line is
// appended to repaired after previous, wrapped ones joined (joined is set
// when one was).
bool joinSplitLines(const std::vector<wxString>& lines, size_t from, wxString previous, wxString& repaired,
                    bool& joined)
{
    joined = false;
    size_t longest = 0;
    bool split = false;
    for (size_t i = from; i < lines.size(); ++i) {
        longest = std::max(longest, lines[i].length());
        split = split || hasDateTail(lines[i]);
    }
    if (longest > 77 || !split)
        return false;

    logMessage("ImportManual::RepairSplitEmail", "attempting to repair splits");
    bool& result = joined;
    auto copy = [&](const wxString& line, size_t i) {
        repaired += line;
        if (i + 1 < lines.size())
            repaired += "\n";
    };
    for (size_t i = from; i < lines.size(); ++i) {
        const wxString& line = lines[i];
        if (line.length() > 20 && !line.Contains(" ") && line.length() + previous.length() > 78) {
            // The previous line break becomes a blank.
            const size_t cr = repaired.rfind('\r');
            if (cr != wxString::npos)
                repaired.erase(cr);
            repaired += " ";
            copy(line, i);
            previous = line;
            result = true;
        } else if ((line.length() > 65 || hasDateTail(line)) && i + 1 < lines.size()) {
            wxString joined = line + lines[++i];
            joined.Replace("\r", joined.StartsWith("#") ? "" : " ");
            copy(joined, i);
            previous = joined;
            result = true;
        } else {
            copy(line, i);
            previous = line;
        }
    }
    return true;
}

void joinFlowedLines(wxString& text)
{
    logMessage("ImportManual::RepairSplitEmail", "format=flowed repair");
    text = wxReplaceLongString(text, " \r\n", " ");
}

} // namespace

bool ImportManual::RepairSplitEmail(wxString& text)
{
    const wxString lower = text.Lower();
    if (lower.Contains("quoted-printable"))
        return false;
    if (lower.Contains(" format=flowed"))
        joinFlowedLines(text);

    const std::vector<wxString> lines = splitAtLineFeeds(text);
    size_t subject = 0;
    while (subject < lines.size() && !lines[subject].Contains("ubject:"))
        ++subject;
    if (subject >= lines.size())
        return false;
    // The lines before the Subject line go; that line is copied as it is.
    wxString repaired = lines[subject];
    if (subject + 1 < lines.size())
        repaired += "\n";
    bool joined = false;
    if (joinSplitLines(lines, subject + 1, lines[subject], repaired, joined))
        text = repaired;
    return joined;
}

bool ImportManual::RepairSplitEmail(Section& part)
{
    const EmailHeaders& headers = *part.accessEmailHeaders();
    const wxString type = headers.getField(EMAIL_HEADER_CONTENT_TYPE, 0);
    if (!type.empty() && type.CmpNoCase("text/plain") != 0)
        return false;
    const wxString encoding = headers.getField(EMAIL_HEADER_CONTENT_TRANSFER_ENC, 0).Lower();
    if (!encoding.empty() && encoding != "7bit" && encoding != "8bit" && encoding != "binary")
        return false;
    wxString body = part.getBody();
    const bool flowed = headers.getFieldParam(EMAIL_HEADER_CONTENT_TYPE, "format").CmpNoCase("flowed") == 0;
    if (flowed)
        joinFlowedLines(body);
    wxString repaired;
    bool joined = false;
    if (joinSplitLines(splitAtLineFeeds(body), 0, wxString(), repaired, joined))
        body = repaired;
    if (joined || flowed)
        part.read(body, false);
    return joined;
}
