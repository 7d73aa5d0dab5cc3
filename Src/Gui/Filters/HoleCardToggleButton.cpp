/*
 * Draws and runs a two-state cell: a left press flips the state through SetValue and then sends a
 * toggle event, while painting takes its colours and font from that state. SetValue itself sends
 * no event, so code can set a cell without setting off toggle handlers. The size is worked out
 * from the bold label, so it holds for both states.
 */
#include "Gui/Filters/HoleCardToggleButton.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>
#include <wx/tglbtn.h>

HoleCardToggleButton::HoleCardToggleButton(wxWindow* parent, wxWindowID id, const wxString& label)
    : wxControl(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE)
{
    SetLabel(label);
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &HoleCardToggleButton::winPaint, this);
    Bind(wxEVT_LEFT_DOWN, &HoleCardToggleButton::onLeftDown, this);
    // The second press of two quick ones arrives as a double click; without this binding it would
    // not toggle.
    Bind(wxEVT_LEFT_DCLICK, &HoleCardToggleButton::onLeftDown, this);
    const wxSize created = GetBestSize();
    SetMinSize(wxSize(created.x / 2, created.y));
}

void HoleCardToggleButton::SetValue(bool pressed)
{
    if (pressed == m_pressed)
        return;
    m_pressed = pressed;
    // Bold while pressed; the control keeps the font.
    wxFont font = GetFont();
    font.SetWeight(m_pressed ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
    SetFont(font);
    Refresh(false);
}

void HoleCardToggleButton::onLeftDown(wxMouseEvent&)
{
    SetValue(!m_pressed);
    wxCommandEvent toggled(wxEVT_TOGGLEBUTTON, GetId());
    toggled.SetEventObject(this);
    toggled.SetInt(m_pressed ? 1 : 0);
    ProcessWindowEvent(toggled);
}

wxSize HoleCardToggleButton::DoGetBestSize() const
{
    wxFont bold = GetFont();
    bold.SetWeight(wxFONTWEIGHT_BOLD);
    int w = 0, h = 0;
    GetTextExtent(GetLabel(), &w, &h, nullptr, nullptr, &bold);
    return wxSize(2 * w + 12, h + 10);
}

std::vector<wxColour> HoleCardToggleButton::gradient(const wxColour& top, const wxColour& face, int height)
{
    std::vector<wxColour> lines;
    const int n = height - 3;
    for (int i = 1; i <= n; ++i) {
        auto channel = [&](int t, int f) { return (unsigned char)(t + ((i - 1) * (f - t)) / n); };
        lines.emplace_back(channel(top.Red(), face.Red()), channel(top.Green(), face.Green()),
                           channel(top.Blue(), face.Blue()));
    }
    return lines;
}

void HoleCardToggleButton::winPaint(wxPaintEvent& event)
{
    wxBufferedPaintDC dc(this);
    if (!wxDynamicCast(event.GetEventObject(), wxWindow))
        return;
    const wxSize size = GetClientSize();
    const int w = size.x, h = size.y;
    const wxColour top = m_pressed ? wxColour(4, 131, 10) : wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT);
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    const wxColour border = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
    const wxColour text = m_pressed ? wxColour(255, 255, 255) : wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT);

    dc.SetBrush(wxBrush(face));
    dc.SetPen(wxPen(border, 1));
    dc.DrawRectangle(0, 0, w, h);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetFont(GetFont());
    dc.SetTextForeground(text);

    const wxPen pen = dc.GetPen();
    const wxBrush brush = dc.GetBrush();
    const std::vector<wxColour> lines = gradient(top, face, h);
    for (size_t i = 0; i < lines.size(); ++i) {
        dc.SetPen(wxPen(lines[i], 1));
        // DrawLine leaves out its end point, so this covers x from 1 to w - 2 and spares the
        // border. At height 23 the lines fill rows 1 to 20 and row 21 keeps the face colour.
        dc.DrawLine(1, int(i) + 1, w - 1, int(i) + 1);
    }
    dc.SetPen(pen);
    dc.SetBrush(brush);

    wxCoord tw = 0, th = 0;
    dc.GetTextExtent(GetLabel(), &tw, &th);
    dc.DrawText(GetLabel(), (w - 1 - tw) / 2, (h - 1 - th) / 2);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(*wxTRANSPARENT_PEN);
}
