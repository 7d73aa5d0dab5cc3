// What the start-up, the hand-over to the main window, the main window's
// commands and the shutdown call in other subsystems. Each operation is named
// after the real call it makes; where that subsystem is not built yet it logs
// once that it is not available and gives the failure result. Tests replace
// the whole set to watch the calls.
#pragma once

#include "Foundation/Array.h"

#include <wx/string.h>

class Connection;
class WindowImport;
class wxWindow;

class ShellServices
{
public:
    virtual ~ShellServices() {}

    // Start-up worker loaders.
    // QueryManager::inst(), QueryManager::loadStats() and loadQueries().
    virtual void queryManagerLoadQueries();
    // FilterManager::inst()->loadFilters().
    virtual void filterManagerLoadFilters();
    // LayoutManager::inst()->load(error).
    virtual bool layoutManagerLoad(wxString& error);

    // Dialogs opened before the main window shows.
    // WindowDialogDatabaseMaintain::display(): the database manager.
    virtual void windowDialogDatabaseMaintainDisplay();
    // WindowDialogSetupWiz::display(): the setup wizard (tests watch the call).
    virtual void windowDialogSetupWizDisplay();
    // WindowDialogDatabasePostgres(parent, index, name, database, automatic)
    // shown modally: its result, 5100 when an entry was written, else 5101;
    // enteredName (when given) receives its "Name:" field.
    virtual int windowDialogDatabasePostgres(wxWindow* parent, int index, const wxString& name,
                                             const wxString& database, bool automatic,
                                             wxString* enteredName = nullptr);

    // The main window's commands.
    // WindowDialogBackupRestore::backup(parent) and restore(parent).
    virtual void windowDialogBackupRestoreBackup(wxWindow* parent);
    virtual void windowDialogBackupRestoreRestore(wxWindow* parent);
    // WindowDialogDatabaseHouseKeep(parent) shown modally.
    virtual void windowDialogDatabaseHouseKeep(wxWindow* parent);
    // WindowDialogPurge::open, WindowDialogExport::open and
    // WindowDialogLimitAdjust::open(parent, database): the database
    // manager's tools for one configured database.
    virtual void windowDialogPurgeOpen(wxWindow* parent, const wxString& database);
    virtual void windowDialogExportOpen(wxWindow* parent, const wxString& database);
    virtual void windowDialogLimitAdjustOpen(wxWindow* parent, const wxString& database);
    // WindowDialogDatabasePostgresPicker(parent, server, port, user, password,
    // flags) shown modally: its result (4 for OK) and getDatabase().
    virtual int windowDialogDatabasePostgresPicker(wxWindow* parent, const wxString& server, int port,
                                                   const wxString& user, const wxString& password, int flags,
                                                   wxString& database);
    // WindowImport::convertVl2(database, type) on the Import tab.
    virtual void windowImportConvertVl2(WindowImport* import, const wxString& database, const wxString& type);
    // HOWindowDialogTourneyResults::display(game).
    virtual void hoWindowDialogTourneyResultsDisplay(const wxString& game);
    // WindowDialogStats::open(parent).
    virtual void windowDialogStatsOpen(wxWindow* parent);
    // WindowDialogFiltersEdit::open(parent): the filter catalogue editor.
    virtual void windowDialogFiltersEditOpen(wxWindow* parent);
    // WindowDialogCurrency::open(parent, database).
    virtual void windowDialogCurrencyOpen(wxWindow* parent, const wxString& database);
    // WindowDialogAutoRate::open(parent, game, database).
    virtual void windowDialogAutoRateOpen(wxWindow* parent, const wxString& game, const wxString& database);
    // WindowFrameHudStatsConfig::open(profile).
    virtual void windowFrameHudStatsConfigOpen(const wxString& profile);
    // TableManager::inst()->diagnostics(): the table manager's state to the log.
    virtual void tableManagerDiagnostics();
    // StatManager::cacheStatus(connection, flag): the statistics cache's
    // status text ("" when there is nothing to show).
    virtual wxString statManagerCacheStatus(SmartPointer<Connection> connection, bool flag);
    // WindowDialogPlayerSearch::find(parent, database, player id, text): the
    // chosen player id, -1 when cancelled; getName(database, id): the
    // player's name.
    virtual int windowDialogPlayerSearchFind(wxWindow* parent, const wxString& database, int playerId,
                                             const wxString& text);
    virtual wxString windowDialogPlayerSearchGetName(const wxString& database, int playerId);

    // Opens a web page in the default browser (help pages, links of the
    // About box); tests replace it to see the address. When no browser can
    // be started, a box says so and shows the address.
    virtual void launchBrowser(const wxString& url);
    // Asks the desktop to show the page; false when no browser started.
    virtual bool openInBrowser(const wxString& url);

    // Shutdown.
    // WindowSelection::cleanupLibraries().
    virtual void windowSelectionCleanupLibraries();
    // TableManager::inst()->shutdown().
    virtual void tableManagerShutdown();
    // QueryManager::inst()->clearQueries().
    virtual void queryManagerClearQueries();

    static ShellServices* inst();
    // Tests: replaces the services (null restores the program's own).
    static void setForTests(ShellServices* services);
};
