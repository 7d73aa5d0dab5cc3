// The modal "Housekeeping..." dialog: runs a list of housekeeping actions on
// a list of databases, each action on a fresh worker thread, one at a time,
// while a 250 ms timer shows the action, the database and the running time,
// moves the gauge, collects the failures and honours a cancel between
// actions. At the end it shows the summary and the failures; with
// close-when-done it then ends by itself (OK), otherwise its button reads
// "Close" (Cancel).
#pragma once

#include "Backup/HouseKeeping.h"
#include "Gui/Shell/WindowBase.h"

#include <wx/thread.h>
#include <wx/timer.h>

#include <atomic>
#include <chrono>
#include <memory>

class wxGauge;
class wxStaticText;

class WindowDialogDatabaseHouseKeepProgress : public WindowDialog
{
public:
    using actions_e = HouseKeeping::actions_e;
    enum { ID_CANCEL = 10622 };

    // One action on one database, on its own joinable thread.
    class Worker : public wxThread
    {
    public:
        Worker(WindowDialogDatabaseHouseKeepProgress* owner, wxString database, actions_e action);
        ExitCode Entry() override;
        bool finished() const { return m_finished; }

        WindowDialogDatabaseHouseKeepProgress* m_owner;
        actions_e m_action;
        wxString m_database;
        // Read only once the thread has ended.
        wxString m_error;

    private:
        std::atomic<bool> m_finished{false};
    };

    WindowDialogDatabaseHouseKeepProgress(wxWindow* parent, Array<wxString> databases, Array<int> actions,
                                          bool closeWhenDone);
    ~WindowDialogDatabaseHouseKeepProgress() override;

    bool canClose(wxString& message, wxString& caption) override;
    void btnCancel(wxCommandEvent& event) override;
    void tmrRefresh(wxTimerEvent& event);

    wxString statusText() const;
    wxString buttonLabel() const;
    bool running() const { return m_timer.IsRunning(); }

private:
    void finish(long long elapsed);
    long long elapsedMs() const;

    bool m_closeWhenDone;
    HouseKeeping::Run m_run;
    std::chrono::steady_clock::time_point m_startTime;
    // The action of the running worker, for the gauge.
    int m_action = 0;
    std::unique_ptr<Worker> m_worker;
    bool m_workerStarted = false;
    wxStaticText* m_txtStatus = nullptr;
    wxTimer m_timer;
    wxGauge* m_gauge = nullptr;
};
