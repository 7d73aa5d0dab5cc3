// The Cereus Network's settings (group "Site.Cereus"): the hand-history
// folders (found under the clients' preferences folders when none are
// stored), preferred seats and seat centre points per skin, and the skin
// of a table window.
#pragma once

#include "Foundation/Array.h"
#include "Hud/WindowManager.h"

#include <wx/gdicmn.h>
#include <wx/string.h>

class CereusOptions
{
public:
    enum e_ttype
    {
        UltimateBet = 1,
        Absolute = 2,
        Unknown = 3
    };

    static Array<wxString> handHistoryDirectories();
    // The clients' own hand-history folders that exist.
    static Array<wxString> detectedDirectories();
    static void handHistoryDirectories(Array<wxString> folders);
    static void handHistoryDirectoriesReset();

    static int preferredSeat(e_ttype skin, int size);
    static void preferredSeat(e_ttype skin, int size, int seat);

    static Array<wxPoint> centerPoints(int size, e_ttype skin, int view);

    // The skin by the application that owns the window: "UB" or "AbsolutePoker".
    static e_ttype currentTableType(WindowManager::window_detail const& window);
    static int currentTableViewType(e_ttype skin);
    // The client's bundle when it is installed; empty otherwise.
    static wxString getExecutable(e_ttype skin);
};
