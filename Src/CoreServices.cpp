/*
 * Runs the six subsystems' hook registrations one after another on the caller's thread, the
 * database services first, and keeps no state itself.
 */
#include "CoreServices.h"

#include "Database/DatabaseServices.h"
#include "Import/ImportHooks.h"
#include "Notes/NotesHooks.h"
#include "Query/QueryServices.h"
#include "Statistics/StatisticsHooks.h"
#include "Tournaments/TournamentHooks.h"

void registerCoreServices()
{
    DatabaseServices::registerHooks();
    StatisticsHooks::registerHooks();
    QueryServices::registerHooks();
    TournamentHooks::registerHooks();
    ImportHooks::registerHooks();
    NotesHooks::registerHooks();
}
