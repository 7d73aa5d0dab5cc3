/*
 * Keeps one detection on a thread owned by the object: start launches it, collect picks up the
 * outcome, and the destructor joins whatever is left. The atomic flag marks the moment the result
 * texts are ready, while a mutex guards the process-wide test runner.
 */
#include "Tournaments/TourneyDetectWorker.h"

#include <mutex>

namespace {

std::mutex g_runnerLock;
TourneyDetectWorker::Runner g_runner;

TourneyDetectWorker::Runner runner()
{
    std::lock_guard<std::mutex> guard(g_runnerLock);
    return g_runner;
}

} // namespace

void TourneyDetectWorker::setRunnerForTests(Runner runner)
{
    std::lock_guard<std::mutex> guard(g_runnerLock);
    g_runner = std::move(runner);
}

TourneyDetectWorker::TourneyDetectWorker(SmartPointer<Connection> connection)
{
    m_detect.setConn(connection);
}

TourneyDetectWorker::~TourneyDetectWorker()
{
    if (m_thread.joinable())
        m_thread.join();
}

bool TourneyDetectWorker::start(const Job& job)
{
    // A finished thread stays joinable until collect joins it, so an uncollected result also
    // blocks a new start.
    if (m_thread.joinable())
        return false;
    m_done = false;
    m_error.clear();
    m_description.clear();
    // Copied before the thread starts, so a later setRunnerForTests does not affect this run.
    Runner test = runner();
    m_thread = std::thread([this, job, test] {
        wxString description;
        wxString error;
        if (test)
            error = test(job, description);
        else
            error = m_detect.execute(job.tourneyId, job.siteId, job.game, false, description, job.saveType,
                                     job.saveResults, job.overwriteType);
        // The texts are handed over whole: the caller reads them only after
        // the flag and the join.
        m_error = error;
        m_description = description;
        m_done = true;
    });
    return true;
}

bool TourneyDetectWorker::collect(wxString& error, wxString& description)
{
    if (!m_thread.joinable() || !m_done)
        return false;
    m_thread.join();
    error = m_error;
    description = m_description;
    return true;
}
