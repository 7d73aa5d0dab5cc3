// The Merge Network site descriptor: ties the Merge parser, feeder,
// auto-importer and settings to the site framework, and finds the client's
// table window of a hand for the HUD.
#pragma once

#include "Sites/SiteInterface.h"

class MergeInterface : public SiteInterface
{
public:
    MergeInterface() {}

    int getSiteID() override { return 2100; }
    wxString getSiteAbbr() override { return "MRG"; }
    wxString getSiteName() override { return "Merge"; }
    wxString getSiteDisplayName() override { return "Merge Network"; }
    wxString getActiveHero() override { return wxString(); }
    SmartPointer<HandHistory> getHandHistory() override;
    SmartPointer<HandHistoryFeeder> getHandHistoryFeeder() override;
    bool autoStartSuggestion() override;
    SmartPointer<AutoImporter> getAutoImporter() override;
    wxWindow* getConfiguration(wxWindow* parent) override;
    // The first window whose title begins with the table name or holds
    // "- " and the name (a tournament's number in place of the "-").
    void locateTableWindow(HandHistoryDatabase::hand_info const& hand, Array<WindowManager::window_detail>& windows,
                           Array<WindowManager::window_detail>& matched,
                           Array<TableManager::table_detail>& tables) override;
    double getPayoutSnG(int place, double prizePool) override { return topThreePayout(place, prizePool); }
    void getSelectionSites(Array<int>& codes, Array<wxString>& names, Array<int>& codes2, Array<int>& ids) override;
    void getDefaultLaunch(Array<wxString>& names, Array<wxString>& paths) override;
    bool canOpenTable(int) override { return false; }
    bool allowAutoTreatAs(bool) override { return true; }

    // Set once the grid-mode warning was shown in this run.
    static bool sm_warnedGridMode;
};
