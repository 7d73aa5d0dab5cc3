// Stand-in for the report query plan until report SQL generation exists:
// a report query cannot be built yet, which its callers report as a load
// failure.
#include "Statistics/StatManager.h"

#include "Foundation/Exception.h"
#include "Foundation/Log.h"

#include <atomic>

void StatManager::buildQuery(const wxString&, const wxString&, bool, query_info&)
{
    static std::atomic<bool> logged{false};
    const wxString text = "StatManager::buildQuery is not available.";
    if (!logged.exchange(true))
        logMessage("StatManager", text);
    throw Exception(text);
}
