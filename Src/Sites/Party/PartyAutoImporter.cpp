#include "Sites/Party/PartyAutoImporter.h"

#include "Sites/Party/PartyHandHistory.h"
#include "Sites/Party/PartyHandHistoryFeederText.h"
#include "Sites/Party/PartyOptions.h"

namespace {

FolderSiteImport partyImport()
{
    FolderSiteImport site;
    site.statusWord = "partypoker";
    site.notConfigured = "Party auto-importer needs to be configured.";
    site.refusedFolder = "Unable to monitor Party directory: ";
    site.refusedInError = true;
    site.folders = [] { return PartyOptions::handHistoryDirectories(); };
    site.inclusions = {"*.txt", "*.hhf", "*"};
    site.exclusions = {"allversion.txt", "Notes.txt", "pp_*.txt", "TabConfig.txt", "usertab.txt",
                       "version.txt",    "WatchList.txt", "LHN.txt", "lang_*.txt", ".*"};
    site.makeFeeder = [] { return SmartPointer<HandHistoryFeeder>(new PartyHandHistoryFeederText()); };
    site.makeParser = [] { return SmartPointer<HandHistory>(new PartyHandHistory()); };
    return site;
}

} // namespace

PartyAutoImporter::PartyAutoImporter() : FolderSiteAutoImporter(partyImport()) {}
