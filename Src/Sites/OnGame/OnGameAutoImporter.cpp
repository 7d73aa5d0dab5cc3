#include "Sites/OnGame/OnGameAutoImporter.h"

#include "Import/HandHistoryFeeder.h"
#include "Sites/OnGame/OnGameHandHistory.h"
#include "Sites/OnGame/OnGameHandHistoryFeeder.h"
#include "Sites/OnGame/OnGameOptions.h"

namespace {

FolderSiteImport onGameImport()
{
    FolderSiteImport site = FolderSiteImport::named("OnGame");
    site.refusedInError = true;
    site.refusedUnprefixed = true;
    // Client databases, text files, rotated ones ("table.txt.1") and the
    // client's log; the feeders' database copies ("*.xb") match none.
    site.inclusions = {"*.db", "*.txt", "*.txt.*", "*.log"};
    site.exclusions = {"*.lck"};
    site.folders = [] { return OnGameOptions::handHistoryDirectories(false); };
    site.makeFeeder = [] { return SmartPointer<HandHistoryFeeder>(new OnGameHandHistoryFeeder(true)); };
    site.makeParser = FolderSiteImport::parser<OnGameHandHistory>;
    return site;
}

} // namespace

OnGameAutoImporter::OnGameAutoImporter() : FolderSiteAutoImporter(onGameImport()) {}
