/*
 * Each slot is a function-local static, built on first use, so registration works whatever the
 * order of static initialisation.
 */
#include "Foundation/FoundationServices.h"

namespace FoundationServices {

ServiceSlot<ActiveDatabaseSettings>& activeDatabaseSettings()
{
    static ServiceSlot<ActiveDatabaseSettings> slot;
    return slot;
}

ServiceSlot<SiteIdLookup>& siteIds()
{
    static ServiceSlot<SiteIdLookup> slot;
    return slot;
}

} // namespace FoundationServices
