// A colour swatch for forms: shows a colour (or a cross when there is none)
// and lets the user pick another one with the colour dialog on a double
// click. Colours are longs in the 0x00BBGGRR form (red in the low byte);
// -1 means no colour.
#pragma once

#include "Foundation/Signal.h"

#include <wx/colordlg.h>
#include <wx/control.h>

#include <functional>

class wxDC;

class CtrlColor : public wxControl
{
public:
    CtrlColor(wxWindow* parent, int id, long colour);

    long getColor() const { return m_color; }
    // Stores the colour and repaints; tells nobody.
    void setColor(long colour);
    // Opens the colour dialog on the current colour. On OK the control takes
    // the chosen colour, sends a button click with its id to its parent and
    // emits sigColorChanged.
    void launchColorPicker();

    // Emitted with the new colour after the user picked one.
    Signal_1<long> sigColorChanged;

    // Draws the swatch over the whole of size.
    void drawSwatch(wxDC& dc, const wxSize& size) const;

    // The colour as a toolkit colour, and back (an invalid colour for -1).
    static wxColour toColour(long colour);
    static long fromColour(const wxColour& colour);

    // Tests replace the modal colour dialog: the chooser gets the dialog's
    // data, may change its colour and says whether the user pressed OK.
    using Chooser = std::function<bool(wxWindow* parent, wxColourData& data)>;
    static void setChooserForTests(Chooser chooser);

private:
    void OnPaint(wxPaintEvent& event);
    void OnDoubleClick(wxMouseEvent& event);

    long m_color;

    wxDECLARE_CLASS(CtrlColor);
};
