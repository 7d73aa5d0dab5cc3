// The WPEX page of the site settings: the one hand-history folder (the
// client's "SavedHands" folder by default), found automatically or chosen,
// and a warning when the client is missing or saves no hands. Every change
// is stored at once through WPEXOptions.
#pragma once

#include "Gui/Sites/SiteFolderPanel.h"

class WPEXConfigPanel : public SiteFolderPanel
{
public:
    enum
    {
        ID_BROWSE = 5999,
        ID_AUTO_DETECT = 6000,
        ID_FOLDER = 6001
    };

    explicit WPEXConfigPanel(wxWindow* parent);

    // Why the client's folder cannot be used; empty when it can.
    static wxString getAlert();

    void btnBrowse(wxCommandEvent& event);
    void btnAutoDetect(wxCommandEvent& event);

protected:
    void storeFolder(const wxString& folder) override;

private:
    wxDECLARE_CLASS(WPEXConfigPanel);
    wxDECLARE_EVENT_TABLE();
};
