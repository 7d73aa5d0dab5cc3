/*
 * Shows the stored folders and the auto-center choice, and writes either back to iPokerOptions
 * when it changes. The list's own autoDetect() finds nothing, so detection adds no folders. List
 * changes arrive through dirListChange(), the check box through chkAutoCtr().
 */
#include "Gui/Sites/iPokerConfigPanel.h"

#include "Sites/iPoker/iPokerOptions.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

wxIMPLEMENT_CLASS(iPokerConfigPanel, wxPanel);

iPokerConfigPanel::CtrlDirListCustom::CtrlDirListCustom(wxWindow* parent)
    : CtrlDirList(parent, wxID_ANY, true, false, wxEmptyString, wxEmptyString)
{
}

Array<wxString> iPokerConfigPanel::CtrlDirListCustom::autoDetect(bool interactive)
{
    // The client's folders are not searched.
    if (interactive)
        tellNothingDetected("iPoker hand history folders");
    // The result is empty either way; interactive only decides whether the user is told.
    return Array<wxString>();
}

iPokerConfigPanel::iPokerConfigPanel(wxWindow* parent) : SiteConfigPanel(parent)
{
    wxStaticBoxSizer* folders = new wxStaticBoxSizer(wxVERTICAL, this, "Directories Configuration");
    // A direct child of the panel: the folder checks look for it there.
    m_folders = new CtrlDirListCustom(this);
    m_folders->setDirectories(iPokerOptions::handHistoryDirectories());
    folders->Add(m_folders, 1, wxEXPAND | wxALL, 3);
    watchFolderList(m_folders);

    wxStaticBoxSizer* client = new wxStaticBoxSizer(wxHORIZONTAL, this, "Client Options");
    m_autoCenter = new wxCheckBox(this, ID_AUTO_CENTER, "Auto &Center");
    // SetValue() on a check box sends no event, so loading the choice does not store it again.
    m_autoCenter->SetValue(iPokerOptions::autoCenterEnabled());
    client->Add(m_autoCenter, 2, wxALL, 3);
    client->AddStretchSpacer(1);

    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(folders, 1, wxEXPAND | wxALL, 3);
    sizer->Add(client, 0, wxEXPAND | wxALL, 3);

    Bind(wxEVT_CHECKBOX, &iPokerConfigPanel::chkAutoCtr, this, ID_AUTO_CENTER);
    finishLayout(sizer);
}

void iPokerConfigPanel::dirListChange(CtrlDirList* list)
{
    // The whole current list is handed over, not the single folder that was added or removed.
    iPokerOptions::handHistoryDirectories(list->getDirectories());
}

void iPokerConfigPanel::chkAutoCtr(wxCommandEvent&)
{
    iPokerOptions::autoCenterEnabled(m_autoCenter->GetValue());
}
