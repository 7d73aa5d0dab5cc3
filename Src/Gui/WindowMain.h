#pragma once

#include "Foundation/Array.h"
#include "Foundation/GuiTaskQueue.h"

#include <wx/frame.h>
#include <wx/timer.h>

#include <functional>
#include <vector>

class GuiThreadExecutor;
class WindowBase;
class WindowDialog;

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

// The program's main window. For now it is the frame titled "Vantrel" with
// its 500 ms timer, the GUI task queue, the keyboard shortcuts and the
// registries of open tabs and dialogs; the application shell fills it with
// its tabs and menus.
class WindowMain : public wxFrame
{
public:
    enum { ID_TIMER_REFRESH = 6027, ID_KEYBOARD_ACCEL = 6028 };
    static const int MaxKeyAccels = 100;

    WindowMain();
    ~WindowMain() override;

    // The main window, or null while it does not exist.
    static WindowMain* get();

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
    bool keyDown(int key) const;
    bool shortcutsEnabled() const;

    static WindowMain* sm_inst;

    GuiTaskQueue m_executors;
    wxTimer m_timer;
    bool m_aborted = false;
    std::vector<WindowBase*> m_windows;
    std::vector<WindowDialog*> m_dialogs;
    std::vector<KBAccel> m_keyAccels;
    bool m_tabTitlesDecorated = false;
};
