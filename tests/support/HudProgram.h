// Runs the real VantrelHud program for a test.
#pragma once

#include "HudPeer.h"

#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace vltest {

// One run of VantrelHud; killed if it is still running at the end.
class HudProgram
{
public:
    explicit HudProgram(const std::vector<std::string>& arguments = {}, const std::string& program = VL_VANTRELHUD_EXE)
    {
        std::vector<std::string> args{program};
        args.insert(args.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&m_pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
    }
    ~HudProgram()
    {
        if (m_pid > 0 && !m_ended) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    HudProgram(const HudProgram&) = delete;
    HudProgram& operator=(const HudProgram&) = delete;

    bool started() const { return m_pid > 0; }
    // True when the program ended within the time; status() is then its
    // exit code (128 + signal when killed).
    bool endsWithin(int ms)
    {
        if (m_ended)
            return true;
        return HudPeer::waitFor(
            [&] {
                int status = 0;
                if (waitpid(m_pid, &status, WNOHANG) != m_pid)
                    return false;
                m_ended = true;
                m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                return true;
            },
            ms);
    }
    int status() const { return m_status; }

private:
    pid_t m_pid = -1;
    bool m_ended = false;
    int m_status = -1;
};

} // namespace vltest
