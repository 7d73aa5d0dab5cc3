// The Bodog page of the site settings: the one hand-history folder the
// auto-importer watches, the hand-grabber switch (the grabber's folder is
// what detection offers) and the HUD-always-on-top switch. Every change is
// stored at once through BodogOptions.
#pragma once

#include "Gui/Sites/SiteFolderPanel.h"

class wxCheckBox;

class BodogConfigPanel : public SiteFolderPanel
{
public:
    enum
    {
        ID_BROWSE = 5999,
        ID_FOLDER = 6000,
        ID_AUTO_DETECT = 6001,
        ID_ALWAYS_ON_TOP = 6002,
        ID_HAND_GRABBER = 6003
    };

    explicit BodogConfigPanel(wxWindow* parent);

    // Why the client's folder cannot be detected; empty when it can. No
    // check for a Bodog client exists here, so always the message.
    static wxString getAlert();

    void btnBrowse(wxCommandEvent& event);
    void btnAutoDetect(wxCommandEvent& event);
    void chkHandGrab(wxCommandEvent& event);
    void chkAlwaysOnTop(wxCommandEvent& event);

protected:
    void storeFolder(const wxString& folder) override;

private:
    wxCheckBox* m_handGrabber = nullptr;
    wxCheckBox* m_alwaysOnTop = nullptr;

    wxDECLARE_CLASS(BodogConfigPanel);
    wxDECLARE_EVENT_TABLE();
};
