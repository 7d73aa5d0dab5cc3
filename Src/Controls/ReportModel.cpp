/*
 * Keeps the rows and cells of a list together with its scroll arithmetic, look-up by id, hidden
 * rows, marks and active rows. A row has a position in m_rows, an id and a slot; the slot picks
 * its stretch of m_cells, whose texts lie in m_texts, so removing a row moves no cells. A look-up
 * goes from the id through IdIndex to the slot, and from there through slotIndex to the position.
 * The slot index and the tree of shown counts are caches behind dirty flags: code that changes
 * m_rows must update them or set the flags. Const look-ups may rebuild them, so they write too.
 */
#include "Controls/ReportModel.h"

#include "Controls/DisplayMarkup.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>

// ---------------------------------------------------------------------------
// Layout
// ---------------------------------------------------------------------------

void ReportLayout::computeScrolling(int bodyWidth, int bodyHeight)
{
    if (bodyWidth < 0)
        bodyWidth = 0;
    if (bodyHeight < 0)
        bodyHeight = 0;
    // Content narrower than the body gets no horizontal scrolling at all; otherwise the page is
    // the body's width and the largest position shows the right edge.
    if (totalWidth < bodyWidth) {
        hUnit = hPage = hMax = 0;
    } else {
        hUnit = 20;
        hPage = bodyWidth;
        hMax = totalWidth - bodyWidth;
    }
    if (totalHeight < bodyHeight) {
        vUnit = vPage = vMax = 0;
    } else {
        vUnit = rowHeight;
        // The vertical page counts whole rows, unlike hPage, which is a width. A row height of
        // zero must not divide.
        vPage = bodyHeight / (rowHeight ? rowHeight : 1);
        // The range is measured from the whole rows of a page so that the last row can come fully
        // into view. With rows of 20, a body of 110 and a height of 1000, vPage is 5 and vMax is
        // 900, not 890.
        vMax = totalHeight - vPage * rowHeight;
        if (vMax < 0)
            vMax = 0;
    }
}

namespace {

// Takes 64 bits so that callers can add and multiply int values without overflow before the result
// is cut to the range.
int clampTo(long long value, int low, int high)
{
    if (value < low)
        return low;
    if (value > high)
        return high;
    return static_cast<int>(value);
}

} // namespace

// Moves by dx and dy units, each kept between 0 and its maximum. The offsets are the negated
// positions, ready to be added to content coordinates. A setX or setY of -1 means that none is
// given.
void ReportLayout::scroll(int dx, int dy, int setX, int setY)
{
    vPos = clampTo(static_cast<long long>(vPos) + static_cast<long long>(dy) * vUnit, 0, vMax);
    hPos = clampTo(static_cast<long long>(hPos) + static_cast<long long>(dx) * hUnit, 0, hMax);
    vOffset = -vPos;
    hOffset = -hPos;
    if (setX != -1)
        hPos = setX;
    if (setY != -1)
        vPos = setY;
}

bool ReportLayout::isRowVisible(long long rowTop, int bodyHeight, int* direction) const
{
    // A body that cannot hold one whole row counts every row as visible; otherwise no position
    // would ever satisfy the caller.
    if (bodyHeight <= 0 || rowHeight <= 0 || bodyHeight < rowHeight)
        return true;
    long long top = vOffset + rowTop;
    if (top >= 0 && top + rowHeight <= bodyHeight)
        return true;
    // The direction is written only for a row that is not fully inside: -1 when its top lies above
    // the body, 1 when it reaches below.
    if (direction)
        *direction = top < 0 ? -1 : 1;
    return false;
}

// Gives the position to scroll to, without changing the layout. A visible row gives the present
// position. Otherwise the position moves in whole units until the row is inside, then two units
// further so that it does not stick to the edge. With rows and units of 20, a body of 100,
// position 0 and vMax 900, a row at 200 needs 120, which is 6 steps, and the result is 160.
int ReportLayout::makeRowVisiblePosition(long long rowTop, int bodyHeight) const
{
    int dir = 0;
    if (isRowVisible(rowTop, bodyHeight, &dir))
        return -vOffset;
    long long p = clampTo(vPos, 0, vMax);
    long long u = vUnit;
    long long q;
    if (u == 0) {
        q = clampTo(p, 0, vMax);
    } else {
        // Steps until the row is inside, or until an edge is reached.
        long long need = dir > 0 ? rowTop + rowHeight - bodyHeight - p : p - rowTop;
        // Rounds up to whole units and takes at least one step, because visibility is judged by
        // vOffset while the distance is counted from vPos.
        long long steps = need <= 0 ? 1 : (need + u - 1) / u;
        long long toEdge = dir > 0 ? vMax - p : p;
        long long edgeSteps = toEdge <= 0 ? 1 : (toEdge + u - 1) / u;
        q = clampTo(p + dir * std::min(steps, edgeSteps) * u, 0, vMax);
    }
    return clampTo(q + 2 * dir * u, 0, vMax);
}

// ---------------------------------------------------------------------------
// Id index
// ---------------------------------------------------------------------------

void ReportModel::IdIndex::clear()
{
    // The table keeps its memory for the next rows.
    if (m_count)
        std::fill(m_entries.begin(), m_entries.end(), Entry{0, ReportTextStore::None});
    // The count equals the number of used entries, so at zero the table is already empty and
    // needed no fill.
    m_count = 0;
    m_run = 0;
}

// Makes the ids 0 to n - 1 known without storing them: inside the run an id is its own slot.
void ReportModel::IdIndex::assignRun(uint32_t n)
{
    clear();
    m_run = n;
}

// Writes the run out as table entries once an id breaks the pattern. Run and table are never in
// use together, so the run is ended first and the table is empty when it is sized. The extra place
// is for the entry that usually follows.
void ReportModel::IdIndex::spillRun()
{
    const uint32_t n = m_run;
    m_run = 0;
    reserve(static_cast<size_t>(n) + 1);
    for (uint32_t id = 0; id < n; ++id)
        insertEntry(static_cast<int>(id), id);
}

// Takes the top bits of the product as the table position, which spreads neighbouring ids. m_shift
// must match the table size: 16 entries need 4 bits, so the shift is 60.
size_t ReportModel::IdIndex::home(int id) const
{
    uint64_t h = static_cast<uint64_t>(static_cast<uint32_t>(id)) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(h >> m_shift);
}

// Finds a power of two that stays at most half full with n entries: 20 ids ask for 40 places and
// get 64. The table never shrinks here.
void ReportModel::IdIndex::reserve(size_t n)
{
    size_t size = 16;
    while (size < n * 2)
        size *= 2;
    if (size > m_entries.size())
        rehash(size);
}

// The size must be a power of two, since the probing wraps with a mask. An empty table takes the
// short way; otherwise the entries move out and are inserted anew, as their home positions depend
// on the size.
void ReportModel::IdIndex::rehash(size_t size)
{
    int bits = 0;
    while ((size_t(1) << bits) < size)
        ++bits;
    if (m_count == 0) {
        // Nothing to move: the table is reset where it is.
        m_entries.assign(size, Entry{0, ReportTextStore::None});
        m_shift = 64 - bits;
        return;
    }
    BulkVector<Entry> old;
    old.swap(m_entries);
    m_entries.assign(size, Entry{0, ReportTextStore::None});
    // The shift has to be set before the entries go back, because insertEntry asks home for their
    // places. The count restarts at zero since insertEntry counts them again.
    m_shift = 64 - bits;
    m_count = 0;
    for (const Entry& e : old)
        if (e.value != ReportTextStore::None)
            insertEntry(e.key, e.value);
}

// Returns the slot, None for an unknown id, or Duplicate when several rows share the id. Probing
// goes on to the next entry until an empty one; the table is at most half full, so there is one to
// stop at.
uint32_t ReportModel::IdIndex::find(int id) const
{
    if (inRun(id))
        return static_cast<uint32_t>(id);
    if (m_count == 0)
        return ReportTextStore::None;
    size_t mask = m_entries.size() - 1;
    for (size_t i = home(id);; i = (i + 1) & mask) {
        const Entry& e = m_entries[i];
        if (e.value == ReportTextStore::None)
            return ReportTextStore::None;
        if (e.key == id)
            return e.value;
    }
}

void ReportModel::IdIndex::insert(int id, uint32_t slot)
{
    // The run grows only while the table is empty and both id and slot are the next number. Rows
    // added as 0, 1, 2 thus cost no entries; any other id spills the run first.
    if (m_count == 0 && static_cast<uint32_t>(id) == m_run && slot == m_run && id >= 0) {
        ++m_run;
        return;
    }
    if (m_run)
        spillRun();
    insertEntry(id, slot);
}

void ReportModel::IdIndex::insertEntry(int id, uint32_t slot)
{
    // Growing before the table is more than half full keeps probe runs short: of 16 places, the
    // ninth entry makes it 32.
    if ((m_count + 1) * 2 > m_entries.size())
        rehash(m_entries.empty() ? 16 : m_entries.size() * 2);
    size_t mask = m_entries.size() - 1;
    for (size_t i = home(id);; i = (i + 1) & mask) {
        Entry& e = m_entries[i];
        if (e.value == ReportTextStore::None) {
            e.key = id;
            e.value = slot;
            ++m_count;
            return;
        }
        if (e.key == id) {
            // A second row with the same id leaves one entry that no longer names a slot. The
            // count stays, as no entry was added.
            e.value = Duplicate;
            return;
        }
    }
}

// Replaces the slot of an id that is already known; an unknown id is not added. In a run only the
// id's own number fits, so any other slot spills the run.
void ReportModel::IdIndex::set(int id, uint32_t slot)
{
    if (inRun(id)) {
        if (slot == static_cast<uint32_t>(id))
            return;
        spillRun();
    }
    if (m_count == 0)
        return;
    size_t mask = m_entries.size() - 1;
    for (size_t i = home(id);; i = (i + 1) & mask) {
        Entry& e = m_entries[i];
        if (e.value == ReportTextStore::None)
            return;
        if (e.key == id) {
            e.value = slot;
            return;
        }
    }
}

// Taking the last id of a run only shortens it, while one from the middle spills the run into the
// table.
void ReportModel::IdIndex::erase(int id)
{
    if (inRun(id)) {
        if (static_cast<uint32_t>(id) + 1 == m_run) {
            --m_run;
            return;
        }
        spillRun();
    }
    if (m_count == 0)
        return;
    size_t mask = m_entries.size() - 1;
    size_t i = home(id);
    for (;; i = (i + 1) & mask) {
        if (m_entries[i].value == ReportTextStore::None)
            return;
        if (m_entries[i].key == id)
            break;
    }
    // Backward shift: later entries of the probe run move into the gap.
    size_t gap = i;
    for (size_t j = (gap + 1) & mask; m_entries[j].value != ReportTextStore::None; j = (j + 1) & mask) {
        size_t h = home(m_entries[j].key);
        // An entry may fill the gap unless its home lies after the gap and up to its own place,
        // going round the end; moved before its home it could not be found. With the gap at 3, an
        // entry at 5 moves if its home is 3 and stays if it is 4. The second form covers j having
        // wrapped past the end of the table.
        bool movable = gap <= j ? (h <= gap || h > j) : (h <= gap && h > j);
        if (movable) {
            m_entries[gap] = m_entries[j];
            gap = j;
        }
    }
    m_entries[gap].value = ReportTextStore::None;
    --m_count;
}

// ---------------------------------------------------------------------------
// Columns
// ---------------------------------------------------------------------------

bool ReportModel::addColumn(const col_info& column)
{
    // Slots have a fixed number of cells while rows exist, so a column can only be added to a list
    // without rows.
    if (!m_rows.empty())
        return false;
    m_columns.push_back(column);
    m_widest.resize(m_columns.size());
    layout.totalWidth += column.width;
    return true;
}

void ReportModel::setColumnFitWidth(int col, bool fits)
{
    if (!validColumn(col) || m_columns[col].fitWidth == fits)
        return;
    m_columns[col].fitWidth = fits;
    // The list starts empty when the fitting is switched on and is filled from the texts already
    // in the column, since they were not noted while it was off.
    m_widest[col].clear();
    if (fits)
        for (int r = 0; r < getRowCount(); ++r)
            noteWidest(col, getDataIndex(r, col));
}

// ---------------------------------------------------------------------------
// Widest texts
// ---------------------------------------------------------------------------

void ReportModel::setCharWidths(std::function<int(uint32_t)> width)
{
    m_charWidth = std::move(width);
    // Widths of characters from 256 up are looked up when first met, so those of the former font
    // must go.
    m_otherWidths.clear();
    for (uint32_t c = 0; c < 256; ++c)
        m_lowWidths[c] = m_charWidth ? m_charWidth(c) : 0;
    // The texts kept are ordered by the new widths.
    for (std::vector<Widest>& kept : m_widest) {
        for (Widest& w : kept)
            w.width = estimatedWidth(w.text);
        std::stable_sort(kept.begin(), kept.end(), [](const Widest& a, const Widest& b) { return a.width > b.width; });
    }
}

// Adds up single character widths and returns the widest line of the text, so it needs no drawing
// of the whole string. With every character 1 wide, "ab\ncde" gives 3.
long ReportModel::estimatedWidth(const wxString& text)
{
    long widest = 0, line = 0;
    const wxStringCharType* chars = text.wx_str();
    for (size_t i = 0, n = text.length(); i < n; ++i) {
        const uint32_t c = static_cast<uint32_t>(chars[i]);
        if (c == '\n') {
            widest = std::max(widest, line);
            line = 0;
        } else if (c < 256) {
            line += m_lowWidths[c];
        } else {
            auto known = m_otherWidths.find(c);
            if (known == m_otherWidths.end())
                known = m_otherWidths.emplace(c, m_charWidth(c)).first;
            line += known->second;
        }
    }
    return std::max(widest, line);
}

// Keeps the few widest shown texts of a column, widest first, as candidates for fitting its width.
// Markup is taken out before measuring, and image cells are left out. Overwriting a cell does not
// take its former text off the list.
void ReportModel::noteWidest(int col, const wxString& display)
{
    if (!m_charWidth || display.empty())
        return;
    bool image = false;
    const wxString shown = DisplayMarkup::shownText(display, true, image);
    if (image)
        return;
    const long width = estimatedWidth(shown);
    std::vector<Widest>& kept = m_widest[col];
    // Ties stay out: a text no wider than the narrowest kept adds nothing.
    if (kept.size() == kWidestKept && width <= kept.back().width)
        return;
    // The same text in many rows would otherwise fill the list and push out others.
    for (const Widest& w : kept)
        if (w.width == width && w.text == shown)
            return;
    // Finds the first kept text that is narrower, so equal widths keep their order of arrival: 7
    // goes into 9, 7, 7, 4 just before the 4.
    auto at = std::upper_bound(kept.begin(), kept.end(), width,
                               [](long value, const Widest& w) { return value > w.width; });
    kept.insert(at, Widest{width, shown});
    if (kept.size() > kWidestKept)
        kept.pop_back();
}

std::vector<wxString> ReportModel::widestTexts(int col) const
{
    std::vector<wxString> texts;
    if (validColumn(col))
        for (const Widest& w : m_widest[col])
            texts.push_back(w.text);
    return texts;
}

bool ReportModel::setColumnWidth(int col, int width)
{
    if (!validColumn(col))
        return false;
    // The total is adjusted by the difference, so it stays the sum without a walk over the
    // columns: from 100 to 140 it grows by 40.
    layout.totalWidth += width - m_columns[col].width;
    m_columns[col].width = width;
    return true;
}

void ReportModel::setSortType(int col, sort_type_e type)
{
    if (validColumn(col))
        m_columns[col].sortType = type;
}

void ReportModel::dropColumns()
{
    // Rows that still exist keep their slots at the old m_slotWidth; the width changes only when
    // the first row is added to an empty model or a whole set is put in.
    m_columns.clear();
    m_widest.clear();
    summaryTexts.clear();
    if (m_rows.empty()) {
        // A grid starting again gives back the memory kept for refills.
        m_texts.release();
        BulkVector<Cell>().swap(m_cells);
        BulkVector<Row>().swap(m_rows);
        releaseSortBuffers();
    }
}

// ---------------------------------------------------------------------------
// Rows
// ---------------------------------------------------------------------------

uint32_t ReportModel::newSlot()
{
    if (m_rows.empty()) {
        // No row holds a slot: start the slot table anew with the current
        // columns.
        m_cells.clear();
        m_freeSlots.clear();
        m_texts.clear();
        m_slotIndex.clear();
        m_slotIndexDirty = false;
        m_slotWidth = m_columns.size();
    }
    // Freed slots are used again before the cell table grows; releaseSlot left their cells blank.
    if (!m_freeSlots.empty()) {
        uint32_t slot = m_freeSlots.back();
        m_freeSlots.pop_back();
        return slot;
    }
    // The next slot follows from the cells in use: 12 cells at 3 per slot give slot 4. Without
    // columns there are no cells to count, so the rows are counted; this works because the new row
    // is not in m_rows yet.
    uint32_t slot = m_slotWidth ? static_cast<uint32_t>(m_cells.size() / m_slotWidth)
                                : static_cast<uint32_t>(m_rows.size() + m_freeSlots.size());
    m_cells.resize(m_cells.size() + m_slotWidth);
    return slot;
}

// Gives the row's texts back to the store before the cells are blanked, as the cells hold the only
// way to them. The caller still has to take the row out of m_rows.
void ReportModel::releaseSlot(uint32_t slot)
{
    Cell* c = cells(slot);
    for (size_t i = 0; i < m_slotWidth; ++i) {
        m_texts.release(c[i].display);
        c[i] = Cell();
    }
    m_freeSlots.push_back(slot);
}

int ReportModel::addRow(int id)
{
    uint32_t slot = newSlot();
    int index = getRowCount();
    m_rows.push_back(Row{id, slot, 0, Shown});
    m_ids.insert(id, slot);
    // A valid slot index is carried along, so adding rows and looking them up in turn does not
    // rebuild it each time. A dirty one is left for the next look-up.
    if (!m_slotIndexDirty) {
        if (m_slotIndex.size() <= slot)
            m_slotIndex.resize(slot + 1, -1);
        m_slotIndex[slot] = index;
    }
    m_rankDirty = true;
    return index;
}

void ReportModel::setRowCount(int n)
{
    FreshRows fresh = makeRows(n, getColumnCount());
    setRowCount(fresh);
}

// Builds a complete set of blank rows apart from the model's own: 3 rows of 2 columns give 6 cells
// and the ids and slots 0 to 2. A negative count makes none.
ReportModel::FreshRows ReportModel::makeRows(int n, int columns)
{
    if (n < 0)
        n = 0;
    FreshRows fresh;
    fresh.m_width = columns > 0 ? static_cast<size_t>(columns) : 0;
    fresh.m_cells.assign(static_cast<size_t>(n) * fresh.m_width, Cell());
    fresh.m_rows.resize(n);
    for (int i = 0; i < n; ++i)
        fresh.m_rows[i] = Row{i, static_cast<uint32_t>(i), 0, Shown};
    return fresh;
}

void ReportModel::setRowCount(FreshRows& fresh)
{
    // The columns may have changed since the set was made; its cells would then be cut at the
    // wrong width, so it is made again.
    if (fresh.m_width != m_columns.size())
        fresh = makeRows(static_cast<int>(fresh.m_rows.size()), getColumnCount());
    clearRows();
    m_slotWidth = fresh.m_width;
    // Swapping avoids a copy, and the caller's set then holds the emptied vectors of the model.
    m_rows.swap(fresh.m_rows);
    m_cells.swap(fresh.m_cells);
    // Each row's id, slot and index are one number: the id index keeps the
    // run, and the slot index is made only when a look-up by id needs it.
    m_ids.assignRun(static_cast<uint32_t>(m_rows.size()));
    m_slotIndexDirty = !m_rows.empty();
}

// Corrects the id index after a row has gone. The row must already be out of m_rows, because a
// shared id is settled by counting the rows left: none erases it, exactly one makes it a plain
// entry with that row's slot, and more leave it marked as shared.
void ReportModel::indexRemoved(int id)
{
    uint32_t v = m_ids.find(id);
    if (v != IdIndex::Duplicate) {
        m_ids.erase(id);
        return;
    }
    int count = 0;
    uint32_t slot = 0;
    for (const Row& r : m_rows)
        if (r.id == id) {
            ++count;
            slot = r.slot;
        }
    if (count == 0)
        m_ids.erase(id);
    else if (count == 1)
        m_ids.set(id, slot);
}

void ReportModel::resetRowCount(int n)
{
    if (n < 0)
        n = 0;
    // This only cuts rows off the end; a count at or above the present one changes nothing.
    if (n >= getRowCount())
        return;
    for (int i = n; i < getRowCount(); ++i) {
        if (!(m_rows[i].flags & Shown))
            --m_hidden;
        releaseSlot(m_rows[i].slot);
    }
    // The ids are collected before the rows go, since indexRemoved may run only after the resize.
    std::vector<int> removedIds;
    removedIds.reserve(getRowCount() - n);
    for (int i = getRowCount(); i-- > n;)
        removedIds.push_back(m_rows[i].id);
    m_rows.resize(n);
    // From the last row back: a run of ids 0, 1, 2 ... then only shortens.
    for (int id : removedIds)
        indexRemoved(id);
    m_slotIndexDirty = true;
    m_rankDirty = true;
    if (m_activeRow >= n)
        m_activeRow = -1;
    m_activeRows.erase(std::remove_if(m_activeRows.begin(), m_activeRows.end(), [n](int r) { return r >= n; }),
                       m_activeRows.end());
}

bool ReportModel::removeRowIndex(int index)
{
    if (!validRow(index))
        return false;
    // A copy, because the slot and the id are needed when the row itself has been erased.
    Row row = m_rows[index];
    if (!(row.flags & Shown))
        --m_hidden;
    releaseSlot(row.slot);
    m_rows.erase(m_rows.begin() + index);
    indexRemoved(row.id);
    m_slotIndexDirty = true;
    m_rankDirty = true;
    // Active indexes keep naming the same rows.
    if (m_activeRow == index)
        m_activeRow = -1;
    else if (m_activeRow > index)
        --m_activeRow;
    // With row 3 removed, a listed 5 becomes 4 and a listed 3 drops out.
    std::vector<int> kept;
    for (int r : m_activeRows)
        if (r != index)
            kept.push_back(r > index ? r - 1 : r);
    m_activeRows.swap(kept);
    return true;
}

// Empties the rows and all that is derived from them, but keeps the columns. The id index, the
// hidden count and the caches must go together with the rows, or later look-ups would name rows
// that are gone.
void ReportModel::clearRows()
{
    m_rows.clear();
    m_cells.clear();
    m_freeSlots.clear();
    m_texts.clear();
    m_ids.clear();
    m_slotIndex.clear();
    m_slotIndexDirty = false;
    m_rank.clear();
    m_rankDirty = true;
    m_hidden = 0;
    m_activeRows.clear();
    for (std::vector<Widest>& kept : m_widest)
        kept.clear();
}

// Gives the position of the row that holds a slot, or -1 for a free slot. After removals the table
// is rebuilt once by the first look-up, however many follow.
int ReportModel::slotIndex(uint32_t slot) const
{
    if (m_slotIndexDirty) {
        m_slotIndex.assign(m_slotWidth ? m_cells.size() / m_slotWidth : m_rows.size() + m_freeSlots.size(), -1);
        for (size_t i = 0; i < m_rows.size(); ++i) {
            if (m_slotIndex.size() <= m_rows[i].slot)
                m_slotIndex.resize(m_rows[i].slot + 1, -1);
            m_slotIndex[m_rows[i].slot] = static_cast<int>(i);
        }
        m_slotIndexDirty = false;
    }
    return slot < m_slotIndex.size() ? m_slotIndex[slot] : -1;
}

int ReportModel::walkFind(int id, bool last) const
{
    if (last) {
        for (int i = getRowCount() - 1; i >= 0; --i)
            if (m_rows[i].id == id)
                return i;
        return -1;
    }
    for (int i = 0; i < getRowCount(); ++i)
        if (m_rows[i].id == id)
            return i;
    return -1;
}

// A unique id leads straight to its row and last makes no difference. Only a shared id costs a
// walk, from the end when last is set.
int ReportModel::find(int id, bool last) const
{
    uint32_t v = m_ids.find(id);
    if (v == ReportTextStore::None)
        return -1;
    if (v == IdIndex::Duplicate)
        return walkFind(id, last);
    return slotIndex(v);
}

// ---------------------------------------------------------------------------
// Cells
// ---------------------------------------------------------------------------

void ReportModel::setDataIndex(int index, int col, const wxString& display, const wxString& sort,
                               const wxString& toolTip)
{
    Cell* at = cellAt(index, col);
    if (!at)
        return;
    Cell& c = *at;
    // The old text is released first, so that the store can count it as waste; otherwise refilling
    // cells would never lead to a compaction.
    m_texts.release(c.display);
    static const wxString none;
    c.display = m_texts.addCell(display, sort.empty() || sort == display ? none : sort, toolTip);
    if (m_columns[col].fitWidth)
        noteWidest(col, display);
    // Compaction copies every text, so it waits until waste is both over 64 MiB and more than half
    // of the store: 100 MiB of 150 starts it, 100 of 300 does not.
    if (m_texts.wasteBytes() > (size_t(64) << 20) && m_texts.wasteBytes() * 2 > m_texts.capacityBytes())
        compactTexts();
}

void ReportModel::compactTexts()
{
    // Copies the texts of the rows into a new store and rewrites the cell references on the way.
    // Until the store is replaced at the end the cells refer to the new one, so nothing may read
    // them in between. Free slots hold no texts and are passed over.
    ReportTextStore fresh;
    for (const Row& r : m_rows) {
        Cell* c = cells(r.slot);
        for (size_t i = 0; i < m_slotWidth; ++i)
            c[i].display = fresh.copy(m_texts, c[i].display);
    }
    m_texts = std::move(fresh);
}

std::string_view ReportModel::sortView(const Cell& cell) const
{
    return m_texts.sortView(cell.display);
}

const ReportModel::Cell* ReportModel::cellAt(int index, int col) const
{
    // The slot width is checked beside the column count, since the cells were laid out with the
    // width valid when the rows were made.
    if (!validRow(index) || !validColumn(col) || static_cast<size_t>(col) >= m_slotWidth)
        return nullptr;
    return &cells(m_rows[index].slot)[col];
}

wxString ReportModel::getDataIndex(int index, int col) const
{
    const Cell* c = cellAt(index, col);
    return c ? m_texts.get(c->display) : wxString();
}

wxString ReportModel::getSortDataIndex(int index, int col) const
{
    const Cell* c = cellAt(index, col);
    std::string_view v = c ? sortView(*c) : std::string_view();
    return v.empty() ? wxString() : wxString::FromUTF8Unchecked(v.data(), v.size());
}

wxString ReportModel::getToolTipIndex(int index, int col) const
{
    const Cell* c = cellAt(index, col);
    std::string_view v = c ? m_texts.toolTipView(c->display) : std::string_view();
    return v.empty() ? wxString() : wxString::FromUTF8Unchecked(v.data(), v.size());
}

// ---------------------------------------------------------------------------
// Shown rows: a Fenwick tree of shown counts, used only while rows are hidden
// ---------------------------------------------------------------------------

void ReportModel::rebuildRank() const
{
    size_t n = m_rows.size();
    m_rank.assign(n + 1, 0);
    // Entry i counts the shown rows of a block that ends at row i - 1 and is as long as the lowest
    // set bit of i: entry 12 covers rows 8 to 11. Each finished entry is added to the next larger
    // block around it, so one pass is enough.
    for (size_t i = 1; i <= n; ++i) {
        m_rank[i] += (m_rows[i - 1].flags & Shown) ? 1 : 0;
        size_t j = i + (i & (~i + 1));
        if (j <= n)
            m_rank[j] += m_rank[i];
    }
    m_rankDirty = false;
}

bool ReportModel::showRowIndex(int index, bool show)
{
    if (!validRow(index))
        return false;
    bool shown = (m_rows[index].flags & Shown) != 0;
    if (shown == show)
        return false;
    if (show) {
        m_rows[index].flags |= Shown;
        --m_hidden;
    } else {
        m_rows[index].flags &= ~Shown;
        ++m_hidden;
    }
    // A valid tree is corrected in place, touching only the blocks that hold the row: for row 4
    // these are the entries 5, 6, 8, 16 and so on. The result is true only when the state changed.
    if (!m_rankDirty && m_rank.size() == m_rows.size() + 1) {
        for (size_t i = index + 1; i < m_rank.size(); i += i & (~i + 1))
            m_rank[i] += show ? 1 : -1;
    } else {
        m_rankDirty = true;
    }
    return true;
}

int ReportModel::shownBefore(int index) const
{
    if (index <= 0)
        return 0;
    if (index > getRowCount())
        index = getRowCount();
    // Without hidden rows positions and shown counts are the same, so the tree is not needed or
    // built.
    if (m_hidden == 0)
        return index;
    if (m_rankDirty || m_rank.size() != m_rows.size() + 1)
        rebuildRank();
    int sum = 0;
    // Takes off the lowest set bit each time, so 13 rows are summed from the entries 13, 12 and 8.
    for (size_t i = index; i > 0; i -= i & (~i + 1))
        sum += m_rank[i];
    return sum;
}

// Finds the row that is number k among the shown ones, counted from 0, or -1 when there are fewer.
// It is the reverse of shownBefore.
int ReportModel::shownRowAt(int k) const
{
    if (k < 0 || k >= shownCount())
        return -1;
    if (m_hidden == 0)
        return k;
    if (m_rankDirty || m_rank.size() != m_rows.size() + 1)
        rebuildRank();
    size_t n = m_rows.size();
    size_t step = 1;
    while (step * 2 <= n)
        step *= 2;
    // Descend to the largest position whose prefix count is at most k.
    size_t pos = 0;
    int left = k;
    for (; step > 0; step /= 2) {
        // A block is skipped when its shown rows all come before the one sought. Taking equal
        // counts as well passes hidden rows: with row 1 of 5 hidden and k 1, the first two rows
        // are skipped and row 2 is the answer.
        if (pos + step <= n && m_rank[pos + step] <= left) {
            pos += step;
            left -= m_rank[pos];
        }
    }
    return static_cast<int>(pos); // the row after those pos rows
}

// Finds the nearest shown row after index, or before it when dir is not positive; -1 when there is
// none. An index of -1 searches from the top, the row count from the end.
int ReportModel::nextShown(int index, int dir) const
{
    if (dir > 0) {
        if (index < -1)
            index = -1;
        if (index + 1 >= getRowCount())
            return -1;
        return shownRowAt(shownBefore(index + 1));
    }
    if (index > getRowCount())
        index = getRowCount();
    int before = shownBefore(index);
    return before == 0 ? -1 : shownRowAt(before - 1);
}

// Finds the row one page away; dir must be 1 or -1. The active row counts as the first of the
// page, so with all rows shown, 10 and a page of 5 lead to 15 or to 5. A hidden landing place is
// passed in the same direction.
int ReportModel::pageTarget(int active, int page, int dir) const
{
    const int n = getRowCount();
    if (page <= 0 || !validRow(active))
        return active;
    int i = active;
    int counted = 0;
    while (counted < page && i >= 0 && i < n) {
        if (m_rows[i].flags & Shown)
            ++counted;
        i += dir;
    }
    while (i >= 0 && i < n && !(m_rows[i].flags & Shown))
        i += dir;
    if (i < 0) {
        int first = firstShown();
        // Past an end the first or last shown row is taken; with every row hidden it is simply the
        // first or last row.
        return first >= 0 ? first : 0;
    }
    if (i >= n) {
        int last = lastShown();
        return last >= 0 ? last : n - 1;
    }
    return i;
}

// Takes up to page steps over shown rows and stays on the last one reached, so near an end the
// result is that end and not -1.
int ReportModel::pageRangeEnd(int active, int page, int dir) const
{
    int i = active;
    for (int counted = 0; counted < page; ++counted) {
        int next = nextShown(i, dir);
        if (next < 0)
            break;
        i = next;
    }
    return i;
}

// ---------------------------------------------------------------------------
// Marks and colours
// ---------------------------------------------------------------------------

bool ReportModel::toggleBookmark(int index)
{
    if (!validRow(index))
        return false;
    m_rows[index].flags ^= Bookmarked;
    return true;
}

std::vector<int> ReportModel::getBookmarkedRows() const
{
    std::vector<int> rows;
    for (int i = 0; i < getRowCount(); ++i)
        if (m_rows[i].flags & Bookmarked)
            rows.push_back(i);
    return rows;
}

void ReportModel::setRowColour(int index, uint32_t rgba)
{
    if (!validRow(index))
        return;
    m_rows[index].colour = rgba;
    // The flag tells a set colour from none, as every value, 0 included, can be a colour.
    m_rows[index].flags |= HasColour;
}

bool ReportModel::getRowColour(int index, uint32_t& rgba) const
{
    if (!validRow(index) || !(m_rows[index].flags & HasColour))
        return false;
    rgba = m_rows[index].colour;
    return true;
}

namespace {

uint64_t cellKey(int col, int rowId)
{
    // The row id fills the upper half and the column the lower: id 2 and column 3 give
    // 0x0000000200000003. The casts to 32 bits stop a negative column from spreading into the id.
    // With the id as key, a colour stays with its row when positions shift.
    return (static_cast<uint64_t>(static_cast<uint32_t>(rowId)) << 32) | static_cast<uint32_t>(col);
}

} // namespace

void ReportModel::setCellColour(int col, int rowId, uint32_t rgba)
{
    m_cellColours[cellKey(col, rowId)] = rgba;
}

void ReportModel::removeCellColour(int col, int rowId)
{
    m_cellColours.erase(cellKey(col, rowId));
}

bool ReportModel::getCellColour(int col, int rowId, uint32_t& rgba) const
{
    if (m_cellColours.empty())
        return false;
    auto it = m_cellColours.find(cellKey(col, rowId));
    if (it == m_cellColours.end())
        return false;
    rgba = it->second;
    return true;
}

// ---------------------------------------------------------------------------
// Active rows
// ---------------------------------------------------------------------------

bool ReportModel::isRowActive(int index) const
{
    return index == m_activeRow || (validRow(index) && (m_rows[index].flags & Active));
}

void ReportModel::clearActiveRows()
{
    // Only listed rows can carry the flag, so the list is enough and no walk over all rows is
    // needed. m_activeRow is left as it is.
    for (int r : m_activeRows)
        if (validRow(r))
            m_rows[r].flags &= ~Active;
    m_activeRows.clear();
}

// Updates the list of active rows, their flags and m_activeRow together. Without add the index
// becomes the only active row. In range mode a row is added but never taken out. Otherwise the row
// is toggled: with 2 and 5 listed, 7 is appended and becomes active, while 5 is removed and leaves
// 2 active.
void ReportModel::applyMultiActivation(int index, bool add, bool rangeMode)
{
    auto flag = [this](int r, bool on) {
        if (validRow(r)) {
            if (on)
                m_rows[r].flags |= Active;
            else
                m_rows[r].flags &= ~Active;
        }
    };
    // The flag answers for a real row without a search; an index outside the rows has no flag and
    // must be looked for in the list.
    bool listed = validRow(index) ? (m_rows[index].flags & Active) != 0
                                  : std::find(m_activeRows.begin(), m_activeRows.end(), index) != m_activeRows.end();
    if (!add) {
        clearActiveRows();
        m_activeRows.push_back(index);
        flag(index, true);
        m_activeRow = index;
        return;
    }
    if (rangeMode) {
        if (!listed && index != m_activeRow) {
            m_activeRows.push_back(index);
            flag(index, true);
        }
        m_activeRow = index;
        return;
    }
    if (listed) {
        auto it = std::find(m_activeRows.begin(), m_activeRows.end(), index);
        if (it != m_activeRows.end())
            m_activeRows.erase(it);
        flag(index, false);
        m_activeRow = m_activeRows.empty() ? -1 : m_activeRows.back();
    } else if (index == m_activeRow) {
        // A row that is active without being listed only loses its place as m_activeRow; there is
        // no list entry to remove.
        m_activeRow = m_activeRows.empty() ? -1 : m_activeRows.back();
    } else {
        m_activeRows.push_back(index);
        flag(index, true);
        m_activeRow = index;
    }
}

// ---------------------------------------------------------------------------
// Memory and copy
// ---------------------------------------------------------------------------

size_t ReportModel::memoryBytes() const
{
    // Counts capacities rather than sizes, because cleared tables keep their memory. Columns,
    // colours and the widest texts are not included.
    return m_rows.capacity() * sizeof(Row) + m_cells.capacity() * sizeof(Cell) + m_texts.capacityBytes() +
           m_ids.bytes() + m_slotIndex.capacity() * sizeof(int) + m_rank.capacity() * sizeof(int) +
           m_freeSlots.capacity() * sizeof(uint32_t);
}

// Takes over columns, rows and texts, while layout, cell colours and character widths stay this
// model's own. The other model must not be this one, since clearRows would empty the source.
void ReportModel::copyFrom(const ReportModel& other)
{
    m_columns = other.m_columns;
    summaryTexts = other.summaryTexts;
    clearRows();
    // Has to follow clearRows, which empties these lists.
    m_widest = other.m_widest;
    m_slotWidth = other.m_slotWidth;
    m_cells.assign(other.m_rows.size() * m_slotWidth, Cell());
    for (size_t i = 0; i < other.m_rows.size(); ++i) {
        Row r = other.m_rows[i];
        const Cell* from = other.cells(r.slot);
        // Slots are numbered anew by position, so gaps left by the other model's free slots are
        // not copied. Row colours and hidden states come along, bookmarks and active marks do not.
        r.slot = static_cast<uint32_t>(i);
        r.flags &= ~(Bookmarked | Active);
        Cell* to = cells(r.slot);
        for (size_t c = 0; c < m_slotWidth; ++c)
            to[c].display = m_texts.copy(other.m_texts, from[c].display);
        m_rows.push_back(r);
        m_ids.insert(r.id, r.slot);
        if (!(r.flags & Shown))
            ++m_hidden;
    }
    m_slotIndexDirty = true;
    m_rankDirty = true;
}
