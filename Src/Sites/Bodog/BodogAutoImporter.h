// Auto-import of the "*.txt" hand histories in Bodog's one configured
// folder (created when missing) and its sub-folders, read as 8-bit text.
#pragma once

#include "Sites/FolderSiteAutoImporter.h"

class BodogAutoImporter : public FolderSiteAutoImporter
{
public:
    BodogAutoImporter();
};
