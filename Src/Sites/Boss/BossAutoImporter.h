// Auto-import of Boss Media (GTECH G2): follows the session files
// ("session*.xml") and text files of the configured folders.
#pragma once

#include "Sites/XmlSiteAutoImporter.h"

class BossAutoImporter : public XmlSiteAutoImporter
{
public:
    BossAutoImporter();
};
