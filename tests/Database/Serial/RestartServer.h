// Restarts the PostgreSQL test server with pg_ctl (through the wrapper the
// test command exports), run with an argument vector. False when the test
// command's server is not there or the restart failed.
#pragma once

#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/wait.h>

extern char** environ;

inline bool restartTestServer()
{
    const char* pgctl = getenv("VL_PG_CTL");
    const char* pgdata = getenv("PGDATA");
    if (!pgctl || !pgdata)
        return false;
    std::string data = pgdata;
    std::string logFile = data.substr(0, data.find_last_of('/')) + "/postgres.log";
    const char* argv[] = {pgctl, "-D", pgdata, "-l", logFile.c_str(), "-m", "fast", "-w", "-t", "60", "restart",
                          nullptr};
    pid_t pid;
    if (posix_spawn(&pid, pgctl, nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
        return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
