// The display surface: where items land in the sizers, the markup of text
// items, images and spacers, the empty text, exports and copies.
#include "ChartTestUtil.h"
#include "Gui/Controls/DisplayCtrl.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/gbsizer.h>
#include <wx/sizer.h>

using charttest::countWhere;
using charttest::near;

namespace {

// One yield handles the events that are pending, and handling them can queue more, such as a paint
// after a layout, so the yield is repeated. The true argument lets a nested call return quietly
// instead of asserting.
void pump(int times = 3)
{
    for (int i = 0; i < times; ++i)
        wxTheApp->Yield(true);
}

// A shown window with the surface as its sole, expanding child, so positions and sizes come from a
// real layout. Declare it after any ProgramFolder, as the tests here do, so that the windows go
// first.
struct DisplayFrame
{
    DisplayFrame()
    {
        frame = new wxFrame(nullptr, wxID_ANY, "display test", wxPoint(10, 10), wxDefaultSize);
        display = new DisplayCtrl(frame, wxID_ANY);
        auto* box = new wxBoxSizer(wxVERTICAL);
        box->Add(display, 1, wxEXPAND);
        frame->SetSizer(box);
        frame->SetClientSize(500, 400);
        frame->Show();
        frame->Layout();
        pump(5);
    }
    ~DisplayFrame()
    {
        // wx deletes a top-level window later, from the event loop, and the surface goes with it
        // as its child. Neither pointer may be deleted by hand; the pump gives the deletion a
        // chance to run before the next test.
        frame->Destroy();
        pump(2);
    }
    wxFrame* frame;
    DisplayCtrl* display;
};

// Returns null for a surface without items, so callers assert on the result before using it.
DisplayCtrl::DispItem* lastItem(DisplayCtrl* d)
{
    const Array<DisplayCtrl::DispItem*>& items = d->getItems();
    return items.getSize() ? items.access(items.getSize() - 1) : nullptr;
}

} // namespace

TEST(DisplayCtrl, GridCellsFollowTheSpans)
{
    DisplayFrame f;
    DisplayCtrl* d = f.display;
    d->clear();
    d->addBoxSizer(wxVERTICAL, DisplayCtrl::align_left, 1);
    d->addGridSizer(3, DisplayCtrl::align_left, 1);
    const int spans[] = {1, 2, 1, 1};
    for (int span : spans)
        d->addItem("", "x", DisplayCtrl::align_left, span);
    d->endSizer();
    d->layout();
    // The surface is not asked for its grid; the grid is reached through an item, which is a
    // window and knows the sizer that holds it.
    auto* grid = dynamic_cast<wxGridBagSizer*>(d->getItems().access(0)->GetContainingSizer());
    ASSERT_NE(grid, nullptr);
    // Positions are row first, then column. With three columns, the spans 1 and 2 fill row 0
    // (columns 0, then 1 and 2), so the third item wraps to row 1, column 0.
    const wxGBPosition expected[] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
        DisplayCtrl::DispItem* item = d->getItems().access(i);
        EXPECT_EQ(grid->GetItemPosition(item), expected[i]) << i;
        EXPECT_EQ(grid->GetItemSpan(item).GetColspan(), spans[i]) << i;
    }
}

TEST(DisplayCtrl, SecondTopLevelSizerGoesIntoTheRootAndLaterItemsToo)
{
    DisplayFrame f;
    DisplayCtrl* d = f.display;
    d->clear();
    d->addBoxSizer(wxVERTICAL, DisplayCtrl::align_left, 1);
    d->addItem("", "first", DisplayCtrl::align_left, 1);
    // This matches the first addBoxSizer, yet the root must stay open: the next sizer has to nest
    // in it rather than replace it.
    d->endSizer();
    d->addBoxSizer(wxHORIZONTAL, DisplayCtrl::align_left, 1);
    d->addItem("", "inner", DisplayCtrl::align_left, 1);
    d->endSizer();
    d->endSizer(); // the root is never closed
    d->addItem("", "after", DisplayCtrl::align_left, 1);
    d->layout();
    wxSizer* root = d->GetSizer();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(d->getItems().access(0)->GetContainingSizer(), root);
    EXPECT_EQ(d->getItems().access(2)->GetContainingSizer(), root);
    wxSizer* inner = d->getItems().access(1)->GetContainingSizer();
    EXPECT_NE(inner, root);
    // GetItem does not search nested sizers by default, so a non-null result means the inner sizer
    // is a direct child of the root.
    EXPECT_NE(root->GetItem(inner), nullptr);
}

TEST(DisplayCtrl, TextMarkupColoursSymbolsAndIgnoredMarks)
{
    DisplayFrame f;
    DisplayCtrl* d = f.display;
    // The sizes are picked for the factor of 1.5: 12 gives exactly 18, while 13 gives 19.5, which
    // must be cut to 19.
    wxFont typeFont(12, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD);
    wxFont oddFont(13, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
    struct Case
    {
        const char* type;
        const char* text;
        const char* shown;
        wxColour colour; // invalid: the surface's foreground colour
        int pointSize;   // 0: 1.5 times the surface's font
    };
    // A colour mark beats the type's colour, but under a type that was never registered it is
    // removed from the text without effect. A symbol replaces the whole text, so " and more" is
    // lost. An image mark inside text stays as plain characters.
    const Case cases[] = {
        {"Stat", "{CLR:FF0000}Won", "Won", wxColour(255, 0, 0), 18},
        {"Missing", "{CLR:FF0000}Won", "Won", wxColour(), 0},
        {"Stat", "{SYM:infinite}", "infinite", wxColour(0, 0, 200), 18},
        {"Stat", "{CLR:00FF00}{SYM:infinite} and more", "infinite", wxColour(0, 255, 0), 18},
        {"Stat", "a{IGNORE}b{IGNORE}c", "abc", wxColour(0, 0, 200), 18},
        {"Stat", "{IMG:Icons/x.png}", "{IMG:Icons/x.png}", wxColour(0, 0, 200), 18},
        {"Odd", "plain", "plain", wxColour(), 19},
    };
    d->clear();
    d->clearItemTypes();
    d->addItemType("Stat", typeFont, wxColour(0, 0, 200));
    d->addItemType("Odd", oddFont, wxColour());
    d->addBoxSizer(wxVERTICAL, DisplayCtrl::align_left, 1);
    for (const Case& c : cases) {
        d->addItem(c.type, c.text, DisplayCtrl::align_left, 1);
        DisplayCtrl::DispItem* item = lastItem(d);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetLabel(), c.shown) << c.text;
        // A default-constructed wxColour is not Ok, which is how both the cases and the "Odd" type
        // say that no colour was chosen.
        EXPECT_EQ(item->GetForegroundColour(), c.colour.IsOk() ? c.colour : d->GetForegroundColour()) << c.text;
        // The int conversion truncates, as the expected size must: a surface font of 9 points
        // gives 13, not 14.
        EXPECT_EQ(item->GetFont().GetPointSize(),
                  c.pointSize ? c.pointSize : int(d->GetFont().GetPointSize() * 1.5))
            << c.text;
        // Equal minimum and maximum sizes fix the item's size for the sizers.
        EXPECT_EQ(item->GetMinSize(), item->GetMaxSize());
    }
    d->layout();
    // The item type itself keeps its size.
    d->addItem("Stat", "again", DisplayCtrl::align_left, 1);
    // Were the enlarged font stored back into the type, the 12 points would have become 18 and
    // this item would get 27.
    EXPECT_EQ(lastItem(d)->GetFont().GetPointSize(), 18);
}

TEST(DisplayCtrl, MissingImageIsASpacerAndAnImageIsAnItem)
{
    charttest::ProgramFolder program;
    DisplayFrame f;
    DisplayCtrl* d = f.display;
    d->clear();
    d->addBoxSizer(wxVERTICAL, DisplayCtrl::align_left, 1);
    d->addImage("/no/such/image.png", DisplayCtrl::align_left, 1);
    // The failed image adds no item, but it still takes a place in the sizer, which the child
    // count below shows.
    EXPECT_EQ(d->getItems().getSize(), 0);
    d->addImage(charttest::ProgramFolder::images() + "/Icons/sml_expand.png", DisplayCtrl::align_center, 1);
    ASSERT_EQ(d->getItems().getSize(), 1);
    // Read before layout is called, and equal to the 16 by 16 expected of the icon.
    EXPECT_EQ(d->getItems().access(0)->GetSize(), wxSize(16, 16));
    d->layout();
    wxSizerItemList& children = d->GetSizer()->GetChildren();
    // One spacer and one image. The assertion also guards the front() calls, which need a
    // non-empty list.
    ASSERT_EQ(children.size(), 2u);
    EXPECT_TRUE(children.front()->IsSpacer());
    EXPECT_EQ(children.front()->GetSpacer(), wxSize(10, 10));
}

TEST(DisplayCtrl, EmptyTextKeepsWhatWasGivenAndShowsItsColour)
{
    DisplayFrame f;
    f.display->setEmptyText("{CLR:999999}Loading");
    EXPECT_EQ(f.display->getEmptyText(), "{CLR:999999}Loading");
    EXPECT_EQ(f.display->getShownEmptyText(), "Loading");
    // The six digits are hexadecimal pairs for red, green and blue; 99 is 153 in each.
    EXPECT_EQ(f.display->getEmptyTextColour(), wxColour(0x99, 0x99, 0x99));
    // Clearing drops the empty text along with the content, so a caller that wants one must set it
    // after clear.
    f.display->clear();
    EXPECT_EQ(f.display->getEmptyText(), "");
}

TEST(DisplayCtrl, BuildsWithoutAnOpenSizerAndGridsWithoutColumns)
{
    DisplayFrame f;
    DisplayCtrl* d = f.display;
    d->clear();
    // No sizer open after clear: a root is opened for the item.
    d->addItem("", "lonely", DisplayCtrl::align_left, 1);
    // Zero columns must act as one: "a" takes row 0 and "b" wraps to row 1, column 0.
    d->addGridSizer(0, DisplayCtrl::align_left, 1);
    d->addItem("", "a", DisplayCtrl::align_left, 1);
    d->addItem("", "b", DisplayCtrl::align_left, 1);
    d->layout();
    // "lonely" is item 0, so the grid's own items are 1 and 2.
    ASSERT_EQ(d->getItems().getSize(), 3);
    auto* grid = dynamic_cast<wxGridBagSizer*>(d->getItems().access(1)->GetContainingSizer());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->GetItemPosition(d->getItems().access(2)), wxGBPosition(1, 0));
    d->clear();
    // Laying out a surface that has just been cleared must be harmless, and the empty text must
    // still work afterwards.
    d->layout();
    d->setEmptyText("Nothing");
    EXPECT_EQ(d->getShownEmptyText(), "Nothing");
}

TEST(DisplayCtrl, ExportDrawsOnlyTheItems)
{
    DisplayFrame f;
    DisplayCtrl* d = f.display;
    wxBitmap bitmap;
    wxString error;
    ASSERT_TRUE(d->exportDisplay(bitmap, error)) << error;
    // With no items, only the 10 pixels added beyond the items' extent remain.
    EXPECT_EQ(bitmap.GetSize(), wxSize(10, 10));
    wxImage image = bitmap.ConvertToImage();
    const wxColour bg = d->GetBackgroundColour();
    // A tolerance of 0 asks for the exact background colour in all 10 x 10 = 100 pixels, so no
    // empty text or border may show.
    EXPECT_EQ(countWhere(image, wxRect(0, 0, 10, 10), [&](int x, int y) { return near(image, x, y, bg, 0); }), 100);

    d->clear();
    d->addStaticBoxSizer(wxVERTICAL, "Frame title", DisplayCtrl::align_left, 1);
    d->addItem("", "{CLR:FF0000}Red", DisplayCtrl::align_left, 1);
    d->layout();
    DisplayCtrl::DispItem* item = d->getItems().access(0);
    ASSERT_TRUE(d->exportDisplay(bitmap, error)) << error;
    // The size follows the item's far edge plus 10, not the static box or the window. An item at x
    // 20 that is 30 wide gives a bitmap 60 wide.
    EXPECT_EQ(bitmap.GetWidth(), item->GetPosition().x + item->GetSize().x + 10);
    EXPECT_EQ(bitmap.GetHeight(), item->GetPosition().y + item->GetSize().y + 10);

    vltest::TempDir dir;
    const wxString folder = wxString::FromUTF8(dir.path());
    // An upper-case ending is recognised and kept in the file's name; a name with no ending gets
    // .bmp, as the next export shows.
    ASSERT_TRUE(d->exportDisplay(folder + "/d.JPEG", error)) << error;
    EXPECT_TRUE(wxFileExists(folder + "/d.JPEG"));
    ASSERT_TRUE(d->exportDisplay(folder + "/d", error)) << error;
    EXPECT_TRUE(wxFileExists(folder + "/d.bmp"));
    EXPECT_FALSE(d->exportDisplay(folder + "/missing/d.png", error));
    EXPECT_EQ(error, "Unable to export bmp to file");
}

TEST(DisplayCtrl, CopyClonesItemsAtTheSamePlaces)
{
    // Two frames are needed because a window has one parent: the copy has to create items of its
    // own under the target.
    DisplayFrame source, target;
    DisplayCtrl* d = source.display;
    d->clear();
    d->addBoxSizer(wxVERTICAL, DisplayCtrl::align_left, 1);
    d->addGridSizer(2, DisplayCtrl::align_left, 1);
    for (const char* text : {"One", "Two", "Three", "Four"})
        d->addItem("", text, DisplayCtrl::align_right, 1);
    d->endSizer();
    d->layout();
    pump(3);
    // No layout is called on the target, so the places compared below must come from the copy
    // itself.
    target.display->copy(d);
    const Array<DisplayCtrl::DispItem*>& copied = target.display->getItems();
    ASSERT_EQ(copied.getSize(), 4);
    for (int i = 0; i < 4; ++i) {
        DisplayCtrl::DispItem* a = d->getItems().access(i);
        DisplayCtrl::DispItem* b = copied.access(i);
        EXPECT_NE(a, b);
        EXPECT_EQ(b->GetParent(), target.display);
        EXPECT_EQ(b->GetLabel(), a->GetLabel());
        EXPECT_EQ(b->GetPosition(), a->GetPosition()) << i;
        EXPECT_EQ(b->GetSize(), a->GetSize());
    }
    EXPECT_EQ(target.display->GetVirtualSize(), d->GetVirtualSize());
}

TEST(DisplayCtrlScreenshots, DisplayExport)
{
    charttest::ProgramFolder program;
    DisplayFrame f;
    DisplayCtrl* d = f.display;
    d->clear();
    d->clearItemTypes();
    d->addItemType("Title", wxFont(10, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD), *wxBLACK);
    d->addItemType("Value", wxFont(9, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL),
                   wxColour(0, 0, 128));
    d->addBoxSizer(wxVERTICAL, DisplayCtrl::align_left, 1);
    d->addStaticBoxSizer(wxVERTICAL, "Summary", DisplayCtrl::align_left, 1);
    d->addGridSizer(2, DisplayCtrl::align_left, 1);
    const char* rows[][2] = {{"Hands", "12,345"}, {"VP$IP", "{CLR:008800}23.4"}, {"Won", "{CLR:CC0000}-$120.50"},
                             {"Sessions", "{SYM:infinite}"}};
    // Two items fill a row of the two-column grid, so the next pair wraps by itself.
    for (auto& row : rows) {
        d->addItem("Title", row[0], DisplayCtrl::align_left, 1);
        d->addItem("Value", row[1], DisplayCtrl::align_right, 1);
    }
    // Closes the grid but not the static box, so the image lands below the rows and inside
    // "Summary".
    d->endSizer();
    d->addImage(charttest::ProgramFolder::images() + "/vllogo-watermark.png", DisplayCtrl::align_center, 1);
    d->endSizer();
    d->layout();
    pump(3);
    wxString error;
    const wxString path = charttest::screenshotPath("display");
    ASSERT_TRUE(d->exportDisplay(path, error)) << error;
    wxImage back;
    // Loading with the PNG type fails for any other format, so this also checks what the export
    // wrote.
    ASSERT_TRUE(back.LoadFile(path, wxBITMAP_TYPE_PNG));
    // An export without items is 10 pixels wide, so a width above 100 means that the rows or the
    // image counted.
    EXPECT_GT(back.GetWidth(), 100);
}
