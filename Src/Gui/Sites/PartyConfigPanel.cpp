/*
 * Lets the user edit the partypoker folders and seats, with PartyOptions as the only store behind
 * the controls. The folder list reports changes to dirListChange, and the seat drop-downs of the
 * base class read and write through the two preferredSeat overrides. Detection briefly resets the
 * stored folders to learn the defaults, restores them, and leaves the choice between old and new
 * to sitefolders::mergeDetected.
 */
#include "Gui/Sites/PartyConfigPanel.h"

#include "Foundation/MessageBox.h"
#include "Foundation/Options.h"
#include "Gui/Sites/SiteFolderDetection.h"
#include "Sites/Party/PartyOptions.h"

#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

wxIMPLEMENT_CLASS(PartyConfigPanel, wxPanel);

PartyConfigPanel::CtrlDirListCustom::CtrlDirListCustom(wxWindow* parent)
    : CtrlDirList(parent, wxID_ANY, true, false, wxEmptyString, wxEmptyString)
{
}

Array<wxString> PartyConfigPanel::CtrlDirListCustom::autoDetect(bool ask)
{
    // Has to be read before the reset below, after which the options answer with the defaults
    // instead of the user's folders.
    const Array<wxString> current = PartyOptions::handHistoryDirectories();

    // The clients' default folders are what the options read while nothing
    // is stored; the stored list is put back unchanged.
    const wxString stored = Options::getString("Site.Party", "HandHistoryDirectories", wxEmptyString);
    PartyOptions::handHistoryDirectoriesReset();
    const Array<wxString> detected = PartyOptions::handHistoryDirectories();
    // Restored before a message box can open, so the reset setting is not what other code reads
    // while the user is still deciding.
    Options::setString("Site.Party", "HandHistoryDirectories", stored);

    if (detected.getSize() == 0) {
        if (ask)
            wxMessageBoxVL3("Unable to locate Party directories", "Not Found", wxOK | wxICON_EXCLAMATION, this, false,
                            wxOK, 0, "&OK", "&Cancel", "&Yes", "&No");
        // Handing back the current folders keeps the list as it was when nothing is found.
        return current;
    }
    return sitefolders::mergeDetected(current, detected, ask, this);
}

Array<wxString> PartyConfigPanel::CtrlDirListCustom::clientFolders()
{
    return PartyOptions::clientHandHistoryDirectories();
}

PartyConfigPanel::PartyConfigPanel(wxWindow* parent) : SiteConfigPanel(parent)
{
    wxStaticBoxSizer* folders = new wxStaticBoxSizer(wxVERTICAL, this, "Directories Configuration");
    if (wxStaticText* alert = createAlert(this, getAlert()))
        folders->Add(alert, 0, wxALL, 3);
    // A direct child of the panel: the folder checks look for it there.
    m_folders = new CtrlDirListCustom(this);
    m_folders->setDirectories(PartyOptions::handHistoryDirectories());
    folders->Add(m_folders, 1, wxEXPAND | wxALL, 3);
    watchFolderList(m_folders);

    // Filling the seats calls the virtual preferredSeat, which reaches this class's override
    // because the call is made from its own constructor; from the base constructor it would get
    // the default 0.
    wxStaticBoxSizer* seating = createSeating(ID_TABLE_SIZE, ID_SEAT, {10, 9, 6, 2});
    seating->AddStretchSpacer(1);

    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(folders, 1, wxEXPAND | wxALL, 3);
    sizer->Add(seating, 0, wxEXPAND | wxALL, 3);
    finishLayout(sizer);
}

wxString PartyConfigPanel::getAlert()
{
    // The order matters: without an installed skin the question of saving hands is pointless, so
    // only the first reason that applies is returned.
    if (!PartyOptions::isInstalled())
        return "No partypoker skins appear to be installed.";
    if (!PartyOptions::isSavingHands())
        return "No partypoker skin is configured to save hand histories to disk.";
    return wxEmptyString;
}

void PartyConfigPanel::dirListChange(CtrlDirList* list)
{
    PartyOptions::handHistoryDirectories(list->getDirectories());
}

int PartyConfigPanel::preferredSeat(int size)
{
    return PartyOptions::preferredSeat(size);
}

void PartyConfigPanel::preferredSeat(int size, int seat)
{
    PartyOptions::preferredSeat(size, seat);
}
