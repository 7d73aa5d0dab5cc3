/*
 * Describes the Betfair import as a FolderSiteImport record, which the constructor passes to the
 * shared folder importer.
 */
#include "Sites/Betfair/BetfairAutoImporter.h"

#include "Sites/Betfair/BetfairHandHistory.h"
#include "Sites/Betfair/BetfairHandHistoryFeederText.h"
#include "Sites/Betfair/BetfairOptions.h"

namespace {

FolderSiteImport betfairImport()
{
    FolderSiteImport site = FolderSiteImport::named("Betfair");
    site.refusedInError = true;
    // A function and not a list, so the folders are looked up whenever it is called.
    site.folders = [] { return BetfairOptions::handHistoryDirectories(); };
    site.inclusions = {"*.txt", "*.hhf"};
    // Each of these names also matches "*.txt" above, so they have to be excluded by name.
    site.exclusions = {"allversion.txt", "Notes.txt",     "pp_*.txt", "TabConfig.txt", "usertab.txt",
                       "version.txt",    "WatchList.txt", "LHN.txt",  "lang_*.txt"};
    site.makeFeeder = FolderSiteImport::feeder<BetfairHandHistoryFeederText>;
    site.makeParser = FolderSiteImport::parser<BetfairHandHistory>;
    return site;
}

} // namespace

BetfairAutoImporter::BetfairAutoImporter() : FolderSiteAutoImporter(betfairImport()) {}
