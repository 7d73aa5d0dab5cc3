/*
 * Fills in a FolderSiteImport with partypoker's folders, name patterns, feeder and parser, and
 * leaves the importing itself to FolderSiteAutoImporter.
 */
#include "Sites/Party/PartyAutoImporter.h"

#include "Sites/Party/PartyHandHistory.h"
#include "Sites/Party/PartyHandHistoryFeederText.h"
#include "Sites/Party/PartyOptions.h"

namespace {

FolderSiteImport partyImport()
{
    FolderSiteImport site = FolderSiteImport::named("partypoker", "Party");
    site.notConfigured = "Party auto-importer needs to be configured.";
    site.refusedInError = true;
    site.folders = [] { return PartyOptions::handHistoryDirectories(); };
    // The last pattern takes in files of any name, so it is the exclusions below that keep the
    // clients' own files out of the import.
    site.inclusions = {"*.txt", "*.hhf", "*"};
    site.exclusions = {"allversion.txt", "Notes.txt", "pp_*.txt", "TabConfig.txt", "usertab.txt",
                       "version.txt",    "WatchList.txt", "LHN.txt", "lang_*.txt", ".*"};
    site.makeFeeder = FolderSiteImport::feeder<PartyHandHistoryFeederText>;
    site.makeParser = FolderSiteImport::parser<PartyHandHistory>;
    return site;
}

} // namespace

PartyAutoImporter::PartyAutoImporter() : FolderSiteAutoImporter(partyImport()) {}
