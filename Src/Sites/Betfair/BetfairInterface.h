// The Betfair site descriptor: ties the parser, feeder, auto-importer and
// settings to the site framework, and finds the client's table window of a
// hand for the HUD. Betfair offers no auto-import of its own: its files are
// imported by hand.
#pragma once

#include "Sites/SiteInterface.h"

class BetfairInterface : public SiteInterface
{
public:
    BetfairInterface();

    // The first window whose title starts with "Betfair Poker - " and the
    // table name without its last word.
    void locateTableWindow(HandInfo const& hand, WindowList& windows, WindowList& matched, TableList& tables) override;
};
