/*
 * Runs the folder, open and save dialogs as modal toolkit windows and returns the chosen path
 * through the last reference parameter, with the result telling a confirmed choice from a
 * cancelled one. ToolkitChooser supplies the open and folder dialogs, while the save dialogs
 * belong to the base class, so a replacement that leaves chooseSaveFile alone still opens a real
 * window. Callers get their object from inst(), which prefers the one given to setForTests over
 * the static toolkit one.
 */
#include "Gui/Shell/FileChooser.h"

#include "Foundation/MessageBox.h"

#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>

namespace {

class ToolkitChooser : public FileChooser
{
public:
    bool chooseFolder(wxWindow* parent, const wxString& title, const wxString& start, wxString& folder) override
    {
        wxDirDialog dialog(parent, title, start, wxDD_DEFAULT_STYLE | wxDD_NEW_DIR_BUTTON | wxRESIZE_BORDER);
        dialog.CentreOnParent(wxBOTH);
        if (dialog.ShowModal() != wxID_OK)
            return false;
        // Written only after OK, so a cancel leaves the caller's folder as it was.
        folder = dialog.GetPath();
        return true;
    }

    bool chooseFiles(wxWindow* parent, const wxString& title, const wxString& defaultFolder,
                     const wxString& defaultFile, const wxString& wildcard, Array<wxString>& paths) override
    {
        wxFileDialog dialog(parent, title, defaultFolder, defaultFile, wildcard,
                            wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_MULTIPLE);
        dialog.CentreOnParent(wxBOTH);
        if (dialog.ShowModal() != wxID_OK)
            return false;
        wxArrayString chosen;
        dialog.GetPaths(chosen);
        // Adds to the caller's array without clearing it: entries already there stay in front of
        // the new paths.
        for (const wxString& path : chosen)
            paths.append(path);
        return true;
    }

    bool chooseFile(wxWindow* parent, const wxString& title, const wxString& defaultFolder,
                    const wxString& defaultFile, const wxString& wildcard, wxString& path) override
    {
        // Without wxFD_MULTIPLE the user can pick just one file; the base version would open the
        // multiple dialog and drop every path after the first.
        wxFileDialog dialog(parent, title, defaultFolder, defaultFile, wildcard, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        dialog.CentreOnParent(wxBOTH);
        if (dialog.ShowModal() != wxID_OK)
            return false;
        path = dialog.GetPath();
        return true;
    }
};

ToolkitChooser g_toolkit;
FileChooser* g_chooser = nullptr;

} // namespace

// Serves choosers that implement only chooseFiles. A confirmed but empty list counts as a cancel,
// and path is then left untouched.
bool FileChooser::chooseFile(wxWindow* parent, const wxString& title, const wxString& defaultFolder,
                             const wxString& defaultFile, const wxString& wildcard, wxString& path)
{
    Array<wxString> paths;
    if (!chooseFiles(parent, title, defaultFolder, defaultFile, wildcard, paths) || paths.getSize() == 0)
        return false;
    path = paths.access(0);
    return true;
}

bool FileChooser::chooseSaveFile(wxWindow* parent, const wxString& title, const wxString& defaultFolder,
                                 const wxString& defaultFile, const wxString& wildcard, wxString& path)
{
    wxFileDialog dialog(parent, title, defaultFolder, defaultFile, wildcard, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    dialog.CentreOnParent(wxBOTH);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    path = dialog.GetPath();
    return true;
}

bool FileChooser::chooseSaveFileOfKind(wxWindow* parent, const wxString& title, const wxString& defaultFolder,
                                       const wxString& lastFile, const wxString& wildcard, const wxString& extension,
                                       wxString& path)
{
    // A last file "/data/a.zip" gives "/data"; a bare "a.zip" or an empty name has no folder, so
    // the default folder is used.
    const wxString lastFolder = wxFileName(lastFile).GetPath();
    wxString folder = lastFolder.empty() ? defaultFolder : lastFolder;
    for (;;) {
        // path is the loop's working value. After a No and then a cancel it still holds the
        // refused name, so callers may use it only when the result is true.
        if (!chooseSaveFile(parent, title, folder, wxString(), wildcard, path))
            return false;
        wxFileName chosen(path);
        // With extension "zip", "hands" becomes "hands.zip" and goes on to the check below, while
        // "hands.txt" is returned as typed because the dialog has already asked about that very
        // name.
        if (chosen.HasExt())
            return true;
        chosen.SetExt(extension);
        path = chosen.GetFullPath();
        if (!chosen.FileExists())
            return true;
        const int answer = wxMessageBoxVL3(
            "A file named \"" + vlxMessageEscape(chosen.GetFullName()) + "\" already exists in \"" +
                vlxMessageEscape(chosen.GetPath()) + "\".\n\nDo you want to replace it?",
            "Replace File", wxYES_NO | wxICON_QUESTION, parent, false, wxOK, 0, "&OK", "&Cancel", "&Yes", "&No");
        if (answer == wxYES)
            return true;
        // After a No the dialog opens again where the refused file was, not in the folder it first
        // started from.
        folder = chosen.GetPath();
    }
}

FileChooser* FileChooser::inst()
{
    return g_chooser ? g_chooser : &g_toolkit;
}

void FileChooser::setForTests(FileChooser* chooser)
{
    // Only the pointer is kept and nothing here deletes it, so the chooser must outlive its use
    // and be reset with null before it goes away.
    g_chooser = chooser;
}
