// Auto-import of the Everleaf network's hand histories: "*.txt" files in the
// configured folders and their sub-folders, each read through a private copy
// that follows the client's file.
#pragma once

#include "Sites/FolderSiteAutoImporter.h"

class EverleafAutoImporter : public FolderSiteAutoImporter
{
public:
    EverleafAutoImporter();
};
