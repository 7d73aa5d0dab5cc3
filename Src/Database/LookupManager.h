#pragma once

// Process-wide cache of the small lookup tables of the active database (cash
// limits, tournament blind levels, hand ranks, tournament table types and
// tournament types) and of the registered poker sites, plus the card and
// starting-hand group codes that the hand tables store.
//
// One re-entrant lock guards every list and both id counters.

#include <wx/string.h>
#include <wx/thread.h>

class LookupManager
{
public:
    struct limit_info
    {
        int id = 0;
        wxString name;
        double amtSmall = 0.0;
        double amtBig = 0.0;
        bool nlpl = false;
        int mult = 1;
        bool lo = false;
        wxString currency;
    };

    struct site_info
    {
        int id = 0;
        wxString abbr;
        wxString name;
        wxString displayName;
    };

    struct hand_info
    {
        int id = 0;
        wxString groupName;
        wxString groupDetails;
    };

    struct table_info
    {
        int id = 0;
        wxString description;
        int tables = 0;
        int seats = 0;
        wxString speed;
        wxString flags;
    };

    struct id_value
    {
        int id = 0;
        wxString value;
    };

    // Card and starting-hand group codes: pure functions, no lock, any thread.
    static wxString getCardValue(int value);
    static int getCardIndex(wxString card);
    static wxString getCardPairValue(int index);
    static int getCardPairIndex(wxString group);
    static int getCardPairIndex(wxString card1, wxString card2);
    static wxString makeCardPair(wxString card1, wxString card2);
    static wxString getCardQuadValue(int index);
    static int getCardQuadIndex(wxString group);
    static wxString makeCardQuad(wxString card1, wxString card2, wxString card3, wxString card4, wxString* suits);
    static void sortCards(wxString& card1, wxString& card2, wxString& card3, wxString& card4);
    static wxString getHandGroupName(int group);

private:
    LookupManager() = delete;
};
