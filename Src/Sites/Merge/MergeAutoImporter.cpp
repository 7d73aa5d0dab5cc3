/*
 * Describes the Merge import as a FolderSiteImport record and gives it to the shared folder
 * importer, whose constructor receives it.
 */
#include "Sites/Merge/MergeAutoImporter.h"

#include "Sites/Merge/MergeHandHistory.h"
#include "Sites/Merge/MergeHandHistoryFeeder.h"
#include "Sites/Merge/MergeOptions.h"

namespace {

FolderSiteImport mergeImport()
{
    FolderSiteImport site = FolderSiteImport::named("Merge");
    site.refusedInError = true;
    site.refusedUnprefixed = true;
    site.inclusions = {"*.xml", "*.txt"};
    // A function rather than a fixed list, so the directories are asked of MergeOptions whenever
    // it is called.
    site.folders = [] { return MergeOptions::handHistoryDirectories(); };
    site.makeFeeder = FolderSiteImport::feeder<MergeHandHistoryFeeder>;
    site.makeParser = FolderSiteImport::parser<MergeHandHistory>;
    return site;
}

} // namespace

MergeAutoImporter::MergeAutoImporter() : FolderSiteAutoImporter(mergeImport()) {}
