// Auto-import of the Enet client's hand-record files: "*.phh" in the
// configured folders and their sub-folders (header, XSL and XML files left
// out), each read by its own hand-record feeder as it grows.
#pragma once

#include "Sites/FolderSiteAutoImporter.h"

class EnetAutoImporter : public FolderSiteAutoImporter
{
public:
    EnetAutoImporter();
};

namespace enetsite {
// The folder import of a network: its name in the messages, its folders,
// parser and feeder network.
FolderSiteImport networkImport(const wxString& name, std::function<Array<wxString>()> folders,
                               std::function<SmartPointer<HandHistory>()> parser, int network);
} // namespace enetsite
