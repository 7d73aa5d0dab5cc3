/*
 * Creates, lays out, fills and reads the four server fields, and arranges the form around them.
 * create() must run first, because the other methods use the field pointers without testing them.
 * Those methods are const since they change the controls and not the pointers.
 */
#include "Gui/DatabaseAdmin/ServerFields.h"

#include "Database/DatabaseAdmin.h"
#include "Database/DatabaseOptions.h"
#include "Gui/DatabaseAdmin/WindowDialogDatabasePostgresPicker.h"

#include <wx/dialog.h>
#include <wx/hyperlink.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

void ServerFields::create(wxWindow* parent)
{
    server = new wxTextCtrl(parent, wxID_ANY, DatabaseOptions::defaultPostgresServer());
    port = new wxTextCtrl(parent, wxID_ANY, wxString::Format("%d", DatabaseOptions::defaultPostgresPort()));
    user = new wxTextCtrl(parent, wxID_ANY, DatabaseOptions::defaultPostgresUser());
    password = new wxTextCtrl(parent, wxID_ANY, DatabaseOptions::defaultPostgresPassword(), wxDefaultPosition,
                              wxDefaultSize, wxTE_PASSWORD);
}

wxSizer* ServerFields::grid(wxWindow* parent) const
{
    // Two rows of four columns, filled row by row, so the order of the add() calls decides where
    // each label and field lands.
    wxFlexGridSizer* grid = new wxFlexGridSizer(2, 4, 3, 5);
    auto add = [&](const char* label, wxTextCtrl* field) {
        grid->Add(new wxStaticText(parent, wxID_ANY, label), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
        grid->Add(field, 1, wxEXPAND);
    };
    add("Server:", server);
    add("User:", user);
    add("Port:", port);
    add("Password:", password);
    // Columns 1 and 3 hold the fields and take the spare width; the label columns 0 and 2 keep
    // their natural width.
    grid->AddGrowableCol(1);
    grid->AddGrowableCol(3);
    return grid;
}

void ServerFields::enable(bool on) const
{
    for (wxTextCtrl* field : {server, port, user, password})
        field->Enable(on);
}

void ServerFields::set(const wxString& serverText, int portNumber, const wxString& userText,
                       const wxString& passwordText) const
{
    // SetValue(), unlike ChangeValue(), sends a text event, so handlers bound to these fields run
    // during this call.
    server->SetValue(serverText);
    port->SetValue(wxString::Format("%d", portNumber));
    user->SetValue(userText);
    password->SetValue(passwordText);
}

bool ServerFields::pickDatabase(wxWindow* parent, wxString& database) const
{
    WindowDialogDatabasePostgresPicker picker(parent, server->GetValue(), DatabaseAdmin::leadingPort(port->GetValue()),
                                              user->GetValue(), password->GetValue(),
                                              WindowDialogDatabasePostgresPicker::FLAG_VL3);
    // On any other result the caller's database string is left as it was.
    if (picker.ShowModal() != wxOK)
        return false;
    database = picker.getDatabase();
    return true;
}

wxHyperlinkCtrl* makeBrowseLink(wxWindow* parent, const wxString& label)
{
    wxHyperlinkCtrl* link = new wxHyperlinkCtrl(parent, wxID_ANY, label, "", wxDefaultPosition, wxDefaultSize,
                                                wxHL_ALIGN_LEFT | wxHL_CONTEXTMENU | wxBORDER_NONE);
    // wxHyperlinkCtrl switches to the visited colour after a click; giving both states one colour
    // hides that.
    link->SetVisitedColour(link->GetNormalColour());
    return link;
}

void layoutDatabaseForm(wxDialog* dialog, wxTextCtrl* name, wxSizer* box, wxSizer* buttons)
{
    wxBoxSizer* nameRow = new wxBoxSizer(wxHORIZONTAL);
    nameRow->Add(new wxStaticText(dialog, wxID_ANY, "Name:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    nameRow->Add(name, 1, wxEXPAND);
    wxBoxSizer* main = new wxBoxSizer(wxVERTICAL);
    main->Add(nameRow, 0, wxEXPAND | wxALL, 8);
    main->Add(box, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    main->Add(buttons, 0, wxALIGN_CENTER | wxALL, 8);
    // The dialog takes ownership of the sizers here and shrinks or grows to their minimum size.
    // Centring comes afterwards because it depends on the final size.
    dialog->SetSizerAndFit(main);
    dialog->Centre(wxBOTH);
}
