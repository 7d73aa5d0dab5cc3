// The Tribeca Tables Network: imported by hand only.
#pragma once

#include "Sites/ManualImport/ManualImportInterface.h"
#include "Sites/Tribeca/TribecaHandHistory.h"

class TribecaInterface : public ManualImportSite<TribecaHandHistory>
{
public:
    TribecaInterface() : ManualImportSite(1900, "TT", "Tribeca Tables Network") {}
};
