// 888 Poker's settings (group "Site.Pacific"): the hand-history folders,
// the preferred seat per table size and the seat centre points, which
// follow the client's fixed seat positions.
#pragma once

#include "Foundation/Array.h"

#include <wx/gdicmn.h>
#include <wx/string.h>

class PacificOptions
{
public:
    static Array<wxString> handHistoryDirectories();
    static void handHistoryDirectories(Array<wxString> folders);
    static void handHistoryDirectoriesReset();

    static int preferredSeat(int size);
    static void preferredSeat(int size, int seat);

    // A stored list that does not fit the client's seat positions is
    // logged, cleared and replaced by the built-in one.
    static Array<wxPoint> centerPoints(int size, bool);

    // The client offers nothing to launch and no installation test.
    static void getExecutables(Array<wxString>& names, Array<wxString>& paths);
    static bool isInstalled() { return false; }
};
