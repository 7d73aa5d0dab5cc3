// Auto-import of the Cake client's "*.txt" hand histories in the configured
// folders and their sub-folders. The files are read through the UTF-16
// feeder, which also reads UTF-8 and 8-bit text.
#pragma once

#include "Sites/FolderSiteAutoImporter.h"

class CakeAutoImporter : public FolderSiteAutoImporter
{
public:
    CakeAutoImporter();
};
