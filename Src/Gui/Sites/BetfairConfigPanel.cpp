/*
 * Builds the Betfair settings page and connects its controls to BetfairOptions. The constructor
 * fills the folder list and the check box from the stored options; afterwards dirListChange and
 * chkAutoCtr write each change back. No step collects the values at the end, so a new control
 * needs its own handler that stores.
 */
#include "Gui/Sites/BetfairConfigPanel.h"

#include "Foundation/MessageBox.h"
#include "Sites/Betfair/BetfairOptions.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

wxIMPLEMENT_CLASS(BetfairConfigPanel, wxPanel);

wxBEGIN_EVENT_TABLE(BetfairConfigPanel, wxPanel)
    EVT_CHECKBOX(BetfairConfigPanel::ID_AUTO_CENTER, BetfairConfigPanel::chkAutoCtr)
wxEND_EVENT_TABLE()

BetfairConfigPanel::CtrlDirListCustom::CtrlDirListCustom(wxWindow* parent)
    : CtrlDirList(parent, wxID_ANY, true, false, wxEmptyString, wxEmptyString)
{
}

Array<wxString> BetfairConfigPanel::CtrlDirListCustom::autoDetect(bool ask)
{
    if (ask)
        wxMessageBoxVL3("Unable to locate Betfair directories", "Not Found", wxOK | wxICON_EXCLAMATION, this, false,
                        wxOK, 0, "&OK", "&Cancel", "&Yes", "&No");
    // The stored folders are handed back instead of an empty list, so a detection run leaves the
    // list's contents as they are.
    return BetfairOptions::handHistoryDirectories();
}

BetfairConfigPanel::BetfairConfigPanel(wxWindow* parent) : SiteConfigPanel(parent)
{
    wxStaticBoxSizer* folders = new wxStaticBoxSizer(wxVERTICAL, this, "Directories Configuration");
    if (wxStaticText* alert = createAlert(this, getAlert()))
        folders->Add(alert, 0, wxALL, 3);
    // A direct child of the panel: the folder checks look for it there.
    m_folders = new CtrlDirListCustom(this);
    m_folders->setDirectories(BetfairOptions::handHistoryDirectories());
    folders->Add(m_folders, 1, wxEXPAND | wxALL, 3);
    watchFolderList(m_folders);

    wxStaticBoxSizer* client = new wxStaticBoxSizer(wxHORIZONTAL, this, "Client Options");
    m_autoCenter = new wxCheckBox(this, ID_AUTO_CENTER, "Auto &Center");
    // SetValue sends no check box event, so loading the stored value does not run chkAutoCtr and
    // write it again.
    m_autoCenter->SetValue(BetfairOptions::autoCenterEnabled());
    client->Add(m_autoCenter, 2, wxALL, 3);
    // Shares the row 2 to 1 with the check box: of 300 spare pixels the box gets about 200.
    client->AddStretchSpacer(1);

    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(folders, 1, wxEXPAND | wxALL, 3);
    sizer->Add(client, 0, wxEXPAND | wxALL, 3);
    finishLayout(sizer);
}

wxString BetfairConfigPanel::getAlert()
{
    // Tested first, because a client that is not installed cannot be saving hands either, and the
    // user should read the more basic reason.
    if (!BetfairOptions::isInstalled())
        return "No Betfair skins appear to be installed.";
    if (!BetfairOptions::isSavingHands())
        return "No Betfair skin is configured to save hand histories to disk.";
    return wxEmptyString;
}

void BetfairConfigPanel::dirListChange(CtrlDirList* list)
{
    // The overload with an argument stores; the one without, used in the constructor, reads.
    BetfairOptions::handHistoryDirectories(list->getDirectories());
}

void BetfairConfigPanel::chkAutoCtr(wxCommandEvent&)
{
    BetfairOptions::autoCenterEnabled(m_autoCenter->GetValue());
}
