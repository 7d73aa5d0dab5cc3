// What the start-up, the hand-over to the main window and the shutdown call
// in subsystems that are not built yet. Each operation is named after the
// real call it stands for; until that subsystem exists it logs once that it
// is not available and gives the failure result. Tests replace the whole set
// to watch the calls.
#pragma once

#include <wx/string.h>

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
    // WindowDialogSetupWiz::display(): the setup wizard.
    virtual void windowDialogSetupWizDisplay();
    // WindowDialogDatabasePostgres(parent, index, name, database, automatic)
    // shown modally: its result, 5100 when an entry was written, else 5101.
    virtual int windowDialogDatabasePostgres(wxWindow* parent, int index, const wxString& name,
                                             const wxString& database, bool automatic);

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
