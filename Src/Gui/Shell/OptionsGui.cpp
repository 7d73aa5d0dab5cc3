// The members of the option classes that deal in window-toolkit types
// (colours, notebooks); the rest of the classes lives in the core library.
#include "Foundation/Options.h"
#include "Foundation/NumberUtil.h"

#include <wx/bookctrl.h>
#include <wx/colour.h>
#include <wx/window.h>

namespace {

// Two upper-case hex digits per channel, without "#" and without alpha: red 255, green 128, blue 0
// gives "FF8000", the form stringToColor reads.
wxString colourText(const wxColour& colour)
{
    return wxString::Format("%02X%02X%02X", colour.Red(), colour.Green(), colour.Blue());
}

// Registered notebooks and the names their pages are stored under.
Array<wxWindow*> g_tabs;
// Entry i here belongs to entry i of g_tabs, so both arrays must grow and shrink together.
Array<wxString> g_tabNames;

} // namespace

// The argument is a wxString after conversion, so these four reach the text overloads and do not
// call themselves.
void GeneralOptions::colorPositiveText(const wxColour& c) { colorPositiveText(colourText(c)); }
void GeneralOptions::colorNegativeText(const wxColour& c) { colorNegativeText(colourText(c)); }
void GeneralOptions::colorPositiveRow(const wxColour& c) { colorPositiveRow(colourText(c)); }
void GeneralOptions::colorNegativeRow(const wxColour& c) { colorNegativeRow(colourText(c)); }

// Reads fixed positions, so the text must begin with the red digits; "FF8000" gives 255, 128, 0
// and full opacity.
wxColour GeneralOptions::stringToColor(const wxString& text)
{
    return wxColour(wxGetAsInt(text.Mid(0, 2), 16, 0), wxGetAsInt(text.Mid(2, 2), 16, 0),
                    wxGetAsInt(text.Mid(4, 2), 16, 0), 255);
}

void GeneralOptions::getInvalidValueText(wxString& text, wxColour& colour)
{
    wxString colourName;
    getInvalidValueTextParts(text, colourName);
    // An empty or unreadable colour name falls back to light grey, 192 in each channel.
    if (colourName.empty() || !colour.Set(colourName))
        colour.Set("#C0C0C0");
}

void GeneralOptions::setInvalidValueText(const wxString& text, const wxColour& colour)
{
    setInvalidValueTextParts(text, colour.GetAsString(wxC2S_HTML_SYNTAX));
}

// The notebook is not owned, and loadTabs looks into it later, so saveTab must take it out before
// the window is destroyed.
void ApplicationOptions::registerTab(wxWindow* notebook, const wxString& name)
{
    g_tabs.append(notebook);
    g_tabNames.append(name);
}

void ApplicationOptions::loadTabs()
{
    for (int i = 0; i < g_tabs.getSize(); ++i) {
        wxBookCtrlBase* book = dynamic_cast<wxBookCtrlBase*>(g_tabs.access(i));
        if (!book)
            continue;
        const int page = lastTab(g_tabNames.access(i));
        // A stored page that no longer exists, such as 5 in a notebook of 4 pages, leaves the
        // current selection alone.
        if (page >= 0 && (size_t)page < book->GetPageCount())
            book->SetSelection((size_t)page);
    }
}

// Also ends the registration, so a second call for the same notebook does nothing.
void ApplicationOptions::saveTab(wxWindow* notebook)
{
    for (int i = 0; i < g_tabs.getSize(); ++i) {
        if (g_tabs.access(i) != notebook)
            continue;
        if (wxBookCtrlBase* book = dynamic_cast<wxBookCtrlBase*>(notebook))
            lastTab(g_tabNames.access(i), book->GetSelection());
        g_tabs.remove(i);
        g_tabNames.remove(i);
        return;
    }
}
