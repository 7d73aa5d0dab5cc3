// Splicing the player's filter into a query's statement.
//
// A statement marks where the filter applies: "{FILTERBEG}" ... "{FILTEREND}"
// blocks (optionally labelled, "{FILTERBEG{NAME:label}}" ...
// "{FILTEREND{NAME:label}}", to apply only the selections whose names match
// the label), each holding one FROM ... WHERE ... part, or else the whole
// statement. "{FILTERREQ:table}" ... "{FILTERREQ:table}" blocks are optional
// SQL (a FROM entry, a join, a join condition) kept only when a selected
// filter needs that table (or, for the statistics cache tables, when the
// cache statement is used); "{COMMA}" is a comma that must not split a FROM
// entry. The cache statement wraps the filtered statement at "{sql}".
//
// Every selected filter's catalogue expression is one or more alternative
// conditions separated by "|"; the first alternative whose tables the FROM
// clause offers is used.
//
// Text that does not follow these rules (a marker without its partner, a
// statement without "from " and "where ") is left as it is and logged under
// "Query - Error": the database then refuses the statement and the run
// reports that.
#include "Query/Query.h"

#include "Query/FilterManager.h"
#include "Database/PostgresConnection.h"
#include "Foundation/Log.h"
#include "Foundation/StringTokenizer.h"
#include "Foundation/TextUtil.h"
#include "Statistics/StatManager.h"

#include <wx/filefn.h>

namespace {

const wxString kLogError = "Query - Error";
const wxString kLabelBegin = "{FILTERBEG{NAME:";
const wxString kLabelEnd = "{FILTEREND{NAME:";
const wxString kBegin = "{FILTERBEG}";
const wxString kEnd = "{FILTEREND}";
const wxString kRequirement = "{FILTERREQ:";
const char* const kCacheMarkers[] = {"{FILTERREQ:holdem_cache}", "{FILTERREQ:tourney_holdem_cache}",
                                     "{FILTERREQ:omaha_cache}", "{FILTERREQ:tourney_omaha_cache}"};

void logError(const wxString& text)
{
    logMessage(kLogError, text);
}

// Position of the first match at or after start (case-insensitive), or
// npos.
size_t findNoCase(const wxString& text, const wxString& pattern, size_t start = 0)
{
    int at = wxFindIgnoreCase(text, pattern, static_cast<int>(start));
    return at < 0 ? wxString::npos : static_cast<size_t>(at);
}

// Removes the requirement blocks still in the text, markers and content:
// from a "{FILTERREQ:table}" to the next occurrence of the same marker. A
// marker without a partner stops the removal there.
wxString removeRequirementBlocks(wxString text)
{
    for (;;) {
        size_t open = text.find(kRequirement);
        if (open == wxString::npos)
            return text;
        size_t close = text.find('}', open);
        if (close == wxString::npos) {
            logError("Unterminated requirement marker in statement: " + text);
            return text;
        }
        const wxString marker = text.substr(open, close - open + 1);
        size_t partner = text.find(marker, close + 1);
        if (partner == wxString::npos) {
            logError("Requirement marker without its partner " + marker + " in statement: " + text);
            return text;
        }
        text.erase(open, partner + marker.length() - open);
    }
}

// Unwraps the reported requirement blocks (their markers go, their text
// stays) and removes every other block.
wxString settleRequirements(wxString text, const Array<wxString>& markers)
{
    for (int i = 0; i < markers.getSize(); ++i)
        text.Replace(markers.access(i), wxString());
    return removeRequirementBlocks(text);
}

// Fills the parameters of one filter alternative: each value in turn goes
// to the lowest-numbered placeholder still present, written as it is into
// "{n}" and as a quoted SQL literal into "{text:n}"; a text without any "{"
// gets the value appended.
wxString fillParameters(wxString text, const Array<wxString>& parameters)
{
    for (int i = 0; i < parameters.getSize(); ++i) {
        const wxString& value = parameters.access(i);
        if (text.find('{') == wxString::npos) {
            text += value;
            continue;
        }
        int lowest = vlxLowestPlaceholder(text, "text:");
        if (lowest <= 0)
            continue;
        text.Replace(wxString::Format("{text:%d}", lowest), PostgresConnection::quoteLiteral(value));
        text.Replace(wxString::Format("{%d}", lowest), value);
    }
    return text;
}

// The tables an alternative refers to: tokens "table.field" whose table is
// one of the database tables, outside the select list and FROM clause of
// sub-selects. Names of five characters or fewer do not count.
Array<wxString> referencedTables(const wxString& text, const Array<wxString>& tables)
{
    // The words compared with every token are made once: a filter may hold
    // thousands of tokens (a list of players).
    static const wxString kSelect = "SELECT", kWhere = "WHERE", kOpen = "(", kClose = ")";
    StringTokenizer tokenizer;
    Array<wxString> tokens = tokenizer.tokenize(text, "[](), +-*/=<>\r\n", StringTokenizer::RETURN_DELIMITERS);
    Array<wxString> referenced;
    int selectDepth = 0;
    int parenDepth = 0;
    int whereDepth = 0;
    for (int i = 0; i < tokens.getSize(); ++i) {
        const wxString& token = tokens.access(i);
        if (token.IsSameAs(kSelect, false))
            ++selectDepth;
        bool examine = selectDepth <= 0;
        if (!examine) {
            if (token == kOpen) {
                ++parenDepth;
            } else if (token == kClose) {
                if (parenDepth > 0) {
                    --parenDepth;
                } else {
                    --selectDepth;
                    --whereDepth;
                }
            } else if (token.IsSameAs(kWhere, false)) {
                ++whereDepth;
            }
            examine = whereDepth == selectDepth;
        }
        if (!examine || token.Find('.') == wxNOT_FOUND)
            continue;
        // Table names hold no ".": the token names a table when the text
        // before its first "." is one.
        const wxString table = token.BeforeFirst('.');
        if (table.length() <= 5 || wxFindStringInArray(table, tables) < 0)
            continue;
        if (wxFindStringInArray(table, referenced) < 0)
            referenced.append(table);
    }
    return referenced;
}

// Whether the FROM entries provide every referenced table. Each
// requirement block that provides one reports its marker, at once.
bool tablesAvailable(const Array<wxString>& referenced, const Array<wxString>& fromEntries,
                     Array<wxString>& markers)
{
    if (referenced.getSize() == 0)
        return false;
    for (int r = 0; r < referenced.getSize(); ++r) {
        const wxString& table = referenced.access(r);
        bool provided = false;
        for (int e = 0; e < fromEntries.getSize(); ++e) {
            wxString entry = fromEntries.access(e);
            entry.Trim(true).Trim(false);
            wxString marker;
            wxString text = entry;
            if (entry.Upper().StartsWith("{FILTERREQ")) {
                marker = entry.BeforeFirst('}') + "}";
                if (entry.length() >= 2 * marker.length())
                    text = entry.substr(marker.length(), entry.length() - 2 * marker.length());
                else
                    text.clear();
                text.Trim(true).Trim(false);
            }
            // A table written with an alias provides the alias.
            if (text.Contains(" "))
                text = text.AfterFirst(' ');
            if (!text.StartsWith(table))
                continue;
            provided = true;
            if (!marker.empty())
                markers.append(marker);
        }
        if (!provided)
            return false;
    }
    return true;
}

// What one translation of a filter group shares with the statement.
struct Translation
{
    const Array<wxString>& tables;
    Array<wxString>& fromEntries;
    Array<wxString>& markers;
    bool hasCache;
    bool& useCache;
    bool hud;
    const wxString& label;
};

wxString joinCondition(int combination, const wxString& text, bool group)
{
    switch (combination) {
    case Filter::group::combine_and:
        return "AND (" + text + ")";
    case Filter::group::combine_or:
        return "OR (" + text + ")";
    case Filter::group::combine_not:
        return group ? "AND (NOT (" + text + "))" : wxString();
    default:
        return wxString();
    }
}

// The SQL condition of one filter group (the selections of a NOT group
// contribute nothing themselves; its nested groups are negated).
wxString translateGroup(const Filter::group& group, Translation& t)
{
    wxString condition;
    for (int i = 0; i < group.items.getSize(); ++i) {
        const Filter::info& item = group.items.access(i);
        if (!t.label.empty() && !wxMatchWild(t.label, item.name, true))
            continue;
        Array<wxString> alternatives =
            wxTokenize(FilterManager::inst()->getFilterExpr(group.section, item.name), "|", false);
        wxString accepted;
        bool found = false;
        for (int a = 0; a < alternatives.getSize() && !found; ++a) {
            wxString text = alternatives.access(a);
            for (const char* typed : {"{int:", "{dbl:", "{date:", "{str:"})
                text.Replace(typed, "{");
            text = fillParameters(text, item.parameters);
            if (tablesAvailable(referencedTables(text, t.tables), t.fromEntries, t.markers)) {
                accepted = text;
                found = true;
            }
        }
        if (!found)
            continue;
        condition += joinCondition(group.combination, accepted, false);
        if (t.hasCache) {
            bool cacheable = false;
            for (int a = 0; a < alternatives.getSize() && !cacheable; ++a)
                cacheable = alternatives.access(a).Contains("_cache.");
            if (!cacheable) {
                t.useCache = false;
                if (t.hud)
                    logMessage("Query", "Filter not compatible with cache: " + item.name);
            }
        }
    }
    for (int i = 0; i < group.groups.getSize(); ++i) {
        wxString nested = translateGroup(group.groups.access(i), t);
        if (!nested.empty())
            condition += joinCondition(group.combination, nested, true);
    }
    if (!condition.empty())
        condition = condition.AfterFirst(' ');
    return condition;
}

// The FROM entries of a statement's FROM text: requirement blocks made one
// entry each, and every joined table an entry of its own (a marked join as a
// requirement block).
Array<wxString> fromEntriesOf(wxString from)
{
    // The separating comma of a block written "...,{FILTERREQ:t}" moves
    // behind the marker so that the block stays one entry.
    for (size_t guard = from.length(); guard > 0; --guard) {
        size_t at = from.find(",{FILTERREQ");
        if (at == wxString::npos)
            break;
        size_t close = from.find('}', at);
        if (close == wxString::npos)
            break;
        from = from.substr(0, at) + from.substr(at + 1, close - at) + "," + from.substr(close + 1);
    }
    from.Replace("\r", wxString());
    from.Replace("\n", wxString());
    Array<wxString> entries = wxTokenize(from, ",", false);
    for (int i = 0; i < entries.getSize(); ++i) {
        wxString entry = entries.access(i);
        entry.Trim(true).Trim(false);
        entry.Replace("{COMMA}", ",");
        while (entry.Contains(" JOIN ")) {
            int brace = entry.Find(" {");
            wxString join = brace == wxNOT_FOUND ? entry : entry.Mid(brace + 2);
            int on = join.Find(" JOIN ") == wxNOT_FOUND ? wxNOT_FOUND : join.Mid(join.Find(" JOIN ") + 6).Find(" ON ");
            if (join.empty() || on == wxNOT_FOUND)
                break; // not a join this step can split
            const wxString table = join.Mid(join.Find(" JOIN ") + 6, on);
            if (brace != wxNOT_FOUND) {
                entries.append(kRequirement + table + "}" + table + kRequirement + table + "},");
                entry = entry.Left(brace);
            } else {
                int outer = entry.Find(" LEFT OUTER");
                if (outer == wxNOT_FOUND)
                    break;
                entries.append(table);
                entry = entry.Left(outer);
            }
        }
        entries.access(i) = entry;
    }
    return entries;
}

// Position just after the "from " of the FROM text and the position of its
// "where "; false when either is missing.
bool findFromWhere(const wxString& sql, size_t searchFrom, size_t& fromText, size_t& where)
{
    size_t from = findNoCase(sql, "from ", searchFrom);
    if (from == wxString::npos)
        return false;
    fromText = from + 5;
    where = findNoCase(sql, "where ", fromText);
    return where != wxString::npos;
}

} // namespace

wxString Query::applyFilters(wxString sql, wxString cacheSql, bool& useCache, Filter const& filter, wxString label)
{
    if (cacheSql.empty())
        useCache = false;

    bool blocks = false;
    // Labelled blocks. Every turn takes one opening marker away; the guard
    // ends the loop whatever the replacement text holds.
    for (size_t guard = sql.length(); guard > 0; --guard) {
        size_t begin = sql.find(kLabelBegin);
        if (begin == wxString::npos)
            break;
        blocks = true;
        size_t labelEnd = sql.find("}}", begin + kLabelBegin.length());
        size_t end = sql.find(kLabelEnd, begin + kLabelBegin.length());
        size_t firstEnd = sql.find(kLabelEnd);
        size_t firstEndLabel = firstEnd == wxString::npos ? wxString::npos
                                                          : sql.find("}}", firstEnd + kLabelEnd.length());
        if (labelEnd == wxString::npos || end == wxString::npos || firstEndLabel == wxString::npos) {
            logError("Labeled filter block without its end in statement: " + sql);
            break;
        }
        const size_t labelStart = begin + kLabelBegin.length();
        const wxString blockLabel = sql.substr(labelStart, labelEnd - labelStart);
        const size_t endLabelStart = firstEnd + kLabelEnd.length();
        const wxString endLabel = sql.substr(endLabelStart, firstEndLabel - endLabelStart);
        if (blockLabel != endLabel) {
            logError(wxString::Format("Labeled Filter mismatch {%s}", endLabel));
            break;
        }
        const size_t inner = labelEnd + 2;
        const size_t closeEnd = end + kLabelEnd.length() + blockLabel.length() + 2;
        if (end < inner || sql.compare(end, closeEnd - end, kLabelEnd + blockLabel + "}}") != 0) {
            logError("Labeled filter block out of order in statement: " + sql);
            break;
        }
        wxString filtered = applyFilters(sql.substr(inner, end - inner), cacheSql, useCache, filter, blockLabel);
        sql = sql.substr(0, begin) + filtered + sql.substr(closeEnd);
    }
    // Plain blocks; the enclosing label is not passed on.
    for (size_t guard = sql.length(); guard > 0; --guard) {
        size_t begin = sql.find(kBegin);
        if (begin == wxString::npos)
            break;
        blocks = true;
        size_t end = sql.find(kEnd, begin + kBegin.length());
        if (end == wxString::npos) {
            logError("Filter block without {FILTEREND} in statement: " + sql);
            break;
        }
        const size_t inner = begin + kBegin.length();
        wxString filtered = applyFilters(sql.substr(inner, end - inner), cacheSql, useCache, filter, wxString());
        sql = sql.substr(0, begin) + filtered + sql.substr(end + kEnd.length());
    }
    if (blocks) {
        if (useCache && !cacheSql.empty()) {
            bool cacheInCache = false;
            wxString wrapped = applyFilters(cacheSql, wxString(), cacheInCache, filter, wxString());
            wrapped.Replace("{sql}", sql);
            return wrapped;
        }
        return sql;
    }

    // The statement as a whole: its FROM entries and WHERE conditions.
    const bool hasCache = !cacheSql.empty();
    size_t fromText, wherePos;
    if (!findFromWhere(sql, 0, fromText, wherePos)) {
        logError("Statement without \"from \" and \"where \" left unfiltered: " + sql);
        return sql;
    }
    Array<wxString> fromEntries = fromEntriesOf(sql.substr(fromText, wherePos - fromText));

    const size_t whereText = wherePos + 6;
    size_t whereEnd = sql.length();
    if (m_filterSubQuery) {
        whereEnd = sql.find(')', wherePos);
        if (whereEnd == wxString::npos) {
            logError("Sub-select without its \")\" left unfiltered: " + sql);
            return sql;
        }
    }
    // A GROUP BY (or else an ORDER BY) inside the WHERE part ends it.
    for (const char* clause : {"group by", "order by"}) {
        size_t at = findNoCase(sql, clause);
        if (at != wxString::npos && at >= whereText && at <= whereEnd) {
            whereEnd = at;
            break;
        }
    }
    const wxString where = sql.substr(whereText, whereEnd - whereText);

    wxString conditionText = where;
    conditionText.Replace("\r", wxString());
    conditionText.Replace("\n", wxString());
    conditionText.Replace("AND ", "&");
    Array<wxString> conditions = wxTokenize(conditionText, "&", false);

    wxString error;
    Array<wxString> tables = StatManager::getDatabaseTables(error, true);
    Filter::group root;
    filter.getFilters(root);
    Array<wxString> markers;
    Translation translation{tables, fromEntries, markers, hasCache, useCache, m_hud, label};
    const wxString condition = translateGroup(root, translation);
    if (useCache)
        for (const char* marker : kCacheMarkers)
            markers.append(marker);

    wxString rebuilt;
    for (int i = 0; i < conditions.getSize(); ++i)
        rebuilt += (i > 0 ? "AND " : "") + conditions.access(i) + " ";
    if (!condition.empty())
        rebuilt += condition.StartsWith("(") ? "AND (" + condition + ") " : " (" + condition + ") ";
    rebuilt = settleRequirements(rebuilt, markers);
    rebuilt.Trim(true).Trim(false);
    if (rebuilt.StartsWith("AND ") || rebuilt.StartsWith("OR "))
        rebuilt = rebuilt.AfterFirst(' ');
    if (rebuilt.empty())
        rebuilt = "1=1";
    if (where.empty())
        sql.insert(whereText, " " + rebuilt + " ");
    else
        sql.Replace(where, " " + rebuilt + " ");

    sql = settleRequirements(sql, markers);
    sql.Replace("{COMMA}", ",");

    // A FROM list that now starts with a comma (a dropped first entry) loses
    // it; with a filtered sub-select the FROM list is the sub-select's.
    size_t searchFrom = 0;
    if (m_filterSubQuery) {
        size_t first = findNoCase(sql, "from ");
        searchFrom = first == wxString::npos ? sql.length() : first + 5;
    }
    if (findFromWhere(sql, searchFrom, fromText, wherePos)) {
        const wxString from = sql.substr(fromText, wherePos - fromText);
        int comma = from.Find(',');
        if (comma != wxNOT_FOUND && from.Left(comma).Trim(true).Trim(false).empty())
            sql.erase(fromText + comma, 1);
    }
    return sql;
}
