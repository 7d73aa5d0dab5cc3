#include "Sites/Enet/EnetOptions.h"

#include "Foundation/NumberUtil.h"
#include "Foundation/Options.h"
#include "Sites/SitePoints.h"
#include "Sites/XmlSiteText.h"

namespace {

const wxString kFoldersKey = "HandHistoryDirectory";

} // namespace

int EnetNetworkOptions::preferredSeat(int seats) const
{
    return wxGetAsInt(Options::getString(m_group, wxString::Format("Preferred.%d", seats), ""), 10, 0);
}

Array<wxString> EnetNetworkOptions::handHistoryDirectories() const
{
    return xmlsite::storedFolders(m_group, kFoldersKey);
}

void EnetNetworkOptions::handHistoryDirectories(const Array<wxString>& folders) const
{
    xmlsite::storeFolders(m_group, folders, kFoldersKey);
}

void EnetNetworkOptions::handHistoryDirectoriesReset() const
{
    Options::setString(m_group, kFoldersKey, "");
}

Array<wxPoint> EnetNetworkOptions::centerPoints(int seats) const
{
    const wxString stored = Options::getString(m_group, wxString::Format("CenterPoints.%d", seats), "");
    return seatPointsFromText(stored.empty() ? EnetOptions::igsoftCenterPoints(seats) : stored);
}

wxString EnetOptions::igsoftCenterPoints(int seats)
{
    switch (seats) {
    case 2:
        return "905,350|88,349";
    case 4:
        return "694,154|697,362|103,362|102,153";
    case 6:
        return "662,122|905,350|630,549|377,549|88,349|345,122";
    case 9:
        return "662,122|896,194|908,348|866,478|498,548|133,478|90,349|103,194|345,122";
    case 10:
        return "662,122|896,194|908,348|866,478|630,549|377,549|133,478|90,349|103,194|345,122";
    default:
        return wxString();
    }
}
