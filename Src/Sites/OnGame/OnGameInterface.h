// The OnGame network's site descriptor: ties the OnGame parser, feeder,
// auto-importer and settings to the site framework, and finds the client's
// table window of a hand for the HUD.
#pragma once

#include "Sites/SiteInterface.h"

class OnGameInterface : public SiteInterface
{
public:
    OnGameInterface();

    void locateTableWindow(HandInfo const& hand, WindowList& windows, WindowList& matched, TableList& found) override;
    // A player's all-in expectation is left out when a river all-in was
    // part of his river play.
    bool validAllinExp(int player, HandHistoryDatabase::hand_info const& hand) override;
};
