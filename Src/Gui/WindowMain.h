#pragma once

#include "Foundation/Array.h"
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
class wxFlatNotebook;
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
    // Builds, or rebuilds, the notebook pages.
    void refreshTabs();
    WindowImport* getWindowImport() { return m_windowImport; }
    wxFlatNotebook* getNotebook() { return m_notebook; }

    // The active database changed: titles, menus and every open window.
    void databaseChange();
    // The check of the active database at the first visible tick.
    void databaseCheck();
    // Makes sure the default database can be used, or aborts.
    void ValidateDefaultDatabase();

    // The default database was made the active one at start-up (written by
    // the start-up worker and the splash).
    std::atomic<bool> m_activeDatabaseValid{false};

    // The tabs that other windows of the program provide, by title ("Texas
    // Holdem", "Omaha", "Seatwise"): until a tab's window is registered the
    // tab is left out.
    using TabCreator = std::function<WindowBase*(wxWindow* parent)>;
    static void setTabCreator(const wxString& title, TabCreator creator);

    // Queues work for the GUI thread; callable from any thread.
    void execute(GuiThreadExecutor* executor);
    // Withdraws and deletes a task that is still queued.
    void executeRemove(GuiThreadExecutor* executor);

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

private:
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
    void winClose(wxCloseEvent& event);
    void winMaximize(wxMaximizeEvent& event);
    void winGeometry(wxEvent& event);
    bool keyDown(int key) const;
    bool shortcutsEnabled() const;

    static WindowMain* sm_inst;

    GuiTaskQueue m_executors;
    wxTimer m_timer;
    bool m_aborted = false;
    // init has run: the frame has its contents, asks its windows before it
    // closes and stores its geometry.
    bool m_initialised = false;
    bool m_firstVisibleDone = false;
    // The last position and size seen while neither maximised nor minimised.
    wxRect m_normalRect;
    wxPanel* m_panel = nullptr;
    wxWindow* m_statusbar = nullptr;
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
