// The Merge site's settings (group "Site.Merge"): the folders whose hand
// histories are watched (found in the skins' own folders while none are
// stored), the preferred seat per table size and the HUD's seat centre
// points per table size.
#pragma once

#include "Sites/SiteOptions.h"

class MergeOptions : public SiteFolderList<MergeOptions>, public SiteSeatPoints<MergeOptions>
{
public:
    static constexpr char kGroup[] = "Site.Merge";
    static constexpr SeatPointsOfSize kBuiltInPoints[] = {
        {2, "90,265|678,265"},
        {6, "95,268|300,95|480,95|678,268|480,425|295,425"},
        {9, "93,278|105,165|295,95|475,95|660,165|675,278|660,390|385,425|105,395"},
        {10, "93,265|110,165|300,95|475,95|665,165|675,265|665,365|480,425|300,425|110,365"},
    };

    // The stored folders; while none are stored, the skins' "history"
    // folders found anew on every read. A list stored empty ("-") reads as
    // none and is not detected again.
    using SiteFolderList<MergeOptions>::handHistoryDirectories;
    static Array<wxString> handHistoryDirectories();

    // The seat position plus one (0: no preference) for a table size.
    static int preferredSeat(int seats);
    static void preferredSeat(int seats, int seat);
};

namespace prv {
// The "history" folders of the Merge skins installed for the user: every
// sub-folder of the client library folder that holds one.
Array<wxString> detectHandHistoryDirectories();
} // namespace prv
