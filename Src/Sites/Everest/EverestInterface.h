// The Everest site descriptor: ties the Everest parser, feeder,
// auto-importer, settings and settings panel to the site framework, and
// finds the client's table window of a hand for the HUD.
#pragma once

#include "Sites/SiteInterface.h"

class EverestInterface : public SiteInterface
{
public:
    EverestInterface();

    // The first window titled "Table <name> (" or "Tisch <name> (".
    void locateTableWindow(HandInfo const& hand, WindowList& windows, WindowList& matched, TableList& found) override;
    // Two entries: "Everest" and "Everest.FR".
    void getSelectionSites(Array<int>& codes, Array<wxString>& names, Array<int>& codes2, Array<int>& ids) override;

    // The table size of a hand: its limit's "9 max", "6 max" or "2 max" mark
    // when no player sits beyond it, else 10.
    static int tableSize(HandHistoryDatabase::hand_info const& hand);
};
