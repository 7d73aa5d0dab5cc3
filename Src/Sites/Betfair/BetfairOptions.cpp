#include "Sites/Betfair/BetfairOptions.h"

#include "Foundation/Options.h"
#include "Sites/SiteOptions.h"

namespace {

const SiteOptionsGroup kSite("Site.Betfair");

} // namespace

void BetfairOptions::getExecutables(Array<wxString>&, Array<wxString>&) {}

Array<wxString> BetfairOptions::handHistoryDirectories()
{
    return kSite.folders();
}

void BetfairOptions::handHistoryDirectories(Array<wxString> folders)
{
    kSite.storeFolders(folders);
}

void BetfairOptions::handHistoryDirectoriesReset()
{
    kSite.resetFolders();
}

bool BetfairOptions::isSavingHands()
{
    return handHistoryDirectories().getSize() > 0;
}

int BetfairOptions::preferredSeat(int seats)
{
    // A stored value that is not a whole number reads as no preference.
    return Options::getInteger(kSite.group(), wxString::Format("Preferred.%d", seats), 0);
}

Array<wxPoint> BetfairOptions::centerPoints(int seats)
{
    return kSite.centerPoints(seats, builtInSeatPoints(seats, {
                                         {2, "350,125|350,455"},
                                         {6, "350,125|650,220|650,360|350,455|50,360|50,220"},
                                         {9, "290,100|525,150|525,240|525,330|370,375|200,375|50,330|50,240|50,150"},
                                     }));
}

bool BetfairOptions::autoCenterEnabled()
{
    return kSite.flag("AutoCenter", false);
}

void BetfairOptions::autoCenterEnabled(bool enabled)
{
    kSite.setFlagOrEmpty("AutoCenter", enabled);
}
