// The OnGame network's settings (group "Site.OnGame"): the hand-history
// folders, whether the HUD floats above every window, the preferred seat per
// table size and the seat centre points of the client's two table views.
#pragma once

#include "Foundation/Array.h"

#include <wx/gdicmn.h>
#include <wx/string.h>

class OnGameOptions
{
public:
    // The stored folders; when none are stored, or when detect is set, the
    // "handhistory" folders found below the client's settings folders in the
    // home folder (the search result is not stored).
    static Array<wxString> handHistoryDirectories(bool detect);
    static void handHistoryDirectories(Array<wxString> folders);

    static bool alwaysOnTop();
    static void alwaysOnTop(bool onTop);

    // 1-based seat; 0 means no preference (stored as an empty value).
    static int preferredSeat(int seats);
    static void preferredSeat(int seats, int seat);

    // One point per seat at the client's reference table size: the stored
    // list when it has one entry per seat, else the view's ten built-in points.
    static Array<wxPoint> centerPoints(int seats, bool mini);
};
