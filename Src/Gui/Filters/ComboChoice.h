// The read-only drop-down boxes of the filter dialogs: the chosen entry, and
// a choice made as the user makes it (the box's selection event follows).
#pragma once

#include <wx/combobox.h>

// The chosen entry, "" for none (a read-only box's text can lag behind).
inline wxString comboSelection(wxComboBox* combo)
{
    const int choice = combo->GetSelection();
    return choice == wxNOT_FOUND ? wxString() : combo->GetString(unsigned(choice));
}

inline void comboChoose(wxComboBox* combo, const wxString& text)
{
    combo->SetStringSelection(text);
    wxCommandEvent event(wxEVT_COMBOBOX, combo->GetId());
    event.SetEventObject(combo);
    event.SetString(text);
    combo->GetEventHandler()->ProcessEvent(event);
}
