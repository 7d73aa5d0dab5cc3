// The user's adjustments of reports and statistics: a report's key and value
// overrides (sorting, grouping, summaries, header titles), the user's own
// statistic list of a report kept in step with the report's list, and the
// colour conditions of a statistic kept as a "color" statistic override.
#include "Statistics/StatManager.h"
#include "Statistics/StatManagerInternal.h"

#include "Foundation/NumberUtil.h"
#include "Foundation/TextUtil.h"

using namespace statstore;

namespace {

// The signature of a statistic list: each name followed by a tab.
wxString signatureOf(const Array<wxString>& stats)
{
    // The tab ends every name, so {"A", "B"} gives "A\tB\t" and the order of the names counts. The
    // text is also the stored form of the list: fixReportOverride splits it at the tabs to get the
    // names back.
    wxString text;
    for (int i = 0; i < stats.getSize(); ++i)
        text += stats.access(i) + "\t";
    return text;
}

const wxString s_colorKey = "color";

} // namespace

// ---------------------------------------------------------------------------
// Report overrides
// ---------------------------------------------------------------------------

wxString StatManager::checkGroupingOverride(const wxString& section, const wxString& report)
{
    // An override stored with an empty value and no override at all both come back as an empty
    // string.
    Array<st_override> overrides = getReportOverride(section, report);
    for (int i = 0; i < overrides.getSize(); ++i)
        if (overrides.access(i).key == "grouping")
            return overrides.access(i).value;
    return wxString();
}

// The return value tells whether an override exists, apart from what it lists; names is left
// untouched when the result is false.
bool StatManager::checkAverageSummaryOverride(const wxString& section, const wxString& report, Array<wxString>& names)
{
    Array<st_override> overrides = getReportOverride(section, report);
    for (int i = 0; i < overrides.getSize(); ++i)
        if (overrides.access(i).key == "averagesummary") {
            names = wxTokenize(overrides.access(i).value, ",", false);
            return true;
        }
    return false;
}

// Values have the form "name:entry;entry". With the value "A:title=B;summary=C", name "A" and
// entry "summary=" the result is "C". The entry includes its "=" and has to start a piece, so
// "summary=" does not match "groupsummary=". An empty result means either no such entry or an
// entry without text.
wxString StatManager::checkNamedOverride(const wxString& section, const wxString& report, const wxString& key,
                                         const wxString& name, const wxString& entry)
{
    Array<st_override> overrides = getReportOverride(section, report);
    const wxString prefix = name + ":";
    for (int i = 0; i < overrides.getSize(); ++i) {
        const st_override& o = overrides.access(i);
        // The colon in the prefix keeps a name from matching a longer one that begins with it. A
        // matching record without the wanted entry does not end the search; later records are
        // still tried.
        if (o.key != key || !o.value.StartsWith(prefix))
            continue;
        Array<wxString> pieces = wxTokenize(o.value.AfterFirst(':'), ";", false);
        for (int p = 0; p < pieces.getSize(); ++p)
            if (pieces.access(p).StartsWith(entry))
                return pieces.access(p).Mid(entry.length());
    }
    return wxString();
}

wxString StatManager::checkStatHeaderTitleOverride(const wxString& section, const wxString& report, const wxString& stat)
{
    return checkNamedOverride(section, report, "stat", stat, "title=");
}

wxString StatManager::checkColumnSummaryOverride(const wxString& section, const wxString& report,
                                                 const wxString& column)
{
    return checkNamedOverride(section, report, "column", column, "summary=");
}

wxString StatManager::checkColumnGroupSummaryOverride(const wxString& section, const wxString& report,
                                                      const wxString& column)
{
    return checkNamedOverride(section, report, "column", column, "groupsummary=");
}

// Builds the list for an ORDER BY from a value such as "x=desc;y", which gives the expansion of x
// with " desc", then ", ", then the expansion of y with " asc". A name without a suffix sorts
// ascending.
wxString StatManager::checkOrderByOverride(const wxString& section, const wxString& report)
{
    Array<st_override> overrides = getReportOverride(section, report);
    for (int i = 0; i < overrides.getSize(); ++i) {
        if (overrides.access(i).key != "orderby")
            continue;
        Array<wxString> pieces = wxTokenize(overrides.access(i).value, ";", false);
        wxString text;
        for (int p = 0; p < pieces.getSize(); ++p) {
            wxString name = pieces.access(p);
            wxString direction = " asc, ";
            // The suffix has to come off before the expansion below, which looks the column up by
            // its bare name; 5 and 4 are the lengths of "=desc" and "=asc".
            if (name.EndsWith("=desc")) {
                name.RemoveLast(5);
                direction = " desc, ";
            } else if (name.EndsWith("=asc")) {
                name.RemoveLast(4);
            }
            text += expandColumnExpr(section, name, false, true) + direction;
        }
        // Each piece added a trailing ", ", so the last two characters go. A record that yielded
        // no text is passed over and the search goes on.
        if (!text.empty()) {
            text.RemoveLast(2);
            return text;
        }
    }
    return wxString();
}

// ---------------------------------------------------------------------------
// The user's statistic list of a report
// ---------------------------------------------------------------------------

namespace statstore {

// Takes no lock itself, so it serves both the live store, where the caller holds the lock, and the
// new lists of a load. An override without a record falls back to the report's own list; an
// unknown report gives an empty one.
Array<wxString> reportStats(Stores stores, const wxString& section, const wxString& report, bool withOverride)
{
    if (withOverride)
        if (StatManager::st_report_over* over = findReportOver(stores, section, report))
            return over->stats.copy();
    if (StatManager::st_report* r = findReport(stores, section, report))
        return r->stats.copy();
    return Array<wxString>();
}

// Carries the user's changes over to a report whose own list has changed. Say the signature holds
// A, B, C, the user's list is A, C, X and the report now has A, B, C, D: X counts as added and B
// as removed, so the result is A, C, D, X. The order is the report's, with the user's additions at
// the end.
void fixReportOverride(Stores stores, const wxString& section, const wxString& report)
{
    Array<wxString> current = reportStats(stores, section, report, false);
    wxString signature = signatureOf(current);
    StatManager::st_report_over* over = findReportOver(stores, section, report);
    // With an unchanged signature the user's list stays exactly as it is, its order included.
    if (!over || over->signature == signature)
        return;
    // The report's list when the user's list was made.
    Array<wxString> old = wxTokenize(over->signature, "\t", false);
    Array<wxString> added;
    Array<wxString> removed;
    for (int i = 0; i < over->stats.getSize(); ++i)
        if (wxFindStringInArray(over->stats.access(i), old) < 0)
            added.append(over->stats.access(i));
    for (int i = 0; i < old.getSize(); ++i)
        if (wxFindStringInArray(old.access(i), over->stats) < 0)
            removed.append(old.access(i));
    Array<wxString> result = current.copy();
    for (int i = 0; i < removed.getSize(); ++i) {
        // The report may have dropped the statistic itself in the meantime; then there is nothing
        // left to remove.
        int at = wxFindStringInArray(removed.access(i), result);
        if (at >= 0)
            result.remove(at);
    }
    result.append(added);
    // List and signature have to change together. With the old signature kept, the next call would
    // take the statistics new in the report for the user's additions.
    over->stats = result;
    over->signature = signature;
}

} // namespace statstore

Array<wxString> StatManager::getReportStats(const wxString& section, const wxString& report, bool withOverride)
{
    wxMutexLocker lock(m_lock);
    return reportStats(Stores{m_sections, m_customSections}, section, report, withOverride);
}

void StatManager::fixReportOverride(const wxString& section, const wxString& report)
{
    wxMutexLocker lock(m_lock);
    // The qualification is needed: inside the class the plain name finds the member function, not
    // the one in statstore.
    statstore::fixReportOverride(Stores{m_sections, m_customSections}, section, report);
}

// ---------------------------------------------------------------------------
// Colour conditions
// ---------------------------------------------------------------------------

void StatManager::setStatColors(const wxString& section, const wxString& stat, const Array<st_color>& colors)
{
    // Held to the end because the records found below lie in the section lists, which loadStats
    // replaces under the same lock. Only the store in memory changes here; saveStats writes the
    // overrides to the user's file.
    wxMutexLocker lock(m_lock);
    st_stat* record = getStat(section, stat);
    if (!record)
        return;
    // A protected statistic keeps its own colours, but the override below is still stored, and
    // getStatColors prefers it.
    if (!record->isProtected)
        record->colors = colors.copy();
    // One condition becomes, for example, "x > 5":255:true:false followed by a tab: the quoted
    // condition, the colour as a decimal number, then the hud and reports flags. getStatColors
    // relies on this exact layout. An empty list is stored as an empty text, not as a missing
    // override.
    wxString text;
    for (int i = 0; i < colors.getSize(); ++i) {
        const st_color& c = colors.access(i);
        text += "\"" + c.condition + "\":" + wxString::Format("%d", c.color) + ":" + (c.hud ? "true" : "false") +
                ":" + (c.reports ? "true" : "false") + "\t";
    }
    if (st_stat_over* over = getStatOver(section, stat, s_colorKey)) {
        over->value = text;
        return;
    }
    // loadStats gives the custom list a section for each shipped one; without a section of that
    // name no override is stored.
    if (st_section* custom = findSection(m_customSections, section)) {
        st_stat_over over;
        over.section = section;
        over.stat = stat;
        over.key = s_colorKey;
        over.value = text;
        custom->statOvers.append(over);
    }
}

Array<StatManager::st_color> StatManager::getStatColors(const wxString& section, const wxString& stat)
{
    wxMutexLocker lock(m_lock);
    st_stat* record = getStat(section, stat);
    if (!record)
        return Array<st_color>();
    // An override replaces the statistic's own colours entirely, even when it holds no conditions;
    // that is how a cleared list stays cleared.
    st_stat_over* over = getStatOver(section, stat, s_colorKey);
    if (!over)
        return record->colors.copy();
    Array<st_color> colors;
    Array<wxString> pieces = wxTokenize(over->value, "\t", false);
    for (int i = 0; i < pieces.getSize(); ++i) {
        const wxString& piece = pieces.access(i);
        wxString condition = wxGetBetween(piece, "\"", "\":");
        // The 3 skips the two quotes and the colon around the condition, leaving "255:true:false"
        // for the example in setStatColors. The condition is cut out first, so a colon inside it
        // does not disturb the split.
        Array<wxString> parts = wxTokenize(piece.Mid(condition.length() + 3), ":", false);
        // A piece without exactly three fields is dropped, and the others are still read.
        if (parts.getSize() != 3)
            continue;
        st_color c;
        c.condition = condition;
        c.color = wxGetAsInt(parts.access(0), 10, 0);
        c.hud = parts.access(1) == "true";
        c.reports = parts.access(2) == "true";
        colors.append(c);
    }
    return colors;
}
