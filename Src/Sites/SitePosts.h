// A post written as "<player> posts the <kind> of <amount>" by the sites
// whose hands name the blind's kind in words (Everest, Barriere).
#pragma once

#include "HandModel/HandHistory.h"

#include <wx/string.h>

namespace siteposts {

// Reports the post: any post after the hand's first two as dead; else "small
// blind" and "big blind" as those blinds, "ante" as an ante (not counted),
// anything else as dead. postCount counts the hand's posts. True when the
// post was the small or the big blind.
bool postByKind(HandHistory& parser, const wxString& player, double value, const wxString& kind, int& postCount);

} // namespace siteposts
