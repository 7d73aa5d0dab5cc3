// The program's diagnostic log: logMessage appends one time-stamped line per
// call to Vantrel.log in the folder "Vantrel" of the user's documents folder,
// naming the thread and the source. Logging is off unless the user switched
// it on (the decision is taken once, at the first call of the run); the first
// line of a run replaces the files of the previous run.
//
// VantrelHud configures the same log for itself (vlxLog::configureHud): the
// file is the one named by logFile, opened once for appending; the on/off
// flag (ApplicationOptions::getLogging) is read at every call; the main
// thread is labelled "Hud Main".
#pragma once

#include <wx/datetime.h>
#include <wx/log.h>
#include <wx/string.h>

#include <cstdio>
#include <functional>

// Appends one line when logging is on; callable from any thread; never throws.
void logMessage(const wxString& source, const wxString& text);

// VantrelHud: names the log file (the first line logged with logging on
// opens it, and it stays the log for the rest of the run), then logs the
// program's build stamp ("Build: Apr  8 2013 13:46:50").
void logFile(const wxString& path);
// The crash-report callback: logs where the crash information went.
void logException(const char* path);

// Runs the body of a worker's step. An exception it throws ends it: error
// gets its text ("Unknown exception occurred." for one that is not a
// std::exception), which is logged under source as "Exception: " and the
// text, or "Unknown exception caught."; the result is false then.
bool vlxRunLogged(const wxString& source, wxString& error, const std::function<void()>& body);

// Reports a base-class operation that a subclass failed to provide: logs
// "Pure Virtual Call in file <name> (<line>)" and throws it as an Exception.
[[noreturn]] void wxPureVirtualCall(const char* file, int line);

// The wxWidgets log target that sends wxWidgets' own messages into the log.
// It makes itself the active target and restores the previous one when it
// is destroyed.
class wxLogVL3 : public wxLog
{
public:
    wxLogVL3();
    ~wxLogVL3() override;

protected:
    void DoLogText(const wxString& message) override;

private:
    wxLog* m_previous;
};

namespace vlx {

// The crash-handler hook of the start-up; it does nothing on this platform.
class ExceptionHandler
{
public:
    static void install(const char* programName);
    static void remove();
    static void set_callback(void (*callback)(const char* crashLogPath));
};

} // namespace vlx

// Control over the log for start-up and tests.
namespace vlxLog {

// Where the log lives: the documents folder followed by "/Vantrel".
wxString folder();
// A log file opened for writing (appended to, or emptied) that only its
// owner may read: the logs hold what the program did with the user's data,
// and their mail. A file left with wider rights is narrowed. Null when it
// cannot be opened.
FILE* openOwnerOnly(const wxString& path, bool append);
// Forgets the on/off decision and closes the log, so that the next line
// decides again and replaces the files (tests start a new "run" with it).
void restart();
// A log found off this run decides again at its next line (logging was
// forced on meanwhile); a log already on is left as it is.
void reconsider();
// Replaces the local-time source of the line time stamps (null: the clock).
void setTimeSource(wxDateTime (*now)());
// Switches the log to VantrelHud's form (see the top of this file); call it
// before anything is logged.
void configureHud();
// This run writes no log at all from now on: a second copy of the program,
// which only says that one runs, must leave the running copy's log (which
// each run empties at its first line) as it is.
void silence();
// Hides the values of keys whose name ends in "password" (any case).
wxString maskPasswords(const wxString& text);

} // namespace vlxLog

