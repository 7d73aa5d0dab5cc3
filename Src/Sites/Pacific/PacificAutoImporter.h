// Auto-import of 888 Poker's hand-history text files ("*.txt" in the
// configured folders and their sub-folders).
#pragma once

#include "Sites/FolderSiteAutoImporter.h"

class PacificAutoImporter : public FolderSiteAutoImporter
{
public:
    PacificAutoImporter();
};
