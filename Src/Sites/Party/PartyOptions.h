// The partypoker site's settings (group "Site.Party"): the folders the
// PartyPoker and bwin Poker clients save their hand histories in, the
// preferred seat per table size and the HUD's seat centre points. It also
// finds the clients' default history folders and installed programs.
#pragma once

#include "Sites/SiteOptions.h"

class PartyOptions : public SiteFolderList<PartyOptions>, public SiteSeatChoice<PartyOptions>
{
public:
    static constexpr char kGroup[] = "Site.Party";

    // The stored folders, or the detected defaults while none are stored.
    // Reset forgets the stored list: the next read detects the defaults again.
    using SiteFolderList<PartyOptions>::handHistoryDirectories;
    static Array<wxString> handHistoryDirectories();
    // The clients' default history folders that exist, whatever is stored.
    static Array<wxString> clientHandHistoryDirectories();
    static bool isSavingHands();

    // The installed clients' display names and program bundles.
    static void getExecutables(Array<wxString>& names, Array<wxString>& paths);
    static Array<wxPoint> centerPoints(int size);
    static bool isInstalled();
};
