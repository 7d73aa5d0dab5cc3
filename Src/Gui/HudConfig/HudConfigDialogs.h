// Pieces shared by the units of the HUD configuration frame: its message
// boxes, the ending of its small dialogs and the number fields those
// dialogs check. Private to Src/Gui/HudConfig.
#pragma once

#include "Foundation/MessageBox.h"
#include "Gui/HudConfig/HudConfigModel.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

namespace hudconfig {

// A box over the parent with the program's labels and no opt-out.
inline int box(wxWindow* parent, const wxString& message, const wxString& caption, int style)
{
    return wxMessageBoxVL3(message, caption, style, parent, false, wxOK, 0, "&OK", "&Cancel", "&Yes", "&No");
}

inline void errorBox(wxWindow* parent, const wxString& message, const wxString& caption)
{
    box(parent, message, caption, wxOK | wxICON_ERROR);
}

// Ends a small dialog with the code; without a modal loop (the tests' hook
// shows the dialogs) the code is kept as the return code.
inline void endWith(wxDialog* dialog, int code)
{
    dialog->SetReturnCode(code);
    if (dialog->IsModal())
        dialog->EndModal(code);
}

// "&OK" (the default button) and "&Cancel", right-aligned.
inline wxSizer* okCancelRow(wxWindow* parent)
{
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    row->AddStretchSpacer();
    wxButton* ok = new wxButton(parent, wxID_OK, "&OK");
    ok->SetDefault();
    row->Add(ok, 0, wxALL, 5);
    row->Add(new wxButton(parent, wxID_CANCEL, "&Cancel"), 0, wxALL, 5);
    return row;
}

// Lays out a dialog that asks for a name: the prompt over a field named
// "name", the extra row when given, then OK and Cancel; fitted, then sized
// 300 by 150 and centred. The field comes back.
inline wxTextCtrl* nameDialogLayout(wxDialog* dialog, const wxString& prompt, wxSizer* extra)
{
    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(dialog, wxID_ANY, prompt), 0, wxLEFT | wxRIGHT | wxTOP, 8);
    wxTextCtrl* field = new wxTextCtrl(dialog, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                                       wxDefaultValidator, "name");
    column->Add(field, 0, wxEXPAND | wxALL, 8);
    if (extra)
        column->Add(extra, 0, wxLEFT | wxRIGHT, 8);
    column->Add(okCancelRow(dialog), 0, wxEXPAND);
    dialog->SetSizerAndFit(column);
    dialog->SetSize(wxSize(300, 150));
    dialog->Centre();
    return field;
}

// A text field that lets only the characters of numbers be typed.
inline wxTextCtrl* numberField(wxWindow* parent, const wxString& name, const wxString& value)
{
    wxTextValidator filter(wxFILTER_INCLUDE_CHAR_LIST);
    filter.SetCharIncludes("0123456789.,+-eE");
    wxTextCtrl* field = new wxTextCtrl(parent, wxID_ANY, value, wxDefaultPosition, wxDefaultSize, 0, filter, name);
    return field;
}

// The typing filter lets texts such as "1.2.3" or "-" through, which the
// reader would take as 0: a field that does not read as a number is refused
// with a box that names it (its label without the colon). An empty field is
// accepted.
inline bool checkNumber(wxWindow* parent, wxTextCtrl* field, const wxString& label, bool integer)
{
    const wxString text = field->GetValue();
    const bool ok = integer ? HudConfigModel::readsAsInteger(text) : HudConfigModel::readsAsReal(text);
    if (ok)
        return true;
    errorBox(parent, "The value of " + vlxMessageEscape(label) + " is not a number: '" + vlxMessageEscape(text) + "'.",
             "Invalid Number");
    field->SetFocus();
    return false;
}

} // namespace hudconfig
