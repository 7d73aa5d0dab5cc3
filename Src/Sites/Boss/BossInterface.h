// The Boss Media (GTECH G2) site descriptor: ties the Boss parser, feeder,
// auto-importer, settings and settings panel to the site framework, and
// finds the client's table window of a hand for the HUD.
#pragma once

#include "Sites/SiteInterface.h"

class BossInterface : public SiteInterface
{
public:
    BossInterface();

    // Cash tables only: tournament tables cannot be told apart by their
    // titles, which the user is told once.
    void locateTableWindow(HandInfo const& hand, WindowList& windows, WindowList& matched, TableList& found) override;
    bool validAllinExp(int player, HandHistoryDatabase::hand_info const& hand) override;

    // For tests: the tournament notice is shown again.
    static void resetTournamentNoticeForTests();
};
