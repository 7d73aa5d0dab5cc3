#include "Gui/DatabaseAdmin/WindowDialogDatabaseUpdate.h"

#include "Database/ConnectionManager.h"
#include "Database/DatabaseServices.h"
#include "Foundation/Log.h"
#include "Foundation/MessageBox.h"
#include "Foundation/ThreadPool.h"
#include "Gui/Shell/WindowDialogMessage.h"

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <exception>

namespace {

const char* const kErrorSource = "WindowDialogDatabaseUpdate (Error)";

// What the database access shows through the windows. The busy cursor and
// the window belong to the GUI thread: an activation on a worker thread (the
// start-up's) shows no cursor, and an update asked for off the GUI thread is
// refused rather than shown from there.
class DatabaseWindows : public DatabaseWindowService
{
public:
    void beginBusy() override
    {
        if (wxThread::IsMain())
            wxBeginBusyCursor();
    }
    void endBusy() override
    {
        if (wxThread::IsMain())
            wxEndBusyCursor();
    }
    wxString openDatabaseUpdate(SmartPointer<Connection> connection, bool flag) override
    {
        if (!wxThread::IsMain())
            return "The database can be updated from the main window only.";
        return WindowDialogDatabaseUpdate::open(connection, flag);
    }
};

void fatalBox(const wxString& text)
{
    wxMessageBoxVL3("An error occurred in the internal thread.\n\nException: " + WindowDialogMessage::escape(text),
                    "Fatal Error", wxOK | wxICON_ERROR, nullptr, false, wxOK, 0, "&OK", "&Cancel", "&Yes", "&No");
}

} // namespace

void WindowDialogDatabaseUpdate::registerWindowService()
{
    static DatabaseWindows windows;
    ConnectionManager::inst()->setWindowService(&windows);
}

// ---------------------------------------------------------------------------
// The worker
// ---------------------------------------------------------------------------

WindowDialogDatabaseUpdate::Worker::Worker(WindowDialogDatabaseUpdate* owner)
    : wxThread(wxTHREAD_JOINABLE), m_owner(owner)
{
}

wxThread::ExitCode WindowDialogDatabaseUpdate::Worker::Entry()
{
    wxThreadInitialize("WindowDialogDatabaseUpdate::Worker");
    const bool clean = vlxRunLogged(kErrorSource, m_error, [this] {
        if (!m_owner->m_connection->update(m_error)) {
            // An update that fails says why, also when the driver gave no words.
            if (m_error.empty())
                m_error = "The database update failed.";
            logMessage(kErrorSource, m_error);
        }
    });
    if (!clean)
        fatalBox(m_error == "Unknown exception occurred." ? "Unknown" : m_error);
    m_finished = true;
    return 0;
}

// ---------------------------------------------------------------------------
// The window
// ---------------------------------------------------------------------------

wxString WindowDialogDatabaseUpdate::open(SmartPointer<Connection> connection, bool closeWhenDone)
{
    WindowDialogDatabaseUpdate dialog(connection, closeWhenDone);
    dialog.ShowModal();
    return dialog.getError();
}

WindowDialogDatabaseUpdate::WindowDialogDatabaseUpdate(SmartPointer<Connection> connection, bool closeWhenDone)
    : WindowDialog(nullptr, "", false, true, false, true, false, false), m_connection(connection),
      m_closeWhenDone(closeWhenDone)
{
    const wxString name = ConnectionManager::inst()->getDatabaseName(connection);
    SetTitle("Updating " + name);
    m_message = new wxStaticText(this, wxID_ANY,
                                 "Vantrel is updating the '" + name +
                                     "' database.\n\nThis process may take a while, depending on the size of the "
                                     "database.\n\nIt is best if you allow the update to complete without using "
                                     "other database resources.");
    m_message->Wrap(270);
    m_gauge = new wxGauge(this, wxID_ANY, 100, wxDefaultPosition, wxDefaultSize, wxGA_HORIZONTAL);
    wxButton* done = new wxButton(this, wxID_OK, "&Done");
    done->Enable(false);
    wxBoxSizer* main = new wxBoxSizer(wxVERTICAL);
    main->Add(m_message, 1, wxEXPAND | wxALL, 10);
    main->Add(m_gauge, 0, wxEXPAND | wxALL, 10);
    main->Add(done, 0, wxALIGN_CENTER | wxBOTTOM, 10);
    SetSizer(main);
    SetSize(300, 250);
    Centre(wxBOTH);

    m_worker = std::make_unique<Worker>(this);
    m_started = !connection.isNull() && m_worker->Create() == wxTHREAD_NO_ERROR && m_worker->Run() == wxTHREAD_NO_ERROR;
    if (!m_started) {
        // The update has not run: that is a failure, never the empty text of
        // success.
        m_worker->m_error = connection.isNull() ? "There is no connection to update."
                                                : "The database update could not be started (no worker thread).";
        logMessage(kErrorSource, m_worker->m_error);
    }
    m_timer.SetOwner(this);
    Bind(wxEVT_TIMER, &WindowDialogDatabaseUpdate::OnTimerRefresh, this);
    m_timer.Start(250);
}

WindowDialogDatabaseUpdate::~WindowDialogDatabaseUpdate()
{
    m_timer.Stop();
    if (m_started)
        m_worker->Wait();
}

bool WindowDialogDatabaseUpdate::canClose(wxString& message, wxString& caption)
{
    if (!m_timer.IsRunning())
        return true;
    message = "Please allow the database update to complete.";
    caption = "Update in Progress";
    return false;
}

void WindowDialogDatabaseUpdate::OnTimerRefresh(wxTimerEvent&)
{
    m_gauge->Pulse();
    if (m_started && !m_worker->finished())
        return;
    if (m_started)
        m_worker->Wait();
    m_started = false;
    m_error = m_worker->m_error;
    m_timer.Stop();
    m_gauge->SetRange(100);
    m_gauge->SetValue(100);
    FindWindow(wxID_OK)->Enable(true);
    wxBell();
    if (m_closeWhenDone)
        Close(false);
}
