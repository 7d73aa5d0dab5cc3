#include "Sites/Winamax/WinamaxOptions.h"

#include "Foundation/NumberUtil.h"
#include "Foundation/Options.h"
#include "Foundation/Platform.h"
#include "Foundation/TextUtil.h"
#include "Sites/SitePoints.h"

#include <wx/filename.h>

namespace {

const wxString kGroup = "Site.Winamax";

wxString clientProgram()
{
    return ClientPaths::map("/Applications/Winamax Poker.app");
}

wxString builtInPoints(int seats)
{
    switch (seats) {
    case 2:
        return "370,476|370,85";
    case 3:
        return "366,475|110,155|627,154";
    case 5:
        return "370,473|83,360|204,93|538,93|657,360";
    case 6:
        return "122,144|366,94|609,144|608,376|366,426|122,376";
    case 9:
        return "362,472|176,450|60,317|100,144|266,74|453,74|620,144|660,317|544,450";
    case 10:
        return "370,470|205,466|80,357|80,190|205,84|370,74|535,84|657,190|657,357|535,468";
    default:
        return wxString();
    }
}

} // namespace

bool WinamaxOptions::isInstalled()
{
    return wxFileName::DirExists(clientProgram());
}

bool WinamaxOptions::isSavingHands()
{
    return isInstalled();
}

wxString WinamaxOptions::getExecutable()
{
    return isInstalled() ? clientProgram() : wxString();
}

wxString WinamaxOptions::prvHandHistoryDirectory()
{
    // Mapped on every call: the client roots are settings of their own.
    const wxString folder = ClientPaths::map("~/Documents/Winamax Poker");
    return wxFileName::DirExists(folder) ? folder : wxString();
}

wxString WinamaxOptions::handHistoryDirectory()
{
    wxString folder = Options::getString(kGroup, "HandHistoryDirectory", "");
    if (folder.empty())
        folder = prvHandHistoryDirectory();
    if (folder == "-" || folder == "-;")
        folder.clear();
    return folder;
}

void WinamaxOptions::handHistoryDirectory(wxString folder)
{
    Options::setString(kGroup, "HandHistoryDirectory", folder.empty() ? wxString("-") : folder);
}

wxString WinamaxOptions::getHeroName()
{
    return Options::getString(kGroup, "HeroName", "");
}

void WinamaxOptions::setHeroName(wxString name)
{
    Options::setString(kGroup, "HeroName", name);
}

int WinamaxOptions::getPreferredSeat()
{
    return wxGetAsInt(Options::getString(kGroup, "Preferred", "0"), 10, 0);
}

void WinamaxOptions::setPreferredSeat(int side)
{
    Options::setString(kGroup, "Preferred", wxString::Format("%d", side));
}

Array<wxPoint> WinamaxOptions::centerPoints(int seats)
{
    return seatPointsStoredOrBuiltIn(Options::getString(kGroup, wxString::Format("CenterPoints.%d", seats), ""),
                                     builtInPoints(seats), seats);
}
