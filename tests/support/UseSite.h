// Registers a site for the running test unless a site of its id is
// registered already (a second interface of a site would take its files as
// well). The test main takes every site a test registered out again when
// the test ends, so a test registers the sites it needs each time.
#pragma once

#include "Sites/SiteInterface.h"

namespace vltest {

inline void useSite(SiteInterface* site)
{
    SiteInterfaceManager* sites = SiteInterfaceManager::inst();
    for (int i = 0; i < sites->getInterfaceCount(false); ++i) {
        if (sites->getInterface(i)->getSiteID() == site->getSiteID()) {
            delete site;
            return;
        }
    }
    sites->addInterface(site);
}

} // namespace vltest
