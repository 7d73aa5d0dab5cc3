#include "Platform.h"

#include <wx/filename.h>
#include <wx/stdpaths.h>

wxString vlxDocumentsDir()
{
    wxString home = wxFileName::GetHomeDir();
    wxString dir = wxStandardPaths::Get().GetDocumentsDir();
    // Without a configured XDG documents folder the toolkit answers the
    // home folder itself.
    if (dir.empty() || wxFileName(dir).SameAs(wxFileName(home)) || wxFileName::DirName(dir).SameAs(wxFileName::DirName(home)))
        return home + "/Documents";
    return dir;
}
