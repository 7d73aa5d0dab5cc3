#include "Sites/Pacific/PacificAutoImporter.h"

#include "Import/HandHistoryFeeder.h"
#include "Sites/Pacific/PacificHandHistory.h"
#include "Sites/Pacific/PacificOptions.h"

namespace {

FolderSiteImport pacificImport()
{
    FolderSiteImport site;
    site.statusWord = "888 Poker";
    site.notConfigured = "888 Poker auto-importer needs to be configured.";
    site.refusedFolder = "Unable to monitor Pacific directory: ";
    site.refusedInError = true;
    site.refusedUnprefixed = true;
    site.inclusions = {"*.txt"};
    site.folders = [] { return PacificOptions::handHistoryDirectories(); };
    site.makeFeeder = [] { return SmartPointer<HandHistoryFeeder>(new HandHistoryFeederUTF8()); };
    site.makeParser = [] { return SmartPointer<HandHistory>(new PacificHandHistory()); };
    return site;
}

} // namespace

PacificAutoImporter::PacificAutoImporter() : FolderSiteAutoImporter(pacificImport()) {}
