#pragma once

#include "Foundation/Array.h"
#include "Database/Connection.h"
#include "Foundation/GuiTaskQueue.h"

#include <wx/frame.h>
#include <wx/timer.h>

#include <atomic>
#include <functional>
#include <vector>

class GuiThreadExecutor;
class WindowBase;
class WindowDialog;
class WindowImport;
class WindowMainStatusbar;
class WindowMainTaskbar;
class wxFlatNotebook;
class wxMenu;
class wxPanel;

// One keyboard shortcut: a notebook page to select, or a button or check box
// to click.
struct KBAccel
{
    wxWindow* m_window;
    wxEventType m_eventType;
    int m_flags; // 1 Alt, 2 Ctrl
    int m_keyCode;
    int m_id;    // page index, or the control's id
};

// The program's main window: the frame of every tab, with the menus, the
// notebook of main tabs, the status bar, the 500 ms timer that runs the GUI
// task queue and the keyboard shortcuts, and the registries of open tabs and
// dialogs. App creates it bare; the splash window finishes it (init, start)
// once the start-up worker is done.
class WindowMain : public wxFrame
{
public:
    enum { ID_TIMER_REFRESH = 6027, ID_KEYBOARD_ACCEL = 6028 };
    // Command ids of the menu bar and of the commands without a menu item.
    enum
    {
        ID_FILE_BACKUP = 5999,
        ID_FILE_RESTORE = 6000,
        ID_FILE_SETUP_WIZARD = 6001,
        ID_DBASE_MAINTAIN = 6002,
        ID_DBASE_NONE = 6003,
        ID_DBASE_HOUSEKEEP = 6004,
        ID_DBASE_CONVERT_VL2 = 6005,
        ID_TOURNEY_RESULTS_HOLDEM = 6007,
        ID_TOURNEY_RESULTS_OMAHA = 6008,
        ID_CUSTOMIZE_STATS = 6009,
        ID_CUSTOMIZE_FILTERS = 6010,
        ID_CUSTOMIZE_CURRENCY = 6011,
        ID_CONFIGURE_AUTORATE = 6012,
        ID_CONFIGURE_HUD = 6013,
        ID_OPTIONS_LOGGING = 6014,
        ID_OPTIONS_MINIMIZE_TO_TRAY = 6015,
        ID_OPTIONS_SHOW_CACHE_STATUS = 6016,
        ID_OPTIONS_TABS_HOLDEM = 6017,
        ID_OPTIONS_TABS_OMAHA = 6018,
        ID_OPTIONS_TABS_SELECTION = 6019,
        ID_HELP_DOCUMENTATION = 6020,
        ID_HELP_USER_FORUMS = 6021,
        ID_HELP_CONTACT_SUPPORT = 6022,
        ID_HELP_DIAGNOSTIC = 6024,
        // The radio items of the database submenu: this plus the index.
        ID_DATABASE_FIRST = 7200,
    };
    static const int MaxKeyAccels = 100;

    WindowMain(wxWindow* parent = nullptr, const wxString& title = "Vantrel");
    ~WindowMain() override;

    // The main window, or null while it does not exist.
    static WindowMain* get();

    // Builds the panel, menus, status bar and tabs, restores the stored
    // geometry, checks the default database and announces the active one.
    void init();
    // Starts the tabs, lays the frame out and shows it (not once aborted).
    void start();
    // Shown laid out at its own size from the first show.
    bool Show(bool show = true) override;
    // Builds, or rebuilds, the notebook pages.
    void refreshTabs();
    WindowImport* getWindowImport() { return m_windowImport; }
    wxFlatNotebook* getNotebook() { return m_notebook; }

    // The active database changed: titles, menus and every open window.
    void databaseChange();
    // Brings out-of-date databases to the current schema, warns about an
    // empty statistics cache and shows the cache status.
    void databaseCheck();
    // Makes sure the default database can be used, or aborts.
    void ValidateDefaultDatabase();
    // Rebuilds the "Set Active Database" submenu from the configured names.
    void initMenuDBase();
    wxMenu* getMenuDatabases() { return m_menuDatabases; }
    WindowMainStatusbar* getStatusbar() { return m_statusbar; }
    WindowMainTaskbar* getTaskbar() { return m_taskbar; }

    // The default database was made the active one at start-up (written by
    // the start-up worker and the splash).
    std::atomic<bool> m_activeDatabaseValid{false};

    // The tabs that other windows of the program provide, by title ("Texas
    // Holdem", "Omaha", "Seatwise"): until a tab's window is registered the
    // tab is left out.
    using TabCreator = std::function<WindowBase*(wxWindow* parent)>;
    static void setTabCreator(const wxString& title, TabCreator creator);

    // The statistics-cache status as the status bar shows it: a cache that
    // covers none of the hands of any kind (an upgrade empties the caches,
    // which Update Cache builds again) is said once, with where it is
    // filled, in place of a 0% for every kind.
    static wxString cacheStatusText(const wxString& status);
    // The statistics-cache status is looked at again on the next timer tick.
    void refreshCacheStatusSoon() { m_refreshCacheStatus = true; }

    // Queues work for the GUI thread; callable from any thread.
    void execute(GuiThreadExecutor* executor);
    // Withdraws and deletes a task that is still queued.
    void executeRemove(GuiThreadExecutor* executor);

    // Brings the program to the user (a second start asked for it): the
    // frame out of the tray or its minimised state and raised, or, before
    // it is first shown, the windows of the start-up; a modal dialog that
    // runs is raised above it, as it is the window that takes the input.
    void bringToFront();

    // Marks the window aborted and closes it without asking anyone.
    void abort();
    bool isAborted() const { return m_aborted; }

    // Registries of the open tabs and dialogs.
    void windowOpening(WindowBase* window);
    void windowClosing(WindowBase* window);
    void dialogOpening(WindowDialog* dialog);
    void dialogClosing(WindowDialog* dialog);
    // A minimised modeless dialog: parked on the status bar.
    void attachDialog(WindowDialog* dialog);
    void detachDialog(WindowDialog* dialog);
    const std::vector<WindowBase*>& getWindows() const { return m_windows; }
    const std::vector<WindowDialog*>& getDialogs() const { return m_dialogs; }

    // Keyboard shortcuts (setting "KeyboardShortcuts" of group "General").
    void SetKeyAcc(wxWindow* window, wxEventType eventType, int id, int flags, int keyCode);
    void KeyboardAcceleratorRegister(wxWindow* owner, wxWindow* root);
    void RemoveKeyAcc(wxWindow* window);
    const std::vector<KBAccel>& getKeyAccels() const { return m_keyAccels; }
    bool tabTitlesDecorated() const { return m_tabTitlesDecorated; }

    // One tick of the 500 ms timer (tests call it directly).
    void tmrRefresh(wxTimerEvent& event);
    void KeyboardAccel(wxCommandEvent& event);
    void evtCharHook(wxKeyEvent& event);

    // Tests replace the keyboard state query (key code or WXK_ALT/WXK_CONTROL).
    static void setKeyStateForTests(std::function<bool(int key)> keyDown);

    // Menu commands.
    void menuFileExit(wxCommandEvent& event);
    void menuFileSetupWizard(wxCommandEvent& event);
    void menuFileBackup(wxCommandEvent& event);
    void menuFileRestore(wxCommandEvent& event);
    void menuDBaseMaintain(wxCommandEvent& event);
    void menuDBaseHouseKeep(wxCommandEvent& event);
    void menuDBaseConvertVL2(wxCommandEvent& event);
    void menuTourneyResultsHoldem(wxCommandEvent& event);
    void menuTourneyResultsOmaha(wxCommandEvent& event);
    void menuCustomizeStats(wxCommandEvent& event);
    void menuCustomizeFilters(wxCommandEvent& event);
    void menuCustomizeCurrency(wxCommandEvent& event);
    void menuConfigureAutoRate(wxCommandEvent& event);
    void menuConfigureHud(wxCommandEvent& event);
    void menuConfigureOptionsLogging(wxCommandEvent& event);
    void menuConfigureOptionsMinimizeToTray(wxCommandEvent& event);
    void menuConfigureOptionsShowCacheStatus(wxCommandEvent& event);
    void menuConfigureOptionsTabsHoldem(wxCommandEvent& event);
    void menuConfigureOptionsTabsOmaha(wxCommandEvent& event);
    void menuConfigureOptionsTabsSelection(wxCommandEvent& event);
    void menuHelpDocumentation(wxCommandEvent& event);
    void menuHelpUserForums(wxCommandEvent& event);
    void menuHelpContactSupport(wxCommandEvent& event);
    void menuHelpAbout(wxCommandEvent& event);
    void menuHelpDiagnostic(wxCommandEvent& event);

    // The address of a page of the web site (group "General", key "WebSite"
    // holds the host).
    static wxString webPage(bool secure, const wxString& path);

private:
    void timerDatabaseCheck();
    void timerKeyAccel();
    void timerGuiExecuters();
    void rebuildAcceleratorTable();
    void KBACC_RestoreTabTitles();
    void onWindowDestroyed(wxWindowDestroyEvent& event);
    void initMenu();
    void initStatusBar();
    void initPanels();
    void initSizer();
    void firstVisible();
    void fitImportTab(int tabHeight);
    void growToImportTab(wxSizeEvent& event);
    void winClose(wxCloseEvent& event);
    void winMinimize(wxIconizeEvent& event);
    void bindMenuCommands();
    void toggleTab(const wxString& tab);
    void updateDatabases(bool& updated);
    // databaseCheck's steps; a lost connection throws out of them.
    void checkActiveDatabase(const wxString& active);
    void checkCache(SmartPointer<Connection> connection);
    // Ends the program at once (the "Exit" answer at start-up).
    void exitNow();
    // A message box over the frame with the usual button labels.
    int messageBox(const wxString& text, const wxString& caption, int style, bool optOut = false);
    void winMaximize(wxMaximizeEvent& event);
    void winGeometry(wxEvent& event);
    bool keyDown(int key) const;
    bool shortcutsEnabled() const;

    static WindowMain* sm_inst;

    GuiTaskQueue m_executors;
    wxTimer m_timer;
    bool m_aborted = false;
    // The frame has closed and goes once no modal dialog runs.
    bool m_closing = false;
    // init has run: the frame has its contents, asks its windows before it
    // closes and stores its geometry.
    bool m_initialised = false;
    bool m_firstVisibleDone = false;
    // The last position and size seen while neither maximised nor minimised.
    wxRect m_normalRect;
    wxPanel* m_panel = nullptr;
    WindowMainStatusbar* m_statusbar = nullptr;
    WindowMainTaskbar* m_taskbar = nullptr;
    wxMenu* m_menuDatabases = nullptr;
    // The names of the databases of the submenu, by item (id 7200 + index).
    std::vector<wxString> m_menuDatabaseNames;
    // The name of the database whose submenu item carries the check mark.
    wxString m_activeDatabaseLabel;
    bool m_refreshCacheStatus = false;
    bool m_reactivateDatabase = false;
    // The databases whose schema update failed in the running check.
    std::vector<wxString> m_failedUpdates;
    wxFlatNotebook* m_notebook = nullptr;
    WindowImport* m_windowImport = nullptr;
    WindowBase* m_windowHoldem = nullptr;
    WindowBase* m_windowOmaha = nullptr;
    WindowBase* m_windowSelection = nullptr;
    std::vector<WindowBase*> m_windows;
    std::vector<WindowDialog*> m_dialogs;
    std::vector<KBAccel> m_keyAccels;
    bool m_tabTitlesDecorated = false;
};
