// The program's diagnostic log: logMessage appends one time-stamped line per
// call to Vantrel.log in the folder "Vantrel" of the user's documents folder,
// naming the thread and the source. Logging is off unless the user switched
// it on (the decision is taken once, at the first call of the run); the first
// line of a run replaces the files of the previous run.
#pragma once

#include <wx/datetime.h>
#include <wx/log.h>
#include <wx/string.h>

// Appends one line when logging is on; callable from any thread; never throws.
void logMessage(const wxString& source, const wxString& text);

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
// Forgets the on/off decision and closes the log, so that the next line
// decides again and replaces the files (tests start a new "run" with it).
void restart();
// A log found off this run decides again at its next line (logging was
// forced on meanwhile); a log already on is left as it is.
void reconsider();
// Replaces the local-time source of the line time stamps (null: the clock).
void setTimeSource(wxDateTime (*now)());
// Hides the values of keys whose name ends in "password" (any case).
wxString maskPasswords(const wxString& text);

} // namespace vlxLog

