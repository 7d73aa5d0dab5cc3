// Helpers of the window tests: pumping events, and answering the modal
// message dialog the way a user would.
#pragma once

#include "Gui/Shell/WindowDialogMessage.h"
#include "ScreenGrab.h"

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/dialog.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/html/htmlwin.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace vltest {
// How many times the program asked to end (wxExit). The window test
// application counts the request instead of ending the test process.
int exitRequests();
} // namespace vltest

namespace guitest {

// Processes events until the condition holds or the time is up.
inline bool pumpUntil(const std::function<bool()>& condition, int timeoutMs = 5000)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        wxTheApp->Yield(true);
        wxMilliSleep(5);
    }
    return true;
}

// Saves what the window shows on the test display as
// screenshots/<name>.png, for a person to look at; false when it could
// not be written. The picture is read from the X server after the window
// has painted, not through the toolkit's screen context, which can hand
// back what an earlier grab showed.
inline bool screenshot(wxWindow* window, const wxString& name)
{
    wxFileName::Mkdir("screenshots", 0755, wxPATH_MKDIR_FULL);
    window->Refresh();
    window->Update();
    wxTheApp->Yield(true);
    wxImage shot;
    // Saved through a bitmap: the toolkit writes PNG without wx's image handlers.
    return vltest::grabScreen(window->GetScreenRect(), shot) &&
           wxBitmap(shot).SaveFile("screenshots/" + name + ".png", wxBITMAP_TYPE_PNG);
}

// The width a single-line field of the style and font needs to show the
// text whole. Measured on a new field that has not been shown: once shown,
// the toolkit counts a centred text's offset as margin.
inline int fieldWidthFor(wxTextCtrl* field, const wxString& text)
{
    auto* holder = new wxFrame(nullptr, wxID_ANY, wxString());
    auto* probe = new wxTextCtrl(holder, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                 field->GetWindowStyleFlag());
    probe->SetFont(field->GetFont());
    const int width = probe->GetSizeFromTextSize(probe->GetTextExtent(text).x).x;
    holder->Destroy();
    return width;
}

// The texts of the shown labels under window that do not fit: narrower or
// lower than their text needs, or reaching past the visible area of the
// window they sit in; and the values of read-only fields narrower than their
// value. Empty when every label shows whole.
inline std::vector<wxString> cutLabels(wxWindow* window)
{
    std::vector<wxString> cut;
    for (wxWindow* child : window->GetChildren()) {
        if (!child->IsShown())
            continue;
        if (auto* label = dynamic_cast<wxStaticText*>(child)) {
            const wxSize best = label->GetBestSize(), size = label->GetSize();
            const wxRect shown(wxPoint(0, 0), window->GetClientSize());
            const wxRect rect = label->GetRect();
            if (!label->GetLabel().empty() &&
                (size.x < best.x || size.y < best.y || !shown.Contains(rect.GetBottomRight())))
                cut.push_back(label->GetLabel());
        }
        // A read-only field shows one value that should show whole.
        if (auto* field = dynamic_cast<wxTextCtrl*>(child))
            if (!field->IsEditable() && !field->IsMultiLine() && !field->GetValue().empty() &&
                field->GetSize().x < fieldWidthFor(field, field->GetValue()))
                cut.push_back(field->GetValue());
        for (const wxString& text : cutLabels(child))
            cut.push_back(text);
    }
    return cut;
}

// The cell texts of a grid that are wider than their column (with the two
// pixels of margin each side of a cell), one per column: the first found.
// (A template over the grid, so that this header includes no grid header:
// the HUD tests include X11, whose macros clash with the grid's names.)
template <class Grid>
std::vector<wxString> cutCells(Grid* report)
{
    std::vector<wxString> cut;
    for (int col = 0; col < report->getColumnCount(); ++col) {
        const int width = report->getColumnWidth(col);
        if (width <= 0)
            continue;
        for (int row = 0; row < report->getRowCount(); ++row) {
            const wxString text = report->getDataIndex(row, col);
            int w = 0, h = 0;
            if (!text.Contains("{IMG:"))
                report->getTextExtent(text, w, h);
            if (w + 4 > width) {
                cut.push_back(text);
                break;
            }
        }
    }
    return cut;
}

// The titles of a grid's shown columns whose right edge lies past the grid
// body's visible width: columns a user can only reach by scrolling. (The
// caller includes the grid's window header, for its body window.)
template <class Grid>
std::vector<wxString> columnsPastView(Grid* report)
{
    std::vector<wxString> past;
    const int visible = static_cast<wxWindow*>(report->getBodyWindow())->GetClientSize().x;
    int right = 0;
    for (int col = 0; col < report->getColumnCount(); ++col) {
        const int width = report->getColumnWidth(col);
        if (width <= 0)
            continue;
        right += width;
        if (right > visible)
            past.push_back(report->getColumnName(col));
    }
    return past;
}

// The same from the window's own drawable, so that other top-level windows
// stacked above it (or a screen grab that lags behind) do not show.
inline bool windowShot(wxWindow* window, const wxString& name)
{
    wxFileName::Mkdir("screenshots", 0755, wxPATH_MKDIR_FULL);
    wxWindowDC source(window);
    const wxSize size = window->GetSize();
    wxBitmap shot(size.x, size.y);
    wxMemoryDC memory(shot);
    memory.Blit(0, 0, size.x, size.y, &source, 0, 0);
    memory.SelectObject(wxNullBitmap);
    return shot.SaveFile("screenshots/" + name + ".png", wxBITMAP_TYPE_PNG);
}

// Runs the action once a modal dialog of the type is up (from inside its
// modal loop), as a user would act on it.
template <class Dialog>
class OnModal : public wxTimer
{
public:
    explicit OnModal(std::function<void(Dialog*)> action) : m_action(std::move(action)) { Start(20); }
    void Notify() override
    {
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* d = dynamic_cast<Dialog*>(w))
                if (d->IsModal()) {
                    Stop();
                    m_seen = true;
                    m_action(d);
                    return;
                }
    }
    bool seen() const { return m_seen; }

private:
    std::function<void(Dialog*)> m_action;
    bool m_seen = false;
};

// The text a user reads in the program's message dialog for a message: the
// dialog is made as the program shows it and its page read back as text.
inline wxString shownText(const wxString& message, int style = wxOK)
{
    auto* dialog = new WindowDialogMessage(nullptr, message, "Shown", style, false, wxOK, 0, "&OK", "&Cancel", "&Yes",
                                           "&No");
    auto* page = dynamic_cast<wxHtmlWindow*>(dialog->FindWindow("htmlWindow"));
    const wxString text = page ? page->ToText() : wxString("<no page>");
    dialog->Destroy();
    return text;
}

inline WindowDialogMessage* openMessageDialog()
{
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* d = dynamic_cast<WindowDialogMessage*>(w))
            if (d->IsModal())
                return d;
    return nullptr;
}

// Clicks a button of the next modal message dialog as soon as it is up.
// Before clicking it calls inspect (when given) with the dialog.
class DialogAnswerer : public wxTimer
{
public:
    explicit DialogAnswerer(int buttonId, std::function<void(WindowDialogMessage*)> inspect = {})
        : m_buttonId(buttonId), m_inspect(std::move(inspect))
    {
        Start(20);
    }
    void Notify() override
    {
        WindowDialogMessage* d = openMessageDialog();
        if (!d)
            return;
        Stop();
        m_seen = true;
        if (m_inspect)
            m_inspect(d);
        wxCommandEvent click(wxEVT_BUTTON, m_buttonId);
        click.SetEventObject(d->FindWindow(m_buttonId));
        d->GetEventHandler()->ProcessEvent(click);
    }
    bool seen() const { return m_seen; }

private:
    int m_buttonId;
    std::function<void(WindowDialogMessage*)> m_inspect;
    bool m_seen = false;
};

// Acts on the modal dialogs as they come up, one step per dialog: each step
// waits for a modal dialog it accepts, then acts on it.
class ModalScript : public wxTimer
{
public:
    struct Step
    {
        std::function<bool(wxDialog*)> accepts;
        std::function<void(wxDialog*)> act;
    };
    explicit ModalScript(std::deque<Step> steps) : m_steps(std::move(steps)) { Start(20); }
    void Notify() override
    {
        // A dialog already handed to an action stays modal until that action
        // runs: wait for it, or it could be taken by the next step as well.
        if (*m_pending)
            return;
        if (m_steps.empty()) {
            Stop();
            return;
        }
        for (wxWindow* w : wxTopLevelWindows) {
            wxDialog* d = dynamic_cast<wxDialog*>(w);
            if (!d || !d->IsModal() || !m_steps.front().accepts(d))
                continue;
            Step step = m_steps.front();
            m_steps.pop_front();
            ++done;
            // Acted on outside the timer's callback: the action may open a
            // nested modal box that a later step answers, and the timer does
            // not fire while its own callback runs.
            *m_pending = true;
            wxTheApp->CallAfter([pending = m_pending, act = step.act, d] {
                *pending = false;
                act(d);
            });
            return;
        }
    }
    int done = 0;

private:
    std::deque<Step> m_steps;
    std::shared_ptr<bool> m_pending = std::make_shared<bool>(false);
};

// A step's test: the dialog is one of the class.
template <class T>
bool isA(wxDialog* d)
{
    return dynamic_cast<T*>(d) != nullptr;
}

} // namespace guitest
