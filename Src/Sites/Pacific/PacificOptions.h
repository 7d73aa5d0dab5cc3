// 888 Poker's settings (group "Site.Pacific"): the hand-history folders,
// the preferred seat per table size and the seat centre points, which
// follow the client's fixed seat positions.
#pragma once

#include "Sites/SiteOptions.h"

class PacificOptions : public SiteFolderList<PacificOptions>, public SiteSeatChoice<PacificOptions>
{
public:
    static constexpr char kGroup[] = "Site.Pacific";

    // A stored list that does not fit the client's seat positions is
    // logged, cleared and replaced by the built-in one.
    static Array<wxPoint> centerPoints(int size, bool);

    // The client offers nothing to launch and no installation test.
    static void getExecutables(Array<wxString>& names, Array<wxString>& paths);
    static bool isInstalled() { return false; }
};
