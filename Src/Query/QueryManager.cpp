/*
 * Finds queries by name in a list under one lock and builds those it does not hold. getQuery
 * searches the list, builds with its own lock released and appends the result, so callers share
 * one object through its handle. loadQueries fills the list by calling getQuery for the files it
 * finds, while clearQuery and clearQueries take entries out.
 */
#include "Query/QueryManager.h"

#include "Foundation/FileUtil.h"
#include "Foundation/Log.h"
#include "Foundation/Options.h"
#include "Statistics/StatManager.h"

#include <exception>

namespace {

const wxString kLog = "QueryManager";

} // namespace

QueryManager* QueryManager::inst()
{
    // The language runs this initialiser once, even with several threads arriving together, so the
    // instance is registered before a caller gets the pointer.
    static QueryManager* instance = [] {
        QueryManager* made = new QueryManager;
        StatManager::setQueryCache(made);
        return made;
    }();
    return instance;
}

SmartPointer<Query> QueryManager::getQuery(wxString name, wxString& error, bool useCache)
{
    if (useCache) {
        wxMutexLocker lock(m_lock);
        for (int i = 0; i < m_cache.getSize(); ++i) {
            const query_info& entry = m_cache.access(i);
            // Comparing lengths first spares a text comparison for most entries, whose names can
            // be whole XML texts.
            if (entry.name.length() == name.length() && entry.name == name)
                return entry.query;
        }
    }
    try {
        SmartPointer<Query> query;
        // "A/B/C" is looked up as section "A" and report "B/C". File paths and XML texts hold
        // slashes too, so an unknown report falls through to the constructor by name.
        if (name.Contains("/")) {
            const wxString section = name.BeforeFirst('/');
            const wxString report = name.AfterFirst('/');
            if (StatManager::inst()->containsReport(section, report))
                query = new Query(section, report, false, nullptr);
        }
        if (query.isNull())
            query = new Query(name);
        if (useCache) {
            query_info entry;
            entry.name = query->getName();
            entry.query = query;
            wxMutexLocker lock(m_lock);
            m_cache.append(entry);
        }
        return query;
    } catch (const std::exception& e) {
        error = wxString::Format("Unable to load Query. Reason: %s", wxString::FromUTF8(e.what()));
    } catch (...) {
        error = "Unable to load Query. Reason: Unknown Exception Occurred";
    }
    return SmartPointer<Query>();
}

void QueryManager::loadQueries()
{
    // getQuery locks again on this thread, so the mutex must stay recursive.
    wxMutexLocker lock(m_lock);
    logMessage(kLog, "Loading queries");
    const Array<wxString> files = wxDirFilesRecursive(Options::getDirectory() + "/Data/Queries", wxString());
    for (int i = 0; i < files.getSize(); ++i) {
        const wxString& path = files.access(i);
        if (!path.EndsWith(".xml") && !path.EndsWith(".vle"))
            continue;
        wxString error;
        SmartPointer<Query> query = getQuery(path, error, true);
        // Query::parseXml throws this word for a display definition, and it arrives here inside a
        // longer message.
        if (query.isNull() && !error.Contains("DisplayDefinition"))
            logMessage(kLog, "Unable to load query file: " + path + "; Reason: " + error);
    }
    logMessage(kLog, "Queries loaded.");
}

void QueryManager::clearQuery(const wxString& name)
{
    wxMutexLocker lock(m_lock);
    for (int i = 0; i < m_cache.getSize(); ++i)
        if (m_cache.access(i).name == name) {
            m_cache.remove(i);
            return;
        }
}

void QueryManager::clearQueries()
{
    // Declared outside the locked block so that it outlives the lock.
    Array<query_info> dropped;
    {
        wxMutexLocker lock(m_lock);
        dropped = m_cache;
        m_cache = Array<query_info>();
    }
    // The cache's handles go here, outside the lock: a query that nobody
    // else holds is destroyed, which may wait for its statement to end.
}

wxString QueryManager::buildQuery(wxString)
{
    return wxString();
}

void QueryManager::loadStats() {}
