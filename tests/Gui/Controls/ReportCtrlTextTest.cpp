// The grid's text drawing without the context's own measuring, and the kept
// extents of titles and other texts the paints measure again and again.
#include "TestSupport.h"

#include "GridTestUtil.h"

#include "Gui/Controls/ReportCtrlText.h"
#include "Gui/Shell/FontManager.h"

#include <wx/settings.h>

using namespace gridtest;

namespace {

// Size and weight are the caller's to vary; family, style and the empty face name stay the same,
// so two fonts from here with equal arguments describe the same font.
wxFont gridFont(int pointSize, wxFontWeight weight)
{
    return FontManager::inst()->getFont(pointSize, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, weight, false, "");
}

// A picture of what draw() does in a fresh context set up by setUp.
template <class SetUp, class Draw>
wxImage drawn(const wxSize& size, SetUp setUp, Draw draw)
{
    wxBitmap bitmap(size);
    wxMemoryDC dc(bitmap);
    // The ground is laid before setUp runs: a clipping region set earlier would limit the clearing
    // to its own part and leave the rest of the new bitmap undefined.
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    setUp(dc);
    draw(dc);
    // The bitmap is taken out of the context before it is read, since wxWidgets does not promise
    // its contents while a context still holds it.
    dc.SelectObject(wxNullBitmap);
    return bitmap.ConvertToImage();
}

} // namespace

// Each case is painted twice from the same setup, once by DrawText and once by reporttext::draw,
// each in a bitmap and context of its own, so no state left by the first drawing can help the
// second. The measure is zero differing pixels, not a likeness.
TEST(ReportCtrlText, DrawingWithoutMeasuringGivesTheContextsOwnPixels)
{
    struct Case
    {
        const char* name;
        wxString text;
        wxFont font;
        wxColour colour;
        bool opaque;      // a solid text background
        bool clipped;     // a clipping region cuts the text
        bool userScale;   // the context is scaled
        // In logical units, so the scaled case at {2, 1} starts at device x 3 (2 * 1.5).
        wxPoint at;
    } cases[] = {
        {"plain", "1,234.56", gridFont(8, wxFONTWEIGHT_NORMAL), *wxBLACK, false, false, false, {3, 2}},
        {"accents and kerning", wxString::FromUTF8("Zoë Ødegaard AVAV Tj"), gridFont(9, wxFONTWEIGHT_NORMAL),
         *wxBLACK, false, false, false, {1, 4}},
        {"bold, coloured", "-80.00", gridFont(10, wxFONTWEIGHT_BOLD), wxColour(255, 0, 0), false, false, false,
         {5, 1}},
        {"infinity", wxString(wxUniChar(0x221E)), gridFont(8, wxFONTWEIGHT_NORMAL), wxColour(0, 160, 0), false,
         false, false, {2, 2}},
        {"clipped", "WWWWWWWWWWWWWWWW", gridFont(8, wxFONTWEIGHT_NORMAL), *wxBLACK, false, true, false, {0, 2}},
        {"negative position", "cut at the left", gridFont(8, wxFONTWEIGHT_NORMAL), *wxBLACK, false, false, false,
         {-20, 3}},
        {"opaque background", "on yellow", gridFont(8, wxFONTWEIGHT_NORMAL), *wxBLUE, true, false, false, {4, 4}},
        {"line break", "first\nsecond", gridFont(8, wxFONTWEIGHT_NORMAL), *wxBLACK, false, false, false, {2, 0}},
        {"scaled", "scaled 12", gridFont(8, wxFONTWEIGHT_NORMAL), *wxBLACK, false, false, true, {2, 1}},
    };
    // The clipping region of 50 by 40 covers the full height but leaves the right 90 columns out,
    // so the long row of W is cut in mid-text.
    const wxSize size(140, 40);
    for (const Case& k : cases) {
        auto setUp = [&](wxDC& dc) {
            dc.SetFont(k.font);
            dc.SetTextForeground(k.colour);
            // Yellow is set in all cases, though it should show only with the solid mode. A
            // drawing that ignores the transparent mode would leave yellow pixels and fail the
            // comparison.
            dc.SetTextBackground(*wxYELLOW);
            dc.SetBackgroundMode(k.opaque ? wxBRUSHSTYLE_SOLID : wxBRUSHSTYLE_TRANSPARENT);
            if (k.clipped)
                dc.SetClippingRegion(0, 0, 50, 40);
            if (k.userScale)
                dc.SetUserScale(1.5, 1.5);
        };
        const wxImage own = drawn(size, setUp, [&](wxDC& dc) { dc.DrawText(k.text, k.at.x, k.at.y); });
        const wxImage fast = drawn(size, setUp, [&](wxDC& dc) { reporttext::draw(dc, k.text, k.at.x, k.at.y); });
        // Two blank pictures would agree as well, so the context's own picture must first prove
        // that it holds text.
        EXPECT_GT(countOther(own, wxRect(size), *wxWHITE), 10) << k.name << ": the text shows";
        EXPECT_EQ(differingPixels(own, fast), 0) << k.name;
    }
}

TEST(ReportCtrlText, ExtentsAreThoseOfTheContextPerFontAndText)
{
    // The bitmap's size does not matter: text is measured here, never drawn, and an extent may
    // well be larger than 10 by 10.
    wxBitmap bitmap(10, 10);
    wxMemoryDC dc(bitmap);
    const wxFont normal = gridFont(8, wxFONTWEIGHT_NORMAL);
    const wxFont bold = gridFont(8, wxFONTWEIGHT_BOLD);
    const wxFont large = gridFont(14, wxFONTWEIGHT_NORMAL);
    const wxString texts[] = {"Hands", "VP$IP", wxString::FromUTF8("Zoë"), "WWWW", "g", "", "two  spaces"};
    // Each font twice: the second round is answered from what was kept and
    // must not mix up the fonts, which share every text.
    for (int round = 0; round < 2; ++round)
        for (const wxFont& font : {normal, bold, large})
            for (const wxString& text : texts) {
                dc.SetFont(font);
                wxCoord w = 0, h = 0;
                // The reference is asked of the context anew in both rounds, so a kept extent is
                // compared with a fresh one.
                dc.GetTextExtent(text, &w, &h);
                EXPECT_EQ(reporttext::extent(dc, text), wxSize(w, h))
                    << "round " << round << ", " << font.GetPointSize() << " pt, weight " << font.GetWeight()
                    << ": " << text.utf8_string();
            }
    // The same text at 8 and at 14 points must differ. This also shows that the comparisons above
    // were not passed by fonts that happen to measure alike.
    dc.SetFont(normal);
    const wxSize small = reporttext::extent(dc, "WWWW");
    dc.SetFont(large);
    EXPECT_GT(reporttext::extent(dc, "WWWW").x, small.x) << "the fonts differ in size";
}

// The loop asks for "0" to "8999", 808 texts more than the bound of 8192, so something has to be
// let go on the way.
TEST(ReportCtrlText, KeptExtentsStayBoundedAndRight)
{
    wxBitmap bitmap(10, 10);
    wxMemoryDC dc(bitmap);
    dc.SetFont(gridFont(8, wxFONTWEIGHT_NORMAL));
    // More distinct texts than are ever kept.
    for (int i = 0; i < 9000; ++i)
        reporttext::extent(dc, wxString::Format("%d", i));
    EXPECT_LE(reporttext::keptCount(), 8192u);
    // Keeping nothing would meet the upper bound too, hence the lower one.
    EXPECT_GT(reporttext::keptCount(), 0u);
    // The first text of the loop, its last, and one that was never asked for: whether an extent is
    // still kept or has to be measured again, the answer must be the context's.
    for (const char* text : {"0", "8999", "WWWWWWWW"}) {
        wxCoord w = 0, h = 0;
        dc.GetTextExtent(text, &w, &h);
        EXPECT_EQ(reporttext::extent(dc, text), wxSize(w, h)) << text;
    }
}

TEST(ReportCtrlText, HeaderPaintsMeasureTheirTitlesOnceUntilTheFontChanges)
{
    GridFrame f(420, 120);
    f.grid->addColumn("Player", "", 120, SORT_TYPE_TEXT, ALIGN_LEFT, ALIGN_LEFT);
    // The literal holds a backslash and an n as two characters, not a line break character.
    f.grid->addColumn("Won\\nToday", "", 90, SORT_TYPE_NUMBER, ALIGN_RIGHT, ALIGN_RIGHT);
    f.grid->addColumn("VP$IP", "", 70, SORT_TYPE_NUMBER, ALIGN_RIGHT, ALIGN_CENTER);
    f.grid->addRow(1);
    f.grid->setData(1, 0, "Ana");
    // Sorting and pumping come before the first picture, so that neither can change the header
    // between the two pictures compared.
    f.grid->sort(1, true, false);
    pump();
    ReportCtrlHeaderWindow* header = f.grid->getHeaderWindow();
    const wxImage first = picture(header);
    // The counter belongs to no single grid, so it is read after the first paint as a baseline and
    // later compared with that, not with a fixed number.
    const long measured = reporttext::measuredCount();
    const wxImage second = picture(header);
    EXPECT_EQ(reporttext::measuredCount(), measured) << "a second paint measures nothing again";
    EXPECT_EQ(differingPixels(first, second), 0);

    // A larger font: the titles are measured again and stand higher up.
    f.grid->SetFont(gridFont(12, wxFONTWEIGHT_NORMAL));
    const wxImage larger = picture(header);
    EXPECT_GT(reporttext::measuredCount(), measured);
    // Finds the topmost pixel row of the column with text-coloured pixels. Without any it returns
    // the column's height, which compares as lower than all ink.
    auto topInk = [](const wxImage& image, const wxRect& column) {
        for (int y = 0; y < column.height; ++y)
            if (countColour(image, wxRect(column.x, y, column.width, 1),
                            wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT), 90) > 0)
                return y;
        return column.height;
    };
    // 110 pixels stay inside the first column, 120 wide, so the neighbouring title cannot be taken
    // for this one.
    const wxRect player(0, 0, 110, first.GetHeight());
    EXPECT_LT(topInk(larger, player), topInk(first, player));
}
