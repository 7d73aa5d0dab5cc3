// A lookup cache that knows no sites, for tests that make a database active
// without the lookup manager.
#pragma once

#include "Database/DatabaseServices.h"

namespace dbtest {

class NoLookups : public LookupCacheService
{
public:
    void load(SmartPointer<Connection>) override {}
    Array<int> getSites() override { return Array<int>(); }
    wxString getSiteAbbr(int) override { return wxString(); }
    wxString getSiteName(int) override { return wxString(); }
};

} // namespace dbtest
