// VantrelHud's end of the HUD channel. The main program creates both pipes
// before it starts VantrelHud; the client only opens them. An io thread
// empties the receive pipe every 25 ms into a queue of chunks (each chunk is
// what one read took: whole lines), and the dispatcher thread executes one
// chunk every 25 ms. Messages to the main program go to the send pipe.
//
// The HUD main window polls the two flags on its heartbeat and ends the
// program when the client is not connected (the pipes could not be opened,
// a thread could not start, or the main program is gone) or was told to shut
// down ("VL3H:Close").
#pragma once

#include "Hud/HudIpcPipe.h"
#include "HudExe/HudCommands.h"

#include <wx/string.h>
#include <wx/thread.h>

#include <atomic>
#include <deque>
#include <memory>
#include <string>

class HudIpcClient;

// A joinable thread that calls one function over and over; the function is
// expected to sleep.
class worker_thread : public wxThread
{
public:
    // Creates and starts the thread; started() tells whether that worked.
    worker_thread(void (*callback)(void* data), void* data, int priority);
    bool started() const { return m_started; }

    std::atomic<bool> m_running{true};

protected:
    ExitCode Entry() override;

private:
    void (*m_callback)(void*);
    void* m_data;
    bool m_started = false;
};

// The dispatcher: executes the received chunks, one per 25 ms.
class IpcClientThread : public wxThread
{
public:
    explicit IpcClientThread(HudIpcClient* client);
    // Logs how many lines were taken.
    ~IpcClientThread() override;
    bool started() const { return m_started; }

    // Executes the oldest received chunk.
    void update();
    void stop() { m_running = false; }
    HudCommands& commands() { return m_commands; }

    std::atomic<bool> m_running{true};

protected:
    ExitCode Entry() override;

private:
    HudIpcClient* m_client;
    HudCommands m_commands;
    bool m_started = false;
};

class HudIpcClient
{
public:
    static const int pollMs = 25;

    HudIpcClient();
    // The owner calls disconnect first.
    ~HudIpcClient();

    // Opens the send pipe, then the receive pipe, and starts both threads;
    // false (logged, nothing running) when any of that fails.
    bool connect();
    // Stops both threads, then closes the receive and the send pipe.
    void disconnect();

    // Sends one line (CR LF is appended); a line that does not fit is lost.
    void advise(const wxString& line);
    // Takes the oldest received chunk; empty when there is none.
    std::string commands();
    // One pass of the io thread.
    void process_io();
    static void process_io_thread_entry(void* data);

    bool is_connected() const { return m_connected; }
    bool is_shutdown() const { return m_shutdown; }
    void set_shutdown(bool shutdown) { m_shutdown = shutdown; }
    // The heartbeat's question: still connected, and the main program still
    // attached to the channel? When it is gone the client counts as not
    // connected from now on.
    bool check_alive();

    // The dispatcher (tests); null when not connected.
    IpcClientThread* dispatcher() { return m_clientThread.get(); }

private:
    HudIpcClient(const HudIpcClient&) = delete;
    HudIpcClient& operator=(const HudIpcClient&) = delete;

    std::atomic<bool> m_connected{false};
    std::atomic<bool> m_shutdown{false};
    std::unique_ptr<HudIpcPipe> m_sendPipe;
    std::unique_ptr<HudIpcPipe> m_receivePipe;
    std::unique_ptr<worker_thread> m_ioThread;
    std::unique_ptr<IpcClientThread> m_clientThread;
    wxCriticalSection m_chunksLock;
    std::deque<std::string> m_chunks;
    std::string m_readBuffer;
    // Logging of lock time-outs: once until the lock is granted again.
    bool m_readTimedOut = false;
    std::atomic<bool> m_sendTimedOut{false};
};
