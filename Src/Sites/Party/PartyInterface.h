// The partypoker site descriptor (the PartyGaming network, PartyPoker and
// bwin Poker clients): ties the parser, feeder, auto-importer and settings
// to the site framework, and finds the client's table window of a hand for
// the HUD.
#pragma once

#include "Sites/SiteInterface.h"

class PartyInterface : public SiteInterface
{
public:
    PartyInterface();

    // The first window whose title starts with the hand's table name (also
    // without its "#") followed by " - " or " ("; a tournament table falls
    // back to the first title holding the name's part from its "(".
    void locateTableWindow(HandInfo const& hand, WindowList& windows, WindowList& matched, TableList& tables) override;
    void getSelectionSites(Array<int>& codes, Array<wxString>& names, Array<int>& third, Array<int>& ids) override;
    wxString getExportHandSeparator() override { return "Game #<do not remove this line!> starts.\r\n\r\n"; }

    // The table size of a hand for the HUD: 2, 6, 9 or 10.
    static int tableSize(HandHistoryDatabase::hand_info const& hand);
};
