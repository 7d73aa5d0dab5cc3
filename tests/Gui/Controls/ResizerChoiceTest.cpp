// The vertical stack (heights, bars, drags) and the two choice controls that
// switch between query controls and between panels of stacks.
#include "GridTestUtil.h"
#include "QueryReportTestUtil.h"

#include "Gui/Controls/GraphCtrl.h"
#include "Gui/Controls/QueryChoiceCtrl.h"
#include "Gui/Controls/QueryGraphCtrl.h"
#include "Gui/Controls/QueryPanelChoiceCtrl.h"
#include "Gui/Controls/ResizerCtrl.h"

#include <gtest/gtest.h>

#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include <vector>

using gridtest::pump;

namespace {

// A frame whose only child is a stack of the given client size, holding
// windows of the given shares; a window of share 0 is 100 pixels high.
struct StackFrame
{
    // Shows the frame first, then gives the stack its exact size, then adds the windows: the
    // expected heights are computed from that size, so it must be settled before they are.
    StackFrame(std::vector<int> shares, int width, int height)
    {
        frame = new wxFrame(nullptr, wxID_ANY, "stack test", wxPoint(30, 30), wxDefaultSize);
        stack = new ResizerCtrl(frame, wxID_ANY, "stack");
        frame->SetClientSize(width, height);
        frame->Show();
        pump(5);
        stack->SetSize(0, 0, width, height);
        for (int share : shares) {
            auto* w = new wxPanel(stack, wxID_ANY, wxDefaultPosition, wxSize(width, 100));
            stack->add(w, share);
        }
        pump(3);
    }
    ~StackFrame()
    {
        // Destroying the frame takes the stack and its windows along, as children belong to their
        // parent in wxWidgets; the pump lets a delayed deletion happen before the next test.
        frame->Destroy();
        pump(2);
    }

    int height(int i) { return stack->getWindow(i).window->GetSize().GetHeight(); }
    double share(int i) { return stack->getWindow(i).share; }

    // Drags the bar below window i by dy pixels, as the bar's own handlers
    // see a press, a motion with the button down and a release.
    void drag(int i, int dy)
    {
        // The handlers are called directly, so the result does not depend on the real mouse or on
        // where the frame stands on the screen.
        ResizerCtrl::Resize* bar = stack->getBar(i).bar;
        // A failed ASSERT leaves this function but not the test that called it, so the caller's
        // checks still run afterwards.
        ASSERT_NE(bar, nullptr);
        wxMouseEvent down(wxEVT_LEFT_DOWN);
        down.SetPosition(wxPoint(5, 2));
        down.SetLeftDown(true);
        bar->winMouseDown(down);
        wxMouseEvent move(wxEVT_MOTION);
        // Positions are relative to the bar: pressed at y 2, then seen at 2 + dy, which amounts to
        // a shift of dy.
        move.SetPosition(wxPoint(5, 2 + dy));
        move.SetLeftDown(true);
        bar->winMouseMove(move);
        wxMouseEvent up(wxEVT_LEFT_UP);
        bar->winMouseUp(up);
    }

    wxFrame* frame;
    ResizerCtrl* stack;
};

TEST(ResizerCtrlTest, HeightsBarsAndPositions)
{
    struct Case
    {
        std::vector<int> shares;
        int height;
        std::vector<int> heights;
        // A bar belongs below a window with a share of its own that has another window beneath it;
        // the lower one may be fixed, as in the first case. The last window has none.
        std::vector<bool> bars;
        // The bottom edge of each window, whether or not a bar is there. In the first case 129 + 6
        // + 100 = 235 and 235 + 6 + 258 = 499; the pixel missing from 500 was lost in truncating
        // the heights.
        std::vector<int> positions;
    };
    const std::vector<Case> cases = {
        // 500 - 100 fixed - 2 gaps of 6 = 388: 388/3 and 2*388/3, truncated.
        {{1, 0, 2}, 500, {129, 100, 258}, {true, false, false}, {129, 235, 499}},
        // A fixed window first: no bar below it.
        {{0, 1}, 300, {100, 194}, {false, false}, {100, 300}},
        // No height left for the proportional window: it gets none.
        {{0, 1}, 80, {100, 0}, {false, false}, {100, 106}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        // In the third case 80 - 100 - 6 is negative. The height is then 0, never less, while the
        // position still counts the gap: 100 + 6 = 106.
        StackFrame f(c.shares, 300, c.height);
        for (size_t i = 0; i < c.shares.size(); ++i) {
            EXPECT_EQ(f.height(int(i)), c.heights[i]) << i;
            EXPECT_EQ(f.stack->getBar(int(i)).bar != nullptr, c.bars[i]) << i;
            EXPECT_EQ(f.stack->getBar(int(i)).position, c.positions[i]) << i;
            if (c.bars[i]) {
                EXPECT_EQ(f.stack->getBar(int(i)).bar->GetPosition().y, c.positions[i]);
                // The bar fills the gap exactly: as wide as the stack and GAP high.
                EXPECT_EQ(f.stack->getBar(int(i)).bar->GetSize(), wxSize(300, ResizerCtrl::GAP));
            }
        }
    }
}

TEST(ResizerCtrlTest, DragsMoveShareBetweenNeighboursOnly)
{
    struct Step
    {
        int dy;
        // The shares expected after the step, in per cent, for the windows above and below the
        // dragged bar.
        double upper, lower;
    };
    struct Case
    {
        const char* what;
        std::vector<int> shares;
        int height;
        // The steps run on the same stack one after another, so each starts from the shares the
        // last one left. In the first case 80 more pixels are 16 per cent and would leave the
        // lower window 9, so 75 and 25 stay.
        std::vector<Step> steps;
    };
    // In the truncated case the running total goes 50.5 to 50, then 50 + 49.5 to 99, hence the
    // factor 100 / 99. With the fixed window below, 306 - 100 - 6 leaves 200 pixels, so 60 up are
    // 30 per cent, which pass to the lower window.
    const std::vector<Case> cases = {
        // 506 high: 500 pixels to share, so 125 pixels are 25 per cent.
        {"quarter down, then too far (undone)", {50, 50}, 506, {{125, 75, 25}, {80, 75, 25}}},
        {"up to the lower limit and past it", {50, 50}, 506, {{-200, 10, 90}, {-5, 10, 90}}},
        {"shares brought to a total of 100", {1, 1}, 506, {{0, 50, 50}}},
        // 206 high: 1 pixel is half a per cent; 50.5 + 49.5 counts as 99.
        {"running total truncated", {50, 50}, 206, {{1, 50.5, 49.5}, {0, 50.5 * 100 / 99, 49.5 * 100 / 99}}},
        // A fixed window below the bar: down is undone, up makes it proportional.
        {"fixed window below", {1, 0}, 306, {{20, 100, 0}, {-60, 70, 30}}},
        // Nothing left to share: a drag changes nothing.
        {"no proportional height", {0, 1, 1}, 90, {{20, 50, 50}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StackFrame f(c.shares, 300, c.height);
        // A fixed first window has no bar below it, so the drag then takes the bar of the second.
        const int upper = c.shares[0] == 0 ? 1 : 0;
        for (const Step& s : c.steps) {
            f.drag(upper, s.dy);
            // A tolerance is needed for shares such as 50.5 * 100 / 99, which have no exact binary
            // form.
            EXPECT_NEAR(f.share(upper), s.upper, 1e-9);
            EXPECT_NEAR(f.share(upper + 1), s.lower, 1e-9);
            // The bar snaps to the bottom of the window above it.
            EXPECT_EQ(f.stack->getBar(upper).bar->GetPosition().y, f.stack->getBar(upper).position);
            // The release must end the drag even when the move was undone.
            EXPECT_FALSE(f.stack->getBar(upper).bar->isDragging());
        }
    }
}

// A stack handed a bar that is not its own must not read a new share from the bar's position,
// though the rest of the move still takes place.
TEST(ResizerCtrlTest, BarOfAnotherStackOnlyLaysOut)
{
    StackFrame a({1, 1}, 300, 206);
    StackFrame b({1, 1}, 300, 206);
    // Were this bar taken for the stack's own, 50 pixels of the 200 shared would move and the
    // shares would come out as 75 and 25.
    b.stack->getBar(0).bar->Move(0, 150);
    a.stack->resizerMove(b.stack->getBar(0).bar);
    // The shares are still brought to a total of 100 first.
    EXPECT_EQ(a.share(0), 50);
    EXPECT_EQ(a.share(1), 50);
    // 206 less the gap of 6 leaves 200 pixels, half of them for each window.
    EXPECT_EQ(a.height(0), 100);
}

// A frame holding a choice control of three graph controls.
struct ChoiceFrame
{
    // The choice starts without entries; the tests add them, since their order and names are what
    // is tested.
    ChoiceFrame()
    {
        frame = new wxFrame(nullptr, wxID_ANY, "choice test", wxPoint(30, 30), wxSize(500, 360));
        choice = new QueryChoiceCtrl(frame, wxID_ANY, "Results");
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(choice, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
    }
    ~ChoiceFrame()
    {
        frame->Destroy();
        pump(2);
    }
    // Makes the graph a child of the choice, but it becomes an entry only when the test passes it
    // to addGraph.
    QueryGraphCtrl* graph(const char* title)
    {
        auto* g = new QueryGraphCtrl(choice, wxID_ANY, title);
        g->getGraph()->setEmptyText(title);
        return g;
    }
    void pick(const wxString& name)
    {
        // Setting the selection from code sends no event in wxWidgets, so the event of a user's
        // pick is built and processed by hand; otherwise the choice would not learn of the change.
        choice->getList()->SetStringSelection(name);
        wxCommandEvent event(wxEVT_COMBOBOX, choice->getList()->GetId());
        event.SetEventObject(choice->getList());
        choice->getList()->GetEventHandler()->ProcessEvent(event);
        pump(3);
    }
    // One digit per entry in the order added, 1 for shown: "010" means that the second of three is
    // visible alone.
    std::string shown()
    {
        std::string out;
        for (int i = 0; i < choice->getCount(); ++i)
            out += choice->getEntry(i).control->IsShown() ? "1" : "0";
        return out;
    }
    // Each name is followed by a bar, the last one too, so an empty or extra item in the list
    // would show up in the comparison.
    std::string names()
    {
        std::string out;
        for (unsigned i = 0; i < choice->getList()->GetCount(); ++i)
            out += choice->getList()->GetString(i).utf8_string() + "|";
        return out;
    }

    wxFrame* frame;
    QueryChoiceCtrl* choice;
};

TEST(QueryChoiceCtrlTest, ShowsOneEntryAtATimeWithItsNotice)
{
    ChoiceFrame f;
    f.choice->addGraph(f.graph("first"), "Winnings", "in big blinds");
    f.choice->addGraph(f.graph("second"), "Hands", "per session");
    auto* report = new QueryReportCtrl(f.choice, wxID_ANY, "rake", "Rake");
    f.choice->addReport(report, "Rake", "");
    pump(3);
    EXPECT_EQ(f.choice->getEntry(2).report, report);
    // An entry holds either a graph or a report, and the pointer of the other kind stays null.
    EXPECT_EQ(f.choice->getEntry(2).graph, nullptr);
    EXPECT_EQ(f.names(), "Winnings|Hands|Rake|");
    EXPECT_EQ(f.choice->getList()->GetValue(), "Winnings");
    EXPECT_EQ(f.shown(), "100");
    // The first entry is shown from the start, yet its notice "in big blinds" is not: a notice
    // comes with a pick.
    EXPECT_EQ(f.choice->getNotice(), "");

    f.pick("Hands");
    EXPECT_EQ(f.shown(), "010");
    EXPECT_EQ(f.choice->getNotice(), "per session");
    // The entry was hidden until now, so this checks that showing it also gives it a real part of
    // the frame's height.
    EXPECT_GT(f.choice->getEntry(1).control->GetSize().GetHeight(), 100);

    // Rebuilding the list keeps the user's pick and changes nothing shown.
    f.choice->refresh();
    EXPECT_EQ(f.choice->getList()->GetValue(), "Hands");
    EXPECT_EQ(f.names(), "Winnings|Hands|Rake|");
    EXPECT_EQ(f.shown(), "010");
}

// Entries are matched by name and not by their place in the list. Two with the same name therefore
// appear together, and the one added later sets the notice.
TEST(QueryChoiceCtrlTest, SameNameShowsBothWithTheLaterNotice)
{
    ChoiceFrame f;
    f.choice->addGraph(f.graph("a"), "Graph", "first notice");
    f.choice->addGraph(f.graph("b"), "Other", "other notice");
    f.choice->addGraph(f.graph("c"), "Graph", "later notice");
    // Picking another name first ensures that the pick of "Graph" has both entries to bring back
    // and the notice to change.
    f.pick("Other");
    EXPECT_EQ(f.shown(), "010");
    f.pick("Graph");
    EXPECT_EQ(f.shown(), "101");
    EXPECT_EQ(f.choice->getNotice(), "later notice");
}

TEST(QueryPanelChoiceCtrlTest, PanelsByNameEachWithItsStack)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "panels test", wxPoint(30, 30), wxSize(500, 400));
    auto* choice = new QueryPanelChoiceCtrl(frame, wxID_ANY, "Panel:");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(choice, 1, wxEXPAND);
    frame->SetSizer(sizer);
    frame->Show();

    // With false the call only looks a panel up: null for an unknown name and nothing made, which
    // the count of 2 further down confirms.
    EXPECT_EQ(choice->getPanel("Overview", false), nullptr);
    wxPanel* overview = choice->getPanel("Overview", true);
    wxPanel* details = choice->getPanel("Details", true);
    ASSERT_NE(overview, nullptr);
    ASSERT_NE(details, nullptr);
    // Asking to create a name that exists returns the panel already there, so callers may pass
    // true without checking first.
    EXPECT_EQ(choice->getPanel("Overview", true), overview);
    EXPECT_EQ(choice->getCount(), 2);
    ResizerCtrl* stack = choice->getResizer(details);
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->GetParent(), details);
    EXPECT_NE(choice->getResizer(overview), stack);
    // The choice control is itself a wxPanel but not one of the panels it switches between, so no
    // stack belongs to it.
    EXPECT_EQ(choice->getResizer(static_cast<wxPanel*>(choice)), nullptr);
    pump(3);
    EXPECT_EQ(choice->getList()->GetValue(), "Overview");
    EXPECT_TRUE(overview->IsShown());
    EXPECT_FALSE(details->IsShown());

    // As with the other choice control, the selection alone sends no event; the one processed by
    // hand is what switches the panels.
    choice->getList()->SetStringSelection("Details");
    wxCommandEvent event(wxEVT_COMBOBOX, choice->getList()->GetId());
    choice->getList()->GetEventHandler()->ProcessEvent(event);
    EXPECT_FALSE(overview->IsShown());
    EXPECT_TRUE(details->IsShown());
    choice->refresh();
    // Rebuilding the list must keep the user's pick and not fall back to the first panel.
    EXPECT_EQ(choice->getList()->GetValue(), "Details");
    frame->Destroy();
    pump(2);
}

// Nests the controls as a stack of two choices with two graphs each, and keeps a picture of the
// result for the eye; the bar between the choices is the only thing checked by code.
TEST(QueryChoiceCtrlTest, ScreenshotChoiceOverAStack)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "choice over stack", wxPoint(30, 30), wxSize(520, 460));
    auto* stack = new ResizerCtrl(frame, wxID_ANY, "stack");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(stack, 1, wxEXPAND);
    frame->SetSizer(sizer);
    frame->Show();
    frame->Layout();
    pump(5);
    std::vector<QueryChoiceCtrl*> choices;
    const char* names[] = {"Summary", "Trend"};
    for (const char* name : names) {
        auto* choice = new QueryChoiceCtrl(stack, wxID_ANY, name);
        for (int k = 0; k < 2; ++k) {
            auto* g = new QueryGraphCtrl(choice, wxID_ANY, name);
            GraphCtrl* graph = g->getGraph();
            graph->setTitle(wxString::Format("%s %d", name, k + 1));
            graph->setDataPoints(1, 20);
            graph->setDataPointDesc(0, "Net won");
            for (int i = 0; i < 20; ++i)
                graph->setDataPoint(0, i, wxString::Format("%d", i + 1), (i % 7) * (k + 1) - 3, 0);
            choice->addGraph(g, wxString::Format("Graph %d", k + 1), "notice");
        }
        stack->add(choice, 50);
    }
    pump(5);
    // The stack is laid out once more after the events have run, so the picture shows the final
    // heights.
    stack->layout();
    reporttest::screenshotWindow(frame, "choice-over-stack");
    // Both choices have a share of 50, so a bar must stand between them.
    EXPECT_EQ(stack->getBar(0).bar != nullptr, true);
    frame->Destroy();
    pump(2);
}

} // namespace
