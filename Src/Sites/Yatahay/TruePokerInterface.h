// The Yatahay network's site descriptor (site 2400, shown as the Winning
// Poker Network): the Yatahay parser over the network's text files and its
// converted hand-record files, the auto-importer and settings of the
// network, and the table window of a hand for the HUD. Manual import only.
#pragma once

#include "Sites/SiteInterface.h"

class TruePokerInterface : public SiteInterface
{
public:
    TruePokerInterface() {}

    int getSiteID() override { return 2400; }
    wxString getSiteAbbr() override { return "YN"; }
    wxString getSiteName() override { return "Yatahay Network"; }
    wxString getSiteDisplayName() override { return "Winning Poker Network"; }
    wxString getSiteLaunchEXEName(wxString) override { return wxString(); }
    int getSiteExportEncoding() override { return 1; }
    bool saveSummaryText() override { return true; }
    wxString getActiveHero() override { return wxString(); }
    SmartPointer<HandHistory> getHandHistory() override;
    SmartPointer<HandHistoryFeeder> getHandHistoryFeeder() override;
    bool autoStartSuggestion() override;
    SmartPointer<AutoImporter> getAutoImporter() override;
    wxWindow* getConfiguration(wxWindow* parent) override;
    void locateTableWindow(HandHistoryDatabase::hand_info const& hand, Array<WindowManager::window_detail>& windows,
                           Array<WindowManager::window_detail>& matched,
                           Array<TableManager::table_detail>& tables) override;
    double getPayoutSnG(int place, double prizePool) override { return topThreePayout(place, prizePool); }
    bool canOpenTable(int) override { return false; }
    bool supportsSelectionOmaha() override { return false; }
    bool allowAutoTreatAs(bool) override { return false; }
    bool supportsAutoImport() override { return false; }
};
