#include "CurrencyManager.h"

#include "Log.h"

CurrencyManager CurrencyManager::m_inst;

wxString CurrencyManager::convertBlindToUsdSql(const wxString& currencyExpr, const wxString& amountExpr)
{
    return "(CASE WHEN " + currencyExpr + "='SEK' THEN (" + amountExpr + "*0.15) ELSE (CASE WHEN " + currencyExpr +
           "='PLY' THEN 0.0 ELSE " + amountExpr + " END) END)";
}

// The currency list, the global currency and the exchange rates are loaded
// by the currency subsystem, which is not part of the program yet: until it
// is, there is no currency list and no stored rate, and the lookups answer
// as an unloaded manager does.
wxString CurrencyManager::getGlobalCurrency()
{
    if (m_globalCurrency.empty())
        logMessage("CurrencyManager", "Currencies are not available: no global currency");
    return m_globalCurrency;
}

wxString CurrencyManager::getSymbol(const wxString& code)
{
    logMessage("CurrencyManager", "Currencies are not available: no symbol for " + code);
    return wxString();
}

double CurrencyManager::getRate(const wxString& from, const wxString& to)
{
    if (from == to)
        return 1.0;
    if (from == "PLY" || to == "PLY")
        return 0.0;
    return 1.0;
}
