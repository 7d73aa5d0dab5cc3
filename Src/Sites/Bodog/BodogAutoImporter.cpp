/*
 * Fills in a FolderSiteImport with the folder source, the file mask and the feeder and parser
 * factories, then hands it to the base class constructor, which gets all of Bodog's import
 * behaviour from that description.
 */
#include "Sites/Bodog/BodogAutoImporter.h"

#include "Import/HandHistoryFeeder.h"
#include "Sites/Bodog/BodogHandHistory.h"
#include "Sites/Bodog/BodogOptions.h"

namespace {

FolderSiteImport bodogImport()
{
    FolderSiteImport site = FolderSiteImport::named("Bodog");
    site.createMissing = true;
    site.refusedFails = true;
    site.folders = FolderSiteImport::oneFolder(BodogOptions::handHistoryDirectory);
    site.inclusions = {"*.txt"};
    site.makeFeeder = FolderSiteImport::feeder<HandHistoryFeederText>;
    site.makeParser = FolderSiteImport::parser<BodogHandHistory>;
    return site;
}

} // namespace

BodogAutoImporter::BodogAutoImporter() : FolderSiteAutoImporter(bodogImport()) {}
