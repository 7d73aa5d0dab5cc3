// The Cake network's settings (group "Site.CakeNetwork"; older versions
// kept the folder list in "Site.Cake"): the folders to watch, the preferred
// seat and the HUD seat anchor points per table size.
#pragma once

#include "Foundation/Array.h"

#include <wx/gdicmn.h>
#include <wx/string.h>

class CakeOptions
{
public:
    // The folders to watch; with detect, the folders that detection finds
    // (the client's folders are never searched for: always none).
    static Array<wxString> handHistoryDirectories(bool detect);
    static void handHistoryDirectories(Array<wxString> folders);

    static int preferredSeat(int size);
    static void preferredSeat(int size, int seat);

    // One point per seat, ten for every size ("0,0" for unused seats).
    static Array<wxPoint> centerPoints(int size);

    static bool isSavingHands() { return false; }
};
