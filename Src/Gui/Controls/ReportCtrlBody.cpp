// The grid's body window: rows, cells with their markup, the empty text, and
// the mouse.
#include "Gui/Controls/ReportCtrlWindows.h"

#include "Controls/DisplayMarkup.h"
#include "Foundation/Log.h"
#include "Gui/Shell/BitmapManager.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Controls/ReportCtrlText.h"
#include "Gui/Shell/FontManager.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/listctrl.h>
#include <wx/settings.h>
#include <wx/tooltip.h>

#include <algorithm>
#include <climits>

namespace {

using TryLock = std::unique_lock<ReportCtrlLock>;

wxColour sys(wxSystemColour colour)
{
    return wxSystemSettings::GetColour(colour);
}

wxColour unpack(uint32_t rgba)
{
    return wxColour(static_cast<unsigned char>(rgba >> 24), static_cast<unsigned char>(rgba >> 16),
                    static_cast<unsigned char>(rgba >> 8), static_cast<unsigned char>(rgba));
}

void fillRect(wxDC& dc, const wxRect& rect, const wxColour& colour)
{
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(colour));
    dc.DrawRectangle(rect);
}

// Width and height of a text in the device context's font, from the font
// cache's per-character extents (no text layout is made for it).
wxSize cachedExtent(wxDC& dc, const wxString& text)
{
    wxFont font = dc.GetFont();
    int width = 0, height = 0;
    FontManager::inst()->getTextExtent(font, text, &width, &height);
    return wxSize(width, height);
}

// The x at which an item of the given width stands in a cell.
int cellX(int align, int x, int width, int itemWidth)
{
    switch (align) {
    case ALIGN_LEFT:
        return x + 2;
    case ALIGN_CENTER:
        return x + (width - 2 - itemWidth) / 2;
    case ALIGN_RIGHT:
        return x + width - 2 - itemWidth;
    default:
        return INT_MIN;
    }
}

// Draws with the cell as clipping region unless the caller clipped already
// or what is drawn (box) lies inside the cell: a clipping region costs more
// than a short text, and most texts fit their cells.
template <class Draw>
void drawInCell(wxDC& dc, const wxRect& cell, bool clipped, const wxRect& box, Draw draw)
{
    if (clipped || cell.Contains(box)) {
        draw();
        return;
    }
    dc.SetClippingRegion(cell);
    draw();
    dc.DestroyClippingRegion();
}

// The box a text of the given cached extent drawn at (x, y) may cover: the
// sum of its characters' widths (glyph positions are whole pixels, and
// kerning only narrows the laid-out text), and a pixel around it for glyphs
// whose ink reaches past their advance, two to the right.
wxRect textBox(const wxSize& extent, int x, int y)
{
    return wxRect(x - 1, y - 1, extent.x + 3, extent.y + 2);
}

} // namespace

void drawMarkupText(wxDC& dc, const wxString& text, const wxRect& cell, int align, bool bodyCell, bool clipped)
{
    int x = cell.x;
    const int y = cell.y;
    size_t pos = 0;
    DisplayMarkup::Tag tag;
    bool textLeft = true;
    bool reading = true;
    while (reading && textLeft && DisplayMarkup::nextLeadingTag(text, pos, tag)) {
        unsigned char r, g, b;
        switch (tag.kind) {
        case DisplayMarkup::TagKind::Ignore:
            reading = !bodyCell;
            break;
        case DisplayMarkup::TagKind::Colour:
            if (DisplayMarkup::parseColour(tag.body, r, g, b))
                dc.SetTextForeground(wxColour(r, g, b));
            break;
        case DisplayMarkup::TagKind::Image:
            if (bodyCell) {
                // Image names come from outside (hand files among them):
                // only names inside the image folder are loaded.
                wxString name = tag.body.Mid(4);
                wxBitmap bitmap;
                if (DisplayMarkup::isSafeImageName(name))
                    bitmap = BitmapManager::inst()->getBitmap(name, 0);
                if (bitmap.IsOk()) {
                    const wxRect box(cell.x + (cell.width - bitmap.GetWidth()) / 2,
                                     y + (cell.height - bitmap.GetHeight()) / 2, bitmap.GetWidth(), bitmap.GetHeight());
                    drawInCell(dc, cell, clipped, box, [&] { dc.DrawBitmap(bitmap, box.x, box.y, true); });
                }
                textLeft = false;
            }
            break;
        case DisplayMarkup::TagKind::Symbol: {
            int at = cellX(align, x, cell.width, cachedExtent(dc, "W").x);
            if (at != INT_MIN)
                x = at;
            if (tag.body.EndsWith("infinite")) {
                const wxString infinity(wxUniChar(0x221E));
                drawInCell(dc, cell, clipped, textBox(cachedExtent(dc, infinity), x, y + 2),
                           [&] { reporttext::draw(dc, infinity, x, y + 2); });
            }
            break;
        }
        case DisplayMarkup::TagKind::Other:
            break;
        }
    }
    if (!textLeft)
        return;
    wxString rest = DisplayMarkup::removeFmt(pos ? text.Mid(pos) : text);
    if (rest.empty())
        return;
    // Measured once for its place and its box; left-aligned text needs no
    // width to be placed, and a clipped one no box. The sum of the
    // characters' widths can fall short of the laid-out text by up to about
    // half a pixel a character: a text that may not fit is measured exactly,
    // so that it is placed by its real width and clipped when it is wider.
    wxSize extent = align != ALIGN_LEFT || !clipped ? cachedExtent(dc, rest) : wxSize();
    if (extent.x > 0 && extent.x + static_cast<int>(rest.length()) / 2 + 6 >= cell.width)
        extent = reporttext::extent(dc, rest);
    int at = cellX(align, x, cell.width, align == ALIGN_LEFT ? 0 : extent.x);
    if (at == INT_MIN)
        return;
    if (clipped)
        reporttext::draw(dc, rest, at, y + 2);
    else
        drawInCell(dc, cell, false, textBox(extent, at, y + 2), [&] { reporttext::draw(dc, rest, at, y + 2); });
}

// ---------------------------------------------------------------------------

ReportCtrlScrollWindow::ReportCtrlScrollWindow(ReportCtrl* grid) : ReportCtrlPaintedWindow(grid, wxWANTS_CHARS)
{
    Bind(wxEVT_MOTION, &ReportCtrlScrollWindow::OnMouseMove, this);
    Bind(wxEVT_LEFT_DOWN, &ReportCtrlScrollWindow::OnMouseDown, this);
    Bind(wxEVT_LEFT_DCLICK, &ReportCtrlScrollWindow::OnMouseDoubleClick, this);
    Bind(wxEVT_LEAVE_WINDOW, &ReportCtrlScrollWindow::OnMouseLeave, this);
    Bind(wxEVT_RIGHT_DOWN, &ReportCtrlScrollWindow::OnMouseRDown, this);
    Bind(wxEVT_MOUSEWHEEL, &ReportCtrlScrollWindow::OnMouseWheel, this);
    bindScrollWinEvents(this, &ReportCtrlScrollWindow::OnScroll);
}

bool ReportCtrlScrollWindow::isRowVisible(int index, int* direction)
{
    std::lock_guard<ReportCtrlLock> lock(m_grid->lock());
    ReportModel& model = m_grid->model();
    return model.layout.isRowVisible(static_cast<long long>(model.shownBefore(index)) * model.layout.rowHeight,
                                     GetClientSize().y, direction);
}

void ReportCtrlScrollWindow::ScrollWindow(int dx, int dy, const wxRect*)
{
    std::lock_guard<ReportCtrlLock> lock(m_grid->lock());
    m_grid->scroll(dx, dy);
}

int ReportCtrlScrollWindow::rowAt(int y)
{
    ReportModel& model = m_grid->model();
    int rowHeight = model.layout.rowHeight;
    long long top = static_cast<long long>(y) - offsetY;
    if (rowHeight <= 0 || top < 0)
        return -1;
    long long k = top / rowHeight;
    return k >= model.shownCount() ? -1 : model.shownRowAt(static_cast<int>(k));
}

// ---------------------------------------------------------------------------
// Paint
// ---------------------------------------------------------------------------

bool ReportCtrlScrollWindow::draw(wxDC& dc, const wxSize& size)
{
    bool populating = false;
    wxString emptyText;
    m_grid->populatingState(populating, emptyText);
    if (populating) {
        // Drawn without the grid's lock: a fill in progress never holds up
        // this paint.
        fillRect(dc, wxRect(size), sys(wxSYS_COLOUR_WINDOW));
        dc.SetFont(m_grid->GetFont());
        drawEmptyText(dc, size, emptyText);
        return true;
    }
    TryLock lock(m_grid->lock(), std::try_to_lock);
    if (!lock.owns_lock())
        return false;
    fillRect(dc, wxRect(size), sys(wxSYS_COLOUR_WINDOW));
    wxFont font = m_grid->measureFont();
    dc.SetFont(font);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    ReportModel& model = m_grid->model();
    const int rowHeight = model.layout.rowHeight;
    if (rowHeight > 0 && model.shownCount() > 0) {
        // Only the rows in view are visited: the first is found by rank.
        std::vector<std::pair<int, int>> rows; // index, y
        long long first = std::max<long long>(0, -static_cast<long long>(offsetY) / rowHeight);
        long long y = offsetY + first * rowHeight;
        for (int index = model.shownRowAt(static_cast<int>(std::min<long long>(first, INT_MAX)));
             index >= 0 && y < size.y; index = model.nextShown(index, 1), y += rowHeight)
            rows.emplace_back(index, static_cast<int>(y));
        drawRows(dc, rows, size.x);
    }
    if (model.getRowCount() == 0)
        drawEmptyText(dc, size, emptyText);
    drawResizeLine(dc, size);
    return true;
}

// The cells of the rows in view. Each cell gets, in this order, its active or
// row colour, its grid lines, its cell colour and its text. Backgrounds and
// lines stay inside their own cells, so they are drawn for all rows first and
// the lines as one stroke per row and per column.
void ReportCtrlScrollWindow::drawRows(wxDC& dc, const std::vector<std::pair<int, int>>& rows, int width)
{
    ReportModel& model = m_grid->model();
    const int rowHeight = model.layout.rowHeight;
    const bool cellSelect = m_grid->cellSelectOption();
    const int activeCol = m_grid->getActiveCol();
    const wxColour face = sys(wxSYS_COLOUR_BTNFACE);
    const wxColour text = sys(wxSYS_COLOUR_WINDOWTEXT);
    const std::vector<std::pair<int, int>> columns = visibleColumns(width);
    if (columns.empty() || rows.empty())
        return;

    for (auto [index, y] : rows) {
        uint32_t rowColour = 0;
        const bool active = model.isRowActive(index);
        const bool hasRowColour = !active && model.getRowColour(index, rowColour);
        for (auto [col, cx] : columns) {
            const wxRect cell(cx, y, model.column(col).width, rowHeight);
            if (active && (!cellSelect || col == activeCol))
                fillRect(dc, cell, face);
            else if (hasRowColour)
                fillRect(dc, cell, unpack(rowColour));
        }
    }
    if (m_grid->gridLinesOption()) {
        const int left = columns.front().second;
        const int right = columns.back().second + model.column(columns.back().first).width;
        const int top = rows.front().second;
        const int bottom = rows.back().second + rowHeight;
        dc.SetPen(wxPen(face, 1));
        for (auto [index, y] : rows)
            dc.DrawLine(left, y + rowHeight - 1, right, y + rowHeight - 1);
        for (auto [col, cx] : columns) {
            const int edge = cx + model.column(col).width - 1;
            dc.DrawLine(edge, top, edge, bottom);
        }
    }

    wxFont font = dc.GetFont();
    wxFont markFont;
    bool colourChanged = true;
    for (auto [index, y] : rows) {
        const int rowId = model.getRowID(index);
        const bool bookmarked = model.isBookmarked(index);
        if (bookmarked) {
            // Bookmarked rows switch the weight: normal becomes bold and a
            // point smaller, bold becomes normal and a point larger.
            if (!markFont.IsOk()) {
                bool bold = font.GetWeight() == wxFONTWEIGHT_BOLD;
                markFont = FontManager::inst()->getFont(font.GetPointSize() + (bold ? 1 : -1), font.GetFamily(),
                                                        font.GetStyle(), bold ? wxFONTWEIGHT_NORMAL : wxFONTWEIGHT_BOLD,
                                                        font.GetUnderlined(), font.GetFaceName());
            }
            if (markFont.IsOk())
                dc.SetFont(markFont);
        }
        for (auto [col, cx] : columns) {
            const col_info& c = model.column(col);
            const wxRect cell(cx, y, c.width, rowHeight);
            uint32_t cellColour = 0;
            if (model.getCellColour(col, rowId, cellColour))
                fillRect(dc, cell, unpack(cellColour));
            wxString display = model.getDataIndex(index, col);
            if (display.empty())
                continue;
            // Only markup changes the colour: set it again only after a tag.
            if (colourChanged) {
                dc.SetTextForeground(text);
                colourChanged = false;
            }
            // Texts that fit their cells are drawn without a clipping region.
            drawMarkupText(dc, display, cell, c.cellAlign, true, false);
            colourChanged = display[0] == '{';
        }
        if (bookmarked)
            dc.SetFont(font);
    }
}

void ReportCtrlScrollWindow::drawEmptyText(wxDC& dc, const wxSize& size, const wxString& emptyText)
{
    if (emptyText.empty())
        return;
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(sys(wxSYS_COLOUR_WINDOWTEXT));
    wxString text = emptyText;
    size_t pos = 0;
    DisplayMarkup::Tag tag;
    if (DisplayMarkup::nextLeadingTag(text, pos, tag)) {
        unsigned char r, g, b;
        if (tag.kind == DisplayMarkup::TagKind::Colour && DisplayMarkup::parseColour(tag.body, r, g, b))
            dc.SetTextForeground(wxColour(r, g, b));
        text = text.Mid(pos);
    }
    std::vector<wxString> lines = DisplayMarkup::wrapText(text, size.x - 4, [&dc](const wxString& s) {
        return reporttext::extent(dc, s).x;
    });
    int y = 2;
    const int x = offsetX + 2;
    for (const wxString& line : lines) {
        if (y >= size.y)
            break;
        const int h = reporttext::extent(dc, line.empty() ? wxString("W") : line).y;
        reporttext::draw(dc, line, x, y);
        y += h + 2;
    }
}

// ---------------------------------------------------------------------------
// Mouse
// ---------------------------------------------------------------------------

void ReportCtrlScrollWindow::OnMouseMove(wxMouseEvent& event)
{
    TryLock lock(m_grid->lock(), std::try_to_lock);
    if (!lock.owns_lock())
        return;
    ReportModel& model = m_grid->model();
    int row = event.GetX() < model.layout.totalWidth ? rowAt(event.GetY()) : -1;
    int col = columnAt(event.GetX());
    wxString tip = row >= 0 && col >= 0 ? model.getToolTipIndex(row, col) : wxString();
    // A cell without a tip of its own whose text its column cuts (a long
    // name in a column that keeps its width) shows the whole text there.
    if (tip.empty() && row >= 0 && col >= 0) {
        const wxString text = model.getDataIndex(row, col);
        if (!text.empty() && !text.Contains("{IMG:")) {
            const wxString plain = DisplayMarkup::removeFmt(text);
            wxClientDC dc(this);
            dc.SetFont(m_grid->measureFont());
            if (reporttext::extent(dc, plain).x + 4 > model.getColumnWidth(col))
                tip = plain;
        }
    }
    if (tip != m_toolTip) {
        m_toolTip = tip;
        wxToolTip::SetDelay(2000);
        SetToolTip(tip);
    }
}

void ReportCtrlScrollWindow::OnMouseLeave(wxMouseEvent& event)
{
    event.Skip();
    dropToolTip();
}

// A shown tip stays on the screen until the toolkit next handles an event
// of this window: a hand window opened from a click or a double-click of a
// row (and shown over the grid) left the row's tip standing over it. A press
// and the pointer leaving take the tip away at once.
void ReportCtrlScrollWindow::dropToolTip()
{
    if (m_toolTip.empty())
        return;
    m_toolTip.clear();
    UnsetToolTip();
}

int ReportCtrlScrollWindow::clickedRow(const wxMouseEvent& event)
{
    if (!m_grid->rowHighlightOption() || m_grid->isPopulating())
        return -1;
    // A row's band runs from 0 to the total width of the columns.
    if (event.GetX() < 0 || event.GetX() >= m_grid->model().layout.totalWidth)
        return -1;
    return rowAt(event.GetY());
}

void ReportCtrlScrollWindow::OnMouseDown(wxMouseEvent& event)
{
    dropToolTip();
    m_grid->SetFocus();
    TryLock lock(m_grid->lock(), std::try_to_lock);
    int row = lock.owns_lock() ? clickedRow(event) : -1;
    if (row < 0)
        return;
    ReportModel& model = m_grid->model();
    if (m_grid->cellSelectOption()) {
        int col = columnAt(event.GetX());
        if (col >= 0) {
            if (col == m_grid->getActiveCol() && model.isRowActive(row)) {
                m_grid->setActiveCol(-1);
                row = -1;
            } else {
                m_grid->setActiveCol(col);
            }
        }
        m_grid->setActiveRow(row, false, false, true);
        m_grid->repaint();
        return;
    }
    const bool multi = m_grid->multiHighlightOption();
    if (model.isRowActive(row) && !multi) {
        if (m_grid->toggleOption())
            m_grid->setActiveRow(-1, true, false, false);
        return;
    }
    const bool shift = event.ShiftDown(), control = event.ControlDown();
    if (shift && multi) {
        if (!control)
            m_grid->setActiveRow(model.activeRow(), true, false, false);
        m_grid->addRange(row, true);
    } else if (control && multi) {
        m_grid->setActiveRow(row, true, true, false);
    } else {
        m_grid->setActiveRow(row, true, false, false);
    }
    m_grid->repaint();
}

void ReportCtrlScrollWindow::OnMouseRDown(wxMouseEvent& event)
{
    dropToolTip();
    m_grid->SetFocus();
    int row = -1;
    {
        TryLock lock(m_grid->lock(), std::try_to_lock);
        row = lock.owns_lock() ? clickedRow(event) : -1;
        if (row < 0)
            return;
        if (!m_grid->model().isRowActive(row) || m_grid->multiHighlightOption())
            m_grid->setActiveRow(row, true, event.ControlDown(), false);
        m_grid->repaint();
    }
    m_grid->sendListEvent(wxEVT_LIST_ITEM_RIGHT_CLICK, row, m_grid->GetEventHandler(),
                          "ReportCtrlScrollWindow::OnMouseRDown");
}

void ReportCtrlScrollWindow::OnMouseDoubleClick(wxMouseEvent& event)
{
    dropToolTip();
    TryLock lock(m_grid->lock(), std::try_to_lock);
    int row = lock.owns_lock() ? clickedRow(event) : -1;
    if (row < 0)
        return;
    ReportModel& model = m_grid->model();
    if (m_grid->bookmarkOption())
        m_grid->bookmarkRow(row);
    else if (model.isRowActive(row) && !m_grid->multiHighlightOption())
        m_grid->sigRowDoubleClick.emit(row);
    else
        m_grid->setActiveRow(row, true, false, false);
    m_grid->sendListEvent(wxEVT_LIST_ITEM_ACTIVATED, model.activeRow(), GetEventHandler(),
                          "ReportCtrlScrollWindow::OnMouseDoubleClick");
}

// The grid's handlers take its lock only when it is free.
void ReportCtrlScrollWindow::OnScroll(wxScrollWinEvent& event)
{
    m_grid->OnScroll(event);
}

void ReportCtrlScrollWindow::OnMouseWheel(wxMouseEvent& event)
{
    m_grid->onMouseWheel(event);
}
