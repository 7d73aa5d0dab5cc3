/*
 * Hands the connection pool one object that forwards its cache calls to the statistics manager
 * and, around a change of active database, drops and rereads what was learned from the catalogue.
 */
#include "Statistics/StatisticsHooks.h"

#include "Database/ConnectionManager.h"
#include "Statistics/StatManager.h"

namespace {

class StatisticsEngineHooks : public StatCacheVerifier, public StatCacheMaintenance, public DatabaseActivationListener
{
public:
    void cacheVerify(SmartPointer<Connection> connection) override { StatManager::inst()->cacheVerify(connection); }
    bool cacheClear(SmartPointer<Connection> connection, const wxString& game, wxString& error, bool cash,
                    bool tournament) override
    {
        return StatManager::inst()->cacheClear(connection, game, error, cash, tournament);
    }
    bool cacheMergePlayers(SmartPointer<Connection> connection, int mainPlayer, int aliasPlayer,
                           wxString& error) override
    {
        return StatManager::inst()->cacheMergePlayers(connection, mainPlayer, aliasPlayer, error);
    }
    // Remembered probe types are keyed by the probe text alone, without a database name, so they
    // must go before another database answers.
    void activeDatabaseChanging() override { StatManager::forgetCatalogueAnswers(); }
    void activeDatabaseReady(SmartPointer<Connection> connection) override
    {
        StatManager::readCacheTableFields(connection);
    }
};

} // namespace

namespace StatisticsHooks {

void registerHooks()
{
    // The pool is given this object's address, so it has to outlive the call.
    static StatisticsEngineHooks hooks;
    ConnectionManager* pool = ConnectionManager::inst();
    pool->registerStatCache(&hooks, &hooks);
    pool->addActivationListener(&hooks);
}

} // namespace StatisticsHooks
