#include "HudExe/HudWindowMain.h"

#include "Foundation/Log.h"
#include "Foundation/Options.h"
#include "Gui/Shell/FontManager.h"
#include "HudExe/WindowUpdaterServer.h"

#include <wx/settings.h>

#include <atomic>
#include <exception>

namespace {

std::atomic<HudWindowMain*> g_main{nullptr};

const char* const s_error = "HudWindowMain (Error)";

} // namespace

wxBEGIN_EVENT_TABLE(HudWindowMain, wxFrame)
    EVT_TIMER(HudWindowMain::ID_TIMER_REFRESH, HudWindowMain::tmrRefresh)
wxEND_EVENT_TABLE()

HudWindowMain::HudWindowMain()
    : wxFrame(nullptr, wxID_ANY, "VantrelHud", wxPoint(0, 0), wxSize(0, 0), 0, "frame"),
      m_executors(std::make_unique<GuiTaskQueue>(executorsPerTick, 1))
{
    // Ready for work before the client starts: the first commands may post
    // some at once.
    g_main = this;
    GuiTaskQueue::setMain(m_executors.get());
    m_client = std::make_unique<HudIpcClient>();
    m_client->connect();
    m_refreshTimer.SetOwner(this, ID_TIMER_REFRESH);
    m_refreshTimer.Start(tickMs, wxTIMER_ONE_SHOT);
    const wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    FontManager::inst()->getFont(font.GetPointSize(), font.GetFamily(), font.GetStyle(), font.GetWeight(),
                                 font.GetUnderlined(), font.GetFaceName());
    Hide();
}

HudWindowMain::~HudWindowMain()
{
    m_refreshTimer.Stop();
    HudWindowMain* self = this;
    g_main.compare_exchange_strong(self, nullptr);
    // Work still queued never runs. Discarding it before the client's threads
    // are joined also ends the wait of a thread blocked on the GUI thread.
    GuiTaskQueue::setMain(nullptr);
    m_executors.reset();
    if (m_client) {
        m_client->disconnect();
        m_client.reset();
    }
    // The overlays close their covers while these windows, children of this
    // one, still exist.
    WindowUpdaterServer::shutdown();
    ApplicationOptions::isExiting(true);
}

HudWindowMain* HudWindowMain::get()
{
    return g_main;
}

void HudWindowMain::execute(GuiThreadExecutor* executor)
{
    if (m_executors)
        m_executors->execute(executor);
}

void HudWindowMain::executeRemove(GuiThreadExecutor* executor)
{
    if (m_executors)
        m_executors->executeRemove(executor);
}

int HudWindowMain::queuedExecutors()
{
    return m_executors ? m_executors->getSize() : 0;
}

void HudWindowMain::sendIpcCommand(int id, const wxString& type, const wxString& command)
{
    if (id < 0 || !m_client)
        return;
    m_client->advise(wxString::Format("%d\t%s\t%s", id, type, command));
}

void HudWindowMain::tmrRefresh(wxTimerEvent&)
{
    try {
        // An executor that throws is logged; the rest of its batch still runs.
        m_executors->runTick([](const wxString& message) { logMessage(s_error, "Exception: " + message); });
        WindowUpdaterServer::guiUpdate();
        const bool alive = m_client->check_alive();
        if (!alive || m_client->is_shutdown()) {
            // Closing destroys the frame, the top window: the program ends.
            m_refreshTimer.Stop();
            Close();
            return;
        }
    } catch (const std::exception& e) {
        logMessage(s_error, "Exception: " + wxString::FromUTF8(e.what()));
    } catch (...) {
        logMessage(s_error, "Unknown Exception");
    }
    m_refreshTimer.Start(-1, wxTIMER_ONE_SHOT);
}
