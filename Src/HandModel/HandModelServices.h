// What the hand model asks of the site interfaces.
#pragma once

#include <wx/string.h>

// The site interface's table-size permissions for a site id; false when no
// interface is registered for it.
bool handModelSiteTreatAsRules(int siteId, bool& cash, bool& tourney, bool& ignoreSeatNumbers);

// Tells the site that the hero's tournament ended, where its tournament
// numbers are not unique.
void handModelSiteEndTourney(int siteId, wxString tourneyNo);
