/*
 * Hands out one lazily created, never deleted instance, whose query building ignores its input.
 */
#include "Database/QueryManager.h"

QueryManager* QueryManager::inst()
{
    static QueryManager* instance = new QueryManager;
    return instance;
}

wxString QueryManager::buildQuery(wxString)
{
    return wxString();
}
