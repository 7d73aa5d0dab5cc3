#include "Gui/DatabaseAdmin/WindowDialogDatabaseEdit.h"

#include "Database/ConnectionManager.h"
#include "Database/DatabaseOptions.h"
#include "Gui/DatabaseAdmin/AdminMessages.h"
#include "Gui/DatabaseAdmin/WindowDialogDatabasePostgresPicker.h"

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
    m_hlBrowse = new wxHyperlinkCtrl(inBox, wxID_ANY, "Select From Existing Databases", "", wxDefaultPosition,
                                     wxDefaultSize, wxHL_ALIGN_LEFT | wxHL_CONTEXTMENU | wxBORDER_NONE);
    m_hlBrowse->SetVisitedColour(m_hlBrowse->GetNormalColour());
    m_txtServer = new wxTextCtrl(inBox, wxID_ANY, DatabaseOptions::defaultPostgresServer());
    m_txtPort = new wxTextCtrl(inBox, wxID_ANY, wxString::Format("%d", DatabaseOptions::defaultPostgresPort()));
    m_txtUser = new wxTextCtrl(inBox, wxID_ANY, DatabaseOptions::defaultPostgresUser());
    m_txtPassword = new wxTextCtrl(inBox, wxID_ANY, DatabaseOptions::defaultPostgresPassword(), wxDefaultPosition,
                                   wxDefaultSize, wxTE_PASSWORD);

    if (index != -1) {
        m_opened = DatabaseAdmin::storedParams(index);
        setParams(m_opened.name, m_opened.database, m_opened.server, m_opened.port, m_opened.user,
                  m_opened.password);
        ConnectionManager* manager = ConnectionManager::inst();
        if (manager->getActiveDatabase() == m_opened.name || manager->hasConnectionTo(m_opened.name)) {
            m_box->GetStaticBox()->SetLabel("PostgreSQL Server Information - editing disabled (active database)");
            for (wxWindow* w : std::initializer_list<wxWindow*>{m_txtDatabase, m_txtServer, m_txtPort, m_txtUser,
                                                               m_txtPassword, m_hlBrowse})
                w->Enable(false);
        }
    }

    wxBoxSizer* nameRow = new wxBoxSizer(wxHORIZONTAL);
    nameRow->Add(new wxStaticText(this, wxID_ANY, "Name:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    nameRow->Add(m_txtName, 1, wxEXPAND);

    wxBoxSizer* databaseRow = new wxBoxSizer(wxHORIZONTAL);
    databaseRow->Add(new wxStaticText(inBox, wxID_ANY, "Database:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    databaseRow->Add(m_txtDatabase, 1, wxEXPAND);
    m_box->Add(databaseRow, 0, wxEXPAND | wxALL, 5);
    m_box->Add(m_hlBrowse, 0, wxLEFT | wxRIGHT, 5);

    wxFlexGridSizer* grid = new wxFlexGridSizer(2, 4, 3, 5);
    auto label = [&](const char* text) {
        grid->Add(new wxStaticText(inBox, wxID_ANY, text), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
    };
    label("Server:");
    grid->Add(m_txtServer, 1, wxEXPAND);
    label("User:");
    grid->Add(m_txtUser, 1, wxEXPAND);
    label("Port:");
    grid->Add(m_txtPort, 1, wxEXPAND);
    label("Password:");
    grid->Add(m_txtPassword, 1, wxEXPAND);
    grid->AddGrowableCol(1);
    grid->AddGrowableCol(3);
    m_box->Add(grid, 0, wxEXPAND | wxALL, 5);

    wxButton* save = new wxButton(this, ID_SAVE, "&Save");
    save->SetDefault();
    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(save, 0, wxALL, 3);
    buttons->Add(new wxButton(this, wxID_CANCEL, "&Cancel"), 0, wxALL, 3);

    wxBoxSizer* main = new wxBoxSizer(wxVERTICAL);
    main->Add(nameRow, 0, wxEXPAND | wxALL, 8);
    main->Add(m_box, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    main->Add(buttons, 0, wxALIGN_CENTER | wxALL, 8);
    SetSizerAndFit(main);
    Centre(wxBOTH);

    Bind(wxEVT_HYPERLINK, &WindowDialogDatabaseEdit::hlBrowse, this);
    Bind(wxEVT_BUTTON, &WindowDialogDatabaseEdit::btnSave, this, ID_SAVE);
}

void WindowDialogDatabaseEdit::setParams(const wxString& name, const wxString& database, const wxString& server,
                                         int port, const wxString& user, const wxString& password)
{
    m_txtName->SetValue(name);
    m_txtDatabase->SetValue(database);
    m_txtServer->SetValue(server);
    m_txtPort->SetValue(wxString::Format("%d", port));
    m_txtUser->SetValue(user);
    m_txtPassword->SetValue(password);
}

void WindowDialogDatabaseEdit::getParams(wxString& name, wxString& database, wxString& server, int& port,
                                         wxString& user, wxString& password)
{
    name = m_txtName->GetLineText(0);
    database = m_txtDatabase->GetLineText(0);
    server = m_txtServer->GetLineText(0);
    port = DatabaseAdmin::leadingPort(m_txtPort->GetLineText(0));
    user = m_txtUser->GetLineText(0);
    password = m_txtPassword->GetLineText(0);
}

void WindowDialogDatabaseEdit::hlBrowse(wxHyperlinkEvent&)
{
    WindowDialogDatabasePostgresPicker picker(this, m_txtServer->GetValue(),
                                              DatabaseAdmin::leadingPort(m_txtPort->GetValue()),
                                              m_txtUser->GetValue(), m_txtPassword->GetValue(),
                                              WindowDialogDatabasePostgresPicker::FLAG_VL3);
    if (picker.ShowModal() == wxOK)
        m_txtDatabase->SetValue(picker.getDatabase());
}

void WindowDialogDatabaseEdit::btnSave(wxCommandEvent&)
{
    DatabaseAdmin::PostgresForm fields;
    fields.name = m_txtName->GetValue();
    fields.database = m_txtDatabase->GetValue();
    fields.server = m_txtServer->GetValue();
    fields.port = m_txtPort->GetValue();
    fields.user = m_txtUser->GetValue();
    fields.password = m_txtPassword->GetValue();
    DatabaseAdmin::EditResult result;
    {
        wxBusyCursor busy;
        result = DatabaseAdmin::saveEdit(m_index, m_opened, fields);
    }
    if (!result.message.empty())
        AdminMessages::show(result.message, this);
    if (result.done)
        EndModal(wxID_OK);
}
