/*
 * Connects the database layer to services that other code reaches through hooks, and works out
 * currencies from limit names, amounts and longer names. registerHooks installs two small adapters
 * that forward to ConnectionManager and LookupManager. The currency functions build on each other:
 * a name is split into words, a word is tried as an amount, and an amount is looked up as a limit.
 * An empty text means that no currency was found.
 */
#include "Database/DatabaseServices.h"

#include "Database/ConnectionManager.h"
#include "Database/LookupManager.h"
#include "Foundation/FoundationServices.h"

namespace {

// Asks for the active database on each call, so a change of database takes effect without
// registering again.
class ActiveSettings : public ActiveDatabaseSettings
{
public:
    wxString getSetting(const wxString& name, const wxString& defaultValue) override
    {
        ConnectionManager* manager = ConnectionManager::inst();
        return manager->getSetting(manager->getActiveDatabase(), name, defaultValue);
    }
    void setSetting(const wxString& name, const wxString& value) override
    {
        ConnectionManager* manager = ConnectionManager::inst();
        manager->setSetting(manager->getActiveDatabase(), name, value);
    }
};

class LookupSiteIds : public SiteIdLookup
{
public:
    int getSiteId(const wxString& siteName) override { return LookupManager::inst()->getSiteId(siteName); }
};

} // namespace

namespace DatabaseServices {

// Gives an empty text when no currency service is set.
wxString currencyOfLimit(const wxString& limitName)
{
    CurrencyService* service = currencies().get();
    return service ? service->getCurrencyFromLimit(limitName) : wxString();
}

// Tries the whole text first, then only what follows the last digit: "100 EUR" is looked up again
// as "EUR". A text without digits, or with nothing but blanks after the last one, gives no
// currency.
wxString currencyOfAmount(const wxString& text)
{
    const wxString code = currencyOfLimit(text);
    if (!code.empty())
        return code;
    const size_t last = text.find_last_of("0123456789");
    if (last == wxString::npos)
        return wxString();
    wxString after = text.substr(last + 1);
    after.Trim(true).Trim(false);
    return after.empty() ? wxString() : currencyOfLimit(after);
}

wxString currencyOfName(const wxString& name)
{
    wxString code;
    // The '\0' turns off wxSplit's escape character, so a backslash in a name stays an ordinary
    // character.
    for (const wxString& word : wxSplit(name, ' ', '\0')) {
        // A word ending in "T$" rules out a currency for the whole name, even after an earlier
        // word gave one. That is why the loop runs on to the last word instead of stopping at the
        // first code.
        if (word.EndsWith("T$"))
            return wxString();
        if (code.empty() && word.find_first_of("0123456789") != wxString::npos)
            code = currencyOfAmount(word);
    }
    return code;
}

void registerHooks()
{
    // Static because the hooks keep pointers to these objects after the function returns.
    static ActiveSettings settings;
    static LookupSiteIds sites;
    FoundationServices::activeDatabaseSettings().set(&settings);
    FoundationServices::siteIds().set(&sites);
}

} // namespace DatabaseServices
