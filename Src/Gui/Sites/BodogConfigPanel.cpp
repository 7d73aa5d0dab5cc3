/*
 * Builds the Bodog settings page on top of SiteFolderPanel, which supplies the folder field and
 * its buttons. The handlers here pass the client's folder to that base class, and a folder to be
 * kept comes back through storeFolder. The two check boxes write straight to BodogOptions. Auto
 * Detect also changes the hand grabber switch, so that box and its stored option must always be
 * set together.
 */
#include "Gui/Sites/BodogConfigPanel.h"

#include "Sites/Bodog/BodogOptions.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

wxIMPLEMENT_CLASS(BodogConfigPanel, wxPanel);

wxBEGIN_EVENT_TABLE(BodogConfigPanel, wxPanel)
    EVT_BUTTON(BodogConfigPanel::ID_BROWSE, BodogConfigPanel::btnBrowse)
    EVT_BUTTON(BodogConfigPanel::ID_AUTO_DETECT, BodogConfigPanel::btnAutoDetect)
    EVT_CHECKBOX(BodogConfigPanel::ID_HAND_GRABBER, BodogConfigPanel::chkHandGrab)
    EVT_CHECKBOX(BodogConfigPanel::ID_ALWAYS_ON_TOP, BodogConfigPanel::chkAlwaysOnTop)
wxEND_EVENT_TABLE()

BodogConfigPanel::BodogConfigPanel(wxWindow* parent) : SiteFolderPanel(parent)
{
    wxStaticBoxSizer* folders = new wxStaticBoxSizer(wxVERTICAL, this, "Directory Configuration");
    // Kept in a variable because it decides two things: whether a warning is shown and whether the
    // field starts with the stored folder.
    const wxString alert = getAlert();
    if (wxStaticText* text = createAlert(this, alert))
        folders->Add(text, 0, wxALL, 3);
    // Without a client the field starts empty; the stored folder stays as
    // it is until the user chooses another.
    createFolderRows(folders, ID_AUTO_DETECT, ID_FOLDER, ID_BROWSE,
                     alert.empty() ? BodogOptions::handHistoryDirectory() : wxString());

    wxStaticBoxSizer* client = new wxStaticBoxSizer(wxVERTICAL, this, "Client Options");
    m_handGrabber = new wxCheckBox(this, ID_HAND_GRABBER, "&Enable Hand Grabber");
    m_handGrabber->SetToolTip("Allows hand histories to be saved for import");
    m_handGrabber->SetValue(BodogOptions::handGrabber());
    m_alwaysOnTop = new wxCheckBox(this, ID_ALWAYS_ON_TOP, "HUD Always On Top");
    m_alwaysOnTop->SetToolTip("Hud stats will appear on top of all other windows including non-poker windows.");
    // Setting the boxes here sends no event, so opening the page stores nothing.
    m_alwaysOnTop->SetValue(BodogOptions::alwaysOnTop());
    client->Add(m_handGrabber, 0, wxEXPAND | wxALL, 3);
    client->Add(m_alwaysOnTop, 0, wxEXPAND | wxALL, 3);

    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(folders, 0, wxEXPAND | wxALL, 3);
    sizer->Add(client, 0, wxEXPAND | wxALL, 3);
    // Both groups have proportion 0, so this spacer takes all the spare height and keeps them at
    // the top.
    sizer->AddStretchSpacer(1);
    finishLayout(sizer);
}

wxString BodogConfigPanel::getAlert()
{
    return BodogOptions::isInstalled() ? wxString() : wxString("Bodog does not appear to be installed.");
}

void BodogConfigPanel::btnBrowse(wxCommandEvent&)
{
    // The field's present text goes in together with the grabber's own folder, which is not
    // necessarily the stored one.
    chooseFolder(m_folder->GetValue(), BodogOptions::prvHandHistoryDirectory());
}

void BodogConfigPanel::btnAutoDetect(wxCommandEvent&)
{
    m_handGrabber->SetValue(true);
    // Stored by hand, since SetValue does not trigger chkHandGrab. The grabber is switched on
    // before the folder is asked for, and stays on only when one is found.
    BodogOptions::handGrabber(true);
    const wxString alert = getAlert();
    const wxString folder = alert.empty() ? BodogOptions::prvHandHistoryDirectory() : wxString();
    // Either reason is enough. With the "not installed" alert the folder is left empty without
    // asking for it; without an alert the folder itself may still be empty.
    if (!alert.empty() || folder.empty()) {
        // Nothing to detect: the grabber goes off before the user is told.
        m_handGrabber->SetValue(false);
        BodogOptions::handGrabber(false);
    }
    takeDetected(alert, folder, "Bodog hand history directory not detected.", "Auto Detect Error");
}

void BodogConfigPanel::chkHandGrab(wxCommandEvent&)
{
    BodogOptions::handGrabber(m_handGrabber->GetValue());
}

void BodogConfigPanel::chkAlwaysOnTop(wxCommandEvent&)
{
    BodogOptions::alwaysOnTop(m_alwaysOnTop->GetValue());
}

void BodogConfigPanel::storeFolder(const wxString& folder)
{
    // The override through which the base class stores a folder; the field itself is not touched
    // here.
    BodogOptions::handHistoryDirectory(folder);
}
