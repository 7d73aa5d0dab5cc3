// The Cryptologic network: imported by hand only.
#pragma once

#include "Sites/Cryptologic/CryptologicHandHistory.h"
#include "Sites/ManualImport/ManualImportInterface.h"

class CryptologicInterface : public ManualImportSite<CryptologicHandHistory>
{
public:
    CryptologicInterface() : ManualImportSite(1500, "CRL", "Cryptologic Network") {}
};
