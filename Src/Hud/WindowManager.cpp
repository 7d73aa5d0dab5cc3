/*
 * Answers questions about desktop windows by passing them to one Desktop, the installed one if
 * set, else an X display made on first need and kept; a recorded window counts as valid while its
 * current title equals the recorded name.
 */
#include "Hud/WindowManager.h"

#include "Foundation/Log.h"

WindowManager::WindowManager() {}

WindowManager* WindowManager::inst()
{
    static WindowManager manager;
    return &manager;
}

std::shared_ptr<WindowManager::Desktop> WindowManager::desktop()
{
    // The lock covers only the choice of source. The caller then queries through its own
    // shared_ptr, which keeps that desktop alive even if setDesktop replaces it meanwhile.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_desktop)
        return m_desktop;
    if (!m_display)
        m_display = makeX11Desktop();
    return m_display;
}

void WindowManager::setDesktop(std::shared_ptr<Desktop> desktop)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_desktop = std::move(desktop);
}

Array<WindowManager::window_detail> WindowManager::getWindowList()
{
    return desktop()->list();
}

wxString WindowManager::getApplicationFile(const window_detail& window)
{
    logMessage("WindowManager", "Window Owner: " + window.owner);
    return window.owner;
}

bool WindowManager::exists(int windowId)
{
    if (windowId == 0 || windowId == -1)
        return false;
    return desktop()->exists(windowId);
}

bool WindowManager::isValid(int windowId, const wxString& name)
{
    if (windowId == 0 || windowId == -1)
        return false;
    wxString title;
    if (!desktop()->title(windowId, title))
        return false;
    return title == name;
}

bool WindowManager::window_detail::isValid() const
{
    return WindowManager::inst()->isValid(windowId, name);
}
