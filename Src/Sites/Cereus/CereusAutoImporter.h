// Auto-import of the Cereus Network's hand-history text files ("*.txt" in
// the configured folders and their sub-folders).
#pragma once

#include "Sites/FolderSiteAutoImporter.h"

class CereusAutoImporter : public FolderSiteAutoImporter
{
public:
    CereusAutoImporter();
};
