// The Full Tilt site descriptor: ties the Full Tilt parser, feeder,
// auto-importer, settings panel and settings to the site framework, and finds
// the client's table window of a hand for the HUD.
#pragma once

#include "Sites/SiteInterface.h"

class FullTiltInterface : public SiteInterface
{
public:
    FullTiltInterface() {}

    int getSiteID() override { return 300; }
    wxString getSiteAbbr() override { return "FTP"; }
    wxString getSiteName() override { return "Full Tilt"; }
    wxString getSiteLaunchEXEName(wxString) override { return "FullTiltPoker.exe"; }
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
                           Array<TableManager::table_detail>& found) override;
    double getPayoutSnG(int place, double prizePool) override;
    void getSelectionSites(Array<int>& codes, Array<wxString>& names, Array<int>& codes2, Array<int>& ids) override;
    void getDefaultLaunch(Array<wxString>& names, Array<wxString>& paths) override;
    bool canOpenTable(int) override { return true; }
    bool supportsSelectionOmaha() override { return true; }
    bool allowAutoTreatAs(bool tourney) override { return tourney; }

};
