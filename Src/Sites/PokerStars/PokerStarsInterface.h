// The PokerStars site descriptor: ties the PokerStars parser, feeder,
// auto-importer, settings panel and settings to the site framework, and finds
// the client's table window of a hand for the HUD.
#pragma once

#include "Sites/SiteInterface.h"

class PokerStarsInterface : public SiteInterface
{
public:
    PokerStarsInterface();

    void locateTableWindow(HandInfo const& hand, WindowList& windows, WindowList& matched, TableList& found) override;
    double getPayoutSnG(int place, double prizePool) override;
    void getSelectionSites(Array<int>& codes, Array<wxString>& names, Array<int>& codes2, Array<int>& ids) override;

    // The seat count of a hand whose table size is unknown, from its limit
    // text.
    static int seatsFromLimit(const wxString& limit);

    // Lower-case descriptor words the client appends to table names in
    // window titles, in the order they are tried.
    static Array<wxString> s_descriptors;
};
