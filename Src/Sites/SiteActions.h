// The betting actions as the text clients name them. Most clients write a
// verb after the player ("folds", "checks", "calls", "bets", "raises");
// others a bare capitalised word ("Fold", "Check", "Call", "Bet", "Raise").
// Each parser keeps its own words beyond these (an all-in, a show, a
// returned bet), tried before or after the shared ones.
#pragma once

#include "Foundation/Array.h"
#include "HandModel/HandHistory.h"

#include <wx/string.h>

#include <vector>

namespace siteactions {

// The action the verb names ("folds" ... "raises"); false, with the action
// left as it was, for any other word.
bool ofVerb(const wxString& verb, HandHistory::e_action& action);

// The action the bare word names ("Fold" ... "Raise"); false, with the
// action left as it was, for any other word.
bool ofWord(const wxString& word, HandHistory::e_action& action);

// A word that the text clients write after a seated player's name in the
// betting and that names no action (any case): cards shown or mucked, time
// asked for or run out, a seat left or sat out, chips added, a cash-out
// offer, a post, a bet returned, a pot collected. A reader that finds neither an action of its own nor one of these
// refuses the hand with the line (HandHistory::actionLineError).
bool isRemark(const wxString& word);

// A betting line of a seated player in which the reader found no action of
// its own, word being the one after his name. True when it is passed over:
// the word is a remark, or the line carries no amount (no digit after the
// name) and the hand holds it (HandHistory::holdUnplacedLine), to refuse it
// when the hand ends unless the player's action was read from a line after
// it. False: the line carries an amount, and the caller refuses the hand
// with HandHistory::actionLineError(line).
bool passedOver(HandHistory& hand, const wxString& player, const wxString& word, const wxString& line);

// A line that a reader found no action in but that begins with a seated
// player's name and the separator, followed by a word that is no action:
// true when it is not passed over (passedOver), its hand to be refused.
bool unplacedAction(HandHistory& hand, const Array<wxString>& names, const wxString& line,
                    const wxString& separator);
bool unplacedAction(HandHistory& hand, const std::vector<wxString>& names, const wxString& line,
                    const wxString& separator);

// A line that ends as an action ("<name><separator>folds", "... calls
// $0.50", bare: "... Call 0.50") though no seated player's name begins it:
// a damaged or unknown name, its hand to be refused with the line rather
// than its player's action lost. Chat lines are the caller's to set aside
// before.
bool unseatedAction(const Array<wxString>& names, const wxString& line, const wxString& separator,
                    bool bare = false);
bool unseatedAction(const std::vector<wxString>& names, const wxString& line, const wxString& separator,
                    bool bare = false);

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
