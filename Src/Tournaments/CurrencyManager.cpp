#include "Tournaments/CurrencyManager.h"

#include "Foundation/Options.h"
#include "Foundation/TextUtil.h"

#include <wx/fileconf.h>
#include <wx/filename.h>

CurrencyManager CurrencyManager::m_inst;

namespace {

CurrencyManager::currency_info makeRecord(const char* code, const char* symbol)
{
    CurrencyManager::currency_info ci;
    ci.currency = code;
    ci.symbol = symbol;
    ci.decimal = ".";
    ci.thousands = ",";
    ci.grouping = 3;
    ci.sign_posn = 1;
    ci.curr_spacing = 0;
    ci.sign_precedes = true;
    return ci;
}

} // namespace

CurrencyManager::CurrencyManager() = default;

wxString CurrencyManager::currenciesFile()
{
    wxString shipped = Options::getDirectory() + "/Data/Config/Currencies.cfg";
    wxString folder = Options::getConfigDirectory();
    if (folder.empty())
        return shipped;  // the settings store is not initialised: nothing to copy into
    wxString path = folder + "/Currencies.cfg";
    if (!wxFileName::FileExists(path) && wxFileName::FileExists(shipped))
        wxCopyFile(shipped, path, false);
    return path;
}

void CurrencyManager::load()
{
    wxCriticalSectionLocker lock(m_lock);
    m_euroSymbol = vlxSafeFromUTF8("\xE2\x82\xAC", 3, "EUR");
    m_poundSymbol = vlxSafeFromUTF8("\xC2\xA3", 2, "GBP");
    m_globalCurrency = GeneralOptions::globalCurrency();
    loadCurrencies();
    if (getCurrencyFromCurrency(m_globalCurrency).empty())
        m_globalCurrency = "USD";
}

void CurrencyManager::loadCurrencies()
{
    wxCriticalSectionLocker lock(m_lock);
    wxString path = currenciesFile();
    if (wxFileName::FileExists(path)) {
        // Read byte for byte (every byte one character) so that the symbol's
        // UTF-8 bytes can be decoded on their own: an invalid sequence then
        // spoils only that symbol, not the whole file.
        wxFileConfig cfg(wxEmptyString, wxEmptyString, path, wxEmptyString, wxCONFIG_USE_LOCAL_FILE,
                         wxConvISO8859_1);
        cfg.SetExpandEnvVars(false);
        for (int n = 1;; ++n) {
            wxString base = wxString::Format("/Currencies/Currency%d.", n);
            currency_info ci;
            ci.currency = cfg.Read(base + "currency", wxString());
            if (ci.currency.empty())
                break;
            wxString symbolBytes = cfg.Read(base + "symbol", wxString());
            wxScopedCharBuffer raw = symbolBytes.To8BitData();
            ci.symbol = vlxFromUTF8(raw.data(), raw.length());
            ci.decimal = cfg.Read(base + "decimal", wxString());
            ci.thousands = cfg.Read(base + "thousands", wxString());
            ci.grouping = cfg.ReadLong(base + "grouping", 0);
            ci.sign_posn = cfg.ReadLong(base + "sign_posn", 0);
            ci.curr_spacing = cfg.ReadLong(base + "curr_spacing", 0);
            ci.sign_precedes = cfg.ReadBool(base + "sign_precedes", false);
            m_currencies.append(ci);
        }
    }
    if (m_currencies.getSize() == 0)
        m_currencies.append(makeRecord("USD", "$"));
    m_currencies.append(makeRecord("PLY", "P"));
}

wxString CurrencyManager::getGlobalCurrency()
{
    wxCriticalSectionLocker lock(m_lock);
    return m_globalCurrency;
}

void CurrencyManager::setGlobalCurrency(const wxString& code)
{
    wxCriticalSectionLocker lock(m_lock);
    if (getCurrencyFromCurrency(code).empty())
        return;
    m_globalCurrency = code;
    GeneralOptions::globalCurrency(code);
}

wxArrayString CurrencyManager::getCurrencyList()
{
    wxCriticalSectionLocker lock(m_lock);
    wxArrayString list;
    for (int i = 0; i < m_currencies.getSize(); ++i)
        list.Add(m_currencies.access(i).currency);
    return list;
}

wxString CurrencyManager::getSymbol(const wxString& code)
{
    wxCriticalSectionLocker lock(m_lock);
    for (int i = 0; i < m_currencies.getSize(); ++i) {
        const currency_info& ci = m_currencies.access(i);
        if (ci.currency == code)
            return ci.symbol.empty() ? ci.currency : ci.symbol;
    }
    return wxString();
}

wxString CurrencyManager::getCurrencyFromCurrency(const wxString& text)
{
    wxCriticalSectionLocker lock(m_lock);
    for (int i = 0; i < m_currencies.getSize(); ++i)
        if (m_currencies.access(i).currency == text)
            return text;
    return wxString();
}

wxString CurrencyManager::getCurrencyFromSymbol(const wxString& symbol)
{
    if (symbol == "$")
        return "USD";
    if (symbol == "kr")
        return "SEK";
    if (symbol == "C$")
        return "CAD";
    wxCriticalSectionLocker lock(m_lock);
    for (int i = 0; i < m_currencies.getSize(); ++i)
        if (m_currencies.access(i).symbol == symbol)
            return m_currencies.access(i).currency;
    return wxString();
}

wxString CurrencyManager::getCurrencyFromLimit(const wxString& limitName)
{
    size_t digit = limitName.find_first_of("0123456789");
    wxString prefix = digit == wxString::npos ? limitName : limitName.substr(0, digit);
    prefix.Trim(true).Trim(false);
    wxCriticalSectionLocker lock(m_lock);
    wxString code = getCurrencyFromSymbol(prefix);
    if (code.empty())
        code = getCurrencyFromCurrency(prefix);
    return code;
}

double CurrencyManager::convertBlindToUsd(const wxString& currency, double amount)
{
    if (currency == "SEK")
        return amount * 0.15;
    if (currency == "PLY")
        return 0.0;
    return amount;
}

wxString CurrencyManager::convertBlindToUsdSql(const wxString& currencyExpr, const wxString& amountExpr)
{
    return "(CASE WHEN " + currencyExpr + "='SEK' THEN (" + amountExpr + "*0.15) ELSE (CASE WHEN " + currencyExpr +
           "='PLY' THEN 0.0 ELSE " + amountExpr + " END) END)";
}

// Exchange rates are stored and refreshed by the currency subsystem's rate
// service, which is not part of the program yet: until it is, no rate is
// stored and the rule for a missing rate answers.
double CurrencyManager::getRate(const wxString& from, const wxString& to)
{
    if (from == to)
        return 1.0;
    if (from == "PLY" || to == "PLY")
        return 0.0;
    return 1.0;
}
