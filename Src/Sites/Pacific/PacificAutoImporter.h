// Auto-import of 888 Poker's hand-history text files ("*.txt" in the
// configured folders and their sub-folders). A configured folder whose path
// holds "grabber" (any case) is a hand-grabber folder, read by its own
// PacificHandHistoryFeeder.
#pragma once

#include "Sites/FolderSiteAutoImporter.h"

class PacificAutoImporter : public FolderSiteAutoImporter
{
public:
    PacificAutoImporter();
};
