// Calls from the hand model into the site interfaces.
#include "HandModel/HandModelServices.h"

#include "Sites/SiteInterface.h"

bool handModelSiteTreatAsRules(int siteId, bool& cash, bool& tourney, bool& ignoreSeatNumbers)
{
    SiteInterface* site = SiteInterfaceManager::inst()->getInterfaceFromID(siteId);
    if (!site)
        return false;
    cash = site->allowAutoTreatAs(false);
    tourney = site->allowAutoTreatAs(true);
    ignoreSeatNumbers = site->ignoreSeatNumberTreatAs(false);
    return true;
}

void handModelSiteEndTourney(int siteId, wxString tourneyNo)
{
    SiteInterface* site = SiteInterfaceManager::inst()->getInterfaceFromID(siteId);
    if (site && !site->hasUniqueTourneyIds())
        site->endTourney(tourneyNo);
}
