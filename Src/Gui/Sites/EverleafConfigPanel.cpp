/*
 * Shows and stores the Everleaf folders and preferred seats. The constructor fills the folder list
 * from EverleafOptions, and the overrides at the end pass changes straight back to it, so the
 * panel keeps no second copy of the settings outside its controls. Detection is separate from the
 * stored list: autoDetect and clientFolders both ask for the detected folders again, and neither
 * writes an option.
 */
#include "Gui/Sites/EverleafConfigPanel.h"

#include "Foundation/MessageBox.h"
#include "Sites/Everleaf/EverleafOptions.h"

#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

wxIMPLEMENT_CLASS(EverleafConfigPanel, wxPanel);

EverleafConfigPanel::CtrlDirListCustom::CtrlDirListCustom(wxWindow* parent)
    : CtrlDirList(parent, wxID_ANY, true, false, wxEmptyString, wxEmptyString)
{
}

Array<wxString> EverleafConfigPanel::CtrlDirListCustom::autoDetect(bool interactive)
{
    // Without interactive, an empty result is returned as it is and no box appears. With it, two
    // listed folders and none detected give the message and then the same two folders.
    Array<wxString> detected = EverleafOptions::detectHandHistoryDirectories();
    if (detected.getSize() > 0 || !interactive)
        return detected;
    wxMessageBoxVL3("No Everleaf Network skins found on this computer.", "No Everleaf Skins Detected",
                    wxOK | wxICON_INFORMATION, this, false, wxOK, 0, "&OK", "&Cancel", "&Yes", "&No");
    // The button shows what this returns: an empty answer would wipe the
    // folders the user added by hand.
    return getDirectories();
}

Array<wxString> EverleafConfigPanel::CtrlDirListCustom::clientFolders()
{
    return EverleafOptions::detectHandHistoryDirectories();
}

EverleafConfigPanel::EverleafConfigPanel(wxWindow* parent) : SiteConfigPanel(parent)
{
    wxStaticBoxSizer* folders = new wxStaticBoxSizer(wxVERTICAL, this, "Directory Configuration");
    if (wxStaticText* alert = createAlert(this, getAlert()))
        folders->Add(alert, 0, wxALL, 3);
    wxBoxSizer* labelRow = new wxBoxSizer(wxHORIZONTAL);
    labelRow->Add(new wxStaticText(this, wxID_ANY, "Hand History Directories:"), 1, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    folders->Add(labelRow, 0, wxEXPAND);
    // A direct child of the panel: the folder checks look for it there.
    m_dirList = new CtrlDirListCustom(this);
    m_dirList->setDirectories(EverleafOptions::handHistoryDirectories());
    wxBoxSizer* listRow = new wxBoxSizer(wxHORIZONTAL);
    listRow->Add(m_dirList, 1, wxEXPAND | wxALL, 3);
    folders->Add(listRow, 1, wxEXPAND | wxBOTTOM, 3);
    watchFolderList(m_dirList);

    // Called in this constructor's body, where virtual calls already reach the preferredSeat
    // overrides below; from a base class constructor they would not.
    wxStaticBoxSizer* seating = createSeating(ID_TABLE_SIZE, ID_SEAT, {10, 8, 6, 4, 2});
    wxBoxSizer* seatingRow = new wxBoxSizer(wxHORIZONTAL);
    seatingRow->Add(seating, 1, wxEXPAND | wxALL, 3);

    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(folders, 1, wxEXPAND | wxALL, 3);
    sizer->Add(seatingRow, 0, wxEXPAND | wxALL, 3);
    finishLayout(sizer);
}

wxString EverleafConfigPanel::getAlert()
{
    if (!EverleafOptions::isInstalled())
        return "Everleaf does not appear to be installed.";
    // Starts empty and is handed to isSavingHands; whatever that leaves in it opens the warning.
    // This is asked only once the client counts as installed, so a missing client gives the first
    // message alone.
    wxString folder;
    if (!EverleafOptions::isSavingHands(folder))
        return folder + " is not configured to save hand histories to disk.";
    return wxString();
}

void EverleafConfigPanel::dirListChange(CtrlDirList* list)
{
    EverleafOptions::handHistoryDirectories(list->getDirectories());
}

int EverleafConfigPanel::preferredSeat(int size)
{
    return EverleafOptions::preferredSeat(size);
}

void EverleafConfigPanel::preferredSeat(int size, int seat)
{
    EverleafOptions::preferredSeat(size, seat);
}
