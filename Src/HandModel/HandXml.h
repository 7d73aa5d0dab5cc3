// The showdown equities of a completed hand and the end of its hand XML.
#pragma once

#include "Foundation/Array.h"
#include "HandModel/HandEvaluator.h"
#include "HandModel/HandHistoryDatabase.h"

#include <wx/string.h>

namespace calc
{
// Each player's share of the pot (0..1) at one moment of the hand, from the
// cards known of the players taking part then; -1 for a player without a
// value (not taking part, cards unknown, the hero's unshown cards, or a lone
// contender). board holds the card numbers of that moment.
Array<double> equities(SmartPointer<HandEvaluator> evaluator, const Array<int>& board,
                       const Array<HandHistoryDatabase::player_info>& players, const Array<bool>& taking_part,
                       const HandHistoryDatabase::hand_info& hand);
} // namespace calc

// The equity lists (before the flop, on the flop, on the turn) of a hand that
// reached a showdown; three empty lists otherwise.
void handEquities(const HandHistoryDatabase::hand_info& hand, Array<double> lists[3]);

// Finishes the hand XML built while the hand was parsed: fills the equity
// placeholders of the showdown elements, puts the player elements in place of
// the "<playerinfo>" marker, and appends the raw text and the root end tag.
wxString handXmlFinish(const wxString& xml, const HandHistoryDatabase::hand_info& hand, const Array<double> lists[3]);
