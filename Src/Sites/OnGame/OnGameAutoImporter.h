// Auto-import of the OnGame client's databases and hand-history files in the configured
// folders (or the client's own folders when none are configured) and their
// sub-folders; lock files ("*.lck") are never fed.
#pragma once

#include "Sites/FolderSiteAutoImporter.h"

class OnGameAutoImporter : public FolderSiteAutoImporter
{
public:
    OnGameAutoImporter();
};
