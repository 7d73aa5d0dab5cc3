// Helpers of the grid tests: a shown frame holding a grid, input events sent
// through the windows' event handlers, a record of the grid's signals and
// events, and pictures of what the windows draw.
#pragma once

#include "GuiTestUtil.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Controls/ReportCtrlWindows.h"

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/utils.h>

#include <chrono>
#include <functional>
#include <string>

namespace gridtest {

inline void pump(int times = 3)
{
    for (int i = 0; i < times; ++i) {
        wxTheApp->Yield(true);
        wxMilliSleep(2);
    }
}

// Processes events for a while (the toolkit paints on its frame clock).
inline void pumpFor(int ms)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        wxTheApp->Yield(true);
        wxMilliSleep(5);
    }
}

using guitest::pumpUntil;

// A frame of the given client size whose only child is a grid.
class GridFrame
{
public:
    explicit GridFrame(int width = 420, int height = 260, int id = 4711)
    {
        frame = new wxFrame(nullptr, wxID_ANY, "grid test", wxPoint(20, 20), wxDefaultSize);
        frame->SetClientSize(width, height);
        grid = new ReportCtrl(frame, "TestGrid", id);
        frame->Show();
        frame->Layout();
        pump(5);
        grid->size();
    }
    ~GridFrame()
    {
        frame->Destroy();
        pump(2);
    }
    wxFrame* frame;
    ReportCtrl* grid;
};

// Columns named A, B, ... of the given width, and rows whose id is 100 + i
// and whose cells hold "r<i>c<col>".
inline void fill(ReportCtrl* grid, int columns, int rows, int width = 60)
{
    for (int c = 0; c < columns; ++c)
        grid->addColumn(wxString(wxUniChar('A' + c)), "tip " + wxString(wxUniChar('A' + c)), width, SORT_TYPE_TEXT,
                        ALIGN_LEFT, ALIGN_LEFT);
    for (int r = 0; r < rows; ++r) {
        grid->addRow(100 + r);
        for (int c = 0; c < columns; ++c)
            grid->setDataIndex(r, c, wxString::Format("r%dc%d", r, c));
    }
}

// Records the grid's signals and list events in one trace:
// "allow|changing 3|changed 3|selected 3|".
class Recorder : public wxEvtHandler
{
public:
    explicit Recorder(ReportCtrl* g) : grid(g)
    {
        slots += grid->sigRowChangeAllow.connect(this, &Recorder::onAllow);
        slots += grid->sigRowChanging.connect(this, &Recorder::onChanging);
        slots += grid->sigRowChanged.connect(this, &Recorder::onChanged);
        slots += grid->sigRowBookmarked.connect(this, &Recorder::onBookmarked);
        slots += grid->sigRowDoubleClick.connect(this, &Recorder::onDouble);
        grid->GetParent()->Bind(wxEVT_LIST_ITEM_SELECTED, &Recorder::onSelected, this, grid->GetId());
        grid->GetParent()->Bind(wxEVT_LIST_ITEM_ACTIVATED, &Recorder::onActivated, this, grid->GetId());
        grid->GetParent()->Bind(wxEVT_LIST_ITEM_RIGHT_CLICK, &Recorder::onRight, this, grid->GetId());
    }
    ~Recorder() override
    {
        grid->GetParent()->Unbind(wxEVT_LIST_ITEM_SELECTED, &Recorder::onSelected, this, grid->GetId());
        grid->GetParent()->Unbind(wxEVT_LIST_ITEM_ACTIVATED, &Recorder::onActivated, this, grid->GetId());
        grid->GetParent()->Unbind(wxEVT_LIST_ITEM_RIGHT_CLICK, &Recorder::onRight, this, grid->GetId());
    }
    std::string take()
    {
        std::string t = trace;
        trace.clear();
        return t;
    }

    void onAllow(bool& allow)
    {
        trace += "allow|";
        if (veto)
            allow = false;
    }
    void onChanging(int row) { trace += "changing " + std::to_string(row) + "|"; }
    void onChanged(int row) { trace += "changed " + std::to_string(row) + "|"; }
    void onBookmarked(int row) { trace += "bookmarked " + std::to_string(row) + "|"; }
    void onDouble(int row) { trace += "double " + std::to_string(row) + "|"; }
    void onSelected(wxListEvent& e)
    {
        trace += "selected " + std::to_string(e.GetIndex()) + "|";
        if (throwOnSelect)
            throw std::runtime_error("listener failed");
    }
    void onActivated(wxListEvent& e) { trace += "activated " + std::to_string(e.GetIndex()) + "|"; }
    void onRight(wxListEvent& e) { trace += "right " + std::to_string(e.GetIndex()) + "|"; }

    ReportCtrl* grid;
    SlotContainer slots;
    std::string trace;
    bool veto = false;
    bool throwOnSelect = false;
};

enum Mods
{
    None = 0,
    Shift = 1,
    Control = 2
};

inline void mouse(wxWindow* window, wxEventType type, int x, int y, int mods = None)
{
    wxMouseEvent e(type);
    e.SetPosition(wxPoint(x, y));
    e.SetShiftDown(mods & Shift);
    e.SetControlDown(mods & Control);
    e.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(e);
}

inline void click(wxWindow* window, int x, int y, int mods = None)
{
    mouse(window, wxEVT_LEFT_DOWN, x, y, mods);
    mouse(window, wxEVT_LEFT_UP, x, y, mods);
}

// The middle of a shown row (by its place among the shown rows) in the body.
inline wxPoint rowPoint(ReportCtrl* grid, int shownPlace, int x = 10)
{
    int h = grid->model().layout.rowHeight;
    return wxPoint(x, grid->getBodyWindow()->offsetY + shownPlace * h + h / 2);
}

inline void key(wxWindow* window, int code, int mods = None)
{
    wxKeyEvent e(wxEVT_CHAR);
    e.m_keyCode = code;
    e.SetShiftDown(mods & Shift);
    e.SetControlDown(mods & Control);
    e.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(e);
}

inline void wheel(wxWindow* window, int rotation)
{
    wxMouseEvent e(wxEVT_MOUSEWHEEL);
    e.m_wheelRotation = rotation;
    e.m_wheelDelta = 120;
    e.m_wheelAxis = wxMOUSE_WHEEL_VERTICAL;
    e.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(e);
}

inline void scrollEvent(ReportCtrl* grid, wxEventType type, int orientation, int position = 0)
{
    wxScrollWinEvent e(type, position, orientation);
    e.SetEventObject(grid);
    grid->GetEventHandler()->ProcessEvent(e);
}

// What a window's paint draws, as an image.
inline wxImage picture(ReportCtrlPaintedWindow* window, bool* drawn = nullptr)
{
    wxSize size = window->GetClientSize();
    if (size.x <= 0 || size.y <= 0) {
        if (drawn)
            *drawn = false;
        return wxImage();
    }
    wxBitmap bitmap(size);
    wxMemoryDC dc(bitmap);
    bool ok = window->draw(dc, size);
    if (drawn)
        *drawn = ok;
    dc.SelectObject(wxNullBitmap);
    return bitmap.ConvertToImage();
}

// Pixels in the rectangle whose colour is within tolerance of the colour.
inline int countColour(const wxImage& image, const wxRect& rect, const wxColour& colour, int tolerance = 60)
{
    int n = 0;
    for (int y = std::max(0, rect.y); y < std::min(image.GetHeight(), rect.GetBottom() + 1); ++y)
        for (int x = std::max(0, rect.x); x < std::min(image.GetWidth(), rect.GetRight() + 1); ++x) {
            int dr = image.GetRed(x, y) - colour.Red();
            int dg = image.GetGreen(x, y) - colour.Green();
            int db = image.GetBlue(x, y) - colour.Blue();
            if (dr * dr + dg * dg + db * db <= tolerance * tolerance)
                n += 1;
        }
    return n;
}

// Pixels in the rectangle for which test(red, green, blue) holds.
inline int countWhere(const wxImage& image, const wxRect& rect, const std::function<bool(int, int, int)>& test)
{
    int n = 0;
    for (int y = std::max(0, rect.y); y < std::min(image.GetHeight(), rect.GetBottom() + 1); ++y)
        for (int x = std::max(0, rect.x); x < std::min(image.GetWidth(), rect.GetRight() + 1); ++x)
            if (test(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)))
                n += 1;
    return n;
}

// Pixels in the rectangle that differ from the colour.
inline int countOther(const wxImage& image, const wxRect& rect, const wxColour& background)
{
    int n = 0;
    for (int y = std::max(0, rect.y); y < std::min(image.GetHeight(), rect.GetBottom() + 1); ++y)
        for (int x = std::max(0, rect.x); x < std::min(image.GetWidth(), rect.GetRight() + 1); ++x)
            if (image.GetRed(x, y) != background.Red() || image.GetGreen(x, y) != background.Green() ||
                image.GetBlue(x, y) != background.Blue())
                n += 1;
    return n;
}

// Pixels of two pictures of one size that differ, from column fromX on; -1
// when the sizes differ.
inline int differingPixels(const wxImage& a, const wxImage& b, int fromX = 0)
{
    if (a.GetSize() != b.GetSize())
        return -1;
    int differ = 0;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = fromX; x < a.GetWidth(); ++x)
            if (a.GetRed(x, y) != b.GetRed(x, y) || a.GetGreen(x, y) != b.GetGreen(x, y) ||
                a.GetBlue(x, y) != b.GetBlue(x, y))
                ++differ;
    return differ;
}

// Saves what the grid's three windows draw, placed as they stand in the
// grid, into build/tests/screenshots/<name>.png. (Reading the picture back
// from the X server is not reliable without a window manager: a window
// mapped over another one is not always drawn there.)
inline void screenshot(ReportCtrl* grid, const wxString& name)
{
    wxString folder = "screenshots";
    wxFileName::Mkdir(folder, 0755, wxPATH_MKDIR_FULL);
    pumpFor(100);
    wxSize size = grid->GetClientSize();
    wxBitmap shot(size);
    wxMemoryDC dc(shot);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    ReportCtrlPaintedWindow* windows[] = {grid->getHeaderWindow(), grid->getBodyWindow(), grid->getSummaryWindow()};
    for (ReportCtrlPaintedWindow* w : windows) {
        if (!w->IsShown() || w->GetClientSize().x <= 0 || w->GetClientSize().y <= 0)
            continue;
        wxBitmap part(w->GetClientSize());
        wxMemoryDC partDc(part);
        w->draw(partDc, w->GetClientSize());
        partDc.SelectObject(wxNullBitmap);
        dc.DrawBitmap(part, w->GetPosition());
    }
    dc.SelectObject(wxNullBitmap);
    shot.SaveFile(folder + "/" + name + ".png", wxBITMAP_TYPE_PNG);
}

} // namespace gridtest
