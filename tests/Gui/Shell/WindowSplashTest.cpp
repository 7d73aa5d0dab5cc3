// The splash window and its start-up worker on the test cluster: the hand
// over to the main window, a failing loader's box shown while the splash is
// up, the dialogs due before the main window, and the set-up steps of a
// first start.
#include "FreshSettings.h"
#include "GuiTestUtil.h"

#include "Backup/RestoreLeftovers.h"
#include "Database/ConnectionManager.h"
#include "Database/DatabaseOptions.h"
#include "Query/FilterManager.h"
#include "Database/PostgresCluster.h"
#include "Query/QueryManager.h"
#include "Database/PostgresConnection.h"
#include "Foundation/Exception.h"
#include "Foundation/Log.h"
#include "Foundation/MessageBox.h"
#include "Foundation/Options.h"
#include "Foundation/Platform.h"
#include "Gui/Shell/ShellServices.h"
#include "Gui/Shell/WindowMain.h"
#include "Gui/Shell/WindowSplash.h"
#include "Sites/SiteInterface.h"
#include "Foundation/BuildPaths.h"

#include <wx/filename.h>
#include <wx/image.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Records the calls into other subsystems; the query loader fails when told
// to, and otherwise loads the program's queries.
class RecordingServices : public ShellServices
{
public:
    // The call is noted before the failure is thrown, so "queries|" is in the trace even when
    // loading fails. With no failure set, the real loader runs and the later steps find real
    // queries.
    void queryManagerLoadQueries() override
    {
        trace += "queries|";
        if (!failure.empty())
            throw Exception(failure);
        ShellServices::queryManagerLoadQueries();
    }
    void windowDialogDatabaseMaintainDisplay() override { trace += "manager|"; }
    // The start-up check of a single database that could not be made
    // active: the connect dialog names the configured one.
    int windowDialogDatabasePostgres(wxWindow*, int, const wxString&, const wxString&, bool,
                                     wxString* name) override
    {
        trace += "postgres|";
        // A caller may pass no place for the name, so it is filled in only when there is one.
        if (name)
            *name = "Test Database";
        return wxID_OK;
    }
    void windowDialogSetupWizDisplay() override { trace += "wizard|"; }
    std::string trace;
    wxString failure;
};

// An unset variable gives an empty string, as building a std::string from a null pointer is not
// allowed. The port then becomes 0 through atoi().
std::string env(const char* name)
{
    const char* value = getenv(name);
    return value ? value : "";
}

// The test cluster as the default server, and one configured database.
void configureTestServer(const std::string& database)
{
    // The defaults describe the server on which new databases are made, the entries with index 0 a
    // database already configured. Tests of the first database need the former without the latter.
    DatabaseOptions::defaultPostgresServer(env("PGHOST"));
    DatabaseOptions::defaultPostgresPort(atoi(env("PGPORT").c_str()));
    DatabaseOptions::defaultPostgresUser(env("PGUSER"));
    DatabaseOptions::defaultPostgresPassword("");
    DatabaseOptions::name(0, "Test Database");
    DatabaseOptions::type(0, "postgres");
    DatabaseOptions::postgresDatabase(0, database);
    DatabaseOptions::postgresServer(0, env("PGHOST"));
    DatabaseOptions::postgresPort(0, atoi(env("PGPORT").c_str()));
    DatabaseOptions::postgresUser(0, env("PGUSER"));
}

// Reads the whole log as it stands now. It is called again for each check, because the worker
// keeps adding to it.
std::string logText()
{
    return vltest::readFile((vlxLog::folder() + "/Vantrel.log").utf8_string());
}

// Each search starts behind the text found before it, so the texts must come in the given order
// with anything in between. A text listed twice has to occur twice. A failure names the first text
// that was not found.
testing::AssertionResult inOrder(const std::string& log, const std::vector<std::string>& texts)
{
    size_t at = 0;
    for (const std::string& text : texts) {
        size_t found = log.find(text, at);
        if (found == std::string::npos)
            return testing::AssertionFailure() << "\"" << text << "\" missing (in order) from:\n" << log;
        at = found + text.size();
    }
    return testing::AssertionSuccess();
}

// Gives each test fresh settings, recorded services, GUI message boxes and a log that is being
// written, then lets it start the program through WindowMain and WindowSplash or call single
// start-up steps. What it installs is global to the process, so TearDown() has to take all of it
// back.
class SplashTest : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        // The build tree's Data folder, where the shipped definitions are
        // compiled, as the program run from the build tree has it.
        Options::setDirectory(wxFileName(wxString::FromUTF8(vlBuildTreeDataDir())).GetPath());
        vlInstallGuiMessageBoxes();
        // Image handlers belong to the process and outlive a single test, so the PNG handler is
        // added only the first time.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        // Only a pointer is handed over. The services object lives in the fixture, so TearDown()
        // must withdraw it before the fixture goes.
        ShellServices::setForTests(&services);
        // Set before the restart, so that the log opens with logging on; the tests read their
        // evidence from it.
        ApplicationOptions::setLoggingOverride(true);
        vlxLog::restart();
    }
    void TearDown() override
    {
        // The windows go first and the Yield() finishes their deletion. Only then are the
        // connections and services they may use shut down.
        if (WindowMain* main = WindowMain::get())
            main->Destroy();
        wxTheApp->Yield(true);
        ConnectionManager::shutdown();
        ShellServices::setForTests(nullptr);
        // An empty root returns to the system's own server programs, in case a test pointed
        // elsewhere.
        PostgresCluster::setProgramsRootForTests(wxEmptyString);
        vlxSetMessageBoxUi(nullptr);
        ApplicationOptions::setLoggingOverride(false);
        vlxLog::restart();
    }
    RecordingServices services;
};

} // namespace

TEST_F(SplashTest, AFailingLoaderIsShownWhileTheSplashIsUpAndTheMainWindowStillOpens)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase db;
    configureTestServer(db.name());
    // Keeps the setup wizard out of the trace, so that only the failure and its consequences show
    // up there.
    Options::setBoolean("Import", "ForceSetupWizard", false);
    // The angle brackets are there on purpose: the box shows its text as a page of markup and has
    // to escape them, while the log must keep them as they are.
    services.failure = "The query file is damaged <line 3>.";

    WindowMain* main = new WindowMain(nullptr, "Vantrel  v3.15");
    bool splashUp = false;
    wxString page;
    // In place before the splash is made, since the box appears while events are pumped and would
    // otherwise wait for an answer. The callback runs with the box open, which is the only moment
    // to see whether the splash is still shown.
    guitest::DialogAnswerer answerer(wxOK, [&](WindowDialogMessage* d) {
        page = d->getPage();
        for (wxWindow* w : wxTopLevelWindows)
            if (dynamic_cast<WindowSplash*>(w) && w->IsShown())
                splashUp = true;
        EXPECT_EQ(d->GetTitle(), "Fatal Error");
    });
    WindowSplash* splash = new WindowSplash(main);
    ASSERT_TRUE(splash->isOK());
    EXPECT_TRUE(splash->IsShown());
    // The main window appears only after the worker has ended and the dialogs are done, so its
    // showing marks the end of the whole start. If 60 seconds are not enough, the log is printed.
    ASSERT_TRUE(guitest::pumpUntil([&] { return main->IsShown(); }, 60000)) << logText();

    EXPECT_TRUE(answerer.seen());
    EXPECT_TRUE(splashUp) << "the box came while the splash was on screen";
    EXPECT_NE(page.Find("An error occurred during startup."), wxNOT_FOUND);
    EXPECT_NE(page.Find("The query file is damaged &lt;line 3&gt;."), wxNOT_FOUND) << page;
    EXPECT_FALSE(splash->IsShown());
    // The database was never made active: the connect dialog made it
    // active, and the database manager came before the main window.
    EXPECT_EQ(services.trace, "queries|postgres|manager|");
    EXPECT_TRUE(main->m_activeDatabaseValid);
    // Follows the hand-over: the worker logs the exception and still ends in the normal way, the
    // GUI thread is told, and only then does the dialog for a valid database open.
    EXPECT_TRUE(inOrder(logText(), {"Beginning load process", "Beginning thread.",
                                    "Exception: The query file is damaged <line 3>.", "Ending thread.",
                                    "Notified of worker completion.", "Worker complete.",
                                    "Select valid db dialog - start", "Select valid db dialog  - end"}));

    // The sites that exist, in their fixed order.
    SiteInterfaceManager* sites = SiteInterfaceManager::inst();
    // Collected into a list and compared as a whole, so a missing, added or moved site fails
    // alike.
    std::vector<int> ids;
    for (int i = 0; i < sites->getInterfaceCount(false); ++i)
        ids.push_back(sites->getInterface(i)->getSiteID());
    EXPECT_EQ(ids, (std::vector<int>{1700, 2600, 1400, 1300, 800, 1500, 2500, 500, 2300, 300, 1000, 700, 400,
                                     2100, 1100, 600, 900, 200, 100, 1200, 1900, 1600, 2200, 1800, 2400}));
}

TEST_F(SplashTest, ANormalStartMakesTheDefaultDatabaseActive)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase db;
    configureTestServer(db.name());
    Options::setBoolean("Import", "ForceSetupWizard", false);

    WindowMain* main = new WindowMain(nullptr, "Vantrel  v3.15");
    WindowSplash* splash = new WindowSplash(main);
    // A splash that could not be set up is caught here, not after the long wait below.
    ASSERT_TRUE(splash->isOK());
    // Centred on the screen, although its parent, the main window, is hidden.
    const wxRect screen(wxPoint(0, 0), wxGetDisplaySize());
    const wxRect shown = splash->GetRect();
    // The middles are compared, with 2 pixels of room because halving odd sizes rounds down.
    EXPECT_NEAR(shown.x + shown.width / 2, screen.width / 2, 2);
    EXPECT_NEAR(shown.y + shown.height / 2, screen.height / 2, 2);
    ASSERT_TRUE(guitest::pumpUntil([&] { return main->IsShown(); }, 60000)) << logText();
    // The database became active by itself, so neither the connect dialog nor the manager was
    // called, unlike after a failed load.
    EXPECT_EQ(services.trace, "queries|") << "no database manager";
    EXPECT_EQ(ConnectionManager::inst()->getActiveDatabase(), "Test Database");
    EXPECT_TRUE(inOrder(logText(), {"Beginning thread.", "Loading queries", "Queries loaded.",
                                    "Stats and reports loaded.", "Loading filters...", "Filters loaded.",
                                    "Ending thread.", "Notified of worker completion.", "Worker complete."}));
    // The worker loaded the shipped queries and filter catalogue.
    wxString error;
    SmartPointer<Query> players = QueryManager::inst()->getQuery("Players", error, true);
    ASSERT_FALSE(players.isNull()) << error;
    // Asking twice must give the same object, which shows that the query is kept after its first
    // use and not built anew.
    EXPECT_EQ(QueryManager::inst()->getQuery("Players", error, true).get(), players.get());
    EXPECT_NE(FilterManager::inst()->getFilterExpr("Holdem Cash", "Hud - Limits").Find("{text:1}"), wxNOT_FOUND);
}

// A restore that was cut short left its half-loaded database and its folder
// with the dumps it took out of its archive: the next start drops the one,
// removes the other and tells the user so, then starts as usual.
TEST_F(SplashTest, TheNextStartDropsWhatARestoreCutShortLeftAndSaysSo)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase db;
    configureTestServer(db.name());
    Options::setBoolean("Import", "ForceSetupWizard", false);
    Backup::Leftover left;
    // The process number keeps the name apart from that of another test run on the same server.
    left.temporary = wxString::Format("vl_restore_%d_1", getpid());
    // No database of this name is made. It only has to turn up in the message that tells the user
    // which restore was cut short.
    left.target = "vltest_restored_at_start";
    left.server = wxString::FromUTF8(env("PGHOST"));
    left.port = atoi(env("PGPORT").c_str());
    left.user = wxString::FromUTF8(env("PGUSER"));
    // Made with the mark its note holds, as a restore makes it.
    left.mark = "00112233445566778899aabbccddeeff";
    vltest::PgTestDatabase admin(false);
    // Stands in for the half-loaded database. The name is quoted so that the server takes it
    // exactly as written.
    admin.exec("CREATE DATABASE \"" + left.temporary.utf8_string() + "\" TEMPLATE template0");
    // The mark is stored as the database's comment and also in the note, so the two can be
    // matched.
    admin.exec("COMMENT ON DATABASE \"" + left.temporary.utf8_string() + "\" IS '" +
               Backup::restoreMark(left.mark).utf8_string() + "'");
    wxString error;
    ASSERT_TRUE(Backup::noteLeftover(left, error)) << error;
    std::string folder = vlxTempDir().utf8_string() + "/_VL3_TEMP_BACKUP-XXXXXX";
    // mkdtemp() replaces the six X in place, so folder holds the real name afterwards. That is why
    // it is a writable string, and why it is noted only after this call.
    ASSERT_TRUE(mkdtemp(folder.data()));
    // A folder with something in it, so removing it takes more than deleting an empty directory.
    vltest::writeFile(folder + "/DB0.dump", "a dump");
    ASSERT_TRUE(Backup::noteScratchPath(wxString::FromUTF8(folder), error)) << error;

    WindowMain* main = new WindowMain(nullptr, "Vantrel  v3.15");
    wxString page, title;
    // Both the title and the page are copied while the box is open, because the dialog may be gone
    // when they are checked.
    guitest::DialogAnswerer answerer(wxOK, [&](WindowDialogMessage* d) {
        page = d->getPage();
        title = d->GetTitle();
    });
    WindowSplash* splash = new WindowSplash(main);
    ASSERT_TRUE(splash->isOK());
    ASSERT_TRUE(guitest::pumpUntil([&] { return main->IsShown(); }, 60000)) << logText();
    EXPECT_TRUE(answerer.seen());
    EXPECT_EQ("Restore", title);
    EXPECT_NE(wxNOT_FOUND, page.Find("Dropped the database " + left.temporary + " on the server ")) << page;
    EXPECT_NE(wxNOT_FOUND, page.Find("the half-loaded database of an earlier restore of vltest_restored_at_start"))
        << page;
    EXPECT_NE(std::string::npos, logText().find("Dropped the database " + left.temporary.utf8_string()));
    // Asks the server itself and does not rely on the message: no database of that name may be
    // left.
    EXPECT_EQ("0", admin.scalar("SELECT count(*) FROM pg_database WHERE datname = '" +
                                left.temporary.utf8_string() + "'"));
    EXPECT_NE(wxNOT_FOUND, page.Find("Removed the folder " + wxString::FromUTF8(folder) + " that an earlier restore left"))
        << page;
    EXPECT_FALSE(wxFileName::DirExists(wxString::FromUTF8(folder)));
    // The notes must be gone as well, or the next start would look for the same leftovers again.
    EXPECT_TRUE(Backup::notedLeftovers().empty());
    // Cleaning up must not get in the way of the normal start, which ends with the default
    // database active.
    EXPECT_EQ(ConnectionManager::inst()->getActiveDatabase(), "Test Database");
}

TEST_F(SplashTest, SetupWizardFollowsItsSettingAndWhetherTheDatabaseHoldsHands)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase empty;
    vltest::PgTestDatabase played;
    // One hand is enough for the database to count as used.
    played.exec("INSERT INTO holdem_hand_histories (id_hand, history) VALUES (1, 'hand')");
    struct Case
    {
        // An entry of "Y" opens the wizard even with hands present, and "N" keeps it closed even
        // for an empty database. Without an entry the hands decide: none opens it, one does not.
        const char* entry; // nullptr: no entry
        bool hands;
        bool wizard;
    } cases[] = {
        {"Y", true, true},
        {nullptr, false, true},
        {nullptr, true, false},
        {"N", false, false},
    };
    WindowMain* main = new WindowMain(nullptr, "Vantrel  v3.15");
    // Set by hand, because no splash and no worker run here to make a database active. The test
    // calls the step before the main window directly.
    main->m_activeDatabaseValid = true;
    for (const Case& c : cases) {
        services.trace.clear();
        // Points the same entry 0 at the used or the empty database; the name shown to the user
        // stays the same.
        configureTestServer(c.hands ? played.name() : empty.name());
        if (c.entry)
            Options::setString("Import", "ForceSetupWizard", c.entry);
        else
            Options::setString("Import", "ForceSetupWizard", "");
        WindowSplash::checkPreMainDialogs(true);
        EXPECT_EQ(services.trace, c.wizard ? "wizard|" : "") << (c.entry ? c.entry : "none") << " " << c.hands;
        // Whatever the case started with, the setting ends as "N", so the wizard is not forced on
        // the next start.
        EXPECT_EQ(Options::getString("Import", "ForceSetupWizard", ""), "N");
    }

    // An aborted start opens nothing.
    services.trace.clear();
    // The strongest case for the wizard, "Y", is set on purpose: only the abort can be the reason
    // that nothing opens.
    Options::setString("Import", "ForceSetupWizard", "Y");
    main->m_activeDatabaseValid = false;
    main->abort();
    WindowSplash::checkPreMainDialogs(true);
    EXPECT_EQ(services.trace, "");
}

// Each way the program's own server cannot be set up: a box naming the
// reason, a log line, no server stored, and what the folder held left as it
// was.
TEST_F(SplashTest, AServerThatCannotBeSetUpIsReportedAndNothingIsStoredOrOverwritten)
{
    vltest::TempDir dir;
    vltest::TempDir noPrograms;
    // A plain file. A path that leads through it cannot become a folder, whoever runs the test.
    vltest::writeFile(dir.file("file"), "x");
    mkdir(dir.file("old").c_str(), 0700);
    // The version file is what makes the folder look like an existing cluster, and the second file
    // stands for data that must survive.
    vltest::writeFile(dir.file("old/PG_VERSION"), "9.6\n");
    vltest::writeFile(dir.file("old/base"), "rows");
    // A folder Vantrel may not write into; as root, one the server's own
    // user cannot enter.
    mkdir(dir.file("locked").c_str(), 0500);
    struct Case
    {
        std::string folder;
        std::string programsRoot; // empty: the system's
        std::string reason;
    } cases[] = {
        {dir.file("file") + "/<i>cluster</i>", "", "Cannot create the folder"},
        {dir.file("fresh"), noPrograms.path(), "The PostgreSQL server programs are not installed"},
        {dir.file("old"), "", "made by PostgreSQL 9.6, whose server programs are not installed"},
        {dir.file("locked/cluster"), "", geteuid() == 0 ? "initdb could not set up a cluster" : "Cannot create the folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        // Set for every case, so the empty root of the second one does not carry over to the next.
        PostgresCluster::setProgramsRootForTests(wxString::FromUTF8(c.programsRoot));
        Options::setString("Database", "Embedded.Folder", wxString::FromUTF8(c.folder));
        wxString title, page;
        guitest::DialogAnswerer answerer(wxOK, [&](WindowDialogMessage* d) {
            title = d->GetTitle();
            page = d->getPage();
        });
        // Called directly without a splash or main window. It returns false once the box has been
        // answered.
        EXPECT_FALSE(WindowSplash::setUpPrivateServer(nullptr));
        EXPECT_TRUE(answerer.seen());
        EXPECT_EQ(title, "Unable to Set Up PostgreSQL");
        EXPECT_NE(page.Find(wxString::FromUTF8(c.reason)), wxNOT_FOUND) << page;
        if (c.folder.find("<i>") != std::string::npos) {
            EXPECT_NE(page.Find("&lt;i&gt;cluster&lt;/i&gt;"), wxNOT_FOUND) << "outside text is shown as written";
        }
        const std::string log = logText();
        // The log grows over all cases, so the last such line is the one for this case. The reason
        // is searched from there on, and an earlier case cannot satisfy the check.
        const size_t line = log.rfind("Unable to set up PostgreSQL: ");
        ASSERT_NE(line, std::string::npos) << log;
        EXPECT_NE(log.find(c.reason, line), std::string::npos) << log;
        // Still empty after each failure: a server that was not set up must not be stored as the
        // default for later starts.
        EXPECT_EQ(DatabaseOptions::defaultPostgresUser(), "");
        EXPECT_EQ(Options::getString("Database", "Default.Postgres.Server", ""), "");
    }
    struct stat st;
    // A result other than 0 means that the path does not exist. The missing programs have to be
    // noticed before the folder is made.
    EXPECT_NE(stat(dir.file("fresh").c_str(), &st), 0) << "nothing made without programs";
    EXPECT_EQ(vltest::readFile(dir.file("old/PG_VERSION")), "9.6\n");
    EXPECT_EQ(vltest::readFile(dir.file("old/base")), "rows");
    // Even where root could make the folder, no cluster may have come into being in it.
    EXPECT_NE(stat(dir.file("locked/cluster/PG_VERSION").c_str(), &st), 0);
}

TEST_F(SplashTest, FirstDatabaseIsCreatedOnceAndAnExistingOneIsTakenAsItIs)
{
    VLTEST_REQUIRE_PG();
    // A database of the test cluster under the first database's name; dropped
    // at the end.
    const char* name = "VL3 DB";
    vltest::PgTestDatabase admin(false);
    // Removes what an interrupted run may have left, as the test depends on the database being
    // new. FORCE also ends connections that are still open to it.
    admin.exec("DROP DATABASE IF EXISTS \"VL3 DB\" WITH (FORCE)");
    configureTestServer("unused");
    // Takes the entry away but keeps the default server, which is the state of a first start: a
    // server is known, and no database is.
    DatabaseOptions::removeDatabase(0);
    ASSERT_EQ(DatabaseOptions::indexMax(), 0);

    wxString error;
    ASSERT_TRUE(WindowSplash::createFirstDatabase(error)) << error;
    // The user sees one name and the server knows another, so both are checked.
    EXPECT_EQ(DatabaseOptions::name(0), "Vantrel 3 Database");
    EXPECT_EQ(DatabaseOptions::postgresDatabase(0), name);
    EXPECT_TRUE(DatabaseOptions::isDefault(0));
    // Connects straight to the server with the stored defaults, past the program's own connection
    // handling, to see what was really made there.
    auto open = [&](PostgresConnection& connection) {
        return connection.connect(name, DatabaseOptions::defaultPostgresServer(),
                                  DatabaseOptions::defaultPostgresPort(), DatabaseOptions::defaultPostgresUser(), "",
                                  error);
    };
    {
        // The connection lives only in this block, so it is closed before the first database is
        // asked for a second time.
        PostgresConnection connection;
        ASSERT_TRUE(open(connection)) << error;
        SmartPointer<ResultSet> version =
            connection.execute("SELECT setting_value FROM settings WHERE setting_name='dbversion';", error);
        ASSERT_FALSE(version.isNull()) << error;
        ASSERT_TRUE(version->next());
        // The version is stored as text in the settings table. Finding it shows that the tables
        // were set up and not just an empty database made.
        EXPECT_EQ(version->getString(0), "300049");
        // A mark of the test's own. Creating the database again would lose this table.
        connection.execute("CREATE TABLE kept_here (x integer);", error);
    }

    // Settings reset, database kept: taken as it is, not created again.
    DatabaseOptions::removeDatabase(0);
    ASSERT_TRUE(WindowSplash::createFirstDatabase(error)) << error;
    // The existing database is entered again exactly once.
    EXPECT_EQ(DatabaseOptions::indexMax(), 1);
    {
        PostgresConnection connection;
        ASSERT_TRUE(open(connection)) << error;
        // The query gives a result only if the marked table is still there, so the database was
        // taken over and not made anew.
        EXPECT_FALSE(connection.execute("SELECT count(*) FROM kept_here;", error).isNull()) << error;
    }
    // The program's own connections are closed first, then the database is dropped so that the
    // test cluster is left as it was found.
    ConnectionManager::shutdown();
    admin.exec("DROP DATABASE IF EXISTS \"VL3 DB\" WITH (FORCE)");

    // A server that cannot be reached: the reason, and no entry.
    DatabaseOptions::removeDatabase(0);
    DatabaseOptions::defaultPostgresServer(wxString::FromUTF8(vltest::homeDir() + "/no-server-here"));
    // Emptied so that a text found afterwards can only come from the failed attempt.
    error.clear();
    EXPECT_FALSE(WindowSplash::createFirstDatabase(error));
    EXPECT_FALSE(error.empty());
    // The entry may be written only after the database is there, so a failed attempt leaves the
    // list empty.
    EXPECT_EQ(DatabaseOptions::indexMax(), 0);
}
