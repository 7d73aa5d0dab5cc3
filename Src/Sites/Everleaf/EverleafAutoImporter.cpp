#include "Sites/Everleaf/EverleafAutoImporter.h"

#include "Sites/Everleaf/EverleafHandHistory.h"
#include "Sites/Everleaf/EverleafHandHistoryFeeder.h"
#include "Sites/Everleaf/EverleafOptions.h"

namespace {

FolderSiteImport everleafImport()
{
    FolderSiteImport site;
    site.statusWord = "Everleaf";
    site.notConfigured = "Everleaf auto-importer needs to be configured.";
    site.refusedFolder = "Unable to monitor Everleaf directory: ";
    site.refusedInError = true;
    // Folders that cannot be watched are skipped, but a start that watches
    // none at all has nothing to import and says why.
    site.failWhenNoneWatched = true;
    site.inclusions = {"*.txt"};
    site.folders = [] { return EverleafOptions::handHistoryDirectories(); };
    site.makeFeeder = [] { return SmartPointer<HandHistoryFeeder>(new EverleafHandHistoryFeeder(true)); };
    site.makeParser = FolderSiteImport::parser<EverleafHandHistory>;
    return site;
}

} // namespace

EverleafAutoImporter::EverleafAutoImporter() : FolderSiteAutoImporter(everleafImport()) {}
