/*
 * Sets up the shared XML importer for iPoker: the folders come from a function, not a fixed list,
 * and the feeder and parser are passed as template-made entries.
 */
#include "Sites/iPoker/iPokerAutoImporter.h"

#include "Sites/iPoker/iPokerHandHistory.h"
#include "Sites/iPoker/iPokerHandHistoryFeeder.h"
#include "Sites/iPoker/iPokerOptions.h"

iPokerAutoImporter::iPokerAutoImporter()
    : XmlSiteAutoImporter({"iPoker",
                           [] { return iPokerOptions::handHistoryDirectories(); },
                           "*.xml",
                           FolderSiteImport::feeder<iPokerHandHistoryFeeder>,
                           FolderSiteImport::parser<iPokerHandHistory>})
{
}
