// The Boss Media (GTECH G2) site descriptor: ties the Boss parser, feeder,
// auto-importer, settings and settings panel to the site framework, and
// finds the client's table window of a hand for the HUD.
#pragma once

#include "Sites/SiteInterface.h"

class BossInterface : public SiteInterface
{
public:
    BossInterface() {}

    int getSiteID() override { return 700; }
    wxString getSiteAbbr() override { return "BMN"; }
    wxString getSiteName() override { return "Boss Media"; }
    wxString getSiteDisplayName() override { return "GTECH G2 (Boss)"; }
    int getSiteExportEncoding() override { return 1; }
    SmartPointer<HandHistory> getHandHistory() override;
    SmartPointer<HandHistoryFeeder> getHandHistoryFeeder() override;
    bool autoStartSuggestion() override;
    SmartPointer<AutoImporter> getAutoImporter() override;
    wxWindow* getConfiguration(wxWindow* parent) override;
    // Cash tables only: tournament tables cannot be told apart by their
    // titles, which the user is told once.
    void locateTableWindow(HandHistoryDatabase::hand_info const& hand, Array<WindowManager::window_detail>& windows,
                           Array<WindowManager::window_detail>& matched,
                           Array<TableManager::table_detail>& found) override;
    double getPayoutSnG(int place, double prizePool) override;
    void getSelectionSites(Array<int>& codes, Array<wxString>& names, Array<int>& codes2, Array<int>& ids) override;
    void getDefaultLaunch(Array<wxString>&, Array<wxString>&) override {}
    bool canOpenTable(int) override { return false; }
    bool supportsAutoImport() override { return false; }
    bool validAllinExp(int player, HandHistoryDatabase::hand_info const& hand) override;

    // For tests: the tournament notice is shown again.
    static void resetTournamentNoticeForTests();
};
