// The main program's side of the HUD: it starts the HUD program, keeps the
// registry of proxy objects whose drawn counterparts live there, queues the
// commands the proxies issue, sends them over the HUD channel, hands the
// HUD's messages to the proxies, and kills and restarts the HUD when it stops
// responding.
//
// HudIpcInterface is the controller (one per process), HudIpcServer the
// channel's main-program end, HudLauncher the start of the HUD program.
#pragma once

#include "Hud/HudIpcPipe.h"

#include <wx/string.h>
#include <wx/thread.h>

#include <sys/types.h>

#include <string>
#include <vector>

class HudIpcInterface;

// What the controller needs to know that differs between the program, its
// tests and its benchmark.
struct HudLinkSettings
{
    // The HUD program; empty: "VantrelHud" beside the running program.
    wxString programPath;
    // The process name whose processes are killed before each start.
    wxString processName = "VantrelHud";
    // The longest wait for a pipe's lock.
    int lockTimeoutMs = 1000;
    // Attempts per line in one pass, and the pause after each failed one.
    int writeAttempts = 10;
    int writeRetryMs = 16;
    // Passes in a row that may end on a failed write before the HUD counts
    // as hung.
    int failedPassesAllowed = 100;
    // The pause between closing the old HUD and starting a new one when the
    // cached commands are committed.
    int commitPauseMs = 3000;
    // The longest wait of close() for the controller's lock.
    int closeWaitMs = 2000;
};

// The main program's end of the channel: the pipe to the HUD, written, and
// the pipe from the HUD, read. Discarding it removes both pipes.
class HudIpcServer
{
public:
    enum result_e
    {
        sent,
        failed,   // the pipe stayed full through every attempt
        timedOut, // a lock was not granted in time: the HUD hangs or died inside its copy
    };

    explicit HudIpcServer(const HudLinkSettings& settings);
    ~HudIpcServer();

    bool create();
    // Writes key TAB value CR LF, with up to writeAttempts attempts.
    result_e execute(const wxString& key, const wxString& value);
    // The same for a line already built.
    result_e executeLine(const std::string& line);
    // Reads everything the HUD sent and hands each message to link.advise;
    // false when the lock timed out.
    bool advise(HudIpcInterface& link);
    void flush() {}
    void disconnect() {}

private:
    HudIpcServer(const HudIpcServer&) = delete;
    HudIpcServer& operator=(const HudIpcServer&) = delete;
    // Logs, and tells the user once per run, that another user holds
    // objects of the channel's name.
    static void foreignName(const wxString& name);

    HudLinkSettings m_settings;
    HudIpcPipe m_send;
    HudIpcPipe m_receive;
    bool m_created = false;
    std::string m_readBuffer;
    std::vector<std::string> m_lines;
};

// Starts the HUD program from an argument vector, without a shell, on the
// calling thread. The failures are logged and shown as the user's boxes.
class HudLauncher
{
public:
    explicit HudLauncher(const wxString& programPath) : m_path(programPath) {}
    // The process id of the started program, or -1.
    pid_t execute();
    // "VantrelHud" in the folder of the running program.
    static wxString besideProgram();

private:
    wxString m_path;
};

class HudIpcInterface
{
public:
    // The program's controller, or the one a test installed.
    static HudIpcInterface& inst();
    // Installs a controller for tests (null: back to the program's own).
    static void setForTests(HudIpcInterface* link);

    explicit HudIpcInterface(const HudLinkSettings& settings = HudLinkSettings());
    // Discards the channel; the HUD program, told by close() or finding its
    // creator gone, ends by itself.
    ~HudIpcInterface();

    // Registers an object under a type name and returns its id; the first
    // object of a type in use brings the channel and the HUD up.
    int refInc(const wxString& type, void* object);
    void refDec(const wxString& type, int id);
    // Queues one command (dropped while ignoring or without a channel, and
    // when its line could never fit into a pipe).
    void execute(int id, const wxString& type, const wxString& command);
    // Queues the object's "delete" and deregisters it in one step.
    void release(int id, const wxString& type);
    // One pass of reading and sending; false when the link was lost or
    // could not be made.
    bool update();
    // Hands one HUD message to the object it names.
    void advise(int id, const wxString& type, const wxString& command);
    // Makes the channel and starts the HUD when there is no channel.
    void create();
    // Tells the HUD program to shut down.
    void close();

    void cacheCommands();
    void commitCache();
    void ignoreCommands(bool ignore);
    void stop();

    // Kills every running process of the user with this name (never this one).
    static void kill_hud_processes(const wxString& processName = "VantrelHud");

    // State for diagnostics and tests.
    bool hasServer();
    pid_t getHudProcess();
    int getExecuted();
    int getPending();
    int getFailures();
    int getQueueCapacity();
    const HudLinkSettings& getSettings() const { return m_settings; }

private:
    HudIpcInterface(const HudIpcInterface&) = delete;
    HudIpcInterface& operator=(const HudIpcInterface&) = delete;

    struct type_info
    {
        wxString name;
        int live = 0;
        int next = 0;
        std::vector<void*> objects;
    };

    struct execute_info
    {
        int id = 0;
        wxString type;
        wxString command;
    };

    static constexpr int initialQueueCapacity = 50000;
    static constexpr int initialObjectCapacity = 500;

    type_info* findType(const wxString& name);
    void emptyQueue();
    void forgetTypes();
    void discardServer();
    // Kills the HUD processes and reaps the one this controller started.
    void killHud();
    // True when the started HUD program has ended (it is reaped then).
    bool hudExited();
    // The "no longer responding" path: the link is taken down; false.
    bool lostHud();
    void dispatch(void* object, const wxString& type, const wxString& command);

    HudLinkSettings m_settings;
    HudIpcServer* m_server = nullptr;
    std::vector<type_info> m_types;
    std::vector<execute_info> m_queue;
    int m_count = 0;
    int m_sent = 0;
    wxMutex m_mutex{wxMUTEX_RECURSIVE};
    int m_executed = 0;
    bool m_ignore = false;
    bool m_cache = false;
    int m_base = 0;
    int m_failures = 0;
    pid_t m_hudPid = -1;
    bool m_createErrorShown = false;
};
