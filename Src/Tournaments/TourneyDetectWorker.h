// Runs one tournament detection at a time on a thread of its own, so that a
// window can poll for the outcome instead of waiting: a large tournament
// replays thousands of hands. The detector and its connection belong to the
// worker; the connection must not be bound to the caller's thread (the
// pool's unshared connection).
#pragma once

#include "Database/Connection.h"
#include "Tournaments/TourneyDetect.h"

#include <wx/string.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class TourneyDetectWorker
{
public:
    struct Job
    {
        int tourneyId = 0;
        int siteId = 0;
        wxString game;
        bool saveType = false;
        bool saveResults = false;
        bool overwriteType = false;
    };

    explicit TourneyDetectWorker(SmartPointer<Connection> connection);
    // Waits for a detection still running.
    ~TourneyDetectWorker();
    TourneyDetectWorker(const TourneyDetectWorker&) = delete;
    TourneyDetectWorker& operator=(const TourneyDetectWorker&) = delete;

    // Starts the detection; false while one is running.
    bool start(const Job& job);
    // True while a started detection has not been collected.
    bool busy() const { return m_thread.joinable(); }
    // Collects the started detection once it ended: its error ("" when it ran
    // to its end) and the stored table type ("" when none was stored). False
    // while it still runs or when none was started.
    bool collect(wxString& error, wxString& description);

    // Tests: runs in place of the detector's execute, on the worker thread.
    using Runner = std::function<wxString(const Job& job, wxString& description)>;
    static void setRunnerForTests(Runner runner);

private:
    TourneyDetect m_detect;
    std::thread m_thread;
    std::atomic<bool> m_done{false};
    wxString m_error;
    wxString m_description;
};
