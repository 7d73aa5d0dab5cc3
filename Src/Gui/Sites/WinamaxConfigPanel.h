// The Winamax page of the site settings: the one hand-history folder the
// auto-importer watches (the client's own folder by default), the side of
// the table the client shows the player at, and the player's screen name,
// which the tournament summaries need. Every change is stored at once
// through WinamaxOptions.
#pragma once

#include "Gui/Sites/SiteFolderPanel.h"

class WinamaxConfigPanel : public SiteFolderPanel
{
public:
    enum
    {
        ID_HERO = 5,
        ID_BROWSE = 5999,
        ID_AUTO_DETECT = 6000,
        ID_FOLDER = 6001,
        ID_SIDE = 6002
    };

    explicit WinamaxConfigPanel(wxWindow* parent);

    // Why the client's folder cannot be detected; empty when it can.
    static wxString getAlert();

    void txtHero(wxCommandEvent& event);
    void cmbPfrstValue(wxCommandEvent& event);
    void btnBrowse(wxCommandEvent& event);
    void btnAutoDetect(wxCommandEvent& event);

    wxTextCtrl* getHeroField() const { return m_hero; }

protected:
    void storeFolder(const wxString& folder) override;

private:
    wxTextCtrl* m_hero = nullptr;

    wxDECLARE_CLASS(WinamaxConfigPanel);
    wxDECLARE_EVENT_TABLE();
};
