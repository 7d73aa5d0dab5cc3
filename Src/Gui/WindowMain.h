#pragma once

#include "GuiTaskQueue.h"

#include <wx/frame.h>
#include <wx/timer.h>

class GuiThreadExecutor;

// The program's main window. For now it is the frame titled "Vantrel" with
// its 500 ms timer and the GUI task queue; the application shell fills it
// with its tabs and menus.
class WindowMain : public wxFrame
{
public:
    WindowMain();
    ~WindowMain() override;

    // The main window, or null while it does not exist.
    static WindowMain* get();

    // Queues work for the GUI thread; callable from any thread.
    void execute(GuiThreadExecutor* executor);
    // Withdraws and deletes a task that is still queued.
    void executeRemove(GuiThreadExecutor* executor);

private:
    enum { ID_TIMER_REFRESH = 6027 };

    void tmrRefresh(wxTimerEvent& event);
    void timerGuiExecuters();

    static WindowMain* sm_inst;

    GuiTaskQueue m_executors;
    wxTimer m_timer;
};
