#include "Import/LiveReadAhead.h"

#include "HandModel/HandHistory.h"
#include "HandModel/HandHistoryDatabase.h"
#include "Import/HandHistoryFeeder.h"

#include <system_error>

LiveReadAhead::LiveReadAhead(HandHistoryFeeder& feeder, HandHistory& parser, HandHistoryDatabase& model,
                             ParserProblems& problems, std::function<bool()> stopping)
    : m_feeder(feeder), m_parser(parser), m_model(model), m_problems(problems), m_stopping(std::move(stopping))
{
}

LiveReadAhead::~LiveReadAhead()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_end = true;
    }
    m_wake.notify_all();
    m_room.notify_all();
    if (m_thread.joinable())
        m_thread.join();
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

std::unique_ptr<LiveReadAhead::record> LiveReadAhead::next()
{
    if (m_taken.empty()) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_waitingForRecord = true;
        m_ready.wait(lock, [this] { return !m_queue.empty(); });
        m_waitingForRecord = false;
        m_taken.swap(m_queue);
        if (m_waitingForRoom)
            m_room.notify_one();
    }
    std::unique_ptr<record> step = std::move(m_taken.front());
    m_taken.pop_front();
    if (step->handover)
        m_reading = false;
    return step;
}

void LiveReadAhead::drop()
{
    if (!m_reading)
        return;
    pause();
    bool lineFed = false;
    while (m_reading)
        lineFed = next()->lineFed;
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
        // A problem, or a hand the writer does not hold back as it is: the
        // line's outcome is left for the feed loop.
        if (!m_problems.empty() || (m_model.handEnded() && !holdsAsItIs())) {
            step->lineFed = true;
            break;
        }
        if (m_model.handEnded()) {
            m_model.isHandComplete();
            step->hand = importParsedHand(m_model);
        }
        step->skipped = m_feeder.takeSkippedHands();
        step->notices = m_feeder.takeNotices();
        const bool more = m_feeder.canProcessNow();
        if (step->hand || !step->skipped.empty() || !step->notices.empty()) {
            step->siteId = m_parser.getPokerSiteID();
            step->siteName = m_parser.getPokerSite();
            step->progress = m_feeder.getInfoProgress();
            push(std::move(step));
            step = std::make_unique<record>();
        }
        if (!more)
            break;
    }
    step->handover = true;
    push(std::move(step));
}

void LiveReadAhead::push(std::unique_ptr<record> step)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_waitingForRoom = true;
    m_room.wait(lock, [this] { return m_queue.size() < size_t(kAhead) || m_end; });
    m_waitingForRoom = false;
    // Once told to end, nobody takes records any more.
    if (m_end)
        return;
    m_queue.push_back(std::move(step));
    if (m_waitingForRecord)
        m_ready.notify_one();
}
