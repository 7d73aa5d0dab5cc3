// Bodog's site descriptor: ties the Bodog parser, feeder, auto-importer and
// settings to the site framework and finds the client's table window of a
// hand for the HUD.
#pragma once

#include "Sites/SiteInterface.h"

class BodogInterface : public SiteInterface
{
public:
    BodogInterface() {}

    int getSiteID() override { return 1300; }
    wxString getSiteAbbr() override { return "BDG"; }
    wxString getSiteName() override { return "Bodog"; }
    wxString getActiveHero() override { return wxString(); }
    SmartPointer<HandHistory> getHandHistory() override;
    SmartPointer<HandHistoryFeeder> getHandHistoryFeeder() override;
    bool autoStartSuggestion() override { return false; }
    SmartPointer<AutoImporter> getAutoImporter() override;
    wxWindow* getConfiguration(wxWindow* parent) override;
    // The first window whose title begins with the table name, or with its
    // part after the first ", ".
    void locateTableWindow(HandHistoryDatabase::hand_info const& hand, Array<WindowManager::window_detail>& windows,
                           Array<WindowManager::window_detail>& matched,
                           Array<TableManager::table_detail>& found) override;
    bool allowAutoTreatAs(bool) override { return false; }
    bool supportsAutoImport() override { return false; }
};
