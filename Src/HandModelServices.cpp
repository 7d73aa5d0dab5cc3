// Calls from the hand model into other subsystems. Those not built yet log
// once that they are not available and answer their failure result.
#include "HandModelServices.h"

#include "HandHistoryDatabase.h"
#include "ImportOptions.h"
#include "Log.h"
#include "TourneyDetect.h"

#include <atomic>

namespace
{
void notAvailable(std::atomic<bool>& logged, const char* what)
{
    if (!logged.exchange(true))
        logMessage("HandHistoryDatabase", wxString(what) + " is not available.");
}
} // namespace

bool handModelAutoTreatAs()
{
    return ImportOptions::autoTreatAs();
}

bool handModelImportObservedHands()
{
    return ImportOptions::importObservedHands();
}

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

wxString handModelTableTypeDesc(int tables, int seats, const wxString& speed, const wxString& tags)
{
    return TourneyDetect::getTableTypeDesc(tables, seats, speed, tags);
}
