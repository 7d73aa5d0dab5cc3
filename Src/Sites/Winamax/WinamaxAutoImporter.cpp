/*
 * Fills in one record for the shared folder importer: which files to take, where from, and which
 * feeder and parser to build for them. The constructor passes it to the base class and adds
 * nothing itself.
 */
#include "Sites/Winamax/WinamaxAutoImporter.h"

#include "Import/HandHistoryFeeder.h"
#include "Sites/Winamax/WinamaxHandHistory.h"
#include "Sites/Winamax/WinamaxOptions.h"

namespace {

FolderSiteImport winamaxImport()
{
    FolderSiteImport site = FolderSiteImport::named("Winamax");
    site.refusedInError = true;
    site.refusedUnprefixed = true;
    site.inclusions = {"*.txt"};
    site.folders = FolderSiteImport::oneFolder(WinamaxOptions::handHistoryDirectory);
    site.makeFeeder = FolderSiteImport::feeder<HandHistoryFeederUTF8>;
    site.makeParser = FolderSiteImport::parser<WinamaxHandHistory>;
    return site;
}

} // namespace

WinamaxAutoImporter::WinamaxAutoImporter() : FolderSiteAutoImporter(winamaxImport()) {}
