// The file and folder dialogs of the program's windows, behind one small
// interface: the windows ask it, tests put a scripted one in its place.
#pragma once

#include "Foundation/Array.h"

#include <wx/string.h>

class wxWindow;

class FileChooser
{
public:
    virtual ~FileChooser() {}

    // A modal, resizable folder dialog centred on its parent; false when
    // the user cancelled.
    virtual bool chooseFolder(wxWindow* parent, const wxString& title, const wxString& start, wxString& folder) = 0;
    // A modal dialog that opens one or more existing files, centred on its
    // parent; false when the user cancelled. The paths come in the
    // dialog's order.
    virtual bool chooseFiles(wxWindow* parent, const wxString& title, const wxString& defaultFolder,
                             const wxString& defaultFile, const wxString& wildcard, Array<wxString>& paths) = 0;
    // A modal dialog that opens one existing file, centred on its parent;
    // false when the user cancelled. By default the first path that
    // chooseFiles gives.
    virtual bool chooseFile(wxWindow* parent, const wxString& title, const wxString& defaultFolder,
                            const wxString& defaultFile, const wxString& wildcard, wxString& path);
    // A modal save dialog centred on its parent that asks before replacing
    // a file; false when the user cancelled.
    virtual bool chooseSaveFile(wxWindow* parent, const wxString& title, const wxString& defaultFolder,
                                const wxString& defaultFile, const wxString& wildcard, wxString& path);

    // The save dialog for a file of one kind (extension "zip"), opened in
    // the folder of the last file (or the default folder) with no name: the
    // toolkit shows a name given to it with the filter's extension and
    // selects only the part before it, so that a whole name typed there
    // ("x.zip") saved "x.zip.zip". A chosen name without an extension gets
    // it, and when a file of that name exists the user is asked before it is
    // replaced (the dialog only asked about the name as typed); No shows the
    // dialog again. False when the user cancelled.
    bool chooseSaveFileOfKind(wxWindow* parent, const wxString& title, const wxString& defaultFolder,
                              const wxString& lastFile, const wxString& wildcard, const wxString& extension,
                              wxString& path);

    // The dialogs in use: the toolkit's, unless a test set others.
    static FileChooser* inst();
    // Tests: replaces the dialogs (null restores the toolkit's).
    static void setForTests(FileChooser* chooser);

    // The filter that lists every file. On GTK "*.*" hides names without a
    // dot, so the pattern is "*".
    static wxString allFilesWildcard() { return "All Files (*)|*"; }
};
