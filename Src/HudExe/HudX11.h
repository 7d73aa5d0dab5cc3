// VantrelHud's view of the X11 desktop: the poker table windows its overlays
// follow and the cover windows it keeps above them. Every request that names
// a window another program owns runs under an error trap, since the window
// may close at any moment: the toolkit's own X error handler would end the
// program on the first request about a window that is gone.
//
// The HUD speaks on the toolkit's display connection (wxGetX11Display), so
// what it asks here is ordered with what the toolkit does to its windows.
#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <functional>
#include <vector>

class wxWindow;

namespace HudX11 {

// One look at a table window.
struct TableState
{
    enum State { gone, hidden, shown };
    State state = gone;
    // Origin on the screen and size of the window's contents.
    wxRect rect;
};

// Whether there is an X display to talk to (false under Wayland or with no
// display at all; every other call then does nothing).
bool available();

TableState queryTable(unsigned long window);
// _NET_WM_NAME (UTF-8) or WM_NAME of the window, trimmed; empty when the
// window is gone or has no name.
wxString windowName(unsigned long window);
// The child of the root window that holds the window: its frame when a
// window manager reparented it, else the window itself; 0 when gone.
unsigned long topLevelOf(unsigned long window);

// The X window id of a shown toolkit window (0 when it has none yet).
unsigned long windowId(const wxWindow* window);
// Stacks the window directly above the sibling (both children of the root);
// false when the server refused (the sibling is gone).
bool placeAbove(unsigned long window, unsigned long sibling);
// Limits where the window is drawn and takes pointer input to the
// rectangles, in window coordinates. An empty list leaves it showing nothing
// and taking no input.
void setShape(unsigned long window, const std::vector<wxRect>& rectangles);
// While one lives, the calls above share one error trap: one wait for the
// server at its start and one at its end instead of some in every call.
class Batch
{
public:
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

private:
    void* m_trap;
};

// Whether a compositing manager runs on the default screen (it owns the
// screen's _NET_WM_CM_S<n> selection): only then do windows with an alpha
// channel blend with what lies behind them.
bool compositing();
// Has the toolkit make the window with the screen's 32-bit visual (with an
// alpha channel) and leave its whole background to the program's painting.
// Only works before the window is realised; false when that is too late or
// the screen has no such visual.
bool useAlphaVisual(wxWindow* window);
// Bits per pixel of the window's visual (0 when gone).
int depth(unsigned long window);

// Sends what is queued to the server.
void flush();

// Asks the server to report when the window moves, changes size, is mapped,
// unmapped or destroyed; each report reaches the handler (GUI thread, from
// inside the toolkit's event dispatch) with the window's id. A window that
// is gone is ignored.
void watchStructure(unsigned long window);
void setStructureHandler(std::function<void(unsigned long window)> handler);

} // namespace HudX11
