// The Enet network's site descriptor (site 2500): the Enet parser and the
// hand-record feeder, the auto-importer and settings of the network, and
// the table window of a hand for the HUD. Manual import only.
#pragma once

#include "Sites/SiteInterface.h"

#include <functional>

class EnetInterface : public SiteInterface
{
public:
    EnetInterface();

    void locateTableWindow(HandInfo const& hand, WindowList& windows, WindowList& matched, TableList& tables) override;
};

namespace enetsite {

// What the table finders of the networks' descriptors differ in.
struct TableLook
{
    // "<network> - %d max - %s": the table size and type.
    const char* description;
    std::function<Array<wxPoint>(int)> centerPoints;
    std::function<int(int)> preferredSeat;
};

// The first window whose title has the hand table's base name (before the
// first " - ") and number (between the first two " - ").
void locateTableWindow(const TableLook& look, HandHistoryDatabase::hand_info const& hand,
                       Array<WindowManager::window_detail>& windows, Array<WindowManager::window_detail>& matched,
                       Array<TableManager::table_detail>& tables);

} // namespace enetsite
