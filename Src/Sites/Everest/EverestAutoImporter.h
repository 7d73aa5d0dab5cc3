// Auto-import of Everest: follows the XML session files ("*.xml") and text
// files of the configured folders.
#pragma once

#include "Sites/XmlSiteAutoImporter.h"

class EverestAutoImporter : public XmlSiteAutoImporter
{
public:
    EverestAutoImporter();
};
