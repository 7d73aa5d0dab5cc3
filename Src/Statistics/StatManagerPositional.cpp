// Positional variants of statistics: a HUD item can show a statistic for
// the blinds, early, middle or late position only. The variant is a
// temporary statistic whose value uses new columns, each an aggregate of an
// existing column restricted to hands played from that position.
#include "Statistics/StatManager.h"
#include "Statistics/StatManagerInternal.h"

#include "Foundation/Log.h"
#include "Foundation/TextUtil.h"

namespace {

struct Position
{
    const char* suffix;
    const char* word;
    const char* flag;
};

const Position kPositions[] = {
    {"BLD", "Blind", "blinds"},
    {"EP", "EP", "ep"},
    {"MP", "MP", "mp"},
    {"LP", "LP", "lp"},
};

wxString stripped(const wxString& text)
{
    wxString copy = text;
    return copy.Trim(true).Trim(false);
}

// The aggregate SQL of one column restricted by the condition, or "" when
// the column's SQL is not a single aggregate call.
wxString conditionalForm(const wxString& sql, const wxString& condition)
{
    wxString text = stripped(sql);
    if (text.StartsWith("(")) {
        if (!text.EndsWith(")"))
            return wxString();
        text = text.Mid(1, text.length() - 2);
    }
    const int open = text.Find('(');
    if (open == wxNOT_FOUND)
        return wxString();
    const wxString function = stripped(text.Left(open));
    if (function.empty() || function.Contains(" "))
        return wxString();
    const wxString argument = text.Mid(open + 1);
    if (stripped(argument).Lower().StartsWith("if[")) {
        // Already conditional: the position joins its condition.
        const size_t at = text.Lower().find("if[") + 3;
        return text.Left(at) + condition + " AND " + text.Mid(at);
    }
    // Rows of other positions give 0 to a sum and nothing (NULL) to every
    // other aggregate, which would count or average a 0 as a value.
    const wxString otherwise = function.Lower() == "sum" ? "0" : "NULL";
    wxString form = function + "(if[" + condition + ", (" + argument;
    const size_t last = form.rfind(')');
    return form.Left(last) + "), " + otherwise + "]" + form.Mid(last);
}

} // namespace

wxString StatManager::makeStatPositional(const wxString& section, const wxString& stat, position_type_e position)
{
    st_stat original;
    {
        wxMutexLocker lock(m_lock);
        st_stat* found = getStat(section, stat);
        if (!found)
            return wxString();
        original = *found;
    }
    if (position < position_blinds || position > position_late) {
        logMessage("StatManager (Error)", "Invalid Position - " + section + " - " + stat + " - " +
                                              wxString::Format("Pos: %d", int(position)));
        return original.name;
    }
    const Position& p = kPositions[position - 1];
    const wxString name = "_POS:" + stat + ":" + p.suffix;
    const wxString word = p.word;
    if (getStat(section, name))
        return name;
    const wxString condition = wxString("(lookup_positions.flg_") + p.flag + "=true)";

    Array<wxString> tokens = prvTokenizeExpression(expandColumnExpr(section, original.value, true, false), true);
    wxString value;
    for (int i = 0; i < tokens.getSize(); ++i) {
        const wxString token = tokens.access(i);
        const wxString form = conditionalForm(expandColumnExpr(section, token, false, false), condition);
        if (form.empty()) {
            value += token;
            continue;
        }
        const wxString column = "_pos_" + token + "_" + word.Lower();
        st_column source;
        bool hasSource = false;
        {
            wxMutexLocker lock(m_lock);
            if (st_column* c = getColumn(section, token)) {
                source = *c;
                hasSource = true;
            }
            hasSource = hasSource && !getColumn(section, column);
        }
        if (hasSource)
            addColumn(section, column, form, source.groupBy, source.summary,
                      source.description + " (" + word + ")", false, false);
        value += column;
    }

    const wxString format =
        original.value.empty() ? original.format : wxReplace(original.format, original.value, value);
    addStat(section, name, original.description + " (" + word + ")", original.title + " (" + word + ")", value,
            format, wxString(), original.width, original.align, false, true);
    return name;
}
