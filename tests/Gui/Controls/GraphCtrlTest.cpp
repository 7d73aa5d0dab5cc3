// The graph control in a shown frame: what it hands the chart, the x-label
// thinning, empty graphs, fixed scales, tool tips, the info box (placement,
// drag, resize), exports, copies, fills from a worker, and screenshots.
#include "ChartTestUtil.h"
#include "Gui/Controls/Chart.h"
#include "Gui/Controls/GraphCtrl.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include <atomic>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>

using charttest::countWhere;
using charttest::near;
using guitest::pumpUntil;

namespace {

void pump(int times = 3)
{
    for (int i = 0; i < times; ++i)
        wxTheApp->Yield(true);
}

// A frame whose client area is the graph, of the given size.
struct GraphFrame
{
    explicit GraphFrame(int width = 500, int height = 360)
    {
        frame = new wxFrame(nullptr, wxID_ANY, "graph test", wxPoint(10, 10), wxDefaultSize);
        graph = new GraphCtrl(frame, wxID_ANY);
        auto* box = new wxBoxSizer(wxVERTICAL);
        box->Add(graph, 1, wxEXPAND);
        frame->SetSizer(box);
        frame->SetClientSize(width, height);
        frame->Show();
        frame->Layout();
        pump(5);
    }
    ~GraphFrame()
    {
        frame->Destroy();
        pump(2);
    }
    // Draws the graph the way painting does, into an image of its size.
    wxImage draw()
    {
        wxBitmap bitmap;
        wxString error;
        EXPECT_TRUE(graph->exportGraph(bitmap, error)) << error;
        return bitmap.ConvertToImage();
    }
    void resize(int width, int height)
    {
        frame->SetClientSize(width, height);
        frame->Layout();
        pump(5);
    }
    wxFrame* frame;
    GraphCtrl* graph;
};

// One series of the values, point labels "P1", "P2", ...
void fill(GraphCtrl* g, const std::vector<std::vector<double>>& series, const wxString& format = "number")
{
    g->clear();
    g->setYAxis("Won", format, -1.0, -1.0, 0);
    g->setDataPoints(int(series.size()), series.empty() ? 0 : int(series[0].size()));
    for (size_t s = 0; s < series.size(); ++s) {
        g->setDataPointDesc(int(s), wxString::Format("Series %c", char('A' + s)));
        for (size_t i = 0; i < series[s].size(); ++i)
            g->setDataPoint(int(s), int(i), wxString::Format("P%d", int(i) + 1), series[s][i], 0);
    }
    g->setPopulating(false);
}

// The first row, from the top, where the colour appears in the column.
int firstRowOf(const wxImage& image, int x, const wxColour& colour)
{
    for (int y = 0; y < image.GetHeight(); ++y)
        if (near(image, x, y, colour, 60))
            return y;
    return -1;
}

// "123" for 123, without the cost of a formatted print.
wxString numberLabel(int n)
{
    char buffer[16];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, n).ptr;
    return wxString::FromAscii(buffer, size_t(end - buffer));
}

wxImage readBack(const wxString& path)
{
    wxImage image;
    wxLogNull quiet;
    image.LoadFile(path, wxBITMAP_TYPE_ANY);
    return image;
}

} // namespace

TEST(GraphCtrl, PointsGoToTheChartAfterALeadingZeroAndMissingValuesStayOutOfTheRange)
{
    GraphFrame f;
    fill(f.graph, {{5, 7, 1.7e308}});
    EXPECT_EQ(f.graph->getChartValues(0), (std::vector<double>{0, 5, 7, 1.7e308}));
    GraphCtrl::yaxis_info axis = f.graph->getYAxisInfo(0);
    EXPECT_EQ(axis.dataMin, 0);
    EXPECT_EQ(axis.dataMax, 7);

    // Not-a-number is missing too; the range is measured from 0.
    fill(f.graph, {{20, std::nan(""), 30, 25}});
    axis = f.graph->getYAxisInfo(0);
    EXPECT_EQ(axis.dataMin, 0);
    EXPECT_EQ(axis.dataMax, 30);
    EXPECT_EQ(f.graph->formatYAxis(axis.dataMin, 0), "0");

    // Out-of-range setters change nothing; an axis that does not exist
    // leaves the series on the first.
    f.graph->setDataPoint(1, 0, "x", 99, 0);
    f.graph->setDataPoint(0, 4, "x", 99, 0);
    f.graph->setDataPoint(0, -1, "x", 99, 0);
    f.graph->setDataPointDesc(5, "no");
    f.graph->setDataPoint(0, 0, "P1", 21, 3);
    GraphCtrl::datapoint series = f.graph->getSeries(0);
    EXPECT_EQ(series.yaxis, 0);
    EXPECT_EQ(series.desc, "Series A");
    ASSERT_EQ(series.points.getSize(), 4);
    EXPECT_EQ(series.points.access(0).value, 21);
    EXPECT_EQ(f.graph->getYAxisInfo(0).dataMax, 30);
}

TEST(GraphCtrl, LabelsSharedByTheSeriesAndLabelsOfTheirOwn)
{
    GraphFrame f;
    GraphCtrl* g = f.graph;
    g->setDataPoints(2, 3);
    g->setDataPoint(0, 0, "Mon", 1, 0);
    g->setDataPoint(1, 0, "Mon", 2, 0);
    g->setDataPoint(1, 1, "Tue", 2, 0);
    g->setDataPoint(0, 1, "Wed", 1, 0);
    g->setDataPoint(0, 2, wxString::FromUTF8("Ĺü"), 1, 0);
    g->setDataPoint(1, 2, wxString::FromUTF8("Ĺü"), 1, 0);
    EXPECT_EQ(g->getSeries(0).points.access(0).label, "Mon");
    EXPECT_EQ(g->getSeries(1).points.access(0).label, "Mon");
    EXPECT_EQ(g->getSeries(1).points.access(1).label, "Tue");
    EXPECT_EQ(g->getSeries(0).points.access(1).label, "Wed");
    EXPECT_EQ(g->getSeries(1).points.access(2).label, wxString::FromUTF8("Ĺü"));
    // Setting the shared text again drops the series' own label.
    g->setDataPoint(0, 1, "Tue", 1, 0);
    EXPECT_EQ(g->getSeries(0).points.access(1).label, "Tue");
}

TEST(GraphCtrl, LabelsOfEveryLengthAndScriptComeBackAsSet)
{
    // Labels around the size held within a point's slot (seven bytes of
    // UTF-8), in ASCII and beyond it, each set on series 0 and then on
    // series 1 as given or with a change past the seventh byte.
    const wxString long100 = wxString('x', 100);
    struct Case
    {
        wxString label, second;
    };
    const Case cases[] = {
        {"", ""},
        {"", "a"},
        {"7", "7"},
        {"1234567", "1234567"},
        {"1234567", "1234568"},
        {"12345678", "12345678"},
        {"12345678", "12345679"},
        {"2024-01-05", "2024-01-05"},
        {wxString::FromUTF8("Ĺü"), wxString::FromUTF8("Ĺü")},
        {wxString::FromUTF8("abcdĹ"), wxString::FromUTF8("abcdĹ")}, // 6 bytes
        {wxString::FromUTF8("abcdeĹ"), wxString::FromUTF8("abcdeĹ")}, // 7 bytes
        {wxString::FromUTF8("abcdefĹ"), wxString::FromUTF8("abcdefĹ")}, // 8 bytes
        {wxString::FromUTF8("abcdefĹ"), wxString::FromUTF8("abcdefĺ")},
        {wxString::FromUTF8("€"), "?"},
        {long100, long100},
        {long100, long100 + "y"},
    };
    const int n = int(std::size(cases));
    GraphFrame f;
    GraphCtrl* g = f.graph;
    g->setDataPoints(2, n + 1);
    for (int i = 0; i < n; ++i) {
        g->setDataPoint(0, i, cases[i].label, i, 0);
        g->setDataPoint(1, i, cases[i].second, i, 0);
    }
    const GraphCtrl::datapoint first = g->getSeries(0), second = g->getSeries(1);
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(first.points.access(i).label, cases[i].label) << i;
        EXPECT_EQ(second.points.access(i).label, cases[i].second) << i;
    }
    // A point no series labelled has an empty label.
    EXPECT_EQ(first.points.access(n).label, "");
    // A copy holds the same labels.
    GraphFrame target;
    target.graph->copy(g);
    const GraphCtrl::datapoint copied = target.graph->getSeries(1);
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(copied.points.access(i).label, cases[i].second) << i;
}

TEST(GraphCtrl, RowsSetInBlocksGiveWhatTheSameCallsPointByPointGive)
{
    // Two series over 3 rows per block, plus a third entry per row that the
    // graph has no series for; rows past the end; labels the series share or
    // not; a missing value; an axis that does not exist.
    const int series = 3, rows = 40;
    std::vector<double> values(size_t(rows) * series);
    std::vector<wxString> labels(values.size());
    for (int r = 0; r < rows; ++r)
        for (int s = 0; s < series; ++s) {
            const size_t i = size_t(r) * series + s;
            values[i] = r % 7 == 3 && s == 1 ? 1.7e308 : (r - 15) * (s + 1) * 1.5;
            labels[i] = r % 5 == 0 && s == 1 ? wxString::Format("own %d", r) : wxString::Format("Row %d", r);
        }
    GraphFrame byPoint, byRows;
    for (GraphCtrl* g : {byPoint.graph, byRows.graph}) {
        g->clear();
        g->setYAxis("Won", "number", -1.0, -1.0, 0);
        g->setDataPoints(2, rows - 4);
        g->setDataPointDesc(0, "A");
        g->setDataPointDesc(1, "B");
    }
    for (int r = 0; r < rows; ++r)
        for (int s = 0; s < series; ++s)
            byPoint.graph->setDataPoint(s, r, labels[size_t(r) * series + s], values[size_t(r) * series + s],
                                        r < 20 ? 0 : 4);
    for (int first = 0; first < rows; first += 3) {
        const int count = std::min(3, rows - first);
        byRows.graph->setDataPointRows(first, count, series, values.data() + size_t(first) * series,
                                       labels.data() + size_t(first) * series, first < 20 ? 0 : 4);
    }
    for (GraphCtrl* g : {byPoint.graph, byRows.graph})
        g->setPopulating(false);

    for (int s = 0; s < 2; ++s) {
        const GraphCtrl::datapoint want = byPoint.graph->getSeries(s), got = byRows.graph->getSeries(s);
        EXPECT_EQ(got.yaxis, want.yaxis);
        ASSERT_EQ(got.points.getSize(), want.points.getSize());
        for (int i = 0; i < want.points.getSize(); ++i) {
            EXPECT_EQ(got.points.access(i).label, want.points.access(i).label) << s << " " << i;
            EXPECT_EQ(got.points.access(i).value, want.points.access(i).value) << s << " " << i;
        }
    }
    EXPECT_EQ(byRows.graph->getSeries(1).points.access(10).label, "own 10");
    EXPECT_EQ(byRows.graph->getYAxisInfo(0).dataMin, byPoint.graph->getYAxisInfo(0).dataMin);
    EXPECT_EQ(byRows.graph->getYAxisInfo(0).dataMax, byPoint.graph->getYAxisInfo(0).dataMax);
    const wxImage want = byPoint.draw(), got = byRows.draw();
    ASSERT_EQ(got.GetSize(), want.GetSize());
    EXPECT_EQ(0, std::memcmp(got.GetData(), want.GetData(), size_t(got.GetWidth()) * got.GetHeight() * 3));
}

TEST(GraphCtrl, PointsSetOutOfOrderOrTwiceDrawAsAnInOrderFill)
{
    // Long enough to be drawn from the series' summaries.
    const int n = 60000;
    std::vector<double> values(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        values[size_t(i)] = std::sin(i / 700.0) * 100 + (i % 9000 == 0 ? 400 : 0);
    GraphFrame inOrder, shuffled;
    std::vector<double> final = values;
    final[1234] = 300; // the column's new highest point
    fill(inOrder.graph, {final});
    const wxImage expected = inOrder.draw();

    GraphCtrl* g = shuffled.graph;
    g->clear();
    g->setYAxis("Won", "number", -1.0, -1.0, 0);
    g->setDataPoints(1, n);
    g->setDataPointDesc(0, "Series A");
    auto set = [&](int i, double v) { g->setDataPoint(0, i, wxString::Format("P%d", i + 1), v, 0); };
    // The second half first, then the first; a point changed behind the
    // summarised part; the last point written twice. (Values inside the
    // range: the axes measure every value ever set.)
    for (int i = n / 2; i < n; ++i)
        set(i, values[size_t(i)]);
    for (int i = 0; i < n / 2; ++i)
        set(i, values[size_t(i)]);
    set(1234, 300);
    set(n - 1, -99);
    set(n - 1, values[size_t(n - 1)]);
    g->setPopulating(false);
    const wxImage got = shuffled.draw();
    ASSERT_EQ(got.GetSize(), expected.GetSize());
    EXPECT_EQ(0, std::memcmp(got.GetData(), expected.GetData(), size_t(got.GetWidth()) * got.GetHeight() * 3));
    // Changed after a drawing: the next drawing shows the change.
    set(n / 2, 5000);
    g->setMargins(15);
    const wxImage changed = shuffled.draw();
    EXPECT_NE(0, std::memcmp(changed.GetData(), expected.GetData(), size_t(got.GetWidth()) * got.GetHeight() * 3));
    EXPECT_GT(g->getYAxisInfo(0).dataMax, 4999);
}

TEST(GraphCtrl, XLabelThinning)
{
    struct Case
    {
        int n, plotWidth, labelWidth;
        std::vector<int> expected;
    };
    std::vector<int> tenth;
    for (int k = 0; k <= 80; k += 10)
        tenth.push_back(k);
    tenth.push_back(99);
    const Case cases[] = {
        // 100 points, room for 10 slots: step 10; point 90 is within one step
        // of the end and gives way to the last point.
        {100, 10 * 26, 20, tenth},
        // Room for every label: all of them.
        {4, 1000, 20, {0, 1, 2, 3}},
        // Narrower than one slot: one slot, the last point only.
        {5, 10, 20, {4}},
        {1, 0, 20, {0}},
        {0, 100, 20, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GraphCtrl::labelledPoints(c.n, c.plotWidth, c.labelWidth), c.expected) << c.n;
}

TEST(GraphCtrl, EmptyGraphShowsFrameAndColouredEmptyTextOnly)
{
    GraphFrame f;
    f.graph->setTitle("Nothing yet");
    f.graph->setEmptyText("{CLR:999999}Loading");
    wxImage image = f.draw();
    const wxSize size = f.graph->GetSize();
    const wxRect middle(size.x / 2 - 40, size.y / 2 - 12, 80, 24);
    const wxColour grey(0x99, 0x99, 0x99);
    EXPECT_GT(countWhere(image, middle, [&](int x, int y) { return near(image, x, y, grey, 60); }), 5);
    EXPECT_EQ(countWhere(image, middle, [&](int x, int y) { return near(image, x, y, *wxBLACK, 40); }), 0);
    // No image map: no tool tip anywhere.
    EXPECT_EQ(f.graph->tipAt(wxPoint(size.x / 2, size.y / 2)), "");

    // A populating graph with series is empty as well.
    fill(f.graph, {{1, 2, 3}});
    f.graph->setPopulating(true);
    image = f.draw();
    EXPECT_GT(countWhere(image, middle, [&](int x, int y) { return near(image, x, y, grey, 60); }), 5);
}

TEST(GraphCtrl, BothLimitsGiveAFixedScaleOneAloneIsAutomatic)
{
    GraphFrame f;
    const wxColour green(0, 160, 0);
    std::vector<double> flat(20, 50.0);
    const int x = f.graph->GetSize().x * 2 / 3;

    fill(f.graph, {flat});
    f.graph->setYAxis("Won", "number", 0, 100, 0);
    for (int i = 0; i < 20; ++i)
        f.graph->setDataPoint(0, i, "P", 50, 0);
    const int fixedRow = firstRowOf(f.draw(), x, green);

    fill(f.graph, {flat});
    f.graph->setYAxis("Won", "number", 0, -1.0, 0);
    for (int i = 0; i < 20; ++i)
        f.graph->setDataPoint(0, i, "P", 50, 0);
    const int autoRow = firstRowOf(f.draw(), x, green);

    // 0 to 100 puts 50 halfway down; automatic, 50 is the top of the scale.
    ASSERT_GT(fixedRow, 0);
    ASSERT_GT(autoRow, 0);
    EXPECT_GT(fixedRow - autoRow, 40);
}

TEST(GraphCtrl, ToolTipsNameSeriesPointAndFormattedValue)
{
    GraphFrame f;
    fill(f.graph, {{1500, 2500, -700}}, "money");
    f.draw();
    std::set<wxString> tips;
    const wxSize size = f.graph->GetSize();
    for (int y = 0; y < size.y; y += 2)
        for (int x = 0; x < size.x; x += 2)
            tips.insert(f.graph->tipAt(wxPoint(x, y)));
    EXPECT_TRUE(tips.count("Series A\n")) << "the leading zero names the series only";
    EXPECT_TRUE(tips.count("Series A\nP1: $1,500"));
    EXPECT_TRUE(tips.count("Series A\nP2: $2,500"));
    EXPECT_TRUE(tips.count("Series A\nP3: -$700"));
    EXPECT_EQ(tips.size(), 5u); // and the empty tip away from the points
}

TEST(GraphCtrl, MoneyAxisDecimals)
{
    struct Case
    {
        double dataMax;
        double value;
        const char* formatted;
        const char* kitFormatTwo;
    };
    GraphFrame f;
    const Case cases[] = {
        {25, 12.6, "$13", "${value|0,.}"},
        {19.99, 12.5, "$12.50", "${value|0,.}"},
        {9.5, 1234.5, "$1,234.50", "${value|2,.}"},
    };
    for (const Case& c : cases) {
        f.graph->clear();
        f.graph->setYAxis("$", "money", -1.0, -1.0, 0);
        f.graph->setDataPoints(1, 1);
        f.graph->setDataPoint(0, 0, "a", c.dataMax, 0);
        EXPECT_EQ(f.graph->formatYAxis(c.value, 0), c.formatted) << c.dataMax;
        const GraphCtrl::yaxis_info axis = f.graph->getYAxisInfo(0);
        EXPECT_EQ(f.graph->getYAxisFormat(std::fabs(axis.dataMax - axis.dataMin) < 10, 0), c.kitFormatTwo);
    }
    f.graph->setYAxis("#", "number", -1.0, -1.0, 1);
    EXPECT_EQ(f.graph->formatYAxis(1234567.4, 1), "1,234,567");
    EXPECT_EQ(f.graph->getYAxisFormat(true, 1), "{value|2,.}");
    f.graph->setYAxis("?", "", -1.0, -1.0, 2);
    EXPECT_EQ(f.graph->formatYAxis(1234567.6, 2), "1234568");
}

TEST(GraphCtrl, InfoBoxPlacementDragAndResize)
{
    GraphFrame f(500, 360);
    GraphCtrl* g = f.graph;
    fill(g, {{1, 2, 3, 4}});
    g->addInfo("Hands", "1,234", -1);
    g->addInfo("Won", "$56", -1);
    g->addInfo("ignored", "index 0", 0);
    f.draw();
    wxRect box = g->getInfoRect();
    const wxSize size = g->GetSize();
    ASSERT_GT(box.width, 0);
    // 10 pixels inside the plot's bottom-right corner; the plot ends 16
    // pixels left of the right edge with short labels.
    EXPECT_EQ(box.GetRight() + 1, size.x - 1 - 15 - 10);
    EXPECT_LT(box.GetBottom(), size.y - 40);
    EXPECT_GT(box.y, size.y / 2);

    auto mouse = [&](wxEventType type, int x, int y) {
        wxMouseEvent e(type);
        e.SetPosition(wxPoint(x, y));
        e.SetEventObject(g);
        g->GetEventHandler()->ProcessEvent(e);
    };
    // Dragged 30 left and 20 up.
    const wxPoint grab(box.x + 5, box.y + 5);
    mouse(wxEVT_LEFT_DOWN, grab.x, grab.y);
    mouse(wxEVT_MOTION, grab.x - 30, grab.y - 20);
    mouse(wxEVT_LEFT_UP, grab.x - 30, grab.y - 20);
    f.draw();
    EXPECT_EQ(g->getInfoRect().GetPosition(), box.GetPosition() - wxPoint(30, 20));

    // Past the bottom-right corner: margins inside the edges.
    box = g->getInfoRect();
    mouse(wxEVT_LEFT_DOWN, box.x + 1, box.y + 1);
    mouse(wxEVT_MOTION, size.x + 300, size.y + 300);
    mouse(wxEVT_LEFT_UP, size.x + 300, size.y + 300);
    f.draw();
    box = g->getInfoRect();
    EXPECT_EQ(box.x, size.x - box.width - 15);
    EXPECT_EQ(box.y, size.y - 15 - box.height);

    // Past the top-left corner: at the margins.
    mouse(wxEVT_LEFT_DOWN, box.x + 1, box.y + 1);
    mouse(wxEVT_MOTION, -400, -400);
    mouse(wxEVT_LEFT_UP, -400, -400);
    f.draw();
    EXPECT_EQ(g->getInfoRect().GetPosition(), wxPoint(15, 15));

    // A box back at its place moves with the right edge when the graph grows.
    fill(g, {{1, 2, 3, 4}});
    g->addInfo("Hands", "1,234", -1);
    f.draw();
    box = g->getInfoRect();
    f.resize(550, 360);
    EXPECT_EQ(g->getInfoRect().x, box.x + 50);
    EXPECT_EQ(g->getInfoRect().y, box.y);
}

// The Graphs tab's graph at the program's smallest size holds nine lines
// (two-line legend entries among them) and an info box of seven lines, a
// long player's name among them: the plot keeps a readable height, the
// legend lists every line, and the info box lies inside the plot, under
// the title. A shorter graph still keeps its plot, with as much of the
// legend as fits.
TEST(GraphCtrl, ANineLineLegendAndTheInfoBoxLeaveThePlotReadable)
{
    const char* const names[] = {"Amount Won (Graph)\n(USD)",
                                 "Money Won $ With Showdown\n(USD)",
                                 "Money Won $ Without Showdown\n(USD)",
                                 "$/100 (#)",
                                 "$/Day (#)",
                                 "3Bet Flop (#)",
                                 "3Bet Preflop (#)",
                                 "3Bet River (#)",
                                 "3Bet Turn (#)"};
    for (const wxSize size : {wxSize(400, 420), wxSize(400, 300)}) {
        SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
        GraphFrame f(size.x, size.y);
        GraphCtrl* g = f.graph;
        g->clear();
        g->setYAxis("USD", "money", -1.0, -1.0, 0);
        g->setDataPoints(9, 3);
        for (int s = 0; s < 9; ++s) {
            g->setDataPointDesc(s, names[s]);
            for (int i = 0; i < 3; ++i)
                g->setDataPoint(s, i, wxString::Format("%d", i + 1), (s + 1) * (i - 1.0), 0);
        }
        g->setTitle(wxString::FromUTF8("Amount Won in USD over Hands Played for Maximilian_Alexander_Vande\u2026"));
        g->addInfo("Player", "Maximilian_Alexander_Vandenberghe_of_Longname_Hall_the_3rd", -1);
        for (const char* label : {"Hands", "Amount Won (Graph)", "$/100", "BB/100", "Days Played", "$/Day"})
            g->addInfo(label, "-109.62", -1);
        g->setPopulating(false);
        f.draw();
        const wxRect plot = g->plotRect(), box = g->getInfoRect(), client(g->GetClientSize());
        EXPECT_GE(plot.height, size.y * 2 / 5) << "plot " << plot.height;
        EXPECT_TRUE(plot.Contains(box)) << "box " << box.x << "," << box.y << " " << box.width << "x"
                                        << box.height;
        EXPECT_TRUE(client.Contains(g->legendRect()));
        EXPECT_GT(g->legendRect().y, plot.GetBottom());
        // (The shorter graph keeps the info box's room in its plot.)
        if (size.y >= 420)
            EXPECT_EQ(g->legendEntries(), 9);
        else
            EXPECT_GE(g->legendEntries(), 1);
        EXPECT_TRUE(guitest::screenshot(f.frame, wxString::Format("graph-nine-lines-%dx%d", size.x, size.y)));
    }
}

TEST(GraphCtrl, ExportEndingsAndFailures)
{
    charttest::ProgramFolder program;
    GraphFrame f(300, 200);
    fill(f.graph, {{1, 3, 2}});
    vltest::TempDir dir;
    const wxString folder = wxString::FromUTF8(dir.path());
    struct Case
    {
        const char* name;
        const char* written;
        const char* magic;
    };
    const Case cases[] = {
        {"plain", "plain.bmp", "BM"},
        {"graph.bmp", "graph.bmp", "BM"},
        {"graph.PNG", "graph.PNG", "\x89PNG"},
        {"graph.JPEG", "graph.JPEG", "\xFF\xD8"},
        {"graph.jpg", "graph.jpg", "\xFF\xD8"},
        {"graph.txt", "graph.txt.bmp", "BM"},
    };
    for (const Case& c : cases) {
        wxString error;
        ASSERT_TRUE(f.graph->exportGraph(folder + "/" + c.name, error)) << c.name << ": " << error;
        std::ifstream in((folder + "/" + c.written).ToStdString(), std::ios::binary);
        std::string head(4, '\0');
        in.read(&head[0], 4);
        EXPECT_EQ(head.substr(0, std::strlen(c.magic)), c.magic) << c.name;
    }
    wxString error;
    EXPECT_FALSE(f.graph->exportGraph(folder + "/no/such/folder/g.png", error));
    EXPECT_EQ(error, "Unable to export bmp to file");
}

TEST(GraphCtrl, CopyTakesContentButNotLookAndQueuesTheInfoLines)
{
    GraphFrame source, target;
    GraphCtrl* s = source.graph;
    fill(s, {{1, 2}, {3, 4}});
    s->setTitle("T");
    s->setXAxis("Hands");
    s->setYAxis("$", "money", 0, 10, 1);
    s->setDataPointColor(1, wxColour(1, 2, 3));
    s->addInfo("L", "V", -1);
    s->showLegend(false);
    s->setMargins(2);
    source.draw(); // shows the info line
    s->setPopulating(true);

    target.graph->copy(s);
    EXPECT_FALSE(target.graph->isPopulating());
    EXPECT_EQ(target.graph->getTitle(), "T");
    ASSERT_EQ(target.graph->getYAxisCount(), 2);
    EXPECT_EQ(target.graph->getYAxisInfo(1).format, "money");
    EXPECT_EQ(target.graph->getYAxisInfo(1).max, 10);
    EXPECT_EQ(target.graph->getSeries(1).colour, wxColour(1, 2, 3));
    EXPECT_EQ(target.graph->getChartValues(1), (std::vector<double>{0, 3, 4}));
    // Deep: a change of the source does not reach the copy.
    s->setDataPoint(1, 0, "P1", 99, 0);
    EXPECT_EQ(target.graph->getChartValues(1), (std::vector<double>{0, 3, 4}));
    target.draw();
    EXPECT_GT(target.graph->getInfoRect().width, 0);
    // The copy keeps its own margins: its box sits 10 pixels inside a plot
    // that ends 15 (not 2) pixels from the edge.
    EXPECT_EQ(target.graph->getInfoRect().GetRight() + 1, target.graph->GetSize().x - 1 - 15 - 10);
}

TEST(GraphCtrl, FilledFromAWorkerWhileTheGuiThreadPaints)
{
    GraphFrame f;
    GraphCtrl* g = f.graph;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (int round = 0; round < 20; ++round) {
            g->clear();
            g->setYAxis("Won", "number", -1.0, -1.0, 0);
            g->setDataPoints(2, 2000);
            for (int i = 0; i < 2000; ++i) {
                g->setDataPoint(0, i, wxString::Format("%d", i), i, 0);
                g->setDataPoint(1, i, wxString::Format("%d", i), -i, 0);
            }
            g->addInfo("Round", wxString::Format("%d", round), -1);
            g->setEmptyText("Loading");
            g->setPopulating(false);
        }
        done = true;
    });
    while (!done) {
        g->Refresh();
        g->Update();
        wxTheApp->Yield(true);
    }
    worker.join();
    pump(5);
    EXPECT_EQ(g->getYAxisInfo(0).dataMax, 1999);
    EXPECT_EQ(g->getYAxisInfo(0).dataMin, -1999);
}

TEST(GraphCtrl, TinySizesDraw)
{
    GraphFrame f;
    fill(f.graph, {{1, 2, 3}});
    for (auto [w, h] : {std::pair{1, 1}, {20, 20}, {60, 120}, {300, 40}}) {
        f.resize(w, h);
        wxBitmap bitmap(std::max(1, w), std::max(1, h));
        wxMemoryDC dc(bitmap);
        f.graph->drawTo(&dc, wxRect(0, 0, w, h));
        dc.SelectObject(wxNullBitmap);
        wxImage image = bitmap.ConvertToImage();
        // At least the background is painted.
        EXPECT_TRUE(charttest::white(image, 0, 0) || near(image, 0, 0, *wxBLACK, 40)) << w << "x" << h;
    }
}

// Pictures to look at: build/tests/screenshots/graph-*.png.
TEST(GraphCtrlScreenshots, MoneyGraphMillionPointsAndEmptyGraph)
{
    charttest::ProgramFolder program;
    {
        GraphFrame f(900, 520);
        GraphCtrl* g = f.graph;
        g->clear();
        g->setTitle("<*block, align=center,valign=absmiddle*>Amount Won in USD over Hands Played for Hero   <*img=" +
                    charttest::ProgramFolder::images() + "/Icons/msg_info.png*> <*/*>");
        g->setXAxis("Hands");
        g->setYAxis("$", "money", -1.0, -1.0, 0);
        g->setYAxis("%", "number", 0.0, -1.0, 1);
        const int n = 400;
        g->setDataPoints(3, n);
        g->setDataPointDesc(0, "Amount Won (Graph)");
        g->setDataPointDesc(1, "All-in EV");
        g->setDataPointDesc(2, "VP$IP\n(moving average)");
        g->setDataPointColor(1, wxColour(160, 160, 0));
        g->setDataPointColor(2, wxColour(160, 0, 160));
        double won = 0, ev = 0;
        for (int i = 0; i < n; ++i) {
            won += std::sin(i * 0.05) * 40 + 6;
            ev += std::sin(i * 0.05) * 30 + 8;
            const wxString label = wxString::Format("%d", i + 1);
            g->setDataPoint(0, i, label, won, 0);
            g->setDataPoint(1, i, label, i % 50 == 7 ? 1.7e308 : ev, 0);
            g->setDataPoint(2, i, label, 20 + 8 * std::cos(i * 0.03), 1);
        }
        g->addInfo("Player", "Hero", -1);
        g->addInfo("Hands", "400", -1);
        g->addInfo("Won", "$2,312.40", -1);
        g->setPopulating(false);
        wxString error;
        const wxString path = charttest::screenshotPath("graph-money");
        ASSERT_TRUE(g->exportGraph(path, error)) << error;
        wxImage back = readBack(path);
        ASSERT_TRUE(back.IsOk());
        EXPECT_EQ(back.GetSize(), g->GetSize());
    }
    {
        GraphFrame f(900, 520);
        GraphCtrl* g = f.graph;
        g->clear();
        g->setTitle("1,000,000 hands");
        g->setYAxis("BB Won", "number", -1.0, -1.0, 0);
        const int n = 1000000;
        g->setDataPoints(1, n);
        g->setDataPointDesc(0, "BB Won");
        double total = 0;
        for (int i = 0; i < n; ++i) {
            total += std::sin(i * 0.0007) * 0.6 + ((i * 7919LL) % 13 - 6) * 0.05;
            g->setDataPoint(0, i, numberLabel(i + 1), i == 500000 ? total + 900 : total, 0);
        }
        g->setPopulating(false);
        wxString error;
        const wxString path = charttest::screenshotPath("graph-million");
        ASSERT_TRUE(g->exportGraph(path, error)) << error;
        EXPECT_TRUE(readBack(path).IsOk());
    }
    {
        GraphFrame f(500, 300);
        f.graph->setTitle("Winnings");
        f.graph->setEmptyText("{CLR:999999}Loading");
        wxString error;
        const wxString path = charttest::screenshotPath("graph-empty");
        ASSERT_TRUE(f.graph->exportGraph(path, error)) << error;
        EXPECT_TRUE(readBack(path).IsOk());
    }
}
