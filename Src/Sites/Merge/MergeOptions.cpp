#include "Sites/Merge/MergeOptions.h"

#include "Foundation/Log.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/Options.h"
#include "Foundation/Platform.h"
#include "Foundation/TextUtil.h"
#include "Sites/SitePoints.h"
#include "Sites/XmlSiteText.h"

#include <wx/dir.h>
#include <wx/filename.h>

namespace {

const wxString kGroup = "Site.Merge";

wxString builtInPoints(int seats)
{
    switch (seats) {
    case 2:
        return "90,265|678,265";
    case 6:
        return "95,268|300,95|480,95|678,268|480,425|295,425";
    case 9:
        return "93,278|105,165|295,95|475,95|660,165|675,278|660,390|385,425|105,395";
    case 10:
        return "93,265|110,165|300,95|475,95|665,165|675,265|665,365|480,425|300,425|110,365";
    default:
        return wxString();
    }
}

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
    if (Options::getString(kGroup, "HandHistoryDirectories", "").empty())
        return prv::detectHandHistoryDirectories();
    return xmlsite::storedFolders(kGroup);
}

void MergeOptions::handHistoryDirectories(Array<wxString> folders)
{
    xmlsite::storeFolders(kGroup, folders);
}

int MergeOptions::preferredSeat(int seats)
{
    const wxString text = Options::getString(kGroup, wxString::Format("Preferred.%d", seats), "");
    return text.empty() ? 0 : wxGetAsInt(text, 10, 0);
}

void MergeOptions::preferredSeat(int seats, int seat)
{
    const wxString key = wxString::Format("Preferred.%d", seats);
    if (seat != 0)
        Options::setInteger(kGroup, key, seat);
    else
        Options::setString(kGroup, key, "");
}

Array<wxPoint> MergeOptions::centerPoints(int seats)
{
    const wxString stored = Options::getString(kGroup, wxString::Format("CenterPoints.%d", seats), "");
    return seatPointsStoredOrBuiltIn(stored, builtInPoints(seats), seats);
}
