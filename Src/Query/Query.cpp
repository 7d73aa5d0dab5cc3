// Query: construction, the accessors of the model and the per-run reset.

#include "Query/Query.h"

#include "Foundation/Exception.h"
#include "Foundation/FileUtil.h"
#include "Foundation/Log.h"
#include "Foundation/Options.h"
#include "Foundation/TextUtil.h"

#include <wx/filefn.h>

namespace {

// Marks a display column as kept out of averaging; it sits in the column's average token, where
// clear() must not overwrite it.
const wxString kIgnore = "IGNORE";

// A field of the index-th record, or the answer for an index outside the list.
template <class Record, class Field>
Field fieldOf(const Array<Record>& list, int index, Field Record::*field, Field outside)
{
    // The field is returned by value, so the answer stays good after the caller's lock is
    // released. Field is deduced from both the member and the outside answer, so their types must
    // agree exactly: a double field needs 0.0, not 0.
    return index >= 0 && index < list.getSize() ? list.access(index).*field : outside;
}

} // namespace

// ---------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------

void Query::resultset_info::setSummary(const wxString& kind, bool given)
{
    // Lower case comes first because the kind is looked up from the lowered text. "Count" with
    // given false becomes "count" without a total; the same text with given true keeps its total,
    // while "copy" has none either way.
    summary = kind.Lower();
    summaryKind = Query::summaryKind(summary);
    noTotal = summaryKind == summary_copy || (!given && summaryKind == summary_count);
}

Query::SqlEdit::~SqlEdit() {}

wxString Query::SqlEdit::edit(wxString)
{
    wxPureVirtualCall("Query.h", 135);
}

wxString Query::errorText(const std::exception& error)
{
    // The message bytes are read as UTF-8, so text put into an exception has to be UTF-8 for names
    // outside ASCII to come through.
    return wxString::FromUTF8(error.what());
}

// ---------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------

Query::Query(wxString text) : Query(text, 0) {}

// The depth is set before load runs, so it is already in place while the XML is parsed. An
// exception from load leaves no Query behind, and the destructor is not run.
Query::Query(wxString text, int depth) : m_depth(depth)
{
    load(text);
}

Query::~Query()
{
    // A statement still on the server is cancelled before the connection
    // goes back; a worker still running finishes on its own copies.
    abandonAsync();
    stopThread(false);
}

void Query::load(wxString text)
{
    // Only the very first character decides: XML with a blank or line break before its "<" is
    // taken for a file name.
    if (text.StartsWith("<")) {
        parseXml(text);
        return;
    }
    wxString path = text;
    if (!wxFileExists(path)) {
        // An existing path wins over a name. "Wins" with no such file becomes
        // "/Data/Queries/Wins.xml" below the program's directory.
        path = Options::getDirectory() + "/Data/Queries/" + text + ".xml";
        logMessage("Query", "Loading query file: " + path);
        if (!wxFileExists(path))
            throw Exception("Don't know how to load query file.");
    } else {
        logMessage("Query", "Loading query file: " + path);
    }
    const wxString xml = wxReadFile(path);
    if (xml.empty())
        throw Exception("Unable to load query file.");
    parseXml(xml);
}

// ---------------------------------------------------------------------------
// Model accessors
// ---------------------------------------------------------------------------

void Query::setResultSet(SmartPointer<ResultSet> rows)
{
    // The finished mark belonged to the earlier rows, so it is taken back here. Accumulators, row
    // count and weight sum stay as they are; rows that need fresh totals call for clear()
    // beforehand.
    wxCriticalSectionLocker lock(m_lock);
    m_resultSet = rows;
    m_summariesFinished = false;
}

bool Query::isExecuting()
{
    return !m_subQuery.isNull() || !m_asyncSql.empty();
}

void Query::setSummary(bool summary)
{
    wxCriticalSectionLocker lock(m_lock);
    m_hasSummary = summary;
}

void Query::setSummaryAverage(bool average)
{
    wxCriticalSectionLocker lock(m_lock);
    m_summaryAverage = average;
}

int Query::getDisplayColCount()
{
    wxCriticalSectionLocker lock(m_lock);
    return m_displays.getSize();
}

wxString Query::getDisplayColTitle(int col)
{
    wxCriticalSectionLocker lock(m_lock);
    return fieldOf(m_displays, col, &display_info::title, wxString());
}

wxString Query::getDisplayColDetail(int col)
{
    wxCriticalSectionLocker lock(m_lock);
    return fieldOf(m_displays, col, &display_info::detail, wxString());
}

wxString Query::getDisplayColAlign(int col)
{
    wxCriticalSectionLocker lock(m_lock);
    // Lowered on the way out, so callers can compare with lower-case words however the definition
    // spelled it.
    return fieldOf(m_displays, col, &display_info::align, wxString()).Lower();
}

bool Query::getDisplayColVisible(int col)
{
    wxCriticalSectionLocker lock(m_lock);
    return fieldOf(m_displays, col, &display_info::visible, false);
}

int Query::getDisplayColWidth(int col)
{
    wxCriticalSectionLocker lock(m_lock);
    // -1 means there is no such column, which differs from 0, the width a column has by default.
    return fieldOf(m_displays, col, &display_info::width, -1);
}

Query::valtype_e Query::getDisplayColType(int col)
{
    // The type comes from the current token, not from the definition, so it can differ from row to
    // row. Dates and bigints have no case of their own: the answers are string, int, float, bool
    // or untyped.
    if (col < 0 || col >= m_displays.getSize())
        return valtype_untyped;
    switch (m_displays.access(col).current.getType()) {
    case QE_Token::type_string: return valtype_string;
    case QE_Token::type_integer: return valtype_int;
    case QE_Token::type_number: return valtype_float;
    case QE_Token::type_bool: return valtype_bool;
    default: return valtype_untyped;
    }
}

wxString Query::getString(int col)
{
    if (col < 0 || col >= m_displays.getSize())
        return wxString();
    // The evaluated value itself, without the column's display format.
    return m_displays.access(col).current.getValue();
}

double Query::getDouble(int col)
{
    // The 0 for a column outside the range looks like a real zero, so callers tell them apart with
    // getDisplayColCount.
    if (col < 0 || col >= m_displays.getSize())
        return 0;
    return m_displays.access(col).current.getValueNumberDouble();
}

Array<int> Query::getDisplayColSort()
{
    wxCriticalSectionLocker lock(m_lock);
    // A copy made under the lock, so the caller can keep or change it without touching the query's
    // own sort order.
    return m_sortColumns.copy();
}

Array<bool> Query::getDisplayColSortAsc()
{
    wxCriticalSectionLocker lock(m_lock);
    return m_sortAscending.copy();
}

// Titles may name the run's parameters ("{1}", "{2}", ...).
wxString Query::graphText(const wxString& text)
{
    // Takes no lock itself: callers hold m_lock, since m_parms is read below. Text without a brace
    // skips the filling.
    if (text.find('{') == wxString::npos)
        return text;
    wxString filled = text;
    // One parameter is filled per pass, in run order, into the text the previous pass left.
    for (int i = 0; i < m_parms.getSize(); ++i)
        filled = wxArg(filled, m_parms.access(i));
    return filled;
}

wxString Query::getGraphTitle()
{
    // The title is filled on each call and m_graphTitle keeps its placeholders, so the next run's
    // parameters can be put in.
    wxCriticalSectionLocker lock(m_lock);
    return graphText(m_graphTitle);
}

wxString Query::getGraphYAxisTitle()
{
    wxCriticalSectionLocker lock(m_lock);
    return graphText(m_graphYTitle);
}

wxString Query::getGraphYAxisFormat()
{
    wxCriticalSectionLocker lock(m_lock);
    return graphText(m_graphYFormat);
}

wxString Query::getGraphXAxisTitle()
{
    wxCriticalSectionLocker lock(m_lock);
    return graphText(m_graphXTitle);
}

int Query::getGraphYAxisMaxValue()
{
    wxCriticalSectionLocker lock(m_lock);
    return m_graphYMax;
}

int Query::getGraphYAxisMinValue()
{
    wxCriticalSectionLocker lock(m_lock);
    return m_graphYMin;
}

int Query::getGraphDatapointCount()
{
    wxCriticalSectionLocker lock(m_lock);
    return m_graphs.getSize();
}

// The series index must be valid; outside the range the answers are empty
// rather than a read beyond the list.
wxString Query::getGraphDatapointTitle(int index)
{
    wxCriticalSectionLocker lock(m_lock);
    return fieldOf(m_graphs, index, &graph_info::title, wxString());
}

wxString Query::getGraphDatapointDisplay(int index)
{
    wxCriticalSectionLocker lock(m_lock);
    return fieldOf(m_graphs, index, &graph_info::currentDisplay, wxString());
}

double Query::getGraphDatapointValue(int index)
{
    wxCriticalSectionLocker lock(m_lock);
    // 0.0 also stands for a series outside the range; getGraphDatapointCount gives the limit.
    return fieldOf(m_graphs, index, &graph_info::currentValue, 0.0);
}

// ---------------------------------------------------------------------------
// Per-run reset
// ---------------------------------------------------------------------------

void Query::clear()
{
    // Held for the whole reset, so no other thread using the lock sees half-cleared values. The
    // previous run is abandoned first, before the state it belongs to starts over.
    wxCriticalSectionLocker lock(m_lock);
    stopThread(false);
    abandonAsync();

    for (int i = 0; i < m_selects.getSize(); ++i) {
        resultset_info& column = m_selects.access(i);
        column.value = QE_Token();
        column.resetSummary();
    }
    for (int i = 0; i < m_variables.getSize(); ++i) {
        resultset_info& variable = m_variables.access(i);
        variable.value = QE_Token();
        variable.resetSummary();
        // Expressions read a variable through this object, not through value, so the empty token
        // must be passed on as well; otherwise they could still see the last run's value.
        variable.variable->setValue(variable.value);
    }
    for (int i = 0; i < m_displays.getSize(); ++i) {
        display_info& column = m_displays.access(i);
        // Both type and text are checked, so only the marker survives; every other average
        // restarts at integer 0.
        if (!(column.average.getType() == QE_Token::type_string && column.average.getValue() == kIgnore))
            column.average = QE_Token("0", QE_Token::type_integer);
    }
    setRowCount(0);
    m_weightSum = 0;
    m_rowPending = false;
    m_summariesFinished = false;
    // Only a grouping text with a comma gets its first entry emptied, because a date range keeps
    // its current start and end there. Other groupings keep their min and max, and the size check
    // guards access(0).
    if (m_grouping.find(',') != wxString::npos && m_groups.getSize() > 0) {
        m_groups.access(0).min.clear();
        m_groups.access(0).max.clear();
    }
}
