// The decisions of the database list's dialogs without their windows: row
// texts, the order of validation, forgetting and dropping entries, the
// PostgreSQL form, the checks of an edited entry and the listing of a
// server's databases, on the test cluster.
#include "PgSupport.h"

#include "FreshSettings.h"

#include "Database/DatabaseAdmin.h"
#include "Database/DatabaseOptions.h"
#include "Foundation/Options.h"

#include <unistd.h>

#include <atomic>
#include <set>
#include <thread>
#include <string>
#include <vector>

using namespace DatabaseAdmin;

namespace {

// A database name of this run that is dropped when the guard goes.
class CreatedName
{
public:
    // The process id in the name keeps parallel runs apart. Dropping at the start removes what an
    // aborted run with the same id may have left.
    explicit CreatedName(const std::string& base) : m_name(wxString::Format("vlt_%s_%d", base, (int)getpid()))
    {
        drop();
    }
    ~CreatedName() { drop(); }
    const wxString& name() const { return m_name; }

private:
    // PostgreSQL cannot drop the database a session is connected to, so the command runs from a
    // scratch database. Idle pool connections are closed first and FORCE ends the sessions that
    // remain. IF EXISTS covers a name whose database was not created or is already dropped.
    void drop()
    {
        ConnectionManager::inst()->clearConnections(true);
        vltest::PgTestDatabase admin(false);
        admin.exec("DROP DATABASE IF EXISTS \"" + m_name.utf8_string() + "\" WITH (FORCE)");
    }
    wxString m_name;
};

// Fills in the test cluster's address and leaves the password empty, so tests that care about the
// password set it themselves.
PostgresForm testForm(const wxString& name, const wxString& database)
{
    PostgresForm form;
    form.name = name;
    form.database = database;
    form.server = dbtest::server();
    form.port = wxString::Format("%d", dbtest::port());
    form.user = dbtest::user();
    return form;
}

// Writes the entry straight into the settings at the given index. Nothing is connected or checked,
// so the database may be one that does not exist.
void entry(int index, const wxString& name, const wxString& database, const wxString& server = dbtest::server())
{
    DatabaseOptions::postgresEntry(index, name, database, server, dbtest::port(), dbtest::user(), "");
}

// Returns the names in index order, so one comparison shows both which entries are left and where
// they moved.
std::vector<std::string> names()
{
    std::vector<std::string> out;
    for (int i = 0; i < DatabaseOptions::indexMax(); ++i)
        out.push_back(DatabaseOptions::name(i).utf8_string());
    return out;
}

// Returns the first entry that carries the flag, or -1 when none does, so a lost default shows up
// as a wrong index.
int defaultEntry()
{
    for (int i = 0; i < DatabaseOptions::indexMax(); ++i)
        if (DatabaseOptions::isDefault(i))
            return i;
    return -1;
}

// Reads the whole settings file as text. Comparing it before and after a refused action shows that
// nothing at all was written, not just that one entry is intact.
std::string settingsFile()
{
    return vltest::readFile(Options::getDefaultConfigFile().utf8_string());
}

class DatabaseAdminTest : public FreshSettings
{
protected:
    // Runs after the test's own handles are gone, so the connections it opened are idle and can be
    // closed before the next test counts what is in use.
    void TearDown() override { ConnectionManager::shutdown(); }
};

} // namespace

TEST_F(DatabaseAdminTest, RowTextsForEachTypeAndFlag)
{
    // The active name is compared with case, so "entry" does not mark "Entry" as active. The type
    // is too: "Postgres" is not the known "postgres", so it is shown as it stands with no details.
    struct Case
    {
        const char* type;
        bool isDefault;
        const char* active;
        const char* flags;
        const char* shownType;
        const char* info;
    } cases[] = {
        {"postgres", true, "Entry", "Default/Active", "PostgreSQL",
         "Database: db one; Server: host.example; Port: 5433; User: me;"},
        {"postgres", false, "Entry", "Active", "PostgreSQL",
         "Database: db one; Server: host.example; Port: 5433; User: me;"},
        {"mysql", true, "entry", "Default", "MySQL", "Database: my; Server: myhost; Port: 3306; User: myuser;"},
        {"sqlite", false, "", "", "SQLite", "Database: /tmp/x.db;"},
        {"Postgres", false, "", "", "Postgres", "Unknown database type."},
    };
    for (const Case& c : cases) {
        // The fields of all three types are filled in for every case, so the info text shows that
        // the row picks those of its own type. The keys count from 1 while indexes count from 0:
        // DB1 is entry 0.
        Options::setStrings("Database", {{"DB1.Name", "Entry"},
                                         {"DB1.Type", c.type},
                                         {"DB1.Default", c.isDefault ? "Y" : ""},
                                         {"DB1.Postgres.Database", "db one"},
                                         {"DB1.Postgres.Server", "host.example"},
                                         {"DB1.Postgres.Port", "5433"},
                                         {"DB1.Postgres.User", "me"},
                                         {"DB1.MySQL.Database", "my"},
                                         {"DB1.MySQL.Server", "myhost"},
                                         {"DB1.MySQL.Port", "3306"},
                                         {"DB1.MySQL.User", "myuser"},
                                         {"DB1.SQLite.Database", "/tmp/x.db"}});
        const EntryRow row = entryRow("Entry", 0, c.active);
        EXPECT_EQ(row.flags, c.flags) << c.type;
        EXPECT_EQ(row.shownType, c.shownType) << c.type;
        EXPECT_EQ(row.type, c.type);
        EXPECT_EQ(row.info, c.info) << c.type;
        EXPECT_EQ(row.name, "Entry");
    }
}

TEST_F(DatabaseAdminTest, NumbersOfTheFormAndTheVersionLabel)
{
    // Blanks before the number and text after it are ignored. A text without leading digits, a
    // negative number and one too large for an int all give 0.
    struct Port
    {
        const char* text;
        int port;
    } ports[] = {{"5432", 5432}, {"5432abc", 5432}, {" 5433 ", 5433}, {"abc", 0}, {"", 0}, {"-5432", 0},
                 {"99999999999", 0}};
    for (const Port& p : ports)
        EXPECT_EQ(leadingPort(p.text), p.port) << p.text;

    // From version 10 on, the number is major * 10000 + minor: 150004 is 15 and 4. Below that it
    // has three parts: 90105 is 9, 1 and 5. The number 0 takes the three-part form.
    struct Version
    {
        int number;
        const char* label;
    } versions[] = {{150004, "PostgreSQL v15.4"}, {100000, "PostgreSQL v10.0"}, {90105, "PostgreSQL v9.1.5"},
                    {0, "PostgreSQL v0.0.0"}};
    for (const Version& v : versions)
        EXPECT_EQ(serverVersionLabel(v.number), v.label) << v.number;

    EXPECT_EQ(generatedEntryName(wxDateTime(30, wxDateTime::Jul, 2014, 15, 30, 12)), "VL3_2014_07_30_153012");
    // One-digit fields are padded with zeros, 5:04:03 becoming 050403, so the generated names have
    // a fixed length and sort by time.
    EXPECT_EQ(generatedEntryName(wxDateTime(1, wxDateTime::Jan, 2021, 5, 4, 3)), "VL3_2021_01_01_050403");
}

TEST_F(DatabaseAdminTest, ValidationTakesLocalhostEntriesFirstAndSkipsThoseWithoutADatabase)
{
    entry(0, "Remote", "r", "db.example");
    entry(1, "Local one", "l1", "localhost");
    entry(2, "No database", "", "localhost");
    entry(3, "Upper case", "u", "LOCALHOST");
    entry(4, "Address", "a", "127.0.0.1");
    entry(5, "Local two", "l2", "localhost");
    EXPECT_EQ(validationOrder(), (std::vector<int>{1, 5, 0, 3, 4}));
}

TEST_F(DatabaseAdminTest, ForgettingTheDefaultEntryMakesEntryZeroTheDefault)
{
    // Later entries move down one place when an entry goes. Removing A while C is the default
    // leaves C at index 1, still the default. Removing the default itself gives the flag to
    // whatever is then at index 0, which is B when A was removed.
    struct Case
    {
        int removed;
        int defaultBefore;
        std::vector<std::string> left;
        int defaultAfter;
    } cases[] = {
        {1, 1, {"A", "C"}, 0},
        {0, 0, {"B", "C"}, 0},
        {0, 2, {"B", "C"}, 1}, // the flag moves with its entry
        {2, 0, {"A", "B"}, 0},
    };
    for (const Case& c : cases) {
        // Blanks the names left by the previous case before the three entries are written again,
        // so no case depends on the one before.
        for (int i = 0; i < 5; ++i)
            DatabaseOptions::name(i, "");
        entry(0, "A", "a");
        entry(1, "B", "b");
        entry(2, "C", "c");
        DatabaseOptions::makeDefault(c.defaultBefore);
        forgetEntry(c.removed);
        EXPECT_EQ(names(), c.left) << c.removed;
        EXPECT_EQ(defaultEntry(), c.defaultAfter) << c.removed;
    }
}

TEST_F(DatabaseAdminTest, RefusalsOfRemoveAndDeleteAndTheirQuestions)
{
    VLTEST_REQUIRE_PG();
    // Two real databases, because one entry has to be active and another in use. The third entry
    // names a database that does not exist.
    vltest::PgTestDatabase a, b;
    dbtest::addDatabase("Active <1>", a.name());
    dbtest::addDatabase("In use & busy", b.name());
    dbtest::addDatabase("Idle", "nowhere");
    ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase("Active <1>", false));
    wxString error;
    // Holding this handle is what puts entry 1 in use. It has to stay alive through the checks
    // below.
    SmartPointer<Connection> held = ConnectionManager::inst()->getConnection("In use & busy", error, false);
    ASSERT_FALSE(held.isNull());

    struct Case
    {
        int index;
        bool drop;
        const char* message;
    } cases[] = {
        {0, false, "You cannot remove the active database."},
        {0, true, "You cannot delete the active database."},
        {1, false, "You cannot remove a database that is in use!"},
        {1, true, "You cannot delete a database that is in use!"},
        {2, false, ""},
        {2, true, ""},
    };
    // An empty message means that the action is allowed; the caption and style are therefore
    // looked at for refusals only.
    for (const Case& c : cases) {
        const Message m = removalRefusal(c.index, c.drop);
        EXPECT_EQ(m.text, c.message) << c.index << c.drop;
        if (!m.empty()) {
            EXPECT_EQ(m.caption, "Unable to Delete");
            EXPECT_EQ(m.style, wxOK | wxICON_ERROR);
        }
    }
    // Builds the question without asking whether the removal is allowed: entry 1 is still in use
    // here. A caller has to ask removalRefusal() first. The "&" of the name appears in the text
    // unchanged.
    const Message question = removalQuestion(1, false);
    EXPECT_EQ(question.caption, "Confirm Removal");
    EXPECT_EQ(question.text, "Removing a database does not delete it.  It only removes it from Vantrel's "
                             "settings.\n\nAre you sure you want to remove database In use & busy?");
    EXPECT_EQ(question.style, wxYES_NO | wxICON_QUESTION);
    EXPECT_EQ(removalQuestion(2, true).text, "This will permanently delete this database.  There is no way to undo "
                                             "this action.\n\nAre you sure you want to delete database Idle?");

    // Set Active and Set Default refuse an entry that cannot be connected,
    // and change no flag.
    EXPECT_TRUE(activationRefusal(1).empty());
    EXPECT_EQ(activationRefusal(2).text, "You cannot activate an invalid database");
    // The default is set to entry 1 first, so the check after the refused call can tell an
    // untouched flag from one that moved to entry 0 or 2.
    DatabaseOptions::makeDefault(1);
    Message refusal;
    EXPECT_FALSE(setDefault(2, refusal));
    EXPECT_EQ(refusal.text, "Please select from the valid databases");
    EXPECT_EQ(refusal.caption, "Unable to Change Databases");
    EXPECT_EQ(defaultEntry(), 1);
    EXPECT_TRUE(setDefault(0, refusal));
    EXPECT_EQ(defaultEntry(), 0);
}

TEST_F(DatabaseAdminTest, DropRemovesTheDatabaseAndAFailedDropKeepsTheEntry)
{
    VLTEST_REQUIRE_PG();
    CreatedName doomed("doomed");
    vltest::PgTestDatabase admin(false);
    // The database is created on the server directly, so dropEntry() has something real to drop
    // that is known to the settings by its entry alone.
    admin.exec("CREATE DATABASE \"" + doomed.name().utf8_string() + "\"");
    entry(0, "Keep", "keep");
    entry(1, "Doomed", doomed.name());
    DatabaseOptions::makeDefault(1);

    Message result;
    ASSERT_TRUE(dropEntry(1, result)) << result.text;
    EXPECT_EQ(result.caption, "Database Deleted");
    EXPECT_EQ(result.text, "Database successfully deleted.");
    // Asks the server's own catalog, since the success message alone would not show that the
    // database is gone.
    EXPECT_EQ(admin.scalar("SELECT count(*) FROM pg_database WHERE datname='" + doomed.name().utf8_string() + "'"),
              "0");
    EXPECT_EQ(names(), (std::vector<std::string>{"Keep"}));
    // The dropped entry was the default, so the flag passed to entry 0, as when an entry is merely
    // forgotten.
    EXPECT_EQ(defaultEntry(), 0);

    // A database that is not there: the server's reason, the entry stays.
    entry(1, "Gone", "vlt_never_created");
    EXPECT_FALSE(dropEntry(1, result));
    EXPECT_EQ(result.caption, "Unable to Delete Database");
    EXPECT_NE(result.text.Find("vlt_never_created"), wxNOT_FOUND) << result.text;
    // The entry is forgotten after the server has dropped the database and not before, so a failed
    // drop leaves the list as it was and the user can try again.
    EXPECT_EQ(names(), (std::vector<std::string>{"Keep", "Gone"}));
}

TEST_F(DatabaseAdminTest, CreateWritesANewEntryAndRefusesATakenName)
{
    VLTEST_REQUIRE_PG();
    // Declared ahead of the form calls, so the database made by the form is dropped even when an
    // assertion ends the test early.
    CreatedName created("form_create");
    entry(0, "Taken", "taken");
    // The form below has no password. This value is what ends up stored in the entry.
    Options::setString("Database", "Fallback.Postgres.Password", "set-by-the-installation");

    // The quotes, the ampersand, the angle brackets and the accented letter have to come back from
    // the settings unchanged.
    const wxString fresh = wxString::FromUTF8("Fresh \"one\" & <\xc3\xa9>");
    PostgresForm form = testForm(fresh, created.name());
    form.port += "abc"; // leading digits are the port
    FormResult result = applyPostgresForm(FormAction::Create, form);
    ASSERT_TRUE(result.written) << result.message.text;
    EXPECT_EQ(result.index, 1);
    EXPECT_EQ(result.message.caption, "PostgreSQL Database Success");
    EXPECT_EQ(result.message.text, "PostgreSQL database '" + created.name() + "' successfully created.");
    EXPECT_EQ(DatabaseOptions::name(1), fresh);
    EXPECT_EQ(DatabaseOptions::type(1), "postgres");
    EXPECT_EQ(DatabaseOptions::postgresPort(1), dbtest::port());
    EXPECT_EQ(DatabaseOptions::postgresPassword(1), "set-by-the-installation") << "an empty password stores the fallback";
    {
        // Opens a separate connection to the new database and reads its settings table, which
        // shows that the schema was set up and not just an empty database created.
        PostgresConnection c;
        wxString error;
        ASSERT_TRUE(dbtest::connect(c, created.name().utf8_string(), error)) << error;
        SmartPointer<ResultSet> rs =
            c.execute("SELECT setting_value FROM settings WHERE setting_name='dbversion';", error);
        ASSERT_TRUE(!rs.isNull() && rs->next()) << error;
        EXPECT_EQ(rs->getString(0), "300049");
    }

    // A name already configured, and an empty one, are refused before the
    // server is asked; nothing is written.
    const std::string before = settingsFile();
    // An empty name gets the same text as a taken one. The database name used here is never
    // created, and the settings file must stay as it was.
    for (const wxString& name : {wxString("Taken"), fresh, wxString()}) {
        result = applyPostgresForm(FormAction::Create, testForm(name, "vlt_not_made"));
        EXPECT_FALSE(result.written);
        EXPECT_EQ(result.message.text, "A database with this name already exists.") << name;
        EXPECT_EQ(result.message.caption, "PostgreSQL Database Error");
    }
    EXPECT_EQ(settingsFile(), before);

    // A server that refuses: its reason.
    PostgresForm unreachable = testForm("Elsewhere", "vlt_nowhere");
    // libpq takes a host that begins with a slash as a directory of Unix sockets. No server
    // listens in this one, so the attempt fails quickly and without the network.
    unreachable.server = wxString::FromUTF8(vltest::homeDir() + "/no-server-here");
    result = applyPostgresForm(FormAction::Create, unreachable);
    EXPECT_FALSE(result.written);
    EXPECT_TRUE(result.message.text.StartsWith("Unable to create PostgreSQL database: vlt_nowhere\nReason: "))
        << result.message.text;
    EXPECT_EQ(settingsFile(), before);
}

TEST_F(DatabaseAdminTest, ConnectUpdatesTheEntryOfThatDatabaseAndRefusesOneThatIsNotOurs)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase ours;
    vltest::PgTestDatabase foreign(false);
    entry(0, "First", "first");
    // The stored database name is in upper case, so it matches the form's name only when case is
    // ignored. After the update the entry holds the spelling of the form.
    entry(1, "Old name", wxString::FromUTF8(ours.name()).Upper());
    entry(2, "Last", "last");

    PostgresForm form = testForm("New name", ours.name());
    form.password = "typed";
    FormResult result = applyPostgresForm(FormAction::Connect, form);
    ASSERT_TRUE(result.written) << result.message.text;
    EXPECT_EQ(result.index, 1) << "the entry naming the database (ignoring case) is updated in place";
    EXPECT_EQ(names(), (std::vector<std::string>{"First", "New name", "Last"}));
    EXPECT_EQ(DatabaseOptions::postgresDatabase(1), wxString::FromUTF8(ours.name()));
    // A password typed into the form replaces the stored one; the fallback is for an empty field.
    EXPECT_EQ(DatabaseOptions::postgresPassword(1), "typed");
    EXPECT_EQ(result.message.text, "PostgreSQL database '" + wxString::FromUTF8(ours.name()) + "' successfully saved.");

    // Taken after the successful update, so it is the state that the three refusals below have to
    // leave alone.
    const std::string before = settingsFile();
    // The login to this database works, but it lacks the application's tables. The refusal thus
    // comes from looking into the database and differs from the connection error of the next case.
    result = applyPostgresForm(FormAction::Connect, testForm("Foreign", foreign.name()));
    EXPECT_FALSE(result.written);
    EXPECT_EQ(result.message.text, "Database '" + wxString::FromUTF8(foreign.name()) + "' is not a valid Vantrel database.");
    result = applyPostgresForm(FormAction::Connect, testForm("Missing", "vlt_missing_db"));
    EXPECT_FALSE(result.written);
    EXPECT_TRUE(result.message.text.StartsWith("Unable to connect to PostgreSQL database: vlt_missing_db\nReason: "))
        << result.message.text;
    // An entry without a name would end the list and hide the entries behind it.
    result = applyPostgresForm(FormAction::Connect, testForm("", ours.name()));
    EXPECT_FALSE(result.written);
    EXPECT_EQ(result.message.text, "Please enter a name for the database.");
    EXPECT_EQ(settingsFile(), before);
}

TEST_F(DatabaseAdminTest, TheUnattendedFormConnectsAnExistingDatabaseAndCreatesAMissingOne)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase existing;
    CreatedName missing("auto_missing");
    // The unattended form is given an entry name and a database name only. Server, port, user and
    // password come from these defaults.
    DatabaseOptions::defaultPostgresServer(dbtest::server());
    DatabaseOptions::defaultPostgresPort(dbtest::port());
    DatabaseOptions::defaultPostgresUser(dbtest::user());
    DatabaseOptions::defaultPostgresPassword("");
    {
        vltest::PgTestDatabase probe;
        wxString error;
        PostgresConnection c;
        ASSERT_TRUE(dbtest::connect(c, existing.name(), error));
        // Leaves a marker table in the existing database. If the unattended form created the
        // database anew, the table would be gone and the later count would fail.
        c.execute("CREATE TABLE kept_here (x integer);", error);
    }

    FormResult result = configureAutomatically("Existing", wxString::FromUTF8(existing.name()));
    ASSERT_TRUE(result.written) << result.message.text;
    EXPECT_TRUE(result.message.text.EndsWith("successfully saved.")) << "connected, not created";
    {
        PostgresConnection c;
        wxString error;
        ASSERT_TRUE(dbtest::connect(c, existing.name(), error));
        EXPECT_FALSE(c.execute("SELECT count(*) FROM kept_here;", error).isNull()) << error;
    }

    // The database cannot be connected because it does not exist, so the form goes on to create
    // it. The ending of the message tells which of the two ways was taken.
    result = configureAutomatically("Missing", missing.name());
    ASSERT_TRUE(result.written) << result.message.text;
    EXPECT_TRUE(result.message.text.EndsWith("successfully created."));
    EXPECT_EQ(names(), (std::vector<std::string>{"Existing", "Missing"}));

    // With this server neither connecting nor creating can work, and the list must not gain an
    // entry for it.
    DatabaseOptions::defaultPostgresServer(wxString::FromUTF8(vltest::homeDir() + "/no-server-here"));
    result = configureAutomatically("Nowhere", "vlt_nowhere");
    EXPECT_FALSE(result.written);
    EXPECT_EQ(names(), (std::vector<std::string>{"Existing", "Missing"}));
}

TEST_F(DatabaseAdminTest, SavingAnEditedEntry)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase main, other;
    const wxString server = dbtest::server();
    const wxString port = wxString::Format("%d", dbtest::port());
    // The value an emptied password field is replaced with. It differs from the stored "secret",
    // so the table can tell the two apart.
    DatabaseOptions::defaultPostgresPassword("the-default");

    struct Case
    {
        const char* what;
        PostgresForm fields; // as typed; empty texts are filled below
        bool done;
        const char* message;
        const char* storedName;
        const char* storedPassword;
    };
    // Builds the form as a user would leave it. The port stays a text, so a case can pass one that
    // is not a number, and the user is the cluster's throughout.
    auto fields = [&](const char* name, const std::string& database, const wxString& serverText,
                      const wxString& portText, const char* password) {
        PostgresForm f;
        f.name = name;
        f.database = wxString::FromUTF8(database);
        f.server = serverText;
        f.port = portText;
        f.user = dbtest::user();
        f.password = password;
        return f;
    };
    // Names clash ignoring case, so "OTHER" is refused for "Other", but "main" may replace "Main"
    // as an entry does not clash with itself. With only the database changed, the answer is a
    // specific refusal; with the server text changed too, it is the connection test that fails. An
    // unchanged form succeeds but says that nothing was changed.
    const Case cases[] = {
        {"nothing changed", fields("Main", main.name(), server, port, "secret"), true, "No changes made.", "Main",
         "secret"},
        {"only the case of the name", fields("main", main.name(), server, port, "secret"), true, "Edit Success",
         "main", "secret"},
        {"a name another entry has", fields("OTHER", main.name(), server, port, "secret"), false,
         "A database with this name already exists in this configuration.", "Main", "secret"},
        {"no name", fields("", main.name(), server, port, "secret"), false, "Please enter a name for the database.",
         "Main", "secret"},
        {"another entry's database on this server", fields("Main", other.name(), server, port, "secret"), false,
         "A database with this PostgreSQL Database name on this server already exists in this configuration.",
         "Main", "secret"},
        {"a database that is not there", fields("Main", "vlt_absent", server, port, "secret"), false,
         "A valid database with this name does not exist on this server.", "Main", "secret"},
        {"database and server together skip the clash test",
         fields("Main", "vlt_absent", server + "/", port, "secret"), false, "Database Test Failed:", "Main", "secret"},
        {"an emptied password takes the default", fields("Main", main.name(), server, port, ""), true,
         "Edit Success", "Main", "the-default"},
        {"a port that is no number", fields("Main", main.name(), server, "port", "secret"), false,
         "Database Test Failed:", "Main", "secret"},
    };
    // Each case starts from the same two entries, because a successful save changes the stored
    // name or password that the next case expects.
    for (const Case& c : cases) {
        for (int i = 0; i < 4; ++i)
            DatabaseOptions::name(i, "");
        DatabaseOptions::postgresEntry(0, "Other", wxString::FromUTF8(other.name()), server, dbtest::port(),
                                       dbtest::user(), "");
        DatabaseOptions::postgresEntry(1, "Main", wxString::FromUTF8(main.name()), server, dbtest::port(),
                                       dbtest::user(), "secret");
        // Plays the part of the values read when the dialog opened. saveEdit() receives them
        // beside the typed fields, which is how it can tell what was edited.
        const EntryParams opened = storedParams(1);
        const EditResult result = saveEdit(1, opened, c.fields);
        EXPECT_EQ(result.done, c.done) << c.what;
        // Compares the beginning only, since a failed connection test adds the server's reason
        // behind the fixed text.
        EXPECT_TRUE(result.message.text.StartsWith(c.message)) << c.what << ": " << result.message.text;
        EXPECT_EQ(result.message.caption, c.done ? "Database Edit Success" : "Database Edit Error") << c.what;
        // Checked for refusals too: a refused edit must leave the old name and password in place,
        // and entry 0 must not be touched in any case.
        EXPECT_EQ(DatabaseOptions::name(1), c.storedName) << c.what;
        EXPECT_EQ(DatabaseOptions::postgresPassword(1), c.storedPassword) << c.what;
        EXPECT_EQ(DatabaseOptions::name(0), "Other") << c.what;
    }

    // Parameters asked for a restore: nothing is checked or stored.
    const EditResult asked = saveEdit(-1, EntryParams(), fields("X", "y", "z", "0", ""));
    EXPECT_TRUE(asked.done);
    EXPECT_TRUE(asked.message.empty());
}

TEST_F(DatabaseAdminTest, AServerListsItsDatabasesByGeneration)
{
    VLTEST_REQUIRE_PG();
    // One database with the application's current tables and two without them. The second of those
    // then gets the tables of the earlier layout, by which it is listed as VL2.
    vltest::PgTestDatabase current, foreign(false), previous(false);
    previous.exec("CREATE TABLE game (x int); CREATE TABLE game_players (x int); CREATE TABLE session (x int); "
                  "CREATE TABLE poker_sites (x int); CREATE TABLE tourney_game (x int);");
    // Two entries name the same database. It must still be listed with a single description, the
    // name of the earlier entry.
    dbtest::addDatabase("First name", current.name());
    dbtest::addDatabase("Second name", current.name());

    std::atomic<bool> stop{false};
    Array<wxString> systems, names, descriptions;
    // Filled beforehand to show that a successful listing clears the text.
    wxString error = "left over";
    ASSERT_TRUE(listServerDatabases(dbtest::server(), dbtest::port(), dbtest::user(), "", stop, systems, names,
                                    descriptions, error))
        << error;
    EXPECT_EQ(error, "");
    // The three arrays run in parallel: index i describes one database in all of them, so their
    // sizes have to agree before the loop reads them together.
    ASSERT_EQ(systems.getSize(), names.getSize());
    ASSERT_EQ(descriptions.getSize(), names.getSize());
    std::set<std::string> seen;
    // The cluster may hold databases of other tests, so unknown names are accepted as long as they
    // are not templates or the postgres database.
    for (int i = 0; i < names.getSize(); ++i) {
        const std::string name = names.access(i).utf8_string();
        seen.insert(name);
        // Searching backwards from position 0 can match at the very start only, so this is a test
        // for the prefix.
        EXPECT_NE(name.rfind("template", 0), 0u) << name;
        EXPECT_NE(name, "postgres");
        if (name == current.name()) {
            EXPECT_EQ(systems.access(i), "VL3");
            EXPECT_EQ(descriptions.access(i), "First name") << "the first configured name";
        } else if (name == foreign.name()) {
            EXPECT_EQ(systems.access(i), "???");
            EXPECT_EQ(descriptions.access(i), "");
        } else if (name == previous.name()) {
            EXPECT_EQ(systems.access(i), "VL2");
        }
    }
    // The branches above check nothing for a database that is absent from the list. This makes
    // sure that the three were really met.
    for (const std::string& name : {current.name(), foreign.name(), previous.name()})
        EXPECT_EQ(seen.count(name), 1u) << name;

    // A stop request ends the listing early.
    Array<wxString> s2, n2, d2;
    stop = true;
    // Stopping is not an error: the call returns true with an empty list, so a caller has to look
    // at its own flag to know that the list is incomplete.
    EXPECT_TRUE(listServerDatabases(dbtest::server(), dbtest::port(), dbtest::user(), "", stop, s2, n2, d2, error));
    EXPECT_EQ(n2.getSize(), 0);

    // No server: the reason names the last database tried.
    stop = false;
    EXPECT_FALSE(listServerDatabases(wxString::FromUTF8(vltest::homeDir() + "/no-server-here"), dbtest::port(),
                                     dbtest::user(), "", stop, s2, n2, d2, error));
    // The listing needs some database to log in to before it can ask for the others, and template1
    // is the last one it tries.
    EXPECT_TRUE(error.StartsWith("Unable to login to database (template1). Reason: ")) << error;
}

// Another user may drop a database, or end its sessions, while the picker
// looks at it: that database is left out and the listing goes on.
TEST_F(DatabaseAdminTest, ADatabaseLostWhileListedDoesNotEndTheListing)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase current, victim(false), killer(false);
    std::atomic<bool> done{false};
    // Ends the victim's sessions over and over, with no pause, to hit the short moment in which
    // the listing is connected to it. It works through its own database, since a session in the
    // victim would be ended as well.
    std::thread ender([&] {
        while (!done)
            killer.scalar("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE datname = '" +
                          victim.name() + "'");
    });
    std::atomic<bool> stop{false};
    int failures = 0;
    wxString lastError;
    // Whether a session is ended at the critical moment is a matter of timing, so the listing is
    // repeated to make a hit likely.
    for (int round = 0; round < 30; ++round) {
        Array<wxString> systems, names, descriptions;
        wxString error;
        if (!listServerDatabases(dbtest::server(), dbtest::port(), dbtest::user(), "", stop, systems, names,
                                 descriptions, error)) {
            // Failures are counted and not asserted here. A fatal assertion would return while the
            // thread is still running, and destroying a joinable std::thread terminates the
            // program.
            ++failures;
            lastError = error;
            continue;
        }
        bool seen = false;
        // Only the undisturbed database must be present. The victim may or may not be listed,
        // depending on when its session was ended.
        for (int i = 0; i < names.getSize(); ++i)
            seen = seen || names.access(i).utf8_string() == current.name();
        EXPECT_TRUE(seen) << "round " << round;
    }
    // The flag is set before join(), because the thread's loop has no other way to end.
    done = true;
    ender.join();
    EXPECT_EQ(failures, 0) << lastError;
}
