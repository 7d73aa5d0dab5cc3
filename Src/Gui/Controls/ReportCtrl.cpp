/*
 * Implements a scrolling grid whose rows, columns, sort keys and active rows live in m_model,
 * guarded by m_lock so that worker threads can fill and query it too. Methods take that lock again
 * while their caller holds it, so it has to be recursive; the two small mutexes, for the
 * populating state and for the clicked sorts, are never held while m_lock is being taken. Windows
 * are handled on the GUI thread, and a worker's request is left in pending members or posted. A
 * title click on a large grid sorts on a separate thread: meanwhile the GUI thread avoids waiting
 * for m_lock, further clicks and input are queued, and finishClickSorts catches up on them.
 */
#include "Gui/Controls/ReportCtrl.h"

#include "Controls/DisplayMarkup.h"
#include "Foundation/GuiTaskQueue.h"
#include "Foundation/Log.h"
#include "Gui/Controls/ReportCtrlText.h"
#include "Gui/Controls/ReportCtrlWindows.h"
#include "Gui/Shell/FontManager.h"

#include <wx/arrstr.h>
#include <wx/dcclient.h>
#include <wx/listctrl.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include <algorithm>
#include <exception>
#include <system_error>

namespace {

using Lock = std::lock_guard<ReportCtrlLock>;

// Runs on the sort thread with the grid's lock held, just before the rows are sorted; an empty
// function is skipped.
std::function<void()> g_clickSortHook;
// Runs in setRowCount between the making of the new rows and the taking of the lock.
std::function<void()> g_rowCountHook;

bool onGuiThread()
{
    return wxThread::IsMain();
}

// Red goes into the highest byte and alpha into the lowest: opaque red (255, 0, 0, 255) becomes
// 0xFF0000FF. The casts come before the shifts because a channel of 128 or more shifted by 24
// would not fit a signed int.
uint32_t packColour(const wxColour& c)
{
    return (static_cast<uint32_t>(c.Red()) << 24) | (static_cast<uint32_t>(c.Green()) << 16) |
           (static_cast<uint32_t>(c.Blue()) << 8) | c.Alpha();
}

} // namespace

// ---------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------

ReportCtrl::ReportCtrl(wxWindow* parent, wxString name, int id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize,
              wxVSCROLL | wxHSCROLL | wxBORDER_STATIC | wxTAB_TRAVERSAL | wxWANTS_CHARS),
      m_name(name)
{
    SetWindowVariant(wxWINDOW_VARIANT_SMALL);
    m_header = new ReportCtrlHeaderWindow(this);
    m_body = new ReportCtrlScrollWindow(this);
    m_summary = new ReportCtrlSummaryWindow(this);
    m_sizer = new wxBoxSizer(wxVERTICAL);
    m_sizer->Add(m_header, 0, wxEXPAND);
    // Only the body has a proportion, so it takes all the spare height, while header and summary
    // keep their own. The summary stays hidden until setSummary shows it.
    m_sizer->Add(m_body, 1, wxEXPAND);
    m_sizer->Add(m_summary, 0, wxEXPAND);
    m_sizer->Show(m_summary, false);
    SetSizer(m_sizer);

    Bind(wxEVT_SIZE, &ReportCtrl::onSize, this);
    Bind(wxEVT_MOUSEWHEEL, &ReportCtrl::onMouseWheel, this);
    Bind(wxEVT_SET_FOCUS, &ReportCtrl::onFocus, this);
    Bind(wxEVT_CHAR, &ReportCtrl::onKeyDown, this);
    bindScrollWinEvents(this, &ReportCtrl::OnScroll);

    refreshFont();
    recalcSize();
}

ReportCtrl::~ReportCtrl()
{
    // A click sort still running stops at its next step; the grid's lock is
    // not held meanwhile, since the sort's thread may be waiting for it.
    {
        // Emptying the queue and raising m_clickSortStop both end the loop in runClickSorts. The
        // flag is also handed to sortRows, so a sort in progress need not run to its end before
        // the join.
        std::lock_guard<std::mutex> requests(m_clickSortLock);
        m_clickSorts.clear();
    }
    m_clickSortStop = true;
    // A std::thread destroyed while still joinable ends the program, and the thread uses this
    // object's members, so it must be gone before they are.
    if (m_clickSorter.joinable())
        m_clickSorter.join();
    Lock lock(m_lock);
    // A recalculator equal to m_recalculatorRan has already run and is deleted by its queue, so
    // the pointer may no longer be followed; only one still waiting is taken out.
    if (m_recalculator && m_recalculator != m_recalculatorRan) {
        ReportCtrlRecalculator* queued = m_recalculator;
        m_recalculator = nullptr;
        // Deleting a queued recalculator clears nothing here any more; one
        // already taken for running finds no grid.
        if (!GuiTaskQueue::removeFromMain(queued))
            queued->m_grid = nullptr;
    }
}

thread_local int ReportCtrlLock::t_paintDepth = 0;

// wxPanel would pass the focus on to a child window. Calling wxWindow directly keeps it on the
// grid itself, where the key handler is bound.
void ReportCtrl::SetFocus()
{
    wxWindow::SetFocus();
}

void ReportCtrl::Refresh(bool eraseBackground, const wxRect* rect)
{
    // The toolkit repaints the children of a refreshed window without
    // refreshing them one by one.
    if (m_header) {
        // The guard covers a refresh that comes before the constructor has made the children. Each
        // child is told to draw its content anew, since it will be repainted without its own
        // Refresh being called.
        m_header->drawAnew();
        m_body->drawAnew();
        m_summary->drawAnew();
    }
    wxPanel::Refresh(eraseBackground, rect);
}

// Replaces the toolkit's shifting of pixels by the grid's own scrolling; the rectangle is ignored,
// so the whole grid moves.
void ReportCtrl::ScrollWindow(int dx, int dy, const wxRect*)
{
    scroll(dx, dy);
}

// The grid's font as the font cache holds it (the cache measures texts on
// any thread). Done again when the owner changed the font.
void ReportCtrl::refreshFont()
{
    // The window's font is read on the GUI thread only. A worker that gets here through addRow or
    // setRowCount goes on with the font found last.
    if (!onGuiThread())
        return;
    wxFont current = GetFont();
    // The comparison is with the font the window reported last time, not with m_font, which may be
    // the cache's own object for it. Without this early return each added row would repeat the
    // lookup and the measuring.
    if (m_font.IsOk() && current.IsSameAs(m_fontSeen))
        return;
    m_fontSeen = current;
    wxFont cached = FontManager::inst()->getFont(current.GetPointSize(), current.GetFamily(), current.GetStyle(),
                                                 current.GetWeight(), current.GetUnderlined(), current.GetFaceName());
    Lock lock(m_lock);
    m_font = cached.IsOk() ? cached : current;
    measureRow();
    // The cells' widths are estimated as they are written, on whichever
    // thread fills the grid, from the font cache's widths of the characters
    // (which any thread may ask for): the font is the grid's own, used in
    // place and never copied there. A font the cache does not hold counts
    // characters.
    if (!cached.IsOk()) {
        // With every character one unit wide, a text's estimated width is its length, which is
        // enough to pick out the longest texts of a column.
        m_model.setCharWidths([](uint32_t) { return 1; });
        return;
    }
    // The function reads m_font without taking the lock itself: it relies on cells being written
    // under m_lock, as setData and setDataIndex do. Character 0 counts as having no width.
    m_model.setCharWidths([this](uint32_t c) {
        int w = 0, h = 0;
        if (c != 0)
            FontManager::inst()->getTextExtent(m_font, wxString(wxUniChar(c)), &w, &h);
        return w;
    });
}

// The height of this sample plus 4 is the least row height that addRow and setRowCount allow, so
// it has to be measured again after each change of font.
void ReportCtrl::measureRow()
{
    int w = 0, h = 0;
    getTextExtent("ROW", w, h);
    m_rowTextWidth = w;
    m_rowTextHeight = h;
}

wxFont ReportCtrl::measureFont()
{
    refreshFont();
    Lock lock(m_lock);
    return m_font;
}

// ---------------------------------------------------------------------------
// Options
// ---------------------------------------------------------------------------

void ReportCtrl::allowRowHighlight(bool allow)
{
    Lock lock(m_lock);
    m_allowRowHighlight = allow;
}

bool ReportCtrl::allowRowHighlight()
{
    Lock lock(m_lock);
    return m_allowRowHighlight;
}

// Decides which way setActiveRowGui goes: one active row whose change listeners can refuse, or a
// set of rows without that question. While it is off, getActiveRows returns an empty list even if
// a row is active.
void ReportCtrl::allowMultiHighlight(bool allow)
{
    Lock lock(m_lock);
    m_allowMultiHighlight = allow;
}

void ReportCtrl::allowCellSelect(bool allow)
{
    Lock lock(m_lock);
    m_allowCellSelect = allow;
}

bool ReportCtrl::allowCellSelect()
{
    Lock lock(m_lock);
    return m_allowCellSelect;
}

void ReportCtrl::allowRowBookmark(bool allow)
{
    Lock lock(m_lock);
    m_allowRowBookmark = allow;
}

void ReportCtrl::drawGridLines(bool draw)
{
    Lock lock(m_lock);
    m_drawGridLines = draw;
}

// When on, a negative index is no longer handled by setActiveRowGui as a plain request to
// deactivate, but takes the same path as any other index.
void ReportCtrl::toggleActiveRow(bool toggle)
{
    Lock lock(m_lock);
    m_toggleActiveRow = toggle;
}

// While the flag is set, clickSort ignores title clicks, and click sorts already queued are
// dropped when their turn comes.
void ReportCtrl::setPopulating(bool populating)
{
    // Only the small lock: the flag is read by paints that never wait.
    std::lock_guard<std::mutex> state(m_stateLock);
    m_populating = populating;
}

bool ReportCtrl::isPopulating()
{
    std::lock_guard<std::mutex> state(m_stateLock);
    return m_populating;
}

// Reads both values under one lock, so that a paint does not combine the flag of one moment with
// the text of another.
void ReportCtrl::populatingState(bool& populating, wxString& emptyText)
{
    std::lock_guard<std::mutex> state(m_stateLock);
    populating = m_populating;
    emptyText = m_emptyText;
}

void ReportCtrl::setEmptyText(const wxString& text)
{
    {
        std::lock_guard<std::mutex> state(m_stateLock);
        m_emptyText = text;
    }
    repaint();
}

wxString ReportCtrl::getEmptyText()
{
    std::lock_guard<std::mutex> state(m_stateLock);
    return m_emptyText;
}

// The name needs the lock because it can change after construction: copy takes over the source's
// name.
wxString ReportCtrl::getSid()
{
    Lock lock(m_lock);
    return m_name;
}

void ReportCtrl::repaint()
{
    if (onGuiThread()) {
        Refresh(false);
        m_header->Refresh(false);
        m_body->Refresh(false);
        m_summary->Refresh(false);
        return;
    }
    // One posted repaint at a time; a destroyed grid drops its posted calls.
    if (!m_repaintPosted.exchange(true))
        CallAfter([this] {
            // The flag is cleared before the repaint, not after it, so that a request made by a
            // worker during the repaint posts another one instead of being lost.
            m_repaintPosted = false;
            repaint();
        });
}

// ---------------------------------------------------------------------------
// Columns
// ---------------------------------------------------------------------------

void ReportCtrl::addColumn(wxString name, wxString toolTip, int width, sort_type_e sortType, align_type_e cellAlign,
                           align_type_e headerAlign)
{
    refreshFont();
    {
        Lock lock(m_lock);
        // Columns can be added only while the grid has no rows; a later call is dropped without
        // notice. Rows are made for the number of columns known at that time.
        if (m_model.getRowCount() > 0)
            return;
        // A title may carry a line break written as a backslash and an n; it becomes a real one
        // here, before measuring, so that the height counts each line.
        name.Replace("\\n", "\n");
        int w = 0, h = 0;
        getTextExtent(name, w, h);
        // The header grows to fit its tallest title and does not shrink here: a title of two lines
        // of 13 pixels gives 26 + 4 = 30, and a later one-line title leaves it at 30.
        if (h + 4 > m_model.layout.headerHeight)
            m_model.layout.headerHeight = h + 4;
        col_info column;
        column.name = name;
        // A width of -1 asks for the title's width plus 10, so a title of 42 pixels gives a column
        // of 52. Any other width is taken as given.
        column.width = width == -1 ? w + 10 : width;
        column.toolTip = toolTip;
        column.sortType = sortType;
        column.cellAlign = cellAlign;
        column.headerAlign = headerAlign;
        m_model.addColumn(column);
    }
    // The header shows the new title even before the first row arrives.
    recalcSize();
}

int ReportCtrl::getColumnCount()
{
    Lock lock(m_lock);
    return m_model.getColumnCount();
}

wxString ReportCtrl::getColumnName(int col)
{
    Lock lock(m_lock);
    return m_model.validColumn(col) ? m_model.column(col).name : wxString();
}

int ReportCtrl::getColumnWidth(int col)
{
    Lock lock(m_lock);
    return m_model.getColumnWidth(col);
}

// The outer width at which all columns show at once: widths of 100 and 50 with a bar of 17 and
// borders of 2 give 169.
int ReportCtrl::columnsWidth()
{
    int width = 0;
    {
        Lock lock(m_lock);
        for (int col = 0; col < m_model.getColumnCount(); ++col)
            width += std::max(0, m_model.getColumnWidth(col));
    }
    // The system answers -1 for a metric it does not have, which must not narrow the result.
    const int bar = std::max(0, wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this));
    const int border = std::max(0, GetSize().x - GetClientSize().x);
    return width + bar + border;
}

void ReportCtrl::setColumnWidth(int col, int width)
{
    Lock lock(m_lock);
    if (m_model.setColumnWidth(col, width))
        recalcSize();
}

// Only columns with this flag are widened by fitColumns and fitTitles; the others keep the width
// they were given.
void ReportCtrl::setColumnFits(int col, bool fits)
{
    Lock lock(m_lock);
    m_model.setColumnFitWidth(col, fits);
}

bool ReportCtrl::getColumnFits(int col)
{
    Lock lock(m_lock);
    return m_model.validColumn(col) && m_model.column(col).fitWidth;
}

// Widens columns to their content, up to widest, and never narrows one. A column of 60 whose
// longest text takes 92 becomes 100; with widest at 80 it becomes 80, and a column already at 90
// would stay as it is. It draws on a device context of the body window, so it belongs on the GUI
// thread.
void ReportCtrl::fitColumns(int widest)
{
    wxClientDC dc(m_body);
    dc.SetFont(measureFont());
    bool changed = false;
    {
        Lock lock(m_lock);
        // The model kept each column's widest texts while its cells were
        // written (by an estimate of their width): those few are measured,
        // so that the work here does not grow with the rows.
        for (int col = 0; col < m_model.getColumnCount(); ++col) {
            const col_info& c = m_model.column(col);
            // A width of zero or less marks a column that is not shown; fitting it would bring it
            // back into view.
            if (!c.fitWidth || c.width <= 0)
                continue;
            int need = m_header->titleNeed(dc, col);
            std::vector<wxString> texts = m_model.widestTexts(col);
            // Summary texts are not among the cells the model keeps track of, so they are added by
            // hand, without their markup. The list is empty until a summary has been shown, hence
            // the check.
            if (col < static_cast<int>(m_model.summaryTexts.size())) {
                bool image = false;
                texts.push_back(DisplayMarkup::shownText(m_model.summaryTexts[col], false, image));
            }
            // Two pixels of margin on each side of a cell's text, and room for
            // glyphs whose ink reaches past their advance.
            for (const wxString& text : texts)
                if (!text.empty())
                    need = std::max(need, reporttext::extent(dc, text).x + 8);
            need = std::min(need, widest);
            if (need > c.width && m_model.setColumnWidth(col, need))
                changed = true;
        }
    }
    // One layout after the loop serves all the widened columns.
    if (changed)
        recalcSize();
}

// The cheap counterpart of fitColumns, run after a click sort: it measures titles only, with
// maxFitWidth as the limit, and likewise only widens. Called from a worker it does nothing,
// because a device context needs the GUI thread.
void ReportCtrl::fitTitles()
{
    if (!onGuiThread())
        return;
    wxClientDC dc(m_body);
    dc.SetFont(measureFont());
    bool changed = false;
    {
        Lock lock(m_lock);
        for (int col = 0; col < m_model.getColumnCount(); ++col) {
            const col_info& c = m_model.column(col);
            if (!c.fitWidth || c.width <= 0)
                continue;
            const int need = std::min(m_header->titleNeed(dc, col), maxFitWidth);
            if (need > c.width && m_model.setColumnWidth(col, need))
                changed = true;
        }
    }
    if (changed)
        recalcSize();
}

void ReportCtrl::setSortType(int col, sort_type_e sortType)
{
    Lock lock(m_lock);
    m_model.setSortType(col, sortType);
}

// ---------------------------------------------------------------------------
// Rows
// ---------------------------------------------------------------------------

int ReportCtrl::addRow(int id)
{
    refreshFont();
    Lock lock(m_lock);
    m_model.addRow(id);
    // clear sets the row height to 0, so the first row added afterwards sets it again; later rows
    // raise it only if the font has become taller.
    if (m_rowTextHeight + 4 > m_model.layout.rowHeight)
        m_model.layout.rowHeight = m_rowTextHeight + 4;
    recalcSize();
    // Returns the id passed in, not the position of the new row.
    return id;
}

void ReportCtrl::setRowCount(int n)
{
    refreshFont();
    int columns = 0;
    {
        Lock lock(m_lock);
        columns = m_model.getColumnCount();
    }
    // A million rows of eight columns take 48 MB, and on a virtual machine
    // the first touch of memory the host has not backed yet can take over
    // 100 ms for that much: the rows are made before the lock is taken, and
    // the rows they replace are freed after it is given back (the lock,
    // declared last, goes first), so that the GUI thread never waits for
    // either.
    ReportModel::FreshRows rows = ReportModel::makeRows(n, columns);
    if (g_rowCountHook)
        g_rowCountHook();
    Lock lock(m_lock);
    m_model.setRowCount(rows);
    if (m_rowTextHeight + 4 > m_model.layout.rowHeight)
        m_model.layout.rowHeight = m_rowTextHeight + 4;
    recalcSize();
}

// Unlike setRowCount, this leaves the row height alone and does its work on the rows while holding
// the lock.
void ReportCtrl::resetRowCount(int n)
{
    Lock lock(m_lock);
    m_model.resetRowCount(n);
    recalcSize();
}

// Works by id; an id that is not in the grid is ignored, without a new layout.
void ReportCtrl::removeRow(int id)
{
    Lock lock(m_lock);
    int index = m_model.findRow(id);
    if (index >= 0) {
        m_model.removeRowIndex(index);
        recalcSize();
    }
}

void ReportCtrl::removeRowIndex(int index)
{
    Lock lock(m_lock);
    if (m_model.removeRowIndex(index))
        recalcSize();
}

int ReportCtrl::getRowCount()
{
    Lock lock(m_lock);
    return m_model.getRowCount();
}

int ReportCtrl::getRowID(int index)
{
    Lock lock(m_lock);
    return m_model.getRowID(index);
}

void ReportCtrl::showRowID(int id, bool show)
{
    Lock lock(m_lock);
    if (m_model.showRowIndex(m_model.findLastRow(id), show)) {
        recalcSize();
        repaint();
    }
}

bool ReportCtrl::isShownRowID(int id)
{
    Lock lock(m_lock);
    // With nothing hidden the search is saved, and the answer is true even for an id the grid does
    // not have.
    if (m_model.hiddenCount() == 0)
        return true;
    return m_model.isShown(m_model.findRow(id));
}

// ---------------------------------------------------------------------------
// Cells
// ---------------------------------------------------------------------------

namespace {

// The shorter overloads pass this one object for the texts they lack, so that filling many cells
// does not build an empty string for each.
const wxString noText;

} // namespace

void ReportCtrl::setData(int id, int col, const wxString& display)
{
    setData(id, col, display, noText, noText);
}

void ReportCtrl::setData(int id, int col, const wxString& display, const wxString& sort)
{
    setData(id, col, display, sort, noText);
}

void ReportCtrl::setData(int id, int col, const wxString& display, const wxString& sort, const wxString& toolTip)
{
    Lock lock(m_lock);
    // Each write by id searches for the row first, which setDataIndex avoids when the position is
    // known. Neither asks for a repaint; that is left to whoever fills the grid.
    m_model.setDataIndex(m_model.findRow(id), col, display, sort, toolTip);
}

void ReportCtrl::setDataIndex(int index, int col, const wxString& display)
{
    setDataIndex(index, col, display, noText, noText);
}

void ReportCtrl::setDataIndex(int index, int col, const wxString& display, const wxString& sort)
{
    setDataIndex(index, col, display, sort, noText);
}

void ReportCtrl::setDataIndex(int index, int col, const wxString& display, const wxString& sort,
                              const wxString& toolTip)
{
    Lock lock(m_lock);
    m_model.setDataIndex(index, col, display, sort, toolTip);
}

wxString ReportCtrl::getData(int id, int col)
{
    Lock lock(m_lock);
    return m_model.getDataIndex(m_model.findRow(id), col);
}

wxString ReportCtrl::getDataIndex(int index, int col)
{
    Lock lock(m_lock);
    return m_model.getDataIndex(index, col);
}

wxString ReportCtrl::getSortDataIndex(int index, int col)
{
    Lock lock(m_lock);
    return m_model.getSortDataIndex(index, col);
}

// ---------------------------------------------------------------------------
// Activation
// ---------------------------------------------------------------------------

void ReportCtrl::setActiveRow(int index, bool makeVisible, bool add, bool force)
{
    Lock lock(m_lock);
    // With highlighting off or no rows the request is dropped without any signal, so listeners
    // cannot count on an answer to each call.
    if (!m_allowRowHighlight || m_model.getRowCount() == 0)
        return;
    if (!onGuiThread()) {
        // Applied by the GUI thread's next recalculation; the last request wins.
        m_pendingRow = index;
        // Only the index, add and force are kept for the GUI thread; makeVisible is not part of
        // the stored request.
        m_pendingAdd = add;
        m_pendingForce = force;
        recalcSize();
        return;
    }
    setActiveRowGui(index, makeVisible, add, force);
}

// ProcessEvent runs the handlers before it returns. An exception from one is logged under source
// and goes no further, so that the caller can finish its activation.
void ReportCtrl::sendListEvent(wxEventType type, int index, wxEvtHandler* handler, const char* source)
{
    wxListEvent event(type, GetId());
    event.SetEventObject(this);
    event.SetIndex(index);
    try {
        handler->ProcessEvent(event);
    } catch (...) {
        logMessage(source, "Error: Exception");
    }
}

// Does the activation itself. It runs with the lock held and on the GUI thread, since listeners
// and window events are called from here.
void ReportCtrl::setActiveRowGui(int index, bool makeVisible, bool add, bool force)
{
    // Discards a worker's request that is still waiting, as this one is newer. The mark for no
    // request cannot be -1, because -1 is itself a request to deactivate.
    m_pendingRow = -1000;
    if (index < 0 && !m_toggleActiveRow) {
        m_activeCol = -1;
        // Deactivating is silent unless forced; then listeners receive the negative index in the
        // same order of signals as for a real row.
        if (force) {
            sigRowChanging.emit(index);
            m_model.setActiveRowValue(-1);
            sigRowChanged.emit(index);
            sendListEvent(wxEVT_LIST_ITEM_SELECTED, index, GetEventHandler(), "ReportCtrl::setActiveRow");
        }
        m_model.setActiveRowValue(-1);
        repaint();
        return;
    }
    // An index past the end means the last row: in a grid of 10 rows, 25 becomes 9.
    if (index >= m_model.getRowCount())
        index = m_model.getRowCount() - 1;
    if (!m_allowMultiHighlight) {
        // Activating the active row again does nothing at all, not even scroll to it, unless force
        // is set.
        if (index == m_model.activeRow() && !force)
            return;
        bool allow = true;
        // Each listener gets allow by reference and can set it to false, which leaves the old row
        // active and sends no further signal.
        sigRowChangeAllow.emit(allow);
        if (!allow)
            return;
        // Listeners of sigRowChanging still find the old row active in the model, those of
        // sigRowChanged the new one. Swapping these lines would break that.
        sigRowChanging.emit(index);
        m_model.setActiveRowValue(index);
        sigRowChanged.emit(index);
    } else {
        // With several active rows the model changes first, so here both signals already see the
        // new set.
        m_model.applyMultiActivation(index, add, m_rangeMode);
        sigRowChanging.emit(index);
        sigRowChanged.emit(index);
    }
    sendListEvent(wxEVT_LIST_ITEM_SELECTED, index, GetEventHandler(), "ReportCtrl::setActiveRow");
    if (makeVisible)
        makeRowVisible(index);
}

// Extends the selection from the active row, which is not activated again, to the given one. From
// 3 to 6 with row 5 hidden it activates 4 and 6; from 6 to 3 it activates 5, 4 and 3; when both
// are the same it activates nothing.
void ReportCtrl::addRange(int to, bool makeVisible)
{
    Lock lock(m_lock);
    // Read once before the loop, because the activations below may move the active row.
    int from = m_model.activeRow();
    int dir = to >= from ? 1 : -1;
    // Tells applyMultiActivation that the rows come from a range and not from single picks; it
    // must be off again before the next ordinary activation.
    m_rangeMode = true;
    // Hidden rows are passed over: a range picks only what the user sees.
    for (int r = m_model.nextShown(from, dir); r >= 0 && (dir > 0 ? r <= to : r >= to); r = m_model.nextShown(r, dir))
        setActiveRowGui(r, false, true, false);
    m_rangeMode = false;
    if (makeVisible)
        makeRowVisible(to);
}

void ReportCtrl::setActiveRowID(int id, bool makeVisible, bool add, bool force)
{
    Lock lock(m_lock);
    int index = m_model.findRow(id);
    if (index >= 0)
        setActiveRow(index, makeVisible, add, force);
}

int ReportCtrl::getActiveRow()
{
    Lock lock(m_lock);
    return m_model.activeRow();
}

int ReportCtrl::getActiveRowID()
{
    Lock lock(m_lock);
    return m_model.getRowID(m_model.activeRow());
}

Array<int> ReportCtrl::getActiveRows()
{
    Lock lock(m_lock);
    Array<int> rows;
    if (m_allowMultiHighlight)
        for (int r : m_model.activeRows())
            rows.append(r);
    return rows;
}

bool ReportCtrl::isRowActive(int index)
{
    Lock lock(m_lock);
    return m_model.isRowActive(index);
}

int ReportCtrl::getActiveCol()
{
    Lock lock(m_lock);
    return m_activeCol;
}

void ReportCtrl::setActiveCol(int col)
{
    Lock lock(m_lock);
    // -1 stands for no column and is the lower limit: with 5 columns, 9 becomes 4 and -7 becomes
    // -1. Without columns both limits are -1, so the range stays valid.
    m_activeCol = std::clamp(col, -1, m_model.getColumnCount() - 1);
}

// ---------------------------------------------------------------------------
// Bookmarks, colours, summary
// ---------------------------------------------------------------------------

void ReportCtrl::bookmarkRow(int index)
{
    {
        // The lock covers only the change in the model and is given back before the listeners are
        // called. If the model refuses the row, no signal follows.
        Lock lock(m_lock);
        if (!m_model.toggleBookmark(index))
            return;
    }
    sigRowBookmarked.emit(index);
    makeRowVisible(index);
    repaint();
}

Array<int> ReportCtrl::getBookmarkedRows()
{
    Lock lock(m_lock);
    Array<int> rows;
    for (int r : m_model.getBookmarkedRows())
        rows.append(r);
    return rows;
}

void ReportCtrl::setRowColor(int index, const wxColour& colour)
{
    Lock lock(m_lock);
    m_model.setRowColour(index, packColour(colour));
}

void ReportCtrl::setRowIDColor(int id, const wxColour& colour)
{
    Lock lock(m_lock);
    m_model.setRowColour(m_model.findRow(id), packColour(colour));
}

// Names the row by its id, where setRowColor takes a position.
void ReportCtrl::setColRowBackground(int col, int rowId, const wxColour& colour)
{
    Lock lock(m_lock);
    m_model.setCellColour(col, rowId, packColour(colour));
}

void ReportCtrl::removeColRowBackground(int col, int rowId)
{
    Lock lock(m_lock);
    m_model.removeCellColour(col, rowId);
}

void ReportCtrl::setSummary(bool show)
{
    Lock lock(m_lock);
    m_summaryShown = show;
    // The sizer and the summary window are changed on the GUI thread only; a worker just notes
    // that the change is still to be made.
    if (onGuiThread()) {
        m_sizer->Show(m_summary, show);
        m_summaryPending = false;
        Layout();
    } else {
        m_summaryPending = true;
    }
    // Makes one empty text for each column the first time the summary is shown, and keeps existing
    // texts when it is shown again. So the columns must come first, then setSummary, then
    // setDataSummary.
    if (show && m_model.summaryTexts.empty())
        m_model.summaryTexts.assign(m_model.getColumnCount(), wxString());
    recalcSize();
}

void ReportCtrl::setDataSummary(int col, const wxString& text)
{
    Lock lock(m_lock);
    // Until the summary has been shown there are no places for texts, and a text given earlier is
    // dropped.
    if (col >= 0 && static_cast<size_t>(col) < m_model.summaryTexts.size())
        m_model.summaryTexts[col] = text;
}

// ---------------------------------------------------------------------------
// Sorting
// ---------------------------------------------------------------------------

bool ReportCtrl::sortable(int col)
{
    // Callers hold the lock, since three facts of the model are read together.
    return m_model.validColumn(col) && m_model.getRowCount() > 0 && m_model.column(col).sortType != SORT_TYPE_NONE;
}

bool ReportCtrl::clickDirection(int col)
{
    // A column that is not yet a sort key starts descending (false); each further click turns its
    // direction round, so the second click gives ascending.
    const int key = m_model.sortKeyIndex(col);
    return key >= 0 ? !m_model.sortDirections()[key] : false;
}

// Ids are collected because a sort changes positions: they let activateAgain find the same rows in
// their new places. In single mode the result has at most one id.
std::vector<int> ReportCtrl::activeIds()
{
    std::vector<int> ids;
    if (m_allowMultiHighlight) {
        for (int r : m_model.activeRows())
            ids.push_back(m_model.getRowID(r));
    } else if (m_model.validRow(m_model.activeRow())) {
        ids.push_back(m_model.getRowID(m_model.activeRow()));
    }
    return ids;
}

void ReportCtrl::activateAgain(const std::vector<int>& ids)
{
    if (ids.empty())
        return;
    // The same rows become active again, through the usual signals.
    m_model.clearActiveRows();
    // Without this, a row that kept its position would count as already active in setActiveRowGui,
    // and its listeners would not be told.
    m_model.setActiveRowValue(-1);
    bool first = true;
    for (int id : ids) {
        int index = m_model.findRow(id);
        // An id whose row is no longer there is passed over. The first row found replaces the
        // selection and the later ones are added to it, so first changes only after a success.
        if (index < 0)
            continue;
        setActiveRow(index, false, !first, false);
        first = false;
    }
}

void ReportCtrl::sort(int col, bool ascending, bool add)
{
    Lock lock(m_lock);
    if (!sortable(col))
        return;
    // Must be taken before sortRows, while the active positions still belong to the rows the user
    // picked.
    const std::vector<int> ids = activeIds();
    m_model.setSortKey(col, ascending, add);
    m_model.sortRows();
    activateAgain(ids);
    m_model.sortColumn = col;
    m_model.sortAscending = ascending;
    repaint();
}

void ReportCtrl::sort(int col, bool add)
{
    Lock lock(m_lock);
    if (!m_model.validColumn(col) || m_model.getRowCount() == 0)
        return;
    sort(col, clickDirection(col), add);
}

void ReportCtrl::sort()
{
    Lock lock(m_lock);
    // Repeats the last sort, for instance after new rows have come in, or sorts the first column
    // ascending if there was none. With more than one sort key it passes add, so that the other
    // keys are kept.
    if (m_model.sortColumn == -1)
        sort(0, true, false);
    else
        sort(m_model.sortColumn, m_model.sortAscending, m_model.sortColumns().size() > 1);
}

void ReportCtrl::clickSort(int col, bool add)
{
    // Checked before m_lock is touched: the sort thread may hold that lock for long, and the GUI
    // thread would stand still. The click is only queued, for the running thread or for
    // finishClickSorts.
    if (m_clickSortRunning) {
        std::lock_guard<std::mutex> requests(m_clickSortLock);
        m_clickSorts.push_back(ClickSortRequest{col, add});
        return;
    }
    {
        Lock lock(m_lock);
        if (isPopulating())
            return;
        if (m_model.getRowCount() >= backgroundSortRows) {
            {
                std::lock_guard<std::mutex> requests(m_clickSortLock);
                // The request has to be in the queue before the thread starts, since a thread that
                // finds the queue empty ends at once.
                m_clickSorts.push_back(ClickSortRequest{col, add});
            }
            if (startClickSorts())
                return;
            // No thread came up, so the request is taken back; left in the queue, it would be
            // carried out a second time by a later click sort.
            std::lock_guard<std::mutex> requests(m_clickSortLock);
            m_clickSorts.clear();
        }
        // A small grid, or no thread to be had: sorted here.
        sort(col, add);
    }
    fitTitles();
    repaint();
}

bool ReportCtrl::startClickSorts()
{
    // A thread that has ended still has to be joined: assigning a new one to a joinable
    // std::thread ends the program.
    if (m_clickSorter.joinable())
        m_clickSorter.join();
    try {
        m_clickSorter = std::thread([this] { runClickSorts(); });
    } catch (const std::system_error& e) {
        logMessage("ReportCtrl (Error)", wxString("No thread to sort on: ") + e.what());
        m_clickSortRunning = false;
        return false;
    }
    // Setting this after the start is early enough, because finishClickSorts, which clears it, is
    // a posted call and cannot run before the present one returns.
    m_clickSortRunning = true;
    return true;
}

// The body of the sort thread. It takes one request at a time and changes only the model; active
// rows, layout and windows are left to finishClickSorts on the GUI thread.
void ReportCtrl::runClickSorts()
{
    for (;;) {
        ClickSortRequest request;
        {
            // This mutex is given back before m_lock is taken, so that the GUI thread can queue
            // another click while a sort is running.
            std::lock_guard<std::mutex> requests(m_clickSortLock);
            if (m_clickSortStop || m_clickSorts.empty())
                break;
            request = m_clickSorts.front();
            m_clickSorts.pop_front();
        }
        // Held for a single request and released between two, which gives other threads a chance
        // to reach the grid.
        Lock lock(m_lock);
        // A load that began since the click has rows of its own by now.
        if (m_clickSortStop || isPopulating() || !sortable(request.col))
            continue;
        if (g_clickSortHook)
            g_clickSortHook();
        // The direction is worked out now and not at the click, so two quick clicks on a fresh
        // title sort descending and then ascending, as two slow ones would.
        const bool ascending = clickDirection(request.col);
        m_model.setSortKey(request.col, ascending, request.add);
        m_model.sortRows(&m_clickSortStop);
        m_model.sortColumn = request.col;
        m_model.sortAscending = ascending;
    }
    // A raised stop flag means the destructor is waiting in its join, so there is no grid left to
    // finish for.
    if (!m_clickSortStop)
        CallAfter([this] { finishClickSorts(); });
}

void ReportCtrl::finishClickSorts()
{
    // The wait is short, because posting this call is the last thing the thread does.
    if (m_clickSorter.joinable())
        m_clickSorter.join();
    bool more = false;
    {
        std::lock_guard<std::mutex> requests(m_clickSortLock);
        more = !m_clickSorts.empty();
    }
    // Titles clicked after the thread last looked.
    if (more && startClickSorts())
        return;
    // Has to be false before the held events are replayed below; otherwise holdInput would store
    // them again instead of letting them act.
    m_clickSortRunning = false;
    std::vector<std::unique_ptr<wxEvent>> held;
    held.swap(m_heldInput);
    {
        Lock lock(m_lock);
        if (more) {
            // No thread to be had for them: sorted here.
            std::deque<ClickSortRequest> left;
            {
                std::lock_guard<std::mutex> requests(m_clickSortLock);
                // The requests are moved out so that the small mutex is not held during the sorts,
                // which call listeners.
                left.swap(m_clickSorts);
            }
            for (const ClickSortRequest& r : left)
                if (!isPopulating())
                    sort(r.col, r.add);
        }
        // The rows moved while the active ones kept their places in the
        // model: their listeners hear of the new places now.
        activateAgain(activeIds());
        if (m_recalculatorRan) {
            // It ran while the sort held the grid and left its work here.
            if (m_recalculator == m_recalculatorRan)
                m_recalculator = nullptr;
            m_recalculatorRan = nullptr;
        }
        if (m_recalcAfterClickSort) {
            m_recalcAfterClickSort = false;
            recalcSize();
        }
        // The scroll bars may have moved on their own while the grid did not.
        for (auto& bar : m_bars)
            bar[0] = bar[1] = bar[2] = -1;
        updateScrollbars();
    }
    fitTitles();
    repaint();
    // Replayed in the order of arrival, and only now that the lock is free and the layout is up to
    // date, so that keys and scrolling act on the sorted rows.
    for (const std::unique_ptr<wxEvent>& event : held) {
        const wxEventType type = event->GetEventType();
        if (type == wxEVT_MOUSEWHEEL)
            onMouseWheel(static_cast<wxMouseEvent&>(*event));
        else if (type == wxEVT_CHAR)
            onKeyDown(static_cast<wxKeyEvent&>(*event));
        else if (auto* scroll = dynamic_cast<wxScrollWinEvent*>(event.get()))
            OnScroll(*scroll);
    }
}

void ReportCtrl::setClickSortHookForTests(std::function<void()> hook)
{
    g_clickSortHook = std::move(hook);
}

void ReportCtrl::setRowCountHookForTests(std::function<void()> hook)
{
    g_rowCountHook = std::move(hook);
}

// Returns false only on the GUI thread, when a click sort has the grid at that moment; the caller
// must then leave the grid alone and try later. Between two sorts the attempt can succeed. The
// lock must be passed in unlocked.
bool ReportCtrl::lockUnlessSorting(std::unique_lock<ReportCtrlLock>& lock)
{
    if (wxThread::IsMain() && m_clickSortRunning)
        return lock.try_lock();
    lock.lock();
    return true;
}

// True means the event has been taken over and the handler must not act on it. Outside a click
// sort nothing is held.
bool ReportCtrl::holdInput(const wxEvent& event)
{
    if (!m_clickSortRunning)
        return false;
    // A drag of a scroll bar's thumb ends where it was let go.
    const wxEventType type = event.GetEventType();
    // A new thumb position replaces the one just before it, so a drag of 50 steps leaves a single
    // event. An event of another kind in between keeps both, which preserves the order.
    if (!m_heldInput.empty() && m_heldInput.back()->GetEventType() == type && type == wxEVT_SCROLLWIN_THUMBTRACK)
        m_heldInput.pop_back();
    // A copy is stored because the event itself does not outlive its handler. Once the limit is
    // reached, further input is dropped but still reported as taken.
    if (m_heldInput.size() < maxHeldInput)
        m_heldInput.emplace_back(event.Clone());
    return true;
}

void ReportCtrl::getSort(int& col, bool& ascending)
{
    Lock lock(m_lock);
    col = m_model.sortColumn;
    ascending = m_model.sortAscending;
}

void ReportCtrl::resetSort()
{
    Lock lock(m_lock);
    // Forgets only which sort to repeat: the rows stay in their order, and the next sort() without
    // arguments starts with the first column ascending.
    m_model.sortColumn = -1;
    m_model.sortAscending = true;
}

// ---------------------------------------------------------------------------
// Whole grid
// ---------------------------------------------------------------------------

void ReportCtrl::clear()
{
    Lock lock(m_lock);
    // Rows go, columns stay; reset is the one that also drops the columns.
    m_model.clearRows();
    ReportLayout& l = m_model.layout;
    l.rowHeight = l.totalHeight = l.hPos = l.vPos = 0;
    // Written straight into the model, so listeners get no row signals when the grid is emptied.
    m_model.setActiveRowValue(-1);
    m_summaryShown = false;
    // The summary window is not touched here, as the caller may be a worker; hiding it is left
    // pending.
    m_summaryPending = true;
    m_header->forgetPress();
    l.hOffset = l.vOffset = 0;
    applyOffsets();
    recalcSize();
    repaint();
}

void ReportCtrl::reset()
{
    Lock lock(m_lock);
    clear();
    // A fresh layout also forgets the header height, which addColumn only ever raises, so the next
    // titles start from the default again.
    m_model.layout = ReportLayout();
    m_model.applyMultiActivation(0, false, false);
    m_model.dropColumns();
    m_summaryShown = false;
    recalcSize();
}

void ReportCtrl::copy(ReportCtrl* source)
{
    // Copying a grid onto itself has to be refused, because the reset below would empty the source
    // before it is read.
    if (!source || source == this)
        return;
    Lock lock(m_lock);
    reset();
    Lock other(source->m_lock);
    m_name = source->m_name;
    m_model.copyFrom(source->m_model);
    m_model.layout = source->m_model.layout;
    m_allowRowHighlight = source->m_allowRowHighlight;
    m_drawGridLines = source->m_drawGridLines;
    m_toggleActiveRow = source->m_toggleActiveRow;
    setEmptyText(source->getEmptyText());
    m_model.sortColumn = source->m_model.sortColumn;
    setSummary(source->m_summaryShown);
    // The copy takes neither multiple selection nor bookmarking from its source. It starts with
    // its first row active, or none if highlighting is off, and sends no signals about it.
    m_allowMultiHighlight = false;
    m_allowRowBookmark = false;
    m_model.clearActiveRows();
    m_model.setActiveRowValue(m_allowRowHighlight ? 0 : -1);
    recalcSize();
    repaint();
}

bool ReportCtrl::exportReport(const wxString& path, wxString* error)
{
    // Held while the file is written, so that the export shows a single state of the grid even if
    // a worker is filling it.
    Lock lock(m_lock);
    wxString reason;
    bool ok = m_model.exportCsv(path, reason);
    if (!ok)
        logMessage("ReportCtrl (Error)", reason);
    // The pointer may be null; otherwise it receives the reason whether or not the export
    // succeeded.
    if (error)
        *error = reason;
    return ok;
}

// ---------------------------------------------------------------------------
// Measuring
// ---------------------------------------------------------------------------

wxString ReportCtrl::removeFmt(const wxString& text)
{
    return DisplayMarkup::removeFmt(text);
}

void ReportCtrl::getTextExtent(const wxString& text, int& width, int& height)
{
    width = height = 0;
    wxString measured;
    // An image counts as 16 by 16 whatever follows the tag. After {IGNORE} the 8 characters of the
    // tag are cut and the rest is measured as it stands, while other markup is removed first.
    if (text.StartsWith("{IMG:")) {
        width = height = 16;
        return;
    }
    if (text.StartsWith("{IGNORE}"))
        measured = text.Mid(8);
    else if (text.StartsWith("{"))
        measured = removeFmt(text);
    else
        measured = text;
    // The font is copied out under the lock, so that this method does not itself hold it while
    // measuring. Without a usable font the result stays 0 by 0.
    wxFont font;
    {
        Lock lock(m_lock);
        font = m_font;
    }
    if (!font.IsOk())
        return;
    // Lines are measured one by one from the font cache, which needs no
    // window and may be asked from any thread.
    size_t start = 0;
    // The width is that of the widest line, the height the sum of the lines. For "ab\ncd" start
    // runs 0, 3, 6 and stops beyond the length of 5. Empty lines are not measured, so "a\n\nb" is
    // two lines high, not three.
    while (start <= measured.length()) {
        size_t end = measured.find('\n', start);
        if (end == wxString::npos)
            end = measured.length();
        if (end > start) {
            int w = 0, h = 0;
            FontManager::inst()->getTextExtent(font, measured.substr(start, end - start), &w, &h);
            width = std::max(width, w);
            height += h;
        }
        start = end + 1;
    }
}

// ---------------------------------------------------------------------------
// Hand-off of worker requests
// ---------------------------------------------------------------------------

ReportCtrlRecalculator::ReportCtrlRecalculator(ReportCtrl* grid) : GuiThreadExecutor(true), m_grid(grid) {}

ReportCtrlRecalculator::~ReportCtrlRecalculator()
{
    // Deleted unrun (the queue went away): the grid may queue a new one.
    if (ReportCtrl* grid = m_grid) {
        Lock lock(grid->m_lock);
        // The grid may have let go of this object or queued another one since; only its current
        // entry may be cleared.
        if (grid->m_recalculator == this) {
            grid->m_recalculator = nullptr;
            grid->m_recalcQueued = false;
        }
    }
}

void ReportCtrlRecalculator::execute()
{
    ReportCtrl* grid = m_grid;
    if (!grid)
        return;
    // Created without locking, because lockUnlessSorting decides between waiting and a single
    // attempt.
    std::unique_lock<ReportCtrlLock> lock(grid->m_lock, std::defer_lock);
    if (!grid->lockUnlessSorting(lock)) {
        // A click sort holds the grid: its end lays the grid out. Until then
        // the grid's pointer to this recalculator (deleted after this run)
        // stands for a queued one, so that no other is queued meanwhile.
        grid->m_recalculatorRan = this;
        grid->m_recalcAfterClickSort = true;
        // Keeps the destructor from asking for the grid's lock, which would make the GUI thread
        // wait for the sort after all.
        m_grid = nullptr;
        return;
    }
    // Both links are cut before the layout, so that the destructor has nothing to undo and a later
    // request can queue a new recalculator.
    m_grid = nullptr;
    grid->m_recalculator = nullptr;
    grid->recalcSize();
}

bool ReportCtrl::recalculationQueued()
{
    Lock lock(m_lock);
    return m_recalcQueued;
}

// Reading also clears the mark, so a pending scroll is handed to one caller only, and
// applyPendingScroll then finds nothing to do.
bool ReportCtrl::takeScrollPending()
{
    Lock lock(m_lock);
    bool pending = m_scrollPending;
    m_scrollPending = false;
    return pending;
}

void ReportCtrl::applyPendingScroll()
{
    Lock lock(m_lock);
    if (!m_scrollPending)
        return;
    m_scrollPending = false;
    ReportLayout& l = m_model.layout;
    l.scroll(0, 0, l.hPos, l.vPos);
    // The child windows get the new offsets before the scroll bars are updated and the repaint is
    // asked for, so that all of them show the same position.
    applyOffsets();
    updateScrollbars();
    m_body->Refresh(false);
    m_summary->Refresh(false);
}
