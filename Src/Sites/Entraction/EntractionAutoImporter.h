// Auto-import of the Entraction client's hand-history files ("*.db" and
// "*.txt", both text, in the configured folders and their sub-folders).
#pragma once

#include "Sites/FolderSiteAutoImporter.h"

class EntractionAutoImporter : public FolderSiteAutoImporter
{
public:
    EntractionAutoImporter();
};
