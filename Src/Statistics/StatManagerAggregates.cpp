// The aggregate tests of column expressions: which aggregate functions an
// expression calls, and whether it calls one of them twice (a column the
// statistics cache cannot hold as one value).
#include "Statistics/StatManagerInternal.h"

#include "Foundation/TextUtil.h"

namespace {

const char* const kAggregates[] = {"sum",      "count",  "avg",      "max",     "min",     "stddev",
                                   "variance", "bit_and", "bit_or", "bool_and", "bool_or", "every"};

} // namespace

bool prvIsCacheTooManyAggregate(const wxString& expression)
{
    // "sum (x)" calls sum as well as "sum(x)" does.
    if (expression.Contains(" ("))
        return prvIsCacheTooManyAggregate(wxReplace(expression, " ", ""));
    const wxString text = expression.Lower();
    for (const char* name : kAggregates) {
        const wxString call = wxString(name) + "(";
        size_t first = text.find(call);
        if (first != wxString::npos && text.find(call, first + 1) != wxString::npos)
            return true;
    }
    return false;
}

bool prvIsCacheAggregate(const wxString& expression)
{
    const wxString text = expression.Lower();
    for (const char* name : kAggregates)
        if (text.Contains(wxString(name) + "("))
            return true;
    // "sum (x)" is an aggregate too.
    if (expression.Contains(" ("))
        return prvIsCacheAggregate(wxReplace(expression, " ", ""));
    return false;
}

bool prvCacheExcluded(const wxString& column, const wxString& expandedExpression)
{
    // Whether a limit's currency has a rate is asked when a report is read.
    return expandedExpression.Contains("lookup_positions") || column == "cnt_days_played" ||
           expandedExpression.Contains("spot_rate_missing[");
}
