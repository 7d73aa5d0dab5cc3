#include "Database/DatabaseAdmin.h"

#include "Database/ConnectionManager.h"
#include "Database/DatabaseOptions.h"
#include "Database/PostgresConnection.h"
#include "Foundation/Log.h"

#include <wx/defs.h>

#include <climits>
#include <exception>

namespace DatabaseAdmin {

namespace {

const char* const kFormError = "PostgreSQL Database Error";
const char* const kFormSuccess = "PostgreSQL Database Success";
const char* const kEditError = "Database Edit Error";
const char* const kEditSuccess = "Database Edit Success";

Message box(const wxString& caption, const wxString& text, int style)
{
    Message message;
    message.caption = caption;
    message.text = text;
    message.style = style;
    return message;
}

wxString password(const wxString& typed)
{
    return typed.empty() ? DatabaseOptions::fallbackPostgresPassword() : typed;
}

// The first entry whose PostgreSQL database is this one, ignoring case; a
// new entry at the end when none is.
int entryOfDatabase(const wxString& database)
{
    const int count = DatabaseOptions::indexMax();
    for (int j = 0; j < count; ++j)
        if (DatabaseOptions::postgresDatabase(j).IsSameAs(database, false))
            return j;
    return count;
}

} // namespace

// ---------------------------------------------------------------------------
// The database list
// ---------------------------------------------------------------------------

EntryRow entryRow(const wxString& name, int index, const wxString& activeName)
{
    EntryRow row;
    const bool isDefault = DatabaseOptions::isDefault(index);
    const bool isActive = name == activeName;
    row.flags = isDefault && isActive ? "Default/Active" : isDefault ? "Default" : isActive ? "Active" : "";
    row.name = name;
    row.type = DatabaseOptions::type(index);
    row.shownType = row.type;
    if (row.type == "mysql") {
        row.info = "Database: " + DatabaseOptions::mysqlDatabase(index) +
                   "; Server: " + DatabaseOptions::mysqlServer(index) +
                   wxString::Format("; Port: %d", DatabaseOptions::mysqlPort(index)) +
                   "; User: " + DatabaseOptions::mysqlUser(index) + ";";
        row.shownType = "MySQL";
    } else if (row.type == "postgres") {
        row.info = "Database: " + DatabaseOptions::postgresDatabase(index) +
                   "; Server: " + DatabaseOptions::postgresServer(index) +
                   wxString::Format("; Port: %d", DatabaseOptions::postgresPort(index)) +
                   "; User: " + DatabaseOptions::postgresUser(index) + ";";
        row.shownType = "PostgreSQL";
    } else if (row.type == "sqlite") {
        row.info = "Database: " + DatabaseOptions::sqliteDatabase(index) + ";";
        row.shownType = "SQLite";
    } else {
        row.info = "Unknown database type.";
    }
    return row;
}

wxString serverVersionLabel(int version)
{
    // From PostgreSQL 10 on the number is major * 10000 + minor.
    if (version >= 100000)
        return wxString::Format("PostgreSQL v%d.%d", version / 10000, version % 10000);
    return wxString::Format("PostgreSQL v%d.%d.%d", version / 10000, (version / 100) % 100, version % 100);
}

std::vector<int> validationOrder()
{
    std::vector<int> order;
    const int count = DatabaseOptions::indexMax();
    for (bool local : {true, false})
        for (int i = 0; i < count; ++i)
            if (!DatabaseOptions::postgresDatabase(i).empty() &&
                (DatabaseOptions::postgresServer(i) == "localhost") == local)
                order.push_back(i);
    return order;
}

Message activationRefusal(int index)
{
    if (PostgresConnection::IsDatabaseValid(DatabaseOptions::name(index)))
        return Message();
    return box("Unable to Change Databases", "You cannot activate an invalid database", wxOK | wxICON_WARNING);
}

bool setDefault(int index, Message& refusal)
{
    if (!PostgresConnection::IsDatabaseValid(DatabaseOptions::name(index))) {
        refusal = box("Unable to Change Databases", "Please select from the valid databases", wxOK | wxICON_WARNING);
        return false;
    }
    DatabaseOptions::makeDefault(index);
    return true;
}

Message removalRefusal(int index, bool drop)
{
    const wxString name = DatabaseOptions::name(index);
    const char* verb = drop ? "delete" : "remove";
    if (name == ConnectionManager::inst()->getActiveDatabase())
        return box("Unable to Delete", wxString::Format("You cannot %s the active database.", verb),
                   wxOK | wxICON_ERROR);
    if (ConnectionManager::inst()->hasConnectionTo(name))
        return box("Unable to Delete", wxString::Format("You cannot %s a database that is in use!", verb),
                   wxOK | wxICON_ERROR);
    return Message();
}

Message removalQuestion(int index, bool drop)
{
    const wxString name = DatabaseOptions::name(index);
    if (drop)
        return box("Confirm Deletion",
                   "This will permanently delete this database.  There is no way to undo this action.\n\nAre you "
                   "sure you want to delete database " +
                       name + "?",
                   wxYES_NO | wxICON_QUESTION);
    return box("Confirm Removal",
               "Removing a database does not delete it.  It only removes it from Vantrel's settings.\n\nAre you "
               "sure you want to remove database " +
                   name + "?",
               wxYES_NO | wxICON_QUESTION);
}

void forgetEntry(int index)
{
    const bool wasDefault = DatabaseOptions::isDefault(index);
    DatabaseOptions::removeDatabase(index);
    if (wasDefault && DatabaseOptions::indexMax() > 0)
        DatabaseOptions::isDefault(0, true);
}

bool dropEntry(int index, Message& result)
{
    wxString error;
    if (!ConnectionManager::inst()->destroyDatabase(DatabaseOptions::name(index), error)) {
        result = box("Unable to Delete Database", error, wxOK | wxICON_ERROR);
        return false;
    }
    forgetEntry(index);
    result = box("Database Deleted", "Database successfully deleted.", wxOK | wxICON_INFORMATION);
    return true;
}

// ---------------------------------------------------------------------------
// The PostgreSQL form
// ---------------------------------------------------------------------------

int leadingPort(const wxString& text)
{
    const wxString trimmed = wxString(text).Trim(true).Trim(false);
    long long value = 0;
    for (wxUniChar c : trimmed) {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + (c - '0');
        if (value > INT_MAX)
            return 0;
    }
    return static_cast<int>(value);
}

wxString generatedEntryName(const wxDateTime& when)
{
    return wxString::Format("VL3_%4d_%02d_%02d_%02d%02d%02d", when.GetYear(), when.GetMonth() + 1, when.GetDay(),
                            when.GetHour(), when.GetMinute(), when.GetSecond());
}

FormResult applyPostgresForm(FormAction action, const PostgresForm& form, int editIndex)
{
    FormResult result;
    result.action = action;
    const wxString& database = form.database;
    const wxString used = password(form.password);
    const int port = leadingPort(form.port);
    wxString error;
    auto fail = [&](const wxString& text) {
        result.message = box(kFormError, text, wxOK | wxICON_ERROR);
        return result;
    };

    int target = -1;
    wxString success;
    if (action == FormAction::Create) {
        // An empty name finds the end of the list, so it is refused here too.
        if (DatabaseOptions::indexFromName(form.name) != -1)
            return fail("A database with this name already exists.");
        if (!PostgresConnection::createDatabase(database, form.server, port, form.user, used, error))
            return fail("Unable to create PostgreSQL database: " + database + "\nReason: " + error);
        target = DatabaseOptions::indexMax();
        success = "PostgreSQL database '" + database + "' successfully created.";
    } else {
        // An entry without a name would end the list there and hide every
        // entry behind it.
        if (form.name.empty())
            return fail("Please enter a name for the database.");
        target = action == FormAction::Save && editIndex >= 0 && editIndex < DatabaseOptions::indexMax()
                     ? editIndex
                     : entryOfDatabase(database);
        success = "PostgreSQL database '" + database + "' successfully saved.";
        if (action == FormAction::Connect) {
            PostgresConnection connection;
            if (!connection.connect(database, form.server, port, form.user, used, error))
                return fail("Unable to connect to PostgreSQL database: " + database + "\nReason: " +
                            error);
            if (!connection.isVL3Database())
                return fail("Database '" + database + "' is not a valid Vantrel database.");
        }
    }
    DatabaseOptions::postgresEntry(target, form.name, database, form.server, port, form.user, used);
    result.written = true;
    result.index = target;
    result.message = box(kFormSuccess, success, wxOK | wxICON_INFORMATION);
    return result;
}

PostgresForm defaultServerForm(const wxString& name, const wxString& database)
{
    PostgresForm form;
    form.name = name;
    form.database = database.empty() ? name : database;
    form.server = DatabaseOptions::defaultPostgresServer();
    form.port = wxString::Format("%d", DatabaseOptions::defaultPostgresPort());
    form.user = DatabaseOptions::defaultPostgresUser();
    form.password = DatabaseOptions::defaultPostgresPassword();
    return form;
}

FormAction automaticAction(const PostgresForm& form)
{
    PostgresConnection probe;
    wxString ignored;
    return probe.connect(form.database, form.server, leadingPort(form.port), form.user, password(form.password),
                         ignored)
               ? FormAction::Connect
               : FormAction::Create;
}

FormResult configureAutomatically(const wxString& name, const wxString& database)
{
    const PostgresForm form = defaultServerForm(name, database);
    return applyPostgresForm(automaticAction(form), form);
}

// ---------------------------------------------------------------------------
// Editing an entry
// ---------------------------------------------------------------------------

EntryParams storedParams(int index)
{
    EntryParams params;
    params.name = DatabaseOptions::name(index);
    params.database = DatabaseOptions::postgresDatabase(index);
    params.server = DatabaseOptions::postgresServer(index);
    params.port = DatabaseOptions::postgresPort(index);
    params.user = DatabaseOptions::postgresUser(index);
    params.password = DatabaseOptions::postgresPassword(index);
    return params;
}

EditResult saveEdit(int index, const EntryParams& opened, const PostgresForm& fields)
{
    EditResult result;
    if (index < 0) {
        result.done = true;
        return result;
    }
    auto fail = [&](const wxString& text) {
        result.message = box(kEditError, text, wxOK | wxICON_ERROR);
        return result;
    };
    const int port = leadingPort(fields.port);
    const bool changed = fields.name != opened.name || fields.database != opened.database ||
                         fields.server != opened.server || port != opened.port || fields.user != opened.user ||
                         fields.password != opened.password;
    const wxString used = fields.password.empty() ? DatabaseOptions::defaultPostgresPassword() : fields.password;
    const int count = DatabaseOptions::indexMax();

    if (fields.name != opened.name) {
        // An entry without a name would end the list there.
        if (fields.name.empty())
            return fail("Please enter a name for the database.");
        for (int i = 0; i < count; ++i)
            if (i != index && DatabaseOptions::name(i).IsSameAs(fields.name, false))
                return fail("A database with this name already exists in this configuration.");
    }
    if (fields.database != opened.database && fields.server == opened.server) {
        for (int i = 0; i < count; ++i)
            if (i != index && DatabaseOptions::postgresDatabase(i).IsSameAs(fields.database, false) &&
                DatabaseOptions::postgresServer(i) == fields.server)
                return fail("A database with this PostgreSQL Database name on this server already exists in this "
                            "configuration.");
        wxString ignored;
        if (!PostgresConnection::isVL3Database(fields.database, fields.server, port, fields.user, used, ignored))
            return fail("A valid database with this name does not exist on this server.");
    }
    if (!changed) {
        result.done = true;
        result.message = box(kEditSuccess, "No changes made.", wxOK | wxICON_INFORMATION);
        return result;
    }
    wxString error;
    if (!PostgresConnection::isVL3Database(fields.database, fields.server, port, fields.user, used, error))
        return fail("Database Test Failed:" + error);
    DatabaseOptions::postgresEntry(index, fields.name, fields.database, fields.server, port, fields.user, used);
    result.done = true;
    result.message = box(kEditSuccess, "Edit Success", wxOK | wxICON_INFORMATION);
    return result;
}

// ---------------------------------------------------------------------------
// The databases of a server
// ---------------------------------------------------------------------------

bool listServerDatabases(const wxString& server, int port, const wxString& user, const wxString& password,
                         const std::atomic<bool>& stop, Array<wxString>& systems, Array<wxString>& names,
                         Array<wxString>& descriptions, wxString& error)
{
    try {
        PostgresConnection catalogue;
        if (!catalogue.connect("postgres", server, port, user, password, error)) {
            // A stop asked for during the first attempt is not held up by a
            // second one.
            if (stop)
                return true;
            if (!catalogue.connect("template1", server, port, user, password, error))
                return false;
        }
        if (stop)
            return true;
        SmartPointer<ResultSet> rows = catalogue.execute("SELECT datname FROM pg_catalog.pg_database;", error);
        if (rows.isNull())
            return false;
        error.clear();
        Array<wxString> found;
        while (rows->next())
            found.append(rows->getString(0));
        catalogue.disconnect();
        if (stop)
            return true;

        Array<wxString> oldNames, oldDescriptions;
        DatabaseOptions::vl2PostgresDatabases(oldNames, oldDescriptions);
        const int count = DatabaseOptions::indexMax();
        for (int i = found.getSize() - 1; i >= 0; --i) {
            if (stop)
                return true;
            const wxString name = found.access(i);
            if (name.StartsWith("template") || name == "postgres")
                continue;
            // A database dropped (or its sessions ended) by someone else while
            // it is looked at is left out; it does not end the listing.
            PostgresConnection connection;
            int generation = 0;
            try {
                wxString ownError;
                if (!connection.connect(name, server, port, user, password, ownError))
                    continue;
                if (stop)
                    return true;
                generation = connection.isVL2Database() ? 2 : connection.isVL3Database() ? 3 : 0;
            } catch (const ConnectionLostException&) {
                continue;
            }
            wxString description;
            if (generation == 2) {
                systems.append("VL2");
                for (int j = 0; j < oldNames.getSize() && j < oldDescriptions.getSize(); ++j)
                    if (oldNames.access(j) == name) {
                        description = oldDescriptions.access(j);
                        break;
                    }
            } else if (generation == 3) {
                systems.append("VL3");
                for (int j = 0; j < count; ++j)
                    if (DatabaseOptions::postgresDatabase(j) == name) {
                        description = DatabaseOptions::name(j);
                        break;
                    }
            } else {
                systems.append("???");
            }
            names.append(name);
            descriptions.append(description);
        }
        return true;
    } catch (const std::exception& e) {
        error = wxString::FromUTF8(e.what());
    } catch (...) {
        error = "Unknown exception occurred.";
    }
    return false;
}

} // namespace DatabaseAdmin
