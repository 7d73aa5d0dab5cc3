// The Entraction network's settings (group "Site.Entraction"): the
// hand-history folders, the preferred seat per table size and the seat
// centre points.
#pragma once

#include "Foundation/Array.h"

#include <wx/gdicmn.h>
#include <wx/string.h>

class EntractionOptions
{
public:
    static Array<wxString> handHistoryDirectories();
    static void handHistoryDirectories(Array<wxString> folders);

    static int preferredSeat(int size);
    static void preferredSeat(int size, int seat);

    static Array<wxPoint> centerPoints(int size);
};
