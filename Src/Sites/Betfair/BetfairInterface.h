// The Betfair site descriptor: ties the parser, feeder, auto-importer and
// settings to the site framework, and finds the client's table window of a
// hand for the HUD. Betfair offers no auto-import of its own: its files are
// imported by hand.
#pragma once

#include "Sites/SiteInterface.h"

class BetfairInterface : public SiteInterface
{
public:
    BetfairInterface() {}

    int getSiteID() override { return 1400; }
    wxString getSiteAbbr() override { return "BFR"; }
    wxString getSiteName() override { return "Betfair"; }
    wxString getSiteLaunchEXEName(wxString) override { return wxString(); }
    wxString getActiveHero() override { return wxString(); }
    SmartPointer<HandHistory> getHandHistory() override;
    SmartPointer<HandHistoryFeeder> getHandHistoryFeeder() override;
    bool autoStartSuggestion() override;
    SmartPointer<AutoImporter> getAutoImporter() override;
    wxWindow* getConfiguration(wxWindow* parent) override;
    // The first window whose title starts with "Betfair Poker - " and the
    // table name without its last word.
    void locateTableWindow(HandHistoryDatabase::hand_info const& hand, Array<WindowManager::window_detail>& windows,
                           Array<WindowManager::window_detail>& matched,
                           Array<TableManager::table_detail>& tables) override;
    double getPayoutSnG(int place, double prizePool) override { return topThreePayout(place, prizePool); }
    void getSelectionSites(Array<int>&, Array<wxString>&, Array<int>&, Array<int>&) override {}
    void getDefaultLaunch(Array<wxString>& names, Array<wxString>& paths) override;
    bool canOpenTable(int) override { return true; }
    bool supportsAutoImport() override { return false; }
};
