// The OnGame page of the site settings: the folders the auto-importer
// watches (Auto Detect replaces them with the client's folders found under
// the home folder), the preferred seat at the ten-seat table and the
// HUD-always-on-top switch. Every change is stored at once.
#pragma once

#include "Gui/Sites/SiteConfigPanel.h"
#include "Gui/Sites/CereusNetworkPanels.h"

class wxCheckBox;

class OnGameConfigPanel : public SiteConfigPanel
{
public:
    enum
    {
        ID_SEAT = 6483,
        ID_ALWAYS_ON_TOP = 6484
    };

    explicit OnGameConfigPanel(wxWindow* parent);

    // Seat chosen: stored for the ten-seat table, 0 for "Disabled".
    void cmbPfrstValue(wxCommandEvent& event);
    void chkAlwaysOnTop(wxCommandEvent& event);
    void dirListChange(CtrlDirList* list) override;

    CtrlDirList* getFolderList() const { return m_folders; }

    // The client's folders, found whatever is stored; says so when none
    // are found and the user asked.
    static Array<wxString> detectFolders(bool interactive, wxWindow* parent);

private:
    // Fills the seat chooser and selects the stored seat.
    void fillSeats();

    DetectingDirList* m_folders = nullptr;
    wxCheckBox* m_alwaysOnTop = nullptr;

    wxDECLARE_CLASS(OnGameConfigPanel);
    wxDECLARE_EVENT_TABLE();
};
