// Whether a window has room for a scroll bar. The toolkit draws a scroll bar
// no shorter than about three times its thickness; given less it complains
// ("gtk_box_gadget_distribute: assertion 'size >= 0' failed") each time it
// lays the window out. A window too small for its bar scrolls without one
// (wheel and keys).
#pragma once

#include <wx/settings.h>
#include <wx/window.h>

// The window's outer size counts (its client size shrinks as bars come and
// go), less a border and the other bar when that one is shown.
inline bool scrollbarFits(const wxWindow* window, int orientation, bool otherBarShown)
{
    const bool vertical = orientation == wxVERTICAL;
    int thickness = wxSystemSettings::GetMetric(vertical ? wxSYS_VSCROLL_X : wxSYS_HSCROLL_Y, window);
    if (thickness <= 0)
        thickness = 15;
    const wxSize size = window->GetSize();
    const int length = (vertical ? size.y : size.x) - 4 - (otherBarShown ? thickness : 0);
    return length >= 3 * thickness;
}
