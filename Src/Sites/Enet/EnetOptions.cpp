/*
 * Reads and writes one network's settings by passing the calls on to its SiteOptionsGroup, with
 * the folder list under the same key for reading, storing and resetting. Only centerPoints adds a
 * rule of its own, the choice between stored and built-in points.
 */
#include "Sites/Enet/EnetOptions.h"

#include "Sites/SitePoints.h"

namespace {

const wxString kFoldersKey = "HandHistoryDirectory";

} // namespace

int EnetNetworkOptions::preferredSeat(int seats) const
{
    return m_site.preferredSeat(seats);
}

Array<wxString> EnetNetworkOptions::handHistoryDirectories() const
{
    return m_site.folders(kFoldersKey);
}

void EnetNetworkOptions::handHistoryDirectories(const Array<wxString>& folders) const
{
    m_site.storeFolders(folders, kFoldersKey);
}

void EnetNetworkOptions::handHistoryDirectoriesReset() const
{
    m_site.resetFolders(kFoldersKey);
}

Array<wxPoint> EnetNetworkOptions::centerPoints(int seats) const
{
    // The built-in points come from EnetOptions whatever group this object reads, so the other
    // network falls back to the same layout.
    const wxString stored = m_site.storedPoints(seats);
    return seatPointsFromText(stored.empty() ? EnetOptions::igsoftCenterPoints(seats) : stored);
}

wxString EnetOptions::igsoftCenterPoints(int seats)
{
    return builtInSeatPoints(
        seats, {
                   {2, "905,350|88,349"},
                   {4, "694,154|697,362|103,362|102,153"},
                   {6, "662,122|905,350|630,549|377,549|88,349|345,122"},
                   {9, "662,122|896,194|908,348|866,478|498,548|133,478|90,349|103,194|345,122"},
                   {10, "662,122|896,194|908,348|866,478|630,549|377,549|133,478|90,349|103,194|345,122"},
               });
}
