// The Full Tilt page of the site settings: the one hand-history folder
// (browsed through the folder checks, or taken from the client) and the
// auto-centre choice, stored at once through FullTiltOptions.
#pragma once

#include "Gui/Sites/SiteConfigPanel.h"

class wxCheckBox;
class wxTextCtrl;

class FullTiltConfigPanel : public SiteConfigPanel
{
public:
    enum
    {
        ID_BROWSE = 5999,
        ID_AUTO_DETECT = 6000,
        ID_FOLDER = 6001,
        ID_AUTO_CENTER = 6002
    };

    explicit FullTiltConfigPanel(wxWindow* parent);

    // Why the client cannot be used as it is; empty when it can.
    static wxString getAlert();

    void btnBrowse(wxCommandEvent& event);
    void btnAutoDetect(wxCommandEvent& event);
    void chkAutoCtr(wxCommandEvent& event);
    void clearFolder() override;

    wxTextCtrl* getFolderField() const { return m_folder; }

private:
    wxTextCtrl* m_folder = nullptr;
    wxCheckBox* m_autoCenter = nullptr;
};
