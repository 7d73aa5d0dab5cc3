// The partypoker auto-importer: the clients' history folders with their
// sub-folders, every file but the clients' own configuration files, read by
// PartyHandHistoryFeederText into PartyHandHistory.
#pragma once

#include "Sites/FolderSiteAutoImporter.h"

class PartyAutoImporter : public FolderSiteAutoImporter
{
public:
    PartyAutoImporter();
};
