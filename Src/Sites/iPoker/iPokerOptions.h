// The iPoker settings, in the group "Site.iPoker" of the main settings file:
// the folders the client writes its hand histories to, the automatic
// centring of the hero in the HUD and the seat centre points per table size.
// Every operation is static and reads or writes the settings store afresh.
#pragma once

#include "Sites/SiteOptions.h"

class iPokerOptions : public SiteFolderList<iPokerOptions>
{
public:
    static constexpr char kGroup[] = "Site.iPoker";

    // Off when "AutoCenter" is absent or empty.
    static bool autoCenterEnabled();
    // On stores the boolean true; off stores an empty value.
    static void autoCenterEnabled(bool enabled);

    // The seat centres of an 800 x 600 table of a size, seat 1 first: the
    // stored "CenterPoints.<size>" list when it fits the built-in list of
    // that size (same count, "0,0" where the built-in list has it), else
    // the built-in list (an unfitting stored list is logged and cleared).
    static Array<wxPoint> centerPoints(int tableSize, bool);
    // The built-in list of a size ("x,y|x,y|...").
    static wxString defaultCenterPoints(int tableSize);
};
