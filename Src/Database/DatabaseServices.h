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

namespace DatabaseServices {

// Registers the database access's answers to the foundation's hooks: the
// active database's settings table and the site ids of the lookup tables.
void registerHooks();

} // namespace DatabaseServices
