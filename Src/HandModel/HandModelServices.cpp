// The hand model's hooks into the sites, the import settings and the query
// engine.
#include "HandModel/HandModelServices.h"

bool handModelSiteTreatAsRules(int siteId, bool& cash, bool& tourney, bool& ignoreSeatNumbers)
{
    HandSiteService* sites = HandModelServices::sites().get();
    return sites && sites->treatAsRules(siteId, cash, tourney, ignoreSeatNumbers);
}

void handModelSiteEndTourney(int siteId, wxString tourneyNo)
{
    if (HandSiteService* sites = HandModelServices::sites().get())
        sites->endTourney(siteId, tourneyNo);
}
