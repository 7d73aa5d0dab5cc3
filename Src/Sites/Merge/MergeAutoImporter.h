// Auto-import of the Merge skins' hand histories: "*.xml" and "*.txt" files
// in the configured folders and their sub-folders, each read by a Merge
// feeder (game files are converted as they grow).
#pragma once

#include "Sites/FolderSiteAutoImporter.h"

class MergeAutoImporter : public FolderSiteAutoImporter
{
public:
    MergeAutoImporter();
};
