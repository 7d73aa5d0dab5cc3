#include "CoreServices.h"

#include "Database/DatabaseServices.h"

void registerCoreServices()
{
    DatabaseServices::registerHooks();
}
