#include "CoreServices.h"

#include "Database/DatabaseServices.h"
#include "Import/ImportHooks.h"
#include "Statistics/StatisticsHooks.h"
#include "Tournaments/TournamentHooks.h"

void registerCoreServices()
{
    DatabaseServices::registerHooks();
    StatisticsHooks::registerHooks();
    TournamentHooks::registerHooks();
    ImportHooks::registerHooks();
}
