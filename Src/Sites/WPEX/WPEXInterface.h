// The WPEX site descriptor: ties the WPEX parser, feeder, auto-importer and
// settings to the site framework, and finds the client's table window of a
// hand for the HUD. The site is imported by hand only.
#pragma once

#include "Sites/SiteInterface.h"

class WPEXInterface : public SiteInterface
{
public:
    WPEXInterface();

    // The window whose title, before its first " - " and without the
    // client's decorations ("(6 max)", "Deep", "High-Speed", ...), is the
    // table name; else the one window that begins with, then holds, it.
    void locateTableWindow(HandInfo const& hand, WindowList& windows, WindowList& matched, TableList& tables) override;

    // A window title's table name: the title before its first " - ",
    // without the client's decorations.
    static wxString baseName(const wxString& title);
    // The table size of a hand for the HUD, from its limit text.
    static int tableSize(HandHistoryDatabase::hand_info const& hand);
};
