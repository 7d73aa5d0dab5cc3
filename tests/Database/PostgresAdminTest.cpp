// Creating databases from the schema script, the schema version, the server
// probes and the maintenance commands.
#include "PgSupport.h"

#include "FreshSettings.h"
#include "PrivateCluster.h"
#include "StoredRowsCheck.h"

#include "Database/DatabaseOptions.h"
#include "Foundation/Options.h"

#include <cstdio>
#include <unistd.h>

#include <wx/filename.h>

using dbtest::LogCapture;

namespace {

// A database name of this test run that is dropped when the guard goes.
class CreatedName
{
public:
    // The process id keeps two test processes on one server apart: base "created" in process 4711
    // becomes vlt_created_4711. Within one process the base alone makes the difference, so each
    // test needs its own.
    explicit CreatedName(const char* base)
        : m_name(wxString::Format("vlt_%s_%d", base, (int)getpid()))
    {
        // Process ids come round again, and a run that was killed never reached its destructor.
        // Dropping first lets the test start with the name unused.
        drop();
    }
    ~CreatedName() { drop(); }
    const wxString& name() const { return m_name; }
    std::string std() const { return m_name.ToStdString(); }

private:
    void drop()
    {
        // The result and the error are ignored, since having nothing to drop is a normal case:
        // before the first creation, or after a test has dropped the database itself. Connections
        // declared after the guard are destroyed before it, which matters because PostgreSQL
        // refuses a plain DROP DATABASE while another session is connected.
        wxString error;
        PostgresConnection::destroyDatabase(m_name, dbtest::server(), dbtest::port(), dbtest::user(), "", error);
    }
    wxString m_name;
};

// Gives the first column of the first row as text. Without a row it gives the error in angle
// brackets, so a failed query shows its reason in the message of the EXPECT that compares the
// value.
wxString first(PostgresConnection& c, const wxString& sql)
{
    wxString error;
    SmartPointer<ResultSet> rs = c.execute(sql, error);
    // The null check must come before next(), and next() must have moved to a row before
    // getString(0) reads it.
    return !rs.isNull() && rs->next() ? rs->getString(0) : "<" + error + ">";
}

} // namespace

TEST(PostgresAdmin, CreateDatabaseGivesTheCurrentSchema)
{
    VLTEST_REQUIRE_PG();
    CreatedName db("created");
    wxString error;
    ASSERT_TRUE(PostgresConnection::createDatabase(db.name(), dbtest::server(), dbtest::port(), dbtest::user(), "",
                                                   error))
        << error;
    EXPECT_TRUE(PostgresConnection::isVL3Database(db.name(), dbtest::server(), dbtest::port(), dbtest::user(), "",
                                                  error));
    PostgresConnection c;
    ASSERT_TRUE(dbtest::connect(c, db.std(), error));
    // SchemaVersionAndUpdate relies on the same number as the current version. A new schema step
    // changes it in both tests.
    EXPECT_EQ(first(c, "SELECT setting_value FROM settings WHERE setting_name='dbversion'"), "300049");
    // With SQL_ASCII the server converts no text between encodings; bytes come back as they were
    // stored.
    EXPECT_EQ(first(c, "SELECT pg_encoding_to_char(encoding) FROM pg_database WHERE datname=current_database()"),
              "SQL_ASCII");
    // Counts the tables that belong to some other role than the one connected here, so "0" means
    // that the connecting role owns the whole public schema's tables.
    EXPECT_EQ(first(c, "SELECT count(*) FROM pg_tables WHERE schemaname='public' AND tableowner <> current_user"), "0");
    // The count is exact, so adding a table to the schema script or removing one means changing it
    // here.
    EXPECT_EQ(first(c, "SELECT count(*) FROM pg_tables WHERE schemaname='public'"), "52");
    EXPECT_FALSE(c.isVL2Database());
    c.disconnect();

    // A name that exists already fails at the CREATE and drops nothing.
    EXPECT_FALSE(
        PostgresConnection::createDatabase(db.name(), dbtest::server(), dbtest::port(), dbtest::user(), "", error));
    // Only the start of the message is compared: it fixes which statement failed and that the name
    // was quoted, and leaves the server's own wording open.
    EXPECT_TRUE(error.StartsWith("Unable to execute query: CREATE DATABASE \"" + db.name() + "\"")) << error;
    EXPECT_TRUE(PostgresConnection::IsDatabaseValid(db.name(), dbtest::server(), dbtest::port(), dbtest::user(), "",
                                                    error));
}

namespace {

// What a command printed, its error output too.
std::string outputOf(const std::string& command)
{
    // popen hands the text to a shell, so the quotes in a command are shell quotes. The exit
    // status is not passed on; callers judge by the text alone, and a psql command that should do
    // its work silently is compared with "".
    std::string out;
    if (FILE* pipe = popen((command + " 2>&1").c_str(), "r")) {
        char buffer[4096];
        size_t n;
        // The buffer is not null-terminated, so exactly the n bytes read are appended; a count of
        // 0 ends the loop.
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

} // namespace

// A server whose template lets every role create in the public schema (as
// every server older than PostgreSQL 15 does): a database the program
// creates there lets no role but its owner create in it, whether a superuser
// or a role that may only create databases creates it, and the log says what
// was taken away.
TEST(PostgresAdmin, ANewDatabaseLetsOnlyItsOwnerCreateWhateverItsTemplateAllows)
{
    VLTEST_REQUIRE_PG();
    // Roles belong to a whole cluster, and a changed template0 shapes later databases copied from
    // it. A cluster of its own keeps both changes away from the server the other tests use.
    vltest::PrivateCluster cluster;
    ASSERT_TRUE(cluster.ready()) << cluster.why();
    // The string ends inside an open single quote; each use adds the connection string and closes
    // it. -X skips the user's psqlrc, -q, -A and -t leave bare rows, so a successful ALTER or
    // GRANT prints nothing and three booleans print as "f|f|t".
    const std::string psql = "psql -X -q -A -t -v ON_ERROR_STOP=1 -d '";
    // template0 normally takes no connections, yet privileges on a schema can only be changed from
    // inside its database. So it is opened, changed by the next command and closed again.
    ASSERT_EQ("", outputOf(psql + cluster.conninfo("postgres") +
                           "' -c 'ALTER DATABASE template0 ALLOW_CONNECTIONS true' -c 'CREATE ROLE creator LOGIN "
                           "CREATEDB' -c 'CREATE ROLE other LOGIN'"));
    ASSERT_EQ("", outputOf(psql + cluster.conninfo("template0") + "' -c 'GRANT CREATE ON SCHEMA public TO PUBLIC'"));
    // CREATE DATABASE fails while another session is connected to its template; once closed,
    // template0 can get no such session.
    ASSERT_EQ("", outputOf(psql + cluster.conninfo("postgres") +
                           "' -c 'ALTER DATABASE template0 ALLOW_CONNECTIONS false'"));
    for (const char* creator : {"postgres", "creator"}) {
        SCOPED_TRACE(creator);
        const std::string name = std::string("made_by_") + creator;
        // Must exist before createDatabase, whose message it catches. A new one in each pass keeps
        // the first creator's log out of the second's check.
        LogCapture log;
        wxString error;
        ASSERT_TRUE(PostgresConnection::createDatabase(wxString::FromUTF8(name), cluster.socket(), cluster.port(),
                                                       creator, "", error))
            << error;
        EXPECT_NE(std::string::npos, log.text().find("The new database " + name +
                                                     " no longer grants CREATE on the schema public to PUBLIC."))
            << log.text();
        const std::string db = cluster.conninfo(name);
        // In order: other may not create in public, other may not read notes, the creator may
        // still create. A superuser passes every privilege check, so for postgres the last answer
        // is t whatever was granted; the pass with creator shows that the owner really keeps the
        // right.
        EXPECT_EQ("f|f|t\n", outputOf(psql + db +
                                      "' -c \"SELECT has_schema_privilege('other', 'public', 'CREATE'), "
                                      "has_table_privilege('other', 'public.notes', 'SELECT'), "
                                      "has_schema_privilege('" + std::string(creator) + "', 'public', 'CREATE')\""));
        // Tries it for real as the role other, beside the catalogue's answer above. The refusal
        // arrives on psql's error output, which outputOf joins to the rest.
        EXPECT_NE(std::string::npos,
                  outputOf(psql + db + " user=other' -c 'CREATE TABLE public.planted (a integer)'")
                      .find("permission denied for schema public"));
        EXPECT_STORED_ROWS_CONSISTENT(db);
    }
}

// The new database's message, money, number and time settings name one
// locale the server has; no statement of the creation fails (each failure
// would also be an error in the server's log).
TEST(PostgresAdmin, ANewDatabaseTakesALocaleTheServerHas)
{
    VLTEST_REQUIRE_PG();
    CreatedName db("locale");
    LogCapture log;
    wxString error;
    ASSERT_TRUE(PostgresConnection::createDatabase(db.name(), dbtest::server(), dbtest::port(), dbtest::user(), "",
                                                   error))
        << error;
    // A true return is not taken as enough: the log is searched for the wording with which a
    // failed statement is reported.
    EXPECT_EQ(log.text().find("Unable to execute query"), std::string::npos) << log.text();
    PostgresConnection c;
    ASSERT_TRUE(dbtest::connect(c, db.std(), error));
    wxString settings;
    for (const char* name : {"lc_messages", "lc_monetary", "lc_numeric", "lc_time"})
        settings += first(c, wxString::Format("SELECT current_setting('%s')", name)) + " ";
    // The other three settings are measured against this one, so the test demands that they agree
    // without fixing which locale it is. If all are C, both sides read "C C C C ".
    const wxString messages = first(c, "SELECT current_setting('lc_messages')");
    EXPECT_EQ(settings, messages + " " + messages + " " + messages + " " + messages + " ");
    // Collations with provider c come from the operating system's locales, so a match in
    // collcollate shows that the server knows the chosen name.
    EXPECT_NE(first(c, "SELECT count(*) FROM pg_collation WHERE collprovider = 'c' AND collcollate = " +
                           PostgresConnection::quoteLiteral(messages)),
              "0")
        << messages;
}

TEST(PostgresAdmin, CreateDatabaseWithoutTheScriptLeavesNothingBehind)
{
    VLTEST_REQUIRE_PG();
    CreatedName db("noscript");
    vltest::TempDir empty;
    // The directory is static state that outlives the test, so it is put back straight after the
    // call. The check in between is an EXPECT, which does not leave the function on failure as an
    // ASSERT would.
    wxString before = Options::getDirectory();
    Options::setDirectory(wxString::FromUTF8(empty.path()));
    wxString error;
    EXPECT_FALSE(
        PostgresConnection::createDatabase(db.name(), dbtest::server(), dbtest::port(), dbtest::user(), "", error));
    Options::setDirectory(before);
    EXPECT_FALSE(error.empty());
    // No half-made database may remain under the name, whatever point the creation had reached
    // when it failed.
    EXPECT_FALSE(PostgresConnection::IsDatabaseValid(db.name(), dbtest::server(), dbtest::port(), dbtest::user(), "",
                                                     error));
}

TEST(PostgresAdmin, DatabaseNamesAreQuotedIdentifiers)
{
    VLTEST_REQUIRE_PG();
    // In process 4711 the name is vlt_odd"name; DROP DATABASE postgres_4711. Inside a quoted
    // identifier the quote must be doubled; otherwise it would end the name early and the rest
    // would be read as SQL. The length stays under the 63 bytes at which PostgreSQL cuts names.
    CreatedName db("odd\"name; DROP DATABASE postgres");
    wxString error;
    ASSERT_TRUE(PostgresConnection::createDatabase(db.name(), dbtest::server(), dbtest::port(), dbtest::user(), "",
                                                   error))
        << error;
    // With false as the last argument the size is a plain number. wxAtol gives 0 for text that
    // does not start with one, so the comparison also rejects an error text. With true it carries
    // a unit such as kB or MB.
    wxString size =
        PostgresConnection::getSize(db.name(), dbtest::server(), dbtest::port(), dbtest::user(), "", error, false);
    EXPECT_GT(wxAtol(size), 0) << error;
    EXPECT_TRUE(PostgresConnection::getSize(db.name(), dbtest::server(), dbtest::port(), dbtest::user(), "", error, true)
                    .Contains("B"));
    EXPECT_TRUE(PostgresConnection::destroyDatabase(db.name(), dbtest::server(), dbtest::port(), dbtest::user(), "",
                                                    error))
        << error;
    EXPECT_TRUE(PostgresConnection::testParams(dbtest::server(), dbtest::port(), dbtest::user(), "", error));
}

TEST(PostgresAdmin, GenerationProbes)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase db(false);
    PostgresConnection c;
    wxString error;
    ASSERT_TRUE(dbtest::connect(c, db.name(), error));
    c.execute("CREATE TABLE holdem_hand_summary (a int); CREATE TABLE lookup_hole_cards (a int);");
    // The tables are added in stages to find where each probe changes its answer: these two are
    // too few for isVL3Database, the next four still too few for isVL2Database, and tourney_game
    // completes the set.
    EXPECT_FALSE(c.isVL3Database());
    c.execute("CREATE TABLE game (a int); CREATE TABLE game_players (a int); CREATE TABLE session (a int);"
              "CREATE TABLE poker_sites (a int);");
    EXPECT_FALSE(c.isVL2Database());
    c.execute("CREATE TABLE tourney_game (a int)");
    EXPECT_TRUE(c.isVL2Database());
    // A connection that was never opened gives an empty version.
    wxString version = PostgresConnection::getVersion(SmartPointer<Connection>(new PostgresConnection()));
    EXPECT_EQ(version, "");
}

TEST(PostgresAdmin, SchemaVersionAndUpdate)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase db;
    SmartPointer<Connection> handle(new PostgresConnection());
    // getVersion takes the smart pointer, the update methods need the concrete class. Both names
    // mean one object, and c is valid only as long as handle holds it.
    PostgresConnection& c = static_cast<PostgresConnection&>(*handle);
    wxString error;
    ASSERT_TRUE(dbtest::connect(c, db.name(), error));
    // Ties the test to a server of major version 15; with another one this line fails.
    EXPECT_TRUE(PostgresConnection::getVersion(handle).StartsWith("15.")) << PostgresConnection::getVersion(handle);
    // The argument is the version to compare with the current one: 300048 lies below 300049 and
    // needs an update, 300049 does not.
    EXPECT_TRUE(c.needsUpdate(300048));
    EXPECT_FALSE(c.needsUpdate(300049));
    EXPECT_TRUE(c.update(error)) << "a current database runs no step";

    // A stored 300048 runs only the last step.
    db.exec("UPDATE settings SET setting_value='300048' WHERE setting_name='dbversion'");
    // The version is read from the table at each call: c had already seen 300049, yet it acts on
    // the 300048 written since.
    EXPECT_TRUE(c.update(error)) << error;
    EXPECT_EQ(db.scalar("SELECT setting_value FROM settings WHERE setting_name='dbversion'"), "300049");

    // A value that is no number runs every step from 300029: on a current
    // database the first of them stops at an index that already exists.
    db.exec("UPDATE settings SET setting_value='abc' WHERE setting_name='dbversion'");
    error.clear();
    EXPECT_FALSE(c.update(error));
    EXPECT_TRUE(error.Contains("thr:idx2-id_player")) << error;
    // A failed step leaves the stored version as it was.
    EXPECT_EQ(db.scalar("SELECT setting_value FROM settings WHERE setting_name='dbversion'"), "abc");

    // An empty value is not treated like 'abc': update stops before any step, just as it does when
    // the row is missing.
    db.exec("UPDATE settings SET setting_value='' WHERE setting_name='dbversion'");
    error.clear();
    EXPECT_FALSE(c.update(error));
    EXPECT_EQ(error, "Unable to determine database's version");
    db.exec("DELETE FROM settings");
    EXPECT_FALSE(c.update(error));
    EXPECT_EQ(error, "Unable to determine database's version");
}

TEST(PostgresAdmin, MaintenanceCommands)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase db;
    PostgresConnection c;
    wxString error;
    // Without a connection size() answers with this word, not with an empty string.
    EXPECT_EQ(c.size(), "error");
    ASSERT_TRUE(dbtest::connect(c, db.name(), error));
    LogCapture log;
    EXPECT_TRUE(c.vacuum(error)) << error;
    EXPECT_TRUE(c.analyze(error)) << error;
    EXPECT_TRUE(c.reindex(error)) << error;
    EXPECT_TRUE(c.cluster(error)) << error;
    EXPECT_TRUE(c.size().Contains("B")) << c.size();
    std::string text = log.text();
    for (const char* line : {"Beginning vacuum.", "Vacuum complete.", "Beginning vacuum of sessions.", "Beginning analyze.",
                             "Analyze complete.", "Beginning reindexing.", "Reindex complete.",
                             "Clustering table: player (", "Clustering table: holdem_hand_summary ("})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    // Clustering goes table by table, as the lines above show. The settings and lookup_ tables are
    // left out, and no single run over everything is started.
    EXPECT_EQ(text.find("Clustering table: settings"), std::string::npos);
    EXPECT_EQ(text.find("Clustering table: lookup_"), std::string::npos);
    EXPECT_EQ(text.find("Beginning cluster of everything."), std::string::npos);
}

// GoogleTest does not allow TEST and TEST_F in one suite, so the test that needs the fixture gets
// a suite name of its own.
class PostgresAdminProbes : public FreshSettings
{
};

TEST_F(PostgresAdminProbes, ConfiguredDatabasesAndTheServer)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase db;
    dbtest::addDatabase("Probe", db.name());
    dbtest::addDatabase("ProbeDown", "nothing", "postgres", 1);
    EXPECT_TRUE(PostgresConnection::IsDatabaseValid("Probe"));
    EXPECT_FALSE(PostgresConnection::IsDatabaseValid("ProbeDown"));
    EXPECT_TRUE(PostgresConnection::IsDatabaseEmpty("Probe"));
    // True is also the answer for a database that cannot be opened. Only IsDatabaseValid tells
    // such a one from a database that is there and holds nothing.
    EXPECT_TRUE(PostgresConnection::IsDatabaseEmpty("ProbeDown"));
    // One row in this table alone is enough to end the emptiness.
    db.exec("INSERT INTO tourney_omaha_hand_histories VALUES (5, 'x')");
    EXPECT_FALSE(PostgresConnection::IsDatabaseEmpty("Probe"));
    EXPECT_TRUE(PostgresConnection::isRunning());

    // The preset text shows that startService leaves the error alone when the server already runs.
    // Its false here does not mean that the server is down, as isRunning has just shown.
    wxString error = "kept";
    bool started = false;
    EXPECT_FALSE(PostgresConnection::startService(error, &started));
    EXPECT_FALSE(started);
    EXPECT_EQ(error, "kept");
    EXPECT_TRUE(PostgresConnection::isInstalled());

    SmartPointer<Connection> c(new PostgresConnection());
    ASSERT_TRUE(dbtest::connect(static_cast<PostgresConnection&>(*c), db.name(), error));
    wxString tool = PostgresConnection::getBinPath(c, "pg_dump");
    EXPECT_TRUE(tool.EndsWith("/pg_dump")) << tool;
    EXPECT_TRUE(wxFileName::FileExists(tool)) << tool;
    // getBinPath also stores the folder it found in the options, so this must be read after the
    // call.
    EXPECT_EQ(Options::getString("Directories", "PostgresBin", "") + "/pg_dump", tool);

    // This overload takes the name of a configured entry, not of a database on the server.
    EXPECT_FALSE(PostgresConnection::destroyDatabase("NotConfigured", error));
    EXPECT_EQ(error, "No configuration found for database: NotConfigured");
}
