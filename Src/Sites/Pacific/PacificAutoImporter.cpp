#include "Sites/Pacific/PacificAutoImporter.h"

#include "Foundation/TextUtil.h"
#include "Import/HandHistoryFeeder.h"
#include "Sites/Pacific/PacificHandHistory.h"
#include "Sites/Pacific/PacificHandHistoryFeeder.h"
#include "Sites/Pacific/PacificOptions.h"

namespace {

FolderSiteImport pacificImport()
{
    FolderSiteImport site = FolderSiteImport::named("888 Poker", "Pacific");
    site.refusedInError = true;
    site.refusedUnprefixed = true;
    site.inclusions = {"*.txt"};
    site.folders = [] { return PacificOptions::handHistoryDirectories(); };
    site.makeFeeder = FolderSiteImport::feeder<HandHistoryFeederUTF8>;
    site.makeParser = FolderSiteImport::parser<PacificHandHistory>;
    // A hand-grabber folder gets one feeder that reads its "hand_*.txt" files.
    site.ownFeederFolder = [](const wxString& folder) { return wxFindIgnoreCase(folder, "grabber") >= 0; };
    site.makeFolderFeeder = [](const wxString& folder, wxString& reason) {
        auto* feeder = new PacificHandHistoryFeeder();
        SmartPointer<HandHistoryFeeder> held(feeder);
        if (!feeder->monitorDirectory(folder, reason))
            return SmartPointer<HandHistoryFeeder>();
        return held;
    };
    return site;
}

} // namespace

PacificAutoImporter::PacificAutoImporter() : FolderSiteAutoImporter(pacificImport()) {}
