// The splash window of the start-up. Its constructor registers the poker
// sites, makes sure a PostgreSQL server and a first database exist (begin)
// and starts the start-up worker, which loads the definitions and makes the
// default database the active one while the splash is on screen. When the
// worker is done the splash finishes the main window, opens the dialogs that
// must come first, shows the main window and hides itself.
#pragma once

#include <wx/bitmap.h>
#include <wx/event.h>
#include <wx/frame.h>
#include <wx/thread.h>

#include <atomic>

class WindowMain;

// Posted by the start-up worker when it is done.
wxDECLARE_EVENT(WindowSplashNotifyEvent, wxCommandEvent);

class WindowSplash : public wxFrame
{
public:
    class Worker : public wxThread
    {
    public:
        explicit Worker(WindowSplash* splash);
        ExitCode Entry() override;

        WindowSplash* m_splash;
        std::atomic<bool> m_complete{false};
    };

    explicit WindowSplash(WindowMain* main);
    ~WindowSplash() override;

    bool isOK() const { return m_ok; }

    // The PostgreSQL and first-database start, then the worker (called once,
    // by the constructor).
    void begin();
    void winNotify(wxCommandEvent& event);
    // The hand-over to the main window once the worker is complete.
    void checkProgress();
    // The database manager when no database could be made active, and the
    // setup wizard when asked for or when the default database is empty.
    static bool checkPreMainDialogs(bool flag);

    void OnPaint(wxPaintEvent& event);
    void OnEraseBackground(wxEraseEvent& event);

    // The sites that exist, in the fixed order; a site already registered is
    // not added twice.
    static void registerSites();
    // Sets up the program's own cluster as the default server. On failure
    // the user is told why, nothing is stored and false returned.
    static bool setUpPrivateServer(wxWindow* parent);
    // The first configured database on the program's own cluster: "VL3 DB"
    // created (or connected when it exists already), entered as "Vantrel 3
    // Database" and made the default. False with the reason.
    static bool createFirstDatabase(wxString& error);
    // Empties the default server settings, so the next start sets up again.
    static void resetDefaultServer();

    Worker* getWorker() { return m_worker; }

private:
    // Ends a start that cannot go on: the main window is aborted and the
    // splash reports failure, so App ends the program.
    void abortStart();

    WindowMain* m_main;
    wxBitmap m_bitmap;
    bool m_ok;
    Worker* m_worker;
    bool m_workerRunning = false;
};
