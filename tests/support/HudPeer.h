// The stand-in HUD program (tests/support/HudPeer/HudStubPeer.cpp) as the HUD
// tests use it.
//
// A HudPeer gives the test process channel names and a HUD process name of
// its own (parallel test runs never meet), a folder for the stub's records,
// and HudLinkSettings that make the HUD link start the stub. The stub runs
// under a link named after this process, so killing "the HUD processes" never
// reaches another test's stubs. The destructor kills the stubs and removes
// the channel.
#pragma once

#include "TestSupport.h"

#include "Hud/HudChannel.h"
#include "Hud/HudIpcInterface.h"
#include "Hud/HudIpcLine.h"
#include "Hud/SharedMemory.h"

#include <wx/utils.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace vltest {

class HudPeer
{
public:
    HudPeer()
    {
        std::string pid = std::to_string(getpid());
        m_name = "VlHudPeer" + pid;
        HudChannel::setSuffix(wxString::FromUTF8("_t" + pid));
        removeChannel();
        m_program = m_dir.file(m_name);
        if (symlink(stubProgram().c_str(), m_program.c_str()) != 0)
            ADD_FAILURE() << "cannot link the stub HUD program " << stubProgram();
        setenv("VL_HUD_PEER_DIR", m_dir.path().c_str(), 1);
        setMode("record");
        setenv("VL_HUD_PEER_LOCK_MS", "200", 1);
        unsetenv("VL_HUD_PEER_DRAIN_MS");
    }

    ~HudPeer()
    {
        HudIpcInterface::kill_hud_processes(processName());
        for (pid_t pid : m_spawned)
            waitpid(pid, nullptr, 0);
        removeChannel();
    }

    HudPeer(const HudPeer&) = delete;
    HudPeer& operator=(const HudPeer&) = delete;

    static std::string stubProgram()
    {
        char buffer[4096];
        ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
        std::string self(buffer, n > 0 ? static_cast<size_t>(n) : 0);
        return self.substr(0, self.rfind('/')) + "/vl_hud_stub_peer";
    }

    wxString programPath() const { return wxString::FromUTF8(m_program); }
    wxString processName() const { return wxString::FromUTF8(m_name); }
    const std::string& folder() const { return m_dir.path(); }

    // Link settings that start the stub, with short waits for tests.
    HudLinkSettings settings() const
    {
        HudLinkSettings s;
        s.programPath = programPath();
        s.processName = processName();
        s.lockTimeoutMs = 200;
        s.writeAttempts = 2;
        s.writeRetryMs = 1;
        s.commitPauseMs = 0;
        s.closeWaitMs = 200;
        return s;
    }

    // "record", "idle" or "creator" for the stubs started from now on.
    void setMode(const char* mode) { setenv("VL_HUD_PEER_MODE", mode, 1); }
    void setDrainMs(int ms) { setenv("VL_HUD_PEER_DRAIN_MS", std::to_string(ms).c_str(), 1); }

    // Starts a stub directly (not through the HUD link); its process id.
    pid_t spawn()
    {
        char* argv[] = {m_program.data(), nullptr};
        pid_t pid = -1;
        if (posix_spawn(&pid, m_program.c_str(), nullptr, nullptr, argv, environ) != 0)
            return -1;
        m_spawned.push_back(pid);
        return pid;
    }

    // One action for the running stub (see HudStubPeer.cpp).
    void command(const std::string& action)
    {
        std::string file = m_dir.file("cmd." + std::to_string(m_commands++));
        writeFile(file + ".tmp", action + "\n");
        std::rename((file + ".tmp").c_str(), file.c_str());
    }

    // What the stubs received, as bytes and as lines without CR LF.
    std::string received() const { return readFile(m_dir.file("received")); }
    std::vector<std::string> lines() const
    {
        std::vector<std::string> result;
        HudIpcLine::splitLines(received(), result);
        return result;
    }
    std::string events() const { return readFile(m_dir.file("events")); }
    // How many stubs have started so far.
    int starts() const
    {
        std::string e = events();
        int n = 0;
        for (size_t at = e.find("start "); at != std::string::npos; at = e.find("start ", at + 1))
            ++n;
        return n;
    }

    // Polls the condition every 5 ms for at most ms milliseconds.
    static bool waitFor(const std::function<bool()>& condition, int ms = 10000)
    {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > until)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    bool waitForEvent(const std::string& text, int ms = 10000) const
    {
        return waitFor([&] { return events().find(text) != std::string::npos; }, ms);
    }
    bool waitForReceived(const std::string& bytes, int ms = 10000) const
    {
        return waitFor([&] { return received().find(bytes) != std::string::npos; }, ms);
    }

    // Removes this process's channel segments and semaphores.
    static void removeChannel()
    {
        Vlx::SharedMemory::remove(HudChannel::clientPipeName());
        Vlx::SharedMemory::remove(HudChannel::serverPipeName());
    }

private:
    TempDir m_dir;
    std::string m_name;
    std::string m_program;
    int m_commands = 0;
    std::vector<pid_t> m_spawned;
};

} // namespace vltest
