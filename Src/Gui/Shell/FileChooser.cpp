#include "Gui/Shell/FileChooser.h"

#include <wx/dirdlg.h>
#include <wx/filedlg.h>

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
        for (const wxString& path : chosen)
            paths.append(path);
        return true;
    }

    bool chooseFile(wxWindow* parent, const wxString& title, const wxString& defaultFolder,
                    const wxString& defaultFile, const wxString& wildcard, wxString& path) override
    {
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

FileChooser* FileChooser::inst()
{
    return g_chooser ? g_chooser : &g_toolkit;
}

void FileChooser::setForTests(FileChooser* chooser)
{
    g_chooser = chooser;
}
