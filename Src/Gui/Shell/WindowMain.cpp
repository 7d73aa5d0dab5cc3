#include "Gui/Shell/WindowMain.h"

#include "Foundation/MessageBox.h"
#include "Foundation/Options.h"
#include "Foundation/ThreadPool.h"
#include "Gui/Shell/BitmapManager.h"
#include "Gui/Shell/ToolkitSettings.h"
#include "Gui/Controls/FlatNotebook.h"
#include "Gui/Shell/WindowBase.h"
#include "Gui/Import/WindowImport.h"
#include "Gui/Shell/WindowMainStatusbar.h"
#include "Gui/Shell/WindowMainTaskbar.h"

#include <wx/aui/auibook.h>
#include <wx/bookctrl.h>
#include <wx/busyinfo.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/tooltip.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <algorithm>
#include <exception>
#include <map>

WindowMain* WindowMain::sm_inst = nullptr;

namespace {

std::function<bool(int)> g_keyState;

// The name the frame's geometry is stored under (group "WindowInfo").
const char* const kGeometryName = "Main";

std::map<wxString, WindowMain::TabCreator>& tabCreators()
{
    static std::map<wxString, WindowMain::TabCreator> creators;
    return creators;
}

wxBookCtrlBase* asBook(wxWindow* window)
{
    return dynamic_cast<wxBookCtrlBase*>(window);
}

bool isPageRecord(const KBAccel& acc)
{
    return acc.m_eventType == wxEVT_AUINOTEBOOK_PAGE_CHANGING;
}

// The notebook of a page record whose page exists; null otherwise.
wxBookCtrlBase* pageBook(const KBAccel& acc)
{
    if (!isPageRecord(acc))
        return nullptr;
    wxBookCtrlBase* book = asBook(acc.m_window);
    if (!book || acc.m_id < 0 || static_cast<size_t>(acc.m_id) >= book->GetPageCount())
        return nullptr;
    return book;
}

} // namespace

WindowMain::WindowMain(wxWindow* parent, const wxString& title)
    : wxFrame(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE, "frame"),
      m_timer(this, ID_TIMER_REFRESH)
{
    sm_inst = this;
    WindowBase::setWindowMain(this);
    GuiTaskQueue::setMain(&m_executors);
    wxToolTip::Enable(true);
    wxToolTip::SetDelay(3000);
    Bind(wxEVT_TIMER, &WindowMain::tmrRefresh, this, ID_TIMER_REFRESH);
    Bind(wxEVT_MENU, &WindowMain::KeyboardAccel, this, ID_KEYBOARD_ACCEL);
    Bind(wxEVT_CHAR_HOOK, &WindowMain::evtCharHook, this);
    Bind(wxEVT_CLOSE_WINDOW, &WindowMain::winClose, this);
    Bind(wxEVT_MAXIMIZE, &WindowMain::winMaximize, this);
    Bind(wxEVT_ICONIZE, &WindowMain::winMinimize, this);
    Bind(wxEVT_SIZE, &WindowMain::winGeometry, this);
    Bind(wxEVT_MOVE, &WindowMain::winGeometry, this);
    // The timer runs from the start of the main loop, so that work handed
    // over by the start-up worker (its message boxes) reaches the screen
    // while the splash window is up; init finishes the frame around it.
    m_timer.Start(500);
}

WindowMain::~WindowMain()
{
    // Workers stop reaching the queue before it goes away; a message box
    // still queued is deleted unrun and gives its waiting worker the safe
    // answer.
    sm_inst = nullptr;
    WindowBase::setWindowMain(nullptr);
    GuiTaskQueue::setMain(nullptr);
    m_timer.Stop();
    if (m_notebook) {
        ApplicationOptions::saveTab(m_notebook);
        delete m_notebook;
        m_notebook = nullptr;
    }
    ApplicationOptions::isExiting(true);
    delete m_taskbar;
    m_taskbar = nullptr;
    for (const KBAccel& acc : m_keyAccels)
        if (acc.m_window)
            acc.m_window->Unbind(wxEVT_DESTROY, &WindowMain::onWindowDestroyed, this);
    m_keyAccels.clear();
}

WindowMain* WindowMain::get()
{
    return sm_inst;
}

int WindowMain::messageBox(const wxString& text, const wxString& caption, int style, bool optOut)
{
    return wxMessageBoxVL3(text, caption, style, this, optOut, wxOK, 0, "&OK", "&Cancel", "&Yes", "&No");
}

void WindowMain::setTabCreator(const wxString& title, TabCreator creator)
{
    if (creator)
        tabCreators()[title] = std::move(creator);
    else
        tabCreators().erase(title);
}

// ---------------------------------------------------------------------------
// Building the frame
// ---------------------------------------------------------------------------

void WindowMain::init()
{
    m_panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel");
    initMenu();
    initStatusBar();
    initPanels();

    SetSize(1020, 680);
    Centre(wxBOTH);
    int x = 0, y = 0;
    ApplicationOptions::getWindowPosition(kGeometryName, x, y);
    if (x != 0 || y != 0)
        Move(x, y);
    int width = 0, height = 0;
    ApplicationOptions::getWindowSize(kGeometryName, width, height);
    if (width != 0 || height != 0)
        SetSize(width, height);
    m_normalRect = GetRect();
    if (ApplicationOptions::getWindowMaximized(kGeometryName))
        Maximize(true);

    initSizer();
    SetSizeHints(1020, 650);
    if (!m_timer.IsRunning())
        m_timer.Start(500);
    m_initialised = true;

    ValidateDefaultDatabase();
    if (m_aborted)
        return;
    databaseChange();
}

void WindowMain::initStatusBar()
{
    m_statusbar = new WindowMainStatusbar(m_panel, this);
}

void WindowMain::initSizer()
{
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_notebook, 1, wxEXPAND | wxALL, 5);
    sizer->Add(new wxStaticLine(m_panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL, "staticLine"),
               0, wxEXPAND | wxALL, 0);
    if (m_statusbar)
        sizer->Add(m_statusbar, 0, wxEXPAND | wxALL, 0);
    m_panel->SetSizer(sizer);
    sizer->SetSizeHints(m_panel);
    sizer->Fit(m_panel);
}

void WindowMain::initPanels()
{
    m_notebook = new wxFlatNotebook(m_panel, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                    wxFNB_VC8 | wxFNB_NODRAG | wxFNB_NO_NAV_BUTTONS | wxFNB_NO_X_BUTTON,
                                    "Flat Notebook");
    ApplicationOptions::registerTab(m_notebook, "WindowMain");
    // The Import tab shows one of these while a manual or an automatic
    // import runs.
    const wxString icons = Options::getDirectory() + "/Data/Images/Icons/";
    m_notebook->SetImageList(wxFlatNotebookImageList{BitmapManager::inst()->getBitmap(icons + "import_manual.png", 0),
                                                     BitmapManager::inst()->getBitmap(icons + "import_auto.png", 0)});
    refreshTabs();
}

void WindowMain::refreshTabs()
{
    std::unique_ptr<wxBusyInfo> busy;
    if (m_notebook->GetPageCount() > 0)
        busy.reset(new wxBusyInfo("Please wait while the tabs are loading...", this));
    wxBusyCursor cursor;
    RemoveKeyAcc(m_notebook);

    m_notebook->Freeze();
    // The tabs unregister themselves as they are destroyed.
    m_notebook->DeleteAllPages();
    m_windowImport = nullptr;
    m_windowHoldem = m_windowOmaha = m_windowSelection = nullptr;

    struct Page
    {
        const char* title;
        WindowBase** slot;
        int key;
    };
    const Page pages[] = {{"Texas Holdem", &m_windowHoldem, 'H'},
                          {"Omaha", &m_windowOmaha, 'O'},
                          {"Seatwise", &m_windowSelection, 'T'}};

    m_windowImport = new WindowImport(m_notebook);
    m_windowImport->init();
    m_notebook->AddPage(m_windowImport, "Import", true, -1);
    SetKeyAcc(m_notebook, wxEVT_COMMAND_FLATNOTEBOOK_PAGE_CHANGING, 0, 2, 'I');
    for (const Page& page : pages) {
        auto creator = tabCreators().find(page.title);
        if (creator == tabCreators().end() || !ApplicationOptions::showTab("Main", page.title))
            continue;
        WindowBase* window = creator->second(m_notebook);
        if (!window)
            continue;
        *page.slot = window;
        window->init();
        m_notebook->AddPage(window, page.title, false, -1);
        SetKeyAcc(m_notebook, wxEVT_COMMAND_FLATNOTEBOOK_PAGE_CHANGING,
                  static_cast<int>(m_notebook->GetPageCount()) - 1, 2, page.key);
    }
    m_notebook->Thaw();

    if (busy) {
        start();
        databaseChange();
    }
}

void WindowMain::start()
{
    if (m_aborted)
        return;
    for (WindowBase* tab : {static_cast<WindowBase*>(m_windowImport), m_windowHoldem, m_windowOmaha})
        if (tab && tab->IsShown())
            tab->start();
    Layout();
    if (m_windowImport) {
        fitImportTab(m_windowImport->GetSize().y);
        Layout();
        m_windowImport->Bind(wxEVT_SIZE, &WindowMain::growToImportTab, this);
    }
    Show(true);
}

bool WindowMain::Show(bool show)
{
    if (show)
        vlAllocateBeforeFirstShow(this);
    return wxFrame::Show(show);
}

// The first size (and a size stored by an older version) suits smaller
// controls than this desktop's: the frame grows by what the Import tab lacks
// (its pages and a few lines of its log), within the screen's work area, and
// is not made smaller than that again. Squeezed below its few lines, the
// log's scroll bar has less room than it needs, which the toolkit reports at
// every layout (a backup or a restore lays the frame out at each step). The
// tab's height is first the one laid out before the frame shows, then its
// first real one.
void WindowMain::fitImportTab(int tabHeight)
{
    WindowImport* tab = m_windowImport;
    if (!tab || tabHeight <= 1)
        return;
    const int missing = tab->GetBestSize().y - tabHeight;
    const int display = wxDisplay::GetFromWindow(this);
    const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea();
    const wxRect frame = GetRect();
    // The frame's height at which the tab has all it asks for.
    const int height = std::min(frame.height + missing, area.height);
    SetMinSize(wxSize(GetMinSize().x, std::max(GetMinSize().y, height)));
    if (IsMaximized() || IsIconized() || height <= frame.height)
        return;
    SetSize(frame.x, std::max(area.y, std::min(frame.y, area.GetBottom() + 1 - height)), frame.width, height);
    // The panel lays its rows out again once the toolkit has the new size.
    CallAfter([this] {
        m_panel->SetSize(GetClientSize());
        m_panel->Layout();
    });
}

void WindowMain::growToImportTab(wxSizeEvent& event)
{
    event.Skip();
    if (!m_windowImport || !IsShown() || event.GetSize().y <= 1)
        return;
    m_windowImport->Unbind(wxEVT_SIZE, &WindowMain::growToImportTab, this);
    fitImportTab(event.GetSize().y);
}

// ---------------------------------------------------------------------------
// Closing, minimising, maximising
// ---------------------------------------------------------------------------

void WindowMain::winClose(wxCloseEvent& event)
{
    // Closed already, waiting for the modal dialogs to end.
    if (m_closing)
        return;
    if (!m_initialised) {
        Destroy();
        return;
    }
    if (event.CanVeto()) {
        wxString message, caption;
        bool refused = false;
        for (WindowBase* tab : {static_cast<WindowBase*>(m_windowImport), m_windowHoldem, m_windowOmaha})
            if (tab && !tab->canClose(message, caption)) {
                refused = true;
                break;
            }
        if (!refused) {
            const std::vector<WindowDialog*> dialogs = m_dialogs;
            for (WindowDialog* dialog : dialogs)
                if (!dialog->canClose(message, caption)) {
                    refused = true;
                    break;
                }
        }
        if (refused) {
            // Plain text (the same text goes to the toolkit's own box elsewhere);
            // a refusal the user chose himself needs no box.
            if (!message.empty())
                messageBox(vlxMessageEscape(message), caption, wxOK | wxICON_EXCLAMATION);
            event.Veto();
            return;
        }
    }

    if (IsMaximized()) {
        ApplicationOptions::setWindowMaximized(kGeometryName, true);
    } else if (!IsIconized()) {
        wxPoint position = GetPosition();
        wxSize size = GetSize();
        ApplicationOptions::setWindowPosition(kGeometryName, position.x, position.y);
        ApplicationOptions::setWindowSize(kGeometryName, size.x, size.y);
        ApplicationOptions::setWindowMaximized(kGeometryName, false);
    }

    const std::vector<WindowDialog*> dialogs = m_dialogs;
    for (auto it = dialogs.rbegin(); it != dialogs.rend(); ++it)
        if (std::find(m_dialogs.begin(), m_dialogs.end(), *it) != m_dialogs.end())
            (*it)->Close(false);
    // A modal dialog closed above has only been asked to end: its loop, and
    // the code that owns the dialog, are still on the stack. The frame goes
    // once every modal loop has returned; deleted now, from the idle time of
    // such a loop, it would delete that dialog among its children.
    if (!vlModalDialogRunning()) {
        Destroy();
        return;
    }
    m_closing = true;
    vlWhenNoModalDialog([frame = wxWeakRef<WindowMain>(this)] {
        if (frame)
            frame->Destroy();
    });
}

void WindowMain::winMinimize(wxIconizeEvent& event)
{
    event.Skip();
    // Into the tray only where the desktop has one: a hidden frame with no
    // icon to bring it back would be lost.
    if (!event.IsIconized() || !ApplicationOptions::getMinimizeToTray() || !WindowMainTaskbar::IsAvailable())
        return;
    if (!m_taskbar)
        m_taskbar = new WindowMainTaskbar(this);
    m_taskbar->SetIcon(WindowMainTaskbar::programIcon(), GetTitle());
    m_taskbar->setActive(true);
}

void WindowMain::winMaximize(wxMaximizeEvent& event)
{
    // Keep the normal geometry, so that a close while maximised leaves it for
    // the next start. By the time the toolkit reports the maximise the frame
    // may already have its maximised size: use the last normal one seen.
    if (m_normalRect.width > 0 && m_normalRect.height > 0) {
        ApplicationOptions::setWindowPosition(kGeometryName, m_normalRect.x, m_normalRect.y);
        ApplicationOptions::setWindowSize(kGeometryName, m_normalRect.width, m_normalRect.height);
    }
    event.Skip();
}

void WindowMain::winGeometry(wxEvent& event)
{
    if (!IsMaximized() && !IsIconized() && !IsFullScreen())
        m_normalRect = GetRect();
    event.Skip();
}

void WindowMain::execute(GuiThreadExecutor* executor)
{
    m_executors.execute(executor);
}

void WindowMain::executeRemove(GuiThreadExecutor* executor)
{
    m_executors.executeRemove(executor);
}

void WindowMain::bringToFront()
{
    if (m_closing)
        return;
    if (m_taskbar && m_taskbar->IsIconInstalled() && !IsShown()) {
        m_taskbar->setActive(false);
    } else if (IsShown()) {
        if (IsIconized())
            Iconize(false);
        Raise();
    }
    for (wxWindow* window : wxTopLevelWindows) {
        if (window == this || !window->IsShown())
            continue;
        auto* dialog = dynamic_cast<wxDialog*>(window);
        if ((dialog && dialog->IsModal()) || !IsShown())
            window->Raise();
    }
}

void WindowMain::abort()
{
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
    if (m_statusbar) {
        m_statusbar->attachDialog(dialog);
        return;
    }
    // Before the frame has its status bar a minimised modeless dialog comes
    // back at once rather than staying hidden with no way to reach it.
    if (dialog && !dialog->IsShown())
        dialog->Show(true);
}

void WindowMain::detachDialog(WindowDialog* dialog)
{
    if (m_statusbar)
        m_statusbar->detachDialog(dialog);
}

// ---------------------------------------------------------------------------
// Timer
// ---------------------------------------------------------------------------

void WindowMain::tmrRefresh(wxTimerEvent&)
{
    timerKeyAccel();
    timerDatabaseCheck();
    timerGuiExecuters();
    ThreadDestroyer::m_inst.checkThreads();
    if (!m_firstVisibleDone && IsShown())
        firstVisible();
}

void WindowMain::firstVisible()
{
    // Cleared first: a box shown below lets further ticks run.
    m_firstVisibleDone = true;
    try {
        Freeze();
        ApplicationOptions::loadTabs();
        Thaw();
        databaseCheck();
    } catch (const std::exception& e) {
        if (IsFrozen())
            Thaw();
        messageBox(vlxMessageEscape(wxString::FromUTF8(e.what())), "Vantrel Error", wxOK | wxICON_ERROR);
    }
}

void WindowMain::timerGuiExecuters()
{
    m_executors.runTick([this](const wxString& message) {
        messageBox(vlxMessageEscape(message), "GUI Executers Error", wxOK | wxICON_ERROR);
    });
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
    if (static_cast<int>(m_keyAccels.size()) >= MaxKeyAccels) {
        wxMessageBoxVL3("KB Accel overflow", "WindowMain::SetKeyAcc", wxOK, this, false, wxOK, 0, "&OK", "&Cancel",
                        "&Yes", "&No");
        return;
    }
    for (const KBAccel& acc : m_keyAccels)
        if (acc.m_eventType == eventType && acc.m_id == id && acc.m_keyCode == keyCode && acc.m_flags == flags &&
            acc.m_window == window)
            return;
    m_keyAccels.push_back(KBAccel{window, eventType, flags, keyCode, id});
    // A record must never outlive its window: drop the window's records when
    // it is destroyed.
    if (window) {
        window->Unbind(wxEVT_DESTROY, &WindowMain::onWindowDestroyed, this);
        window->Bind(wxEVT_DESTROY, &WindowMain::onWindowDestroyed, this);
    }
    rebuildAcceleratorTable();
}

void WindowMain::onWindowDestroyed(wxWindowDestroyEvent& event)
{
    event.Skip();
    wxWindow* gone = event.GetWindow();
    if (!gone || gone != event.GetEventObject())
        return;
    size_t before = m_keyAccels.size();
    m_keyAccels.erase(std::remove_if(m_keyAccels.begin(), m_keyAccels.end(),
                                     [gone](const KBAccel& acc) { return acc.m_window == gone; }),
                      m_keyAccels.end());
    if (m_keyAccels.size() != before && !IsBeingDeleted())
        rebuildAcceleratorTable();
}

void WindowMain::RemoveKeyAcc(wxWindow* window)
{
    if (!shortcutsEnabled())
        return;
    bool removed = false;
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

void WindowMain::KeyboardAcceleratorRegister(wxWindow* owner, wxWindow* root)
{
    if (!shortcutsEnabled() || !root)
        return;
    wxString label = root->GetLabel();
    int amp = label.Find('&');
    bool mnemonic = label.length() > 2 && amp != wxNOT_FOUND && static_cast<size_t>(amp) + 2 < label.length() &&
                    label[amp + 1] != ' ' && label[amp + 1] != '&';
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
        if (!acc.m_window || !acc.m_window->IsShownOnScreen() || !acc.m_window->IsEnabled())
            continue;
        if (isPageRecord(acc)) {
            if (wxBookCtrlBase* book = pageBook(acc))
                book->SetSelection(acc.m_id);
            continue;
        }
        wxWindow* control = wxWindowBase::FindWindowById(acc.m_id);
        if (!control || !control->IsShownOnScreen() || !control->IsEnabled())
            continue;
        if (acc.m_eventType == wxEVT_CHECKBOX) {
            wxCheckBox* box = dynamic_cast<wxCheckBox*>(control);
            wxCommandEvent click(wxEVT_CHECKBOX, acc.m_id);
            click.SetEventObject(control);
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
    bool modifier = keyDown(WXK_ALT) || keyDown(WXK_CONTROL);
    if (modifier && !m_tabTitlesDecorated) {
        for (const KBAccel& acc : m_keyAccels) {
            wxBookCtrlBase* book = pageBook(acc);
            if (!book)
                continue;
            wxString title = book->GetPageText(acc.m_id);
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

void WindowMain::timerKeyAccel()
{
    static bool inMessage = false;
    try {
        if (m_tabTitlesDecorated && !keyDown(WXK_ALT) && !keyDown(WXK_CONTROL))
            KBACC_RestoreTabTitles();
    } catch (const std::exception& e) {
        if (inMessage)
            return;
        inMessage = true;
        messageBox(vlxMessageEscape(wxString::FromUTF8(e.what())), "Keyboard Accel Error", wxOK | wxICON_ERROR);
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
        int cut = title.Find("/Alt-");
        if (cut == wxNOT_FOUND)
            cut = title.Find("/Ctrl-");
        if (cut != wxNOT_FOUND)
            book->SetPageText(acc.m_id, title.Left(cut));
    }
    m_tabTitlesDecorated = false;
}
