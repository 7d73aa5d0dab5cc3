// The desktop's windows as table tracking sees them. The record of one window
// is what the site descriptors' table finders choose from.
#pragma once

#include <wx/string.h>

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
    };
};
