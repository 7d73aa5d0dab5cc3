// What the hand model asks of other subsystems: the import settings, the
// site interfaces, the tournament table-type rules and the hand analysis.
#pragma once

#include "Array.h"
#include "Hand.h"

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

// Made-hand code (0 to 8, -1 when the hand cannot be analysed) of the hole
// cards with the board, and its text. Hold'em when holdem is true, else Omaha.
int handModelHandType(bool holdem, const Array<wxString>& hole, const Array<wxString>& board, wxString* text);

// Fills the street analysis of the hole cards; low receives an Omaha
// eight-or-better low when asked for. False when no analysis was made.
bool handModelAnalyze(bool holdem, const Array<wxString>& hole, const Array<wxString>& board,
                      Hand::analysis& analysis, int* low);
