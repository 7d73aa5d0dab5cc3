// The server part of the database forms (the PostgreSQL database dialog and
// the edit dialog): the Server, Port, User and Password fields, first filled
// with the default server settings, their grid, the browse link and the
// server picker it opens.
#pragma once

#include <wx/string.h>

class wxDialog;
class wxHyperlinkCtrl;
class wxSizer;
class wxTextCtrl;
class wxWindow;

struct ServerFields
{
    wxTextCtrl* server = nullptr;
    wxTextCtrl* port = nullptr;
    wxTextCtrl* user = nullptr;
    wxTextCtrl* password = nullptr; // masked

    // Creates the four fields in parent.
    void create(wxWindow* parent);
    // Their grid: "Server:", Server, "User:", User / "Port:", Port,
    // "Password:", Password.
    wxSizer* grid(wxWindow* parent) const;
    void enable(bool on) const;
    void set(const wxString& serverText, int portNumber, const wxString& userText, const wxString& passwordText) const;
    // The picker over the fields' server for current-generation databases
    // (the password as typed); true with the database picked.
    bool pickDatabase(wxWindow* parent, wxString& database) const;
};

// A browse link that looks the same once clicked.
wxHyperlinkCtrl* makeBrowseLink(wxWindow* parent, const wxString& label);
// Lays a database form out, top to bottom: the "Name:" row with its field
// stretching, the server box, the buttons centred; fitted and centred.
void layoutDatabaseForm(wxDialog* dialog, wxTextCtrl* name, wxSizer* box, wxSizer* buttons);
