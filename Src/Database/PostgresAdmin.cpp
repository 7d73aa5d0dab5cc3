// PostgresConnection: creating databases, the schema version, server probes
// and the maintenance commands.
#include "Database/PostgresConnection.h"
#include "Database/PostgresInternal.h"

#include "Database/ConnectionManager.h"
#include "Database/PostgresCluster.h"
#include "Foundation/FileUtil.h"
#include "Foundation/Log.h"
#include "Foundation/NumberUtil.h"
#include "Database/DatabaseOptions.h"
#include "Foundation/Options.h"
#include "Foundation/TextUtil.h"
#include "Foundation/BuildPaths.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/process.h>
#include <wx/txtstrm.h>
#include <wx/utils.h>

#include <cstring>

namespace {

const char* const kSource = "PostgresConnection";

// CREATE DATABASE and DROP DATABASE need a session in some other database, so this looks for one
// that is there whatever the program has created. template1 is the second choice for a server
// whose "postgres" database was removed or refuses the role.
bool connectMaintenance(PostgresConnection& connection, const wxString& server, int port, const wxString& user,
                        const wxString& password, wxString& error)
{
    if (connection.connect("postgres", server, port, user, password, error))
        return true;
    return connection.connect("template1", server, port, user, password, error);
}

// The server refused the statement for want of a right (insufficient_privilege).
const char* const kInsufficientPrivilegeState = "42501";

// The first column of the first row as text; "" without a row.
wxString firstValue(SmartPointer<ResultSet> rs)
{
    // next() has to move onto the first row before getString reads it. A failed statement and a
    // result without rows both give "", so a caller that must tell them apart has to test the
    // result itself, as size() does.
    return !rs.isNull() && rs->next() ? rs->getString(0) : wxString();
}


// The folder of the server's programs: pg_config --bindir, else the Debian
// folder of the server's major version. "" when neither has the programs.
wxString findServerBin(int serverVersion)
{
    // pg_config runs with an argument vector, never through a shell.
    const char* argv[] = {"pg_config", "--bindir", nullptr};
    wxProcess process;
    // The output must be redirected before wxExecute starts the program, or there is no input
    // stream to read the folder from.
    process.Redirect();
    // The synchronous call returns the exit code, so 0 means pg_config was found and ran to a good
    // end. Because it waits, the process object may live on the stack. wxEXEC_NODISABLE keeps the
    // program's windows enabled meanwhile.
    if (wxExecute(argv, wxEXEC_SYNC | wxEXEC_NODISABLE, &process) == 0 && process.GetInputStream()) {
        wxTextInputStream text(*process.GetInputStream());
        wxString folder = text.ReadLine().Strip(wxString::both);
        // pg_config can be installed with the client libraries alone and then name a folder
        // without server programs, so the folder counts only if pg_ctl is in it.
        if (!folder.empty() && wxFileName::DirExists(folder) && wxFileName::FileExists(folder + "/pg_ctl"))
            return folder;
    }
    if (serverVersion > 0) {
        // Server version numbers have two forms. From 100000 on, 150000 / 10000 gives 15 and the
        // folder ".../15/bin". Below that, 90600 / 100 gives 906, which splits into 906 / 100 = 9
        // and 906 % 100 = 6 for ".../9.6/bin".
        int major = serverVersion >= 100000 ? serverVersion / 10000 : serverVersion / 100;
        wxString folder = serverVersion >= 100000
                              ? wxString::Format("/usr/lib/postgresql/%d/bin", major)
                              : wxString::Format("/usr/lib/postgresql/%d.%d/bin", major / 100, major % 100);
        if (wxFileName::DirExists(folder))
            return folder;
    }
    return wxString();
}

} // namespace

// Works as far as it can and reports nothing: errors stay in a local variable, so a refused
// setting does not stop the creation of a database.
void vlpg::setLocaleDefaults(PostgresConnection& connection, const wxString& database)
{
    // English where the server has it, else C.UTF-8, chosen among the
    // operating-system locales the server knows (its libc collations), so
    // that no statement fails and leaves errors in the server's log. With
    // none of them the database keeps the cluster's own settings.
    static const char* const preferred[] = {"English_United States", "en_US.utf8", "en_US.UTF-8", "C.UTF-8",
                                            "C.utf8"};
    wxString error;
    SmartPointer<ResultSet> known =
        connection.execute("SELECT collcollate FROM pg_collation WHERE collprovider = 'c';", error);
    Array<wxString> locales;
    // A null result leaves the list empty, which ends below like a server that knows none of the
    // preferred locales.
    while (!known.isNull() && known->next())
        locales.append(known->getString(0));
    wxString locale;
    // The order of the preferred list decides, not the order of the server's rows: with both
    // "C.utf8" and "en_US.utf8" known, "en_US.utf8" is taken. The comparison is exact, which is
    // why the same locale is listed in two spellings.
    for (const char* candidate : preferred) {
        for (int i = 0; i < locales.getSize() && locale.empty(); ++i)
            if (locales.access(i) == candidate)
                locale = candidate;
        if (!locale.empty())
            break;
    }
    if (locale.empty())
        return;
    // The language of the server's messages is a superuser's setting.
    const bool superuser = firstValue(connection.execute("SHOW is_superuser;", error)) == "on";
    static const char* const settings[] = {"lc_messages", "lc_monetary", "lc_numeric", "lc_time"};
    // An ordinary role gets three of the four settings, since trying lc_messages would only
    // produce a refused statement. The database name goes in as an identifier and the locale as a
    // literal, each with its own quoting.
    for (const char* setting : settings)
        if (superuser || std::strcmp(setting, "lc_messages") != 0)
            connection.execute("ALTER DATABASE " + PostgresConnection::quoteIdentifier(database) + " SET " + setting +
                                   " TO " + PostgresConnection::quoteLiteral(locale) + ";",
                               error);
}

// The schema script in the program's Data folder: under the resources folder
// when the application set one, else where the build placed the Data folder.
wxString vlpg::schemaScriptPath()
{
    // An application that sets the options directory must therefore keep the script at
    // Data/Schemas below it. The path is only put together here; whether the file exists is not
    // tested.
    wxString folder = Options::getDirectory();
    return (folder.empty() ? wxString(VL_DATA_DIR) : folder + "/Data") + "/Schemas/schema.postgres.sql";
}

// ---------------------------------------------------------------------------
// Schema creation and version

bool PostgresConnection::createDatabase(const wxString& database, const wxString& server, int port,
                                        const wxString& user, const wxString& password, wxString& error)
{
    // The work needs two sessions: admin stays in a maintenance database and can drop the new one,
    // while target works inside it. When a later step reports failure, the new database is dropped
    // again, so that a second attempt does not meet a half-built one of the same name.
    try {
        PostgresConnection admin;
        if (!connectMaintenance(admin, server, port, user, password, error))
            return false;
        wxString quoted = quoteIdentifier(database);
        // The SQL_ASCII encoding the program's databases keep goes with the C
        // locale whatever the server's default locale (an ordinary
        // installation's is UTF-8), which is what lets a role that may create
        // databases, and is no superuser, create this one.
        if (admin.execute("CREATE DATABASE " + quoted +
                              " WITH TEMPLATE template0 ENCODING 'SQL_ASCII' LC_COLLATE 'C' LC_CTYPE 'C';",
                          error)
                .isNull()) {
            // The SQLSTATE code is compared because the message text depends on the server's
            // language. The server's own words are logged first, as the next assignment replaces
            // them with the explanation for the user.
            if (admin.lastSqlState() == kInsufficientPrivilegeState) {
                logMessage(kSource, "CREATE DATABASE refused: " + error);
                error = "The role \"" + user + "\" may not create databases on this server: it needs the CREATEDB "
                        "right or superuser rights.";
            }
            return false;
        }
        if (admin.execute("ALTER DATABASE " + quoted + " OWNER TO " + quoteIdentifier(user) + ";", error).isNull()) {
            // This DROP, like those below, is run without the error argument, so the caller still
            // gets the reason of the step that failed.
            admin.execute("DROP DATABASE " + quoted + ";");
            return false;
        }
        // ALTER DATABASE ... SET takes effect for sessions that begin afterwards, so it runs
        // before target connects and the schema script already works under these settings.
        vlpg::setLocaleDefaults(admin, database);

        PostgresConnection target;
        if (!target.connect(database, server, port, user, password, error)) {
            admin.execute("DROP DATABASE " + quoted + ";");
            return false;
        }
        // A template (or an older server) may let every role create in the
        // public schema, where a function planted by another role would
        // catch the program's own calls.
        std::vector<wxString> reset;
        // The rights are reduced before the schema script runs, so no other role can use them to
        // put objects among the program's own while these are being created.
        if (!target.ownerOnlyRights(reset, error)) {
            // PostgreSQL refuses to drop a database that still has a session in it, so target has
            // to disconnect before admin sends the DROP.
            target.disconnect();
            admin.execute("DROP DATABASE " + quoted + ";");
            return false;
        }
        for (const wxString& right : reset)
            logMessage(kSource, "The new database " + database + " no longer grants " + right + ".");
        wxString script = wxReadFile(vlpg::schemaScriptPath());
        wxString owner = user;
        // Inside a quoted SQL identifier a double quote is written twice, so the role a"b becomes
        // a""b. Only this escaping is done here; the surrounding quotes are not added.
        owner.Replace("\"", "\"\"");
        script.Replace("{postgresuser}", owner);
        if (!target.execute(script, error).isNull())
            return true;
        target.disconnect();
        admin.execute("DROP DATABASE " + quoted + ";");
        return false;
    } catch (const std::exception& e) {
        error = wxString::FromUTF8(e.what());
        return false;
    }
}

namespace {

// Each right of the connected database that a new database of PostgreSQL 15
// does not grant: the statement that takes it away and the right in words.
// Catalog names are written out: this runs on databases just loaded too.
const char* const kForeignRights =
    "SELECT r.stmt, r.what FROM (SELECT 'REVOKE ' || a.privilege_type || ' ON DATABASE ' || "
    "pg_catalog.quote_ident(d.datname) || ' FROM ' || g.name AS stmt, a.privilege_type || ' on the database to ' || "
    "g.name AS what FROM pg_catalog.pg_database d CROSS JOIN LATERAL pg_catalog.aclexplode(d.datacl) a CROSS JOIN "
    "LATERAL (SELECT CASE WHEN a.grantee = 0 THEN 'PUBLIC' ELSE "
    "pg_catalog.quote_ident(pg_catalog.pg_get_userbyid(a.grantee)) END AS name) g WHERE d.datname = "
    "pg_catalog.current_database() AND a.grantee <> d.datdba AND NOT (a.grantee = 0 AND a.privilege_type IN "
    "('CONNECT', 'TEMPORARY')) "
    "UNION ALL SELECT 'REVOKE ' || a.privilege_type || ' ON SCHEMA ' || pg_catalog.quote_ident(n.nspname) || ' FROM "
    "' || g.name, a.privilege_type || ' on the schema ' || pg_catalog.quote_ident(n.nspname) || ' to ' || g.name "
    "FROM pg_catalog.pg_namespace n CROSS JOIN LATERAL pg_catalog.aclexplode(n.nspacl) a CROSS JOIN LATERAL (SELECT "
    "CASE WHEN a.grantee = 0 THEN 'PUBLIC' ELSE pg_catalog.quote_ident(pg_catalog.pg_get_userbyid(a.grantee)) END AS "
    "name) g WHERE n.nspname = 'public' AND a.grantee <> n.nspowner AND a.grantee <> (SELECT datdba FROM "
    "pg_catalog.pg_database WHERE datname = pg_catalog.current_database()) AND NOT (a.grantee = 0 AND "
    "a.privilege_type = 'USAGE') "
    "UNION ALL SELECT 'REVOKE ' || a.privilege_type || ' ON ' || CASE WHEN c.relkind = 'S' THEN 'SEQUENCE ' ELSE "
    "'TABLE ' END || o.name || ' FROM ' || g.name, a.privilege_type || ' on the ' || CASE WHEN c.relkind = 'S' THEN "
    "'sequence ' ELSE 'table ' END || o.name || ' to ' || g.name FROM pg_catalog.pg_class c CROSS JOIN LATERAL "
    "pg_catalog.aclexplode(c.relacl) a CROSS JOIN LATERAL (SELECT CASE WHEN a.grantee = 0 THEN 'PUBLIC' ELSE "
    "pg_catalog.quote_ident(pg_catalog.pg_get_userbyid(a.grantee)) END AS name) g CROSS JOIN LATERAL (SELECT "
    "pg_catalog.quote_ident(n.nspname) || '.' || pg_catalog.quote_ident(c.relname) AS name FROM "
    "pg_catalog.pg_namespace n WHERE n.oid = c.relnamespace) o WHERE c.relnamespace = (SELECT oid FROM "
    "pg_catalog.pg_namespace WHERE nspname = 'public') AND a.grantee <> c.relowner "
    "UNION ALL SELECT 'REVOKE ' || a.privilege_type || ' (' || pg_catalog.quote_ident(t.attname) || ') ON TABLE ' || "
    "o.name || ' FROM ' || g.name, a.privilege_type || ' on the column ' || pg_catalog.quote_ident(t.attname) || ' of "
    "' || o.name || ' to ' || g.name FROM pg_catalog.pg_attribute t JOIN pg_catalog.pg_class c ON c.oid = t.attrelid "
    "CROSS JOIN LATERAL pg_catalog.aclexplode(t.attacl) a CROSS JOIN LATERAL (SELECT CASE WHEN a.grantee = 0 THEN "
    "'PUBLIC' ELSE pg_catalog.quote_ident(pg_catalog.pg_get_userbyid(a.grantee)) END AS name) g CROSS JOIN LATERAL "
    "(SELECT pg_catalog.quote_ident(n.nspname) || '.' || pg_catalog.quote_ident(c.relname) AS name FROM "
    "pg_catalog.pg_namespace n WHERE n.oid = c.relnamespace) o WHERE c.relnamespace = (SELECT oid FROM "
    "pg_catalog.pg_namespace WHERE nspname = 'public') AND a.grantee <> c.relowner) r ORDER BY r.what;";

} // namespace

// Takes away the rights that kForeignRights finds, then asks the same query again to see what is
// left. The texts are appended to reset before any REVOKE runs, so they describe rights really
// removed only when the result is true.
bool PostgresConnection::ownerOnlyRights(std::vector<wxString>& reset, wxString& error)
{
    // The query covers the database, the public schema, its tables and sequences, and their
    // columns. An object whose rights were never changed has a null access list, which aclexplode
    // turns into no rows, so it is not reported.
    SmartPointer<ResultSet> rs = execute(kForeignRights, error);
    if (rs.isNull())
        return false;
    wxString statements;
    while (rs->next()) {
        // Column 0 is the statement and column 1 its description. CREATE on the public schema held
        // by everyone gives "REVOKE CREATE ON SCHEMA public FROM PUBLIC" and "CREATE on the schema
        // public to PUBLIC".
        statements += rs->getString(0) + ";";
        reset.push_back(rs->getString(1));
    }
    // With nothing to revoke, the second query is not needed either, and reset is left as it came
    // in.
    if (statements.empty())
        return true;
    if (execute(statements, error).isNull())
        return false;
    // A REVOKE by a role that neither granted the right nor owns the object
    // takes nothing away (a warning only): what is still there is named.
    rs = execute(kForeignRights, error);
    if (rs.isNull())
        return false;
    wxString left;
    while (rs->next())
        left += (left.empty() ? "" : ", ") + rs->getString(1);
    if (left.empty())
        return true;
    // Reached when the REVOKE statements were accepted but rights remain, so the server gave no
    // error and the text has to be made here.
    error = "the database " + m_database + " grants " + left + ", and the role " + m_user +
            " may not take that away (on a server older than PostgreSQL 15 only a superuser may, for the public "
            "schema)";
    return false;
}

// Opens a session of its own for the question. A false result with an error text can mean that the
// connection failed, not that the schema is a different one.
bool PostgresConnection::isVL3Database(const wxString& database, const wxString& server, int port,
                                       const wxString& user, const wxString& password, wxString& error)
{
    PostgresConnection connection;
    if (!connection.connect(database, server, port, user, password, error))
        return false;
    return connection.isVL3Database();
}

bool PostgresConnection::isVL3Database()
{
    wxString error;
    // PostgreSQL keeps a row type of the same name for each table, so counting type names tells
    // whether the tables exist without touching them.
    SmartPointer<ResultSet> rs =
        execute("SELECT count(*) FROM pg_catalog.pg_type WHERE typname in ('holdem_hand_summary', "
                "'holdem_hand_player_statistics', 'lookup_hole_cards');",
                error);
    // The count must be exactly 3, so a database with two of the tables is not recognised. A
    // failed query also gives false, and its error text is dropped.
    return !rs.isNull() && rs->next() && rs->getInt(0) == 3;
}

bool PostgresConnection::isVL2Database()
{
    wxString error;
    // The same test as for version 3, with five table names that must be found together.
    SmartPointer<ResultSet> rs = execute("SELECT count(*) FROM pg_catalog.pg_type WHERE typname in ('game', "
                                         "'game_players', 'session', 'poker_sites', 'tourney_game');",
                                         error);
    return !rs.isNull() && rs->next() && rs->getInt(0) == 5;
}

wxString PostgresConnection::getVersion(SmartPointer<Connection> connection)
{
    if (connection.isNull())
        return wxString();
    wxString error;
    SmartPointer<ResultSet> rs = connection->execute("SELECT version();", error);
    if (rs.isNull() || !rs->next())
        return wxString();
    // The text up to the first comma is kept, which can hold platform words after the number, so
    // the result is for display and not for numeric comparison.
    return wxGetBetween(rs->getString(0), "PostgreSQL ", ",");
}

bool PostgresConnection::needsUpdate(int storedVersion)
{
    // A database with a higher version than the program's own also gives false and is left alone.
    return storedVersion < currentSchemaVersion;
}

// Brings the connected database forward one schema version at a time, starting at the step that
// fits its stored version. It can be called on a current database, where only the commit and the
// column update at the end remain.
bool PostgresConnection::update(wxString& error)
{
    wxString version = firstValue(execute("SELECT setting_value FROM settings WHERE setting_name='dbversion';"));
    if (version.empty()) {
        error = "Unable to determine database's version";
        return false;
    }
    int stored = wxGetAsInt(version, 10, 0);
    using Step = bool (PostgresConnection::*)(wxString&);
    // The position in this table is computed from the version number, so the entries must stay in
    // version order without a gap, and a new step belongs at the end.
    static const Step steps[] = {
        &PostgresConnection::updateFrom300029, &PostgresConnection::updateFrom300030,
        &PostgresConnection::updateFrom300031, &PostgresConnection::updateFrom300032,
        &PostgresConnection::updateFrom300033, &PostgresConnection::updateFrom300034,
        &PostgresConnection::updateFrom300035, &PostgresConnection::updateFrom300036,
        &PostgresConnection::updateFrom300037, &PostgresConnection::updateFrom300038,
        &PostgresConnection::updateFrom300039, &PostgresConnection::updateFrom300040,
        &PostgresConnection::updateFrom300041, &PostgresConnection::updateFrom300042,
        &PostgresConnection::updateFrom300043, &PostgresConnection::updateFrom300044,
        &PostgresConnection::updateFrom300045, &PostgresConnection::updateFrom300046,
        &PostgresConnection::updateFrom300047, &PostgresConnection::updateFrom300048,
    };
    // Step i takes a database of version 300029 + i to the next. The step is
    // taken out of the table before it is called: GCC's bounds check of the
    // table's index inside a member call reads a wrong index and stops the
    // sanitizer build.
    const int count = int(std::size(steps));
    // A stored 300035 starts at index 6, which is updateFrom300035. Anything up to 300029 starts
    // at index 0, which also avoids a negative index. A stored 300049 gives 20, the size of the
    // table, and no step runs.
    for (int index = stored <= 300029 ? 0 : stored - 300029; index < count; ++index) {
        const Step run = steps[index];
        // Each step builds on the result of the one before, so the first failure ends the run, and
        // the commit below is not reached.
        if (!(this->*run)(error))
            return false;
    }
    execute(commit());
    // This runs even when no step was due, and its result is the result of the whole update.
    return updateSchemaColumns(error);
}

// ---------------------------------------------------------------------------
// Server probes

bool PostgresConnection::startService(wxString& error, bool* started)
{
    // Only the program's own cluster is started here; a server the user
    // configured is the user's to run.
    PostgresCluster cluster(wxEmptyString);
    // Here false comes back without an error text, unlike a failed start, which fills error and is
    // logged.
    if (!PostgresCluster::isDefaultServer(&cluster))
        return false;
    if (cluster.isRunning())
        return true;
    if (!cluster.start(error)) {
        logMessage("PostgresConnection (Error)", error);
        return false;
    }
    // The flag is set only when this call did the starting. It is not written when the server was
    // already running or on failure, so the caller has to initialise it to false.
    if (started)
        *started = true;
    return true;
}

bool PostgresConnection::isInstalled()
{
    // No server is connected, so there is no version to derive a folder from; passing 0 limits the
    // lookup to pg_config.
    wxString folder = findServerBin(0);
    if (folder.empty()) {
        wxArrayString versions;
        // wxDIR_DIRS makes the search go down into the version folders. The first pg_ctl found is
        // enough for a yes or no, and with several versions installed the logged folder is just
        // one of them.
        wxDir::GetAllFiles("/usr/lib/postgresql", &versions, "pg_ctl", wxDIR_DIRS | wxDIR_FILES);
        if (!versions.empty())
            folder = wxFileName(versions[0]).GetPath();
    }
    if (folder.empty())
        return false;
    logMessage("Postgres", "Installed: " + folder);
    return true;
}

// Gathers the distinct servers of the configured databases, then tries to log in to each in turn.
// True means that a login succeeded, not merely that something listens on the port; without a
// configured PostgreSQL database the result is false.
bool PostgresConnection::isRunning()
{
    Array<wxString> servers;
    Array<int> ports;
    Array<wxString> users, passwords;
    for (int i = 0; i < DatabaseOptions::indexMax(); ++i) {
        if (DatabaseOptions::type(i) != "postgres")
            continue;
        wxString server = DatabaseOptions::postgresServer(i);
        int port = DatabaseOptions::postgresPort(i);
        bool known = false;
        // Server and port together identify a server. Ten databases on the same host and port lead
        // to one attempt, made with the user and password of the first entry; this saves waiting
        // repeatedly for a server that does not answer.
        for (int j = 0; j < servers.getSize() && !known; ++j)
            known = servers.access(j) == server && ports.access(j) == port;
        if (known)
            continue;
        servers.append(server);
        ports.append(port);
        users.append(DatabaseOptions::postgresUser(i));
        passwords.append(DatabaseOptions::postgresPassword(i));
    }
    for (int j = 0; j < servers.getSize(); ++j) {
        PostgresConnection connection;
        wxString error;
        if (connectMaintenance(connection, servers.access(j), ports.access(j), users.access(j),
                               passwords.access(j), error))
            return true;
    }
    return false;
}

bool PostgresConnection::testParams(const wxString& server, int port, const wxString& user,
                                    const wxString& password, wxString& error)
{
    // Exceptions are turned into an error text, so a caller has just the result and error to look
    // at. Unlike connectMaintenance, this test does not fall back to template1.
    try {
        PostgresConnection connection;
        return connection.connect("postgres", server, port, user, password, error);
    } catch (const std::exception& e) {
        error = wxString::FromUTF8(e.what());
        return false;
    }
}

// The last parameter has no name and is not filled; the caller learns only whether the connection
// was made.
bool PostgresConnection::IsDatabaseValid(const wxString& database, const wxString& server, int port,
                                         const wxString& user, const wxString& password, wxString&)
{
    PostgresConnection connection;
    wxString ownError;
    bool ok = connection.connect(database, server, port, user, password, ownError);
    connection.disconnect();
    return ok;
}

bool PostgresConnection::IsDatabaseValid(const wxString& name)
{
    logMessage(kSource, "Determine validity of database: " + name);
    PostgresConnection connection;
    wxString error;
    bool ok = connection.connect(name, error);
    logMessage(kSource, ok ? "Database valid." : "Database not valid!");
    return ok;
}

bool PostgresConnection::IsDatabaseEmpty(const wxString& name)
{
    PostgresConnection connection;
    wxString error;
    // A database that cannot be opened counts as empty, so a true result alone does not prove that
    // the database was read.
    if (!connection.connect(name, error))
        return true;
    for (const char* prefix : {"holdem", "tourney_holdem", "omaha", "tourney_omaha"}) {
        // max() on an empty table still returns one row, holding NULL, so the value has to be
        // checked and not just the presence of a row. A query that fails, for instance because the
        // table does not exist, counts as no hands for that prefix.
        SmartPointer<ResultSet> rs =
            connection.execute(wxString("SELECT max(id_hand) FROM ") + prefix + "_hand_histories;", error);
        if (!rs.isNull() && rs->next() && rs->getInt(0) > 0)
            return false;
    }
    return true;
}

wxString PostgresConnection::getSize(const wxString& database, const wxString& server, int port,
                                     const wxString& user, const wxString& password, wxString& error, bool pretty)
{
    try {
        PostgresConnection connection;
        if (!connection.connect("postgres", server, port, user, password, error))
            return wxString();
        // The name is passed as a value to a function, hence the literal quoting where DROP
        // DATABASE needs an identifier. The pg_catalog prefixes keep a function of the same name
        // in another schema from being called.
        wxString size = "pg_catalog.pg_database_size(" + quoteLiteral(database) + "::pg_catalog.name)";
        // The pretty form wraps the first call and gives a text with a unit; without it the result
        // is the plain number of bytes, which can be used for arithmetic.
        if (pretty)
            size = "pg_catalog.pg_size_pretty(" + size + ")";
        return firstValue(connection.execute("SELECT " + size + ";", error));
    } catch (const std::exception& e) {
        error = wxString::FromUTF8(e.what());
        return wxString();
    }
}

bool PostgresConnection::destroyDatabase(const wxString& database, const wxString& server, int port,
                                         const wxString& user, const wxString& password, wxString& error)
{
    try {
        PostgresConnection connection;
        if (!connectMaintenance(connection, server, port, user, password, error))
            return false;
        // The server refuses this while any session is still in the database, so the program's own
        // connections to it must be closed beforehand.
        return !connection.execute("DROP DATABASE " + quoteIdentifier(database) + ";", error).isNull();
    } catch (const std::exception& e) {
        error = wxString::FromUTF8(e.what());
        return false;
    }
}

bool PostgresConnection::destroyDatabase(const wxString& name, wxString& error)
{
    Params p;
    // The && guarantees that configured() has filled p before its fields are read, and that
    // nothing is dropped when the name cannot be resolved.
    return configured(name, p, error) && destroyDatabase(p.database, p.server, p.port, p.user, p.password, error);
}

wxString PostgresConnection::getDataPath()
{
    ConnectionManager* manager = ConnectionManager::inst();
    wxString error;
    SmartPointer<Connection> connection = manager->getConnection(manager->getActiveDatabase(), error, false);
    if (connection.isNull())
        return wxString();
    // The server shows this setting only to superusers and roles with the right to read all
    // settings; for others the result is "". The path belongs to the machine the server runs on.
    return firstValue(connection->execute("SHOW data_directory;", error));
}

// A folder found now is stored in the options and then read back, so a later call that finds none
// still uses the last one known. If there has never been one, the bare program name is returned.
wxString PostgresConnection::getBinPath(SmartPointer<Connection> connection, const wxString& program)
{
    wxString folder = findServerBin(connection.isNull() ? 0 : connection->version());
    if (!folder.empty())
        Options::setString("Directories", "PostgresBin", folder);
    folder = Options::getString("Directories", "PostgresBin", wxString());
    if (!folder.empty() && !folder.EndsWith("/"))
        folder += "/";
    return folder + program;
}

// ---------------------------------------------------------------------------
// Maintenance

wxString PostgresConnection::size()
{
    SmartPointer<ResultSet> rs = execute("SELECT pg_catalog.pg_size_pretty(pg_catalog.pg_database_size(" +
                                         quoteLiteral(m_database) + "::pg_catalog.name));");
    // A failed query gives the word "error" here, where the static getSize gives "" and fills its
    // error argument.
    if (rs.isNull())
        return "error";
    return firstValue(rs);
}

bool PostgresConnection::vacuum(wxString& error)
{
    logMessage(kSource, "Beginning vacuum.");
    // VACUUM cannot run inside a transaction block, so no transaction may be open on this
    // connection. The completion message is logged whatever the outcome; only the return value
    // tells success.
    bool ok = !execute("VACUUM;", error).isNull();
    logMessage(kSource, "Vacuum complete.");
    return ok;
}

bool PostgresConnection::analyze(wxString& error)
{
    logMessage(kSource, "Beginning vacuum of sessions.");
    // Only the session summary table is vacuumed, while the ANALYZE that follows covers the whole
    // database. If the vacuum fails, the statistics are not refreshed.
    bool ok = !execute("VACUUM holdem_table_session_summary;", error).isNull();
    logMessage(kSource, "Vacuum complete.");
    if (!ok)
        return false;
    logMessage(kSource, "Beginning analyze.");
    ok = !execute("ANALYZE;", error).isNull();
    logMessage(kSource, "Analyze complete.");
    return ok;
}

bool PostgresConnection::reindex(wxString& error)
{
    logMessage(kSource, "Beginning reindexing.");
    // PostgreSQL accepts only the currently connected database in this command, which is why the
    // name is m_database and not a parameter.
    bool ok = !execute("REINDEX DATABASE " + quoteIdentifier(m_database), error).isNull();
    logMessage(kSource, "Reindex complete.");
    return ok;
}

// Rewrites the tables one by one in the order of their clustering index, or all at once when no
// table list could be made, and refreshes the statistics afterwards.
bool PostgresConnection::cluster(wxString& error)
{
    Array<wxString> tables;
    wxString listError;
    SmartPointer<ResultSet> rs =
        execute("SELECT typname, typrelid FROM pg_catalog.pg_type WHERE typnamespace=2200 AND typrelid > 0;",
                listError);
    if (!rs.isNull())
        while (rs->next()) {
            wxString name = rs->getString(0);
            // Tables ending in "_cache", those starting with "lookup_" and the settings table are
            // left out of the clustering.
            if (!name.EndsWith("_cache") && !name.StartsWith("lookup_") && name != "settings")
                tables.append(name);
        }
    bool ok = true;
    if (tables.getSize() > 0) {
        for (int j = 0; j < tables.getSize(); ++j) {
            // The percentage counts the tables already done, in whole numbers: four tables log 0,
            // 25, 50 and 75.
            logMessage(kSource, "Clustering table: " + tables.access(j) +
                                    wxString::Format(" (%d complete)", j * 100 / tables.getSize()));
            // CLUSTER without an index name fails for a table that has never been clustered on
            // one. The result is not checked, so such a table does not stop the others, and ok
            // stays true on this path.
            execute("CLUSTER " + quoteIdentifier(tables.access(j)) + ";");
        }
    } else {
        logMessage(kSource, "Beginning cluster of everything.");
        // Without a table name the server reclusters the tables that have a clustering index
        // recorded. This is the one place where ok can become false.
        ok = !execute("CLUSTER;", error).isNull();
        logMessage(kSource, "Cluster complete.");
    }
    logMessage(kSource, "Beginning analyze.");
    // Clustering changes the physical row order, which the planner's statistics describe, so they
    // are collected anew. A failure here does not change the result.
    execute("ANALYZE;");
    logMessage(kSource, "Analyze complete.");
    return ok;
}
