// The frame's operations on whole profiles (the "O&ptions" menu) and the
// dialog that asks for a new profile's name and kind. They change the model
// in memory and the profile drop-down; only Export writes a file at once.
#include "Gui/HudConfig/WindowFrameHudStatsConfig.h"

#include "Foundation/Options.h"
#include "Gui/HudConfig/HudConfigDialogs.h"
#include "Gui/HudConfig/HudConfigModel.h"
#include "Gui/Shell/FileChooser.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

using namespace hudconfig;

namespace {

// Import and Export share this one setting, so each dialog opens in the folder the other used
// last.
const char* const kFolderSetting = "HudImportExportDirectory";

wxString profileWildcard()
{
    return "VL3 Hud Profile Files (*.vl3hud)|*.vl3hud|" + FileChooser::allFilesWildcard();
}

// The name and kind of a new profile.
class ProfileName : public wxDialog
{
public:
    // Offers two kinds, with Cash set beforehand, so there is always a kind to read when the user
    // only types a name.
    explicit ProfileName(wxWindow* parent)
        : wxDialog(parent, wxID_ANY, "New Profile Name", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE)
    {
        wxBoxSizer* kinds = new wxBoxSizer(wxHORIZONTAL);
        // wxRB_GROUP opens a group and the button created next, with style 0, joins it. The two
        // must stay in this order with no other radio button between them, or they stop excluding
        // each other.
        m_cash = new wxRadioButton(this, wxID_ANY, "Cash", wxDefaultPosition, wxDefaultSize, wxRB_GROUP,
                                   wxDefaultValidator, "cash");
        m_tournament = new wxRadioButton(this, wxID_ANY, "Tournament", wxDefaultPosition, wxDefaultSize, 0,
                                         wxDefaultValidator, "tournament");
        m_cash->SetValue(true);
        kinds->Add(m_cash, 0, wxRIGHT, 10);
        kinds->Add(m_tournament, 0);
        m_field = nameDialogLayout(this, "Enter new profile name:", kinds);
        Bind(wxEVT_BUTTON, &ProfileName::btnOk, this, wxID_OK);
    }

    // Closes the dialog only for an acceptable name; after a refusal it stays open with the text
    // still in the field. "Default" is refused because the kind put in front would make it "Cash -
    // Default" or "Tournament - Default", the two names btnProfDel protects. The comparison is
    // exact and sees the text as typed.
    virtual void btnOk(wxCommandEvent&)
    {
        m_name = m_field->GetValue();
        m_kind = m_cash->GetValue() ? "Cash" : "Tournament";
        if (m_name == "Default") {
            errorBox(this, "You cannot name your new profile 'Default'.  Please choose another name", "Invalid Name");
            return;
        }
        if (m_name.empty()) {
            errorBox(this, "You must enter a valid profile name.", "Invalid Name");
            return;
        }
        endWith(this, wxID_OK);
    }

    // The text as typed, without the kind. It is set before the checks, so it counts only once the
    // dialog has ended with wxID_OK.
    wxString m_name;
    // "Cash" or "Tournament", spelled exactly as in the names of the default profiles, since
    // fullProfileName builds the prefix from it.
    wxString m_kind;

private:
    wxTextCtrl* m_field;
    wxRadioButton* m_cash;
    wxRadioButton* m_tournament;
};

} // namespace

// Puts the kind in front unless the user typed it already: "Turbo" and "Cash - Turbo" both give
// "Cash - Turbo" for the kind Cash. Only the prefix of the chosen kind is recognised, so
// "Tournament - Turbo" typed with Cash selected becomes "Cash - Tournament - Turbo".
wxString WindowFrameHudStatsConfig::fullProfileName(const wxString& typed, const wxString& kind)
{
    const wxString prefix = kind + " - ";
    return typed.StartsWith(prefix) ? typed : prefix + typed;
}

// Selecting an entry from code sends no event in wxWidgets, so the change handler is called by
// hand; without it the drop-down would name the new profile while the frame still worked on the
// old one. Call it only after the model has the profile.
void WindowFrameHudStatsConfig::showNewProfile(const wxString& name)
{
    m_cmbProfile->Insert(name, 0);
    m_cmbProfile->SetSelection(0);
    wxCommandEvent changed(wxEVT_CHOICE, ID_PROFILE);
    cmbProfile(changed);
}

// Returns the path to write, or an empty string when the user declines to replace a file. A name
// that already has an extension comes back unchanged and without a second question.
wxString WindowFrameHudStatsConfig::exportPath(wxString chosen, const wxString& extension)
{
    // Any extension counts, not just the given one: "mine.txt" stays as it is, while "mine"
    // becomes "mine.vl3hud".
    if (!wxFileName(chosen).GetExt().empty())
        return chosen;
    chosen += extension;
    // The save dialog asked about the name as typed, not about this one.
    if (wxFileName::FileExists(chosen) &&
        box(this, "The file '" + vlxMessageEscape(chosen) + "' already exists.\n\nDo you want to replace it?",
            "Replace File?", wxYES_NO | wxICON_EXCLAMATION) != wxYES)
        return wxString();
    return chosen;
}

// The caller owns the returned menu. The ids are the link to the handlers below.
wxMenu* WindowFrameHudStatsConfig::profileMenu()
{
    wxMenu* menu = new wxMenu;
    menu->Append(ID_PROFILE_NEW, "New Profile");
    menu->Append(ID_PROFILE_DUPLICATE, "Duplicate Profile");
    menu->AppendSeparator();
    menu->Append(ID_PROFILE_DELETE, "Delete Profile");
    menu->AppendSeparator();
    menu->Append(ID_PROFILE_IMPORT, "Import Profile");
    menu->Append(ID_PROFILE_EXPORT, "Export Profile");
    menu->AppendSeparator();
    menu->Append(ID_PROFILE_REPLACE, "Replace Current with Default");
    return menu;
}

void WindowFrameHudStatsConfig::btnProfOpts(wxCommandEvent&)
{
    // PopupMenu does not take ownership and returns once the menu is dismissed, so the pointer may
    // free the menu at the end of this method.
    std::unique_ptr<wxMenu> menu(profileMenu());
    wxWindow* button = FindWindow(ID_PROFILE_OPTIONS);
    // Without a position the menu opens at the mouse pointer.
    if (!button) {
        PopupMenu(menu.get());
        return;
    }
    // The point is the button's lower left corner. It goes through screen coordinates because the
    // button may sit inside a nested panel, while PopupMenu counts from this frame's client area.
    PopupMenu(menu.get(), ScreenToClient(button->ClientToScreen(wxPoint(0, button->GetSize().y))));
}

// The model is asked first and the drop-down changed only on success, so a refused name leaves no
// entry behind.
void WindowFrameHudStatsConfig::btnProfNew(wxCommandEvent&)
{
    ProfileName dialog(this);
    if (showDialog(dialog) != wxID_OK)
        return;
    const wxString name = fullProfileName(dialog.m_name, dialog.m_kind);
    wxString error;
    if (!LayoutManager::inst()->addProfile(name, error)) {
        errorBox(this, "Unable to add profile.\n\nReason: " + vlxMessageEscape(error), "Unable to Add Profile");
        return;
    }
    showNewProfile(name);
    box(this, "A new profile has been created for you using the default settings.", "New Profile Created",
        wxOK | wxICON_INFORMATION);
}

void WindowFrameHudStatsConfig::btnProfDup(wxCommandEvent&)
{
    ProfileName dialog(this);
    if (showDialog(dialog) != wxID_OK)
        return;
    const wxString name = fullProfileName(dialog.m_name, dialog.m_kind);
    wxString error;
    // The copy is the model's: the working copy's edits reach the source
    // only in the profile change below.
    if (!LayoutManager::inst()->duplicateProfile(m_profile, name, error)) {
        errorBox(this, "Unable to duplicate profile.\n\nReason: " + vlxMessageEscape(error), "Unable to Add Profile");
        return;
    }
    // Kept for the message below, because the profile change run by showNewProfile can move
    // m_profile on to the new name.
    const wxString source = m_profile;
    showNewProfile(name);
    box(this, "A new profile has been created for you using the '" + vlxMessageEscape(source) + "' profile.",
        "New Profile Created", wxOK | wxICON_INFORMATION);
}

// The two default profiles are recognised by their full names and refused before any question is
// asked.
void WindowFrameHudStatsConfig::btnProfDel(wxCommandEvent&)
{
    if (m_profile == "Cash - Default" || m_profile == "Tournament - Default") {
        errorBox(this, "You cannot delete the default profiles.", "Unable to Delete");
        return;
    }
    if (box(this,
            "Are you sure you want to delete the profile '" + vlxMessageEscape(m_profile) +
                "'?\n\nThis action is permanent and cannot be undone.",
            "Confirm Deletion", wxYES_NO | wxICON_EXCLAMATION) != wxYES)
        return;
    LayoutManager::inst()->removeProfile(m_profile);
    // The entry is removed by position, so an empty selection has to be ruled out first. Deleting
    // the selected entry leaves none chosen, hence the explicit move to the first one that
    // remains.
    const int selected = m_cmbProfile->GetSelection();
    if (selected != wxNOT_FOUND)
        m_cmbProfile->Delete(selected);
    if (m_cmbProfile->GetCount() > 0)
        m_cmbProfile->SetSelection(0);
    // save() passes over the profile the model no longer has.
    wxCommandEvent changed(wxEVT_CHOICE, ID_PROFILE);
    cmbProfile(changed);
}

// Asks for the file first and the name second; the model is touched only when both are given.
void WindowFrameHudStatsConfig::btnProfImp(wxCommandEvent&)
{
    wxString path;
    if (!FileChooser::inst()->chooseFile(this, "Choose File to Import", ApplicationOptions::directory(kFolderSetting),
                                         wxEmptyString, profileWildcard(), path))
        return;
    // Stored as soon as a file is chosen, so the folder is remembered even if the name dialog is
    // then cancelled.
    ApplicationOptions::directory(kFolderSetting, wxFileName(path).GetPath());

    ProfileName dialog(this);
    if (showDialog(dialog) != wxID_OK)
        return;
    const wxString name = fullProfileName(dialog.m_name, dialog.m_kind);
    LayoutManager* model = LayoutManager::inst();
    wxString error;
    // The import replaces a profile of its name: an existing one is refused
    // here, as New and Duplicate refuse it.
    if (model->hasProfile(name))
        error = "This profile already exists";
    else if (model->importProfile(path, name, error))
        error.clear();
    else if (error.empty())
        error = "Unknown exception occurred.";
    // From here an empty text means success: the branches above clear it after a good import and
    // fill in a stock reason when a failure gave none.
    if (!error.empty()) {
        errorBox(this, "Unable to import profile.\n\nReason: " + vlxMessageEscape(error), "Unable to Import Profile");
        return;
    }
    showNewProfile(name);
    box(this, "A new profile has been imported.", "New Profile Imported", wxOK | wxICON_INFORMATION);
}

void WindowFrameHudStatsConfig::btnProfExp(wxCommandEvent&)
{
    wxString path;
    if (!FileChooser::inst()->chooseSaveFile(this, "Choose File to Save", ApplicationOptions::directory(kFolderSetting),
                                             HudConfigModel::proposedFileName(m_profile), profileWildcard(), path))
        return;
    // This runs before the question about replacing a file, so the folder is kept even if the user
    // then declines.
    ApplicationOptions::directory(kFolderSetting, wxFileName(path).GetPath());
    path = exportPath(path, ".vl3hud");
    // An empty path is the user's refusal. Returning before save() leaves the model without the
    // pending edits.
    if (path.empty())
        return;
    // The export holds the edits of the working copy.
    save();
    wxString error;
    if (!LayoutManager::inst()->exportProfile(m_profile, path, error))
        errorBox(this, vlxMessageEscape(error), "Unable to Export Profile");
}

// The profile keeps its name, so the drop-down needs no change; running the change handler on the
// same entry loads the rebuilt content into the frame.
void WindowFrameHudStatsConfig::btnProfRep(wxCommandEvent&)
{
    if (box(this,
            "Would you like to replace the settings of this profile with the default settings?\n\n"
            "This will undo any changes you have made to the profile.",
            "Replace Profile?", wxYES_NO | wxICON_EXCLAMATION) != wxYES)
        return;
    // The block below ends the lock before the change handler runs, so that handler does not work
    // with the model's mutex held.
    LayoutManager* model = LayoutManager::inst();
    {
        // A HUD built meanwhile sees the profile either whole or rebuilt.
        wxMutexLocker lock(model->getMutex());
        model->removeProfile(m_profile);
        model->createDefault(m_profile);
    }
    // The working copy of the old content is dropped, not written back.
    m_noSave = true;
    wxCommandEvent changed(wxEVT_CHOICE, ID_PROFILE);
    cmbProfile(changed);
    m_noSave = false;
}
