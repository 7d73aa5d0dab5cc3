// The Entraction network's site descriptor (shown as "IGT Poker Network"):
// ties the Entraction parser, feeder, auto-importer and settings to the site
// framework, and finds the client's table window of a hand for the HUD.
#pragma once

#include "Sites/SiteInterface.h"

class EntractionInterface : public SiteInterface
{
public:
    EntractionInterface();

    void locateTableWindow(HandHistoryDatabase::hand_info const& hand, Array<WindowManager::window_detail>& windows,
                           Array<WindowManager::window_detail>& matched,
                           Array<TableManager::table_detail>& found) override;

    // The seating notice is shown at most once per run.
    static void resetSeatingNoticeForTests();
};
