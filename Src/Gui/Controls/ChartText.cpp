// Texts of the chart renderer: markup, label formats, fonts and colours, and
// the text boxes that draw them.
#include "Gui/Controls/Chart.h"

#include "Foundation/NumberUtil.h"

#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/graphics.h>

#include <charconv>
#include <cmath>
#include <map>

namespace chart {

// The high byte counts transparency, the reverse of wxColour's alpha: 0 is opaque, and 0x80FF0000
// becomes red with alpha 127. A high byte of 0xFF means nothing is to be drawn; the result is then
// false and out keeps its old content. TextColor is a marker rather than a packed colour, so it is
// tested before the bits are taken apart.
bool BaseChart::colourOf(int value, wxColour& out)
{
    if (value == TextColor) {
        out = *wxBLACK;
        return true;
    }
    const unsigned v = unsigned(value);
    const unsigned alpha = v >> 24;
    if (alpha == 0xFF)
        return false;
    out = wxColour((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF, 255 - alpha);
    return true;
}

// Only the style is read from the name; the face is the same for every name. A name starting with
// "arialbi" matches both tests and gives bold italic. A size of zero or less becomes 8 points.
wxFont BaseChart::fontFor(const wxString& name, double size)
{
    // The kit's font files map onto the metric-compatible Liberation Sans.
    wxString lower = name.Lower();
    const bool bold = lower.StartsWith("arialbd") || lower.StartsWith("arialbi") || lower.Contains("bold");
    const bool italic = lower.StartsWith("ariali") || lower.StartsWith("arialbi") || lower.Contains("italic");
    if (size <= 0)
        size = 8;
    wxFontInfo info(size);
    info.FaceName("Liberation Sans").Family(wxFONTFAMILY_SWISS);
    if (bold)
        info.Bold();
    if (italic)
        info.Italic();
    return wxFont(info);
}

// ---------------------------------------------------------------------------
// Markup

std::vector<TextRow> parseMarkup(const wxString& text)
{
    // There is at least one row from the start, so rows.back() is valid throughout, and an empty
    // text yields one row without runs.
    std::vector<TextRow> rows(1);
    wxString pending;
    // Closes the text collected so far as a run of the current row. It has to run before a row is
    // added or an image is appended, or the text would land in the wrong row or behind the image.
    auto flushText = [&] {
        if (!pending.empty())
            rows.back().runs.push_back({pending, wxString()});
        pending.clear();
    };
    size_t i = 0;
    const size_t n = text.length();
    while (i < n) {
        wxUniChar c = text[i];
        if (c == '\n') {
            flushText();
            // Copied before emplace_back(), which may move the rows in memory. A newline thus
            // keeps the alignment that a block tag set earlier.
            const int align = rows.back().align;
            rows.emplace_back();
            rows.back().align = align;
            ++i;
            continue;
        }
        if (c == '<' && i + 1 < n && text[i + 1] == '*') {
            // The search starts behind the opening star, so that "<*>" does not count as a tag
            // closed by its own star.
            size_t end = text.find("*>", i + 2);
            if (end == wxString::npos) {
                // An unclosed tag is shown as it is.
                pending += text.Mid(i);
                break;
            }
            flushText();
            wxString tag = text.Mid(i + 2, end - i - 2).Strip(wxString::both);
            i = end + 2;
            wxString lower = tag.Lower();
            if (lower.StartsWith("img=")) {
                // The path is cut from tag and not from lower, because file names can be
                // case-sensitive.
                rows.back().runs.push_back({wxString(), tag.Mid(4).Strip(wxString::both)});
            } else if (lower.StartsWith("block")) {
                if (lower.Contains("align=center"))
                    rows.back().align = 1;
                else if (lower.Contains("align=right"))
                    rows.back().align = 2;
            } else if (lower == "br") {
                rows.emplace_back();
            }
            // "<*/*>" and tags this renderer does not know draw nothing.
            continue;
        }
        pending += c;
        ++i;
    }
    flushText();
    return rows;
}

namespace {

// Images named in markup, loaded once per process (GUI thread only).
const wxImage* markupImage(const wxString& path)
{
    // A file that is absent or cannot be read is stored too, as an invalid image, so it is tried
    // only once and yields null from then on. The pointers handed out stay valid while the cache
    // grows, since a std::map does not move its elements.
    static std::map<wxString, wxImage> cache;
    auto it = cache.find(path);
    if (it == cache.end()) {
        wxImage image;
        if (wxFileExists(path)) {
            // Keeps wxWidgets from reporting an unreadable image to the user in the middle of a
            // drawing.
            wxLogNull quiet;
            image.LoadFile(path, wxBITMAP_TYPE_ANY);
        }
        it = cache.emplace(path, image).first;
    }
    return it->second.IsOk() ? &it->second : nullptr;
}

// Size of one row in whole pixels. The result of measureRows() has one entry per row in the same
// order, so both can be read with one index.
struct MeasuredRow
{
    int width = 0, height = 0;
};

// Width and height of each row; runs of a row are centred on each other.
std::vector<MeasuredRow> measureRows(wxGraphicsContext& gc, const std::vector<TextRow>& rows)
{
    wxDouble w = 0, h = 0;
    // Measures with the font already set on gc, so callers set theirs first. The height of "Ag",
    // with its ascender and descender, is the least height of a text run.
    gc.GetTextExtent("Ag", &w, &h);
    const int lineHeight = int(std::ceil(h));
    std::vector<MeasuredRow> out;
    for (const TextRow& row : rows) {
        MeasuredRow m;
        // A row without runs still takes a line, which keeps blank lines visible. A row that holds
        // only an image takes the image's height, even when that is less than a line.
        m.height = row.runs.empty() ? lineHeight : 0;
        for (const TextRun& run : row.runs) {
            if (!run.image.empty()) {
                if (const wxImage* image = markupImage(run.image)) {
                    m.width += image->GetWidth();
                    m.height = std::max(m.height, image->GetHeight());
                }
                continue;
            }
            gc.GetTextExtent(run.text, &w, &h);
            // Each run is rounded up on its own, and drawText() advances by the same rounded
            // widths; the two must agree for centred and right-aligned rows to end where they
            // should.
            m.width += int(std::ceil(w));
            m.height = std::max(m.height, std::max(int(std::ceil(h)), lineHeight));
        }
        out.push_back(m);
    }
    return out;
}

} // namespace

// ---------------------------------------------------------------------------
// Label formats

double niceStep(double range, int maxTicks)
{
    // Returns the smallest 1, 2 or 5 times a power of ten that reaches range / maxTicks. A range
    // of 97 with 5 ticks gives 19.4, so 10 is too small and 20 is taken. Written as !(range > 0),
    // the test also catches NaN.
    if (!(range > 0) || !std::isfinite(range))
        return 1;
    if (maxTicks < 1)
        maxTicks = 1;
    const double raw = range / maxTicks;
    double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    // For an extremely small range the power of ten can underflow to zero, and the loop below
    // would then never end.
    if (!std::isfinite(magnitude) || magnitude <= 0)
        return raw > 0 ? raw : 1;
    for (;;) {
        for (double f : {1.0, 2.0, 5.0}) {
            double step = f * magnitude;
            // The tolerance accepts a step that rounding errors put a hair below raw; without it
            // the next larger step would be taken.
            if (step >= raw * (1 - 1e-9))
                return step;
        }
        // Reached when even 5 times the magnitude is too small: 7 passes over 1, 2 and 5 and ends
        // at 10.
        magnitude *= 10;
    }
}

// Copies the format and replaces each value field in it. A field may carry, after a bar, the
// number of decimals, the thousands mark and the decimal mark, in that order and each optional
// from the end. An opened field without a closing brace is copied as it stands.
wxString formatLabel(const wxString& format, double value, double step)
{
    const wxString fmt = format.empty() ? wxString("{value}") : format;
    wxString out;
    size_t i = 0;
    while (i < fmt.length()) {
        size_t open = fmt.find("{value", i);
        if (open == wxString::npos) {
            out += fmt.Mid(i);
            break;
        }
        size_t close = fmt.find('}', open);
        if (close == wxString::npos) {
            out += fmt.Mid(i);
            break;
        }
        out += fmt.Mid(i, open - i);
        // 6 is the length of "{value". From "{value|2.,}" this cuts "|2.,", and from "{value}" an
        // empty string.
        wxString spec = fmt.Mid(open + 6, close - open - 6);
        int decimals = -1;
        wxString thousands, point = ".";
        if (spec.StartsWith("|")) {
            spec = spec.Mid(1);
            size_t k = 0;
            long d = 0;
            bool any = false;
            // The limit on d ends the number at 399 at the latest, so a long row of digits cannot
            // overflow it.
            while (k < spec.length() && spec[k] >= '0' && spec[k] <= '9' && d < 40) {
                d = d * 10 + (spec[k] - '0');
                any = true;
                ++k;
            }
            // Without digits decimals stays -1, and the step decides below.
            if (any)
                decimals = int(d);
            if (k < spec.length())
                thousands = wxString(spec[k++]);
            if (k < spec.length())
                point = wxString(spec[k++]);
        } else if (!spec.empty()) {
            // Not a value field: keep it as written.
            out += fmt.Mid(open, close - open + 1);
            i = close + 1;
            continue;
        }
        if (decimals < 0) {
            // As many decimals as the step needs, none for whole steps.
            decimals = 0;
            // A step of 0.25 is tried as 0.25, 2.5 and 25; the last is whole, so two decimals are
            // used. The tolerance absorbs binary rounding, and the count stops at 10.
            if (step > 0 && std::isfinite(step))
                while (decimals < 10 && std::fabs(step * std::pow(10.0, decimals) -
                                                  std::round(step * std::pow(10.0, decimals))) > 1e-6)
                    ++decimals;
        }
        wxString number = wxFormatNumber(value, decimals, !thousands.empty());
        if (thousands != "," || point != ".") {
            // The standard form uses "," and "."; swap in the format's marks.
            wxString swapped;
            // Both marks are exchanged in a single pass. Two replacements in a row would also hit
            // the marks just written when a format swaps them, as in 1,234.50 to 1.234,50.
            for (wxUniChar c : number) {
                if (c == ',')
                    swapped += thousands;
                else if (c == '.')
                    swapped += point;
                else
                    swapped += c;
            }
            number = swapped;
        }
        out += number;
        i = close + 1;
    }
    return out;
}

// ---------------------------------------------------------------------------
// Boxes

void Box::setPos(int x, int y)
{
    m_x = x;
    m_y = y;
    // The coordinates now name the top left corner, so an anchor set earlier no longer applies.
    m_anchor = TopLeft;
}

// Turns the anchor point into the corner where drawing starts, one switch per axis. A box of 40 by
// 10 anchored BottomCenter at (100, 50) starts at (80, 40). Anchors not listed in a switch leave
// that axis as it is.
wxPoint Box::topLeft()
{
    wxSize s = measure();
    int x = m_x, y = m_y;
    switch (m_anchor) {
    case BottomCenter:
    case Center:
    case TopCenter:
        x -= s.x / 2;
        break;
    case BottomRight:
    case Right:
    case TopRight:
        x -= s.x;
        break;
    default:
        break;
    }
    switch (m_anchor) {
    case Left:
    case Center:
    case Right:
        y -= s.y / 2;
        break;
    case BottomLeft:
    case BottomCenter:
    case BottomRight:
        y -= s.y;
        break;
    default:
        break;
    }
    return {x, y};
}

// The edge after anchoring, which differs from m_x for centred and right-hand anchors. Like the
// other getters it measures on each call, so a changed text counts at once.
int Box::getLeftX()
{
    return topLeft().x;
}

int Box::getTopY()
{
    return topLeft().y;
}

int Box::getWidth()
{
    return measure().x;
}

int Box::getHeight()
{
    return measure().y;
}

// A colour that colourOf() rejects leaves out the fill or the edge when a TextBox draws.
void Box::setBackground(int colour, int edgeColour)
{
    m_bg = colour;
    m_edge = edgeColour;
}

wxSize TextBox::textSize(wxGraphicsContext& gc)
{
    wxColour colour;
    BaseChart::colourOf(m_colour, colour);
    gc.SetFont(BaseChart::fontFor(m_font, m_size), colour);
    std::vector<TextRow> rows = parseMarkup(m_text);
    // Rows past the limit are dropped, and zero means no limit. drawText() makes the same cut, so
    // the measured height fits what is drawn.
    if (m_maxLines > 0 && int(rows.size()) > m_maxLines)
        rows.resize(size_t(m_maxLines));
    int w = 0, h = 0;
    for (const MeasuredRow& m : measureRows(gc, rows)) {
        w = std::max(w, m.width);
        h += m.height;
    }
    // Empty text parses to one empty row, which would otherwise count as a full line.
    if (m_text.empty())
        h = 0;
    // Long text is not wrapped; the width is only capped, and the clip in draw() cuts off the rest
    // of upright text.
    if (m_maxWidth > 0)
        w = std::min(w, m_maxWidth);
    return {w, h};
}

wxSize TextBox::measure()
{
    wxGraphicsContext* gc = m_owner->measuringContext();
    if (!gc)
        return {0, 0};
    wxSize s = textSize(*gc);
    // The size is given as it lies on the page, so anchoring and the background need not know
    // about the angle.
    if (m_angle == 90 || m_angle == 270)
        std::swap(s.x, s.y);
    return s;
}

void TextBox::drawText(wxGraphicsContext& gc, const wxRect& box)
{
    wxColour colour;
    if (!BaseChart::colourOf(m_colour, colour))
        return;
    gc.SetFont(BaseChart::fontFor(m_font, m_size), colour);
    std::vector<TextRow> rows = parseMarkup(m_text);
    if (m_maxLines > 0 && int(rows.size()) > m_maxLines)
        rows.resize(size_t(m_maxLines));
    std::vector<MeasuredRow> sizes = measureRows(gc, rows);
    int y = box.y;
    // Alignments run in threes from left to right: 1 gives 0, 5 gives 1 and 9 gives 2.
    const int boxAlign = (m_alignment - 1) % 3; // 0 left, 1 centre, 2 right
    for (size_t r = 0; r < rows.size(); ++r) {
        // An alignment from the row's markup wins; 0 means the markup set none.
        const int align = rows[r].align ? rows[r].align : boxAlign;
        int x = box.x;
        if (align == 1)
            x += (box.width - sizes[r].width) / 2;
        else if (align == 2)
            x += box.width - sizes[r].width;
        for (const TextRun& run : rows[r].runs) {
            if (!run.image.empty()) {
                if (const wxImage* image = markupImage(run.image)) {
                    int iy = y + (sizes[r].height - image->GetHeight()) / 2;
                    gc.DrawBitmap(gc.CreateBitmapFromImage(*image), x, iy, image->GetWidth(), image->GetHeight());
                    x += image->GetWidth();
                }
                continue;
            }
            wxDouble w = 0, h = 0;
            gc.GetTextExtent(run.text, &w, &h);
            gc.DrawText(run.text, x, y + (sizes[r].height - h) / 2);
            x += int(std::ceil(w));
        }
        y += sizes[r].height;
    }
}

void TextBox::draw(wxGraphicsContext& gc)
{
    wxSize s = measure();
    wxPoint p = topLeft();
    wxColour fill, edge;
    const bool hasFill = BaseChart::colourOf(m_bg, fill);
    const bool hasEdge = BaseChart::colourOf(m_edge, edge);
    if (hasFill || hasEdge) {
        gc.SetBrush(hasFill ? wxBrush(fill) : *wxTRANSPARENT_BRUSH);
        gc.SetPen(hasEdge ? wxPen(edge) : *wxTRANSPARENT_PEN);
        gc.DrawRectangle(p.x, p.y, s.x, s.y);
    }
    if (m_angle == 90 || m_angle == 270) {
        // Turned a quarter: the text reads from the bottom up.
        gc.PushState();
        // The origin moves to the lower left corner and the x axis then points up the page. As s
        // is already swapped, the text gets s.y as its width: a box of 12 by 80 is drawn as 80 by
        // 12.
        gc.Translate(p.x, p.y + s.y);
        gc.Rotate(-M_PI / 2);
        drawText(gc, wxRect(0, 0, s.y, s.x));
        gc.PopState();
        return;
    }
    // The saved state takes the clip away again, so that later drawing is not cut to this box.
    gc.PushState();
    gc.Clip(p.x, p.y, s.x, s.y);
    drawText(gc, wxRect(p, s));
    gc.PopState();
}

// ---------------------------------------------------------------------------
// Legend

std::vector<LegendBox::Entry> LegendBox::layout(wxGraphicsContext* gc, wxSize& size)
{
    // Places entries from left to right with positions relative to the legend's own corner; draw()
    // adds the page position. With a sample of 10, names 50 and 30 wide make entries of 64 and 44.
    // The second starts at 76 and the legend is 120 wide, or wraps when m_maxWidth is 100.
    std::vector<Entry> entries;
    size = wxSize(0, 0);
    if (!gc)
        return entries;
    gc->SetFont(BaseChart::fontFor(m_font, m_size), *wxBLACK);
    wxDouble tw = 0, th = 0;
    gc->GetTextExtent("Ag", &tw, &th);
    const int lineHeight = int(std::ceil(th));
    const int sample = std::max(4, lineHeight * 2 / 3);
    const int spacing = 12;
    int x = 0, y = 0, rowHeight = 0, rows = 1;
    for (const Layer* layer : m_owner->legendLayers()) {
        for (const Layer::DataSet& set : layer->m_sets) {
            if (set.name.empty())
                continue;
            std::vector<TextRow> textRows = parseMarkup(set.name);
            int w = 0, h = 0;
            for (const MeasuredRow& m : measureRows(*gc, textRows)) {
                w = std::max(w, m.width);
                h += m.height;
            }
            const int entryWidth = sample + 4 + w;
            const int entryHeight = std::max(h, lineHeight);
            if (m_vertical || (x > 0 && m_maxWidth > 0 && x + entryWidth > m_maxWidth)) {
                // An entry that is first in its row stays there even if it is too wide, which
                // avoids an empty row before it.
                if (x > 0) {
                    if (m_maxLines > 0 && rows >= m_maxLines)
                        goto done;
                    y += rowHeight;
                    x = 0;
                    rowHeight = 0;
                    ++rows;
                }
            }
            Entry e;
            e.sample = wxRect(x, y + (entryHeight - sample) / 2, sample, sample);
            e.text = wxPoint(x + sample + 4, y);
            e.colour = set.colour;
            e.name = set.name;
            entries.push_back(e);
            x += entryWidth + spacing;
            rowHeight = std::max(rowHeight, entryHeight);
            // The gap behind the last entry of a row does not count towards the width.
            size.x = std::max(size.x, x - spacing);
        }
    }
done:
    size.y = entries.empty() ? 0 : y + rowHeight;
    if (m_maxWidth > 0)
        size.x = std::min(size.x, m_maxWidth);
    return entries;
}

// Counts the entries that found a place, so names cut off by m_maxLines are not included; size
// receives the extent of the same layout.
int LegendBox::entryCount(wxSize& size)
{
    return int(layout(m_owner->measuringContext(), size).size());
}

wxSize LegendBox::measure()
{
    wxSize size;
    layout(m_owner->measuringContext(), size);
    return size;
}

void LegendBox::draw(wxGraphicsContext& gc)
{
    wxSize size;
    std::vector<Entry> entries = layout(&gc, size);
    wxPoint p = topLeft();
    gc.PushState();
    // Nothing of the legend passes its width.
    gc.Clip(p.x, p.y, size.x + 1, size.y + 1);
    for (const Entry& e : entries) {
        wxColour colour;
        // An entry with a fully transparent colour loses its sample but keeps its text and its
        // place.
        if (BaseChart::colourOf(e.colour, colour)) {
            gc.SetPen(*wxTRANSPARENT_PEN);
            gc.SetBrush(wxBrush(colour));
            gc.DrawRectangle(p.x + e.sample.x, p.y + e.sample.y, e.sample.width, e.sample.height);
        }
        // Names may hold markup, which layout() measured through parseMarkup(); a TextBox draws
        // them by the same route.
        TextBox text(m_owner);
        text.m_text = e.name;
        text.m_font = m_font;
        text.m_size = m_size;
        text.m_colour = m_colour;
        text.setPos(p.x + e.text.x, p.y + e.text.y);
        text.draw(gc);
    }
    gc.PopState();
}

} // namespace chart
