/*
 * Edits the name and PostgreSQL connection of one database entry, or just collects such values
 * when the index is -1. The constructor loads the stored entry into m_opened and the fields, and
 * locks the connection fields while that entry is in use. btnSave passes the index, the opened
 * values and the current texts to DatabaseAdmin::saveEdit, whose result decides whether a message
 * is shown and whether the dialog ends.
 */
#include "Gui/DatabaseAdmin/WindowDialogDatabaseEdit.h"

#include "Database/ConnectionManager.h"
#include "Database/DatabaseOptions.h"
#include "Gui/DatabaseAdmin/AdminMessages.h"

#include <wx/button.h>
#include <wx/hyperlink.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

WindowDialogDatabaseEdit::WindowDialogDatabaseEdit(wxWindow* parent, int index, wxString name, wxString database,
                                                   bool)
    : WindowDialog(parent, "Edit Database Parameters", false, true, false, true, false, false), m_index(index)
{
    m_txtName = new wxTextCtrl(this, wxID_ANY, name);
    m_box = new wxStaticBoxSizer(wxVERTICAL, this, "PostgreSQL Server Information");
    wxWindow* inBox = m_box->GetStaticBox();
    m_txtDatabase = new wxTextCtrl(inBox, wxID_ANY, database);
    m_hlBrowse = makeBrowseLink(inBox, "Select From Existing Databases");
    m_server.create(inBox);

    // For a stored entry these values replace the name and database passed to the constructor;
    // with -1 the passed ones stay and m_opened keeps its defaults.
    if (index != -1) {
        m_opened = DatabaseAdmin::storedParams(index);
        setParams(m_opened.name, m_opened.database, m_opened.server, m_opened.port, m_opened.user,
                  m_opened.password);
        ConnectionManager* manager = ConnectionManager::inst();
        // An entry that is active or has a connection can only be renamed here: the database, the
        // server fields and the browse link are all disabled.
        if (manager->getActiveDatabase() == m_opened.name || manager->hasConnectionTo(m_opened.name)) {
            m_box->GetStaticBox()->SetLabel("PostgreSQL Server Information - editing disabled (active database)");
            m_txtDatabase->Enable(false);
            m_hlBrowse->Enable(false);
            m_server.enable(false);
        }
    }

    wxBoxSizer* databaseRow = new wxBoxSizer(wxHORIZONTAL);
    databaseRow->Add(new wxStaticText(inBox, wxID_ANY, "Database:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    databaseRow->Add(m_txtDatabase, 1, wxEXPAND);
    m_box->Add(databaseRow, 0, wxEXPAND | wxALL, 5);
    m_box->Add(m_hlBrowse, 0, wxLEFT | wxRIGHT, 5);

    m_box->Add(m_server.grid(inBox), 0, wxEXPAND | wxALL, 5);

    wxButton* save = new wxButton(this, ID_SAVE, "&Save");
    save->SetDefault();
    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(save, 0, wxALL, 3);
    buttons->Add(new wxButton(this, wxID_CANCEL, "&Cancel"), 0, wxALL, 3);

    layoutDatabaseForm(this, m_txtName, m_box, buttons);

    // Bound without an id: the link sits inside the static box, and its command event climbs from
    // there to the dialog.
    Bind(wxEVT_HYPERLINK, &WindowDialogDatabaseEdit::hlBrowse, this);
    Bind(wxEVT_BUTTON, &WindowDialogDatabaseEdit::btnSave, this, ID_SAVE);
}

void WindowDialogDatabaseEdit::setParams(const wxString& name, const wxString& database, const wxString& server,
                                         int port, const wxString& user, const wxString& password)
{
    m_txtName->SetValue(name);
    m_txtDatabase->SetValue(database);
    m_server.set(server, port, user, password);
}

// Reads the fields as they stand, without checks. The port text is turned into a number by
// leadingPort, whereas btnSave hands it over as typed.
void WindowDialogDatabaseEdit::getParams(wxString& name, wxString& database, wxString& server, int& port,
                                         wxString& user, wxString& password)
{
    name = m_txtName->GetLineText(0);
    database = m_txtDatabase->GetLineText(0);
    server = m_server.server->GetLineText(0);
    port = DatabaseAdmin::leadingPort(m_server.port->GetLineText(0));
    user = m_server.user->GetLineText(0);
    password = m_server.password->GetLineText(0);
}

void WindowDialogDatabaseEdit::hlBrowse(wxHyperlinkEvent&)
{
    wxString database;
    // When nothing is picked, the database name already typed is kept.
    if (m_server.pickDatabase(this, database))
        m_txtDatabase->SetValue(database);
}

void WindowDialogDatabaseEdit::btnSave(wxCommandEvent&)
{
    DatabaseAdmin::PostgresForm fields;
    fields.name = m_txtName->GetValue();
    fields.database = m_txtDatabase->GetValue();
    fields.server = m_server.server->GetValue();
    fields.port = m_server.port->GetValue();
    fields.user = m_server.user->GetValue();
    fields.password = m_server.password->GetValue();
    DatabaseAdmin::EditResult result;
    {
        // The inner block ends the busy cursor before a message box can open.
        wxBusyCursor busy;
        result = DatabaseAdmin::saveEdit(m_index, m_opened, fields);
    }
    // Message and done are independent: a result may show a message and still close the dialog,
    // and without done it stays open with the typed values.
    if (!result.message.empty())
        AdminMessages::show(result.message, this);
    if (result.done)
        EndModal(wxID_OK);
}
