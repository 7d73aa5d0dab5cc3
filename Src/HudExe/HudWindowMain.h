// VantrelHud's top window: a frame that is never shown. It owns the channel
// client, runs the GUI thread's heartbeat (a one-shot 100 ms timer that runs
// work posted by other threads, lets the overlays follow their tables and
// ends the program when the channel is gone or was closed) and sends the
// program's messages to the main program.
#pragma once

#include "Foundation/GuiTaskQueue.h"
#include "HudExe/HudIpcClient.h"

#include <wx/frame.h>
#include <wx/timer.h>

#include <memory>

class GuiThreadExecutor;

class HudWindowMain : public wxFrame
{
public:
    enum { ID_TIMER_REFRESH = 6009 };
    static const int tickMs = 100;
    static constexpr int executorsPerTick = 5;

    // Connects the channel client and starts the heartbeat.
    HudWindowMain();
    // Stops the heartbeat, discards the work still queued, disconnects the
    // client and marks the program as exiting.
    ~HudWindowMain() override;

    // The window, or null before it exists and after it was destroyed.
    static HudWindowMain* get();

    // Posts work for the GUI thread; callable from any thread.
    void execute(GuiThreadExecutor* executor);
    // Withdraws and deletes work that has not run yet.
    void executeRemove(GuiThreadExecutor* executor);
    // Sends "id TAB type TAB command" to the main program; nothing for a
    // negative id.
    void sendIpcCommand(int id, const wxString& type, const wxString& command);

    // One heartbeat (tests call it directly).
    void tmrRefresh(wxTimerEvent& event);
    // Stops the heartbeat until the next one runs (tests that drive it).
    void stopHeartbeat() { m_refreshTimer.Stop(); }

    HudIpcClient* client() { return m_client.get(); }
    // Work waiting for the next ticks.
    int queuedExecutors();

private:
    wxTimer m_refreshTimer;
    std::unique_ptr<GuiTaskQueue> m_executors;
    std::unique_ptr<HudIpcClient> m_client;

    wxDECLARE_EVENT_TABLE();
};
