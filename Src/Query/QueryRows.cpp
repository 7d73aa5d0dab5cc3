// Query::next: reads each row (or group of rows), evaluates the variables,
// display columns and graph series, and keeps the running summaries.

#include "Query/Query.h"

#include "Foundation/DateUtil.h"
#include "Foundation/Exception.h"

#include <climits>
#include <cmath>
#include <limits>

namespace {

// Marks a display column left out of the averages. Query::setDisplayOptions stores the same text
// in the column's average, so the two must stay equal.
const wxString kIgnore = "IGNORE";
// Dates are written into tokens in this format and read back by readDate for minimum, maximum and
// range grouping, so it must stay one that wxParseDate can read.
const wxString kDateKind = "datetimes";
// A date-range group takes in rows up to half an hour beyond either end.
const long long kGroupSlackMs = 1800000;

// A date text as milliseconds; false for an empty or unreadable text.
bool readDate(const wxString& text, long long& ms)
{
    if (text.empty())
        return false;
    const wxDateTime date = wxParseDate(text, false);
    if (!date.IsValid())
        return false;
    ms = date.GetValue().GetValue();
    return true;
}

template <class T>
int compareNumbers(T a, T b)
{
    // Uses only "less than" and gives -1, 0 or 1 like a text comparison, so that calculateSummary
    // can judge all three kinds of comparison by sign.
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

// Adds the failing expression and its 1-based place to the message, for example: division failed
// (Variable column 2: "a / b").
[[noreturn]] void Query::rethrowNamed(const std::exception& error, const wxString& what, int number,
                                      const wxString& expression)
{
    throw Exception(errorText(error) + wxString::Format(" (%s %d: \"", what, number) + expression + "\")");
}

// The words are matched exactly, in lower case. Any other word gives summary_other, for which
// calculateSummary does nothing and the accumulator stays as it was.
Query::summary_e Query::summaryKind(const wxString& text)
{
    if (text == "sum")
        return summary_sum;
    if (text == "average")
        return summary_average;
    if (text == "count")
        return summary_count;
    if (text == "countunique")
        return summary_countunique;
    if (text == "min")
        return summary_min;
    if (text == "max")
        return summary_max;
    if (text == "copy")
        return summary_copy;
    if (text == "append")
        return summary_append;
    return summary_other;
}

// Folds the column's current value into its accumulator. It must run once for each row, or once
// for each delivered group, after the value has been set; a second call would count the same value
// twice.
void Query::calculateSummary(resultset_info& column)
{
    const summary_e kind = column.summaryKind;
    const valtype_e type = column.type;
    QE_Token& accumulator = column.accumulator;
    const QE_Token& value = column.value;
    switch (kind) {
    case summary_sum:
    case summary_average:
        // An average is kept as a plain sum while rows arrive; finishSummaries divides it at the
        // end.
        accumulator.setDouble(accumulator.getValueNumberDouble() + value.getValueNumberDouble());
        return;
    case summary_count:
        // The value itself is not looked at, so a row with an empty value counts as well.
        accumulator.setInteger(accumulator.getValueNumberInt() + 1);
        return;
    case summary_countunique:
        // The set keeps one copy of each text, so the values A, B, A leave a count of 2.
        column.distinct.insert(value.getValue());
        accumulator.setInteger(int(column.distinct.size()));
        return;
    case summary_copy:
        accumulator = value;
        return;
    case summary_append:
        // "A" and then "B" give "A, B". Testing for an empty accumulator keeps the separator from
        // leading the list.
        if (accumulator.getValue().empty())
            accumulator.setValue(value.getValue(), QE_Token::type_string);
        else
            accumulator.setValue(accumulator.getValue() + ", " + value.getValue(), QE_Token::type_string);
        return;
    case summary_min:
    case summary_max:
        break;
    default:
        return;
    }

    const bool min = kind == summary_min;
    switch (type) {
    case valtype_untyped:
    case valtype_string:
    case valtype_bigint:
    case valtype_int:
    case valtype_float: {
        // The first value fills the accumulator, whatever its text (a blank
        // currency stays the lowest of the rows'); a later one replaces it
        // when the accumulator lies beyond it (texts compared as texts).
        if (!column.filled) {
            accumulator = value;
            column.filled = true;
            return;
        }
        int compared;
        if (type == valtype_int)
            compared = compareNumbers(accumulator.getValueNumberInt(), value.getValueNumberInt());
        else if (type == valtype_float)
            compared = compareNumbers(accumulator.getValueNumberDouble(), value.getValueNumberDouble());
        else
            compared = accumulator.getValue().Cmp(value.getValue());
        // For a minimum with 7 stored and 5 arriving, the comparison gives 1 and 5 replaces 7.
        // Equal values leave the accumulator alone.
        if (min ? compared > 0 : compared < 0)
            accumulator = value;
        return;
    }
    case valtype_bool:
        accumulator.setValue(min ? "min:BOOL" : "max:BOOL", QE_Token::type_string);
        return;
    case valtype_date: {
        long long v = 0;
        // A row without a readable date is passed over. The first readable one fills the
        // accumulator, because an empty accumulator is itself unreadable and leaves "has" false.
        if (!readDate(value.getValue(), v))
            return;
        long long a = 0;
        const bool has = readDate(accumulator.getValue(), a);
        if (!has || (min ? a > v : a < v))
            accumulator.setValue(wxFormatDateTime(wxDateTime(wxLongLong(v)), kDateKind), QE_Token::type_string);
        return;
    }
    default:
        return;
    }
}

// ---------------------------------------------------------------------------

void Query::readValue(int column, valtype_e type, QE_Token& value)
{
    // The column is the 0-based position in the result set. For valtype_none the token keeps what
    // it held; untyped columns take the default branch and are read as text.
    ResultSet& rows = *m_resultSet;
    switch (type) {
    case valtype_none:
        return;
    case valtype_int:
        value.setInteger(rows.getInt(column));
        return;
    case valtype_bigint:
        // The digits go into a text token, so here they are not forced through an int or a double.
        value.setValue(rows.getBigInt(column), QE_Token::type_string);
        return;
    case valtype_float:
        value.setDouble(rows.getDouble(column));
        return;
    case valtype_bool:
        value.setBool(rows.getBool(column));
        return;
    case valtype_date:
        value.setValue(wxFormatDateTime(rows.getDateTime(column), kDateKind), QE_Token::type_string);
        return;
    default:
        value.setValue(rows.getString(column), QE_Token::type_string);
        return;
    }
}

void Query::releaseRows()
{
    // An empty m_resultSet is how next and nextGrouped recognise the end of the rows, so later
    // calls return false without touching the database.
    m_resultSet = SmartPointer<ResultSet>();
    m_connection = SmartPointer<Connection>();
}

void Query::finishSummaries()
{
    // Averages are divided once per run, however often the end is reached.
    if (m_summariesFinished)
        return;
    m_summariesFinished = true;
    // With a weight column the divisor is the total of its values instead of the number of rows.
    // Sums of 30 and 10 with weights 4 and 1 give 40 / 5 = 8, so the averaged column is taken to
    // hold totals already, not per-unit values.
    const double divisor = m_summaryWeight.empty() ? double(m_rowCount) : m_weightSum;
    for (Array<resultset_info>* list : {&m_selects, &m_variables}) {
        for (int i = 0; i < list->getSize(); ++i) {
            resultset_info& column = list->access(i);
            if (column.summaryKind == summary_average)
                column.accumulator.setDouble(column.accumulator.getValueNumberDouble() / divisor);
            else if (column.summaryKind == summary_sum &&
                     (column.type == valtype_int || column.type == valtype_bigint))
                wholeTotal(column.accumulator);
            // From here on the variables hold the totals instead of the last row's values, so
            // expressions evaluated afterwards describe the whole run.
            column.variable->setValue(column.accumulator);
        }
    }
}

// A sum of whole-number columns is a whole number, shown as the rows show
// theirs ("17", not "17.000000"); one beyond the integer range stays a number,
// and no rows leave it empty.
void Query::wholeTotal(QE_Token& total)
{
    if (total.getValue().empty())
        return;
    // A number read back from a token may lie a hair off the whole number.
    const double read = total.getValueNumberDouble();
    // 16.9999999 becomes 17, while 17.25 lies too far from a whole number and is left as it is.
    const double sum = std::round(read);
    // The range is tested before the cast, because converting a double that does not fit into an
    // int is undefined.
    if (std::fabs(read - sum) < 1e-6 && std::fabs(sum) <= double(std::numeric_limits<int>::max()))
        total.setInteger(int(sum));
}

// Call it once the columns' values for the current row are set; the accumulators take whatever the
// values hold at that moment.
void Query::summarise(Array<resultset_info>& columns)
{
    for (int i = 0; i < columns.getSize(); ++i)
        calculateSummary(columns.access(i));
}

// Later variables see the values of earlier ones. Each value is evaluated
// into the variable's own token, whose text storage serves every row.
void Query::evaluateVariables(Array<resultset_info>& variables, QE_Predicate& predicate)
{
    for (int i = 0; i < variables.getSize(); ++i) {
        resultset_info& variable = variables.access(i);
        try {
            predicate.evaluate(variable.tokens, variable.value);
        } catch (const std::exception& error) {
            rethrowNamed(error, "Variable column", i + 1, variable.expression);
        }
        // Published inside the loop, not after it, because the next variable's expression may
        // already read this one.
        variable.variable->setValue(variable.value);
    }
}

// One variable object stands for row_count in both predicates (see createPredicates), so this
// single call updates the rows' and the groups' expressions together.
void Query::setRowCount(int count)
{
    m_rowCount = count;
    m_rowCountToken.setInteger(count);
    m_rowCountVariable->setValue(m_rowCountToken);
}

// Delivers one row: the select values are read and published, then the variables are evaluated
// from them, then the display columns from both. When the rows end it completes the summaries,
// lets go of the result set and returns false. With a grouping set, nextGrouped does the work
// under the same lock.
bool Query::next()
{
    wxCriticalSectionLocker lock(m_lock);
    if (!m_grouping.empty())
        return nextGrouped();
    if (m_resultSet.isNull())
        return false;
    if (!m_resultSet->next()) {
        if (m_hasSummary)
            finishSummaries();
        releaseRows();
        return false;
    }
    // Raised before anything is evaluated, so that expressions see the number of the current row,
    // starting at 1.
    setRowCount(m_rowCount + 1);

    for (int j = 0; j < m_selects.getSize(); ++j) {
        resultset_info& column = m_selects.access(j);
        // The index in m_selects is also the position in the result set, so the select columns
        // must be listed in the order of the SQL statement.
        readValue(j, column.type, column.value);
        column.variable->setValue(column.value);
        if (column.weight)
            m_weightSum += column.value.getValueNumberDouble();
    }
    if (m_hasSummary)
        summarise(m_selects);
    // All select columns must have been published before this point, since a variable may read any
    // of them.
    evaluateVariables(m_variables, *m_predicate);
    if (m_hasSummary)
        summarise(m_variables);

    evaluateDisplay();
    return true;
}

// Delivers one group for each call, reading as many rows as belong to it. The group columns gather
// the rows, and their accumulators then become the values of the delivered columns. Without a date
// range nothing ends a group early, so all rows form a single one.
bool Query::nextGrouped()
{
    // The previous call delivered the last group after the rows had run out; only now are the
    // overall summaries complete.
    if (m_resultSet.isNull()) {
        if (m_hasSummary)
            finishSummaries();
        return false;
    }

    for (Array<resultset_info>* list : {&m_groupSelects, &m_groupVariables})
        for (int i = 0; i < list->getSize(); ++i) {
            resultset_info& column = list->access(i);
            // Nothing of the last group may leak into this one. Only the group columns are reset;
            // the accumulators of m_selects and m_variables run on over all groups.
            column.value = QE_Token();
            column.resetSummary();
        }

    // Needs a start and an end name, a first name of date type and the range entry that
    // setGrouping adds at index 0.
    const bool dateRange =
        m_groupingNames.getSize() >= 2 && m_groupingType == valtype_date && m_groups.getSize() > 0;
    for (;;) {
        if (m_rowPending) {
            // The row that opened this group is counted now, so that the
            // group delivered before it keeps its own number.
            m_rowPending = false;
            setRowCount(m_rowCount + 1);
        } else if (!m_resultSet->next())
            releaseRows();
        // When the rows have run out, releaseRows has just emptied the handle. The loop ends, but
        // the rows gathered so far are still delivered below.
        if (m_resultSet.isNull())
            break;

        // Asked before the row is read into the group columns, because a row that opens a new
        // group must not be summed into this one. It stays the current row of the result set and
        // is read by the next call.
        if (dateRange && joinDateRange())
            break;

        for (int l = 0; l < m_groupSelects.getSize(); ++l) {
            resultset_info& column = m_groupSelects.access(l);
            readValue(l, column.type, column.value);
            column.variable->setValue(column.value);
        }
        summarise(m_groupSelects);
        evaluateVariables(m_groupVariables, *m_groupPredicate);
        summarise(m_groupVariables);
    }

    // Deliver the group.
    for (int j = 0; j < m_selects.getSize(); ++j) {
        // m_groupSelects runs parallel to m_selects, so the same index gives the column's group
        // total. That total is also what the overall summary takes in.
        resultset_info& column = m_selects.access(j);
        if (j < m_groupSelects.getSize())
            column.value = m_groupSelects.access(j).accumulator;
        column.variable->setValue(column.value);
        if (m_hasSummary)
            calculateSummary(column);
    }
    for (int i = 0; i < m_variables.getSize(); ++i) {
        resultset_info& variable = m_variables.access(i);
        // Variables are worked out again from the group's totals instead of summed over rows: for
        // "a / b" with rows 1 / 2 and 3 / 4 the group shows 4 / 6, not 0.5 + 0.75. An appended
        // text cannot be recomputed that way, so it comes from the group's accumulator.
        if (variable.summaryKind != summary_append) {
            try {
                m_predicate->evaluate(variable.tokens, variable.value);
            } catch (const std::exception& error) {
                rethrowNamed(error, "Variable column", i + 1, variable.expression);
            }
        } else if (i < m_groupVariables.getSize()) {
            variable.value = m_groupVariables.access(i).accumulator;
        }
        variable.variable->setValue(variable.value);
        if (m_hasSummary)
            calculateSummary(variable);
    }

    evaluateDisplay();
    return true;
}

// Date-range grouping: the first group range holds the current group's start
// and end. True when the current row opens a new group (it is kept pending
// for the next call), false when it joins the current one.
bool Query::joinDateRange()
{
    QE_Token start, end;
    if (m_groupingColumns.access(0) >= 0)
        readValue(m_groupingColumns.access(0), m_selects.access(m_groupingColumns.access(0)).type, start);
    if (m_groupingColumns.access(1) >= 0)
        readValue(m_groupingColumns.access(1), m_selects.access(m_groupingColumns.access(1)).type, end);

    group_info& range = m_groups.access(0);
    // Only the first row of the run finds the range empty. No earlier group awaits delivery, so
    // the row is counted at once.
    if (range.min.empty()) {
        range.min = start.getValue();
        range.max = end.getValue();
        setRowCount(m_rowCount + 1);
        return false;
    }

    long long groupStart = 0, groupEnd = 0, rowStart = 0, rowEnd = 0;
    if (!readDate(range.min, groupStart) || !readDate(range.max, groupEnd) || !readDate(start.getValue(), rowStart) ||
        !readDate(end.getValue(), rowEnd))
        return false; // undated rows cannot be placed: they join
    // For a group from 20:00 to 21:00 the window is 19:30 to 21:30. A row from 21:20 to 22:10
    // starts inside it and joins; one from 21:40 to 22:00 opens a new group.
    const long long low = groupStart - kGroupSlackMs;
    const long long high = groupEnd + kGroupSlackMs;
    const bool startOutside = rowStart < low || rowStart > high;
    const bool endOutside = rowEnd < low || rowEnd > high;
    // A row from 19:00 to 22:00 has both ends outside that window and still overlaps the group, so
    // it must join.
    const bool spans = rowStart <= low && rowEnd >= high;
    if (startOutside && endOutside && !spans) {
        // The range already describes the next group here. When the pending row is tested again in
        // the next call it meets its own times and joins.
        range.min = start.getValue();
        range.max = end.getValue();
        m_rowPending = true;
        return true;
    }
    // The group grows with its rows, and later rows are measured against the wider range.
    if (rowStart < groupStart)
        range.min = start.getValue();
    if (rowEnd > groupEnd)
        range.max = end.getValue();
    return false;
}

// Evaluates the display columns and graph series for the row or group just published, so the
// select columns and variables must be up to date before the call.
void Query::evaluateDisplay()
{
    for (int i = 0; i < m_displays.getSize(); ++i) {
        display_info& column = m_displays.access(i);
        try {
            // Into the column's own token, as the variables are.
            m_predicate->evaluate(column.valueTokens, column.current);
        } catch (const std::exception& error) {
            rethrowNamed(error, "Display column", i + 1, column.value);
        }
        // Only integer and number results are added; a text result leaves the running total
        // unchanged.
        if (m_summaryAverage && column.average.getValue() != kIgnore) {
            if (column.current.getType() == QE_Token::type_integer) {
                // Added as integers; a total beyond the integer range goes on
                // as a number instead of wrapping round.
                const long long total =
                    (long long)column.average.getValueNumberInt() + column.current.getValueNumberInt();
                // Once the total has become a number it stays one, even if a later sum would fit
                // an integer again.
                if (total >= INT_MIN && total <= INT_MAX && column.average.getType() != QE_Token::type_number)
                    column.average.setInteger(int(total));
                else
                    column.average.setDouble(column.average.getValueNumberDouble() +
                                             column.current.getValueNumberDouble());
            } else if (column.current.getType() == QE_Token::type_number)
                column.average.setDouble(column.average.getValueNumberDouble() +
                                         column.current.getValueNumberDouble());
        }
    }
    for (int i = 0; i < m_graphs.getSize(); ++i) {
        graph_info& series = m_graphs.access(i);
        try {
            // The value expression gives the number to plot, the display expression the text that
            // goes with it.
            series.currentValue = m_predicate->evaluate(series.valueTokens).getValueNumberDouble();
            series.currentDisplay = m_predicate->evaluate(series.displayTokens).getValue();
        } catch (const std::exception& error) {
            throw Exception(errorText(error) + wxString::Format(" (Graph X Axis %d: \"", i + 1) + series.value +
                            "\" ; \"" + series.display + "\")");
        }
    }
}
