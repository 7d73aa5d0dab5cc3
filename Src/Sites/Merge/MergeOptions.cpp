#include "Sites/Merge/MergeOptions.h"

#include "Foundation/Log.h"
#include "Foundation/Options.h"
#include "Foundation/Platform.h"
#include "Foundation/TextUtil.h"
#include "Sites/SiteOptions.h"

#include <wx/dir.h>
#include <wx/filename.h>

namespace {

const SiteOptionsGroup kSite("Site.Merge");

} // namespace

Array<wxString> prv::detectHandHistoryDirectories()
{
    Array<wxString> found;
    const wxString library = ClientPaths::map("~/Library");
    if (library.empty() || !wxDirExists(library))
        return found;
    wxLogNull quiet;
    wxDir dir(library);
    if (!dir.IsOpened())
        return found;
    wxString name;
    for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_DIRS | wxDIR_HIDDEN); more; more = dir.GetNext(&name)) {
        const wxString history = library + "/" + name + "/history";
        if (wxDirExists(history)) {
            logMessage("MergeOptions", "Detected: " + history);
            found.append(history);
        }
    }
    return found;
}

Array<wxString> MergeOptions::handHistoryDirectories()
{
    if (!kSite.hasFolders())
        return prv::detectHandHistoryDirectories();
    return kSite.folders();
}

void MergeOptions::handHistoryDirectories(Array<wxString> folders)
{
    kSite.storeFolders(folders);
}

int MergeOptions::preferredSeat(int seats)
{
    return kSite.preferredSeat(seats);
}

void MergeOptions::preferredSeat(int seats, int seat)
{
    const wxString key = wxString::Format("Preferred.%d", seats);
    if (seat != 0)
        Options::setInteger(kSite.group(), key, seat);
    else
        Options::setString(kSite.group(), key, "");
}

Array<wxPoint> MergeOptions::centerPoints(int seats)
{
    return kSite.centerPoints(
        seats, builtInSeatPoints(seats, {
                   {2, "90,265|678,265"},
                   {6, "95,268|300,95|480,95|678,268|480,425|295,425"},
                   {9, "93,278|105,165|295,95|475,95|660,165|675,278|660,390|385,425|105,395"},
                   {10, "93,265|110,165|300,95|475,95|665,165|675,265|665,365|480,425|300,425|110,365"},
               }));
}
