// The Winamax site descriptor: ties the Winamax parser, feeder,
// auto-importer and settings to the site framework, and finds the client's
// table window of a hand for the HUD.
#pragma once

#include "Sites/SiteInterface.h"

class WinamaxInterface : public SiteInterface
{
public:
    WinamaxInterface() {}

    int getSiteID() override { return 2200; }
    wxString getSiteAbbr() override { return "WX"; }
    wxString getSiteName() override { return "Winamax"; }
    wxString getSiteLaunchEXEName(wxString) override { return "Winamax Poker"; }
    int getSiteExportEncoding() override { return 1; }
    wxString getActiveHero() override { return wxString(); }
    SmartPointer<HandHistory> getHandHistory() override;
    SmartPointer<HandHistoryFeeder> getHandHistoryFeeder() override;
    bool autoStartSuggestion() override;
    SmartPointer<AutoImporter> getAutoImporter() override;
    wxWindow* getConfiguration(wxWindow* parent) override;
    // The window whose title up to its first " / " is the table name (or
    // "Winamax - " and the name); a single loose candidate otherwise.
    void locateTableWindow(HandHistoryDatabase::hand_info const& hand, Array<WindowManager::window_detail>& windows,
                           Array<WindowManager::window_detail>& matched,
                           Array<TableManager::table_detail>& tables) override;
    double getPayoutSnG(int place, double prizePool) override { return topThreePayout(place, prizePool); }
    void getDefaultLaunch(Array<wxString>& names, Array<wxString>& paths) override;
    bool canOpenTable(int) override { return false; }
    bool supportsSelectionOmaha() override { return true; }
    bool allowAutoTreatAs(bool) override { return false; }

    // The table size of a hand for the HUD, from its limit text.
    static int tableSize(HandHistoryDatabase::hand_info const& hand);
};
