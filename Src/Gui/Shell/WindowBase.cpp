/*
 * Gives the program's panels, dialogs and frames their common life cycle. Panels and dialogs
 * report to the main window as they are made and destroyed. A close request reaches winClose,
 * which asks canClose unless the close is forced, then ends the modal loop or destroys the window.
 * ShowModal keeps the running dialogs in one list, in order of start; endModalWhenOnTop reads it
 * to postpone an end, and the ShowModal above delivers that end as it returns.
 */
#include "Gui/Shell/WindowBase.h"

#include "Foundation/Log.h"
#include "Gui/Shell/ToolkitSettings.h"
#include "Gui/Shell/WindowMain.h"

#include <wx/display.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include <algorithm>
#include <vector>

namespace {

// Set and read through setWindowMain and getWindowMain; the classes below ask WindowMain::get()
// instead.
WindowMain* g_winMain = nullptr;

// The program's dialogs running modally, the innermost last (GUI thread only).
std::vector<WindowDialog*>& modalDialogs()
{
    // Holds plain pointers and owns no dialog: ShowModal adds and removes them.
    static std::vector<WindowDialog*> dialogs;
    return dialogs;
}

wxIcon mainIcon()
{
    WindowMain* main = WindowMain::get();
    if (!main)
        return wxNullIcon;
    return main->GetIcons().GetIcon(wxDefaultSize);
}

} // namespace

// ---------------------------------------------------------------------------
// WindowBase
// ---------------------------------------------------------------------------

WindowBase::WindowBase(wxWindow* parent, int id, long style)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, style, "panel")
{
    // The derived part does not exist yet, so a virtual call made from windowOpening reaches
    // WindowBase's version.
    if (WindowMain* main = WindowMain::get())
        main->windowOpening(this);
}

WindowBase::~WindowBase()
{
    if (WindowMain* main = WindowMain::get())
        main->windowClosing(this);
}

void WindowBase::init()
{
    // Not declared pure: a tab without its own init compiles and ends up here when init is called.
    wxPureVirtualCall(__FILE__, __LINE__);
}

void WindowBase::start()
{
    Layout();
    Show(true);
}

bool WindowBase::canClose(wxString&, wxString&)
{
    return true;
}

WindowMain* WindowBase::getWindowMain()
{
    return g_winMain;
}

void WindowBase::setWindowMain(WindowMain* main)
{
    g_winMain = main;
}

// ---------------------------------------------------------------------------
// WindowDialog
// ---------------------------------------------------------------------------

long WindowDialog::styleFor(bool resizable, bool minimizeBox, bool maximizeBox, bool closeBox, bool noParent,
                            bool stayOnTop)
{
    long style = wxCAPTION | wxFRAME_NO_TASKBAR;
    if (resizable)
        style |= wxRESIZE_BORDER;
    if (minimizeBox)
        style |= wxMINIMIZE_BOX;
    if (maximizeBox)
        style |= wxMAXIMIZE_BOX;
    if (closeBox)
        style |= wxSYSTEM_MENU | wxCLOSE_BOX;
    // Without this bit the toolkit picks a parent itself when it is given none.
    if (noParent)
        style |= wxDIALOG_NO_PARENT;
    if (stayOnTop)
        style |= wxSTAY_ON_TOP;
    return style;
}

WindowDialog::WindowDialog(wxWindow* parent, wxString title, bool resizable, bool minimizeBox, bool maximizeBox,
                           bool closeBox, bool noParent, bool stayOnTop)
    : wxDialog(noParent ? nullptr : getTopLevelParent(parent), wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
               styleFor(resizable, minimizeBox, maximizeBox, closeBox, noParent, stayOnTop), "dialog"),
      m_noParent(noParent)
{
    // The bound handlers forward to virtual methods, so a dialog changes its behaviour by
    // overriding, without binding again.
    Bind(wxEVT_ICONIZE, &WindowDialog::onIconize, this);
    Bind(wxEVT_CLOSE_WINDOW, &WindowDialog::onClose, this);
    Bind(wxEVT_BUTTON, &WindowDialog::onOkay, this, wxID_OK);
    Bind(wxEVT_BUTTON, &WindowDialog::onCancel, this, wxID_CANCEL);
    Bind(wxEVT_CHAR_HOOK, &WindowDialog::onCharHook, this);
    if (WindowMain* main = WindowMain::get()) {
        wxIcon icon = mainIcon();
        if (icon.IsOk())
            SetIcon(icon);
        main->dialogOpening(this);
    }
}

WindowDialog::~WindowDialog()
{
    if (WindowMain* main = WindowMain::get()) {
        // Called for every dialog, including one that winMinimize never attached.
        main->detachDialog(this);
        main->dialogClosing(this);
    }
}

wxWindow* WindowDialog::getTopLevelParent(wxWindow* window)
{
    if (window) {
        for (wxWindow* w = window; w; w = w->GetParent())
            if (w->IsTopLevel())
                return w;
        return WindowMain::get();
    }
    WindowMain* main = WindowMain::get();
    return main && main->IsShown() ? main : nullptr;
}

bool WindowDialog::Show(bool show)
{
    // Both steps must come before the toolkit's show: the first needs a window not yet laid out,
    // the second sets the stacking before the window manager sees the window.
    if (show) {
        vlAllocateBeforeFirstShow(this);
        vlTakeInputBesideModal(this);
    }
    return wxDialog::Show(show);
}

void WindowDialog::growToBestSize(wxTopLevelWindow* window)
{
    window->InvalidateBestSize();
    const int display = wxDisplay::GetFromWindow(window);
    const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea();
    wxSize wanted = window->GetBestSize();
    // The order matters: the cap limits the growth, not the present size. With a best size of 900
    // x 1300, a work area of 1920 x 1040 and a window of 1000 x 700, the cap gives 900 x 1040 and
    // the result is 1000 x 1040.
    wanted.DecTo(area.GetSize());
    wanted.IncTo(window->GetSize());
    if (wanted != window->GetSize()) {
        wxRect rect(window->GetPosition(), wanted);
        // A shown window grows from where it stands: moved back so that its
        // far edges stay on the screen.
        if (window->IsShownOnScreen()) {
            // In an area from x = 0, 1920 wide, the right edge is 1919. A window at 1200 that
            // grows to 800 wide would end at 1999, so it moves to 1919 + 1 - 800 = 1120. The max
            // keeps the left edge inside the area.
            if (rect.GetRight() > area.GetRight())
                rect.x = std::max(area.x, area.GetRight() + 1 - rect.width);
            if (rect.GetBottom() > area.GetBottom())
                rect.y = std::max(area.y, area.GetBottom() + 1 - rect.height);
        }
        if (rect.GetPosition() != window->GetPosition())
            window->SetSize(rect);
        else
            window->SetSize(wanted);
    }
    // Needed even when the size stays the same, as no size event then lays out changed content.
    window->Layout();
}

void WindowDialog::growToBestSize()
{
    growToBestSize(this);
    // The flag is never cleared, so repeated calls bind the handler once and the regrowth happens
    // once.
    if (!IsShownOnScreen() && !m_growAtFirstShow) {
        m_growAtFirstShow = true;
        Bind(wxEVT_SIZE, &WindowDialog::growAtFirstShow, this);
    }
}

void WindowDialog::growAtFirstShow(wxSizeEvent& event)
{
    event.Skip();
    if (!IsShownOnScreen())
        return;
    Unbind(wxEVT_SIZE, &WindowDialog::growAtFirstShow, this);
    // Put off until this size event is done, as growing here would resize the window from within
    // its own size handling.
    CallAfter(&WindowDialog::growToBestSize);
}

void WindowDialog::onCharHook(wxKeyEvent& event)
{
    const int escape = GetEscapeId();
    if (event.GetKeyCode() != WXK_ESCAPE || event.HasAnyModifiers() || escape == wxID_NONE) {
        event.Skip();
        return;
    }
    // wxID_ANY tries the cancel button, then the affirmative one; another id names the one button
    // to press. If none takes the press, Close() follows, which canClose may still refuse.
    if (escape == wxID_ANY ? EmulateButtonClickIfPresent(wxID_CANCEL) || EmulateButtonClickIfPresent(GetAffirmativeId())
                           : EmulateButtonClickIfPresent(escape))
        return;
    Close();
}

int WindowDialog::ShowModal()
{
    std::vector<WindowDialog*>& running = modalDialogs();
    running.push_back(this);
    const int code = wxDialog::ShowModal();
    // Removed before the check below, so that the last entry is the dialog underneath.
    running.erase(std::remove(running.begin(), running.end(), this), running.end());
    // The dialog below may have ended its work meanwhile: its end comes now,
    // from its own loop.
    if (!running.empty() && running.back()->m_endPending) {
        WindowDialog* below = running.back();
        below->CallAfter([below] {
            // The end may have been carried out between queueing and now.
            if (!below->m_endPending)
                return;
            below->m_endPending = false;
            // Checks the order afresh: if another dialog has opened above meanwhile, the end waits
            // again.
            below->endModalWhenOnTop(below->m_pendingCode);
        });
    }
    return code;
}

const std::vector<WindowDialog*>& WindowDialog::runningModally()
{
    return modalDialogs();
}

void WindowDialog::endModalWhenOnTop(int code)
{
    if (!IsModal())
        return;
    const std::vector<WindowDialog*>& running = modalDialogs();
    const auto at = std::find(running.begin(), running.end(), this);
    // Example: A runs with B above it and asks to end with code 5. A is not last, so 5 is kept; a
    // second request would replace it. When B's ShowModal returns, A ends with 5.
    if (at != running.end() && at + 1 != running.end()) {
        m_endPending = true;
        m_pendingCode = code;
        return;
    }
    m_endPending = false;
    EndModal(code);
}

bool WindowDialog::canClose(wxString&, wxString&)
{
    return true;
}

void WindowDialog::winMinimize(wxIconizeEvent& event)
{
    if (!event.IsIconized())
        return;
    // Hiding a modal dialog would end its loop, so it is iconized instead; others are hidden and
    // handed to the main window.
    if (!IsModal())
        Show(false);
    if (WindowMain* main = WindowMain::get()) {
        if (IsModal())
            Iconize(true);
        else
            main->attachDialog(this);
    }
}

void WindowDialog::winClose(wxCloseEvent& event)
{
    // A forced close, Close(true), cannot be vetoed and skips canClose.
    if (event.CanVeto()) {
        wxString message, caption;
        if (!canClose(message, caption)) {
            if (!message.empty()) {
                wxMessageDialog box(this, message, caption, wxOK | wxICON_EXCLAMATION | wxCENTRE);
                box.ShowModal();
            } else {
                wxBell();
            }
            event.Veto();
            return;
        }
    }
    // Only the loop ends here: the code that called ShowModal still owns the dialog.
    if (IsModal()) {
        EndModal(wxID_CANCEL);
        return;
    }
    if (m_noParent)
        Disable(); // gives up the focus before it goes away
    Destroy();
}

void WindowDialog::btnOkay(wxCommandEvent&)
{
    // Neither path asks canClose. The event is not skipped, so wxDialog's own OK handling, with
    // its validation and data transfer, does not run.
    if (IsModal())
        EndModal(wxID_OK);
    else
        Close(true);
}

void WindowDialog::btnCancel(wxCommandEvent&)
{
    if (IsModal())
        EndModal(wxID_CANCEL);
    else
        Close(true);
}

// ---------------------------------------------------------------------------
// WindowFrame
// ---------------------------------------------------------------------------

bool WindowFrame::Show(bool show)
{
    if (show) {
        vlAllocateBeforeFirstShow(this);
        vlTakeInputBesideModal(this);
    }
    return wxFrame::Show(show);
}

WindowFrame::WindowFrame(wxString title, bool resizable)
    : wxFrame(WindowMain::get(), wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
              resizable ? (wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX | wxMAXIMIZE_BOX | wxRESIZE_BORDER)
                        : (wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX),
              "frame")
{
    wxIcon icon = mainIcon();
    if (icon.IsOk())
        SetIcon(icon);
    // Unlike the dialog's handlers these are not virtual: a derived frame's method of the same
    // name is not called through these bindings.
    Bind(wxEVT_ICONIZE, &WindowFrame::winMinimize, this);
    Bind(wxEVT_CLOSE_WINDOW, &WindowFrame::winClose, this);
    Bind(wxEVT_BUTTON, &WindowFrame::btnOkay, this, wxID_OK);
    Bind(wxEVT_BUTTON, &WindowFrame::btnCancel, this, wxID_CANCEL);
}

bool WindowFrame::canClose(wxString&, wxString&)
{
    return true;
}

void WindowFrame::winMinimize(wxIconizeEvent&)
{
}

void WindowFrame::winClose(wxCloseEvent& event)
{
    if (event.CanVeto()) {
        wxString message, caption;
        if (!canClose(message, caption)) {
            // Shown for every refusal, even with an empty message, where a dialog would ring the
            // bell.
            wxMessageDialog box(this, message, caption, wxOK | wxICON_EXCLAMATION | wxCENTRE);
            box.ShowModal();
            event.Veto();
            return;
        }
    }
    // The toolkit deletes the frame later, once pending events are handled, so this handler can
    // still return.
    Destroy();
}

void WindowFrame::btnOkay(wxCommandEvent&)
{
    Close(true);
}

void WindowFrame::btnCancel(wxCommandEvent&)
{
    Close(true);
}
