#include "Sites/Entraction/EntractionOptions.h"

#include "Foundation/NumberUtil.h"
#include "Foundation/Options.h"
#include "Sites/SitePoints.h"
#include "Sites/XmlSiteText.h"

namespace {

const wxString kGroup = "Site.Entraction";

} // namespace

Array<wxString> EntractionOptions::handHistoryDirectories()
{
    return xmlsite::storedFolders(kGroup);
}

void EntractionOptions::handHistoryDirectories(Array<wxString> folders)
{
    xmlsite::storeFolders(kGroup, folders);
}

int EntractionOptions::preferredSeat(int size)
{
    return wxGetAsInt(Options::getString(kGroup, wxString::Format("Preferred.%d", size), ""), 10, 0);
}

void EntractionOptions::preferredSeat(int size, int seat)
{
    Options::setString(kGroup, wxString::Format("Preferred.%d", size),
                       seat == 0 ? wxString() : wxString::Format("%d", seat));
}

Array<wxPoint> EntractionOptions::centerPoints(int size)
{
    wxString builtIn;
    switch (size) {
    case 2:
        builtIn = "747,299|41,102";
        break;
    case 6:
        builtIn = "551,22|747,299|485,383|212,383|41,102|251,22";
        break;
    case 8:
        builtIn = "551,22|749,102|747,299|485,383|212,383|40,299|41,102|251,22";
        break;
    case 9:
        builtIn = "551,22|749,102|747,299|623,383|485,383|212,383|40,299|41,102|251,22";
        break;
    case 10:
        builtIn = "551,22|749,102|747,299|623,383|485,383|350,383|212,383|40,299|41,102|251,22";
        break;
    default:
        break;
    }
    return seatPointsStoredOrBuiltIn(
        Options::getString(kGroup, wxString::Format("CenterPoints.%d", size), ""), builtIn, size);
}
