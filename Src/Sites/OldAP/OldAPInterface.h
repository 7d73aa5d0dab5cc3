// Absolute Poker's hand histories before its move to the Cereus layout:
// imported by hand only.
#pragma once

#include "Sites/ManualImport/ManualImportInterface.h"
#include "Sites/OldAP/OldAPHandHistory.h"

class OldAPInterface : public ManualImportSite<OldAPHandHistory>
{
public:
    OldAPInterface() : ManualImportSite(1700, "AP", "Absolute Poker (pre-Cereus)") {}
};
