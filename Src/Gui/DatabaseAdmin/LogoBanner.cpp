/*
 * Builds a row of three white-backed bitmaps: the two empty outer ones share the spare width
 * equally, which keeps the logo centred at its own size.
 */
#include "Gui/DatabaseAdmin/LogoBanner.h"

#include <wx/sizer.h>
#include <wx/statbmp.h>

#include "Gui/Shell/logo_icon.xpm"

wxSizer* logoBanner(wxWindow* parent)
{
    wxBoxSizer* banner = new wxBoxSizer(wxHORIZONTAL);
    wxStaticBitmap* left = new wxStaticBitmap(parent, wxID_ANY, wxNullBitmap);
    wxStaticBitmap* logo = new wxStaticBitmap(parent, wxID_ANY, wxBitmap(logo_icon_xpm));
    wxStaticBitmap* right = new wxStaticBitmap(parent, wxID_ANY, wxNullBitmap);
    for (wxStaticBitmap* b : {left, logo, right})
        b->SetBackgroundColour(*wxWHITE);
    banner->Add(left, 1, wxEXPAND);
    banner->Add(logo, 0);
    banner->Add(right, 1, wxEXPAND);
    return banner;
}
