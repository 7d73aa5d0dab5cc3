#include "Tournaments/TournamentHooks.h"

#include "Database/DatabaseServices.h"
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

} // namespace

namespace TournamentHooks {

void registerHooks()
{
    static Currencies currencies;
    static TableTypes tableTypes;
    DatabaseServices::currencies().set(&currencies);
    DatabaseServices::tableTypes().set(&tableTypes);
}

} // namespace TournamentHooks
