// Layout and rendering of the chart renderer's line charts, and the hot-spot
// table of the drawn points.
#include "Gui/Controls/Chart.h"

#include "Gui/Controls/ChartEnvelope.h"

#include <wx/dcmemory.h>
#include <wx/graphics.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace chart {

namespace {

// Pixel coordinates stay within what the drawing library handles exactly.
double clampPixel(double v)
{
    // A value far outside a fixed scale could otherwise land millions of pixels away. The clamped
    // point still lies well beyond the plot on the same side, so its line leaves the plot at the
    // proper edge.
    return std::clamp(v, -1.0e5, 1.0e5);
}

// The tick step for a range; a range wider than the largest double is
// measured in halves.
double tickStep(double lo, double hi, int maxTicks)
{
    // From -1e308 to 1e308 the difference overflows to infinity, while the halves give a finite
    // 1e308. Doubling the step again may still overflow, which scaleAxes checks for.
    const double range = hi - lo;
    if (std::isfinite(range))
        return niceStep(range, maxTicks);
    return niceStep(hi / 2 - lo / 2, maxTicks) * 2;
}

// A crisp one-pixel line between pixel centres.
void crispLine(wxGraphicsContext& gc, double x1, double y1, double x2, double y2)
{
    // A one-pixel line centred on 10.5 fills pixel 10 exactly; centred on 10 it would be spread
    // over pixels 9 and 10.
    gc.StrokeLine(std::floor(x1) + 0.5, std::floor(y1) + 0.5, std::floor(x2) + 0.5, std::floor(y2) + 0.5);
}

} // namespace

// ---------------------------------------------------------------------------
// BaseChart

BaseChart::BaseChart(int width, int height, int bgColour, int edgeColour)
    : m_width(std::max(0, width)), m_height(std::max(0, height)), m_bg(bgColour), m_edge(edgeColour)
{
}

BaseChart::~BaseChart() = default;

wxGraphicsContext* BaseChart::measuringContext()
{
    // Text can be measured without a drawing in progress. The context is made at the first call
    // and kept, and its image is a member because the context goes on using it.
    if (!m_measure) {
        m_measureImage = wxImage(1, 1);
        m_measure.reset(wxGraphicsRenderer::GetDefaultRenderer()->CreateContextFromImage(m_measureImage));
    }
    return m_measure.get();
}

TextBox* BaseChart::addTitle(const wxString& text, const wxString& font, double size, int colour, int bgColour,
                             int edgeColour)
{
    auto box = std::unique_ptr<TextBox>(new TextBox(this));
    box->m_text = text;
    box->m_font = font;
    box->m_size = size;
    box->m_colour = colour;
    box->m_bg = bgColour;
    box->m_edge = edgeColour;
    box->m_alignment = Center;
    // Centred at the top until placed.
    box->m_x = m_width / 2;
    box->m_y = 0;
    box->m_anchor = TopCenter;
    // The chart owns the box. The returned pointer stays good while the chart lives, since growing
    // the list moves the unique_ptrs and not the boxes.
    m_texts.push_back(std::move(box));
    return m_texts.back().get();
}

TextBox* BaseChart::addText(int x, int y, const wxString& text, const wxString& font, double size, int colour,
                            int alignment, double angle, bool vertical)
{
    auto box = std::unique_ptr<TextBox>(new TextBox(this));
    box->m_text = text;
    box->m_font = font;
    box->m_size = size;
    box->m_colour = colour;
    box->m_x = x;
    box->m_y = y;
    box->m_anchor = alignment;
    // The vertical flag wins over the angle given.
    box->m_angle = vertical ? 90 : angle;
    m_texts.push_back(std::move(box));
    return m_texts.back().get();
}

LegendBox* BaseChart::getLegend()
{
    // Made on first use and kept among the texts, which own it; m_legend just points to it. Until
    // addLegend sets m_added, drawTexts passes it over, so asking for the legend does not make it
    // appear.
    if (!m_legend) {
        auto box = std::unique_ptr<LegendBox>(new LegendBox(this));
        m_legend = box.get();
        m_texts.push_back(std::move(box));
    }
    return m_legend;
}

LegendBox* BaseChart::addLegend(int x, int y, bool vertical, const wxString& font, double size)
{
    // A second call moves and restyles the same legend, as a chart has one.
    LegendBox* legend = getLegend();
    legend->setPos(x, y);
    legend->m_vertical = vertical;
    legend->m_font = font;
    legend->m_size = size;
    legend->m_added = true;
    return legend;
}

void BaseChart::drawTexts(wxGraphicsContext& gc, int fromZ, int toZ)
{
    for (auto& text : m_texts) {
        // Both limits are inclusive, and boxes within them are drawn in the order they were added,
        // not sorted by level. XYChart starts its ranges at INT32_MIN + 1, which keeps axis titles
        // out of this loop; drawAxes places and draws those.
        const int z = text->getZOrder();
        if (z < fromZ || z > toZ)
            continue;
        if (text.get() == m_legend && !m_legend->m_added)
            continue;
        text->draw(gc);
    }
}

void BaseChart::drawContent(wxGraphicsContext& gc)
{
    drawTexts(gc, INT32_MIN, INT32_MAX);
}

void BaseChart::render(wxGraphicsContext& gc)
{
    drawContent(gc);
    wxColour edge;
    if (colourOf(m_edge, edge)) {
        gc.SetAntialiasMode(wxANTIALIAS_NONE);
        gc.SetPen(wxPen(edge, 1));
        gc.SetBrush(*wxTRANSPARENT_BRUSH);
        // The outline runs along pixel centres: a width of 100 goes from 0.5 to 99.5 and so covers
        // the first and the last column.
        gc.DrawRectangle(0.5, 0.5, m_width - 1, m_height - 1);
    }
}

wxImage BaseChart::makeChart()
{
    // Hot spots belong to one drawing. The layers collect them anew while rendering, so an image
    // map has to be fetched after the chart is made.
    m_spots.clear();
    if (m_width <= 0 || m_height <= 0)
        return wxImage();
    wxImage image(m_width, m_height);
    wxColour bg;
    if (colourOf(m_bg, bg))
        image.SetRGB(wxRect(0, 0, m_width, m_height), bg.Red(), bg.Green(), bg.Blue());
    else
        image.SetRGB(wxRect(0, 0, m_width, m_height), 255, 255, 255);
    {
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsRenderer::GetDefaultRenderer()->CreateContextFromImage(image));
        if (!gc)
            return image;
        render(*gc);
    }
    // The context writes back into the image when it goes.
    if (image.HasAlpha())
        image.ClearAlpha();
    return image;
}

bool BaseChart::makeChart(wxBitmap& bitmap)
{
    m_spots.clear();
    // The bitmap must have exactly the chart's size. When the result is false nothing has been
    // drawn on it, but the earlier hot spots are gone.
    if (m_width <= 0 || m_height <= 0 || !bitmap.IsOk() || bitmap.GetWidth() != m_width ||
        bitmap.GetHeight() != m_height)
        return false;
    wxMemoryDC dc(bitmap);
    // A context on the bitmap's own drawing surface, as the image's context
    // is on the image's pixels: no offset of odd pen widths, no transform.
    auto* native = dc.IsOk() ? dc.GetImpl()->GetCairoContext() : nullptr;
    std::unique_ptr<wxGraphicsContext> gc(
        native ? wxGraphicsRenderer::GetDefaultRenderer()->CreateContextFromNativeContext(native) : nullptr);
    if (!gc)
        return false;
    wxColour bg;
    if (!colourOf(m_bg, bg))
        bg = *wxWHITE;
    // Fills the whole surface first, because the bitmap may still hold an earlier picture.
    gc->SetAntialiasMode(wxANTIALIAS_NONE);
    gc->SetPen(*wxTRANSPARENT_PEN);
    gc->SetBrush(wxBrush(bg));
    gc->DrawRectangle(0, 0, m_width, m_height);
    render(*gc);
    return true;
}

std::shared_ptr<const ImageMap> BaseChart::getHTMLImageMap(const wxString&, const wxString&, const wxString& extraAttr,
                                                           int offsetX, int offsetY)
{
    auto map = std::make_shared<ImageMap>();
    map->spots = m_spots;
    // getHotSpot searches by halving and needs ascending x. The spots arrive set by set, with x
    // starting again at the left for the next one. The map holds its own copy, so a later
    // makeChart does not disturb a handler still using it.
    std::sort(map->spots.begin(), map->spots.end(), [](const HotSpot& a, const HotSpot& b) { return a.x < b.x; });
    map->attribute = extraAttr;
    map->offsetX = offsetX;
    map->offsetY = offsetY;
    return map;
}

// ---------------------------------------------------------------------------
// Axis and layer

Axis::Axis(XYChart* owner, bool x, int alignment, int offset) : m_owner(owner), m_x(x), m_alignment(alignment), m_offset(offset)
{
}

TextBox* Axis::setTitle(const wxString& text, const wxString& font, double size, int colour)
{
    // The box belongs to the chart's texts and the axis keeps a plain pointer to it; calling again
    // changes the same title.
    if (!m_title) {
        auto box = std::unique_ptr<TextBox>(new TextBox(m_owner));
        m_title = box.get();
        m_title->m_alignment = Center;
        m_owner->m_texts.push_back(std::move(box));
    }
    m_title->m_text = text;
    m_title->m_font = font;
    m_title->m_size = size;
    m_title->m_colour = colour;
    m_title->m_angle = m_x ? 0 : 90;
    // Placed by the axis at layout; hidden until then.
    m_title->setZOrder(INT32_MIN);
    return m_title;
}

void Axis::setLinearScale(double lower, double upper, double majorTick, double)
{
    // The bounds take effect when upper is greater than lower; otherwise scaleAxes falls back to
    // the data. A majorTick of 0 or less leaves the step to tickStep.
    m_fixed = true;
    m_lower = lower;
    m_upper = upper;
    m_step = majorTick;
}

Mark* Axis::addMark(double value, int lineColour, const wxString&, const wxString&, double)
{
    auto* mark = new Mark;
    mark->m_value = value;
    mark->m_colour = lineColour;
    // The axis uses this pointer for drawing, while the chart's own list holds the mark's
    // ownership.
    m_marks.push_back(mark);
    m_owner->m_marks.emplace_back(mark);
    return mark;
}

void Layer::addDataSet(DoubleArray data, int colour, const wxString& name)
{
    m_sets.push_back({data, colour, name});
}

// ---------------------------------------------------------------------------
// XYChart

XYChart::XYChart(int width, int height, int bgColour, int edgeColour, int) : BaseChart(width, height, bgColour, edgeColour)
{
    m_xAxis.reset(new Axis(this, true, BottomCenter, 0));
    // The first y axis always exists: layers without an axis of their own use it, and the
    // horizontal grid follows it.
    m_yAxes.emplace_back(new Axis(this, false, Left, 0));
    // One less than the size, because lines are also drawn at x + w and y + h, which must still be
    // pixels of the chart.
    m_plot.w = std::max(0, width - 1);
    m_plot.h = std::max(0, height - 1);
}

XYChart::~XYChart() = default;

PlotArea* XYChart::setPlotArea(int x, int y, int width, int height, int bgColour, int altBgColour, int edgeColour,
                               int hGridColour, int vGridColour)
{
    m_plot.x = x;
    m_plot.y = y;
    m_plot.w = std::max(0, width);
    m_plot.h = std::max(0, height);
    m_plot.bg = bgColour;
    m_plot.altBg = altBgColour;
    m_plot.edge = edgeColour;
    m_plot.hGrid = hGridColour;
    m_plot.vGrid = vGridColour;
    return &m_plot;
}

Axis* XYChart::addAxis(int alignment, int offset)
{
    // An alignment other than Right counts as Left. The offset moves the axis outward from its
    // side of the plot.
    m_yAxes.emplace_back(new Axis(this, false, alignment == Right ? Right : Left, offset));
    return m_yAxes.back().get();
}

LineLayer* XYChart::addLineLayer(int, int)
{
    m_layers.emplace_back(new LineLayer);
    return m_layers.back().get();
}

std::vector<const Layer*> XYChart::legendLayers() const
{
    std::vector<const Layer*> out;
    for (const auto& layer : m_layers)
        out.push_back(layer.get());
    return out;
}

// Maps a value to a pixel row, with larger values higher up. With a plot at y 10 and height 200
// and an axis from 0 to 50, the value 20 gives 210 - 10 / 25 * 200 = 130.
double XYChart::yToPixel(const Axis& axis, double v) const
{
    // Halves keep the arithmetic finite for values near the largest double.
    const double span = axis.m_hi / 2 - axis.m_lo / 2;
    // Written as a negation so that a span that is not a number also ends here, at the bottom
    // edge, and is not divided by.
    if (!(span > 0))
        return m_plot.y + m_plot.h;
    return clampPixel(m_plot.y + m_plot.h - (v / 2 - axis.m_lo / 2) / span * m_plot.h);
}

double XYChart::xToPixel(double index, int count) const
{
    if (count <= 1)
        return m_plot.x;
    // Points are spaced evenly by index: with width 300 and 4 points, index 1 lies 100 pixels from
    // the left. drawLayers passes a set's own length, so a set of two or more points fills the
    // whole width.
    return m_plot.x + index * m_plot.w / (count - 1);
}

// Finds the range and ticks of the y axes and the largest point count. It has to run before the
// other drawing steps, which read m_lo, m_hi, m_ticks, m_used and m_pointCount. Marks do not widen
// a range.
void XYChart::scaleAxes(wxGraphicsContext& gc)
{
    gc.SetFont(fontFor(wxString(), 8), *wxBLACK);
    wxDouble tw = 0, th = 0;
    gc.GetTextExtent("0", &tw, &th);
    // Ticks at least two text lines apart.
    const int minSpacing = std::max(20, int(th) * 2);
    m_pointCount = 0;
    for (const auto& layer : m_layers)
        for (const Layer::DataSet& set : layer->m_sets)
            m_pointCount = std::max(m_pointCount, set.data.len);

    for (const auto& axisPtr : m_yAxes) {
        Axis& axis = *axisPtr;
        axis.m_ticks.clear();
        // Starts inside out, so the first value found replaces both ends.
        double lo = HUGE_VAL, hi = -HUGE_VAL;
        axis.m_used = false;
        for (const auto& layer : m_layers) {
            const Axis* used = layer->m_axis ? layer->m_axis : m_yAxes.front().get();
            if (used != &axis)
                continue;
            for (const Layer::DataSet& set : layer->m_sets) {
                // The envelope gives the extremes without a walk over all points, but its indexes
                // fit the data only when the sizes agree. A negative low index means that no value
                // was found.
                if (set.data.envelope && set.data.envelope->size() == set.data.len) {
                    const Envelope::Extremes e = set.data.envelope->extremes(set.data.data, 0, set.data.len);
                    if (e.low >= 0) {
                        lo = std::min(lo, set.data.data[e.low]);
                        hi = std::max(hi, set.data.data[e.high]);
                        axis.m_used = true;
                    }
                    continue;
                }
                for (int i = 0; i < set.data.len; ++i) {
                    const double v = set.data.data[i];
                    if (isNoValue(v))
                        continue;
                    lo = std::min(lo, v);
                    hi = std::max(hi, v);
                    axis.m_used = true;
                }
            }
        }
        // A text height of 12 gives a spacing of 24, so a plot 240 pixels high gets at most 10
        // ticks as its target.
        const int maxTicks = std::max(1, m_plot.h / minSpacing);
        if (axis.m_fixed && axis.m_upper > axis.m_lower) {
            axis.m_lo = axis.m_lower;
            axis.m_hi = axis.m_upper;
            const double step = axis.m_step > 0 ? axis.m_step : tickStep(axis.m_lo, axis.m_hi, maxTicks);
            // Starts at the first multiple of the step inside the range: 5 for a lower bound of 3
            // and a step of 5. The small tolerance saves the top tick from rounding: adding 0.1
            // three times gives slightly more than 0.3, and an axis ending at 0.3 would lose it.
            for (double t = std::ceil(axis.m_lo / step) * step; t <= axis.m_hi + step * 1e-9; t += step) {
                // A sum that should have come back to zero may be off by a rounding error; it is
                // set to 0 so the label does not show a tiny number.
                axis.m_ticks.push_back(std::fabs(t) < step * 1e-9 ? 0 : t);
                // Ends the loop for a step that is minute against the range, or so small that
                // adding it no longer changes t.
                if (axis.m_ticks.size() > 1000)
                    break;
            }
            // A fixed axis counts as used even without data, so its grid, labels and marks are
            // drawn on an empty chart.
            axis.m_used = true;
            continue;
        }
        // Without values the range is 0 to 1 so that yToPixel has a span; there are no ticks, and
        // m_used keeps labels and marks away.
        if (!axis.m_used) {
            axis.m_lo = 0;
            axis.m_hi = 1;
            continue;
        }
        // Values apart by no more than the rounding of numbers read from
        // text (a one-hand graph of 0 and 1e-10) make a flat line: ticks
        // over such a span would all read the same. The line sits in the
        // middle of a range around its value.
        const double flat = 1e-9 * std::max({1.0, std::fabs(lo), std::fabs(hi)});
        // A lone value 5 gets a pad of 2.5 and the range 2.5 to 7.5. For 0 and 1e-10 the middle is
        // taken as 0 and the range is -1 to 1.
        if (hi - lo <= flat) {
            double middle = lo / 2 + hi / 2;
            if (std::fabs(middle) <= flat)
                middle = 0;
            const double pad = middle == 0 ? 1 : std::fabs(middle) / 2;
            lo = middle - pad;
            hi = std::min(middle + pad, std::numeric_limits<double>::max());
        }
        const double step = tickStep(lo, hi, maxTicks);
        if (std::isfinite(step)) {
            // Widens the range outward to whole steps: 3 to 47 with a step of 10 becomes 0 to 50.
            // Near the largest double this can overflow, and then the data's own ends are kept.
            axis.m_lo = std::floor(lo / step) * step;
            axis.m_hi = std::ceil(hi / step) * step;
            if (!std::isfinite(axis.m_lo) || !std::isfinite(axis.m_hi)) {
                axis.m_lo = lo;
                axis.m_hi = hi;
            }
            for (double t = axis.m_lo; t <= axis.m_hi + step * 1e-9; t += step) {
                axis.m_ticks.push_back(std::fabs(t) < step * 1e-9 ? 0 : t);
                if (axis.m_ticks.size() > 1000)
                    break;
            }
        } else {
            // No finite step exists for so wide a range, so its two ends are the ticks.
            axis.m_lo = lo;
            axis.m_hi = hi;
            axis.m_ticks = {lo, hi};
        }
    }
}

void XYChart::drawGrid(wxGraphicsContext& gc)
{
    gc.SetAntialiasMode(wxANTIALIAS_NONE);
    wxColour colour;
    if (colourOf(m_plot.bg, colour)) {
        gc.SetPen(*wxTRANSPARENT_PEN);
        gc.SetBrush(wxBrush(colour));
        gc.DrawRectangle(m_plot.x, m_plot.y, m_plot.w, m_plot.h);
    }
    // Other y axes get tick marks and labels but no grid lines, which would cross those of the
    // first.
    const Axis& y = *m_yAxes.front();
    if (colourOf(m_plot.hGrid, colour) && y.m_used) {
        gc.SetPen(wxPen(colour, 1));
        for (double t : y.m_ticks) {
            const double py = yToPixel(y, t);
            if (py >= m_plot.y && py <= m_plot.y + m_plot.h)
                crispLine(gc, m_plot.x, py, m_plot.x + m_plot.w, py);
        }
    }
    if (colourOf(m_plot.vGrid, colour)) {
        gc.SetPen(wxPen(colour, 1));
        const StringArray& labels = m_xAxis->m_labels;
        labels.forEach([&](int i, const wxString& label) {
            if (label.empty())
                return;
            // The same count as in drawAxes, so the grid lines meet the label ticks.
            const double px = xToPixel(double(i), std::max(m_pointCount, labels.len));
            crispLine(gc, px, m_plot.y, px, m_plot.y + m_plot.h);
        });
    }
}

void XYChart::drawMarks(wxGraphicsContext& gc, bool onTop)
{
    gc.SetAntialiasMode(wxANTIALIAS_NONE);
    for (const auto& axisPtr : m_yAxes) {
        for (const Mark* mark : axisPtr->m_marks) {
            wxColour colour;
            // Called once before and once after the layers; onTop selects the marks for that pass.
            // An axis that is not in use has no meaningful scale to place a mark on.
            if (mark->m_onTop != onTop || !colourOf(mark->m_colour, colour) || !axisPtr->m_used)
                continue;
            const double py = yToPixel(*axisPtr, mark->m_value);
            if (py < m_plot.y || py > m_plot.y + m_plot.h)
                continue;
            gc.SetPen(wxPen(colour, 1));
            crispLine(gc, m_plot.x, py, m_plot.x + m_plot.w, py);
        }
    }
}

void XYChart::drawLayers(wxGraphicsContext& gc)
{
    gc.SetAntialiasMode(wxANTIALIAS_DEFAULT);
    gc.PushState();
    // One pixel more each way, because a point at the right or bottom end is drawn on the pixel at
    // x + w or y + h.
    gc.Clip(m_plot.x, m_plot.y, m_plot.w + 1, m_plot.h + 1);
    const int columns = std::max(1, m_plot.w);
    int layerId = 0;
    for (const auto& layer : m_layers) {
        const Axis& axis = layer->m_axis ? *layer->m_axis : *m_yAxes.front();
        for (const Layer::DataSet& set : layer->m_sets) {
            wxColour colour;
            const int n = set.data.len;
            if (!colourOf(set.colour, colour) || n <= 0)
                continue;
            wxGraphicsPath path = gc.CreatePath();
            // Tells whether the next point continues a line. It is cleared at a missing value, so
            // the following point starts a new piece and the gap stays visible.
            bool open = false;
            auto emit = [&](int i) {
                const double v = set.data.data[i];
                const double px = xToPixel(i, n), py = yToPixel(axis, v);
                // On pixel centres, so level and upright parts are crisp.
                if (open)
                    path.AddLineToPoint(std::floor(px) + 0.5, std::floor(py) + 0.5);
                else
                    path.MoveToPoint(std::floor(px) + 0.5, std::floor(py) + 0.5);
                open = true;
                // Points outside the plot still shape the line but cannot be hit with the mouse.
                // The hot spot keeps the exact position, not the one rounded for drawing.
                if (py >= m_plot.y - 1 && py <= m_plot.y + m_plot.h + 1)
                    m_spots.push_back({float(px), float(py), layerId, i, v});
            };
            // On a plot 300 pixels wide, up to 600 points are drawn one by one.
            if (n <= 2 * columns) {
                for (int i = 0; i < n; ++i) {
                    if (isNoValue(set.data.data[i])) {
                        open = false;
                        continue;
                    }
                    emit(i);
                }
            } else {
                // More points than pixels: per pixel column the first, the
                // lowest, the highest and the last point, in their order, so
                // the drawn envelope covers every point.
                int column = -1, first = -1, last = -1, low = -1, high = -1;
                // Writes out the pending column. Sorting by index keeps the line running forward,
                // and repeated picks are dropped: first 10, low 14, high 12 and last 14 give
                // points 10, 12 and 14. Setting first to -1 marks the column as empty, so another
                // flush does nothing.
                auto flush = [&] {
                    if (first < 0)
                        return;
                    int picks[4] = {first, low, high, last};
                    std::sort(picks, picks + 4);
                    int previous = -1;
                    for (int p : picks)
                        if (p != previous) {
                            emit(p);
                            previous = p;
                        }
                    first = -1;
                };
                const double scale = double(columns) / (n - 1);
                auto visit = [&](int i) {
                    const double v = set.data.data[i];
                    if (isNoValue(v)) {
                        // The points before the gap must be written while the line is still open;
                        // clearing it first would cut them off from their predecessors.
                        flush();
                        open = false;
                        return;
                    }
                    const int c = int(i * scale);
                    // The pending picks belong to the old column and go out before the new one
                    // begins.
                    if (c != column) {
                        flush();
                        column = c;
                    }
                    if (first < 0) {
                        first = last = low = high = i;
                        return;
                    }
                    last = i;
                    if (v < set.data.data[low])
                        low = i;
                    if (v > set.data.data[high])
                        high = i;
                };
                const Envelope* envelope = set.data.envelope;
                if (envelope && envelope->size() == n) {
                    // Column by column: a column without a missing value is
                    // its first, last, lowest and highest point, found from
                    // the summaries; others are walked as above.
                    for (int i = 0; i < n;) {
                        const int c = int(i * scale);
                        // Dividing gives a quick guess for the column's end, and the two loops
                        // correct it with the same rounding that visit uses, so both ways group
                        // points alike. With 1001 points on 100 columns the first column holds
                        // indexes 0 to 9 and end is 10. Taking at least i + 1 makes sure the outer
                        // loop moves on.
                        int end = int(std::min(double(n), std::max(double(i + 1), double(c + 1) / scale)));
                        while (end - 1 > i && int((end - 1) * scale) > c)
                            --end;
                        while (end < n && int(end * scale) <= c)
                            ++end;
                        const Envelope::Extremes e = envelope->extremes(set.data.data, i, end);
                        if (!e.missing) {
                            // The previous column is still pending and would be overwritten by the
                            // new picks.
                            flush();
                            column = c;
                            first = i;
                            last = end - 1;
                            low = e.low;
                            high = e.high;
                        } else {
                            for (int j = i; j < end; ++j)
                                visit(j);
                        }
                        i = end;
                    }
                } else {
                    for (int i = 0; i < n; ++i)
                        visit(i);
                }
                // The last column has no successor to push it out.
                flush();
            }
            gc.SetPen(wxPen(colour, std::max(1, layer->m_lineWidth)));
            gc.StrokePath(path);
        }
        // Counted per layer, not per data set, and also for layers that drew nothing, so the
        // number in a hot spot is the layer's place in the order of adding.
        ++layerId;
    }
    // Lifts the clip, since axis labels lie outside the plot.
    gc.PopState();
}

void XYChart::drawAxes(wxGraphicsContext& gc)
{
    gc.SetAntialiasMode(wxANTIALIAS_NONE);
    gc.SetPen(wxPen(*wxBLACK, 1));
    const wxFont font = fontFor(wxString(), 8);
    gc.SetFont(font, *wxBLACK);
    wxDouble tw = 0, th = 0;
    gc.GetTextExtent("0", &tw, &th);
    const int textHeight = int(std::ceil(th));
    const int bottom = m_plot.y + m_plot.h;

    // X axis: the line, then the labels that neither overlap nor leave the chart.
    crispLine(gc, m_plot.x, bottom, m_plot.x + m_plot.w, bottom);
    int xLabelBottom = bottom + 3;
    {
        const StringArray& labels = m_xAxis->m_labels;
        const int count = std::max(m_pointCount, labels.len);
        // Far to the left, so the first label passes the distance test. After a label ending at
        // 100, the next must start at 104 or later.
        double previousRight = -1e9;
        labels.forEach([&](int i, const wxString& label) {
            if (label.empty())
                return;
            gc.GetTextExtent(label, &tw, &th);
            const double px = xToPixel(double(i), count);
            const double left = std::round(px - tw / 2);
            if (left < previousRight + 4 || left < 0 || left + tw > m_width)
                return;
            // Reached after the overlap test, so on this axis a label that is left out loses its
            // tick mark too.
            crispLine(gc, px, bottom, px, bottom + 3);
            gc.DrawText(label, left, bottom + 4);
            previousRight = left + tw;
            xLabelBottom = std::max(xLabelBottom, bottom + 4 + int(std::ceil(th)));
        });
    }
    if (m_xAxis->m_title) {
        TextBox& title = *m_xAxis->m_title;
        title.m_x = m_plot.x + m_plot.w / 2;
        // Uses the lowest edge of the labels actually drawn, so the title moves up when there are
        // none.
        title.m_y = xLabelBottom + 2;
        title.m_anchor = TopCenter;
        title.draw(gc);
    }

    // Y axes: each one's line, tick labels beside it and title beyond them.
    for (const auto& axisPtr : m_yAxes) {
        Axis& axis = *axisPtr;
        axis.m_drawn.clear();
        const bool right = axis.m_alignment == Right;
        // The offset leads away from the plot on either side, which leaves room for several axes
        // next to each other.
        const double ax = right ? m_plot.x + m_plot.w + axis.m_offset : m_plot.x - axis.m_offset;
        gc.SetAntialiasMode(wxANTIALIAS_NONE);
        gc.SetPen(wxPen(*wxBLACK, 1));
        gc.SetFont(font, *wxBLACK);
        crispLine(gc, ax, m_plot.y, ax, bottom);
        int widest = 0;
        if (axis.m_used) {
            const double step = axis.m_ticks.size() > 1 ? axis.m_ticks[1] - axis.m_ticks[0] : 0;
            double previousTop = 1e9;
            // From the bottom up: a label that would touch the one below it,
            // or leave the chart, is left out.
            for (double t : axis.m_ticks) {
                const double py = yToPixel(axis, t);
                // Half a pixel of tolerance keeps a tick that rounding puts just past the plot's
                // edge.
                if (py < m_plot.y - 0.5 || py > bottom + 0.5)
                    continue;
                const wxString label = formatLabel(axis.m_format, t, step);
                gc.GetTextExtent(label, &tw, &th);
                const double top = std::round(py - th / 2);
                const double lx = right ? ax + 5 : ax - 5 - tw;
                // Drawn before the label is tested, so a tick keeps its mark even when its label
                // has no room.
                crispLine(gc, right ? ax : ax - 3, py, right ? ax + 3 : ax, py);
                if (top + th > previousTop - 1 || top < 0 || top + th > m_height || lx < 0 || lx + tw > m_width)
                    continue;
                gc.DrawText(label, lx, top);
                // Records the labels that were really drawn, for the latest drawing only.
                axis.m_drawn.push_back(label);
                previousTop = top;
                widest = std::max(widest, int(std::ceil(tw)));
            }
        }
        if (axis.m_title) {
            TextBox& title = *axis.m_title;
            const wxSize s = title.measure();
            // Lies beyond the widest label drawn: a right axis at 400 with labels 30 wide puts the
            // title at 400 + 5 + 30 + 4 = 439. A left axis also subtracts the title's own width.
            title.m_x = right ? int(ax) + 5 + widest + 4 : int(ax) - 5 - widest - 4 - s.x;
            title.m_y = m_plot.y + m_plot.h / 2 - s.y / 2;
            title.m_anchor = TopLeft;
            title.draw(gc);
        }
    }
    (void)textHeight;
}

void XYChart::drawContent(wxGraphicsContext& gc)
{
    // The scales come first, as everything after them converts values to pixels. What follows
    // paints over what came before: grid, low texts, marks, lines, upper marks, frame, axes and
    // the remaining texts.
    scaleAxes(gc);
    drawGrid(gc);
    // The plot-area level (a watermark) lies on the grid, inside the plot.
    gc.PushState();
    gc.Clip(m_plot.x, m_plot.y, m_plot.w, m_plot.h);
    drawTexts(gc, INT32_MIN + 1, PlotAreaZ);
    gc.PopState();
    drawMarks(gc, false);
    drawLayers(gc);
    drawMarks(gc, true);
    wxColour edge;
    if (colourOf(m_plot.edge, edge)) {
        gc.SetAntialiasMode(wxANTIALIAS_NONE);
        gc.SetPen(wxPen(edge, 1));
        gc.SetBrush(*wxTRANSPARENT_BRUSH);
        gc.DrawRectangle(m_plot.x + 0.5, m_plot.y + 0.5, m_plot.w, m_plot.h);
    }
    drawAxes(gc);
    gc.SetAntialiasMode(wxANTIALIAS_DEFAULT);
    // Begins one level above the range drawn on the grid, so no text appears twice.
    drawTexts(gc, PlotAreaZ + 1, INT32_MAX);
}

// ---------------------------------------------------------------------------
// Hot spots

ImageMapHandler::ImageMapHandler(std::shared_ptr<const ImageMap> map) : m_map(std::move(map)) {}

// Finds the spot nearest to the pointer within the map's radius and remembers it for getValue. The
// result is the spot's place in the map counted from 1, and 0 means none.
int ImageMapHandler::getHotSpot(int x, int y)
{
    m_current = nullptr;
    if (!m_map)
        return 0;
    // Takes off the offset at which the chart lies, giving chart coordinates.
    const float fx = float(x - m_map->offsetX), fy = float(y - m_map->offsetY);
    const float r = float(m_map->radius);
    const auto& spots = m_map->spots;
    // Jumps to the first spot that can be in reach; the loop stops at the first one too far right.
    // Both rely on the spots being sorted by x.
    auto it = std::lower_bound(spots.begin(), spots.end(), fx - r, [](const HotSpot& s, float v) { return s.x < v; });
    // The small extra lets a spot exactly on the radius pass the strict comparison: with radius 5,
    // a spot 3 across and 4 down has 25, which is below 25.01.
    float best = r * r + 0.01f;
    for (; it != spots.end() && it->x <= fx + r; ++it) {
        const float d = (it->x - fx) * (it->x - fx) + (it->y - fy) * (it->y - fy);
        if (d < best) {
            best = d;
            // Points into the map's own list, which m_map keeps alive.
            m_current = &*it;
        }
    }
    return m_current ? int(m_current - spots.data()) + 1 : 0;
}

// Fills the attribute's template for the spot last found, so getHotSpot has to be called first.
// Without a spot or without the key the result is "".
wxString ImageMapHandler::getValue(const wxString& key) const
{
    if (!m_current || !m_map)
        return wxString();
    // The attribute text holds key='value' pairs.
    const wxString& attrs = m_map->attribute;
    size_t at = attrs.find(key + "=");
    if (at == wxString::npos || at + key.length() + 1 >= attrs.length())
        return wxString();
    const size_t open = at + key.length() + 1;
    const wxUniChar quote = attrs[open];
    wxString value;
    if (quote == '\'' || quote == '"') {
        size_t close = attrs.find(quote, open + 1);
        // When the closing quote is absent, the value runs to the end of the text.
        value = attrs.Mid(open + 1, close == wxString::npos ? wxString::npos : close - open - 1);
    } else {
        size_t close = attrs.find(' ', open);
        value = attrs.Mid(open, close == wxString::npos ? wxString::npos : close - open);
    }
    char buffer[64];
    // Gives the shortest digits that read back as the same double, with a point in any locale: 0.1
    // is "0.1". The longest such text is well below 64 characters.
    auto written = std::to_chars(buffer, buffer + sizeof buffer, m_current->value);
    const wxString number = wxString::FromAscii(buffer, size_t(written.ptr - buffer));
    value.Replace("{layerId}", wxString::Format("%d", m_current->layer));
    // The point's index in its data set, not a pixel position.
    value.Replace("{x}", wxString::Format("%d", m_current->index));
    value.Replace("{value}", number);
    return value;
}

} // namespace chart
