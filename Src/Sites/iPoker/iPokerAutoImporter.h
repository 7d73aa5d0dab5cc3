// Auto-import of iPoker: follows the XML session files ("*.xml") and text
// files of the configured folders.
#pragma once

#include "Sites/XmlSiteAutoImporter.h"

class iPokerAutoImporter : public XmlSiteAutoImporter
{
public:
    iPokerAutoImporter();
};
