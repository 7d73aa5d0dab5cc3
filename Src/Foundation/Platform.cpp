#include "Foundation/Platform.h"

#include "Foundation/Log.h"
#include "Foundation/Options.h"

#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/thread.h>
#include <wx/utils.h>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <sys/utsname.h>
#include <unistd.h>

namespace {

struct UserFolders
{
    wxString home;
    wxString userData;
    wxString documents;
    wxString temporary;
    bool read = false;
};

std::mutex g_foldersLock;

UserFolders& keptFolders()
{
    static UserFolders* folders = new UserFolders;
    return *folders;
}

// g_foldersLock is held.
void readFolders(UserFolders& folders)
{
    folders.home = wxFileName::GetHomeDir();
    folders.userData = wxStandardPaths::Get().GetUserDataDir();
    const wxString documents = wxStandardPaths::Get().GetDocumentsDir();
    // Without a configured XDG documents folder the toolkit answers the
    // home folder itself.
    folders.documents = documents.empty() || wxFileName::DirName(documents).SameAs(wxFileName::DirName(folders.home))
                            ? folders.home + "/Documents"
                            : documents;
    folders.temporary = wxFileName::GetTempDir();
    folders.read = true;
}

UserFolders userFolders()
{
    std::lock_guard<std::mutex> lock(g_foldersLock);
    UserFolders& kept = keptFolders();
    // A worker that asks before the main thread ever read them reads them
    // itself, under the lock all the same.
    if (wxThread::IsMain() || !kept.read)
        readFolders(kept);
    return kept;
}

} // namespace

void vlxReadUserFolders()
{
    if (wxThread::IsMain())
        userFolders();
}

wxString vlxHomeDir()
{
    return userFolders().home;
}

wxString vlxUserDataDir()
{
    return userFolders().userData;
}

wxString vlxDocumentsDir()
{
    return userFolders().documents;
}

wxString vlxTempDir()
{
    return userFolders().temporary;
}

wxString vlxCreateTempFileName(const wxString& prefix)
{
    // Named with its folder, the toolkit does not look for the temporary
    // folder itself.
    return wxFileName::CreateTempFileName(vlxTempDir() + "/" + prefix);
}

namespace {

std::string readSmallFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The last component of the first command-line word, with Windows or Unix
// separators (Wine runs "C:\...\Client.exe").
wxString programOf(const std::string& cmdline)
{
    std::string first = cmdline.substr(0, cmdline.find('\0'));
    size_t cut = first.find_last_of("/\\");
    if (cut != std::string::npos)
        first = first.substr(cut + 1);
    return vlx::string::fromCFString(first.c_str(), static_cast<int>(first.size()));
}

class LinuxPlatform : public PlatformServices
{
public:
    bool listProcesses(Array<PlatformProcess>& processes, int& error) override
    {
        processes.refCreate(0, 64);
        error = 0;
        DIR* proc = opendir("/proc");
        if (!proc) {
            error = errno;
            return false;
        }
        while (dirent* entry = readdir(proc)) {
            char* end = nullptr;
            long pid = std::strtol(entry->d_name, &end, 10);
            if (pid <= 0 || !end || *end)
                continue;
            std::string base = std::string("/proc/") + entry->d_name;
            std::string status = readSmallFile(base + "/status");
            if (status.empty())
                continue; // ended meanwhile
            PlatformProcess p;
            p.pid = static_cast<pid_t>(pid);
            size_t uidAt = status.find("\nUid:");
            p.uid = uidAt == std::string::npos ? static_cast<uid_t>(-1)
                                               : static_cast<uid_t>(std::strtoul(status.c_str() + uidAt + 5, nullptr, 10));
            std::string comm = readSmallFile(base + "/comm");
            if (!comm.empty() && comm.back() == '\n')
                comm.pop_back();
            p.comm = vlx::string::fromCFString(comm.c_str(), static_cast<int>(comm.size()));
            p.program = programOf(readSmallFile(base + "/cmdline"));
            processes.append(p);
        }
        closedir(proc);
        return true;
    }

    uid_t effectiveUser() override { return geteuid(); }

    int ptraceScope() override
    {
        std::string scope = readSmallFile("/proc/sys/kernel/yama/ptrace_scope");
        return scope.empty() ? 0 : std::atoi(scope.c_str());
    }

    bool mayTraceAny() override
    {
        if (geteuid() == 0)
            return true;
        // CAP_SYS_PTRACE (bit 19) in the effective capabilities.
        std::string status = readSmallFile("/proc/self/status");
        size_t at = status.find("\nCapEff:");
        if (at == std::string::npos)
            return false;
        unsigned long long caps = std::strtoull(status.c_str() + at + 8, nullptr, 16);
        return (caps >> 19) & 1;
    }

    wxString systemVersion() override
    {
        utsname name;
        if (uname(&name) != 0)
            return wxString();
        return wxString::FromUTF8(name.sysname) + " " + wxString::FromUTF8(name.release);
    }
};

PlatformServices* g_testServices = nullptr;

// The power assertion's state: only auto-import's start and stop change it.
bool g_napDisabled = false;
unsigned g_assertionId = 0;

bool matches(const wxString& candidate, const wxString& name, size_t over)
{
    return !candidate.empty() && candidate.Left(over) == name.Left(over);
}

} // namespace

PlatformServices& PlatformServices::inst()
{
    static LinuxPlatform native;
    return g_testServices ? *g_testServices : native;
}

void PlatformServices::setForTests(PlatformServices* services)
{
    g_testServices = services;
}

Authorize::Authorize()
{
    PlatformServices& system = PlatformServices::inst();
    int scope = system.ptraceScope();
    // Yama: 0 lets a process trace the user's other processes, 1 and 2 need
    // the tracing right, 3 forbids tracing altogether.
    m_authorized = scope == 0 || (scope < 3 && system.mayTraceAny());
    if (!m_authorized)
        logMessage("Authorize", "Error gaining authorization for current process");
}

Authorize::~Authorize()
{
}

void vlAppNapDisable()
{
    if (g_napDisabled)
        return;
    logMessage("Power", "NoIdleSleepAssertion requested: this platform keeps no idle-sleep assertion");
    g_assertionId = 1;
    g_napDisabled = true;
}

void vlAppNapEnable()
{
    if (!g_napDisabled)
        return;
    logMessage("Power", "NoIdleSleepAssertion released");
    g_assertionId = 0;
    g_napDisabled = false;
}

bool vlAppNapIsDisabled()
{
    return g_napDisabled;
}

extern "C" int GetAllPIDsForProcessName(const char* name, pid_t* pids, size_t capacity, size_t* found, int* error)
{
    if (!name || !pids || capacity == 0 || !found)
        return -2;
    std::memset(pids, 0, capacity * sizeof(pid_t));
    *found = 0;
    if (error)
        *error = 0;
    PlatformServices& system = PlatformServices::inst();
    Array<PlatformProcess> processes;
    int listError = 0;
    if (!system.listProcesses(processes, listError)) {
        if (error)
            *error = listError;
        return -3;
    }
    wxString wanted = wxString::FromUTF8(name);
    if (wanted.empty() && *name)
        wanted = wxString(name, wxConvISO8859_1);
    uid_t user = system.effectiveUser();
    for (int i = 0; i < processes.getSize(); ++i) {
        const PlatformProcess& p = processes.access(i);
        if (p.pid <= 0 || p.uid != user)
            continue;
        // The program file name is whole; the kernel's command name, the
        // fallback when the command line cannot be read, is cut to 15
        // characters.
        bool hit = !p.program.empty() ? matches(p.program, wanted, 16)
                   : p.comm.length() < 15 ? p.comm == wanted.Left(16)
                                          : matches(p.comm, wanted, 15);
        if (!hit)
            continue;
        if (*found == capacity)
            return -5;
        pids[(*found)++] = p.pid;
    }
    return *found > 0 ? 0 : -1;
}

namespace vlxProcess {

int getProcessIds(const wchar_t* name, unsigned* pids, unsigned long capacity)
{
    if (!name || !pids || capacity == 0)
        return 0;
    // Each wide character is cut to its low byte, as the process table's
    // names are 8-bit.
    std::string narrow;
    for (const wchar_t* c = name; *c; ++c)
        narrow += static_cast<char>(*c & 0xFF);
    std::vector<pid_t> found(capacity);
    size_t count = 0;
    if (GetAllPIDsForProcessName(narrow.c_str(), found.data(), capacity, &count, nullptr) != 0)
        return 0;
    for (size_t i = 0; i < count; ++i)
        pids[i] = static_cast<unsigned>(found[i]);
    return static_cast<int>(count);
}

int getProcessId(const wchar_t* name)
{
    unsigned pids[2];
    return getProcessIds(name, pids, 2) == 1 ? static_cast<int>(pids[0]) : -1;
}

} // namespace vlxProcess

namespace vlx {
namespace string {

wxString fromCFString(const char* bytes, int length)
{
    if (!bytes)
        return wxString();
    size_t n = length < 0 ? std::strlen(bytes) : static_cast<size_t>(length);
    if (n == 0)
        return wxString();
    wxString text = wxString::FromUTF8(bytes, n);
    if (!text.empty())
        return text;
    for (size_t i = 0; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        text += c < 0x80 ? wxUniChar(c) : wxUniChar('?');
    }
    return text;
}

} // namespace string
} // namespace vlx

namespace Vlx {

bool ApplicationExists(const wxString& path)
{
    return !path.empty() && wxFileName::DirExists(path);
}

} // namespace Vlx

bool hasMacMemoryReadBug()
{
    return false;
}

ClientPaths::Roots ClientPaths::roots()
{
    auto setting = [](const char* key) { return Options::getString("Directories", key, wxEmptyString); };
    auto environment = [](const char* name) {
        wxString value;
        wxGetEnv(name, &value);
        return value;
    };
    auto first = [](const wxString& a, const wxString& b) { return !a.empty() ? a : b; };
    Roots r;
    r.home = first(setting("ClientHome"), vlxHomeDir());
    r.documents = first(setting("ClientDocuments"), vlxDocumentsDir());
    r.winePrefix = first(setting("WinePrefix"), first(environment("WINEPREFIX"), r.home + "/.wine"));
    r.applications = first(setting("ClientApplications"), r.winePrefix + "/drive_c/Program Files");
    r.preferences = first(setting("ClientPreferences"), first(environment("XDG_CONFIG_HOME"), r.home + "/.config"));
    r.applicationSupport =
        first(setting("ClientApplicationSupport"), first(environment("XDG_DATA_HOME"), r.home + "/.local/share"));
    return r;
}

wxString ClientPaths::map(const wxString& macPath)
{
    struct Prefix
    {
        const char* mac;
        wxString Roots::*root;
    };
    static const Prefix prefixes[] = {
        {"/Applications", &Roots::applications},
        {"~/Library/Preferences", &Roots::preferences},
        {"~/Library/Application Support", &Roots::applicationSupport},
        {"~/Documents", &Roots::documents},
        {"~", &Roots::home},
    };
    Roots r = roots();
    for (const Prefix& prefix : prefixes) {
        wxString mac = prefix.mac;
        if (macPath == mac || macPath.StartsWith(mac + "/"))
            return r.*prefix.root + macPath.Mid(mac.length());
    }
    return macPath;
}
