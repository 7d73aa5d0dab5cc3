// Auto-import of the Winning Poker (Yatahay) client's hand-record files, as
// EnetAutoImporter does for the Enet client.
#pragma once

#include "Sites/FolderSiteAutoImporter.h"

class TruePokerAutoImporter : public FolderSiteAutoImporter
{
public:
    TruePokerAutoImporter();
};
