// The Full Tilt site descriptor: ties the Full Tilt parser, feeder,
// auto-importer, settings panel and settings to the site framework, and finds
// the client's table window of a hand for the HUD.
#pragma once

#include "Sites/SiteInterface.h"

class FullTiltInterface : public SiteInterface
{
public:
    FullTiltInterface();

    void locateTableWindow(HandInfo const& hand, WindowList& windows, WindowList& matched, TableList& found) override;
    bool allowAutoTreatAs(bool tourney) override { return tourney; }

};
