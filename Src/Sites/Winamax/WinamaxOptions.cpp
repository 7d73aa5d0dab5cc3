#include "Sites/Winamax/WinamaxOptions.h"

#include "Foundation/NumberUtil.h"
#include "Foundation/Options.h"
#include "Foundation/Platform.h"
#include "Foundation/TextUtil.h"
#include "Sites/SiteOptions.h"

#include <wx/filename.h>

namespace {

const SiteOptionsGroup kSite("Site.Winamax");

wxString clientProgram()
{
    return ClientPaths::map("/Applications/Winamax Poker.app");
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
    return kSite.oneFolder(&prvHandHistoryDirectory);
}

void WinamaxOptions::handHistoryDirectory(wxString folder)
{
    kSite.storeOneFolder(folder);
}

wxString WinamaxOptions::getHeroName()
{
    return Options::getString(kSite.group(), "HeroName", "");
}

void WinamaxOptions::setHeroName(wxString name)
{
    Options::setString(kSite.group(), "HeroName", name);
}

int WinamaxOptions::getPreferredSeat()
{
    return wxGetAsInt(Options::getString(kSite.group(), "Preferred", "0"), 10, 0);
}

void WinamaxOptions::setPreferredSeat(int side)
{
    Options::setString(kSite.group(), "Preferred", wxString::Format("%d", side));
}

Array<wxPoint> WinamaxOptions::centerPoints(int seats)
{
    return kSite.centerPoints(
        seats, builtInSeatPoints(seats, {
                   {2, "370,476|370,85"},
                   {3, "366,475|110,155|627,154"},
                   {5, "370,473|83,360|204,93|538,93|657,360"},
                   {6, "122,144|366,94|609,144|608,376|366,426|122,376"},
                   {9, "362,472|176,450|60,317|100,144|266,74|453,74|620,144|660,317|544,450"},
                   {10, "370,470|205,466|80,357|80,190|205,84|370,74|535,84|657,190|657,357|535,468"},
               }));
}
