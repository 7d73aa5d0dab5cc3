/*
 * Shows the Merge folders and preferred seats and passes changes on to MergeOptions. Folder edits
 * are stored through dirListChange, and the seat choice reads and writes through the two
 * preferredSeat overloads. Detection only supplies folders to the list and stores nothing itself.
 */
#include "Gui/Sites/MergeConfigPanel.h"

#include "Foundation/MessageBox.h"
#include "Sites/Merge/MergeOptions.h"

#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

wxIMPLEMENT_CLASS(MergeConfigPanel, wxPanel);

// Both handlers are inherited. Events not matched here go on to wxPanel's table, the base named in
// this macro, so a static table in SiteConfigPanel would be passed over.
wxBEGIN_EVENT_TABLE(MergeConfigPanel, wxPanel)
    EVT_COMBOBOX(MergeConfigPanel::ID_TABLE_SIZE, MergeConfigPanel::cmbPfrstTable)
    EVT_COMBOBOX(MergeConfigPanel::ID_SEAT, MergeConfigPanel::cmbPfrstValue)
wxEND_EVENT_TABLE()

MergeConfigPanel::CtrlDirListCustom::CtrlDirListCustom(wxWindow* parent)
    : CtrlDirList(parent, wxID_ANY, true, false, wxEmptyString, wxEmptyString)
{
}

Array<wxString> MergeConfigPanel::CtrlDirListCustom::autoDetect(bool ask)
{
    const Array<wxString> detected = prv::detectHandHistoryDirectories();
    // With ask false an empty result goes back without a box; only a user's own request gets the
    // message and keeps the listed folders.
    if (detected.getSize() > 0 || !ask)
        return detected;
    wxMessageBoxVL3("No Merge skins were detected on this computer.", "No Merge Skins Detected",
                    wxOK | wxICON_INFORMATION, this, false, wxOK, 0, "&OK", "&Cancel", "&Yes", "&No");
    // The list shows what this returns: an empty answer would wipe the
    // folders the user added by hand.
    return getDirectories();
}

Array<wxString> MergeConfigPanel::CtrlDirListCustom::clientFolders()
{
    return prv::detectHandHistoryDirectories();
}

MergeConfigPanel::MergeConfigPanel(wxWindow* parent) : SiteConfigPanel(parent)
{
    wxStaticBoxSizer* folders = new wxStaticBoxSizer(wxVERTICAL, this, "Directories Configuration");
    // A direct child of the panel: the folder checks look for it there.
    m_folders = new CtrlDirListCustom(this);
    m_folders->setDirectories(MergeOptions::handHistoryDirectories());
    folders->Add(m_folders, 1, wxEXPAND | wxALL, 3);
    watchFolderList(m_folders);

    // Set before createSeating builds the seat choice, so that the numbering agrees with the "Seat
    // 0 is Leftmost" title given to the box.
    m_firstSeatLabel = 0;
    wxStaticBoxSizer* seating = createSeating(
        ID_TABLE_SIZE, ID_SEAT, {10, 9, 8, 6, 2},
        new wxStaticBoxSizer(wxHORIZONTAL, this, "Preferred Seating (Seat 0 is Leftmost)"));
    // The box is horizontal, so this spacer takes up the spare width to the right of the choices.
    seating->AddStretchSpacer(1);

    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(folders, 1, wxEXPAND | wxALL, 3);
    sizer->Add(seating, 0, wxEXPAND | wxALL, 3);
    finishLayout(sizer);
}

void MergeConfigPanel::dirListChange(CtrlDirList* list)
{
    MergeOptions::handHistoryDirectories(list->getDirectories());
}

int MergeConfigPanel::preferredSeat(int size)
{
    return MergeOptions::preferredSeat(size);
}

void MergeConfigPanel::preferredSeat(int size, int seat)
{
    MergeOptions::preferredSeat(size, seat);
}
