// The Winamax site's settings (group "Site.Winamax"): the one folder the
// client's hand histories are read from, the hero's screen name (the
// tournament summaries need it), the side of the table the client shows the
// player at, and the HUD's seat centre points; and what is known about the
// installed client.
#pragma once

#include "Foundation/Array.h"

#include <wx/gdicmn.h>
#include <wx/string.h>

class WinamaxOptions
{
public:
    static bool isInstalled();
    // The client always saves its hands: the same test as isInstalled.
    static bool isSavingHands();
    // The client program when installed, else empty.
    static wxString getExecutable();

    // The client's own history folder ("Winamax Poker" in the documents
    // folder) when it exists, else empty.
    static wxString prvHandHistoryDirectory();
    // The stored folder; while none is stored, the client's folder. A
    // folder stored empty ("-") reads as none and is not detected again.
    static wxString handHistoryDirectory();
    static void handHistoryDirectory(wxString folder);

    static wxString getHeroName();
    static void setHeroName(wxString name);

    // 0 Any, 1 Top, 2 Right, 3 Bottom, 4 Left.
    static int getPreferredSeat();
    static void setPreferredSeat(int side);

    static Array<wxPoint> centerPoints(int seats);
};
