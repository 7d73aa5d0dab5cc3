/*
 * Reads and writes the Cake settings through the shared options store, building one key per table
 * size for the preferred seat and checking the seat points against built-in layouts.
 */
#include "Sites/Cake/CakeOptions.h"

#include "Foundation/Options.h"
#include "Foundation/TextUtil.h"
#include "Sites/SiteOptions.h"

namespace {

const SiteOptionsGroup kSite("Site.CakeNetwork");

} // namespace

Array<wxString> CakeOptions::handHistoryDirectories(bool detect)
{
    wxString value = Options::getString(kSite.group(), "HandHistoryDirectories", "");
    // The older group is asked when the current one yields nothing. A stored "-" is not empty, so
    // it stops this fallback and is then turned into an empty list below.
    if (value.empty())
        value = Options::getString("Site.Cake", "HandHistoryDirectories", "");
    if (detect || value == "-" || value == "-;")
        value.clear();
    return wxTokenize(value, ";", false);
}

void CakeOptions::handHistoryDirectories(Array<wxString> folders)
{
    kSite.storeFolders(folders);
}

int CakeOptions::preferredSeat(int size)
{
    return Options::getInteger(kSite.group(), wxString::Format("Preferred.%d", size), 0);
}

void CakeOptions::preferredSeat(int size, int seat)
{
    Options::setInteger(kSite.group(), wxString::Format("Preferred.%d", size), seat);
}

Array<wxPoint> CakeOptions::centerPoints(int size)
{
    // Points stand in seat order: two-handed play fills positions 3 and 8, six-handed 1 to 3 and 8
    // to 10. Keep ten entries in each string when editing.
    const wxString builtIn = builtInSeatPoints(
        size,
        {
            {2, "0,0|0,0|705,270|0,0|0,0|0,0|0,0|66,270|0,0|0,0"},
            {6, "626,126|711,338|520,450|0,0|0,0|0,0|0,0|270,450|64,345|172,126"},
            {8, "570,120|710,232|680,422|490,458|0,0|0,0|308,458|124,422|84,232|226,120"},
            {9, "548,130|700,200|710,366|565,458|396,458|0,0|224,458|90,370|94,200|250,130"},
        },
        "528,110|684,153|715,305|628,437|474,439|316,439|148,437|72,305|113,153|256,110");
    return kSite.checkedCenterPoints(size, builtIn, "CakeNetwork");
}
