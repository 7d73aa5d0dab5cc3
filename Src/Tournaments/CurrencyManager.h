#pragma once

// The process-wide keeper of money units: the currencies the program can show
// (read from Currencies.cfg in the configuration folder), the display
// currency the user chose, the fixed conversions of blind amounts that
// classify cash limits, and the exchange rates: spot rates between the
// display currency and a fixed set of currencies (fetched from the update
// service, kept in Rates.dat) and the rates of past days that cash sessions
// are converted at (fetched on request, kept for the run). There is one
// instance, CurrencyManager::m_inst.

#include "Database/ConnectionManager.h"
#include "Foundation/Array.h"
#include "Foundation/Buffer.h"

#include <wx/arrstr.h>
#include <wx/datetime.h>
#include <wx/string.h>
#include <wx/thread.h>

#include <cstddef>
#include <functional>

class CurrencyManager
{
public:
    struct currency_info
    {
        wxString currency;
        wxString symbol;
        wxString decimal;
        wxString thousands;
        long grouping = 0;
        long sign_posn = 0;
        long curr_spacing = 0;
        bool sign_precedes = false;
    };

    // One exchange rate: an amount in `from` times `rate` is the amount in
    // `to`. The date is the day the rate holds for; invalid for spot rates.
    struct rate_info
    {
        wxDateTime date;
        wxString from;
        wxString to;
        double rate = 0.0;
    };

    // A wanted rate of a past day; equal for the same currency on the same
    // local calendar day.
    struct historical_rate_info
    {
        wxString currency;
        wxDateTime date;
        bool operator==(const historical_rate_info& other) const;
    };

    // The currencies whose spot rates against the display currency are
    // fetched ("PLY" is never requested).
    static const char* const s_SpotCurrencies[7];

    static CurrencyManager m_inst;

    CurrencyManager();

    // Start-up load: the euro and pound signs, the global currency, the
    // currency list and the stored spot rates, refreshed when they are a day
    // old or missing. Runs once, before any parser.
    void load();
    // Appends the entries of Currencies.cfg, then the play-money record.
    void loadCurrencies();

    wxString getGlobalCurrency();
    void setGlobalCurrency(const wxString& code);
    wxArrayString getCurrencyList();
    wxString getSymbol(const wxString& code);
    wxString getCurrencyFromCurrency(const wxString& text);
    wxString getCurrencyFromSymbol(const wxString& symbol);
    wxString getCurrencyFromLimit(const wxString& limitName);
    // The spot rate from one currency to another: 1 for equal codes, the
    // stored rate of the pair, 0 when no rate is stored and either code is
    // "PLY", 1 otherwise.
    double getRate(const wxString& from, const wxString& to);
    // The stored spot rate of the pair into rate; false when none is stored
    // (play money never has one). Equal codes convert at 1.
    bool findSpotRate(const wxString& from, const wxString& to, double& rate);
    // The rate of a past day: 1 for equal codes, the fetched rate of that
    // calendar day, 0 for play money, else 1 (logged as an error).
    double getRate(const wxDateTime& date, const wxString& from, const wxString& to);
    bool rateExists(const wxDateTime& date, const wxString& from, const wxString& to);
    // The day the stored spot rates hold for; invalid before any were loaded.
    wxDateTime getSpotRateDate();

    // True when the spot rates are missing or older than today's UTC date.
    bool shouldUpdate();
    // Fetches the spot rates into Rates.dat. An answer is stored only when it
    // is a rate answer with at least one usable rate; otherwise "Unable to
    // get current rates." is logged and the stored rates stay.
    void updateRates();
    // Reads Rates.dat into the spot rates (a missing file changes nothing).
    void loadRates();
    // updateRates, then loadRates.
    void reload();
    // Fetches the rates of the sessions' start days that are not held yet
    // (sessions in play money or in the display currency need none).
    void downloadHistoricalRates(const Array<ConnectionManager::SessionCurrencyInfo>& sessions);

    // The file of the last stored spot-rate answer.
    static wxString ratesFile();
    // The largest rate answer that is read.
    static constexpr std::size_t kMaxRateAnswerBytes = 1024 * 1024;
    // The time-out of a rate request (15 s unless a test sets it) and the
    // clock that dates requests and ages the stored rates.
    void setRequestTimeout(int milliseconds);
    void setClock(std::function<wxDateTime()> clock);

    // Blind amount in dollars for limit classification: kronor at the fixed
    // factor 0.15, play money as 0, every other currency unchanged.
    static double convertBlindToUsd(const wxString& currency, double amount);
    // The same rule as an SQL expression over two column expressions of the
    // program's own SQL (never user text).
    static wxString convertBlindToUsdSql(const wxString& currencyExpr, const wxString& amountExpr);

    // The Currencies.cfg that is read: the configuration folder's copy,
    // which is first copied from the shipped data when missing.
    static wxString currenciesFile();

    // The euro and pound signs in program text; written only by load.
    wxString m_euroSymbol;
    wxString m_poundSymbol;

private:
    // Posts a rate request to the update service; false (logged) when no
    // https service is set or the request failed.
    bool postRateRequest(const wxString& body, Buffer& answer);
    wxDateTime now() const;

    Array<currency_info> m_currencies;
    wxString m_globalCurrency;
    wxDateTime m_spotDate;
    Array<rate_info> m_spotRates;
    Array<rate_info> m_historicalRates;
    int m_requestTimeoutMs = 15000;
    std::function<wxDateTime()> m_clock;
    wxCriticalSection m_lock;
};
