// The definition store: construction, lookups, field getters, name lists and
// the add and remove operations.
#include "Statistics/StatManager.h"
#include "Statistics/StatManagerInternal.h"

#include "Foundation/Log.h"
#include "Foundation/Options.h"
#include "Foundation/TextUtil.h"

#include <algorithm>
#include <atomic>

// Holds the statistic definitions in memory and answers questions about them by section and item
// name. Lookups walk the shipped sections and then the customised ones through the shared helpers
// of statstore, and the field getters, name lists and several changes build on those lookups. Each
// store guards its two lists with its own recursive lock, so one operation can call another while
// holding it. The rebuild threshold and the registered query cache are shared by all stores and
// have their own protection. Changes made here touch memory only; loading and saving are separate
// steps.
double StatManager::sm_cacheRebuildPercent = 0;

namespace {

// Guards the threshold while a constructor reads it. The lock inside a store cannot do this,
// because the threshold is static and two stores may be constructed at once on different threads.
wxMutex g_percentLock;
// Swapped and read without any store's lock, hence atomic. The pointer is borrowed: nothing here
// deletes the cache it refers to.
std::atomic<QueryCache*> g_queryCache{nullptr};

} // namespace

// ---------------------------------------------------------------------------
// Helpers over the section lists (StatManagerInternal.h)
// ---------------------------------------------------------------------------

namespace statstore {

// Returns the first section of that exact name, or null. The pointer leads into the list itself,
// so it is good only while the list keeps its elements where they are.
StatManager::st_section* findSection(Array<StatManager::st_section>& list, const wxString& name)
{
    for (int i = 0; i < list.getSize(); ++i)
        if (list.access(i).name == name)
            return &list.access(i);
    return nullptr;
}

// The comparison arrayFind uses to match a column against a name. It has to agree with the order
// sortColumns produces, so a change to one needs the same change to the other.
int compareColumnName(const StatManager::st_column& column, const wxString& name)
{
    return column.name.compare(name);
}

// Puts columns into the ascending name order that st_section promises and that findColumn's search
// is written for. Code that adds or renames columns has to restore this order.
void sortColumns(Array<StatManager::st_column>& columns)
{
    if (columns.getSize() < 2)
        return;
    StatManager::st_column* begin = columns.accessData();
    // The sort is stable, so columns with equal names keep their relative order and repeated
    // sorting does not reshuffle them.
    std::stable_sort(begin, begin + columns.getSize(),
                     [](const StatManager::st_column& a, const StatManager::st_column& b) {
                         return a.name.compare(b.name) < 0;
                     });
}

// Orders by cmpStats, so the rule for statistics has one definition. Lookups do not depend on this
// order: findStat scans from the front, which is why later additions may simply be appended.
void sortStats(Array<StatManager::st_stat>& stats)
{
    if (stats.getSize() < 2)
        return;
    StatManager::st_stat* begin = stats.accessData();
    std::stable_sort(begin, begin + stats.getSize(), [](const StatManager::st_stat& a, const StatManager::st_stat& b) {
        return StatManager::cmpStats(&a, &b) < 0;
    });
}

StatManager::st_column* findColumn(Array<StatManager::st_section>& list, const wxString& section,
                                   const wxString& name)
{
    // A section without the column does not end the search. Should the list hold several sections
    // of the same name, the next one is tried as well.
    for (int i = 0; i < list.getSize(); ++i) {
        StatManager::st_section& s = list.access(i);
        if (s.name != section)
            continue;
        // A negative index means the section has no such column; 0 is a valid hit, so the test
        // below must be >= 0.
        int at = arrayFind(s.columns, name, compareColumnName);
        if (at >= 0)
            return &s.columns.access(at);
    }
    return nullptr;
}

// The customised list is consulted only when the shipped one has no match, so a customised column
// cannot replace a shipped one of the same name.
StatManager::st_column* findColumn(Stores stores, const wxString& section, const wxString& name)
{
    StatManager::st_column* found = findColumn(stores.shipped, section, name);
    return found ? found : findColumn(stores.custom, section, name);
}

// The first record of one kind whose key matches, shipped list first.
template <class R, class Match>
R* findRecord(Stores stores, Array<R> StatManager::st_section::*member, const wxString& section, Match match)
{
    // The order of this array is what gives shipped records precedence. Swapping the two entries
    // would change the result of every lookup built on this helper whenever a name exists in both
    // lists.
    Array<StatManager::st_section>* lists[2] = {&stores.shipped, &stores.custom};
    for (Array<StatManager::st_section>* list : lists)
        for (int i = 0; i < list->getSize(); ++i) {
            StatManager::st_section& s = list->access(i);
            if (s.name != section)
                continue;
            // The member pointer selects which record list of the section to scan, so one template
            // serves variables, statistics, reports and the rest. The scan is linear and needs no
            // sorted list.
            Array<R>& records = s.*member;
            for (int j = 0; j < records.getSize(); ++j)
                if (match(records.access(j)))
                    return &records.access(j);
        }
    return nullptr;
}

StatManager::st_variable* findVariable(Stores stores, const wxString& section, const wxString& name)
{
    return findRecord(stores, &StatManager::st_section::variables, section,
                      [&](const StatManager::st_variable& v) { return v.name == name; });
}

StatManager::st_stat* findStat(Stores stores, const wxString& section, const wxString& name)
{
    return findRecord(stores, &StatManager::st_section::stats, section,
                      [&](const StatManager::st_stat& s) { return s.name == name; });
}

StatManager::st_report* findReport(Stores stores, const wxString& section, const wxString& name)
{
    return findRecord(stores, &StatManager::st_section::reports, section,
                      [&](const StatManager::st_report& r) { return r.name == name; });
}

// An override has no name of its own; its key is the report it belongs to, so the match is on the
// report field.
StatManager::st_report_over* findReportOver(Stores stores, const wxString& section, const wxString& report)
{
    return findRecord(stores, &StatManager::st_section::reportOvers, section,
                      [&](const StatManager::st_report_over& r) { return r.report == report; });
}

} // namespace statstore

using namespace statstore;

// ---------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------

StatManager* StatManager::inst()
{
    // Initialisation of a local static is thread-safe, so simultaneous first calls still build one
    // store. It is never deleted, which keeps it usable by code that runs during program shutdown.
    static StatManager* instance = new StatManager;
    return instance;
}

// The lock must be recursive: getCategoryDesc calls getCat, setStatCategories calls getStat and
// the field getters call their lookups, all with the lock already held. A plain mutex would block
// the thread on itself.
StatManager::StatManager() : m_lock(wxMUTEX_RECURSIVE)
{
    wxMutexLocker lock(g_percentLock);
    // Zero means "not read yet". The value stored below is at least 1, so later stores skip the
    // settings and the log line.
    if (sm_cacheRebuildPercent == 0) {
        double percent = Options::getDouble("StatManager", "CacheRebuildPercent", 90);
        // Written as a negated comparison so that NaN is caught too, since every comparison with
        // NaN is false. A setting of 0.5 or NaN becomes 90, while 75 stays 75.
        if (!(percent >= 1))
            percent = 90;
        sm_cacheRebuildPercent = percent;
        logMessage("StatManager", wxString::Format("CacheRebuildPercent: %.1f%%", percent));
    }
}

StatManager::~StatManager() {}

// Exchanges the pointer in one atomic step, so no registration can slip in between reading the old
// cache and setting the new one. Ownership of either cache does not change.
QueryCache* StatManager::setQueryCache(QueryCache* cache)
{
    return g_queryCache.exchange(cache);
}

namespace statstore {

void clearQuery(const wxString& name)
{
    // The pointer is loaded once, so the null test and the call use the same value even if another
    // thread registers a different cache in between. With none registered the call does nothing.
    if (QueryCache* cache = g_queryCache.load())
        cache->clearQuery(name);
}

} // namespace statstore

// ---------------------------------------------------------------------------
// Lookups
// ---------------------------------------------------------------------------

StatManager::st_column* StatManager::getColumn(const wxString& section, const wxString& name)
{
    // This lock ends with the function. A caller that already holds getMutex keeps it, because a
    // recursive mutex is released only when every acquisition has been undone; that is how the
    // returned pointer can stay usable.
    wxMutexLocker lock(m_lock);
    return findColumn(Stores{m_sections, m_customSections}, section, name);
}

StatManager::st_variable* StatManager::getVariable(const wxString& section, const wxString& name)
{
    wxMutexLocker lock(m_lock);
    return findVariable(Stores{m_sections, m_customSections}, section, name);
}

StatManager::st_cat* StatManager::getCat(const wxString& section, const wxString& name)
{
    wxMutexLocker lock(m_lock);
    return findRecord(Stores{m_sections, m_customSections}, &st_section::categories, section,
                      [&](const st_cat& c) { return c.name == name; });
}

StatManager::st_stat* StatManager::getStat(const wxString& section, const wxString& name)
{
    wxMutexLocker lock(m_lock);
    return findStat(Stores{m_sections, m_customSections}, section, name);
}

StatManager::st_report* StatManager::getReport(const wxString& section, const wxString& name)
{
    wxMutexLocker lock(m_lock);
    return findReport(Stores{m_sections, m_customSections}, section, name);
}

StatManager::st_report_over* StatManager::getReportOver(const wxString& section, const wxString& report)
{
    wxMutexLocker lock(m_lock);
    return findReportOver(Stores{m_sections, m_customSections}, section, report);
}

StatManager::st_stat_over* StatManager::getStatOver(const wxString& section, const wxString& stat,
                                                    const wxString& key)
{
    wxMutexLocker lock(m_lock);
    // Both parts must match: one statistic can have several overrides that differ only in their
    // key.
    return findRecord(Stores{m_sections, m_customSections}, &st_section::statOvers, section,
                      [&](const st_stat_over& o) { return o.stat == stat && o.key == key; });
}

// ---------------------------------------------------------------------------
// Field getters
// ---------------------------------------------------------------------------

// One field of the record a lookup finds, or the default; the lock is held
// while the field is copied.
#define VL_FIELD(lookup, field, fallback)                  \
    wxMutexLocker lock(m_lock);                            \
    auto* record = lookup(section, name);                  \
    return record ? record->field : fallback

// The macro refers to its parameters by name, so each getter using it must call them section and
// name. The returned value is built before the local lock is destroyed, so a reload cannot replace
// the record halfway through the copy.
wxString StatManager::getColumnExpr(const wxString& section, const wxString& name) { VL_FIELD(getColumn, expression, wxString()); }
wxString StatManager::getColumnDescription(const wxString& section, const wxString& name) { VL_FIELD(getColumn, description, wxString()); }
wxString StatManager::getColumnSummary(const wxString& section, const wxString& name) { VL_FIELD(getColumn, summary, wxString()); }
bool StatManager::getColumnGroupBy(const wxString& section, const wxString& name) { VL_FIELD(getColumn, groupBy, false); }
// The fallback 1 differs from the 0 that a column record starts with, so a result of 0 means the
// column exists but has no type set.
int StatManager::getColumnType(const wxString& section, const wxString& name) { VL_FIELD(getColumn, type, 1); }
bool StatManager::getColumnProtected(const wxString& section, const wxString& name) { VL_FIELD(getColumn, isProtected, false); }
wxString StatManager::getVariableExpr(const wxString& section, const wxString& name) { VL_FIELD(getVariable, expression, wxString()); }
wxString StatManager::getVariableSummary(const wxString& section, const wxString& name) { VL_FIELD(getVariable, summary, wxString()); }
wxString StatManager::getVariableDescription(const wxString& section, const wxString& name) { VL_FIELD(getVariable, description, wxString()); }
bool StatManager::getVariableProtected(const wxString& section, const wxString& name) { VL_FIELD(getVariable, isProtected, false); }
wxString StatManager::getStatTitle(const wxString& section, const wxString& name) { VL_FIELD(getStat, title, wxString()); }
wxString StatManager::getStatDesc(const wxString& section, const wxString& name) { VL_FIELD(getStat, description, wxString()); }
wxString StatManager::getStatValue(const wxString& section, const wxString& name) { VL_FIELD(getStat, value, wxString()); }
wxString StatManager::getStatFormat(const wxString& section, const wxString& name) { VL_FIELD(getStat, format, wxString()); }
wxString StatManager::getStatFormatSummary(const wxString& section, const wxString& name) { VL_FIELD(getStat, formatSummary, wxString()); }
int StatManager::getStatWidth(const wxString& section, const wxString& name) { VL_FIELD(getStat, width, 0); }
int StatManager::getStatAlign(const wxString& section, const wxString& name) { VL_FIELD(getStat, align, 0); }
bool StatManager::getStatProtected(const wxString& section, const wxString& name) { VL_FIELD(getStat, isProtected, false); }
bool StatManager::canFilterBy(const wxString& section, const wxString& name) { VL_FIELD(getStat, filterable, false); }
// The list goes out through copy() because the caller works with it after the lock is released.
Array<wxString> StatManager::getStatCategoryList(const wxString& section, const wxString& name) { VL_FIELD(getStat, categories.copy(), Array<wxString>()); }
wxString StatManager::getReportDesc(const wxString& section, const wxString& name) { VL_FIELD(getReport, description, wxString()); }
// The fallback is true although a new st_report starts with false, so an unknown report and a
// default one give different answers. The summary getter below behaves the same way.
bool StatManager::getReportActivePlayer(const wxString& section, const wxString& name) { VL_FIELD(getReport, activePlayer, true); }
bool StatManager::getReportSummary(const wxString& section, const wxString& name) { VL_FIELD(getReport, summary, true); }
bool StatManager::getReportProtected(const wxString& section, const wxString& name) { VL_FIELD(getReport, isProtected, false); }
wxString StatManager::getReportFilterSimple(const wxString& section, const wxString& name) { VL_FIELD(getReport, filterSimple, wxString()); }
Array<wxString> StatManager::getReportFilters(const wxString& section, const wxString& name) { VL_FIELD(getReport, filters.copy(), Array<wxString>()); }
Array<wxString> StatManager::getReportGroupBy(const wxString& section, const wxString& name) { VL_FIELD(getReport, groupBy.copy(), Array<wxString>()); }
Array<StatManager::st_orderby> StatManager::getReportOrderBy(const wxString& section, const wxString& name) { VL_FIELD(getReport, orderBy.copy(), Array<st_orderby>()); }
Array<StatManager::st_override> StatManager::getReportOverride(const wxString& section, const wxString& name) { VL_FIELD(getReport, overrides.copy(), Array<st_override>()); }

#undef VL_FIELD

bool StatManager::containsReport(const wxString& section, const wxString& name)
{
    // The pointer is only compared with null and never followed, so no lock is needed after the
    // lookup returns.
    return getReport(section, name) != nullptr;
}

// ---------------------------------------------------------------------------
// Name lists
// ---------------------------------------------------------------------------

Array<wxString> StatManager::getSections()
{
    wxMutexLocker lock(m_lock);
    Array<wxString> names;
    // Only the shipped list is read; a section that exists solely in the customised list does not
    // appear.
    for (int i = 0; i < m_sections.getSize(); ++i)
        names.append(m_sections.access(i).name);
    return names;
}

wxString StatManager::getSectionDesc(const wxString& section)
{
    wxMutexLocker lock(m_lock);
    st_section* s = findSection(m_sections, section);
    return s ? s->description : wxString();
}

namespace {

// The names of one kind of record of the sections of that name, shipped list
// first; temporary records are left out where the kind has the flag.
template <class R>
Array<wxString> listNames(Array<StatManager::st_section>& shipped, Array<StatManager::st_section>& custom,
                          Array<R> StatManager::st_section::*member, const wxString& section)
{
    // Names are not deduplicated: with A and B shipped and B customised the result is A, B, B.
    // Looking up B then gives the shipped record for both entries.
    Array<wxString> names;
    Array<StatManager::st_section>* lists[2] = {&shipped, &custom};
    for (Array<StatManager::st_section>* list : lists)
        for (int i = 0; i < list->getSize(); ++i) {
            StatManager::st_section& s = list->access(i);
            if (s.name != section)
                continue;
            const Array<R>& records = s.*member;
            for (int j = 0; j < records.getSize(); ++j) {
                const R& r = records.access(j);
                // Decided at compile time for each record type. Columns, variables and statistics
                // have the flag; categories and reports do not, and a plain if would fail to
                // compile for them.
                if constexpr (requires { r.temporary; }) {
                    if (r.temporary)
                        continue;
                }
                names.append(r.name);
            }
        }
    return names;
}

} // namespace

Array<wxString> StatManager::getColumns(const wxString& section)
{
    wxMutexLocker lock(m_lock);
    return listNames(m_sections, m_customSections, &st_section::columns, section);
}

Array<wxString> StatManager::getVariables(const wxString& section)
{
    wxMutexLocker lock(m_lock);
    return listNames(m_sections, m_customSections, &st_section::variables, section);
}

Array<wxString> StatManager::getStats(const wxString& section)
{
    wxMutexLocker lock(m_lock);
    return listNames(m_sections, m_customSections, &st_section::stats, section);
}

Array<wxString> StatManager::getReports(const wxString& section)
{
    wxMutexLocker lock(m_lock);
    return listNames(m_sections, m_customSections, &st_section::reports, section);
}

Array<wxString> StatManager::getCategories(const wxString& section)
{
    wxMutexLocker lock(m_lock);
    // An empty list takes the place of the customised one, so the shared helper returns shipped
    // categories only.
    Array<StatManager::st_section> none;
    return listNames(m_sections, none, &st_section::categories, section);
}

wxString StatManager::getCategoryDesc(const wxString& section, const wxString& category)
{
    wxMutexLocker lock(m_lock);
    // Takes the lock a second time, which the recursive mutex permits. The outer lock keeps the
    // record in place until its description has been copied.
    st_cat* c = getCat(section, category);
    return c ? c->description : wxString();
}

Array<wxString> StatManager::getStatsUnderCategory(const wxString& section, const wxString& category)
{
    wxMutexLocker lock(m_lock);
    Array<wxString> names;
    Array<st_section>* lists[2] = {&m_sections, &m_customSections};
    for (Array<st_section>* list : lists)
        for (int i = 0; i < list->getSize(); ++i) {
            st_section& s = list->access(i);
            if (s.name != section)
                continue;
            // A statistic is added once per record however many categories it belongs to, and one
            // without categories is never added.
            for (int j = 0; j < s.stats.getSize(); ++j)
                if (wxFindStringInArray(category, s.stats.access(j).categories) >= 0)
                    names.append(s.stats.access(j).name);
        }
    return names;
}

Array<wxString> StatManager::getColumnSummaries()
{
    Array<wxString> kinds;
    // These are the spellings a column's summary field holds. A query plan carries them in lower
    // case without blanks, so "Count Unique" appears there as "countunique".
    for (const char* kind : {"Count", "Count Unique", "Sum", "Average", "Min", "Max", "Copy", "Append"})
        kinds.append(kind);
    return kinds;
}

// ---------------------------------------------------------------------------
// Changes
// ---------------------------------------------------------------------------

namespace {

// Removes from the customised list, or when it holds none, from the shipped list.
template <class R>
void removeCustomFirst(Array<StatManager::st_section>& shipped, Array<StatManager::st_section>& custom,
                       Array<R> StatManager::st_section::*member, const wxString& section, const wxString& name)
{
    auto byName = [&](const R& r) { return r.name == name; };
    // One call removes from one list at most. If both lists hold the name, the first call drops
    // the customised record and the shipped one remains; a second call would then remove that one.
    if (!removeFirst(custom, member, section, byName))
        removeFirst(shipped, member, section, byName);
}

} // namespace

// An unknown section or name changes nothing. The removal is in memory: loadStats rebuilds both
// lists from the files, so without a save it lasts only until the next load.
void StatManager::remVariable(const wxString& section, const wxString& name)
{
    wxMutexLocker lock(m_lock);
    removeCustomFirst(m_sections, m_customSections, &st_section::variables, section, name);
}

void StatManager::remColumn(const wxString& section, const wxString& name)
{
    wxMutexLocker lock(m_lock);
    removeCustomFirst(m_sections, m_customSections, &st_section::columns, section, name);
}

// Removes the report record only. The user's statistic list for that report is a separate record,
// dropped by remReportOverrideStats.
void StatManager::remReport(const wxString& section, const wxString& name)
{
    wxMutexLocker lock(m_lock);
    removeCustomFirst(m_sections, m_customSections, &st_section::reports, section, name);
}

// Unlike the other removals, this one goes through both lists without stopping at the first hit,
// so a statistic present as shipped and customised disappears from both in one call.
void StatManager::remStat(const wxString& section, const wxString& name)
{
    wxMutexLocker lock(m_lock);
    Array<st_section>* lists[2] = {&m_customSections, &m_sections};
    for (Array<st_section>* list : lists)
        for (int i = 0; i < list->getSize(); ++i) {
            st_section& s = list->access(i);
            if (s.name != section)
                continue;
            for (int j = 0; j < s.stats.getSize(); ++j)
                if (s.stats.access(j).name == name) {
                    s.stats.remove(j);
                    // Leaving the loop right after the removal avoids going on with an index into
                    // a list that has just changed. It also limits the removal to the first match
                    // in each section.
                    break;
                }
        }
}

// Works on the customised list alone, since that is where the user's own lists are kept. The
// report itself stays, and a report without an override is left as it was.
void StatManager::remReportOverrideStats(const wxString& section, const wxString& report)
{
    wxMutexLocker lock(m_lock);
    for (int i = 0; i < m_customSections.getSize(); ++i) {
        st_section& s = m_customSections.access(i);
        if (s.name != section)
            continue;
        for (int j = 0; j < s.reportOvers.getSize(); ++j)
            if (s.reportOvers.access(j).report == report) {
                s.reportOvers.remove(j);
                break;
            }
    }
}

// Replaces the whole category list instead of adding to it, so an empty array clears it. The
// record changed is the one getStat finds, which is the shipped one when both lists have the name;
// an unknown statistic is ignored.
void StatManager::setStatCategories(const wxString& section, const wxString& stat, const Array<wxString>& categories)
{
    wxMutexLocker lock(m_lock);
    if (st_stat* s = getStat(section, stat))
        s->categories = categories.copy();
}

// Negative, zero or positive as the first name sorts before, equal to or after the second. Both
// pointers must refer to st_stat records, as the casts check nothing. Case counts: "Zeta" comes
// before "alpha", because capital letters have lower character codes.
int StatManager::cmpStats(void const* a, void const* b)
{
    return static_cast<const st_stat*>(a)->name.compare(static_cast<const st_stat*>(b)->name);
}
