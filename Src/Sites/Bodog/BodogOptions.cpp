#include "Sites/Bodog/BodogOptions.h"

#include "Foundation/Options.h"
#include "Sites/SitePoints.h"

#include <wx/stdpaths.h>

namespace {

const wxString kGroup = "Site.Bodog";

wxString builtInPoints(int size)
{
    switch (size) {
    case 2:
        return "40,256|750,256";
    case 6:
        return "305,83|742,144|741,362|306,426|48,363|47,142";
    case 9:
        return "552,83|749,125|749,266|678,411|325,426|110,408|40,267|41,125|236,84";
    case 10:
        return "337,75|644,101|750,176|749,308|679,411|337,428|111,410|42,308|42,176|148,101";
    default:
        return wxString();
    }
}

} // namespace

wxString BodogOptions::handHistoryDirectory()
{
    const wxString folder = Options::getString(kGroup, "HandHistoryDirectory", "");
    return folder == "-" || folder == "-;" ? wxString() : folder;
}

void BodogOptions::handHistoryDirectory(const wxString& folder)
{
    Options::setString(kGroup, "HandHistoryDirectory", folder.empty() ? wxString("-") : folder);
}

bool BodogOptions::handGrabber()
{
    return Options::getBoolean(kGroup, "HandGrabber", true);
}

void BodogOptions::handGrabber(bool on)
{
    Options::setBoolean(kGroup, "HandGrabber", on);
}

bool BodogOptions::alwaysOnTop()
{
    return Options::getBoolean(kGroup, "AlwaysOnTop", false);
}

void BodogOptions::alwaysOnTop(bool on)
{
    Options::setBoolean(kGroup, "AlwaysOnTop", on);
}

wxString BodogOptions::prvHandHistoryDirectory()
{
    if (!handGrabber())
        return wxString();
    // The client's own folder name, backslash included: on this system it is
    // part of the last folder's name.
    return wxStandardPaths::Get().GetUserLocalDataDir() + "\\Bodog Hand History";
}

Array<wxPoint> BodogOptions::centerPoints(int size)
{
    return seatPointsStoredOrBuiltIn(Options::getString(kGroup, wxString::Format("CenterPoints.%d", size), ""),
                                     builtInPoints(size), size);
}
