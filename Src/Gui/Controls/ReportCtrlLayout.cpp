// Layout, scrolling, keys and the hand-off of worker requests of the grid.
#include "Gui/Controls/ReportCtrl.h"

#include "Gui/Controls/ReportCtrlWindows.h"
#include "Gui/Controls/ScrollbarRoom.h"

#include <wx/sizer.h>

#include <climits>
#include <cstring>

namespace {

using Lock = std::lock_guard<ReportCtrlLock>;

} // namespace

void ReportCtrl::recalcSize()
{
    std::unique_lock<ReportCtrlLock> lock(m_lock, std::defer_lock);
    if (!lockUnlessSorting(lock)) {
        // A resize of the window while a click sort holds the grid: the
        // layout follows once the sort is over.
        m_recalcAfterClickSort = true;
        return;
    }
    if (!wxThread::IsMain()) {
        // Window work belongs to the GUI thread: one queued recalculator
        // carries every request made until it runs.
        if (!m_recalculator && !m_recalcQueued) {
            m_recalcQueued = true;
            auto* recalculator = new ReportCtrlRecalculator(this);
            if (recalculator->ready()) {
                m_recalculator = recalculator;
            } else {
                // No main window to run it.
                recalculator->m_grid = nullptr;
                delete recalculator;
                m_recalcQueued = false;
            }
        }
        return;
    }
    recalcSizeGui();
}

void ReportCtrl::recalcSizeGui()
{
    ReportLayout& l = m_model.layout;
    bool relayout = false;
    if (m_summaryPending) {
        m_sizer->Show(m_summary, m_summaryShown);
        m_summaryPending = false;
        relayout = true;
    }
    wxSize min = GetMinSize();
    wxSize wanted(std::max(min.x, -1), std::max(min.y, l.headerHeight));
    if (wanted != min)
        SetMinSize(wanted);
    // The header and the summary take the grid's width from the sizer and
    // draw the columns at their offsets, so no child is ever wider than the
    // grid (X11 windows end at 32767 pixels). No minimum width either: a grid
    // with wide columns scrolls instead of forcing its window wider.
    if (m_header->GetMinSize().y != l.headerHeight) {
        m_header->SetMinSize(wxSize(-1, l.headerHeight));
        relayout = true;
    }
    if (m_summary->GetMinSize().y != l.rowHeight) {
        m_summary->SetMinSize(wxSize(-1, l.rowHeight));
        relayout = true;
    }
    if (relayout)
        Layout();

    l.totalHeight = static_cast<int>(std::min<long long>(
        static_cast<long long>(m_model.shownCount()) * l.rowHeight, INT_MAX));
    wxSize body = m_body->GetClientSize();
    l.computeScrolling(body.x, body.y);

    // The stored positions are kept within the new maxima.
    l.scroll(0, 0, std::clamp(l.hPos, 0, l.hMax), std::clamp(l.vPos, 0, l.vMax));
    applyOffsets();
    requestScrollbars();
    repaint();

    if (m_pendingRow != -1000) {
        int row = m_pendingRow;
        m_pendingRow = -1000;
        setActiveRowGui(row, true, m_pendingAdd, m_pendingForce);
    }
    m_recalcQueued = false;
}

// The scroll bars follow the layout numbers. A burst of changes on the GUI
// thread (hiding many rows one by one) sets them once, at the next turn of
// the event loop.
void ReportCtrl::requestScrollbars()
{
    if (m_scrollbarsPosted)
        return;
    m_scrollbarsPosted = true;
    CallAfter([this] {
        std::unique_lock<ReportCtrlLock> lock(m_lock, std::defer_lock);
        m_scrollbarsPosted = false;
        // Else the end of the click sort that holds the grid sets them.
        if (lockUnlessSorting(lock))
            updateScrollbars();
    });
}

void ReportCtrl::updateScrollbars()
{
    if (m_scrollbarsPosted)
        return; // the posted update follows
    const ReportLayout& l = m_model.layout;
    wxSize body = m_body->GetClientSize();
    // Position, thumb and range per bar; a bar without overflow is emptied,
    // and a body lower than one row shows none (there is no room for it),
    // nor does a grid too small to draw the bar in.
    int bars[2][3] = {{0, 0, 0}, {0, 0, 0}};
    const bool wantH = l.hUnit != 0, wantV = l.vUnit != 0 && l.vPage != 0;
    if (wantH && scrollbarFits(this, wxHORIZONTAL, wantV)) {
        bars[0][0] = l.hPos;
        bars[0][1] = body.x;
        bars[0][2] = l.totalWidth;
    }
    if (wantV && scrollbarFits(this, wxVERTICAL, wantH)) {
        bars[1][0] = l.vPos;
        bars[1][1] = body.y;
        bars[1][2] = l.totalHeight;
    }
    for (int i = 0; i < 2; ++i)
        if (std::memcmp(bars[i], m_bars[i], sizeof bars[i]) != 0) {
            std::memcpy(m_bars[i], bars[i], sizeof bars[i]);
            SetScrollbar(i == 0 ? wxHORIZONTAL : wxVERTICAL, bars[i][0], bars[i][1], bars[i][2]);
        }
}

void ReportCtrl::applyOffsets()
{
    const ReportLayout& l = m_model.layout;
    m_header->offsetX = l.hOffset;
    m_body->offsetX = l.hOffset;
    m_body->offsetY = l.vOffset;
    m_summary->offsetX = l.hOffset;
}

void ReportCtrl::size()
{
    Layout();
    recalcSize();
}

void ReportCtrl::onSize(wxSizeEvent&)
{
    size();
}

void ReportCtrl::scroll(int dx, int dy, int setX, int setY)
{
    Lock lock(m_lock);
    bool gui = wxThread::IsMain();
    if (gui)
        Freeze();
    m_model.layout.scroll(dx, dy, setX, setY);
    applyOffsets();
    if (gui) {
        updateScrollbars();
        repaint();
        Thaw();
    } else {
        m_scrollPending = true;
        repaint();
    }
}

void ReportCtrl::makeRowVisible(int index)
{
    Lock lock(m_lock);
    if (!m_model.validRow(index))
        return;
    const ReportLayout& l = m_model.layout;
    int target = l.makeRowVisiblePosition(static_cast<long long>(m_model.shownBefore(index)) * l.rowHeight,
                                          m_body->GetClientSize().y);
    if (target != -l.vOffset) {
        // The steps' end is known: one scroll moves the view there.
        m_model.layout.vPos = target;
        scroll(0, 0);
    }
}

void ReportCtrl::onFocus(wxFocusEvent&)
{
    // Nothing: the grid keeps the focus itself.
}

void ReportCtrl::onMouseWheel(wxMouseEvent& event)
{
    std::unique_lock<ReportCtrlLock> lock(m_lock, std::try_to_lock);
    if (!lock.owns_lock()) {
        // A fill or sort is running: the wheel waits for nothing (after a
        // click sort it turns the rows in their new order).
        holdInput(event);
        return;
    }
    int delta = event.GetWheelDelta();
    if (delta == 0 || event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL)
        return;
    scroll(0, (event.GetWheelRotation() / delta) * -3);
}

void ReportCtrl::OnScroll(wxScrollWinEvent& event)
{
    std::unique_lock<ReportCtrlLock> lock(m_lock, std::try_to_lock);
    if (!lock.owns_lock()) {
        holdInput(event);
        return;
    }
    const ReportLayout& l = m_model.layout;
    bool vertical = event.GetOrientation() == wxVERTICAL;
    int unit = vertical ? l.vUnit : l.hUnit;
    int position = vertical ? l.vPos : l.hPos;
    int maximum = vertical ? l.vMax : l.hMax;
    // A horizontal page is the body's width in pixels, moved as whole units.
    int page = vertical ? l.vPage : (l.hUnit ? l.hPage / l.hUnit : 0);
    wxEventType type = event.GetEventType();
    int steps = 0;
    if (type == wxEVT_SCROLLWIN_LINEUP)
        steps = -1;
    else if (type == wxEVT_SCROLLWIN_LINEDOWN)
        steps = 1;
    else if (type == wxEVT_SCROLLWIN_PAGEUP)
        steps = -page;
    else if (type == wxEVT_SCROLLWIN_PAGEDOWN)
        steps = page;
    else if (type == wxEVT_SCROLLWIN_THUMBTRACK) {
        if (unit == 0)
            return;
        int thumb = event.GetPosition();
        steps = (thumb - position) / unit;
        if (thumb < unit)
            --steps;
        else if (maximum - thumb < unit)
            ++steps;
    }
    if (vertical)
        scroll(0, steps);
    else
        scroll(steps, 0);
}

void ReportCtrl::onKeyDown(wxKeyEvent& event)
{
    std::unique_lock<ReportCtrlLock> lock(m_lock, std::try_to_lock);
    if (!lock.owns_lock()) {
        holdInput(event);
        return;
    }
    const int rows = m_model.getRowCount();
    const bool shiftRange = m_allowMultiHighlight && event.ShiftDown();
    const int active = m_model.activeRow();
    const int edge = 1 << 30; // units enough to reach an edge
    switch (event.GetKeyCode()) {
    case WXK_LEFT:
        scroll(-1, 0);
        break;
    case WXK_RIGHT:
        scroll(1, 0);
        break;
    case WXK_UP:
    case WXK_DOWN: {
        int dir = event.GetKeyCode() == WXK_UP ? -1 : 1;
        int row = m_model.nextShown(active, dir);
        if (row < 0)
            break;
        if (shiftRange && m_model.isRowActive(active) && m_model.isRowActive(row))
            setActiveRow(active, false, true, false);
        m_rangeMode = true;
        setActiveRow(row, true, event.ShiftDown(), false);
        m_rangeMode = false;
        break;
    }
    case WXK_HOME:
        scroll(-edge, -edge);
        if (!shiftRange) {
            int first = m_model.firstShown();
            if (first >= 0)
                setActiveRow(first, true, false, false);
        } else if (rows > 0) {
            addRange(0, true);
        }
        break;
    case WXK_END:
        scroll(-edge, edge);
        if (!shiftRange) {
            int last = m_model.lastShown();
            setActiveRow(last >= 0 ? last : rows - 1, true, false, false);
        } else if (rows > 0) {
            addRange(rows - 1, true);
        }
        break;
    case WXK_PAGEUP:
    case WXK_PAGEDOWN: {
        int dir = event.GetKeyCode() == WXK_PAGEUP ? -1 : 1;
        int page = m_model.layout.vPage;
        scroll(0, dir * page);
        if (active < 0 || page == 0)
            break;
        if (!shiftRange)
            setActiveRow(m_model.pageTarget(active, page, dir), true, false, false);
        else
            addRange(m_model.pageRangeEnd(active, page, dir), true);
        break;
    }
    default:
        break; // consumed without effect
    }
}
