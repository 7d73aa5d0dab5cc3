#pragma once

// The stored spot rates as SQL, for totals over several currencies. The
// statistics write "spot_rate[currency]" (the rate of that currency to the
// display currency, 1 where none is stored) and "spot_rate_missing[currency]"
// (1 where no rate is stored, else 0) around an SQL expression of a limit's
// currency; the dialect turns them into CASE expressions over the rates the
// currency manager holds when the statement is built, so a statement always
// converts at the rates of that moment.

#include "Foundation/ServiceSlot.h"

#include <wx/string.h>

#include <utility>
#include <vector>

// The rates the currency manager holds (registered by it at start-up).
class SpotRateService
{
public:
    virtual ~SpotRateService() {}
    // Every currency with a stored spot rate to the display currency, with
    // that rate; the display currency itself at 1. Play money has none.
    virtual std::vector<std::pair<wxString, double>> ratesToDisplay() = 0;
};

namespace SpotRates {

inline ServiceSlot<SpotRateService>& service() { return serviceSlot<SpotRateService>(); }

// The SQL of "spot_rate[currencyExpr]" and "spot_rate_missing[currencyExpr]"
// at the registered rates; without a service no currency has a rate.
wxString rateSql(const wxString& currencyExpr);
wxString missingSql(const wxString& currencyExpr);

// The text with every rate marker read as a currency that converts at 1 and
// has its rate: the rate-free form the statistics cache stores.
wxString withoutRates(const wxString& text);

} // namespace SpotRates
