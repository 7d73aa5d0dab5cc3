// The query graph control against the test cluster: series from a query's
// graph data points, the flat-graph range, empty results, the progress dots,
// loads that replace each other, the sub-query's info lines, and the error
// paths (no query, unknown query, failed run, no fill thread, a failing fill).
#include "QueryReportTestUtil.h"

#include "Gui/Controls/CtrlExpandWindow.h"
#include "Gui/Controls/GraphCtrl.h"
#include "Gui/Controls/QueryGraphCtrl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

using namespace reporttest;

namespace {

// Colour markup in front of the graph's empty text: grey for the progress word, red for errors.
const wxString kGrey = "{CLR:999999}";
const wxString kRed = "{CLR:FF0000}";

// Rows 1 .. {1}: label "P<n>", series A = n * {2}, series B = {3}, after {4}
// seconds of pg_sleep. The sub-query counts the rows and sums them (it names
// every placeholder: the engine appends the values of those a text lacks).
std::string graphXml()
{
    // For example, the values 30, 2, 1.5, 0 give thirty rows, the last with label "P30", A = 60
    // and B = 1.5, and one sub-query row of 30 and 465. pg_sleep contributes a single row to the
    // join, so it delays the result without changing the row count. The "is not null" condition
    // holds for any numbers and filters nothing.
    return "<query id=\"Graph\"><sql><raw><![CDATA[SELECT g, 'P' || g, g * {2}, {3} "
           "from generate_series(1, {1}) g, pg_sleep({4}) s where true]]></raw>"
           "<select type=\"int\" name=\"n\"/><select type=\"string\" name=\"label\"/>"
           "<select type=\"float\" name=\"a\"/><select type=\"float\" name=\"b\"/></sql>"
           "<display><column title=\"N\" width=\"40\" value=\"n\"/></display>"
           "<graph title=\"Winnings\"><yaxis title=\"Dollars\" format=\"money\" min=\"-50\" max=\"50\"/>"
           "<xaxis title=\"Hands\"/><datapoint title=\"A\" display=\"label\" value=\"a\"/>"
           "<datapoint title=\"B\" display=\"label\" value=\"b\"/></graph>"
           "<subquery><sql><raw><![CDATA[SELECT count(*), sum(g) from generate_series(1, {1}) g "
           "where {2} + {3} + {4} is not null]]></raw>"
           "<select type=\"int\" name=\"c\"/><select type=\"int\" name=\"s\"/></sql>"
           "<display><column title=\"Rows\" width=\"40\" value=\"c\"/>"
           "<column title=\"Sum\" width=\"40\" value=\"s\"/></display></subquery></query>";
}

class QueryGraph : public ReportFixture
{
protected:
    // The queries must be written before a test binds one by name. The database is made active
    // here because these loads do not name one.
    void SetUp() override
    {
        ReportFixture::SetUp();
        if (IsSkipped())
            return;
        writeQuery("Graph", graphXml());
        // The definition itself is well formed, so binding it succeeds; the unknown column only
        // matters when the server runs the statement.
        writeQuery("Broken", "<query id=\"Broken\"><sql><raw>SELECT no_such_column</raw>"
                             "<select type=\"int\" name=\"n\"/></sql>"
                             "<graph><datapoint title=\"A\" display=\"n\" value=\"n\"/></graph></query>");
        ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase(m_database, true));
    }
    // The fill hook and the thread failure flag are static, so without this reset they would reach
    // into the next test. A hook may also hold references to locals of a test body that has ended.
    void TearDown() override
    {
        QueryGraphCtrl::setFillHookForTests({});
        QueryGraphCtrl::failThreadStartForTests(false);
        ReportFixture::TearDown();
    }
};

// A shown frame holding one graph control.
struct GraphFrame
{
    // Layout gives the control its size at once, and the pump lets the shown frame process its
    // first events, so that later loads meet a control that can be painted.
    GraphFrame()
    {
        frame = new wxFrame(nullptr, wxID_ANY, "graph test", wxPoint(40, 40), wxSize(560, 360));
        control = new QueryGraphCtrl(frame, 4343, "Test Graph");
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(control, 1, wxEXPAND);
        frame->SetSizer(sizer);
        graph = control->getGraph();
        frame->Show();
        frame->Layout();
        pump(5);
    }
    // Destroy only queues the frame for deletion; the pump carries it out, and the control and
    // graph go with it.
    ~GraphFrame()
    {
        frame->Destroy();
        pump(2);
    }

    // The arguments become placeholders {1} to {4} in this order. The result tells only whether
    // the load was accepted; failures while running show up in the graph's empty text. The string
    // made from rows lives to the end of the full expression, so its pointer holds through the
    // call.
    bool load(int rows, const char* a = "2", const char* b = "0", const char* sleep = "0")
    {
        Filter filter;
        wxString err;
        const bool ok = control->load(values({std::to_string(rows).c_str(), a, b, sleep}), filter, err);
        lastError = err;
        return ok;
    }
    // True means the load has ended, whether with data or with an error, so callers still check
    // the graph. False is a timeout.
    bool waitIdle(int timeoutMs = 20000)
    {
        return pumpUntil([&] { return !control->isLoading(); }, timeoutMs);
    }

    // The frame owns the control, and graph is the control's own, so none of these pointers may be
    // used after the frame is destroyed.
    wxFrame* frame;
    QueryGraphCtrl* control;
    GraphCtrl* graph;
    wxString lastError;
};

// Follows one load from binding to display: axis settings from the definition, the grey word while
// loading, two series with their labels, the sub-query's line of totals, and the expand button.
TEST_F(QueryGraph, TwoDataPointsGiveTwoSeriesWithInfoLinesFromTheSubQuery)
{
    GraphFrame f;
    wxString err;
    ASSERT_TRUE(f.control->setQuery("Graph", err)) << err;
    EXPECT_EQ(f.graph->getTitle(), "Winnings");
    // The query's fixed limits hold until the first fill.
    EXPECT_EQ(f.graph->getYAxisInfo(0).min, -50);
    EXPECT_EQ(f.graph->getYAxisInfo(0).max, 50);
    EXPECT_EQ(f.graph->getYAxisInfo(0).format, "money");

    ASSERT_TRUE(f.load(30, "2", "1.5"));
    // No event has been processed since the load, so the word is set by the load call itself.
    EXPECT_EQ(f.graph->getEmptyText(), kGrey + "Loading");
    ASSERT_TRUE(f.waitIdle());
    EXPECT_EQ(f.graph->getEmptyText(), "");

    // The default colours of the first two entries.
    GraphCtrl reference(f.frame, wxID_ANY);
    // A second graph with two series, used only as a source of the default colours. It is declared
    // after the frame holder and so is destroyed first, which takes it off its parent before the
    // frame goes.
    reference.setDataPoints(2, 1);
    ASSERT_EQ(f.graph->getSeriesCount(), 2);
    const char* titles[] = {"A", "B"};
    for (int i = 0; i < 2; ++i) {
        GraphCtrl::datapoint s = f.graph->getSeries(i);
        EXPECT_EQ(s.desc, titles[i]);
        EXPECT_EQ(s.colour, reference.getSeries(i).colour);
        EXPECT_EQ(s.yaxis, 0);
        ASSERT_EQ(s.points.getSize(), 30);
        const wxString first = s.points.access(0).label, last = s.points.access(29).label;
        EXPECT_EQ(first, "P1");
        EXPECT_EQ(last, "P30");
    }
    // Row 30 of series A is 30 * 2 = 60, while series B is the constant 1.5 in every row.
    const double lastA = f.graph->getSeries(0).points.access(29).value;
    const double lastB = f.graph->getSeries(1).points.access(29).value;
    // The engine nudges its values by 1e-10 before rounding.
    EXPECT_NEAR(lastA, 60, 1e-6);
    EXPECT_NEAR(lastB, 1.5, 1e-6);
    // Automatic limits after the fill.
    EXPECT_EQ(f.graph->getYAxisInfo(0).min, -1.0);
    EXPECT_EQ(f.graph->getYAxisInfo(0).max, -1.0);
    EXPECT_FALSE(f.graph->isPopulating());

    // The sub-query's columns become label and value pairs. The sum of 1 to 30 is 30 * 31 / 2 =
    // 465.
    std::string info;
    for (const GraphCtrl::info& line : f.graph->getInfo())
        info += (line.label + ": " + line.value).utf8_string() + "|";
    EXPECT_EQ(info, "Rows: 30|Sum: 465|");
    pumpFor(200);
    screenshotWindow(f.frame, "query-graph");

    // The expand button opens the graph in a window of its own.
    wxCommandEvent click(wxEVT_BUTTON, QueryGraphCtrl::ID_EXPAND);
    // The event is handed straight to the control's handler, so no pointer position or focus is
    // involved.
    f.control->GetEventHandler()->ProcessEvent(click);
    pump(5);
    auto* expanded = findTopLevel<CtrlExpandWindow>();
    ASSERT_NE(expanded, nullptr);
    EXPECT_TRUE(expanded->GetTitle().EndsWith(" - Test Graph")) << expanded->GetTitle();
    expanded->Destroy();
    pump(3);
}

TEST_F(QueryGraph, AFillOfManyRowsKeepsEveryRowInPlace)
{
    // More rows than the fill hands over at once, in a count that leaves a
    // part block at the end.
    const int rows = 9001;
    GraphFrame f;
    wxString err;
    ASSERT_TRUE(f.control->setQuery("Graph", err)) << err;
    ASSERT_TRUE(f.load(rows, "2", "-3"));
    ASSERT_TRUE(f.waitIdle(60000));
    ASSERT_EQ(f.graph->getSeriesCount(), 2);
    // Each series is copied once before the loop instead of being fetched for every row.
    const GraphCtrl::datapoint a = f.graph->getSeries(0), b = f.graph->getSeries(1);
    ASSERT_EQ(a.points.getSize(), rows);
    ASSERT_EQ(b.points.getSize(), rows);
    int wrong = 0;
    // Row 0 must be "P1" with 2 and row 9000 "P9001" with 18002; a block put in the wrong place
    // would break the labels as well as the values.
    for (int i = 0; i < rows; ++i) {
        const wxString label = wxString::Format("P%d", i + 1);
        const bool ok = a.points.access(i).label == label && b.points.access(i).label == label &&
                        std::fabs(a.points.access(i).value - 2.0 * (i + 1)) < 1e-6 &&
                        std::fabs(b.points.access(i).value + 3) < 1e-6;
        // Every bad row is counted, but only the first five are printed, so that one misplaced
        // block does not flood the log.
        if (!ok && ++wrong <= 5)
            ADD_FAILURE() << "row " << i << ": " << a.points.access(i).label << " " << a.points.access(i).value
                          << " " << b.points.access(i).value;
    }
    EXPECT_EQ(wrong, 0);
    // The axis extremes span both series: the highest value is A's last point, the lowest is B's
    // constant -3.
    EXPECT_EQ(f.graph->getYAxisInfo(0).dataMax, a.points.access(rows - 1).value);
    EXPECT_NEAR(f.graph->getYAxisInfo(0).dataMin, -3, 1e-6);
}

// The span always includes zero. With 3 rows, 0.0001 per row peaks at 0.0003 and still counts as
// flat, giving -100 to 100, while -0.001 does not and gets the automatic limits, written as -1.
TEST_F(QueryGraph, FlatGraphsGetAFixedRangeMeasuredFromZero)
{
    struct Case
    {
        const char* a; // per row: n * a
        const char* b;
        double min, max;
    };
    const Case cases[] = {
        {"0", "0", -100, 100},
        {"0.0001", "0", -100, 100},
        // 5 and 5 everywhere: the span from 0 to 5 is not flat.
        {"0", "5", -1, -1},
        {"0", "-0.001", -1, -1},
    };
    GraphFrame f;
    wxString err;
    ASSERT_TRUE(f.control->setQuery("Graph", err)) << err;
    // The same control runs all the cases, so the limits must be worked out anew for each load:
    // the third has to undo the fixed range that the second left behind.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " " + c.b);
        ASSERT_TRUE(f.load(3, c.a, c.b));
        ASSERT_TRUE(f.waitIdle());
        EXPECT_EQ(f.graph->getYAxisInfo(0).min, c.min);
        EXPECT_EQ(f.graph->getYAxisInfo(0).max, c.max);
        EXPECT_EQ(f.graph->getYAxisInfo(0).title, "Dollars");
    }
}

TEST_F(QueryGraph, NoRowsLeaveABlankGraphWithoutAMessage)
{
    GraphFrame f;
    wxString err;
    ASSERT_TRUE(f.control->setQuery("Graph", err)) << err;
    // generate_series from 1 to 0 returns no rows, so the run succeeds with an empty result. Both
    // series still exist, without points.
    ASSERT_TRUE(f.load(0));
    ASSERT_TRUE(f.waitIdle());
    EXPECT_EQ(f.graph->getEmptyText(), "");
    ASSERT_EQ(f.graph->getSeriesCount(), 2);
    EXPECT_EQ(f.graph->getSeries(0).points.getSize(), 0);
    // Not flat: there is no point at all.
    EXPECT_EQ(f.graph->getYAxisInfo(0).min, -1.0);
}

TEST_F(QueryGraph, LoadingDotsCycleUntilAnotherTextReplacesThem)
{
    GraphFrame f;
    wxString err;
    ASSERT_TRUE(f.control->setQuery("Graph", err)) << err;
    // The six-second sleep keeps the query running while the dots are watched.
    ASSERT_TRUE(f.load(3, "1", "0", "6"));
    std::vector<wxString> seen{f.graph->getEmptyText()};
    // Only changes of the text are recorded, so the polling rate does not matter. The result of
    // the wait is not used, because the size assertion after it decides.
    pumpUntil(
        [&] {
            if (f.graph->getEmptyText() != seen.back())
                seen.push_back(f.graph->getEmptyText());
            return seen.size() >= 4;
        },
        2600);
    ASSERT_GE(seen.size(), 4u);
    EXPECT_EQ(seen[0], kGrey + "Loading");
    EXPECT_EQ(seen[1], kGrey + ".Loading.");
    EXPECT_EQ(seen[2], kGrey + "..Loading..");
    EXPECT_EQ(seen[3], kGrey + "...Loading...");

    // Another text stops the cycling (it is no longer one of the set).
    f.control->setEmptyTextError("stopped");
    // Further events are processed so that a tick still to come has its chance to overwrite the
    // text.
    pumpFor(700);
    EXPECT_EQ(f.graph->getEmptyText(), kRed + "stopped");
    ASSERT_TRUE(f.waitIdle());
}

TEST_F(QueryGraph, TwoLoadsBeforeAPaintRunTheQueryOnceWithTheSecondValues)
{
    GraphFrame f;
    wxString err;
    ASSERT_TRUE(f.control->setQuery("Graph", err)) << err;
    // The counter is static and includes runs of earlier tests, so only the difference counts.
    const int before = QueryGraphCtrl::runsStartedForTests();
    ASSERT_TRUE(f.load(4));
    // No events are processed between the two loads, so the first has not been painted and its
    // values are simply replaced.
    ASSERT_TRUE(f.load(7));
    ASSERT_TRUE(f.waitIdle());
    EXPECT_EQ(QueryGraphCtrl::runsStartedForTests(), before + 1);
    EXPECT_EQ(f.graph->getSeries(0).points.getSize(), 7);

    // A load while a run is in progress ends it; only the new rows arrive.
    ASSERT_TRUE(f.load(5, "1", "0", "2"));
    // Gives the query with the two-second sleep time to start before the next load replaces it.
    pumpFor(500);
    ASSERT_TRUE(f.load(9));
    ASSERT_TRUE(f.waitIdle());
    // More events after the load has ended, so that a late result of the replaced run would show
    // up as 5 points instead of 9.
    pumpFor(300);
    EXPECT_EQ(f.graph->getSeries(0).points.getSize(), 9);
}

// The steps build on each other: a load without a query, a failed binding that leaves the control
// without one, and a binding that succeeds but whose statement fails.
TEST_F(QueryGraph, ErrorsShowInRedAndEndTheLoad)
{
    GraphFrame f;
    wxString err;
    EXPECT_FALSE(f.load(3));
    EXPECT_EQ(f.lastError, "No query specified to query Graph control.");
    EXPECT_EQ(f.graph->getEmptyText(), kRed + "No query specified to query Graph control.");

    EXPECT_FALSE(f.control->setQuery("NoSuchQuery", err));
    EXPECT_FALSE(err.empty());
    EXPECT_EQ(f.graph->getEmptyText(), kRed + err);
    EXPECT_FALSE(f.load(3));
    EXPECT_EQ(f.graph->getEmptyText(), kRed + f.lastError);

    // The server refuses the statement: its text, and the poll stops.
    ASSERT_TRUE(f.control->setQuery("Broken", err)) << err;
    // The load is accepted, because the error arises only when the server runs the statement.
    ASSERT_TRUE(f.load(3));
    ASSERT_TRUE(f.waitIdle());
    EXPECT_TRUE(f.graph->getEmptyText().StartsWith(kRed)) << f.graph->getEmptyText();
    EXPECT_NE(f.graph->getEmptyText().Find("no_such_column"), wxNOT_FOUND) << f.graph->getEmptyText();
}

TEST_F(QueryGraph, AFillThatCannotStartOrThatThrowsLeavesItsErrorShown)
{
    GraphFrame f;
    wxString err;
    ASSERT_TRUE(f.control->setQuery("Graph", err)) << err;

    // The failure comes after the load was accepted, so it is reported in the graph and not
    // through the return value.
    QueryGraphCtrl::failThreadStartForTests(true);
    ASSERT_TRUE(f.load(3));
    ASSERT_TRUE(f.waitIdle());
    EXPECT_EQ(f.graph->getEmptyText(), kRed + "Unable to start the graph populating thread.");
    QueryGraphCtrl::failThreadStartForTests(false);

    // Thrown from inside the fill. The message becomes the red text, and the series count of 0
    // shows that the rows handled before it are not kept as a partial graph.
    QueryGraphCtrl::setFillHookForTests([](int row) {
        if (row == 2)
            throw std::runtime_error("fill failed at row 2");
    });
    ASSERT_TRUE(f.load(5));
    ASSERT_TRUE(f.waitIdle());
    pumpFor(300);
    EXPECT_EQ(f.graph->getEmptyText(), kRed + "fill failed at row 2");
    EXPECT_EQ(f.graph->getSeriesCount(), 0);
}

TEST_F(QueryGraph, DestroyingTheControlDuringAFillStopsTheFill)
{
    // Held by pointer so that the frame can be destroyed in the middle of the test, not at the end
    // of its scope.
    auto f = std::make_unique<GraphFrame>();
    wxString err;
    ASSERT_TRUE(f->control->setQuery("Graph", err)) << err;
    // Atomic because the hook counts on the fill's thread while the test reads on its own.
    std::atomic<int> rows{0};
    QueryGraphCtrl::setFillHookForTests([&](int) {
        ++rows;
        wxMilliSleep(1);
    });
    // At one millisecond or more per row this fill needs at least 20 seconds, so it is certainly
    // under way when more than 10 rows are seen.
    ASSERT_TRUE(f->load(20000));
    ASSERT_TRUE(pumpUntil([&] { return rows > 10; }, 20000));
    f.reset();
    const int atDestroy = rows;
    // Without the stop, a fill at this pace would add many rows in 100 milliseconds. An unchanged
    // count shows that the fill had ended by the time the destruction returned.
    wxMilliSleep(100);
    EXPECT_EQ(rows, atDestroy);
    EXPECT_LT(atDestroy, 20000);
}

} // namespace
