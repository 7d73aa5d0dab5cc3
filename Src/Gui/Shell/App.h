#pragma once

#include <wx/app.h>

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

    wxLogVL3* m_log = nullptr;
    bool m_noInstanceCheck = false;
};

wxDECLARE_APP(App);
