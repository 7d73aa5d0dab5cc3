// The Entraction network's site descriptor (shown as "IGT Poker Network"):
// ties the Entraction parser, feeder, auto-importer and settings to the site
// framework, and finds the client's table window of a hand for the HUD.
#pragma once

#include "Sites/SiteInterface.h"

class EntractionInterface : public SiteInterface
{
public:
    EntractionInterface();

    void locateTableWindow(HandInfo const& hand, WindowList& windows, WindowList& matched, TableList& found) override;

    // The seating notice is shown at most once per run.
    static void resetSeatingNoticeForTests();
};
