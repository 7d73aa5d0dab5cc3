// What the hand model asks of other subsystems: the import settings, the
// site interfaces and the tournament table-type rules.
#pragma once

#include <wx/string.h>

// The "AutoTreatAs" and "ImportObservedHands" import settings.
bool handModelAutoTreatAs();
bool handModelImportObservedHands();

// The site interface's table-size permissions for a site id; false when no
// interface is registered for it.
bool handModelSiteTreatAsRules(int siteId, bool& cash, bool& tourney, bool& ignoreSeatNumbers);

// Tells the site that the hero's tournament ended, where its tournament
// numbers are not unique.
void handModelSiteEndTourney(int siteId, wxString tourneyNo);

// The description of a tournament table type.
wxString handModelTableTypeDesc(int tables, int seats, const wxString& speed, const wxString& tags);
