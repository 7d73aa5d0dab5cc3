/*
 * Lets the user pick one Full Tilt hand-history folder and switch auto-centring. A new folder
 * comes from browsing or detection, and clearFolder removes it; each path sets the field and the
 * stored option together, so the two must be changed as a pair. getAlert serves twice: as the
 * warning line when the page is built and as the gate before detection.
 */
#include "Gui/Sites/FullTiltConfigPanel.h"

#include "Foundation/MessageBox.h"
#include "Foundation/Options.h"
#include "Gui/Import/DirectoryValidate.h"
#include "Gui/Shell/FileChooser.h"
#include "Sites/FullTilt/FullTiltOptions.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

FullTiltConfigPanel::FullTiltConfigPanel(wxWindow* parent) : SiteConfigPanel(parent)
{
    wxStaticBoxSizer* folders = new wxStaticBoxSizer(wxVERTICAL, this, "Directory Configuration");
    if (wxStaticText* alert = createAlert(this, getAlert()))
        folders->Add(alert, 0, wxALL, 3);
    wxBoxSizer* labelRow = new wxBoxSizer(wxHORIZONTAL);
    labelRow->Add(new wxStaticText(this, wxID_ANY, "Hand History Directory:"), 1, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    labelRow->Add(new wxButton(this, ID_AUTO_DETECT, "Auto Detect"), 0, wxALL, 3);
    folders->Add(labelRow, 0, wxEXPAND);

    wxBoxSizer* folderRow = new wxBoxSizer(wxHORIZONTAL);
    // Read-only, so the user cannot type a path that skips the folder checks in btnBrowse.
    m_folder = new wxTextCtrl(this, ID_FOLDER, FullTiltOptions::handHistoryDirectory(), wxDefaultPosition,
                              wxDefaultSize, wxTE_READONLY, wxDefaultValidator, "SITE HAND FOLDER");
    m_folder->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    folderRow->Add(m_folder, 1, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    folderRow->Add(new wxButton(this, ID_BROWSE, "&...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT), 0, wxALL,
                   3);
    folders->Add(folderRow, 0, wxEXPAND);

    wxStaticBoxSizer* client = new wxStaticBoxSizer(wxVERTICAL, this, "Client Options");
    m_autoCenter = new wxCheckBox(this, ID_AUTO_CENTER, "Auto &Center");
    // SetValue sends no checkbox event, so showing the stored choice does not write it back.
    m_autoCenter->SetValue(FullTiltOptions::autoCenterEnabled());
    client->Add(m_autoCenter, 0, wxALL, 3);

    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(folders, 0, wxEXPAND | wxALL, 3);
    sizer->Add(client, 0, wxEXPAND | wxALL, 3);
    sizer->AddStretchSpacer(1);

    Bind(wxEVT_BUTTON, &FullTiltConfigPanel::btnBrowse, this, ID_BROWSE);
    Bind(wxEVT_BUTTON, &FullTiltConfigPanel::btnAutoDetect, this, ID_AUTO_DETECT);
    Bind(wxEVT_CHECKBOX, &FullTiltConfigPanel::chkAutoCtr, this, ID_AUTO_CENTER);
    finishLayout(sizer);
}

wxString FullTiltConfigPanel::getAlert()
{
    if (!FullTiltOptions::isInstalled())
        return "Full Tilt does not appear to be installed.";
    if (!FullTiltOptions::isSavingHands())
        return "Full Tilt is not configured to save hand histories to disk.";
    return wxEmptyString;
}

void FullTiltConfigPanel::btnBrowse(wxCommandEvent&)
{
    const wxString client = FullTiltOptions::prvHandHistoryDirectory();
    wxString start = m_folder->GetValue();
    // The client's folder stands in only for an empty field; a folder that is shown but no longer
    // exists goes straight to Options::getDirectory(). With the field and the client's folder both
    // empty, start fails wxDirExists and ends there too.
    if (start.empty())
        start = client;
    if (!wxDirExists(start))
        start = Options::getDirectory();
    wxString folder;
    if (!FileChooser::inst()->chooseFolder(this, "Choose Directory", start, folder))
        return;
    Array<wxString> clients;
    clients.append(client);
    // Field and option are written only after this check, so a refused folder, like a cancelled
    // dialog, leaves both as they were.
    if (!DirectoryValidate::HandHistory(folder, clients, this, false))
        return;
    m_folder->SetValue(folder);
    FullTiltOptions::handHistoryDirectory(folder);
}

void FullTiltConfigPanel::btnAutoDetect(wxCommandEvent&)
{
    // Asked again at each click rather than taken from the warning line. Any message, from here or
    // from the empty folder below, ends the method before field and option change, so a failed
    // detection keeps the present folder.
    wxString message = getAlert();
    wxString folder;
    if (message.empty()) {
        folder = FullTiltOptions::prvHandHistoryDirectory();
        if (folder.empty())
            message = "Full Tilt hand history directory not detected.";
    }
    if (!message.empty()) {
        wxMessageBoxVL3(message, "Auto Detect Error", wxOK, this, false, wxOK, 0, "&OK", "&Cancel", "&Yes", "&No");
        return;
    }
    m_folder->SetValue(folder);
    FullTiltOptions::handHistoryDirectory(folder);
}

void FullTiltConfigPanel::chkAutoCtr(wxCommandEvent&)
{
    FullTiltOptions::autoCenterEnabled(m_autoCenter->GetValue());
}

void FullTiltConfigPanel::clearFolder()
{
    m_folder->SetValue(wxEmptyString);
    // The empty string is stored as well; the next browse then tries the client's folder first.
    FullTiltOptions::handHistoryDirectory(wxEmptyString);
}
