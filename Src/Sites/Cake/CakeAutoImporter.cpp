/*
 * Describes the Cake site for the shared folder importer: cakeImport fills one FolderSiteImport,
 * and the constructor hands it to the base class.
 */
#include "Sites/Cake/CakeAutoImporter.h"

#include "Import/HandHistoryFeeder.h"
#include "Sites/Cake/CakeHandHistory.h"
#include "Sites/Cake/CakeInterface.h"
#include "Sites/Cake/CakeOptions.h"

namespace {

FolderSiteImport cakeImport()
{
    FolderSiteImport site = FolderSiteImport::named("Revolution");
    site.refusedInError = true;
    // A function and not a fixed list, so the folders are asked for at each call.
    site.folders = [] { return CakeOptions::handHistoryDirectories(false); };
    site.inclusions = {"*.txt"};
    site.makeFeeder = [] { return SmartPointer<HandHistoryFeeder>(new HandHistoryFeederUTF16(false)); };
    site.makeParser = [] { return SmartPointer<HandHistory>(new CakeHandHistory(CakeInterface::registered())); };
    return site;
}

} // namespace

CakeAutoImporter::CakeAutoImporter() : FolderSiteAutoImporter(cakeImport()) {}
