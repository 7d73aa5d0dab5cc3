// Helpers shared by the sources of the hand model.
#pragma once

#include "HandModel/HandHistoryDatabase.h"

#include <algorithm>

namespace handmodel
{
const int kMaxSeat = 10;

typedef HandHistoryDatabase::player_info player_info;
typedef HandHistoryDatabase::round_info round_info;

inline double& streetBet(player_info& p, int street)
{
    switch (street)
    {
    case 0: return p.preflop_bet;
    case 1: return p.flop_bet;
    case 2: return p.turn_bet;
    default: return p.river_bet;
    }
}

inline double& streetTotal(player_info& p, int street)
{
    switch (street)
    {
    case 0: return p.preflop_total;
    case 1: return p.flop_total;
    case 2: return p.turn_total;
    default: return p.river_total;
    }
}

inline double& effectiveStack(player_info& p, int street)
{
    switch (street)
    {
    case 0: return p.effective_stack_preflop;
    case 1: return p.effective_stack_flop;
    case 2: return p.effective_stack_turn;
    default: return p.effective_stack_river;
    }
}

inline Array<round_info>& rounds(player_info& p, int street)
{
    switch (street)
    {
    case 0: return p.preflop_rounds;
    case 1: return p.flop_rounds;
    case 2: return p.turn_rounds;
    default: return p.river_rounds;
    }
}

inline const round_info* lastRound(player_info& p, int street)
{
    Array<round_info>& list = rounds(p, street);
    return list.getSize() > 0 ? &list.access(list.getSize() - 1) : nullptr;
}

inline const char* streetWord(int street)
{
    static const char* words[] = {"PreFlop", "Flop", "Turn", "River"};
    return words[std::clamp(street, 0, 3)];
}

inline const char* actionWord(int kind)
{
    static const char* words[] = {"unknown", "fold", "check", "call", "bet", "raise", "allin"};
    return kind >= 1 && kind <= 6 ? words[kind] : words[0];
}

inline wxString joinCards(const Array<wxString>& cards)
{
    wxString text;
    for (int i = 0; i < cards.getSize(); ++i)
    {
        if (i > 0)
            text += " ";
        text += cards.access(i);
    }
    return text;
}

inline wxString unsharedCopy(const wxString& text)
{
    return wxString(text.wc_str(), text.length());
}

inline Array<round_info> copyRounds(const Array<round_info>& from)
{
    // Most players see no turn or river: an empty list needs no storage.
    if (from.getSize() == 0)
        return Array<round_info>();
    Array<round_info> to(0, std::max(from.getSize(), 10));
    for (int i = 0; i < from.getSize(); ++i)
        to.append(from.access(i));
    return to;
}

// Numbers the players from the button backwards round the table: the button
// 0, the player before him 1 and so on (players are in seat order, so with n
// players the one after the button gets n-1).
inline void numberFromButton(Array<player_info>& players, int button)
{
    const int n = players.getSize();
    int k = 0;
    players.access(button).position = k++;
    for (int i = button - 1; i >= 0; --i)
        players.access(i).position = k++;
    for (int i = n - 1; i > button; --i)
        players.access(i).position = k++;
}

// Escapes a value for an XML attribute written between double quotes.
wxString xmlAttr(const wxString& value);
} // namespace handmodel
