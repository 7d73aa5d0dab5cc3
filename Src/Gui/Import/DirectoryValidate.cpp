/*
 * Checks a folder by comparing its text with the folders that stand in the Import tab's controls
 * at that moment, so entries not yet saved count as well. Prohibited makes the single comparison
 * and shows the box, SiteDirMatch applies it to one site's panel, and ProcessedDir and HandHistory
 * build their verdicts on those two. The controls are found by window name or label, and a control
 * or tab that is not found yields no conflict. HandHistory may also change the folder it is given.
 */
#include "Gui/Import/DirectoryValidate.h"

#include "Gui/Controls/CtrlDirList.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Import/WindowImport.h"
#include "Gui/Shell/WindowMain.h"
#include "Foundation/MessageBox.h"

#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include <typeinfo>

const char* const DirectoryValidate::systemFolderMessage =
    "The system folder requires special permissions.  Hand histories cannot be a folder or sub-folder of the "
    "system folder.\n\nThe preferred location to save your hand histories is the default poker site hand history "
    "folder or a sub-folder of \"Documents\".";
const char* const DirectoryValidate::processedFolderMessage =
    "Hand histories cannot be saved in the \"Processed Files\" folder or sub-folder.\n\nThe preferred location to "
    "save your hand histories is the default poker site hand history folder or a sub-folder of \"Documents\".";
const char* const DirectoryValidate::anotherSiteMessage =
    "Another site is already configured to save hand histories to this location.  Each poker site should be "
    "configured to save hands to a different folder.\n\n The preferred location to save your hand histories is the "
    "default poker site hand history folder or a sub-folder of \"Documents\".";
const char* const DirectoryValidate::alreadyEnteredMessage = "This Directory has already been entered.";
const char* const DirectoryValidate::processedLocationMessage =
    "Your Processed Files location cannot be a folder or sub-folder of your poker site's hand history directory.\n\nThe "
    "preferred location to move processed files is your \"Vantrel/Processed\" folder or a sub-folder of "
    "\"Documents\".";
const char* const DirectoryValidate::processedInvalidMessage = "The Processed Files location must be a valid folder.";

namespace {

// These texts are lookup keys and must equal the names and the label the controls were created
// with. A key that differs finds nothing, and the check that depends on it then passes without a
// word.
const char* const kFolderField = "SITE HAND FOLDER";
const char* const kFolderList = "SITE HAND CTRLDIRLIST";
const char* const kProcessedField = "PROCESSED HAND FOLDER";
const char* const kMoveProcessedLabel = "&Move Processed Files To:";

// Drops one separator at most: "/Hands/" becomes "/Hands", and "/" becomes empty. The parameter is
// a copy, so the caller's text stays unchanged.
wxString dropSeparator(wxString folder)
{
    if (folder.EndsWith("/") || folder.EndsWith("\\"))
        folder.RemoveLast();
    return folder;
}

void prohibitedBox(const wxString& message)
{
    wxMessageBoxVL3(message, "Prohibited Folder", wxOK | wxICON_ERROR, WindowMain::get(), false, wxOK, 0, "&OK",
                    "&Cancel", "&Yes", "&No");
}

// The panel the Import tab created for the site (display name), or null.
wxPanel* sitePanel(const wxString& site)
{
    WindowImport* tab = WindowImport::active();
    if (!tab)
        return nullptr;
    // The name must equal the display name exactly, and the first entry that matches is taken.
    const Array<WindowImport::site_cfg>& panels = tab->getSitePanels();
    for (int i = 0; i < panels.getSize(); ++i)
        if (panels.access(i).name == site)
            return panels.access(i).panel;
    return nullptr;
}

// Null when the panel has no such field. SiteDirMatch and HandHistoryDirs take that as the sign to
// look for a folder list instead.
wxTextCtrl* folderField(wxPanel* panel)
{
    return wxDynamicCast(wxWindow::FindWindowByName(kFolderField, panel), wxTextCtrl);
}

} // namespace

// The added slash makes this a true folder test: "/usr" and "/usr/share" match, "/usrdata" does
// not. A relative name never matches.
bool DirectoryValidate::isSystemFolder(const wxString& folder)
{
    static const char* const system[] = {"/bin", "/boot", "/dev", "/etc", "/lib", "/proc", "/sbin", "/sys", "/usr"};
    for (const char* root : system)
        if (folder == root || folder.StartsWith(wxString(root) + "/"))
            return true;
    return false;
}

// The result is the same whether or not a box is shown, so quiet callers get the full verdict.
// With the prefix "/Hands/" the comparison uses "/Hands", and both "/Hands" and "/Hands/new" count
// as lying in it.
bool DirectoryValidate::Prohibited(wxString path, wxString prefix, wxString message, bool quiet)
{
    prefix = dropSeparator(prefix);
    // The empty test is needed because every text starts with an empty one; a field left blank
    // would otherwise prohibit all folders.
    if (prefix.empty() || !path.StartsWith(prefix))
        return false;
    if (message.empty() || quiet)
        return true;
    prohibitedBox(message);
    return true;
}

// A panel with a folder field is judged by that field alone; its lists are searched only when
// there is no field. A site without a panel has no folders to collide with and gives false.
bool DirectoryValidate::SiteDirMatch(wxString site, wxString path, wxString message, bool quiet)
{
    path = dropSeparator(path);
    wxPanel* panel = sitePanel(site);
    if (!panel)
        return false;
    if (wxTextCtrl* field = folderField(panel))
        return Prohibited(path, field->GetValue(), message, quiet);

    WindowImport* tab = WindowImport::active();
    // On the panel now on screen a match is reported as a repeated entry, and returning there
    // keeps the caller's message from following it.
    const bool shown = tab && tab->getShownSitePanel() == panel;
    for (wxWindow* child : panel->GetChildren()) {
        CtrlDirList* list = wxDynamicCast(child, CtrlDirList);
        if (!list)
            continue;
        Array<wxString> folders = list->getDirectories();
        for (int i = 0; i < folders.getSize(); ++i) {
            const wxString folder = dropSeparator(folders.access(i));
            if (shown && Prohibited(path, folder, alreadyEnteredMessage, false))
                return true;
            if (Prohibited(path, folder, message, quiet))
                return true;
        }
    }
    return false;
}

// The folder must exist before anything else is looked at. Without a grid or an active row there
// is no site to compare with, so existence is enough.
bool DirectoryValidate::ProcessedDir(wxString path, ReportCtrl* grid, bool quiet)
{
    if (!path.empty() && wxDirExists(path)) {
        if (!grid)
            return true;
        int row = grid->getActiveRow();
        if (row < 0)
            return true;
        // Column 1 has to hold the display name, since sitePanel looks the site up by it. The
        // result is negated because a match means the folder lies in that site's hand folders.
        return !SiteDirMatch(grid->getDataIndex(row, 1), path, processedLocationMessage, quiet);
    }
    if (!quiet)
        prohibitedBox(processedInvalidMessage);
    return false;
}

// Checks the system folders first, then the processed-files folder, then the other sites, and last
// compares with the client's folders. The first two results are only noted in valid, so the other
// sites are still searched, while a conflict there returns at once. The separator is dropped from
// the caller's folder even when the answer is false.
bool DirectoryValidate::HandHistory(wxString& folder, Array<wxString> clientFolders, wxPanel* sitePanel, bool quiet)
{
    folder = dropSeparator(folder);
    Array<wxString> clients;
    for (int i = 0; i < clientFolders.getSize(); ++i)
        clients.append(dropSeparator(clientFolders.access(i)));

    // No parent window is given, so both lookups search all top-level windows. The processed-files
    // location counts only while its check box is ticked.
    wxTextCtrl* processed = wxDynamicCast(wxWindow::FindWindowByName(kProcessedField), wxTextCtrl);
    wxCheckBox* move = wxDynamicCast(wxWindow::FindWindowByLabel(kMoveProcessedLabel), wxCheckBox);
    const bool moving = move && move->GetValue();

    // The system folders are real folders here: a name equal to one of them
    // or below it, not any name that merely starts with the same letters.
    bool inSystem = isSystemFolder(folder);
    if (inSystem && !quiet)
        prohibitedBox(systemFolderMessage);
    bool inProcessed = moving && processed && Prohibited(folder, processed->GetValue(), processedFolderMessage, quiet);
    bool valid = !inSystem && !inProcessed;

    if (WindowImport* tab = WindowImport::active()) {
        const Array<WindowImport::site_cfg>& panels = tab->getSitePanels();
        for (int i = 0; i < panels.getSize(); ++i) {
            const WindowImport::site_cfg& entry = panels.access(i);
            // The site's own panel is left out, or its present folder would count as a conflict.
            // It is recognised by its class, not its address, so each panel of the same class is
            // passed over. The null test comes first because typeid needs a real object, and with
            // a null sitePanel no site is exempt.
            if (!entry.panel || (sitePanel && typeid(*entry.panel) == typeid(*sitePanel)))
                continue;
            if (SiteDirMatch(entry.name, folder, anotherSiteMessage, quiet))
                return false;
        }
    }

    if (valid && clients.getSize() > 0 && !clients.access(0).empty()) {
        wxString listed;
        bool same = false;
        // Stops at the first equal folder. The list is therefore complete exactly when nothing
        // matched, the only case in which it is shown. Both sides have lost a trailing separator,
        // so "/Hands/" and "/Hands" are equal here.
        for (int i = 0; i < clients.getSize() && !same; ++i) {
            listed += "\n\t" + vlxMessageEscape(clients.access(i));
            same = clients.access(i) == folder;
        }
        if (!same) {
            // Both folders named, each for what it is: the one just chosen,
            // and the one the client's own settings give.
            int answer = wxMessageBoxVL3(
                "You chose this folder for the site's hand histories:\n\t" + vlxMessageEscape(folder) +
                    "\n\nThe poker client saves them to this folder, by its own settings (or its default folder, "
                    "where its settings name none):" +
                    listed +
                    "\n\nVantrel finds new hands in the folder chosen here, so it should be the folder the poker "
                    "client saves them to. Keep the folder you chose? (No takes the client's folder.)",
                "Hand History Directory Warning", wxOK | wxCANCEL | wxICON_WARNING, WindowMain::get(), false, wxOK, 0,
                "Yes", "No - Revert to default.", "&Yes", "&No");
            // The box labels wxOK "Yes" and wxCANCEL "No - Revert to default.", so cancel means
            // taking the client's first folder, which the condition above found not to be empty.
            if (answer == wxCANCEL)
                folder = clients.access(0);
        }
    }
    return valid;
}

// Either out argument may be null. Each is written only when its control is found, so callers
// should set their pointers to null beforehand. The folders come back as entered, trailing
// separators included.
Array<wxString> DirectoryValidate::HandHistoryDirs(wxString site, wxTextCtrl** field, CtrlDirList** list)
{
    Array<wxString> result;
    wxPanel* panel = sitePanel(site);
    if (!panel)
        return result;
    if (wxTextCtrl* text = folderField(panel)) {
        if (!text->GetValue().empty())
            result.append(text->GetValue());
        if (field)
            *field = text;
        return result;
    }
    for (wxWindow* child : panel->GetChildren()) {
        CtrlDirList* found = wxDynamicCast(child, CtrlDirList);
        // Unlike SiteDirMatch, this accepts only the list with the hand-folder name.
        if (!found || found->GetName() != kFolderList)
            continue;
        result = found->getDirectories();
        if (list)
            *list = found;
    }
    return result;
}
