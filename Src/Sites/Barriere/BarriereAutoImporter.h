// Auto-import of the Barriere client's hand histories: "*.xml" and "*.txt"
// files in the configured (or detected) folders and their sub-folders, read
// as UTF-8 text.
#pragma once

#include "Sites/FolderSiteAutoImporter.h"

class BarriereAutoImporter : public FolderSiteAutoImporter
{
public:
    BarriereAutoImporter();

    // The folders to watch. One that does not exist yet is made, for its
    // owner only, when the folder meant to hold it exists.
    static Array<wxString> watchedFolders();
};
