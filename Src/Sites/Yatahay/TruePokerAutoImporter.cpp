/*
 * Builds the auto-importer by handing enetsite::networkImport the network, the folder list and a
 * maker of parsers; folders and parsers come from functions, not from values fixed here.
 */
#include "Sites/Yatahay/TruePokerAutoImporter.h"

#include "Sites/Enet/EnetAutoImporter.h"
#include "Sites/Enet/EnetHandHistoryFeeder.h"
#include "Sites/Yatahay/TruePokerOptions.h"
#include "Sites/Yatahay/YatahayHandHistory.h"

TruePokerAutoImporter::TruePokerAutoImporter()
    : FolderSiteAutoImporter(enetsite::networkImport(
          "Winning Poker Network", [] { return TruePokerOptions::handHistoryDirectories(); },
          [] { return SmartPointer<HandHistory>(static_cast<HandHistory*>(new YatahayHandHistory())); },
          network_winning))
{
}
