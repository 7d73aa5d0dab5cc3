// The Betfair site's settings (group "Site.Betfair"): the folders the
// auto-importer watches (only those stored: the client's folders are not
// detected), the preferred seat per table size, the HUD's seat centre points
// and whether the client centres the player's seat.
#pragma once

#include "Foundation/Array.h"

#include <wx/gdicmn.h>
#include <wx/string.h>

class BetfairOptions
{
public:
    // The client is not looked for: nothing to launch, never installed.
    static void getExecutables(Array<wxString>& names, Array<wxString>& paths);
    static bool isInstalled() { return false; }

    static Array<wxString> handHistoryDirectories();
    static void handHistoryDirectories(Array<wxString> folders);
    static void handHistoryDirectoriesReset();
    static bool isSavingHands();

    // 0 when no seat is preferred.
    static int preferredSeat(int seats);
    static Array<wxPoint> centerPoints(int seats);

    static bool autoCenterEnabled();
    // true is stored as the boolean, false as the empty value.
    static void autoCenterEnabled(bool enabled);
};
