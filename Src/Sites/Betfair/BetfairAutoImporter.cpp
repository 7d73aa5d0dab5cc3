#include "Sites/Betfair/BetfairAutoImporter.h"

#include "Sites/Betfair/BetfairHandHistory.h"
#include "Sites/Betfair/BetfairHandHistoryFeederText.h"
#include "Sites/Betfair/BetfairOptions.h"

namespace {

FolderSiteImport betfairImport()
{
    FolderSiteImport site;
    site.statusWord = "Betfair";
    site.notConfigured = "Betfair auto-importer needs to be configured.";
    site.refusedFolder = "Unable to monitor Betfair directory: ";
    site.refusedInError = true;
    site.folders = [] { return BetfairOptions::handHistoryDirectories(); };
    site.inclusions = {"*.txt", "*.hhf"};
    site.exclusions = {"allversion.txt", "Notes.txt",     "pp_*.txt", "TabConfig.txt", "usertab.txt",
                       "version.txt",    "WatchList.txt", "LHN.txt",  "lang_*.txt"};
    site.makeFeeder = [] { return SmartPointer<HandHistoryFeeder>(new BetfairHandHistoryFeederText()); };
    site.makeParser = [] { return SmartPointer<HandHistory>(new BetfairHandHistory()); };
    return site;
}

} // namespace

BetfairAutoImporter::BetfairAutoImporter() : FolderSiteAutoImporter(betfairImport()) {}
