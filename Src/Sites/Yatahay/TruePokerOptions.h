// The Yatahay (Winning Poker) network client's settings, group
// "Site.YatahayNetwork": the same keys and forms as EnetOptions, whose
// built-in centre points it shares.
#pragma once

#include "Foundation/Array.h"

#include <wx/gdicmn.h>
#include <wx/string.h>

class TruePokerOptions
{
public:
    // No check for a client installation exists here.
    static bool isInstalled() { return false; }
    static bool isSavingHands() { return isInstalled(); }
    static int preferredSeat(int seats);
    static Array<wxString> handHistoryDirectories();
    static void handHistoryDirectories(Array<wxString> folders);
    static void handHistoryDirectoriesReset();
    static Array<wxPoint> centerPoints(int seats);
};
