#include "Sites/iPoker/iPokerOptions.h"

#include "Foundation/Log.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/Options.h"
#include "Foundation/TextUtil.h"
#include "Sites/SiteInterface.h"
#include "Sites/XmlSiteText.h"

namespace {

const wxString kGroup = "Site.iPoker";

} // namespace

Array<wxString> iPokerOptions::handHistoryDirectories()
{
    return xmlsite::storedFolders(kGroup);
}

void iPokerOptions::handHistoryDirectories(Array<wxString> folders)
{
    xmlsite::storeFolders(kGroup, folders);
}

bool iPokerOptions::autoCenterEnabled()
{
    if (Options::getString(kGroup, "AutoCenter", "").empty())
        return false;
    return Options::getBoolean(kGroup, "AutoCenter", false);
}

void iPokerOptions::autoCenterEnabled(bool enabled)
{
    if (enabled)
        Options::setBoolean(kGroup, "AutoCenter", true);
    else
        Options::setString(kGroup, "AutoCenter", "");
}

wxString iPokerOptions::defaultCenterPoints(int tableSize)
{
    switch (tableSize) {
    case 2:
        return "0,0|0,0|642,423|0,0|0,0|0,0|0,0|143,423|0,0|0,0";
    case 4:
        return "0,0|592,77|0,0|595,484|0,0|279,399|0,0|276,66|0,0|0,0";
    case 6:
        return "498,64|0,0|705,296|0,0|499,407|285,407|0,0|72,296|0,0|284,64";
    case 8:
        return "584,64|733,161|0,0|643,424|488,449|296,449|142,423|0,0|53,158|201,62";
    case 9:
        return "584,65|736,161|726,292|643,422|490,450|293,450|0,0|143,423|54,159|201,64";
    default:
        return "584,65|736,161|726,292|643,422|490,450|293,450|143,423|65,292|54,159|201,64";
    }
}

Array<wxPoint> iPokerOptions::centerPoints(int tableSize, bool)
{
    const wxString key = wxString::Format("CenterPoints.%d", tableSize);
    const wxString defaults = defaultCenterPoints(tableSize);
    Array<wxString> pieces = wxTokenize(Options::getString(kGroup, key, ""), "|", false);
    if (pieces.getSize() > 0 && !SiteInterface::validPoints(pieces, defaults)) {
        logMessage("iPoker", "Invalid seat coordinates. Resetting to default");
        Options::setString(kGroup, key, "");
        pieces = Array<wxString>();
    }
    if (pieces.getSize() == 0)
        pieces = wxTokenize(defaults, "|", false);
    Array<wxPoint> points;
    for (int i = 0; i < pieces.getSize(); ++i) {
        const Array<wxString> xy = wxTokenize(pieces.access(i), ",", false);
        wxPoint point(0, 0);
        if (xy.getSize() == 2)
            point = wxPoint(wxGetAsInt(xy.access(0), 10, 0), wxGetAsInt(xy.access(1), 10, 0));
        points.append(point);
    }
    return points;
}
