/*
 * Stacks windows top to bottom and turns bar drags into changed shares. add() fills m_windows and
 * m_bars in step, so entry i of m_bars describes the gap below window i. A dragged bar moves
 * itself, then calls resizerMove(), which compares its place with the position the last layout()
 * recorded, shifts share between the two neighbours and lays out again.
 */
#include "Gui/Controls/ResizerCtrl.h"

#include <wx/wupdlock.h>

wxIMPLEMENT_DYNAMIC_CLASS(ResizerCtrl, wxPanel);
wxIMPLEMENT_DYNAMIC_CLASS(ResizerCtrl::Resize, wxPanel);

// clang-format off
wxBEGIN_EVENT_TABLE(ResizerCtrl, wxPanel)
    EVT_SIZE(ResizerCtrl::winSize)
    EVT_MOTION(ResizerCtrl::winMouseMove)
wxEND_EVENT_TABLE()

wxBEGIN_EVENT_TABLE(ResizerCtrl::Resize, wxPanel)
    EVT_LEFT_DOWN(ResizerCtrl::Resize::winMouseDown)
    EVT_LEFT_UP(ResizerCtrl::Resize::winMouseUp)
    EVT_MOTION(ResizerCtrl::Resize::winMouseMove)
    EVT_MOUSE_CAPTURE_LOST(ResizerCtrl::Resize::winMouseCapLost)
wxEND_EVENT_TABLE()
// clang-format on

ResizerCtrl::Resize::Resize(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(-1, GAP), wxTAB_TRAVERSAL | wxNO_BORDER, "panel")
{
    SetCursor(wxCursor(wxCURSOR_SIZENS));
}

void ResizerCtrl::Resize::winMouseDown(wxMouseEvent& event)
{
    if (wxWindow* parent = GetParent())
        parent->SetFocus();
    m_dragging = true;
    m_startY = event.GetY();
    // Capture keeps the motion events coming once the pointer leaves the thin bar. wxWidgets does
    // not allow a window to capture twice, hence the test.
    if (!HasCapture())
        CaptureMouse();
}

void ResizerCtrl::Resize::winMouseUp(wxMouseEvent&)
{
    if (HasCapture())
        ReleaseMouse();
    m_dragging = false;
}

void ResizerCtrl::Resize::winMouseMove(wxMouseEvent& event)
{
    if (!m_dragging || !event.LeftIsDown()) {
        m_dragging = false;
        return;
    }
    wxPoint at = GetPosition();
    // Event coordinates are relative to the bar, so moving by the difference from m_startY keeps
    // the grabbed point under the pointer.
    Move(at.x, at.y + event.GetY() - m_startY);
    if (auto* stack = dynamic_cast<ResizerCtrl*>(GetParent()))
        stack->resizerMove(this);
}

void ResizerCtrl::Resize::winMouseCapLost(wxMouseCaptureLostEvent&)
{
    // The capture is already gone here, so only the drag state is cleared and ReleaseMouse() is
    // not called.
    m_dragging = false;
}

ResizerCtrl::ResizerCtrl(wxWindow* parent, int id, wxString name)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel")
    , m_name(name)
{
}

void ResizerCtrl::add(wxWindow* window, int share)
{
    if (!window)
        return;
    if (window->GetParent() != this)
        window->Reparent(this);
    m_windows.push_back({window, static_cast<double>(share)});
    m_bars.push_back({0, nullptr});
    size_t n = m_windows.size();
    // The bar goes below the previous window, so it can be made only once a next window arrives:
    // the last window has none, nor has one of share 0.
    if (n >= 2 && m_windows[n - 2].share != 0) {
        auto* bar = new Resize(this);
        m_bars[n - 2].bar = bar;
        bar->Lower();
    }
    layout();
}

int ResizerCtrl::available() const
{
    int fixed = 0;
    for (const win_info& w : m_windows)
        if (w.share == 0)
            fixed += w.window->GetSize().GetHeight();
    int n = static_cast<int>(m_windows.size());
    return GetSize().GetHeight() - fixed - GAP * (n - 1);
}

void ResizerCtrl::layout()
{
    wxWindowUpdateLocker freeze(this);
    double total = 0;
    for (const win_info& w : m_windows)
        total += w.share;
    // With no height left for them, proportional windows get none (never a
    // negative height).
    int avail = std::max(0, available());
    int width = GetSize().GetWidth();
    int y = 0;
    for (size_t i = 0; i < m_windows.size(); ++i) {
        win_info& w = m_windows[i];
        int h = w.window->GetSize().GetHeight();
        // Shares count relative to their total: 1 and 3 over 400 pixels give 100 and 300. With
        // fixed windows only, the total is 0 but nothing is divided by it.
        if (w.share != 0)
            h = static_cast<int>(w.share / total * avail);
        w.window->SetSize(0, y, width, h);
        w.window->Layout();
        m_bars[i].position = y + h;
        if (m_bars[i].bar)
            m_bars[i].bar->SetSize(0, y + h, width, GAP);
        y += h + GAP;
    }
}

void ResizerCtrl::resizerMove(Resize* bar)
{
    int total = 0;
    for (const win_info& w : m_windows)
        total = static_cast<int>(total + w.share);
    if (total != 100 && total != 0)
        for (win_info& w : m_windows)
            if (w.share != 0)
                w.share = w.share * 100.0 / total;

    size_t i = 0;
    while (i < m_bars.size() && m_bars[i].bar != bar)
        ++i;
    int avail = available();
    // Without height to share (or a bar of another stack) a drag moves nothing.
    if (i + 1 >= m_bars.size() || avail <= 0) {
        layout();
        return;
    }
    // With shares 50 and 50 over 400 pixels, a bar dragged 40 pixels down gives d = 10, so the
    // shares become 60 and 40; their sum stays the same.
    double d = static_cast<double>(bar->GetPosition().y - m_bars[i].position) / avail * 100.0;
    double upper = m_windows[i].share + d;
    double lower = m_windows[i + 1].share - d;
    if (upper >= MIN_SHARE && lower >= MIN_SHARE) {
        m_windows[i].share = upper;
        m_windows[i + 1].share = lower;
    }
    // Needed after a refused drag too: it puts the bar, which has already moved itself, back at
    // the boundary.
    layout();
}

void ResizerCtrl::winSize(wxSizeEvent& event)
{
    layout();
    event.Skip();
}

void ResizerCtrl::winMouseMove(wxMouseEvent&)
{
}
