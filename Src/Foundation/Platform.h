// Platform helpers: the user's folders, running processes, the right to read
// another process's memory, power assertions and the system version, as this
// platform provides them.
//
// What the helpers ask of the system goes through PlatformServices: the
// Linux implementation reads /proc and uname; tests install a FakePlatform.
#pragma once

#include "Foundation/Array.h"

#include <wx/string.h>

#include <sys/types.h>

// The user's folders as the environment names them. wxWidgets reads a
// variable of the environment by its wide name through one buffer that its
// next read frees (the home folder, and with it the user data and documents
// folders, and the temporary folder come that way), so two threads asking at
// once can read freed memory. The environment is read for them on the main
// thread only: each call there reads it afresh; every other thread gets the
// folders as the main thread last read them (at start-up, Options::Initialize,
// and before a worker starts, vlxReadUserFolders).
void vlxReadUserFolders();
wxString vlxHomeDir();
// The program's user data folder (~/.Vantrel; ~/.VantrelHud for the HUD).
wxString vlxUserDataDir();
// The user's documents folder: the XDG documents folder when the user has
// one configured, otherwise "Documents" in the home folder.
wxString vlxDocumentsDir();
wxString vlxTempDir();
// A new empty file of the temporary folder whose name begins with prefix
// (wxFileName::CreateTempFileName there); "" when it could not be made.
wxString vlxCreateTempFileName(const wxString& prefix);

// One running process.
struct PlatformProcess
{
    pid_t pid = 0;
    uid_t uid = 0;
    // The kernel's command name (at most 15 characters on Linux).
    wxString comm;
    // The file name of the program the process runs (the last component of
    // its first command-line word, Windows or Unix separators); "" when the
    // command line cannot be read.
    wxString program;
};

class PlatformServices
{
public:
    virtual ~PlatformServices() {}

    // The processes running now; false when the list cannot be read.
    virtual bool listProcesses(Array<PlatformProcess>& processes, int& error) = 0;
    virtual uid_t effectiveUser() = 0;
    // The kernel's ptrace restriction (Yama ptrace_scope: 0 classic, 1
    // descendants only, 2 administrator only, 3 none); 0 without Yama.
    virtual int ptraceScope() = 0;
    // True when the process may trace any process (root or CAP_SYS_PTRACE).
    virtual bool mayTraceAny() = 0;
    // The kernel name and release, for example "Linux 6.1.0-13-amd64".
    virtual wxString systemVersion() = 0;

    // The services in use: the Linux ones unless a test installed others.
    static PlatformServices& inst();
    // Installs services for tests (null: back to the Linux ones).
    static void setForTests(PlatformServices* services);
};

// An in-memory stand-in for tests.
class FakePlatform : public PlatformServices
{
public:
    bool listProcesses(Array<PlatformProcess>& processes, int& error) override
    {
        error = m_listError;
        processes = m_processes.copy();
        return m_listError == 0;
    }
    uid_t effectiveUser() override { return m_uid; }
    int ptraceScope() override { return m_ptraceScope; }
    bool mayTraceAny() override { return m_mayTraceAny; }
    wxString systemVersion() override { return m_version; }

    void addProcess(pid_t pid, const wxString& comm, const wxString& program, uid_t uid)
    {
        PlatformProcess p;
        p.pid = pid;
        p.uid = uid;
        p.comm = comm;
        p.program = program;
        m_processes.append(p);
    }

    Array<PlatformProcess> m_processes;
    int m_listError = 0;
    uid_t m_uid = 1000;
    int m_ptraceScope = 0;
    bool m_mayTraceAny = false;
    wxString m_version = "Linux 6.1.0";
};

// The right to read the memory of the user's other processes (a poker
// client's). On Linux that is what ptrace allows: processes of the same user
// under the classic ptrace scope, or any process with the tracing right.
// There is no built-in elevation: a refusal is logged and reported.
class Authorize
{
public:
    Authorize();
    ~Authorize();
    bool isAuthorized() const { return m_authorized; }

private:
    bool m_authorized = false;
};

// Keeps the machine from idle sleep while auto-import runs. This platform
// has no such assertion: both log what they would do and keep the state.
void vlAppNapDisable();
void vlAppNapEnable();
bool vlAppNapIsDisabled();

// Running processes of the current user by name: a process matches when its
// program file name equals name over the first 16 characters (its command
// name over 15 when the command line cannot be read). 0 when at least one was found (their ids in pids, found the
// count); -1 none; -2 a missing argument; -3 the list could not be read
// (error the system's errno); -5 more than capacity matches.
extern "C" int GetAllPIDsForProcessName(const char* name, pid_t* pids, size_t capacity, size_t* found, int* error);

namespace vlxProcess {

// The number of matching processes (their ids in pids).
int getProcessIds(const wchar_t* name, unsigned* pids, unsigned long capacity);
// The id of the one process of this name; -1 when there is none, more than
// one, or an error.
int getProcessId(const wchar_t* name);

} // namespace vlxProcess

namespace vlx {
namespace string {

// A name the system gives as UTF-8 bytes (window titles and owners): the
// text, or, when the bytes are not UTF-8, each non-ASCII byte as "?".
// length -1: up to the first zero byte.
wxString fromCFString(const char* bytes, int length = -1);

} // namespace string
} // namespace vlx

namespace Vlx {

// True when path is an existing folder (an installed client's folder).
bool ApplicationExists(const wxString& path);

} // namespace Vlx

// The memory reading bug of two Mac OS X releases; never on this platform.
bool hasMacMemoryReadBug();

// Where the poker clients keep their programs and files on this machine.
// The site code names the clients' folders by their Mac OS X places
// ("/Applications/...", "~/Library/..."); here the clients run natively or
// under Wine, so every root comes from a setting of group
// "Directories" ("ClientHome", "ClientDocuments", "WinePrefix",
// "ClientApplications", "ClientPreferences", "ClientApplicationSupport");
// an empty setting means the default:
// - home: the user's home folder;
// - documents: the user's documents folder;
// - winePrefix: $WINEPREFIX, else ".wine" in the home folder;
// - applications: "drive_c/Program Files" in the Wine prefix;
// - preferences and application support: the XDG configuration and data
//   folders (~/.config, ~/.local/share).
// A client that is not installed is simply not found under these roots.
class ClientPaths
{
public:
    struct Roots
    {
        wxString home;
        wxString documents;
        wxString winePrefix;
        wxString applications;
        wxString preferences;
        wxString applicationSupport;
    };

    // The roots in use (each empty setting falls back to its default).
    static Roots roots();
    static wxString home() { return roots().home; }
    static wxString documents() { return roots().documents; }
    static wxString winePrefix() { return roots().winePrefix; }
    static wxString applications() { return roots().applications; }
    static wxString preferences() { return roots().preferences; }
    static wxString applicationSupport() { return roots().applicationSupport; }

    // A client path written as on the Mac mapped onto the roots:
    // "/Applications/..." to applications, "~/Library/Preferences/..." to
    // preferences, "~/Library/Application Support/..." to application
    // support, "~/Documents/..." to documents, any other "~/..." to home.
    // Other paths are returned unchanged.
    static wxString map(const wxString& macPath);
};
