// Mouse, keys, wheel and scroll bars of the grid, through its windows' event
// handlers, and real pointer and key events through the X server.
#include "TestSupport.h"

#include "GridTestUtil.h"

#include <wx/uiaction.h>

using namespace gridtest;

TEST(ReportCtrlInput, ClicksInMultipleHighlight)
{
    GridFrame f;
    fill(f.grid, 2, 10);
    f.grid->allowRowHighlight(true);
    f.grid->allowMultiHighlight(true);
    wxWindow* body = f.grid->getBodyWindow();
    auto activeRows = [&] {
        std::vector<int> rows;
        Array<int> a = f.grid->getActiveRows();
        for (int i = 0; i < a.getSize(); ++i)
            rows.push_back(a.access(i));
        return rows;
    };
    wxPoint p = rowPoint(f.grid, 2);
    click(body, p.x, p.y);
    p = rowPoint(f.grid, 5);
    click(body, p.x, p.y, Shift);
    EXPECT_EQ(activeRows(), (std::vector<int>{2, 3, 4, 5}));
    EXPECT_EQ(f.grid->getActiveRow(), 5);
    p = rowPoint(f.grid, 3);
    click(body, p.x, p.y, Control);
    EXPECT_EQ(activeRows(), (std::vector<int>{2, 4, 5}));
    EXPECT_EQ(f.grid->getActiveRow(), 5) << "the last remaining entry";
    // Shift with Control adds a range without first resetting.
    p = rowPoint(f.grid, 7);
    click(body, p.x, p.y, Shift | Control);
    EXPECT_EQ(activeRows(), (std::vector<int>{2, 4, 5, 6, 7}));
    // Shift alone starts again from the active row.
    p = rowPoint(f.grid, 9);
    click(body, p.x, p.y, Shift);
    EXPECT_EQ(activeRows(), (std::vector<int>{7, 8, 9}));
    // A Shift range passes over hidden rows.
    f.grid->showRowID(108, false);
    p = rowPoint(f.grid, 0);
    click(body, p.x, p.y);
    p = rowPoint(f.grid, 8); // row 9, row 8 being hidden
    click(body, p.x, p.y, Shift);
    EXPECT_EQ(activeRows(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 9}));
}

TEST(ReportCtrlInput, ClicksOnTheActiveRowAndCell)
{
    struct Case
    {
        const char* name;
        bool cellSelect, toggle;
        int clicks; // on the same cell
        int activeRow, activeCol;
    } cases[] = {
        {"click activates", false, false, 1, 4, -1},
        {"active row clicked again, toggle off: nothing", false, false, 2, 4, -1},
        {"active row clicked again, toggle on: no active row", false, true, 2, -1, -1},
        {"cell selection: a click selects the cell", true, false, 1, 4, 1},
        {"cell selection: the active cell again clears both", true, false, 2, -1, -1},
        {"cell selection: a third click selects again", true, false, 3, 4, 1},
    };
    for (const Case& c : cases) {
        GridFrame f;
        fill(f.grid, 3, 10);
        f.grid->allowRowHighlight(true);
        f.grid->allowCellSelect(c.cellSelect);
        f.grid->toggleActiveRow(c.toggle);
        wxPoint p = rowPoint(f.grid, 4, 60 + 30); // column 1
        for (int i = 0; i < c.clicks; ++i)
            click(f.grid->getBodyWindow(), p.x, p.y);
        EXPECT_EQ(f.grid->getActiveRow(), c.activeRow) << c.name;
        EXPECT_EQ(f.grid->getActiveCol(), c.activeCol) << c.name;
    }
}

TEST(ReportCtrlInput, ClicksWhilePopulatingOrOutsideRowsDoNothing)
{
    GridFrame f;
    fill(f.grid, 2, 3);
    f.grid->allowRowHighlight(true);
    Recorder rec(f.grid);
    f.grid->setPopulating(true);
    wxPoint p = rowPoint(f.grid, 1);
    click(f.grid->getBodyWindow(), p.x, p.y);
    mouse(f.grid->getBodyWindow(), wxEVT_RIGHT_DOWN, p.x, p.y);
    mouse(f.grid->getBodyWindow(), wxEVT_LEFT_DCLICK, p.x, p.y);
    EXPECT_EQ(f.grid->getActiveRow(), -1);
    // A title clicked meanwhile sorts nothing and chooses no sort: the fill
    // writes its rows by index.
    click(f.grid->getHeaderWindow(), 90, f.grid->model().layout.headerHeight / 2);
    int col = 0;
    bool ascending = true;
    f.grid->getSort(col, ascending);
    EXPECT_EQ(col, -1);
    EXPECT_TRUE(f.grid->model().sortColumns().empty());
    f.grid->setPopulating(false);
    EXPECT_EQ(f.grid->getDataIndex(0, 1), "r0c1");
    p = rowPoint(f.grid, 5); // below the last row
    click(f.grid->getBodyWindow(), p.x, p.y);
    click(f.grid->getBodyWindow(), 300, rowPoint(f.grid, 1).y); // right of the last column
    EXPECT_EQ(f.grid->getActiveRow(), -1);
    EXPECT_EQ(rec.take(), "");
}

TEST(ReportCtrlInput, RightAndDoubleClicks)
{
    GridFrame f;
    fill(f.grid, 2, 6);
    f.grid->allowRowHighlight(true);
    Recorder rec(f.grid);
    wxWindow* body = f.grid->getBodyWindow();
    wxPoint p = rowPoint(f.grid, 2);
    mouse(body, wxEVT_RIGHT_DOWN, p.x, p.y);
    EXPECT_EQ(rec.take(), "allow|changing 2|changed 2|selected 2|right 2|");
    mouse(body, wxEVT_RIGHT_DOWN, p.x, p.y); // already active: only the event
    EXPECT_EQ(rec.take(), "right 2|");
    mouse(body, wxEVT_LEFT_DCLICK, p.x, p.y);
    EXPECT_EQ(rec.take(), "double 2|activated 2|");
    p = rowPoint(f.grid, 4);
    mouse(body, wxEVT_LEFT_DCLICK, p.x, p.y);
    EXPECT_EQ(rec.take(), "allow|changing 4|changed 4|selected 4|activated 4|");
    f.grid->allowRowBookmark(true);
    mouse(body, wxEVT_LEFT_DCLICK, p.x, p.y);
    EXPECT_EQ(rec.take(), "bookmarked 4|activated 4|");
    EXPECT_EQ(f.grid->getBookmarkedRows().getSize(), 1);
}

// The pointer over a cell shows the cell's own tip, or, for a cell without
// one whose column cuts its text, the whole text; a press, a double-click
// that opens a row and the pointer leaving take the tip away (a shown tip
// stood over the hand window the double-click opened).
TEST(ReportCtrlInput, CellTipsFollowThePointerAndGoWhenARowOpensOrThePointerLeaves)
{
    GridFrame f;
    fill(f.grid, 2, 4);
    f.grid->allowRowHighlight(true);
    const wxString longText = "Maximilian_Alexander_Vandenberghe_of_Longname_Hall_the_3rd";
    f.grid->setDataIndex(1, 1, longText);
    f.grid->setDataIndex(2, 0, "r2c0", "", "The site's hand number\nValue: r2c0");
    ReportCtrlScrollWindow* body = f.grid->getBodyWindow();
    auto over = [&](int row, int col) {
        const wxPoint p = rowPoint(f.grid, row, 10 + col * 60);
        mouse(body, wxEVT_MOTION, p.x, p.y);
        return body->GetToolTipText();
    };
    EXPECT_EQ(over(2, 0), "The site's hand number\nValue: r2c0");
    EXPECT_EQ(over(0, 0), "") << "a text that fits needs no tip";
    EXPECT_EQ(over(1, 1), longText);
    EXPECT_EQ(body->shownToolTip(), longText);

    Recorder rec(f.grid);
    EXPECT_EQ(over(2, 0), "The site's hand number\nValue: r2c0");
    const wxPoint p = rowPoint(f.grid, 2);
    mouse(body, wxEVT_LEFT_DCLICK, p.x, p.y);
    EXPECT_EQ(rec.take(), "allow|changing 2|changed 2|selected 2|activated 2|");
    EXPECT_EQ(body->GetToolTip(), nullptr);
    EXPECT_EQ(over(2, 0), "The site's hand number\nValue: r2c0") << "back at the next motion";
    mouse(body, wxEVT_LEFT_DOWN, p.x, p.y);
    EXPECT_EQ(body->GetToolTip(), nullptr);
    EXPECT_EQ(over(2, 0), "The site's hand number\nValue: r2c0");
    mouse(body, wxEVT_LEAVE_WINDOW, -5, -5);
    EXPECT_EQ(body->GetToolTip(), nullptr);
    EXPECT_EQ(body->shownToolTip(), "");
}

TEST(ReportCtrlInput, HeaderPressSortsOnlyWhenReleasedInsideAndResizes)
{
    GridFrame f;
    fill(f.grid, 3, 5);
    wxWindow* header = f.grid->getHeaderWindow();
    int y = f.grid->model().layout.headerHeight / 2;
    int col;
    bool ascending;
    // Pressed on B, released over C: no sort.
    mouse(header, wxEVT_LEFT_DOWN, 90, y);
    mouse(header, wxEVT_MOTION, 150, y);
    mouse(header, wxEVT_LEFT_UP, 150, y);
    f.grid->getSort(col, ascending);
    EXPECT_EQ(col, -1);
    // Back inside before the release: sorts, descending first.
    mouse(header, wxEVT_LEFT_DOWN, 90, y);
    mouse(header, wxEVT_MOTION, 150, y);
    mouse(header, wxEVT_MOTION, 95, y);
    mouse(header, wxEVT_LEFT_UP, 95, y);
    f.grid->getSort(col, ascending);
    EXPECT_EQ(col, 1);
    EXPECT_FALSE(ascending);
    EXPECT_EQ(f.grid->getDataIndex(0, 1), "r4c1");
    // Control adds a second key.
    mouse(header, wxEVT_LEFT_DOWN, 20, y, Control);
    mouse(header, wxEVT_LEFT_UP, 20, y, Control);
    EXPECT_EQ(f.grid->model().sortColumns(), (std::vector<int>{1, 0}));

    // Resizing: press the last two pixels of A, drag, release.
    mouse(header, wxEVT_LEFT_DOWN, 59, y);
    EXPECT_TRUE(f.grid->getHeaderWindow()->resizing());
    mouse(header, wxEVT_MOTION, 99, y);
    mouse(header, wxEVT_LEFT_UP, 99, y);
    EXPECT_EQ(f.grid->getColumnWidth(0), 100);
    EXPECT_EQ(f.grid->model().layout.totalWidth, 220);
    // Dragged to the left of the column's start: width 3.
    mouse(header, wxEVT_LEFT_DOWN, 159, y); // right edge of B (100 + 60)
    mouse(header, wxEVT_MOTION, 40, y);
    mouse(header, wxEVT_LEFT_UP, 40, y);
    EXPECT_EQ(f.grid->getColumnWidth(1), 3);
    // A lost capture abandons a resize.
    mouse(header, wxEVT_LEFT_DOWN, 161, y); // right edge of C (103 + 60 - 2)
    ASSERT_TRUE(f.grid->getHeaderWindow()->resizing());
    wxMouseCaptureLostEvent lost;
    header->GetEventHandler()->ProcessEvent(lost);
    if (header->HasCapture())
        header->ReleaseMouse();
    EXPECT_FALSE(f.grid->getHeaderWindow()->resizing());
    EXPECT_EQ(f.grid->getColumnWidth(2), 60);
}

TEST(ReportCtrlInput, KeysMoveOverShownRows)
{
    GridFrame f(420, 200);
    fill(f.grid, 2, 40);
    f.grid->allowRowHighlight(true);
    for (int id : {101, 102, 139})
        f.grid->showRowID(id, false);
    const int page = f.grid->model().layout.vPage;
    ASSERT_GT(page, 2);
    struct Step
    {
        int key;
        int active;
    } steps[] = {
        {WXK_DOWN, 0},  // no active row: the first shown row
        {WXK_DOWN, 3},  // over hidden 1 and 2
        {WXK_UP, 0},
        {WXK_UP, 0},    // nothing above
        {WXK_END, 38},  // last shown row (39 hidden)
        {WXK_DOWN, 38},
        {WXK_HOME, 0},
        {'x', 0},       // any other key: nothing
    };
    for (const Step& s : steps) {
        key(f.grid, s.key);
        EXPECT_EQ(f.grid->getActiveRow(), s.active) << "key " << s.key;
    }
    // Page Down from row 0 walks a page of shown rows, Page Up walks back.
    key(f.grid, WXK_PAGEDOWN);
    int down = f.grid->model().pageTarget(0, page, 1);
    EXPECT_EQ(f.grid->getActiveRow(), down);
    EXPECT_EQ(down, page + 2) << "two hidden rows were passed";
    // Page Down on the last page: the last shown row.
    key(f.grid, WXK_END);
    f.grid->setActiveRow(36);
    key(f.grid, WXK_PAGEDOWN);
    EXPECT_EQ(f.grid->getActiveRow(), 38);
    // Page Up from the row one less than a page (counting shown rows):
    // the first shown row.
    int row = f.grid->model().shownRowAt(page - 1);
    f.grid->setActiveRow(row);
    key(f.grid, WXK_PAGEUP);
    EXPECT_EQ(f.grid->getActiveRow(), 0);
    // Left and right scroll by 20 pixels.
    f.grid->setColumnWidth(1, 900);
    key(f.grid, WXK_RIGHT);
    EXPECT_EQ(f.grid->getBodyWindow()->offsetX, -20);
    key(f.grid, WXK_LEFT);
    EXPECT_EQ(f.grid->getBodyWindow()->offsetX, 0);
}

TEST(ReportCtrlInput, ShiftKeysExtendARangeInMultipleHighlight)
{
    GridFrame f(420, 200);
    fill(f.grid, 1, 30);
    f.grid->allowRowHighlight(true);
    f.grid->allowMultiHighlight(true);
    f.grid->showRowID(125, false);
    auto count = [&] { return f.grid->getActiveRows().getSize(); };
    f.grid->setActiveRow(20);
    key(f.grid, WXK_DOWN, Shift);
    key(f.grid, WXK_DOWN, Shift);
    EXPECT_EQ(count(), 3);
    EXPECT_EQ(f.grid->getActiveRow(), 22);
    key(f.grid, WXK_UP, Shift); // shrinks: 22 leaves
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(f.grid->getActiveRow(), 21);
    key(f.grid, WXK_END, Shift); // 22..29 without hidden 25
    EXPECT_EQ(count(), 2 + 7);
    EXPECT_EQ(f.grid->getActiveRow(), 29);
    EXPECT_FALSE(f.grid->isRowActive(25));
    f.grid->setActiveRow(3);
    key(f.grid, WXK_HOME, Shift);
    EXPECT_EQ(count(), 4);
    EXPECT_EQ(f.grid->getActiveRow(), 0);
    f.grid->setActiveRow(10);
    key(f.grid, WXK_PAGEDOWN, Shift);
    const int page = f.grid->model().layout.vPage;
    EXPECT_EQ(count(), 1 + page);
    EXPECT_EQ(f.grid->getActiveRow(), f.grid->model().pageRangeEnd(10, page, 1));
}

TEST(ReportCtrlInput, WheelScrollBarsAndHiddenRowsMoveTheView)
{
    GridFrame f(420, 200);
    fill(f.grid, 2, 50);
    pump(); // the scroll bars are set at the next turn of the event loop
    const ReportLayout& l = f.grid->model().layout;
    const int h = l.rowHeight;
    ReportCtrlScrollWindow* body = f.grid->getBodyWindow();
    wheel(body, -120);
    EXPECT_EQ(body->offsetY, -3 * h) << "one step down: three rows";
    wheel(body, -60);
    EXPECT_EQ(body->offsetY, -3 * h) << "half a step: nothing";
    wheel(body, 240);
    EXPECT_EQ(body->offsetY, 0);
    scrollEvent(f.grid, wxEVT_SCROLLWIN_LINEDOWN, wxVERTICAL);
    EXPECT_EQ(l.vPos, h);
    scrollEvent(f.grid, wxEVT_SCROLLWIN_PAGEDOWN, wxVERTICAL);
    EXPECT_EQ(l.vPos, h + l.vPage * h);
    scrollEvent(f.grid, wxEVT_SCROLLWIN_THUMBTRACK, wxVERTICAL, 20 * h + h / 2);
    EXPECT_EQ(l.vPos, 20 * h);
    scrollEvent(f.grid, wxEVT_SCROLLWIN_THUMBTRACK, wxVERTICAL, h / 2); // within one unit of the top
    EXPECT_EQ(l.vPos, 0);
    scrollEvent(f.grid, wxEVT_SCROLLWIN_THUMBTRACK, wxVERTICAL, l.vMax - 1); // within one unit of the end
    EXPECT_EQ(l.vPos, l.vMax);
    // The bar itself stops where its thumb reaches the end.
    EXPECT_EQ(f.grid->GetScrollPos(wxVERTICAL),
              std::min(l.vMax, f.grid->GetScrollRange(wxVERTICAL) - f.grid->GetScrollThumb(wxVERTICAL)));

    // The scroll range follows the shown rows.
    EXPECT_EQ(f.grid->GetScrollRange(wxVERTICAL), 50 * h);
    f.grid->showRowID(110, false);
    f.grid->showRowID(111, false);
    pump();
    EXPECT_EQ(f.grid->GetScrollRange(wxVERTICAL), 48 * h);
    EXPECT_LE(l.vPos, l.vMax) << "the stored position is kept within the new maximum";

    // A horizontal page moves by the body's width.
    f.grid->setColumnWidth(1, 2000);
    pump();
    int width = body->GetClientSize().x;
    scrollEvent(f.grid, wxEVT_SCROLLWIN_PAGEDOWN, wxHORIZONTAL);
    EXPECT_EQ(-body->offsetX, width / 20 * 20);
    EXPECT_EQ(f.grid->getHeaderWindow()->offsetX, body->offsetX);
}

TEST(ReportCtrlInput, AGridThatFitsNeverScrolls)
{
    GridFrame f(420, 300);
    fill(f.grid, 2, 3);
    f.grid->allowRowHighlight(true);
    const ReportLayout& l = f.grid->model().layout;
    EXPECT_EQ(l.vUnit, 0);
    EXPECT_EQ(l.vMax, 0);
    wheel(f.grid->getBodyWindow(), -360);
    key(f.grid, WXK_END);
    f.grid->makeRowVisible(2);
    EXPECT_EQ(f.grid->getBodyWindow()->offsetY, 0);
    EXPECT_EQ(f.grid->getActiveRow(), 2);
}

TEST(ReportCtrlInput, MakeRowVisibleScrollsTwoRowsPastTheRow)
{
    GridFrame f(420, 200);
    fill(f.grid, 2, 60);
    const ReportLayout& l = f.grid->model().layout;
    const int h = l.rowHeight;
    const int bodyHeight = f.grid->getBodyWindow()->GetClientSize().y;
    f.grid->makeRowVisible(3);
    EXPECT_EQ(l.vPos, 0) << "visible: no change";
    f.grid->makeRowVisible(30);
    // Steps until row 30's bottom is inside, then two more rows.
    int steps = (31 * h - bodyHeight + h - 1) / h;
    EXPECT_EQ(l.vPos, (steps + 2) * h);
    f.grid->makeRowVisible(59);
    EXPECT_EQ(l.vPos, l.vMax);
    f.grid->makeRowVisible(0);
    EXPECT_EQ(l.vPos, 0);
}

TEST(ReportCtrlInput, AGridOnePixelHighStaysUsable)
{
    GridFrame f(420, 300);
    fill(f.grid, 2, 30);
    f.grid->allowRowHighlight(true);
    f.frame->SetClientSize(420, 1);
    f.grid->size();
    pump(30);
    f.grid->makeRowVisible(29);
    key(f.grid, WXK_PAGEDOWN);
    key(f.grid, WXK_END);
    EXPECT_EQ(f.grid->getActiveRow(), 29);
    bool drawn = false;
    picture(f.grid->getBodyWindow(), &drawn);
    f.frame->SetClientSize(420, 300);
    pump();
}

// Real pointer and key events, delivered by the X server.
TEST(ReportCtrlInput, RealPointerAndKeysReachTheGrid)
{
    GridFrame f(420, 260);
    fill(f.grid, 2, 30);
    f.grid->allowRowHighlight(true);
    f.frame->Raise();
    pump(10);
    wxUIActionSimulator sim;
    wxPoint p = f.grid->getBodyWindow()->ClientToScreen(rowPoint(f.grid, 3));
    sim.MouseMove(p);
    pump(5);
    sim.MouseClick();
    ASSERT_TRUE(pumpUntil([&] { return f.grid->getActiveRow() == 3; }, 3000)) << "a real click activates row 3";
    sim.Char(WXK_DOWN);
    EXPECT_TRUE(pumpUntil([&] { return f.grid->getActiveRow() == 4; }, 3000)) << "a real Down key";
    sim.Char(WXK_END);
    EXPECT_TRUE(pumpUntil([&] { return f.grid->getActiveRow() == 29; }, 3000)) << "a real End key";
    EXPECT_EQ(f.grid->model().layout.vPos, f.grid->model().layout.vMax);
}
