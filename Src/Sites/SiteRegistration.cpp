/*
 * Fills the site registry from one table that pairs each site's id with a function making its
 * interface. Each row is first looked up in the registry by id, and its interface is made and
 * added only when the id is not found, so repeated calls are harmless to the list. The order of
 * the rows, not the size of the ids, sets the order of registration.
 */
#include "Sites/SiteRegistration.h"

#include "Sites/Barriere/BarriereInterface.h"
#include "Sites/Betfair/BetfairInterface.h"
#include "Sites/Bodog/BodogInterface.h"
#include "Sites/Boss/BossInterface.h"
#include "Sites/Cake/CakeInterface.h"
#include "Sites/Cereus/CereusInterface.h"
#include "Sites/Cryptologic/CryptologicInterface.h"
#include "Sites/Entraction/EntractionInterface.h"
#include "Sites/Everest/EverestInterface.h"
#include "Sites/Everleaf/EverleafInterface.h"
#include "Sites/Enet/EnetInterface.h"
#include "Sites/FullTilt/FullTiltInterface.h"
#include "Sites/MicroGaming/MicroGamingInterface.h"
#include "Sites/OldAP/OldAPInterface.h"
#include "Sites/OldUB/OldUBInterface.h"
#include "Sites/OnGame/OnGameInterface.h"
#include "Sites/Party/PartyInterface.h"
#include "Sites/Pacific/PacificInterface.h"
#include "Sites/PokerStars/PokerStarsInterface.h"
#include "Sites/SiteInterface.h"
#include "Sites/Tribeca/TribecaInterface.h"
#include "Sites/Merge/MergeInterface.h"
#include "Sites/Winamax/WinamaxInterface.h"
#include "Sites/WPEX/WPEXInterface.h"
#include "Sites/Yatahay/TruePokerInterface.h"
#include "Sites/iPoker/iPokerInterface.h"

#include <wx/thread.h>

#include <functional>

namespace {

// Goes by getSiteID and not by type, so a site that other code registered under the same id also
// counts.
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
    // One mutex shared by all calls. It is held to the end of the function, so that two threads
    // cannot both find a site absent and both add it. A wxMutex is not recursive by default, so no
    // interface constructor may call this function.
    static wxMutex lock;
    wxMutexLocker held(lock);
    SiteInterfaceManager& sites = *SiteInterfaceManager::inst();
    // The start-up order of the sites, which is also the order in which the
    // import asks them whether they read a file: a site whose recognition is
    // looser comes after those whose files it would also take (partypoker
    // after Everleaf, whose hands begin "***** Hand history for game").
    const struct
    {
        // Must equal what getSiteID of the interface made in the same row returns; otherwise the
        // lookup misses it and a further call adds the site a second time.
        int id;
        // A function and not a finished object, so that no interface is constructed for a site
        // that is already registered.
        std::function<SiteInterface*()> make;
    } known[] = {
        {1700, [] { return (SiteInterface*)new OldAPInterface(); }},
        {2600, [] { return (SiteInterface*)new BarriereInterface(); }},
        {1400, [] { return (SiteInterface*)new BetfairInterface(); }},
        {1300, [] { return (SiteInterface*)new BodogInterface(); }},
        {800, [] { return (SiteInterface*)new CereusInterface(); }},
        {1500, [] { return (SiteInterface*)new CryptologicInterface(); }},
        {2500, [] { return (SiteInterface*)new EnetInterface(); }},
        {500, [] { return (SiteInterface*)new EverestInterface(); }},
        {2300, [] { return (SiteInterface*)new EverleafInterface(); }},
        {300, [] { return (SiteInterface*)new FullTiltInterface(); }},
        {1000, [] { return (SiteInterface*)new EntractionInterface(); }},
        {700, [] { return (SiteInterface*)new BossInterface(); }},
        {400, [] { return (SiteInterface*)new iPokerInterface(); }},
        {2100, [] { return (SiteInterface*)new MergeInterface(); }},
        {1100, [] { return (SiteInterface*)new MicroGamingInterface(); }},
        {600, [] { return (SiteInterface*)new OnGameInterface(); }},
        {900, [] { return (SiteInterface*)new PacificInterface(); }},
        {200, [] { return (SiteInterface*)new PartyInterface(); }},
        {100, [] { return (SiteInterface*)new PokerStarsInterface(); }},
        {1200, [] { return (SiteInterface*)new CakeInterface(); }},
        {1900, [] { return (SiteInterface*)new TribecaInterface(); }},
        {1600, [] { return (SiteInterface*)new OldUBInterface(); }},
        {2200, [] { return (SiteInterface*)new WinamaxInterface(); }},
        {1800, [] { return (SiteInterface*)new WPEXInterface(); }},
        {2400, [] { return (SiteInterface*)new TruePokerInterface(); }},
    };
    // The lookup runs anew for each row and so takes in the sites added by earlier rows. The made
    // object is handed to the registry; nothing here keeps or deletes it.
    for (const auto& site : known)
        if (!registered(sites, site.id))
            sites.addInterface(site.make());
}
