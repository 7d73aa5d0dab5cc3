// The Cereus Network's site descriptor (the UltimateBet and Absolute Poker
// skins): ties the Cereus parser, feeder, auto-importer and settings to the
// site framework, and finds the client's table window of a hand for the HUD.
#pragma once

#include "Sites/SiteInterface.h"

class CereusInterface : public SiteInterface
{
public:
    CereusInterface();

    wxString getActiveHero() override { return m_activeHero; }
    void locateTableWindow(HandInfo const& hand, WindowList& windows, WindowList& matched, TableList& found) override;
    // A stored hand that ends with the next hand's header loses that line.
    void adjustExportHandHistory(wxString& text) override;
    bool adjustsExportHandHistory() override { return true; }

private:
    wxString m_activeHero;
};
