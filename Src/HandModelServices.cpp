// Calls from the hand model into the site interfaces. Until the site registry
// exists they log once that it is not available and answer as for a site
// without an interface.
#include "HandModelServices.h"

#include "Log.h"

#include <atomic>

namespace
{
void notAvailable(std::atomic<bool>& logged, const char* what)
{
    if (!logged.exchange(true))
        logMessage("HandHistoryDatabase", wxString(what) + " is not available.");
}
} // namespace

bool handModelSiteTreatAsRules(int, bool&, bool&, bool&)
{
    // SiteInterfaceManager::inst()->getInterfaceFromID(id) with
    // allowAutoTreatAs(false), allowAutoTreatAs(true), ignoreSeatNumberTreatAs(false).
    static std::atomic<bool> logged(false);
    notAvailable(logged, "SiteInterfaceManager::getInterfaceFromID");
    return false;
}

void handModelSiteEndTourney(int, wxString)
{
    // SiteInterfaceManager::inst()->getInterfaceFromID(id): when
    // hasUniqueTourneyIds() is false, endTourney(tourneyNo).
    static std::atomic<bool> logged(false);
    notAvailable(logged, "SiteInterfaceManager::getInterfaceFromID");
}
