// CurrencyManager: the program's keeper of money units.
#pragma once

#include <wx/string.h>

class CurrencyManager
{
public:
    // The fixed blind conversion used to classify cash limits, as SQL over two
    // column expressions of the program's own SQL (inserted verbatim):
    // Swedish kronor times 0.15, play money 0.0, every other currency as it is.
    static wxString convertBlindToUsdSql(const wxString& currencyExpr, const wxString& amountExpr);

    // The program's one currency manager.
    static CurrencyManager m_inst;

    // The code of the display currency; empty until the currencies are loaded.
    wxString getGlobalCurrency();
    // The currency's symbol, its code when the symbol is empty, "" for a code
    // not in the currency list.
    wxString getSymbol(const wxString& code);
    // 1 for equal codes; the stored rate of the pair; 0 when no rate is
    // stored and either code is "PLY"; 1 otherwise.
    double getRate(const wxString& from, const wxString& to);

private:
    wxString m_globalCurrency;
};
