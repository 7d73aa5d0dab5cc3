#include "Sites/MicroGaming/MicroGamingOptions.h"

#include "Foundation/Options.h"
#include "Foundation/TextUtil.h"
#include "Sites/SiteOptions.h"

namespace {

const SiteOptionsGroup kSite("Site.MicroGaming");

const char* const kSkins[] = {"180poker",         "24Poker",    "32RedPoker",      "5050poker",         "Apostouganhou",
                              "AspinallsPoker",   "BalkanBet",  "Betway",          "CaptainCooksPoker", "CarlosPoker",
                              "CoolHandPoker",    "CrazyPoker", "Diamondbet",      "Digibet",           "GNUF",
                              "GoldenTigerPoker", "jbetpoker",  "jenningspoker",   "LadbrokesPoker",    "Mansion88",
                              "MariaPoker",       "NordicBet",  "PokerMex",        "PokerRewards",      "PokerTime",
                              "PurpleLounge",     "Samvo",      "SpinPalacePoker", "StanJames",         "ToBet",
                              "TrioBet",          "Unibet",     "VirtualCityPoker"};

} // namespace

Array<wxString> MicroGamingOptions::handHistoryDatabases()
{
    return kSite.folders("HandHistoryDatabases");
}

void MicroGamingOptions::handHistoryDatabases(Array<wxString> paths)
{
    kSite.storeFolders(paths, "HandHistoryDatabases");
}

bool MicroGamingOptions::backupDatFile(const wxString& path)
{
    const wxString lower = vlxLower(path);
    if (!lower.Contains(".dat"))
        return false;
    for (const char* skin : kSkins)
        if (lower.Contains(vlxLower(skin)))
            return true;
    return false;
}

bool MicroGamingOptions::isClientDatabase(const wxString& path)
{
    const wxString lower = vlxLower(path);
    if (lower.EndsWith("gamehistory.dat") || (lower.Contains("gamehistory") && lower.Contains(".dat")))
        return true;
    return backupDatFile(path);
}

bool MicroGamingOptions::clearDatabaseEndAutoImport()
{
    return kSite.flag("ClearDatabaseEndAutoImport", false);
}

void MicroGamingOptions::clearDatabaseEndAutoImport(bool clear)
{
    kSite.setFlag("ClearDatabaseEndAutoImport", clear);
}

int MicroGamingOptions::preferredSeat(int seats)
{
    return kSite.preferredSeat(seats);
}

void MicroGamingOptions::preferredSeat(int seats, int seat)
{
    Options::setInteger(kSite.group(), wxString::Format("Preferred.%d", seats), seat);
}

Array<wxPoint> MicroGamingOptions::centerPoints(int seats)
{
    return kSite.centerPoints(
        seats, builtInSeatPoints(seats, {
                   {2, "400,454|400,19"},
                   {5, "562,21|733,371|400,454|66,371|236,21"},
                   {6, "712,92|733,371|400,454|66,371|85,93|400,19"},
                   {8, "559,21|714,92|734,373|398,455|69,372|85,95|237,21|400,21"},
                   {9, "568,100|721,171|740,350|568,433|405,432|244,433|74,350|92,173|247,101"},
                   {10, "561,21|713,93|733,370|562,454|400,454|238,454|68,370|84,93|236,19|400,19"},
               }));
}
