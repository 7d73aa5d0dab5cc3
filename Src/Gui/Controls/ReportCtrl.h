// The program's grid: an owner-drawn table of text rows with a header, a
// scrolled body and an optional summary row. The data lives in a
// ReportModel; this window guards it with one re-entrant lock, draws it, turns
// mouse and keys into its operations, and carries what worker threads ask for
// (layout, activation, summary, scrolling, repaints) to the GUI thread.
//
// Every data operation locks and may be called from a worker thread (the
// report filler fills grids on pooled threads). Rows are kept by an id the
// owner chooses and reached by id or by their current index, which sorting
// changes.
#pragma once

#include "Controls/ReportModel.h"
#include "Foundation/Array.h"
#include "Foundation/Signal.h"
#include "Foundation/ThreadPool.h"

#include <wx/font.h>
#include <wx/panel.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class ReportCtrl;
class ReportCtrlHeaderWindow;
class ReportCtrlScrollWindow;
class ReportCtrlSummaryWindow;
class wxBoxSizer;
class wxEvent;

// The grid's lock: a re-entrant mutex that also counts the times it is taken
// by anything but a paint of the grid's windows. Everything a paint draws
// from is read or changed under it, so a window whose last picture was drawn
// at the same count (and has not been refreshed since) shows that picture
// again instead of drawing it anew.
class ReportCtrlLock
{
public:
    void lock()
    {
        m_mutex.lock();
        count();
    }
    bool try_lock()
    {
        if (!m_mutex.try_lock())
            return false;
        count();
        return true;
    }
    void unlock() { m_mutex.unlock(); }
    // Times taken outside paints so far.
    uint64_t takenCount() const { return m_taken.load(std::memory_order_acquire); }

    // While one lives on a thread, that thread's takings are a paint's and
    // are not counted.
    class PaintScope
    {
    public:
        PaintScope() { ++t_paintDepth; }
        ~PaintScope() { --t_paintDepth; }
        PaintScope(const PaintScope&) = delete;
        PaintScope& operator=(const PaintScope&) = delete;
    };

private:
    void count()
    {
        if (t_paintDepth == 0)
            m_taken.fetch_add(1, std::memory_order_acq_rel);
    }

    static thread_local int t_paintDepth;
    std::recursive_mutex m_mutex;
    std::atomic<uint64_t> m_taken{0};
};

// Carries a relayout asked for on a worker thread to the GUI thread; at most
// one per grid is queued at a time.
class ReportCtrlRecalculator : public GuiThreadExecutor
{
public:
    explicit ReportCtrlRecalculator(ReportCtrl* grid);
    ~ReportCtrlRecalculator() override;
    void execute() override;

private:
    friend class ReportCtrl;
    ReportCtrl* m_grid;
};

class ReportCtrl : public wxPanel
{
public:
    ReportCtrl(wxWindow* parent, wxString name, int id);
    ~ReportCtrl() override;

    // Gives the focus to the grid panel itself.
    void SetFocus() override;
    // Also tells the three windows to draw anew at their next paint.
    void Refresh(bool eraseBackground = true, const wxRect* rect = nullptr) override;
    // Scrolls by dx and dy scroll units.
    void ScrollWindow(int dx, int dy, const wxRect* rect = nullptr) override;

    // ---- Options (all off after construction, grid lines on) ---------------
    void allowRowHighlight(bool allow);
    bool allowRowHighlight();
    void allowMultiHighlight(bool allow);
    void allowCellSelect(bool allow);
    bool allowCellSelect();
    void allowRowBookmark(bool allow);
    void drawGridLines(bool draw);
    // With it on, clicking the active row clears it.
    void toggleActiveRow(bool toggle);
    // While populating, the body shows only the empty text and ignores clicks.
    void setPopulating(bool populating);
    bool isPopulating();
    void setEmptyText(const wxString& text);
    wxString getEmptyText();
    wxString getSid();

    // ---- Columns (only while the grid has no rows) ---------------------------
    // A backslash-n pair in the name makes a line break; width -1 takes the
    // title's width plus 10.
    void addColumn(wxString name, wxString toolTip, int width, sort_type_e sortType, align_type_e cellAlign,
                   align_type_e headerAlign);
    int getColumnCount();
    wxString getColumnName(int col);
    int getColumnWidth(int col);
    void setColumnWidth(int col, int width);
    // A column that fits grows to its title and its widest text each time
    // fitColumns runs (GUI thread, once the rows are in; it measures the few
    // texts the model kept as the widest while the cells were written, as
    // the cells draw them); never narrower than it was, and no wider than
    // widest (maxFitWidth unless a list of long texts, such as a connection's
    // description, gives more).
    void setColumnFits(int col, bool fits);
    bool getColumnFits(int col);
    void fitColumns(int widest = maxFitWidth);
    // The same for the titles alone (a column that fits grows to hold its
    // title, and, sorted by, the sort mark beside it). GUI thread; elsewhere
    // it does nothing (the next fit on the GUI thread covers the titles).
    void fitTitles();
    static constexpr int maxFitWidth = 400;
    // The width that shows every column side by side: the columns, the body's
    // vertical scroll bar and the grid's border.
    int columnsWidth();
    void setSortType(int col, sort_type_e sortType);

    // ---- Rows -----------------------------------------------------------------
    int addRow(int id);
    // Replaces all rows by n empty rows with the ids 0 .. n-1.
    void setRowCount(int n);
    // Keeps the first n rows.
    void resetRowCount(int n);
    void removeRow(int id);
    void removeRowIndex(int index);
    int getRowCount();
    int getRowID(int index);
    // Acts on the last row with the id.
    void showRowID(int id, bool show);
    bool isShownRowID(int id);

    // ---- Cells (the first row with an id) ---------------------------------------
    // An empty sort text means the display text. The shorter forms leave the
    // sort text and the tool tip empty without making empty strings for
    // them at every call (a fill makes millions of calls).
    void setData(int id, int col, const wxString& display);
    void setData(int id, int col, const wxString& display, const wxString& sort);
    void setData(int id, int col, const wxString& display, const wxString& sort, const wxString& toolTip);
    void setDataIndex(int index, int col, const wxString& display);
    void setDataIndex(int index, int col, const wxString& display, const wxString& sort);
    void setDataIndex(int index, int col, const wxString& display, const wxString& sort, const wxString& toolTip);
    wxString getData(int id, int col);
    wxString getDataIndex(int index, int col);
    wxString getSortDataIndex(int index, int col);

    // ---- Active rows and cell -----------------------------------------------------
    void setActiveRow(int index, bool makeVisible = true, bool add = false, bool force = false);
    void setActiveRowID(int id, bool makeVisible = true, bool add = false, bool force = false);
    int getActiveRow();
    int getActiveRowID();
    // Empty unless multiple highlight is on.
    Array<int> getActiveRows();
    bool isRowActive(int index);
    int getActiveCol();
    void setActiveCol(int col);

    // ---- Bookmarks and colours --------------------------------------------------------
    void bookmarkRow(int index);
    Array<int> getBookmarkedRows();
    void setRowColor(int index, const wxColour& colour);
    void setRowIDColor(int id, const wxColour& colour);
    // Cell colours are kept by row id: they survive sorting and clearing.
    void setColRowBackground(int col, int rowId, const wxColour& colour);
    void removeColRowBackground(int col, int rowId);

    // ---- Summary row ---------------------------------------------------------------------
    void setSummary(bool show);
    void setDataSummary(int col, const wxString& text);

    // ---- Sorting -----------------------------------------------------------------------------
    void sort(int col, bool ascending, bool add);
    // A new key starts descending; a key clicked again changes direction.
    void sort(int col, bool add);
    // Applies the current sort again (column 0 ascending when there is none).
    void sort();
    void getSort(int& col, bool& ascending);
    void resetSort();

    // What a click on a column's title does (add: Control held): sort(col,
    // add), then the titles fitted to their sort marks and the grid
    // repainted. A grid of backgroundSortRows rows or more is sorted on a
    // thread of the grid's own, so that the GUI thread goes on meanwhile:
    // the windows show their last pictures, clicks on rows do nothing,
    // scrolling and keys are applied once the rows are in their new order,
    // and titles clicked meanwhile are sorted after it, in order. A click
    // while the grid is populating does nothing (its rows are not shown yet,
    // and the fill writes them by index). GUI thread.
    void clickSort(int col, bool add);
    static constexpr int backgroundSortRows = 20000;
    // True from a click whose sort runs on the grid's thread until the rows
    // are shown in their new order (GUI thread).
    bool clickSortRunning() const { return m_clickSortRunning; }
    // Keeps input that finds the grid's lock taken by a click sort for the
    // sort's end (GUI thread): scroll-window events, the wheel and keys.
    // False when no click sort runs: the input is dropped, as during a fill.
    bool holdInput(const wxEvent& event);
    // Takes the grid's lock into lock (which must not hold it), as handlers
    // that would otherwise wait do: on the GUI thread while a click sort
    // runs only when it is free. False when it was not taken.
    bool lockUnlessSorting(std::unique_lock<ReportCtrlLock>& lock);
    // Tests: called on the grid's sort thread, with the grid's lock held,
    // before each click's sort (empty: nothing).
    static void setClickSortHookForTests(std::function<void()> hook);
    // Tests: called on the thread of a setRowCount once its rows are made,
    // before it takes the grid's lock (empty: nothing).
    static void setRowCountHookForTests(std::function<void()> hook);

    // ---- Layout and scrolling -----------------------------------------------------------------
    void recalcSize();
    void size();
    void scroll(int dx, int dy, int setX = -1, int setY = -1);
    void makeRowVisible(int index);

    // ---- Whole grid ------------------------------------------------------------------------------
    // Drops the rows; columns, options, sort, texts and colours stay.
    void clear();
    // Drops rows and columns too.
    void reset();
    // Becomes a copy of the source grid (for showing it enlarged).
    void copy(ReportCtrl* source);
    // Writes the grid as comma-separated UTF-8; false with the reason in
    // error when the file cannot be written.
    bool exportReport(const wxString& path, wxString* error = nullptr);

    // Size of a text in the grid's font (markup removed, lines stacked);
    // measured from the font cache, so any thread may ask.
    void getTextExtent(const wxString& text, int& width, int& height);
    static wxString removeFmt(const wxString& text);

    // ---- Event handlers --------------------------------------------------------------------------
    void onSize(wxSizeEvent& event);
    void onMouseWheel(wxMouseEvent& event);
    void onFocus(wxFocusEvent& event);
    void onKeyDown(wxKeyEvent& event);
    void OnScroll(wxScrollWinEvent& event);

    Signal_1<int> sigRowChanging;
    Signal_1<int> sigRowChanged;
    Signal_1<bool&> sigRowChangeAllow;
    Signal_1<int> sigRowBookmarked;
    Signal_1<int> sigRowDoubleClick;

    // ---- For the child windows, the benchmark and tests ---------------------------------------
    ReportCtrlLock& lock() { return m_lock; }
    // Under lock().
    ReportModel& model() { return m_model; }
    bool rowHighlightOption() const { return m_allowRowHighlight; }
    bool multiHighlightOption() const { return m_allowMultiHighlight; }
    bool cellSelectOption() const { return m_allowCellSelect; }
    bool bookmarkOption() const { return m_allowRowBookmark; }
    bool gridLinesOption() const { return m_drawGridLines; }
    bool toggleOption() const { return m_toggleActiveRow; }
    bool summaryShown() const { return m_summaryShown; }
    bool takeScrollPending();
    // Applies a scroll asked for on a worker thread (the header's paint
    // does, without freezing the grid).
    void applyPendingScroll();
    void setRangeMode(bool on) { m_rangeMode = on; }
    // The populating flag and the empty text, read without the grid's lock.
    void populatingState(bool& populating, wxString& emptyText);
    // Adds the shown rows from the active row's neighbour to row `to` (in
    // walk order) as a Shift range does.
    void addRange(int to, bool makeVisible);
    ReportCtrlHeaderWindow* getHeaderWindow() { return m_header; }
    ReportCtrlScrollWindow* getBodyWindow() { return m_body; }
    ReportCtrlSummaryWindow* getSummaryWindow() { return m_summary; }
    // A repaint of the grid and its windows; from a worker it is posted.
    void repaint();
    // The grid font as held by the font cache (GUI thread).
    wxFont measureFont();
    // Whether a recalculation is waiting on the GUI queue.
    bool recalculationQueued();
    // Sends a list event of the grid to a handler; an exception from a
    // handler is logged under source and goes no further.
    void sendListEvent(wxEventType type, int index, wxEvtHandler* handler, const char* source);

private:
    friend class ReportCtrlRecalculator;

    void recalcSizeGui();
    void setActiveRowGui(int index, bool makeVisible, bool add, bool force);
    // Under the lock: whether sort(col, ...) sorts anything, and the
    // direction a click on col chooses.
    bool sortable(int col);
    bool clickDirection(int col);
    // The ids of the active rows, and their activation again (with the usual
    // signals) after the rows moved.
    std::vector<int> activeIds();
    void activateAgain(const std::vector<int>& ids);
    // The grid's sort thread: started for the queued clicks (false when no
    // thread can be started), it sorts them one by one and then has the GUI
    // thread finish.
    bool startClickSorts();
    void runClickSorts();
    void finishClickSorts();
    void measureRow();
    void refreshFont();
    void applyOffsets();
    void requestScrollbars();
    void updateScrollbars();

    ReportCtrlLock m_lock;
    ReportModel m_model;

    ReportCtrlHeaderWindow* m_header = nullptr;
    ReportCtrlScrollWindow* m_body = nullptr;
    ReportCtrlSummaryWindow* m_summary = nullptr;
    wxBoxSizer* m_sizer = nullptr;
    wxString m_name;

    bool m_allowRowHighlight = false;
    bool m_allowMultiHighlight = false;
    bool m_allowCellSelect = false;
    bool m_allowRowBookmark = false;
    bool m_drawGridLines = true;
    bool m_toggleActiveRow = false;
    bool m_rangeMode = false;
    int m_activeCol = -1;

    int m_pendingRow = -1000;
    bool m_pendingAdd = false;
    bool m_pendingForce = false;
    bool m_summaryShown = false;
    bool m_summaryPending = false;
    bool m_scrollPending = false;

    ReportCtrlRecalculator* m_recalculator = nullptr;
    bool m_recalcQueued = false;
    std::atomic<bool> m_repaintPosted{false};
    bool m_scrollbarsPosted = false;
    int m_bars[2][3] = {{-1, -1, -1}, {-1, -1, -1}}; // as last set: position, thumb, range

    // The populating flag and empty text have a small lock of their own, so
    // that a paint never waits for a fill or a sort.
    std::mutex m_stateLock;
    bool m_populating = false;
    wxString m_emptyText;

    struct ClickSortRequest
    {
        int col;
        bool add;
    };
    std::mutex m_clickSortLock; // guards the queued clicks
    std::deque<ClickSortRequest> m_clickSorts;
    std::thread m_clickSorter;
    std::atomic<bool> m_clickSortStop{false};
    // GUI thread only.
    bool m_clickSortRunning = false;
    bool m_recalcAfterClickSort = false;
    ReportCtrlRecalculator* m_recalculatorRan = nullptr; // ran while a click sort held the grid
    std::vector<std::unique_ptr<wxEvent>> m_heldInput;
    static constexpr size_t maxHeldInput = 256;

    // The font measured from, and the "ROW" extent.
    wxFont m_font;
    wxFont m_fontSeen;
    int m_rowTextWidth = 0;
    int m_rowTextHeight = 0;
};
