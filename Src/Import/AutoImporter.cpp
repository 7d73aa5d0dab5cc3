#include "Import/AutoImporter.h"

#include "Foundation/DateUtil.h"
#include "HandModel/HandEvaluator.h"
#include "HandModel/HandHistory.h"
#include "HandModel/HandHistoryDatabase.h"
#include "Import/ImportAuto.h"
#include "Import/ImportOptions.h"
#include "Import/LiveReadAhead.h"
#include "Foundation/Log.h"
#include "Foundation/Options.h"
#include "Foundation/Platform.h"
#include "Database/ConnectionManager.h"
#include "Database/LookupManager.h"

#include <wx/filename.h>
#include <wx/utils.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The site's name as the windows show it ("partypoker"), so that the import
// messages name a site as the site lists beside them do; the parser's own
// name when the site has none.
wxString shownSite(int siteId, const wxString& parserSite)
{
    const wxString shown = LookupManager::inst()->getSiteDisplayName(siteId);
    return shown.empty() ? parserSite : shown;
}

wxString shownSite(const HandHistory& parser)
{
    return shownSite(parser.getPokerSiteID(), parser.getPokerSite());
}

std::atomic<int> g_detectDelaySeconds{90};
std::atomic<int> g_firstRetryMs{500};
std::atomic<int> g_longestRetryMs{5000};

// The one lock of the daily auto-import log, shared by every importer.
wxMutex& logLock()
{
    static wxMutex* lock = new wxMutex(wxMUTEX_RECURSIVE);
    return *lock;
}

// The daily log, kept open from one write to the next under the log's lock:
// making sure of its folder and opening it cost more than the lines written,
// and the import writes a few times for every refused hand. Each write goes
// to the system at once, as when the file was closed after it. The file is
// opened again on another day, and when the one at its name is no longer the
// file kept (removed, renamed, replaced) or no longer its owner's only.
class KeptLog
{
public:
    void append(const wxString& name, const char* data, size_t size)
    {
        if (!isCurrent(name) && !open(name))
            return;
        // What a failed write left is written once more to the file opened
        // again; should that fail too, the next write opens it anew.
        if (writeAll(data, size) || (open(name) && writeAll(data, size)))
            return;
        close();
    }

private:
    bool isCurrent(const wxString& name) const
    {
        struct stat st{};
        return m_file && name == m_name && ::stat(name.utf8_str(), &st) == 0 && st.st_dev == m_device &&
               st.st_ino == m_inode && (st.st_mode & 0777) == 0600;
    }
    bool open(const wxString& name)
    {
        close();
        wxFileName::Mkdir(wxFileName(name).GetPath(), 0700, wxPATH_MKDIR_FULL);
        // What the client wrote of the user's play: its owner's only, as the
        // program's own log is.
        m_file = vlxLog::openOwnerOnly(name, true);
        struct stat st{};
        if (!m_file || ::fstat(::fileno(m_file), &st) != 0) {
            close();
            return false;
        }
        m_name = name;
        m_device = st.st_dev;
        m_inode = st.st_ino;
        return true;
    }
    void close()
    {
        if (m_file)
            std::fclose(m_file);
        m_file = nullptr;
    }
    // Advances data past what was written; false at a failure.
    bool writeAll(const char*& data, size_t& size)
    {
        while (size > 0) {
            const ssize_t written = ::write(::fileno(m_file), data, size);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return false;
            data += written;
            size -= size_t(written);
        }
        return true;
    }

    FILE* m_file = nullptr;
    wxString m_name;
    dev_t m_device = 0;
    ino_t m_inode = 0;
};

// Never destroyed, as the lock.
KeptLog& keptLog()
{
    static KeptLog* log = new KeptLog;
    return *log;
}

} // namespace

AutoImporter::AutoImporter() {}

AutoImporter::~AutoImporter()
{
    if (m_running)
        end(); // never throws
    m_feeders = Array<feeder_info>();
    m_detectQueue = Array<detect_info>();
    m_messages = Array<wxString>();
}

int AutoImporter::getFileCount(wxString&)
{
    wxPureVirtualCall(__FILE__, __LINE__);
}

Array<wxString> AutoImporter::getFileNames(wxString&)
{
    wxPureVirtualCall(__FILE__, __LINE__);
}

bool AutoImporter::load(wxString&)
{
    wxPureVirtualCall(__FILE__, __LINE__);
}

void AutoImporter::stop()
{
    wxPureVirtualCall(__FILE__, __LINE__);
}

void AutoImporter::getNewFeeders(Array<SmartPointer<HandHistoryFeeder>>&)
{
    wxPureVirtualCall(__FILE__, __LINE__);
}

SmartPointer<HandHistory> AutoImporter::getHandHistory()
{
    wxPureVirtualCall(__FILE__, __LINE__);
}

void AutoImporter::setDetectDelayForTests(int seconds)
{
    g_detectDelaySeconds = seconds;
}

void AutoImporter::setRetryWaitsForTests(int firstMs, int longestMs)
{
    g_firstRetryMs = firstMs;
    g_longestRetryMs = longestMs;
}

void AutoImporter::retry_wait::failed()
{
    waitMs = waitMs == 0 ? g_firstRetryMs.load() : std::min(2 * waitMs, g_longestRetryMs.load());
    at = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
}

bool AutoImporter::start(wxString played, wxString observed, wxString& err)
{
    logMessage("AutoImporter", "Starting auto-import. Ply: " + played + ", Obs: " + observed);
    m_playedDatabase = played;
    m_observedDatabase = observed;
    bool loaded = load(err);
    if (loaded) {
        m_running = true;
        // Every file's last hand goes to table tracking with its players'
        // equities: the tables they are read from are built ahead, so that
        // the first hand does not wait for them.
        HandEvaluatorBitMask::prepareTablesAhead();
    }
    return loaded;
}

void AutoImporter::takeNewFeeders()
{
    beginWaitingFeeders();
    Array<SmartPointer<HandHistoryFeeder>> feeders;
    getNewFeeders(feeders);
    for (int i = 0; i < feeders.getSize(); ++i) {
        feeder_info info;
        info.feeder = feeders.access(i);
        info.history = getHandHistory();
        info.hand = new HandHistoryDatabase;
        info.import = ImportWriter::create(true);
        wxString err;
        if (info.history.isNull()) {
            addMessage("Unable to begin feeder import process. Reason: no parser for the site.", status_error);
            continue;
        }
        info.history->setSourceName(info.feeder->getFileName());
        info.hand->listenTo(*info.history, true);
        info.hand->deferXml(true);
        // A hand with more than kNoXmlAhead of text behind it is not the
        // last of what the file holds now: its XML is never asked for.
        HandHistoryFeeder* source = info.feeder.get();
        info.hand->xmlOnlyIf([source] { return source->textAhead() < kNoXmlAhead; });
        info.problems = new ParserProblems;
        info.problems->listen(*info.history);
        info.import->listenTo(info.hand.get(), info.history.get(), m_playedDatabase, m_observedDatabase);
        info.ahead = std::make_shared<LiveReadAhead>(*info.feeder, *info.history, *info.hand, *info.problems,
                                                     [] { return ImportAuto::inst()->isStopping(); });
        if (!beginFeeder(info, err)) {
            // Nothing of the file was read: it is begun again later (the
            // database may be away for a moment).
            addMessage("Unable to begin feeder import process. Reason: " + err +
                           " (the file is read once its import can begin)",
                       status_error);
            if (m_unbegun.getSize() == 0)
                m_beginRetry.failed();
            m_unbegun.append(info);
            continue;
        }
        m_feeders.append(info);
    }
}

bool AutoImporter::beginFeeder(feeder_info& info, wxString& err)
{
    try {
        return info.import->processBegin(1, err);
    } catch (const std::exception& e) {
        err = wxString::FromUTF8(e.what());
        return false;
    }
}

void AutoImporter::beginWaitingFeeders()
{
    if (m_unbegun.getSize() == 0 || !m_beginRetry.due())
        return;
    while (m_unbegun.getSize() > 0) {
        feeder_info info = m_unbegun.access(0);
        wxString err;
        if (!beginFeeder(info, err)) {
            logMessage("AutoImporter", "The import of " + info.feeder->getFileName() + " cannot begin yet: " + err);
            m_beginRetry.failed();
            return;
        }
        addMessage(shownSite(*info.history) + ": The import of " + info.feeder->getFileName() + " begins.",
                   status_info);
        m_unbegun.remove(0);
        m_feeders.append(info);
    }
    m_beginRetry = retry_wait();
}

wxString AutoImporter::handProblem(const wxString& site, const wxString& kind, const wxString& text,
                                   const wxString& handNo)
{
    wxString message = site + kind + text;
    if (!handNo.empty() && !text.Contains(handNo))
        message += " (Hand #" + handNo + ")";
    return message;
}

AutoImporter::GatheredMessages::GatheredMessages(AutoImporter& importer) : m_importer(importer)
{
    if (!importer.m_gathered)
        importer.m_gathered = &m_messages;
}

AutoImporter::GatheredMessages::~GatheredMessages()
{
    if (m_importer.m_gathered != &m_messages)
        return;
    m_importer.m_gathered = nullptr;
    try {
        m_importer.sayGathered(m_messages);
    } catch (...) {
    }
}

void AutoImporter::feed(feeder_info& info, int& imported, int& errors, int& duplicates)
{
    // What the feeding says (hands told, refused, the file's notices) is
    // said together as it ends.
    GatheredMessages said(*this);
    HandHistoryFeeder& feeder = *info.feeder;
    HandHistory& parser = *info.history;
    ImportWriter& writer = *info.import;
    LiveReadAhead* ahead = info.ahead.get();
    bool stop = false;
    // Whether the text to read is looked at for a backlog: as the feeding
    // begins and whenever the thread reading ahead hands the file back.
    bool lookAhead = true;
    for (int step = 0; step < kStepsPerCall && !stop; ++step) {
        if (ImportAuto::inst()->isStopping())
            break;
        // A backlog (a file that came at once) is read on a thread of its
        // own while the hands read are written here.
        if (lookAhead && ahead && !ahead->reading() && readsAhead(info))
            ahead->resume();
        lookAhead = false;
        if (ahead && ahead->pending()) {
            std::unique_ptr<LiveReadAhead::record> taken = ahead->next();
            step += std::max(0, taken->lines - 1);
            lookAhead = taken->handover;
            if (!takeRecord(info, std::move(taken), imported, errors, duplicates, stop))
                return;
            if (!ahead->pending() && !feeder.canProcessNow())
                break;
            continue;
        }
        feeder.process(parser);
        switch (lineFed(info, imported, errors, duplicates)) {
        case lineStop:
            stop = true;
            break;
        case lineLost:
            return;
        case lineOn:
            break;
        }
        if (!stop && !feeder.canProcessNow())
            break;
    }
    // The thread reading ahead hands the file back before anything else
    // looks at it. Feeding that stopped at a refused hand ends there: what
    // the thread read after it is kept for the next round, where the
    // thread reads on at once. Otherwise its records are taken now.
    if (ahead && ahead->pending()) {
        if (stop && !ImportAuto::inst()->isStopping()) {
            // What the feeding said goes to the log while the thread reads
            // on: it stops only for the round's end.
            if (m_gathered)
                sayGathered(*m_gathered);
            ahead->park();
        } else if (!takeRecordsAhead(info, imported, errors, duplicates)) {
            return;
        }
    }
    // The rest of a file whose feeding stopped early (a refused hand, the
    // steps of a call used up) is fed in the next round, at once, the hands
    // held back still waiting for the ones after them.
    if (!ImportAuto::inst()->isStopping() && (feeder.canProcessNow() || (ahead && ahead->pending()))) {
        m_moreToFeed = true;
        return;
    }
    // What was held back goes now: the file's last hand may still be
    // unfinished.
    try {
        writer.holdBack(false);
        writer.writeHeld();
        takeOutcome(info, 1, imported, errors, duplicates);
    } catch (const ConnectionLostException& e) {
        connectionLost(info, wxString::FromUTF8(e.what()));
    }
}

bool AutoImporter::takeRecordsAhead(feeder_info& info, int& imported, int& errors, int& duplicates)
{
    LiveReadAhead* ahead = info.ahead.get();
    if (!ahead)
        return true;
    ahead->pause();
    while (ahead->pending()) {
        bool ignored = false;
        if (!takeRecord(info, ahead->next(), imported, errors, duplicates, ignored))
            return false;
    }
    return true;
}

bool AutoImporter::readsAhead(feeder_info& info)
{
    return info.import->takesParsedHands() && info.feeder->readsAgain() &&
           info.feeder->textAhead() >= kReadAheadFrom && !info.feeder->atLastHand();
}

AutoImporter::line_end_e AutoImporter::lineFed(feeder_info& info, int& imported, int& errors, int& duplicates)
{
    HandHistoryFeeder& feeder = *info.feeder;
    HandHistory& parser = *info.history;
    HandHistoryDatabase& hand = *info.hand;
    ImportWriter& writer = *info.import;
    // Hands the feeder could not pass on: reported as not stored, with
    // the feeder's reason; the parser's hand in progress goes on. (The
    // site's name is looked up only for a message: this runs per line.)
    for (const wxString& reason : feeder.takeSkippedHands())
        addMessage(shownSite(parser) + ": Hand not stored. Reason: " + reason, status_info);
    // What the feeder did with its file (read again from its start).
    for (const wxString& notice : feeder.takeNotices())
        addMessage(shownSite(parser) + ": " + notice, status_info);
    // Every problem of the step counts: a line may refuse one hand and
    // begin the next, which the hand model then keeps.
    const std::vector<ParserProblems::problem> problems = info.problems->take();
    if (!problems.empty()) {
        sayProblems(shownSite(parser), hand.accessHandInfo().hand_no, problems, hand.getHistoryText(), errors);
        if (hand.hasError() || hand.hasWarning())
            hand.reset(false, false);
        return lineStop;
    }

    try {
        wxString err;
        // A hand with more of the file's hands behind it is held back
        // and written with them (a large file that came at once): the
        // file can be read again should they be lost with the
        // connection.
        writer.holdBack(feeder.readsAgain() && !feeder.atLastHand());
        const int written = writer.process(err);
        takeOutcome(info, written, imported, errors, duplicates);
    } catch (const ConnectionLostException& e) {
        connectionLost(info, wxString::FromUTF8(e.what()));
        return lineLost;
    }
    return lineOn;
}

void AutoImporter::sayProblems(const wxString& site, const wxString& handNo,
                               const std::vector<ParserProblems::problem>& problems, const wxString& historyText,
                               int& errors)
{
    for (const ParserProblems::problem& p : problems) {
        if (p.warning) {
            addMessage(handProblem(site, ": Warning: ", p.text, handNo), status_info);
        } else {
            addMessage(handProblem(site, ": Error: ", p.text, handNo), status_error);
            ++errors;
        }
    }
    // The messages first, then the hand's text as the file had it, in the
    // daily log.
    if (m_gathered)
        sayGathered(*m_gathered);
    appendToLog(HandHistoryDatabase::plainHistoryText(historyText));
}

bool AutoImporter::takeRecord(feeder_info& info, std::unique_ptr<LiveReadAhead::record> taken, int& imported,
                              int& errors, int& duplicates, bool& stop)
{
    LiveReadAhead::record& read = *taken;
    if (read.handover) {
        // The file is the feed loop's again; the line the thread stopped
        // after is taken as one fed here.
        if (read.failure)
            std::rethrow_exception(read.failure);
        if (!read.lineFed)
            return true;
        const line_end_e end = lineFed(info, imported, errors, duplicates);
        stop = stop || end == lineStop;
        return end != lineLost;
    }
    const wxString site = shownSite(read.siteId, read.siteName);
    for (const wxString& reason : read.skipped)
        addMessage(site + ": Hand not stored. Reason: " + reason, status_info);
    for (const wxString& notice : read.notices)
        addMessage(site + ": " + notice, status_info);
    // A hand whose analysis failed is said as a line that failed.
    if (read.failed)
        addMessage((read.text.empty() ? wxString("Unknown Exception.") : read.text) + " " + read.progress,
                   status_error);
    // A hand refused or warned of ends the feeding, as lineFed's does.
    if (!read.problems.empty()) {
        sayProblems(site, read.handNo, read.problems, read.historyText, errors);
        stop = true;
        return true;
    }
    told_hand current;
    current.site = site;
    if (read.hand) {
        current.handNo = read.hand->hand.hand_no;
        current.table = read.hand->hand.table_name;
        current.zoom = read.hand->hand.ignore_in_hud;
    }
    try {
        int written = 1;
        if (read.hand) {
            wxString err;
            info.import->holdBack(true);
            written = info.import->processParsed(read.hand, err);
        }
        takeOutcome(info, written, imported, errors, duplicates, &current);
    } catch (const ConnectionLostException& e) {
        // Hands held back went with the connection: what the thread read
        // after them is dropped, the file being read again from its start.
        if (info.import->takeHeldLoss()) {
            info.ahead->drop();
            readAgainOnceBack(info, wxString::FromUTF8(e.what()), site, read.progress);
            return false;
        }
        addMessage(site + ": " + wxString::FromUTF8(e.what()) + " " + read.progress, status_error);
    } catch (const std::exception& e) {
        addMessage(wxString::FromUTF8(e.what()) + " " + read.progress, status_error);
    } catch (...) {
        addMessage("Unknown Exception. " + read.progress, status_error);
    }
    info.ahead->giveBack(std::move(taken));
    return true;
}

void AutoImporter::takeOutcome(feeder_info& info, int written, int& imported, int& errors, int& duplicates,
                               const told_hand* ahead)
{
    HandHistoryFeeder& feeder = *info.feeder;
    HandHistoryDatabase& hand = *info.hand;
    // A hand read ahead is neither for the HUD only nor of a tournament:
    // the hand model, which the thread reading ahead has, is not asked.
    if (!ahead) {
        if (written == 6) {
            addMessage(shownSite(*info.history) + ": Hand observed but not imported (#" +
                           hand.accessHandInfo().hand_no + ") from " + hand.accessHandInfo().table_name,
                       status_info);
            importHandToTracking(hand);
        }
        // A hand taken (written, held back or found stored) is looked at for
        // its tournament's end while the hand model holds it.
        if (written == 2)
            updateDetectQueue(info);
    }
    // Asked for every line: nothing more to do while the writer has no
    // result.
    wxString first;
    int result = info.import->checkResults(first);
    if (result == 1)
        return;
    const wxString site = ahead ? ahead->site : shownSite(*info.history);
    // Read after the writer's step, which may have moved on to the next hand.
    const wxString handNo = ahead ? ahead->handNo : hand.accessHandInfo().hand_no;
    const wxString table = ahead ? ahead->table : hand.accessHandInfo().table_name;
    // Only the hand model's hand can be the file's last, handed to the HUD.
    const auto atLastHand = [&] { return !ahead && feeder.atLastHand(); };
    // Every result the writer has: hands held back are told together, each
    // with its own number and table; a result the writer names no hand of
    // is the hand model's.
    bool told = false;
    GatheredMessages said(*this);
    for (wxString err = first; result != 1; result = info.import->checkResults(err)) {
        wxString resultNo, resultTable;
        if (!info.import->resultHand(resultNo, resultTable)) {
            resultNo = handNo;
            resultTable = table;
        }
        const bool current = resultNo == handNo;
        switch (result) {
        case 2: {
            if (current && atLastHand())
                importHandToTracking(hand);
            ++imported;
            const bool zoom = current && (ahead ? ahead->zoom : hand.accessHandInfo().ignore_in_hud);
            addMessage(site + ": " + (zoom ? "Zoom Hand Imported" : "Hand Imported") + " (#" + resultNo + ") from " +
                           resultTable,
                       status_info);
            told = true;
            break;
        }
        case 3: {
            // An error that names its hand ("Hand #N: reason", an earlier hand
            // of the file) is said of that hand.
            wxString named = handNo, reason = err, rest;
            if (err.StartsWith("Hand #", &rest) && rest.Contains(": ")) {
                named = rest.BeforeFirst(':');
                reason = rest.AfterFirst(':').Trim(false);
            }
            addMessage(site + ": Unable to import hand (#" + named + "). Reason: " + reason, status_error);
            ++errors;
            told = true;
            break;
        }
        case 4:
            if (current && atLastHand())
                importHandToTracking(hand);
            ++duplicates;
            told = true;
            break;
        default:
            break;
        }
    }
    if (told && atLastHand())
        wxMilliSleep(1);
}

void AutoImporter::connectionLost(feeder_info& info, const wxString& what)
{
    const wxString site = shownSite(*info.history);
    // Hands held back went with the connection: the file is read again
    // from its start once the database is back.
    if (info.import->takeHeldLoss()) {
        readAgainOnceBack(info, what, site, info.feeder->getInfoProgress());
        return;
    }
    const wxString loss = site + ": " + what + " " + info.feeder->getInfoProgress();
    const wxString handNo = info.hand->accessHandInfo().hand_no;
    switch (info.import->lostHand()) {
    case ImportWriter::lostNone:
        addMessage(loss, status_error);
        return;
    case ImportWriter::lostUnstored:
        addMessage(loss + ": hand #" + handNo + " was not stored; it is stored once the database can be reached again.",
                   status_error);
        break;
    case ImportWriter::lostUnanswered:
        addMessage(loss + ": whether hand #" + handNo +
                       " was stored is not known (its COMMIT was not answered); it is stored once the database can "
                       "be reached again, unless it was.",
                   status_error);
        break;
    }
    awayFrom(site);
}

void AutoImporter::readAgainOnceBack(feeder_info& info, const wxString& what, const wxString& site,
                                     const wxString& progress)
{
    // What was read ahead comes again with the rest.
    if (info.ahead)
        info.ahead->drop();
    m_readAgain.push_back(info);
    addMessage(site + ": " + what + " " + progress +
                   ": the hands read and not stored are read again once the database can be reached.",
               status_error);
    awayFrom(site);
}

void AutoImporter::awayFrom(const wxString& site)
{
    // Nothing more is read until the hands kept are stored: the files keep
    // what the client writes meanwhile.
    if (!m_databaseAway) {
        m_databaseAway = true;
        m_awaySite = site;
        m_retry = retry_wait();
        addMessage(site + ": The database cannot be reached: auto-import goes on when it can, beginning with the "
                          "hands it has read and not stored.",
                   status_info);
    }
    m_retry.failed();
}

bool AutoImporter::databaseBack(int& imported, int& errors, int& duplicates)
{
    if (!m_retry.due())
        return false;
    for (int i = 0; i < m_feeders.getSize(); ++i) {
        feeder_info info = m_feeders.access(i);
        if (info.import->lostHand() == ImportWriter::lostNone)
            continue;
        const wxString site = shownSite(*info.history);
        try {
            wxString err;
            const int written = info.import->writeLostHand(err);
            if (m_databaseAway) {
                m_databaseAway = false;
                addMessage(m_awaySite + ": The database can be reached again: auto-import goes on.", status_info);
            }
            takeOutcome(info, written, imported, errors, duplicates);
        } catch (const ConnectionLostException& e) {
            logMessage("AutoImporter", "The database still cannot be reached: " + wxString::FromUTF8(e.what()));
            awayFrom(site);
            return false;
        } catch (const std::exception& e) {
            addMessage(site + ": Unable to import hand (#" + info.hand->accessHandInfo().hand_no +
                           "). Reason: " + wxString::FromUTF8(e.what()),
                       status_error);
            ++errors;
        }
    }
    if (m_databaseAway) {
        m_databaseAway = false;
        addMessage(m_awaySite + ": The database can be reached again: auto-import goes on.", status_info);
    }
    // Writing the kept hands may have found the held ones lost once more:
    // the file is read again all the same, once.
    std::vector<feeder_info> again;
    again.swap(m_readAgain);
    for (feeder_info& info : again) {
        info.import->takeHeldLoss();
        if (info.feeder->readAgain("lost hands it held with the database connection")) {
            // The hand being read comes again whole with the rest: the
            // reader begins afresh.
            info.history->dropOpenHand();
            try {
                info.history->reset();
            } catch (const std::exception& e) {
                logMessage("AutoImporter", "The reader could not begin afresh: " + wxString::FromUTF8(e.what()));
            }
            info.hand->reset(false, false);
        }
    }
    return true;
}

void AutoImporter::giveUpLostHands(int& imported, int& errors, int& duplicates)
{
    if (!m_databaseAway)
        return;
    m_retry.at = std::chrono::steady_clock::now();
    if (databaseBack(imported, errors, duplicates))
        return;
    for (int i = 0; i < m_feeders.getSize(); ++i) {
        feeder_info& info = m_feeders.access(i);
        const ImportWriter::lost_hand_e lost = info.import->lostHand();
        if (lost == ImportWriter::lostNone)
            continue;
        const wxString site = shownSite(*info.history);
        const wxString handNo = info.hand->accessHandInfo().hand_no;
        keepFileOf(info);
        if (lost == ImportWriter::lostUnstored) {
            // Its text goes to the daily log, as a refused hand's does.
            addMessage(site + ": Unable to import hand (#" + handNo + "). Reason: " + ImportWriter::kUnreached,
                       status_error);
            appendToLog(HandHistoryDatabase::plainHistoryText(info.hand->getHistoryText()));
            ++errors;
        }
    }
    addMessage(m_awaySite + ": Auto-import stopped while the database could not be reached: what the client wrote "
                            "since is read at the next start.",
               status_info);
}

void AutoImporter::keepFileOf(feeder_info& info)
{
    if (HandHistoryFeederText* text = dynamic_cast<HandHistoryFeederText*>(info.feeder.get())) {
        text->moveProcessed(false);
        text->removeProcessed(false);
    }
}

void AutoImporter::reportFileError(feeder_info& info)
{
    const wxString error = info.feeder->getFileError();
    if (error.empty() || error == info.fileErrorSaid)
        return;
    info.fileErrorSaid = error;
    addMessage(shownSite(*info.history) + ": " + info.feeder->getFileName() + ": " + error, status_error);
}

void AutoImporter::reportHandsInDoubt(feeder_info& info)
{
    const int doubt = info.import->handsInDoubt();
    if (doubt <= info.doubtReported)
        return;
    addMessage(shownSite(*info.history) + ": Warning: " + ImportWriter::inDoubtText(doubt - info.doubtReported),
               status_info);
    info.doubtReported = doubt;
}

void AutoImporter::updateDetectQueue(feeder_info& info)
{
    HandHistoryDatabase& hand = *info.hand;
    const HandHistoryDatabase::hand_info& h = hand.accessHandInfo();
    const wxString site = shownSite(*info.history);
    if (hand.tourneyEnded() && ImportOptions::autoTourneyDetect()) {
        bool queued = false;
        for (int i = 0; i < m_detectQueue.getSize() && !queued; ++i) {
            const detect_info& d = m_detectQueue.access(i);
            queued = d.siteId == h.site_id && d.tourneyNo == h.tourney_no && d.game == h.game;
        }
        if (!queued) {
            detect_info d;
            d.site = site;
            d.siteId = h.site_id;
            d.tourneyNo = h.tourney_no;
            d.game = h.game;
            d.fileName = info.feeder->getFileName();
            d.queued = wxDateTime::Now();
            m_detectQueue.append(d);
            logMessage("AutoImporter", site + ": #" + h.hand_no + " from " + h.table_name + " added T#" + h.tourney_no);
        }
    }
    if (hand.tourneyContinued() && hand.heroExists()) {
        for (int i = 0; i < m_detectQueue.getSize(); ++i) {
            const detect_info& d = m_detectQueue.access(i);
            if (d.site == site && d.siteId == h.site_id && d.tourneyNo == h.tourney_no && d.game == h.game) {
                m_detectQueue.remove(i);
                logMessage("AutoImporter",
                           site + ": #" + h.hand_no + " from " + h.table_name + " removed T#" + h.tourney_no);
                break;
            }
        }
    }
}

void AutoImporter::process(int& imported, int& errors, int& duplicates)
{
    // While the database cannot be reached nothing is read: what was read
    // and not stored waits with its writer, the rest in the files.
    if (m_databaseAway && !databaseBack(imported, errors, duplicates)) {
        m_feederIndex = 0;
        return;
    }
    if (m_feederIndex == 0)
        takeNewFeeders(); // an exception here ends the worker's loop
    if (m_feederIndex < m_feeders.getSize()) {
        feeder_info info = m_feeders.access(m_feederIndex);
        // Records read ahead and kept wait for their file's turn even once
        // it is read through.
        if (!info.feeder->isComplete() || (info.ahead && info.ahead->pending())) {
            try {
                feed(info, imported, errors, duplicates);
            } catch (const std::exception& e) {
                addMessage(wxString::FromUTF8(e.what()) + " " + info.feeder->getInfoProgress(), status_error);
            } catch (...) {
                addMessage("Unknown Exception. " + info.feeder->getInfoProgress(), status_error);
            }
            reportHandsInDoubt(m_feeders.access(m_feederIndex));
            reportFileError(m_feeders.access(m_feederIndex));
        }
    }
    ++m_feederIndex;
    if (m_feederIndex >= m_feeders.getSize()) {
        m_feederIndex = 0;
        if (m_detectQueue.getSize() > 0)
            processDetectQueue();
    }
}

bool AutoImporter::processRound(int& imported, int& errors, int& duplicates, int boundMs)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
    m_moreToFeed = false;
    do
        process(imported, errors, duplicates);
    while (m_feederIndex != 0 && !ImportAuto::inst()->isStopping() && std::chrono::steady_clock::now() < until);
    return m_feederIndex != 0 || m_moreToFeed;
}

void AutoImporter::end()
{
    int imported = 0, errors = 0, duplicates = 0;
    end(imported, errors, duplicates);
}

void AutoImporter::end(int& imported, int& errors, int& duplicates)
{
    // Every feeder's writer ends, and the importer stops, even when the
    // database went away: its failures are reported, never thrown (a
    // destructor ends the importer too).
    auto guarded = [this](const wxString& what, auto&& step) {
        try {
            step();
        } catch (const std::exception& e) {
            addMessage(what + wxString::FromUTF8(e.what()), status_error);
        } catch (...) {
            addMessage(what + "Unknown exception.", status_error);
        }
    };
    guarded("Unable to store the hands kept for the database. Reason: ",
            [&] { giveUpLostHands(imported, errors, duplicates); });
    // Records read ahead and kept are taken before the writers end; while
    // the database cannot be reached they go, and their file is read again
    // at the next start.
    for (int i = 0; i < m_feeders.getSize(); ++i) {
        feeder_info& info = m_feeders.access(i);
        if (!info.ahead || !info.ahead->pending())
            continue;
        if (m_databaseAway) {
            info.ahead->drop();
            keepFileOf(info);
            continue;
        }
        guarded("Unable to end the import of a file. Reason: ",
                [&] { takeRecordsAhead(info, imported, errors, duplicates); });
    }
    logMessage("AutoImport", wxString::Format("Ending %d feeders.", m_feeders.getSize()));
    for (int i = 0; i < m_feeders.getSize(); ++i) {
        guarded("Unable to end the import of a file. Reason: ", [&] {
            wxString err;
            if (!m_feeders.access(i).import->processEnd(err) && !err.empty())
                logMessage("AutoImport", "Ending a feeder: " + err);
            if (m_feeders.access(i).import->handsInDoubt() > 0)
                keepFileOf(m_feeders.access(i));
            // Hands still held back are written by the end: counted too.
            takeOutcome(m_feeders.access(i), 1, imported, errors, duplicates);
        });
        guarded("Unable to end the import of a file. Reason: ", [&] { reportHandsInDoubt(m_feeders.access(i)); });
        wxMilliSleep(1);
    }
    // The files to read again once the database was back are not read now:
    // they stay for the next start.
    for (feeder_info& info : m_readAgain)
        keepFileOf(info);
    m_readAgain.clear();
    logMessage("AutoImport", "Draining Tourney Queue.");
    guarded("Unable to detect tournaments. Reason: ", [&] { drainDetectQueue(); });
    logMessage("AutoImport", "Stopping Importer.");
    guarded("Unable to stop the importer. Reason: ", [&] { stop(); });
    m_running = false;
}

void AutoImporter::setupWizardStop()
{
    stop();
    m_running = false;
}

void AutoImporter::sayGathered(std::vector<std::pair<wxString, status_type_e>>& messages)
{
    if (messages.empty())
        return;
    Array<wxString> texts;
    Array<ImportAuto::status_type_e> types;
    wxString lines;
    const wxString when = wxFormatDateTime(wxDateTime::Now(), "datetimes");
    for (const auto& message : messages) {
        texts.append(message.first);
        types.append(message.second == status_info ? ImportAuto::status_info : ImportAuto::status_error);
        lines += when + (message.second == status_info ? ": Info: " : ": Error: ") + message.first + "\n";
    }
    messages.clear();
    ImportAuto::inst()->addMessages(texts, types);
    wxMutexLocker lock(logLock());
    for (int i = 0; i < texts.getSize(); ++i)
        logMessage("ImportAuto", "Adding message: " + texts.access(i));
    appendToLog(lines);
}

void AutoImporter::addMessage(wxString text, status_type_e type)
{
    if (type != status_info && type != status_error)
        return;
    if (m_gathered) {
        m_gathered->emplace_back(text, type);
        return;
    }
    ImportAuto::inst()->addMessage(text, type == status_info ? ImportAuto::status_info : ImportAuto::status_error);
    wxString line = wxFormatDateTime(wxDateTime::Now(), "datetimes") + (type == status_info ? ": Info: " : ": Error: ") +
                    text + "\n";
    wxMutexLocker lock(logLock());
    logMessage("ImportAuto", "Adding message: " + text);
    appendToLog(line);
}

void AutoImporter::appendToLog(const wxString& text)
{
    wxMutexLocker lock(logLock());
    const wxScopedCharBuffer bytes = text.utf8_str();
    keptLog().append(getLogFileName(), bytes.data(), bytes.length());
}

wxString AutoImporter::getLogFileName()
{
    wxDateTime now = wxDateTime::Now();
    return vlxUserDataDir() +
           wxString::Format("/Logs/AutoImport_%04d%02d%02d.log", now.GetYear(), now.GetMonth() + 1, now.GetDay());
}

wxString AutoImporter::getFeederFileName(HandHistory* parser)
{
    for (int i = 0; i < m_feeders.getSize(); ++i) {
        feeder_info& info = m_feeders.access(i);
        if (info.history.get() == parser)
            return info.feeder->getFileName();
    }
    return wxString();
}

void AutoImporter::getNextStatusMessage(wxString& text, status_type_e& type)
{
    if (m_messages.getSize() == 0)
        return;
    wxString entry = m_messages.access(0);
    m_messages.remove(0);
    if (entry.StartsWith("I:"))
        type = status_info;
    else if (entry.StartsWith("E:"))
        type = status_error;
    text = entry.Mid(2);
}

void AutoImporter::processDetectQueue()
{
    wxDateTime now = wxDateTime::Now();
    for (int i = 0; i < m_detectQueue.getSize(); ++i) {
        detect_info info = m_detectQueue.access(i);
        if ((now - info.queued).GetSeconds().ToLong() >= g_detectDelaySeconds.load()) {
            m_detectQueue.remove(i);
            processDetect(info);
            return;
        }
    }
}

void AutoImporter::drainDetectQueue()
{
    for (int i = 0; i < m_detectQueue.getSize(); ++i)
        processDetect(m_detectQueue.access(i));
    m_detectQueue = Array<detect_info>();
}

void AutoImporter::processDetect(const detect_info& info)
{
    if (!ImportOptions::autoTourneyDetect())
        return;
    addMessage(info.site + ": Processing Tournament #" + info.tourneyNo + ".", status_info);
    logMessage("AutoImporter", info.site + ": Tournament Detect for T#" + info.tourneyNo);
    wxString err;
    SmartPointer<Connection> connection = ConnectionManager::inst()->getConnection(m_playedDatabase, err, true);
    if (connection.isNull()) {
        logMessage(" AutoImporter::processDetect", "Unable to get database connection");
        return;
    }
    const wxString why = importDetectTourney(connection, info.siteId, info.tourneyNo, info.game, info.fileName,
                                             ImportOptions::overwriteTournamentSummaryAutoImp());
    if (!why.empty())
        addMessage(info.site + ": Tournament #" + info.tourneyNo + " was not detected: " + why + ".", status_info);
}
