// Spot rates stored as the start-up refresh stores them: a rates answer
// holding the given "<Results>" elements written to the rates file and read
// by the currency manager. The rates are process-wide: a test that stores
// some clears them again at its end.
#pragma once

#include "TestSupport.h"

#include "Foundation/FileUtil.h"
#include "Tournaments/CurrencyManager.h"

#include <wx/filefn.h>

#include <string>

namespace vltest {

// One "<Results>" element: the rate from one currency to another.
inline std::string spotRate(const char* from, const char* to, const char* value)
{
    return std::string("<Results><Symbol from=\"") + from + "\" to=\"" + to + "\" rate=\"" + value +
           "\"/></Results>";
}

inline void storeSpotRates(const std::string& results)
{
    const std::string answer =
        "<?xml version=\"1.0\"?><ConversionRates><Date date=\"2026-12-19\"/>" + results + "</ConversionRates>";
    writeFile(CurrencyManager::ratesFile().utf8_string(), wxEncrypt(wxString::FromUTF8(answer)).utf8_string());
    CurrencyManager::m_inst.loadRates();
}

// The start-up load of the currencies (their signs tell an import a limit's
// currency), once per process, with dollars displayed and no rate stored.
inline void loadCurrenciesInDollars()
{
    static bool loaded = false;
    if (!loaded)
        CurrencyManager::m_inst.load();
    loaded = true;
    CurrencyManager::m_inst.setGlobalCurrency("USD");
    storeSpotRates("");
}

// No rate stored, and no rates file left for the tests that follow.
inline void clearSpotRates()
{
    storeSpotRates("");
    wxRemoveFile(CurrencyManager::ratesFile());
}

} // namespace vltest
