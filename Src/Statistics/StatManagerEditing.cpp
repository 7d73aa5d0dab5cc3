// Changes to the definitions made by the statistic editor, the report
// builder, the HUD layouts, conversions and positional statistics. Every
// change lives in memory until saveStats.
//
// Columns, variables and statistics follow one store rule: a user item
// replaces the customised item of that name or is appended to the
// customised section; a protected item replaces or is appended to the
// shipped section and drops a customised item of that name. Nothing happens
// when the target list has no section of that name.
#include "Statistics/StatManager.h"
#include "Statistics/StatManagerInternal.h"

#include "Database/ConnectionManager.h"
#include "Foundation/Log.h"
#include "Foundation/TextUtil.h"

using namespace statstore;

namespace {

// The store rule for one kind of record. fill(record, isNew) sets the
// fields; it is called on the record found or on a new record (section and
// name set) that is then appended. Returns the appended section's records
// when a record was appended, null otherwise.
template <class R, class Fill>
Array<R>* storeByRule(Stores stores, Array<R> StatManager::st_section::*member, const wxString& section,
                      const wxString& name, bool isProtected, Fill fill)
{
    StatManager::st_section* target = findSection(isProtected ? stores.shipped : stores.custom, section);
    R* existing = nullptr;
    if (target) {
        Array<R>& records = target->*member;
        for (int i = 0; i < records.getSize() && !existing; ++i)
            if (records.access(i).name == name)
                existing = &records.access(i);
    }
    if (existing)
        fill(*existing, false);
    if (isProtected)
        removeFirst(stores.custom, member, section, [&](const R& r) { return r.name == name; });
    if (existing || !target)
        return nullptr;
    R record;
    record.section = section;
    record.name = name;
    fill(record, true);
    (target->*member).append(record);
    return &(target->*member);
}

// The value type of a column from the database's name of its SQL type
// (a Query::valtype_e code).
int valueTypeOf(const wxString& typeName, const wxString& expression)
{
    if (typeName == "bool")
        return Query::valtype_bool;
    // "interval" starts with "int" too but is no number.
    if (typeName.StartsWith("int") && typeName != "interval")
        // Hand and tournament numbers are bigint in the database whatever
        // the expression's type says.
        return expression.Contains(".hand_no") || expression.Contains(".tourney_no") ? Query::valtype_bigint
                                                                                      : Query::valtype_int;
    if (typeName.StartsWith("bigint"))
        return Query::valtype_bigint;
    if (typeName.StartsWith("float") || typeName == "numeric")
        return Query::valtype_float;
    if (typeName.Contains("char") || typeName.Contains("text"))
        return Query::valtype_string;
    if (typeName == "date" || typeName == "time" || typeName == "timestamp")
        return Query::valtype_date;
    logMessage("StatManager", "Unknown type: " + typeName);
    return Query::valtype_untyped;
}

} // namespace

// ---------------------------------------------------------------------------
// Sections and categories (shipped list only)
// ---------------------------------------------------------------------------

void StatManager::addSection(const wxString& name, const wxString& description)
{
    wxMutexLocker lock(m_lock);
    if (st_section* s = findSection(m_sections, name)) {
        s->description = description;
        return;
    }
    st_section s;
    s.name = name;
    s.description = description;
    m_sections.append(s);
}

void StatManager::remSection(const wxString& name)
{
    wxMutexLocker lock(m_lock);
    for (int i = 0; i < m_sections.getSize(); ++i)
        if (m_sections.access(i).name == name) {
            m_sections.remove(i);
            return;
        }
}

void StatManager::addCategory(const wxString& section, const wxString& name, const wxString& description)
{
    wxMutexLocker lock(m_lock);
    const st_cat category{section, name, description};
    if (st_cat* found = getCat(section, name))
        *found = category;
    else if (st_section* target = findSection(m_sections, section))
        target->categories.append(category);
}

void StatManager::remCategory(const wxString& section, const wxString& name)
{
    wxMutexLocker lock(m_lock);
    for (int i = 0; i < m_sections.getSize(); ++i) {
        st_section& s = m_sections.access(i);
        if (s.name != section)
            continue;
        for (int j = 0; j < s.categories.getSize(); ++j)
            if (s.categories.access(j).name == name) {
                s.categories.remove(j);
                break;
            }
    }
}

// ---------------------------------------------------------------------------
// Columns, variables and statistics
// ---------------------------------------------------------------------------

void StatManager::addColumn(const wxString& section, const wxString& name, const wxString& expression, bool groupBy,
                            const wxString& summary, const wxString& description, bool isProtected, bool temporary)
{
    const wxString expanded = expandColumnExpr(section, expression, false, true);
    const wxString probeSql = prvProbeSql(expanded, prvExpressionFromTables(expanded)) + ";";
    // The probe's type depends on its statement and the database alone: a
    // temporary column made again with both unchanged keeps the type it has.
    const wxString probedBy =
        temporary ? ConnectionManager::inst()->getActiveDatabase() + "\n" + probeSql : wxString();
    int type = int(Query::valtype_untyped);
    bool typed = false;
    if (temporary) {
        wxMutexLocker lock(m_lock);
        const st_column* existing =
            findColumn(isProtected ? m_sections : m_customSections, section, name);
        if (existing && existing->temporary && existing->probedBy == probedBy) {
            type = existing->type;
            typed = true;
        }
    }
    // Temporary columns are made again at every load of the views that use
    // them, also after the store was reloaded; those loads run on the GUI
    // thread.
    const wxString knownAs = probedBy + "\n" + expression;
    if (!typed && temporary)
        typed = prvKnownProbeType(knownAs, type);
    if (!typed) {
        // The probe runs without the store's lock: it waits on the database.
        prvProbe probe = prvRunProbe("StatManager::addColumn", probeSql);
        if (probe.result.isNull())
            return;
        wxString typeName;
        bool found = false;
        if (!prvProbeTypeName(probe, typeName, found))
            return;
        type = found ? valueTypeOf(typeName, expression) : int(Query::valtype_untyped);
        if (temporary)
            prvRememberProbeType(knownAs, type);
    }

    wxMutexLocker lock(m_lock);
    Array<st_column>* appended = storeByRule(
        Stores{m_sections, m_customSections}, &st_section::columns, section, name, isProtected,
        [&](st_column& c, bool) {
            c.expression = expression;
            c.groupBy = groupBy;
            c.summary = summary;
            c.description = description;
            c.type = type;
            c.isProtected = isProtected;
            c.temporary = temporary;
            c.probedBy = probedBy;
        });
    // Lookups search the columns by name.
    if (appended)
        sortColumns(*appended);
}

bool StatManager::colSave(const wxString& section, const wxString& name, const wxString& expression, bool groupBy,
                          const wxString& summary, const wxString& description, bool isProtected, wxString& error)
{
    if (!getVariableExpr(section, name).empty()) {
        error = "You cannot save a column with the same name as an existing variable!";
        return false;
    }
    addColumn(section, name, expression, groupBy, summary, description, isProtected, false);
    return true;
}

void StatManager::addVariable(const wxString& section, const wxString& name, const wxString& expression,
                              const wxString& summary, const wxString& description, bool isProtected,
                              bool temporary)
{
    wxMutexLocker lock(m_lock);
    storeByRule(Stores{m_sections, m_customSections}, &st_section::variables, section, name, isProtected,
                [&](st_variable& v, bool) {
                    v.expression = expression;
                    v.summary = summary;
                    v.description = description;
                    v.isProtected = isProtected;
                    v.temporary = temporary;
                });
}

bool StatManager::varSave(const wxString& section, const wxString& name, const wxString& expression,
                          const wxString& summary, const wxString& description, bool isProtected, int /*unused*/,
                          wxString& error)
{
    if (!getColumnExpr(section, name).empty()) {
        error = "You cannot save a variable with the same name as an existing column!";
        return false;
    }
    addVariable(section, name, expression, summary, description, isProtected, false);
    return true;
}

void StatManager::addStat(const wxString& section, const wxString& name, const wxString& description,
                          const wxString& title, const wxString& value, const wxString& format,
                          const wxString& formatSummary, int width, int align, bool isProtected, bool temporary)
{
    // Only a statistic whose value is valid SQL can be filtered on. The check
    // waits on the database, so it runs without the store's lock.
    bool filterable = false;
    if (!temporary) {
        wxString ignored;
        filterable = validColumnExpr(section, value, ignored);
    }
    wxMutexLocker lock(m_lock);
    storeByRule(Stores{m_sections, m_customSections}, &st_section::stats, section, name, isProtected,
                [&](st_stat& s, bool isNew) {
                    s.description = description;
                    s.title = title;
                    s.value = value;
                    s.format = format;
                    s.formatSummary = formatSummary;
                    s.width = width;
                    s.align = align;
                    s.isProtected = isProtected;
                    s.filterable = filterable;
                    // A statistic a graph view made for the run stays
                    // temporary when it is saved.
                    if (isNew)
                        s.temporary = temporary;
                });
}

// ---------------------------------------------------------------------------
// Reports
// ---------------------------------------------------------------------------

void StatManager::addReport(const wxString& section, const wxString& name, const wxString& description,
                            const Array<wxString>& stats, const Array<wxString>& filters, bool activePlayer,
                            const Array<st_orderby>& orderBy, const Array<st_override>& overrides, bool summary,
                            const wxString& filterSimple, bool isProtected)
{
    {
        wxMutexLocker lock(m_lock);
        st_section* target = findSection(isProtected ? m_sections : m_customSections, section);
        if (!target)
            return;
        st_report* report = nullptr;
        for (int i = 0; i < target->reports.getSize() && !report; ++i)
            if (target->reports.access(i).name == name)
                report = &target->reports.access(i);
        st_report added;
        if (!report) {
            added.section = section;
            added.name = name;
            report = &added;
        }
        // The group-by list of an existing report stays as it was.
        report->description = description;
        report->stats = stats.copy();
        report->filters = filters.copy();
        report->orderBy = orderBy.copy();
        report->overrides = overrides.copy();
        report->activePlayer = activePlayer;
        report->summary = summary;
        report->filterSimple = filterSimple;
        report->isProtected = isProtected;
        if (report == &added)
            target->reports.append(added);
    }
    fixReportOverride(section, name);
}

void StatManager::setReportOverride(const wxString& section, const wxString& report,
                                    const Array<st_override>& overrides)
{
    wxMutexLocker lock(m_lock);
    if (st_report* r = findReport(Stores{m_sections, m_customSections}, section, report))
        r->overrides = overrides.copy();
}

void StatManager::setReportOverrideStats(const wxString& section, const wxString& report,
                                         const Array<wxString>& stats)
{
    wxMutexLocker lock(m_lock);
    Stores stores{m_sections, m_customSections};
    Array<wxString> own = reportStats(stores, section, report, false);
    wxString signature;
    for (int i = 0; i < own.getSize(); ++i)
        signature += own.access(i) + "\t";
    // The report's helper statistics ("_" names) are not the user's to
    // choose and no dialog lists them: each keeps its place in the report's
    // list, and the user's names fill the other places in their order. Names
    // beyond the report's own places follow its last shown statistic, so
    // the helpers at the end stay at the end.
    Array<wxString> list;
    int next = 0;
    int insertAt = 0;
    bool leading = true;
    for (int i = 0; i < own.getSize(); ++i) {
        if (own.access(i).StartsWith("_")) {
            list.append(own.access(i));
            if (leading)
                insertAt = list.getSize();
            continue;
        }
        leading = false;
        if (next < stats.getSize()) {
            list.append(stats.access(next++));
            insertAt = list.getSize();
        }
    }
    for (; next < stats.getSize(); ++next)
        list.insert(stats.access(next), insertAt++);
    const st_report_over over{section, report, signature, list};
    if (st_report_over* found = findReportOver(stores, section, report))
        *found = over;
    else if (st_section* target = findSection(m_customSections, section))
        target->reportOvers.append(over);
}
