// One cell of the hold'em hand matrix of the filter dialog: a small
// owner-drawn control that toggles on a click, with a toggle button's value
// calls, painted with a shaded top (green and bold while pressed).
#pragma once

#include <wx/colour.h>
#include <wx/control.h>

#include <vector>

class HoleCardToggleButton : public wxControl
{
public:
    HoleCardToggleButton(wxWindow* parent, wxWindowID id, const wxString& label);

    bool GetValue() const { return m_pressed; }
    void SetValue(bool pressed);

    // The colours of the gradient lines 1 to h - 3, from top to face: line i
    // is top + (i - 1) * (face - top) / (h - 3) per channel, truncated; none
    // for a control 3 pixels high or less.
    static std::vector<wxColour> gradient(const wxColour& top, const wxColour& face, int height);

    virtual void winPaint(wxPaintEvent& event);

protected:
    wxSize DoGetBestSize() const override;

private:
    void onLeftDown(wxMouseEvent& event);

    bool m_pressed = false;
};
