// The Barriere site descriptor: ties the Barriere parser, feeder,
// auto-importer, settings and settings panel to the site framework, and
// finds the client's table window of a hand for the HUD. The site is
// imported by hand only.
#pragma once

#include "Sites/SiteInterface.h"

class BarriereInterface : public SiteInterface
{
public:
    BarriereInterface() {}

    int getSiteID() override { return 2600; }
    wxString getSiteAbbr() override { return "BAR"; }
    wxString getSiteName() override { return "Barriere"; }
    wxString getSiteLaunchEXEName(wxString) override;
    int getSiteExportEncoding() override { return 1; }
    SmartPointer<HandHistory> getHandHistory() override;
    SmartPointer<HandHistoryFeeder> getHandHistoryFeeder() override;
    bool autoStartSuggestion() override;
    SmartPointer<AutoImporter> getAutoImporter() override;
    wxWindow* getConfiguration(wxWindow* parent) override;
    // The first window whose title holds the table name and " - ".
    void locateTableWindow(HandHistoryDatabase::hand_info const& hand, Array<WindowManager::window_detail>& windows,
                           Array<WindowManager::window_detail>& matched,
                           Array<TableManager::table_detail>& found) override;
    double getPayoutSnG(int place, double prizePool) override { return topThreePayout(place, prizePool); }
    void getSelectionSites(Array<int>&, Array<wxString>&, Array<int>&, Array<int>&) override {}
    void getDefaultLaunch(Array<wxString>& names, Array<wxString>& paths) override;
    bool canOpenTable(int) override { return false; }
    bool allowAutoTreatAs(bool) override { return false; }
    bool supportsAutoImport() override { return false; }

    // The table size of a hand for the HUD: its limit's size mark when no
    // player sits beyond it, else 9.
    static int tableSize(HandHistoryDatabase::hand_info const& hand);
};
