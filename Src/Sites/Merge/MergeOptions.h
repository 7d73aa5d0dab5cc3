// The Merge site's settings (group "Site.Merge"): the folders whose hand
// histories are watched (found in the skins' own folders while none are
// stored), the preferred seat per table size and the HUD's seat centre
// points per table size.
#pragma once

#include "Foundation/Array.h"

#include <wx/gdicmn.h>
#include <wx/string.h>

class MergeOptions
{
public:
    // The stored folders; while none are stored, the skins' "history"
    // folders found anew on every read. A list stored empty ("-") reads as
    // none and is not detected again.
    static Array<wxString> handHistoryDirectories();
    static void handHistoryDirectories(Array<wxString> folders);

    // The seat position plus one (0: no preference) for a table size.
    static int preferredSeat(int seats);
    static void preferredSeat(int seats, int seat);

    static Array<wxPoint> centerPoints(int seats);
};

namespace prv {
// The "history" folders of the Merge skins installed for the user: every
// sub-folder of the client library folder that holds one.
Array<wxString> detectHandHistoryDirectories();
} // namespace prv
