// The Merge Network site descriptor: ties the Merge parser, feeder,
// auto-importer and settings to the site framework, and finds the client's
// table window of a hand for the HUD.
#pragma once

#include "Sites/SiteInterface.h"

class MergeInterface : public SiteInterface
{
public:
    MergeInterface();

    // The first window whose title begins with the table name or holds
    // "- " and the name (a tournament's number in place of the "-").
    void locateTableWindow(HandInfo const& hand, WindowList& windows, WindowList& matched, TableList& tables) override;

    // Set once the grid-mode warning was shown in this run.
    static bool sm_warnedGridMode;
};
