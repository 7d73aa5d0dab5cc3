/*
 * Runs a list of housekeeping actions over a list of databases, one at a time, each in its own
 * joinable thread, while the dialog shows progress. A timer drives it all: tmrRefresh takes the
 * next step from m_run, starts a Worker, updates the display and collects the worker once it has
 * finished. When no step is left, finish stops the timer. A running timer therefore also means
 * that the run is still going, and btnCancel and canClose rely on that.
 */
#include "Gui/DatabaseAdmin/WindowDialogDatabaseHouseKeepProgress.h"

#include "Foundation/Log.h"
#include "Foundation/MessageBox.h"
#include "Foundation/ThreadPool.h"
#include "Gui/DatabaseAdmin/AdminMessages.h"
#include "Gui/Shell/WindowDialogMessage.h"
#include "Statistics/StatManager.h"

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

// ---------------------------------------------------------------------------
// The worker
// ---------------------------------------------------------------------------

WindowDialogDatabaseHouseKeepProgress::Worker::Worker(WindowDialogDatabaseHouseKeepProgress* owner, wxString database,
                                                      actions_e action)
    : wxThread(wxTHREAD_JOINABLE), m_owner(owner), m_action(action), m_database(database)
{
}

// Runs in the worker thread. The error text goes into m_error, which the dialog reads only after
// it has seen m_finished and joined the thread.
wxThread::ExitCode WindowDialogDatabaseHouseKeepProgress::Worker::Entry()
{
    wxThreadInitialize("WindowDialogDatabaseHouseKeepProgress::Worker");
    bool exception = false;
    HouseKeeping::runAction(m_database, m_action, m_error, &exception);
    if (exception)
        wxMessageBoxVL3("An error occurred in the internal thread.\n\nException: " +
                            WindowDialogMessage::escape(m_error == "Unknown exception occurred." ? "Unknown" : m_error),
                        "Fatal Error", wxOK | wxICON_ERROR, nullptr, false, wxOK, 0, "&OK", "&Cancel", "&Yes", "&No");
    // Must come last: once it is set, the dialog collects m_error and deletes this object.
    m_finished = true;
    return 0;
}

// ---------------------------------------------------------------------------
// The dialog
// ---------------------------------------------------------------------------

WindowDialogDatabaseHouseKeepProgress::WindowDialogDatabaseHouseKeepProgress(wxWindow* parent,
                                                                             Array<wxString> databases,
                                                                             Array<int> actions, bool closeWhenDone)
    : WindowDialog(parent, "Housekeeping...", true, false, false, true, false, false),
      m_closeWhenDone(closeWhenDone), m_run(databases, actions), m_startTime(std::chrono::steady_clock::now())
{
    m_txtStatus = new wxStaticText(this, wxID_ANY, "Initializing...");
    m_gauge = new wxGauge(this, wxID_ANY, 100, wxDefaultPosition, wxDefaultSize, wxGA_HORIZONTAL);
    wxButton* cancel = new wxButton(this, ID_CANCEL, "&Cancel");
    wxBoxSizer* main = new wxBoxSizer(wxVERTICAL);
    main->Add(m_txtStatus, 1, wxEXPAND | wxALL, 10);
    main->Add(m_gauge, 0, wxEXPAND | wxALL, 10);
    main->Add(cancel, 0, wxALIGN_CENTER | wxALL, 10);
    SetSizer(main);
    SetSize(600, 150);
    Centre(wxBOTH);

    Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { btnCancel(e); }, ID_CANCEL);
    m_timer.SetOwner(this);
    Bind(wxEVT_TIMER, &WindowDialogDatabaseHouseKeepProgress::tmrRefresh, this);
    // The first worker is started by the first tick, not here, so the dialog can appear with
    // "Initializing..." first.
    m_timer.Start(250);
}

WindowDialogDatabaseHouseKeepProgress::~WindowDialogDatabaseHouseKeepProgress()
{
    // No tick may start another worker while this one is waited for. The wait lasts until the
    // current action ends, as nothing here interrupts it.
    m_timer.Stop();
    // A joinable thread is joined before its object goes.
    if (m_worker && m_workerStarted)
        m_worker->Wait();
}

long long WindowDialogDatabaseHouseKeepProgress::elapsedMs() const
{
    // The steady clock is not moved by changes of the system time, so the elapsed time cannot jump
    // or run backwards.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_startTime)
        .count();
}

wxString WindowDialogDatabaseHouseKeepProgress::statusText() const
{
    return m_txtStatus->GetLabel();
}

wxString WindowDialogDatabaseHouseKeepProgress::buttonLabel() const
{
    return FindWindow(ID_CANCEL)->GetLabel();
}

void WindowDialogDatabaseHouseKeepProgress::tmrRefresh(wxTimerEvent&)
{
    const long long elapsed = elapsedMs();
    // One tick starts at most one action. An action started at 250 ms that ends at 600 ms is
    // collected by the tick at 750, and the next one starts at 1000.
    if (!m_worker) {
        if (!m_run.advance()) {
            finish(elapsed);
            return;
        }
        m_action = m_run.action();
        m_worker = std::make_unique<Worker>(this, m_run.database(), static_cast<actions_e>(m_action));
        m_workerStarted = m_worker->Create() == wxTHREAD_NO_ERROR && m_worker->Run() == wxTHREAD_NO_ERROR;
        if (!m_workerStarted) {
            // The action did not run: said so at the end, not passed over.
            const wxString error = HouseKeeping::actionWord(m_action) + " database " + m_run.database() +
                                   " did not run: no worker thread could be started.";
            logMessage("WindowDialogDatabaseHouseKeepProgress (Error)", error);
            // The failed start is recorded like an ended action, and dropping the worker lets the
            // next tick move on to the following step.
            m_run.actionEnded(error);
            m_worker.reset();
        }
    }

    const int percent = StatManager::inst()->cacheUpdatePercent();
    // Only cache actions report a percentage. At 0 the gauge still pulses, and a value such as 130
    // is capped to the gauge's range of 100.
    if (HouseKeeping::isCacheAction(m_action) && percent > 0)
        m_gauge->SetValue(percent > 100 ? 100 : percent);
    else
        m_gauge->Pulse();
    m_txtStatus->SetLabel(m_run.statusLine(elapsed));

    // The worker may be gone already if its thread did not start.
    if (m_worker && m_worker->finished()) {
        // Joined before m_error is read and the object deleted.
        m_worker->Wait();
        m_run.actionEnded(m_worker->m_error);
        m_worker.reset();
    }
}

void WindowDialogDatabaseHouseKeepProgress::finish(long long elapsed)
{
    // Stopped first, so that no tick arrives while the error box below is open, and so that Cancel
    // and closing now simply close the dialog.
    m_timer.Stop();
    m_gauge->SetRange(100);
    m_gauge->SetValue(100);
    m_txtStatus->SetLabel(m_run.summaryLine(elapsed));
    FindWindow(ID_CANCEL)->SetLabel("Close");
    wxBell();
    if (!m_run.errors().empty())
        AdminMessages::show("There were errors during the housekeeping process:\n\n" +
                                WindowDialogMessage::escape(m_run.errors()),
                            "Errors During Housekeeping", wxOK | wxICON_ERROR, this);
    if (m_closeWhenDone)
        endModalWhenOnTop(wxID_OK);
}

// Serves as Close after the run and as a request to cancel during it.
void WindowDialogDatabaseHouseKeepProgress::btnCancel(wxCommandEvent& event)
{
    if (!m_timer.IsRunning()) {
        WindowDialog::btnCancel(event);
        return;
    }
    // Once a cancel has been accepted, the question is not asked again and only the notice below
    // is shown.
    if (!m_run.cancelled() &&
        AdminMessages::show("Are you sure you want to cancel the housekeeping process?", "Confirm Cancel",
                            wxYES_NO | wxICON_QUESTION, this) != wxYES)
        return;
    // The run went on while the question was open, and may have ended.
    if (!m_timer.IsRunning())
        return;
    AdminMessages::show("The housekeeping process will cancel after the current action is complete.",
                        "Canceling Process", wxOK | wxICON_INFORMATION, this);
    m_run.cancel();
}

bool WindowDialogDatabaseHouseKeepProgress::canClose(wxString&, wxString&)
{
    if (!m_timer.IsRunning())
        return true;
    // Closing the window during a run asks the same question as the button. The close is refused
    // even after a Yes, because the current action has to end first.
    wxCommandEvent event;
    btnCancel(event);
    return false;
}
