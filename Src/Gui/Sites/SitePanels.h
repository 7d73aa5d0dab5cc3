// Installs the makers of the sites' settings panels, which the site
// descriptors ask for by panel class name (SiteInterface::makeConfiguration).
#pragma once

void registerSiteConfigurationPanels();
