/*
 * Fills in the shared folder importer's description once, at construction, pairing the UTF-8
 * feeder with the Cereus parser. The folder list is given as a function, so it can be read from
 * the options whenever the importer asks.
 */
#include "Sites/Cereus/CereusAutoImporter.h"

#include "Import/HandHistoryFeeder.h"
#include "Sites/Cereus/CereusHandHistory.h"
#include "Sites/Cereus/CereusOptions.h"

namespace {

FolderSiteImport cereusImport()
{
    FolderSiteImport site = FolderSiteImport::named("Cereus Network");
    site.refusedInError = true;
    site.refusedUnprefixed = true;
    site.startMessage = wxString(); // none
    site.inclusions = {"*.txt"};
    site.folders = [] { return CereusOptions::handHistoryDirectories(); };
    site.makeFeeder = FolderSiteImport::feeder<HandHistoryFeederUTF8>;
    site.makeParser = FolderSiteImport::parser<CereusHandHistory>;
    return site;
}

} // namespace

CereusAutoImporter::CereusAutoImporter() : FolderSiteAutoImporter(cereusImport()) {}
