// 888 Poker's site descriptor: ties the 888 Poker parser, feeder,
// auto-importer and settings to the site framework, and finds the client's
// table window of a hand for the HUD.
#pragma once

#include "Sites/SiteInterface.h"

class PacificInterface : public SiteInterface
{
public:
    PacificInterface();

    void locateTableWindow(HandInfo const& hand, WindowList& windows, WindowList& matched, TableList& found) override;

    // Whether the hand's table seats ten where its limit otherwise seats
    // nine: a "Royal" table, or one listed in 888.cfg with its limit.
    bool jackpotTable(const HandHistoryDatabase::hand_info& hand);
    // The 888.cfg that is read: the configuration folder's copy, first
    // copied from the shipped data when missing.
    static wxString configFile();
};
