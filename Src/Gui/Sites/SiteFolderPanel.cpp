/*
 * Runs a page that has one folder field, taking the folder from the chooser, from detection or
 * from clearing. All three end in showFolder, which updates the field and calls the derived page's
 * storeFolder, so the field and the setting change together. Only the chooser's path goes through
 * DirectoryValidate. A page must call createFolderRows before any of the others, because m_folder
 * is null until then and is used without a test.
 */
#include "Gui/Sites/SiteFolderPanel.h"

#include "Foundation/MessageBox.h"
#include "Foundation/Options.h"
#include "Gui/Import/DirectoryValidate.h"
#include "Gui/Shell/FileChooser.h"

#include <wx/button.h>
#include <wx/filefn.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

SiteFolderPanel::SiteFolderPanel(wxWindow* parent) : SiteConfigPanel(parent)
{
}

void SiteFolderPanel::createFolderRows(wxStaticBoxSizer* box, int autoDetectId, int fieldId, int browseId,
                                       const wxString& folder)
{
    wxBoxSizer* labelRow = new wxBoxSizer(wxHORIZONTAL);
    labelRow->Add(new wxStaticText(this, wxID_ANY, "Hand History Directory:"), 1, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    labelRow->Add(new wxButton(this, autoDetectId, "Auto Detect"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 3);
    box->Add(labelRow, 0, wxEXPAND);

    // A direct child of the panel: the folder checks look for it there.
    wxBoxSizer* folderRow = new wxBoxSizer(wxHORIZONTAL);
    m_folder = new wxTextCtrl(this, fieldId, folder, wxDefaultPosition, wxDefaultSize, wxTE_READONLY,
                              wxDefaultValidator, "SITE HAND FOLDER");
    // The field is read-only, so it takes the button face colour instead of that of an editable
    // field.
    m_folder->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    folderRow->Add(m_folder, 1, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    folderRow->Add(new wxButton(this, browseId, "&...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT), 0,
                   wxALIGN_CENTER_VERTICAL | wxALL, 3);
    box->Add(folderRow, 0, wxEXPAND | wxTOP | wxBOTTOM, 3);
}

void SiteFolderPanel::chooseFolder(const wxString& start, const wxString& clientFolder)
{
    // A stored folder may have been deleted or never set, hence the test before it is used as the
    // starting point.
    const wxString from = !start.empty() && wxDirExists(start) ? start : Options::getDirectory();
    wxString folder;
    if (!FileChooser::inst()->chooseFolder(this, "Choose Directory", from, folder))
        return;
    Array<wxString> clients;
    clients.append(clientFolder);
    if (!DirectoryValidate::HandHistory(folder, clients, this, false))
        return;
    showFolder(folder);
}

bool SiteFolderPanel::takeDetected(const wxString& alert, const wxString& detected, const wxString& notDetected,
                                   const wxString& caption)
{
    wxString message = alert;
    // The alert wins even when a folder was detected: that folder is then neither shown nor
    // stored.
    if (message.empty() && detected.empty())
        message = notDetected;
    if (!message.empty()) {
        wxMessageBoxVL3(message, caption, wxOK, this, false, wxOK, 0, "&OK", "&Cancel", "&Yes", "&No");
        return false;
    }
    showFolder(detected);
    return true;
}

void SiteFolderPanel::showFolder(const wxString& folder)
{
    // ChangeValue, unlike SetValue, sends no text event, so storing is left to the explicit call
    // that follows.
    m_folder->ChangeValue(folder);
    storeFolder(folder);
}

void SiteFolderPanel::clearFolder()
{
    // The empty text takes the same path as a real folder, so storeFolder must accept it as "no
    // folder".
    showFolder(wxEmptyString);
}
