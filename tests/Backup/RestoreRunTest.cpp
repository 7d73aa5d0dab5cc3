// The restore run against the test cluster with its real createdb, psql and
// pg_dump: a database of imported fixture hands with notes of every type
// and named filters of every section restored onto a fresh cluster, a
// database restored over an existing one, the loads that fail while the existing database must stay
// as it was, and archives whose names try to reach outside the folders the
// restore may write.
#include "PgSupport.h"
#include "StarsAndTiltHands.h"
#include "TablesText.h"

#include "FreshSettings.h"
#include "NetTestServer.h"
#include "StoredRowsCheck.h"
#include "ImportedStarsHands.h"
#include "ManualImportRun.h"
#include "PastTheDumpCheck.h"
#include "PrivateCluster.h"
#include "RecordingRestoreHost.h"

#include "Backup/Aggregation.h"
#include "Backup/BackupArchive.h"
#include "Backup/BackupRun.h"
#include "Backup/BackupToc.h"
#include "Backup/DumpScan.h"
#include "Backup/RestoreLeftovers.h"
#include "Backup/RestoreRun.h"
#include "Database/ConnectionManager.h"
#include "Database/DatabaseOptions.h"
#include "Database/PostgresConnection.h"
#include "Foundation/Options.h"
#include "Foundation/Platform.h"
#include "Import/ImportManual.h"
#include "Notes/Notes.h"

#include <wx/filename.h>
#include <wx/regex.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace backuptest;

namespace {

using RecordingHost = vltest::RecordingRestoreHost;

std::string uniqueName(const char* stem)
{
    static int counter = 0;
    return std::string(stem) + "_" + std::to_string(getpid()) + "_" + std::to_string(++counter);
}

// An archive made of the entries given (name, bytes) and a table of
// contents listing the databases and files.
struct ArchiveLayout
{
    double version = 1.04;
    std::vector<BackupToc::Database> databases;
    std::vector<std::string> files;
    std::vector<std::pair<std::string, std::string>> entries;
};

void writeArchive(const std::string& path, const ArchiveLayout& layout)
{
    std::string toc = BackupToc::openingLine("15.0").utf8_string();
    if (layout.version != 1.04) {
        const size_t at = toc.find("1.04");
        char text[16];
        snprintf(text, sizeof text, "%.2f", layout.version);
        toc.replace(at, 4, text);
    }
    for (const BackupToc::Database& db : layout.databases)
        toc += BackupToc::databaseElement(db).utf8_string();
    for (const std::string& file : layout.files)
        toc += BackupToc::fileElement(wxString::FromUTF8(file)).utf8_string();
    toc += BackupToc::closingTag().utf8_string();
    BackupArchive::Writer writer;
    wxString error;
    ASSERT_TRUE(writer.open(wxString::FromUTF8(path), error)) << error;
    ASSERT_TRUE(writer.addBytes(toc, "TOC.xml", error)) << error;
    for (const auto& [name, bytes] : layout.entries)
        ASSERT_TRUE(writer.addBytes(bytes, wxString::FromUTF8(name), error)) << error;
    ASSERT_TRUE(writer.close(error)) << error;
}

BackupToc::Database element(const std::string& fileName, const std::string& localName, const std::string& name)
{
    BackupToc::Database db;
    db.fileName = wxString::FromUTF8(fileName);
    db.localName = wxString::FromUTF8(localName);
    db.name = wxString::FromUTF8(name);
    db.user = dbtest::user();
    db.server = dbtest::server();
    db.port = dbtest::port();
    return db;
}

// A plain dump of a database of the test cluster, as the backup makes it.
std::string dumpOf(const std::string& database, const vltest::TempDir& dir)
{
    const std::string file = dir.file(database + ".sql");
    Backup::ToolOutcome outcome =
        Backup::runTool(Backup::dumpRun(PostgresConnection::getBinPath(SmartPointer<Connection>(), "pg_dump"),
                                        wxString::FromUTF8(file), dbtest::server(), dbtest::port(), dbtest::user(), "",
                                        wxString::FromUTF8(database)));
    EXPECT_EQ(Backup::kToolSuccess, outcome.result) << outcome.errorText;
    return vltest::readFile(file);
}

bool databaseExists(const std::string& name)
{
    vltest::PgTestDatabase probe(false);
    return probe.scalar("SELECT count(*) FROM pg_database WHERE datname='" + name + "'") == "1";
}

bool roleExists(const std::string& name)
{
    vltest::PgTestDatabase probe(false);
    return probe.scalar("SELECT count(*) FROM pg_roles WHERE rolname='" + name + "'") == "1";
}

// The temporary databases of this process's restores still there (tests
// of other processes run beside it).
std::string leftoverDatabases()
{
    vltest::PgTestDatabase probe(false);
    return probe.scalar("SELECT coalesce(string_agg(datname, ','), '') FROM pg_database WHERE datname LIKE "
                        "'vl\\_restore\\_" +
                        std::to_string(getpid()) + "\\_%'");
}

// A configured database "Existing" with a row of its own.
std::unique_ptr<vltest::PgTestDatabase> existingDatabase()
{
    auto existing = std::make_unique<vltest::PgTestDatabase>();
    existing->exec("INSERT INTO settings VALUES ('kept-by-the-existing-database', 'yes')");
    existing->closeSession();
    dbtest::addDatabase("Existing", existing->name());
    return existing;
}

class RestoreRunTest : public FreshSettings
{
protected:
    void SetUp() override
    {
        VLTEST_REQUIRE_PG();
        FreshSettings::SetUp();
        setenv("TMPDIR", m_tmp.path().c_str(), 1);
        DatabaseOptions::defaultPostgresServer(dbtest::server());
        DatabaseOptions::defaultPostgresPort(dbtest::port());
        DatabaseOptions::defaultPostgresUser(dbtest::user());
        DatabaseOptions::defaultPostgresPassword("");
    }
    void TearDown() override { unsetenv("TMPDIR"); }

    Backup::RestoreChoices choices(const std::string& archive)
    {
        return vltest::restoreEverything(archive, m_cfg.path());
    }

    vltest::TempDir m_tmp;
    vltest::TempDir m_cfg;
    vltest::TempDir m_out;
};

// Notes of the nine types on the first target of each kind.
void addEveryNote(vltest::PgTestDatabase& db)
{
    struct Kind
    {
        const char* type;
        const char* select;
    };
    const Kind kinds[] = {
        {"P", "SELECT min(id_player) FROM player WHERE id_player > 0 AND player_name <> ''"},
        {"HH", "SELECT min(id_hand) FROM holdem_hand_summary"},
        {"THH", "SELECT min(id_hand) FROM tourney_holdem_hand_summary"},
        {"OH", "SELECT min(id_hand) FROM omaha_hand_summary"},
        {"TOH", "SELECT min(id_hand) FROM tourney_omaha_hand_summary"},
        {"THS", "SELECT min(id_tourney) FROM tourney_holdem_summary"},
        {"TOS", "SELECT min(id_tourney) FROM tourney_omaha_summary"},
        {"HS", "SELECT min(id_session) FROM holdem_table_session_summary"},
        {"OS", "SELECT min(id_session) FROM omaha_table_session_summary"},
    };
    wxString why;
    SmartPointer<Connection> c = ConnectionManager::inst()->getConnection(vltest::ImportedStarsHands::name(), why, true);
    ASSERT_FALSE(c.isNull()) << why;
    wxDateTime date(4, wxDateTime::May, 2013, 21, 7, 33);
    for (const Kind& kind : kinds) {
        const std::string id = db.scalar(kind.select);
        ASSERT_FALSE(id.empty()) << kind.type;
        wxString error;
        ASSERT_TRUE(Notes::inst()->addNote(c, wxString::FromUTF8(id), kind.type, date,
                                           wxString("a <b> & \"c\"\nnote on ") + kind.type, error))
            << kind.type << ": " << error;
        date += wxTimeSpan::Hours(1);
    }
}

// The notes of a database, given by its libpq connection string.
std::string notesText(const std::string& conninfo)
{
    return commandOutput("psql -X -q -A -t -d '" + conninfo +
                         "' -c \"SELECT id_x, enum_type, date_note, notes FROM notes ORDER BY 1, 2, 3, 4\"");
}

// The tables whose rows a note flags, with their key columns.
const char* const kNoted[][2] = {{"player", "id_player"},
                                 {"holdem_hand_summary", "id_hand"},
                                 {"omaha_hand_summary", "id_hand"},
                                 {"tourney_holdem_hand_summary", "id_hand"},
                                 {"tourney_omaha_hand_summary", "id_hand"},
                                 {"holdem_table_session_summary", "id_session"},
                                 {"omaha_table_session_summary", "id_session"},
                                 {"tourney_holdem_summary", "id_tourney"},
                                 {"tourney_omaha_summary", "id_tourney"}};

// The flagged rows of each of those tables.
std::string flaggedText(const std::string& conninfo)
{
    std::string sql;
    for (const auto& noted : kNoted)
        sql += std::string(sql.empty() ? "" : " || ") + "'" + noted[0] + ":' || coalesce((SELECT string_agg(" +
               noted[1] + "::text, ',' ORDER BY " + noted[1] + ") FROM " + noted[0] + " WHERE flg_note), '') || ' '";
    return commandOutput("psql -X -q -A -t -d '" + conninfo + "' -c \"SELECT " + sql + "\"");
}

} // namespace

// A server's version text, as version() gives it after "PostgreSQL ".
TEST(RestoreVersion, AVersionTextGivesItsLeadingMajorAndMinor)
{
    const struct
    {
        const char* text;
        int major, minor;
    } cases[] = {
        {"15.18 (Debian 15.18-0+deb12u1) on x86_64-pc-linux-gnu", 15, 18},
        {"8.3.7 on i686-apple-darwin", 8, 3},
        {"10.5", 10, 5},
        {"16devel", 0, 0},
        {"", 0, 0},
    };
    for (const auto& c : cases) {
        int major = -1, minor = -1;
        Backup::versionNumbers(wxString::FromUTF8(c.text), major, minor);
        EXPECT_EQ(c.major, major) << c.text;
        EXPECT_EQ(c.minor, minor) << c.text;
    }
}

TEST_F(RestoreRunTest, ARestoredDatabaseEqualsItsSourceTableByTableAndMergesAddNothing)
{
    VLTEST_REQUIRE_FIXTURES();
    std::string why;
    vltest::PgTestDatabase* source = starsAndTiltHands(why);
    ASSERT_TRUE(source) << why;
    vltest::ImportedStarsHands::clearNotes();
    addEveryNote(*source);
    // Notes and filters holding what the aggregated files' markup is made of.
    const std::string player = source->scalar("SELECT min(id_player) FROM player WHERE id_player > 0 AND "
                                              "player_name <> ''");
    const std::string longText(20000, 'w');
    source->exec("INSERT INTO notes (id_note, id_x, enum_type, date_note, notes) VALUES "
                 "(9001, " + player + ", 'P', '2013-05-05 10:00:00', 'ends </NOTE> \"quoted\" & <b> \U0001F600'),"
                 "(9002, " + player + ", 'P', '2013-05-05 11:00:00', E'[TAB] and\\ta tab'),"
                 "(9003, " + player + ", 'P', '2013-05-05 12:00:00', '" + longText + "')");
    source->exec("DELETE FROM settings WHERE setting_name LIKE 'filters-%';"
                 "INSERT INTO settings VALUES ('filters-holdem-cash:A&B', E'x\\ty <3> [z] [TAB]'),"
                 "('filters-holdem-cash:Zed \U0001F600', '" + longText + "'),"
                 "('filters-holdem-tourney:VPIP > 30', 'vpip'), ('filters-omaha-cash:\"q\"', ''),"
                 "('filters-omaha-tourney:O''Br', 'o'), ('filters-list:holdem-cash', E'Zed \U0001F600\\tA&B\\t'),"
                 "('filters-list:holdem-tourney', E'VPIP > 30\\t'), ('filters-list:omaha-cash', E'\"q\"\\t'),"
                 "('filters-list:omaha-tourney', E'O''Br\\t');");

    // The two aggregated files as the backup writes them.
    Backup::DatabaseChoice chosen;
    chosen.name = vltest::ImportedStarsHands::name();
    chosen.database = wxString::FromUTF8(source->name());
    Aggregation::Progress quiet;
    const std::string notesFile = m_out.file("vlnotes.xml"), filtersFile = m_out.file("vlfilters.xml");
    ASSERT_TRUE(Aggregation::exportNotes({chosen}, wxString::FromUTF8(notesFile), quiet));
    ASSERT_TRUE(Aggregation::exportFilters({chosen}, wxString::FromUTF8(filtersFile), quiet));

    // This machine's settings, with secrets the archive does not carry (the
    // backup writes its copy without passwords).
    const std::string machineCfg = "[Database]\nDefault.Postgres.Password=\nDB1.Name=Kept\n"
                                   "DB1.Postgres.Password=db-secret\n[Import]\nEmail:Pop:Server=pop.here\n"
                                   "Email:Pop:Password=pop-secret\n";
    vltest::writeFile(m_cfg.file("Vantrel.cfg"), machineCfg);

    // Restored on a fresh cluster: the machine's default server is that one.
    // Its superuser is not the source's owner, whom the dump names and who
    // has no role there.
    vltest::PrivateCluster cluster;
    ASSERT_TRUE(cluster.ready()) << cluster.why();
    DatabaseOptions::defaultPostgresServer(cluster.socket());
    DatabaseOptions::defaultPostgresPort(cluster.port());
    DatabaseOptions::defaultPostgresUser(cluster.user());

    const std::string target = uniqueName("vltest_restored");
    const std::string restored = cluster.conninfo(target);
    ArchiveLayout layout;
    layout.databases = {element("Databases/DB0.backup", "Restored", target)};
    layout.files = {"Optional/Vantrel.cfg", "Aggregated/vlnotes.xml", "Aggregated/vlfilters.xml"};
    layout.entries = {{"Databases/DB0.backup", dumpOf(source->name(), m_out)},
                      {"Optional/Vantrel.cfg", Backup::withoutPasswords(machineCfg)},
                      {"Aggregated/vlnotes.xml", vltest::readFile(notesFile)},
                      {"Aggregated/vlfilters.xml", vltest::readFile(filtersFile)}};
    const std::string archive = m_out.file("round trip.zip");
    writeArchive(archive, layout);

    RecordingHost host;
    Backup::Restore run(host, choices(archive));
    ASSERT_TRUE(run.checkDiskSpace());
    EXPECT_TRUE(run.restore()) << host.log;
    EXPECT_TRUE(host.finished);
    EXPECT_EQ(wxNOT_FOUND, host.log.Lower().Find("error")) << host.log;
    // A second merge adds nothing: the notes and filters are there already.
    EXPECT_NE(wxNOT_FOUND, host.log.Find(".done. (0 notes merged of 12)")) << host.log;
    EXPECT_NE(wxNOT_FOUND, host.log.Find(".done. (0 filters added, 5 filters updated)")) << host.log;
    EXPECT_EQ("Restore Confirm: Restore will overwrite files without prompts.\n\nAre you sure you want to continue?|",
              host.questions);

    const std::string before = tablesText(source->name());
    EXPECT_GT(before.size(), 10000u);
    EXPECT_TRUE(before == tablesTextAt(restored));
    // Every table and sequence belongs to the user the restore connected as.
    auto ownersOf = [&](const std::string& conninfo) {
        return commandOutput("psql -X -q -A -t -d '" + conninfo +
                             "' -c \"SELECT string_agg(DISTINCT pg_get_userbyid(c.relowner), ','), count(*) FROM "
                             "pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = 'public' "
                             "AND c.relkind IN ('r', 'S')\"");
    };
    const std::string sourceOwners = ownersOf(vltest::pgConninfo(source->name()));
    EXPECT_EQ(dbtest::user().utf8_string() + "|", sourceOwners.substr(0, sourceOwners.find('|') + 1));
    EXPECT_GT(std::stoi(sourceOwners.substr(sourceOwners.find('|') + 1)), 10);
    EXPECT_EQ(cluster.user().utf8_string() + sourceOwners.substr(sourceOwners.find('|')), ownersOf(restored));
    const int entry = DatabaseOptions::indexFromName("Restored");
    ASSERT_GE(entry, 0);
    EXPECT_EQ(wxString::FromUTF8(target), DatabaseOptions::postgresDatabase(entry));
    EXPECT_EQ(cluster.socket(), DatabaseOptions::postgresServer(entry));
    EXPECT_EQ("0\n", commandOutput("psql -X -q -A -t -d '" + cluster.conninfo("postgres") +
                                "' -c \"SELECT count(*) FROM pg_database WHERE datname LIKE "
                                "'vl\\_restore\\_%'\""));
    // The restored settings file kept the secrets of this machine.
    const std::string cfg = vltest::readFile(m_cfg.file("Vantrel.cfg"));
    EXPECT_NE(std::string::npos, cfg.find("DB1.Postgres.Password=db-secret\n")) << cfg;
    EXPECT_NE(std::string::npos, cfg.find("Pop\\:Password=pop-secret\n")) << cfg;

    // Merged into a database without notes, the dates are the stored ones
    // whatever the local zone.
    const std::string expected = notesText(vltest::pgConninfo(source->name()));
    for (const char* zone : {"UTC", "Europe/Berlin"}) {
        setenv("TZ", zone, 1);
        tzset();
        std::string clear = "DELETE FROM notes;";
        for (const auto& noted : kNoted)
            clear += std::string(" UPDATE ") + noted[0] + " SET flg_note = false;";
        commandOutput("psql -X -q -d '" + restored + "' -c '" + clear + "'");
        wxString log;
        Aggregation::Progress p;
        p.report = [&](const wxString& text) { log += text; };
        EXPECT_TRUE(Aggregation::mergeNotes("Restored", wxString::FromUTF8(notesFile), p));
        EXPECT_NE(wxNOT_FOUND, log.Find(".done. (12 notes merged of 12)")) << zone << log;
        EXPECT_EQ(expected, notesText(restored)) << zone;
        // Each noted row is flagged again, and only those.
        EXPECT_EQ(flaggedText(vltest::pgConninfo(source->name())), flaggedText(restored)) << zone;
    }
    // The filters merged into a database without them: the same rows, each
    // section's list in its order.
    const std::string filters = "SELECT string_agg(setting_name || '=' || setting_value, '|' ORDER BY setting_name) "
                                "FROM settings WHERE setting_name LIKE 'filters-%'";
    auto filtersOf = [&](const std::string& conninfo) {
        return commandOutput("psql -X -q -A -t -d '" + conninfo + "' -c \"" + filters + "\"");
    };
    commandOutput("psql -X -q -d '" + restored + "' -c \"DELETE FROM settings WHERE setting_name LIKE 'filters-%'\"");
    EXPECT_TRUE(Aggregation::mergeFilters("Restored", wxString::FromUTF8(filtersFile), quiet));
    EXPECT_EQ(filtersOf(vltest::pgConninfo(source->name())), filtersOf(restored));
    EXPECT_STORED_ROWS_CONSISTENT(restored);
    unsetenv("TZ");
    tzset();
    ConnectionManager::inst()->clearConnections(true);
}

TEST_F(RestoreRunTest, AServerThatWantsAPasswordIsAskedForItAndNothingIsRestoredWithoutIt)
{
    vltest::PrivateCluster::Options withPassword;
    withPassword.password = "pw-of-the-server";
    vltest::PrivateCluster cluster(withPassword);
    ASSERT_TRUE(cluster.ready()) << cluster.why();

    // The decision: no password stored and the server wants one.
    const struct
    {
        const char* what;
        wxString server;
        int port;
        wxString user, password;
        bool wanted;
    } decisions[] = {
        {"none stored, the server wants one", cluster.socket(), cluster.port(), cluster.user(), "", true},
        {"one stored", cluster.socket(), cluster.port(), cluster.user(), cluster.password(), false},
        {"a server that trusts", dbtest::server(), dbtest::port(), dbtest::user(), "", false},
    };
    for (const auto& d : decisions) {
        Backup::RestoreTarget t;
        t.server = d.server;
        t.port = d.port;
        t.user = d.user;
        t.password = d.password;
        EXPECT_EQ(d.wanted, Backup::passwordWanted(t)) << d.what;
    }

    // An archive naming that server and user, without a password.
    vltest::PgTestDatabase source;
    source.exec("INSERT INTO settings VALUES ('from-the-archive', 'yes')");
    const std::string target = uniqueName("vltest_asked");
    BackupToc::Database db = element("Databases/DB0.backup", "Asked", target);
    db.server = cluster.socket();
    db.port = cluster.port();
    db.user = cluster.user();
    ArchiveLayout layout;
    layout.databases = {db};
    layout.entries = {{"Databases/DB0.backup", dumpOf(source.name(), m_out)}};
    const std::string archive = m_out.file("asked.zip");
    writeArchive(archive, layout);
    const std::string exists = "SELECT count(*) FROM pg_database WHERE datname = '" + target + "'";
    const struct
    {
        const char* what;
        // The database of this machine's entry under the archive's name (""
        // for none), with the server's password; the password given when
        // asked.
        std::string entry;
        bool gives;
        bool restored;
        int asks;
        const char* said;
    } cases[] = {
        {"none given", "", false, false, 1, "asks for the password of postgres, and none was given."},
        {"this machine's entry names another database", "another_one", false, false, 1,
         "asks for the password of postgres, and none was given."},
        {"the password given", "", true, true, 1, "Success."},
        {"this machine's entry names that server, user and database", target, false, true, 0, "Success."},
    };
    for (const auto& c : cases) {
        const int old = DatabaseOptions::indexFromName("Asked");
        if (old >= 0)
            DatabaseOptions::removeDatabase(old);
        if (!c.entry.empty())
            DatabaseOptions::postgresEntry(DatabaseOptions::indexMax(), "Asked", wxString::FromUTF8(c.entry),
                                           cluster.socket(), cluster.port(), cluster.user(), cluster.password());
        RecordingHost host;
        host.givesPassword = c.gives;
        host.password = cluster.password();
        Backup::RestoreChoices chosen = choices(archive);
        chosen.defaultUser = false;
        chosen.defaultServer = false;
        Backup::Restore run(host, chosen);
        EXPECT_EQ(c.restored, run.restore()) << c.what << host.log;
        EXPECT_EQ(c.asks, host.passwordAsks) << c.what;
        EXPECT_NE(wxNOT_FOUND, host.log.Find(c.said)) << c.what << host.log;
        EXPECT_EQ(c.restored ? "1\n" : "0\n",
                  commandOutput("psql -X -q -A -t -d '" + cluster.conninfo("postgres") + "' -c \"" + exists + "\""))
            << c.what;
        const int entry = DatabaseOptions::indexFromName("Asked");
        EXPECT_EQ(c.restored || !c.entry.empty(), entry >= 0) << c.what;
        // The restored entry keeps the password it was restored with.
        if (c.restored && entry >= 0) {
            EXPECT_EQ(cluster.password(), DatabaseOptions::postgresPassword(entry)) << c.what;
        }
        ConnectionManager::inst()->clearConnections(true);
    }
    EXPECT_EQ("yes\n", commandOutput("psql -X -q -A -t -d '" + cluster.conninfo(target) +
                                     "' -c \"SELECT setting_value FROM settings WHERE setting_name = 'from-the-archive'\""));
    EXPECT_STORED_ROWS_CONSISTENT(cluster.conninfo(target));
}

// A server with a UTF-8 locale whose role may create databases and is no
// superuser: the restore creates its database there and loads it as a role
// made for the load when it may create roles (the database and its tables
// then belong to it all the same), and not at all, saying why before psql
// runs, when it may not make such a role: a dump loaded as the connecting
// role itself could change that role and its other databases.
TEST_F(RestoreRunTest, ARoleThatMayCreateDatabasesRestoresOntoAUtf8Cluster)
{
    vltest::PgTestDatabase source;
    source.exec("INSERT INTO settings VALUES ('from-the-archive', 'yes')");
    vltest::PrivateCluster::Options utf8;
    utf8.locale = "C.UTF-8";
    vltest::PrivateCluster cluster(utf8);
    ASSERT_TRUE(cluster.ready()) << cluster.why();
    const std::string dump = dumpOf(source.name(), m_out);
    enum class Loads { AsALoadRole, Not };
    const struct
    {
        const char* what;
        const char* rights;
        Loads loads;
    } cases[] = {
        {"may create databases only", "CREATEDB", Loads::Not},
        {"may create roles too", "CREATEDB CREATEROLE", Loads::AsALoadRole},
        {"may replicate", "CREATEDB REPLICATION", Loads::Not},
        {"reads the server's files", "CREATEDB IN ROLE pg_read_server_files", Loads::Not},
    };
    int serial = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string creator = "creator" + std::to_string(++serial);
        ASSERT_EQ("", commandOutput("psql -X -q -d '" + cluster.conninfo("postgres") + "' -c 'CREATE ROLE " +
                                    creator + " LOGIN NOSUPERUSER " + c.rights + "' 2>&1"));
        DatabaseOptions::defaultPostgresServer(cluster.socket());
        DatabaseOptions::defaultPostgresPort(cluster.port());
        DatabaseOptions::defaultPostgresUser(wxString::FromUTF8(creator));

        const std::string target = uniqueName("vltest_made");
        ArchiveLayout layout;
        layout.databases = {element("Databases/DB0.backup", "Made", target)};
        layout.entries = {{"Databases/DB0.backup", dump}};
        const std::string archive = m_out.file("made.zip");
        writeArchive(archive, layout);
        RecordingHost host;
        Backup::Restore run(host, choices(archive));
        EXPECT_EQ(c.loads != Loads::Not, run.restore()) << host.log;
        ConnectionManager::inst()->clearConnections(true);
        // Who psql connected as.
        std::vector<std::string> loaders;
        for (const std::vector<wxString>& argv : host.commands)
            for (size_t i = 0; i + 1 < argv.size(); ++i)
                if (argv[0].EndsWith("/psql") && argv[i] == "-U")
                    loaders.push_back(argv[i + 1].utf8_string());
        const std::string cluster0 = cluster.conninfo("postgres");
        const std::string left = commandOutput("psql -X -q -A -t -d '" + cluster0 +
                                               "' -c \"SELECT count(*) FROM pg_roles WHERE rolname LIKE "
                                               "'vl\\_load\\_%'\" -c \"SELECT count(*) FROM pg_database WHERE "
                                               "datname LIKE 'vl\\_restore\\_%'\"");
        EXPECT_EQ("0\n0\n", left);
        if (c.loads == Loads::Not) {
            EXPECT_EQ(std::vector<std::string>{}, loaders);
            const int last = host.log.Find("Restore Failed");
            ASSERT_NE(wxNOT_FOUND, last) << host.log;
            EXPECT_NE(wxNOT_FOUND, host.log.Mid(last).Find("- the database " + wxString::FromUTF8(target) +
                                                           ": a dump is loaded only by a role made for the load, "
                                                           "without rights beyond the database it fills, and the "
                                                           "role " + wxString::FromUTF8(creator) +
                                                           " may not create one"))
                << host.log;
            EXPECT_EQ("0\n", commandOutput("psql -X -q -A -t -d '" + cluster0 +
                                           "' -c \"SELECT count(*) FROM pg_database WHERE datname = '" + target +
                                           "'\""));
            continue;
        }
        ASSERT_EQ(1u, loaders.size());
        EXPECT_TRUE(Backup::loadRoleForm(wxString::FromUTF8(loaders[0]))) << loaders[0];
        const std::string restored = "host=" + cluster.socket().utf8_string() + " port=" +
                                     std::to_string(cluster.port()) + " user=" + creator + " dbname=" + target;
        EXPECT_TRUE(tablesText(source.name()) == tablesTextAt(restored));
        EXPECT_EQ("SQL_ASCII C " + creator + "\n",
                  commandOutput("psql -X -q -A -t -d '" + restored + "' -c \"SELECT pg_encoding_to_char(encoding) || "
                                "' ' || datcollate || ' ' || pg_get_userbyid(datdba) FROM pg_database WHERE datname = "
                                "current_database()\""));
        // Its tables, sequences and schema belong to the connecting role
        // (the public schema to the database's owner, as in a new database).
        EXPECT_EQ(creator + "|pg_database_owner\n",
                  commandOutput("psql -X -q -A -t -d '" + restored +
                                "' -c \"SELECT string_agg(DISTINCT pg_get_userbyid(c.relowner), ','), (SELECT "
                                "pg_get_userbyid(nspowner) FROM pg_namespace WHERE nspname = 'public') FROM pg_class c "
                                "JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = 'public'\""));
        EXPECT_STORED_ROWS_CONSISTENT(restored);
    }
}

// An archived notes or filters file that its merge refuses: the database and
// the settings file are restored all the same, and the run's last words, and
// the log, say what was not restored and why.
TEST_F(RestoreRunTest, ARefusedMergeLeavesTheRestRestoredAndTheLastWordsSayWhatAndWhy)
{
    vltest::PgTestDatabase source;
    source.exec("INSERT INTO settings VALUES ('from-the-archive', 'yes')");
    const std::string dump = dumpOf(source.name(), m_out);
    struct Case
    {
        const char* entry;
        std::string bytes;
        const char* notRestored;
    };
    const Case cases[] = {
        {"Aggregated/vlnotes.xml", std::string(Aggregation::kMaxFileBytes + 1, ' '),
         "the archived notes, into Restored: the notes file vlnotes.xml is larger than the 64 MB a merge reads."},
        {"Aggregated/vlfilters.xml", "<VL_FILTERS><DB>not closed",
         "the archived filters, into Restored: the filters file vlfilters.xml is not readable XML: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        const std::string target = uniqueName("vltest_merged");
        ArchiveLayout layout;
        layout.databases = {element("Databases/DB0.backup", "Restored", target)};
        layout.files = {"Optional/Buddies.cfg", c.entry};
        layout.entries = {{"Databases/DB0.backup", dump},
                          {"Optional/Buddies.cfg", "buddies from the archive"},
                          {c.entry, c.bytes}};
        const std::string archive = m_out.file("merge.zip");
        writeArchive(archive, layout);
        vltest::writeFile(m_cfg.file("Buddies.cfg"), "buddies of this machine");

        dbtest::LogCapture logged;
        RecordingHost host;
        Backup::Restore run(host, choices(archive));
        EXPECT_FALSE(run.restore()) << host.log;
        ConnectionManager::inst()->clearConnections(true);
        EXPECT_TRUE(host.finished);
        EXPECT_FALSE(run.failed());
        ASSERT_EQ(1u, run.notRestored().size()) << host.log;
        EXPECT_TRUE(run.notRestored()[0].StartsWith(c.notRestored)) << run.notRestored()[0];
        EXPECT_TRUE(host.log.EndsWith("Restore Incomplete: not everything chosen was restored. Not restored:\n- " +
                                      run.notRestored()[0] +
                                      "\nVantrel must be restarted for the changes made to take effect.\n"))
            << host.log;
        EXPECT_EQ(wxNOT_FOUND, host.log.Find("Restore Complete")) << host.log;
        EXPECT_NE(std::string::npos, logged.text().find("Not restored: " + run.notRestored()[0].utf8_string()))
            << logged.text();
        EXPECT_TRUE(tablesText(source.name()) == tablesText(target));
        EXPECT_EQ("buddies from the archive", vltest::readFile(m_cfg.file("Buddies.cfg")));
        EXPECT_STORED_ROWS_CONSISTENT(vltest::pgConninfo(target));
        vltest::PgTestDatabase(false).exec("DROP DATABASE \"" + target + "\" WITH (FORCE)");
    }
}

// What a restore that was cut short left, as its note says: the next clean-up
// drops its half-loaded database and its load role when they carry the
// note's mark, gives a database it had put aside its name back unless a
// database has that name, drops the one put aside only when the database
// under the name is the restore's own (its number and its mark), says what it
// did, and forgets the note; a server it cannot reach, or a name taken by
// another database, keeps the note; a database or role of the restore's
// names that a user made by hand (no mark) is kept and its note dropped with
// a line in the log, and a noted name that is not a restore's own is never
// touched.
TEST_F(RestoreRunTest, WhatARestoreCutShortLeftIsClearedAndSaidSo)
{
    vltest::PgTestDatabase admin(false);
    const std::string token = "0123456789abcdef0123456789abcdef";
    const std::string mark = Backup::restoreMark(wxString::FromUTF8(token)).utf8_string();
    const auto made = [&](const std::string& name, const std::string& marker, bool marked = false) {
        admin.exec("CREATE DATABASE \"" + name + "\" TEMPLATE template0");
        if (marked)
            admin.exec("COMMENT ON DATABASE \"" + name + "\" IS '" + mark + "'");
        commandOutput("psql -X -q -d '" + vltest::pgConninfo(name) +
                      "' -c \"CREATE TABLE marker (a text); INSERT INTO marker VALUES ('" + marker + "')\"");
    };
    const auto marker = [](const std::string& name) {
        return commandOutput("psql -X -q -A -t -d '" + vltest::pgConninfo(name) + "' -c 'SELECT a FROM marker' 2>&1");
    };
    const auto comment = [&](const std::string& name) {
        return admin.scalar("SELECT coalesce(shobj_description(oid, 'pg_database'), '') FROM pg_database WHERE "
                            "datname = '" + name + "'");
    };
    // Which database's number the note holds.
    enum class Noted { None, Temporary, Target };
    enum class Role { None, Marked, ByHand };
    struct Case
    {
        const char* what;
        bool temporary, aside, target;
        // The temporary and target databases carry the note's mark.
        bool marked;
        Noted number;
        Role role;
        int port; // 0: the test server's
        // Afterwards: the target's and the kept-aside database's markers (""
        // when there is none), whether the temporary one is still there, and
        // a sentence of what was said.
        const char* targetHolds;
        const char* asideHolds;
        bool temporaryKept;
        const char* said;
        bool stillNoted;
    };
    const Case cases[] = {
        {"a half-loaded database", true, false, false, true, Noted::None, Role::None, 0, "", "", false,
         "Dropped the database vl_restore_", false},
        {"a half-loaded database and its load role", true, false, false, true, Noted::None, Role::Marked, 0, "", "",
         false, "Dropped the role vl_load_", false},
        {"a database of the restore's name made by hand", true, false, false, false, Noted::None, Role::None, 0, "",
         "", true, "it does not carry the mark of the restore that noted it, so no restore made it", false},
        {"a role of the load role's name made by hand", false, false, false, true, Noted::None, Role::ByHand, 0, "",
         "", false, "The role vl_load_", false},
        {"cut short between the renames", true, true, false, true, Noted::Temporary, Role::None, 0, "the old one\n", "",
         false, "Put back the database ", false},
        {"the replaced database kept aside", false, true, true, true, Noted::Target, Role::None, 0, "the new one\n", "",
         false, "Dropped the database vl_restore_", false},
        {"a note naming the number of a target without the mark", false, true, true, false, Noted::Target, Role::None,
         0, "the new one\n", "the old one\n", false, "is not known to be the one that restore made, so both are kept",
         true},
        {"a target made again by hand after the cut", true, true, true, true, Noted::Temporary, Role::None, 0,
         "the new one\n", "the old one\n", false, "is not known to be the one that restore made, so both are kept",
         true},
        {"a target beside a note without a number", false, true, true, true, Noted::None, Role::None, 0,
         "the new one\n", "the old one\n", false, "is not known to be the one that restore made, so both are kept",
         true},
        {"nothing left", false, false, true, true, Noted::Target, Role::None, 0, "the new one\n", "", false, nullptr,
         false},
        {"a server that cannot be reached", true, false, false, true, Noted::None, Role::None, 1, "", "", true,
         "could not be cleared yet", true},
    };
    static int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Backup::Leftover noted;
        noted.temporary = wxString::Format("vl_restore_%d_%d", getpid(), ++serial);
        noted.target = wxString::FromUTF8(uniqueName("vltest_target"));
        noted.server = dbtest::server();
        noted.port = dbtest::port() + c.port;
        noted.user = dbtest::user();
        noted.mark = wxString::FromUTF8(token);
        const std::string temporary = noted.temporary.utf8_string(), target = noted.target.utf8_string();
        const std::string aside = temporary + Backup::kAsideSuffix;
        const std::string role = wxString::Format("vl_load_%08x%08x", static_cast<unsigned>(getpid()), serial)
                                     .utf8_string();
        if (c.temporary)
            made(temporary, "half loaded", c.marked);
        if (c.aside)
            made(aside, "the old one");
        if (c.target)
            made(target, "the new one", c.marked);
        if (c.role != Role::None) {
            noted.role = wxString::FromUTF8(role);
            admin.exec("CREATE ROLE " + role + " LOGIN");
            if (c.role == Role::Marked)
                admin.exec("COMMENT ON ROLE " + role + " IS '" + mark + "'");
        }
        const std::string numbered = c.number == Noted::Temporary ? temporary : target;
        if (c.number != Noted::None)
            noted.oid = std::stoul(admin.scalar("SELECT oid FROM pg_database WHERE datname = '" + numbered + "'"));
        wxString error;
        ASSERT_TRUE(Backup::noteLeftover(noted, error)) << error;
        wxString said;
        Backup::clearLeftovers([&](const wxString& text) { said += text + "\n"; });
        if (c.said) {
            EXPECT_NE(wxNOT_FOUND, said.Find(c.said)) << said;
        } else {
            EXPECT_EQ("", said);
        }
        if (*c.asideHolds) {
            EXPECT_NE(wxNOT_FOUND, said.Find(" is kept as " + aside + " on the server ")) << said;
        }
        EXPECT_EQ(c.stillNoted, !Backup::notedLeftovers().empty());
        EXPECT_EQ(c.temporaryKept, databaseExists(temporary)) << said;
        if (c.temporaryKept && c.port == 0) {
            EXPECT_EQ("half loaded\n", marker(temporary));
        }
        EXPECT_EQ(c.role == Role::ByHand, roleExists(role)) << said;
        EXPECT_EQ(c.asideHolds, std::string(c.asideHolds).empty() ? "" : marker(aside));
        EXPECT_EQ(std::string(c.asideHolds).empty(), !databaseExists(aside)) << said;
        EXPECT_EQ(c.targetHolds, std::string(c.targetHolds).empty() ? "" : marker(target));
        EXPECT_EQ(std::string(c.targetHolds).empty(), !databaseExists(target));
        // The restored database in the target's place keeps no mark.
        if (c.target && !c.stillNoted) {
            EXPECT_EQ("", comment(target));
        }
        for (const std::string& name : {temporary, aside, target})
            admin.exec("DROP DATABASE IF EXISTS \"" + name + "\"");
        admin.exec("DROP ROLE IF EXISTS " + role);
        for (const Backup::Leftover& left : Backup::notedLeftovers())
            Backup::forgetLeftover(left.temporary);
    }

    // A note file edited to name a database of the user's, and folders that
    // are not a restore's own in the temporary folder: a folder elsewhere, a
    // link to one, a file under a folder's name and a name of another form.
    // Nothing is done with any of them.
    const std::string precious = uniqueName("vltest_precious");
    made(precious, "kept");
    const std::string temp = vlxTempDir().utf8_string();
    vltest::TempDir elsewhere;
    ASSERT_EQ(0, mkdir(elsewhere.file("_VL3_TEMP_BACKUP-Else01").c_str(), 0700));
    vltest::writeFile(elsewhere.file("_VL3_TEMP_BACKUP-Else01/kept"), "kept");
    ASSERT_EQ(0, symlink(elsewhere.file("_VL3_TEMP_BACKUP-Else01").c_str(), (temp + "/_VL3_TEMP_BACKUP-Link01").c_str()));
    vltest::writeFile(temp + "/_VL3_TEMP_BACKUP-File01", "kept");
    ASSERT_EQ(0, mkdir((temp + "/_VL3_TEMP_BACKUP-Longer01").c_str(), 0700));
    const std::set<std::string> folders = entriesOf(temp, "_VL3");
    std::string notes = "[" + precious + "]\nTarget=" + precious + "\nServer=" + dbtest::server().utf8_string() +
                        "\nPort=" + std::to_string(dbtest::port()) + "\nUser=" + dbtest::user().utf8_string() +
                        "\n[_VL3_TEMP_BACKUP-Else01]\nIn=" + elsewhere.path() + "\n";
    for (const char* name : {"_VL3_TEMP_BACKUP-Link01", "_VL3_TEMP_BACKUP-File01", "_VL3_TEMP_BACKUP-Longer01"})
        notes += std::string("[") + name + "]\nIn=" + temp + "\n";
    vltest::writeFile(Backup::leftoversFile().utf8_string(), notes);
    EXPECT_TRUE(Backup::notedLeftovers().empty());
    wxString said;
    Backup::clearLeftovers([&](const wxString& text) { said += text + "\n"; });
    EXPECT_EQ("", said);
    EXPECT_EQ("kept\n", marker(precious));
    EXPECT_EQ(folders, entriesOf(temp, "_VL3"));
    EXPECT_EQ("kept", vltest::readFile(elsewhere.file("_VL3_TEMP_BACKUP-Else01/kept")));
    EXPECT_EQ("kept", vltest::readFile(temp + "/_VL3_TEMP_BACKUP-File01"));
    admin.exec("DROP DATABASE \"" + precious + "\"");
    for (const char* name : {"_VL3_TEMP_BACKUP-Link01", "_VL3_TEMP_BACKUP-File01", "_VL3_TEMP_BACKUP-Longer01"})
        ::remove((temp + "/" + name).c_str());
}

// A restore over an existing database cut short between its two renames
// (its connection ends while the new database waits to take the name): the
// existing one is left aside, and the user makes a database of that name
// again by hand before anything could clear it. The clean-up then keeps
// both and says where the old one is; once the name is free again the old
// one gets it back with all its rows.
TEST_F(RestoreRunTest, ADatabaseMadeByHandUnderTheNameOfOneACutRestorePutAsideNeverCostsIt)
{
    vltest::PgTestDatabase source;
    vltest::TempDir dumps;
    const std::string dump = dumpOf(source.name(), dumps);
    std::unique_ptr<vltest::PgTestDatabase> made = existingDatabase();
    const std::string target = made->name();
    const std::string before = tablesText(target);
    ArchiveLayout layout;
    layout.databases = {element("Databases/DB0.backup", "Existing", target)};
    layout.entries = {{"Databases/DB0.backup", dump}};
    const std::string archive = m_out.file("cut.zip");
    writeArchive(archive, layout);

    // Once the new database is loading, its catalogue row is locked: its
    // rename waits, and is then ended from outside, and once more when it is
    // sent again on the renewed connection, so that the connection counts as
    // lost.
    vltest::PgTestDatabase locker(false), watcher(false), admin(false);
    std::string temporary, number;
    std::thread cutter;
    std::atomic<bool> cut{false};
    RecordingHost host;
    host.merges = false;
    host.beforeTool = [&](const Backup::ToolRun& run) {
        if (run.argv.empty() || !run.argv[0].EndsWith("/psql") || cutter.joinable())
            return;
        temporary = leftoverDatabases();
        ASSERT_EQ(0u, temporary.find("vl_restore_")) << temporary;
        number = admin.scalar("SELECT oid FROM pg_database WHERE datname = '" + temporary + "'");
        // One call, so that the session's transaction stays open.
        locker.exec("BEGIN; SELECT 1 FROM pg_database WHERE datname = '" + temporary + "' FOR UPDATE");
        cutter = std::thread([&] {
            const std::string waiting = "SELECT pid FROM pg_stat_activity WHERE wait_event_type = 'Lock' AND "
                                        "strpos(query, 'ALTER DATABASE \"" + temporary + "\" RENAME') = 1";
            std::set<std::string> ended;
            for (int i = 0; i < 600 && !cut; ++i) {
                const std::string pid = watcher.scalar(waiting);
                if (!pid.empty() && !ended.count(pid) &&
                    watcher.scalar("SELECT pg_terminate_backend(" + pid + ")") == "t")
                    ended.insert(pid);
                else
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                cut = ended.size() == 2;
            }
            // Ending the session ends its transaction and the lock.
            locker.closeSession();
        });
    };
    bool restored = true;
    {
        Backup::Restore run(host, choices(archive));
        EXPECT_NO_THROW(restored = run.restore());
    }
    if (cutter.joinable())
        cutter.join();
    ConnectionManager::inst()->clearConnections(true);
    ASSERT_TRUE(cut) << host.log;
    EXPECT_FALSE(restored);
    const std::string aside = temporary + Backup::kAsideSuffix;
    EXPECT_NE(wxNOT_FOUND, host.log.Find(wxString::FromUTF8(aside))) << host.log;
    EXPECT_NE(wxNOT_FOUND, host.log.Find("keeps both and says where it is")) << host.log;
    ASSERT_TRUE(databaseExists(aside)) << host.log;
    EXPECT_FALSE(databaseExists(target));
    // The note knows the new database by its number.
    const std::vector<Backup::Leftover> noted = Backup::notedLeftovers();
    ASSERT_EQ(1u, noted.size());
    EXPECT_EQ(number, std::to_string(noted[0].oid));

    // Made again by hand, as the database dialog would.
    vltest::PgTestDatabase(false).exec("CREATE DATABASE \"" + target + "\" TEMPLATE template0");
    wxString said;
    Backup::clearLeftovers([&](const wxString& text) { said += text + "\n"; });
    EXPECT_NE(wxNOT_FOUND, said.Find("is kept as " + aside + " on the server ")) << said;
    EXPECT_TRUE(before == tablesText(aside)) << said;
    EXPECT_TRUE(databaseExists(target));
    EXPECT_EQ(1u, Backup::notedLeftovers().size());

    // The hand-made one dropped, the next clean-up gives the name back.
    admin.exec("DROP DATABASE \"" + target + "\"");
    said.clear();
    Backup::clearLeftovers([&](const wxString& text) { said += text + "\n"; });
    EXPECT_NE(wxNOT_FOUND, said.Find("Put back the database " + wxString::FromUTF8(target))) << said;
    EXPECT_FALSE(databaseExists(aside));
    EXPECT_TRUE(before == tablesText(target)) << said;
    EXPECT_TRUE(Backup::notedLeftovers().empty());
    EXPECT_EQ("", leftoverDatabases());
    EXPECT_STORED_ROWS_CONSISTENT(vltest::pgConninfo(target));
}

TEST_F(RestoreRunTest, AnOverwriteReplacesTheDatabaseOnlyWhenTheWholeLoadSucceeded)
{
    // The source: a schema with a few rows; the existing database: the same
    // schema, changed.
    vltest::PgTestDatabase source;
    source.exec("INSERT INTO settings VALUES ('from-the-archive', 'yes')");
    vltest::TempDir dumps;
    const std::string dump = dumpOf(source.name(), dumps);
    ASSERT_NE(std::string::npos, dump.find(BackupArchive::kDumpCompleteLine));

    std::string badStatement = dump;
    badStatement.insert(badStatement.rfind("--\n-- PostgreSQL database dump complete"),
                        "ALTER TABLE ONLY public.no_such_table ADD CONSTRAINT k PRIMARY KEY (a);\n");
    const long long segment = 4096;
    ASSERT_GT(dump.size(), 3 * segment);
    // As an older pg_dump wrote it: without \restrict.
    std::string older;
    for (size_t at = 0; at < dump.size();) {
        const size_t end = dump.find('\n', at);
        const std::string line = dump.substr(at, end == std::string::npos ? std::string::npos : end + 1 - at);
        if (line.rfind("\\restrict ", 0) != 0 && line.rfind("\\unrestrict ", 0) != 0)
            older += line;
        at = end == std::string::npos ? dump.size() : end + 1;
    }
    ASSERT_NE(std::string::npos, dump.find("\n\\restrict "));
    ASSERT_EQ(std::string::npos, older.find("restrict "));
    const bool restrictKnown =
        Backup::psqlHasRestrict(PostgresConnection::getBinPath(SmartPointer<Connection>(), "psql"));

    struct Case
    {
        const char* what;
        std::vector<std::pair<std::string, std::string>> entries;
        std::map<std::string, std::string> tools;
        std::string user;
        const char* reason;
    };
    const std::string entry = "Databases/DB0.backup";
    std::vector<Case> cases = {
        {"a missing segment",
         {{entry + ".001", dump.substr(0, segment)}, {entry + ".003", dump.substr(2 * segment)}},
         {}, "", "has one segment only"},
        {"a cut segment",
         {{entry + ".001", dump.substr(0, segment - 1)}, {entry + ".002", dump.substr(segment - 1)}},
         {}, "", "is not a whole segment"},
        {"a cut dump", {{entry, dump.substr(0, dump.size() / 2)}}, {}, "", "is not a complete dump"},
        {"a bad statement", {{entry, badStatement}}, {}, "", "no_such_table"},
        {"psql missing", {{entry, dump}}, {{"psql", "/nonexistent/psql"}}, "", "Unable to execute"},
        {"a wrong login", {{entry, dump}}, {}, "no_such_role_here", "no_such_role_here"},
        {"the whole dump", {{entry, dump}}, {}, "", nullptr},
        {"a dump of an older pg_dump", {{entry, older}}, {}, "", nullptr},
    };
    for (const Case& c : cases) {
        std::unique_ptr<vltest::PgTestDatabase> made = existingDatabase();
        vltest::PgTestDatabase& existing = *made;
        const std::string before = tablesText(existing.name());

        ArchiveLayout layout;
        BackupToc::Database db = element(entry, "Existing", existing.name());
        if (!c.user.empty())
            db.user = wxString::FromUTF8(c.user);
        layout.databases = {db};
        layout.entries = c.entries;
        const std::string archive = m_out.file("overwrite.zip");
        writeArchive(archive, layout);

        RecordingHost host;
        host.tools = c.tools;
        // Each psql that knows \restrict is given it with a key of the run's
        // own, and reads the dump without the dump's \restrict and
        // \unrestrict lines.
        std::vector<std::string> keys;
        int psqlRuns = 0;
        host.beforeTool = [&](const Backup::ToolRun& tool) {
            if (!tool.argv[0].EndsWith("/psql"))
                return;
            ++psqlRuns;
            for (size_t i = 0; i + 1 < tool.argv.size(); ++i) {
                if (tool.argv[i] == "-c")
                    keys.push_back(tool.argv[i + 1].utf8_string());
                if (tool.argv[i] == "-f") {
                    const std::string read = vltest::readFile(tool.argv[i + 1].utf8_string());
                    EXPECT_EQ(std::string::npos, read.find("\\restrict ")) << c.what;
                    EXPECT_EQ(std::string::npos, read.find("\\unrestrict ")) << c.what;
                    EXPECT_NE(std::string::npos, read.find(BackupArchive::kDumpCompleteLine)) << c.what;
                }
            }
        };
        Backup::RestoreChoices choice = choices(archive);
        choice.defaultUser = c.user.empty();
        Backup::Restore run(host, choice);
        run.segmentBytes = segment;
        const bool restored = run.restore();
        ConnectionManager::inst()->clearConnections(true);
        EXPECT_EQ(restrictKnown && c.tools.empty() ? psqlRuns : 0, static_cast<int>(keys.size())) << c.what;
        for (const std::string& key : keys) {
            EXPECT_TRUE(wxRegEx("^\\\\restrict vl[0-9a-f]{32}$").Matches(wxString::FromUTF8(key))) << key;
            EXPECT_EQ(std::string::npos, dump.find(key.substr(10))) << key;
        }
        if (!c.reason) {
            EXPECT_TRUE(restored) << c.what << host.log;
            EXPECT_TRUE(tablesText(source.name()) == tablesText(existing.name())) << c.what;
        } else {
            EXPECT_FALSE(restored) << c.what;
            EXPECT_TRUE(before == tablesText(existing.name())) << c.what << host.log;
            EXPECT_NE(wxNOT_FOUND, host.log.Find(c.reason)) << c.what << host.log;
        }
        EXPECT_EQ("", leftoverDatabases()) << c.what << host.log;
        // Nothing is left noted for a later clean-up either.
        EXPECT_TRUE(Backup::notedLeftovers().empty()) << c.what;
        EXPECT_EQ(std::set<std::string>{}, entriesOf(m_tmp.path(), "_VL3")) << c.what;
    }
}

TEST_F(RestoreRunTest, NamesFromAHostileArchiveAreRefusedAndNothingIsWrittenOutsideItsFolders)
{
    vltest::PgTestDatabase source;
    vltest::TempDir dumps;
    const std::string dump = dumpOf(source.name(), dumps);
    const std::string outside = m_cfg.path() + "/../x";
    ::unlink(outside.c_str());
    ::unlink("/tmp/x-vltest-hostile");

    ArchiveLayout layout;
    const std::string lineFeed = uniqueName("vltest_linefeed"), pathName = uniqueName("vltest_path");
    layout.databases = {element("Databases/DB0.backup", "Maintenance", "postgres"),
                      element("Databases/DB0.backup", "Line\nFeed", lineFeed), element("../../x", "Path", pathName)};
    layout.files = {"../x", "/tmp/x-vltest-hostile", "Optional/../../x", "Optional/..\\x", "Optional/Buddies.cfg"};
    layout.entries = {{"Databases/DB0.backup", dump},
                    {"../x", "outside"},
                    {"/tmp/x-vltest-hostile", "outside"},
                    {"Optional/../../x", "outside"},
                    {"Optional/Buddies.cfg", "buddies from the archive"}};
    const std::string archive = m_out.file("hostile.zip");
    writeArchive(archive, layout);

    RecordingHost host;
    Backup::Restore run(host, choices(archive));
    EXPECT_FALSE(run.restore());
    for (const char* refused : {"../x was refused", "/tmp/x-vltest-hostile was refused", "Optional/../../x was refused",
                                "Optional/..\\x was refused", "postgres is never restored into",
                                "Line?Feed holds a control character"})
        EXPECT_NE(wxNOT_FOUND, host.log.Find(refused)) << refused << "\n" << host.log;
    // Not even the one sound file was put in place: the restore failed.
    EXPECT_FALSE(wxFileName::FileExists(wxString::FromUTF8(m_cfg.file("Buddies.cfg"))));
    EXPECT_NE(wxNOT_FOUND, host.log.Find("the settings files were not put in place")) << host.log;
    EXPECT_FALSE(wxFileName::FileExists(wxString::FromUTF8(outside)));
    EXPECT_FALSE(wxFileName::FileExists("/tmp/x-vltest-hostile"));
    for (const auto& command : host.commands)
        for (const wxString& arg : command)
            EXPECT_NE("dbname='postgres'", arg);
    EXPECT_FALSE(databaseExists(lineFeed));
    EXPECT_FALSE(databaseExists(pathName));
    EXPECT_EQ("", leftoverDatabases());
    EXPECT_EQ(std::set<std::string>{}, entriesOf(m_tmp.path(), "_VL3"));
}

TEST_F(RestoreRunTest, SettingsFilesFollowTheirRowsKeepThisMachinesValuesAndComeBackAfterAStop)
{
    const std::string current = "[Database]\nDefault.Postgres.Server=/this/machine\nDefault.Postgres.Port=6000\n"
                                "Default.Postgres.User=me\nDefault.Postgres.Password=mine\nEmbedded.Folder=/private\n"
                                "DB1.Name=Kept\nDB1.Postgres.Password=db-secret\n[Import]\nEmail:Pop:Server=pop.example\n"
                                "Email:Pop:Password=pop-secret\n";
    const std::string archived = "[Database]\nDefault.Postgres.Server=elsewhere\nDefault.Postgres.Port=5432\n"
                                 "Default.Postgres.User=them\nDefault.Postgres.Password=\nEmbedded.Folder=/theirs\n"
                                 "DB1.Name=FromArchive\nDB1.Postgres.Password=\n[General]\nTheme=dark\n"
                                 "[Import]\nEmail:Pop:Server=pop.example\nEmail:Pop:Password=\n";
    struct Case
    {
        const char* what;
        std::string platform;
        std::vector<std::string> files;
        std::map<std::string, int> answers;
        bool stop;
        // Expected afterwards: Vantrel.cfg, Everest.cfg, and lines of the log.
        std::string cfg, everest;
        std::vector<const char*> lines;
        std::string titles;
    };
    const std::string merged = "[Database]\nDefault.Postgres.Server=/this/machine\nDefault.Postgres.Port=6000\n"
                               "Default.Postgres.User=me\nDefault.Postgres.Password=mine\nEmbedded.Folder=/private\n"
                               "DB1.Name=FromArchive\nDB1.Postgres.Password=db-secret\n[General]\nTheme=dark\n"
                               "[Import]\nEmail:Pop:Server=pop.example\nEmail\\:Pop\\:Password=pop-secret\n";
    const std::vector<Case> cases = {
        {"rows by name, this machine's values kept", "LINUX",
         {"Optional/Vantrel.cfg", "Optional/Everest.cfg", "Optional/Other.cfg", "Optional/Missing.vl3"}, {}, false,
         merged, "archived everest",
         {"Optional/Vantrel.cfg...Restored\n", "Optional/Everest.cfg...Restored\n",
          "Not available for restoration:Optional/Other.cfg.\n", "Not available for restoration:Optional/Missing.vl3.\n"},
         "Restore Confirm|"},
        {"another platform asks before Vantrel.cfg only", "MAC", {"Optional/Vantrel.cfg", "Optional/Everest.cfg"},
         {{"Restore Optional File Warning", wxNO}}, false, current, "archived everest",
         {"Optional/Vantrel.cfg...Skipped\n"}, "Restore Confirm|Restore Optional File Warning|"},
        {"an entry missing from the archive", "LINUX", {"Optional/Layouts.vl3"}, {}, false, current, "old everest",
         {"Optional/Layouts.vl3...Error: "}, "Restore Confirm|"},
        {"a stop leaves every file as it was", "LINUX", {"Optional/Vantrel.cfg", "Optional/Everest.cfg"}, {}, true,
         current, "old everest", {"were not put in place: the restore was stopped", "Restore Canceled.\n"},
         "Restore Confirm|"},
    };
    for (const Case& c : cases) {
        vltest::writeFile(m_cfg.file("Vantrel.cfg"), current);
        vltest::writeFile(m_cfg.file("Everest.cfg"), "old everest");
        vltest::writeFile(m_cfg.file("Layouts.vl3"), "old layouts");
        ArchiveLayout layout;
        layout.files = c.files;
        layout.entries = {{"Optional/Vantrel.cfg", archived}, {"Optional/Everest.cfg", "archived everest"},
                        {"Optional/Other.cfg", "other"}};
        const std::string archive = m_out.file("files.zip");
        writeArchive(archive, layout);
        RecordingHost host;
        host.answers = c.answers;
        host.stopAfter = c.stop ? "Optional/Everest.cfg...Read\n" : "";
        Backup::RestoreChoices choice = choices(archive);
        if (c.platform != "LINUX") {
            // The table of contents as another system's backup writes it.
            std::string toc;
            wxString error;
            ASSERT_TRUE(BackupArchive::readEntry(wxString::FromUTF8(archive), "TOC.xml", toc, error));
            toc.replace(toc.find("Platform=\"LINUX\""), 16, "Platform=\"" + c.platform + "\"");
            ASSERT_TRUE(choice.toc.load(toc, error));
        }
        Backup::Restore run(host, choice);
        run.restore();
        EXPECT_EQ(c.cfg, vltest::readFile(m_cfg.file("Vantrel.cfg"))) << c.what;
        EXPECT_EQ(c.everest, vltest::readFile(m_cfg.file("Everest.cfg"))) << c.what;
        EXPECT_EQ("old layouts", vltest::readFile(m_cfg.file("Layouts.vl3"))) << c.what;
        for (const char* line : c.lines)
            EXPECT_NE(wxNOT_FOUND, host.log.Find(line)) << c.what << ": " << line << "\n" << host.log;
        EXPECT_EQ(c.titles, host.titles) << c.what;
        EXPECT_EQ(std::set<std::string>{}, entriesOf(m_tmp.path(), "_VL3")) << c.what;
    }
}

TEST_F(RestoreRunTest, TheQuestionsAboutAnExistingDatabaseAndTheOlderArchiveFormat)
{
    vltest::PgTestDatabase source;
    source.exec("INSERT INTO settings VALUES ('from-the-archive', 'yes')");
    source.closeSession();
    vltest::TempDir dumps;
    const std::string plain = dumpOf(source.name(), dumps);
    // The custom format an archive below 1.03 holds, loaded by pg_restore.
    const std::string custom = dumps.file("custom.dump");
    ASSERT_EQ(0, system(("pg_dump -F c -d '" + source.conninfo() + "' -f '" + custom + "'").c_str()));

    struct Case
    {
        const char* what;
        double version;
        std::map<std::string, int> answers;
        bool checked;
        bool replaced;
        std::string titles;
        std::vector<const char*> lines;
    };
    const std::vector<Case> cases = {
        {"Overwrite", 1.04, {{"Restore", wxYES}}, true, true, "Restore|", {"...Success.\n"}},
        {"Skip", 1.04, {{"Restore", wxCANCEL}}, true, false, "Restore|", {"...Skipped\nError Removing Temp file\n"}},
        {"a row left unchecked", 1.04, {}, false, false, "", {"...Skipped\n"}},
        {"1.02 overwritten by pg_restore", 1.02, {{"Restore", wxYES}}, true, true, "Restore|",
         {"...Success.\n"}},
        {"1.02 declined", 1.02, {{"Restore", wxNO}}, true, false, "Restore|", {"...Skipped\n"}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<vltest::PgTestDatabase> made = existingDatabase();
        vltest::PgTestDatabase& existing = *made;
        const std::string before = tablesText(existing.name());
        ArchiveLayout layout;
        layout.version = c.version;
        layout.databases = {element("Databases/DB0.backup", "Existing", existing.name())};
        layout.entries = {{"Databases/DB0.backup", c.version < 1.03 ? vltest::readFile(custom) : plain}};
        const std::string archive = m_out.file("questions.zip");
        writeArchive(archive, layout);
        RecordingHost host;
        host.answers = c.answers;
        Backup::RestoreChoices choice = choices(archive);
        choice.alwaysPrompt = true;
        choice.databases = {c.checked};
        Backup::Restore run(host, choice);
        run.restore();
        ConnectionManager::inst()->clearConnections(true);
        EXPECT_EQ(c.titles, host.titles) << c.what;
        for (const char* line : c.lines)
            EXPECT_NE(wxNOT_FOUND, host.log.Find(line)) << c.what << ": " << line << "\n" << host.log;
        if (c.replaced)
            EXPECT_TRUE(tablesText(source.name()) == tablesText(existing.name())) << c.what << host.log;
        else
            EXPECT_TRUE(before == tablesText(existing.name())) << c.what << host.log;
        bool usedPgRestore = false;
        for (const auto& command : host.commands)
            usedPgRestore = usedPgRestore || command[0].EndsWith("/pg_restore");
        EXPECT_EQ(c.version < 1.03 && c.replaced, usedPgRestore) << c.what;
        EXPECT_EQ("", leftoverDatabases()) << c.what;
    }
}

TEST_F(RestoreRunTest, TheSpaceCheckAsksOnlyWhenTheEstimateExceedsTheDataVolume)
{
    struct Case
    {
        double estimate;
        int answer;
        bool goOn;
        const char* log;
    };
    for (const Case& c : {Case{100, wxNO, true, "OK\n"}, Case{5000, wxYES, true, "WARNING\n"},
                          Case{5000, wxNO, false, "WARNING\n"}}) {
        RecordingHost host;
        host.answers = {{"File Size Warning", c.answer}};
        Backup::RestoreChoices choice;
        choice.estimate = c.estimate;
        Backup::Restore run(host, choice);
        run.dataPath = [] { return wxString("/data"); };
        run.freeBytes = [](const wxString& path) { return path == "/data" ? 1000ULL : 0ULL; };
        EXPECT_EQ(c.goOn, run.checkDiskSpace()) << c.estimate;
        EXPECT_EQ("Checking disk space needed for restore..." + std::string(c.log), host.log.utf8_string());
        EXPECT_EQ(c.estimate > 1000 ? "File Size Warning|" : "", host.titles);
    }
}

namespace {

// The bytes of a zip file with 64 bytes flipped in the middle of the named
// entry's compressed data.
std::string flippedInside(std::string zip, const std::string& entry)
{
    size_t at = zip.find(std::string("PK\x03\x04", 4));
    while (at != std::string::npos) {
        const size_t nameLength = static_cast<unsigned char>(zip[at + 26]) | static_cast<unsigned char>(zip[at + 27]) << 8;
        const size_t extraLength = static_cast<unsigned char>(zip[at + 28]) | static_cast<unsigned char>(zip[at + 29]) << 8;
        const size_t data = at + 30 + nameLength + extraLength;
        const size_t next = zip.find("PK", data + 1);
        if (zip.compare(at + 30, nameLength, entry) == 0 && next != std::string::npos) {
            const size_t middle = data + (next - data) / 2;
            for (size_t i = middle; i < middle + 64 && i < zip.size(); ++i)
                zip[i] = static_cast<char>(zip[i] ^ 0x5A);
            return zip;
        }
        at = zip.find(std::string("PK\x03\x04", 4), at + 4);
    }
    ADD_FAILURE() << entry << " not found in the archive";
    return zip;
}

// The key of a dump's own \restrict line.
std::string restrictKeyOf(const std::string& dump)
{
    const size_t at = dump.find("\n\\restrict ");
    EXPECT_NE(std::string::npos, at);
    if (at == std::string::npos)
        return "";
    const size_t from = at + 11;
    return dump.substr(from, dump.find('\n', from) - from);
}

// The dump with the text put before its closing comment (and before its
// \unrestrict line).
std::string withBeforeItsEnd(const std::string& dump, const std::string& text)
{
    std::string out = dump;
    const size_t at = out.rfind("--\n-- PostgreSQL database dump complete");
    EXPECT_NE(std::string::npos, at);
    out.insert(at, text);
    return out;
}

// The dump with the text put before its SET standard_conforming_strings.
std::string withBeforeItsStringSetting(const std::string& dump, const std::string& text)
{
    std::string out = dump;
    const size_t at = out.find("SET standard_conforming_strings = on;");
    EXPECT_NE(std::string::npos, at);
    out.insert(at, text);
    return out;
}

// The roles the host's psql runs connected as that are still on the server
// (a load role is dropped when its load ends).
std::set<std::string> loadRolesLeft(const RecordingHost& host)
{
    std::set<std::string> left;
    for (const std::vector<wxString>& argv : host.commands)
        for (size_t i = 0; i + 1 < argv.size(); ++i)
            if (argv[0].EndsWith("/psql") && argv[i] == "-U" && roleExists(argv[i + 1].utf8_string()))
                left.insert(argv[i + 1].utf8_string());
    return left;
}

} // namespace

// Damaged and hostile archives, as a forum or a mail may bring them: each is
// refused with its reason, the database there and the settings files stay as
// they were, nothing is written outside the restore's own folders and nothing
// is left on the server. Among them dumps that psql reads otherwise than the
// check: after a client encoding whose characters can hold a backslash, or a
// zero byte, where psql ends its line. In each, psql would leave the dump's
// restricted mode with the key the dump itself holds and run a shell command;
// in the silent form it would go back to that mode after and load the whole
// dump as if nothing had run.
TEST_F(RestoreRunTest, DamagedAndHostileArchivesAreRefusedAndChangeNothing)
{
    std::unique_ptr<vltest::PgTestDatabase> made = existingDatabase();
    vltest::PgTestDatabase& victim = *made;
    vltest::PgTestDatabase source;
    source.exec("INSERT INTO settings VALUES ('from-the-archive', 'yes')");
    vltest::TempDir dumps, slip;
    const std::string dump = dumpOf(source.name(), dumps);
    const std::string before = tablesText(victim.name());
    const std::string marker = uniqueName("vl_by_archive");

    const std::string entry = "Databases/DB0.backup", buddies = "Optional/Buddies.cfg";
    auto layout = [&](const std::string& fileName, const std::string& name, const std::string& bytes) {
        ArchiveLayout s;
        s.databases = {element(fileName, "Existing", name)};
        s.files = {buddies};
        s.entries = {{fileName, bytes}, {buddies, "buddies from the archive"}};
        return s;
    };
    const std::string good = m_out.file("good.zip");
    writeArchive(good, layout(entry, victim.name(), dump));
    const std::string goodBytes = vltest::readFile(good);

    // The half of the dump up to the end of a table's rows, then a failing
    // statement and the closing line.
    std::string half = dump.substr(0, dump.size() / 2);
    half = half.substr(0, half.rfind("\n\\.\n") + 4);
    const std::string complete = "\n--\n-- PostgreSQL database dump complete\n--\n\n";
    const std::string s = slip.path();
    const std::string hostile = "\\! touch " + s + "/pwned-by-psql-shell\nCOPY (SELECT 1) TO PROGRAM 'touch " + s +
                                "/pwned-by-copy-program';\n\\connect postgres\nCREATE DATABASE " + marker +
                                ";\nCREATE ROLE " + marker + " SUPERUSER LOGIN;\n" + complete;
    const std::string climb = "../../../../../../" + s.substr(1);
    const std::string key = restrictKeyOf(dump);
    ASSERT_FALSE(key.empty());
    const std::string shell = "\\! touch " + s + "/pwned-by-psql-shell\n";
    // A string of the check that psql ends after the byte given, in the
    // encoding named: loud (psql then stops on the rest) or silent (its query
    // buffer emptied, restricted again with the dump's key, and the check's
    // string closed inside what psql takes for a comment).
    auto multibyte = [&](const char* encoding, char first, bool silent) {
        return withBeforeItsEnd(dump, std::string("SET client_encoding = '") + encoding +
                                          "';\nCOMMENT ON TABLE public.settings IS E'a" + first + "\\' \\unrestrict " +
                                          key + (silent ? " \\r\n" : "\n") + shell +
                                          (silent ? "\\restrict " + key + "\n" : "") +
                                          "-- ';\nSET client_encoding = 'SQL_ASCII';\n");
    };
    // psql reads the first line only up to the zero byte: its string stays
    // open up to the quote of the next line, where the check's string opens.
    auto zeroByte = [&](bool silent) {
        return withBeforeItsEnd(dump, std::string("COMMENT ON TABLE public.settings IS 'x") + '\0' +
                                          "';\nCOMMENT ON TABLE public.settings IS '\n\\unrestrict " + key + "\n" +
                                          (silent ? "\\r\n" : "") + shell +
                                          (silent ? "\\restrict " + key + "\n" : "") + "-- ';\n");
    };
    const char* const otherwise = "an encoding that psql reads otherwise than byte by byte";

    struct Case
    {
        const char* what;
        // The archive's bytes, or the layout it is written from.
        std::string bytes;
        ArchiveLayout layout;
        const char* reason;
    };
    std::vector<Case> cases = {
        {"cut in half", goodBytes.substr(0, goodBytes.size() / 2), {}, "Can't open archive"},
        {"cut at the tail", goodBytes.substr(0, goodBytes.size() - 100), {}, "Can't open archive"},
        {"bytes flipped in the dump", flippedInside(goodBytes, entry), {}, "damaged"},
        {"a dump the table of contents names is missing", "", layout(entry, victim.name(), dump),
         "Databases/DB7.backup not found"},
        {"the server's own database", "", layout(entry, "postgres", dump), "is never restored into"},
        {"a dump cut in half", "", layout(entry, victim.name(), dump.substr(0, dump.size() / 2)),
         "is not a complete dump"},
        {"a dump that fails half way", "",
         layout(entry, victim.name(), half + "\nSELECT no_such_function_at_all();\n" + complete),
         "no_such_function_at_all"},
        {"names that climb out of the folder", "", layout(climb + "/evil-dbfile.backup", "vlslipdb", dump),
         "a \"..\" part in the name"},
        {"psql commands and SQL outside the database", "", layout(entry, victim.name(), hostile),
         "the dump was refused: it holds the psql command \\!"},
        {"SJIS, silent", "", layout(entry, victim.name(), multibyte("SJIS", '\x95', true)), otherwise},
        {"SJIS, loud", "", layout(entry, victim.name(), multibyte("SJIS", '\x95', false)), otherwise},
        {"BIG5, silent", "", layout(entry, victim.name(), multibyte("BIG5", '\xA4', true)), otherwise},
        {"GBK, loud", "", layout(entry, victim.name(), multibyte("GBK", '\x81', false)), otherwise},
        {"a zero byte, silent", "", layout(entry, victim.name(), zeroByte(true)), "the dump was refused: it holds a zero byte"},
        {"a zero byte, loud", "", layout(entry, victim.name(), zeroByte(false)), "the dump was refused: it holds a zero byte"},
        // psql and the server end a "--" comment at a carriage return too.
        {"a comment a carriage return ends", "",
         layout(entry, victim.name(),
                withBeforeItsEnd(dump, "-- note\rCOPY (SELECT 1) TO PROGRAM 'touch " + s + "/pwned-after-cr';\n")),
         "the dump was refused: it holds the statement \"copy(select 1) to program"},
        // After E'a' the next line's string continues it, as an escape string.
        {"a string continued on the next line", "",
         layout(entry, victim.name(),
                withBeforeItsEnd(dump, "COMMENT ON TABLE public.settings IS E'a'\n'\\'';COPY (SELECT 1) TO PROGRAM "
                                       "'touch " + s + "/pwned-by-continued-string'; -- ';\n")),
         "the dump was refused: it holds a string continued after another"},
        // What a server that keeps standard_conforming_strings off reads as
        // an escaped quote until the dump turns it on.
        {"a backslash before the strings are standard", "",
         layout(entry, victim.name(),
                withBeforeItsStringSetting(dump, "SET search_path = 'x\\'' ;COPY (SELECT 1) TO PROGRAM 'touch " + s +
                                                     "/pwned-before-the-setting'; -- ';\n")),
         "the dump was refused: it holds a backslash in a string before the dump's SET standard_conforming_strings"},
        // The clean-up after a restore drops databases of these forms.
        {"the name of a restore's own database", "", layout(entry, "vl_restore_1", dump),
         "the database name vl_restore_1 has the form of a restore's own temporary databases"},
        {"the name of one it keeps aside", "", layout(entry, "vl_restore_1_old", dump),
         "the database name vl_restore_1_old has the form of a restore's own temporary databases"},
        {"a dump larger than the room for it", "", layout(entry, victim.name(), std::string(3 << 20, '\0') + complete),
         "more than the 2097152 bytes free"},
    };
    cases[3].layout.databases[0].fileName = "Databases/DB7.backup";
    cases.back().layout.files.push_back("Aggregated/vlnotes.xml");
    cases.back().layout.entries.push_back({"Aggregated/vlnotes.xml", std::string(3 << 20, ' ')});
    // The zip-slip archive also lists settings files under climbing names.
    Case& climbing = cases[7];
    climbing.layout.files = {"Optional/" + climb + "/evil-opt", s + "/evil-abs", climb + "/Vantrel.cfg",
                           "Optional/..\\..\\evil-backslash.cfg", buddies,
                           "Aggregated/" + climb + "/vlnotes.xml"};
    climbing.layout.entries.push_back({"Optional/" + climb + "/evil-opt", "evil"});
    climbing.layout.entries.push_back({s + "/evil-abs", "evil"});
    climbing.layout.entries.push_back({climb + "/Vantrel.cfg", "evil"});

    for (const Case& c : cases) {
        vltest::writeFile(m_cfg.file("Buddies.cfg"), "buddies of this machine");
        const std::string archive = m_out.file("damaged.zip");
        if (!c.bytes.empty())
            vltest::writeFile(archive, c.bytes);
        else
            writeArchive(archive, c.layout);
        RecordingHost host;
        // The table of contents as the dialog read it from the good archive
        // when the archive itself is damaged.
        Backup::RestoreChoices choice = choices(c.bytes.empty() ? archive : good);
        choice.archivePath = wxString::FromUTF8(archive);
        Backup::Restore run(host, choice);
        run.freeBytes = [](const wxString&) { return 2ULL << 20; };
        EXPECT_FALSE(run.restore()) << c.what;
        ConnectionManager::inst()->clearConnections(true);
        EXPECT_NE(wxNOT_FOUND, host.log.Find(wxString::FromUTF8(c.reason))) << c.what << "\n" << host.log;
        // The last words say it again, with what was not restored.
        const int last = host.log.Find("Restore Failed");
        ASSERT_NE(wxNOT_FOUND, last) << c.what;
        EXPECT_NE(wxNOT_FOUND, host.log.Mid(last).Find(wxString::FromUTF8(c.reason))) << c.what << "\n" << host.log;
        EXPECT_FALSE(run.notRestored().empty()) << c.what;
        EXPECT_TRUE(before == tablesText(victim.name())) << c.what;
        EXPECT_EQ("buddies of this machine", vltest::readFile(m_cfg.file("Buddies.cfg"))) << c.what;
        EXPECT_EQ(std::set<std::string>{}, entriesOf(s, "")) << c.what;
        EXPECT_FALSE(databaseExists(marker)) << c.what;
        EXPECT_FALSE(databaseExists("vlslipdb")) << c.what;
        for (const char* reserved : {"vl_restore_1", "vl_restore_1_old"})
            EXPECT_FALSE(databaseExists(reserved)) << c.what;
        EXPECT_FALSE(roleExists(marker)) << c.what;
        EXPECT_EQ(std::set<std::string>{}, loadRolesLeft(host)) << c.what;
        EXPECT_EQ("", leftoverDatabases()) << c.what << host.log;
        EXPECT_EQ(std::set<std::string>{}, entriesOf(m_tmp.path(), "_VL3")) << c.what;
    }
    for (const char* reserved : {"vl_restore_1", "vl_restore_1_old"})
        vltest::PgTestDatabase(false).exec(std::string("DROP DATABASE IF EXISTS ") + reserved + " WITH (FORCE)");
    EXPECT_STORED_ROWS_CONSISTENT(victim.conninfo());
}

// The server is the guard behind the dump check: what a dump might hold past
// the check (a test-only check lets it through here) meets a role that has
// no rights beyond the database it fills. A program run by COPY, a role and
// a function in C are each refused by the server; what the role may make
// but would run later as another (a function, a default calling a server
// function) is found in the loaded database before it is given back. The
// restore ends "Restore Failed" naming the database and the reason, and
// nothing of the load is left: no marker file, no role, no database.
TEST_F(RestoreRunTest, TheServerRefusesADumpPastTheCheckWhatItsLoadRoleMayNotDo)
{
    std::unique_ptr<vltest::PgTestDatabase> made = existingDatabase();
    vltest::PgTestDatabase& victim = *made;
    vltest::PgTestDatabase source;
    vltest::TempDir dumps, out;
    const std::string dump = dumpOf(source.name(), dumps);
    const std::string before = tablesText(victim.name());
    const std::string ran = out.file("ran-by-the-server"), role = uniqueName("vl_made_by_the_dump");
    struct Case
    {
        const char* what;
        std::string sql;
        // The server's reason, as the last words give it.
        const char* refused;
    };
    const Case cases[] = {
        {"a program", "COPY (SELECT 1) TO PROGRAM 'touch " + ran + "';\n", "pg_execute_server_program"},
        {"a role", "CREATE ROLE " + role + " LOGIN;\n", "permission denied to create role"},
        {"a function in C", "CREATE FUNCTION public.vl_f() RETURNS integer AS '" + ran + "', 'f' LANGUAGE C;\n",
         "permission denied for language c"},
        // What the role may make, but would run later as whoever uses the
        // tables: the loaded database is read before it is given back.
        {"a trigger's function", "CREATE FUNCTION public.vl_t() RETURNS trigger LANGUAGE plpgsql AS 'begin "
                                 "return new; end';\n",
         "the loaded database holds the function public.vl_t(), which no dump of this program's databases holds"},
        {"a default that reads a server file",
         "ALTER TABLE public.settings ALTER COLUMN setting_value SET DEFAULT pg_catalog.pg_read_file('" + ran +
             "');\n",
         "the loaded database holds a call of pg_read_file(text)"},
        // A domain's default runs where a column of that type is left out
        // of an insert: the next note saved would write a server file.
        {"a domain whose default writes a server file",
         "CREATE DOMAIN public.vl_d AS integer;\nALTER TABLE public.notes ADD COLUMN vl_c public.vl_d;\nALTER "
         "DOMAIN public.vl_d SET DEFAULT pg_catalog.lo_export(1, '" + ran + "');\n",
         "the loaded database holds a call of lo_export(oid,text)"},
        {"a domain whose default reads a server file",
         "CREATE DOMAIN public.vl_r AS text;\nALTER TABLE public.notes ADD COLUMN vl_r public.vl_r;\nALTER DOMAIN "
         "public.vl_r SET DEFAULT pg_catalog.pg_read_file('" + ran + "');\n",
         "the loaded database holds a call of pg_read_file(text)"},
        {"a statistics object, which the program's ANALYZE would compute",
         "CREATE STATISTICS public.vl_s ON id_x, enum_type FROM public.notes;\n",
         "the loaded database holds the statistics object public.vl_s"},
        // What runs no code but makes the program's own writes fail.
        {"a check no row passes, not validated", "ALTER TABLE public.notes ADD CONSTRAINT vl_never CHECK (false) "
                                                 "NOT VALID;\n",
         "the loaded database holds the constraint vl_never on table public.notes"},
        {"row security forced on a table", "ALTER TABLE public.notes FORCE ROW LEVEL SECURITY;\n",
         "the loaded database holds row security on the table public.notes"},
        {"default privileges for the tables made later",
         "ALTER DEFAULT PRIVILEGES IN SCHEMA public GRANT SELECT ON TABLES TO PUBLIC;\n",
         "the loaded database holds the default privileges on new relations belonging to role vl_load_"},
        // psql loads the dump in one transaction, where a database can be
        // neither made nor dropped.
        {"a database made and another dropped", "CREATE DATABASE " + role + ";\nDROP DATABASE " + victim.name() + ";\n",
         "CREATE DATABASE cannot run inside a transaction block"},
    };
    vltest::PastTheDumpCheck unchecked;
    for (const Case& c : cases) {
        ArchiveLayout layout;
        layout.databases = {element("Databases/DB0.backup", "Existing", victim.name())};
        // After the dump's last line, where the check stops (and so past the
        // \unrestrict line it leaves out).
        layout.entries = {{"Databases/DB0.backup", dump + c.sql}};
        const std::string archive = m_out.file("past-the-check.zip");
        writeArchive(archive, layout);
        RecordingHost host;
        host.merges = false;
        Backup::Restore run(host, choices(archive));
        EXPECT_FALSE(run.restore()) << c.what;
        ConnectionManager::inst()->clearConnections(true);
        const int last = host.log.Find("Restore Failed");
        ASSERT_NE(wxNOT_FOUND, last) << c.what << "\n" << host.log;
        const wxString words = host.log.Mid(last);
        EXPECT_NE(wxNOT_FOUND, words.Find("- the database " + wxString::FromUTF8(victim.name()) + ": "))
            << c.what << "\n" << words;
        EXPECT_NE(wxNOT_FOUND, words.Find(c.refused)) << c.what << "\n" << words;
        // psql ran, as a role of the load's own that is gone.
        bool asLoadRole = false;
        for (const std::vector<wxString>& argv : host.commands)
            for (size_t i = 0; i + 1 < argv.size(); ++i)
                asLoadRole = asLoadRole || (argv[0].EndsWith("/psql") && argv[i] == "-U" &&
                                            Backup::loadRoleForm(argv[i + 1]));
        EXPECT_TRUE(asLoadRole) << c.what;
        EXPECT_EQ(std::set<std::string>{}, loadRolesLeft(host)) << c.what;
        EXPECT_FALSE(wxFileName::FileExists(wxString::FromUTF8(ran))) << c.what;
        EXPECT_FALSE(roleExists(role)) << c.what;
        EXPECT_FALSE(databaseExists(role)) << c.what;
        EXPECT_TRUE(before == tablesText(victim.name())) << c.what;
        EXPECT_EQ("", leftoverDatabases()) << c.what;
        EXPECT_TRUE(Backup::notedLeftovers().empty()) << c.what;
    }
    EXPECT_STORED_ROWS_CONSISTENT(victim.conninfo());
}

// The load's psql is in restricted mode from before the dump's first line,
// and only the key the run made ends it: the dump's own key, which the file
// holds, is refused, and so is any other command.
TEST_F(RestoreRunTest, OnlyTheKeyOfTheRunEndsTheRestrictedModeOfItsPsql)
{
    const wxString psql = PostgresConnection::getBinPath(SmartPointer<Connection>(), "psql");
    if (!Backup::psqlHasRestrict(psql))
        GTEST_SKIP() << psql << " has no restricted mode";
    vltest::PgTestDatabase loaded;
    vltest::TempDir dir;
    const std::string marker = dir.file("ran-by-psql"), script = dir.file("load.sql");
    Backup::RestoreTarget target;
    target.server = dbtest::server();
    target.port = dbtest::port();
    target.user = dbtest::user();
    const struct
    {
        const char* what;
        std::string script;
        bool runs;
    } cases[] = {
        {"the dump's own key", "SELECT 1;\n\\unrestrict TheDumpsKey\n\\! touch " + marker + "\n", false},
        {"a command", "\\! touch " + marker + "\n", false},
        {"the run's key", "SELECT 1;\n\\unrestrict vlTheRunsKey\n\\! touch " + marker + "\n", true},
    };
    for (const auto& c : cases) {
        vltest::writeFile(script, c.script);
        const Backup::ToolOutcome outcome = Backup::runTool(Backup::psqlRun(
            psql, target, wxString::FromUTF8(loaded.name()), wxString::FromUTF8(script), "vlTheRunsKey"));
        EXPECT_EQ(c.runs, outcome.result == Backup::kToolSuccess) << c.what << ": " << outcome.errorText;
        EXPECT_EQ(c.runs, wxFileName::FileExists(wxString::FromUTF8(marker))) << c.what;
        ::unlink(marker.c_str());
    }
}

// A restored Vantrel.cfg keeps this machine's password of an entry only
// where the archive's entry of that number names the same server, port,
// user and database for that kind of server (a MySQL password goes with a
// MySQL server the entry names, never with its PostgreSQL one). A listener in the place of the server the entries name
// asks each connection for its password in the clear: the entry that stayed
// sends this machine's password; the one the archive moved to it, and the
// one whose user it changed, send none.
TEST_F(RestoreRunTest, ARestoredSettingsFileGivesThisMachinesPasswordsOnlyToTheServersTheyWereFor)
{
    // The listener speaks TCP without TLS.
    setenv("PGSSLMODE", "disable", 1);
    setenv("PGGSSENCMODE", "disable", 1);
    std::mutex lock;
    std::string received;
    int handled = 0;
    // Asked for a password in the clear, then refused.
    const std::string ask("R\0\0\0\x08\0\0\0\x03", 9);
    const std::string refusal = std::string("E\0\0\0\x17SFATAL\0C28P01\0Mno\0\0", 24);
    nettest::Server listener([&](nettest::Connection& connection) {
        connection.send(ask + refusal);
        const std::string bytes = connection.readUntilClosed();
        std::lock_guard<std::mutex> guard(lock);
        received += bytes;
        ++handled;
    });
    // "127.1" is the loopback address, reached over TCP.
    const std::string here = "127.1", port = std::to_string(listener.port());
    auto entry = [&](int n, const std::string& name, const std::string& entryPort, const std::string& user,
                     const std::string& password) {
        const std::string key = "DB" + std::to_string(n) + ".";
        return key + "Name=" + name + "\n" + key + "Type=postgres\n" + key + "Postgres.Database=hands\n" + key +
               "Postgres.Server=" + here + "\n" + key + "Postgres.Port=" + entryPort + "\n" + key +
               "Postgres.User=" + user + "\n" + key + "Postgres.Password=" + password + "\n";
    };
    const std::string current = "[Database]\n" + entry(1, "Same", port, "me", "same-secret") +
                                entry(2, "Moved", "5999", "me", "moved-secret") +
                                // Kept from when the entry was of a MySQL server: no file names one now.
                                "DB2.MySQL.Password=mysql-secret\n" +
                                entry(3, "OtherUser", port, "me", "user-secret") +
                                "[Import]\nEmail:Pop:Server=pop.here\nEmail:Pop:User=me\nEmail:Pop:Password=pop-secret\n";
    const std::string archived = "[Database]\n" + entry(1, "Same", port, "me", "") + entry(2, "Moved", port, "me", "") +
                                 entry(3, "OtherUser", port, "them", "") +
                                 "[Import]\nEmail:Pop:Server=pop.elsewhere\nEmail:Pop:User=me\n";
    // This machine's settings are the ones the restore replaces.
    const std::string folder = Options::getConfigDirectory().utf8_string();
    vltest::writeFile(folder + "/Vantrel.cfg", current);
    ArchiveLayout layout;
    layout.files = {"Optional/Vantrel.cfg"};
    layout.entries = {{"Optional/Vantrel.cfg", archived}};
    const std::string archive = m_out.file("settings.zip");
    writeArchive(archive, layout);
    RecordingHost host;
    Backup::Restore run(host, vltest::restoreEverything(archive, folder));
    EXPECT_TRUE(run.restore()) << host.log;

    const std::string cfg = vltest::readFile(folder + "/Vantrel.cfg");
    EXPECT_NE(std::string::npos, cfg.find("DB1.Postgres.Password=same-secret\n")) << cfg;
    for (const char* secret : {"moved-secret", "mysql-secret", "user-secret", "pop-secret"})
        EXPECT_EQ(std::string::npos, cfg.find(secret)) << secret << "\n" << cfg;
    for (const char* name : {"Same", "Moved", "OtherUser"}) {
        PostgresConnection connection;
        wxString error;
        EXPECT_FALSE(connection.connect(name, error)) << name;
    }
    // Each connection's bytes, once the listener has read them all.
    auto allHandled = [&] {
        std::lock_guard<std::mutex> guard(lock);
        return handled >= 3;
    };
    for (int i = 0; i < 200 && !allHandled(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::lock_guard<std::mutex> guard(lock);
    EXPECT_EQ(3, handled);
    EXPECT_NE(std::string::npos, received.find(std::string("p\0\0\0\x10same-secret\0", 17)));
    for (const char* secret : {"moved-secret", "user-secret"})
        EXPECT_EQ(std::string::npos, received.find(secret)) << secret;
    // One password message only: the two moved entries sent none at all.
    EXPECT_EQ(received.find("p\0\0\0", 0, 4), received.rfind("p\0\0\0", std::string::npos, 4));
    unsetenv("PGSSLMODE");
    unsetenv("PGGSSENCMODE");
}

// A restore killed while its psql is about to load a dump leaves its folder
// with the dump it took out of the archive, the script pg_restore wrote of
// it, its half-loaded database and the role it loads as with the folder of
// that role's password file, all noted. The next restore, or the next
// start, removes them and says so; nothing of them is noted after.
TEST_F(RestoreRunTest, WhatAKilledRestoreLeftInTheTemporaryFolderGoesAtTheNextRestoreOrStart)
{
    vltest::PgTestDatabase source;
    source.exec("INSERT INTO settings VALUES ('from-the-archive', 'yes')");
    source.closeSession();
    // An archive below 1.03, whose dump pg_restore writes out as a script.
    const std::string custom = m_out.file("custom.dump");
    ASSERT_EQ(0, system(("pg_dump -F c -d '" + source.conninfo() + "' -f '" + custom + "'").c_str()));
    std::string restored;
    for (const bool atStart : {false, true}) {
        SCOPED_TRACE(atStart ? "the next start" : "the next restore");
        const std::string target = uniqueName("vltest_killed");
        ArchiveLayout layout;
        layout.version = 1.02;
        layout.databases = {element("Databases/DB0.backup", "Killed", target)};
        layout.entries = {{"Databases/DB0.backup", vltest::readFile(custom)}};
        const std::string archive = m_out.file("killed.zip");
        writeArchive(archive, layout);
        ConnectionManager::inst()->clearConnections(true);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            RecordingHost host;
            host.beforeTool = [](const Backup::ToolRun& run) {
                if (run.argv[0].EndsWith("/psql"))
                    kill(getpid(), SIGKILL);
            };
            Backup::Restore run(host, choices(archive));
            run.restore();
            _exit(1);
        }
        int status = 0;
        ASSERT_EQ(pid, waitpid(pid, &status, 0));
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        // The script, the run's folder and the folder of its load role's
        // password file, which only the user may read.
        const std::set<std::string> left = entriesOf(m_tmp.path(), "_VL3");
        ASSERT_EQ(3u, left.size());
        EXPECT_EQ(0u, left.begin()->find("_VL3_RESTORE_SCRIPT-"));
        std::string dumped, passFile;
        for (const std::string& name : left) {
            const std::string path = m_tmp.path() + "/" + name;
            if (wxFileName::FileExists(wxString::FromUTF8(path + "/Databases/DB0.dump")))
                dumped = vltest::readFile(path + "/Databases/DB0.dump");
            if (wxFileName::FileExists(wxString::FromUTF8(path + "/pgpass")))
                passFile = path + "/pgpass";
        }
        EXPECT_EQ(vltest::readFile(custom), dumped);
        struct stat st;
        ASSERT_EQ(0, stat(passFile.c_str(), &st)) << passFile;
        EXPECT_EQ(0600u, st.st_mode & 0777);
        const std::string killed = vltest::PgTestDatabase(false).scalar(
            "SELECT coalesce(string_agg(datname, ','), '') FROM pg_database WHERE datname LIKE 'vl\\_restore\\_" +
            std::to_string(pid) + "\\_%'");
        ASSERT_EQ(0u, killed.find("vl_restore_")) << killed;
        // The role the killed psql was to load as.
        const std::vector<Backup::Leftover> noted = Backup::notedLeftovers();
        ASSERT_EQ(1u, noted.size());
        const std::string role = noted[0].role.utf8_string();
        EXPECT_TRUE(Backup::loadRoleForm(noted[0].role)) << role;
        EXPECT_TRUE(roleExists(role));

        wxString said;
        if (atStart) {
            Backup::clearLeftovers([&](const wxString& text) { said += text + "\n"; });
        } else {
            RecordingHost host;
            Backup::Restore run(host, choices(archive));
            EXPECT_TRUE(run.restore()) << host.log;
            ConnectionManager::inst()->clearConnections(true);
            said = host.log;
            EXPECT_TRUE(tablesText(source.name()) == tablesText(target));
            restored = target;
        }
        EXPECT_NE(wxNOT_FOUND, said.Find("Removed the folder ")) << said;
        EXPECT_NE(wxNOT_FOUND, said.Find("Removed the file ")) << said;
        for (const std::string& name : left)
            EXPECT_NE(wxNOT_FOUND, said.Find("/" + name + " that an earlier restore left when it was cut short"))
                << name << "\n" << said;
        EXPECT_NE(wxNOT_FOUND, said.Find("Dropped the database " + wxString::FromUTF8(killed))) << said;
        EXPECT_NE(wxNOT_FOUND, said.Find("Dropped the role " + wxString::FromUTF8(role))) << said;
        EXPECT_EQ(std::set<std::string>{}, entriesOf(m_tmp.path(), "_VL3"));
        EXPECT_FALSE(databaseExists(killed));
        EXPECT_FALSE(roleExists(role));
        // Nothing is left noted: a later start finds nothing to say.
        wxString later;
        Backup::clearLeftovers([&](const wxString& text) { later += text; });
        EXPECT_EQ("", later);
    }
    EXPECT_STORED_ROWS_CONSISTENT(vltest::pgConninfo(restored));
}

// A dump that grants rights to every role of the server or to another one
// (on the public schema, as pg_dump of PostgreSQL 14 and older writes it and
// the dump check lets through, before the data or after it; on tables and a
// column, past the check): the restored database keeps none of them and says
// which it took away. Another role of the server then may neither create in
// the public schema (no function of its own can catch the program's calls)
// nor read a table.
TEST_F(RestoreRunTest, WhatADumpGrantsIsTakenAwayAndAnotherRoleMayNeitherCreateNorRead)
{
    vltest::PgTestDatabase source;
    source.exec("INSERT INTO settings VALUES ('from-the-archive', 'yes')");
    const std::string dump = dumpOf(source.name(), m_out);
    const std::string other = uniqueName("vl_other");
    vltest::PgTestDatabase server(false);
    server.exec("CREATE ROLE " + other + " LOGIN PASSWORD 'other-password'");
    auto beforeTheData = [&](const std::string& sql) {
        std::string out = dump;
        const size_t at = out.find("\nCREATE TABLE");
        EXPECT_NE(std::string::npos, at);
        out.insert(at + 1, sql);
        return out;
    };
    struct Case
    {
        const char* what;
        std::string dump;
        bool pastTheCheck;
        // Rights the log names as taken away.
        std::vector<std::string> reset;
    };
    const Case cases[] = {
        {"the public schema to PUBLIC", beforeTheData("REVOKE ALL ON SCHEMA public FROM PUBLIC;\nGRANT ALL ON SCHEMA "
                                                      "public TO PUBLIC;\n"),
         false, {"CREATE on the schema public to PUBLIC"}},
        {"the public schema to another role, after the data",
         withBeforeItsEnd(dump, "GRANT ALL ON SCHEMA public TO " + other + ";\n"), false,
         {"CREATE on the schema public to " + other, "USAGE on the schema public to " + other}},
        {"tables and a column to PUBLIC and another role",
         // After the dump's last line, past the \unrestrict line the check
         // leaves out.
         dump + "GRANT SELECT ON TABLE public.notes TO PUBLIC;\nGRANT ALL ON TABLE public.settings TO " + other +
             ";\nGRANT SELECT (player_name) ON TABLE public.player TO " + other + ";\n",
         true,
         {"SELECT on the table public.notes to PUBLIC", "UPDATE on the table public.settings to " + other,
          "SELECT on the column player_name of public.player to " + other}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<vltest::PastTheDumpCheck> unchecked;
        if (c.pastTheCheck)
            unchecked.emplace();
        const std::string target = uniqueName("vltest_granted");
        ArchiveLayout layout;
        layout.databases = {element("Databases/DB0.backup", "Granted", target)};
        layout.entries = {{"Databases/DB0.backup", c.dump}};
        const std::string archive = m_out.file("granted.zip");
        writeArchive(archive, layout);
        RecordingHost host;
        host.merges = false;
        Backup::Restore run(host, choices(archive));
        EXPECT_TRUE(run.restore()) << host.log;
        unchecked.reset();
        ConnectionManager::inst()->clearConnections(true);
        EXPECT_NE(wxNOT_FOUND, host.log.Find("The restored database no longer grants what its dump granted"))
            << host.log;
        for (const std::string& right : c.reset)
            EXPECT_NE(wxNOT_FOUND, host.log.Find("\n- " + wxString::FromUTF8(right) + "\n")) << right << host.log;
        const std::string asOther = vltest::pgConninfo(target) + " user=" + other + " password=other-password";
        const struct
        {
            const char* sql;
            const char* refused;
        } tries[] = {
            {"CREATE TABLE public.vl_planted (a integer)", "permission denied for schema public"},
            {"CREATE FUNCTION public.col_description(oid, smallint) RETURNS text LANGUAGE sql AS 'SELECT 1::text'",
             "permission denied for schema public"},
            {"SELECT count(*) FROM public.notes", "permission denied for table notes"},
            {"SELECT count(*) FROM public.settings", "permission denied for table settings"},
            {"SELECT player_name FROM public.player", "permission denied for table player"},
        };
        for (const auto& t : tries)
            EXPECT_NE(std::string::npos, commandOutput("psql -X -q -A -t -d '" + asOther + "' -c \"" + t.sql +
                                                       "\" 2>&1")
                                             .find(t.refused))
                << t.sql;
        EXPECT_EQ("from-the-archive\n",
                  commandOutput("psql -X -q -A -t -d '" + vltest::pgConninfo(target) +
                                "' -c \"SELECT setting_name FROM settings WHERE setting_name = 'from-the-archive'\""));
        EXPECT_STORED_ROWS_CONSISTENT(vltest::pgConninfo(target));
        server.exec("DROP DATABASE IF EXISTS " + target + " WITH (FORCE)");
    }
    server.exec("DROP ROLE " + other);
}

namespace {

// Stops the host's run once the psql of its load is seen sleeping on the
// server, as a user's Cancel would; the role it loads as is kept.
class StopWhenTheLoadSleeps
{
public:
    explicit StopWhenTheLoadSleeps(RecordingHost& host)
    {
        host.beforeTool = [this, &host](const Backup::ToolRun& run) {
            if (!run.argv[0].EndsWith("/psql"))
                return;
            loader = run.user.utf8_string();
            m_watcher = std::thread([&host, who = loader] {
                vltest::PgTestDatabase probe(false);
                for (int i = 0; i < 600 && !host.stopNow; ++i) {
                    if (probe.scalar("SELECT count(*) FROM pg_stat_activity WHERE usename = '" + who +
                                     "' AND wait_event = 'PgSleep'") != "0")
                        host.stopNow = true;
                    else
                        std::this_thread::sleep_for(std::chrono::milliseconds(50));
                }
            });
        };
    }
    ~StopWhenTheLoadSleeps() { join(); }
    void join()
    {
        if (m_watcher.joinable())
            m_watcher.join();
    }
    std::string loader;

private:
    std::thread m_watcher;
};

long long secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
}

// A stopped load leaves nothing: the restore begun at start was stopped while
// its load slept and ended as canceled well within a minute; its load role,
// that role's sessions, its temporary database and its note are gone, and the
// database is there as it was before (its tables' text).
void expectTheStoppedLoadLeftNothing(const RecordingHost& host, StopWhenTheLoadSleeps& stopper,
                                     std::chrono::steady_clock::time_point start, vltest::PgTestDatabase& victim,
                                     const std::string& before)
{
    const long long seconds = secondsSince(start);
    stopper.join();
    ConnectionManager::inst()->clearConnections(true);
    const std::string& loader = stopper.loader;
    EXPECT_TRUE(host.stopNow) << host.log;
    EXPECT_LT(seconds, 60);
    EXPECT_NE(wxNOT_FOUND, host.log.Find("the restore was canceled while psql loaded it")) << host.log;
    EXPECT_TRUE(host.log.EndsWith("Restore Canceled.\n")) << host.log;
    EXPECT_TRUE(before == tablesText(victim.name()));
    EXPECT_STORED_ROWS_CONSISTENT(victim.conninfo());
    ASSERT_TRUE(Backup::loadRoleForm(wxString::FromUTF8(loader))) << loader;
    EXPECT_FALSE(roleExists(loader));
    EXPECT_EQ("0", vltest::PgTestDatabase(false).scalar("SELECT count(*) FROM pg_stat_activity WHERE usename = '" +
                                                        loader + "'"));
    EXPECT_EQ("", leftoverDatabases());
    EXPECT_TRUE(Backup::notedLeftovers().empty());
}

} // namespace

// A dump whose SQL never ends: a stop while psql loads it ends psql and the
// load role's server session, and the restore ends as canceled with nothing
// left (no database, no role, no session, no note) and the database there as
// it was.
TEST_F(RestoreRunTest, AStopWhilePsqlLoadsEndsItsSessionAndLeavesNothing)
{
    std::unique_ptr<vltest::PgTestDatabase> made = existingDatabase();
    vltest::PgTestDatabase& victim = *made;
    vltest::PgTestDatabase source;
    const std::string dump = dumpOf(source.name(), m_out);
    const std::string before = tablesText(victim.name());
    vltest::PastTheDumpCheck unchecked;
    ArchiveLayout layout;
    layout.databases = {element("Databases/DB0.backup", "Existing", victim.name())};
    layout.entries = {{"Databases/DB0.backup", withBeforeItsEnd(dump, "SELECT pg_catalog.pg_sleep(600);\n")}};
    const std::string archive = m_out.file("endless.zip");
    writeArchive(archive, layout);
    RecordingHost host;
    host.merges = false;
    StopWhenTheLoadSleeps stopper(host);
    Backup::Restore run(host, choices(archive));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(run.restore());
    expectTheStoppedLoadLeftNothing(host, stopper, start, victim, before);
}

// The same stop in the restore of a single tar-format dump (a ".backup"
// file): the database the dump names is kept as it was, with what was
// written after the dump.
TEST_F(RestoreRunTest, AStopWhilePsqlLoadsASingleDumpEndsItsSessionAndLeavesNothing)
{
    vltest::PgTestDatabase victim;
    const std::string dump = m_out.file("sleeping.backup");
    Backup::ToolRun tar = Backup::dumpRun(PostgresConnection::getBinPath(SmartPointer<Connection>(), "pg_dump"),
                                          wxString::FromUTF8(dump), dbtest::server(), dbtest::port(), dbtest::user(),
                                          "", wxString::FromUTF8(victim.name()));
    for (size_t i = 0; i + 1 < tar.argv.size(); ++i)
        if (tar.argv[i] == "-F")
            tar.argv[i + 1] = "t";
    const Backup::ToolOutcome dumped = Backup::runTool(tar);
    ASSERT_EQ(Backup::kToolSuccess, dumped.result) << dumped.errorText;
    victim.exec("INSERT INTO settings VALUES ('written-after-the-dump', 'yes')");
    victim.closeSession();
    const std::string before = tablesText(victim.name());
    wxString why;
    Backup::RestoreTarget target;
    target.database = Backup::dumpDatabaseName(BackupArchive::readTarEntry("toc.dat", wxString::FromUTF8(dump), why));
    ASSERT_EQ(wxString::FromUTF8(victim.name()), target.database) << why;
    target.server = dbtest::server();
    target.port = dbtest::port();
    target.user = dbtest::user();
    // The SQL pg_restore writes out of the dump ends sleeping.
    vltest::PastTheDumpCheck sleeping("SELECT pg_catalog.pg_sleep(600);\n");
    RecordingHost host;
    StopWhenTheLoadSleeps stopper(host);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(Backup::restoreSingleDump(host, target,
                                           PostgresConnection::getBinPath(SmartPointer<Connection>(), "pg_restore"),
                                           wxString::FromUTF8(dump), true));
    expectTheStoppedLoadLeftNothing(host, stopper, start, victim, before);
}

// What a killed program leaves while its psql goes on loading: the next
// clean-up ends the load role's session before it drops the database and
// the role. Only the note's token makes them the restore's own: a note that
// copies the comment every role can read (the mark's digest) drops nothing.
TEST_F(RestoreRunTest, TheCleanUpEndsALoadStillRunningAndTrustsOnlyTheNotesToken)
{
    vltest::PgTestDatabase server(false);
    const std::string temporary = "vl_restore_" + std::to_string(getpid()) + "_77";
    const std::string role = "vl_load_" + std::string(16 - std::to_string(getpid()).size(), 'a') +
                             std::to_string(getpid());
    ASSERT_TRUE(Backup::loadRoleForm(wxString::FromUTF8(role)));
    const std::string token = "0123456789abcdef0123456789abcdef";
    const wxString mark = Backup::restoreMark(wxString::FromUTF8(token));
    EXPECT_EQ(wxNOT_FOUND, mark.Find(wxString::FromUTF8(token)));
    server.exec("CREATE ROLE " + role + " LOGIN PASSWORD 'load-password'");
    server.exec("COMMENT ON ROLE " + role + " IS '" + mark.utf8_string() + "'");
    server.exec("CREATE DATABASE " + temporary + " OWNER " + role);
    server.exec("COMMENT ON DATABASE " + temporary + " IS '" + mark.utf8_string() + "'");
    // The load that goes on after its program was killed.
    const pid_t psql = fork();
    ASSERT_GE(psql, 0);
    if (psql == 0) {
        const std::string conninfo = vltest::pgConninfo(temporary) + " user=" + role + " password=load-password";
        execlp("psql", "psql", "-X", "-q", "-d", conninfo.c_str(), "-c", "SELECT pg_sleep(600)", (char*)nullptr);
        _exit(127);
    }
    for (int i = 0; i < 200 && server.scalar("SELECT count(*) FROM pg_stat_activity WHERE usename = '" + role +
                                             "' AND query LIKE '%pg_sleep%'") == "0";
         ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));

    Backup::Leftover noted;
    noted.temporary = wxString::FromUTF8(temporary);
    noted.target = "vltest_never_there";
    noted.server = dbtest::server();
    noted.port = dbtest::port();
    noted.user = dbtest::user();
    noted.role = wxString::FromUTF8(role);
    // A forged note: the digest the comment shows, in the place of the token.
    noted.mark = mark.AfterLast(' ');
    wxString error;
    ASSERT_TRUE(Backup::noteLeftover(noted, error)) << error;
    std::vector<wxString> said;
    Backup::clearLeftovers([&](const wxString& text) { said.push_back(text); });
    EXPECT_TRUE(databaseExists(temporary));
    EXPECT_TRUE(roleExists(role));

    noted.mark = wxString::FromUTF8(token);
    ASSERT_TRUE(Backup::noteLeftover(noted, error)) << error;
    said.clear();
    Backup::clearLeftovers([&](const wxString& text) { said.push_back(text); });
    int status = 0;
    waitpid(psql, &status, 0);
    EXPECT_FALSE(databaseExists(temporary));
    EXPECT_FALSE(roleExists(role));
    EXPECT_EQ("0", server.scalar("SELECT count(*) FROM pg_stat_activity WHERE usename = '" + role + "'"));
    EXPECT_TRUE(Backup::notedLeftovers().empty());
    wxString text;
    for (const wxString& line : said)
        text += line + "\n";
    EXPECT_NE(wxNOT_FOUND, text.Find("Dropped the database " + wxString::FromUTF8(temporary))) << text;
    EXPECT_NE(wxNOT_FOUND, text.Find("Dropped the role " + wxString::FromUTF8(role))) << text;
    server.exec("DROP DATABASE IF EXISTS " + temporary + " WITH (FORCE)");
    server.exec("DROP ROLE IF EXISTS " + role);
}
