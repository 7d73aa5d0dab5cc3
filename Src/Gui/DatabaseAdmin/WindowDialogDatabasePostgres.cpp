/*
 * Collects the name, database and server details of a PostgreSQL entry and has DatabaseAdmin
 * create, connect or save it. An index of -1 means a new entry, 0 or above an existing one to
 * edit. The action button's label is the record of the chosen action: the constructor, the
 * checkbox and the browse link set it, and btnCreate() reads it back. In automatic mode the text
 * fields and buttons are locked, a timer starts the action, and the dialog ends whatever the
 * outcome.
 */
#include "Gui/DatabaseAdmin/WindowDialogDatabasePostgres.h"

#include "Database/ConnectionManager.h"
#include "Database/DatabaseAdmin.h"
#include "Database/DatabaseOptions.h"
#include "Database/PostgresConnection.h"
#include "Gui/DatabaseAdmin/AdminMessages.h"

#include <wx/busyinfo.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/hyperlink.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

namespace {

// These texts are compared as well as shown, mnemonic included. btnCreate() takes a label that is
// neither of the first two as Save, so a new label needs its own case there.
const char* const kCreate = "C&reate";
const char* const kConnect = "Co&nnect";
const char* const kSave = "&Save";

} // namespace

WindowDialogDatabasePostgres::WindowDialogDatabasePostgres(wxWindow* parent, int index, wxString name,
                                                           wxString database, bool automatic)
    : WindowDialog(parent, "Configure PostgreSQL Database", false, true, false, true, false, false),
      m_index(index), m_auto(automatic)
{
    // Noted before a generated name fills the gap, because only a name given by the caller
    // triggers the probe below.
    const bool named = !name.empty();
    if (!named)
        name = DatabaseAdmin::generatedEntryName(wxDateTime::Now());
    m_timer.SetOwner(this);

    m_txtName = new wxTextCtrl(this, wxID_ANY, name);
    wxStaticBoxSizer* box = new wxStaticBoxSizer(wxVERTICAL, this, "PostgreSQL Server Information");
    wxWindow* inBox = box->GetStaticBox();
    // Without a database name the entry name serves for both.
    m_txtDatabase = new wxTextCtrl(inBox, wxID_ANY, database.empty() ? name : database);
    m_chkExists = new wxCheckBox(inBox, ID_EXISTS, "This database already exists");
    m_hlBrowse = makeBrowseLink(inBox, "Browse Databases");
    m_server.create(inBox);
    wxButton* action = new wxButton(this, ID_ACTION, kCreate);
    action->SetDefault();
    wxButton* cancel = new wxButton(this, wxID_CANCEL, "&Cancel");

    if (index == -1 && named) {
        // A database of that name that is one of ours already: offer to
        // connect it. A failed probe changes nothing.
        wxBusyCursor busy;
        wxString ignored;
        if (PostgresConnection::isVL3Database(m_txtDatabase->GetValue(), DatabaseOptions::defaultPostgresServer(),
                                              DatabaseOptions::defaultPostgresPort(),
                                              DatabaseOptions::defaultPostgresUser(),
                                              DatabaseOptions::defaultPostgresPassword(), ignored)) {
            m_chkExists->SetValue(true);
            setAction(kConnect);
        }
    } else if (index >= 0) {
        // The stored values replace what the arguments put into the fields above.
        const DatabaseAdmin::EntryParams entry = DatabaseAdmin::storedParams(index);
        m_txtName->SetValue(entry.name);
        m_txtDatabase->SetValue(entry.database);
        m_server.set(entry.server, entry.port, entry.user, entry.password);
        m_chkExists->SetValue(true);
        setAction(kSave);
        ConnectionManager* manager = ConnectionManager::inst();
        // While the entry is connected or active, its database and server stay fixed; the entry
        // name can still be edited.
        if (manager->hasConnectionTo(entry.name) || entry.name == manager->getActiveDatabase()) {
            for (wxWindow* w : std::initializer_list<wxWindow*>{m_txtDatabase, m_chkExists, m_hlBrowse})
                w->Enable(false);
            m_server.enable(false);
        }
    }

    wxBoxSizer* databaseRow = new wxBoxSizer(wxHORIZONTAL);
    databaseRow->Add(new wxStaticText(inBox, wxID_ANY, "Database:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    wxBoxSizer* databaseColumn = new wxBoxSizer(wxVERTICAL);
    databaseColumn->Add(m_txtDatabase, 0, wxEXPAND);
    wxBoxSizer* existsRow = new wxBoxSizer(wxHORIZONTAL);
    existsRow->Add(m_chkExists, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
    existsRow->Add(m_hlBrowse, 0, wxALIGN_CENTER_VERTICAL);
    databaseColumn->Add(existsRow, 0, wxTOP, 3);
    databaseRow->Add(databaseColumn, 1, wxEXPAND);
    box->Add(databaseRow, 0, wxEXPAND | wxALL, 5);

    box->Add(m_server.grid(inBox), 0, wxEXPAND | wxALL, 5);

    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(action, 0, wxALL, 3);
    buttons->Add(cancel, 0, wxALL, 3);

    layoutDatabaseForm(this, m_txtName, box, buttons);

    Bind(wxEVT_BUTTON, &WindowDialogDatabasePostgres::btnCreate, this, ID_ACTION);
    Bind(wxEVT_CHECKBOX, &WindowDialogDatabasePostgres::chkExists, this, ID_EXISTS);
    Bind(wxEVT_HYPERLINK, &WindowDialogDatabasePostgres::hlBrowse, this);
    Bind(wxEVT_TIMER, &WindowDialogDatabasePostgres::tmrAddAuto, this);

    if (m_auto) {
        for (wxWindow* w : std::initializer_list<wxWindow*>{m_txtName, m_txtDatabase, action, cancel})
            w->Enable(false);
        m_server.enable(false);
        // Runs once, after the constructor has returned. The delay gives the caller time to enter
        // the modal loop, which btnCreate() ends through EndModal().
        m_timer.StartOnce(500);
    }
}

wxString WindowDialogDatabasePostgres::getName() const
{
    // Read from the text control, so the caller has to ask before the dialog is destroyed.
    return m_txtName->GetValue();
}

wxString WindowDialogDatabasePostgres::actionLabel() const
{
    return FindWindow(ID_ACTION)->GetLabel();
}

void WindowDialogDatabasePostgres::setAction(const wxString& label)
{
    FindWindow(ID_ACTION)->SetLabel(label);
}

void WindowDialogDatabasePostgres::tmrAddAuto(wxTimerEvent&)
{
    // An empty event will do, as btnCreate() does not look at its argument.
    wxCommandEvent event;
    btnCreate(event);
}

void WindowDialogDatabasePostgres::chkExists(wxCommandEvent&)
{
    setAction(m_chkExists->GetValue() ? kConnect : kCreate);
}

void WindowDialogDatabasePostgres::hlBrowse(wxHyperlinkEvent&)
{
    wxString database;
    // Without a pick the form stays as it was.
    if (!m_server.pickDatabase(this, database))
        return;
    m_txtDatabase->SetValue(database);
    m_chkExists->SetValue(true);
    // Setting a checkbox from code sends no event, so the handler is called directly to switch the
    // label to Connect.
    wxCommandEvent event;
    chkExists(event);
}

void WindowDialogDatabasePostgres::btnCreate(wxCommandEvent&)
{
    // The notice stays while the unattended action runs.
    std::unique_ptr<wxBusyInfo> notice;
    if (m_auto)
        notice = std::make_unique<wxBusyInfo>("Setting up initial database...", this);
    // Repaints at once, since the work below blocks the event loop.
    Update();

    DatabaseAdmin::PostgresForm form;
    form.name = m_txtName->GetValue();
    form.database = m_txtDatabase->GetValue();
    form.server = m_server.server->GetValue();
    form.port = m_server.port->GetValue();
    form.user = m_server.user->GetValue();
    form.password = m_server.password->GetValue();

    DatabaseAdmin::FormResult result;
    {
        wxBusyCursor busy;
        // The automatic mode may connect instead of create. The change goes through the label,
        // which the mapping below then reads.
        if (m_auto && DatabaseAdmin::automaticAction(form) == DatabaseAdmin::FormAction::Connect)
            setAction(kConnect);
        const wxString label = actionLabel();
        const DatabaseAdmin::FormAction action = label == kCreate    ? DatabaseAdmin::FormAction::Create
                                                 : label == kConnect ? DatabaseAdmin::FormAction::Connect
                                                                     : DatabaseAdmin::FormAction::Save;
        result = DatabaseAdmin::applyPostgresForm(action, form, m_index);
    }
    // Taken down before the message, which would otherwise share the screen with the notice.
    notice.reset();
    AdminMessages::show(result.message, this);
    // After a failure the dialog stays open so that the input can be corrected. In automatic mode
    // the fields are locked, so it ends with Cancel instead.
    if (result.written)
        EndModal(wxID_OK);
    else if (m_auto)
        EndModal(wxID_CANCEL);
}
