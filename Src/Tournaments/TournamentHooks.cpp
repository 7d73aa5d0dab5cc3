/*
 * Answers the questions of the database and import layers about currencies, spot rates, table
 * types and tournament detection, which reach this code through abstract services. registerHooks
 * puts one object of each adapter into its slot, and calls made through the slots are then
 * forwarded to CurrencyManager, to static functions of TourneyDetect or to a new TourneyDetect.
 * The adapters hold no state of their own, so an answer reflects the manager at the time of the
 * call.
 */
#include "Tournaments/TournamentHooks.h"

#include "Database/DatabaseServices.h"
#include "Database/SpotRates.h"
#include "Import/ImportServices.h"
#include "Tournaments/CurrencyManager.h"
#include "Tournaments/TourneyDetect.h"

namespace {

class Currencies : public CurrencyService
{
public:
    wxString getCurrencyFromLimit(const wxString& limitName) override
    {
        return CurrencyManager::m_inst.getCurrencyFromLimit(limitName);
    }
    wxString convertBlindToUsdSql(const wxString& currencyExpr, const wxString& amountExpr) override
    {
        return CurrencyManager::convertBlindToUsdSql(currencyExpr, amountExpr);
    }
    wxString getSymbol(const wxString& code) override { return CurrencyManager::m_inst.getSymbol(code); }
    double getRate(const wxString& from, const wxString& to) override
    {
        return CurrencyManager::m_inst.getRate(from, to);
    }
    wxString getGlobalCurrency() override { return CurrencyManager::m_inst.getGlobalCurrency(); }
};

class StoredRates : public SpotRateService
{
public:
    std::vector<std::pair<wxString, double>> ratesToDisplay() override
    {
        CurrencyManager& currencies = CurrencyManager::m_inst;
        const wxString display = currencies.getGlobalCurrency();
        std::vector<std::pair<wxString, double>> rates;
        // The display currency leads the list at 1.0 and the loop skips it, so it appears once.
        // With EUR as display the list starts with EUR at 1.0, followed by those fixed currencies
        // that have a stored rate to EUR.
        rates.emplace_back(display, 1.0);
        for (const char* code : CurrencyManager::s_SpotCurrencies) {
            double rate = 0;
            // getRate would fall back to 1 for a pair without a stored rate, and that would pass
            // for a real rate here; findSpotRate lets such a currency be left out.
            if (display != code && currencies.findSpotRate(code, display, rate))
                rates.emplace_back(code, rate);
        }
        return rates;
    }
};

class TableTypes : public TableTypeService
{
public:
    wxString getTableTypeDesc(int tables, int seats, const wxString& speed, const wxString& flags) override
    {
        return TourneyDetect::getTableTypeDesc(tables, seats, speed, flags);
    }
    bool detectLegacyTableTypeInfo(const wxString& name, int& tables, int& seats, wxString& speed,
                                   wxString& flags) override
    {
        return TourneyDetect::detectLegacyTableTypeInfo(name, tables, seats, speed, flags);
    }
};

// Detection after an import: one detector per tournament, given the file
// the tournament was read from; the type it finds replaces a stored one when
// the import says so.
class ImportDetection : public ImportTourneyDetection
{
public:
    wxString detect(SmartPointer<Connection> connection, int siteId, const wxString& tourneyNo,
                    const wxString& game, const wxString& fileName, bool overwriteSummary, wxString& desc) override
    {
        // A new detector for each call keeps the connection and file name of one tournament from
        // carrying over to the next; both are set before execute runs.
        TourneyDetect detector;
        detector.setConn(connection);
        detector.m_strHHFilename = fileName;
        return detector.execute(siteId, tourneyNo, game, false, desc, overwriteSummary, true, true);
    }
};

} // namespace

namespace TournamentHooks {

void registerHooks()
{
    // The slots are given addresses, so the objects have to outlive this function. Static locals
    // last until the program ends, and a repeated call registers the same ones.
    static Currencies currencies;
    static StoredRates storedRates;
    static TableTypes tableTypes;
    static ImportDetection detection;
    DatabaseServices::currencies().set(&currencies);
    SpotRates::service().set(&storedRates);
    DatabaseServices::tableTypes().set(&tableTypes);
    ImportServiceSlots::tourneyDetection().set(&detection);
}

} // namespace TournamentHooks
