// The iPoker network's site descriptor: ties the iPoker parser, feeder,
// auto-importer, settings and settings panel to the site framework, and
// finds the client's table window of a hand for the HUD.
#pragma once

#include "Sites/SiteInterface.h"

class iPokerInterface : public SiteInterface
{
public:
    iPokerInterface();

    // The first window whose title holds ": " and the table name (a
    // tournament table: its name before ", ", and the number after it).
    void locateTableWindow(HandInfo const& hand, WindowList& windows, WindowList& matched, TableList& found) override;

    // The table size of a hand: its limit's "N max" mark, else 10 for a
    // ten-player double-up table and 9 otherwise.
    static int tableSize(HandHistoryDatabase::hand_info const& hand);
};
