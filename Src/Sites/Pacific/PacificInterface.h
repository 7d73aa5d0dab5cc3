// 888 Poker's site descriptor: ties the 888 Poker parser, feeder,
// auto-importer and settings to the site framework, and finds the client's
// table window of a hand for the HUD.
#pragma once

#include "Sites/SiteInterface.h"

class PacificInterface : public SiteInterface
{
public:
    PacificInterface() {}

    int getSiteID() override { return 900; }
    wxString getSiteAbbr() override { return "PCF"; }
    wxString getSiteName() override { return "888 Poker"; }
    wxString getActiveHero() override { return wxString(); }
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
    void getDefaultLaunch(Array<wxString>& names, Array<wxString>& paths) override;
    bool canOpenTable(int) override { return false; }
    bool allowAutoTreatAs(bool) override { return true; }
    bool ignoreSeatNumberTreatAs(bool) override { return true; }
    bool supportsAutoImport() override { return false; }

    // Whether the hand's table seats ten where its limit otherwise seats
    // nine: a "Royal" table, or one listed in 888.cfg with its limit.
    bool jackpotTable(const HandHistoryDatabase::hand_info& hand);
    // The 888.cfg that is read: the configuration folder's copy, first
    // copied from the shipped data when missing.
    static wxString configFile();
};
