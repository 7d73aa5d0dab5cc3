// Standard deviations of a player's session win rates: a hidden session
// report of the statistics store, run for the player, read row by row.

#include "Query/QueryExpressionStdDev.h"

#include "Database/ConnectionManager.h"
#include "Query/Query.h"
#include "Query/QueryExpressionFunctions.h"
#include "Query/QueryManager.h"
#include "Foundation/GuiCall.h"
#include "Foundation/NumberUtil.h"
#include "Statistics/StatManager.h"

#include <cmath>
#include <mutex>

// Each function's execute() picks a section, a report name and a pair of statistics and hands them
// to calculateStdDev, which does the rest. That makes sure the report exists, runs it for the
// player under a process-wide lock, copies its rows into arrays and computes the deviation after
// the lock is released. The mean comes from the report's own summary, not from the rows. Failures
// to add or run the report come back as the boolean true, not as a number.
int QE_FunctionStdDevBase::addReportTimeoutMs = 3000;

namespace
{

// The session reports are shared objects of the query cache: one evaluation
// at a time runs one and reads its rows and summary.
std::mutex& sessionReportLock()
{
    // A function-local static is initialised once even when several threads arrive together, and
    // all queries and all functions here then share the one mutex.
    static std::mutex lock;
    return lock;
}

Array<wxString> statList(const wxChar* rate, const wxChar* weight)
{
    // The order matters: the rate becomes column 0 and the weight column 1, which is how
    // populateData reads them.
    Array<wxString> stats;
    stats.append(rate);
    stats.append(weight);
    return stats;
}

} // namespace

QE_FunctionStdDevBase::QE_FunctionStdDevBase(Query* query, const wxString& name, const wxString& syntax,
                                             const wxString& description)
    : QE_Function(name, 1, syntax, description), m_query(query)
{
}

wxString QE_FunctionStdDevBase::sessionSection() const
{
    // The test is case-sensitive and looks at the whole query name. A null query or any name
    // without the word gets the Holdem section.
    return m_query && m_query->getName().Contains(wxT("Omaha")) ? wxT("Omaha Cash Sessions")
                                                                 : wxT("Holdem Cash Sessions");
}

double QE_FunctionStdDevBase::stripFormatting(wxString text)
{
    if (text.StartsWith(wxT("{")))
    {
        // Searches from the end, so everything up to the last closing brace goes. Without one,
        // Find gives -1, the start becomes 0 and the text stays whole.
        const int end = text.Find(wxT('}'), true);
        text = text.Mid(size_t(end) + 1);
    }
    text.Replace(wxT("$"), wxT(""));
    // For example "{x}$12.50" becomes "$12.50", then "12.50", and reads as 12.5; an unreadable
    // text gives 0.
    return wxGetAsDouble(text, 0);
}

double QE_FunctionStdDevBase::weightedDeviation(const Array<double>& values, const Array<double>& weights, double mean)
{
    const int count = values.getSize();
    // Also keeps the divisor count - 1 from being zero or negative.
    if (count < 2)
        return 0;
    double sum = 0;
    for (int i = 0; i < count; ++i)
    {
        const double d = values.access(i) - mean;
        // A value without a matching weight adds nothing to the sum but still counts in the
        // divisor. Values 10 and 20 with weights 1 and 3 and mean 17.5 give 56.25 + 18.75 = 75,
        // divided by 1, so about 8.66.
        sum += d * d * (i < weights.getSize() ? weights.access(i) : 0);
    }
    return std::sqrt(sum / (count - 1));
}

bool QE_FunctionStdDevBase::createReport(wxString section, wxString report, Array<wxString> stats)
{
    StatManager* store = StatManager::inst();
    // An existing report is accepted by name alone, without comparing its statistics, so each
    // function needs a report name of its own.
    if (store->containsReport(section, report))
        return true;
    // The calling report's own filters go with the hidden report.
    const wxString caller = m_query ? m_query->getName() : wxString();
    // Query names have the form section/report, the same form executeReport builds; the split is
    // at the first slash.
    const wxString callerSection = caller.BeforeFirst(wxT('/'));
    const wxString callerReport = caller.AfterFirst(wxT('/'));
    const Array<wxString> filters = store->getReportFilters(callerSection, callerReport);
    auto add = [&]() {
        store->addReport(section, report, wxString(), stats, filters, true, Array<StatManager::st_orderby>(),
                         Array<StatManager::st_override>(), true, wxString(), false);
    };
    // The store changes on the GUI thread only. The wait is short: this
    // thread holds its query's lock, which the GUI thread may be waiting
    // for; a later evaluation finds the report once it was added.
    bool noMainWindow = false;
    // The direct call is made solely when there is no main window to run it. After a mere timeout
    // nothing is added from this thread, and the check below decides the result.
    if (!vlxCallOnGuiThread(add, addReportTimeoutMs, &noMainWindow) && noMainWindow)
        add();
    return store->containsReport(section, report);
}

SmartPointer<Query> QE_FunctionStdDevBase::executeReport(wxString section, wxString report, int id_player)
{
    // Needs a non-null m_query, which calculateStdDev checks beforehand. The player's id takes the
    // place of the first parameter, and the calling query's other parameters and filters are
    // passed on.
    Array<wxString> params = m_query->getParms();
    const wxString player = wxString::Format(wxT("%d"), id_player);
    if (params.getSize() == 0)
        params.append(player);
    else
        params.access(0) = player;
    Filter filter = m_query->getFilters();
    wxString error;
    SmartPointer<Query> query = QueryManager::inst()->getQuery(section + wxT("/") + report, error, true);
    if (query.isNull())
        return query;
    // A failed run gives the same null pointer as a report that was not found; the error text is
    // not passed on.
    if (!query->execute(ConnectionManager::inst()->getActiveDatabase(), params, filter, error))
        return SmartPointer<Query>();
    return query;
}

void QE_FunctionStdDevBase::populateData(SmartPointer<Query> query, Array<double>& values, Array<double>& weights,
                                         double& mean, double& summary2, int& count)
{
    while (query->next())
    {
        wxString value = query->getString(0);
        value.Replace(wxT("$"), wxT(""));
        values.append(wxGetAsDouble(value, 0));
        weights.append(wxGetAsDouble(query->getString(1), 0));
    }
    // The summary is display text, unlike the row values, so it may carry markup that has to be
    // stripped before it reads as a number.
    mean = stripFormatting(query->getFormattedSummary(0));
    summary2 = stripFormatting(query->getFormattedSummary(1));
    count = values.getSize();
}

QE_Token QE_FunctionStdDevBase::calculateStdDev(Array<QE_Token> args, wxString section, wxString report,
                                                Array<wxString> stats)
{
    qeRequireArguments(*this, args, 1);
    validateParm(args.access(0), QE_Token::type_integer);
    if (!m_query)
        return QE_Token::fromBool(true);
    // Appended last so that the rate and the weight keep columns 0 and 1.
    stats.append(wxT("_SessionID"));
    if (!createReport(section, report, stats))
        return QE_Token::fromBool(true);

    Array<double> values, weights;
    double mean = 0, summary2 = 0;
    int count = 0;
    {
        // Taken after createReport, so that no thread waits for the GUI thread while holding this
        // lock. The query is declared after the lock and is therefore released before it, on the
        // early return too.
        std::lock_guard<std::mutex> lock(sessionReportLock());
        SmartPointer<Query> query = executeReport(section, report, args.access(0).getValueNumberInt());
        if (query.isNull())
            return QE_Token::fromBool(true);
        populateData(query, values, weights, mean, summary2, count);
    }
    // Works on the copied arrays alone, so another evaluation may already be running a session
    // report.
    return QE_Token(weightedDeviation(values, weights, mean));
}

// ---------------------------------------------------------------------------

QE_FunctionStdDevDlrHr::QE_FunctionStdDevDlrHr(Query* query)
    : QE_FunctionStdDevBase(query, wxT("stddev_dlrhr"), wxT("stddev_dlrhr( id_player )"),
                            wxT("Returns the standard deviation."))
{
}

QE_Token QE_FunctionStdDevDlrHr::execute(Array<QE_Token> args)
{
    // The weight matches the unit of the rate: a rate per hour is weighted by hours, a rate per
    // hundred hands by hundreds of hands.
    return calculateStdDev(args, sessionSection(), wxT("_QueryExpression-StdDevDlrHr"),
                           statList(wxT("$/Hour Table"), wxT("Table Hours")));
}

QE_FunctionStdDevDlr100::QE_FunctionStdDevDlr100(Query* query)
    : QE_FunctionStdDevBase(query, wxT("stddev_dlr100"), wxT("stddev_dlr100( id_player )"),
                            wxT("Returns the standard deviation."))
{
}

QE_Token QE_FunctionStdDevDlr100::execute(Array<QE_Token> args)
{
    return calculateStdDev(args, sessionSection(), wxT("_QueryExpression-StdDevDlr100"),
                           statList(wxT("$/100"), wxT("_Hands/100")));
}

QE_FunctionStdDevBBHr::QE_FunctionStdDevBBHr(Query* query)
    : QE_FunctionStdDevBase(query, wxT("stddev_bbhr"), wxT("stddev_bbhr( id_player )"),
                            wxT("Returns the standard deviation."))
{
}

QE_Token QE_FunctionStdDevBBHr::execute(Array<QE_Token> args)
{
    return calculateStdDev(args, sessionSection(), wxT("_QueryExpression-StdDevBBHr"),
                           statList(wxT("BB/Hour Table"), wxT("Table Hours")));
}

QE_FunctionStdDevBB100::QE_FunctionStdDevBB100(Query* query)
    : QE_FunctionStdDevBase(query, wxT("stddev_bb100"), wxT("stddev_bb100( id_player )"),
                            wxT("Returns the standard deviation."))
{
}

QE_Token QE_FunctionStdDevBB100::execute(Array<QE_Token> args)
{
    return calculateStdDev(args, sessionSection(), wxT("_QueryExpression-StdDevBB100"),
                           statList(wxT("BB/100"), wxT("_Hands/100")));
}

std::vector<QE_Function*> qeCreateStdDevFunctions(Query* owner)
{
    // Each function keeps the owner as a plain pointer and uses it on every evaluation, so the
    // owner must outlive them.
    return {new QE_FunctionStdDevBB100(owner), new QE_FunctionStdDevBBHr(owner), new QE_FunctionStdDevDlr100(owner),
            new QE_FunctionStdDevDlrHr(owner)};
}
