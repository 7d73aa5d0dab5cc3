// Helpers of the window tests: pumping events, and answering the modal
// message dialog the way a user would.
#pragma once

#include "Gui/Shell/WindowDialogMessage.h"
#include "ScreenGrab.h"

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/bmpbuttn.h>
#include <wx/bmpcbox.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/hyperlink.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>
#include <wx/textctrl.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/html/htmlwin.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>
#include <wx/utils.h>

#include <chrono>
#include <algorithm>
#include <deque>
#include <dlfcn.h>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <vector>

// wxString in test messages as text (the texts a check found cut).
inline void PrintTo(const wxString& text, std::ostream* out)
{
    *out << '"' << text.utf8_string() << '"';
}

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

// Clicks the middle of the window through the X server, as a user's click
// arrives: to whichever window the display has there, and only if the
// toolkit lets that window take input.
inline void clickOn(wxWindow* window)
{
    const wxRect box = window->GetScreenRect();
    wxUIActionSimulator mouse;
    mouse.MouseMove(box.GetLeft() + box.GetWidth() / 2, box.GetTop() + box.GetHeight() / 2);
    pumpUntil([] { return false; }, 100);
    mouse.MouseClick();
    pumpUntil([] { return false; }, 100);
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

// The size a button of the font needs to show its label whole: as wide as
// a button fitted to its label (a button's own best size is at least the
// desktop's usual button width, which a small button may lack without
// cutting text), and as tall as the label's lines with a frame round them
// (the toolkit's padding above and below may go without cutting text).
inline wxSize buttonSizeFor(wxButton* button)
{
    auto* holder = new wxFrame(nullptr, wxID_ANY, wxString());
    auto* probe = new wxButton(holder, wxID_ANY, button->GetLabel(), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    probe->SetFont(button->GetFont());
    wxSize size = probe->GetBestSize();
    int width = 0, height = 0;
    probe->GetTextExtent(button->GetLabelText(), &width, &height);
    size.y = std::min(size.y, height + 4);
    holder->Destroy();
    return size;
}

// The width a choice or combo box of its kind and font needs to show value
// whole: that of one that lists the value alone (with the picture the box
// shows beside it, for a box of pictures).
inline int choiceWidthFor(wxChoice* box, const wxString& value)
{
    auto* holder = new wxFrame(nullptr, wxID_ANY, wxString());
    const wxString items[] = {value};
    wxChoice* probe = nullptr;
    if (auto* pictures = dynamic_cast<wxBitmapComboBox*>(box)) {
        auto* same = new wxBitmapComboBox(holder, wxID_ANY, value, wxDefaultPosition, wxDefaultSize, 1, items,
                                          box->GetWindowStyleFlag());
        const int shown = pictures->GetSelection();
        if (shown != wxNOT_FOUND)
            same->SetItemBitmap(0, pictures->GetItemBitmap(shown));
        probe = same;
    } else if (dynamic_cast<wxComboBox*>(box)) {
        probe = new wxComboBox(holder, wxID_ANY, value, wxDefaultPosition, wxDefaultSize, 1, items,
                               box->GetWindowStyleFlag());
    } else {
        probe = new wxChoice(holder, wxID_ANY, wxDefaultPosition, wxDefaultSize, 1, items);
    }
    probe->SetFont(box->GetFont());
    const int width = probe->GetBestSize().x;
    holder->Destroy();
    return width;
}

// The widest item of a list box when the list is narrower than it, else
// empty. The list's rows are as wide as the toolkit needs for the widest
// item (its own measure, check boxes and padding included); the list shows
// as much of that as its allocated width.
inline wxString cutListItem(wxListBox* list)
{
    using PreferredWidth = void (*)(void*, int*, int*);
    using AllocatedWidth = int (*)(void*);
    static const auto preferred =
        reinterpret_cast<PreferredWidth>(dlsym(RTLD_DEFAULT, "gtk_widget_get_preferred_width"));
    static const auto allocated = reinterpret_cast<AllocatedWidth>(dlsym(RTLD_DEFAULT, "gtk_widget_get_allocated_width"));
    if (!preferred || !allocated || !list->m_treeview || list->IsEmpty())
        return wxString();
    int least = 0, natural = 0;
    preferred(list->m_treeview, &least, &natural);
    if (natural <= allocated(list->m_treeview))
        return wxString();
    wxString widest;
    int most = -1;
    for (unsigned int i = 0; i < list->GetCount(); ++i) {
        const int width = list->GetTextExtent(list->GetString(i)).x;
        if (width > most) {
            most = width;
            widest = list->GetString(i);
        }
    }
    return widest;
}

// The texts under window that do not show whole: labels, and the labels of
// buttons, check boxes, radio buttons and links, narrower or lower than their
// text needs or reaching past the visible area of the window they sit in;
// the values of read-only fields, and the chosen values of choices and combo
// boxes (boxes of pictures too), narrower than the value; the widest item of
// a list box narrower than its items. Empty when every text shows whole.
inline std::vector<wxString> cutLabels(wxWindow* window)
{
    std::vector<wxString> cut;
    const wxRect shown(wxPoint(0, 0), window->GetClientSize());
    for (wxWindow* child : window->GetChildren()) {
        if (!child->IsShown())
            continue;
        auto* control = dynamic_cast<wxControl*>(child);
        const bool labelled = dynamic_cast<wxStaticText*>(child) || dynamic_cast<wxButton*>(child) ||
                              dynamic_cast<wxCheckBox*>(child) || dynamic_cast<wxRadioButton*>(child) ||
                              dynamic_cast<wxToggleButton*>(child) || dynamic_cast<wxHyperlinkCtrl*>(child);
        if (labelled && control && !control->GetLabel().empty() &&
            !dynamic_cast<wxBitmapButton*>(child)) {
            auto* button = dynamic_cast<wxButton*>(child);
            const wxSize need = button ? buttonSizeFor(button) : control->GetBestSize(), size = control->GetSize();
            if (size.x < need.x || size.y < need.y || !shown.Contains(control->GetRect().GetBottomRight()))
                cut.push_back(control->GetLabelText());
        }
        // A read-only field shows one value that should show whole, unless
        // the field cuts a long one on purpose and its tip shows it whole.
        if (auto* field = dynamic_cast<wxTextCtrl*>(child))
            if (!field->IsEditable() && !field->IsMultiLine() && !field->GetValue().empty() &&
                field->GetSize().x < fieldWidthFor(field, field->GetValue()) &&
                field->GetToolTipText() != field->GetValue())
                cut.push_back(field->GetValue());
        // (A combo box is a kind of choice here.)
        if (auto* combo = dynamic_cast<wxComboBox*>(child)) {
            if (!combo->GetValue().empty() && combo->GetSize().x < choiceWidthFor(combo, combo->GetValue()))
                cut.push_back(combo->GetValue());
        } else if (auto* choice = dynamic_cast<wxChoice*>(child)) {
            if (!choice->GetStringSelection().empty() &&
                choice->GetSize().x < choiceWidthFor(choice, choice->GetStringSelection()))
                cut.push_back(choice->GetStringSelection());
        }
        if (auto* list = dynamic_cast<wxListBox*>(child))
            if (const wxString item = cutListItem(list); !item.empty())
                cut.push_back(item);
        for (const wxString& text : cutLabels(child))
            cut.push_back(text);
    }
    return cut;
}

// The cell texts of a grid that are wider than their column (with the two
// pixels of margin each side of a cell), one per column: the first found.
// A column that keeps its width whatever its texts may cut a text whose
// cell tip shows it whole (its own tip holds it, or the cell has none and
// the grid shows the text there).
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
        const bool keepsWidth = !report->getColumnFits(col);
        for (int row = 0; row < report->getRowCount(); ++row) {
            const wxString text = report->getDataIndex(row, col);
            int w = 0, h = 0;
            if (!text.Contains("{IMG:"))
                report->getTextExtent(text, w, h);
            if (w + 4 > width && keepsWidth) {
                std::lock_guard lock(report->lock());
                const wxString tip = report->model().getToolTipIndex(row, col);
                if (tip.empty() || tip.Contains(text))
                    continue;
            }
            if (w + 4 > width) {
                cut.push_back(text);
                break;
            }
        }
    }
    return cut;
}

// The titles of a grid's shown columns whose title or a text lies, as drawn,
// past the grid body's visible width: values a user can only read by
// scrolling (the empty end of a wide column may pass the edge, under the
// body's scroll bar). A right-aligned column reaches its right edge. (The
// caller includes the grid's window header, for its body window.)
template <class Grid>
std::vector<wxString> columnsPastView(Grid* report)
{
    std::vector<wxString> past;
    const int visible = static_cast<wxWindow*>(report->getBodyWindow())->GetClientSize().x;
    int left = 0;
    for (int col = 0; col < report->getColumnCount(); ++col) {
        const int width = report->getColumnWidth(col);
        if (width <= 0)
            continue;
        if (left + width > visible) {
            // How far into the column a text reaches: left-aligned (1) from
            // its left edge, centred (2) about its middle, else to its end.
            auto reach = [&](const wxString& text, int align, int margin) {
                int w = 0, h = 0;
                report->getTextExtent(text, w, h);
                if (align == 1)
                    return std::min(width, w + margin);
                if (align == 2)
                    return std::min(width, (width + w) / 2 + margin);
                return width;
            };
            int headerAlign = 0, cellAlign = 0;
            {
                std::lock_guard lock(report->lock());
                headerAlign = static_cast<int>(report->model().column(col).headerAlign);
                cellAlign = static_cast<int>(report->model().column(col).cellAlign);
            }
            int furthest = reach(report->getColumnName(col), headerAlign, 10);
            for (int row = 0; row < report->getRowCount() && left + furthest <= visible; ++row) {
                const wxString text = report->getDataIndex(row, col);
                if (!text.empty())
                    furthest = std::max(furthest, text.Contains("{IMG:") ? width : reach(text, cellAlign, 4));
            }
            if (left + furthest > visible)
                past.push_back(report->getColumnName(col));
        }
        left += width;
    }
    return past;
}

// The columns past view of every shown grid of the class under window, and
// the first cell text of each of its columns that is wider than the column,
// each named after its grid ("Players: Site", "Players: PartyGaming", the
// window's name where the grid has none of its own); and, in front of them,
// the texts that cutLabels finds. Empty when the window reads whole without
// scrolling.
template <class Grid>
std::vector<wxString> cutTexts(wxWindow* window)
{
    std::vector<wxString> cut = cutLabels(window);
    std::function<void(wxWindow*)> visit = [&](wxWindow* w) {
        for (wxWindow* child : w->GetChildren()) {
            if (!child->IsShown())
                continue;
            if (auto* grid = dynamic_cast<Grid*>(child)) {
                const wxString name = grid->getSid().empty() ? grid->GetName() : grid->getSid();
                for (const wxString& column : columnsPastView(grid))
                    cut.push_back(name + ": " + column);
                for (const wxString& text : cutCells(grid))
                    cut.push_back(name + ": " + text);
                continue;
            }
            visit(child);
        }
    };
    visit(window);
    return cut;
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

// Shows the window at its own size, checks that its texts read whole
// (cutTexts) and saves its picture as screenshots/<name>.png.
template <class Grid>
void shownWhole(wxWindow* window, const wxString& name)
{
    window->Show();
    window->Raise();
    pumpUntil([&] { return window->IsShownOnScreen(); });
    pumpUntil([] { return false; }, 300);
    EXPECT_EQ(cutTexts<Grid>(window), std::vector<wxString>{}) << name;
    EXPECT_TRUE(windowShot(window, name)) << name;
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

// Fails the test once the time is up while an event loop still runs, and
// ends the loops that run then, innermost first: a modal loop that would
// never end otherwise holds the whole test program.
class LoopWatchdog : public wxTimer
{
public:
    explicit LoopWatchdog(int timeoutMs) { StartOnce(timeoutMs); }
    void Notify() override
    {
        wxEventLoopBase* loop = wxEventLoopBase::GetActive();
        if (!loop)
            return;
        if (!m_fired)
            ADD_FAILURE() << "an event loop still ran when the time was up";
        m_fired = true;
        loop->Exit();
        StartOnce(200);
    }
    bool fired() const { return m_fired; }

private:
    bool m_fired = false;
};

// A step's test: the dialog is one of the class.
template <class T>
bool isA(wxDialog* d)
{
    return dynamic_cast<T*>(d) != nullptr;
}

} // namespace guitest
