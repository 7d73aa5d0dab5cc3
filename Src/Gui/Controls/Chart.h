// The program's small chart renderer: line charts over a row of x labels on
// one or more y axes, drawn with a wxGraphicsContext into a wxImage.
//
// A chart is described by objects (chart, plot area, axes, line layers, text
// boxes, marks, legend), then makeChart lays it out and renders it, and
// getHTMLImageMap hands out the hot spots of the drawn points. Everything here
// runs on the GUI thread (fonts and bitmaps are made while rendering).
//
// Colours are 0xRRGGBB; a top byte of 0xFF means transparent (nothing is
// drawn), except TextColor, which stands for the chart's text colour.
// Texts may carry markup: "\n" breaks a line, "<*img=path*>" draws an image,
// "<*block, align=...,valign=...*>" ... "<*/*>" groups a row of runs (the runs
// of a row are centred on each other vertically). Label formats are a text
// with "{value}" or "{value|N,.}" in it (N decimals, then the thousands
// separator and the decimal point), read here, never passed to printf.
#pragma once

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/font.h>
#include <wx/image.h>
#include <wx/string.h>

#include <cmath>
#include <memory>
#include <vector>

class wxGraphicsContext;

namespace chart {

constexpr int Transparent = 0xFF000000;
constexpr int TextColor = 0xFFFF0002;
constexpr double NoValue = 1.7e308;

// Box alignments (positions on a 3 x 3 grid, bottom row first).
enum Alignment
{
    BottomLeft = 1,
    BottomCenter = 2,
    BottomRight = 3,
    Left = 4,
    Center = 5,
    Right = 6,
    TopLeft = 7,
    TopCenter = 8,
    TopRight = 9
};

// Drawing levels: objects at the plot-area level lie over the plot's
// background and grid and under its layers; the default is above the chart.
constexpr int PlotAreaZ = 0x1000;
constexpr int ChartFrontZ = 0x10000;

// A missing value: the kit's marker or anything that is not finite. Inline:
// a graph's fill asks it of every value it summarises.
inline bool isNoValue(double v)
{
    return !std::isfinite(v) || std::fabs(v - NoValue) < 0.001;
}

// A read-only view of doubles; the chart keeps the pointer, so the values
// must outlive makeChart and getHTMLImageMap.
class Envelope;

// With an envelope of the same values (of the same length), a long series
// is decimated and ranged from its summaries instead of point by point.
struct DoubleArray
{
    DoubleArray() = default;
    DoubleArray(const double* d, int n, const Envelope* e = nullptr) : data(d), len(n), envelope(e) {}
    const double* data = nullptr;
    int len = 0;
    const Envelope* envelope = nullptr;
};

// A read-only view of labels; a null entry is an empty label. Kept like
// DoubleArray. A long row of mostly empty labels can be given by the few
// that are set instead: texts[k] at position at[k] (ascending) of n.
struct StringArray
{
    StringArray() = default;
    StringArray(const wxString* const* d, int n) : data(d), len(n) {}
    StringArray(const int* at, const wxString* texts, int count, int n)
        : len(n), positions(at), sparseTexts(texts), sparseCount(count)
    {
    }
    const wxString* const* data = nullptr;
    int len = 0;
    const int* positions = nullptr;
    const wxString* sparseTexts = nullptr;
    int sparseCount = 0;
    // Calls f(i, text) for each position i below len with a label, in order.
    template <class F>
    void forEach(F f) const
    {
        if (positions) {
            for (int k = 0; k < sparseCount; ++k)
                if (positions[k] >= 0 && positions[k] < len)
                    f(positions[k], sparseTexts[k]);
            return;
        }
        for (int i = 0; i < len; ++i)
            if (data[i])
                f(i, *data[i]);
    }
};

class BaseChart;
class XYChart;

class DrawObj
{
public:
    virtual ~DrawObj() = default;
    void setZOrder(int z) { m_z = z; }
    int getZOrder() const { return m_z; }

private:
    int m_z = ChartFrontZ;
};

class Box : public DrawObj
{
public:
    void setPos(int x, int y);
    int getLeftX();
    int getTopY();
    int getWidth();
    int getHeight();
    void setBackground(int colour, int edgeColour);

protected:
    friend class BaseChart;
    explicit Box(BaseChart* owner) : m_owner(owner) {}
    virtual wxSize measure() = 0;
    // The top-left corner after alignment.
    wxPoint topLeft();

    BaseChart* m_owner;
    // The reference point and which point of the box it is, until setPos
    // names the top-left corner.
    int m_x = 0, m_y = 0;
    int m_anchor = TopLeft;
    int m_bg = Transparent, m_edge = Transparent;
};

class TextBox : public Box
{
public:
    void setText(const wxString& text) { m_text = text; }
    void setFontStyle(const wxString& font) { m_font = font; }
    void setFontSize(double size) { m_size = size; }
    void setFontColor(int colour) { m_colour = colour; }
    void setAlignment(int alignment) { m_alignment = alignment; }
    // At most this wide and this many lines; 0 leaves either open.
    void setTruncate(int width, int lines)
    {
        m_maxWidth = width;
        m_maxLines = lines;
    }

protected:
    friend class BaseChart;
    friend class XYChart;
    friend class Axis;
    friend class LegendBox;
    explicit TextBox(BaseChart* owner) : Box(owner) {}
    wxSize measure() override;
    virtual void draw(wxGraphicsContext& gc);

    // The rows of the text, measured; cached until the text or font changes.
    wxSize textSize(wxGraphicsContext& gc);
    void drawText(wxGraphicsContext& gc, const wxRect& box);

    wxString m_text;
    wxString m_font;
    double m_size = 8;
    double m_angle = 0; // 90: read from bottom to top
    int m_colour = TextColor;
    int m_alignment = Left; // of the rows within the box: Left, Center or Right
    int m_maxWidth = 0, m_maxLines = 0;
};

// The legend: a colour sample and the name of every named data set, in
// rows wrapped to the truncation width, at most the truncation's lines
// (0: as many as the entries need).
class LegendBox : public TextBox
{
public:
    // How many entries the legend lays out, and its size, as drawn.
    int entryCount(wxSize& size);

protected:
    friend class BaseChart;
    explicit LegendBox(BaseChart* owner) : TextBox(owner) {}
    wxSize measure() override;
    void draw(wxGraphicsContext& gc) override;

    struct Entry
    {
        wxRect sample; // relative to the box
        wxPoint text;
        int colour;
        wxString name;
    };
    std::vector<Entry> layout(wxGraphicsContext* gc, wxSize& size);
    bool m_vertical = false;
    bool m_added = false;
};

class Mark : public DrawObj
{
public:
    void setDrawOnTop(bool onTop) { m_onTop = onTop; }

private:
    friend class Axis;
    friend class XYChart;
    double m_value = 0;
    int m_colour = 0;
    bool m_onTop = true;
};

class Axis
{
public:
    TextBox* setTitle(const wxString& text, const wxString& font = wxString(), double size = 8, int colour = TextColor);
    void setLabelFormat(const wxString& format) { m_format = format; }
    // A fixed scale; a step of 0 lets the axis choose its ticks.
    void setLinearScale(double lower, double upper, double majorTick = 0, double minorTick = 0);
    void setLabels(StringArray labels) { m_labels = labels; }
    Mark* addMark(double value, int lineColour, const wxString& text = wxString(), const wxString& font = wxString(),
                  double size = 8);
    // The tick labels of the last rendering of a y axis, from the bottom up.
    const std::vector<wxString>& drawnLabels() const { return m_drawn; }

private:
    friend class XYChart;
    Axis(XYChart* owner, bool x, int alignment, int offset);

    XYChart* m_owner;
    bool m_x;
    int m_alignment;
    int m_offset;
    TextBox* m_title = nullptr;
    wxString m_format;
    bool m_fixed = false;
    double m_lower = 0, m_upper = 0, m_step = 0;
    StringArray m_labels;
    std::vector<Mark*> m_marks;
    // Worked out by the layout.
    double m_lo = 0, m_hi = 1;
    std::vector<double> m_ticks;
    bool m_used = false;
    std::vector<wxString> m_drawn;
};

class Layer
{
public:
    virtual ~Layer() = default;
    void setLineWidth(int width) { m_lineWidth = width; }
    void setBaseLine(double base) { m_baseLine = base; }
    void setUseYAxis(Axis* axis) { m_axis = axis; }
    void addDataSet(DoubleArray data, int colour, const wxString& name = wxString());

private:
    friend class XYChart;
    friend class LegendBox;
    friend class BaseChart;
    struct DataSet
    {
        DoubleArray data;
        int colour;
        wxString name;
    };
    Axis* m_axis = nullptr;
    int m_lineWidth = 1;
    double m_baseLine = 0;
    std::vector<DataSet> m_sets;
};

class LineLayer : public Layer
{
};

class PlotArea
{
private:
    friend class XYChart;
    int x = 0, y = 0, w = 0, h = 0;
    int bg = 0xFFFFFF, altBg = -1, edge = -1, hGrid = -1, vGrid = -1;
};

// One drawn point: where it is, which layer and data index, and its value.
struct HotSpot
{
    float x, y;
    int layer;
    int index;
    double value;
};

// The hot spots of a rendered chart, ordered by x, with the attribute text
// that a spot's "title" stands for ({layerId}, {x} and {value} filled in).
struct ImageMap
{
    std::vector<HotSpot> spots;
    wxString attribute;
    int offsetX = 0, offsetY = 0;
    int radius = 5;
};

class BaseChart
{
public:
    BaseChart(int width, int height, int bgColour, int edgeColour);
    virtual ~BaseChart();

    TextBox* addTitle(const wxString& text, const wxString& font = wxString(), double size = 12,
                      int colour = TextColor, int bgColour = Transparent, int edgeColour = Transparent);
    TextBox* addText(int x, int y, const wxString& text, const wxString& font = wxString(), double size = 8,
                     int colour = TextColor, int alignment = TopLeft, double angle = 0, bool vertical = false);
    LegendBox* getLegend();
    LegendBox* addLegend(int x, int y, bool vertical = false, const wxString& font = wxString(), double size = 10);

    // Lays the chart out and renders it; an empty image when it is 0 x 0.
    wxImage makeChart();
    // The same picture drawn into a bitmap of the chart's size, reusing its
    // pixels: a chart redrawn at the same size takes no new image memory.
    // False, with nothing drawn, when the bitmap is not of the chart's size
    // or cannot be drawn into this way.
    bool makeChart(wxBitmap& bitmap);
    // The hot spots of the last makeChart (empty before it). The url and
    // query format are accepted for the kit's calling form and unused; the
    // extra attribute is the text looked up through ImageMapHandler.
    std::shared_ptr<const ImageMap> getHTMLImageMap(const wxString& url, const wxString& queryFormat,
                                                    const wxString& extraAttr, int offsetX = 0, int offsetY = 0);

    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }

    // The font for a kit font name ("arial.ttf", "arialbd.ttf", ...) and size.
    static wxFont fontFor(const wxString& name, double size);
    // The colour of a chart colour value; false for transparent.
    static bool colourOf(int value, wxColour& out);

protected:
    friend class Box;
    friend class TextBox;
    friend class LegendBox;
    // Draws what the chart holds; the base draws its texts.
    virtual void drawContent(wxGraphicsContext& gc);
    // The chart on its background: the content and the chart's edge.
    void render(wxGraphicsContext& gc);
    // The layers whose named data sets the legend lists.
    virtual std::vector<const Layer*> legendLayers() const { return {}; }
    void drawTexts(wxGraphicsContext& gc, int fromZ, int toZ);
    // A context for measuring text without an image being drawn.
    wxGraphicsContext* measuringContext();

    int m_width, m_height;
    int m_bg, m_edge;
    std::vector<std::unique_ptr<TextBox>> m_texts;
    LegendBox* m_legend = nullptr;
    std::vector<HotSpot> m_spots;
    wxImage m_measureImage;
    std::unique_ptr<wxGraphicsContext> m_measure;
};

class XYChart : public BaseChart
{
public:
    XYChart(int width, int height, int bgColour = 0xFFFFFF, int edgeColour = Transparent, int raisedEffect = 0);
    ~XYChart() override;

    PlotArea* setPlotArea(int x, int y, int width, int height, int bgColour = 0xFFFFFF, int altBgColour = -1,
                          int edgeColour = -1, int hGridColour = 0xC0C0C0, int vGridColour = Transparent);
    Axis* xAxis() { return m_xAxis.get(); }
    Axis* yAxis() { return m_yAxes.front().get(); }
    // A further y axis on the given side (Left or Right), offset pixels out.
    Axis* addAxis(int alignment, int offset);
    LineLayer* addLineLayer(int dataCombineMethod = 0, int depth = 0);

protected:
    friend class Axis;
    void drawContent(wxGraphicsContext& gc) override;
    std::vector<const Layer*> legendLayers() const override;

private:
    void scaleAxes(wxGraphicsContext& gc);
    double yToPixel(const Axis& axis, double v) const;
    double xToPixel(double index, int count) const;
    void drawGrid(wxGraphicsContext& gc);
    void drawMarks(wxGraphicsContext& gc, bool onTop);
    void drawLayers(wxGraphicsContext& gc);
    void drawAxes(wxGraphicsContext& gc);

    PlotArea m_plot;
    std::unique_ptr<Axis> m_xAxis;
    std::vector<std::unique_ptr<Axis>> m_yAxes;
    std::vector<std::unique_ptr<LineLayer>> m_layers;
    std::vector<std::unique_ptr<Mark>> m_marks;
    int m_pointCount = 0;
};

// Looks up the hot spot under a position and the attributes of that spot.
class ImageMapHandler
{
public:
    explicit ImageMapHandler(std::shared_ptr<const ImageMap> map);
    // 1 + the spot's number when a drawn point lies within reach of (x, y),
    // else 0.
    int getHotSpot(int x, int y);
    // The attribute of the current spot ("title"), empty when none.
    wxString getValue(const wxString& key) const;

private:
    std::shared_ptr<const ImageMap> m_map;
    const HotSpot* m_current = nullptr;
};

// Formats a value by a label format: "{value|2,.}" gives two decimals with
// "," thousands separators and "." as the decimal point; text around the
// field ("$") is kept; "{value}" alone uses as many decimals as the step needs.
wxString formatLabel(const wxString& format, double value, double step = 0);

// The tick step (1, 2 or 5 times a power of ten) for a range that should
// show at most maxTicks intervals.
double niceStep(double range, int maxTicks);

// The markup runs of a text, laid out in rows.
struct TextRun
{
    wxString text;
    wxString image; // a run is an image when this is set
};
struct TextRow
{
    std::vector<TextRun> runs;
    int align = 0; // 0 left, 1 centre, 2 right within the text's width
};
std::vector<TextRow> parseMarkup(const wxString& text);

} // namespace chart
