// The line-graph panel: series of values over a common row of x labels, on
// one or more y axes, with title, axis titles, legend, a movable info box of
// label/value lines, a watermark and tool tips naming the point under the
// mouse. Owners fill it through setters that take the control's lock and may
// run on worker threads; the chart is rebuilt on the GUI thread after
// something marked it dirty (a paint shows the last chart and leaves the
// rebuild to a call of its own; an export rebuilds at once), and cached as a
// bitmap otherwise.
#pragma once

#include "Foundation/Array.h"
#include "Foundation/BulkMemory.h"
#include "Gui/Controls/ChartEnvelope.h"

#include <wx/bitmap.h>
#include <wx/panel.h>
#include <wx/thread.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace chart {
class ImageMapHandler;
}

class GraphCtrl : public wxPanel
{
public:
    struct yaxis_info
    {
        wxString title;
        wxString format; // "money", "number" or anything else
        wxString symbol = "$"; // before the amounts of a "money" axis
        double min = -1.0; // -1.0: automatic
        double max = -1.0;
        double dataMin = 0; // the range of the values set, measured from 0
        double dataMax = 0;
    };
    struct datapoint_data
    {
        wxString label;
        double value = 0;
    };
    struct datapoint
    {
        wxString desc;
        wxColour colour;
        int yaxis = 0;
        Array<datapoint_data> points;
    };
    struct info
    {
        wxString label;
        wxString value;
    };

    GraphCtrl(wxWindow* parent, int id);
    ~GraphCtrl() override;

    void clear();
    void setTitle(const wxString& title);
    wxString getTitle();
    void setXAxis(const wxString& title);
    // The symbol goes before the amounts of a "money" axis: the sign of its
    // currency, none where the axis holds several.
    void setYAxis(const wxString& title, const wxString& format, double min, double max, int index,
                  const wxString& symbol = "$");
    void showTitle(bool show);
    void showXAxis(bool show);
    void showYAxis(bool show);
    void showLegend(bool show);
    void showInfo(bool show);
    void setMargins(int margins);
    void setTextSpacing(int indent, int gap);
    void setDataPoints(int seriesCount, int pointsPerSeries);
    void setDataPointDesc(int series, const wxString& desc);
    void setDataPointColor(int series, const wxColour& colour);
    void setDataPoint(int series, int index, const wxString& label, double value, int yaxis);
    // Rows [first, first + rows) of series 0 to series - 1 under one lock:
    // the same as setDataPoint(s, first + r, labels[i], values[i], yaxis)
    // with i = r * series + s, row after row, the series of a row in order.
    void setDataPointRows(int first, int rows, int series, const double* values, const wxString* labels, int yaxis);
    void addInfo(const wxString& label, const wxString& value, int index);
    void setEmptyText(const wxString& text);
    wxString getEmptyText();
    void setPopulating(bool populating);
    bool isPopulating();
    bool exportGraph(wxBitmap& bitmap, wxString& error);
    bool exportGraph(const wxString& fileName, wxString& error);
    void copy(GraphCtrl* source);
    void drawTo(wxDC* dc, const wxRect& rect);
    wxString formatYAxis(double value, int axis);
    wxString getYAxisFormat(bool twoDecimals, int axis);

    // What tests and the expanded window read back.
    int getSeriesCount();
    // The legend of the last drawing: its entries, and its box within the
    // graph (empty without a legend).
    int legendEntries() const { return m_legendEntries; }
    wxRect legendRect() const { return m_legendRect; }
    // The plot area of the last drawing (empty before one).
    wxRect plotRect() const { return m_plotRect; }
    datapoint getSeries(int series);
    yaxis_info getYAxisInfo(int axis);
    int getYAxisCount();
    wxRect getInfoRect();
    // The info-box lines, shown and still pending, in the order added.
    std::vector<info> getInfo();
    // The values handed to the chart for a series: 0, then the points.
    std::vector<double> getChartValues(int series);
    // The tool tip the control would show for a mouse position.
    wxString tipAt(const wxPoint& position);
    bool isDirty();
    // The points whose x label is shown: with slots = plotWidth / (labelWidth
    // + 6) (at least one) and step = (n + 1) / slots, every point when step
    // is 0, else each multiple of step more than step before the end, and
    // the last point.
    static std::vector<int> labelledPoints(int n, int plotWidth, int labelWidth);

protected:
    void winPaint(wxPaintEvent& event);
    void winErase(wxEraseEvent& event);
    void winSize(wxSizeEvent& event);
    void winMouseDown(wxMouseEvent& event);
    void winMouseUp(wxMouseEvent& event);
    void winMouseMove(wxMouseEvent& event);
    void winMouseCaptureLost(wxMouseCaptureLostEvent& event);

private:
    // One series as held: its values with the leading 0 at index 0, the
    // summaries of those values that the chart decimates from (kept up to
    // date as points are set, so a drawing does not read every point), and
    // the labels it set that differ from the shared label of that point.
    struct Series
    {
        wxString desc;
        wxColour colour;
        int yaxis = 0;
        BulkVector<double> values;
        chart::Envelope envelope;
        std::unordered_map<int, std::string> ownLabels;
    };

    // The x label of each point, held once for all series that set it. A
    // label of up to seven bytes of UTF-8 (a hand number, a short date)
    // lives in its point's 8-byte slot; a longer one in a shared text block
    // that the slot refers to. A million labels take 8 MB, not the 32 MB of
    // as many strings.
    class LabelTable
    {
    public:
        // n points, none labelled.
        void reset(size_t n);
        bool isSet(size_t i) const { return m_slots[i] != 0; }
        // Labels a point that has no label yet.
        void set(size_t i, const wxString& text);
        bool equals(size_t i, const wxString& text) const;
        // The label's UTF-8 bytes; "" when the point has none. Inline labels
        // are unpacked into the buffer.
        std::string_view bytes(size_t i, char (&buffer)[8]) const;

    private:
        static bool asciiSlot(const wxString& text, uint64_t& slot);
        BulkVector<uint64_t> m_slots;
        std::string m_long;
    };

    bool isEmpty();
    // One point of one series as setDataPoint stores it, the lock held.
    void storePoint(Series& s, int index, const wxString& label, double value, int yaxis);
    void updateInfo();
    void rebuild(wxDC& dc, const wxRect& rect, bool empty);
    // The chart as last rebuilt, the info box and, when empty, the empty
    // text, the lock held.
    void drawChart(wxDC* dc, const wxRect& rect, bool empty);
    void drawEmptyText(wxDC* dc, const wxRect& rect);
    // The rebuild a paint of a changed chart leaves for after it.
    void rebuildQueued();
    wxBitmap getMovableBoxBitmap(const std::vector<wxString>& lines, const wxSize& size);
    wxString labelOf(const Series& series, int index) const;
    void refreshFromAnyThread();
    void releaseImageMap();

    wxString m_title, m_xAxisTitle, m_emptyText;
    bool m_showTitle = true, m_showXAxis = true, m_showYAxis = true, m_showLegend = true, m_showInfo = true;
    int m_margins = 15, m_textIndent = 5, m_textGap = 5;
    std::vector<yaxis_info> m_yAxes;
    std::vector<Series> m_series;
    LabelTable m_labels;
    std::vector<info> m_info, m_infoPending;
    wxRect m_infoRect{-1, -1, 0, 0};
    // The size the box's place refers to: the last size seen or drawn.
    wxSize m_boxSize;
    bool m_dragging = false, m_infoMoved = false;
    wxPoint m_dragOffset;
    bool m_populating = false;
    bool m_dirty = true;
    // Whether m_chart was rebuilt empty, and whether a rebuild is queued.
    bool m_chartEmpty = true;
    int m_legendEntries = 0;
    wxRect m_legendRect;
    wxRect m_plotRect;
    bool m_rebuildQueued = false;
    // The chart as last rebuilt; its pixels are drawn over by the next
    // rebuild of the same size.
    wxBitmap m_chart;
    wxBitmap m_infoBitmap;
    std::unique_ptr<chart::ImageMapHandler> m_imageMap;
    wxCriticalSection m_lock, m_infoLock;

    wxDECLARE_EVENT_TABLE();
};
