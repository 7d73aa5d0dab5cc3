/*
 * Sets up the shared XML importer for Boss purely through constructor arguments.
 */
#include "Sites/Boss/BossAutoImporter.h"

#include "Sites/Boss/BossHandHistory.h"
#include "Sites/Boss/BossHandHistoryFeeder.h"
#include "Sites/Boss/BossOptions.h"

// The folders are passed as a callable, so the options are read when it is invoked, not while this
// argument list is built.
BossAutoImporter::BossAutoImporter()
    : XmlSiteAutoImporter({"GTECH G2 (Boss)",
                           [] { return BossOptions::handHistoryDirectories(false); },
                           "session*.xml",
                           FolderSiteImport::feeder<BossHandHistoryFeeder>,
                           FolderSiteImport::parser<BossHandHistory>})
{
}
