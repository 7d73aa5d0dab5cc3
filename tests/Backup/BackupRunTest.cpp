// The backup run against the test cluster with its real pg_dump: a database
// of imported PokerStars and Full Tilt hands backed up with every optional
// file and loaded back by psql, awkward names, and the faults that must each
// be reported while an earlier archive stays as it was and no temporary file
// is left.
#include "PgSupport.h"
#include "StarsAndTiltHands.h"
#include "TablesText.h"

#include "FreshSettings.h"
#include "ImportedStarsHands.h"
#include "ManualImportRun.h"
#include "PrivateCluster.h"
#include "RecordingRestoreHost.h"
#include "StoredRowsCheck.h"

#include "Backup/BackupArchive.h"
#include "Backup/BackupRun.h"
#include "Backup/BackupTables.h"
#include "Backup/BackupToc.h"
#include "Backup/RestoreRun.h"
#include "Database/Connection.h"
#include "Database/ConnectionManager.h"
#include "Database/DatabaseOptions.h"
#include "Database/PostgresConnection.h"
#include "Foundation/FileUtil.h"
#include "Foundation/Options.h"
#include "Import/ImportManual.h"
#include "Import/ImportOptions.h"

#include <wx/dir.h>
#include <wx/filename.h>

#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace backuptest;

namespace {

// The dialog's side, without windows: what is reported is the status log.
class RecordingHost : public Backup::Host
{
public:
    // Texts are joined just as they come, without added line ends, so the tests can check how a
    // line is built up, such as "Verifying archive..." followed by "OK\n".
    void report(const wxString& text) override { log += text; }
    // A negative limit means no stop, and then nothing is counted. Otherwise the counter counts
    // calls of this method: with a limit of 2 the answers are no, no, yes, and with 0 the first
    // call already says yes.
    bool stopRequested() override { return stopAfterReports >= 0 && reports++ >= stopAfterReports; }
    // Notes the command and its password, then really runs the tool. The two lists grow together,
    // so the same index in both belongs to one run.
    Backup::ToolOutcome runTool(const Backup::ToolRun& run) override
    {
        commands.push_back(run.argv);
        passwords.push_back(run.password);
        return Backup::runTool(run);
    }
    // An empty pgDump means the program's own search for the tool. A test sets it to a path that
    // does not exist to make the start fail.
    wxString toolPath(const wxString& tool, const Backup::DatabaseChoice&) override
    {
        return pgDump.empty() ? PostgresConnection::getBinPath(SmartPointer<Connection>(), tool) : pgDump;
    }
    void setFileInProgress(const wxString&) override {}
    void clearSizeDisplay() override {}
    // The "|" after each message lets a test count the questions by counting that character.
    bool askYesNo(const wxString& message, const wxString&) override
    {
        questions += message.utf8_string() + "|";
        return answer;
    }
    wxString statusLogText() override { return log; }
    void enableCancel() override { cancelEnabled = true; }
    // The file is written just on success, so a failing export leaves nothing for the archive to
    // pick up.
    bool exportNotes(const std::vector<Backup::DatabaseChoice>&, const wxString& file) override
    {
        if (exportOk)
            vltest::writeFile(file.utf8_string(), "<notes/>");
        return exportOk;
    }
    // Can fail in two ways, by returning false or by throwing. The lost connection is thrown
    // before a file is written, and the run has to turn it into a line of its log.
    bool exportFilters(const std::vector<Backup::DatabaseChoice>&, const wxString& file) override
    {
        if (serverLost)
            throw ConnectionLostException("Connection Lost to Database: vlt_gone");
        if (exportOk)
            vltest::writeFile(file.utf8_string(), "<filters/>");
        return exportOk;
    }

    wxString log;
    // Empty unless a test replaces the tool.
    wxString pgDump;
    std::vector<std::vector<wxString>> commands;
    std::vector<wxString> passwords;
    std::string questions;
    bool answer = true;
    bool cancelEnabled = false;
    bool exportOk = true;
    bool serverLost = false;
    // Together with the counter below it, this decides when stopRequested says yes; -1 lets a run
    // go to its end.
    int stopAfterReports = -1;
    int reports = 0;
};

// The index names the dump in the archive: 2 gives Databases/DB2.backup. The name is what the user
// sees and becomes LocalName, while the database is the server's own name and becomes Name.
Backup::DatabaseChoice choice(int index, const wxString& name, const std::string& database)
{
    Backup::DatabaseChoice db;
    db.index = index;
    db.name = name;
    db.database = wxString::FromUTF8(database);
    db.server = dbtest::server();
    db.port = dbtest::port();
    db.user = dbtest::user();
    // A recognisable text that the tests search for in commands, in the log's archive and in the
    // unpacked files.
    db.password = "pw-Never-Stored";
    return db;
}

// Gives each test its own folders for temporary files, settings and results, so that what a run
// leaves behind can be listed without meeting files from elsewhere.
class BackupRunTest : public FreshSettings
{
protected:
    void SetUp() override
    {
        VLTEST_REQUIRE_PG();
        FreshSettings::SetUp();
        // Points temporary files at a folder of this test; leftovers can then be looked for there.
        // It must be set before a run starts.
        setenv("TMPDIR", m_tmp.path().c_str(), 1);
    }
    // Runs before the member folders are deleted, so the variable does not go on naming a folder
    // that is gone.
    void TearDown() override { unsetenv("TMPDIR"); }

    // The choices common to these tests. What is not set here, such as the optional rows, keeps
    // its default until a test changes it.
    Backup::Choices choices(const std::string& archive, std::vector<Backup::DatabaseChoice> databases)
    {
        Backup::Choices c;
        c.archivePath = wxString::FromUTF8(archive);
        c.databases = std::move(databases);
        // A fixed text, not the server's own version, so that the table of contents can be
        // compared as a whole.
        c.postgresVersion = "15.9 (Debian)";
        c.configFolder = wxString::FromUTF8(m_cfg.path());
        return c;
    }

    vltest::TempDir m_tmp;
    vltest::TempDir m_cfg;
    vltest::TempDir m_out;
};

} // namespace

// The full round trip: import, back up, inspect the archive, load its dump with psql and compare
// the tables. The comparison at the end is what shows that the dump is usable and not merely
// present.
TEST_F(BackupRunTest, ImportedHandsAndEveryOptionalFileMakeAnArchiveThatLoadsBackIdentical)
{
    VLTEST_REQUIRE_FIXTURES();
    std::string why;
    // A null pointer means that the database could not be prepared, with the reason in why. The
    // test does not delete it.
    vltest::PgTestDatabase* source = starsAndTiltHands(why);
    ASSERT_TRUE(source) << why;
    // Makes sure that there are hands from the second site; without them the comparison would pass
    // while covering one site only.
    ASSERT_NE("0", source->scalar("SELECT count(*) FROM holdem_hand_summary h JOIN lookup_sites s ON "
                                  "s.id_site=h.id_site WHERE s.site_name ILIKE 'Full%'"));

    // The password stands under two different keys, a database's own and the default, and both
    // have to be emptied.
    vltest::writeFile(m_cfg.file("Vantrel.cfg"), "[Database]\nDB1.Name=Stars\nDB1.Postgres.Password=pw-Never-Stored\n"
                                                 "Default.Postgres.Password=pw-Never-Stored\n");
    for (const char* name : {"Layouts.vl3", "ReportsCustomized.vl3", "StatDefinitionsCustomized.vl3", "Everest.cfg",
                             "PokerStars.cfg", "Buddies.cfg"})
        vltest::writeFile(m_cfg.file(name), std::string("content of ") + name);

    // The blank in the name tests that the path is handled as one piece, and is the reason for the
    // quotes in the shell commands below.
    const std::string archive = m_out.file("full backup.zip");
    Backup::Choices c = choices(archive, {choice(2, "Stars", source->name())});
    // Eight rows lead to nine File elements further down, because row 4 covers both Everest.cfg
    // and PokerStars.cfg.
    c.optionalRows = {0, 1, 2, 3, 4, 5, 6, 7};
    RecordingHost host;
    Backup::Run run(host, c);
    ASSERT_TRUE(run.checkDiskSpace());
    ASSERT_TRUE(run.backup()) << host.log;
    // EndsWith makes this the last line of the log, so no later step reported anything after it.
    EXPECT_TRUE(host.log.EndsWith("Backup Complete.\n")) << host.log;
    EXPECT_NE(wxNOT_FOUND, host.log.Find("Verifying archive...OK\n"));
    EXPECT_EQ(0, system(("unzip -tq '" + archive + "' >/dev/null").c_str()));

    // The password reached pg_dump in its environment only.
    ASSERT_EQ(1u, host.commands.size());
    // The password travels beside the arguments, not among them. Arguments of a running process
    // can be seen by other users of the machine, so the loop below looks through each of them.
    EXPECT_EQ("pw-Never-Stored", host.passwords[0].utf8_string());
    for (const wxString& arg : host.commands[0])
        EXPECT_EQ(wxNOT_FOUND, arg.Find("pw-Never")) << arg;

    std::string toc;
    wxString error;
    ASSERT_TRUE(BackupArchive::readEntry(wxString::FromUTF8(archive), "TOC.xml", toc, error)) << error;
    // The whole table is compared as text. Server, user and port come from the test cluster's
    // settings, so the expectation fits whichever server the tests use.
    std::string expected = "<VL3Backup Version=\"1.04\" VL3Version=\"3, 15, 0, 0\" Platform=\"LINUX\" "
                           "PostgresVersion=\"15.9 (Debian)\">\n"
                           "\t<Database>\n\t\t<FileName>Databases/DB2.backup</FileName>\n"
                           "\t\t<LocalName>Stars</LocalName>\n\t\t<Name>" +
                           source->name() + "</Name>\n\t\t<User>" + dbtest::user().utf8_string() +
                           "</User>\n\t\t<Password></Password>\n\t\t<Server>" + dbtest::server().utf8_string() +
                           "</Server>\n\t\t<Port>" + std::to_string(dbtest::port()) + "</Port>\n\t</Database>\n";
    // The order counts: the optional files follow the order of their rows, and the two exports
    // come last.
    for (const char* name : {"Optional/Vantrel.cfg", "Optional/Layouts.vl3", "Optional/ReportsCustomized.vl3",
                             "Optional/StatDefinitionsCustomized.vl3", "Optional/Everest.cfg", "Optional/PokerStars.cfg",
                             "Optional/Buddies.cfg", "Aggregated/vlnotes.xml", "Aggregated/vlfilters.xml"})
        expected += std::string("\t<File>\n\t\t<Name>") + name + "</Name>\t</File>\n";
    expected += "</VL3Backup>";
    EXPECT_EQ(expected, toc);

    // Nothing in the archive, unpacked, holds the password.
    vltest::TempDir unpacked;
    ASSERT_EQ(0, system(("unzip -q '" + archive + "' -d '" + unpacked.path() + "'").c_str()));
    // grep ends with a status other than 0 when it finds no match. With -r it looks through the
    // table of contents, the dump, the settings and both exports.
    EXPECT_NE(0, system(("grep -r -q 'pw-Never-Stored' '" + unpacked.path() + "'").c_str()));
    // The keys stay with empty values, and the lines around them are unchanged.
    EXPECT_EQ("[Database]\nDB1.Name=Stars\nDB1.Postgres.Password=\nDefault.Postgres.Password=\n",
              vltest::readFile(unpacked.file("Optional/Vantrel.cfg")));
    EXPECT_EQ("content of Buddies.cfg", vltest::readFile(unpacked.file("Optional/Buddies.cfg")));

    // The dump, loaded by psql into an empty database, gives the same tables.
    vltest::PgTestDatabase copy(false);
    copy.closeSession();
    // Without ON_ERROR_STOP psql goes on after a failed statement and still ends with 0, so a
    // damaged dump would seem to load. The -X keeps a user's psqlrc from changing the result.
    ASSERT_EQ(0, system(("psql -X -q -v ON_ERROR_STOP=1 -d '" + copy.conninfo() + "' -f '" +
                         unpacked.file("Databases/DB2.backup") + "' >/dev/null")
                            .c_str()));
    const std::string before = tablesText(source->name());
    // Two empty texts would be equal as well, so the size is checked before the comparison.
    EXPECT_GT(before.size(), 10000u);
    EXPECT_TRUE(before == tablesText(copy.name()));

    // No temporary file or folder left.
    EXPECT_EQ(std::set<std::string>{}, entriesOf(m_tmp.path(), "_VL3"));
    // The result folder holds the archive and nothing else, so no partly written file stayed
    // beside it.
    EXPECT_EQ(std::set<std::string>{"full backup.zip"}, entriesOf(m_out.path()));
}

// Database names can look like something else to the tools they pass through. Real databases with
// such names are created, backed up and read back from the table of contents.
TEST_F(BackupRunTest, AwkwardNamesStayOneArgumentAndOneName)
{
    // The first name begins with a dash, like an option, and has an "=", which pg_dump would take
    // as the sign of a connection string. The second has characters that XML must escape and
    // letters outside ASCII.
    const std::vector<std::string> names = {"-lead'ing \"quote\" a=b", "\xc3\x9cn\xc3\xaf & <caf\xc3\xa9> x"};
    // Quotes an SQL identifier: inner double quotes are doubled and the whole is put in quotes, so
    // a"b becomes "a""b". Stepping by 2 passes both the inserted quote and the one it was put
    // before; a step of 1 would find the same quote again without end.
    auto identifier = [](std::string name) {
        for (size_t p = 0; (p = name.find('"', p)) != std::string::npos; p += 2)
            name.insert(p, "\"");
        return "\"" + name + "\"";
    };
    vltest::PgTestDatabase admin(false);
    std::vector<Backup::DatabaseChoice> chosen;
    for (size_t i = 0; i < names.size(); ++i) {
        // Removes what an interrupted earlier run may have left, so that creating the database
        // does not fail on an existing name.
        admin.exec("DROP DATABASE IF EXISTS " + identifier(names[i]));
        // template0 normally accepts no connections, so the copy is not held up by another session
        // using the template.
        admin.exec("CREATE DATABASE " + identifier(names[i]) + " TEMPLATE template0");
        chosen.push_back(choice(static_cast<int>(i), wxString::FromUTF8(names[i]), names[i]));
    }
    const std::string archive = m_out.file("names.zip");
    RecordingHost host;
    Backup::Run run(host, choices(archive, chosen));
    // The result is kept and checked after the databases are dropped. An ASSERT here would leave
    // the test at once, and both databases would stay on the server. FORCE ends sessions that are
    // still open, which would otherwise block the drop.
    bool kept = run.backup();
    for (const std::string& name : names)
        admin.exec("DROP DATABASE " + identifier(name) + " WITH (FORCE)");
    ASSERT_TRUE(kept) << host.log;
    std::string toc;
    wxString error;
    ASSERT_TRUE(BackupArchive::readEntry(wxString::FromUTF8(archive), "TOC.xml", toc, error));
    BackupToc::Toc read;
    ASSERT_TRUE(read.load(toc, error)) << error;
    ASSERT_EQ(2u, read.databases().size());
    for (size_t i = 0; i < names.size(); ++i) {
        // Position i is compared with position i, so the table must also keep the order in which
        // the databases were chosen.
        EXPECT_EQ(names[i], read.databases()[i].name.utf8_string());
        EXPECT_EQ(names[i], read.databases()[i].localName.utf8_string());
    }
}

// Each case breaks one thing in an otherwise working backup. The run must return false, name the
// cause in its log, end with the summary line and leave the folders as they were.
TEST_F(BackupRunTest, EachFaultIsReportedAndLeavesTheEarlierArchiveAndNoTemporaryFile)
{
    vltest::PgTestDatabase db;
    const std::string missingTool = m_out.file("no-such-pg_dump");
    // A plain file used as a folder in the "unwritable target" case. Creating something inside it
    // fails even for root, which missing permissions would not ensure.
    vltest::writeFile(m_out.file("plainfile"), "x");
    struct Case
    {
        const char* what;
        std::string target;
        // Changes the choices or the host just before the run. It may be empty, as in the case
        // whose fault lies in the target path.
        std::function<void(Backup::Choices&, RecordingHost&)> setUp;
        const char* line; // a line the log must hold
    };
    const std::string earlier = m_out.file("earlier.zip");
    // The faults lie at different stages: starting the tool, pg_dump itself, creating the archive,
    // and the two exports, of which one returns false and the other throws.
    const Case cases[] = {
        {"pg_dump missing", earlier,
         [&](Backup::Choices&, RecordingHost& h) { h.pgDump = wxString::FromUTF8(missingTool); },
         "Unable to execute"},
        {"database gone", earlier,
         [&](Backup::Choices& c, RecordingHost&) { c.databases[0].database = "vlt_dropped_meanwhile"; },
         "vlt_dropped_meanwhile"},
        {"wrong port", earlier, [&](Backup::Choices& c, RecordingHost&) { c.databases[0].port += 1; },
         "pg_dump"},
        {"unwritable target", m_out.file("plainfile") + "/inside.zip", {}, "Error: Can't create a file in"},
        {"the notes export fails", earlier,
         [&](Backup::Choices& c, RecordingHost& h) {
             c.optionalRows.push_back(BackupTables::kNotesRow);
             h.exportOk = false;
         },
         "Notes Aggregation Started...Error\n"},
        {"the server is lost in the filters export", earlier,
         [&](Backup::Choices& c, RecordingHost& h) {
             c.optionalRows.push_back(BackupTables::kFiltersRow);
             h.serverLost = true;
         },
         "Filter Aggregation Started...Error: Connection Lost to Database: vlt_gone\n"},
    };
    for (const Case& c : cases) {
        // Written anew for each case, so one case cannot pass or fail through what an earlier one
        // did to the file.
        vltest::writeFile(earlier, "an earlier archive");
        Backup::Choices ch = choices(c.target, {choice(0, "Main", db.name())});
        // One optional file is part of each case. It is set before setUp is called, so the export
        // cases add their row to it.
        ch.optionalRows = {5};
        vltest::writeFile(m_cfg.file("Buddies.cfg"), "buddies");
        RecordingHost host;
        if (c.setUp)
            c.setUp(ch, host);
        Backup::Run run(host, ch);
        EXPECT_FALSE(run.backup()) << c.what;
        EXPECT_NE(wxNOT_FOUND, host.log.Find(wxString::FromUTF8(c.line))) << c.what << "\n" << host.log;
        // The summary is the last text in the log and has no line end, unlike the lines of a
        // successful run.
        EXPECT_TRUE(host.log.EndsWith("Errors were detected during backup.")) << c.what << "\n" << host.log;
        // The target exists beforehand, so unchanged contents show that a failed run neither
        // empties nor replaces it, even when the failure comes late, in an export.
        EXPECT_EQ("an earlier archive", vltest::readFile(earlier)) << c.what;
        EXPECT_EQ((std::set<std::string>{"earlier.zip", "plainfile"}), entriesOf(m_out.path())) << c.what;
        EXPECT_EQ(std::set<std::string>{}, entriesOf(m_tmp.path(), "_VL3")) << c.what;
    }
}

// Every optional row chosen while only one of their files exists: the table
// of contents names exactly the entries the archive holds.
TEST_F(BackupRunTest, TheTableOfContentsListsExactlyWhatTheArchiveHolds)
{
    vltest::PgTestDatabase db;
    const std::string archive = m_out.file("listed.zip");
    Backup::Choices ch = choices(archive, {choice(0, "Main", db.name())});
    // Takes the rows from the table itself, so a row added there later is covered here too.
    for (int row = 0; row < static_cast<int>(BackupTables::files().size()); ++row)
        ch.optionalRows.push_back(row);
    vltest::writeFile(m_cfg.file("Buddies.cfg"), "buddies");
    RecordingHost host;
    Backup::Run run(host, ch);
    EXPECT_TRUE(run.backup()) << host.log;
    std::string bytes;
    wxString error;
    ASSERT_TRUE(BackupArchive::readEntry(wxString::FromUTF8(archive), "TOC.xml", bytes, error)) << error;
    BackupToc::Toc toc;
    ASSERT_TRUE(toc.load(bytes, error)) << error;
    std::set<std::string> listed;
    for (const wxString& file : toc.files()) {
        listed.insert(file.utf8_string());
        // Reads each listed file from the archive, which catches a name that was written to the
        // table without its entry.
        EXPECT_TRUE(BackupArchive::readEntry(wxString::FromUTF8(archive), file, bytes, error)) << file << error;
    }
    // Buddies.cfg is the one optional file created above. The notes and filters need no file
    // beforehand, because the host's exports produce them during the run.
    EXPECT_EQ((std::set<std::string>{"Optional/Buddies.cfg", "Aggregated/vlnotes.xml", "Aggregated/vlfilters.xml"}),
              listed);
}

// Two amounts are compared with the free space, and each one that does not fit leads to a
// question. The user's answer then decides whether the backup goes on.
TEST_F(BackupRunTest, TheFreeSpaceCheckAsksForEachShortVolume)
{
    struct Case
    {
        double estimate, largest;
        bool answer;
        bool result;
        const char* log;
        int questions;
    };
    // Free space is fixed at 100. An amount of 10 fits and one of 1000 does not, so 1000 for both
    // gives two questions, and the second WARNING follows on a line of its own. A single no makes
    // the result false.
    const Case cases[] = {
        {10, 10, true, true, "Checking disk space needed for backup...OK\n", 0},
        {1000, 10, false, false, "Checking disk space needed for backup...WARNING\n", 1},
        {1000, 10, true, true, "Checking disk space needed for backup...WARNING\n", 1},
        {10, 1000, true, true, "Checking disk space needed for backup...WARNING\n", 1},
        {1000, 1000, true, true, "Checking disk space needed for backup...WARNING\nWARNING\n", 2},
    };
    for (const Case& c : cases) {
        Backup::Choices ch = choices(m_out.file("x.zip"), {});
        ch.estimate = c.estimate;
        ch.largest = c.largest;
        RecordingHost host;
        host.answer = c.answer;
        Backup::Run run(host, ch);
        // Replaces the real query with a fixed 100 bytes, so the outcome does not depend on the
        // disk of the machine.
        run.freeBytes = [](const wxString&) { return 100ull; };
        EXPECT_EQ(c.result, run.checkDiskSpace());
        EXPECT_EQ(c.log, host.log.utf8_string());
        // The host put one "|" after each message, so counting them gives the number of questions.
        EXPECT_EQ(c.questions, static_cast<int>(std::count(host.questions.begin(), host.questions.end(), '|')));
    }
}

// Cancelling is not a fault: the run returns true, skips the remaining work and still finishes the
// archive with its table of contents.
TEST_F(BackupRunTest, ACancelledRunStillLeavesAVerifiedArchiveOfWhatWasDone)
{
    vltest::PgTestDatabase db;
    const std::string archive = m_out.file("cancel.zip");
    RecordingHost host;
    // With 0 the first question whether to stop is answered yes, before a database has been
    // dumped.
    host.stopAfterReports = 0;
    Backup::Choices ch = choices(archive, {choice(0, "Main", db.name())});
    Backup::Run run(host, ch);
    EXPECT_TRUE(run.backup()) << host.log;
    EXPECT_TRUE(host.log.EndsWith("Backup Canceled.\n")) << host.log;
    EXPECT_TRUE(host.cancelEnabled);
    // No tool was started, so the archive holds no dump. It still passes verify below, because its
    // table names no database whose dump could be missing.
    EXPECT_TRUE(host.commands.empty());
    wxString error;
    EXPECT_TRUE(BackupArchive::verify(wxString::FromUTF8(archive), error)) << error;
}

// The settings file backed up and restored on the same machine, as a user
// does it: every secret it holds, each stored through the program's own
// settings, reads back byte for byte after the restore, though the archive
// holds none of them; what else the file holds is the archive's.
TEST_F(BackupRunTest, EverySecretOfTheSettingsFileReadsBackTheSameAfterItsBackupAndRestore)
{
    // The value mixes letters outside ASCII with characters that mean something in a settings
    // file: quotes, "=", ";", "#" and a backslash. It ends in a blank, which careless reading
    // would trim.
    const wxString pop = wxString::FromUTF8("p\xC3\xB6p \"secret\" = ; # \\ \xE2\x82\xAC ");
    // The database password ends in a blank and the fallback one begins with a blank, so trimming
    // at either end would show.
    const wxString database = "db \"pw\" = ; # \\ ", mysql = "my-sql pw", fallback = " fallback-pw",
                   setupFallback = "setup-fallback pw", defaultPassword = "default pw";
    ImportOptions::emailPopServer("pop.archived.example");
    ImportOptions::emailPopUseSSL(false);
    ImportOptions::emailPopPassword(pop);
    DatabaseOptions::defaultPostgresPassword(defaultPassword);
    DatabaseOptions::postgresEntry(0, "Main", "vl_main", dbtest::server(), dbtest::port(), dbtest::user(), database);
    DatabaseOptions::mysqlPassword(0, mysql);
    Options::setString("Database", "Fallback.Postgres.Password", fallback);
    Options::setString("Database", "Default.Postgres.FallbackPassword", setupFallback);
    // Reads the six secrets in a fixed order, so the lists taken before and after the restore can
    // be compared by position.
    const auto secrets = [] {
        return std::vector<wxString>{ImportOptions::emailPopPassword(), DatabaseOptions::defaultPostgresPassword(),
                                     DatabaseOptions::postgresPassword(0), DatabaseOptions::mysqlPassword(0),
                                     DatabaseOptions::fallbackPostgresPassword(),
                                     Options::getString("Database", "Default.Postgres.FallbackPassword", "")};
    };
    const std::vector<wxString> stored = secrets();
    // Checks that storing and reading work before the backup is made. Otherwise a value lost on
    // storing would be equally lost in both lists, and the last comparison would still pass.
    ASSERT_EQ((std::vector<wxString>{pop, defaultPassword, database, mysql, fallback, setupFallback}), stored);

    // The settings above were written to the program's own configuration folder, so that folder is
    // backed up here and not the fixture's m_cfg.
    const wxString folder = Options::getConfigDirectory();
    const std::string archive = m_out.file("settings.zip");
    Backup::Choices ch = choices(archive, {});
    // No database is chosen and the step is switched off, so the archive holds row 0, the settings
    // file, and its table of contents.
    ch.backupDatabases = false;
    ch.optionalRows = {0};
    ch.configFolder = folder;
    RecordingHost host;
    Backup::Run backup(host, ch);
    ASSERT_TRUE(backup.backup()) << host.log;
    std::string archived;
    wxString error;
    ASSERT_TRUE(BackupArchive::readEntry(wxString::FromUTF8(archive), "Optional/Vantrel.cfg", archived, error))
        << error;
    // Looks for pieces, not whole values, since quoting in the file may change the characters
    // between them. The database password is searched with its inner quote escaped by a backslash,
    // and the whole text is printed on a failure.
    for (const char* part : {"secret", "db \\\"pw", "my-sql", "fallback-pw", "setup-fallback", "default pw"})
        EXPECT_EQ(std::string::npos, archived.find(part)) << part << "\n" << archived;
    EXPECT_EQ(std::string::npos, archived.find("^E:")) << archived;

    // Changed after the backup: the restore puts the archived value back.
    // (The account's server stays: this machine's password is kept only for
    // the server it was for.)
    ImportOptions::emailPopUseSSL(true);

    // Restores into the folder the settings came from, so the file being replaced still holds the
    // secrets that the archive lacks.
    Backup::RestoreChoices restore = vltest::restoreEverything(archive, folder.utf8_string());
    vltest::RecordingRestoreHost restoring;
    Backup::Restore run(restoring, restore);
    ASSERT_TRUE(run.restore()) << restoring.log;
    EXPECT_NE(wxNOT_FOUND, restoring.log.Find("Optional/Vantrel.cfg...Restored\n")) << restoring.log;
    // False is the archived value and true the one set after the backup, so this shows that the
    // restored file is in use, not just that the restore ran.
    EXPECT_FALSE(ImportOptions::emailPopUseSSL());
    EXPECT_EQ("pop.archived.example", ImportOptions::emailPopServer());
    // As the archive holds no secrets, equal values here must come from what this machine had
    // before the restore.
    const std::vector<wxString> after = secrets();
    // An ASSERT, because the loop below indexes both lists by the length of the first.
    ASSERT_EQ(stored.size(), after.size());
    for (size_t i = 0; i < stored.size(); ++i)
        EXPECT_EQ(stored[i].utf8_string(), after[i].utf8_string()) << i;
}

// A database whose sessions have standard_conforming_strings off (a server
// or database set so): its backup restores, onto a fresh cluster, to the same
// rows, backslashes and quotes in its texts included.
TEST_F(BackupRunTest, ADatabaseWithoutStandardConformingStringsBacksUpToAnArchiveThatRestores)
{
    vltest::PgTestDatabase source;
    // In the plain strings a backslash stands for itself, as the setting is not yet off. In the E
    // string escapes are read, so that value holds a real tab and ends in one backslash. Doubled
    // single quotes are one quote in the stored text.
    source.exec("INSERT INTO settings VALUES ('back\\slash', 'a\\b \\n \\\\ ''q'), ('O''Br', E'tab\\there\\\\');"
                "INSERT INTO player (id_player, id_site, player_name) VALUES (9001, 100, 'C:\\Users\\x''y');");
    // A database setting applies to sessions opened afterwards. The inserts therefore come first,
    // and this session is closed before the backup.
    source.exec("ALTER DATABASE \"" + source.name() + "\" SET standard_conforming_strings = off");
    source.closeSession();
    // Asks in a new session, as pg_dump will have one, to make sure that the setting took effect.
    // With -A and -t psql prints the bare value and a line end.
    ASSERT_EQ("off\n", commandOutput("psql -X -q -A -t -d '" + source.conninfo() +
                                     "' -c 'SHOW standard_conforming_strings'"));

    const std::string archive = m_out.file("strings.zip");
    Backup::Choices ch = choices(archive, {choice(0, "Strings", source.name())});
    RecordingHost host;
    Backup::Run backup(host, ch);
    ASSERT_TRUE(backup.backup()) << host.log;
    EXPECT_TRUE(host.log.EndsWith("Backup Complete.\n")) << host.log;

    // A separate server, so the restored database can keep its name while the source still exists
    // on the test cluster.
    vltest::PrivateCluster cluster;
    ASSERT_TRUE(cluster.ready()) << cluster.why();
    // The default server, port and user are pointed at the private cluster before the restore, so
    // that it creates the database there.
    DatabaseOptions::defaultPostgresServer(cluster.socket());
    DatabaseOptions::defaultPostgresPort(cluster.port());
    DatabaseOptions::defaultPostgresUser(cluster.user());
    DatabaseOptions::defaultPostgresPassword("");
    vltest::RecordingRestoreHost restoring;
    Backup::RestoreChoices restore = vltest::restoreEverything(archive, m_cfg.path());
    Backup::Restore run(restoring, restore);
    EXPECT_TRUE(run.restore()) << restoring.log;
    // Drops connections the restore may have left open to the private cluster, which belongs to
    // this test alone.
    ConnectionManager::inst()->clearConnections(true);

    const std::string restored = cluster.conninfo(source.name());
    // One known row from each table is checked by value: psql separates the columns with "|". This
    // tells right from wrong even if both sides of the next comparison were altered in the same
    // way.
    EXPECT_EQ("a\\b \\n \\\\ 'q|C:\\Users\\x'y\n",
              commandOutput("psql -X -q -A -t -d '" + restored + "' -c \"SELECT s.setting_value, p.player_name FROM "
                            "settings s, player p WHERE s.setting_name = 'back\\slash' AND p.id_player = 9001\""));
    // Compares the tables of the source with those of the restored database, each read from its
    // own server.
    EXPECT_TRUE(tablesText(source.name()) == tablesTextAt(restored));
    EXPECT_STORED_ROWS_CONSISTENT(restored);
}
