// The partypoker site's settings (group "Site.Party"): the folders the
// PartyPoker and bwin Poker clients save their hand histories in, the
// preferred seat per table size and the HUD's seat centre points. It also
// finds the clients' default history folders and installed programs.
#pragma once

#include "Foundation/Array.h"

#include <wx/gdicmn.h>
#include <wx/string.h>

class PartyOptions
{
public:
    // The stored folders, or the detected defaults while none are stored.
    static Array<wxString> handHistoryDirectories();
    static void handHistoryDirectories(Array<wxString> folders);
    // Forgets the stored list: the next read detects the defaults again.
    static void handHistoryDirectoriesReset();
    static bool isSavingHands();

    // 0 when no seat is preferred.
    static int preferredSeat(int size);
    static void preferredSeat(int size, int seat);

    // The installed clients' display names and program bundles.
    static void getExecutables(Array<wxString>& names, Array<wxString>& paths);
    static Array<wxPoint> centerPoints(int size);
    static bool isInstalled();
};
