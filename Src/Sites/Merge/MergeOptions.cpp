/*
 * Reads and writes the Merge settings through one shared group object, and searches the user's
 * library folder for hand histories while no folders are stored.
 */
#include "Sites/Merge/MergeOptions.h"

#include "Foundation/Log.h"
#include "Foundation/Options.h"
#include "Foundation/Platform.h"
#include "Foundation/TextUtil.h"

#include <wx/dir.h>
#include <wx/filename.h>

namespace {

const SiteOptionsGroup kSite(MergeOptions::kGroup);

} // namespace

Array<wxString> prv::detectHandHistoryDirectories()
{
    Array<wxString> found;
    const wxString library = ClientPaths::map("~/Library");
    if (library.empty() || !wxDirExists(library))
        return found;
    // Silences wxWidgets' own log messages until the function returns, so an unreadable folder
    // just yields an empty list.
    wxLogNull quiet;
    wxDir dir(library);
    if (!dir.IsOpened())
        return found;
    wxString name;
    // Without wxDIR_FILES plain files are skipped. Only direct sub-folders are visited, hidden
    // ones included.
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

int MergeOptions::preferredSeat(int seats)
{
    return kSite.preferredSeat(seats);
}

void MergeOptions::preferredSeat(int seats, int seat)
{
    const wxString key = wxString::Format("Preferred.%d", seats);
    // Seat 0 is stored as an empty string instead of a number.
    if (seat != 0)
        Options::setInteger(kSite.group(), key, seat);
    else
        Options::setString(kSite.group(), key, "");
}

