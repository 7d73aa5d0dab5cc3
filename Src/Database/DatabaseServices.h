// Services that the database access calls in other subsystems. Each is a
// small interface that its subsystem implements and registers at start-up:
// the pool's services with ConnectionManager, the others in the slots at the
// end of this file. Until then the callers go on without them.
#pragma once

#include "Foundation/Array.h"
#include "Foundation/ServiceSlot.h"
#include "Database/Connection.h"

#include <wx/string.h>

// What checks the statistics cache tables of a database on every new pooled
// connection: the statistics engine (StatManager::cacheVerify) unless a test
// sets another.
class StatCacheVerifier
{
public:
    virtual ~StatCacheVerifier() {}
    virtual void cacheVerify(SmartPointer<Connection> connection) = 0;
};

// The statistics engine's cache as the maintenance operations change it
// (StatManager::cacheClear, StatManager::cacheMergePlayers, unless a test
// sets another). Both run their statements on the connection given, inside
// the caller's transaction.
class StatCacheMaintenance
{
public:
    virtual ~StatCacheMaintenance() {}
    // Empties the cash and/or tournament cache table of the game ("holdem" or
    // "omaha", any case) and resets its progress setting.
    virtual bool cacheClear(SmartPointer<Connection> connection, const wxString& game, wxString& error, bool cash,
                            bool tournament) = 0;
    // Folds the alias's cache rows into the main player's.
    virtual bool cacheMergePlayers(SmartPointer<Connection> connection, int mainPlayer, int aliasPlayer,
                                   wxString& error) = 0;
};

// The lookup tables of the active database and the registered sites.
class LookupCacheService
{
public:
    virtual ~LookupCacheService() {}
    // Reloads the cached lookup tables through the connection.
    virtual void load(SmartPointer<Connection> connection) = 0;
    virtual Array<int> getSites() = 0;
    virtual wxString getSiteAbbr(int site) = 0;
    virtual wxString getSiteName(int site) = 0;
};

// What the windows show for database operations.
class DatabaseWindowService
{
public:
    virtual ~DatabaseWindowService() {}
    // The busy cursor while a database is being made active.
    virtual void beginBusy() = 0;
    virtual void endBusy() = 0;
    // Shows the modal schema-update window for the connection and returns its
    // error text (empty when the database was brought up to date).
    virtual wxString openDatabaseUpdate(SmartPointer<Connection> connection, bool flag) = 0;
};

// The change of the active database as other subsystems keep track of it
// (the statistics engine's answers about a database's cache tables).
class DatabaseActivationListener
{
public:
    virtual ~DatabaseActivationListener() {}
    // The active name now stands for another database: what was learnt about
    // the previous one is stale. Its pooled connections are closed.
    virtual void activeDatabaseChanging() = 0;
    // The new active database is connected, its settings read and its sites
    // brought in line.
    virtual void activeDatabaseReady(SmartPointer<Connection> connection) = 0;
};

// The imports running now, as the maintenance operations must respect them:
// an import holds ids of the rows they would remove or move.
class DatabaseImportState
{
public:
    virtual ~DatabaseImportState() {}
    // An import writes to the database of that configured name (or, when the
    // name is empty, of that server database name).
    virtual bool importRunning(const wxString& name, const wxString& server) = 0;
};

// The money units of the stored limits (the currency manager).
class CurrencyService
{
public:
    virtual ~CurrencyService() {}
    // The currency code a limit's name shows ("$0.10/$0.25" is USD).
    virtual wxString getCurrencyFromLimit(const wxString& limitName) = 0;
    // The dialect's "convert_to_usd[currency, amount]": the SQL that turns a
    // blind amount into dollars for limit classification.
    virtual wxString convertBlindToUsdSql(const wxString& currencyExpr, const wxString& amountExpr) = 0;
    // The display symbol of a currency code.
    virtual wxString getSymbol(const wxString& code) = 0;
    // The exchange rate from one currency to another.
    virtual double getRate(const wxString& from, const wxString& to) = 0;
    // The currency the user chose to show amounts in.
    virtual wxString getGlobalCurrency() = 0;
};

// The descriptions of tournament table types (tournament detection).
class TableTypeService
{
public:
    virtual ~TableTypeService() {}
    // The description of a table type; "N/A" for the empty type.
    virtual wxString getTableTypeDesc(int tables, int seats, const wxString& speed, const wxString& flags) = 0;
    // The parts of a type name of the previous product generation; false when
    // the name is not one.
    virtual bool detectLegacyTableTypeInfo(const wxString& name, int& tables, int& seats, wxString& speed,
                                           wxString& flags) = 0;
};

namespace DatabaseServices {

inline ServiceSlot<CurrencyService>& currencies() { return serviceSlot<CurrencyService>(); }
inline ServiceSlot<TableTypeService>& tableTypes() { return serviceSlot<TableTypeService>(); }

// The currency of a limit's name through the registered currency service;
// empty without one.
wxString currencyOfLimit(const wxString& limitName);
// The currency an amount's text names: by the sign or code before its first
// digit ("$2.00", "£75.00/£7.00 GBP"), else by the one after its last digit
// ("20$ + 1$", "0,09 €"); empty when neither is a known currency.
wxString currencyOfAmount(const wxString& text);
// The currency a tournament's name states its prize pool in: that of the
// first of its words that is an amount written with a known sign or code
// ("$7,000 KO Guarantee", "Double Chance €3,000 #1"); empty when none is, or
// when the name counts in tournament dollars ("$150 Freeroll - T$").
wxString currencyOfName(const wxString& name);

// Registers the database access's answers to the foundation's hooks: the
// active database's settings table and the site ids of the lookup tables.
void registerHooks();

} // namespace DatabaseServices
