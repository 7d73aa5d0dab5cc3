// The modal schema-update window: brings one database to the current schema
// on a worker thread while a gauge moves, refuses to close meanwhile and
// returns the update's error text (empty when the database is up to date).
// Also the window library's side of the database access: the busy cursor of
// an activation and this window, registered at start-up.
#pragma once

#include "Database/Connection.h"
#include "Gui/Shell/WindowBase.h"

#include <wx/thread.h>
#include <wx/timer.h>

#include <atomic>
#include <memory>

class wxGauge;
class wxStaticText;

class WindowDialogDatabaseUpdate : public WindowDialog
{
public:
    class Worker : public wxThread
    {
    public:
        explicit Worker(WindowDialogDatabaseUpdate* owner);
        ExitCode Entry() override;
        bool finished() const { return m_finished; }

        WindowDialogDatabaseUpdate* m_owner;
        // Read only once the thread has ended.
        wxString m_error;

    private:
        std::atomic<bool> m_finished{false};
    };

    // Runs the window modally and returns its error text.
    static wxString open(SmartPointer<Connection> connection, bool closeWhenDone);

    WindowDialogDatabaseUpdate(SmartPointer<Connection> connection, bool closeWhenDone);
    ~WindowDialogDatabaseUpdate() override;

    bool canClose(wxString& message, wxString& caption) override;
    void OnTimerRefresh(wxTimerEvent& event);

    const wxString& getError() const { return m_error; }
    bool updating() const { return m_timer.IsRunning(); }

    // Registers the busy cursor and this window with the connection manager.
    static void registerWindowService();

private:
    SmartPointer<Connection> m_connection;
    std::unique_ptr<Worker> m_worker;
    bool m_started = false;
    wxString m_error;
    bool m_closeWhenDone;
    wxStaticText* m_message = nullptr;
    wxGauge* m_gauge = nullptr;
    wxTimer m_timer;
};
