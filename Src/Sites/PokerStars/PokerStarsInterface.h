// The PokerStars site descriptor: ties the PokerStars parser, feeder,
// auto-importer, settings panel and settings to the site framework, and finds
// the client's table window of a hand for the HUD.
#pragma once

#include "Sites/SiteInterface.h"

class PokerStarsInterface : public SiteInterface
{
public:
    PokerStarsInterface();

    int getSiteID() override { return 100; }
    wxString getSiteAbbr() override { return "PS"; }
    wxString getSiteName() override { return "PokerStars"; }
    wxString getSiteLaunchEXEName(wxString) override { return "PokerStars"; }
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
    bool allowAutoTreatAs(bool) override { return false; }


    // The seat count of a hand whose table size is unknown, from its limit
    // text.
    static int seatsFromLimit(const wxString& limit);

    // Lower-case descriptor words the client appends to table names in
    // window titles, in the order they are tried.
    static Array<wxString> s_descriptors;
};
