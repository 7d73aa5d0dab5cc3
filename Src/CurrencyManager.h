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
};
