// Statistic and report export files, which pass one statistic or one
// report with everything it needs to another installation. Both reuse the
// record blocks of the definition files, written from one temporary section.
//
// Export files are outside input: a file that cannot be read whole, or that
// is not an export of the kind asked for, adds nothing to the store.
#include "Statistics/StatManager.h"
#include "Statistics/StatManagerInternal.h"

#include "Foundation/FileUtil.h"
#include "Foundation/Log.h"
#include "Foundation/Serialize.h"
#include "Foundation/TextUtil.h"

#include <functional>

using namespace statstore;

namespace {

const uint32_t kStatExportVersion = 1011;
const uint32_t kReportExportVersion = 1003;
const wxString kReportHeader = "VL3.Report.Export";
const wxString kSource = "StatManager";

typedef StatManager::st_section Section;

// The name itself when taken says it is free, else the name followed by
// " 2", " 3", ...
wxString freeName(const wxString& name, const std::function<bool(const wxString&)>& taken)
{
    if (!taken(name))
        return name;
    for (int n = 2;; ++n) {
        wxString candidate = name + wxString::Format(" %d", n);
        if (!taken(candidate))
            return candidate;
    }
}

bool writeExport(const wxString& fileName, const wxSerialize& ar, wxString& error)
{
    wxString reason;
    if (vlxReplaceFile(fileName, ar.getBytes(), reason))
        return true;
    error = "Unable to write " + fileName + ": " + reason;
    return false;
}

bool readExport(const wxString& fileName, std::string& bytes, wxString& error)
{
    if (vlxReadFileBytes(fileName, bytes))
        return true;
    error = "Unable to read " + fileName;
    return false;
}

// The blocks of an export read into a list of sections: the sections the
// file names, then a copy (name and description) of every shipped section,
// then the records (attached to the sections of their names).
// The record blocks of an export after its sections block, written or
// read. Records read count as shipped ones until they are imported.
void exportRecords(wxSerialize& ar, Array<Section>& list, bool reports)
{
    StatManager::serializeColumns(ar, list, false);
    StatManager::serializeVariables(ar, list, false);
    StatManager::serializeCategories(ar, list);
    StatManager::serializeStats(ar, list, false);
    if (reports)
        StatManager::serializeReports(ar, list, false);
}

// False when the stream could not be read whole.
bool readExportBlocks(wxSerialize& ar, const Array<Section>& shipped, Array<Section>& list, bool reports)
{
    StatManager::serializeSections(ar, list);
    for (int i = 0; i < shipped.getSize(); ++i) {
        Section copy;
        copy.name = shipped.access(i).name;
        copy.description = shipped.access(i).description;
        list.append(copy);
    }
    exportRecords(ar, list, reports);
    return ar.IsOk();
}

// Records imported into the user's store: not protected, not temporary, in
// the section they now belong to.
template <class R>
R asUserRecord(R record, const wxString& section)
{
    record.section = section;
    record.isProtected = false;
    if constexpr (requires { record.temporary; })
        record.temporary = false;
    return record;
}

// The texts that the conversion flags of a statistic import replace.
void convertImport(Section& section, int flags)
{
    struct Rule
    {
        int flag;
        const char* sectionFrom;
        const char* sectionTo;
        const char* tableFrom;
        const char* tableTo;
    };
    const Rule rules[] = {{4, " Cash ", " Tournament ", "holdem_", "tourney_holdem_"},
                          {8, " Tournament ", " Cash ", "tourney_holdem_", "holdem_"}};
    for (const Rule& rule : rules) {
        if (!(flags & rule.flag))
            continue;
        auto rename = [&](wxString& name) { name = wxReplace(name, rule.sectionFrom, rule.sectionTo); };
        rename(section.name);
        for (int i = 0; i < section.columns.getSize(); ++i) {
            StatManager::st_column& c = section.columns.access(i);
            rename(c.section);
            // An expression already over tournament tables stays as it is.
            if (rule.flag == 4 && c.expression.Contains("tourney_holdem_"))
                continue;
            c.expression = wxReplace(c.expression, rule.tableFrom, rule.tableTo);
        }
        for (int i = 0; i < section.variables.getSize(); ++i)
            rename(section.variables.access(i).section);
        for (int i = 0; i < section.stats.getSize(); ++i)
            rename(section.stats.access(i).section);
    }
}

// Copies the records of those names into the export's section; false, with
// failure + section + " - " + name, when one cannot be found.
template <class R, class Find>
bool copyRecords(Find find, const Array<wxString>& names, Array<R>& into, const wxString& section,
                 const wxString& failure, wxString& error)
{
    for (int i = 0; i < names.getSize(); ++i) {
        R* record = find(names.access(i));
        if (!record) {
            error = failure + section + " - " + names.access(i);
            return false;
        }
        into.append(*record);
    }
    return true;
}

// The columns and variables of an export.
bool copyColumnsAndVariables(Stores stores, const wxString& section, const Array<wxString>& columns,
                             const Array<wxString>& variables, Section& out, wxString& error)
{
    return copyRecords([&](const wxString& n) { return findColumn(stores, section, n); }, columns, out.columns,
                       section, "Unable to locate column: ", error) &&
           copyRecords([&](const wxString& n) { return findVariable(stores, section, n); }, variables,
                       out.variables, section, "Unable to locate variable: ", error);
}

bool copyStats(Stores stores, const wxString& section, const Array<wxString>& stats, Section& out,
               const wxString& failure, wxString& error)
{
    return copyRecords([&](const wxString& n) { return findStat(stores, section, n); }, stats, out.stats, section,
                       failure, error);
}

// The blocks of an export: its one section with the records it carries,
// no categories.
void writeExportBlocks(wxSerialize& ar, const Section& out, bool reports)
{
    Array<Section> list;
    list.append(out);
    StatManager::serializeSections(ar, list);
    exportRecords(ar, list, reports);
}

} // namespace

// ---------------------------------------------------------------------------
// Statistics
// ---------------------------------------------------------------------------

bool StatManager::exportStat(const wxString& section, const wxString& stat, const wxString& fileName,
                             wxString& error)
{
    wxSerialize ar(kStatExportVersion);
    return exportStat(section, stat, ar, error) && writeExport(fileName, ar, error);
}

bool StatManager::exportStat(const wxString& section, const wxString& stat, wxSerialize& ar, wxString& error)
{
    if (getStatValue(section, stat).empty()) {
        error = "Stat does not exist: " + section + " - " + stat;
        return false;
    }
    wxMutexLocker lock(m_lock);
    Array<wxString> stats, columns, variables;
    getItems(section, stat, stats, columns, variables);
    arrayRemoveDuplicates(stats);
    arrayRemoveDuplicates(columns);
    arrayRemoveDuplicates(variables);

    Section out;
    if (st_section* shipped = findSection(m_sections, section)) {
        out.name = shipped->name;
        out.description = shipped->description;
    }
    Stores stores{m_sections, m_customSections};
    Array<wxString> own;
    own.append(stat);
    if (!copyColumnsAndVariables(stores, section, columns, variables, out, error) ||
        !copyStats(stores, section, own, out, "Unable to locate statistic: ", error) ||
        !copyStats(stores, section, stats, out, "Unable to locate stat: ", error))
        return false;
    writeExportBlocks(ar, out, false);
    if (!ar.IsOk()) {
        error = ar.GetErrorMessage();
        return false;
    }
    return true;
}

bool StatManager::importStat(const wxString& fileName, wxString& error, wxString& section, wxString& stat, int flags)
{
    std::string bytes;
    if (!readExport(fileName, bytes, error))
        return false;
    wxSerialize ar(bytes, 0);
    if (ar.IsOk() && ar.GetVersion() >= 1012) {
        error = "This statistic was exported from a newer version of Vantrel. It cannot be imported.";
        return false;
    }
    return importStat(ar, error, section, stat, flags);
}

bool StatManager::importStat(wxSerialize& ar, wxString& error, wxString& section, wxString& stat, int flags)
{
    wxMutexLocker lock(m_lock);
    Array<Section> list;
    // A damaged file adds nothing, not even what was read before the damage.
    const bool whole = readExportBlocks(ar, m_sections, list, false);
    for (int i = list.getSize() - 1; i >= 0; --i)
        if (list.access(i).stats.getSize() == 0)
            list.remove(i);
    if (!whole || list.getSize() == 0) {
        error = "No stats found in import file";
        return false;
    }
    Section& in = list.access(0);
    convertImport(in, flags);
    section = in.name;
    st_section* target = findSection(m_customSections, in.name);
    if (!target)
        return true;

    for (int i = 0; i < in.columns.getSize(); ++i) {
        const st_column& c = in.columns.access(i);
        if (c.expression == getColumnExpr(in.name, c.name))
            continue;
        logMessage(kSource, "Importing columns: " + in.name + " / " + c.name);
        // A customised column of that name stays as the user has it.
        bool clash = false;
        for (int j = 0; j < target->columns.getSize() && !clash; ++j)
            clash = target->columns.access(j).name == c.name;
        if (!clash) {
            target->columns.append(asUserRecord(c, in.name));
            sortColumns(target->columns);
        }
    }
    for (int i = 0; i < in.variables.getSize(); ++i) {
        const st_variable& v = in.variables.access(i);
        if (!getVariableExpr(in.name, v.name).empty())
            continue;
        logMessage(kSource, "Importing variable: " + in.name + " / " + v.name);
        target->variables.append(asUserRecord(v, in.name));
    }
    for (int i = 0; i < in.stats.getSize(); ++i) {
        st_stat s = in.stats.access(i);
        st_stat* existing = findStat(Stores{m_sections, m_customSections}, in.name, s.name);
        if (existing && existing->value == s.value && existing->format == s.format &&
            existing->formatSummary == s.formatSummary && existing->title == s.title) {
            stat = s.name;
            continue;
        }
        s.name = freeName(s.name, [&](const wxString& name) { return !getStatValue(in.name, name).empty(); });
        logMessage(kSource, "Importing stat: " + in.name + " / " + s.name);
        stat = s.name;
        target->stats.append(asUserRecord(s, in.name));
    }
    return true;
}

// ---------------------------------------------------------------------------
// Reports
// ---------------------------------------------------------------------------

bool StatManager::exportReport(const wxString& section, const wxString& report, const wxString& fileName,
                               wxString& error)
{
    wxMutexLocker lock(m_lock);
    Array<wxString> reportStats = getReportStats(section, report, false);
    if (reportStats.getSize() == 0) {
        error = "Report does not exist: " + section + " - " + report;
        return false;
    }
    // Each statistic of the report travels with what it needs: its columns,
    // its variables with their columns, and the statistics it refers to.
    Array<wxString> stats = reportStats.copy(), columns, variables;
    for (int i = 0; i < reportStats.getSize(); ++i) {
        const wxString& name = reportStats.access(i);
        if (getStatValue(section, name).empty()) {
            error = "Stat does not exist: " + section + " - " + name;
            return false;
        }
        // The collection never lists the statistic it starts from.
        Array<wxString> referenced;
        getItems(section, name, referenced, columns, variables);
        stats.append(referenced);
    }
    arrayRemoveDuplicates(stats);
    arrayRemoveDuplicates(columns);
    arrayRemoveDuplicates(variables);

    Stores stores{m_sections, m_customSections};
    Section out;
    out.name = section;
    if (!copyColumnsAndVariables(stores, section, columns, variables, out, error) ||
        !copyStats(stores, section, stats, out, "Unable to locate statistic: ", error))
        return false;
    st_report* r = findReport(stores, section, report);
    if (!r) {
        error = "Unable to locate report: " + section + " - " + report;
        return false;
    }
    out.reports.append(*r);
    wxSerialize ar(kReportExportVersion, kReportHeader);
    writeExportBlocks(ar, out, true);
    return writeExport(fileName, ar, error);
}

bool StatManager::importReport(const wxString& fileName, wxString& error, wxString& section, wxString& report)
{
    std::string bytes;
    if (!readExport(fileName, bytes, error))
        return false;
    wxSerialize ar(bytes, 0);
    if (!ar.IsOk() || ar.GetHeader() != kReportHeader) {
        error = "This file is not a report export: " + fileName;
        return false;
    }
    if (ar.GetVersion() > kReportExportVersion) {
        error = "This report was exported from a newer version of Vantrel. It cannot be imported.";
        return false;
    }

    wxMutexLocker lock(m_lock);
    Array<Section> list;
    if (!readExportBlocks(ar, m_sections, list, true)) {
        error = "The report file is damaged: " + ar.GetErrorMessage();
        return false;
    }
    Section* in = nullptr;
    for (int i = 0; i < list.getSize() && !in; ++i)
        if (list.access(i).reports.getSize() > 0)
            in = &list.access(i);
    if (!in) {
        error = "No report found in import file: " + fileName;
        return false;
    }
    st_section* target = findSection(m_customSections, in->name);

    if (target) {
        for (int i = 0; i < in->columns.getSize(); ++i) {
            const st_column& c = in->columns.access(i);
            if (!getColumnExpr(in->name, c.name).empty())
                continue;
            target->columns.append(asUserRecord(c, in->name));
            sortColumns(target->columns);
        }
        for (int i = 0; i < in->variables.getSize(); ++i) {
            const st_variable& v = in->variables.access(i);
            if (getVariableExpr(in->name, v.name).empty())
                target->variables.append(asUserRecord(v, in->name));
        }
    }
    section = in->name;

    for (int i = 0; i < in->stats.getSize(); ++i) {
        st_stat s = in->stats.access(i);
        if (s.value == getStatValue(in->name, s.name))
            continue;
        const wxString old = s.name;
        s.name = freeName(s.name, [&](const wxString& name) { return !getStatValue(in->name, name).empty(); });
        if (target)
            target->stats.append(asUserRecord(s, in->name));
        if (s.name == old)
            continue;
        // The imported reports show the statistic under its new name.
        for (int r = 0; r < in->reports.getSize(); ++r) {
            Array<wxString>& names = in->reports.access(r).stats;
            for (int n = 0; n < names.getSize(); ++n)
                if (names.access(n) == old)
                    names.access(n) = s.name;
        }
    }
    for (int i = 0; i < in->reports.getSize(); ++i) {
        st_report r = in->reports.access(i);
        r.name = freeName(r.name, [&](const wxString& name) {
            return reportStats(Stores{m_sections, m_customSections}, in->name, name, false).getSize() > 0;
        });
        report = r.name;
        if (target)
            target->reports.append(asUserRecord(r, in->name));
    }
    return true;
}
