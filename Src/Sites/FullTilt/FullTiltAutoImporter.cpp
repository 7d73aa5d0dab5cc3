#include "Sites/FullTilt/FullTiltAutoImporter.h"

#include "Sites/FullTilt/FullTiltHandHistory.h"
#include "Sites/FullTilt/FullTiltHandHistoryFeeder.h"
#include "Sites/FullTilt/FullTiltOptions.h"

namespace {

FolderSiteImport fullTiltImport()
{
    FolderSiteImport site = FolderSiteImport::named("Full Tilt", "FullTilt");
    site.notConfigured = "FullTilt auto-importer needs to be configured.";
    // The one folder must be watched: a folder refused fails the start, and
    // only the start's error says so.
    site.refusedFails = true;
    site.refusedQuiet = true;
    site.failedCountStops = false;
    site.folders = FolderSiteImport::oneFolder(&FullTiltOptions::handHistoryDirectory);
    site.inclusions = {"*.txt", "*.tmp"};
    site.exclusions = {"FTC*"};
    // The Full Tilt feeder (UTF-16 capable, marks kept) also closes the last
    // record of a file the client is still writing.
    site.makeFeeder = FolderSiteImport::feeder<FullTiltHandHistoryFeeder>;
    site.makeParser = FolderSiteImport::parser<FullTiltHandHistory>;
    return site;
}

} // namespace

FullTiltAutoImporter::FullTiltAutoImporter() : FolderSiteAutoImporter(fullTiltImport()) {}
