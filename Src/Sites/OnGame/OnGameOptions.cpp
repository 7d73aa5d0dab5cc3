#include "Sites/OnGame/OnGameOptions.h"

#include "Foundation/FileUtil.h"
#include "Foundation/Log.h"
#include "Foundation/Platform.h"
#include "Sites/SitePoints.h"
#include "Sites/SiteOptions.h"

#include <wx/filefn.h>

namespace {

const SiteOptionsGroup kSite("Site.OnGame");

} // namespace

Array<wxString> OnGameOptions::handHistoryDirectories(bool detect)
{
    if (!detect && kSite.hasFolders())
        return kSite.folders();

    Array<wxString> found;
    const wxString home = ClientPaths::home();
    for (const char* name : {"/.P5", "/.P5JavaClientSettings", "/P5JavaClientSettings"}) {
        const wxString candidate = home + name;
        if (!wxDirExists(candidate))
            continue;
        logMessage("OnGameOptions", "Searching: " + candidate);
        const Array<wxString> folders = wxDirDirectoriesRecursive(candidate, "handhistory");
        for (int i = 0; i < folders.getSize(); ++i)
            if (wxDirExists(folders.access(i)))
                found.append(folders.access(i));
    }
    return found;
}

void OnGameOptions::handHistoryDirectories(Array<wxString> folders)
{
    kSite.storeFolders(folders);
}

bool OnGameOptions::alwaysOnTop()
{
    return kSite.flag("AlwaysOnTop", false);
}

void OnGameOptions::alwaysOnTop(bool onTop)
{
    kSite.setFlag("AlwaysOnTop", onTop);
}

int OnGameOptions::preferredSeat(int seats)
{
    return kSite.preferredSeat(seats);
}

void OnGameOptions::preferredSeat(int seats, int seat)
{
    kSite.preferredSeat(seats, seat);
}

Array<wxPoint> OnGameOptions::centerPoints(int seats, bool mini)
{
    // The client draws every table with ten seat places, whatever its size.
    const wxString builtIn =
        mini ? "47,53|147,42|251,40|350,39|451,48|450,244|353,257|249,257|150,258|47,245"
             : "46,72|226,17|369,16|547,18|721,54|724,397|552,429|400,428|226,431|51,397";
    const wxString stored = kSite.storedPoints(wxString::Format("%d%s", seats, mini ? ".Mini" : ""));
    const Array<wxPoint> points = seatPointsFromText(stored);
    if (!stored.empty() && points.getSize() == seats)
        return points;
    return seatPointsFromText(builtIn);
}
