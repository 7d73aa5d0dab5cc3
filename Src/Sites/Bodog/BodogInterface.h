// Bodog's site descriptor: ties the Bodog parser, feeder, auto-importer and
// settings to the site framework and finds the client's table window of a
// hand for the HUD.
#pragma once

#include "Sites/SiteInterface.h"

class BodogInterface : public SiteInterface
{
public:
    BodogInterface();

    // The first window whose title begins with the table name, or with its
    // part after the first ", ".
    void locateTableWindow(HandInfo const& hand, WindowList& windows, WindowList& matched, TableList& found) override;
};
