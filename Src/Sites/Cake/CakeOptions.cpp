#include "Sites/Cake/CakeOptions.h"

#include "Foundation/Options.h"
#include "Foundation/TextUtil.h"
#include "Sites/SitePoints.h"
#include "Sites/XmlSiteText.h"

namespace {

const wxString kGroup = "Site.CakeNetwork";

wxString builtInPoints(int size)
{
    switch (size) {
    case 2:
        return "0,0|0,0|705,270|0,0|0,0|0,0|0,0|66,270|0,0|0,0";
    case 6:
        return "626,126|711,338|520,450|0,0|0,0|0,0|0,0|270,450|64,345|172,126";
    case 8:
        return "570,120|710,232|680,422|490,458|0,0|0,0|308,458|124,422|84,232|226,120";
    case 9:
        return "548,130|700,200|710,366|565,458|396,458|0,0|224,458|90,370|94,200|250,130";
    default:
        return "528,110|684,153|715,305|628,437|474,439|316,439|148,437|72,305|113,153|256,110";
    }
}

} // namespace

Array<wxString> CakeOptions::handHistoryDirectories(bool detect)
{
    wxString value = Options::getString(kGroup, "HandHistoryDirectories", "");
    if (value.empty())
        value = Options::getString("Site.Cake", "HandHistoryDirectories", "");
    if (detect || value == "-" || value == "-;")
        value.clear();
    return wxTokenize(value, ";", false);
}

void CakeOptions::handHistoryDirectories(Array<wxString> folders)
{
    xmlsite::storeFolders(kGroup, folders);
}

int CakeOptions::preferredSeat(int size)
{
    return Options::getInteger(kGroup, wxString::Format("Preferred.%d", size), 0);
}

void CakeOptions::preferredSeat(int size, int seat)
{
    Options::setInteger(kGroup, wxString::Format("Preferred.%d", size), seat);
}

Array<wxPoint> CakeOptions::centerPoints(int size)
{
    return seatPointsCheckedOrBuiltIn(kGroup, wxString::Format("CenterPoints.%d", size), builtInPoints(size),
                                      "CakeNetwork");
}
