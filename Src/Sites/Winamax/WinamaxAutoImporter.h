// Auto-import of the Winamax client's hand histories: "*.txt" files in the
// configured folder and its sub-folders.
#pragma once

#include "Sites/FolderSiteAutoImporter.h"

class WinamaxAutoImporter : public FolderSiteAutoImporter
{
public:
    WinamaxAutoImporter();
};
