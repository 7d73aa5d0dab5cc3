/*
 * Sets the exchange rates of chosen cash sessions, lists the currencies of a game's limits and
 * reads typed rates. apply reads the sessions through ConnectionManager, fills in blank currencies
 * with sessionCurrency, has the CurrencyManager fetch day rates in automatic mode, and then writes
 * session by session. limitCurrencies uses sessionCurrency too, so both name a currency by the
 * same rule. While apply runs, its Progress argument carries the step and the count out and the
 * abort request in, through atomics that another thread may use.
 */
#include "Tournaments/SessionRates.h"

#include "Database/LookupManager.h"
#include "Foundation/NumberUtil.h"
#include "Tournaments/CurrencyManager.h"

#include <cmath>

namespace SessionRates
{

wxString sessionCurrency(CurrencyManager& currencies, const ConnectionManager::SessionCurrencyInfo& info)
{
    // Works on a copy trimmed at both ends, so a code of blanks alone counts as missing and the
    // limit's name decides.
    wxString code = info.currency;
    code.Trim(true).Trim(false);
    if (!code.empty())
        return code;
    return currencies.getCurrencyFromLimit(info.limit_name);
}

Array<wxString> limitCurrencies(const wxString& game)
{
    LookupManager* lookup = LookupManager::inst();
    Array<wxString> currencies;
    Array<int> limits;
    const bool omaha = game == "Omaha";
    if (game == "Holdem")
        limits = lookup->getLimits();
    else if (omaha)
        limits = lookup->getOmahaLimits();
    for (int i = 0; i < limits.getSize(); ++i) {
        const int id = limits.access(i);
        // The limit is dressed as a session record, with just the two fields that sessionCurrency
        // reads.
        ConnectionManager::SessionCurrencyInfo limit;
        limit.currency = omaha ? lookup->getOmahaLimitCurrency(id) : lookup->getLimitCurrency(id);
        limit.limit_name = omaha ? lookup->getOmahaLimitDesc(id) : lookup->getLimitDesc(id);
        const wxString code = sessionCurrency(CurrencyManager::m_inst, limit);
        if (code.empty())
            continue;
        bool seen = false;
        for (int j = 0; j < currencies.getSize() && !seen; ++j)
            seen = currencies.access(j) == code;
        if (!seen)
            currencies.append(code);
    }
    return currencies;
}

bool parseFixedRate(const wxString& text, double& rate)
{
    wxString kept;
    bool digit = false;
    for (wxUniChar c : text) {
        if (c >= '0' && c <= '9')
            digit = true;
        if (c == '.' || (c >= '0' && c <= '9'))
            kept += c;
    }
    // ToCDouble takes "." as the decimal point whatever the locale. "$1.25" is kept as "1.25" and
    // gives 1.25, while "-0.5" loses its sign and gives 0.5. "1.2.3" fails the conversion and "."
    // fails for want of a digit; isfinite refuses a number too large for a double.
    double value = 0;
    if (!digit || !kept.ToCDouble(&value) || !std::isfinite(value))
        return false;
    rate = value;
    return true;
}

namespace
{

wxString dayText(const wxDateTime& date)
{
    // wxDateTime::Format needs a valid date, so an invalid one gets a fixed text in the error
    // messages.
    return date.IsValid() ? date.Format("%m/%d/%Y") : wxString("an unknown day");
}

} // namespace

Array<wxString> apply(const Request& request, const Array<int>& sessions, Progress& progress)
{
    Array<wxString> errors;
    ConnectionManager* cm = ConnectionManager::inst();
    CurrencyManager& currencies = request.manager ? *request.manager : CurrencyManager::m_inst;
    progress.step = 0;
    Array<ConnectionManager::SessionCurrencyInfo> infos;
    wxString error;
    if (!cm->getSessionInfo(request.database, request.game, sessions, infos, error)) {
        errors.append(error);
        return errors;
    }
    // Blank codes resolved from the limit's name, so that the day rates are
    // fetched for the real currency.
    for (int i = 0; i < infos.getSize(); ++i)
        infos.access(i).currency = sessionCurrency(currencies, infos.access(i));
    if (request.automatic) {
        progress.step = 1;
        currencies.downloadHistoricalRates(infos);
    }
    progress.step = 2;
    for (int i = 0; i < infos.getSize(); ++i) {
        // An abort takes effect between sessions, so none is left half handled, and rates written
        // before it stay.
        if (progress.abort)
            break;
        const ConnectionManager::SessionCurrencyInfo& info = infos.access(i);
        const wxString& code = info.currency;
        bool write = true;
        double rate = 0.0;
        if (code.empty()) {
            errors.append(wxString::Format("Session %d (%s): the currency of the limit \"%s\" is unknown.",
                                           info.id_session, dayText(info.date_start), info.limit_name));
            write = false;
        } else if (request.automatic) {
            // Equal currencies and play money need no fetched rate: getRate answers them with 1
            // and 0. For other pairs the test has to come before getRate, which answers a missing
            // rate with 1, and that 1 would be written as if it were real.
            if (code != request.global && code != "PLY" && request.global != "PLY" &&
                !currencies.rateExists(info.date_start, code, request.global)) {
                errors.append(wxString::Format("Session %d: no %s to %s rate for %s.", info.id_session, code,
                                               request.global, dayText(info.date_start)));
                write = false;
            } else {
                rate = currencies.getRate(info.date_start, code, request.global);
            }
        } else {
            // A rate of 0 stands for "no rate of the session's own": a
            // currency without a rate keeps the session's rate.
            bool given = false;
            // The size test covers a rates array shorter than currencies: with "EUR" and "SEK" but
            // one rate, SEK at index 1 has none. A negative or non-finite rate does not count as
            // given either, and the search goes on.
            for (int j = 0; j < request.currencies.getSize() && !given; ++j)
                if (request.currencies.access(j) == code && j < request.rates.getSize()) {
                    rate = request.rates.access(j);
                    given = std::isfinite(rate) && rate >= 0;
                }
            if (!given) {
                errors.append(wxString::Format("Session %d (%s): no fixed rate is given for %s; its rate is kept.",
                                               info.id_session, dayText(info.date_start), code));
                write = false;
            }
        }
        if (write) {
            error.clear();
            if (!cm->setSessionRate(request.database, request.game, info.id_session, rate, error))
                errors.append(error);
        }
        // Refused and failed sessions count too, so done reaches the number of sessions read
        // unless the run is aborted.
        progress.done = i + 1;
    }
    return errors;
}

} // namespace SessionRates
