// The read-only fields and labels that show a player's name or a site: as
// wide as the value needs, but never wider than a long name of the usual
// kind, so that the controls beside them keep their room. A longer value is
// cut at the end, and the control's tip shows it whole.
#pragma once

#include <wx/control.h>
#include <wx/dcclient.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

// The most characters of the field's font a name field grows to.
constexpr int kNameFieldChars = 18;

// The value as a longer text names it (a graph's title): past the most
// characters it ends in an ellipsis.
inline wxString shortName(const wxString& value)
{
    if (value.length() <= static_cast<size_t>(kNameFieldChars))
        return value;
    return value.Left(kNameFieldChars - 1) + wxUniChar(0x2026);
}

// Shows the value and sizes the field for it (at least `least` pixels wide);
// the caller lays the field's parent out.
inline void showInNameField(wxTextCtrl* field, const wxString& value, int least)
{
    field->SetValue(value);
    field->SetInsertionPoint(0);
    const int most = field->GetSizeFromTextSize(field->GetCharWidth() * kNameFieldChars).x;
    const int need = field->GetSizeFromTextSize(field->GetTextExtent(value).x).x;
    // (The toolkit's height for a text of that size is more than the
    // field's own.)
    field->SetMinSize(wxSize(std::max(least, std::min(need, most)), field->GetBestSize().y));
    if (need > most)
        field->SetToolTip(value);
    else
        field->UnsetToolTip();
}

// The same for a label: a longer value ends in an ellipsis. The value is
// shown as it is (an "&" in a name is no mnemonic).
inline void showInNameLabel(wxStaticText* label, const wxString& value)
{
    wxClientDC dc(label);
    dc.SetFont(label->GetFont());
    const wxString shown =
        wxControl::Ellipsize(value, dc, wxELLIPSIZE_END, label->GetCharWidth() * kNameFieldChars);
    label->SetLabelText(shown);
    if (shown != value)
        label->SetToolTip(value);
    else
        label->UnsetToolTip();
}
