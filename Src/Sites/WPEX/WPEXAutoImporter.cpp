/*
 * Fills a FolderSiteImport record with the WPEX folder, file pattern, feeder and parser and hands
 * it to the base class constructor; nothing else is set up here.
 */
#include "Sites/WPEX/WPEXAutoImporter.h"

#include "Import/HandHistoryFeeder.h"
#include "Sites/WPEX/WPEXHandHistory.h"
#include "Sites/WPEX/WPEXOptions.h"

namespace {

FolderSiteImport wpexImport()
{
    FolderSiteImport site = FolderSiteImport::named("WPEX");
    // The one folder cannot be watched: the start fails with that text.
    site.refusedFails = true;
    site.inclusions = {"*.txt"};
    site.folders = FolderSiteImport::oneFolder(WPEXOptions::handHistoryDirectory);
    // A function rather than a feeder: every call makes a new one.
    site.makeFeeder = [] { return SmartPointer<HandHistoryFeeder>(new HandHistoryFeederUTF16(false)); };
    site.makeParser = FolderSiteImport::parser<WPEXHandHistory>;
    return site;
}

} // namespace

WPEXAutoImporter::WPEXAutoImporter() : FolderSiteAutoImporter(wpexImport()) {}
