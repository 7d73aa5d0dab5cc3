// Auto-import of the WPEX client's hand histories: "*.txt" files in the one
// configured folder and its sub-folders, read as UTF-16 text.
#pragma once

#include "Sites/FolderSiteAutoImporter.h"

class WPEXAutoImporter : public FolderSiteAutoImporter
{
public:
    WPEXAutoImporter();
};
