// A site registered for one test only: the process-wide site registry is
// shared by every test of a program, and a stand-in site left in it (one with
// no parser, say) would be asked to read the files of the tests after it.
#pragma once

#include "Sites/SiteInterface.h"

namespace vltest {

class ScopedSite
{
public:
    // Registers the site unless one with its id is registered already (then
    // the given one is deleted and the registry is left as it is).
    explicit ScopedSite(SiteInterface* site)
    {
        SiteInterfaceManager* sites = SiteInterfaceManager::inst();
        if (sites->getInterfaceFromID(site->getSiteID()) &&
            sites->getInterfaceFromID(site->getSiteID())->getSiteID() == site->getSiteID()) {
            delete site;
            return;
        }
        sites->addInterface(site);
        m_site = site;
    }
    ~ScopedSite()
    {
        if (m_site)
            SiteInterfaceManager::inst()->removeInterface(m_site);
    }
    ScopedSite(const ScopedSite&) = delete;
    ScopedSite& operator=(const ScopedSite&) = delete;

private:
    SiteInterface* m_site = nullptr;
};

} // namespace vltest
