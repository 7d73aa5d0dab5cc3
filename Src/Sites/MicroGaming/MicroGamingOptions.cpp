/*
 * Reads and writes the network's settings through one shared group object and judges by name alone
 * whether a path is a client database. Getter and setter share a name and differ in their
 * parameters. isClientDatabase tries the common file name first and then leaves the skins to
 * backupDatFile.
 */
#include "Sites/MicroGaming/MicroGamingOptions.h"

#include "Foundation/Options.h"
#include "Foundation/TextUtil.h"

namespace {

const SiteOptionsGroup kSite(MicroGamingOptions::kGroup);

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
    // The whole path is searched, not just the file name, so a skin's folder is enough:
    // "C:\Unibet\hands.dat" passes. Both sides are lower-cased because the skin list has mixed
    // case.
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
    // Each table size has its own key, so the seat for 6-seat tables is stored under
    // "Preferred.6".
    Options::setInteger(kSite.group(), wxString::Format("Preferred.%d", seats), seat);
}

