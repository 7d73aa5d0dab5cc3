// Stops, starts and restarts the PostgreSQL test server with pg_ctl (through
// the wrapper the test command exports), run with an argument vector. The
// tests that use it run alone (their folder ends in "Serial").
#pragma once

#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

// One pg_ctl action ("stop", "start", "restart" or "status") with the given
// stop mode ("fast", "immediate"); true when it succeeded, which for "status"
// means the server runs. False when the test command's server is not there.
inline bool testServerControl(const char* action, const char* mode = "fast")
{
    const char* pgctl = getenv("VL_PG_CTL");
    const char* pgdata = getenv("PGDATA");
    if (!pgctl || !pgdata)
        return false;
    std::string data = pgdata;
    std::string logFile = data.substr(0, data.find_last_of('/')) + "/postgres.log";
    std::vector<const char*> argv{pgctl, "-D", pgdata};
    if (std::string(action) != "status")
        argv.insert(argv.end(), {"-l", logFile.c_str(), "-m", mode, "-w", "-t", "60"});
    argv.insert(argv.end(), {action, nullptr});
    pid_t pid;
    if (posix_spawn(&pid, pgctl, nullptr, nullptr, const_cast<char**>(argv.data()), environ) != 0)
        return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

inline bool restartTestServer()
{
    return testServerControl("restart");
}
