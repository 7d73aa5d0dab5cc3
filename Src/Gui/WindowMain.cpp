/*
 * Ties together the GUI task queue, the registries of open windows and dialogs, and the keyboard
 * shortcuts. The timer drives the queue and the clean-up of threads, and takes shortcut hints off
 * the tab titles. Shortcuts are records in m_keyAccels: SetKeyAcc adds them, the accelerator table
 * is rebuilt from them, and KeyboardAccel searches them when a key combination arrives. Records
 * hold plain window pointers, so they have to be removed when a window closes or is destroyed.
 */
#include "Gui/WindowMain.h"

#include "Foundation/MessageBox.h"
#include "Foundation/Options.h"
#include "Foundation/ThreadPool.h"
#include "Gui/WindowBase.h"

#include <wx/aui/auibook.h>
#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/utils.h>

#include <algorithm>
#include <exception>

WindowMain* WindowMain::sm_inst = nullptr;

namespace {

// When set, this replaces the real keyboard query in keyDown.
std::function<bool(int)> g_keyState;

void showError(wxWindow* parent, const wxString& text, const wxString& caption)
{
    wxMessageBoxVL3(text, caption, wxOK | wxICON_ERROR, parent, false, wxOK, 0, "&OK", "&Cancel", "&Yes", "&No");
}

wxBookCtrlBase* asBook(wxWindow* window)
{
    return dynamic_cast<wxBookCtrlBase*>(window);
}

bool isPageRecord(const KBAccel& acc)
{
    // The event type only marks the record as a page to select. For such a record m_window is the
    // notebook and m_id the page index.
    return acc.m_eventType == wxEVT_AUINOTEBOOK_PAGE_CHANGING;
}

// The notebook of a page record whose page exists; null otherwise.
wxBookCtrlBase* pageBook(const KBAccel& acc)
{
    if (!isPageRecord(acc))
        return nullptr;
    wxBookCtrlBase* book = asBook(acc.m_window);
    // Pages can be removed after a record was made, so the index is checked at each use: with 3
    // pages only 0 to 2 pass.
    if (!book || acc.m_id < 0 || static_cast<size_t>(acc.m_id) >= book->GetPageCount())
        return nullptr;
    return book;
}

} // namespace

WindowMain::WindowMain()
    : wxFrame(nullptr, wxID_ANY, wxS("Vantrel"), wxDefaultPosition, wxSize(1024, 700)),
      m_timer(this, ID_TIMER_REFRESH)
{
    sm_inst = this;
    WindowBase::setWindowMain(this);
    GuiTaskQueue::setMain(&m_executors);
    Bind(wxEVT_TIMER, &WindowMain::tmrRefresh, this, ID_TIMER_REFRESH);
    Bind(wxEVT_MENU, &WindowMain::KeyboardAccel, this, ID_KEYBOARD_ACCEL);
    Bind(wxEVT_CHAR_HOOK, &WindowMain::evtCharHook, this);
    m_timer.Start(500);
}

WindowMain::~WindowMain()
{
    // Workers stop reaching the queue before it goes away.
    sm_inst = nullptr;
    WindowBase::setWindowMain(nullptr);
    GuiTaskQueue::setMain(nullptr);
    m_timer.Stop();
    // Child windows are destroyed later, by the base class destructor, when m_keyAccels no longer
    // exists. A handler still bound then would work on a dead member. A window with several
    // records is unbound the first time, and the further calls find nothing.
    for (const KBAccel& acc : m_keyAccels)
        if (acc.m_window)
            acc.m_window->Unbind(wxEVT_DESTROY, &WindowMain::onWindowDestroyed, this);
    m_keyAccels.clear();
}

WindowMain* WindowMain::get()
{
    return sm_inst;
}

void WindowMain::execute(GuiThreadExecutor* executor)
{
    m_executors.execute(executor);
}

void WindowMain::executeRemove(GuiThreadExecutor* executor)
{
    m_executors.executeRemove(executor);
}

void WindowMain::abort()
{
    // Set before Close, which runs the close handlers before it returns, so they can already see
    // the flag. The forced close cannot be vetoed.
    m_aborted = true;
    Close(true);
}

// ---------------------------------------------------------------------------
// Registries
// ---------------------------------------------------------------------------

void WindowMain::windowOpening(WindowBase* window)
{
    m_windows.push_back(window);
}

void WindowMain::windowClosing(WindowBase* window)
{
    auto it = std::find(m_windows.begin(), m_windows.end(), window);
    // A window that is not registered, or was already removed, is ignored, so a repeated call does
    // no harm.
    if (it == m_windows.end())
        return;
    m_windows.erase(it);
    RemoveKeyAcc(window);
}

void WindowMain::dialogOpening(WindowDialog* dialog)
{
    m_dialogs.push_back(dialog);
}

void WindowMain::dialogClosing(WindowDialog* dialog)
{
    auto it = std::find(m_dialogs.begin(), m_dialogs.end(), dialog);
    if (it != m_dialogs.end())
        m_dialogs.erase(it);
}

void WindowMain::attachDialog(WindowDialog* dialog)
{
    // Until the status bar can hold it, a minimised modeless dialog comes
    // back at once rather than staying hidden with no way to reach it.
    if (dialog && !dialog->IsShown())
        dialog->Show(true);
}

void WindowMain::detachDialog(WindowDialog*)
{
}

// ---------------------------------------------------------------------------
// Timer
// ---------------------------------------------------------------------------

void WindowMain::tmrRefresh(wxTimerEvent&)
{
    timerKeyAccel();
    timerGuiExecuters();
    ThreadDestroyer::m_inst.checkThreads();
}

void WindowMain::timerGuiExecuters()
{
    // The queue gets a callback for its error messages, which keeps the message box and its parent
    // window out of the queue.
    m_executors.runTick([this](const wxString& message) { showError(this, message, "GUI Executers Error"); });
}

// ---------------------------------------------------------------------------
// Keyboard shortcuts
// ---------------------------------------------------------------------------

void WindowMain::setKeyStateForTests(std::function<bool(int key)> keyDown)
{
    g_keyState = std::move(keyDown);
}

bool WindowMain::keyDown(int key) const
{
    if (g_keyState)
        return g_keyState(key);
    return wxGetKeyState(static_cast<wxKeyCode>(key));
}

bool WindowMain::shortcutsEnabled() const
{
    // Read anew at each call, so a changed setting takes effect without a restart. Without a
    // stored value shortcuts are on.
    return Options::getBoolean("General", "KeyboardShortcuts", true);
}

void WindowMain::rebuildAcceleratorTable()
{
    std::vector<wxAcceleratorEntry> entries;
    for (const KBAccel& acc : m_keyAccels)
        entries.emplace_back(acc.m_flags == 1 ? wxACCEL_ALT : wxACCEL_CTRL, acc.m_keyCode, ID_KEYBOARD_ACCEL);
    SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(entries.size()), entries.data()));
}

void WindowMain::SetKeyAcc(wxWindow* window, wxEventType eventType, int id, int flags, int keyCode)
{
    if (!shortcutsEnabled())
        return;
    // With 100 records held, the next call shows the message and adds nothing.
    if (static_cast<int>(m_keyAccels.size()) >= MaxKeyAccels) {
        wxMessageBoxVL3("KB Accel overflow", "WindowMain::SetKeyAcc", wxOK, this, false, wxOK, 0, "&OK", "&Cancel",
                        "&Yes", "&No");
        return;
    }
    // KeyboardAccel acts on every matching record, so a duplicate would act twice: a check box
    // would be toggled and toggled back.
    for (const KBAccel& acc : m_keyAccels)
        if (acc.m_eventType == eventType && acc.m_id == id && acc.m_keyCode == keyCode && acc.m_flags == flags &&
            acc.m_window == window)
            return;
    m_keyAccels.push_back(KBAccel{window, eventType, flags, keyCode, id});
    // A record must never outlive its window: drop the window's records when
    // it is destroyed.
    if (window) {
        // Unbinding first leaves exactly one binding per window, however many records it has.
        // RemoveKeyAcc relies on this when it unbinds once.
        window->Unbind(wxEVT_DESTROY, &WindowMain::onWindowDestroyed, this);
        window->Bind(wxEVT_DESTROY, &WindowMain::onWindowDestroyed, this);
    }
    rebuildAcceleratorTable();
}

void WindowMain::onWindowDestroyed(wxWindowDestroyEvent& event)
{
    // Skipped so that other handlers of the window also see its destruction.
    event.Skip();
    wxWindow* gone = event.GetWindow();
    if (!gone || gone != event.GetEventObject())
        return;
    size_t before = m_keyAccels.size();
    // Unlike RemoveKeyAcc this does not ask the setting, so the records go even if shortcuts were
    // switched off after they were made.
    m_keyAccels.erase(std::remove_if(m_keyAccels.begin(), m_keyAccels.end(),
                                     [gone](const KBAccel& acc) { return acc.m_window == gone; }),
                      m_keyAccels.end());
    // The table is rebuilt only if a record went, and not while the frame itself is being torn
    // down.
    if (m_keyAccels.size() != before && !IsBeingDeleted())
        rebuildAcceleratorTable();
}

void WindowMain::RemoveKeyAcc(wxWindow* window)
{
    if (!shortcutsEnabled())
        return;
    bool removed = false;
    // Runs backwards so that erasing an entry does not shift the ones still to be looked at.
    for (int i = static_cast<int>(m_keyAccels.size()) - 1; i >= 0; --i)
        if (m_keyAccels[i].m_window == window) {
            m_keyAccels.erase(m_keyAccels.begin() + i);
            removed = true;
        }
    if (removed) {
        if (window)
            window->Unbind(wxEVT_DESTROY, &WindowMain::onWindowDestroyed, this);
        rebuildAcceleratorTable();
    }
}

// Walks the tree below root and records each button and check box that has a mnemonic. The owner
// is passed down unchanged, so one RemoveKeyAcc(owner) drops all of them.
void WindowMain::KeyboardAcceleratorRegister(wxWindow* owner, wxWindow* root)
{
    if (!shortcutsEnabled() || !root)
        return;
    wxString label = root->GetLabel();
    int amp = label.Find('&');
    // The marked character needs at least one more after it. "&Cancel" has its mark at 0 and gives
    // 'C', key code 67; "A&B" fails because 1 + 2 is not below 3. A doubled "&&" is a literal
    // ampersand and does not count.
    bool mnemonic = label.length() > 2 && amp != wxNOT_FOUND && static_cast<size_t>(amp) + 2 < label.length() &&
                    label[amp + 1] != ' ' && label[amp + 1] != '&';
    // Compared by exact class name, so a derived class with its own class information is not
    // recorded, and its children are searched instead.
    wxString cls = root->GetClassInfo()->GetClassName();
    if (mnemonic && (cls == "wxCheckBox" || cls == "wxButton")) {
        wxEventType type = cls == "wxCheckBox" ? wxEVT_CHECKBOX : wxEVT_BUTTON;
        SetKeyAcc(owner, type, root->GetId(), 1, static_cast<int>(static_cast<wxUniChar>(label[amp + 1]).GetValue()));
        return;
    }
    for (wxWindow* child : root->GetChildren())
        KeyboardAcceleratorRegister(owner, child);
}

void WindowMain::KeyboardAccel(wxCommandEvent& event)
{
    // Every matching record acts, not only the first. Copy first: a click
    // handler may add or remove shortcuts.
    std::vector<KBAccel> records = m_keyAccels;
    for (const KBAccel& acc : records) {
        if (!keyDown(acc.m_flags == 1 ? WXK_ALT : WXK_CONTROL) || !keyDown(acc.m_keyCode))
            continue;
        // The owner must be visible and enabled, which lets windows on different tabs use the same
        // letter: only the one on screen reacts.
        if (!acc.m_window || !acc.m_window->IsShownOnScreen() || !acc.m_window->IsEnabled())
            continue;
        if (isPageRecord(acc)) {
            if (wxBookCtrlBase* book = pageBook(acc))
                book->SetSelection(acc.m_id);
            continue;
        }
        // The control is looked up by id at each press and not kept as a pointer, so a control
        // that is gone is simply passed over.
        wxWindow* control = wxWindowBase::FindWindowById(acc.m_id);
        if (!control || !control->IsShownOnScreen() || !control->IsEnabled())
            continue;
        if (acc.m_eventType == wxEVT_CHECKBOX) {
            wxCheckBox* box = dynamic_cast<wxCheckBox*>(control);
            wxCommandEvent click(wxEVT_CHECKBOX, acc.m_id);
            click.SetEventObject(control);
            // The event is queued and SetValue sends none of its own, so the handler runs once,
            // after the box has its new state.
            acc.m_window->GetEventHandler()->AddPendingEvent(click);
            if (box)
                box->SetValue(!box->GetValue());
        } else if (acc.m_eventType == wxEVT_BUTTON) {
            wxCommandEvent click(wxEVT_BUTTON, acc.m_id);
            click.SetEventObject(control);
            acc.m_window->GetEventHandler()->AddPendingEvent(click);
        }
    }
    event.Skip();
}

void WindowMain::evtCharHook(wxKeyEvent& event)
{
    // While Alt or Ctrl is held, page titles show their shortcut: "Omaha" with flag 1 and key 'O'
    // becomes "Omaha/Alt-O". The flag makes this happen once per press and not at each key event.
    bool modifier = keyDown(WXK_ALT) || keyDown(WXK_CONTROL);
    if (modifier && !m_tabTitlesDecorated) {
        for (const KBAccel& acc : m_keyAccels) {
            wxBookCtrlBase* book = pageBook(acc);
            if (!book)
                continue;
            wxString title = book->GetPageText(acc.m_id);
            // A title that already has a suffix is left alone, so a page with two records shows
            // only the first.
            if (title.Find("/Alt-") == wxNOT_FOUND && title.Find("/Ctrl-") == wxNOT_FOUND)
                book->SetPageText(acc.m_id, title + wxString::Format("%s%c", acc.m_flags == 1 ? "/Alt-" : "/Ctrl-",
                                                                     static_cast<wxChar>(acc.m_keyCode)));
        }
        m_tabTitlesDecorated = true;
    } else if (!modifier && m_tabTitlesDecorated) {
        KBACC_RestoreTabTitles();
    }
    event.Skip();
}

// The character hook reports key presses, not releases, so the timer is what notices that the
// modifier was let go. The titles may therefore keep their suffix for up to about half a second.
void WindowMain::timerKeyAccel()
{
    static bool inMessage = false;
    try {
        if (m_tabTitlesDecorated && !keyDown(WXK_ALT) && !keyDown(WXK_CONTROL))
            KBACC_RestoreTabTitles();
    } catch (const std::exception& e) {
        // The timer goes on ticking while the message box is open. Without this guard a lasting
        // error would open another box at each tick.
        if (inMessage)
            return;
        inMessage = true;
        showError(this, wxString::FromUTF8(e.what()), "Keyboard Accel Error");
        inMessage = false;
    }
}

void WindowMain::KBACC_RestoreTabTitles()
{
    for (const KBAccel& acc : m_keyAccels) {
        wxBookCtrlBase* book = pageBook(acc);
        if (!book)
            continue;
        wxString title = book->GetPageText(acc.m_id);
        // Cuts at the marker: in "Omaha/Alt-O" it is found at 5, which leaves "Omaha". A page
        // title must therefore not contain "/Alt-" or "/Ctrl-" itself.
        int cut = title.Find("/Alt-");
        if (cut == wxNOT_FOUND)
            cut = title.Find("/Ctrl-");
        if (cut != wxNOT_FOUND)
            book->SetPageText(acc.m_id, title.Left(cut));
    }
    m_tabTitlesDecorated = false;
}
