// The three child windows of the grid: the column titles, the rows, and the
// summary row. Each draws from the grid's model under the grid's lock and
// hands its input to the grid.
#pragma once

#include <wx/bitmap.h>
#include <wx/font.h>
#include <wx/panel.h>
#include <wx/timer.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

class ReportCtrl;
class wxDC;

// Shared by the three windows: a paint through a kept buffer. When the grid
// is busy (a fill or sort holds its lock) the last picture is shown again
// and the paint is retried shortly, so a paint never waits. The kept picture
// is also shown again, without drawing, while nothing it was drawn from has
// changed: the window was not refreshed, nobody took the grid's lock, and
// the size, the populating state and empty text, the enabled state, the
// font and the system colours are those it was drawn with (a toolkit
// exposure, a notebook page coming to the front or a parent's relayout).
class ReportCtrlPaintedWindow : public wxPanel
{
public:
    ReportCtrlPaintedWindow(ReportCtrl* grid, long style);

    // Also makes the next paint draw anew.
    void Refresh(bool eraseBackground = true, const wxRect* rect = nullptr) override;
    void drawAnew() { m_drawAnew = true; }

    // Horizontal drawing offset (the negative horizontal scroll position).
    std::atomic<int> offsetX{0};

    // Draws the whole window as its paint does; false when the grid was busy
    // and nothing new could be drawn.
    virtual bool draw(wxDC& dc, const wxSize& size) = 0;
    // The column whose span holds x, -1 none; edge is set when x lies in its
    // last two pixels (grid locked).
    int columnAt(int x, bool* edge = nullptr);

protected:
    // The columns that show in a window of this width: index and x.
    std::vector<std::pair<int, int>> visibleColumns(int width);
    void OnPaint(wxPaintEvent& event);
    void OnErase(wxEraseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void onRetry(wxTimerEvent& event);
    // The resize line of the header, in every window.
    void drawResizeLine(wxDC& dc, const wxSize& size);

    ReportCtrl* m_grid;
    wxBitmap m_buffer;
    wxTimer m_retry;

private:
    // What a picture was drawn from, besides what the grid's lock guards.
    struct PictureInputs
    {
        uint64_t lockTaken = 0;
        wxSize size;
        bool enabled = true;
        bool populating = false;
        wxString emptyText;
        wxFont font;
        std::array<uint32_t, 7> colours{};
        bool operator==(const PictureInputs& other) const;
    };
    PictureInputs currentInputs(const wxSize& size);

    bool m_drawAnew = true;
    bool m_pictureKept = false;
    PictureInputs m_picture;
};

class ReportCtrlScrollWindow : public ReportCtrlPaintedWindow
{
public:
    explicit ReportCtrlScrollWindow(ReportCtrl* grid);

    // Vertical drawing offset (the negative vertical scroll position).
    std::atomic<int> offsetY{0};

    // Whether the row lies inside the body; else direction -1 (above) or 1.
    bool isRowVisible(int index, int* direction);
    void ScrollWindow(int dx, int dy, const wxRect* rect = nullptr) override;
    // The shown row under a point of the body, -1 none (grid locked).
    int rowAt(int y);
    // The row a click of the body acts on: -1 when rows cannot be activated
    // now or the pointer is beside the rows (grid locked).
    int clickedRow(const wxMouseEvent& event);
    bool draw(wxDC& dc, const wxSize& size) override;

    void OnMouseMove(wxMouseEvent& event);
    void OnMouseDown(wxMouseEvent& event);
    void OnMouseRDown(wxMouseEvent& event);
    void OnMouseDoubleClick(wxMouseEvent& event);
    void OnScroll(wxScrollWinEvent& event);
    void OnMouseWheel(wxMouseEvent& event);
    void OnMouseLeave(wxMouseEvent& event);

    // The cell tip the body shows now (empty for none).
    const wxString& shownToolTip() const { return m_toolTip; }

private:
    // Takes the cell tip away; the next motion over a cell sets it again.
    void dropToolTip();
    void drawRows(wxDC& dc, const std::vector<std::pair<int, int>>& rows, int width);
    void drawEmptyText(wxDC& dc, const wxSize& size, const wxString& text);

    wxString m_toolTip;
};

class ReportCtrlHeaderWindow : public ReportCtrlPaintedWindow
{
public:
    explicit ReportCtrlHeaderWindow(ReportCtrl* grid);

    // Forgets a pressed column, a pending click and a resize.
    void forgetPress();
    int pressedColumn() const { return m_pressed; }
    bool resizing() const { return m_resizing; }
    int resizeX() const { return m_resizeX; }
    bool draw(wxDC& dc, const wxSize& size) override;
    // The width the column's title needs, with the margin addColumn gives
    // it: in a column sorted by, its lines in bold (as drawn) and the sort
    // mark beside them. dc holds the grid's font; the grid's lock is held.
    int titleNeed(wxDC& dc, int col);

    void OnMouseDown(wxMouseEvent& event);
    void OnMouseUp(wxMouseEvent& event);
    void OnMouseMove(wxMouseEvent& event);
    void OnMouseCaptureLost(wxMouseCaptureLostEvent& event);

private:
    void drawTitle(wxDC& dc, int col, int x, int width, int height, int pressed);
    // The column whose title is under the pointer, -1 none; edge is set in
    // its last two pixels. asDrawn reads the titles as the last picture
    // shows them (a click sort holds the grid's lock), else the grid's
    // columns (grid locked).
    int pointedColumn(const wxMouseEvent& event, bool asDrawn, bool* edge);

    struct DrawnTitle
    {
        int col;
        int x;
        int width;
    };
    std::vector<DrawnTitle> m_drawn; // as the last picture shows them
    int m_drawnHeight = 0;

    int m_pressed = -1;
    int m_resizeX = -1;
    bool m_clickPending = false;
    bool m_resizing = false;
    wxString m_toolTip;
};

class ReportCtrlSummaryWindow : public ReportCtrlPaintedWindow
{
public:
    explicit ReportCtrlSummaryWindow(ReportCtrl* grid);
    bool draw(wxDC& dc, const wxSize& size) override;
};

// Draws a cell text with its leading markup in the cell: colour and
// infinity tags apply; in the body (bodyCell) an image tag draws the image
// and ends the text and "{IGNORE}" ends the reading of tags, elsewhere both
// are dropped like unknown tags. What follows the tags is drawn without
// markup at y + 2 by the alignment. Unless the caller has clipped to the
// cell already, what would reach outside the cell is drawn clipped to it.
void drawMarkupText(wxDC& dc, const wxString& text, const wxRect& cell, int align, bool bodyCell, bool clipped = true);

// Binds the eight scroll-window events to one handler.
template <class Class>
void bindScrollWinEvents(Class* target, void (Class::*handler)(wxScrollWinEvent&))
{
    for (const auto& type : {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP,
                             wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN,
                             wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE})
        target->Bind(type, handler, target);
}

// paintStraightGradientBox: one-pixel lines from one colour to another over
// the rectangle, top to bottom (vertical) or left to right.
void paintStraightGradientBox(wxDC& dc, const wxRect& rect, const wxColour& from, const wxColour& to, bool vertical);
