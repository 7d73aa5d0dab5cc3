#include "Gui/Import/ImportWindowServices.h"
#include "Hud/TableManager.h"

#include "Foundation/Log.h"
#include "Statistics/StatManager.h"

#include <mutex>
#include <set>
#include <string>

namespace {

ImportWindowServices g_own;
ImportWindowServices* g_services = nullptr;

void notAvailable(const char* what)
{
    static std::mutex lock;
    static std::set<std::string> logged;
    std::lock_guard<std::mutex> guard(lock);
    if (logged.insert(what).second)
        logMessage("ImportWindowServices", wxString(what) + " is not available.");
}

} // namespace

void ImportWindowServices::handManagerStart()
{
    HandManager::inst()->start();
}

void ImportWindowServices::handManagerStop()
{
    HandManager::inst()->stop();
}

wxString ImportWindowServices::statManagerCacheStatus(SmartPointer<Connection> connection)
{
    return StatManager::inst()->cacheStatus(connection, true);
}

void ImportWindowServices::windowDialogDatabaseHouseKeepProgress(wxWindow*, const Array<wxString>&, const Array<int>&)
{
    notAvailable("WindowDialogDatabaseHouseKeepProgress");
}

ImportWindowServices* ImportWindowServices::inst()
{
    return g_services ? g_services : &g_own;
}

void ImportWindowServices::setForTests(ImportWindowServices* services)
{
    g_services = services;
}
