/*
 * Builds the page from the helpers of SiteFolderPanel and fills the folder row from WPEXOptions.
 * Both buttons hand the detected folder to a base-class helper, and storeFolder() is the one place
 * here that writes the setting.
 */
#include "Gui/Sites/WPEXConfigPanel.h"

#include "Sites/WPEX/WPEXOptions.h"

#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

wxIMPLEMENT_CLASS(WPEXConfigPanel, wxPanel);

wxBEGIN_EVENT_TABLE(WPEXConfigPanel, wxPanel)
    EVT_BUTTON(WPEXConfigPanel::ID_BROWSE, WPEXConfigPanel::btnBrowse)
    EVT_BUTTON(WPEXConfigPanel::ID_AUTO_DETECT, WPEXConfigPanel::btnAutoDetect)
wxEND_EVENT_TABLE()

WPEXConfigPanel::WPEXConfigPanel(wxWindow* parent) : SiteFolderPanel(parent)
{
    wxStaticBoxSizer* folders = new wxStaticBoxSizer(wxVERTICAL, this, "Directory Configuration");
    if (wxStaticText* alert = createAlert(this, getAlert()))
        folders->Add(alert, 0, wxALL, 3);
    createFolderRows(folders, ID_AUTO_DETECT, ID_FOLDER, ID_BROWSE, WPEXOptions::handHistoryDirectory());

    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(folders, 0, wxEXPAND | wxALL, 3);
    sizer->AddStretchSpacer(1);
    finishLayout(sizer);
}

wxString WPEXConfigPanel::getAlert()
{
    // Tested first, so that a missing client is reported as missing and not as one that saves no
    // hands.
    if (!WPEXOptions::isInstalled())
        return "WPEX does not appear to be installed.";
    if (!WPEXOptions::isSavingHands())
        return "WPEX is not configured to save hand histories to disk.";
    return wxString();
}

void WPEXConfigPanel::btnBrowse(wxCommandEvent&)
{
    const wxString detected = WPEXOptions::prvHandHistoryDirectory();
    // A folder already in the box is the starting point; the detected one steps in when the box is
    // empty.
    const wxString shown = m_folder->GetValue();
    chooseFolder(shown.empty() ? detected : shown, detected);
}

void WPEXConfigPanel::btnAutoDetect(wxCommandEvent&)
{
    const wxString alert = getAlert();
    // With an alert pending, detection is skipped and an empty folder goes along with the alert.
    takeDetected(alert, alert.empty() ? WPEXOptions::prvHandHistoryDirectory() : wxString(),
                 "WPEX hand history directory not detected.", "Auto Detect Failed");
}

void WPEXConfigPanel::storeFolder(const wxString& folder)
{
    WPEXOptions::handHistoryDirectory(folder);
}
