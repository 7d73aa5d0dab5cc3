#include "Gui/Sites/SitePanels.h"

#include "Gui/Sites/FullTiltConfigPanel.h"
#include "Gui/Sites/PokerStarsConfigPanel.h"
#include "Sites/SiteInterface.h"

namespace {
template <class Panel> wxWindow* make(wxWindow* parent)
{
    return new Panel(parent);
}
} // namespace

void registerSiteConfigurationPanels()
{
    SiteInterface::setConfigurationFactory("PokerStarsConfigPanel", &make<PokerStarsConfigPanel>);
    SiteInterface::setConfigurationFactory("FullTiltConfigPanel", &make<FullTiltConfigPanel>);
}
