#include "Sites/Pacific/PacificOptions.h"

#include "Foundation/Log.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/Options.h"
#include "Foundation/TextUtil.h"
#include "Sites/SiteInterface.h"
#include "Sites/SitePoints.h"
#include "Sites/XmlSiteText.h"

namespace {

const wxString kGroup = "Site.Pacific";

wxString builtInPoints(int size)
{
    switch (size) {
    case 2:
        return "0,0|0,0|0,0|395,70|0,0|0,0|0,0|0,0|395,415";
    case 5:
        return "0,0|583,86|0,0|737,306|0,0|400,415|0,0|74,305|0,0|223,87";
    case 6:
        return "527,72|720,205|0,0|514,405|0,0|290,405|83,205|0,0|280,72";
    case 8:
        return "515,95|718,191|714,300|0,0|510,417|272,417|86,300|85,191|0,0|275,93";
    case 9:
        return "513,80|719,190|719,300|580,420|404,420|220,420|88,300|0,0|88,190|294,80";
    case 10:
        return "400,95|575,95|725,190|725,300|575,420|400,420|220,420|88,300|88,190|220,95";
    default:
        return wxString();
    }
}

} // namespace

Array<wxString> PacificOptions::handHistoryDirectories()
{
    return xmlsite::storedFolders(kGroup);
}

void PacificOptions::handHistoryDirectories(Array<wxString> folders)
{
    xmlsite::storeFolders(kGroup, folders);
}

void PacificOptions::handHistoryDirectoriesReset()
{
    Options::setString(kGroup, "HandHistoryDirectories", "");
}

int PacificOptions::preferredSeat(int size)
{
    return wxGetAsInt(Options::getString(kGroup, wxString::Format("Preferred.%d", size), ""), 10, 0);
}

void PacificOptions::preferredSeat(int size, int seat)
{
    Options::setString(kGroup, wxString::Format("Preferred.%d", size),
                       seat == 0 ? wxString() : wxString::Format("%d", seat));
}

Array<wxPoint> PacificOptions::centerPoints(int size, bool)
{
    return seatPointsCheckedOrBuiltIn(kGroup, wxString::Format("CenterPoints.%d", size), builtInPoints(size),
                                      "Pacific");
}

void PacificOptions::getExecutables(Array<wxString>&, Array<wxString>&) {}
