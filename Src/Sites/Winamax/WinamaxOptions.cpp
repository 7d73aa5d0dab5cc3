/*
 * Reads and writes the Winamax settings through the option store and checks the disk for the
 * client. The install test, the saving test and the executable path all rest on one mapped program
 * path, so they agree with each other. No getter keeps a value of its own between calls.
 */
#include "Sites/Winamax/WinamaxOptions.h"

#include "Foundation/NumberUtil.h"
#include "Foundation/Options.h"
#include "Foundation/Platform.h"
#include "Foundation/TextUtil.h"

#include <wx/filename.h>

namespace {

const SiteOptionsGroup kSite(WinamaxOptions::kGroup);

wxString clientProgram()
{
    return ClientPaths::map("/Applications/Winamax Poker.app");
}

} // namespace

bool WinamaxOptions::isInstalled()
{
    // The program is an application bundle, which is a directory on macOS, so a plain file test
    // would fail here.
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
    // The range is not checked here: the table lookup uses seat 0 for a side outside 0 to 4.
    return wxGetAsInt(Options::getString(kSite.group(), "Preferred", "0"), 10, 0);
}

void WinamaxOptions::setPreferredSeat(int side)
{
    Options::setString(kSite.group(), "Preferred", wxString::Format("%d", side));
}

