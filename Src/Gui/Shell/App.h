#pragma once

#include <wx/app.h>
#include <wx/timer.h>

#include <memory>

class SingleInstance;
class wxLogVL3;

// The Vantrel application object. OnInit brings the program up in a fixed
// order (log, command line, settings, the start-up block of the log, the
// build-date check, the main window, the welcome message, the splash window
// that starts PostgreSQL and the definitions); OnExit takes it down in a
// fixed order.
class App : public wxApp
{
public:
    bool OnInit() override;
    int OnExit() override;
    void OnInitCmdLine(wxCmdLineParser& parser) override;
    bool OnCmdLineParsed(wxCmdLineParser& parser) override;
    void OnAssertFailure(const wxChar* file, int line, const wxChar* func, const wxChar* cond,
                         const wxChar* msg) override;
    App();
    ~App() override;

    // The product line, the main window's title and the date of this build.
    static const char* const productLine;
    static const char* const mainTitle;
    static const char* const buildDate;

    // Refuses, after asking, to run a build older than the one used before:
    // false when the user chose to quit. Stores the build date otherwise.
    static bool prvCheckBuildDates(const wxString& date = buildDate);
    // The settings file as one log line: carriage returns removed, the value
    // of every key ending in "Password" masked, line feeds as "\n".
    static wxString configurationText(const wxString& fileText);
    // What a start says when another copy of the program runs for this user.
    static wxString alreadyRunningText();
    // The welcome message (its links are settings of the installation).
    static wxString welcomeText();
    // The folder that holds Data: the installed one, else the source tree's.
    static wxString resourcesDirectory();
    // Asks that the program start again once this run has ended (after a
    // restore, so that every window reads the restored databases afresh):
    // the exit that follows starts the same program with the same
    // arguments, after the services of this run have stopped.
    static void requestRestart(bool wanted = true);
    static bool restartRequested();

private:
    // What a start that failed after the server was started must still do.
    static void stopServices();
    // Starts this program again with this run's arguments.
    void relaunch();
    // One copy per user: takes the lock in the settings folder. False when
    // another copy holds it; this run then writes no log.
    bool takeInstanceLock();
    // The running copy's part: a later start's request brings the main
    // window to the front.
    void instanceTick(wxTimerEvent& event);

    wxLogVL3* m_log = nullptr;
    bool m_noInstanceCheck = false;
    std::unique_ptr<SingleInstance> m_instance;
    // Why one running copy is not ensured (logged once the log has begun).
    wxString m_instanceError;
    wxTimer m_instanceTimer;
};

wxDECLARE_APP(App);
