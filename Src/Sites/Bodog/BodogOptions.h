// Bodog's settings (group "Site.Bodog"): the one hand-history folder, the
// hand-grabber and HUD-always-on-top switches and the HUD seat anchor points
// per table size.
#pragma once

#include "Foundation/Array.h"

#include <wx/gdicmn.h>
#include <wx/string.h>

class BodogOptions
{
public:
    // No check for a Bodog client installation exists here.
    static bool isInstalled() { return false; }

    static wxString handHistoryDirectory();
    static void handHistoryDirectory(const wxString& folder);
    static bool handGrabber();
    static void handGrabber(bool on);
    static bool alwaysOnTop();
    static void alwaysOnTop(bool on);
    // The folder that detection offers: the hand grabber's folder while the
    // grabber is on, else "".
    static wxString prvHandHistoryDirectory();
    static Array<wxPoint> centerPoints(int size);
};
