// The Winamax site descriptor: ties the Winamax parser, feeder,
// auto-importer and settings to the site framework, and finds the client's
// table window of a hand for the HUD.
#pragma once

#include "Sites/SiteInterface.h"

class WinamaxInterface : public SiteInterface
{
public:
    WinamaxInterface();

    // The window whose title up to its first " / " is the table name (or
    // "Winamax - " and the name); a single loose candidate otherwise.
    void locateTableWindow(HandInfo const& hand, WindowList& windows, WindowList& matched, TableList& tables) override;

    // The table size of a hand for the HUD, from its limit text.
    static int tableSize(HandHistoryDatabase::hand_info const& hand);
};
