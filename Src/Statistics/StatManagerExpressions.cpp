// Expression analysis of the definitions: the tokenizer, the statistics,
// variables and columns behind an expression, and the expansion of
// statistic and column references into expression or SQL text.
//
// Definitions may refer to one another in a cycle (an imported file can hold
// a column or statistic that names itself). Every walk keeps the names it is
// inside of on a path and does not enter a name again that is on it: lists
// then simply stop, and an SQL expansion that meets a cycle becomes "()" so
// that the statement fails visibly instead of recursing without end.
#include "Statistics/StatManager.h"
#include "Statistics/StatManagerInternal.h"

#include "Foundation/DateUtil.h"
#include "Foundation/StringTokenizer.h"
#include "Foundation/TextUtil.h"

using namespace statstore;

namespace {

// Each of these comes back as a token of its own, so joining the tokens again gives the text that
// was split. Quotes and "#" are not in the list because the tokenizer handles them as containers,
// and a name holding a listed character outside a container is cut at it.
const wxString s_delimiters = "[](), +-*/=<>";
// Stands in for the first "#" of a doubled "##" while an expression is split.
const wxString s_doubleMarker = "__dbllbsrep__";

// Both tokenizers are built once, on first use, and shared by every later call. With statRefs,
// "#...#" is kept as one token, marks included, so a statistic name may hold spaces or operators.
// Without it, "#a b#" is split at the space like other text.
const StringTokenizer& tokenizer(bool statRefs)
{
    static const StringTokenizer* withRefs = [] {
        StringTokenizer* t = new StringTokenizer;
        t->addContainer("\"", "\"", StringTokenizer::LITERAL);
        t->addContainer("'", "'", StringTokenizer::LITERAL);
        t->addContainer("#", "#", StringTokenizer::LITERAL);
        return t;
    }();
    static const StringTokenizer* plain = [] {
        StringTokenizer* t = new StringTokenizer;
        t->addContainer("\"", "\"", StringTokenizer::LITERAL);
        t->addContainer("'", "'", StringTokenizer::LITERAL);
        return t;
    }();
    return statRefs ? *withRefs : *plain;
}

// Only the first character is tested, so a lone "#" also counts as a reference; refName then gives
// an empty name for it.
bool isStatRef(const wxString& token)
{
    return !token.empty() && token[0] == '#';
}

// The statistic a reference token names: the token without its first and
// last character.
wxString refName(const wxString& token)
{
    return token.length() >= 2 ? token.Mid(1, token.length() - 2) : wxString();
}

bool onPath(const Array<wxString>& path, const wxString& key)
{
    return wxFindStringInArray(key, path) >= 0;
}

void popPath(Array<wxString>& path)
{
    path.remove(path.getSize() - 1);
}

// Path entries of statistics carry their "#" so that they never equal a
// column's name.
wxString statKey(const wxString& name)
{
    return "#" + name;
}

// Whether the text is one bracketed group: its first "(" is closed by its
// last character. "(a) + (b)" begins and ends with a bracket but is two
// groups. Brackets inside quoted texts ('...' or "...") do not count.
bool enclosedInBrackets(const wxString& text)
{
    // Both ends must be brackets before the scan is worth doing. From here on the text starts with
    // "(", so depth is at least 1 until the group closes and never goes negative.
    if (!text.StartsWith("(") || !text.EndsWith(")"))
        return false;
    int depth = 0;
    wxUniChar quote = 0;
    size_t at = 0;
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it, ++at) {
        const wxUniChar c = *it;
        if (quote != 0) {
            if (c == quote)
                quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')' && --depth == 0) {
            // The first return to depth zero decides. In "(a) + (b)" that is at position 2, and 2
            // + 1 is not the length 9, so the answer is false; in "(a + b)" it is at position 6 of
            // 7 characters, so it is true.
            return at + 1 == text.length();
        }
    }
    // Reached when the first bracket is never closed, as in "((a)", or when the final ")" lies
    // inside a quoted text.
    return false;
}

// Selects the walk that statNames runs. It travels as a plain int, and statNames treats whatever
// is not one of the first two as columns.
enum NameKind
{
    kindStats,
    kindVariables,
    kindColumns
};

} // namespace

// ---------------------------------------------------------------------------
// Tokens, placeholders and table classes
// ---------------------------------------------------------------------------

Array<wxString> prvTokenizeExpression(const wxString& expression, bool statRefs)
{
    // Lets a statistic name end in "#". "#Hands##" becomes "#Hands__dbllbsrep__#", which is one
    // container, and turns back into the token "#Hands##", whose refName is "Hands#". Unmarked,
    // the second "#" would close the reference too early.
    bool doubled = statRefs && expression.Contains("##");
    wxString text = doubled ? wxReplace(expression, "##", s_doubleMarker + "#") : expression;
    Array<wxString> tokens = tokenizer(statRefs).tokenize(text, s_delimiters, StringTokenizer::RETURN_DELIMITERS);
    if (doubled)
        for (int i = 0; i < tokens.getSize(); ++i)
            tokens.access(i) = wxReplace(tokens.access(i), s_doubleMarker, "#");
    return tokens;
}

// Tokens that can name nothing and are copied or skipped unseen. "/" has to stay out of this list:
// expandColumns tests prvIgnore first and would otherwise never reach its rewriting of the
// division. Round brackets are not listed either and simply go through the name lookups.
bool prvIgnore(const wxString& token)
{
    if (token.length() != 1)
        return false;
    switch (static_cast<wxChar>(token[0].GetValue())) {
    case ' ': case ',': case '[': case ']': case '+': case '-': case '*': case '=': case '<': case '>':
        return true;
    default:
        return false;
    }
}

// A fixed value in the form of the given type. Both integer types share "0", and a type without a
// case of its own gets an empty string token.
QE_Token prvGetEmptyVariable(Query::valtype_e type)
{
    switch (type) {
    case Query::valtype_int:
    case Query::valtype_bigint:
        return QE_Token("0", QE_Token::type_integer);
    case Query::valtype_float:
        return QE_Token(0.0);
    case Query::valtype_bool:
        return QE_Token("true", QE_Token::type_bool);
    case Query::valtype_date:
        // A fixed date, so that a check gives the same answer every time.
        return QE_Token(wxFormatDateTime(wxDateTime(1, wxDateTime::Jan, 2000), wxString()), QE_Token::type_string);
    default:
        return QE_Token(wxString(), QE_Token::type_string);
    }
}

// The match is on the ending, so "holdem_hand_summary" and "tourney_holdem_hand_summary" are both
// class 4. Tables with another ending fall into class 5 and sort last.
int prvTableClass(const wxString& table)
{
    if (table.EndsWith("_hand_player_statistics"))
        return 1;
    if (table.EndsWith("_hand_player_detail"))
        return 2;
    if (table.EndsWith("_hand_player_combinations"))
        return 3;
    if (table.EndsWith("_hand_summary"))
        return 4;
    return 5;
}

// Comparison callback for sorting wxString elements by class. The classes run from 1 to 5, so the
// subtraction cannot overflow; two tables of one class compare equal, so their order among
// themselves is not fixed here.
int prvCompareTables(void const* a, void const* b)
{
    return prvTableClass(*static_cast<const wxString*>(a)) - prvTableClass(*static_cast<const wxString*>(b));
}

// ---------------------------------------------------------------------------
// Walks (the lock is held by the public operations below)
// ---------------------------------------------------------------------------

void StatManager::extractStatsInto(const wxString& section, const wxString& expression, Array<wxString>& list)
{
    // Lists the referenced statistics depth first, each before the ones it refers to, and follows
    // references in values, formats and colour conditions. A reference to a statistic that is not
    // in the stores is left out.
    Array<wxString> tokens = prvTokenizeExpression(expression, true);
    for (int i = 0; i < tokens.getSize(); ++i) {
        const wxString& token = tokens.access(i);
        if (prvIgnore(token) || !isStatRef(token))
            continue;
        wxString name = refName(token);
        st_stat* stat = findStat(Stores{m_sections, m_customSections}, section, name);
        // The list doubles as the set of statistics already walked.
        if (!stat || onPath(list, name))
            continue;
        // Must come before the recursion: with a = "#b#" and b = "#a#", the walk of b finds a
        // already listed and stops.
        list.append(name);
        wxString value = stat->value;
        wxString format = stat->format;
        Array<st_color> colors = stat->colors;
        extractStatsInto(section, value, list);
        extractStatsInto(section, format, list);
        for (int c = 0; c < colors.getSize(); ++c)
            extractStatsInto(section, colors.access(c).condition, list);
    }
}

void StatManager::extractVariablesInto(const wxString& section, const wxString& expression, Array<wxString>& list,
                                       Array<wxString>& path)
{
    // Split without statistic references, so this walk never enters another statistic;
    // collectItems visits those one by one to gather their variables.
    Array<wxString> tokens = prvTokenizeExpression(expression, false);
    for (int i = 0; i < tokens.getSize(); ++i) {
        const wxString& token = tokens.access(i);
        if (prvIgnore(token))
            continue;
        st_variable* variable = findVariable(Stores{m_sections, m_customSections}, section, token);
        if (!variable)
            continue;
        // Added before the path test, so a name is listed as often as it is met: v = "w + w" gives
        // v, w, w. The path only prevents entering a variable again, and callers that need unique
        // names remove duplicates themselves.
        list.append(token);
        if (onPath(path, token))
            continue;
        wxString inner = variable->expression;
        path.append(token);
        extractVariablesInto(section, inner, list, path);
        popPath(path);
    }
}

void StatManager::exprColumnsInto(const wxString& section, const wxString& expression, Array<wxString>& list,
                                  Array<wxString>& path)
{
    // Looks through statistics down to the columns they use, but lists a column without entering
    // its expression. extractColumnsInto is the walk that also goes into columns.
    Array<wxString> tokens = prvTokenizeExpression(expression, true);
    for (int i = 0; i < tokens.getSize(); ++i) {
        const wxString& token = tokens.access(i);
        if (prvIgnore(token))
            continue;
        if (isStatRef(token)) {
            wxString name = refName(token);
            if (onPath(path, statKey(name)))
                continue;
            st_stat* stat = findStat(Stores{m_sections, m_customSections}, section, name);
            wxString value = stat ? stat->value : wxString();
            path.append(statKey(name));
            exprColumnsInto(section, value, list, path);
            popPath(path);
        } else if (findColumn(Stores{m_sections, m_customSections}, section, token)) {
            list.append(token);
        }
    }
}

// Replaces statistic references by their values, at any depth; variables and columns pass through
// as written. The path holds plain names here, without the "#" of statKey, because expandStatRefs
// puts its owner on it in that form. A caller interested in cycles passes an empty string in
// cycle.
wxString StatManager::expandVariables(const wxString& section, const wxString& expression, Array<wxString>& path,
                                     wxString* cycle)
{
    Array<wxString> tokens = prvTokenizeExpression(expression, true);
    wxString out;
    for (int i = 0; i < tokens.getSize(); ++i) {
        const wxString& token = tokens.access(i);
        if (isStatRef(token)) {
            wxString name = refName(token);
            st_stat* stat = findStat(Stores{m_sections, m_customSections}, section, name);
            // Only the first cycle met is kept. With owner a, expression "#b#" and b = "#a#", the
            // walk of b meets a on the path and reports "a".
            if (stat && onPath(path, name) && cycle && cycle->empty())
                *cycle = name;
            // A reference to an unknown or empty statistic, or one being
            // expanded already, stays as written.
            if (stat && !stat->value.empty() && !onPath(path, name)) {
                wxString value = stat->value;
                path.append(name);
                wxString inner = expandVariables(section, value, path, cycle);
                popPath(path);
                // The value stands as one operand: "#a# * 2" with a = "x + y"
                // is "(x + y) * 2".
                inner.Trim(true).Trim(false);
                // Spaces are tokens too, so without the trimming a value of " x " would count as
                // three tokens and get needless brackets. A single name, number or quoted text
                // stays bare.
                if (prvTokenizeExpression(inner, false).getSize() > 1 && !enclosedInBrackets(inner))
                    inner = "(" + inner + ")";
                out += inner;
                continue;
            }
        }
        out += token;
    }
    return out;
}

// Produces SQL text: statistic references are replaced by their values and, unless keepColumns is
// set, columns by their expressions, each nested piece in brackets. Quoted texts are single tokens
// and are not searched for names or divisions.
wxString StatManager::expandColumns(const wxString& section, const wxString& expression, bool keepColumns,
                                    bool parenthesize, Array<wxString>& path)
{
    static const wxString empty = "()";
    Array<wxString> tokens = prvTokenizeExpression(expression, true);
    wxString out;
    for (int i = 0; i < tokens.getSize(); ++i) {
        const wxString& token = tokens.access(i);
        if (prvIgnore(token)) {
            out += token;
            continue;
        }
        wxString piece = token;
        if (isStatRef(token)) {
            wxString key = statKey(refName(token));
            if (onPath(path, key)) {
                piece = empty;
            } else {
                st_stat* stat = findStat(Stores{m_sections, m_customSections}, section, refName(token));
                // An unknown statistic is treated like one with an empty value: its expansion is
                // "()", the same result as for a cycle.
                wxString value = stat ? stat->value : wxString();
                path.append(key);
                piece = expandColumns(section, value, keepColumns, true, path);
                popPath(path);
            }
        } else if (token == "/") {
            // Forces a fractional result where SQL would divide integers: "a / b" becomes "a * 1.0
            // / b", so 1 and 4 give 0.25 instead of 0. Inserted pieces are not expanded a second
            // time, so each division gets the factor once; expanding a finished text again would
            // add another.
            piece = "* 1.0 /";
        } else if (!keepColumns) {
            if (st_column* column = findColumn(Stores{m_sections, m_customSections}, section, token)) {
                if (onPath(path, token)) {
                    piece = empty;
                } else {
                    wxString inner = column->expression;
                    path.append(token);
                    piece = expandColumns(section, inner, false, true, path);
                    popPath(path);
                }
            }
        }
        // One empty piece discards the whole expression, including what is already in out. Nested
        // calls always ask for brackets, so "()" climbs through every level, and the outermost
        // call returns "()" or, without parenthesize, an empty text. Brackets written in an
        // expression, as in "f()", arrive as two separate tokens and do not trigger this.
        if (piece == empty)
            return parenthesize ? empty : wxString();
        out += piece;
    }
    // "a + b" and "(a) + (b)" get an outer pair so that operators around the inserted piece cannot
    // split it; "(a + b)" is left as it is.
    if (parenthesize && !enclosedInBrackets(out))
        out = "(" + out + ")";
    return out;
}

// Lists columns at every depth, through statistics and through the expressions of other columns.
// As with variables, a repeated name is listed again but not entered while it is on the path: c =
// "c + d" gives c, c, d.
void StatManager::extractColumnsInto(const wxString& section, const wxString& expression, Array<wxString>& list,
                                     Array<wxString>& path)
{
    Array<wxString> tokens = prvTokenizeExpression(expression, true);
    for (int i = 0; i < tokens.getSize(); ++i) {
        const wxString& token = tokens.access(i);
        if (prvIgnore(token))
            continue;
        if (isStatRef(token)) {
            wxString key = statKey(refName(token));
            if (onPath(path, key))
                continue;
            st_stat* stat = findStat(Stores{m_sections, m_customSections}, section, refName(token));
            wxString value = stat ? stat->value : wxString();
            path.append(key);
            extractColumnsInto(section, value, list, path);
            popPath(path);
        } else if (st_column* column = findColumn(Stores{m_sections, m_customSections}, section, token)) {
            list.append(token);
            if (onPath(path, token))
                continue;
            wxString inner = column->expression;
            path.append(token);
            extractColumnsInto(section, inner, list, path);
            popPath(path);
        }
    }
}

// Runs one kind of walk over all the texts of a statistic that can hold names: value, both formats
// and the colour conditions. An unknown statistic gives an empty list. For kindStats the result
// can contain the statistic itself when others refer back to it.
Array<wxString> StatManager::statNames(const wxString& section, const wxString& stat, int kind)
{
    Array<wxString> result;
    st_stat* record = findStat(Stores{m_sections, m_customSections}, section, stat);
    if (!record)
        return result;
    Array<wxString> expressions;
    expressions.append(record->value);
    expressions.append(record->format);
    expressions.append(record->formatSummary);
    for (int i = 0; i < record->colors.getSize(); ++i)
        expressions.append(record->colors.access(i).condition);
    for (int i = 0; i < expressions.getSize(); ++i) {
        Array<wxString> names;
        Array<wxString> path;
        if (kind == kindStats)
            extractStatsInto(section, expressions.access(i), names);
        else if (kind == kindVariables)
            extractVariablesInto(section, expressions.access(i), names, path);
        else
            extractColumnsInto(section, expressions.access(i), names, path);
        result.append(names);
    }
    arrayRemoveDuplicates(result);
    return result;
}

// Appends to the three lists without checking for repeats, so the caller removes duplicates. The
// recursion is needed although statNames already lists indirect statistics: the variables come
// from a statistic's own texts only, so every referenced statistic has to be visited for its own.
void StatManager::collectItems(const wxString& section, const wxString& stat, Array<wxString>& stats,
                               Array<wxString>& columns, Array<wxString>& variables, Array<wxString>& path)
{
    Array<wxString> s = statNames(section, stat, kindStats);
    // Runs backwards so that a removal does not shift entries still to be looked at.
    for (int i = s.getSize() - 1; i >= 0; --i)
        if (s.access(i) == stat)
            s.remove(i);
    Array<wxString> v = statNames(section, stat, kindVariables);
    stats.append(s);
    columns.append(statNames(section, stat, kindColumns));
    variables.append(v);
    // getVariableColumns takes m_lock again while getItems already holds it, so this relies on the
    // mutex being recursive.
    for (int i = 0; i < v.getSize(); ++i)
        columns.append(getVariableColumns(section, v.access(i)));
    path.append(stat);
    // The path stops cycles only. A statistic reached by two routes is walked twice and adds its
    // names twice.
    for (int i = 0; i < s.getSize(); ++i)
        if (!onPath(path, s.access(i)))
            collectItems(section, s.access(i), stats, columns, variables, path);
    popPath(path);
}

// ---------------------------------------------------------------------------
// Public operations
// ---------------------------------------------------------------------------

Array<wxString> StatManager::extractStats(const wxString& section, const wxString& expression)
{
    wxMutexLocker lock(m_lock);
    Array<wxString> list;
    extractStatsInto(section, expression, list);
    return list;
}

Array<wxString> StatManager::extractVariables(const wxString& section, const wxString& expression)
{
    wxMutexLocker lock(m_lock);
    Array<wxString> list;
    Array<wxString> path;
    extractVariablesInto(section, expression, list, path);
    return list;
}

Array<wxString> StatManager::getStatStats(const wxString& section, const wxString& stat)
{
    wxMutexLocker lock(m_lock);
    return statNames(section, stat, kindStats);
}

Array<wxString> StatManager::getStatVariables(const wxString& section, const wxString& stat)
{
    wxMutexLocker lock(m_lock);
    return statNames(section, stat, kindVariables);
}

Array<wxString> StatManager::getStatColumns(const wxString& section, const wxString& stat)
{
    wxMutexLocker lock(m_lock);
    return statNames(section, stat, kindColumns);
}

// Variables named inside the expression are not entered, since the column walk looks up statistics
// and columns only. collectItems covers them by calling this for each variable that the variable
// walk listed.
Array<wxString> StatManager::getVariableColumns(const wxString& section, const wxString& variable)
{
    wxMutexLocker lock(m_lock);
    Array<wxString> list;
    Array<wxString> path;
    if (st_variable* v = findVariable(Stores{m_sections, m_customSections}, section, variable))
        extractColumnsInto(section, wxString(v->expression), list, path);
    return list;
}

Array<wxString> StatManager::getExprColumns(const wxString& section, const wxString& expression)
{
    wxMutexLocker lock(m_lock);
    Array<wxString> list;
    Array<wxString> path;
    exprColumnsInto(section, expression, list, path);
    return list;
}

// Passing no cycle string means a circular reference goes unreported and simply stays in the text
// as "#name#".
wxString StatManager::expandVariableExpr(const wxString& section, const wxString& expression)
{
    wxMutexLocker lock(m_lock);
    Array<wxString> path;
    return expandVariables(section, expression, path, nullptr);
}

// Like expandVariableExpr, but fails on a cycle. The output expanded is filled in either way, and
// on failure it still holds the unresolved reference.
bool StatManager::expandStatRefs(const wxString& section, const wxString& expression, const wxString& owner,
                                 wxString& expanded, wxString& error)
{
    wxMutexLocker lock(m_lock);
    Array<wxString> path;
    // With the owner on the path from the start, an expression that leads back to its own
    // statistic is found as a cycle. An empty owner leaves only cycles among the referenced
    // statistics to be found.
    if (!owner.empty())
        path.append(owner);
    wxString cycle;
    expanded = expandVariables(section, expression, path, &cycle);
    if (cycle.empty())
        return true;
    // The words of the editor's check (rebuildForCheck).
    error = "Statistic refers to itself: " + cycle;
    return false;
}

wxString StatManager::expandColumnExpr(const wxString& section, const wxString& expression, bool keepColumns,
                                       bool parenthesize)
{
    wxMutexLocker lock(m_lock);
    Array<wxString> path;
    return expandColumns(section, expression, keepColumns, parenthesize, path);
}

Array<wxString> StatManager::extractColumns(const wxString& section, const wxString& expression)
{
    wxMutexLocker lock(m_lock);
    Array<wxString> list;
    Array<wxString> path;
    extractColumnsInto(section, expression, list, path);
    return list;
}

// Adds to the caller's lists without clearing them, which exportReport uses to gather columns and
// variables over several statistics. The stats list is different: every entry equal to stat is
// removed at the end, even one present before the call, so exportReport passes a fresh list for it
// each time.
void StatManager::getItems(const wxString& section, const wxString& stat, Array<wxString>& stats,
                           Array<wxString>& columns, Array<wxString>& variables)
{
    wxMutexLocker lock(m_lock);
    Array<wxString> path;
    collectItems(section, stat, stats, columns, variables, path);
    // Statistics that refer back to this one (a cycle) name it too.
    for (int i = stats.getSize() - 1; i >= 0; --i)
        if (stats.access(i) == stat)
            stats.remove(i);
}
