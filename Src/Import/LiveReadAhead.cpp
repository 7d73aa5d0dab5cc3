#include "Import/LiveReadAhead.h"

#include "HandModel/HandHistory.h"
#include "HandModel/HandHistoryDatabase.h"
#include "Import/HandHistoryFeeder.h"

#include <system_error>

namespace {

std::mutex g_analysedHookLock;
std::function<void(const ImportParsedHand&, bool)> g_analysedHook;

} // namespace

void LiveReadAhead::setAnalysedHookForTests(std::function<void(const ImportParsedHand& hand, bool byReader)> hook)
{
    std::lock_guard<std::mutex> lock(g_analysedHookLock);
    g_analysedHook = std::move(hook);
}

LiveReadAhead::LiveReadAhead(HandHistoryFeeder& feeder, HandHistory& parser, HandHistoryDatabase& model,
                             ParserProblems& problems, std::function<bool()> stopping)
    : m_feeder(feeder), m_parser(parser), m_model(model), m_problems(problems), m_stopping(std::move(stopping))
{
    std::function<void(const ImportParsedHand&, bool)> hook;
    {
        std::lock_guard<std::mutex> lock(g_analysedHookLock);
        hook = g_analysedHook;
    }
    if (hook)
        m_queue.tellAnalysed(
            [this, hook](const record& step) { hook(*step.hand, std::this_thread::get_id() == m_readerId); });
}

LiveReadAhead::~LiveReadAhead()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_end = true;
    }
    m_wake.notify_all();
    m_room.notify_all();
    m_pushed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    if (m_analyst.joinable())
        m_analyst.join();
}

bool LiveReadAhead::resume()
{
    if (m_reading)
        return true;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_go = true;
        m_pause = false;
    }
    if (!m_thread.joinable()) {
        // Without an analyst the reading thread analyses the hands itself.
        if (!m_analyst.joinable()) {
            try {
                m_analyst = std::thread(
                    [this] { m_queue.analyseUntil(m_mutex, m_pushed, m_ready, [this] { return m_end; }); });
                m_analysing = true;
            } catch (const std::system_error&) {
            }
        }
        try {
            m_thread = std::thread([this] { run(); });
        } catch (const std::system_error&) {
            // No thread to be had: the feed loop reads the file itself.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_go = false;
            return false;
        }
    } else {
        m_wake.notify_one();
    }
    m_reading = true;
    return true;
}

void LiveReadAhead::pause()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pause = true;
}

bool LiveReadAhead::analyseRun(std::unique_lock<std::mutex>& lock)
{
    return !m_end && m_queue.analyseRun(lock, m_ready);
}

void LiveReadAhead::fetch()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_queue.ready() == 0) {
        // Records that wait for an analysis nobody has begun are analysed
        // here rather than waited for.
        analyseRun(lock);
        m_waitingForRecord = true;
        m_ready.wait(lock, [this] { return m_queue.ready() > 0; });
        m_waitingForRecord = false;
    }
    while (m_queue.ready() > 0)
        m_taken.push_back(m_queue.take());
    if (m_waitingForRoom)
        m_room.notify_one();
}

std::unique_ptr<LiveReadAhead::record> LiveReadAhead::next()
{
    if (m_taken.empty())
        fetch();
    std::unique_ptr<record> step = std::move(m_taken.front());
    m_taken.pop_front();
    if (step->handover)
        m_reading = false;
    return step;
}

void LiveReadAhead::park()
{
    if (!m_reading)
        return;
    pause();
    while (m_taken.empty() || !m_taken.back()->handover)
        fetch();
    // A handover after a line whose outcome is left in the objects, or
    // with a failure to tell, is taken in its turn; any other one only
    // counted lines.
    const record& last = *m_taken.back();
    if (!last.lineFed && !last.failure) {
        m_taken.pop_back();
        m_reading = false;
    }
}

void LiveReadAhead::drop()
{
    bool lineFed = false;
    if (m_reading) {
        pause();
        while (m_reading)
            lineFed = next()->lineFed;
    }
    m_taken.clear();
    // What the line the thread stopped after left untaken goes too: the
    // text comes again.
    if (lineFed) {
        m_feeder.takeSkippedHands();
        m_feeder.takeNotices();
        m_problems.take();
        m_model.isHandComplete();
    }
}

void LiveReadAhead::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_readerId = std::this_thread::get_id();
    for (;;) {
        m_wake.wait(lock, [this] { return m_go || m_end; });
        if (m_end)
            return;
        m_go = false;
        lock.unlock();
        readOn();
        lock.lock();
    }
}

bool LiveReadAhead::holdsAsItIs() const
{
    const HandHistoryDatabase::hand_info& hand = m_model.accessHandInfo();
    return !m_model.isTourneySummary() && hand.should_import && hand.table_type != L"Tournament" &&
           !m_model.tourneyEnded() && !m_model.tourneyContinued() && !m_model.hasError() && !m_model.hasWarning() &&
           m_feeder.readsAgain() && !m_feeder.atLastHand();
}

void LiveReadAhead::readOn()
{
    m_model.analyseLater(m_analysing);
    auto step = std::make_unique<record>();
    for (;;) {
        bool stop;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            stop = m_pause || m_end;
        }
        if (stop || m_stopping())
            break;
        try {
            m_feeder.process(m_parser);
        } catch (...) {
            step->failure = std::current_exception();
            break;
        }
        ++step->lines;
        if (!m_problems.empty()) {
            // Taken as the feed loop takes a line with a problem: nothing of
            // the hand is written, and a hand refused or warned of leaves
            // the model.
            step->problems = m_problems.take();
            step->handNo = m_model.accessHandInfo().hand_no;
            step->historyText = m_model.getHistoryText();
            if (m_model.hasError() || m_model.hasWarning())
                m_model.reset(false, false);
        } else if (m_model.handEnded() && !holdsAsItIs()) {
            // A hand the writer does not hold back as it is: the line's
            // outcome is left for the feed loop.
            step->lineFed = true;
            break;
        } else if (m_model.handEnded()) {
            m_model.isHandComplete();
            step->hand = importParsedHand(m_model);
        }
        step->skipped = m_feeder.takeSkippedHands();
        step->notices = m_feeder.takeNotices();
        const bool more = m_feeder.canProcessNow();
        if (step->hand || !step->problems.empty() || !step->skipped.empty() || !step->notices.empty()) {
            step->siteId = m_parser.getPokerSiteID();
            step->siteName = m_parser.getPokerSite();
            step->progress = m_feeder.getInfoProgress();
            push(std::move(step));
            step = std::make_unique<record>();
        }
        if (!more)
            break;
    }
    // The model goes back to the feed loop as the feed loop keeps it: a
    // hand the last line ended is analysed where it is, and the hands after
    // it are analysed as they end.
    m_model.analyseLater(false);
    try {
        m_model.analysePending();
    } catch (...) {
        if (!step->failure)
            step->failure = std::current_exception();
    }
    step->handover = true;
    push(std::move(step));
}

void LiveReadAhead::giveBack(std::unique_ptr<record> done)
{
    if (!m_reading)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_givenBack.push_back(std::move(done));
}

void LiveReadAhead::push(std::unique_ptr<record> step)
{
    // Freed once the lock is let go.
    std::vector<std::unique_ptr<record>> givenBack;
    std::unique_lock<std::mutex> lock(m_mutex);
    givenBack.swap(m_givenBack);
    const auto room = [this] { return m_queue.size() < size_t(kAhead) || m_end; };
    if (!room()) {
        // The feed loop frees room only by taking analysed records: the
        // runs nobody has begun are analysed here meanwhile, and the
        // analyst is woken for the rest before the wait.
        while (!room() && analyseRun(lock)) {
        }
        if (!room()) {
            m_pushed.notify_one();
            m_waitingForRoom = true;
            m_room.wait(lock, room);
            m_waitingForRoom = false;
        }
    }
    // Once told to end, nobody takes records any more.
    if (m_end)
        return;
    // A hand waits for the analyst, which is woken once a run of them waits
    // (or the handover comes behind them), not for each.
    const bool pending = step->hand && step->hand->hand.analysis_pending;
    const bool handover = step->handover;
    if (m_queue.push(std::move(step), pending)) {
        if (m_waitingForRecord)
            m_ready.notify_one();
    } else if (handover || m_queue.size() - m_queue.ready() >= size_t(kAnalyseRun)) {
        m_pushed.notify_one();
    }
}
