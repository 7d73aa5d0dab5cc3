// Bodog's settings (group "Site.Bodog"): the one hand-history folder, the
// hand-grabber and HUD-always-on-top switches and the HUD seat anchor points
// per table size.
#pragma once

#include "Sites/SiteOptions.h"

class BodogOptions : public SiteSeatPoints<BodogOptions>
{
public:
    static constexpr char kGroup[] = "Site.Bodog";
    static constexpr SeatPointsOfSize kBuiltInPoints[] = {
        {2, "40,256|750,256"},
        {6, "305,83|742,144|741,362|306,426|48,363|47,142"},
        {9, "552,83|749,125|749,266|678,411|325,426|110,408|40,267|41,125|236,84"},
        {10, "337,75|644,101|750,176|749,308|679,411|337,428|111,410|42,308|42,176|148,101"},
    };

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
};
