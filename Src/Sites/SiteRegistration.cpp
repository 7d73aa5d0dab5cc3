#include "Sites/SiteRegistration.h"

#include "Sites/Betfair/BetfairInterface.h"
#include "Sites/Bodog/BodogInterface.h"
#include "Sites/Boss/BossInterface.h"
#include "Sites/Cake/CakeInterface.h"
#include "Sites/Cereus/CereusInterface.h"
#include "Sites/Entraction/EntractionInterface.h"
#include "Sites/Everest/EverestInterface.h"
#include "Sites/Everleaf/EverleafInterface.h"
#include "Sites/Enet/EnetInterface.h"
#include "Sites/FullTilt/FullTiltInterface.h"
#include "Sites/MicroGaming/MicroGamingInterface.h"
#include "Sites/OnGame/OnGameInterface.h"
#include "Sites/Party/PartyInterface.h"
#include "Sites/Pacific/PacificInterface.h"
#include "Sites/PokerStars/PokerStarsInterface.h"
#include "Sites/SiteInterface.h"
#include "Sites/Merge/MergeInterface.h"
#include "Sites/Winamax/WinamaxInterface.h"
#include "Sites/WPEX/WPEXInterface.h"
#include "Sites/Yatahay/TruePokerInterface.h"
#include "Sites/iPoker/iPokerInterface.h"

#include <wx/thread.h>

#include <functional>

namespace {

bool registered(SiteInterfaceManager& sites, int id)
{
    for (int i = 0; i < sites.getInterfaceCount(false); ++i)
        if (sites.getInterface(i)->getSiteID() == id)
            return true;
    return false;
}

} // namespace

void registerSiteInterfaces()
{
    static wxMutex lock;
    wxMutexLocker held(lock);
    SiteInterfaceManager& sites = *SiteInterfaceManager::inst();
    // The start-up order of the sites: Full Tilt (300) before PokerStars (100),
    // then Boss Media (700) and iPoker (400).
    const struct
    {
        int id;
        std::function<SiteInterface*()> make;
    } known[] = {
        {300, [] { return (SiteInterface*)new FullTiltInterface(); }},
        {100, [] { return (SiteInterface*)new PokerStarsInterface(); }},
        {700, [] { return (SiteInterface*)new BossInterface(); }},
        {400, [] { return (SiteInterface*)new iPokerInterface(); }},
        {200, [] { return (SiteInterface*)new PartyInterface(); }},
        {800, [] { return (SiteInterface*)new CereusInterface(); }},
        {1000, [] { return (SiteInterface*)new EntractionInterface(); }},
        {2100, [] { return (SiteInterface*)new MergeInterface(); }},
        {2200, [] { return (SiteInterface*)new WinamaxInterface(); }},
        {600, [] { return (SiteInterface*)new OnGameInterface(); }},
        {1100, [] { return (SiteInterface*)new MicroGamingInterface(); }},
        {900, [] { return (SiteInterface*)new PacificInterface(); }},
        {1200, [] { return (SiteInterface*)new CakeInterface(); }},
        {1300, [] { return (SiteInterface*)new BodogInterface(); }},
        {1400, [] { return (SiteInterface*)new BetfairInterface(); }},
        {500, [] { return (SiteInterface*)new EverestInterface(); }},
        {2300, [] { return (SiteInterface*)new EverleafInterface(); }},
        {1800, [] { return (SiteInterface*)new WPEXInterface(); }},
        {2500, [] { return (SiteInterface*)new EnetInterface(); }},
        {2400, [] { return (SiteInterface*)new TruePokerInterface(); }},
    };
    for (const auto& site : known)
        if (!registered(sites, site.id))
            sites.addInterface(site.make());
}
