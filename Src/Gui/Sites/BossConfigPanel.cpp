/*
 * Builds the Boss settings page: a folder list with detection and a seat chooser per table size.
 * BossOptions::handHistoryDirectories(true) asks for detection and (false) for the stored folders,
 * while the overload taking a list stores it. The seat chooser comes from the base class, which
 * reads and writes seats through the two preferredSeat overrides.
 */
#include "Gui/Sites/BossConfigPanel.h"

#include "Foundation/MessageBox.h"
#include "Sites/Boss/BossOptions.h"

#include <wx/filefn.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

wxIMPLEMENT_CLASS(BossConfigPanel, wxPanel);

BossConfigPanel::CtrlDirListCustom::CtrlDirListCustom(wxWindow* parent)
    : CtrlDirList(parent, wxID_ANY, true, false, wxEmptyString, wxEmptyString)
{
}

Array<wxString> BossConfigPanel::CtrlDirListCustom::autoDetect(bool interactive)
{
    Array<wxString> detected = BossOptions::handHistoryDirectories(true);
    // Judged by the final list, so the message appears only when there is no folder at all to
    // show.
    if (detected.getSize() == 0 && interactive)
        wxMessageBoxVL3("No GTECH G2 (Boss) skins were detected on this computer.", "No GTECH G2 (Boss) Skins Detected",
                        wxOK | wxICON_INFORMATION, this, false, wxOK, 0, "&OK", "&Cancel", "&Yes", "&No");
    return detected;
}

Array<wxString> BossConfigPanel::CtrlDirListCustom::clientFolders()
{
    // Without this test the call below could return the stored folders, and the user's own entries
    // would pass for the client's.
    if (!wxDirExists(BossOptions::bossFolder()))
        return Array<wxString>();
    return BossOptions::handHistoryDirectories(true);
}

BossConfigPanel::BossConfigPanel(wxWindow* parent) : SiteConfigPanel(parent)
{
    wxStaticBoxSizer* folders = new wxStaticBoxSizer(wxVERTICAL, this, "Directories Configuration");
    // A direct child of the panel: the folder checks look for it there.
    m_folders = new CtrlDirListCustom(this);
    m_folders->setDirectories(BossOptions::handHistoryDirectories(false));
    folders->Add(m_folders, 1, wxEXPAND | wxALL, 3);
    watchFolderList(m_folders);

    // The table sizes offered, largest first.
    wxStaticBoxSizer* seating = createSeating(ID_TABLE_SIZE, ID_SEAT, {10, 9, 6, 5, 2});
    seating->AddStretchSpacer(1);

    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(folders, 1, wxEXPAND | wxALL, 3);
    sizer->Add(seating, 0, wxEXPAND | wxALL, 3);
    finishLayout(sizer);
}

void BossConfigPanel::dirListChange(CtrlDirList* list)
{
    BossOptions::handHistoryDirectories(list->getDirectories());
}

int BossConfigPanel::preferredSeat(int size)
{
    return BossOptions::preferredSeat(size);
}

// The overload with a seat writes; the one with only a size reads.
void BossConfigPanel::preferredSeat(int size, int seat)
{
    BossOptions::preferredSeat(size, seat);
}
