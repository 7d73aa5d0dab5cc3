// One report of a section as a query plan (buildQuery) or as query XML
// (buildQueryXml): the columns and variables its statistics, colour
// conditions, filters and overrides use, the SQL over them, and one display
// entry per statistic with its colour conditions folded into its formats.
#include "Statistics/StatManager.h"
#include "Statistics/StatManagerInternal.h"

#include "Foundation/Log.h"
#include "Foundation/TextUtil.h"

namespace {

// What both forms of a report query are made of.
struct Gathered
{
    Array<wxString> stats;
    Array<wxString> filters;
    Array<StatManager::st_override> overrides;
    Array<wxString> columns;
    Array<wxString> variables;
    wxString sql;
    wxString cacheSql;
    // Why a filter cannot be read ("" when every one can).
    wxString refusal;
};

bool hasOverride(const Array<StatManager::st_override>& overrides, const wxString& key)
{
    for (int i = 0; i < overrides.getSize(); ++i)
        if (overrides.access(i).key == key)
            return true;
    return false;
}

// Overrides whose value names columns the statement must return; an order
// by a grouping column needs that column grouped as well.
bool isExpressionOverride(const wxString& key)
{
    return key == "row_color" || key == "orderby" || key.StartsWith("stat:format:") || key.StartsWith("stat:value:");
}

// Orders the variables so that each comes after those its expression names;
// at most 25 exchanges, so that a cycle of references ends.
void orderVariables(StatManager& m, const wxString& section, Array<wxString>& variables)
{
    int exchanges = 1;
    bool again = true;
    while (again) {
        again = false;
        for (int i = variables.getSize() - 1; i >= 1 && !again; --i) {
            for (int k = i - 1; k >= 0 && !again; --k) {
                if (m.getVariableExpr(section, variables.access(k)).Find(variables.access(i)) == wxNOT_FOUND)
                    continue;
                std::swap(variables.access(i), variables.access(k));
                if (exchanges == 25)
                    return;
                ++exchanges;
                again = true;
            }
        }
    }
}

// With honourIgnore, the override "ignore_color_conditions" keeps the
// colour conditions' columns and variables out.
Gathered gather(StatManager& m, const wxString& section, const wxString& report, bool hud, bool honourIgnore)
{
    Gathered g;
    g.stats = m.getReportStats(section, report, true).copy();
    g.filters = m.getReportFilters(section, report);
    // A filter on a statistic that refers to itself has no condition to
    // give: the report says so instead of showing every player.
    for (int i = 0; i < g.filters.getSize() && g.refusal.empty(); ++i) {
        wxString expanded, error;
        if (!m.expandStatRefs(section, g.filters.access(i), wxString(), expanded, error))
            g.refusal = "The report's filter \"" + g.filters.access(i) + "\" cannot be read. " + error;
    }
    for (int i = 0; i < g.stats.getSize(); ++i)
        if (g.stats.access(i) == "Hand #") {
            g.stats.insert("_HandLaunch", 0);
            break;
        }
    g.overrides = m.getReportOverride(section, report);
    const bool colours = !(honourIgnore && hasOverride(g.overrides, "ignore_color_conditions"));

    Array<wxString>& c = g.columns;
    Array<wxString>& v = g.variables;
    for (int i = 0; i < g.stats.getSize(); ++i) {
        const wxString& stat = g.stats.access(i);
        c.append(m.getStatColumns(section, stat));
        v.append(m.getStatVariables(section, stat));
        if (!colours)
            continue;
        const Array<StatManager::st_color> conditions = m.getStatColors(section, stat);
        for (int k = 0; k < conditions.getSize(); ++k) {
            c.append(m.extractColumns(section, conditions.access(k).condition));
            v.append(m.extractVariables(section, conditions.access(k).condition));
        }
    }
    const int statVariables = v.getSize();
    for (int i = 0; i < statVariables; ++i)
        c.append(m.getVariableColumns(section, v.access(i)));
    for (int i = 0; i < g.filters.getSize(); ++i) {
        c.append(m.getStatColumns(section, g.filters.access(i)));
        c.append(m.extractColumns(section, g.filters.access(i)));
    }
    for (int i = 0; i < g.overrides.getSize(); ++i) {
        const StatManager::st_override& o = g.overrides.access(i);
        if (!isExpressionOverride(o.key))
            continue;
        // An order lists "name=method;" entries: the separator is no
        // operator of the expressions, so it is split off first.
        const wxString value = o.key == "orderby" ? wxReplace(o.value, ";", " ") : o.value;
        c.append(m.extractColumns(section, value));
        v.append(m.extractVariables(section, value));
    }
    // The variables that only overrides use need their columns as well, or
    // the override names columns the statement does not return.
    for (int i = statVariables; i < v.getSize(); ++i)
        c.append(m.getVariableColumns(section, v.access(i)));
    arrayRemoveDuplicates(c);
    arrayRemoveDuplicates(v);
    orderVariables(m, section, v);

    wxString error;
    const wxString text =
        m.buildQuerySQL(section, c, g.filters, m.getReportGroupBy(section, report),
                        m.checkOrderByOverride(section, report), m.getReportActivePlayer(section, report), true, hud,
                        error);
    if (text.StartsWith("CACHE|")) {
        const int begin = text.Find("|CACHE BEGIN|");
        if (begin != wxNOT_FOUND) {
            g.sql = text.Mid(6, begin - 6);
            g.cacheSql = text.Mid(begin + 13);
        }
    } else {
        g.sql = text;
    }
    return g;
}

wxString joined(const Array<wxString>& list, const wxString& separator)
{
    wxString text;
    for (int i = 0; i < list.getSize(); ++i)
        text += (i ? separator : wxString()) + list.access(i);
    return text;
}

wxString summaryName(const wxString& summary)
{
    return wxReplace(summary.Lower(), " ", "");
}

// The default sort: "index:method " for each order-by entry of the report
// whose statistic is shown.
wxString sortStats(StatManager& m, const wxString& section, const wxString& report, const Array<wxString>& stats)
{
    wxString sort;
    const Array<StatManager::st_orderby> order = m.getReportOrderBy(section, report);
    for (int i = 0; i < order.getSize(); ++i) {
        const int index = wxFindStringInArray(order.access(i).stat, stats);
        if (index >= 0)
            sort += wxString::Format("%d:%s ", index, order.access(i).method);
    }
    return sort;
}

wxString rowColor(StatManager& m, const wxString& section, const Array<StatManager::st_override>& overrides)
{
    for (int i = 0; i < overrides.getSize(); ++i)
        if (overrides.access(i).key == "row_color")
            return m.expandVariableExpr(section, overrides.access(i).value);
    return wxString();
}

// The decimals of a numeric format ("/%.2f" gives 2): the number between its
// first "." and the next "f"; 0 when there is none.
long formatDecimals(const wxString& format)
{
    const int dot = format.Find('.');
    if (dot == wxNOT_FOUND)
        return 0;
    const int f = wxFind(format, "f", dot + 1);
    long decimals = 0;
    if (f < 0 || !format.Mid(dot + 1, f - dot - 1).ToLong(&decimals))
        return 0;
    return decimals;
}

wxString removeColourMarkers(wxString text)
{
    for (int at = wxFind(text, "{CLR:"); at >= 0; at = wxFind(text, "{CLR:")) {
        const int end = wxFind(text, "}", at);
        if (end < 0)
            break;
        text.erase(at, end - at + 1);
    }
    return text;
}

// A text of a statistic as the plan gives it: statistic references
// expanded (a number format such as "/%.1f" is no expression). A statistic
// that refers to itself leaves its reason in refusal (the first one kept).
wxString planText(StatManager& m, const wxString& section, const wxString& owner, const wxString& text,
                  wxString& refusal)
{
    if (text.empty() || text.StartsWith("/"))
        return text;
    wxString expanded, error;
    if (!m.expandStatRefs(section, text, owner, expanded, error) && refusal.empty())
        refusal = error;
    return expanded;
}

// A value whose cells show the refusal, in the colour of a value the query
// engine cannot read. The text goes in a literal, which has no escape: its
// apostrophes are shown as typographic ones.
wxString shownRefusal(const wxString& refusal)
{
    return "format('{CLR:990000}" + wxReplace(refusal, "'", wxString(wxUniChar(0x2019))) + "')";
}

} // namespace

// The format of a statistic with its colour conditions folded in: the first
// condition that holds picks the colour markup put in front of the value.
static wxString foldColours(StatManager& m, const wxString& section, const wxString& stat, const wxString& value,
                            wxString format, bool hud)
{
    const Array<StatManager::st_color> conditions = m.getStatColors(section, stat);
    if (conditions.getSize() == 0)
        return format;
    wxString colour = "''";
    for (int i = conditions.getSize() - 1; i >= 0; --i) {
        const StatManager::st_color& c = conditions.access(i);
        if (!(hud ? c.hud : c.reports))
            continue;
        const wxString hex =
            wxString::Format("%02x%02x%02x", c.color & 0xff, (c.color >> 8) & 0xff, (c.color >> 16) & 0xff);
        colour = "if(" + m.expandVariableExpr(section, c.condition) + ", '{CLR:" + hex + "}', " + colour + ")";
    }
    if (format.StartsWith("/"))
        format = wxString::Format("format_number(%s, %ld, false, false)", value, formatDecimals(format));
    if (colour != "''")
        format = colour + " + format('{1}', " + removeColourMarkers(format) + ")";
    return format;
}

// The plan of a report. The XML form counts colour conditions whatever the
// report's overrides and shows each statistic's own value.
static void fillPlan(StatManager& m, const wxString& section, const wxString& report, bool hud, bool xmlForm,
                     StatManager::query_info& info)
{
    info.name = section + "/" + report;
    info.hud = hud;
    const Gathered g = gather(m, section, report, hud, !xmlForm);
    const bool colours = xmlForm || !hasOverride(g.overrides, "ignore_color_conditions");
    info.filters = g.filters;
    info.sql = g.sql;
    info.cacheSql = g.cacheSql;
    info.refusal = g.refusal;
    if (!g.refusal.empty())
        logMessage("StatManager", "Report " + info.name + ": " + g.refusal);

    for (int i = 0; i < g.columns.getSize(); ++i) {
        const wxString& name = g.columns.access(i);
        StatManager::qi_column column;
        column.name = name;
        column.type = m.getColumnType(section, name);
        column.summary = summaryName(m.getColumnSummary(section, name));
        column.groupSummary = m.checkColumnGroupSummaryOverride(section, report, name);
        const wxString over = m.checkColumnSummaryOverride(section, report, name);
        if (!over.empty())
            column.summary = over;
        info.columns.append(column);
    }
    for (int i = 0; i < g.variables.getSize(); ++i) {
        const wxString& name = g.variables.access(i);
        StatManager::qi_variable variable;
        variable.name = name;
        variable.value = m.getVariableExpr(section, name);
        variable.summary = summaryName(m.getVariableSummary(section, name));
        const wxString over = m.checkColumnSummaryOverride(section, report, name);
        if (!over.empty())
            variable.summary = over;
        info.variables.append(variable);
    }
    info.sortStats += sortStats(m, section, report, g.stats);
    Array<wxString> ignore;
    info.averageSummary = m.checkAverageSummaryOverride(section, report, ignore);
    if (info.averageSummary && ignore.getSize() > 0)
        info.averageSummaryIgnore += joined(ignore, ", ");
    info.grouping = m.checkGroupingOverride(section, report);
    info.rowColor = rowColor(m, section, g.overrides);
    info.hasSummary = m.getReportSummary(section, report);

    for (int i = 0; i < g.stats.getSize(); ++i) {
        const wxString& name = g.stats.access(i);
        StatManager::qi_stat stat;
        stat.name = name;
        stat.align = m.getStatAlign(section, name);
        stat.format = m.getStatFormat(section, name);
        stat.summaryFormat = m.getStatFormatSummary(section, name);
        wxString value;
        for (int k = 0; k < g.overrides.getSize(); ++k) {
            const StatManager::st_override& o = g.overrides.access(k);
            if (o.key == "stat:format:" + name) {
                stat.format = o.value;
                break;
            }
            if (o.key == "stat:value:" + name && !xmlForm)
                value = o.value;
        }
        // The query engine knows no statistic references: the value and
        // the formats go with the references expanded, as the editor's
        // check reads them.
        wxString refusal;
        stat.value = planText(m, section, name, value.empty() ? m.getStatValue(section, name) : value, refusal);
        stat.format = planText(m, section, wxString(), stat.format, refusal);
        stat.summaryFormat = planText(m, section, wxString(), stat.summaryFormat, refusal);
        if (!refusal.empty()) {
            logMessage("StatManager", "Report " + info.name + ", statistic " + name + ": " + refusal);
            stat.value = shownRefusal(refusal);
            stat.format.clear();
            stat.summaryFormat.clear();
        } else if (colours) {
            if (!stat.format.empty())
                stat.format = foldColours(m, section, name, stat.value, stat.format, hud);
            if (!stat.summaryFormat.empty())
                stat.summaryFormat = foldColours(m, section, name, stat.value, stat.summaryFormat, hud);
        }
        stat.title = m.checkStatHeaderTitleOverride(section, report, name);
        if (stat.title.empty())
            stat.title = m.getStatTitle(section, name);
        stat.detail = m.getStatDesc(section, name);
        stat.width = m.getStatWidth(section, name);
        info.stats.append(stat);
    }
}

void StatManager::buildQuery(const wxString& section, const wxString& report, bool hud, query_info& info)
{
    fillPlan(*this, section, report, hud, false, info);
}

namespace {

// An attribute value between double quotes, escaped so that definition texts
// holding quotes, "<" or "&" come back unchanged.
wxString quoted(const wxString& value)
{
    wxString text = wxReplace(value, "&", "&amp;");
    text = wxReplace(text, "\"", "&quot;");
    text = wxReplace(text, "<", "&lt;");
    text = wxReplace(text, ">", "&gt;");
    return "\"" + text + "\"";
}

wxString attribute(const wxString& name, const wxString& value)
{
    return " " + name + "=" + quoted(value);
}

// A statement as CDATA; a "]]>" inside it is split across two sections.
wxString cdata(const wxString& text)
{
    return "\t\t\t<![CDATA[\n\t\t\t\t" + wxReplace(text, "]]>", "]]]]><![CDATA[>") + "\n\t\t\t]]>\n";
}

wxString typeWord(int type)
{
    switch (type) {
    case 1:
    case 2:
        return "string";
    case 3:
        return "int";
    case 4:
        return "bigint";
    case 5:
        return "float";
    case 6:
        return "bool";
    case 7:
        return "date";
    default:
        return wxString();
    }
}

wxString alignWord(int align)
{
    return align == 1 ? "center" : align == 16 ? "left" : "right";
}

} // namespace

wxString StatManager::buildQueryXml(const wxString& section, const wxString& report, bool hud)
{
    query_info info;
    fillPlan(*this, section, report, hud, true, info);

    wxString xml = "<query" + attribute("id", info.name) + ">\n";
    xml += "\t<sql>\n\t\t<raw>\n" + cdata(info.sql) + "\t\t</raw>\n\n";
    if (!info.cacheSql.empty())
        xml += "\t\t<cache>\n" + cdata(info.cacheSql) + "\t\t</cache>\n\n";
    for (int i = 0; i < info.columns.getSize(); ++i) {
        const qi_column& c = info.columns.access(i);
        xml += "\t\t<select" + attribute("type", typeWord(c.type)) + attribute("name", c.name) +
               attribute("summary", c.summary);
        if (!c.groupSummary.empty())
            xml += attribute("groupsummary", c.groupSummary) + " ";
        xml += "/>\n";
    }
    xml += "\n";
    for (int i = 0; i < info.variables.getSize(); ++i) {
        const qi_variable& v = info.variables.access(i);
        xml += "\t\t<variable" + attribute("type", wxString()) + attribute("name", v.name) +
               attribute("value", v.value) + attribute("summary", v.summary) + "/>\n";
    }
    xml += "\n";
    if (!info.grouping.empty())
        xml += "\t\t<grouping" + attribute("value", info.grouping) + "/>\n";

    xml += "\t</sql>\n\n\t<display" + attribute("hassummary", info.hasSummary ? "true" : "false");
    if (!info.sortStats.empty())
        xml += attribute("sortstats", info.sortStats) + " ";
    if (info.averageSummary) {
        xml += attribute("averagesummary", "true") + " ";
        if (!info.averageSummaryIgnore.empty())
            xml += attribute("averagesummaryignore", info.averageSummaryIgnore) + " ";
    }
    if (hasOverride(getReportOverride(section, report), "row_color"))
        xml += attribute("rowcolor", info.rowColor);
    xml += attribute("hud", hud ? "true" : "false") + ">\n";

    const wxString line = "\n\t\t\t\t";
    for (int i = 0; i < info.stats.getSize(); ++i) {
        const qi_stat& s = info.stats.access(i);
        xml += "\t\t<column" + attribute("title", s.title);
        xml += line + "detail=" + quoted(s.detail);
        xml += line + "width=" + quoted(wxString::Format("%d", s.width));
        xml += line + "value=" + quoted(s.value);
        xml += line + "format=" + quoted(wxReplace(s.format, "\"", "'"));
        xml += line + "summaryformat=" + quoted(s.summaryFormat);
        xml += line + "align=" + quoted(alignWord(s.align));
        xml += line + "/>\n\n";
    }
    xml += "\t</display>\n</query>";
    return xml;
}
