// The Everleaf site descriptor: ties the Everleaf parser, feeder,
// auto-importer and settings to the site framework, and finds the client's
// table window of a hand for the HUD. No client is ever detected, so the
// site is imported by hand only.
#pragma once

#include "Sites/SiteInterface.h"

class EverleafInterface : public SiteInterface
{
public:
    EverleafInterface() {}

    int getSiteID() override { return 2300; }
    wxString getSiteAbbr() override { return "EL"; }
    wxString getSiteName() override { return "Everleaf"; }
    wxString getSiteLaunchEXEName(wxString) override { return "Everleaf"; }
    int getSiteExportEncoding() override { return 1; }
    bool saveSummaryText() override { return false; }
    wxString getActiveHero() override { return wxString(); }
    SmartPointer<HandHistory> getHandHistory() override;
    SmartPointer<HandHistoryFeeder> getHandHistoryFeeder() override;
    bool autoStartSuggestion() override;
    SmartPointer<AutoImporter> getAutoImporter() override;
    wxWindow* getConfiguration(wxWindow* parent) override;
    // The window whose title before its first " - " is the table name (for
    // a tournament "Tournament ID: " and its number); else the one window
    // that holds the name.
    void locateTableWindow(HandHistoryDatabase::hand_info const& hand, Array<WindowManager::window_detail>& windows,
                           Array<WindowManager::window_detail>& matched,
                           Array<TableManager::table_detail>& tables) override;
    double getPayoutSnG(int place, double prizePool) override { return topThreePayout(place, prizePool); }
    void getSelectionSites(Array<int>&, Array<wxString>&, Array<int>&, Array<int>&) override {}
    void getDefaultLaunch(Array<wxString>&, Array<wxString>&) override {}
    bool canOpenTable(int) override { return false; }
    bool supportsSelectionOmaha() override { return false; }
    bool allowAutoTreatAs(bool) override { return true; }
    bool supportsAutoImport() override { return false; }

    // The table size of a hand for the HUD.
    static int tableSize(HandHistoryDatabase::hand_info const& hand);
};
