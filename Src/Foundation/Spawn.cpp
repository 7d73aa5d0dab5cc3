/*
 * Launches programs through posix_spawn with a reset signal state and turns its error number into
 * text. The detached start uses the same launch, then leaves the child's id to a waiting thread.
 * The launch does not search PATH, so a bare program name has to be resolved by the lookup first.
 */
#include "Foundation/Spawn.h"

#include <wx/tokenzr.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

pid_t vlxSpawn(const std::vector<std::string>& argv, const std::vector<std::string>* env, wxString* error)
{
    if (argv.empty() || argv[0].empty()) {
        if (error)
            *error = "no program named";
        return -1;
    }
    // The pointers borrow the caller's strings, which have to live only until posix_spawn returns.
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char*> envp;
    if (env) {
        for (const std::string& e : *env)
            envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
    }

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, defaults;
    // Blocked and ignored signals would otherwise carry over into the new program.
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGCHLD);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    const int failure = posix_spawn(&pid, args[0], nullptr, &attributes, args.data(), env ? envp.data() : environ);
    posix_spawnattr_destroy(&attributes);
    // The error number is the return value, not errno.
    if (failure != 0) {
        if (error)
            *error = wxString::FromUTF8(strerror(failure));
        return -1;
    }
    return pid;
}

bool vlxSpawnDetached(const std::vector<std::string>& argv, wxString* error)
{
    const pid_t pid = vlxSpawn(argv, nullptr, error);
    if (pid < 0)
        return false;
    // The id is captured by value, as this function may return before the child ends; an
    // interrupted wait is repeated.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

wxString vlxFindOnPath(const wxString& name)
{
    const char* path = getenv("PATH");
    if (!path || name.empty() || name.Contains("/"))
        return wxString();
    // Empty entries are skipped: "/bin::/usr/bin" gives two folders, and the gap does not stand
    // for the current one.
    wxStringTokenizer folders(wxString::FromUTF8(path), ":", wxTOKEN_STRTOK);
    while (folders.HasMoreTokens()) {
        const wxString candidate = folders.GetNextToken() + "/" + name;
        const std::string file(candidate.utf8_str());
        struct stat info;
        // Folders often carry execute permission too, so access alone would accept them.
        if (stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(file.c_str(), X_OK) == 0)
            return candidate;
    }
    return wxString();
}
