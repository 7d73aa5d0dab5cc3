// The desktop's windows as table tracking sees them. The record of one window
// is what the site descriptors' table finders choose from.
//
// The windows come from a Desktop: the X display (its own connection, used
// under a lock, so the import thread and the HUD driver may both ask) or an
// in-memory desktop that tests install.
#pragma once

#include "Foundation/Array.h"

#include <wx/string.h>

#include <memory>
#include <mutex>

class WindowManager
{
public:
    struct window_detail
    {
        // The application that owns the window ("" when unknown).
        wxString owner;
        // The window's title, blanks removed at both ends.
        wxString name;
        int width = 0;
        int height = 0;
        // The system's window number; -1 and 0 stand for no window.
        int windowId = 0;
        bool flag = false;

        // The window still exists and still bears the recorded title.
        bool isValid() const;
    };

    // Where the windows come from.
    class Desktop
    {
    public:
        virtual ~Desktop() {}
        // The titled top-level windows, in the order the desktop gives them,
        // titles stripped of blanks at both ends.
        virtual Array<window_detail> list() = 0;
        // Whether the window exists.
        virtual bool exists(int windowId) = 0;
        // The window's current title (stripped); false when it is gone.
        virtual bool title(int windowId, wxString& title) = 0;
    };

    static WindowManager* inst();

    Array<window_detail> getWindowList();
    // The record's owner (logged as "Window Owner: ...").
    wxString getApplicationFile(const window_detail& window);
    // Whether a window of that id exists (0 and -1 never do).
    bool exists(int windowId);
    bool isValid(int windowId, const wxString& name);

    // Tests: replaces the desktop; null goes back to the X display.
    void setDesktop(std::shared_ptr<Desktop> desktop);

private:
    WindowManager();
    std::shared_ptr<Desktop> desktop();

    std::mutex m_mutex;
    std::shared_ptr<Desktop> m_desktop;
    std::shared_ptr<Desktop> m_display;
};

// The X display's windows through a connection of its own. Lists
// _NET_CLIENT_LIST when a window manager keeps one, otherwise (also when the
// manager that left it has ended) the root's mapped children. Errors of a vanished window come back with the request,
// so they neither end the program nor reach the toolkit's connection. No
// display: empty lists, logged once.
std::shared_ptr<WindowManager::Desktop> makeX11Desktop(const char* displayName = nullptr);
