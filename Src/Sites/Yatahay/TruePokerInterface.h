// The Yatahay network's site descriptor (site 2400, shown as the Winning
// Poker Network): the Yatahay parser over the network's text files and its
// converted hand-record files, the auto-importer and settings of the
// network, and the table window of a hand for the HUD. Manual import only.
#pragma once

#include "Sites/SiteInterface.h"

class TruePokerInterface : public SiteInterface
{
public:
    TruePokerInterface();

    void locateTableWindow(HandInfo const& hand, WindowList& windows, WindowList& matched, TableList& tables) override;
};
