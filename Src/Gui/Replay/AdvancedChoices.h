// The lists of the Advanced pages of the purge and export dialogs: the
// registry's sites, and the limits, tournament table types and buy-ins of
// the database the dialog works on (not the active database, whose ids may
// differ); with the framed check lists that show them.
#pragma once

#include "Foundation/Array.h"
#include "Replay/PurgeSelection.h"

#include <functional>

class Connection;
class TourneyFilterGroup;
class wxCheckListBox;
class wxPanel;
class wxSizer;
class wxStaticBoxSizer;
class wxWindow;

struct AdvancedChoices
{
    Array<int> siteIds;
    Array<wxString> siteTexts;
    PurgeSelection::Choices limits;
    PurgeSelection::Choices tableTypes;
    Array<wxString> buyins;

    using BuyinReader = std::function<bool(SmartPointer<Connection>, Array<wxString>&, wxString&)>;
    // Reads the lists of the game's limits for the database, the buy-ins
    // through readBuyins; each list that cannot be read stays empty and its
    // error box is shown on parent (without a connection only the buy-ins'
    // box, which gives the reason).
    static AdvancedChoices read(wxWindow* parent, const wxString& database, const wxString& game,
                                const BuyinReader& readBuyins);
};

// A box titled `title` holding a check list of the texts, none ticked.
wxStaticBoxSizer* framedCheckList(wxWindow* page, const wxString& title, const Array<wxString>& texts,
                                  wxCheckListBox*& list);

// The tournament page's lists, added to `rows`: the sites, buy-ins and
// table types side by side (each may shrink to half its height), then the
// filter group's boxes (Flags, Tables, Seats, Speed, Tourney Types) in one
// row; both rows share the height left.
void addTournamentLists(wxPanel* page, wxSizer* rows, const AdvancedChoices& choices, wxCheckListBox*& sites,
                        wxCheckListBox*& buyins, wxCheckListBox*& tableTypes, TourneyFilterGroup& filters);
