// Controls of the filter dialog whose best size depends only on their texts,
// style and font (drop-down boxes with fixed entries, buttons): the first
// dialog has the toolkit measure each one, later dialogs give it the size it
// measured. Measuring is about a seventh of the dialog's opening time.
#pragma once

#include <wx/font.h>
#include <wx/string.h>
#include <wx/window.h>

#include <map>

// make(size) creates the control at size; wxDefaultSize has it measured.
// key names the control's texts and style. A control whose font is not the
// one its size was measured in is measured again.
template <class Control, class Make>
Control* withRememberedSize(const wxString& key, Make make)
{
    struct Measured
    {
        wxString font;
        wxSize best;
    };
    static std::map<wxString, Measured> sizes;
    const auto found = sizes.find(key);
    Control* control = make(found == sizes.end() ? wxDefaultSize : found->second.best);
    const wxString font = control->GetFont().GetNativeFontInfoDesc();
    if (found != sizes.end() && found->second.font == font) {
        // As if measured: no minimum of its own, the best size known.
        control->SetMinSize(wxDefaultSize);
        control->CacheBestSize(found->second.best);
        return control;
    }
    if (found != sizes.end())
        control->SetInitialSize(wxDefaultSize);
    sizes[key] = Measured{font, control->GetBestSize()};
    return control;
}
