/*
 * Connects the PokerStars folder list, seat drop-downs and memory grabber switch to
 * PokerStarsOptions. The constructor shows the stored values, and the handlers store each change
 * as it comes. Detection works by clearing the user's own folder choice for a moment, reading what
 * the client gives, and restoring the choice before anything is asked. The list it returns is then
 * the current one, the detected one or both joined.
 */
#include "Gui/Sites/PokerStarsConfigPanel.h"

#include "Foundation/MessageBox.h"
#include "Foundation/Options.h"
#include "Foundation/Platform.h"
#include "Sites/PokerStars/PokerStarsOptions.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

namespace {

// Where the user's own choice of folders is stored ("" follows the client).
const char* const kGroup = "Site.PokerStars";
// Together with the group this must name the very setting that handHistoryDirectoriesReset clears,
// since autoDetect saves and restores it by this key.
const char* const kFoldersKey = "HandHistoryDirectory";

// Whole strings are compared apart from case, so the same path with an extra trailing separator
// counts as a different folder.
bool listedIgnoringCase(const Array<wxString>& folders, const wxString& folder)
{
    for (int i = 0; i < folders.getSize(); ++i)
        if (folders.access(i).IsSameAs(folder, false))
            return true;
    return false;
}

} // namespace

PokerStarsConfigPanel::CtrlDirListCustom::CtrlDirListCustom(wxWindow* parent)
    : CtrlDirList(parent, wxID_ANY, true, false, wxEmptyString, wxEmptyString)
{
}

Array<wxString> PokerStarsConfigPanel::CtrlDirListCustom::autoDetect(bool interactive)
{
    // Taken before the reset, because the same call answers with the client's folders afterwards.
    Array<wxString> current = PokerStarsOptions::handHistoryDirectories();

    // Read the client's folders by following the client for a moment; the
    // stored choice is put back as it was.
    const wxString stored = Options::getString(kGroup, kFoldersKey, wxEmptyString);
    PokerStarsOptions::handHistoryDirectoriesReset();
    Array<wxString> detected = PokerStarsOptions::handHistoryDirectories();
    // The restore comes ahead of every return and message box below, so no path through this
    // method leaves the user's choice cleared.
    Options::setString(kGroup, kFoldersKey, stored);

    if (detected.getSize() == 0) {
        if (interactive)
            wxMessageBoxVL3("Unable to locate PokerStars directories", "Not Found", wxOK | wxICON_WARNING, this, false,
                            wxOK, 0, "&OK", "&Cancel", "&Yes", "&No");
        return current;
    }
    // Stops at the first detected folder that is not listed; one such folder is enough to make the
    // list worth changing.
    bool allKnown = true;
    for (int i = 0; i < detected.getSize() && allKnown; ++i)
        allKnown = listedIgnoringCase(current, detected.access(i));
    if (allKnown)
        return current;
    // With nothing listed there is nothing to replace, so the question is skipped.
    if (current.getSize() == 0)
        return detected;

    int answer = wxMessageBoxVL3("Would you like to replace the existing settings?\n\nSelecting no will append the new "
                                 "settings to the existing.",
                                 "Replace Settings?", wxYES_NO | wxICON_QUESTION, this, false, wxNO, 0, "&OK",
                                 "&Cancel", "&Yes", "&No");
    if (answer == wxYES)
        return detected;
    // Every answer other than Yes ends here, and the listed folders keep their place at the front.
    Array<wxString> merged = current.copy();
    // For example, with C:\A listed and c:\a and D:\B detected, only D:\B is added, giving C:\A,
    // D:\B.
    for (int i = 0; i < detected.getSize(); ++i)
        if (!listedIgnoringCase(current, detected.access(i)))
            merged.append(detected.access(i));
    return merged;
}

Array<wxString> PokerStarsConfigPanel::CtrlDirListCustom::clientFolders()
{
    return PokerStarsOptions::clientHandHistoryDirectories();
}

PokerStarsConfigPanel::PokerStarsConfigPanel(wxWindow* parent) : SiteConfigPanel(parent)
{
    wxStaticBoxSizer* folders = new wxStaticBoxSizer(wxVERTICAL, this, "Directory Configuration");
    if (wxStaticText* alert = createAlert(this, getAlert()))
        folders->Add(alert, 0, wxALL, 3);
    folders->Add(new wxStaticText(this, wxID_ANY, "Hand History Directory:"), 0, wxALL, 3);
    // A direct child of the panel: the folder checks look for it there.
    m_folders = new CtrlDirListCustom(this);
    m_folders->setDirectories(PokerStarsOptions::handHistoryDirectories());
    folders->Add(m_folders, 1, wxEXPAND | wxALL, 3);
    watchFolderList(m_folders);

    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(folders, 1, wxEXPAND | wxALL, 3);
    // The first size is the one selected at the start, so the page opens on the ten-seat table.
    // The seats are filled during this call through the preferredSeat override below.
    sizer->Add(createSeating(ID_TABLE_SIZE, ID_SEAT, {10, 9, 8, 6, 4, 2}), 0, wxEXPAND | wxALL, 3);

    // On this platform the grabber reports refused rights itself; only a
    // system with the memory-reading defect goes without it.
    if (!hasMacMemoryReadBug()) {
        wxStaticBoxSizer* other = new wxStaticBoxSizer(wxVERTICAL, this, "Other Options");
        // No member keeps this check box; chkMemGrab finds it again by its id, so the id has to
        // stay unique within the panel.
        wxCheckBox* grab = new wxCheckBox(other->GetStaticBox(), ID_MEMORY_GRABBER, "Enable Memory &Grabber");
        grab->SetToolTip("Allows up to 30 hands from each open PokerStars table to be imported into Vantrel for table "
                         "selection purposes");
        grab->SetValue(PokerStarsOptions::memoryGrabber());
        grab->Bind(wxEVT_CHECKBOX, &PokerStarsConfigPanel::chkMemGrab, this);
        other->Add(grab, 0, wxALL, 3);
        sizer->Add(other, 0, wxEXPAND | wxALL, 3);
    }
    finishLayout(sizer);
}

wxString PokerStarsConfigPanel::getAlert()
{
    // Installation is tested first, so a computer without the client gets that reason and not the
    // one about saving hands. An empty result makes createAlert return null, and the constructor
    // then adds no alert row.
    if (!PokerStarsOptions::isInstalled())
        return "PokerStars does not appear to be installed.";
    if (!PokerStarsOptions::isSavingHands())
        return "PokerStars is not configured to save hand histories to disk.";
    return wxEmptyString;
}

void PokerStarsConfigPanel::dirListChange(CtrlDirList* list)
{
    PokerStarsOptions::handHistoryDirectories(list->getDirectories());
}

void PokerStarsConfigPanel::chkMemGrab(wxCommandEvent&)
{
    // On a system where the check box was not created FindWindow gives null, the cast passes it
    // on, and nothing is stored.
    if (wxCheckBox* grab = wxDynamicCast(FindWindow(ID_MEMORY_GRABBER), wxCheckBox))
        PokerStarsOptions::memoryGrabber(grab->GetValue());
}

int PokerStarsConfigPanel::preferredSeat(int size)
{
    return PokerStarsOptions::preferredSeat(size);
}

// Called by the base class with the seat's place in the list, where 0 stands for "None".
void PokerStarsConfigPanel::preferredSeat(int size, int seat)
{
    PokerStarsOptions::preferredSeat(size, seat);
}
