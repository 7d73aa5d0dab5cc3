#include "Import/ImportHooks.h"

#include "Database/ConnectionManager.h"
#include "Import/DatabaseVariables.h"

namespace {

class ImportState : public DatabaseImportState
{
public:
    bool importRunning(const wxString& name, const wxString& server) override
    {
        return HandHistoryDatabaseImport::DatabaseVariables::hasState(name, server);
    }
};

} // namespace

namespace ImportHooks {

void registerHooks()
{
    static ImportState state;
    ConnectionManager::inst()->setImportState(&state);
}

} // namespace ImportHooks
