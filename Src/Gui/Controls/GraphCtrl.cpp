#include "Gui/Controls/GraphCtrl.h"

#include "Controls/DisplayMarkup.h"
#include "Foundation/Log.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/Options.h"
#include "Gui/Controls/Chart.h"
#include "Gui/Controls/ImageExport.h"

#include <wx/control.h>
#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/log.h>
#include <wx/tokenzr.h>
#include <wx/tooltip.h>

#include <cmath>
#include <cstring>

wxBEGIN_EVENT_TABLE(GraphCtrl, wxPanel)
    EVT_PAINT(GraphCtrl::winPaint)
    EVT_ERASE_BACKGROUND(GraphCtrl::winErase)
    EVT_SIZE(GraphCtrl::winSize)
    EVT_LEFT_DOWN(GraphCtrl::winMouseDown)
    EVT_LEFT_UP(GraphCtrl::winMouseUp)
    EVT_MOTION(GraphCtrl::winMouseMove)
    EVT_MOUSE_CAPTURE_LOST(GraphCtrl::winMouseCaptureLost)
wxEND_EVENT_TABLE()

namespace {

// Default series colours, by series number modulo 6.
const wxColour g_colors[6] = {wxColour(0, 160, 0),   wxColour(0, 0, 160),   wxColour(160, 0, 0),
                              wxColour(160, 160, 0), wxColour(0, 160, 160), wxColour(160, 0, 160)};

bool isMissing(double v)
{
    return chart::isNoValue(v);
}

bool isAscii(const wxStringCharType* chars, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (static_cast<uint32_t>(chars[i]) >= 0x80)
            return false;
    return true;
}

std::string toUtf8(const wxString& text)
{
    const wxStringCharType* chars = text.wx_str();
    const size_t n = text.length();
    // ASCII, the usual case, without a conversion buffer.
    if (!isAscii(chars, n)) {
        wxScopedCharBuffer utf8 = text.utf8_str();
        return std::string(utf8.data(), utf8.length());
    }
    std::string out(n, '\0');
    for (size_t i = 0; i < n; ++i)
        out[i] = static_cast<char>(chars[i]);
    return out;
}

bool sameText(std::string_view utf8, const wxString& text)
{
    const wxStringCharType* chars = text.wx_str();
    const size_t n = text.length();
    if (utf8.size() == n && isAscii(chars, n)) {
        for (size_t i = 0; i < n; ++i)
            if (static_cast<char>(chars[i]) != utf8[i])
                return false;
        return true;
    }
    // Only a text with characters beyond ASCII can differ in length.
    for (unsigned char c : utf8)
        if (c >= 0x80)
            return utf8 == toUtf8(text);
    return false;
}

// A label slot: 0 for none; a low byte of 1 to 8 for an inline label of
// that length minus one, its bytes above it; LongLabel for a label in the
// text block, its offset above the low byte.
constexpr uint64_t LongLabel = 0xFF;
constexpr size_t InlineBytes = 7;

uint64_t inlineSlot(const char* bytes, size_t n)
{
    uint64_t slot = n + 1;
    for (size_t i = 0; i < n; ++i)
        slot |= uint64_t(static_cast<unsigned char>(bytes[i])) << (8 * (i + 1));
    return slot;
}

int chartColour(const wxColour& c)
{
    return (int(c.Red()) << 16) | (int(c.Green()) << 8) | int(c.Blue());
}

} // namespace

void GraphCtrl::LabelTable::reset(size_t n)
{
    BulkVector<uint64_t>(n, 0).swap(m_slots);
    std::string().swap(m_long);
}

// The slot of a text of up to seven ASCII characters, the usual label,
// made without a conversion; false for any other text. A label of up to
// seven bytes is always held inline, so such a text equals a held label
// exactly when their slots are equal.
bool GraphCtrl::LabelTable::asciiSlot(const wxString& text, uint64_t& slot)
{
    const wxStringCharType* chars = text.wx_str();
    const size_t n = text.length();
    if (n > InlineBytes)
        return false;
    slot = n + 1;
    for (size_t k = 0; k < n; ++k) {
        const uint32_t c = static_cast<uint32_t>(chars[k]);
        if (c >= 0x80)
            return false;
        slot |= uint64_t(c) << (8 * (k + 1));
    }
    return true;
}

void GraphCtrl::LabelTable::set(size_t i, const wxString& text)
{
    uint64_t slot;
    if (asciiSlot(text, slot)) {
        m_slots[i] = slot;
        return;
    }
    const std::string utf8 = toUtf8(text);
    if (utf8.size() <= InlineBytes) {
        m_slots[i] = inlineSlot(utf8.data(), utf8.size());
        return;
    }
    // The block holds the length, then the bytes.
    const uint64_t offset = m_long.size();
    const uint32_t length = uint32_t(std::min<size_t>(utf8.size(), UINT32_MAX));
    m_long.append(reinterpret_cast<const char*>(&length), sizeof length);
    m_long.append(utf8.data(), length);
    m_slots[i] = LongLabel | (offset << 8);
}

std::string_view GraphCtrl::LabelTable::bytes(size_t i, char (&buffer)[8]) const
{
    const uint64_t slot = m_slots[i];
    const uint64_t tag = slot & 0xFF;
    if (tag == LongLabel) {
        const size_t offset = size_t(slot >> 8);
        uint32_t length;
        std::memcpy(&length, m_long.data() + offset, sizeof length);
        return std::string_view(m_long.data() + offset + sizeof length, length);
    }
    const size_t n = tag == 0 ? 0 : size_t(tag) - 1;
    for (size_t k = 0; k < n; ++k)
        buffer[k] = static_cast<char>(slot >> (8 * (k + 1)));
    return std::string_view(buffer, n);
}

bool GraphCtrl::LabelTable::equals(size_t i, const wxString& text) const
{
    uint64_t slot;
    if (asciiSlot(text, slot))
        return slot == m_slots[i];
    char buffer[8];
    return sameText(bytes(i, buffer), text);
}

GraphCtrl::GraphCtrl(wxWindow* parent, int id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxSTATIC_BORDER | wxFULL_REPAINT_ON_RESIZE, "panel")
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // Texts are measured in the face and size the chart draws them with.
    SetFont(chart::BaseChart::fontFor("arial.ttf", 8));
    m_yAxes.emplace_back();
}

GraphCtrl::~GraphCtrl()
{
    wxCriticalSectionLocker lock(m_lock);
    releaseImageMap();
}

void GraphCtrl::releaseImageMap()
{
    m_imageMap.reset();
}

void GraphCtrl::refreshFromAnyThread()
{
    if (wxThread::IsMain())
        Refresh();
    else
        CallAfter([this] { Refresh(); });
}

void GraphCtrl::clear()
{
    // The tables are given back after the lock is left.
    std::vector<Series> series;
    LabelTable labels;
    wxCriticalSectionLocker lock(m_lock);
    m_yAxes.resize(1);
    m_yAxes[0].min = m_yAxes[0].max = -1.0;
    m_yAxes[0].dataMin = m_yAxes[0].dataMax = 0;
    m_series.swap(series);
    std::swap(m_labels, labels);
    m_info.clear();
    m_infoMoved = false;
    releaseImageMap();
    m_dirty = true;
}

void GraphCtrl::setTitle(const wxString& title)
{
    wxCriticalSectionLocker lock(m_lock);
    m_title = title;
}

wxString GraphCtrl::getTitle()
{
    wxCriticalSectionLocker lock(m_lock);
    return m_title;
}

void GraphCtrl::setXAxis(const wxString& title)
{
    wxCriticalSectionLocker lock(m_lock);
    m_xAxisTitle = title;
}

void GraphCtrl::setYAxis(const wxString& title, const wxString& format, double min, double max, int index,
                         const wxString& symbol)
{
    if (index < 0)
        return;
    wxCriticalSectionLocker lock(m_lock);
    if (int(m_yAxes.size()) < index + 1)
        m_yAxes.resize(size_t(index) + 1);
    yaxis_info& axis = m_yAxes[size_t(index)];
    axis.title = title;
    axis.format = format;
    axis.symbol = symbol;
    axis.min = min;
    axis.max = max;
    axis.dataMin = axis.dataMax = 0;
}

#define VL_GRAPH_SHOW(name, member)                                                                                    \
    void GraphCtrl::name(bool show)                                                                                    \
    {                                                                                                                  \
        {                                                                                                              \
            wxCriticalSectionLocker lock(m_lock);                                                                      \
            member = show;                                                                                             \
        }                                                                                                              \
        refreshFromAnyThread();                                                                                        \
    }
VL_GRAPH_SHOW(showTitle, m_showTitle)
VL_GRAPH_SHOW(showXAxis, m_showXAxis)
VL_GRAPH_SHOW(showYAxis, m_showYAxis)
VL_GRAPH_SHOW(showLegend, m_showLegend)
VL_GRAPH_SHOW(showInfo, m_showInfo)
#undef VL_GRAPH_SHOW

void GraphCtrl::setMargins(int margins)
{
    wxCriticalSectionLocker lock(m_lock);
    m_margins = margins;
    m_dirty = true;
}

void GraphCtrl::setTextSpacing(int indent, int gap)
{
    wxCriticalSectionLocker lock(m_lock);
    m_textIndent = indent;
    m_textGap = gap;
    m_dirty = true;
}

void GraphCtrl::setDataPoints(int seriesCount, int pointsPerSeries)
{
    seriesCount = std::max(0, seriesCount);
    pointsPerSeries = std::max(0, pointsPerSeries);
    // The tables of a large graph take a while to make: made before the
    // lock, so a paint meanwhile does not wait for them.
    std::vector<Series> series(static_cast<size_t>(seriesCount));
    for (int i = 0; i < seriesCount; ++i) {
        Series& s = series[size_t(i)];
        s.colour = g_colors[i % 6];
        s.values.assign(size_t(pointsPerSeries) + 1, 0.0);
        s.envelope.reset(pointsPerSeries + 1);
        s.envelope.extend(s.values.data(), 1);
    }
    LabelTable labels;
    labels.reset(size_t(pointsPerSeries));
    {
        wxCriticalSectionLocker lock(m_lock);
        m_series.swap(series);
        std::swap(m_labels, labels);
    }
    // The old tables go without the lock as well.
}

void GraphCtrl::setDataPointDesc(int series, const wxString& desc)
{
    wxCriticalSectionLocker lock(m_lock);
    if (series >= 0 && series < int(m_series.size()))
        m_series[size_t(series)].desc = desc;
}

void GraphCtrl::setDataPointColor(int series, const wxColour& colour)
{
    wxCriticalSectionLocker lock(m_lock);
    if (series >= 0 && series < int(m_series.size()))
        m_series[size_t(series)].colour = colour;
}

void GraphCtrl::setDataPoint(int series, int index, const wxString& label, double value, int yaxis)
{
    wxCriticalSectionLocker lock(m_lock);
    if (series < 0 || series >= int(m_series.size()))
        return;
    Series& s = m_series[size_t(series)];
    if (index < 0 || index + 1 >= int(s.values.size()))
        return;
    storePoint(s, index, label, value, yaxis);
}

void GraphCtrl::setDataPointRows(int first, int rows, int series, const double* values, const wxString* labels,
                                 int yaxis)
{
    wxCriticalSectionLocker lock(m_lock);
    const int count = std::min(series, int(m_series.size()));
    for (int r = 0; r < rows; ++r) {
        const int index = first + r;
        const size_t row = size_t(r) * size_t(std::max(series, 0));
        for (int k = 0; k < count; ++k) {
            Series& s = m_series[size_t(k)];
            if (index < 0 || index + 1 >= int(s.values.size()))
                continue;
            storePoint(s, index, labels[row + size_t(k)], values[row + size_t(k)], yaxis);
        }
    }
}

void GraphCtrl::storePoint(Series& s, int index, const wxString& label, double value, int yaxis)
{
    const int at = index + 1;
    s.values[size_t(at)] = value;
    s.envelope.set(s.values.data(), at);
    // An axis that does not exist would be read past the end at drawing: the
    // series stays on the first axis.
    if (yaxis >= 0 && yaxis < int(m_yAxes.size()))
        s.yaxis = yaxis;
    // The label is held once per point for all series that set the same.
    if (!m_labels.isSet(size_t(index))) {
        m_labels.set(size_t(index), label);
        if (!s.ownLabels.empty())
            s.ownLabels.erase(index);
    } else if (m_labels.equals(size_t(index), label)) {
        if (!s.ownLabels.empty())
            s.ownLabels.erase(index);
    } else {
        s.ownLabels[index] = toUtf8(label);
    }
    if (!isMissing(value)) {
        yaxis_info& axis = m_yAxes[size_t(s.yaxis)];
        axis.dataMin = std::min(axis.dataMin, value);
        axis.dataMax = std::max(axis.dataMax, value);
    }
}

wxString GraphCtrl::labelOf(const Series& series, int index) const
{
    auto own = series.ownLabels.find(index);
    if (own != series.ownLabels.end())
        return wxString::FromUTF8(own->second.data(), own->second.size());
    char buffer[8];
    const std::string_view utf8 = m_labels.bytes(size_t(index), buffer);
    return wxString::FromUTF8(utf8.data(), utf8.size());
}

void GraphCtrl::addInfo(const wxString& label, const wxString& value, int index)
{
    if (index != -1)
        return;
    wxCriticalSectionLocker lock(m_infoLock);
    m_infoPending.push_back({label, value});
}

std::vector<GraphCtrl::info> GraphCtrl::getInfo()
{
    wxCriticalSectionLocker lock(m_lock);
    wxCriticalSectionLocker infoLock(m_infoLock);
    std::vector<info> lines = m_info;
    lines.insert(lines.end(), m_infoPending.begin(), m_infoPending.end());
    return lines;
}

void GraphCtrl::setEmptyText(const wxString& text)
{
    {
        wxCriticalSectionLocker lock(m_lock);
        m_emptyText = text;
        m_dirty = true;
    }
    refreshFromAnyThread();
}

wxString GraphCtrl::getEmptyText()
{
    wxCriticalSectionLocker lock(m_lock);
    return m_emptyText;
}

void GraphCtrl::setPopulating(bool populating)
{
    wxCriticalSectionLocker lock(m_lock);
    m_populating = populating;
    m_dirty = true;
}

bool GraphCtrl::isPopulating()
{
    wxCriticalSectionLocker lock(m_lock);
    return m_populating;
}

bool GraphCtrl::isDirty()
{
    wxCriticalSectionLocker lock(m_lock);
    return m_dirty;
}

int GraphCtrl::getSeriesCount()
{
    wxCriticalSectionLocker lock(m_lock);
    return int(m_series.size());
}

GraphCtrl::datapoint GraphCtrl::getSeries(int series)
{
    wxCriticalSectionLocker lock(m_lock);
    datapoint out;
    if (series < 0 || series >= int(m_series.size()))
        return out;
    const Series& s = m_series[size_t(series)];
    out.desc = s.desc;
    out.colour = s.colour;
    out.yaxis = s.yaxis;
    for (size_t i = 1; i < s.values.size(); ++i) {
        datapoint_data point;
        point.label = labelOf(s, int(i) - 1);
        point.value = s.values[i];
        out.points.append(point);
    }
    return out;
}

GraphCtrl::yaxis_info GraphCtrl::getYAxisInfo(int axis)
{
    wxCriticalSectionLocker lock(m_lock);
    return axis >= 0 && axis < int(m_yAxes.size()) ? m_yAxes[size_t(axis)] : yaxis_info();
}

int GraphCtrl::getYAxisCount()
{
    wxCriticalSectionLocker lock(m_lock);
    return int(m_yAxes.size());
}

wxRect GraphCtrl::getInfoRect()
{
    wxCriticalSectionLocker lock(m_lock);
    return m_infoRect;
}

std::vector<double> GraphCtrl::getChartValues(int series)
{
    wxCriticalSectionLocker lock(m_lock);
    if (series < 0 || series >= int(m_series.size()))
        return {};
    const BulkVector<double>& values = m_series[size_t(series)].values;
    return std::vector<double>(values.begin(), values.end());
}

bool GraphCtrl::isEmpty()
{
    return m_populating || m_series.empty() || m_series[0].values.size() <= 1;
}

wxString GraphCtrl::formatYAxis(double value, int axis)
{
    wxCriticalSectionLocker lock(m_lock);
    if (axis < 0 || axis >= int(m_yAxes.size()))
        axis = 0;
    const yaxis_info& info = m_yAxes[size_t(axis)];
    if (info.format == "money")
        return wxFormatMoney(value, info.dataMax - info.dataMin < 20 ? 2 : 0, true, info.symbol);
    if (info.format == "number")
        return wxFormatNumber(value, 0, true);
    // A plain number without separators or decimals ("%.0f").
    return wxFormatNumber(value, 0, false);
}

wxString GraphCtrl::getYAxisFormat(bool twoDecimals, int axis)
{
    wxCriticalSectionLocker lock(m_lock);
    const bool money = axis >= 0 && axis < int(m_yAxes.size()) && m_yAxes[size_t(axis)].format == "money";
    return (money ? m_yAxes[size_t(axis)].symbol : wxString()) + (twoDecimals ? "{value|2,.}" : "{value|0,.}");
}

void GraphCtrl::updateInfo()
{
    wxCriticalSectionLocker lock(m_lock);
    wxCriticalSectionLocker infoLock(m_infoLock);
    if (m_infoPending.empty())
        return;
    for (const info& line : m_infoPending)
        m_info.push_back(line);
    m_infoPending.clear();
    wxClientDC dc(this);
    dc.SetFont(GetFont());
    int widestLabel = 0, widestValue = 0, height = 0;
    for (const info& line : m_info) {
        wxSize l = dc.GetTextExtent(line.label), v = dc.GetTextExtent(line.value);
        widestLabel = std::max(widestLabel, l.x);
        widestValue = std::max(widestValue, v.x);
        height += std::max(l.y, v.y) + m_textGap;
    }
    m_infoRect = wxRect(-1, -1, widestLabel + widestValue + 3 * m_textIndent, height + 2 * m_textGap);
}

wxBitmap GraphCtrl::getMovableBoxBitmap(const std::vector<wxString>& lines, const wxSize& size)
{
    if (size.x <= 0 || size.y <= 0)
        return wxBitmap();
    wxBitmap bitmap(size.x, size.y, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetFont(GetFont());
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetPen(*wxBLACK_PEN);
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(0, 0, size.x, size.y);
        dc.SetTextForeground(*wxBLACK);
        int y = m_textGap;
        for (const wxString& line : lines) {
            // (The box is measured without the ": " between label and
            // value: a line may take the right margin before it is cut.)
            dc.DrawText(wxControl::Ellipsize(line, dc, wxELLIPSIZE_END, size.x - m_textIndent - 1), m_textIndent, y);
            y += dc.GetTextExtent(line).y + m_textGap;
        }
    }
    wxImage image = bitmap.ConvertToImage();
    image.InitAlpha();
    unsigned char* alpha = image.GetAlpha();
    std::fill(alpha, alpha + size_t(size.x) * size_t(size.y), 125);
    return wxBitmap(image);
}

void GraphCtrl::rebuild(wxDC& dc, const wxRect& rect, bool empty)
{
    const wxString title = m_showTitle ? m_title : wxString();
    wxSize titleSize = dc.GetTextExtent(title);
    const int titleBand = titleSize.y + 2 * m_textGap;
    const int titleWidth = title.StartsWith("<*") ? 0 : titleSize.x;

    const int yTitleHeight = dc.GetTextExtent(m_showYAxis ? m_yAxes[0].title : wxString()).y;

    std::vector<int> axisWidth(m_yAxes.size(), 0);
    int yAxisArea = 0;
    if (!empty) {
        for (size_t i = 0; i < m_yAxes.size(); ++i) {
            const yaxis_info& axis = m_yAxes[i];
            const double upper = axis.max != -1.0 ? axis.max : axis.dataMax;
            const double lower = axis.min != -1.0 ? axis.min : axis.dataMin;
            const int labelWidth = std::max(dc.GetTextExtent(formatYAxis(upper, int(i))).x,
                                            dc.GetTextExtent(formatYAxis(lower, int(i))).x);
            axisWidth[i] = yTitleHeight + labelWidth + 4 * m_textGap;
            yAxisArea += axisWidth[i];
        }
    } else {
        yAxisArea = 3 * m_textIndent + yTitleHeight;
    }

    int labelWidth = 1, xLabelBand = 1, legendText = 1;
    const int n = empty ? 0 : int(m_series[0].values.size()) - 1;
    if (!empty) {
        wxSize first = dc.GetTextExtent(labelOf(m_series[0], 0));
        wxSize last = dc.GetTextExtent(labelOf(m_series[0], n - 1));
        labelWidth = std::max(first.x, last.x) + 2 * m_textGap;
        xLabelBand = std::max(first.y, last.y) + 3 * m_textGap;
        legendText = m_textGap + first.y;
    }
    const int xTitleHeight = dc.GetTextExtent(m_showXAxis ? m_xAxisTitle : wxString()).y;

    releaseImageMap();

    auto xy = std::make_unique<chart::XYChart>(rect.width, rect.height, 0xFFFFFF, 0x000000, 0);
    // The band under the plot holds one row of the legend; a legend of more
    // rows takes its further rows from the plot's height (set below, once
    // the legend's entries are known).
    const int legendBand = m_margins + (m_showLegend ? 4 * m_textGap + legendText : 0);
    if (rect.height - 1 - m_margins - xTitleHeight - titleBand - xLabelBand - legendBand <= 9)
        return;
    const int plotWidth = rect.width - 1 - m_margins - yAxisArea - std::max(labelWidth / 2, m_margins);
    const int plotX = m_margins + yAxisArea;
    const int plotY = titleBand + m_margins;

    if (m_showTitle) {
        chart::TextBox* box = xy->addTitle(m_title, "arial.ttf", 8, chart::TextColor, chart::Transparent,
                                           chart::Transparent);
        if (titleWidth != 0) {
            box->setPos(rect.width / 2 - titleWidth / 2, m_margins);
            box->setAlignment(chart::TopLeft);
        } else {
            box->setPos(box->getLeftX(), m_margins);
        }
    }

    if (m_showXAxis) {
        chart::TextBox* box = xy->xAxis()->setTitle(m_xAxisTitle, wxString(), 8, chart::TextColor);
        box->setFontStyle("arial.ttf");
        box->setFontSize(8);
    }

    std::vector<chart::Axis*> axes;
    int offset = 0;
    for (size_t i = 0; i < m_yAxes.size(); ++i) {
        const yaxis_info& info = m_yAxes[i];
        chart::Axis* axis = i == 0 ? xy->yAxis() : xy->addAxis(chart::Left, offset);
        offset += axisWidth[i];
        if (m_showYAxis) {
            chart::TextBox* box = axis->setTitle(info.title, wxString(), 8, chart::TextColor);
            box->setFontStyle("arial.ttf");
            box->setFontSize(8);
            axis->setLabelFormat(getYAxisFormat(std::fabs(info.dataMax - info.dataMin) < 10, int(i)));
        }
        if (info.min != -1.0 && info.max != -1.0)
            axis->setLinearScale(info.min, info.max, 0, 0);
        axes.push_back(axis);
    }

    const wxString watermark = Options::getDirectory() + "/Data/Images/vllogo-watermark.png";
    xy->addText(plotX + m_margins, plotY + m_margins, "<*img=" + watermark + "*>", wxString(), 8, chart::TextColor,
                chart::TopLeft, 0, false)
        ->setZOrder(chart::PlotAreaZ);

    // The x labels: kept alive until the chart is rendered, handed over as
    // the few labelled slots of the n + 1 (slot 0 is the leading zero).
    std::vector<wxString> labelTexts;
    std::vector<int> labelSlots;
    // The legend runs under the y axes too, from margin to margin: wrapped
    // to the plot's width alone, nine entries took rows enough to leave the
    // plot about 120 pixels high at the program's smallest size.
    const int legendX = m_margins, legendWidth = std::max(1, rect.width - 2 * m_margins);
    if (!empty) {
        if (m_showLegend) {
            xy->getLegend()->setTruncate(legendWidth, 0);
            xy->addLegend(legendX, rect.height - m_margins - 3 * xTitleHeight, false, "arial.ttf", 8);
        }
        const std::vector<int> labelled = labelledPoints(n, plotWidth, labelWidth);
        labelTexts.reserve(labelled.size());
        labelSlots.reserve(labelled.size());
        for (int k : labelled) {
            labelTexts.push_back(labelOf(m_series[0], k));
            labelSlots.push_back(k + 1);
        }
        for (size_t j = 0; j < m_series.size(); ++j) {
            Series& s = m_series[j];
            chart::LineLayer* layer = xy->addLineLayer(0, 0);
            layer->setLineWidth(1);
            layer->setBaseLine(0);
            layer->setUseYAxis(axes[size_t(s.yaxis)]);
            if (j == 0) {
                axes[0]->addMark(0, 0x000000, wxString(), wxString(), 8)->setDrawOnTop(false);
                xy->xAxis()->setLabels(
                    chart::StringArray(labelSlots.data(), labelTexts.data(), int(labelTexts.size()), n + 1));
            }
            s.envelope.extend(s.values.data(), int(s.values.size()));
            layer->addDataSet(chart::DoubleArray(s.values.data(), int(s.values.size()), &s.envelope),
                              chartColour(s.colour),
                              s.desc);
        }
    }

    // The plot's height with a legend of one row; further rows of the
    // legend come out of it, but the plot keeps at least half of it and room
    // for the info box: a legend of more rows shows those that fit (the
    // tips over the lines name them all).
    const int room = rect.height - 1 - m_margins - xTitleHeight - titleBand - xLabelBand - legendBand;
    const bool boxed = m_showInfo && !m_info.empty();
    const int leastPlot = std::min(room, std::max(room / 2, boxed ? m_infoRect.height + 20 : 0));
    int legendRows = 0;
    m_legendEntries = 0;
    m_legendRect = wxRect();
    if (!empty && m_showLegend) {
        wxMemoryDC measure;
        measure.SetFont(chart::BaseChart::fontFor("arial.ttf", 8));
        const int line = measure.GetTextExtent("Ag").y;
        chart::LegendBox* legendBox = xy->getLegend();
        wxSize legend;
        m_legendEntries = legendBox->entryCount(legend);
        for (int rows = 0; legend.y - line > room - leastPlot && m_legendEntries > 0;) {
            // Counted from the rows laid out now, one fewer each time.
            rows = rows == 0 ? std::max(1, legend.y / line) - 1 : rows - 1;
            if (rows < 1)
                break;
            legendBox->setTruncate(legendWidth, rows);
            m_legendEntries = legendBox->entryCount(legend);
        }
        legendRows = std::max(0, legend.y - line);
        const int legendTop = rect.height - m_margins - 3 * xTitleHeight - legendRows;
        legendBox->setPos(legendX, legendTop);
        m_legendRect = wxRect(wxPoint(legendX, legendTop), legend);
    }
    const int plotHeight = room - legendRows;
    if (plotHeight <= 9)
        return;
    xy->setPlotArea(plotX, plotY, plotWidth, plotHeight, 0xFFFFFF, -1, -1, 0xF0F0F0, 0xF0F0F0);
    m_plotRect = wxRect(plotX, plotY, plotWidth, plotHeight);
    if (boxed && m_infoRect.x == -1 && m_infoRect.y == -1) {
        // In the plot's bottom-right corner, and never over the title or
        // left of the plot when the box is larger than the room there; no
        // wider than the plot (a line longer than that, a long player's
        // name, ends in an ellipsis).
        m_infoRect.width = std::min(m_infoRect.width, std::max(4 * m_textIndent, plotWidth - 20));
        m_infoRect.x = std::max(plotX, plotX + plotWidth - m_infoRect.width - 10);
        m_infoRect.y = std::max(plotY, plotY + plotHeight - m_infoRect.height - 10);
    }

    // Drawn into the bitmap of the last rebuild when the size is the same:
    // a fresh image, drawing surface and bitmap of a large graph cost more
    // in first touches of their memory than the drawing itself.
    if (rect.width > 0 && rect.height > 0) {
        if (!m_chart.IsOk() || m_chart.GetSize() != rect.GetSize())
            m_chart.Create(rect.width, rect.height, 24);
        if (!xy->makeChart(m_chart)) {
            wxImage image = xy->makeChart();
            m_chart = image.IsOk() ? wxBitmap(image) : wxBitmap();
        }
    } else {
        m_chart = wxBitmap();
    }
    m_boxSize = rect.GetSize();
    m_chartEmpty = empty;
    m_dirty = false;
    if (!empty)
        m_imageMap = std::make_unique<chart::ImageMapHandler>(
            xy->getHTMLImageMap(wxString(), wxString(), "title='{layerId}\t{x}\t{value}'", 0, 0));

    if (m_showInfo && !m_info.empty()) {
        std::vector<wxString> lines;
        for (const info& line : m_info)
            lines.push_back(line.label + ": " + line.value);
        m_infoBitmap = getMovableBoxBitmap(lines, m_infoRect.GetSize());
    }
}

std::vector<int> GraphCtrl::labelledPoints(int n, int plotWidth, int labelWidth)
{
    // A plot narrower than one label slot still has one slot.
    const int slots = std::max(1, plotWidth / (labelWidth + 6));
    const int step = (n + 1) / slots;
    std::vector<int> out;
    if (step == 0) {
        for (int k = 0; k < n; ++k)
            out.push_back(k);
        return out;
    }
    // Each multiple of step more than step before the end, then the last.
    for (int k = 0; n - k > step; k += step)
        out.push_back(k);
    if (n > 0)
        out.push_back(n - 1);
    return out;
}

void GraphCtrl::drawTo(wxDC* dc, const wxRect& rect)
{
    wxCriticalSectionLocker lock(m_lock);
    dc->SetFont(GetFont());
    const bool empty = isEmpty();
    if (m_dirty) {
        rebuild(*dc, rect, empty);
        if (m_dirty) {
            // Too small for a plot: only the background.
            dc->SetPen(*wxTRANSPARENT_PEN);
            dc->SetBrush(*wxWHITE_BRUSH);
            dc->DrawRectangle(rect);
            return;
        }
    }
    drawChart(dc, rect, empty);
}

void GraphCtrl::drawChart(wxDC* dc, const wxRect& rect, bool empty)
{
    if (m_chart.IsOk())
        dc->DrawBitmap(m_chart, rect.x - 1, rect.y - 1);

    if (m_showInfo && !m_info.empty() && m_infoRect.x != -1 && m_infoBitmap.IsOk()) {
        if (m_infoMoved) {
            if (m_infoRect.GetRight() + 1 > rect.x + rect.width || m_infoRect.GetBottom() + 1 > rect.y + rect.height) {
                m_infoRect.x = std::min(m_infoRect.x, rect.x + rect.width - m_infoRect.width - m_margins);
                m_infoRect.y = std::min(m_infoRect.y, rect.y + rect.height - m_margins - m_infoRect.height);
            }
            m_infoRect.x = std::max(m_infoRect.x, m_margins);
            m_infoRect.y = std::max(m_infoRect.y, m_margins);
        }
        dc->DrawBitmap(m_infoBitmap, m_infoRect.x, m_infoRect.y, true);
    }

    if (empty)
        drawEmptyText(dc, rect);
}

void GraphCtrl::drawEmptyText(wxDC* dc, const wxRect& rect)
{
    wxString text = m_emptyText;
    wxColour colour = *wxBLACK;
    size_t pos = 0;
    DisplayMarkup::Tag tag;
    if (DisplayMarkup::nextLeadingTag(text, pos, tag)) {
        unsigned char r, g, b;
        if (tag.body.StartsWith("CLR:") && DisplayMarkup::parseColour(tag.body, r, g, b))
            colour = wxColour(r, g, b);
        text = text.Mid(pos);
    }
    dc->SetTextForeground(colour);
    wxSize size = dc->GetTextExtent(text);
    dc->DrawText(text, rect.x + (rect.width - size.x) / 2, rect.y + (rect.height - size.y) / 2);
}

void GraphCtrl::winPaint(wxPaintEvent&)
{
    wxCriticalSectionLocker lock(m_lock);
    updateInfo();
    wxBufferedPaintDC dc(this);
    // The whole control's size: drawn at (-1, -1), the chart's own frame
    // falls under the control's border, and paint and export agree.
    const wxSize size = GetSize();
    const wxRect rect(0, 0, size.x, size.y);
    if (!m_dirty) {
        drawTo(&dc, rect);
        return;
    }
    // The chart is rebuilt in a call of its own after this paint: a paint
    // comes with the toolkit's painting of the whole window, and the two
    // together held the GUI thread too long. Meanwhile the last chart is
    // shown when it is of the same size and kind (full or empty), else the
    // background; the empty text is drawn either way.
    dc.SetFont(GetFont());
    const bool empty = isEmpty();
    if (m_chart.IsOk() && m_chart.GetSize() == size && m_chartEmpty == empty) {
        drawChart(&dc, rect, empty);
    } else {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.DrawRectangle(rect);
        if (empty)
            drawEmptyText(&dc, rect);
    }
    if (!m_rebuildQueued) {
        m_rebuildQueued = true;
        CallAfter(&GraphCtrl::rebuildQueued);
    }
}

void GraphCtrl::rebuildQueued()
{
    {
        wxCriticalSectionLocker lock(m_lock);
        m_rebuildQueued = false;
        if (!m_dirty)
            return;
        // Measured as the paint's buffer measures: on a memory drawing
        // surface in the control's font.
        wxBitmap scratch(1, 1);
        wxMemoryDC dc(scratch);
        dc.SetFont(GetFont());
        const wxSize size = GetSize();
        rebuild(dc, wxRect(0, 0, size.x, size.y), isEmpty());
        // Too small for a plot: the paint's background stands, and painting
        // again would only queue another rebuild.
        if (m_dirty)
            return;
    }
    Refresh(false);
}

void GraphCtrl::winErase(wxEraseEvent&) {}

void GraphCtrl::winSize(wxSizeEvent& event)
{
    {
        wxCriticalSectionLocker lock(m_lock);
        m_dirty = true;
        // A placed box keeps its distance to the right and bottom edges. The
        // change is measured from the last size seen, not from the cached
        // chart: several size events before a redraw move it once.
        const wxSize size = GetSize();
        if (m_infoRect.x != -1 && m_boxSize.x > 0) {
            m_infoRect.x += size.x - m_boxSize.x;
            m_infoRect.y += size.y - m_boxSize.y;
        }
        m_boxSize = size;
    }
    Refresh();
    event.Skip();
}

void GraphCtrl::winMouseDown(wxMouseEvent& event)
{
    wxCriticalSectionLocker lock(m_lock);
    if (m_showInfo && m_infoRect.x != -1 && m_infoRect.Contains(event.GetPosition())) {
        m_dragging = true;
        m_dragOffset = event.GetPosition() - m_infoRect.GetPosition();
        if (!HasCapture())
            CaptureMouse();
    }
}

void GraphCtrl::winMouseUp(wxMouseEvent&)
{
    if (HasCapture())
        ReleaseMouse();
    wxCriticalSectionLocker lock(m_lock);
    m_dragging = false;
}

void GraphCtrl::winMouseCaptureLost(wxMouseCaptureLostEvent&)
{
    wxCriticalSectionLocker lock(m_lock);
    m_dragging = false;
}

wxString GraphCtrl::tipAt(const wxPoint& position)
{
    wxCriticalSectionLocker lock(m_lock);
    if (!m_imageMap || m_imageMap->getHotSpot(position.x, position.y) <= 0)
        return wxString();
    const wxString title = m_imageMap->getValue("title");
    if (title.empty())
        return wxString();
    wxArrayString pieces = wxStringTokenize(title, "\t", wxTOKEN_STRTOK);
    wxString tip;
    if (pieces.size() == 3) {
        long series = -1, point = -1;
        pieces[0].ToLong(&series);
        if (series >= 0 && series < long(m_series.size())) {
            const Series& s = m_series[size_t(series)];
            tip += s.desc + "\n";
            if (pieces[1].ToLong(&point)) {
                point -= 1;
                double value = 0;
                if (point >= 0 && point + 1 < long(s.values.size()) && pieces[2].ToCDouble(&value))
                    tip += labelOf(s, int(point)) + ": " + formatYAxis(value, s.yaxis);
            }
        }
    }
    return tip;
}

void GraphCtrl::winMouseMove(wxMouseEvent& event)
{
    bool dragging;
    {
        wxCriticalSectionLocker lock(m_lock);
        dragging = m_dragging;
        if (dragging) {
            m_infoRect.SetPosition(event.GetPosition() - m_dragOffset);
            m_infoMoved = true;
        }
    }
    if (dragging) {
        Refresh(false);
        return;
    }
    UnsetToolTip();
    bool hasMap;
    {
        wxCriticalSectionLocker lock(m_lock);
        hasMap = m_imageMap != nullptr;
    }
    if (!hasMap)
        return;
    const wxString tip = tipAt(event.GetPosition());
    wxToolTip::SetDelay(0);
    SetToolTip(tip);
}

bool GraphCtrl::exportGraph(wxBitmap& bitmap, wxString& error)
{
    wxCriticalSectionLocker lock(m_lock);
    logMessage("GraphCtrl", "Exporting graph");
    updateInfo();
    wxSize size = GetSize();
    logMessage("GraphCtrl", wxString::Format("Image size: %d x %d", size.x, size.y));
    if (size.x <= 0 || size.y <= 0 || !bitmap.Create(size.x, size.y, wxBITMAP_SCREEN_DEPTH)) {
        error = "Unable to create bmp for graph export";
        logMessage("GraphCtrl", error);
        return false;
    }
    logMessage("GraphCtrl", "Getting memory DC...");
    wxMemoryDC dc;
    dc.SelectObject(bitmap);
    logMessage("GraphCtrl", "Drawing graph to DC...");
    drawTo(&dc, wxRect(0, 0, size.x, size.y));
    logMessage("GraphCtrl", "Selecting null bitmap...");
    dc.SelectObject(wxNullBitmap);
    return true;
}

// The image type for an export file name; a name without a known ending gets
// ".bmp" appended.
wxBitmapType exportImageType(wxString& fileName)
{
    const wxString lower = fileName.Lower();
    if (lower.EndsWith(".jpg") || lower.EndsWith(".jpeg"))
        return wxBITMAP_TYPE_JPEG;
    if (lower.EndsWith(".png"))
        return wxBITMAP_TYPE_PNG;
    if (lower.EndsWith(".gif"))
        return wxBITMAP_TYPE_GIF;
    if (!lower.EndsWith(".bmp"))
        fileName += ".bmp";
    return wxBITMAP_TYPE_BMP;
}

bool saveExportImage(const wxBitmap& bitmap, const wxString& fileName)
{
    wxString name = fileName;
    const wxBitmapType type = exportImageType(name);
    if (!wxImage::FindHandler(type))
        wxInitAllImageHandlers();
    // A failure is reported by the caller, not by a toolkit box.
    wxLogNull quiet;
    return bitmap.ConvertToImage().SaveFile(name, type);
}

bool GraphCtrl::exportGraph(const wxString& fileName, wxString& error)
{
    wxBitmap bitmap;
    if (!exportGraph(bitmap, error))
        return false;
    if (!saveExportImage(bitmap, fileName)) {
        error = "Unable to export bmp to file";
        return false;
    }
    return true;
}

void GraphCtrl::copy(GraphCtrl* source)
{
    if (!source || source == this)
        return;
    wxCriticalSectionLocker lock(m_lock);
    std::vector<info> lines;
    {
        wxCriticalSectionLocker sourceLock(source->m_lock);
        m_title = source->m_title;
        m_xAxisTitle = source->m_xAxisTitle;
        m_emptyText = source->m_emptyText;
        m_yAxes = source->m_yAxes;
        m_series = source->m_series;
        m_labels = source->m_labels;
        lines = source->m_info;
    }
    {
        wxCriticalSectionLocker infoLock(m_infoLock);
        for (const info& line : lines)
            m_infoPending.push_back(line);
    }
    m_populating = false;
    m_dirty = true;
}
