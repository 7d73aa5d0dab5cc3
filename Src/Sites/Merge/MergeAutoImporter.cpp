#include "Sites/Merge/MergeAutoImporter.h"

#include "Sites/Merge/MergeHandHistory.h"
#include "Sites/Merge/MergeHandHistoryFeeder.h"
#include "Sites/Merge/MergeOptions.h"

namespace {

FolderSiteImport mergeImport()
{
    FolderSiteImport site;
    site.statusWord = "Merge";
    site.notConfigured = "Merge auto-importer needs to be configured.";
    site.refusedFolder = "Unable to monitor Merge directory: ";
    site.refusedInError = true;
    site.refusedUnprefixed = true;
    site.inclusions = {"*.xml", "*.txt"};
    site.folders = [] { return MergeOptions::handHistoryDirectories(); };
    site.makeFeeder = [] { return SmartPointer<HandHistoryFeeder>(new MergeHandHistoryFeeder()); };
    site.makeParser = [] { return SmartPointer<HandHistory>(new MergeHandHistory()); };
    return site;
}

} // namespace

MergeAutoImporter::MergeAutoImporter() : FolderSiteAutoImporter(mergeImport()) {}
