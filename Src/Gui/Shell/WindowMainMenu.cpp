// The main window's menu bar and its commands: the doors to every tool that
// is not a tab, and a few options.
#include "Gui/Shell/WindowMain.h"

#include "Database/ConnectionManager.h"
#include "Database/DatabaseOptions.h"
#include "Foundation/MessageBox.h"
#include "Foundation/Options.h"
#include "Gui/Shell/ShellServices.h"
#include "Gui/Shell/WindowDialogAbout.h"
#include "Import/AutoImporter.h"
#include "Import/ImportAuto.h"
#include "Import/ImportManual.h"

#include <wx/menu.h>
#include <wx/stockitem.h>
#include <wx/utils.h>

namespace {

bool importRunning()
{
    return ImportManual::inst()->isRunning() || ImportAuto::inst()->isRunning();
}

// A menu label that shows text as written: "&" marks a mnemonic in labels.
wxString menuLabel(const wxString& text)
{
    wxString label = text;
    label.Replace("&", "&&");
    return label;
}

} // namespace

wxString WindowMain::webPage(bool secure, const wxString& path)
{
    wxString host = Options::getString("General", "WebSite", "www.vantrel.example");
    return wxString(secure ? "https://" : "http://") + host + path;
}

void WindowMain::initMenu()
{
    wxMenuBar* bar = new wxMenuBar();

    wxMenu* file = new wxMenu();
    file->Append(ID_FILE_SETUP_WIZARD, "&Setup Wizard", "");
    file->Append(ID_FILE_BACKUP, "&Backup", "");
    file->Append(ID_FILE_RESTORE, "&Restore", "");
    // The toolkit's own Quit item, where this desktop expects it.
    file->AppendSeparator();
    file->Append(wxID_EXIT, wxGetStockLabel(wxID_EXIT), "");
    bar->Append(file, "&File");

    wxMenu* database = new wxMenu();
    database->Append(ID_DBASE_MAINTAIN, "Database Management", "");
    m_menuDatabases = new wxMenu();
    database->AppendSubMenu(m_menuDatabases, "Set &Active Database", "");
    database->AppendSeparator();
    database->Append(ID_DBASE_HOUSEKEEP, "&Housekeeping", "");
    database->Append(ID_DBASE_CONVERT_VL2, "Convert Previous-Generation Database...", "");
    bar->Append(database, "&Database");

    wxMenu* tourney = new wxMenu();
    tourney->Append(ID_TOURNEY_RESULTS_HOLDEM, "Enter &Holdem Results", "");
    tourney->Append(ID_TOURNEY_RESULTS_OMAHA, "Enter &Omaha Results", "");
    bar->Append(tourney, "&Tournaments");

    wxMenu* configure = new wxMenu();
    configure->Append(ID_CUSTOMIZE_STATS, "Configure &Stats", "");
    configure->Append(ID_CUSTOMIZE_FILTERS, "Configure &Filters", "");
    configure->Append(ID_CUSTOMIZE_CURRENCY, "Configure &Currency", "");
    configure->AppendSeparator();
    configure->Append(ID_CONFIGURE_AUTORATE, "Auto-&Rate", "");
    configure->AppendSeparator();
    configure->Append(ID_CONFIGURE_HUD, "Configure Hud", "");
    configure->AppendSeparator();
    wxMenu* options = new wxMenu();
    wxMenu* tabs = new wxMenu();
    tabs->AppendCheckItem(ID_OPTIONS_TABS_HOLDEM, "Show Texas Holdem Tab", "")
        ->Check(ApplicationOptions::showTab("Main", "Texas Holdem"));
    tabs->AppendCheckItem(ID_OPTIONS_TABS_OMAHA, "Show Omaha Tab", "")->Check(ApplicationOptions::showTab("Main", "Omaha"));
    tabs->AppendCheckItem(ID_OPTIONS_TABS_SELECTION, "Show Seatwise Tab", "")
        ->Check(ApplicationOptions::showTab("Main", "Seatwise"));
    options->AppendSubMenu(tabs, "&Tabs", "");
    options->AppendCheckItem(ID_OPTIONS_LOGGING, "Logging Enabled", "")->Check(ApplicationOptions::getLogging());
    options->AppendCheckItem(ID_OPTIONS_SHOW_CACHE_STATUS, "Show Cache Status", "")
        ->Check(ApplicationOptions::getShowCacheStatus());
    configure->AppendSubMenu(options, "&Options", "");
    bar->Append(configure, "&Configure");

    wxMenu* help = new wxMenu();
    help->Append(ID_HELP_DOCUMENTATION, "Guides && &Documentation", "");
    help->Append(ID_HELP_USER_FORUMS, "User &Forums", "");
    help->Append(ID_HELP_CONTACT_SUPPORT, "Contact &Support", "");
    help->Append(wxID_ABOUT, "&About", "");
    if (ApplicationOptions::getLogging()) {
        help->AppendSeparator();
        help->Append(ID_HELP_DIAGNOSTIC, "Dump &Diagnostic Info to Log", "");
    }
    bar->Append(help, "&Help");

    initMenuDBase();
    SetMenuBar(bar);
    bindMenuCommands();
}

void WindowMain::bindMenuCommands()
{
    struct Command
    {
        int id;
        void (WindowMain::*handler)(wxCommandEvent&);
    };
    static const Command commands[] = {
        {wxID_EXIT, &WindowMain::menuFileExit},
        {ID_FILE_SETUP_WIZARD, &WindowMain::menuFileSetupWizard},
        {ID_FILE_BACKUP, &WindowMain::menuFileBackup},
        {ID_FILE_RESTORE, &WindowMain::menuFileRestore},
        {ID_DBASE_MAINTAIN, &WindowMain::menuDBaseMaintain},
        {ID_DBASE_HOUSEKEEP, &WindowMain::menuDBaseHouseKeep},
        {ID_DBASE_CONVERT_VL2, &WindowMain::menuDBaseConvertVL2},
        {ID_TOURNEY_RESULTS_HOLDEM, &WindowMain::menuTourneyResultsHoldem},
        {ID_TOURNEY_RESULTS_OMAHA, &WindowMain::menuTourneyResultsOmaha},
        {ID_CUSTOMIZE_STATS, &WindowMain::menuCustomizeStats},
        {ID_CUSTOMIZE_FILTERS, &WindowMain::menuCustomizeFilters},
        {ID_CUSTOMIZE_CURRENCY, &WindowMain::menuCustomizeCurrency},
        {ID_CONFIGURE_AUTORATE, &WindowMain::menuConfigureAutoRate},
        {ID_CONFIGURE_HUD, &WindowMain::menuConfigureHud},
        {ID_OPTIONS_LOGGING, &WindowMain::menuConfigureOptionsLogging},
        {ID_OPTIONS_MINIMIZE_TO_TRAY, &WindowMain::menuConfigureOptionsMinimizeToTray},
        {ID_OPTIONS_SHOW_CACHE_STATUS, &WindowMain::menuConfigureOptionsShowCacheStatus},
        {ID_OPTIONS_TABS_HOLDEM, &WindowMain::menuConfigureOptionsTabsHoldem},
        {ID_OPTIONS_TABS_OMAHA, &WindowMain::menuConfigureOptionsTabsOmaha},
        {ID_OPTIONS_TABS_SELECTION, &WindowMain::menuConfigureOptionsTabsSelection},
        {ID_HELP_DOCUMENTATION, &WindowMain::menuHelpDocumentation},
        {ID_HELP_USER_FORUMS, &WindowMain::menuHelpUserForums},
        {ID_HELP_CONTACT_SUPPORT, &WindowMain::menuHelpContactSupport},
        {wxID_ABOUT, &WindowMain::menuHelpAbout},
        {ID_HELP_DIAGNOSTIC, &WindowMain::menuHelpDiagnostic},
    };
    for (const Command& command : commands) {
        Unbind(wxEVT_MENU, command.handler, this, command.id);
        Bind(wxEVT_MENU, command.handler, this, command.id);
    }
}

void WindowMain::initMenuDBase()
{
    if (!m_menuDatabases)
        return;
    while (m_menuDatabases->GetMenuItemCount() > 0)
        m_menuDatabases->Destroy(m_menuDatabases->FindItemByPosition(m_menuDatabases->GetMenuItemCount() - 1));
    m_menuDatabaseNames.clear();

    const int count = DatabaseOptions::indexMax();
    if (count == 0) {
        m_menuDatabases->Append(ID_DBASE_NONE, "No Databases Available", "")->Enable(false);
        return;
    }
    const wxString active = ConnectionManager::inst()->getActiveDatabase();
    for (int i = 0; i < count; ++i) {
        const wxString name = DatabaseOptions::name(i);
        m_menuDatabaseNames.push_back(name);
        wxMenuItem* item = m_menuDatabases->AppendRadioItem(ID_DATABASE_FIRST + i, menuLabel(name), "");
        // Names are compared as they are: a label doubles its "&".
        if (name == active) {
            item->Check(true);
            m_activeDatabaseLabel = name;
        }
    }
    // A separator ends the radio group.
    m_menuDatabases->Destroy(m_menuDatabases->AppendSeparator());
    Refresh();
}

// ---------------------------------------------------------------------------
// Commands that open the tools of other parts of the program
// ---------------------------------------------------------------------------

void WindowMain::menuFileExit(wxCommandEvent&)
{
    Close(false);
}

void WindowMain::menuFileSetupWizard(wxCommandEvent&)
{
    ShellServices::inst()->windowDialogSetupWizDisplay();
}

void WindowMain::menuFileBackup(wxCommandEvent&)
{
    ShellServices::inst()->windowDialogBackupRestoreBackup(this);
}

void WindowMain::menuFileRestore(wxCommandEvent&)
{
    ShellServices::inst()->windowDialogBackupRestoreRestore(this);
}

void WindowMain::menuDBaseMaintain(wxCommandEvent&)
{
    ShellServices::inst()->windowDialogDatabaseMaintainDisplay();
}

void WindowMain::menuDBaseHouseKeep(wxCommandEvent&)
{
    ShellServices::inst()->windowDialogDatabaseHouseKeep(this);
}

void WindowMain::menuDBaseConvertVL2(wxCommandEvent&)
{
    if (importRunning()) {
        messageBox("You cannot convert a database while an import is running.", "Cannot Convert",
                   wxOK | wxICON_EXCLAMATION);
        return;
    }
    wxString database;
    int result = ShellServices::inst()->windowDialogDatabasePostgresPicker(
        this, DatabaseOptions::defaultPostgresServer(), DatabaseOptions::defaultPostgresPort(),
        DatabaseOptions::defaultPostgresUser(), DatabaseOptions::defaultPostgresPassword(), 2, database);
    if (result != wxOK || database.empty())
        return;
    int answer = messageBox(
        "Currently Vantrel can only convert by using hand histories stored in the database.\n\nIf you have not "
        "saved hand histories during imports, the database will not be converted.\n\nWould you like to continue "
        "with the conversion?",
        "Conversion Notice", wxYES_NO | wxICON_EXCLAMATION);
    if (answer == wxYES && m_windowImport)
        ShellServices::inst()->windowImportConvertVl2(m_windowImport, database, "postgres");
}

void WindowMain::menuTourneyResultsHoldem(wxCommandEvent&)
{
    ShellServices::inst()->hoWindowDialogTourneyResultsDisplay("Holdem");
}

void WindowMain::menuTourneyResultsOmaha(wxCommandEvent&)
{
    ShellServices::inst()->hoWindowDialogTourneyResultsDisplay("Omaha");
}

void WindowMain::menuCustomizeStats(wxCommandEvent&)
{
    ShellServices::inst()->windowDialogStatsOpen(this);
}

void WindowMain::menuCustomizeFilters(wxCommandEvent&)
{
    ShellServices::inst()->windowDialogFiltersEditOpen(this);
}

void WindowMain::menuCustomizeCurrency(wxCommandEvent&)
{
    ShellServices::inst()->windowDialogCurrencyOpen(this, ConnectionManager::inst()->getActiveDatabase());
}

void WindowMain::menuConfigureAutoRate(wxCommandEvent&)
{
    ShellServices::inst()->windowDialogAutoRateOpen(this, "Holdem", ConnectionManager::inst()->getActiveDatabase());
}

void WindowMain::menuConfigureHud(wxCommandEvent&)
{
    ShellServices::inst()->windowFrameHudStatsConfigOpen("");
}

void WindowMain::menuHelpAbout(wxCommandEvent&)
{
    WindowDialogAbout::display();
}

void WindowMain::menuHelpDiagnostic(wxCommandEvent&)
{
    wxBusyCursor busy;
    ShellServices::inst()->tableManagerDiagnostics();
}

// ---------------------------------------------------------------------------
// Options
// ---------------------------------------------------------------------------

void WindowMain::menuConfigureOptionsLogging(wxCommandEvent&)
{
    const bool logging = !ApplicationOptions::getLogging();
    ApplicationOptions::setLogging(logging);
    if (wxMenuBar* bar = GetMenuBar())
        if (wxMenuItem* item = bar->FindItem(ID_OPTIONS_LOGGING))
            item->Check(logging);
    messageBox(wxString("You must restart Vantrel for logging to ") + (logging ? "begin." : "end."),
               "Restart Required", wxOK | wxICON_INFORMATION);
}

void WindowMain::toggleTab(const wxString& tab)
{
    ApplicationOptions::showTab("Main", tab, !ApplicationOptions::showTab("Main", tab));
    messageBox("Please restart Vantrel in order to see your changes.", "Restart Required", wxOK | wxICON_INFORMATION);
}

void WindowMain::menuConfigureOptionsTabsHoldem(wxCommandEvent&)
{
    toggleTab("Texas Holdem");
}

void WindowMain::menuConfigureOptionsTabsOmaha(wxCommandEvent&)
{
    toggleTab("Omaha");
}

void WindowMain::menuConfigureOptionsTabsSelection(wxCommandEvent&)
{
    toggleTab("Seatwise");
}

void WindowMain::menuConfigureOptionsShowCacheStatus(wxCommandEvent&)
{
    const bool show = !ApplicationOptions::getShowCacheStatus();
    ApplicationOptions::setShowCacheStatus(show);
    if (wxMenuBar* bar = GetMenuBar())
        if (wxMenuItem* item = bar->FindItem(ID_OPTIONS_SHOW_CACHE_STATUS))
            item->Check(show);
    // The next tick hides the status or shows it fresh.
    m_refreshCacheStatus = true;
}

void WindowMain::menuConfigureOptionsMinimizeToTray(wxCommandEvent&)
{
    const bool minimize = !ApplicationOptions::getMinimizeToTray();
    ApplicationOptions::setMinimizeToTray(minimize);
    if (wxMenuBar* bar = GetMenuBar())
        if (wxMenuItem* item = bar->FindItem(ID_OPTIONS_MINIMIZE_TO_TRAY))
            item->Check(minimize);
}

// ---------------------------------------------------------------------------
// Help pages
// ---------------------------------------------------------------------------

void WindowMain::menuHelpDocumentation(wxCommandEvent&)
{
    ShellServices::inst()->launchBrowser(webPage(false, "/products/VL3/docs/"));
}

void WindowMain::menuHelpUserForums(wxCommandEvent&)
{
    ShellServices::inst()->launchBrowser(webPage(false, "/forums/"));
}

void WindowMain::menuHelpContactSupport(wxCommandEvent&)
{
    ShellServices::inst()->launchBrowser(webPage(true, "/support/?cat_id=3"));
}
