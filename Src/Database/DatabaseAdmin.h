// The decisions of the database list's dialogs, apart from their windows:
// the texts of an entry's row, the refusals of the list's actions, writing an
// entry from the PostgreSQL form (create, connect or save, also unattended),
// the checks of an edited entry, and the listing of a server's databases.
//
// Every message carries its caption, its plain text and its box style (the
// windows make the whole text safe for their message page, as it holds
// names and server texts).
#pragma once

#include "Foundation/Array.h"

#include <wx/datetime.h>
#include <wx/string.h>

#include <atomic>
#include <vector>

namespace DatabaseAdmin {

struct Message
{
    wxString caption;
    wxString text;
    // The box's buttons and icon (wxOK | wxICON_ERROR ...).
    int style = 0;
    bool empty() const { return text.empty(); }
};

// ---- The database list ------------------------------------------------------

// The texts of one entry's row (every cell but the index).
struct EntryRow
{
    wxString flags;     // "Default/Active", "Default", "Active" or empty
    wxString name;
    wxString shownType; // "PostgreSQL", "MySQL", "SQLite" or the raw type
    wxString type;      // the raw type text
    wxString info;      // the connection summary
};
EntryRow entryRow(const wxString& name, int index, const wxString& activeName);

// "PostgreSQL v15.4" for a server from version 10 on (major and minor), the
// three parts for older ones ("PostgreSQL v9.1.5"); v is the server's
// numeric version.
wxString serverVersionLabel(int version);

// The entries to validate, in the validation's order: those with a
// PostgreSQL database on the server exactly "localhost" first, then those
// with one on any other server, each in index order.
std::vector<int> validationOrder();

// The entry cannot be connected: why Set Active refuses it (empty when it
// can).
Message activationRefusal(int index);
// Makes a connectable entry the only default one; false with the refusal
// otherwise (no flag changes then).
bool setDefault(int index, Message& refusal);
// Why the entry may not be forgotten (drop false) or dropped (drop true):
// the active database, or one whose pooled connections are in use; empty
// when it may.
Message removalRefusal(int index, bool drop);
// The Yes/No question that confirms it.
Message removalQuestion(int index, bool drop);
// Forgets the entry (its database stays on the server). When it was the
// default one, entry 0 of the list that is left becomes the default.
void forgetEntry(int index);
// Drops the entry's database on its server and, when that worked, forgets
// the entry as forgetEntry does. The message reports either outcome.
bool dropEntry(int index, Message& result);

// ---- The PostgreSQL form ---------------------------------------------------

enum class FormAction
{
    Create,  // a new database on the server
    Connect, // an existing database
    Save,    // an entry opened for editing
};

// The form's fields as typed; the port is a text.
struct PostgresForm
{
    wxString name, database, server, port, user, password;
};

struct FormResult
{
    // What was tried.
    FormAction action = FormAction::Create;
    bool written = false;
    // The entry written (-1 when nothing was).
    int index = -1;
    Message message;
};

// The number a port field gives: its leading digits (blanks around it
// ignored), 0 when it starts with none or the number is out of range.
int leadingPort(const wxString& text);
// "VL3_" and the time as "2014_07_30_153012".
wxString generatedEntryName(const wxDateTime& when);

// Runs the form's action and, when it succeeds, writes the entry: Create
// refuses a name already configured and creates the database; Connect
// connects and checks that the database is one of this program's current
// schema; Save writes as it is. Connect and Save write over the entry that
// names the same database (ignoring case), Save over the entry edited
// (editIndex) when there is one; otherwise a new entry is appended. An empty
// password field is replaced by the fallback password, for the connection
// and in the entry. Nothing is written when the action fails.
FormResult applyPostgresForm(FormAction action, const PostgresForm& form, int editIndex = -1);
// The unattended form: the name and database on the default server
// settings. Connects the database when it accepts the connection, creates
// it otherwise.
FormResult configureAutomatically(const wxString& name, const wxString& database);
// The form as the unattended mode fills it.
PostgresForm defaultServerForm(const wxString& name, const wxString& database);
// The action the unattended mode takes for the form.
FormAction automaticAction(const PostgresForm& form);

// ---- Editing an entry --------------------------------------------------------

struct EntryParams
{
    wxString name, database, server;
    int port = 0;
    wxString user, password;
};
EntryParams storedParams(int index);

struct EditResult
{
    // The edit ended well (saved, or nothing to save): the dialog closes.
    bool done = false;
    Message message;
};

// Checks the edited fields of entry index against the other entries and the
// server and stores them when they pass; opened holds the values the edit
// started from. An empty password field takes the configured default
// password. Index -1 (parameters asked for a restore) stores and checks
// nothing.
EditResult saveEdit(int index, const EntryParams& opened, const PostgresForm& fields);

// ---- The databases of a server -------------------------------------------------

// Lists the databases of a server as the picker shows them: systems ("VL3",
// "VL2" or "???"), names and descriptions, parallel, in the reverse of the
// server's order; "postgres" and the templates are left out, and so are
// databases that refuse the connection. False with the reason when the
// server cannot be listed. A set stop flag ends the listing at its next
// check point (true, with what was found so far).
bool listServerDatabases(const wxString& server, int port, const wxString& user, const wxString& password,
                         const std::atomic<bool>& stop, Array<wxString>& systems, Array<wxString>& names,
                         Array<wxString>& descriptions, wxString& error);

} // namespace DatabaseAdmin
