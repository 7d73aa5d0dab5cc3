#include "WindowMain.h"

#include "ThreadPool.h"

#include <wx/msgdlg.h>

WindowMain* WindowMain::sm_inst = nullptr;

WindowMain::WindowMain()
    : wxFrame(nullptr, wxID_ANY, wxS("Vantrel"), wxDefaultPosition, wxSize(1024, 700)),
      m_timer(this, ID_TIMER_REFRESH)
{
    sm_inst = this;
    GuiTaskQueue::setMain(&m_executors);
    Bind(wxEVT_TIMER, &WindowMain::tmrRefresh, this, ID_TIMER_REFRESH);
    m_timer.Start(500);
}

WindowMain::~WindowMain()
{
    // Workers stop reaching the queue before it goes away.
    sm_inst = nullptr;
    GuiTaskQueue::setMain(nullptr);
    m_timer.Stop();
}

WindowMain* WindowMain::get()
{
    return sm_inst;
}

void WindowMain::execute(GuiThreadExecutor* executor)
{
    m_executors.execute(executor);
}

void WindowMain::executeRemove(GuiThreadExecutor* executor)
{
    m_executors.executeRemove(executor);
}

void WindowMain::tmrRefresh(wxTimerEvent&)
{
    timerGuiExecuters();
    ThreadDestroyer::m_inst.checkThreads();
}

void WindowMain::timerGuiExecuters()
{
    m_executors.runTick([this](const wxString& message) {
        wxMessageBox(message, "GUI Executers Error", wxOK | wxICON_ERROR, this);
    });
}
