/*
 * Builds the Cake settings page, with the seat chooser above the folder list. Stored values are
 * read while the controls are created, and the overrides at the end write each change back to
 * CakeOptions. The folder list falls back on its own contents when a requested detection finds
 * nothing.
 */
#include "Gui/Sites/CakeConfigPanel.h"

#include "Foundation/MessageBox.h"
#include "Sites/Cake/CakeOptions.h"

#include <wx/sizer.h>
#include <wx/statbox.h>

wxIMPLEMENT_CLASS(CakeConfigPanel, wxPanel);

CakeConfigPanel::CtrlDirListCustom::CtrlDirListCustom(wxWindow* parent)
    : CtrlDirList(parent, wxID_ANY, true, false, wxEmptyString, wxEmptyString)
{
}

Array<wxString> CakeConfigPanel::CtrlDirListCustom::autoDetect(bool message)
{
    Array<wxString> detected = CakeOptions::handHistoryDirectories(true);
    // A quiet call returns the result even when it is empty, so its caller can tell that nothing
    // was detected. Only a call with message goes on to the fallback below.
    if (detected.getSize() > 0 || !message)
        return detected;
    wxMessageBoxVL3("No Revolution Gaming Network skins were detected on this computer.",
                    "No Revolution Gaming Network Skins Detected", wxOK | wxICON_INFORMATION, this, false, wxOK, 0,
                    "&OK", "&Cancel", "&Yes", "&No");
    // The button shows what this returns: an empty answer would wipe the
    // folders the user added by hand.
    return getDirectories();
}

CakeConfigPanel::CakeConfigPanel(wxWindow* parent) : SiteConfigPanel(parent)
{
    wxStaticBoxSizer* seating = createSeating(ID_TABLE_SIZE, ID_SEAT, {10, 9, 8, 7, 6, 5, 4, 3, 2});

    wxStaticBoxSizer* folders = new wxStaticBoxSizer(wxVERTICAL, this, "Directories Configuration");
    // A direct child of the panel: the folder checks look for it there.
    m_folders = new CtrlDirListCustom(this);
    // With false the stored folders are read; autoDetect passes true for detection.
    m_folders->setDirectories(CakeOptions::handHistoryDirectories(false));
    folders->Add(m_folders, 1, wxEXPAND | wxALL, 3);
    watchFolderList(m_folders);

    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(seating, 0, wxEXPAND | wxALL, 3);
    // The only part with a proportion, so the list takes all the extra height.
    sizer->Add(folders, 1, wxEXPAND | wxALL, 3);
    finishLayout(sizer);
}

void CakeConfigPanel::dirListChange(CtrlDirList* list)
{
    CakeOptions::handHistoryDirectories(list->getDirectories());
}

// Called for the size chosen in the base class's seating controls; the overload below stores a
// seat for that size.
int CakeConfigPanel::preferredSeat(int size)
{
    return CakeOptions::preferredSeat(size);
}

void CakeConfigPanel::preferredSeat(int size, int seat)
{
    CakeOptions::preferredSeat(size, seat);
}
