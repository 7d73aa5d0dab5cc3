// One player's result in a tournament summary, held in a site parser's finish
// buffer until the whole place list is known and the values can be settled.
#pragma once

#include <wx/string.h>

struct PlayerFinish
{
    wxString name;
    int place = 0;
    double winnings = 0;
    // The prize was (or includes) a seat or ticket for another tournament.
    bool ticket = false;
    // The line that stated the prize (hand histories only).
    wxString prizeText;
    int addonCount = 0;
    double addonAmount = 0;
    int rebuyCount = 0;
    double rebuyAmount = 0;
    double rebuyChips = 0;
};
