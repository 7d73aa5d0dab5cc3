/*
 * Builds one nested CASE text; the database evaluates it, and amountExpr appears in it twice.
 */
#include "CurrencyManager.h"

wxString CurrencyManager::convertBlindToUsdSql(const wxString& currencyExpr, const wxString& amountExpr)
{
    return "(CASE WHEN " + currencyExpr + "='SEK' THEN (" + amountExpr + "*0.15) ELSE (CASE WHEN " + currencyExpr +
           "='PLY' THEN 0.0 ELSE " + amountExpr + " END) END)";
}
