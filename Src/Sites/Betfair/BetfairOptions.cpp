#include "Sites/Betfair/BetfairOptions.h"

#include "Foundation/NumberUtil.h"
#include "Foundation/Options.h"
#include "Sites/SitePoints.h"
#include "Sites/XmlSiteText.h"

namespace {

const wxString kGroup = "Site.Betfair";

wxString builtInPoints(int seats)
{
    switch (seats) {
    case 2:
        return "350,125|350,455";
    case 6:
        return "350,125|650,220|650,360|350,455|50,360|50,220";
    case 9:
        return "290,100|525,150|525,240|525,330|370,375|200,375|50,330|50,240|50,150";
    default:
        return wxString();
    }
}

} // namespace

void BetfairOptions::getExecutables(Array<wxString>&, Array<wxString>&) {}

Array<wxString> BetfairOptions::handHistoryDirectories()
{
    return xmlsite::storedFolders(kGroup);
}

void BetfairOptions::handHistoryDirectories(Array<wxString> folders)
{
    xmlsite::storeFolders(kGroup, folders);
}

void BetfairOptions::handHistoryDirectoriesReset()
{
    Options::setString(kGroup, "HandHistoryDirectories", "");
}

bool BetfairOptions::isSavingHands()
{
    return handHistoryDirectories().getSize() > 0;
}

int BetfairOptions::preferredSeat(int seats)
{
    const wxString key = wxString::Format("Preferred.%d", seats);
    if (Options::getString(kGroup, key, "").empty())
        return 0;
    return Options::getInteger(kGroup, key, 0);
}

Array<wxPoint> BetfairOptions::centerPoints(int seats)
{
    const wxString stored = Options::getString(kGroup, wxString::Format("CenterPoints.%d", seats), "");
    return seatPointsStoredOrBuiltIn(stored, builtInPoints(seats), seats);
}

bool BetfairOptions::autoCenterEnabled()
{
    if (Options::getString(kGroup, "AutoCenter", "").empty())
        return false;
    return Options::getBoolean(kGroup, "AutoCenter", false);
}

void BetfairOptions::autoCenterEnabled(bool enabled)
{
    if (enabled)
        Options::setBoolean(kGroup, "AutoCenter", true);
    else
        Options::setString(kGroup, "AutoCenter", "");
}
