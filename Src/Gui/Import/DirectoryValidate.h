// The checks that keep the folders of hand-history import apart: a site's
// hand-history folder may not lie in a system folder, in the processed-files
// folder or in a folder another site already uses, and should be the folder
// the poker client writes to; the processed-files folder must exist and may
// not lie in the hand-history folders of the site being edited. They read
// the Import tab's site panels (WindowImport) and must run on the GUI
// thread once that tab exists.
//
// Folder names are compared as plain, case-sensitive text: a prefix test
// has no regard for folder boundaries (/Hands2 lies "under" /Hands), and no
// name is made absolute first. Only the system-folder rule is a real
// folder test.
#pragma once

#include "Foundation/Array.h"

#include <wx/string.h>

class CtrlDirList;
class ReportCtrl;
class wxPanel;
class wxTextCtrl;

class DirectoryValidate
{
public:
    // True when path starts with prefix (one trailing separator of the
    // prefix dropped; an empty prefix matches nothing). Shows message in a
    // "Prohibited Folder" box unless quiet or the message is empty.
    static bool Prohibited(wxString path, wxString prefix, wxString message, bool quiet);
    // True when path lies under one of the folders configured on the site's
    // panel (site by display name).
    static bool SiteDirMatch(wxString site, wxString path, wxString message, bool quiet);
    // Whether path may be the processed-files folder; grid is the Import
    // tab's site grid (its active row names the site being edited) or null.
    static bool ProcessedDir(wxString path, ReportCtrl* grid, bool quiet);
    // Whether folder may be the hand-history folder of the site whose panel
    // is given; may replace folder (trailing separator dropped, or the
    // client's folder when the user asks to revert to it). clientFolders
    // are only the folders the client's own settings or its default give,
    // never folders the user chose: the warning calls them the client's.
    // With none (or an empty first one) no such warning is shown.
    static bool HandHistory(wxString& folder, Array<wxString> clientFolders, wxPanel* sitePanel, bool quiet);
    // The folders configured on the site's panel; the field or list that
    // holds them is stored in the given out arguments.
    static Array<wxString> HandHistoryDirs(wxString site, wxTextCtrl** field, CtrlDirList** list);

    // Whether the folder is, or lies below, one of the system's own folders
    // (/bin, /boot, /dev, /etc, /lib, /proc, /sbin, /sys, /usr).
    static bool isSystemFolder(const wxString& folder);

    static const char* const systemFolderMessage;
    static const char* const processedFolderMessage;
    static const char* const anotherSiteMessage;
    static const char* const alreadyEnteredMessage;
    static const char* const processedLocationMessage;
    static const char* const processedInvalidMessage;
};
