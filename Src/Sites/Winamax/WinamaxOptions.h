// The Winamax site's settings (group "Site.Winamax"): the one folder the
// client's hand histories are read from, the hero's screen name (the
// tournament summaries need it), the side of the table the client shows the
// player at, and the HUD's seat centre points; and what is known about the
// installed client.
#pragma once

#include "Sites/SiteOptions.h"

class WinamaxOptions : public SiteSeatPoints<WinamaxOptions>
{
public:
    static constexpr char kGroup[] = "Site.Winamax";
    static constexpr SeatPointsOfSize kBuiltInPoints[] = {
        {2, "370,476|370,85"},
        {3, "366,475|110,155|627,154"},
        {5, "370,473|83,360|204,93|538,93|657,360"},
        {6, "122,144|366,94|609,144|608,376|366,426|122,376"},
        {9, "362,472|176,450|60,317|100,144|266,74|453,74|620,144|660,317|544,450"},
        {10, "370,470|205,466|80,357|80,190|205,84|370,74|535,84|657,190|657,357|535,468"},
    };

    static bool isInstalled();
    // The client always saves its hands: the same test as isInstalled.
    static bool isSavingHands();
    // The client program when installed, else empty.
    static wxString getExecutable();

    // The client's own history folder ("Winamax Poker" in the documents
    // folder) when it exists, else empty.
    static wxString prvHandHistoryDirectory();
    // The stored folder; while none is stored, the client's folder. A
    // folder stored empty ("-") reads as none and is not detected again.
    static wxString handHistoryDirectory();
    static void handHistoryDirectory(wxString folder);

    static wxString getHeroName();
    static void setHeroName(wxString name);

    // 0 Any, 1 Top, 2 Right, 3 Bottom, 4 Left.
    static int getPreferredSeat();
    static void setPreferredSeat(int side);
};
