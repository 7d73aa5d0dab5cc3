// The grid's header and summary windows, and what the three windows share.
#include "Gui/Controls/ReportCtrlWindows.h"

#include "Controls/DisplayMarkup.h"
#include "Foundation/Options.h"
#include "Gui/Shell/BitmapManager.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Controls/ReportCtrlText.h"
#include "Gui/Shell/FontManager.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>

namespace {

using TryLock = std::unique_lock<ReportCtrlLock>;

wxColour sys(wxSystemColour colour)
{
    return wxSystemSettings::GetColour(colour);
}

// The manager is asked for the same family, style, underline and face, with only the weight and
// the point size changed. When it gives no usable font the font passed in is returned, so a title
// is then drawn plain rather than not at all.
wxFont variant(const wxFont& font, wxFontWeight weight, int pointDelta)
{
    wxFont f = FontManager::inst()->getFont(font.GetPointSize() + pointDelta, font.GetFamily(), font.GetStyle(),
                                            weight, font.GetUnderlined(), font.GetFaceName());
    return f.IsOk() ? f : font;
}

// The room the sort mark takes at a header's right: a box the size of a
// glyph of the grid's font (dc's), and its gap to the column's edge.
int sortMarkRoom(wxDC& dc)
{
    return reporttext::extent(dc, "g").y + 2;
}

// Lines of a text split at line breaks, empty lines dropped.
std::vector<wxString> linesOf(const wxString& text)
{
    std::vector<wxString> lines;
    size_t start = 0;
    // The bound includes the length, and a last line without a break sets start to length + 1,
    // which ends the loop. For "ab\n\ncd" (length 6) the rounds find "ab" at 0 to 2, nothing at 3,
    // "cd" at 4 to 6, and then start is 7.
    while (start <= text.length()) {
        size_t end = text.find('\n', start);
        if (end == wxString::npos)
            end = text.length();
        if (end > start)
            lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The left edge for an item inside a column that starts at x; p is the shift of a pressed title, 0
// or 1. With x 100, width 80, an item 30 wide and p 0, centred gives 124, right gives 145 and left
// gives 104. An item wider than its column can start left of x when centred or right-aligned, so
// callers set a clipping region first.
int alignedX(int align, int x, int width, int p, int itemWidth)
{
    if (align == ALIGN_CENTER)
        return x + p + ((width - 1) - itemWidth) / 2;
    if (align == ALIGN_RIGHT)
        return x + width - 1 - 4 + p - itemWidth;
    return x + 4 + p;
}

} // namespace

void paintStraightGradientBox(wxDC& dc, const wxRect& rect, const wxColour& from, const wxColour& to, bool vertical)
{
    int n = (vertical ? rect.height : rect.width) - 1;
    if (n <= 0)
        return;
    for (int i = 0; i <= n; ++i) {
        wxColour c(static_cast<unsigned char>(from.Red() + i * (to.Red() - from.Red()) / n),
                   static_cast<unsigned char>(from.Green() + i * (to.Green() - from.Green()) / n),
                   static_cast<unsigned char>(from.Blue() + i * (to.Blue() - from.Blue()) / n));
        dc.SetPen(wxPen(c, 1));
        if (vertical)
            dc.DrawLine(rect.x, rect.y + i, rect.x + rect.width, rect.y + i);
        else
            dc.DrawLine(rect.x + i, rect.y, rect.x + i, rect.y + rect.height);
    }
}

// ---------------------------------------------------------------------------
// Shared paint
// ---------------------------------------------------------------------------

ReportCtrlPaintedWindow::ReportCtrlPaintedWindow(ReportCtrl* grid, long style)
    : wxPanel(grid, wxID_ANY, wxDefaultPosition, wxDefaultSize, style), m_grid(grid), m_retry(this)
{
    // OnPaint covers the whole client area from a buffer, so the system must not erase the
    // background first, which would flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &ReportCtrlPaintedWindow::OnPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, &ReportCtrlPaintedWindow::OnErase, this);
    // Keys arrive as char events, although the handler is named after key down. The grid's
    // onKeyDown tells them apart by GetKeyCode, where the arrows and paging keys have their WXK
    // codes in both kinds of event.
    Bind(wxEVT_CHAR, &ReportCtrlPaintedWindow::OnKeyDown, this);
    Bind(wxEVT_TIMER, &ReportCtrlPaintedWindow::onRetry, this, m_retry.GetId());
}

// A repaint asked for by code has to draw again, while a mere expose by the system may show the
// kept picture. The mark is needed because the pressed title and the resize line are not among the
// compared inputs: without it their changes could stay invisible.
void ReportCtrlPaintedWindow::Refresh(bool eraseBackground, const wxRect* rect)
{
    m_drawAnew = true;
    wxPanel::Refresh(eraseBackground, rect);
}

// IsSameAs compares the shared data of the fonts, not their attributes. Two equal fonts made
// separately therefore count as different, which costs one extra drawing and no wrong picture.
bool ReportCtrlPaintedWindow::PictureInputs::operator==(const PictureInputs& other) const
{
    return lockTaken == other.lockTaken && size == other.size && enabled == other.enabled &&
           populating == other.populating && emptyText == other.emptyText && font.IsSameAs(other.font) &&
           colours == other.colours;
}

ReportCtrlPaintedWindow::PictureInputs ReportCtrlPaintedWindow::currentInputs(const wxSize& size)
{
    // The system colours the three windows draw with.
    static const wxSystemColour drawnColours[] = {wxSYS_COLOUR_WINDOW,      wxSYS_COLOUR_WINDOWTEXT,
                                                  wxSYS_COLOUR_BTNFACE,     wxSYS_COLOUR_BTNHIGHLIGHT,
                                                  wxSYS_COLOUR_BTNSHADOW,   wxSYS_COLOUR_BTNTEXT,
                                                  wxSYS_COLOUR_GRAYTEXT};
    PictureInputs inputs;
    // Read before the other inputs, so that a change made under the lock while they are being
    // collected shows up when OnPaint compares the count after drawing.
    inputs.lockTaken = m_grid->lock().takenCount();
    inputs.size = size;
    inputs.enabled = m_grid->IsEnabled();
    m_grid->populatingState(inputs.populating, inputs.emptyText);
    inputs.font = m_grid->GetFont();
    // A colour added to the table needs a place in PictureInputs too. A colour that is drawn with
    // but not listed would let an old picture survive a change of the system theme.
    static_assert(std::size(drawnColours) == std::tuple_size_v<decltype(inputs.colours)>);
    for (size_t i = 0; i < inputs.colours.size(); ++i)
        inputs.colours[i] = sys(drawnColours[i]).GetRGBA();
    return inputs;
}

void ReportCtrlPaintedWindow::OnPaint(wxPaintEvent&)
{
    // Created ahead of every return, because a paint handler has to make a wxPaintDC even when it
    // draws nothing; on Windows the area would otherwise stay invalid and be painted again without
    // end.
    wxPaintDC dc(this);
    wxSize size = GetClientSize();
    if (size.x <= 0 || size.y <= 0)
        return;
    bool fresh = !m_buffer.IsOk() || m_buffer.GetSize() != size;
    const PictureInputs inputs = currentInputs(size);
    if (!fresh && !m_drawAnew && m_pictureKept && inputs == m_picture) {
        dc.DrawBitmap(m_buffer, 0, 0);
        return;
    }
    // Both flags are reset before drawing. A Refresh that comes in during the drawing sets
    // m_drawAnew again and is honoured by the next paint, and a drawing that fails leaves no
    // picture marked as kept.
    m_drawAnew = false;
    m_pictureKept = false;
    if (fresh)
        m_buffer.Create(size);
    wxMemoryDC mem(m_buffer);
    bool drawn = false;
    {
        // draw tries the grid's lock itself. The scope ends with that call, before the taken count
        // is read again below.
        ReportCtrlLock::PaintScope paint;
        drawn = draw(mem, size);
    }
    if (drawn) {
        // Kept for showing again only if nobody took the grid's lock since
        // the inputs were read: what the picture shows is then theirs.
        if (m_grid->lock().takenCount() == inputs.lockTaken) {
            m_picture = inputs;
            m_pictureKept = true;
        }
    } else {
        // The grid is busy: show the last picture and try again shortly.
        if (fresh) {
            // A new bitmap has undefined contents, so it is cleared. An older buffer still holds
            // the last picture, which is why draw must return false before it has touched the
            // context.
            mem.SetBackground(wxBrush(sys(wxSYS_COLOUR_WINDOW)));
            mem.Clear();
        }
        // A running timer is left alone, so a stream of paints cannot keep pushing the retry back.
        // It fires once after 40 ms, and onRetry calls Refresh, which forces a new drawing.
        if (!m_retry.IsRunning())
            m_retry.StartOnce(40);
    }
    // The bitmap is taken out of the memory context first, since a bitmap still selected there
    // cannot be relied on as a source for drawing on every platform.
    mem.SelectObject(wxNullBitmap);
    dc.DrawBitmap(m_buffer, 0, 0);
}

void ReportCtrlPaintedWindow::OnErase(wxEraseEvent&)
{
    // Nothing: the paint covers the whole window.
}

void ReportCtrlPaintedWindow::OnKeyDown(wxKeyEvent& event)
{
    m_grid->onKeyDown(event);
}

void ReportCtrlPaintedWindow::onRetry(wxTimerEvent&)
{
    Refresh(false);
}

// Pairs of column index and left edge in window coordinates, for columns at least partly inside
// the width. With offsetX -50, widths 40, 30, 0, 100 and a window 60 wide, the result is (1, -10)
// and (3, 20). It reads the model, so the caller holds the grid's lock.
std::vector<std::pair<int, int>> ReportCtrlPaintedWindow::visibleColumns(int width)
{
    ReportModel& model = m_grid->model();
    std::vector<std::pair<int, int>> columns;
    int x = offsetX;
    for (int col = 0; col < model.getColumnCount(); ++col) {
        const int w = model.column(col).width;
        if (w > 0 && x + w > 0 && x < width)
            columns.emplace_back(col, x);
        x += w;
    }
    return columns;
}

// Drawn after the columns so that it lies on top of them. The windows share their horizontal
// coordinates, so the header's x is used unchanged.
void ReportCtrlPaintedWindow::drawResizeLine(wxDC& dc, const wxSize& size)
{
    ReportCtrlHeaderWindow* header = m_grid->getHeaderWindow();
    if (!header->resizing())
        return;
    dc.SetPen(wxPen(sys(wxSYS_COLOUR_WINDOWTEXT), 1));
    dc.DrawLine(header->resizeX(), 0, header->resizeX(), size.y);
}

// ---------------------------------------------------------------------------
// Header
// ---------------------------------------------------------------------------

ReportCtrlHeaderWindow::ReportCtrlHeaderWindow(ReportCtrl* grid) : ReportCtrlPaintedWindow(grid, 0)
{
    Bind(wxEVT_LEFT_DOWN, &ReportCtrlHeaderWindow::OnMouseDown, this);
    Bind(wxEVT_LEFT_UP, &ReportCtrlHeaderWindow::OnMouseUp, this);
    Bind(wxEVT_MOTION, &ReportCtrlHeaderWindow::OnMouseMove, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &ReportCtrlHeaderWindow::OnMouseCaptureLost, this);
}

// Mouse capture and cursor are left as they are. The next OnMouseUp still releases the capture
// before it finds that no press is left.
void ReportCtrlHeaderWindow::forgetPress()
{
    m_pressed = -1;
    m_clickPending = false;
    m_resizing = false;
    m_resizeX = -1;
}

// The column under x, or -1 beyond the last one. The last two pixels of a column count as its
// edge: one at 100 with width 50 covers 100 to 149, and 148 and 149 are the edge. A column of
// width 0 is never hit. The edge pointer may be null.
int ReportCtrlPaintedWindow::columnAt(int x, bool* edge)
{
    ReportModel& model = m_grid->model();
    int cx = offsetX;
    for (int col = 0; col < model.getColumnCount(); ++col) {
        int w = model.column(col).width;
        if (x >= cx && x < cx + w) {
            if (edge)
                *edge = x >= cx + w - 2;
            return col;
        }
        cx += w;
    }
    if (edge)
        *edge = false;
    return -1;
}

bool ReportCtrlHeaderWindow::draw(wxDC& dc, const wxSize& size)
{
    TryLock lock(m_grid->lock(), std::try_to_lock);
    if (!lock.owns_lock())
        return false;
    // A scroll asked for on a worker thread takes effect here.
    m_grid->applyPendingScroll();
    ReportModel& model = m_grid->model();
    const int h = model.layout.headerHeight;
    paintStraightGradientBox(dc, wxRect(0, 0, size.x, size.y), sys(wxSYS_COLOUR_BTNHIGHLIGHT),
                             sys(wxSYS_COLOUR_BTNFACE), true);
    dc.SetPen(wxPen(sys(wxSYS_COLOUR_BTNSHADOW), 1));
    dc.DrawLine(0, size.y - 1, size.x, size.y - 1);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(m_grid->IsEnabled() ? sys(wxSYS_COLOUR_BTNTEXT) : sys(wxSYS_COLOUR_GRAYTEXT));

    wxFont font = m_grid->measureFont();
    wxFont bold = variant(font, wxFONTWEIGHT_BOLD, 0);
    wxFont small = variant(font, wxFONTWEIGHT_NORMAL, -1);
    const int keys = static_cast<int>(model.sortColumns().size());
    // The titles' places are noted as they are drawn. While a click sort holds the lock the mouse
    // handlers cannot read the model, and find the clicked title from these instead.
    m_drawn.clear();
    m_drawnHeight = h;
    for (auto [col, x] : visibleColumns(size.x)) {
        const int w = model.column(col).width;
        m_drawn.push_back(DrawnTitle{col, x, w});
        int p = 0;
        // The pressed look lasts only while the pointer is over the title, as OnMouseMove turns
        // m_clickPending off and on. The gradient is reversed, and p moves the title and the mark
        // by one pixel.
        if (col == m_pressed && m_clickPending) {
            paintStraightGradientBox(dc, wxRect(x, 0, w, h - 1), sys(wxSYS_COLOUR_BTNFACE),
                                     sys(wxSYS_COLOUR_BTNHIGHLIGHT), true);
            p = 1;
        }
        int key = model.sortKeyIndex(col);
        dc.SetFont(key >= 0 ? bold : font);
        dc.SetPen(wxPen(sys(wxSYS_COLOUR_BTNSHADOW), 1));
        dc.DrawLine(x + w - 1, 2, x + w - 1, h - 2);
        // Long titles must not run into the next column. The region is destroyed at the end of
        // each round because clipping regions intersect: the next column's would otherwise come
        // out empty.
        dc.SetClippingRegion(x, 0, w, h);
        // A sorted column's title keeps clear of the mark.
        drawTitle(dc, col, x, key >= 0 ? std::max(0, w - sortMarkRoom(dc)) : w, h, p);
        dc.SetFont(font);
        if (key >= 0) {
            // The sort mark: a triangle pointing up (ascending) or down, in a
            // box the size of a glyph of the grid's font.
            int boxH = reporttext::extent(dc, "g").y;
            int boxW = boxH;
            int mx = x + w - 2 - boxW + p;
            int my = h - 2 - boxH + p;
            // Half the triangle's base, at least 2 so that it stays visible with tiny fonts. With
            // x 0, w 100, h 24, p 0 and a glyph 15 high, the box starts at (83, 7), a is 5 and the
            // centre is (90, 14); ascending gives (85, 16), (95, 16) and the tip (90, 11).
            int a = std::max(2, boxW / 3);
            int cx = mx + boxW / 2, cy = my + boxH / 2;
            bool ascending = model.sortDirections()[key];
            wxPoint points[3];
            if (ascending) {
                points[0] = wxPoint(cx - a, cy + a / 2);
                points[1] = wxPoint(cx + a, cy + a / 2);
                points[2] = wxPoint(cx, cy - a / 2 - 1);
            } else {
                points[0] = wxPoint(cx - a, cy - a / 2);
                points[1] = wxPoint(cx + a, cy - a / 2);
                points[2] = wxPoint(cx, cy + a / 2 + 1);
            }
            dc.SetPen(wxPen(sys(wxSYS_COLOUR_GRAYTEXT), 1));
            dc.SetBrush(wxBrush(sys(wxSYS_COLOUR_GRAYTEXT)));
            dc.DrawPolygon(3, points);
            // With several sort keys the mark also shows the key's rank, counted from 1. For a box
            // 15 wide the number starts 21 pixels left of the column's right end. The text colour
            // is put back because it is set only once, before the loop over the columns.
            if (keys > 1) {
                wxColour text = dc.GetTextForeground();
                dc.SetFont(small);
                dc.SetTextForeground(sys(wxSYS_COLOUR_GRAYTEXT));
                reporttext::draw(dc, wxString::Format("%d", key + 1),
                                 x + w + p - static_cast<int>(1.25 * (boxW + 2)), my);
                dc.SetTextForeground(text);
                dc.SetFont(font);
            }
        }
        dc.DestroyClippingRegion();
    }
    drawResizeLine(dc, size);
    return true;
}

// The width a column needs to show its title: the widest line plus 10 pixels, and the mark's room
// if the column is sorted. Lines of 60 and 45 pixels need 70 when unsorted. Sorted titles are
// measured in bold, as they are drawn. The context comes with the normal font set and gets it
// back; an empty title needs 0.
int ReportCtrlHeaderWindow::titleNeed(wxDC& dc, int col)
{
    ReportModel& model = m_grid->model();
    const col_info& c = model.column(col);
    const bool sorted = model.sortKeyIndex(col) >= 0;
    const int markRoom = sorted ? sortMarkRoom(dc) : 0;
    const wxFont font = dc.GetFont();
    if (sorted)
        dc.SetFont(variant(font, wxFONTWEIGHT_BOLD, 0));
    int need = 0;
    for (const wxString& line : linesOf(c.name))
        need = std::max(need, reporttext::extent(dc, line).x + 10 + markRoom);
    dc.SetFont(font);
    return need;
}

void ReportCtrlHeaderWindow::drawTitle(wxDC& dc, int col, int x, int width, int h, int p)
{
    const col_info& c = m_grid->model().column(col);
    wxString title = c.name;
    title.Replace("{IGNORE}", "");
    if (title.StartsWith("{IMG:")) {
        // Skips the 5 characters of the prefix and drops the closing brace. "{IMG:a.png:50}" has
        // 14 characters, so 8 are taken, "a.png:50", which then splits into the name a.png and the
        // opacity 50.
        wxString name = title.Mid(5, title.length() - 6);
        wxString opacity;
        if (name.Find(':') != wxNOT_FOUND) {
            opacity = name.AfterFirst(':');
            name = name.BeforeFirst(':');
        }
        // The name becomes part of a file path below, so it is checked after the opacity is cut
        // off, and a refused name leaves the title empty.
        if (!DisplayMarkup::isSafeImageName(name))
            return;
        // The cache makes the faded copy; the shared picture is not changed.
        wxString path = Options::getDirectory() + "/Data/Images/" + name;
        if (!opacity.empty())
            path += ":" + opacity;
        wxBitmap bitmap = BitmapManager::inst()->getBitmap(path, 0);
        if (!bitmap.IsOk())
            return;
        int top = p - 2 + h - 1 - bitmap.GetHeight();
        dc.DrawBitmap(bitmap, alignedX(c.headerAlign, x, width, p, bitmap.GetWidth()), top, true);
        return;
    }
    std::vector<wxString> lines = linesOf(title);
    int bottom = h - 3 + p;
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        const wxSize extent = reporttext::extent(dc, *it);
        bottom -= extent.y;
        reporttext::draw(dc, *it, alignedX(c.headerAlign, x, width, p, extent.x), bottom);
    }
}

// With asDrawn set, only the places noted by the last drawing are used and the model is not
// touched, since another holder has the lock. Without it the caller must own the lock. A pointer
// above or below the header gives -1, so dragging off a title counts as leaving it.
int ReportCtrlHeaderWindow::pointedColumn(const wxMouseEvent& event, bool asDrawn, bool* edge)
{
    *edge = false;
    const int x = event.GetX(), y = event.GetY();
    if (y < 0 || y >= (asDrawn ? m_drawnHeight : m_grid->model().layout.headerHeight))
        return -1;
    if (!asDrawn)
        return columnAt(x, edge);
    for (const DrawnTitle& title : m_drawn)
        if (x >= title.x && x < title.x + title.width) {
            *edge = x >= title.x + title.width - 2;
            return title.col;
        }
    return -1;
}

void ReportCtrlHeaderWindow::OnMouseDown(wxMouseEvent& event)
{
    m_grid->SetFocus();
    TryLock lock(m_grid->lock(), std::try_to_lock);
    // While a click sort holds the grid a title can still be clicked (its
    // sort follows); widths wait.
    const bool asDrawn = !lock.owns_lock() && m_grid->clickSortRunning();
    if (!lock.owns_lock() && !asDrawn)
        return;
    bool edge = false;
    int col = pointedColumn(event, asDrawn, &edge);
    if (col < 0 || (edge && asDrawn))
        return;
    m_pressed = col;
    if (edge) {
        m_resizing = true;
        m_resizeX = event.GetX();
        SetCursor(wxCursor(wxCURSOR_SIZEWE));
        m_grid->getBodyWindow()->Refresh(false);
        m_grid->getSummaryWindow()->Refresh(false);
    } else {
        m_clickPending = true;
    }
    // Captured so that moves and the release arrive even outside the window. The check avoids a
    // second, nested capture, as OnMouseUp releases just once.
    if (!HasCapture())
        CaptureMouse();
    Refresh(false);
}

void ReportCtrlHeaderWindow::OnMouseMove(wxMouseEvent& event)
{
    TryLock lock(m_grid->lock(), std::try_to_lock);
    const bool asDrawn = !lock.owns_lock() && m_grid->clickSortRunning();
    if (!lock.owns_lock() && !asDrawn)
        return;
    bool edge = false;
    if (m_pressed < 0) {
        if (asDrawn)
            return;
        int col = columnAt(event.GetX(), &edge);
        if (edge) {
            SetCursor(wxCursor(wxCURSOR_SIZEWE));
        } else {
            SetCursor(wxNullCursor);
            wxString tip = col >= 0 ? m_grid->model().column(col).toolTip : wxString();
            // The tip is set only when it changes, not on every move of the mouse; outside the
            // columns it is cleared once.
            if (col >= 0 ? tip != m_toolTip : !m_toolTip.empty()) {
                m_toolTip = tip;
                SetToolTip(tip);
            }
        }
        return;
    }
    if (m_resizing) {
        m_resizeX = event.GetX();
        Refresh(false);
        m_grid->getBodyWindow()->Refresh(false);
        m_grid->getSummaryWindow()->Refresh(false);
        return;
    }
    // Leaving the pressed title suspends the click and coming back revives it, so the user can
    // cancel a sort by releasing elsewhere.
    bool inside = pointedColumn(event, asDrawn, &edge) == m_pressed;
    if (inside != m_clickPending) {
        m_clickPending = inside;
        Refresh(false);
    }
}

void ReportCtrlHeaderWindow::OnMouseUp(wxMouseEvent& event)
{
    // Waits for a fill's short hold of the grid, not for a click sort.
    TryLock lock(m_grid->lock(), std::defer_lock);
    m_grid->lockUnlessSorting(lock);
    if (HasCapture())
        ReleaseMouse();
    if (m_pressed < 0)
        return;
    // The press is ended before the sort starts, so anything painted from then on shows the title
    // released.
    int col = m_pressed;
    m_pressed = -1;
    if (m_clickPending) {
        m_clickPending = false;
        m_grid->clickSort(col, event.ControlDown());
    } else if (m_resizing) {
        m_resizing = false;
        SetCursor(wxNullCursor);
        // If a click sort holds the grid, the drag ends without changing the width.
        if (lock.owns_lock()) {
            ReportModel& model = m_grid->model();
            int before = 0;
            for (int i = 0; i < col; ++i)
                before += model.column(i).width;
            // The line becomes the column's last pixel, with the scroll position added back. With
            // 120 pixels of columns before it, hPos 50 and the line at 149, the width is 149 + 1 +
            // 50 - 120 = 80. A line dragged to or past the column's start gives 0 or less, and 3
            // is used so the column can still be grabbed.
            int width = m_resizeX + 1 + model.layout.hPos - before;
            m_grid->setColumnWidth(col, width <= 0 ? 3 : width);
        }
        m_resizeX = -1;
        m_grid->repaint();
    }
    Refresh(false);
}

// The system has already taken the capture away, so ReleaseMouse must not be called here. The
// press is dropped without a sort or a new width, whether or not the lock was obtained.
void ReportCtrlHeaderWindow::OnMouseCaptureLost(wxMouseCaptureLostEvent&)
{
    TryLock lock(m_grid->lock(), std::defer_lock);
    m_grid->lockUnlessSorting(lock);
    m_pressed = -1;
    m_clickPending = false;
    if (m_resizing) {
        m_resizing = false;
        m_resizeX = -1;
        SetCursor(wxNullCursor);
        m_grid->getBodyWindow()->Refresh(false);
    }
    Refresh(false);
}

// ---------------------------------------------------------------------------
// Summary
// ---------------------------------------------------------------------------

ReportCtrlSummaryWindow::ReportCtrlSummaryWindow(ReportCtrl* grid) : ReportCtrlPaintedWindow(grid, 0) {}

bool ReportCtrlSummaryWindow::draw(wxDC& dc, const wxSize& size)
{
    TryLock lock(m_grid->lock(), std::try_to_lock);
    if (!lock.owns_lock())
        return false;
    dc.SetBackground(wxBrush(sys(wxSYS_COLOUR_WINDOW)));
    dc.Clear();
    bool populating = false;
    wxString empty;
    m_grid->populatingState(populating, empty);
    // An empty summary is a finished picture, so this returns true; false would start the retry
    // timer.
    if (populating || !m_grid->summaryShown())
        return true;
    ReportModel& model = m_grid->model();
    const int rowHeight = model.layout.rowHeight;
    wxFont bold = variant(m_grid->measureFont(), wxFONTWEIGHT_BOLD, 0);
    dc.SetFont(bold);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    for (auto [col, x] : visibleColumns(size.x)) {
        const col_info& c = model.column(col);
        const int w = c.width;
        dc.SetPen(wxPen(sys(wxSYS_COLOUR_BTNFACE), 1));
        dc.DrawLine(x, 0, x + w, 0);
        if (m_grid->gridLinesOption())
            dc.DrawLine(x + w - 1, 0, x + w - 1, rowHeight);
        dc.SetClippingRegion(x, 0, w, rowHeight);
        dc.SetTextForeground(sys(wxSYS_COLOUR_WINDOWTEXT));
        // The list of texts may be shorter than the columns; those beyond it get their lines but
        // no text.
        if (static_cast<size_t>(col) < model.summaryTexts.size())
            drawMarkupText(dc, model.summaryTexts[col], wxRect(x, 0, w, rowHeight), c.cellAlign, false);
        dc.DestroyClippingRegion();
    }
    drawResizeLine(dc, size);
    return true;
}
