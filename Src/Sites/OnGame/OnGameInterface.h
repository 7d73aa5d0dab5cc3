// The OnGame network's site descriptor: ties the OnGame parser, feeder,
// auto-importer and settings to the site framework, and finds the client's
// table window of a hand for the HUD.
#pragma once

#include "Sites/SiteInterface.h"

class OnGameInterface : public SiteInterface
{
public:
    OnGameInterface() {}

    int getSiteID() override { return 600; }
    wxString getSiteAbbr() override { return "PR"; }
    wxString getSiteName() override { return "OnGame"; }
    wxString getSiteDisplayName() override { return "OnGame Network"; }
    int getSiteExportEncoding() override { return 1; }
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
    bool canOpenTable(int) override { return false; }
    // A player's all-in expectation is left out when a river all-in was
    // part of his river play.
    bool validAllinExp(int player, HandHistoryDatabase::hand_info const& hand) override;
};
