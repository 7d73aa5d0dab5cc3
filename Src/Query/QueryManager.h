// The process-wide source of queries by name.
//
// A name is a section, "/" and a report of the statistics store (a report
// query), or query XML: the XML text itself, a file path, or the name of a
// file in Data/Queries below the program's data folder. Built queries are
// cached under their own names (Query::getName), so that every caller asking
// for one shares one object; the statistics engine and the report windows
// drop a report's entry when its definition changes.
//
// Threads: the cache is guarded by a re-entrant lock; queries are built
// outside it (the preload excepted, which holds it throughout).
#pragma once

#include "Query/Query.h"
#include "Foundation/Array.h"
#include "Statistics/StatManager.h"

#include <wx/string.h>
#include <wx/thread.h>

class QueryManager : public QueryCache
{
public:
    struct query_info
    {
        wxString name;
        SmartPointer<Query> query;
    };

    // The instance, created on first use; it lives until the process ends.
    // It registers itself with the statistics engine, whose saves drop the
    // report queries of the definitions saved.
    static QueryManager* inst();

    // The cached query of that name (useCache), or a newly built one, cached
    // under its own name when useCache is set. Empty on failure, with error
    // "Unable to load Query. Reason: ..."; error is untouched on success.
    SmartPointer<Query> getQuery(wxString name, wxString& error, bool useCache);
    // Builds and caches every query file below Data/Queries (".xml" files and
    // their scrambled ".vle" twins); files that cannot be loaded are logged,
    // display definitions skipped silently.
    void loadQueries();
    // Drops the first cache entry of that name; holders keep their query.
    void clearQuery(const wxString& name) override;
    void clearQueries();

    // Turns a report document into query XML. Report documents are not read
    // this way: the result is always empty, so such a document fails to load
    // as query XML.
    wxString buildQuery(wxString text);
    // Nothing to prepare: report queries are built from the statistics store
    // when asked for.
    void loadStats();

private:
    QueryManager() : m_lock(wxMUTEX_RECURSIVE) {}

    wxMutex m_lock;
    Array<query_info> m_cache;
};
