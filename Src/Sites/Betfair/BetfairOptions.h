// The Betfair site's settings (group "Site.Betfair"): the folders the
// auto-importer watches (only those stored: the client's folders are not
// detected), the preferred seat per table size, the HUD's seat centre points
// and whether the client centres the player's seat.
#pragma once

#include "Sites/SiteOptions.h"

class BetfairOptions : public SiteFolderList<BetfairOptions>, public SiteSeatPoints<BetfairOptions>
{
public:
    static constexpr char kGroup[] = "Site.Betfair";
    static constexpr SeatPointsOfSize kBuiltInPoints[] = {
        {2, "350,125|350,455"},
        {6, "350,125|650,220|650,360|350,455|50,360|50,220"},
        {9, "290,100|525,150|525,240|525,330|370,375|200,375|50,330|50,240|50,150"},
    };

    // The client is not looked for: nothing to launch, never installed.
    static void getExecutables(Array<wxString>& names, Array<wxString>& paths);
    static bool isInstalled() { return false; }

    static bool isSavingHands();

    // 0 when no seat is preferred.
    static int preferredSeat(int seats);

    static bool autoCenterEnabled();
    // true is stored as the boolean, false as the empty value.
    static void autoCenterEnabled(bool enabled);
};
