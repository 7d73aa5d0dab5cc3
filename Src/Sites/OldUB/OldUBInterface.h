// Ultimate Bet's hand histories before the site joined the Cereus network:
// imported by hand only.
#pragma once

#include "Sites/ManualImport/ManualImportInterface.h"
#include "Sites/OldUB/OldUBHandHistory.h"

class OldUBInterface : public ManualImportSite<OldUBHandHistory>
{
public:
    OldUBInterface() : ManualImportSite(1600, "UB", "Ultimate Bet (pre-Cereus)") {}
};
