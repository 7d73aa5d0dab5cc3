// The betting actions as the text clients name them. Most clients write a
// verb after the player ("folds", "checks", "calls", "bets", "raises");
// others a bare capitalised word ("Fold", "Check", "Call", "Bet", "Raise").
// Each parser keeps its own words beyond these (an all-in, a show, a
// returned bet), tried before or after the shared ones.
#pragma once

#include "HandModel/HandHistory.h"

#include <wx/string.h>

namespace siteactions {

// The action the verb names ("folds" ... "raises"); false, with the action
// left as it was, for any other word.
bool ofVerb(const wxString& verb, HandHistory::e_action& action);

// The action the bare word names ("Fold" ... "Raise"); false, with the
// action left as it was, for any other word.
bool ofWord(const wxString& word, HandHistory::e_action& action);

// The action puts an amount in the pot: a call, a bet or a raise.
inline bool takesAmount(HandHistory::e_action action)
{
    return action == HandHistory::call || action == HandHistory::bet || action == HandHistory::raise;
}

// One action line as a parser reads it: who acted, the action, the amount
// it put in, whether it went all in, and the hand flags the line gives
// (-1: none of its own).
struct parsed_action
{
    wxString player;
    HandHistory::e_action action = HandHistory::unknown;
    double amount = 0;
    bool allIn = false;
    int flags = -1;
};

} // namespace siteactions
