/*
 * Reads and writes the network's settings through one options group, kSite. Each setting is an
 * overloaded pair: the call without a value reads, the call with one stores.
 */
#include "Sites/Entraction/EntractionOptions.h"

#include "Sites/SiteOptions.h"

namespace {

const SiteOptionsGroup kSite("Site.Entraction");

} // namespace

Array<wxString> EntractionOptions::handHistoryDirectories()
{
    return kSite.folders();
}

void EntractionOptions::handHistoryDirectories(Array<wxString> folders)
{
    kSite.storeFolders(folders);
}

int EntractionOptions::preferredSeat(int size)
{
    return kSite.preferredSeat(size);
}

void EntractionOptions::preferredSeat(int size, int seat)
{
    kSite.preferredSeat(size, seat);
}

// Each built-in entry holds as many "x,y" pairs as its size, all inside the 794 by 535 table that
// EntractionInterface passes on.
Array<wxPoint> EntractionOptions::centerPoints(int size)
{
    return kSite.centerPoints(
        size, builtInSeatPoints(size, {
                  {2, "747,299|41,102"},
                  {6, "551,22|747,299|485,383|212,383|41,102|251,22"},
                  {8, "551,22|749,102|747,299|485,383|212,383|40,299|41,102|251,22"},
                  {9, "551,22|749,102|747,299|623,383|485,383|212,383|40,299|41,102|251,22"},
                  {10, "551,22|749,102|747,299|623,383|485,383|350,383|212,383|40,299|41,102|251,22"},
              }));
}
