#include "Gui/Sites/BarriereConfigPanel.h"

#include "Sites/Barriere/BarriereOptions.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

wxIMPLEMENT_CLASS(BarriereConfigPanel, wxPanel);

BarriereConfigPanel::vlDirListCustom::vlDirListCustom(wxWindow* parent)
    : CtrlDirList(parent, wxID_ANY, true, false, wxEmptyString, wxEmptyString)
{
}

Array<wxString> BarriereConfigPanel::vlDirListCustom::autoDetect(bool interactive)
{
    // Detected without clearing the stored folders first: when nothing is
    // found they stay; otherwise the list shows the found ones and stores them.
    const Array<wxString> detected = BarriereOptions::detectHandHistoryDirectories();
    if (interactive && detected.getSize() == 0)
        tellNothingDetected("Barriere hand history folders");
    return detected;
}

Array<wxString> BarriereConfigPanel::vlDirListCustom::clientFolders()
{
    return BarriereOptions::detectHandHistoryDirectories();
}

wxString BarriereConfigPanel::getAlert()
{
    if (!BarriereOptions::isInstalled())
        return "Barriere does not appear to be installed.";
    if (!BarriereOptions::isSavingHands())
        return "Barriere is not configured to save hand histories to disk.";
    return wxString();
}

BarriereConfigPanel::BarriereConfigPanel(wxWindow* parent) : SiteConfigPanel(parent)
{
    wxStaticBoxSizer* folders = new wxStaticBoxSizer(wxVERTICAL, this, "Directories Configuration");
    if (wxStaticText* alert = createAlert(this, getAlert()))
        folders->Add(alert, 0, wxALL, 3);
    // A direct child of the panel: the folder checks look for it there.
    m_folders = new vlDirListCustom(this);
    m_folders->setDirectories(BarriereOptions::handHistoryDirectories());
    folders->Add(m_folders, 1, wxEXPAND, 0);
    watchFolderList(m_folders);

    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(folders, 1, wxEXPAND | wxALL, 3);
    finishLayout(sizer);
}

void BarriereConfigPanel::dirListChange(CtrlDirList* list)
{
    BarriereOptions::handHistoryDirectories(list->getDirectories());
}
