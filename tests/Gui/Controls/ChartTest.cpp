// The chart renderer, checked by the pixels of the images it renders: the
// zero line, series kept inside the plot, gaps at missing values, a spike
// among a million points, tick labels apart, the legend's width, and the
// texts it reads (label formats, markup).
#include "ChartTestUtil.h"
#include "Gui/Controls/Chart.h"
#include "Gui/Controls/ChartEnvelope.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <set>

using namespace chart;
using charttest::countWhere;
using charttest::near;
using charttest::white;

namespace {

const wxRect kPlot(50, 20, 300, 200);

struct Rendered
{
    wxImage image;
    std::shared_ptr<const ImageMap> map;
};

// One chart of 400 x 300 with the plot above; the layers get one data set
// each, in the colours given.
Rendered render(const std::vector<std::vector<double>>& sets, const std::vector<int>& colours,
                const std::function<void(XYChart&)>& more = {})
{
    XYChart c(400, 300, 0xFFFFFF, Transparent, 0);
    c.setPlotArea(kPlot.x, kPlot.y, kPlot.width, kPlot.height, 0xFFFFFF, -1, -1, 0xF0F0F0, 0xF0F0F0);
    for (size_t i = 0; i < sets.size(); ++i) {
        LineLayer* layer = c.addLineLayer(0, 0);
        layer->setUseYAxis(c.yAxis());
        layer->addDataSet(DoubleArray(sets[i].data(), int(sets[i].size())), colours[i],
                          wxString::Format("Series %d", int(i)));
    }
    if (more)
        more(c);
    Rendered r;
    r.image = c.makeChart();
    r.map = c.getHTMLImageMap("", "", "title='{layerId}\t{x}\t{value}'");
    return r;
}

} // namespace

TEST(ChartRender, ZeroMarkIsABlackLineAtZero)
{
    std::vector<double> values = {0, 5, -5, 3, -2};
    Rendered r = render({values}, {0x00A000}, [](XYChart& c) {
        c.yAxis()->addMark(0, 0x000000)->setDrawOnTop(false);
    });
    ASSERT_TRUE(r.image.IsOk());
    // The rows inside the plot that are black across most of its width.
    std::vector<int> lines;
    for (int y = kPlot.y + 2; y < kPlot.GetBottom() - 1; ++y) {
        int black = countWhere(r.image, wxRect(kPlot.x, y, kPlot.width, 1),
                               [&](int x, int yy) { return near(r.image, x, yy, *wxBLACK, 30); });
        if (black > kPlot.width * 8 / 10)
            lines.push_back(y);
    }
    // -5 to 5 spans the plot: zero is one crisp row in the middle.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR(lines[0], kPlot.y + kPlot.height / 2, 2);
}

// Lines whose values are equal, or apart by no more than the rounding of a
// number read from text, are level about the middle of the plot, over tick
// labels that each read differently; two different points still span it.
TEST(ChartRender, FlatLinesLieLevelMidPlotOverDistinctLabels)
{
    struct Case
    {
        const char* what;
        std::vector<double> values;
        bool flat;
    };
    const Case cases[] = {
        {"one hand, won 0.00 read as 1e-10", {0, 1e-10}, true},
        {"one hand, won 0.00", {0, 0}, true},
        {"equal and not zero", {12.5, 12.5, 12.5}, true},
        {"equal but for rounding", {-250, -250 - 1e-8}, true},
        {"two points", {0, 1.5}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XYChart chart(400, 300, 0xFFFFFF, Transparent, 0);
        chart.setPlotArea(kPlot.x, kPlot.y, kPlot.width, kPlot.height, 0xFFFFFF, -1, -1, 0xF0F0F0, 0xF0F0F0);
        chart.yAxis()->setLabelFormat("${value|2,.}");
        chart.addLineLayer()->addDataSet(DoubleArray(c.values.data(), int(c.values.size())), 0x00A000, "Won");
        ASSERT_TRUE(chart.makeChart().IsOk());
        const auto map = chart.getHTMLImageMap("", "", "");
        ASSERT_EQ(map->spots.size(), c.values.size());
        const float first = map->spots.front().y, last = map->spots.back().y;
        if (c.flat) {
            EXPECT_NEAR(first, last, 1);
            // (The range is rounded to whole ticks around it.)
            EXPECT_NEAR(first, kPlot.y + kPlot.height / 2, kPlot.height / 8);
        } else {
            EXPECT_GT(first - last, kPlot.height * 0.8);
        }
        const std::vector<wxString>& labels = chart.yAxis()->drawnLabels();
        EXPECT_GE(labels.size(), 3u);
        EXPECT_EQ(std::set<wxString>(labels.begin(), labels.end()).size(), labels.size())
            << labels.front() << " .. " << labels.back();
    }
}

TEST(ChartRender, SeriesColoursStayInsideThePlot)
{
    // The scale is fixed far below the values: the lines run out of the plot.
    std::vector<double> a = {0, 50, 100, -100, 40, 200};
    std::vector<double> b = {0, -30, 10, 300, -300, 5};
    const wxColour red(0xC0, 0, 0), blue(0, 0, 0xC0);
    Rendered r = render({a, b}, {0xC00000, 0x0000C0}, [](XYChart& c) { c.yAxis()->setLinearScale(0, 10, 0, 0); });
    for (const wxColour& colour : {red, blue}) {
        const int inside = countWhere(r.image, wxRect(kPlot).Inflate(1), [&](int x, int y) {
            return near(r.image, x, y, colour, 60);
        });
        const int all = countWhere(r.image, wxRect(0, 0, 400, 300), [&](int x, int y) {
            return near(r.image, x, y, colour, 60);
        });
        EXPECT_GT(inside, 20);
        EXPECT_EQ(all, inside) << "series colour outside the plot";
    }
}

TEST(ChartRender, MissingValueLeavesAGapAndStaysOutOfTheRange)
{
    const double cases[] = {NoValue, std::numeric_limits<double>::quiet_NaN(), HUGE_VAL, -HUGE_VAL};
    for (double missing : cases) {
        SCOPED_TRACE(missing);
        // Six values over 300 pixels: x = 50, 110, 170, 230, 290, 350.
        std::vector<double> values = {0, 5, 3, missing, 3, 3};
        const wxColour green(0, 0xA0, 0);
        Rendered r = render({values}, {0x00A000});
        auto column = [&](int x) {
            return countWhere(r.image, wxRect(x, kPlot.y, 1, kPlot.height),
                              [&](int xx, int y) { return near(r.image, xx, y, green, 60); });
        };
        EXPECT_GT(column(140), 0);
        EXPECT_EQ(column(200), 0) << "line drawn across the missing value";
        EXPECT_GT(column(320), 0);
        // The range holds 0 to 5: the line lies in the plot's upper half, not
        // squashed at its bottom by a huge range.
        int top = kPlot.GetBottom();
        for (int y = kPlot.y; y <= kPlot.GetBottom(); ++y)
            if (near(r.image, 140, y, green, 60)) {
                top = y;
                break;
            }
        EXPECT_LT(top, kPlot.y + kPlot.height / 2);
        for (const HotSpot& s : r.map->spots)
            EXPECT_NE(s.index, 3);
    }
}

TEST(ChartRender, OnePointSpikeAmongAMillionPointsShows)
{
    const int n = 1000000, spike = 654321;
    std::vector<double> values(n, 1.0);
    values[0] = 0;
    values[spike] = 100;
    const wxColour green(0, 0xA0, 0);
    Rendered r = render({values}, {0x00A000});
    const int x = kPlot.x + int(double(spike) * kPlot.width / (n - 1));
    // The spike reaches the top fifth of the plot near its column...
    const int high = countWhere(r.image, wxRect(x - 1, kPlot.y, 3, kPlot.height / 5),
                                [&](int xx, int y) { return near(r.image, xx, y, green, 90); });
    EXPECT_GT(high, 0);
    // ...and nowhere else.
    const int elsewhere = countWhere(r.image, wxRect(kPlot.x + 5, kPlot.y, x - 4 - kPlot.x - 5, kPlot.height / 5),
                                     [&](int xx, int y) { return near(r.image, xx, y, green, 90); });
    EXPECT_EQ(elsewhere, 0);
    // Hot spots are kept for drawn points only: a few per pixel column, the
    // spike among them.
    EXPECT_LT(r.map->spots.size(), size_t(kPlot.width) * 5);
    bool found = false;
    for (const HotSpot& s : r.map->spots)
        found |= s.index == spike && s.value == 100;
    EXPECT_TRUE(found);
}

namespace {

// A random walk with flat stretches (ties), spikes and runs of missing
// values of both kinds.
std::vector<double> awkwardSeries(int n, unsigned seed)
{
    std::mt19937 random(seed);
    std::normal_distribution<double> step(0, 1);
    std::vector<double> v(static_cast<size_t>(n));
    double total = 0;
    for (int i = 0; i < n; ++i) {
        if (i % 50000 < 3000)
            v[size_t(i)] = std::round(total); // flat: equal lows and highs
        else
            v[size_t(i)] = total += step(random);
    }
    v[0] = 0;
    v[size_t(n / 3)] = 5000;
    v[size_t(n / 3 + 1)] = -5000;
    for (int i = n / 2; i < n / 2 + 40; ++i)
        v[size_t(i)] = 1.7e308;
    v[size_t(n / 4)] = std::numeric_limits<double>::quiet_NaN();
    v[size_t(n - 2)] = std::numeric_limits<double>::infinity();
    return v;
}

} // namespace

TEST(ChartEnvelope, ExtremesOfAnyRangeMatchAWalkOverThePoints)
{
    const int n = 70001;
    std::vector<double> v = awkwardSeries(n, 3);
    auto walk = [&](int begin, int end) {
        Envelope::Extremes e;
        for (int i = begin; i < end; ++i) {
            if (isNoValue(v[size_t(i)])) {
                e.missing = true;
                continue;
            }
            if (e.low < 0 || v[size_t(i)] < v[size_t(e.low)])
                e.low = i;
            if (e.high < 0 || v[size_t(i)] > v[size_t(e.high)])
                e.high = i;
        }
        return e;
    };
    Envelope envelope;
    envelope.reset(n);
    envelope.extend(v.data(), 40000); // the rest is read point by point
    std::mt19937 random(11);
    auto check = [&](const char* when) {
        std::vector<std::pair<int, int>> ranges = {{0, n}, {0, 0}, {5, 6}, {16, 32}, {15, 4113}, {4096, 8192},
                                                   {39990, 40010}, {n / 2 - 5, n / 2 + 100}, {n - 3, n}};
        for (int k = 0; k < 300; ++k) {
            int a = int(random() % n), b = int(random() % n);
            ranges.push_back({std::min(a, b), std::max(a, b) + 1});
        }
        for (auto [a, b] : ranges) {
            const Envelope::Extremes got = envelope.extremes(v.data(), a, b), want = walk(a, b);
            ASSERT_EQ(got.low, want.low) << when << " " << a << ".." << b;
            ASSERT_EQ(got.high, want.high) << when << " " << a << ".." << b;
            ASSERT_EQ(got.missing, want.missing) << when << " " << a << ".." << b;
        }
    };
    check("partly summarised");
    // Values changed behind the cursor: the summaries covering them go.
    v[300] = -1e9;
    envelope.changed(300);
    v[9000] = 1e9;
    envelope.changed(9000);
    EXPECT_EQ(envelope.summarised(), 300);
    check("after changes");
    envelope.extend(v.data(), n);
    check("wholly summarised");
}

TEST(ChartRender, SummarisedSeriesDrawExactlyWhatThePointWalkDraws)
{
    // Long series (decimated per pixel column), one short (drawn point by
    // point) and one of a length that is no multiple of a run.
    for (int n : {1000003, 200000, 401}) {
        std::vector<double> a = awkwardSeries(n, 5), b = awkwardSeries(n, 9);
        Envelope ea, eb;
        ea.reset(n);
        eb.reset(n);
        ea.extend(a.data(), n);
        eb.extend(b.data(), n / 2); // half summarised
        auto draw = [&](bool summaries) {
            XYChart c(400, 300, 0xFFFFFF, Transparent, 0);
            c.setPlotArea(kPlot.x, kPlot.y, kPlot.width, kPlot.height, 0xFFFFFF, -1, -1, 0xF0F0F0, 0xF0F0F0);
            LineLayer* first = c.addLineLayer(0, 0);
            first->addDataSet(DoubleArray(a.data(), n, summaries ? &ea : nullptr), 0x00A000, "A");
            LineLayer* second = c.addLineLayer(0, 0);
            second->addDataSet(DoubleArray(b.data(), n, summaries ? &eb : nullptr), 0x0000A0, "B");
            Rendered r;
            r.image = c.makeChart();
            r.map = c.getHTMLImageMap("", "", "");
            return r;
        };
        const Rendered walked = draw(false), summarised = draw(true);
        ASSERT_TRUE(walked.image.IsOk());
        EXPECT_EQ(0, std::memcmp(walked.image.GetData(), summarised.image.GetData(), size_t(400) * 300 * 3)) << n;
        ASSERT_EQ(walked.map->spots.size(), summarised.map->spots.size()) << n;
        for (size_t i = 0; i < walked.map->spots.size(); ++i) {
            const HotSpot &w = walked.map->spots[i], &s = summarised.map->spots[i];
            ASSERT_TRUE(w.index == s.index && w.layer == s.layer && w.x == s.x && w.y == s.y) << n << " spot " << i;
        }
    }
}

TEST(ChartRender, ABitmapDrawnOverHoldsExactlyTheFreshImagesPixels)
{
    // A chart with every kind of object: titles, two y axes with formats, a
    // legend, the zero mark, a missing value, antialiased lines and x labels
    // given per slot or as the few labelled slots.
    const int n = 500;
    std::vector<double> a(n), b(n);
    for (int i = 0; i < n; ++i) {
        a[size_t(i)] = std::sin(i / 40.0) * 1234.5;
        b[size_t(i)] = i * 0.75 - 90;
    }
    a[200] = NoValue;
    const std::vector<wxString> texts = {"Hand 1", "Hand 250", "Hand 499"};
    const std::vector<int> slots = {1, 250, 499};
    std::vector<const wxString*> dense(size_t(n), nullptr);
    for (size_t k = 0; k < slots.size(); ++k)
        dense[size_t(slots[k])] = &texts[k];
    auto make = [&](bool sparse, int bg, int edge) {
        auto c = std::make_unique<XYChart>(420, 260, bg, edge, 0);
        c->setPlotArea(110, 30, 290, 160, 0xFFFFFF, -1, -1, 0xF0F0F0, 0xF0F0F0);
        c->addTitle("Winnings", "arial.ttf", 8);
        c->yAxis()->setTitle("Won", "arial.ttf", 8);
        c->yAxis()->setLabelFormat("${value|2,.}");
        Axis* second = c->addAxis(Left, 55);
        second->setLabelFormat("{value|0,.}");
        c->xAxis()->setTitle("Hands", "arial.ttf", 8);
        c->xAxis()->setLabels(sparse ? StringArray(slots.data(), texts.data(), int(texts.size()), n)
                                     : StringArray(dense.data(), n));
        c->yAxis()->addMark(0, 0x000000)->setDrawOnTop(false);
        LineLayer* first = c->addLineLayer();
        first->addDataSet(DoubleArray(a.data(), n), 0x00A000, "Series A");
        LineLayer* other = c->addLineLayer();
        other->setUseYAxis(second);
        other->addDataSet(DoubleArray(b.data(), n), 0xA00000, "Series B");
        c->addLegend(110, 230, false, "arial.ttf", 8);
        return c;
    };
    auto fresh = make(false, 0xFFFFFF, 0x000000);
    const wxImage expected = fresh->makeChart();
    const auto expectedSpots = fresh->getHTMLImageMap("", "", "")->spots;
    ASSERT_TRUE(expected.IsOk());

    // The bitmap holds another picture first: the drawing covers all of it.
    wxBitmap bitmap(420, 260, 24);
    ASSERT_TRUE(make(true, 0x336699, Transparent)->makeChart(bitmap));
    for (bool sparse : {false, true}) {
        auto c = make(sparse, 0xFFFFFF, 0x000000);
        ASSERT_TRUE(c->makeChart(bitmap));
        const wxImage got = bitmap.ConvertToImage();
        ASSERT_EQ(got.GetSize(), expected.GetSize());
        EXPECT_EQ(0, std::memcmp(got.GetData(), expected.GetData(), size_t(420) * 260 * 3)) << sparse;
        const auto spots = c->getHTMLImageMap("", "", "")->spots;
        ASSERT_EQ(spots.size(), expectedSpots.size());
        for (size_t i = 0; i < spots.size(); ++i)
            ASSERT_TRUE(spots[i].index == expectedSpots[i].index && spots[i].x == expectedSpots[i].x &&
                        spots[i].y == expectedSpots[i].y)
                << sparse << " spot " << i;
    }

    // A bitmap of another size is refused and keeps its pixels.
    wxBitmap other(100, 80, 24);
    {
        wxMemoryDC dc(other);
        dc.SetBackground(*wxRED_BRUSH);
        dc.Clear();
    }
    EXPECT_FALSE(make(false, 0xFFFFFF, 0x000000)->makeChart(other));
    const wxImage kept = other.ConvertToImage();
    EXPECT_TRUE(near(kept, 50, 40, *wxRED, 0));
}

TEST(ChartRender, TickLabelsNeverOverlapNorLeaveTheChart)
{
    // Long money labels on a short axis, and an x label on every slot.
    std::vector<double> values(41);
    for (size_t i = 1; i < values.size(); ++i)
        values[i] = double(i) * 123456.78;
    std::vector<wxString> texts;
    for (size_t i = 0; i < values.size(); ++i)
        texts.push_back(wxString::Format("Label %02d", int(i)));
    // Slot 0 has no label, so every label stands right of the y labels.
    std::vector<const wxString*> labels;
    for (const wxString& t : texts)
        labels.push_back(labels.empty() ? nullptr : &t);
    XYChart c(400, 140, 0xFFFFFF, Transparent, 0);
    c.setPlotArea(90, 10, 300, 80, 0xFFFFFF, -1, -1, Transparent, Transparent);
    c.yAxis()->setLabelFormat("${value|2,.}");
    c.xAxis()->setLabels(StringArray(labels.data(), int(labels.size())));
    LineLayer* layer = c.addLineLayer();
    layer->addDataSet(DoubleArray(values.data(), int(values.size())), Transparent);
    wxImage image = c.makeChart();

    wxMemoryDC measure;
    measure.SetFont(BaseChart::fontFor("arial.ttf", 8));
    const wxSize one = measure.GetTextExtent("Label 00");
    const wxSize money = measure.GetTextExtent("$5,000,000.00");

    // Y labels, left of the axis: separate bands of rows, each one label high.
    auto yRows = charttest::runs(0, 139, [&](int y) {
        return countWhere(image, wxRect(0, y, 60, 1), [&](int x, int yy) { return !white(image, x, yy); }) > 0;
    });
    ASSERT_GE(yRows.size(), 2u);
    for (auto [first, last] : yRows)
        EXPECT_LE(last - first + 1, money.y + 1);
    // X labels, below the axis: separate bands of columns, each one label wide.
    auto xColumns = charttest::runs(0, 399, [&](int x) {
        return countWhere(image, wxRect(x, 98, 1, 40), [&](int xx, int y) { return !white(image, xx, y); }) > 0;
    });
    ASSERT_GE(xColumns.size(), 2u);
    for (auto [first, last] : xColumns)
        EXPECT_LE(last - first + 1, one.x + 1);
    // The last label, centred on the chart's right part, would pass the edge.
    EXPECT_EQ(countWhere(image, wxRect(397, 98, 3, 40), [&](int x, int y) { return !white(image, x, y); }), 0);
}

TEST(ChartRender, LegendWrapsToThePlotWidthInTwoLinesAtMost)
{
    std::vector<std::vector<double>> sets(9, std::vector<double>{0, 1, 2});
    std::vector<int> colours(9, 0x0000C0);
    XYChart c(400, 300, 0xFFFFFF, Transparent, 0);
    c.setPlotArea(50, 20, 200, 150, 0xFFFFFF, -1, -1, Transparent, Transparent);
    c.getLegend()->setTruncate(200, 2);
    c.addLegend(50, 240, false, "arial.ttf", 8);
    for (size_t i = 0; i < sets.size(); ++i)
        c.addLineLayer()->addDataSet(DoubleArray(sets[i].data(), 3), colours[i],
                                     wxString::Format("A rather long series name %d", int(i)));
    wxImage image = c.makeChart();
    const wxRect band(0, 235, 400, 65);
    auto inked = [&](int x, int y) { return !white(image, x, y); };
    EXPECT_GT(countWhere(image, band, inked), 50);
    EXPECT_EQ(countWhere(image, wxRect(0, 235, 50, 65), inked), 0);
    EXPECT_EQ(countWhere(image, wxRect(251, 235, 149, 65), inked), 0);
    // Two rows of entries: ink within two text lines below the legend's top.
    wxMemoryDC measure;
    measure.SetFont(BaseChart::fontFor("arial.ttf", 8));
    const int line = measure.GetTextExtent("Ag").y;
    EXPECT_EQ(countWhere(image, wxRect(0, 240 + 2 * line + 2, 400, 300 - 240 - 2 * line - 2), inked), 0);
    EXPECT_GT(countWhere(image, wxRect(50, 240 + line, 200, line), inked), 0);
}

TEST(ChartRender, TinyAndDegenerateChartsDraw)
{
    // Sizes down to 1 x 1, empty and single-point sets, every value missing,
    // huge and negative values: a picture every time.
    std::vector<double> empty, one = {0}, missing = {NoValue, NoValue}, huge = {0, 1e308, -1e308, 5},
                               negative = {0, -1e6, -2e6};
    for (auto [w, h] : {std::pair{1, 1}, {3, 2}, {400, 300}}) {
        for (const auto* set : {&empty, &one, &missing, &huge, &negative}) {
            XYChart c(w, h, 0xFFFFFF, 0x000000, 0);
            c.setPlotArea(std::min(10, w), std::min(10, h), std::max(0, w - 20), std::max(0, h - 20));
            c.addTitle("<*block, align=center*>Unbalanced <*img=/no/such/file.png*> <*b");
            LineLayer* layer = c.addLineLayer();
            layer->addDataSet(DoubleArray(set->data(), int(set->size())), 0xC00000, "name\nsecond line");
            c.getLegend();
            c.addLegend(0, 0);
            wxImage image = c.makeChart();
            ASSERT_TRUE(image.IsOk());
            EXPECT_EQ(image.GetWidth(), w);
        }
    }
}

TEST(ChartText, LabelFormats)
{
    struct Case
    {
        const char* format;
        double value;
        double step;
        const char* expected;
    };
    const Case cases[] = {
        {"{value|0,.}", 1234567.4, 0, "1,234,567"},
        {"${value|2,.}", 1234.5, 0, "$1,234.50"},
        {"${value|2,.}", -1234.5, 0, "$-1,234.50"},
        {"${value|0,.}", 0.4, 0, "$0"},
        {"{value|2.,}", 1234.5, 0, "1.234,50"},
        {"{value|1}", 1234.56, 0, "1234.6"},
        {"{value}", 2.5, 0.5, "2.5"},
        {"{value}", 200, 50, "200"},
        {"{value}", 0.3, 0.1, "0.3"},
        {"x {value|0,.} y", 5, 0, "x 5 y"},
        {"{other}", 5, 0, "{other}"},
        {"{value|2,.", 5, 0, "{value|2,."},
        {"%s%n{value|0,.}", 7, 0, "%s%n7"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatLabel(c.format, c.value, c.step), wxString(c.expected)) << c.format << " " << c.value;
}

TEST(ChartText, TickStepsAreOneTwoOrFiveTimesAPowerOfTen)
{
    struct Case
    {
        double range;
        int maxTicks;
        double step;
    };
    const Case cases[] = {{100, 10, 10}, {95, 10, 10}, {101, 10, 20}, {7, 10, 1}, {0.3, 3, 0.1},
                          {45, 10, 5},   {1, 1, 1},    {0, 5, 1},     {3e307, 3, 1e307}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(niceStep(c.range, c.maxTicks), c.step) << c.range << " / " << c.maxTicks;
}

TEST(ChartText, MarkupRowsRunsAndAlignment)
{
    auto describe = [](const wxString& text) {
        wxString out;
        for (const TextRow& row : parseMarkup(text)) {
            out += wxString::Format("[%d", row.align);
            for (const TextRun& run : row.runs)
                out += run.image.empty() ? " t:" + run.text : " i:" + run.image;
            out += "]";
        }
        return out;
    };
    EXPECT_EQ(describe("A\nB"), "[0 t:A][0 t:B]");
    EXPECT_EQ(describe("<*block, align=center,valign=absmiddle*>Title   <*img=/x/site.png*> <*/*>"),
              "[1 t:Title    i:/x/site.png t: ]");
    EXPECT_EQ(describe("a<*b"), "[0 t:a<*b]");
    EXPECT_EQ(describe("<*font=x*>plain"), "[0 t:plain]");
    EXPECT_EQ(describe(""), "[0]");
}

TEST(ChartHotSpots, LookupFindsTheNearestDrawnPointAndFillsTheAttribute)
{
    std::vector<double> values = {0, 10, 20, 30};
    Rendered r = render({values}, {0x00A000});
    ASSERT_EQ(r.map->spots.size(), 4u);
    ImageMapHandler handler(r.map);
    const HotSpot& third = r.map->spots[2];
    ASSERT_GT(handler.getHotSpot(int(third.x) + 2, int(third.y) - 1), 0);
    EXPECT_EQ(handler.getValue("title"), "0\t2\t20");
    EXPECT_EQ(handler.getHotSpot(int(third.x) + 40, int(third.y) + 40), 0);
    EXPECT_EQ(handler.getValue("title"), "");
}
