// Folder detection shared by the pages that keep a list of hand-history
// folders: merges the folders a site's detection found with the listed ones,
// asking whether to replace or append when both differ.
#pragma once

#include "Foundation/Array.h"

#include <wx/string.h>

class wxWindow;

namespace sitefolders {

// Whether folder is in folders, ignoring letter case.
bool listedIgnoringCase(const Array<wxString>& folders, const wxString& folder);

// The list to show after detection found detected (not empty) while current
// is listed: current when every detected folder is already listed (ignoring
// case); detected when quiet or nothing is listed; otherwise the user
// chooses in a "Replace Settings?" box: Yes gives detected, No gives current
// followed by the detected folders not yet listed, in detection order.
Array<wxString> mergeDetected(const Array<wxString>& current, const Array<wxString>& detected, bool ask,
                              wxWindow* parent);

} // namespace sitefolders
