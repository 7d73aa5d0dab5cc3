// Activation, its signals and events, sorting that keeps active rows, and the
// whole-grid operations of the grid.
#include "TestSupport.h"

#include "GridTestUtil.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>

using namespace gridtest;

// Table-driven: a case runs its steps in order on one grid, so a step starts from the active row
// the step before it left. The traces show the protocol: "allow" is asked first and may be
// refused, then come "changing", "changed" and "selected". Activating the row that is already
// active sends nothing unless force is set.
TEST(ReportCtrlActivation, SingleHighlightSignalsAndEvents)
{
    struct Step
    {
        // Passed to setActiveRow as it stands, so it may be out of range: with 10 rows, 99
        // activates row 9, and -1 means no active row.
        int index;
        bool force;
        // Set on the recorder before the call. A refused "allow" ends the sequence there: row 5 is
        // refused, the trace is just "allow|" and row 2 stays active.
        bool veto;
        // The signals and events of this step alone, in order; an empty text means that nothing
        // may be sent.
        std::string trace;
        int active;
    };
    struct Case
    {
        const char* name;
        // Decides how -1 is treated. Without toggle it clears without signals, and with force it
        // signals but skips "allow"; with toggle it runs the full sequence, "allow" included, like
        // an ordinary row.
        bool toggle;
        std::vector<Step> steps;
    } cases[] = {
        {"activate, again without force, again with force",
         false,
         {{3, false, false, "allow|changing 3|changed 3|selected 3|", 3},
          {3, false, false, "", 3},
          {3, true, false, "allow|changing 3|changed 3|selected 3|", 3}}},
        {"a veto leaves the row and sends nothing",
         false,
         {{2, false, false, "allow|changing 2|changed 2|selected 2|", 2}, {5, false, true, "allow|", 2}}},
        {"beyond the last row: the last row", false, {{99, false, false, "allow|changing 9|changed 9|selected 9|", 9}}},
        {"-1 clears silently, with force it signals",
         false,
         {{4, false, false, "allow|changing 4|changed 4|selected 4|", 4},
          {-1, false, false, "", -1},
          {4, false, false, "allow|changing 4|changed 4|selected 4|", 4},
          {-1, true, false, "changing -1|changed -1|selected -1|", -1}}},
        {"with toggle on, -1 becomes the active value",
         true,
         {{4, false, false, "allow|changing 4|changed 4|selected 4|", 4},
          {-1, false, false, "allow|changing -1|changed -1|selected -1|", -1}}},
    };
    for (const Case& c : cases) {
        GridFrame f;
        fill(f.grid, 2, 10);
        f.grid->allowRowHighlight(true);
        f.grid->toggleActiveRow(c.toggle);
        Recorder rec(f.grid);
        for (const Step& s : c.steps) {
            rec.veto = s.veto;
            f.grid->setActiveRow(s.index, false, false, s.force);
            // take() also empties the recorder; otherwise the second step of the first case, which
            // expects an empty trace, would still see the signals of the first.
            EXPECT_EQ(rec.take(), s.trace) << c.name << ", row " << s.index;
            EXPECT_EQ(f.grid->getActiveRow(), s.active) << c.name << ", row " << s.index;
        }
    }
}

// Two separate preconditions of activation: row highlight must be allowed, and there must be rows.
// The recorder is read once at the end, so its empty trace covers both attempts.
TEST(ReportCtrlActivation, NothingActivatesWithoutRowHighlightOrRows)
{
    GridFrame f;
    fill(f.grid, 1, 3);
    Recorder rec(f.grid);
    f.grid->setActiveRow(1);
    EXPECT_EQ(f.grid->getActiveRow(), -1);
    f.grid->allowRowHighlight(true);
    // Highlight is allowed by now, so the missing rows are the one reason left for the next call
    // to activate nothing.
    f.grid->clear();
    f.grid->setActiveRow(0);
    EXPECT_EQ(f.grid->getActiveRow(), -1);
    EXPECT_EQ(rec.take(), "");
}

TEST(ReportCtrlActivation, AThrowingSelectionListenerIsContained)
{
    GridFrame f;
    fill(f.grid, 1, 3);
    f.grid->allowRowHighlight(true);
    Recorder rec(f.grid);
    // The recorder notes "selected 2" before it throws, so the full trace still appears. The
    // exception must not leave setActiveRow, and row 2 must stay active in spite of it.
    rec.throwOnSelect = true;
    f.grid->setActiveRow(2, true, false, false);
    EXPECT_EQ(f.grid->getActiveRow(), 2);
    EXPECT_EQ(rec.take(), "allow|changing 2|changed 2|selected 2|");
}

// Sorting moves rows, so the active row is followed by its id and not by its index. The ids 10 to
// 13 belong to delta, alpha, charlie and bravo in that order.
TEST(ReportCtrlActivation, SortKeepsActiveRowsByIdAndSignalsThem)
{
    GridFrame f;
    f.grid->addColumn("Name", "", 80, SORT_TYPE_TEXT, ALIGN_LEFT, ALIGN_LEFT);
    const char* names[] = {"delta", "alpha", "charlie", "bravo"};
    for (int i = 0; i < 4; ++i) {
        f.grid->addRow(10 + i);
        f.grid->setData(10 + i, 0, names[i]);
    }
    f.grid->allowRowHighlight(true);
    f.grid->setActiveRowID(12); // charlie
    Recorder rec(f.grid);
    f.grid->sort(0, true, false);
    EXPECT_EQ(f.grid->getDataIndex(0, 0), "alpha");
    EXPECT_EQ(f.grid->getActiveRowID(), 12);
    EXPECT_EQ(f.grid->getActiveRow(), 2);
    // Ascending order is alpha, bravo, charlie, delta, so charlie is at index 2 both before and
    // after. The signals are sent all the same: a listener hears of a sort even when the index of
    // the active row did not change.
    EXPECT_EQ(rec.take(), "allow|changing 2|changed 2|selected 2|");

    // Several active rows come back in their order.
    f.grid->allowMultiHighlight(true);
    // The third argument decides between replacing and adding: false here drops charlie from the
    // active rows, true in the next call keeps bravo and adds delta.
    f.grid->setActiveRowID(13, false, false, false); // bravo, index 1
    f.grid->setActiveRowID(10, false, true, false);  // delta, index 3
    // Drops what the two activations sent, so that the next trace holds the signals of the sort
    // alone.
    rec.take();
    f.grid->sort(0, false, false); // delta charlie bravo alpha
    Array<int> rows = f.grid->getActiveRows();
    ASSERT_EQ(rows.getSize(), 2);
    EXPECT_EQ(f.grid->getRowID(rows.access(0)), 13);
    EXPECT_EQ(f.grid->getRowID(rows.access(1)), 10);
    EXPECT_EQ(f.grid->getActiveRowID(), 10);
    // Bravo is now at index 2 and delta at 0. The signals follow the order of activation, bravo
    // before delta, and not the order in the grid. With multiple highlight on, no "allow" is
    // asked.
    EXPECT_EQ(rec.take(), "changing 2|changed 2|selected 2|changing 0|changed 0|selected 0|");
}

TEST(ReportCtrlActivation, SortDirectionFollowsClicksAndTheEmptySortIsColumnZeroAscending)
{
    GridFrame f;
    fill(f.grid, 2, 5);
    f.grid->sort();
    int col = -2;
    bool ascending = false;
    f.grid->getSort(col, ascending);
    EXPECT_EQ(col, 0);
    EXPECT_TRUE(ascending);
    // With two arguments the false is not the direction: the same call made twice gives
    // descending, then ascending. The form with a third argument of false, used elsewhere in these
    // tests, takes the direction as given.
    f.grid->sort(1, false); // new key: descending
    f.grid->getSort(col, ascending);
    EXPECT_EQ(col, 1);
    EXPECT_FALSE(ascending);
    EXPECT_EQ(f.grid->getDataIndex(0, 1), "r4c1");
    f.grid->sort(1, false); // again: ascending
    f.grid->getSort(col, ascending);
    EXPECT_TRUE(ascending);
    EXPECT_EQ(f.grid->getDataIndex(0, 1), "r0c1");
    // A column that never sorts.
    f.grid->setSortType(0, SORT_TYPE_NONE);
    // The refused sort must leave the earlier key alone, so getSort still names column 1.
    f.grid->sort(0, false, false);
    f.grid->getSort(col, ascending);
    EXPECT_EQ(col, 1);
    f.grid->resetSort();
    f.grid->getSort(col, ascending);
    // Column -1 is how getSort says that no sort key is set.
    EXPECT_EQ(col, -1);
}

// Three operations that differ in what survives. clear() drops the rows and the active row but
// keeps columns, empty text and sort key; reset() drops the columns and the summary as well;
// copy() replaces columns and rows with those of the source but leaves out bookmarks, multiple
// highlight and cell colours.
TEST(ReportCtrlActivation, ClearResetAndCopy)
{
    GridFrame f;
    fill(f.grid, 2, 4);
    f.grid->addColumn("late", "", 40, SORT_TYPE_TEXT, ALIGN_LEFT, ALIGN_LEFT);
    // addColumn does nothing while the grid has rows, here 4; the same call succeeds further down,
    // once clear() has removed them.
    EXPECT_EQ(f.grid->getColumnCount(), 2) << "no columns while rows exist";
    f.grid->allowRowHighlight(true);
    f.grid->setActiveRow(2);
    f.grid->setColRowBackground(1, 101, *wxRED);
    f.grid->setEmptyText("nothing");
    f.grid->sort(1, true, false);

    f.grid->clear();
    EXPECT_EQ(f.grid->getRowCount(), 0);
    EXPECT_EQ(f.grid->getActiveRow(), -1);
    EXPECT_EQ(f.grid->getColumnCount(), 2);
    EXPECT_EQ(f.grid->getEmptyText(), "nothing");
    int col;
    bool ascending;
    f.grid->getSort(col, ascending);
    EXPECT_EQ(col, 1);
    f.grid->addColumn("late", "", 40, SORT_TYPE_TEXT, ALIGN_LEFT, ALIGN_LEFT);
    EXPECT_EQ(f.grid->getColumnCount(), 3) << "after clear columns can be added";
    // The new column's 40 on top of the 120 that the two filled columns take together.
    EXPECT_EQ(f.grid->model().layout.totalWidth, 160);

    // The source of a copy: bookmarks, multiple rows, a hidden row, a summary.
    GridFrame g;
    fill(g.grid, 2, 5);
    g.grid->allowRowHighlight(true);
    g.grid->allowMultiHighlight(true);
    g.grid->allowRowBookmark(true);
    g.grid->bookmarkRow(1);
    g.grid->setActiveRow(3);
    // A hidden row still counts as a row: the copy reports 5 rows, and id 104 stays hidden in it.
    g.grid->showRowID(104, false);
    g.grid->setSummary(true);
    g.grid->setDataSummary(0, "total");
    g.grid->setColRowBackground(0, 100, *wxGREEN);
    g.grid->sort(0, false, false);
    // The target has three columns and no rows at this point; afterwards it has the two columns
    // and five rows of the source.
    f.grid->copy(g.grid);
    EXPECT_EQ(f.grid->getColumnCount(), 2);
    EXPECT_EQ(f.grid->getRowCount(), 5);
    EXPECT_EQ(f.grid->getDataIndex(0, 0), g.grid->getDataIndex(0, 0));
    EXPECT_EQ(f.grid->getActiveRow(), 0);
    EXPECT_EQ(f.grid->getActiveRows().getSize(), 0) << "multiple highlight is off in a copy";
    EXPECT_EQ(f.grid->getBookmarkedRows().getSize(), 0);
    EXPECT_FALSE(f.grid->isShownRowID(104));
    EXPECT_TRUE(f.grid->summaryShown());
    EXPECT_EQ(f.grid->model().summaryTexts[0], "total");
    uint32_t colour;
    EXPECT_FALSE(f.grid->model().getCellColour(0, 100, colour)) << "cell colours are not copied";
    f.grid->getSort(col, ascending);
    EXPECT_EQ(col, 0);
    EXPECT_EQ(f.grid->getSid(), "TestGrid");
    // The source is untouched.
    EXPECT_EQ(g.grid->getBookmarkedRows().getSize(), 1);

    f.grid->reset();
    EXPECT_EQ(f.grid->getColumnCount(), 0);
    EXPECT_EQ(f.grid->getRowCount(), 0);
    // After reset() the active row reads 0 although there are no rows, whereas after clear() it
    // reads -1.
    EXPECT_EQ(f.grid->getActiveRow(), 0);
    EXPECT_FALSE(f.grid->summaryShown());
}

// The grid has ids 100 to 102, row indexes 0 to 2 and columns 0 and 1, so the calls below use
// unknown ids or positions just past or far beyond an end. Text getters answer with an empty text,
// number getters with -1.
TEST(ReportCtrlActivation, OutOfRangeArgumentsChangeNothingAndGettersSayNone)
{
    GridFrame f;
    fill(f.grid, 2, 3);
    f.grid->setData(999, 0, "x");
    f.grid->setData(100, 2, "x");
    f.grid->setDataIndex(-1, 0, "x");
    f.grid->setDataIndex(3, 0, "x");
    f.grid->setColumnWidth(5, 10);
    f.grid->setColumnWidth(-1, 10);
    f.grid->removeRow(999);
    f.grid->removeRowIndex(7);
    f.grid->setRowColor(42, *wxRED);
    // Unlike the calls before it, setActiveCol does not ignore a bad value but clamps it: 99
    // becomes 1, the last column, and -7 becomes -1.
    f.grid->setActiveCol(99);
    EXPECT_EQ(f.grid->getActiveCol(), 1) << "clamped to the last column";
    f.grid->setActiveCol(-7);
    EXPECT_EQ(f.grid->getActiveCol(), -1);
    f.grid->bookmarkRow(17);
    f.grid->setDataSummary(0, "no summary yet");
    EXPECT_EQ(f.grid->getRowCount(), 3);
    EXPECT_EQ(f.grid->getData(999, 0), "");
    EXPECT_EQ(f.grid->getData(100, 2), "");
    EXPECT_EQ(f.grid->getDataIndex(3, 0), "");
    EXPECT_EQ(f.grid->getSortDataIndex(-1, 0), "");
    EXPECT_EQ(f.grid->getRowID(3), -1);
    EXPECT_EQ(f.grid->getColumnWidth(2), -1);
    EXPECT_EQ(f.grid->getColumnName(9), "");
    EXPECT_EQ(f.grid->getActiveRowID(), -1);
    EXPECT_TRUE(f.grid->isShownRowID(999)) << "no row hidden: any id counts as shown";
    // Hiding a single row changes the answer for unknown ids: 999 counted as shown while nothing
    // was hidden, and no longer does now.
    f.grid->showRowID(101, false);
    EXPECT_FALSE(f.grid->isShownRowID(999));
    EXPECT_FALSE(f.grid->isShownRowID(101));
    EXPECT_TRUE(f.grid->isShownRowID(100));
    EXPECT_EQ(f.grid->getData(100, 0), "r0c0");
    // Row 101 is hidden by now, yet its text can still be read.
    EXPECT_EQ(f.grid->getData(101, 1), "r1c1");
}

TEST(ReportCtrlActivation, ColumnsTakeTheirTitleWidthAndTwoLineTitles)
{
    GridFrame f;
    // The title holds a backslash and the letter n, two characters, which addColumn turns into a
    // line break. A width of -1 makes the column take the width of its title.
    f.grid->addColumn("Won\\nToday", "", -1, SORT_TYPE_NUMBER, ALIGN_RIGHT, ALIGN_CENTER);
    f.grid->addColumn("Hands", "", -1, SORT_TYPE_NUMBER, ALIGN_RIGHT, ALIGN_CENTER);
    EXPECT_EQ(f.grid->getColumnName(0), "Won\nToday");
    int w1, h1, w2, h2, wAll, hAll;
    f.grid->getTextExtent("Today", w1, h1);
    f.grid->getTextExtent("Won", w2, h2);
    f.grid->getTextExtent("Won\nToday", wAll, hAll);
    // A text of two lines is as wide as its wider line and as high as both together.
    EXPECT_EQ(wAll, std::max(w1, w2));
    EXPECT_EQ(hAll, h1 + h2);
    EXPECT_EQ(f.grid->getColumnWidth(0), wAll + 10);
    // The header is shared, so the two-line title sets its height and the one-line "Hands" has to
    // fit into it.
    EXPECT_EQ(f.grid->model().layout.headerHeight, hAll + 4);
    int w, h;
    // An image tag measures as its picture, 16 pixels wide, and not as the characters of the tag.
    f.grid->getTextExtent("{IMG:Icons/msg_info.png}", w, h);
    EXPECT_EQ(w, 16);
    f.grid->getTextExtent("{CLR:FF0000}Hands", w, h);
    f.grid->getTextExtent("Hands", w1, h1);
    EXPECT_EQ(w, w1);
    // Without this, two widths of 0 would satisfy the comparison above.
    EXPECT_GT(w, 0);
}

// A column that fits takes the width of its widest text, also when that
// text has fewer characters than many narrower ones (names of broad letters
// among longer names of narrow ones).
TEST(ReportCtrlActivation, AFittedColumnHoldsItsWidestTextWhateverItsLength)
{
    GridFrame f(900, 300);
    f.grid->addColumn("Name", "", 40, SORT_TYPE_TEXT, ALIGN_LEFT, ALIGN_CENTER);
    f.grid->setColumnFits(0, true);
    const wxString broad = "WWWWWWWWWWMMMMMMMMMM";
    for (int r = 0; r < 12; ++r) {
        f.grid->addRow(r);
        // Row 7 gets the 20 broad letters. The others get 31 to 42 characters (row 0 has 30 times
        // "i" and an "l", row 11 has 41 and an "l"), so choosing the widest text by its character
        // count would pick the wrong row.
        f.grid->setData(r, 0, r == 7 ? broad : wxString('i', 30 + r) + "l");
    }
    f.grid->fitColumns();
    int w = 0, h = 0, narrow = 0;
    f.grid->getTextExtent(broad, w, h);
    f.grid->getTextExtent(wxString('i', 41) + "l", narrow, h);
    // Guards the premise: in a font of fixed width the 42 narrow characters would be wider than
    // the 20 broad ones, and the check below would prove nothing.
    ASSERT_GT(w, narrow) << "the broad text is the widest";
    EXPECT_GE(f.grid->getColumnWidth(0), w + 4);
}

// A fitted column holds the widest text its cells draw, among thousands of
// rows: a colour tag is no text, an image's cell draws its image alone (its
// tag's text is not made room for), and a tag inside a text is left out of
// it. The texts are measured as the paint measures them.
TEST(ReportCtrlActivation, AFittedColumnHoldsTheWidestTextItsCellsDraw)
{
    const struct
    {
        const char* cell;
        const char* drawn; // "" for an image
    } cases[] = {
        {"A long name of many letters", "A long name of many letters"},
        {"{CLR:FF0000}A long coloured name of many letters", "A long coloured name of many letters"},
        {"A long text {IMG:Icons/msg_info.png}with a picture tag inside", "A long text with a picture tag inside"},
        {"{IMG:Icons/msg_info.png}", ""},
    };
    for (const auto& c : cases) {
        GridFrame f(900, 300);
        f.grid->addColumn("N", "", 40, SORT_TYPE_TEXT, ALIGN_LEFT, ALIGN_CENTER);
        f.grid->setColumnFits(0, true);
        f.grid->setRowCount(3000);
        // The text under test is in row 1700 of 3000, among short numbers, so a fit that measured
        // just the first rows would miss it.
        for (int r = 0; r < 3000; ++r)
            f.grid->setDataIndex(r, 0, r == 1700 ? wxString(c.cell) : wxString::Format("%d", r));
        f.grid->fitColumns();
        wxClientDC dc(f.grid->getBodyWindow());
        dc.SetFont(f.grid->measureFont());
        // The width of the cell's text with its tags taken literally, the upper limit for the
        // cells with markup below.
        const int raw = dc.GetTextExtent(c.cell).x;
        if (*c.drawn) {
            EXPECT_GE(f.grid->getColumnWidth(0), dc.GetTextExtent(c.drawn).x + 4) << c.cell;
        } else {
            // The picture and the short numbers need less than 40 pixels, so the column keeps the
            // width it was added with.
            EXPECT_EQ(f.grid->getColumnWidth(0), 40) << c.cell;
        }
        // Skips the plain text: there the drawn text is the raw text, and a column at least 4
        // pixels wider than it cannot also be narrower.
        if (wxString(c.cell) != c.drawn) {
            EXPECT_LT(f.grid->getColumnWidth(0), raw) << c.cell << ": its markup made room for";
        }
    }
}

// A column sorted by shows its title in bold with the sort mark at its
// right: a column that fits its texts grows so that the mark covers none of
// the title, whether sorted after the fill or by a click on its title.
TEST(ReportCtrlActivation, TheSortMarkCoversNoneOfASortedColumnsTitle)
{
    // The title's dark ink and the mark's grey, at the header's right part.
    struct Ink
    {
        // Both are x positions in the header picture, and -1 means that no such pixel was found.
        int textRight = -1;
        int markLeft = -1;
    };
    auto inkOf = [](ReportCtrl* grid, int col) {
        ReportCtrlHeaderWindow* header = grid->getHeaderWindow();
        const wxSize size = header->GetClientSize();
        wxBitmap bitmap(size);
        {
            // The inner block ends the memory DC, which releases the bitmap before it is converted
            // to an image.
            wxMemoryDC dc(bitmap);
            EXPECT_TRUE(header->draw(dc, size));
        }
        const wxImage image = bitmap.ConvertToImage();
        int x0 = 0;
        for (int c = 0; c < col; ++c)
            x0 += grid->getColumnWidth(c);
        const wxColour mark = wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
        Ink ink;
        // Columns of pixels are scanned from left to right, so the first grey hit is the left edge
        // of the mark and the last dark hit the right edge of the title. The last pixel column and
        // the bottom row are left out, so nothing drawn on those edges counts as ink.
        for (int x = x0; x < x0 + grid->getColumnWidth(col) - 1 && x < image.GetWidth(); ++x)
            for (int y = 0; y < image.GetHeight() - 1; ++y) {
                const int r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
                // The mark's exact colour is tested before darkness, so a dark grey from the
                // system theme is not taken for the title. Dark means a channel sum below 270, an
                // average under 90.
                if (r == mark.Red() && g == mark.Green() && b == mark.Blue()) {
                    if (ink.markLeft < 0)
                        ink.markLeft = x;
                } else if (r + g + b < 3 * 90) {
                    ink.textRight = x;
                }
            }
        return ink;
    };
    for (bool byClick : {false, true}) {
        SCOPED_TRACE(byClick ? "by a click" : "after the fill");
        GridFrame f(420, 200);
        f.grid->addColumn("Player", "", 80, SORT_TYPE_TEXT, ALIGN_LEFT, ALIGN_CENTER);
        f.grid->addColumn("Hands", "", 30, SORT_TYPE_NUMBER, ALIGN_RIGHT, ALIGN_CENTER);
        // Only this column fits its texts; "Player" keeps its 80 pixels, which the click position
        // below relies on.
        f.grid->setColumnFits(1, true);
        for (int r = 0; r < 3; ++r) {
            f.grid->addRow(100 + r);
            f.grid->setData(100 + r, 0, wxString::Format("p%d", r));
            f.grid->setData(100 + r, 1, wxString::Format("%d", 7 * r));
        }
        if (byClick) {
            // The column is fitted while still unsorted, so the room for the bold title and the
            // mark has to come from the click itself. The other branch sorts first and lets
            // fitColumns make the room.
            f.grid->fitColumns();
            click(f.grid->getHeaderWindow(), 80 + f.grid->getColumnWidth(1) / 2, 5);
        } else {
            f.grid->sort(1, false, false);
            f.grid->fitColumns();
        }
        gridtest::pump(5);
        const Ink ink = inkOf(f.grid, 1);
        // Both inks must be found before they are compared: a missing title would leave textRight
        // at -1, which is less than any mark position and would pass.
        ASSERT_GE(ink.markLeft, 0) << "the mark is drawn";
        ASSERT_GE(ink.textRight, 0) << "the title is drawn";
        EXPECT_LT(ink.textRight, ink.markLeft) << "column width " << f.grid->getColumnWidth(1);
    }
}
