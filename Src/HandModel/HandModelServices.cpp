// The hand model's hooks into the sites, the import settings and the query
// engine.
#include "HandModel/HandModelServices.h"

namespace HandModelServices {

ServiceSlot<HandSiteService>& sites()
{
    static ServiceSlot<HandSiteService> slot;
    return slot;
}

ServiceSlot<HandImportOptions>& importOptions()
{
    static ServiceSlot<HandImportOptions> slot;
    return slot;
}

ServiceSlot<HandQueryAccess>& queries()
{
    static ServiceSlot<HandQueryAccess> slot;
    return slot;
}

} // namespace HandModelServices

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
