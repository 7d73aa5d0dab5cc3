/*
 * Pairs each settings panel's class name with a function that builds the panel, and hands the
 * pairs to SiteInterface. The one template make() yields a separate function for each panel class,
 * all of the same signature, so they can be passed on without their panel types.
 * registerSiteConfigurationPanels() has to run before a panel is first asked for by name, as it is
 * what installs the pairs.
 */
#include "Gui/Sites/SitePanels.h"

#include "Gui/Sites/BetfairConfigPanel.h"
#include "Gui/Sites/BodogConfigPanel.h"
#include "Gui/Sites/BossConfigPanel.h"
#include "Gui/Sites/CakeConfigPanel.h"
#include "Gui/Sites/CereusNetworkPanels.h"
#include "Gui/Sites/OnGameConfigPanel.h"
#include "Gui/Sites/EverestConfigPanel.h"
#include "Gui/Sites/MicroGamingConfigPanel.h"
#include "Gui/Sites/EnetNetworkPanels.h"
#include "Gui/Sites/EverleafConfigPanel.h"
#include "Gui/Sites/FullTiltConfigPanel.h"
#include "Gui/Sites/MergeConfigPanel.h"
#include "Gui/Sites/PartyConfigPanel.h"
#include "Gui/Sites/PokerStarsConfigPanel.h"
#include "Gui/Sites/WinamaxConfigPanel.h"
#include "Gui/Sites/WPEXConfigPanel.h"
#include "Gui/Sites/iPokerConfigPanel.h"
#include "Sites/SiteInterface.h"

namespace {
// Panel must derive from wxWindow and be constructible from the parent alone, or the line naming
// it fails to compile.
template <class Panel> wxWindow* make(wxWindow* parent)
{
    // The parent window owns the panel and destroys it with its other children, so the pointer
    // returned is not the caller's to free.
    return new Panel(parent);
}
} // namespace

void registerSiteConfigurationPanels()
{
    // The text is the key the site asks with. The compiler checks only the class in the angle
    // brackets, so a misspelt text would still build.
    SiteInterface::setConfigurationFactory("PokerStarsConfigPanel", &make<PokerStarsConfigPanel>);
    SiteInterface::setConfigurationFactory("FullTiltConfigPanel", &make<FullTiltConfigPanel>);
    SiteInterface::setConfigurationFactory("BossConfigPanel", &make<BossConfigPanel>);
    SiteInterface::setConfigurationFactory("iPokerConfigPanel", &make<iPokerConfigPanel>);
    SiteInterface::setConfigurationFactory("CereusConfigPanel", &make<CereusConfigPanel>);
    SiteInterface::setConfigurationFactory("EntractionConfigPanel", &make<EntractionConfigPanel>);
    SiteInterface::setConfigurationFactory("PacificConfigPanel", &make<PacificConfigPanel>);
    SiteInterface::setConfigurationFactory("OnGameConfigPanel", &make<OnGameConfigPanel>);
    SiteInterface::setConfigurationFactory("PartyConfigPanel", &make<PartyConfigPanel>);
    SiteInterface::setConfigurationFactory("CakeConfigPanel", &make<CakeConfigPanel>);
    SiteInterface::setConfigurationFactory("EnetConfigPanel", &make<EnetConfigPanel>);
    SiteInterface::setConfigurationFactory("TruePokerConfigPanel", &make<TruePokerConfigPanel>);
    SiteInterface::setConfigurationFactory("BodogConfigPanel", &make<BodogConfigPanel>);
    SiteInterface::setConfigurationFactory("WinamaxConfigPanel", &make<WinamaxConfigPanel>);
    SiteInterface::setConfigurationFactory("EverestConfigPanel", &make<EverestConfigPanel>);
    SiteInterface::setConfigurationFactory("MicroGamingConfigPanel", &make<MicroGamingConfigPanel>);
    SiteInterface::setConfigurationFactory("BetfairConfigPanel", &make<BetfairConfigPanel>);
    SiteInterface::setConfigurationFactory("MergeConfigPanel", &make<MergeConfigPanel>);
    SiteInterface::setConfigurationFactory("EverleafConfigPanel", &make<EverleafConfigPanel>);
    SiteInterface::setConfigurationFactory("WPEXConfigPanel", &make<WPEXConfigPanel>);
}
