/*
 * Forwards the Import tab's calls to the real singletons and the housekeeping dialog, through one
 * object that can be exchanged.
 */
#include "Gui/Import/ImportWindowServices.h"

#include "Gui/DatabaseAdmin/WindowDialogDatabaseHouseKeepProgress.h"
#include "Hud/TableManager.h"
#include "Statistics/StatManager.h"

namespace {

// The default object, used while no replacement is set.
ImportWindowServices g_own;
// Not owned: a replacement must outlive its use, and null selects the default.
ImportWindowServices* g_services = nullptr;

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

void ImportWindowServices::windowDialogDatabaseHouseKeepProgress(wxWindow* parent, const Array<wxString>& databases,
                                                                 const Array<int>& actions, bool closeWhenDone)
{
    // The dialog lives on the stack, so this call returns only after it has closed.
    WindowDialogDatabaseHouseKeepProgress progress(parent, databases, actions, closeWhenDone);
    progress.ShowModal();
}

ImportWindowServices* ImportWindowServices::inst()
{
    return g_services ? g_services : &g_own;
}

void ImportWindowServices::setForTests(ImportWindowServices* services)
{
    g_services = services;
}
