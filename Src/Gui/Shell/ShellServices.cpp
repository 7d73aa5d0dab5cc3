/*
 * Passes the shell's requests on to the managers, dialogs and windows that carry them out, mostly
 * as one call to a singleton or a static function. Some dialogs are built here instead, run
 * modally and read before they are destroyed, and launchBrowser adds a message box for the case
 * that no browser starts. Callers go through inst(), which gives the object set by setForTests or
 * else the static one. Since the operations are virtual, a replacement can override a few and
 * inherit the real calls for the rest.
 */
#include "Gui/Shell/ShellServices.h"

#include "Foundation/Log.h"
#include "Foundation/MessageBox.h"
#include "Database/Connection.h"
#include "Query/FilterManager.h"
#include "Query/QueryManager.h"
#include "Gui/HudConfig/WindowFrameHudStatsConfig.h"
#include "Gui/Filters/WindowDialogFiltersEdit.h"
#include "Gui/DatabaseAdmin/WindowDialogBackupRestore.h"
#include "Gui/DatabaseAdmin/WindowDialogDatabaseHouseKeep.h"
#include "Gui/DatabaseAdmin/WindowDialogDatabaseMaintain.h"
#include "Gui/DatabaseAdmin/WindowDialogDatabasePostgres.h"
#include "Gui/DatabaseAdmin/WindowDialogDatabasePostgresPicker.h"
#include "Gui/Import/WindowImport.h"
#include "Gui/StatEditor/WindowDialogStats.h"
#include "Gui/Notes/WindowDialogAutoRate.h"
#include "Gui/Notes/WindowDialogPlayerSearch.h"
#include "Gui/Replay/WindowDialogExport.h"
#include "Gui/Replay/WindowDialogPurge.h"
#include "Gui/Wizard/WindowDialogSetupWiz.h"
#include "Gui/Tournaments/HOWindowDialogTourneyResults.h"
#include "Gui/Tournaments/WindowDialogCurrency.h"
#include "Gui/Tournaments/WindowDialogLimitAdjust.h"
#include "Hud/Layouts/LayoutManager.h"
#include "Hud/TableManager.h"
#include "Statistics/StatManager.h"

#include <wx/defs.h>
#include <wx/utils.h>

#include <string>

namespace {

// The program's own set holds no data, so one static object serves all callers; a null g_services
// means that this one is in use.
ShellServices g_own;
ShellServices* g_services = nullptr;

} // namespace

void ShellServices::queryManagerLoadQueries()
{
    QueryManager* queries = QueryManager::inst();
    // Both loads run one after the other on the calling thread, the stats before the queries.
    queries->loadStats();
    queries->loadQueries();
}

void ShellServices::filterManagerLoadFilters()
{
    FilterManager::inst()->loadFilters();
}

bool ShellServices::layoutManagerLoad(wxString& error)
{
    // The result and the error text go back unchanged, so telling the user about a failed load is
    // up to the caller.
    return LayoutManager::inst()->load(error);
}

void ShellServices::windowDialogDatabaseMaintainDisplay()
{
    WindowDialogDatabaseMaintain::display();
}

void ShellServices::windowDialogSetupWizDisplay()
{
    WindowDialogSetupWiz::display();
}

int ShellServices::windowDialogDatabasePostgres(wxWindow* parent, int index, const wxString& name,
                                                const wxString& database, bool automatic, wxString* enteredName)
{
    WindowDialogDatabasePostgres dialog(parent, index, name, database, automatic);
    int result = dialog.ShowModal();
    // Read while the dialog object still exists, and filled in whatever the result was. A caller
    // must therefore look at the result, not at the name, to learn whether an entry was written.
    if (enteredName)
        *enteredName = dialog.getName();
    return result;
}

void ShellServices::windowSelectionCleanupLibraries()
{
    // No work on this platform.
}

void ShellServices::tableManagerShutdown()
{
    TableManager::inst()->shutdown();
}

void ShellServices::queryManagerClearQueries()
{
    QueryManager::inst()->clearQueries();
}

void ShellServices::windowDialogBackupRestoreBackup(wxWindow* parent)
{
    WindowDialogBackupRestore::backup(parent);
}

void ShellServices::windowDialogBackupRestoreRestore(wxWindow* parent)
{
    WindowDialogBackupRestore::restore(parent);
}

void ShellServices::windowDialogDatabaseHouseKeep(wxWindow* parent)
{
    WindowDialogDatabaseHouseKeep dialog(parent);
    // The modal result is dropped: the caller gets control back when the dialog closes but does
    // not learn how it was closed.
    dialog.ShowModal();
}

int ShellServices::windowDialogDatabasePostgresPicker(wxWindow* parent, const wxString& server, int port,
                                                      const wxString& user, const wxString& password, int flags,
                                                      wxString& database)
{
    // The interface carries the flags as a plain int, so its header does not need the picker's;
    // the value must be made from the picker's own flags_e constants.
    WindowDialogDatabasePostgresPicker picker(parent, server, port, user, password,
                                              static_cast<WindowDialogDatabasePostgresPicker::flags_e>(flags));
    int result = picker.ShowModal();
    // Overwrites the caller's database name after a cancel too, so the name counts only when the
    // result is the OK value.
    database = picker.getDatabase();
    return result;
}

void ShellServices::windowDialogPurgeOpen(wxWindow* parent, const wxString& database)
{
    WindowDialogPurge::open(parent, database);
}

void ShellServices::windowDialogExportOpen(wxWindow* parent, const wxString& database)
{
    WindowDialogExport::open(parent, database);
}

void ShellServices::windowDialogLimitAdjustOpen(wxWindow* parent, const wxString& database)
{
    WindowDialogLimitAdjust::open(parent, database);
}

void ShellServices::windowImportConvertVl2(WindowImport* import, const wxString& database, const wxString& type)
{
    // With no import window the request is silently ignored, and the caller is not told.
    if (import)
        import->convertVl2(database, type);
}

void ShellServices::hoWindowDialogTourneyResultsDisplay(const wxString& game)
{
    HOWindowDialogTourneyResults::display(game);
}

void ShellServices::windowDialogStatsOpen(wxWindow* parent)
{
    WindowDialogStats::open(parent);
}

void ShellServices::windowDialogFiltersEditOpen(wxWindow* parent)
{
    WindowDialogFiltersEdit::open(parent);
}

void ShellServices::windowDialogCurrencyOpen(wxWindow* parent, const wxString& database)
{
    WindowDialogCurrency::open(parent, database);
}

void ShellServices::windowDialogAutoRateOpen(wxWindow* parent, const wxString& game, const wxString& database)
{
    WindowDialogAutoRate::open(parent, game, database);
}

void ShellServices::windowFrameHudStatsConfigOpen(const wxString& profile)
{
    WindowFrameHudStatsConfig::open(profile);
}

void ShellServices::tableManagerDiagnostics()
{
    TableManager::inst()->diagnostics();
}

wxString ShellServices::statManagerCacheStatus(SmartPointer<Connection> connection, bool flag)
{
    return StatManager::inst()->cacheStatus(connection, flag);
}

int ShellServices::windowDialogPlayerSearchFind(wxWindow* parent, const wxString& database, int playerId,
                                                const wxString& text)
{
    return WindowDialogPlayerSearch::find(parent, database, playerId, text);
}

wxString ShellServices::windowDialogPlayerSearchGetName(const wxString& database, int playerId)
{
    // The dialog takes the id first and the database second, the reverse of this method's own
    // order.
    return WindowDialogPlayerSearch::getName(playerId, database);
}

void ShellServices::launchBrowser(const wxString& url)
{
    // Goes through the virtual openInBrowser, so a replacement can override just that step, return
    // false and still run the log entry and the message below.
    if (openInBrowser(url))
        return;
    // Logged before the box appears, so the entry does not depend on the user answering it. The
    // log gets the address as it is, while the box gets it through vlxMessageEscape.
    logMessage("ShellServices", "No web browser could be started for " + url);
    wxMessageBoxVL3("Vantrel could not start a web browser to show this page:\n\n" + vlxMessageEscape(url) +
                        "\n\nOpen the address in a web browser of your choice.",
                    "No Web Browser", wxOK | wxICON_EXCLAMATION, nullptr, false, wxOK, 0, "&OK", "&Cancel", "&Yes",
                    "&No");
}

bool ShellServices::openInBrowser(const wxString& url)
{
    // Reports a failure only through its result; the log entry and the message are left to
    // launchBrowser, so calling this directly fails quietly.
    return wxLaunchDefaultBrowser(url);
}

ShellServices* ShellServices::inst()
{
    // Chosen anew at each call, so callers should ask again rather than keep the pointer across a
    // setForTests.
    return g_services ? g_services : &g_own;
}

// Stores the pointer without taking ownership: reset it with null before the replacement is
// destroyed. The pointer has no lock, so set it before starting workers that call inst().
void ShellServices::setForTests(ShellServices* services)
{
    g_services = services;
}
