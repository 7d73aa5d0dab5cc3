// The Cereus Network's site descriptor (the UltimateBet and Absolute Poker
// skins): ties the Cereus parser, feeder, auto-importer and settings to the
// site framework, and finds the client's table window of a hand for the HUD.
#pragma once

#include "Sites/SiteInterface.h"

class CereusInterface : public SiteInterface
{
public:
    CereusInterface() {}

    int getSiteID() override { return 800; }
    wxString getSiteAbbr() override { return "ABS"; }
    wxString getSiteName() override { return "Cereus Network"; }
    wxString getSiteLaunchEXEName(wxString) override { return wxString(); }
    wxString getActiveHero() override { return m_activeHero; }
    SmartPointer<HandHistory> getHandHistory() override;
    SmartPointer<HandHistoryFeeder> getHandHistoryFeeder() override;
    bool autoStartSuggestion() override;
    SmartPointer<AutoImporter> getAutoImporter() override;
    wxWindow* getConfiguration(wxWindow* parent) override;
    void locateTableWindow(HandHistoryDatabase::hand_info const& hand, Array<WindowManager::window_detail>& windows,
                           Array<WindowManager::window_detail>& matched,
                           Array<TableManager::table_detail>& found) override;
    double getPayoutSnG(int place, double prizePool) override { return topThreePayout(place, prizePool); }
    void getSelectionSites(Array<int>& codes, Array<wxString>& names, Array<int>& codes2, Array<int>& ids) override;
    // One entry per installed client: "UltimateBet", then "Absolute".
    void getDefaultLaunch(Array<wxString>& names, Array<wxString>& paths) override;
    bool canOpenTable(int) override { return false; }
    bool supportsSelectionOmaha() override { return true; }
    bool allowAutoTreatAs(bool) override { return true; }
    // A stored hand that ends with the next hand's header loses that line.
    void adjustExportHandHistory(wxString& text) override;
    bool supportsAutoImport() override { return false; }

private:
    wxString m_activeHero;
};
