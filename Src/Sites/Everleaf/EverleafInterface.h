// The Everleaf site descriptor: ties the Everleaf parser, feeder,
// auto-importer and settings to the site framework, and finds the client's
// table window of a hand for the HUD. No client is ever detected, so the
// site is imported by hand only.
#pragma once

#include "Sites/SiteInterface.h"

class EverleafInterface : public SiteInterface
{
public:
    EverleafInterface();

    // The window whose title before its first " - " is the table name (for
    // a tournament "Tournament ID: " and its number); else the one window
    // that holds the name.
    void locateTableWindow(HandInfo const& hand, WindowList& windows, WindowList& matched, TableList& tables) override;

    // The table size of a hand for the HUD.
    static int tableSize(HandHistoryDatabase::hand_info const& hand);
};
