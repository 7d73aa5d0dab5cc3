// A restore whose server stops while a dump loads: the run ends with its
// failure reported (nothing escapes it), the settings files stay as they
// were, its temporary folder is gone, and the half-loaded database that could
// not be dropped is named in the status log with its server; the next
// restore drops it and says so.
#include "PgSupport.h"
#include "TestServer.h"
#include "../TablesText.h"

#include "FreshSettings.h"
#include "RecordingRestoreHost.h"

#include "Backup/BackupArchive.h"
#include "Backup/BackupRun.h"
#include "Backup/BackupToc.h"
#include "Backup/RestoreLeftovers.h"
#include "Backup/RestoreRun.h"
#include "Database/ConnectionManager.h"
#include "Database/DatabaseOptions.h"
#include "Database/PostgresConnection.h"

#include <wx/regex.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

namespace {

// The fixture needs a server it may stop and start, so a test here is skipped when the control
// command finds none running. It points the temporary folder and the default server settings at
// values the checks can predict.
class RestoreServerStop : public FreshSettings
{
protected:
    void SetUp() override
    {
        VLTEST_REQUIRE_PG();
        if (!testServerControl("status"))
            GTEST_SKIP() << "the test command's server is not there";
        FreshSettings::SetUp();
        // Restore makes its temporary folder under TMPDIR, so a private one lets the test look
        // there for leftovers without seeing those of other programs.
        setenv("TMPDIR", m_tmp.path().c_str(), 1);
        // The log is later expected to name exactly this server and port, so both must come from
        // the same source as the check.
        DatabaseOptions::defaultPostgresServer(dbtest::server());
        DatabaseOptions::defaultPostgresPort(dbtest::port());
        DatabaseOptions::defaultPostgresUser(dbtest::user());
        DatabaseOptions::defaultPostgresPassword("");
    }
    void TearDown() override
    {
        // An assertion that fails between stopping and restarting leaves the test body early.
        // Starting the server here keeps the tests that follow from finding it down.
        if (!testServerControl("status"))
            testServerControl("start");
        unsetenv("TMPDIR");
    }

    vltest::TempDir m_tmp, m_cfg, m_out;
};

TEST_F(RestoreServerStop, TheFailureIsReportedAndTheHalfLoadedDatabaseNamedAndDroppedByTheNextRestore)
{
    // Only the text of the dump outlives the block; the archive is built from these bytes, not
    // from the source database.
    std::string dump;
    {
        vltest::PgTestDatabase source;
        const std::string file = m_out.file("dump.sql");
        Backup::ToolOutcome dumped = Backup::runTool(Backup::dumpRun(
            PostgresConnection::getBinPath(SmartPointer<Connection>(), "pg_dump"), wxString::FromUTF8(file),
            dbtest::server(), dbtest::port(), dbtest::user(), "", wxString::FromUTF8(source.name())));
        ASSERT_EQ(Backup::kToolSuccess, dumped.result) << dumped.errorText;
        dump = vltest::readFile(file);
    }
    // The process id keeps the names of concurrent test runs apart.
    const std::string target = "vltest_stopped_" + std::to_string(getpid());
    BackupToc::Database db;
    db.fileName = "Databases/DB0.backup";
    db.localName = "Stopped";
    db.name = wxString::FromUTF8(target);
    // The same text goes into the archive as TOC.xml and into the choices below, so what is chosen
    // and what is stored cannot differ. Its file names must match the entries added to the
    // archive.
    std::string toc = BackupToc::openingLine("15.0").utf8_string() + BackupToc::databaseElement(db).utf8_string() +
                      BackupToc::fileElement("Optional/Buddies.cfg").utf8_string() +
                      BackupToc::closingTag().utf8_string();
    const std::string archive = m_out.file("archive.zip");
    {
        BackupArchive::Writer writer;
        wxString error;
        ASSERT_TRUE(writer.open(wxString::FromUTF8(archive), error)) << error;
        ASSERT_TRUE(writer.addBytes(toc, "TOC.xml", error)) << error;
        ASSERT_TRUE(writer.addBytes(dump, "Databases/DB0.backup", error)) << error;
        ASSERT_TRUE(writer.addBytes("buddies from the archive", "Optional/Buddies.cfg", error)) << error;
        ASSERT_TRUE(writer.close(error)) << error;
    }
    // The text differs from the archive's copy, so reading it back tells whether the restore
    // replaced the file.
    vltest::writeFile(m_cfg.file("Buddies.cfg"), "buddies of this machine");

    Backup::RestoreChoices choices;
    choices.archivePath = wxString::FromUTF8(archive);
    wxString error;
    ASSERT_TRUE(choices.toc.load(toc, error)) << error;
    // One flag for each database in the contents, here the single one.
    choices.databases = {true};
    choices.files.assign(8, true);
    choices.alwaysPrompt = false;
    choices.installedVersion = "15.9";
    choices.configFolder = wxString::FromUTF8(m_cfg.path());
    // Every question answered Yes; the server stops just before psql runs.
    vltest::RecordingRestoreHost host;
    host.merges = false;
    bool stopped = false;
    // Waiting for psql lets the earlier steps reach a live server, so there is already a database
    // to leave behind. A fast stop ends open sessions instead of waiting for them.
    host.beforeTool = [&](const Backup::ToolRun& run) {
        if (!run.argv.empty() && run.argv[0].EndsWith("/psql"))
            stopped = testServerControl("stop", "fast");
    };
    // Starts as true so that a run which throws before returning also fails the check for false
    // below.
    bool restored = true;
    {
        // The block destroys the run while the server is still down, so its cleanup is covered by
        // the checks too.
        Backup::Restore run(host, choices);
        EXPECT_NO_THROW(restored = run.restore());
    }
    // Without a real stop the checks below would judge an ordinary restore, so the test ends here.
    // The server must be back before the queries further on.
    ASSERT_TRUE(stopped);
    ASSERT_TRUE(testServerControl("start"));

    EXPECT_FALSE(restored);
    EXPECT_NE(wxNOT_FOUND, host.log.Find("Restore Failed")) << host.log;
    EXPECT_EQ("buddies of this machine", vltest::readFile(m_cfg.file("Buddies.cfg")));
    // A negative index means no database of that name was registered in the settings.
    EXPECT_LT(DatabaseOptions::indexFromName("Stopped"), 0);
    EXPECT_EQ(std::set<std::string>{}, backuptest::entriesOf(m_tmp.path(), "_VL3"));
    // The database left behind is named with its server, and is there
    // until the next restore.
    wxRegEx left("the half-loaded database (vl_restore_[0-9_]+) is left on the server ([^ ]+) and can be dropped");
    // The groups can be read only after a match: the first is the database's name, the second its
    // server as host:port.
    ASSERT_TRUE(left.Matches(host.log)) << host.log;
    const std::string name = left.GetMatch(host.log, 1).utf8_string();
    EXPECT_EQ(dbtest::server() + wxString::Format(":%d", dbtest::port()), left.GetMatch(host.log, 2));
    EXPECT_NE(wxNOT_FOUND, host.log.Find("The next restore or the next start of Vantrel drops it.")) << host.log;
    // Opened only now, since a connection made before the stop would have been cut by it.
    vltest::PgTestDatabase admin(false);
    const std::string count = "SELECT count(*) FROM pg_database WHERE datname='" + name + "'";
    EXPECT_EQ("1", admin.scalar(count));

    // The next restore, with the server back, drops it first and says so,
    // then restores.
    vltest::RecordingRestoreHost next;
    next.merges = false;
    {
        Backup::Restore run(next, choices);
        EXPECT_TRUE(run.restore()) << next.log;
    }
    // One search across both lines also proves the order: the drop comes straight after the
    // temporary folder is created, before any loading.
    EXPECT_NE(wxNOT_FOUND, next.log.Find("Creating temporary folder\nDropped the database " +
                                         wxString::FromUTF8(name) + " on the server " + left.GetMatch(host.log, 2) +
                                         ": the half-loaded database of an earlier restore of " +
                                         wxString::FromUTF8(target) + " that was cut short.\n"))
        << next.log;
    EXPECT_EQ("0", admin.scalar(count));
    EXPECT_TRUE(Backup::notedLeftovers().empty());
    EXPECT_EQ("1", admin.scalar("SELECT count(*) FROM pg_database WHERE datname='" + target + "'"));
    // The backslashes make each underscore literal, as LIKE otherwise lets it match any character.
    // With process id 4242 the pattern is vl\_restore\_4242\_%. Joining no rows gives null, read
    // here as an empty text, while a failure lists the names left over.
    EXPECT_EQ("", admin.scalar("SELECT string_agg(datname, ',') FROM pg_database WHERE datname LIKE "
                               "'vl\\_restore\\_" + std::to_string(getpid()) + "\\_%'"));
    // The program's own connections are closed first; FORCE then ends any other session that would
    // block the drop.
    ConnectionManager::inst()->clearConnections(true);
    admin.exec("DROP DATABASE IF EXISTS \"" + target + "\" WITH (FORCE)");
}

} // namespace
