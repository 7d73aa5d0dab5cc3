// The Barriere site descriptor: ties the Barriere parser, feeder,
// auto-importer, settings and settings panel to the site framework, and
// finds the client's table window of a hand for the HUD. The site is
// imported by hand only.
#pragma once

#include "Sites/SiteInterface.h"

class BarriereInterface : public SiteInterface
{
public:
    BarriereInterface();
    ~BarriereInterface() override;

    wxString getSiteLaunchEXEName(wxString) override;
    // The first window whose title holds the table name and " - ".
    void locateTableWindow(HandInfo const& hand, WindowList& windows, WindowList& matched, TableList& found) override;

    // The table size of a hand for the HUD: its limit's size mark when no
    // player sits beyond it, else 9.
    static int tableSize(HandHistoryDatabase::hand_info const& hand);
};
