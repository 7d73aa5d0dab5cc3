/*
 * Paints one colour as a filled swatch, or a cross for a negative value, and lets the user replace
 * it through the colour dialog. m_color is the only state of a control: setColor() changes it
 * silently, while launchColorPicker() stores the choice first and then notifies. toColour() and
 * fromColour() translate between the stored long and wxColour.
 */
#include "Gui/Controls/CtrlColor.h"

#include <wx/dcclient.h>

wxIMPLEMENT_CLASS(CtrlColor, wxControl);

namespace {
// Shared by all controls of the process; while it is empty the real dialog opens.
CtrlColor::Chooser g_chooser;
}

CtrlColor::CtrlColor(wxWindow* parent, int id, long colour) : m_color(colour)
{
    Create(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE | wxTAB_TRAVERSAL, wxDefaultValidator,
           "CtrlColor");
    SetSizeHints(60, 20, 200, 200);
    Bind(wxEVT_PAINT, &CtrlColor::OnPaint, this);
    Bind(wxEVT_LEFT_DCLICK, &CtrlColor::OnDoubleClick, this);
}

wxColour CtrlColor::toColour(long colour)
{
    if (colour < 0)
        return wxColour();
    return wxColour(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

// Red 10, green 20, blue 30 give 10 + 5120 + 1966080 = 1971210. An invalid colour gives -1, which
// toColour() turns back into an invalid one.
long CtrlColor::fromColour(const wxColour& colour)
{
    if (!colour.IsOk())
        return -1;
    return colour.Red() + colour.Green() * 256L + colour.Blue() * 65536L;
}

void CtrlColor::setColor(long colour)
{
    m_color = colour;
    Refresh(true);
}

void CtrlColor::setChooserForTests(Chooser chooser)
{
    g_chooser = std::move(chooser);
}

void CtrlColor::launchColorPicker()
{
    // The dialog's data start on black unless told otherwise: no colour
    // starts on an empty one.
    wxColourData data;
    data.SetColour(toColour(m_color));
    data.SetChooseFull(true);

    wxColour chosen;
    if (g_chooser) {
        if (!g_chooser(this, data))
            return;
        chosen = data.GetColour();
    } else {
        wxColourDialog dialog(this, &data);
        if (dialog.ShowModal() != wxID_OK)
            return;
        chosen = dialog.GetColourData().GetColour();
    }
    if (!chosen.IsOk())
        return;
    // Set before anyone is told, so a handler that calls getColor() already reads the new colour.
    m_color = fromColour(chosen);
    Refresh(false);

    // The parent hears of the change like a button click, then the
    // listeners of the signal.
    wxCommandEvent click(wxEVT_BUTTON, GetId());
    click.SetEventObject(this);
    GetEventHandler()->ProcessEvent(click);
    sigColorChanged.emit(m_color);
}

void CtrlColor::drawSwatch(wxDC& dc, const wxSize& size) const
{
    if (m_color < 0) {
        dc.SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_SOLID));
        dc.DrawLine(0, 0, size.x, size.y);
        dc.DrawLine(0, size.y, size.x, 0);
        // Takes the temporary pen out of the device context, which may be used further by the
        // caller.
        dc.SetPen(wxNullPen);
        return;
    }
    wxColour colour = toColour(m_color);
    dc.SetPen(wxPen(colour));
    dc.SetBrush(wxBrush(colour));
    dc.DrawRectangle(0, 0, size.x, size.y);
    dc.SetPen(wxNullPen);
    dc.SetBrush(wxNullBrush);
}

void CtrlColor::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    drawSwatch(dc, m_color < 0 ? GetClientSize() : GetSize());
}

// A control without a colour ignores the double click; code can still open the dialog through
// launchColorPicker().
void CtrlColor::OnDoubleClick(wxMouseEvent&)
{
    if (m_color < 0)
        return;
    launchColorPicker();
}
