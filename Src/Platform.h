// Platform helpers: the user's folders, processes, rights, power and the
// system version, as this platform provides them.
#pragma once

#include <wx/string.h>

// The user's documents folder: the XDG documents folder when the user has
// one configured, otherwise "Documents" in the home folder.
wxString vlxDocumentsDir();
