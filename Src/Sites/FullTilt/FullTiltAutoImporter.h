// Auto-import of Full Tilt: watches the configured hand-history folder and
// hands every new hand-history file to the import loop as a feeder.
#pragma once

#include "Sites/FolderSiteAutoImporter.h"

class FullTiltAutoImporter : public FolderSiteAutoImporter
{
public:
    FullTiltAutoImporter();
};
