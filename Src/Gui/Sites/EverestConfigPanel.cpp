#include "Gui/Sites/EverestConfigPanel.h"

#include "Sites/Everest/EverestOptions.h"

#include <wx/sizer.h>

wxIMPLEMENT_CLASS(EverestConfigPanel, wxPanel);

EverestConfigPanel::CtrlDirListCustom::CtrlDirListCustom(wxWindow* parent)
    : CtrlDirList(parent, wxID_ANY, true, false, wxEmptyString, wxEmptyString)
{
}

Array<wxString> EverestConfigPanel::CtrlDirListCustom::autoDetect(bool detect)
{
    // Everest has no folder detection: the stored folders stay as they are.
    if (detect)
        tellNothingDetected("Everest hand history folders");
    return Array<wxString>();
}

EverestConfigPanel::EverestConfigPanel(wxWindow* parent) : SiteConfigPanel(parent)
{
    wxStaticBoxSizer* folders = new wxStaticBoxSizer(wxVERTICAL, this, "Directories Configuration");
    // A direct child of the panel: the folder checks look for it there.
    m_folders = new CtrlDirListCustom(this);
    m_folders->setDirectories(EverestOptions::handHistoryDirectories());
    folders->Add(m_folders, 1, wxEXPAND | wxALL, 3);
    watchFolderList(m_folders);

    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(folders, 1, wxEXPAND | wxALL, 3);
    finishLayout(sizer);
}

void EverestConfigPanel::dirListChange(CtrlDirList* list)
{
    EverestOptions::handHistoryDirectories(list->getDirectories());
}
