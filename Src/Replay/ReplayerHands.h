// Raw hand texts as the replayer reads them: the site whose parser takes the
// text, the hand the text holds, and the hand's label in the chooser.
#pragma once

#include "HandModel/HandHistoryDatabase.h"

#include <wx/string.h>

namespace ReplayerHands {

// Parses one hand text with the first registered site (the generic site not
// included) whose parser recognises it. The hand is complete, or built as far
// as the text went; with buildXml it carries its hand XML. False, leaving
// hand and siteId untouched, when no site takes the text or its parser
// failed on it.
bool parseHand(const wxString& text, HandHistoryDatabase::hand_info& hand, int& siteId, bool buildXml = false);

// The chooser's label of a hand text: the hand number, followed by the
// hero's hole cards with heroCards (one of the two card options is on);
// empty for a text no site takes.
wxString label(const wxString& text, bool heroCards);

} // namespace ReplayerHands
