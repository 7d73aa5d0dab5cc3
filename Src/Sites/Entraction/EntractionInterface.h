// The Entraction network's site descriptor (shown as "IGT Poker Network"):
// ties the Entraction parser, feeder, auto-importer and settings to the site
// framework, and finds the client's table window of a hand for the HUD.
#pragma once

#include "Sites/SiteInterface.h"

class EntractionInterface : public SiteInterface
{
public:
    EntractionInterface() {}

    int getSiteID() override { return 1000; }
    wxString getSiteAbbr() override { return "B2B"; }
    wxString getSiteName() override { return "Entraction"; }
    wxString getSiteDisplayName() override { return "IGT Poker Network"; }
    SmartPointer<HandHistory> getHandHistory() override;
    SmartPointer<HandHistoryFeeder> getHandHistoryFeeder() override;
    bool autoStartSuggestion() override;
    SmartPointer<AutoImporter> getAutoImporter() override;
    wxWindow* getConfiguration(wxWindow* parent) override;
    void locateTableWindow(HandHistoryDatabase::hand_info const& hand, Array<WindowManager::window_detail>& windows,
                           Array<WindowManager::window_detail>& matched,
                           Array<TableManager::table_detail>& found) override;
    double getPayoutSnG(int place, double prizePool) override { return topThreePayout(place, prizePool); }
    bool canOpenTable(int) override { return false; }
    bool supportsAutoImport() override { return false; }

    // The seating notice is shown at most once per run.
    static void resetSeatingNoticeForTests();
};
