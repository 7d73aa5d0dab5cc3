// Building a query: Query::parseXml reads one query XML document (its SQL,
// select columns, variables and grouping, then its display columns, graph
// and sub-query); Query::loadFromPlan builds the same structure from a
// report's query plan.

#include "Query/Query.h"
#include "Query/QueryManager.h"

#include "Foundation/Exception.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/TextUtil.h"
#include "Foundation/Xml.h"

namespace {

const wxString kPrefix = "Unable to load Query. Reason: ";
// A blank and a comma both separate the pieces of the grouping, size, position, sort and ignore
// lists.
const wxString kSeparators = " ,";

// Case does not matter: "Float" and "float" are the same. A missing or unknown word gives
// valtype_untyped, which is read as text and counted by default.
Query::valtype_e typeOfWord(const wxString& word)
{
    const wxString lower = word.Lower();
    if (lower == "string")
        return Query::valtype_string;
    if (lower == "int")
        return Query::valtype_int;
    if (lower == "bigint")
        return Query::valtype_bigint;
    if (lower == "float")
        return Query::valtype_float;
    if (lower == "bool")
        return Query::valtype_bool;
    if (lower == "date")
        return Query::valtype_date;
    return Query::valtype_untyped;
}

// Numbers are summed; texts, dates, booleans and untyped columns have no meaningful sum, so their
// rows are counted.
wxString defaultSummary(Query::valtype_e type)
{
    return type == Query::valtype_int || type == Query::valtype_bigint || type == Query::valtype_float ? "sum"
                                                                                                        : "count";
}

// Only the word "true" counts, in any case; "1", "yes" and a missing attribute are false.
bool isTrue(const wxString& text)
{
    return text.IsSameAs("true", false);
}

// The path must hold exactly one %d. XPath positions start at 1, so callers with a 0-based index
// pass i + 1.
wxString numbered(const wxString& path, int n)
{
    return wxString::Format(path, n);
}

// The query's text with line breaks and tabs made blanks and every pair of
// blanks made one, in one left-to-right pass (runs are halved).
wxString flattenRaw(const wxString& text)
{
    // Carriage returns are deleted instead of made blanks, so that a "\r\n" line end leaves one
    // blank and not two.
    wxString sql = wxReplace(text, "\r", "");
    sql = wxReplace(sql, "\n", " ");
    sql = wxReplace(sql, "\t", " ");
    return wxReplace(sql, "  ", " ");
}

} // namespace

// Fills the query from its XML text, in an order the steps depend on. The predicates come first,
// because columns register their variables there; select columns come before the variables that
// read them, and both before the grouping, which looks its names up among them. Display, graph and
// sub-query come last.
void Query::parseXml(wxString text)
{
    wxCriticalSectionLocker lock(m_lock);
    try {
        // Only the first 200 characters are searched, so the same words deeper inside a query do
        // not make it a report document.
        if (text.Left(200).Find("<report ") != wxNOT_FOUND)
            text = QueryManager::inst()->buildQuery(text);
        // QueryManager::loadQueries looks for this word in the error text to pass over such files
        // without logging them. Changing it here means changing it there.
        if (text.StartsWith("<displaydef"))
            throw Exception("DisplayDefinition");
        // Kept as text because parseSubQuery cuts the sub-query's XML out of it.
        m_definition = text;
        m_refusal.clear();

        XPathExpression xml;
        wxString error;
        if (!xml.load(text, error))
            throw Exception("Unable to load Query.  Reason: " + error);

        // Must be known before createPredicates, which makes the group predicate only for a
        // grouped query.
        const bool grouping = !xml.findValue("/query/sql/grouping/@value").empty();
        m_name = xml.findValue("/query/@id");
        createPredicates(grouping);

        parseSql(xml, grouping);
        parseVariables(xml, grouping);
        if (grouping)
            parseGrouping(xml);
        parseDisplay(xml);
        parseGraph(xml);
        parseSubQuery(xml);
    } catch (const std::exception& error) {
        throw Exception(kPrefix + errorText(error));
    } catch (...) {
        throw Exception(kPrefix + "Unknown exception occurred");
    }
}

// ---------------------------------------------------------------------------
// sql: statement, select columns, variables, grouping
// ---------------------------------------------------------------------------

void Query::parseSql(XPathExpression& xml, bool grouping)
{
    // A document either gives its whole statement as raw text, or lists the parts from which the
    // statement is put together here. In both forms the select elements describe the result
    // columns.
    const wxString raw = xml.findValue("/query/sql/raw");
    if (raw.empty()) {
        const Array<wxString> types = xml.findValues("/query/sql/select/@type");
        const Array<wxString> names = xml.findValues("/query/sql/select/@name");
        const Array<wxString> sqls = xml.findValues("/query/sql/select/@sql");
        const Array<wxString> refs = xml.findValues("/query/sql/from/@ref");
        const Array<wxString> froms = xml.findValues("/query/sql/from/@name");
        const Array<wxString> joins1 = xml.findValues("/query/sql/join/@table1");
        const Array<wxString> joins2 = xml.findValues("/query/sql/join/@table2");
        const Array<wxString> wheres = xml.findValues("/query/sql/where/@value");
        const Array<wxString> orders = xml.findValues("/query/sql/order/@by");
        const Array<wxString> groups = xml.findValues("/query/sql/group/@by");

        // The lists are paired by position. An attribute missing from one element would make its
        // list shorter and shift the pairs, so unequal lengths are refused.
        if (types.getSize() != names.getSize() || names.getSize() != sqls.getSize() || types.getSize() == 0)
            throw Exception("Unable to load query file. SQL 'select' information is incomplete.");
        if (refs.getSize() != froms.getSize() || refs.getSize() == 0)
            throw Exception("Unable to load query file. SQL 'from' information is incomplete.");
        if (joins1.getSize() != joins2.getSize())
            throw Exception("Unable to load query file. SQL 'join' information is incomplete.");

        wxString sql = "SELECT ";
        for (int i = 0; i < types.getSize(); ++i) {
            // sql="count(*)" with name="n" gives "count(*)  as n". The column is registered in the
            // same pass, which keeps m_selects in the order of the statement.
            sql += sqls.access(i) + "  as " + names.access(i) + (i + 1 < types.getSize() ? ", " : " ");
            parseSelect(xml, i + 1, types.access(i), names.access(i), grouping, false);
        }
        sql += "FROM ";
        // The table comes first and its alias second: name="player" with ref="p" gives "player p".
        for (int i = 0; i < froms.getSize(); ++i)
            sql += froms.access(i) + " " + refs.access(i) + (i + 1 < froms.getSize() ? ", " : " ");
        if (joins1.getSize() > 0 || wheres.getSize() > 0)
            sql += "WHERE ";
        // Each condition is written with a leading AND, so joins and filters need not know which
        // comes first. The replacement below removes the first one: "WHERE AND (a = b)" becomes
        // "WHERE  (a = b)".
        for (int i = 0; i < joins1.getSize(); ++i)
            sql += "AND (" + joins1.access(i) + " = " + joins2.access(i) + ") ";
        for (int i = 0; i < wheres.getSize(); ++i)
            sql += "AND (" + wheres.access(i) + ") ";
        sql = wxReplace(sql, "WHERE AND", "WHERE ");
        // SQL wants GROUP BY ahead of ORDER BY, whatever the order of the elements in the
        // document.
        if (groups.getSize() > 0) {
            sql += "GROUP BY ";
            for (int i = 0; i < groups.getSize(); ++i)
                sql += groups.access(i) + (i + 1 < groups.getSize() ? ", " : " ");
        }
        if (orders.getSize() > 0) {
            sql += "ORDER BY ";
            for (int i = 0; i < orders.getSize(); ++i)
                sql += orders.access(i) + (i + 1 < orders.getSize() ? ", " : " ");
        }
        m_sql = sql;
    } else {
        const Array<wxString> types = xml.findValues("/query/sql/select/@type");
        const Array<wxString> names = xml.findValues("/query/sql/select/@name");
        // Pairing types with names by position needs both on every select.
        if (types.getSize() != names.getSize())
            throw Exception("Unable to load query file. SQL 'select' information is incomplete.");
        // The raw statement is not compared with the select elements. They must be listed in the
        // order of its columns, because rows are read by position.
        for (int i = 0; i < types.getSize(); ++i)
            parseSelect(xml, i + 1, types.access(i), names.access(i), grouping, true);
        m_sql = flattenRaw(raw);
    }
    wxString cache = xml.findValue("/query/sql/cache");
    m_cacheSql = cache.Trim(true).Trim(false);
}

// Registers one result column. The variable made here is held by the column and by the predicate,
// so setting it for a row is what makes the name readable in expressions. n is the element's
// 1-based position.
void Query::parseSelect(XPathExpression& xml, int n, const wxString& type, const wxString& name, bool grouping,
                        bool raw)
{
    resultset_info column;
    column.name = name;
    column.type = typeOfWord(type);
    column.variable = new QE_FunctionVariable(name);
    m_predicate->addFunction(column.variable);
    // The summary is optional, so it is asked for by position. A list of the summaries present
    // could not be matched to their columns.
    const wxString summary = xml.findValue(numbered("/query/sql/select[%d]/@summary", n));
    // The second argument records whether the document named the summary itself or the default for
    // the type was used.
    column.setSummary(summary.empty() ? defaultSummary(column.type) : summary, !summary.empty());
    m_selects.append(column);

    if (grouping) {
        // The twin gathers the rows of a group. It has a variable of its own, registered with the
        // group predicate, so that reading rows does not overwrite the delivered values that the
        // display expressions see.
        resultset_info twin = column;
        twin.variable = new QE_FunctionVariable(name);
        m_groupPredicate->addFunction(twin.variable);
        // groupsummary is read for raw statements only; for an assembled statement the twin keeps
        // the column's own summary.
        if (raw) {
            const wxString groupSummary = xml.findValue(numbered("/query/sql/select[%d]/@groupsummary", n));
            if (!groupSummary.empty())
                twin.setSummary(groupSummary);
        }
        // Appended together with the column, so both lists share their indexes; setGrouping and
        // nextGrouped rely on that.
        m_groupSelects.append(twin);
    }
}

// Variables are columns computed from expressions instead of read from the result set. Their order
// in the document is the order of evaluation for each row.
void Query::parseVariables(XPathExpression& xml, bool grouping)
{
    const Array<wxString> types = xml.findValues("/query/sql/variable/@type");
    const Array<wxString> names = xml.findValues("/query/sql/variable/@name");
    const Array<wxString> values = xml.findValues("/query/sql/variable/@value");
    if (types.getSize() != names.getSize() || names.getSize() != values.getSize())
        throw Exception("Unable to load query file. SQL 'variable' information is incomplete.");

    for (int i = 0; i < types.getSize(); ++i) {
        resultset_info variable;
        variable.name = names.access(i);
        variable.type = typeOfWord(types.access(i));
        variable.expression = values.access(i);
        // Registered before its expression is parsed: the expression may use
        // the variable itself and every earlier one.
        variable.variable = new QE_FunctionVariable(variable.name);
        m_predicate->addFunction(variable.variable);
        const wxString summary = xml.findValue(numbered("/query/sql/variable[%d]/@summary", i + 1));
        variable.setSummary(summary.empty() ? defaultSummary(variable.type) : summary, !summary.empty());
        variable.tokens = m_predicate->parsePredicate(variable.expression, false);
        m_variables.append(variable);

        if (grouping) {
            // The twin takes over the tokens parsed with m_predicate although m_groupPredicate
            // evaluates them, so names must be registered alike in both.
            resultset_info twin = variable;
            const wxString groupSummary = xml.findValue(numbered("/query/sql/variable[%d]/@groupsummary", i + 1));
            if (!groupSummary.empty())
                twin.setSummary(groupSummary);
            twin.variable = new QE_FunctionVariable(twin.name);
            m_groupPredicate->addFunction(twin.variable);
            m_groupVariables.append(twin);
        }
    }
}

void Query::parseGrouping(XPathExpression& xml)
{
    // Runs before the loop so that the range entry it may add comes first in m_groups, where
    // joinDateRange looks for it.
    setGrouping(xml.findValue("/query/sql/grouping/@value"));
    for (int n = 1;; ++n) {
        const wxString path = numbered("/query/sql/grouping/group[%d]", n);
        group_info range;
        range.value = xml.findValue(path + "/@value");
        // The first group without a value ends the list; groups after it are not read.
        if (range.value.empty())
            break;
        range.min = xml.findValue(path + "/@min");
        range.max = xml.findValue(path + "/@max");
        m_groups.append(range);
    }
}

// Must run before any column is registered. row_count is one shared variable in both predicates,
// so that setRowCount serves them together.
void Query::createPredicates(bool grouping)
{
    m_predicate = new QE_Predicate(this);
    if (grouping)
        m_groupPredicate = new QE_Predicate(this);
    m_rowCountVariable = new QE_FunctionVariable("row_count");
    m_predicate->addFunction(m_rowCountVariable);
    if (grouping)
        m_groupPredicate->addFunction(m_rowCountVariable);
}

// Splits the grouping into names and finds their columns. The select columns and variables must be
// complete by then, since types and positions are looked up among them. A comma marks a range such
// as "start, end"; names parted only by blanks add no range entry.
void Query::setGrouping(const wxString& grouping)
{
    m_grouping = grouping;
    m_groupingNames = wxTokenize(m_grouping, kSeparators, false);

    wxString key;
    if (m_grouping.find(',') != wxString::npos) {
        const Array<wxString>& pieces = m_groupingNames;
        if (pieces.getSize() > 0)
            key = pieces.access(0);
        // Its min and max are left empty; joinDateRange takes that as the sign that no row has
        // been placed yet and fills them from the first one.
        group_info range;
        range.value = "grprng";
        m_groups.append(range);
        // Within a group the start column takes the earliest value and the end column the latest:
        // rows from 20:00 to 21:00 and 21:10 to 22:00 show 20:00 and 22:00. Over all groups both
        // simply carry the last group's value.
        if (pieces.getSize() == 2) {
            for (int i = 0; i < m_selects.getSize(); ++i) {
                resultset_info& column = m_selects.access(i);
                if (column.name == pieces.access(0)) {
                    column.setSummary("copy");
                    m_groupSelects.access(i).setSummary("min");
                } else if (column.name == pieces.access(1)) {
                    column.setSummary("copy");
                    m_groupSelects.access(i).setSummary("max");
                }
            }
        }
    }

    bool typed = false;
    // The first name decides the type of the grouping, and nextGrouped forms ranges only when it
    // is a date. Select columns take precedence over variables of the same name.
    for (int i = 0; i < m_selects.getSize() && !typed; ++i)
        if (m_selects.access(i).name == key) {
            m_groupingType = m_selects.access(i).type;
            typed = true;
        }
    for (int i = 0; i < m_variables.getSize() && !typed; ++i)
        if (m_variables.access(i).name == key) {
            m_groupingType = m_variables.access(i).type;
            typed = true;
        }

    // Where each grouping name is read from: the first select column of
    // that name (-1: none, the key value stays empty).
    for (int g = 0; g < m_groupingNames.getSize(); ++g) {
        // One entry is appended for each name, found or not, so the positions in m_groupingColumns
        // match those in m_groupingNames.
        int found = -1;
        for (int i = 0; i < m_selects.getSize() && found < 0; ++i)
            if (m_selects.access(i).name == m_groupingNames.access(g))
                found = i;
        m_groupingColumns.append(found);
    }
}

// ---------------------------------------------------------------------------
// display, graph, sub-query
// ---------------------------------------------------------------------------

void Query::parseDisplay(XPathExpression& xml)
{
    // Reads the display options first, then each column, then the options that refer to the
    // columns.
    m_hasSummary = isTrue(xml.findValue("/query/display/@hassummary"));
    m_summaryWeight = xml.findValue("/query/display/@summaryweight");
    m_filterSubQuery = isTrue(xml.findValue("/query/sql/@filtersubquery"));
    m_hud = isTrue(xml.findValue("/query/display/@hud"));
    // The flag makes next add this column's values to the divisor used for averages. Case is
    // ignored in the name.
    if (!m_summaryWeight.empty())
        for (int i = 0; i < m_selects.getSize(); ++i)
            m_selects.access(i).weight = m_selects.access(i).name.IsSameAs(m_summaryWeight, false);

    const Array<wxString> titles = xml.findValues("/query/display/column/@title");
    // n is the XPath position and starts at 1, while the list of titles starts at 0.
    for (int n = 1; n <= titles.getSize(); ++n) {
        const wxString prefix = numbered("/query/display/column[%d]", n);
        display_info column;
        column.title = titles.access(n - 1);
        column.detail = xml.findValue(prefix + "/@detail");
        const wxString visible = xml.findValue(prefix + "/@visible");
        const wxString width = xml.findValue(prefix + "/@width");
        const wxString align = xml.findValue(prefix + "/@align");
        column.value = xml.findValue(prefix + "/@value");
        column.format = xml.findValue(prefix + "/@format");
        column.summaryFormat = xml.findValue(prefix + "/@summaryformat");
        // Has to be noted before the defaults are filled in. Afterwards a given summary format
        // looks the same as an inherited one, and finishDisplayColumn needs the difference.
        column.summaryFormatGiven = !column.summaryFormat.empty();
        const Array<wxString> labelPos = wxTokenize(xml.findValue(prefix + "/@labelpos"), kSeparators, false);
        const Array<wxString> valuePos = wxTokenize(xml.findValue(prefix + "/@valuepos"), kSeparators, false);

        // The defaults form a chain: the format falls back to the value and the summary format to
        // the format, so a column with only a value uses it for all three.
        if (column.format.empty())
            column.format = column.value;
        if (column.summaryFormat.empty())
            column.summaryFormat = column.format;
        // A column is shown when the attribute is missing, but hidden by any text other than
        // "true".
        column.visible = visible.empty() || isTrue(visible);
        // A width that is not a plain signed number, such as "120px", gives -1.
        column.width = vlxIsSignedDigits(width) ? wxGetAsInt(width, 10, 0) : -1;
        column.align = align.empty() ? wxString("right") : align;
        // The positions are taken together or not at all; if either pair is incomplete, the
        // coordinates keep their initial values.
        if (labelPos.getSize() == 2 && valuePos.getSize() == 2) {
            column.labelX = wxGetAsInt(labelPos.access(0), 10, 0);
            column.labelY = wxGetAsInt(labelPos.access(1), 10, 0);
            column.valueX = wxGetAsInt(valuePos.access(0), 10, 0);
            column.valueY = wxGetAsInt(valuePos.access(1), 10, 0);
        }
        // The column is finished before it is appended, so the stored copy already holds its
        // parsed tokens.
        finishDisplayColumn(column);
        m_displays.append(column);
    }

    // Called after the loop because the ignored titles are looked up among the finished columns.
    // For averagesummary only the first letter counts, so "t" and "True" both switch it on.
    setDisplayOptions(xml.findValue("/query/display/@sortstats"),
                      wxString(xml.findValue("/query/display/@averagesummary")).Left(1).IsSameAs("t", false),
                      xml.findValue("/query/display/@averagesummaryignore"), xml.findValue("/query/display/@rowcolor"));

    const Array<wxString> size = wxTokenize(xml.findValue("/query/display/@size"), kSeparators, false);
    if (size.getSize() == 2) {
        m_displayWidth = wxGetAsInt(size.access(0), 10, 0);
        m_displayHeight = wxGetAsInt(size.access(1), 10, 0);
    }
}

// Parses an expression, or takes its tokens from an earlier query built from the same plan. With
// m_parsedInto set, each result is recorded in order; with m_parsedFrom set, the records are
// replayed in that order. With neither, it simply parses.
Array<QE_Token> Query::parseExpression(const wxString& text)
{
    // How a text is parsed can depend on the functions registered so far, so their number is
    // stored with the text and both must agree before tokens are reused.
    const int functions = m_predicate->getFunctionCount();
    if (m_parsedFrom) {
        const std::vector<parsed_plan::entry>& entries = m_parsedFrom->entries;
        if (m_parsedNext < entries.size() && entries[m_parsedNext].functions == functions &&
            entries[m_parsedNext].text == text) {
            const parsed_plan::entry& entry = entries[m_parsedNext++];
            // The cursor moves on even for an expression that failed before; that one is parsed
            // anew, so that this query reports the failure too.
            return entry.parsed ? entry.tokens : m_predicate->parsePredicate(text, false);
        }
        // This query reads otherwise than the one that filled the plan.
        m_parsedFrom = nullptr;
    }
    if (!m_parsedInto)
        return m_predicate->parsePredicate(text, false);
    parsed_plan::entry entry;
    entry.text = text;
    entry.functions = functions;
    try {
        entry.tokens = m_predicate->parsePredicate(text, true);
        entry.parsed = true;
    } catch (const std::exception&) {
        // Parsed again to log the failure and show it, as every query does.
        entry.tokens = m_predicate->parsePredicate(text, false);
    }
    // Failures are recorded as well. Leaving one out would shift the records behind it and end the
    // replay at that point.
    m_parsedInto->entries.push_back(entry);
    return entry.tokens;
}

// Whether the expression reads a select column or variable without a total.
bool Query::namesColumnWithoutTotal(const Array<QE_Token>& tokens)
{
    for (int i = 0; i < tokens.getSize(); ++i) {
        const QE_Token& token = tokens.access(i);
        if (token.getType() != QE_Token::type_function)
            continue;
        // The function the name stands for: the first holder of the name.
        const QE_Function* function = m_predicate->getFunction(token.getValue());
        // Columns are compared by their variable object and not by name, so a second column of the
        // same name is not mistaken for the one the expression reads.
        for (const Array<resultset_info>* list : {&m_selects, &m_variables})
            for (int k = 0; k < list->getSize(); ++k)
                if (list->access(k).noTotal && list->access(k).variable.get() == function)
                    return true;
    }
    return false;
}

// Turns a column's texts into tokens and formats. value, format and summaryFormat must hold their
// final texts, defaults included. The order of the parseExpression calls is part of the recorded
// plan, so it has to be the same for each query that replays it.
void Query::finishDisplayColumn(display_info& column)
{
    column.valueTokens = parseExpression(column.value);
    // A total row has nothing to show for a key of the rows (a player, a
    // site, a date) or for a text column's row count: its cell is blank
    // unless the column says what its summary shows.
    column.summaryBlank = !column.summaryFormatGiven && namesColumnWithoutTotal(column.valueTokens);
    // A leading "/" marks a number format: "/0.00" is used as "0.00" and not parsed as an
    // expression, so formatTokens stays unset.
    if (column.format.StartsWith("/"))
        column.numberFormat = QueryNumberFormat(column.format.Mid(1));
    else
        column.formatTokens = parseExpression(column.format);
    if (column.summaryFormat.StartsWith("/"))
        column.summaryNumberFormat = QueryNumberFormat(column.summaryFormat.Mid(1));
    else
        column.summaryFormatTokens = parseExpression(column.summaryFormat);

    // A percentage "( numerator / denominator ) * 100": the two parts
    // show the counts behind the percentage in the tooltip. Only a value
    // that is one parenthesised fraction times 100 is split: the opening
    // parenthesis must close just before " * 100", so a difference of two
    // percentages such as "( a / b ) * 100 - ( c / b ) * 100" stays whole.
    wxString value = column.value;
    value.Trim(true).Trim(false);
    const wxString tail = ") * 100";
    if (value.length() > tail.length() && value.StartsWith("(") && value.EndsWith(tail)) {
        // For "( a / b ) * 100" the text has 15 characters and the tail 7, so the 7 characters " a
        // / b " remain. The slash at index 3 splits them into " a " and " b ".
        const wxString inner = value.Mid(1, value.length() - 1 - tail.length());
        // In the difference of two percentages the first closing parenthesis takes the depth to
        // -1, which ends the loop and fails the test below. A slash inside nested parentheses is
        // passed over: "( (a / b) / c ) * 100" is split at the second one.
        int depth = 0;
        size_t slash = wxString::npos;
        for (size_t i = 0; i < inner.length() && depth >= 0; ++i) {
            const wxUniChar c = inner[i];
            if (c == '(')
                ++depth;
            else if (c == ')')
                --depth;
            else if (c == '/' && depth == 0 && slash == wxString::npos)
                slash = i;
        }
        if (depth == 0 && slash != wxString::npos) {
            column.percentNumTokens = parseExpression(inner.Left(slash));
            column.percentDenTokens = parseExpression(inner.Mid(slash + 1));
        }
    }
}

// Applies the options that concern the display as a whole. m_displays must be filled already, or
// no title in the ignore list would be found.
void Query::setDisplayOptions(const wxString& sortStats, bool averageSummary, const wxString& averageIgnore,
                              const wxString& rowColor)
{
    const Array<wxString> sorts = wxTokenize(sortStats, kSeparators, false);
    for (int i = 0; i < sorts.getSize(); ++i) {
        const wxString& piece = sorts.access(i);
        // "2:asc" gives column 2 ascending and "3:desc" column 3 descending. Without a colon the
        // column is 0. Both lists grow together, so one index serves both.
        const int colon = piece.Find(':');
        m_sortColumns.append(colon == wxNOT_FOUND ? 0 : wxGetAsInt(piece.Left(colon), 10, 0));
        m_sortAscending.append(piece.EndsWith("asc"));
    }

    if (averageSummary) {
        m_summaryAverage = true;
        const Array<wxString> ignored = wxTokenize(averageIgnore, kSeparators, false);
        for (int i = 0; i < ignored.getSize(); ++i)
            for (int c = 0; c < m_displays.getSize(); ++c)
                if (m_displays.access(c).title == ignored.access(i)) {
                    // Stored in place of the running total; evaluateDisplay recognises the text
                    // and adds nothing to this column. Only the first column with the title is
                    // marked.
                    m_displays.access(c).average = QE_Token("IGNORE", QE_Token::type_string);
                    break;
                }
    }

    if (!rowColor.empty())
        m_rowColorTokens = parseExpression(rowColor);
}

// Reads the axis settings and the series. A document without a graph leaves m_graphs empty, and
// evaluateDisplay then has no series to work out.
void Query::parseGraph(XPathExpression& xml)
{
    m_graphTitle = xml.findValue("/query/graph/@title");
    m_graphYTitle = xml.findValue("/query/graph/yaxis/@title");
    m_graphYFormat = xml.findValue("/query/graph/yaxis/@format");
    m_graphYMax = wxGetAsInt(xml.findValue("/query/graph/yaxis/@max"), 10, 0);
    m_graphYMin = wxGetAsInt(xml.findValue("/query/graph/yaxis/@min"), 10, 0);
    m_graphXTitle = xml.findValue("/query/graph/xaxis/@title");

    const Array<wxString> displays = xml.findValues("/query/graph/datapoint/@display");
    const Array<wxString> values = xml.findValues("/query/graph/datapoint/@value");
    // Display and value expressions are paired by position, so each data point must have both.
    if (displays.getSize() != values.getSize())
        throw Exception("Unable to load query file. Graph data points information is incomplete.");
    for (int i = 0; i < displays.getSize(); ++i) {
        graph_info series;
        // The title may be missing, so it is read by position instead of from a list.
        series.title = xml.findValue(numbered("/query/graph/datapoint[%d]/@title", i + 1));
        series.display = displays.access(i);
        series.value = values.access(i);
        series.displayTokens = m_predicate->parsePredicate(series.display, false);
        series.valueTokens = m_predicate->parsePredicate(series.value, false);
        m_graphs.append(series);
    }
}

// Builds the nested query as a Query of its own, which parses any sub-query inside it in the same
// way.
void Query::parseSubQuery(XPathExpression& xml)
{
    if (xml.findValue("/query/subquery/sql/select/@type").empty())
        return;
    const wxString open = "<subquery>";
    // The first opening tag is matched with the last closing tag, so in
    // "<subquery>A<subquery>B</subquery></subquery>" the inner pair stays within the text passed
    // on. This is a text search: apart from case, the tags must be written exactly so, without
    // attributes or blanks.
    const int start = wxFindIgnoreCase(m_definition, open);
    const int end = wxFindReverseIgnoreCase(m_definition, "</subquery>");
    if (start == -1 || end == -1 || end < start + int(open.length()))
        throw Exception("Unable to load query file. The sub-query must be written between \"<subquery>\" and "
                        "\"</subquery>\".");
    // Each level is built by the constructor of the one above, so this bound is what stops the
    // recursion from growing with the document.
    if (m_depth + 1 > maxSubQueryDepth)
        throw Exception("Unable to load query file. Sub-queries are nested too deeply.");

    const wxString inner = m_definition.Mid(start + open.length(), end - start - open.length());
    // Wrapped in a query element because the paths in parseXml start at /query. The name is
    // encoded, as a quote or ampersand in it would break the attribute.
    const wxString text =
        "<query name=\"" + Xml::encodeAttribute(m_name + "-SubQuery") + "\">" + inner + "</query>";
    m_subQuery = new Query(text, m_depth + 1);
}

// ---------------------------------------------------------------------------
// report plans
// ---------------------------------------------------------------------------

Query::Query(wxString section, wxString report, bool hud, StatManager* manager)
{
    loadFromStatManager(section, report, hud, manager);
}

Query::Query(const StatManager::query_info& plan)
{
    loadFromPlan(plan);
}

// Builds from a plan and shares the parsing between queries of the same plan. If parsed is empty,
// it is filled from this query; if it is set, its tokens are reused. Callers keep the pointer and
// pass it again.
Query::Query(const StatManager::query_info& plan, std::shared_ptr<const parsed_plan>& parsed)
{
    // Handed to the caller only after loadFromPlan has succeeded; if loading throws, parsed stays
    // empty and no half-filled record is reused.
    std::shared_ptr<parsed_plan> filled;
    if (parsed)
        m_parsedFrom = parsed.get();
    else {
        filled = std::make_shared<parsed_plan>();
        m_parsedInto = filled.get();
    }
    loadFromPlan(plan);
    // Both are plain pointers that own nothing and are meant for the loading only; the record may
    // be gone while the query lives on.
    m_parsedFrom = nullptr;
    m_parsedInto = nullptr;
    if (filled)
        parsed = std::move(filled);
}

void Query::loadFromStatManager(wxString section, wxString report, bool hud, StatManager* manager)
{
    // loadFromPlan takes the same lock again, so it must be one that a thread can enter twice.
    wxCriticalSectionLocker lock(m_lock);
    // A query built from a report has no XML text.
    m_definition.clear();
    StatManager::query_info plan;
    (manager ? manager : StatManager::inst())->buildQuery(section, report, hud, plan);
    loadFromPlan(plan);
}

// Does for a report's plan what parseXml does for a document, in the same order: predicates,
// select columns, variables, grouping, display columns, options. It sets up neither graph series
// nor a sub-query.
void Query::loadFromPlan(const StatManager::query_info& plan)
{
    wxCriticalSectionLocker lock(m_lock);
    const bool grouping = !plan.grouping.empty();
    m_name = plan.name;
    createPredicates(grouping);

    for (int i = 0; i < plan.columns.getSize(); ++i) {
        const StatManager::qi_column& entry = plan.columns.access(i);
        resultset_info column;
        column.name = entry.name;
        // The plan stores the type as a number, so its values must agree with valtype_e.
        column.type = static_cast<valtype_e>(entry.type);
        column.variable = new QE_FunctionVariable(entry.name);
        m_predicate->addFunction(column.variable);
        column.setSummary(entry.summary.empty() ? defaultSummary(column.type) : entry.summary, !entry.summary.empty());
        m_selects.append(column);
        if (grouping) {
            resultset_info twin = column;
            twin.variable = new QE_FunctionVariable(entry.name);
            m_groupPredicate->addFunction(twin.variable);
            if (!entry.groupSummary.empty())
                twin.setSummary(entry.groupSummary);
            m_groupSelects.append(twin);
        }
    }

    // The plan brings a finished statement; its columns must be listed in the order in which the
    // statement selects them.
    m_sql = flattenRaw(plan.sql);
    m_cacheSql = plan.cacheSql;
    m_refusal = plan.refusal;

    // Unlike in parseVariables, no group twins are made, so m_groupVariables stays empty and
    // nextGrouped checks its size before using it.
    for (int i = 0; i < plan.variables.getSize(); ++i) {
        const StatManager::qi_variable& entry = plan.variables.access(i);
        resultset_info variable;
        variable.name = entry.name;
        variable.type = valtype_untyped;
        variable.expression = entry.value;
        variable.variable = new QE_FunctionVariable(entry.name);
        m_predicate->addFunction(variable.variable);
        variable.setSummary(entry.summary.empty() ? wxString("count") : entry.summary, !entry.summary.empty());
        // Goes through parseExpression so that a shared plan can supply the tokens. The variable
        // is registered first, because its own name may occur in the expression and the function
        // count is compared.
        variable.tokens = parseExpression(variable.expression);
        m_variables.append(variable);
    }

    if (grouping)
        setGrouping(plan.grouping);
    m_hasSummary = plan.hasSummary;
    m_hud = plan.hud;
    // Without a weight column the averages are divided by the number of rows.
    m_summaryWeight.clear();
    m_filterSubQuery = false;

    for (int i = 0; i < plan.stats.getSize(); ++i) {
        const StatManager::qi_stat& stat = plan.stats.access(i);
        display_info column;
        column.value = stat.value;
        // The same chain of defaults as in parseDisplay: value, then format, then summary format.
        column.format = stat.format.empty() ? stat.value : stat.format;
        column.summaryFormat = stat.summaryFormat.empty() ? column.format : stat.summaryFormat;
        column.summaryFormatGiven = !stat.summaryFormat.empty();
        column.title = stat.title;
        column.detail = stat.detail;
        column.width = stat.width;
        // In a plan, width 0 is the way to hide a column; there is no separate attribute.
        column.visible = stat.width != 0;
        // Any number other than 1 and 32 means left, whereas an XML column without an alignment is
        // set to the right.
        column.align = stat.align == 1 ? "center" : stat.align == 32 ? "right" : "left";
        finishDisplayColumn(column);
        m_displays.append(column);
    }
    // Comes last, because it looks up titles among the columns just added and parses the row
    // colour with all names registered.
    setDisplayOptions(plan.sortStats, plan.averageSummary, plan.averageSummaryIgnore, plan.rowColor);
}
