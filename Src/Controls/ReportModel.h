// The data of the program's grid (ReportCtrl): columns, rows with their
// cells, sort keys, active and hidden rows, colours, the layout numbers, and
// the export to comma-separated text. The grid window drives it under its
// own lock; the model itself locks nothing and touches no window, so it is
// tested without a display.
//
// Rows are kept in display order as small records; their cells live in a
// slot table (one slot per row, fixed while the row exists) of references to
// their texts, which are UTF-8 in a ReportTextStore. Rows are found by id
// through a hash index, and the shown rows through a rank tree, so what a
// caller asks of a large grid costs about what it touches.
#pragma once

#include "Controls/ReportTextStore.h"
#include "Foundation/BulkMemory.h"

#include <wx/string.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// How a column sorts: 1 and 2 sort alike (numbers or texts is decided from
// the sort texts at every sort); 4 never sorts.
enum sort_type_e
{
    SORT_TYPE_TEXT = 1,
    SORT_TYPE_NUMBER = 2,
    SORT_TYPE_NONE = 4
};

enum align_type_e
{
    ALIGN_LEFT = 1,
    ALIGN_CENTER = 2,
    ALIGN_RIGHT = 3
};

struct col_info
{
    wxString name; // a "\n" pair of the caller is already a line break
    int width = 0; // 0: takes no room, left out of the export
    wxString toolTip;
    sort_type_e sortType = SORT_TYPE_TEXT;
    align_type_e cellAlign = ALIGN_LEFT;
    align_type_e headerAlign = ALIGN_LEFT;
    // Grows to its title and its widest text when the rows are in (a width
    // the user keeps does not).
    bool fitWidth = false;
};

// The grid's layout numbers, in pixels unless said otherwise.
struct ReportLayout
{
    int headerHeight = 0;
    int rowHeight = 0;
    int totalWidth = 0;
    int totalHeight = 0;
    int hPos = 0, vPos = 0;   // scroll positions as stored
    int hUnit = 0, vUnit = 0; // 20 and the row height while overflowing, else 0
    int hPage = 0, vPage = 0; // body width in pixels; whole rows that fit
    int hMax = 0, vMax = 0;
    int hOffset = 0, vOffset = 0; // drawing offsets of the children (negative positions)

    // Units, pages and maxima for a body of w × h pixels.
    void computeScrolling(int bodyWidth, int bodyHeight);
    // Moves by dx and dy units, clamped, and sets the drawing offsets from
    // the clamped positions; setX and setY other than -1 are then stored
    // (unclamped) as the positions.
    void scroll(int dx, int dy, int setX, int setY);
    // Whether a row whose top is rowTop pixels below the content's top lies
    // inside a body of the given height; else direction -1 (above) or 1.
    bool isRowVisible(long long rowTop, int bodyHeight, int* direction) const;
    // The vertical position at which bringing that row into view ends: one
    // row at a time towards it until it is inside, or an edge is reached,
    // then two rows further the same way. Computed without the steps.
    int makeRowVisiblePosition(long long rowTop, int bodyHeight) const;
};

class ReportModel
{
public:
    ReportModel();
    ~ReportModel();
    ReportModel(ReportModel&&) noexcept;
    ReportModel& operator=(ReportModel&&) noexcept;

    // ---- Columns ----------------------------------------------------------
    // Appends the column; false (nothing changed) while the grid has rows.
    bool addColumn(const col_info& column);
    int getColumnCount() const { return static_cast<int>(m_columns.size()); }
    bool validColumn(int col) const { return col >= 0 && col < getColumnCount(); }
    const col_info& column(int col) const { return m_columns[col]; }
    int getColumnWidth(int col) const { return validColumn(col) ? m_columns[col].width : -1; }
    // A column that comes to fit while it has rows has its widest texts
    // looked for in them.
    void setColumnFitWidth(int col, bool fits);
    // Adjusts the total width; false out of range.
    bool setColumnWidth(int col, int width);
    void setSortType(int col, sort_type_e type);
    void dropColumns();

    // ---- Rows -------------------------------------------------------------
    // Appends a row with empty cells; returns its index.
    int addRow(int id);
    // Replaces every row by n rows with the ids 0 .. n-1.
    void setRowCount(int n);
    // The rows of such a grid, made apart from any model: a large grid's
    // rows take tens of megabytes, which a caller can take and fill before
    // it takes its lock.
    class FreshRows;
    static FreshRows makeRows(int n, int columns);
    // Replaces every row by the fresh ones (made again here if they were made
    // for another column count). The memory of the rows replaced is left in
    // `fresh`, to be freed where the caller chooses.
    void setRowCount(FreshRows& fresh);
    // Keeps the first n rows (n at most the row count).
    void resetRowCount(int n);
    // Removes the row; false when the index is out of range.
    bool removeRowIndex(int index);
    void clearRows();

    int getRowCount() const { return static_cast<int>(m_rows.size()); }
    bool validRow(int index) const { return index >= 0 && index < getRowCount(); }
    int getRowID(int index) const { return validRow(index) ? m_rows[index].id : -1; }
    // Index of the first (last) row in display order with the id, -1 none.
    int findRow(int id) const { return find(id, false); }
    int findLastRow(int id) const { return find(id, true); }

    // ---- Cells ------------------------------------------------------------
    // An empty sort text means the display text.
    void setDataIndex(int index, int col, const wxString& display, const wxString& sort, const wxString& toolTip);
    // Empty texts for a row or column out of range.
    wxString getDataIndex(int index, int col) const;
    wxString getSortDataIndex(int index, int col) const;
    wxString getToolTipIndex(int index, int col) const;

    // ---- Shown rows -------------------------------------------------------
    bool isShown(int index) const { return validRow(index) && (m_rows[index].flags & Shown); }
    // Changes the shown flag; true when it changed.
    bool showRowIndex(int index, bool show);
    int hiddenCount() const { return m_hidden; }
    int shownCount() const { return getRowCount() - m_hidden; }
    // Shown rows before the index (the row's place on screen).
    int shownBefore(int index) const;
    // Index of the k-th shown row (from 0); -1 when there is none.
    int shownRowAt(int k) const;
    // The nearest shown row after (dir 1) or before (dir -1) the index; -1.
    int nextShown(int index, int dir) const;
    int firstShown() const { return nextShown(-1, 1); }
    int lastShown() const { return nextShown(getRowCount(), -1); }
    // The row that a page key activates from the active row: the walk
    // counts a page of shown rows (the active one included) up (dir -1) or
    // down (dir 1), then passes hidden rows. A walk past the first (last)
    // row gives the first (last) shown row. The active row itself when page
    // is 0.
    int pageTarget(int active, int page, int dir) const;
    // The row a page away for a Shift range: page shown rows beyond the
    // active one, or the last shown row that way.
    int pageRangeEnd(int active, int page, int dir) const;

    // ---- Row marks and colours -------------------------------------------
    bool toggleBookmark(int index);
    bool isBookmarked(int index) const { return validRow(index) && (m_rows[index].flags & Bookmarked); }
    std::vector<int> getBookmarkedRows() const;
    void setRowColour(int index, uint32_t rgba);
    // False when the row has no colour of its own.
    bool getRowColour(int index, uint32_t& rgba) const;
    // Cell colours are kept by row id and column: they survive sorting and
    // clearing, and go only when removed.
    void setCellColour(int col, int rowId, uint32_t rgba);
    void removeCellColour(int col, int rowId);
    bool getCellColour(int col, int rowId, uint32_t& rgba) const;

    // ---- Active rows -------------------------------------------------------
    int activeRow() const { return m_activeRow; }
    void setActiveRowValue(int index) { m_activeRow = index; }
    const std::vector<int>& activeRows() const { return m_activeRows; }
    bool isRowActive(int index) const;
    // Multiple highlight: without add, the row becomes the only active one;
    // with add in range mode a missing row is added; with add otherwise the
    // row is toggled, and removing it makes the last remaining entry active.
    void applyMultiActivation(int index, bool add, bool rangeMode);
    void clearActiveRows();

    // ---- Sorting ------------------------------------------------------------
    // Records a sort request: without add the column becomes the only key,
    // with add it is appended or its direction replaced.
    void setSortKey(int col, bool ascending, bool add);
    const std::vector<int>& sortColumns() const { return m_sortColumns; }
    const std::vector<bool>& sortDirections() const { return m_sortDirections; }
    // Position of the column among the keys, -1 when it is not one.
    int sortKeyIndex(int col) const;
    // Orders the rows by the keys. A key is numeric when every row's sort
    // text of its column is a number by isNumericSortText; numbers compare by
    // value, texts by their Unicode lower case. Rows with equal keys keep
    // their order. Large grids are sorted on several threads. A stop that
    // becomes true ends the sort early (between its steps), with the rows
    // in a consistent order that may not be the sorted one.
    void sortRows(const std::atomic<bool>* stop = nullptr);
    static bool isNumericSortText(std::string_view utf8);
    // The value of a numeric sort text, as the program reads numbers.
    static double sortValue(std::string_view utf8);

    int sortColumn = -1;
    bool sortAscending = false;

    // ---- Widest texts -------------------------------------------------------
    // The width in pixels of each character (by its code point) in the
    // grid's font. Once it is given, the widest texts of every column that
    // fits are kept as its cells are written, by the sum of their characters'
    // widths (line by line) and as the cells show them (markup removed, a
    // cell of an image not among them): fitting a column to its texts then
    // measures those few instead of reading back every cell.
    void setCharWidths(std::function<int(uint32_t)> width);
    // The column's kept texts, widest first; at most kWidestKept.
    std::vector<wxString> widestTexts(int col) const;
    static constexpr size_t kWidestKept = 8;

    // ---- Summary ----------------------------------------------------------
    std::vector<wxString> summaryTexts;

    // ---- Export -------------------------------------------------------------
    // Writes the header and every row (hidden ones included) as quoted
    // comma-separated UTF-8 lines ending in CR LF; columns of width 0 are left
    // out, markup is removed and double quotes are doubled. False with the
    // reason when the file cannot be written.
    bool exportCsv(const wxString& path, wxString& error) const;

    // ---- Layout and memory --------------------------------------------------
    ReportLayout layout;
    // Bytes held for the rows and their texts (for the benchmark).
    size_t memoryBytes() const;
    // Deep copy of columns, rows, cells and summary (not the cell colours).
    void copyFrom(const ReportModel& other);

private:
    enum RowFlags : uint32_t
    {
        Shown = 1,
        Bookmarked = 2,
        HasColour = 4,
        Active = 8
    };
    struct Row
    {
        int32_t id;
        uint32_t slot;
        uint32_t colour;
        uint32_t flags;
    };
    // A cell is the reference of its record in the text store: the display
    // text, and the sort text and tool tip when the cell has them.
    struct Cell
    {
        uint32_t display = ReportTextStore::Empty;
    };

    // Open-addressing map from row id to the row's slot, or to Duplicate when
    // several rows share the id (those are then found by walking the rows).
    // Grids made by setRowCount, or by adding rows with the ids 0, 1, 2 ...,
    // map each id to the slot of the same number: such a run of ids is kept
    // as its length alone, and goes into the table only when a row breaks it.
    class IdIndex
    {
    public:
        static constexpr uint32_t Duplicate = 0xFFFFFFFEu;
        void clear();
        // Only the ids 0 .. n-1, each with the slot of its own number.
        void assignRun(uint32_t n);
        void insert(int id, uint32_t slot);
        // The slot, Duplicate, or None.
        uint32_t find(int id) const;
        void set(int id, uint32_t slot);
        void erase(int id);
        size_t bytes() const { return m_entries.size() * sizeof(Entry); }

    private:
        struct Entry
        {
            int32_t key;
            uint32_t value; // None: empty
        };
        bool inRun(int id) const { return id >= 0 && static_cast<uint32_t>(id) < m_run; }
        // Moves the run into the table.
        void spillRun();
        void insertEntry(int id, uint32_t slot);
        // Room for n ids without growing.
        void reserve(size_t n);
        size_t home(int id) const;
        void rehash(size_t size);
        BulkVector<Entry> m_entries;
        size_t m_count = 0;
        int m_shift = 64;
        // Ids 0 .. m_run-1 map to the slots of their numbers; while there is
        // a run the table is empty.
        uint32_t m_run = 0;
    };

    uint32_t newSlot();
    void releaseSlot(uint32_t slot);
    Cell* cells(uint32_t slot) { return &m_cells[static_cast<size_t>(slot) * m_slotWidth]; }
    const Cell* cells(uint32_t slot) const { return &m_cells[static_cast<size_t>(slot) * m_slotWidth]; }
    std::string_view sortView(const Cell& cell) const;
    void indexRemoved(int id);
    int slotIndex(uint32_t slot) const;
    void rebuildRank() const;
    void compactTexts();
    int walkFind(int id, bool last) const;
    int find(int id, bool last) const;
    // The cell, or null for a row or column out of range.
    const Cell* cellAt(int index, int col) const;
    Cell* cellAt(int index, int col) { return const_cast<Cell*>(std::as_const(*this).cellAt(index, col)); }

    // The sum of the characters' widths of a text, its widest line's.
    long estimatedWidth(const wxString& text);
    // Keeps the cell's shown text among its column's widest when it is one.
    void noteWidest(int col, const wxString& display);
    struct Widest
    {
        long width;
        wxString text;
    };
    std::vector<std::vector<Widest>> m_widest; // per column, widest first
    std::function<int(uint32_t)> m_charWidth;
    int m_lowWidths[256] = {};                 // the first 256 code points
    std::unordered_map<uint32_t, int> m_otherWidths;

    std::vector<col_info> m_columns;
    BulkVector<Row> m_rows; // display order
    BulkVector<Cell> m_cells;
    size_t m_slotWidth = 0; // columns per slot, fixed while rows exist
    std::vector<uint32_t> m_freeSlots;
    ReportTextStore m_texts;
    size_t m_liveTextBytes = 0;
    IdIndex m_ids;
    std::unordered_map<uint64_t, uint32_t> m_cellColours;

    // Display index of each slot, rebuilt when rows moved.
    mutable BulkVector<int> m_slotIndex;
    mutable bool m_slotIndexDirty = false;
    // Counts of shown rows (a Fenwick tree over display order), rebuilt when
    // rows moved while some are hidden.
    mutable BulkVector<int> m_rank;
    mutable bool m_rankDirty = true;
    int m_hidden = 0;

    int m_activeRow = -1;
    std::vector<int> m_activeRows;
    std::vector<int> m_sortColumns;
    std::vector<bool> m_sortDirections;
    struct SortScratch;
    std::unique_ptr<SortScratch> m_scratch;
    void releaseSortBuffers();
    // A stable sort of the rows by one column's sort texts; nothing moves
    // when the stop is seen before the rows are placed.
    void sortByColumn(int col, bool ascending, int parts, const std::atomic<bool>* stop);
    // Puts the rows in their new order (from[i] is the old place of the row
    // that goes to place i) on the given number of threads.
    void placeRows(const uint32_t* from, int parts);
    template <class Entry>
    static size_t blockBytes(size_t n);
    template <class Entry>
    static size_t placesOffset(size_t n);
};

class ReportModel::FreshRows
{
    friend class ReportModel;
    BulkVector<Row> m_rows;
    BulkVector<Cell> m_cells;
    size_t m_width = 0;
};

// The text in lower case by Unicode's mapping, whatever the process locale
// (the grid's text sort and the player searches compare this form).
wxString reportLowerCase(const wxString& text);
