#pragma once

// The process-wide keeper of money units: the currencies the program can show
// (read from Currencies.cfg in the configuration folder), the display
// currency the user chose, and the fixed conversions of blind amounts that
// classify cash limits. There is one instance, CurrencyManager::m_inst.

#include "Foundation/Array.h"

#include <wx/arrstr.h>
#include <wx/string.h>
#include <wx/thread.h>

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

    static CurrencyManager m_inst;

    CurrencyManager();

    // Start-up load: the euro and pound signs, the global currency and the
    // currency list. Runs once, before any parser.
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
    // The exchange rate from one currency to another: 1 for equal codes, the
    // stored rate of the pair, 0 when no rate is stored and either code is
    // "PLY", 1 otherwise.
    double getRate(const wxString& from, const wxString& to);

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
    Array<currency_info> m_currencies;
    wxString m_globalCurrency;
    wxCriticalSection m_lock;
};
