// What the grid's windows draw: markup, colours, images, headers, the
// summary and the empty text; screenshots to look at.
#include "TestSupport.h"

#include "GridTestUtil.h"

#include "Foundation/Options.h"
#include "Gui/Shell/BitmapManager.h"
#include "Gui/Shell/FontManager.h"

#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/settings.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

using namespace gridtest;

namespace {

// A Data folder of its own with a few images, made the program's folder for
// the test.
class ImageFolder
{
public:
    // Builds the folder in an order that matters: the PNG handler first, because saving a PNG
    // fails without one, then the subfolders, then the pictures, and last the switch of the
    // program's directory. A test declares it before its GridFrame, so the grid is destroyed while
    // the folder is still in place.
    ImageFolder()
    {
        // The handler list is global to the process and takes ownership of what is added, so a
        // second ImageFolder must not add another.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        // Has to be read before setDirectory below replaces it; the destructor puts this value
        // back.
        previous = Options::getDirectory();
        // The full flag creates Data and Data/Images on the way to Flags; square() creates no
        // folders itself.
        wxFileName::Mkdir(wxString(dir.path()) + "/Data/Images/Flags", 0755, wxPATH_MKDIR_FULL);
        square("Data/Images/blue.png", 12, *wxBLUE);
        square("Data/Images/Flags/red.png", 10, wxColour(255, 0, 0));
        // From Data/Images, "../outside.png" leads to this picture, and the absolute path in the
        // markup test names the one beside Data. Both files exist, so a blank cell means the path
        // was refused, not that nothing was there to load.
        square("Data/outside.png", 12, *wxBLUE);
        square("outside.png", 12, *wxBLUE);
        Options::setDirectory(dir.path());
    }
    // Runs before the members are destroyed, so the program's directory stops pointing at the
    // temporary folder before that folder's object goes.
    ~ImageFolder() { Options::setDirectory(previous); }
    // Writes a filled square PNG; the name is relative to the temporary folder, and its parent
    // folder must exist already.
    void square(const wxString& name, int size, const wxColour& colour)
    {
        wxImage image(size, size);
        image.SetRGB(wxRect(0, 0, size, size), colour.Red(), colour.Green(), colour.Blue());
        image.SaveFile(wxString(dir.path()) + "/" + name, wxBITMAP_TYPE_PNG);
    }
    vltest::TempDir dir;
    wxString previous;
};

// Gives a cell's rectangle in body window coordinates, following the current scroll offsets, which
// are zero or negative. With columns of 70 pixels and no scrolling, row 1, column 2 starts at x =
// 140 and y = one row height. The row is a place on screen, so the result holds only when no row
// above it is hidden.
wxRect cellRect(ReportCtrl* grid, int row, int col)
{
    int x = grid->getBodyWindow()->offsetX;
    for (int c = 0; c < col; ++c)
        x += grid->getColumnWidth(c);
    int h = grid->model().layout.rowHeight;
    return wxRect(x, grid->getBodyWindow()->offsetY + row * h, grid->getColumnWidth(col), h);
}

} // namespace

// Puts each markup case in a column of its own in one row, takes a single picture and counts
// tinted pixels per cell. A case with -1 for all three colours and no dark text demands a wholly
// blank cell.
TEST(ReportCtrlPaint, CellMarkupIsDrawnOnlyWhereItIsRecognised)
{
    ImageFolder images;
    GridFrame f(760, 200);
    wxString outside = wxString(images.dir.path()) + "/outside.png";
    struct Case
    {
        wxString text;
        const char* name;
        int red, green, blue; // pixels at least (-1: none at all)
        bool dark;            // window-text pixels expected
    } cases[] = {
        {"{CLR:FF0000}12", "colour", 3, -1, -1, false},
        {"{CLR:00FF00}{SYM:infinite}", "green infinity", -1, 3, -1, false},
        {"{IMG:blue.png}", "image", -1, -1, 100, false},
        {"{IMG:missing.png}", "missing image", -1, -1, -1, false},
        {"{IMG:" + outside + "}", "absolute path", -1, -1, -1, false},
        {"{IMG:../outside.png}", "parent folder", -1, -1, -1, false},
        {"{IGNORE}{CLR:FF0000}x", "ignore", -1, -1, -1, true},
        {"a{CLR:FF0000}b", "tag after the start", -1, -1, -1, true},
        {"{CLR:zz0000}bad", "colour not hex", -1, -1, -1, true},
        {"{CLR:FF0000", "unclosed tag", -1, -1, -1, true},
    };
    const int n = static_cast<int>(std::size(cases));
    // Ten columns of 70 pixels take 700 of the frame's 760, so every case is in view without
    // scrolling.
    for (int c = 0; c < n; ++c)
        f.grid->addColumn(wxString::Format("C%d", c), "", 70, SORT_TYPE_TEXT, ALIGN_CENTER, ALIGN_LEFT);
    // Lines would count as ink in the cells that must stay blank.
    f.grid->drawGridLines(false);
    f.grid->addRow(1);
    for (int c = 0; c < n; ++c)
        f.grid->setData(1, c, cases[c].text);
    f.grid->addRow(2);
    // A text far wider than its 70-pixel column; the other cells of this row get no data, so ink
    // in them could only have spilled over.
    f.grid->setData(2, 0, wxString(wxUniChar('W'), 100000));
    pump();

    wxImage image = picture(f.grid->getBodyWindow());
    const wxColour background = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    const wxColour text = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
    for (int c = 0; c < n; ++c) {
        wxRect r = cellRect(f.grid, 0, c);
        const Case& k = cases[c];
        // Clearly tinted pixels (text edges are blended with the background).
        int red = countWhere(image, r, [](int R, int G, int B) { return R > G + 80 && R > B + 80; });
        // Half-covered green on white, about 128,255,128, still counts, since 255 is above 208.
        // Black, grey and white pixels have equal channels and match none of the three tests.
        int green = countWhere(image, r, [](int R, int G, int B) { return G > R + 80 && G > B + 80; });
        int blue = countWhere(image, r, [](int R, int G, int B) { return B > R + 80 && B > G + 80; });
        // At least the expected number of pixels, or none (-1).
        auto expectPixels = [&](int found, int expected, const char* colour) {
            if (expected < 0) {
                EXPECT_EQ(found, 0) << k.name << ": " << colour;
            } else {
                EXPECT_GE(found, expected) << k.name << ": " << colour;
            }
        };
        expectPixels(red, k.red, "red");
        expectPixels(green, k.green, "green");
        expectPixels(blue, k.blue, "blue");
        // The tolerance of 100 lets blended glyph edges count as text, not just fully covered
        // pixels.
        if (k.dark) {
            EXPECT_GT(countColour(image, r, text, 100), 0) << k.name;
        }
        // Holds for the missing image, the absolute path and the parent folder: such a tag draws
        // neither a picture nor its own text.
        if (k.red < 0 && k.green < 0 && k.blue < 0 && !k.dark) {
            EXPECT_EQ(countOther(image, r, background), 0) << k.name << ": the cell stays blank";
        }
    }
    // The image is centred in its cell.
    wxRect imageCell = cellRect(f.grid, 0, 2);
    int h = f.grid->model().layout.rowHeight;
    // The 12-pixel image leaves (70 - 12) / 2 = 29 pixels on its left, and 6 more reach its
    // middle, so x is 35 inside the cell.
    wxPoint centre(imageCell.x + (70 - 12) / 2 + 6, imageCell.y + (h - 12) / 2 + 6);
    EXPECT_EQ(image.GetBlue(centre.x, centre.y), 255);
    // A white background also has blue at 255; only red at 0 tells the image from it.
    EXPECT_EQ(image.GetRed(centre.x, centre.y), 0);
    // The long cell is clipped to its column.
    EXPECT_GT(countColour(image, cellRect(f.grid, 1, 0), text, 100), 0);
    EXPECT_EQ(countOther(image, cellRect(f.grid, 1, 1), background), 0);
}

// Draws the same three texts under each alignment and measures where the ink begins and ends
// inside the 120-pixel cells.
TEST(ReportCtrlPaint, AlignedTextsStandAtTheirMargins)
{
    GridFrame f(420, 200);
    f.grid->addColumn("Right", "", 120, SORT_TYPE_NUMBER, ALIGN_RIGHT, ALIGN_RIGHT);
    f.grid->addColumn("Centre", "", 120, SORT_TYPE_NUMBER, ALIGN_CENTER, ALIGN_CENTER);
    f.grid->addColumn("Left", "", 120, SORT_TYPE_TEXT, ALIGN_LEFT, ALIGN_LEFT);
    f.grid->drawGridLines(false);
    const char* texts[] = {"1,234,567.89", "-0.25", "Zoë Ødegaard"};
    for (int r = 0; r < 3; ++r) {
        f.grid->addRow(r);
        for (int c = 0; c < 3; ++c)
            f.grid->setData(r, c, wxString::FromUTF8(texts[r]));
    }
    wxImage image = picture(f.grid->getBodyWindow());
    const wxColour background = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    for (int r = 0; r < 3; ++r) {
        // The first and last columns of the cell that hold ink.
        auto inked = [&](int col, int& first, int& last) {
            // Both results stay -1 when the cell holds no ink, which then fails the margin checks
            // below.
            wxRect cell = cellRect(f.grid, r, col);
            first = last = -1;
            for (int x = cell.x; x < cell.GetRight(); ++x)
                if (countOther(image, wxRect(x, cell.y, 1, cell.height), background) > 0) {
                    if (first < 0)
                        first = x - cell.x;
                    last = x - cell.x;
                }
        };
        int first, last;
        inked(0, first, last);
        // The margin is 2 pixels, and 3 more are allowed for the blank space a glyph may carry on
        // its right side, so ink must reach offset 115 or further.
        EXPECT_GE(last, 120 - 2 - 3) << texts[r] << ": right-aligned text ends near the right margin";
        EXPECT_LE(last, 120 - 2) << texts[r] << ": and not beyond it";
        int width = last - first;
        inked(1, first, last);
        // Ink from offset 25 to 94 has width 69 and its middle at 25 + 34 = 59, the centre of a
        // 120-pixel cell.
        EXPECT_NEAR(first + width / 2, 59, 3) << texts[r] << ": centred";
        inked(2, first, last);
        EXPECT_NEAR(first, 2, 1) << texts[r] << ": left margin";
    }
}

// Compares each cell of the grid's picture, pixel by pixel, with the same text drawn by
// drawMarkupText on a bitmap of just that cell's size. Whatever way the body draws its rows, the
// result must equal clipping each cell separately, including where a text is cut.
TEST(ReportCtrlPaint, EveryCellLooksAsIfDrawnAloneInsideItsOwnClip)
{
    // Texts from far inside their cells to far beyond, in steps of about a
    // pixel near the edge, with glyphs that kern or reach past their advance.
    std::vector<wxString> texts = {"7", "-1234.56", wxString::FromUTF8("Zoë Ødegaard"), "AVAVAVAV", "Tjfyjfy",
                                   wxString::FromUTF8("ÆØÅÇÉ"), "{CLR:FF0000}-80.00", "{IMG:blue.png}",
                                   "{IMG:wide.png}", "{CLR:00A000}{SYM:infinite}", wxString::FromUTF8("Łukasz_999999")};
    for (int n = 5; n <= 12; ++n)
        texts.push_back(wxString('1', n));
    // Strings of one repeated glyph grow by one advance each, so the point where a text starts to
    // overflow is crossed with wide and with narrow letters.
    for (int n = 3; n <= 7; ++n)
        texts.push_back(wxString('W', n));
    for (int n = 14; n <= 22; ++n)
        texts.push_back(wxString('i', n));
    ImageFolder images;
    // At 70 pixels it is 14 wider than the 56-pixel column, so each alignment has to cut it at a
    // different place.
    images.square("Data/Images/wide.png", 70, *wxBLUE);
    const int width = 56;
    // The 20 pixels beyond the three columns stay empty and are checked for overflow at the end;
    // the height has to hold all 33 rows.
    GridFrame f(3 * width + 20, 760);
    f.grid->addColumn("L", "", width, SORT_TYPE_TEXT, ALIGN_LEFT, ALIGN_LEFT);
    f.grid->addColumn("C", "", width, SORT_TYPE_TEXT, ALIGN_CENTER, ALIGN_CENTER);
    f.grid->addColumn("R", "", width, SORT_TYPE_TEXT, ALIGN_RIGHT, ALIGN_RIGHT);
    f.grid->drawGridLines(false);
    for (size_t r = 0; r < texts.size(); ++r) {
        f.grid->addRow(static_cast<int>(r));
            for (int c = 0; c < 3; ++c)
            f.grid->setDataIndex(static_cast<int>(r), c, texts[r]);
    }
    pump();
    const int h = f.grid->model().layout.rowHeight;
    ASSERT_GT(h, 0);
    // A row below the client area would be absent from the picture, and the comparison would read
    // pixels outside the image.
    ASSERT_LE(static_cast<int>(texts.size()) * h, f.grid->getBodyWindow()->GetClientSize().y);
    const wxImage body = picture(f.grid->getBodyWindow());
    const wxColour background = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);

    const align_type_e aligns[] = {ALIGN_LEFT, ALIGN_CENTER, ALIGN_RIGHT};
    for (size_t r = 0; r < texts.size(); ++r)
        for (int c = 0; c < 3; ++c) {
            // The cell alone on a bitmap of its size, clipped to it.
            wxBitmap bitmap(width, h);
            wxMemoryDC dc(bitmap);
            dc.SetBackground(wxBrush(background));
            dc.Clear();
            // The font and colours must match the grid's own, because the comparison below has no
            // tolerance.
            dc.SetFont(f.grid->measureFont());
            dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
            dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
            // The clip is the reference behaviour: whatever the text draws outside these bounds is
            // dropped.
            dc.SetClippingRegion(0, 0, width, h);
            drawMarkupText(dc, texts[r], wxRect(0, 0, width, h), aligns[c], true);
            dc.DestroyClippingRegion();
            // A bitmap should not be converted while a device context still has it selected.
            dc.SelectObject(wxNullBitmap);
            const wxImage alone = bitmap.ConvertToImage();
            const wxRect cell = cellRect(f.grid, static_cast<int>(r), c);
            // Counts differing pixels instead of stopping at the first, so a failure shows whether
            // an edge or the whole cell is off.
            int differ = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < width; ++x)
                    if (alone.GetRed(x, y) != body.GetRed(cell.x + x, cell.y + y) ||
                        alone.GetGreen(x, y) != body.GetGreen(cell.x + x, cell.y + y) ||
                        alone.GetBlue(x, y) != body.GetBlue(cell.x + x, cell.y + y))
                        ++differ;
            EXPECT_EQ(differ, 0) << "row " << r << " column " << c << ": " << texts[r].utf8_string();
        }
    // Nothing reaches past the last column.
    EXPECT_EQ(countOther(body, wxRect(3 * width, 0, 20, static_cast<int>(texts.size()) * h), background), 0);
}

// Checks which fill wins where several apply: a cell's own colour over the active fill, and the
// active fill over the row's colour.
TEST(ReportCtrlPaint, ActiveRowsRowAndCellColoursFillTheirCells)
{
    GridFrame f(420, 200);
    fill(f.grid, 3, 6);
    f.grid->drawGridLines(false);
    f.grid->allowRowHighlight(true);
    f.grid->allowMultiHighlight(true);
    f.grid->setActiveRow(1);
    // Row 1 stays active beside row 3; both are expected to show the active fill below.
    f.grid->setActiveRow(3, false, true, false);
    f.grid->setRowColor(2, wxColour(255, 255, 0));
    f.grid->setRowColor(3, wxColour(255, 255, 0)); // active wins
    // Takes the column first and then a row ID; fill() numbers its rows from 100, so ID 103 is the
    // row at index 3 that setRowColor addresses by index.
    f.grid->setColRowBackground(1, 103, wxColour(0, 200, 255)); // a cell colour covers the active fill
    wxImage image = picture(f.grid->getBodyWindow());
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    const wxColour yellow(255, 255, 0);
    const wxColour cyan(0, 200, 255);
    // Percentage of the cell within 10 of the colour. The text covers part of a filled cell, so
    // the checks ask for more than 60 rather than 100.
    auto share = [&](int row, int col, const wxColour& colour) {
        wxRect r = cellRect(f.grid, row, col);
        return countColour(image, r, colour, 10) * 100 / (r.width * r.height);
    };
    EXPECT_GT(share(1, 0, face), 60);
    EXPECT_GT(share(2, 0, yellow), 60);
    EXPECT_EQ(share(3, 0, yellow), 0);
    EXPECT_GT(share(3, 0, face), 60);
    EXPECT_GT(share(3, 1, cyan), 60);
    EXPECT_LT(share(0, 0, face), 5) << "only text edges";

    // With cell selection only the active cell is filled.
    f.grid->allowMultiHighlight(false);
    f.grid->allowCellSelect(true);
    f.grid->setActiveRow(4);
    f.grid->setActiveCol(2);
    // The share lambda holds image by reference, so assigning the new picture here makes the next
    // checks read it.
    image = picture(f.grid->getBodyWindow());
    EXPECT_GT(share(4, 2, face), 60);
    // Same row, another column: the row is active, yet outside the active cell it must not be
    // filled.
    EXPECT_LT(share(4, 0, face), 5);
}

// Shows one picture at full strength and faded in neighbouring headers, then asks the shared
// bitmap cache whether the fading left its copy untouched.
TEST(ReportCtrlPaint, HeaderImagesFadeThroughTheCacheAndStayInTheirFolder)
{
    ImageFolder images;
    GridFrame f(420, 200);
    f.grid->addColumn("{IMG:Flags/red.png}", "", 40, SORT_TYPE_TEXT, ALIGN_LEFT, ALIGN_LEFT);
    f.grid->addColumn("{IMG:Flags/red.png:30}", "", 40, SORT_TYPE_TEXT, ALIGN_LEFT, ALIGN_LEFT);
    f.grid->addColumn("{IMG:../outside.png}", "", 40, SORT_TYPE_TEXT, ALIGN_LEFT, ALIGN_LEFT);
    f.grid->addColumn("{IGNORE}Plain", "", 60, SORT_TYPE_TEXT, ALIGN_LEFT, ALIGN_LEFT);
    wxImage image = picture(f.grid->getHeaderWindow());
    int h = f.grid->model().layout.headerHeight;
    // Accepts red mixed with a light background, such as 255,128,128, and rejects pure red through
    // the lower limit on green.
    auto pale = [](int R, int G, int B) { return R > G + 40 && R > B + 40 && G > 60; };
    // The square has 10 x 10 = 100 pixels, so more than half of it must show.
    EXPECT_GT(countColour(image, wxRect(0, 0, 40, h), wxColour(255, 0, 0), 20), 50) << "full red";
    EXPECT_EQ(countColour(image, wxRect(40, 0, 40, h), wxColour(255, 0, 0), 20), 0) << "faded";
    EXPECT_GT(countWhere(image, wxRect(40, 0, 40, h), pale), 50) << "but there";
    EXPECT_EQ(countColour(image, wxRect(80, 0, 40, h), wxColour(0, 0, 255), 60), 0) << "outside the folder";
    // The shared picture keeps its full colour.
    wxBitmap shared = BitmapManager::inst()->getBitmap(wxString(images.dir.path()) + "/Data/Images/Flags/red.png");
    // Stops here on a failed load, since an invalid bitmap cannot be converted to an image.
    ASSERT_TRUE(shared.IsOk());
    wxImage sharedImage = shared.ConvertToImage();
    // Pixel 5,5 lies inside the 10-pixel square. A picture without an alpha channel is opaque by
    // nature, so both forms count as unfaded.
    EXPECT_TRUE(!sharedImage.HasAlpha() || sharedImage.GetAlpha(5, 5) == 255);
}

// A second thread holds the grid's lock while this one paints. While populating, the paint must
// succeed with the empty text alone; otherwise it must report that nothing was drawn, and succeed
// once the lock is free.
TEST(ReportCtrlPaint, PopulatingShowsOnlyTheEmptyTextWithoutWaitingForTheLock)
{
    GridFrame f(420, 200);
    fill(f.grid, 2, 5);
    f.grid->setEmptyText("{CLR:FF0000}Populating the list of players, please wait");
    f.grid->setPopulating(true);
    const wxRect rowCell = cellRect(f.grid, 2, 0);
    // The worker holds the grid's lock until released; a paint that waited
    // for it would only end when the worker gives up after a long while.
    std::atomic<bool> held{false}, release{false}, gaveUp{false};
    // The 20-second limit turns a paint that blocks on the lock into a failed check instead of a
    // hang: the worker sets gaveUp, leaves the loop and frees the lock. While it runs the test
    // uses EXPECT, because an ASSERT would return and destroy a joinable thread, which terminates
    // the program.
    std::thread worker([&] {
        std::lock_guard<ReportCtrlLock> lock(f.grid->lock());
        held = true;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!release && !gaveUp)
            if (std::chrono::steady_clock::now() > end)
                gaveUp = true;
            else
                wxMilliSleep(5);
    });
    // Without this wait the paint could run before the worker has the lock, and the test would
    // prove nothing.
    while (!held)
        wxMilliSleep(1);
    bool drawn = false;
    wxImage image = picture(f.grid->getBodyWindow(), &drawn);
    f.grid->getBodyWindow()->Refresh();
    // Update paints at once instead of leaving it to the event loop, so the window's own paint
    // also meets the held lock.
    f.grid->getBodyWindow()->Update();
    EXPECT_FALSE(gaveUp) << "the paint waited for the grid's lock";
    EXPECT_TRUE(drawn);
    EXPECT_GT(countColour(image, wxRect(0, 0, 420, 40), wxColour(255, 0, 0), 90), 3) << "the red empty text";
    EXPECT_EQ(countColour(image, rowCell, wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT), 60), 0) << "no rows";

    // Not populating: a busy grid keeps the last picture and tries again.
    f.grid->setPopulating(false); // waits for nothing: the state has its own lock
    picture(f.grid->getBodyWindow(), &drawn);
    // The worker still holds the lock, so picture() reports that no drawing was made.
    EXPECT_FALSE(drawn);
    EXPECT_FALSE(gaveUp) << "setPopulating or the paint waited for the grid's lock";
    release = true;
    // Once join returns, the worker's lock guard is gone, so the next paint is sure to find the
    // lock free.
    worker.join();
    picture(f.grid->getBodyWindow(), &drawn);
    EXPECT_TRUE(drawn);
}

// Fills a grid with valid and refused markup, accented names, two sorts, colours, a bookmark and a
// summary, to be judged by eye; the only checks are that both picture files exist.
TEST(ReportCtrlPaint, ScreenshotsOfTheGrid)
{
    ImageFolder images;
    GridFrame f(640, 330);
    ReportCtrl* g = f.grid;
    g->addColumn("{IMG:Flags/red.png}", "Flag", 30, SORT_TYPE_NONE, ALIGN_CENTER, ALIGN_CENTER);
    g->addColumn("Player", "Player name", 120, SORT_TYPE_TEXT, ALIGN_LEFT, ALIGN_LEFT);
    g->addColumn("Site", "", 70, SORT_TYPE_TEXT, ALIGN_LEFT, ALIGN_CENTER);
    g->addColumn("Won\\nToday", "Net won today", -1, SORT_TYPE_NUMBER, ALIGN_RIGHT, ALIGN_RIGHT);
    g->addColumn("VP$IP", "", 60, SORT_TYPE_NUMBER, ALIGN_RIGHT, ALIGN_CENTER);
    g->addColumn("Notes", "", 150, SORT_TYPE_TEXT, ALIGN_LEFT, ALIGN_LEFT);
    struct Row
    {
        const char* player;
        const char* site;
        const char* won;
        const char* vpip;
        const char* notes;
    } rows[] = {
        {"Zoë", "Stars", "{CLR:008000}12.50", "{CLR:00A000}{SYM:infinite}", "{IMG:blue.png}"},
        {"Émile", "Tilt", "{CLR:FF0000}-3.25", "22.1", "{IGNORE}{CLR:FF0000}not red"},
        {"björn_77", "Stars", "{CLR:008000}140.00", "18.4", "a{CLR:FF0000}b"},
        {"Ana María", "Party", "0.00", "31.0", "{WHAT}unknown tag"},
        {"{IMG:/etc/passwd}", "Tilt", "{CLR:zzzzzz}7.00", "9.9", "{IMG:../outside.png}"},
        {"Łukasz", "Stars", "{CLR:FF0000}-80.00", "45.5", "{CLR:0000FF}blue note"},
        {"Ødegaard", "Party", "2.00", "27.3", ""},
        {"Sam", "Tilt", "{CLR:FF0000}-1.00", "19.0", "bookmarked"},
    };
    for (int i = 0; i < static_cast<int>(std::size(rows)); ++i) {
        g->addRow(i);
        // Even rows get an empty flag cell and odd rows the picture, so both stand side by side.
        g->setData(i, 0, i % 2 ? "{IMG:Flags/red.png}" : "", "x");
        // The literals hold UTF-8 bytes; converting them explicitly keeps the names right whatever
        // the locale's encoding is.
        g->setData(i, 1, wxString::FromUTF8(rows[i].player));
        g->setData(i, 2, rows[i].site);
        // Passes the bare number beside the coloured text: "{CLR:FF0000}-3.25" gives "-3.25".
        // AfterLast returns the whole string when there is no brace, so "0.00" passes through
        // unchanged.
        g->setData(i, 3, rows[i].won, wxString(rows[i].won).AfterLast('}'));
        // The first row shows an infinity sign, which holds no number, so it is given "100" beside
        // it.
        g->setData(i, 4, wxString::FromUTF8(rows[i].vpip), i == 0 ? "100" : "");
        g->setData(i, 5, rows[i].notes);
    }
    g->allowRowHighlight(true);
    g->allowMultiHighlight(true);
    g->allowRowBookmark(true);
    g->sort(2, true, false);
    g->sort(3, false, true);
    g->setRowIDColor(6, wxColour(255, 250, 205));
    g->setColRowBackground(4, 1, wxColour(200, 230, 255));
    // After the sorts a row's index need not equal its ID, so the ID is looked up first; the calls
    // around it take IDs directly.
    g->bookmarkRow(g->model().findRow(7));
    g->setActiveRowID(2, false, false, false);
    g->setActiveRowID(3, false, true, false);
    g->setSummary(true);
    g->setDataSummary(1, "8 players");
    g->setDataSummary(3, "{CLR:008000}67.25");
    g->setDataSummary(4, "{SYM:infinite}");
    // Lets pending event loop work, such as setting the scroll bars, finish before the picture is
    // taken.
    pump(10);
    screenshot(g, "report-grid");

    GridFrame e(420, 160);
    // No rows at all, so the empty text appears without the populating state.
    fill(e.grid, 3, 0);
    e.grid->setEmptyText("{CLR:999999}Loading a report whose text is long enough to be wrapped over several lines...");
    pump(5);
    screenshot(e.grid, "report-grid-empty");
    EXPECT_TRUE(wxFileName::FileExists("screenshots/report-grid.png"));
    EXPECT_TRUE(wxFileName::FileExists("screenshots/report-grid-empty.png"));
}

namespace {

// What the window shows on the display, read back from its drawable.
wxImage shown(wxWindow* window)
{
    // Copies the pixels already on the window and draws nothing anew, so a stale picture left by a
    // paint is visible here.
    wxWindowDC source(window);
    const wxSize size = window->GetClientSize();
    wxBitmap bitmap(size);
    wxMemoryDC memory(bitmap);
    memory.Blit(0, 0, size.x, size.y, &source, 0, 0);
    memory.SelectObject(wxNullBitmap);
    return bitmap.ConvertToImage();
}

// Has the toolkit repaint the whole frame, as a relayout or a page coming to
// the front does, without refreshing the grid itself.
void repaintFrame(wxFrame* frame)
{
    // Refresh only marks the area as needing paint and Update paints it at once; the pump then
    // handles what is still queued.
    frame->Refresh();
    frame->Update();
    pump();
}

} // namespace

// Repaints the frame before and after a change and compares the display with a fresh drawing. The
// unchanged repaint must give the same pixels, and the one after the change must not bring back
// the old ones.
TEST(ReportCtrlPaint, AKeptPictureIsShownAgainOnlyWhileNothingItShowsHasChanged)
{
    struct Case
    {
        const char* name;
        std::function<void(ReportCtrl*)> change; // none of them refreshes the grid
        bool header;                              // the change shows in the header, else in the body
    } cases[] = {
        {"a cell's text", [](ReportCtrl* g) { g->setData(101, 1, "changed"); }, false},
        {"a row's colour", [](ReportCtrl* g) { g->setRowColor(0, wxColour(255, 220, 120)); }, false},
        {"populating", [](ReportCtrl* g) { g->setPopulating(true); }, false},
        {"a column's width", [](ReportCtrl* g) { g->setColumnWidth(0, 30); }, true},
        {"disabled", [](ReportCtrl* g) { g->Enable(false); }, true},
        {"a larger font",
         [](ReportCtrl* g) {
             g->SetFont(FontManager::inst()->getFont(13, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL,
                                                     false, ""));
         },
         true},
    };
    // A new frame for each case keeps one change, such as the disabled state, from carrying over
    // into the next.
    for (const Case& k : cases) {
        GridFrame f(300, 160);
        fill(f.grid, 3, 4, 80);
        f.grid->setEmptyText("Loading...");
        repaintFrame(f.frame);
        ReportCtrlPaintedWindow* window =
            k.header ? static_cast<ReportCtrlPaintedWindow*>(f.grid->getHeaderWindow()) : f.grid->getBodyWindow();
        // The header's first pixel column is blended with what the window
        // showed before (its shading's line ends there): left out.
        const int fromX = k.header ? 1 : 0;
        // The display may lag behind a paint by a moment.
        auto displayShows = [&](const wxImage& expected) {
            // Reads the display again on each try, for up to a second, and needs an exact match
            // from column fromX on.
            return pumpUntil([&] { return differingPixels(shown(window), expected, fromX) == 0; }, 1000);
        };
        const wxImage before = picture(window);
        // Without a match at the start, the later comparisons would say nothing about the change.
        ASSERT_TRUE(displayShows(before)) << k.name << ": the display shows the picture";
        repaintFrame(f.frame);
        EXPECT_TRUE(displayShows(before)) << k.name << ": shown again unchanged";

        k.change(f.grid);
        // The repaint comes before the fresh drawing is taken, so the paint itself has to notice
        // the change.
        repaintFrame(f.frame);
        const wxImage after = picture(window);
        // If the change left the picture as it was, an outdated display would pass the next check
        // unnoticed.
        ASSERT_NE(differingPixels(after, before, fromX), 0) << k.name << ": the change shows in a fresh drawing";
        EXPECT_TRUE(displayShows(after)) << k.name << ": and on the display";
    }
}
