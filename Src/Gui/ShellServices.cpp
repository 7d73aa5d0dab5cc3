/*
 * Answers calls into other subsystems: the layout load is passed on to LayoutManager, and most
 * other operations only log that they are not available. Callers reach the operations through
 * inst(), which gives the replaced set when setForTests stored one and the object of this file
 * otherwise.
 */
#include "Gui/ShellServices.h"

#include "Foundation/Log.h"
#include "Hud/Layouts/LayoutManager.h"

#include <mutex>
#include <set>
#include <string>

namespace {

ShellServices g_own;
ShellServices* g_services = nullptr;

void notAvailable(const char* what)
{
    static std::mutex lock;
    static std::set<std::string> logged;
    std::lock_guard<std::mutex> guard(lock);
    // insert() reports true only for a name not yet in the set, so a second call with
    // "TableManager::shutdown" logs nothing. The lock covers the set, which all threads share.
    if (logged.insert(what).second)
        logMessage("ShellServices", wxString(what) + " is not available.");
}

} // namespace

void ShellServices::queryManagerLoadQueries()
{
    notAvailable("QueryManager::loadQueries");
}

void ShellServices::filterManagerLoadFilters()
{
    notAvailable("FilterManager::loadFilters");
}

bool ShellServices::layoutManagerLoad(wxString& error)
{
    return LayoutManager::inst()->load(error);
}

void ShellServices::windowDialogDatabaseMaintainDisplay()
{
    notAvailable("WindowDialogDatabaseMaintain::display");
}

void ShellServices::windowDialogSetupWizDisplay()
{
    notAvailable("WindowDialogSetupWiz::display");
}

int ShellServices::windowDialogDatabasePostgres(wxWindow*, int, const wxString&, const wxString&, bool)
{
    notAvailable("WindowDialogDatabasePostgres");
    // The result for "no entry written".
    return 5101;
}

void ShellServices::windowSelectionCleanupLibraries()
{
    // No work on this platform.
}

void ShellServices::tableManagerShutdown()
{
    notAvailable("TableManager::shutdown");
}

void ShellServices::queryManagerClearQueries()
{
    notAvailable("QueryManager::clearQueries");
}

ShellServices* ShellServices::inst()
{
    return g_services ? g_services : &g_own;
}

void ShellServices::setForTests(ShellServices* services)
{
    // Only the pointer is kept: the caller still owns the object and must restore null before
    // destroying it.
    g_services = services;
}
