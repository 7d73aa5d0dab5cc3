// The Betfair auto-importer: the stored history folders with their
// sub-folders, every ".txt" and ".hhf" file but the client's own
// configuration files, read by BetfairHandHistoryFeederText into
// BetfairHandHistory.
#pragma once

#include "Sites/FolderSiteAutoImporter.h"

class BetfairAutoImporter : public FolderSiteAutoImporter
{
public:
    BetfairAutoImporter();
};
