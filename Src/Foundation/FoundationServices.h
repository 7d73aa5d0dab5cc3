// What the foundation asks of higher layers. Each service is a small
// interface that its owner registers at start-up; until then the callers
// give the answer they would give without a database.
#pragma once

#include "Foundation/ServiceSlot.h"

#include <wx/string.h>

// The settings table of the active database, which holds two of the general
// options (the database access registers it).
class ActiveDatabaseSettings
{
public:
    virtual ~ActiveDatabaseSettings() {}
    virtual wxString getSetting(const wxString& name, const wxString& defaultValue) = 0;
    virtual void setSetting(const wxString& name, const wxString& value) = 0;
};

// The id of a registered site by its name or abbreviation, -1 for none (the
// lookup tables register it).
class SiteIdLookup
{
public:
    virtual ~SiteIdLookup() {}
    virtual int getSiteId(const wxString& siteName) = 0;
};

namespace FoundationServices {

inline ServiceSlot<ActiveDatabaseSettings>& activeDatabaseSettings() { return serviceSlot<ActiveDatabaseSettings>(); }
inline ServiceSlot<SiteIdLookup>& siteIds() { return serviceSlot<SiteIdLookup>(); }

} // namespace FoundationServices
