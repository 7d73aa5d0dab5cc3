/*
 * Each call builds a short-lived settings object for the group "Site.YatahayNetwork" and forwards
 * to it, so this class keeps no state and what one call stores has to come back through that
 * group.
 */
#include "Sites/Yatahay/TruePokerOptions.h"

#include "Sites/Enet/EnetOptions.h"

namespace {

EnetNetworkOptions yatahay()
{
    return EnetNetworkOptions("Site.YatahayNetwork");
}

} // namespace

int TruePokerOptions::preferredSeat(int seats)
{
    return yatahay().preferredSeat(seats);
}

Array<wxString> TruePokerOptions::handHistoryDirectories()
{
    return yatahay().handHistoryDirectories();
}

void TruePokerOptions::handHistoryDirectories(Array<wxString> folders)
{
    yatahay().handHistoryDirectories(folders);
}

void TruePokerOptions::handHistoryDirectoriesReset()
{
    yatahay().handHistoryDirectoriesReset();
}

Array<wxPoint> TruePokerOptions::centerPoints(int seats)
{
    return yatahay().centerPoints(seats);
}
