// The colour swatch: what it draws, and what the colour dialog path tells
// its parent and its listeners.
#include "TestSupport.h"

#include "Gui/Controls/CtrlColor.h"

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>

#include <string>

namespace {

// Gives each test a fresh frame and swatch. The button click heard by the frame and the colour
// signal both append to the one string trace, so comparing it checks the order of the two as well
// as their number.
class CtrlColorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "Colours");
        // The id 777 is what the click handler writes into trace. The last argument, -1, means no
        // colour, so a test that needs one must call setColor() first. The frame owns the swatch,
        // so nothing here deletes it.
        swatch = new CtrlColor(frame, 777, -1);
        // Command events travel up to the parent window, which is why a handler on the frame hears
        // the swatch's click.
        frame->Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
            trace += "click:" + std::to_string(e.GetId()) + "|";
        });
        slots += swatch->sigColorChanged.connect(this, &CtrlColorTest::onChanged);
    }
    void TearDown() override
    {
        // The chooser is set through a static call and its lambda holds this fixture's pointer, so
        // it must be cleared before the fixture goes.
        CtrlColor::setChooserForTests(nullptr);
        slots = SlotContainer();
        frame->Destroy();
        // wxWidgets defers the deletion of a top-level window, so pending events are processed
        // here, before the next test makes its own frame.
        wxTheApp->Yield(true);
    }
    void onChanged(long colour) { trace += "signal:" + std::to_string(colour) + "|"; }

    // Lets the "dialog" answer with the given colour, or cancel.
    void answer(bool ok, const wxColour& colour)
    {
        // ok and colour are captured by value because the chooser runs later, when answer() has
        // already returned.
        CtrlColor::setChooserForTests([this, ok, colour](wxWindow* parent, wxColourData& data) {
            ++opened;
            seenParent = parent;
            // Read before SetColour() below, which would overwrite the colour the dialog was
            // opened with.
            seenInitial = data.GetColour();
            seenFull = data.GetChooseFull();
            if (ok)
                data.SetColour(colour);
            return ok;
        });
    }

    // Hands a made-up event straight to the swatch's handler. It is processed before the call
    // returns, so a test can check the results on the next line, but answer() must come first.
    void doubleClick()
    {
        wxMouseEvent e(wxEVT_LEFT_DCLICK);
        e.SetEventObject(swatch);
        swatch->GetEventHandler()->ProcessEvent(e);
    }

    wxFrame* frame = nullptr;
    CtrlColor* swatch = nullptr;
    SlotContainer slots;
    std::string trace;
    int opened = 0;
    wxWindow* seenParent = nullptr;
    wxColour seenInitial;
    bool seenFull = false;
};

// Renders the swatch into a white bitmap of 60 x 20.
wxImage render(CtrlColor* swatch)
{
    wxBitmap bitmap(60, 20);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    // Without the clear, pixels that the swatch leaves alone would have undefined contents and the
    // checks for white would mean nothing.
    dc.Clear();
    swatch->drawSwatch(dc, wxSize(60, 20));
    // The bitmap has to be released from the DC before it is converted.
    dc.SelectObject(wxNullBitmap);
    return bitmap.ConvertToImage();
}

std::string rgb(const wxImage& image, int x, int y)
{
    return std::to_string(image.GetRed(x, y)) + "," + std::to_string(image.GetGreen(x, y)) + "," +
           std::to_string(image.GetBlue(x, y));
}

} // namespace

TEST_F(CtrlColorTest, NoColourDrawsACrossAndAColourFillsTheSwatch)
{
    EXPECT_EQ(swatch->GetClassInfo()->GetClassName(), wxString("CtrlColor"));
    EXPECT_EQ(swatch->GetMinSize(), wxSize(60, 20));
    EXPECT_EQ(swatch->GetMaxSize(), wxSize(200, 200));

    // The lines are drawn smoothed: dark on the diagonals, white between.
    wxImage cross = render(swatch);
    // In 60 x 20 the diagonals move one pixel down for three across: x = 15 gives y = 5 on the
    // falling line and y = 15 on the rising one.
    for (auto [x, y] : {std::pair{0, 0}, {15, 5}, {30, 10}, {15, 15}, {45, 5}})
        EXPECT_LT(cross.GetRed(x, y), 128) << "on a diagonal at " << x << "," << y;
    // Points well away from both lines: at x = 30 they cross at y = 10, eight pixels from 2 and
    // from 18.
    for (auto [x, y] : {std::pair{30, 2}, {30, 18}, {5, 10}})
        EXPECT_EQ(rgb(cross, x, y), "255,255,255") << x << "," << y;

    // 0x00BBGGRR: red in the low byte.
    swatch->setColor(0x3366CC);
    // 0x3366CC splits into CC = 204 red, 66 = 102 green and 33 = 51 blue. The point (30, 2), white
    // under the cross, must now be filled too.
    wxImage filled = render(swatch);
    for (auto [x, y] : {std::pair{2, 2}, {30, 10}, {57, 17}, {30, 2}})
        EXPECT_EQ(rgb(filled, x, y), "204,102,51") << x << "," << y;
}

TEST_F(CtrlColorTest, PickingAColourClicksTheParentThenEmits)
{
    swatch->setColor(0x0000FF);
    answer(true, wxColour(10, 20, 30));
    doubleClick();

    EXPECT_EQ(opened, 1);
    EXPECT_EQ(seenParent, swatch);
    EXPECT_EQ(seenInitial, wxColour(255, 0, 0)) << "the dialog starts on the current colour";
    EXPECT_TRUE(seenFull) << "the dialog shows the custom colours";
    // The same byte order as setColor(), red lowest: 10 + 5120 + 1966080 = 1971210.
    const long picked = 10 + 20 * 256 + 30 * 65536;
    EXPECT_EQ(swatch->getColor(), picked);
    EXPECT_EQ(trace, "click:777|signal:" + std::to_string(picked) + "|");
}

TEST_F(CtrlColorTest, CancelSetColorAndDoubleClickOnNoColourChangeNothingAndTellNobody)
{
    // Double click with no colour: the dialog does not open.
    answer(true, wxColour(1, 2, 3));
    // The chooser is set to accept, so if the dialog did open, both the count and the colour would
    // show it.
    doubleClick();
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(swatch->getColor(), -1);

    // Called directly it opens, with an empty colour to start from.
    answer(false, wxColour(1, 2, 3));
    swatch->launchColorPicker();
    EXPECT_EQ(opened, 1);
    // seenInitial also starts out invalid, so this check counts only together with opened == 1,
    // which proves the chooser ran.
    EXPECT_FALSE(seenInitial.IsOk());
    EXPECT_EQ(swatch->getColor(), -1) << "a cancelled dialog changes nothing";

    swatch->setColor(0x123456);
    EXPECT_EQ(swatch->getColor(), 0x123456);
    // trace is not reset during the test, so this covers each step above.
    EXPECT_EQ(trace, "") << "neither cancel nor setColor clicks or emits";
}
