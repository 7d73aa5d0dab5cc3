// The database management dialog on the test cluster: its refusals, Remove
// and Delete, Set Active during an import, the tools it hands over to, and
// the default-selection mode that the start-up opens, with its validation
// job.
#include "AdminFixture.h"

#include "Database/ConnectionManager.h"
#include "Database/DatabaseAdmin.h"
#include "Gui/DatabaseAdmin/WindowDialogDatabaseEdit.h"
#include "Gui/DatabaseAdmin/WindowDialogDatabaseMaintain.h"
#include "Gui/DatabaseAdmin/WindowDialogDatabasePostgres.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Controls/ReportCtrlWindows.h"

#include <wx/hyperlink.h>
#include <wx/menu.h>
#include <wx/statbox.h>

#include <unistd.h>

using admintest::click;
using admintest::entryNames;
using admintest::rows;
using Dialog = WindowDialogDatabaseMaintain;

namespace {

// Fixture for the management dialog's tests. The settings entries are written first and the main
// window built after them, and the dialog comes last, so each test decides what the dialog finds
// when it opens.
class MaintainDialog : public MainFixture
{
protected:
    // Runs after the test body has returned, so the body's local dialogs and test databases are
    // already destroyed by then.
    void TearDown() override
    {
        // Connections go first, while what the base fixture set up still stands; the base
        // tear-down has to stay the last step.
        ConnectionManager::inst()->clearConnections(true);
        MainFixture::TearDown();
    }
    // Selects by row ID, which in this dialog is the index of the settings entry and not the
    // position on screen. The two differ in the default-selection mode, where entry 3 can stand in
    // the second row.
    static void select(Dialog& dialog, int entry) { dialog.getList()->setActiveRowID(entry); }
};

// Counts the dialogs that are really open. A top-level window stays in wxTopLevelWindows after
// Destroy() until its deferred deletion, so those being deleted are left out.
int openDialogs()
{
    int n = 0;
    // The condition is added as a number, 1 for a match and 0 otherwise; the cast gives null for
    // windows of other types.
    for (wxWindow* w : wxTopLevelWindows)
        n += dynamic_cast<Dialog*>(w) != nullptr && !w->IsBeingDeleted();
    return n;
}

} // namespace

TEST_F(MaintainDialog, RefusalsLeaveTheEntriesAndTheSettingsAsTheyWere)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase good, busy;
    // The ampersand and angle brackets are there to show that the list and the settings keep a
    // name exactly as given, without escaping.
    dbtest::addDatabase("Good & <1>", good.name());
    admintest::addDeadDatabase("Dead");
    dbtest::addDatabase("Busy", busy.name());
    ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase("Good & <1>", false));
    build();
    wxString error;
    // Held until the end of the body, which is what makes entry 2 count as in use. Were it
    // released earlier, Remove and Delete on Busy would ask for confirmation instead of refusing.
    SmartPointer<Connection> held = ConnectionManager::inst()->getConnection("Busy", error, false);
    ASSERT_FALSE(held.isNull());

    Dialog dialog;
    EXPECT_FALSE(dialog.isSelectDefault());
    EXPECT_EQ(dialog.GetTitle(), "Database Management");
    // rows() joins the requested columns with a bar, so an entry without flags shows two bars in a
    // row: index 1, no flag, name Dead gives "1||Dead|PostgreSQL".
    EXPECT_EQ(rows(dialog.getList(), {Dialog::COL_INDEX, Dialog::COL_FLAGS, Dialog::COL_NAME, Dialog::COL_TYPE}),
              (std::vector<std::string>{"0|Active|Good & <1>|PostgreSQL", "1||Dead|PostgreSQL", "2||Busy|PostgreSQL"}));
    EXPECT_EQ(dialog.getList()->getActiveRowID(), 0) << "the active database's row";

    // One click and the single box it must bring up. The first six cases are refusals; the last
    // two reach the confirmation question, which is answered No, and so must change just as
    // little.
    struct Case
    {
        int entry;
        int button;
        const char* caption;
        const char* message;
    } cases[] = {
        {1, Dialog::ID_ACTIVE, "Unable to Change Databases", "You cannot activate an invalid database"},
        {1, Dialog::ID_DEFAULT, "Unable to Change Databases", "Please select from the valid databases"},
        {0, Dialog::ID_REMOVE, "Unable to Delete", "You cannot remove the active database."},
        {0, Dialog::ID_DELETE, "Unable to Delete", "You cannot delete the active database."},
        {2, Dialog::ID_REMOVE, "Unable to Delete", "You cannot remove a database that is in use!"},
        {2, Dialog::ID_DELETE, "Unable to Delete", "You cannot delete a database that is in use!"},
        {1, Dialog::ID_REMOVE, "Confirm Removal",
         "Removing a database does not delete it.  It only removes it from Vantrel&#39;s settings.\n\nAre you sure "
         "you want to remove database Dead?"},
        {1, Dialog::ID_DELETE, "Confirm Deletion",
         "This will permanently delete this database.  There is no way to undo this action.\n\nAre you sure you "
         "want to delete database Dead?"},
    };
    // Taken after the dialog is built and the active database set, so a difference found in the
    // loop can only come from a click.
    const std::string before = admintest::settingsFile();
    for (const Case& c : cases) {
        // Boxes and answers are set afresh for each case, so nothing recorded or left unanswered
        // in one round reaches the next.
        boxes.boxes.clear();
        boxes.answers = {wxNO};
        select(dialog, c.entry);
        click(&dialog, c.button);
        // An assertion, since the lines below index the first box; a click that showed nothing
        // would otherwise read past the end.
        ASSERT_EQ(boxes.boxes.size(), 1u) << c.message;
        EXPECT_EQ(boxes.boxes[0].caption, c.caption);
        EXPECT_EQ(boxes.boxes[0].message, c.message);
        EXPECT_EQ(admintest::settingsFile(), before) << c.message;
        EXPECT_EQ(entryNames(), (std::vector<std::string>{"Good & <1>", "Dead", "Busy"}));
        EXPECT_EQ(ConnectionManager::inst()->getActiveDatabase(), "Good & <1>");
    }
    // The loop clears the boxes at the start of a round and not at its end, so what is left here
    // is the last case's box, the question before a deletion.
    EXPECT_EQ(boxes.boxes[0].style, wxYES_NO | wxICON_QUESTION);
    // The recording services saw nothing: no click in the table started one of the tools.
    EXPECT_EQ(services.trace, "");
}

TEST_F(MaintainDialog, RemoveAndDeleteMoveTheDefaultToTheFirstEntryAndDeleteReallyDrops)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase active, spare;
    // The process ID keeps test runs that share a cluster from dropping each other's database. It
    // is created by hand, because the dialog and not a test helper has to drop it.
    const std::string doomed = "vlt_doomed_" + std::to_string(getpid());
    // No such database is ever created, so dropping it must fail. The markup characters in the
    // name let the test see whether the server's message is escaped before it is shown.
    const std::string missing = "vlt_missing & <" + std::to_string(getpid()) + ">";
    // Used for its connection only: it creates the doomed database and later asks the server,
    // independently of the dialog, what still exists.
    vltest::PgTestDatabase admin(false);
    // An earlier run that stopped half-way may have had the same process ID and left its database
    // behind.
    admin.exec("DROP DATABASE IF EXISTS \"" + doomed + "\"");
    // Copying the active test database gives the doomed one the same tables. PostgreSQL refuses to
    // copy a template that other sessions are using, so this comes before the application makes
    // that database its active one.
    admin.exec("CREATE DATABASE \"" + doomed + "\" TEMPLATE \"" + active.name() + "\"");
    dbtest::addDatabase("Active", active.name());
    dbtest::addDatabase("Doomed", doomed);
    dbtest::addDatabase("Spare", spare.name());
    dbtest::addDatabase("Missing", missing);
    // Entry 1, Doomed, starts as the default, so deleting it forces the dialog to choose a new
    // one.
    DatabaseOptions::makeDefault(1);
    ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase("Active", false));
    WindowMain* main = build();
    {
        // The dialog lives in a block of its own because the main window hears of the changes when
        // the dialog goes, and the menu is checked after that.
        Dialog dialog;
        // Delete the default entry: dropped on the server, entry 0 default.
        boxes.answers = {wxYES};
        select(dialog, 1);
        click(&dialog, Dialog::ID_DELETE);
        // captions() puts a bar after each caption, so this stands for two boxes, the question and
        // then the report.
        EXPECT_EQ(boxes.captions(), "Confirm Deletion|Database Deleted|");
        EXPECT_EQ(admin.scalar("SELECT count(*) FROM pg_database WHERE datname='" + doomed + "'"), "0");
        // The later entries move up by one: Spare goes from index 2 to 1 and Missing from 3 to 2.
        // The same row ID 1 therefore means Doomed above, Spare in the next step and Missing in
        // the last.
        EXPECT_EQ(entryNames(), (std::vector<std::string>{"Active", "Spare", "Missing"}));
        EXPECT_EQ(admintest::defaultEntry(), 0);
        EXPECT_EQ(dialog.getList()->getRowCount(), 3);

        // Remove the default entry: forgotten, its database stays.
        boxes.boxes.clear();
        select(dialog, 1);
        // Without this the default would still be entry 0 after the deletion, and the removal
        // below would not show that the default moves.
        click(&dialog, Dialog::ID_DEFAULT);
        EXPECT_EQ(admintest::defaultEntry(), 1);
        EXPECT_EQ(rows(dialog.getList(), {Dialog::COL_FLAGS})[1], "Default");
        boxes.answers = {wxYES};
        select(dialog, 1);
        click(&dialog, Dialog::ID_REMOVE);
        EXPECT_EQ(boxes.captions(), "Confirm Removal|");
        EXPECT_EQ(entryNames(), (std::vector<std::string>{"Active", "Missing"}));
        EXPECT_EQ(admintest::defaultEntry(), 0);
        // Asked of the server, since the settings alone cannot tell a removal from a deletion.
        EXPECT_EQ(admin.scalar("SELECT count(*) FROM pg_database WHERE datname='" + spare.name() + "'"), "1");

        // A drop that fails: the server's reason, made safe, and the entry stays.
        boxes.boxes.clear();
        boxes.answers = {wxYES};
        select(dialog, 1);
        click(&dialog, Dialog::ID_DELETE);
        ASSERT_EQ(boxes.captions(), "Confirm Deletion|Unable to Delete Database|");
        // The expected text stops before the process ID, so it covers just the escaped ampersand
        // and bracket. Find() gives wxNOT_FOUND when the raw characters were passed through.
        EXPECT_NE(boxes.boxes[1].message.Find("vlt_missing &amp; &lt;"), wxNOT_FOUND) << boxes.boxes[1].message;
        EXPECT_EQ(boxes.boxes[1].style, wxOK | wxICON_ERROR);
        EXPECT_EQ(entryNames(), (std::vector<std::string>{"Active", "Missing"}));
    }
    // The main window was told: its database menu lists what is left.
    EXPECT_EQ(main->getMenuDatabases()->GetMenuItemCount(), 2u);
}

TEST_F(MaintainDialog, SetActiveIsRefusedWhileAnImportRunsAndTheMainWindowHearsOfTheChange)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase alpha, beta;
    dbtest::addDatabase("Alpha", alpha.name());
    dbtest::addDatabase("Beta", beta.name());
    admintest::addDeadDatabase("Dead");
    ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase("Alpha", false));
    WindowMain* main = build();
    {
        Dialog dialog;
        {
            // The import runs only as long as this block. The same row and button are tried again
            // after it, so the end of the import is the one thing that separates the refusal from
            // the success.
            admintest::RunningImport import;
            // Without a running import the clicks below would prove nothing about the refusal.
            ASSERT_TRUE(import.running);
            select(dialog, 1);
            click(&dialog, Dialog::ID_ACTIVE);
            // An entry that cannot be connected is named first.
            select(dialog, 2);
            click(&dialog, Dialog::ID_ACTIVE);
            // The boxes are not cleared between the two clicks, so both refusals are kept in
            // order: Beta first, then Dead. The second shows that an unusable entry is rejected as
            // invalid even while an import runs.
            ASSERT_EQ(boxes.captions(), "Unable to Change Databases|Unable to Change Databases|");
            EXPECT_EQ(boxes.boxes[0].message, "You cannot change the active database when an import is running");
            EXPECT_EQ(boxes.boxes[1].message, "You cannot activate an invalid database");
            EXPECT_EQ(ConnectionManager::inst()->getActiveDatabase(), "Alpha");
        }
        select(dialog, 1);
        click(&dialog, Dialog::ID_ACTIVE);
        EXPECT_EQ(ConnectionManager::inst()->getActiveDatabase(), "Beta");
        EXPECT_EQ(rows(dialog.getList(), {Dialog::COL_FLAGS, Dialog::COL_NAME})[1], "Active|Beta");
        // The connection manager already says Beta here while the title still says Alpha. The two
        // disagree until the dialog is destroyed at the end of the block.
        EXPECT_EQ(main->GetTitle(), "Vantrel v3.15   Database: Alpha") << "told when the dialog closes";
    }
    EXPECT_EQ(main->GetTitle(), "Vantrel v3.15   Database: Beta");
}

TEST_F(MaintainDialog, ToolsGetTheSelectedEntryAndASecondOpeningOnlyRaisesTheFirst)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase a, b;
    dbtest::addDatabase("Alpha", a.name());
    dbtest::addDatabase("B & b", b.name());
    ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase("Alpha", false));
    build();
    Dialog dialog;
    {
        // A connection of the test's own gives the version the label is compared with; the block
        // closes it before the tools are tried.
        PostgresConnection connection;
        wxString error;
        ASSERT_TRUE(dbtest::connect(connection, a.name(), error));
        EXPECT_EQ(dialog.versionLabel(), DatabaseAdmin::serverVersionLabel(connection.version()));
        // The prefix ties this test to a server of major version 15; a cluster of another version
        // fails here even though the comparison above holds.
        EXPECT_TRUE(dialog.versionLabel().StartsWith("PostgreSQL v15.")) << dialog.versionLabel();
    }
    // Entry 1 is not the active database, so a tool that was handed the active one instead of the
    // selected one would show up in the trace.
    select(dialog, 1);
    for (int id : {Dialog::ID_PURGE, Dialog::ID_EXPORT, Dialog::ID_LIMITS, Dialog::ID_BACKUP, Dialog::ID_RESTORE,
                   Dialog::ID_HOUSEKEEP})
        click(&dialog, id);
    // The trace keeps the order of the clicks. Purge, export and limits are recorded with the
    // entry's name, its ampersand unescaped; the other three are recorded with the word "other".
    EXPECT_EQ(services.trace, "purge:B & b|export:B & b|limits:B & b|backup:other|restore:other|housekeep:other|");

    // display() otherwise runs a dialog modally and returns when it ends. Here it has to return at
    // once because one is already open; no script is waiting to close a second, so opening one
    // would hang the test.
    EXPECT_EQ(Dialog::display(), 0);
    EXPECT_EQ(openDialogs(), 1) << "no second dialog";
}

TEST_F(MaintainDialog, EditingTheActiveEntryRenamesTheActiveDatabase)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase a;
    dbtest::addDatabase("Before", a.name());
    // There for its name alone: the edit below tries to take it.
    dbtest::addDatabase("Other", "vlt_other");
    ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase("Before", false));
    build();
    Dialog dialog;
    // The script must exist before Edit is clicked, as that click does not return until the edit
    // dialog has closed. The step runs inside the dialog's modal loop.
    guitest::ModalScript script({{guitest::isA<WindowDialogDatabaseEdit>, [](wxDialog* d) {
                                      auto* edit = static_cast<WindowDialogDatabaseEdit*>(d);
                                      EXPECT_EQ(edit->m_box->GetStaticBox()->GetLabel(),
                                                "PostgreSQL Server Information - editing disabled (active database)");
                                      // The server fields and the browse link are off because the
                                      // entry is the active database; only the name stays open to
                                      // change.
                                      EXPECT_FALSE(edit->m_server.server->IsEnabled());
                                      EXPECT_FALSE(edit->m_hlBrowse->IsEnabled());
                                      EXPECT_TRUE(edit->m_txtName->IsEnabled());
                                      // The condition is never true, so this simply runs the event
                                      // loop for 300 milliseconds, which lets the window lay out
                                      // and paint before its texts are measured and its picture is
                                      // taken.
                                      guitest::pumpUntil([] { return false; }, 300);
                                      EXPECT_EQ(guitest::cutTexts<ReportCtrl>(d), std::vector<wxString>{});
                                      EXPECT_TRUE(guitest::windowShot(d, "database-edit"));
                                      // A clash first keeps the dialog open.
                                      edit->m_txtName->SetValue("other");
                                      click(d, WindowDialogDatabaseEdit::ID_SAVE);
                                      EXPECT_TRUE(d->IsModal());
                                      edit->m_txtName->SetValue("After & <now>");
                                      // The save that succeeds ends the modal loop. If it were
                                      // refused too, nothing further in the script would close the
                                      // dialog.
                                      click(d, WindowDialogDatabaseEdit::ID_SAVE);
                                  }}});
    select(dialog, 0);
    click(&dialog, Dialog::ID_EDIT);
    EXPECT_EQ(script.done, 1);
    EXPECT_EQ(boxes.captions(), "Database Edit Error|Database Edit Success|");
    EXPECT_EQ(entryNames(), (std::vector<std::string>{"After & <now>", "Other"}));
    // The active database is known by its entry's name, so the rename has to reach the connection
    // manager as well as the settings.
    EXPECT_EQ(ConnectionManager::inst()->getActiveDatabase(), "After & <now>");
    EXPECT_EQ(rows(dialog.getList(), {Dialog::COL_FLAGS, Dialog::COL_NAME})[0], "Active|After & <now>");
}

TEST_F(MaintainDialog, DefaultSelectionListsLocalEntriesFirstAndOffersOnlyConnectableOnes)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase far, local;
    // "localhost" leaves the host to libpq's default, which the test
    // environment points at the test cluster.
    dbtest::addDatabase("Far away", far.name());
    // Made unreachable by its port, one above the cluster's. The next line makes it a local entry,
    // so it shows that a dead local entry is still listed before a remote one.
    dbtest::addDatabase("Local dead", "vlt_dead", "postgres", dbtest::port() + 1);
    DatabaseOptions::postgresServer(1, "localhost");
    dbtest::addDatabase("No database", "");
    dbtest::addDatabase("Local good", local.name());
    DatabaseOptions::postgresServer(3, "localhost");
    WindowMain* main = build();
    // This flag is what puts the dialog into its default-selection mode: the tests that leave it
    // alone get the management mode. It has to be set before the dialog is constructed.
    main->m_activeDatabaseValid = false;

    // On the heap, because a dialog shown without a modal loop destroys itself when it ends; the
    // test later waits for instance() to become null.
    Dialog* dialog = new Dialog;
    EXPECT_TRUE(dialog->isSelectDefault());
    EXPECT_EQ(dialog->GetTitle(), "Select Default Database");
    EXPECT_EQ(dialog->FindWindow(Dialog::ID_REMOVE), nullptr) << "only New and Set Default";
    ASSERT_NE(dialog->FindWindow(Dialog::ID_NEW), nullptr);
    dialog->Show();
    // The rows take their colours from the validation job, so the list is read only once the job
    // has ended; 30 seconds is the limit for a slow connection attempt.
    ASSERT_TRUE(guitest::pumpUntil([&] { return !dialog->validationRunning(); }, 30000));
    // Local entries 1 and 3 come first in the order of their indexes, then entry 0. Entry 2 is not
    // listed at all. Grey marks an entry that failed validation, black one that can be chosen.
    EXPECT_EQ(rows(dialog->getList(), {Dialog::COL_INDEX, Dialog::COL_NAME}),
              (std::vector<std::string>{"1|{CLR:c0c0c0}Local dead", "3|{CLR:000000}Local good",
                                        "0|{CLR:000000}Far away"}));
    wxWindow* setDefault = dialog->FindWindow(Dialog::ID_DEFAULT);
    // No row is selected yet, so there is nothing to make the default.
    EXPECT_FALSE(setDefault->IsEnabled());
    dialog->getList()->setActiveRowID(1);
    EXPECT_FALSE(setDefault->IsEnabled()) << "the grey row";
    // Row ID 3 in a list of three rows: the ID is still the entry's index after the sorting.
    dialog->getList()->setActiveRowID(3);
    EXPECT_TRUE(setDefault->IsEnabled());
    guitest::pumpUntil([] { return false; }, 300);
    EXPECT_EQ(guitest::cutTexts<ReportCtrl>(dialog), std::vector<wxString>{}) << "database-manager-select-default";
    EXPECT_TRUE(guitest::windowShot(dialog, "database-manager-select-default"));

    // The close box before a choice: asked, and answered OK the dialog stays.
    boxes.answers = {wxOK};
    dialog->Close();
    // Gives the event loop a turn, so that whatever Close() left pending has happened before the
    // boxes are looked at.
    wxTheApp->Yield(true);
    ASSERT_EQ(boxes.captions(), "Action Required|");
    // Cancel is the button that leaves the program, so OK is the answer that keeps the dialog.
    EXPECT_EQ(boxes.boxes[0].labelCancel, "&Exit Vantrel");
    EXPECT_NE(boxes.boxes[0].message.Find("<a href='https://www.vantrel.com/support/contact'>"), wxNOT_FOUND);
    EXPECT_EQ(Dialog::instance(), dialog);
    EXPECT_EQ(boxes.aborts, 0);

    // Set Default on the good row: made default and active, the dialog ends.
    click(dialog, Dialog::ID_DEFAULT);
    // The dialog ends through the event loop, not inside the click. From here on the pointer must
    // not be used.
    ASSERT_TRUE(guitest::pumpUntil([] { return Dialog::instance() == nullptr; }));
    EXPECT_EQ(admintest::defaultEntry(), 3);
    EXPECT_EQ(ConnectionManager::inst()->getActiveDatabase(), "Local good");
}

TEST_F(MaintainDialog, NewInDefaultSelectionMakesTheEntryItWroteTheDefault)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase revived;
    // The first entry names the database but on a dead port; New connects
    // the same database, which updates that entry in place.
    dbtest::addDatabase("Old name", wxString::FromUTF8(revived.name()).Upper().utf8_string(), "postgres",
                        dbtest::port() + 1);
    admintest::addDeadDatabase("Dead");
    WindowMain* main = build();
    main->m_activeDatabaseValid = false;

    // The steps nest: the click on New in the first opens the form modally, and the second runs
    // while that click is still waiting.
    guitest::ModalScript script({
        {guitest::isA<Dialog>, [](wxDialog* d) { click(d, Dialog::ID_NEW); }},
        {guitest::isA<WindowDialogDatabasePostgres>,
         [&](wxDialog* d) {
             auto* form = static_cast<WindowDialogDatabasePostgres*>(d);
             form->m_txtName->SetValue("Revived");
             form->m_txtDatabase->SetValue(wxString::FromUTF8(revived.name()));
             form->m_server.server->SetValue(dbtest::server());
             form->m_server.port->SetValue(wxString::Format("%d", dbtest::port()));
             form->m_server.user->SetValue(dbtest::user());
             admintest::check(form->m_chkExists, true);
             // The label follows the box: ticked, the action connects to an existing database
             // instead of creating one.
             EXPECT_EQ(form->actionLabel(), "Co&nnect");
             click(d, WindowDialogDatabasePostgres::ID_ACTION);
         }},
    });
    // Nothing closes the selection dialog by hand. It ends by itself once New has succeeded,
    // otherwise this call would not return.
    EXPECT_EQ(Dialog::display(), 0);
    EXPECT_EQ(script.done, 2);
    EXPECT_EQ(boxes.captions(), "PostgreSQL Database Success|");
    EXPECT_EQ(entryNames(), (std::vector<std::string>{"Revived", "Dead"}));
    EXPECT_EQ(admintest::defaultEntry(), 0) << "the entry written, not the last one";
    EXPECT_EQ(ConnectionManager::inst()->getActiveDatabase(), "Revived");
}

TEST_F(MaintainDialog, ExitVantrelInDefaultSelectionEndsTheDialogAndTheProgram)
{
    VLTEST_REQUIRE_PG();
    admintest::addDeadDatabase("Dead");
    admintest::addDeadDatabase("Also dead");
    WindowMain* main = build();
    main->m_activeDatabaseValid = false;
    // The counter may already stand above zero from earlier tests, so only the increase by one is
    // checked.
    const int exits = vltest::exitRequests();

    // Stands for the button labelled "Exit Vantrel", the counterpart of the OK that kept the
    // dialog open.
    boxes.answers = {wxCANCEL};
    guitest::ModalScript script({{guitest::isA<Dialog>, [](wxDialog* d) { d->Close(); }}});
    EXPECT_EQ(Dialog::display(), 0);
    EXPECT_EQ(boxes.captions(), "Action Required|");
    EXPECT_EQ(boxes.aborts, 1);
    EXPECT_EQ(vltest::exitRequests(), exits + 1);
    EXPECT_EQ(Dialog::instance(), nullptr);
    // No entry was made the default: -1 means none is set, and leaving the program must not pick
    // one.
    EXPECT_EQ(admintest::defaultEntry(), -1);
}

TEST_F(MaintainDialog, ScreenshotOfTheManagementMode)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase a, b;
    dbtest::addDatabase("Vantrel 3 Database", a.name());
    dbtest::addDatabase("Holdem 2019 & <archive>", b.name());
    admintest::addDeadDatabase("Laptop copy");
    // Entry 0 is both the default and the active database, so the picture shows a row that carries
    // both states next to plain ones.
    DatabaseOptions::makeDefault(0);
    ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase("Vantrel 3 Database", false));
    build();
    Dialog* dialog = new Dialog;
    dialog->Show();
    guitest::pumpUntil([] { return false; }, 300);
    // An empty result means that no text in the window or its list is cut off by the space it has.
    EXPECT_EQ(guitest::cutTexts<ReportCtrl>(dialog), std::vector<wxString>{}) << "database-manager";
    EXPECT_TRUE(guitest::windowShot(dialog, "database-manager"));
    dialog->Destroy();
    // Destroy() only schedules the deletion of a top-level window; the yield gives the event loop
    // a turn before the test's databases go out of scope.
    wxTheApp->Yield(true);
}
