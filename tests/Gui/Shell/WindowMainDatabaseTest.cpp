// The main window's watch over the active database: the start-up check, a
// new choice in the database submenu, the schema update and the cache
// warning.
#include "GuiTestUtil.h"
#include "ImportFakes.h"
#include "MainFixture.h"
#include "PgSupport.h"

#include "Database/DatabaseOptions.h"
#include "Gui/Controls/FlatNotebook.h"
#include "Gui/Shell/WindowBase.h"
#include "Gui/Shell/WindowMainStatusbar.h"
#include "Import/ImportAuto.h"

#include <wx/button.h>

#include <memory>
#include <set>
#include <string>

namespace {

// Counts the database change notices that reach a window inside the notebook. The tests create it
// as a child of the notebook without adding it as a page, so a count of 1 shows that the notice
// does not depend on the tab being a listed page.
class CountingTab : public WindowBase
{
public:
    explicit CountingTab(wxWindow* parent) : WindowBase(parent, wxID_ANY, 0) {}
    void init() override {}
    void databaseChange() override { ++changes; }
    int changes = 0;
};

// The same counter for a dialog owned by the frame, which is told by the same change as the tabs.
class CountingDialog : public WindowDialog
{
public:
    explicit CountingDialog(wxWindow* parent)
        : WindowDialog(parent, "Counting", false, false, false, true, false, false)
    {
    }
    void databaseChange() override { ++changes; }
    int changes = 0;
};

// The schema update window: records which databases it was asked to bring
// up to date and fails for one of them.
class UpdateWindow : public DatabaseWindowService
{
public:
    // Registers itself for as long as it lives. The manager is handed a plain pointer to an object
    // on the test's stack, so the destructor has to take it back before the object goes.
    UpdateWindow() { ConnectionManager::inst()->setWindowService(this); }
    ~UpdateWindow() override { ConnectionManager::inst()->setWindowService(nullptr); }
    void beginBusy() override {}
    void endBusy() override {}
    // Returns the error text, and an empty string means success. The name is recorded before the
    // failure is decided, so the failing database also appears in updated.
    wxString openDatabaseUpdate(SmartPointer<Connection> connection, bool) override
    {
        const wxString name = ConnectionManager::inst()->getDatabaseName(connection);
        updated.insert(name.utf8_string());
        if (name == failing)
            return "disk full <pg_wal>";
        // Raises the stored version as a real update would. The tests start from 300048, so
        // reading 300049 afterwards proves that this call reached that database.
        connection->execute("UPDATE settings SET setting_value='300049' WHERE setting_name='dbversion';");
        return wxString();
    }
    std::set<std::string> updated;
    wxString failing;
};

// The tests share one order: add the databases, make one active, build the frame, then create the
// counters and the log capture. Counters made after build() start at 0 and leave out whatever the
// start-up activation sent.
class WindowMainDatabase : public MainFixture
{
protected:
    // Only sets the mark on the menu item and sends no menu command, so nothing switches until the
    // test calls tick(). The index follows the order in which the databases were added: Alpha is
    // 0, the second one is 1.
    static void choose(WindowMain* main, int index)
    {
        main->getMenuDatabases()->FindItem(WindowMain::ID_DATABASE_FIRST + index)->Check(true);
    }
    static bool checked(WindowMain* main, int index)
    {
        return main->getMenuDatabases()->FindItem(WindowMain::ID_DATABASE_FIRST + index)->IsChecked();
    }
};

} // namespace

TEST_F(WindowMainDatabase, ChoosingAnotherDatabaseSwitchesWithinOneTickAndTellsEveryWindow)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase a, b;
    dbtest::addDatabase("Alpha", a.name());
    // The name holds an ampersand, which menus read as a shortcut mark, and braces, which text
    // formatting may read as a placeholder. The title, the log line and the active name must all
    // still show it unchanged.
    dbtest::addDatabase("B&B {2}", b.name());
    ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase("Alpha", false));
    WindowMain* main = build();
    EXPECT_EQ(main->GetTitle(), "Vantrel v3.15   Database: Alpha");
    CountingTab* tab = new CountingTab(main->getNotebook());
    CountingDialog* dialog = new CountingDialog(main);
    // Capture begins after build(), so the line looked for below can only come from the switch and
    // not from the activation of Alpha.
    dbtest::LogCapture log;

    choose(main, 1);
    tick(main);
    EXPECT_EQ(ConnectionManager::inst()->getActiveDatabase(), "B&B {2}");
    EXPECT_EQ(main->GetTitle(), "Vantrel v3.15   Database: B&B {2}");
    EXPECT_EQ(tab->changes, 1);
    EXPECT_EQ(dialog->changes, 1);
    EXPECT_TRUE(checked(main, 1));
    EXPECT_NE(log.text().find("Setting active database to: B&B {2}"), std::string::npos);

    // Nothing new at the next tick.
    tick(main);
    // The count stays at 1 because a tick acts on a difference between the marked and the active
    // database, and after the first tick there is none.
    EXPECT_EQ(tab->changes, 1);
    EXPECT_EQ(boxes.captions(), "");
    dialog->Destroy();
}

TEST_F(WindowMainDatabase, WhileAnImportRunsTheChoiceIsRefusedAndSoIsConversion)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase a, b;
    dbtest::addDatabase("Alpha", a.name());
    dbtest::addDatabase("Beta", b.name());
    ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase("Alpha", false));
    WindowMain* main = build();
    CountingTab* tab = new CountingTab(main->getNotebook());

    vltest::ImportStandIns standIns;
    vltest::TestSite site("Quiet", 901, &vltest::QuietImporter::make);
    // The registry keeps the address of a local variable, so the import must have ended before
    // this test returns.
    standIns.registry.sites.push_back(&site);
    ImportAuto* importer = ImportAuto::inst();
    importer->startImporting("Quiet");
    // The refusal applies to a running import, and starting one does not make it run at once.
    // Without this wait the tick could come too early and switch the database.
    ASSERT_TRUE(guitest::pumpUntil([&] { return importer->isRunning(); }, 10000));

    choose(main, 1);
    tick(main);
    EXPECT_EQ(boxes.captions(), "Unable to Change Databases|");
    EXPECT_EQ(boxes.boxes[0].message, "You cannot change the active database when an import is running");
    EXPECT_TRUE(checked(main, 0)) << "the mark returns to the active database";
    EXPECT_FALSE(checked(main, 1));
    EXPECT_EQ(ConnectionManager::inst()->getActiveDatabase(), "Alpha");
    EXPECT_EQ(tab->changes, 0);

    // Drops the first refusal so that captions() below lists the conversion's box alone.
    boxes.boxes.clear();
    command(main, WindowMain::ID_DBASE_CONVERT_VL2);
    EXPECT_EQ(boxes.captions(), "Cannot Convert|");
    EXPECT_EQ(services.trace, "") << "no picker while an import runs";

    importer->stopImport();
    // Waits for the end and not just for the request to stop, since the importer works with site
    // and standIns, which are destroyed when the test returns.
    ASSERT_TRUE(guitest::pumpUntil([&] { return !importer->isRunning(); }, 10000));
}

TEST_F(WindowMainDatabase, UpdateAnsweredYesUpdatesEveryDatabaseAndNamesTheOneThatFailed)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase a, b, c;
    // All three start one version behind the 300049 that UpdateWindow writes, so each of them
    // needs the update.
    for (auto* db : {&a, &b, &c})
        db->exec("UPDATE settings SET setting_value='300048' WHERE setting_name='dbversion'");
    dbtest::addDatabase("Alpha", a.name());
    dbtest::addDatabase("Beta <2>", b.name());
    dbtest::addDatabase("Gamma", c.name());
    ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase("Alpha", false));
    UpdateWindow window;
    // The failing database is the middle one, so an update of Gamma shows that the loop goes on
    // after an error. Its angle brackets also test the escaping of names.
    window.failing = "Beta <2>";
    WindowMain* main = build();
    CountingTab* tab = new CountingTab(main->getNotebook());

    boxes.answers = {wxYES};
    main->databaseCheck();
    ASSERT_EQ(boxes.captions(), "Database Update Required|Database Update Error|Database Update Complete|");
    EXPECT_TRUE(boxes.boxes[0].message.StartsWith("Your databases need to be updated.  Vantrel will go through"))
        << "one or more configured databases get the plural text";
    // Both the database name and the error text must arrive escaped, or their angle brackets would
    // be read as markup and the words inside them lost.
    EXPECT_EQ(boxes.boxes[1].message, "Error updating database: Beta &lt;2&gt;\n\nError:\ndisk full &lt;pg_wal&gt;");
    EXPECT_EQ(boxes.boxes[1].style, wxOK | wxICON_ERROR);
    EXPECT_TRUE(boxes.boxes[2].message.StartsWith("The update process is complete."));
    EXPECT_NE(boxes.boxes[2].message.Find("could not be updated:\nBeta &lt;2&gt;"), wxNOT_FOUND)
        << "the completion box does not pass over the failure";
    EXPECT_EQ(window.updated, (std::set<std::string>{"Alpha", "Beta <2>", "Gamma"}));
    EXPECT_EQ(c.scalar("SELECT setting_value FROM settings WHERE setting_name='dbversion'"), "300049");

    // The next tick makes the active database active again and tells the
    // windows; the tick after does nothing more.
    tick(main);
    EXPECT_EQ(tab->changes, 1);
    tick(main);
    EXPECT_EQ(tab->changes, 1);
}

TEST_F(WindowMainDatabase, UpdateAnsweredNoLogsAndClosesTheProgram)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase a;
    a.exec("UPDATE settings SET setting_value='300048' WHERE setting_name='dbversion'");
    dbtest::addDatabase("Alpha", a.name());
    ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase("Alpha", false));
    UpdateWindow window;
    WindowMain* main = build();
    dbtest::LogCapture log;

    boxes.answers = {wxNO};
    main->databaseCheck();
    EXPECT_EQ(boxes.captions(), "Database Update Required|");
    EXPECT_TRUE(window.updated.empty());
    EXPECT_NE(log.text().find("Exiting application because user refused database update."), std::string::npos);
    // The exit is carried out by the event loop, so the window is still there when databaseCheck()
    // returns. After this wait main points to a destroyed window and must not be used.
    EXPECT_TRUE(guitest::pumpUntil([] { return WindowMain::get() == nullptr; })) << "the exit command closes it";
}

TEST_F(WindowMainDatabase, AnEmptyCacheWarnsAboveTenThousandHandsUnlessTurnedOff)
{
    VLTEST_REQUIRE_PG();
    // The text must match the program's to the letter: it is compared with the box shown and is
    // also the key under which messageOptOut() stores the user's choice.
    const wxString warning = "The active database does not contain a populated cache.\n\nUpdating the cache will "
                             "result in the Hud operating much faster and smoother.\n\nPlease go to the database "
                             "housekeeping to update the cache.";
    // The limit itself does not warn: 10000 gives no box, 10001 gives one, and 10001 with the
    // opt-out set gives none.
    struct Case
    {
        int hands;
        bool optedOut;
        const char* captions;
    } cases[] = {
        {10000, false, ""},
        {10001, false, "Unpopulated Cache|"},
        {10001, true, ""},
    };
    for (const Case& c : cases) {
        vltest::PgTestDatabase db;
        // One row is enough because its id_hand carries the number. The table holds a single hand
        // in every case, so a check that counted rows would see 1 and never warn.
        db.exec("INSERT INTO holdem_hand_summary (id_hand, id_site, id_limit, id_table, hand_no, date_played) "
                "VALUES (" +
                std::to_string(c.hands) + ", 100, 1, 1, 1, now())");
        dbtest::addDatabase("Cache", db.name());
        ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase("Cache", false));
        // Written for both values, so the opt-out of one case cannot carry over into another.
        ApplicationOptions::messageOptOut(warning, c.optedOut);
        services.cacheStatus = "Cache: 0 hands";
        WindowMain* main = build();
        // Forgets the boxes of the previous case and of build(), leaving only what the check below
        // shows.
        boxes.boxes.clear();
        main->databaseCheck();
        EXPECT_EQ(boxes.captions(), c.captions) << c.hands << " " << c.optedOut;
        // Two of the cases expect no box, and reading the first element of an empty list would be
        // undefined.
        if (!boxes.boxes.empty()) {
            EXPECT_EQ(boxes.boxes[0].message, warning);
            EXPECT_TRUE(boxes.boxes[0].optOut);
        }
        // The status is shown whatever the warning did.
        EXPECT_TRUE(main->getStatusbar()->getCacheStatusButton()->IsShown());
        EXPECT_EQ(main->getStatusbar()->getCacheStatusButton()->GetLabel(), "Cache: 0 hands");
        main->Destroy();
        // Destroy() on a frame only schedules the deletion. Yielding completes it before the
        // connection manager is shut down beneath the window.
        wxTheApp->Yield(true);
        ConnectionManager::shutdown();
        // Blanks the entry so that the next case can add its own database under the same name,
        // Cache.
        DatabaseOptions::name(0, "");
    }
}

// A cache that covers no hand of any kind (as an upgrade leaves it) is said
// once, with where it is filled; any share above 0 shows the shares.
TEST_F(WindowMainDatabase, AnEmptyCacheOfEveryKindIsSaidOnceOnTheStatusBar)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase db;
    dbtest::addDatabase("Cache", db.name());
    ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase("Cache", false));
    const char* const empty = "Cache Status: empty. Database > Housekeeping > Update Cache fills it.";
    // The shares have to be read as numbers. Both "100%" and "10%" end in "0%", so a plain search
    // for that text would call a filled cache empty. A status without any percentage, such as
    // "Cache: 0 hands", passes through unchanged.
    struct Case
    {
        const char* status;
        const char* shown;
    } cases[] = {
        {"Cache Status: Holdem: 0%   Holdem Tourney: 0%   Omaha: 0%   Omaha Tourney: 0%", empty},
        {"Cache Status: Omaha Tourney: 0%", empty},
        {"Cache Status: Holdem: 100%   Omaha: 0%", "Cache Status: Holdem: 100%   Omaha: 0%"},
        {"Cache Status: Holdem: 10%", "Cache Status: Holdem: 10%"},
        {"Cache: 0 hands", "Cache: 0 hands"},
    };
    WindowMain* main = build();
    wxButton* status = main->getStatusbar()->getCacheStatusButton();
    for (const Case& c : cases) {
        services.cacheStatus = c.status;
        main->databaseCheck();
        EXPECT_EQ(status->GetLabel(), c.shown) << c.status;
        // The next tick's look at the status says the same.
        main->refreshCacheStatusSoon();
        tick(main);
        EXPECT_EQ(status->GetLabel(), c.shown) << c.status;
    }
}

TEST_F(WindowMainDatabase, AnUnreachableActiveDatabaseIsLeftAloneQuietly)
{
    VLTEST_REQUIRE_PG();
    // Held by pointer so that the database can be dropped in the middle of the test.
    auto a = std::make_unique<vltest::PgTestDatabase>();
    // An old version would bring up the update question if the database could be read, so the
    // absence of boxes below shows that the check stopped before that.
    a->exec("UPDATE settings SET setting_value='300048' WHERE setting_name='dbversion'");
    dbtest::addDatabase("Gone", a->name());
    ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase("Gone", false));
    UpdateWindow window;
    WindowMain* main = build();
    CountingTab* tab = new CountingTab(main->getNotebook());
    // The database is dropped under the running program: the pool's
    // connections lose it, and new ones cannot reach it.
    a.reset();
    // There is a status to show, so the hidden button below is due to the unreachable database and
    // not to an empty text.
    services.cacheStatus = "Cache: 12 hands";

    EXPECT_NO_THROW(main->databaseCheck());
    tick(main);
    EXPECT_EQ(boxes.captions(), "");
    EXPECT_TRUE(window.updated.empty());
    EXPECT_FALSE(main->getStatusbar()->getCacheStatusButton()->IsShown());
    EXPECT_EQ(tab->changes, 0) << "no re-activation";
}

TEST_F(WindowMainDatabase, ShowCacheStatusTurnedOffHidesTheStatusAtTheNextTick)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase a;
    dbtest::addDatabase("Alpha", a.name());
    ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase("Alpha", false));
    services.cacheStatus = "Cache: 7 hands";
    WindowMain* main = build();
    wxButton* status = main->getStatusbar()->getCacheStatusButton();
    main->databaseCheck();
    ASSERT_TRUE(status->IsShown());

    // The command flips the setting, which is on at this point since the status was just seen. The
    // second call further down turns it on again.
    command(main, WindowMain::ID_OPTIONS_SHOW_CACHE_STATUS);
    EXPECT_TRUE(status->IsShown()) << "not before the tick";
    tick(main);
    EXPECT_FALSE(status->IsShown());

    // A changed text shows that the status is fetched anew when it returns, not merely made
    // visible with its old label.
    services.cacheStatus = "Cache: 8 hands";
    command(main, WindowMain::ID_OPTIONS_SHOW_CACHE_STATUS);
    tick(main);
    EXPECT_TRUE(status->IsShown());
    EXPECT_EQ(status->GetLabel(), "Cache: 8 hands");
}

TEST_F(WindowMainDatabase, StartUpWithoutAUsableDatabaseAsksThreeTimesThenEnds)
{
    // Each attempt adds one "postgres|" to the trace, and each answer is used by one error box,
    // where OK means try again. With two OKs there are three attempts and two boxes, and the third
    // failure aborts without asking. A Cancel ends the program at once with no abort counted.
    struct Case
    {
        std::deque<int> answers;
        const char* trace;
        const char* captions;
        int aborts;
    } cases[] = {
        {{wxOK, wxOK}, "postgres|postgres|postgres|", "Critical Database Error|Critical Database Error|", 1},
        {{wxCANCEL}, "postgres|", "Critical Database Error|", 0},
        {{wxOK, wxCANCEL}, "postgres|postgres|", "Critical Database Error|Critical Database Error|", 0},
    };
    for (const Case& c : cases) {
        services.trace.clear();
        boxes.boxes.clear();
        boxes.aborts = 0;
        boxes.answers = c.answers;
        // The counter keeps running across the cases, so only the difference is compared.
        const int exits = vltest::exitRequests();
        WindowMain* main = new WindowMain(nullptr, "Vantrel  v3.15");
        main->init();
        EXPECT_EQ(services.trace, c.trace);
        EXPECT_EQ(boxes.captions(), c.captions);
        EXPECT_EQ(boxes.aborts, c.aborts);
        EXPECT_EQ(vltest::exitRequests(), exits + 1) << "the program ends";
        EXPECT_TRUE(main->isAborted()) << "nothing more of the start-up runs";
        ASSERT_FALSE(boxes.boxes.empty());
        EXPECT_EQ(boxes.boxes[0].message, "Vantrel can not continue without a valid database.");
        EXPECT_EQ(boxes.boxes[0].labelOK, "&Try Again");
        EXPECT_EQ(boxes.boxes[0].labelCancel, "&Exit");
        EXPECT_EQ(boxes.boxes[0].parent, nullptr);
        // Asks for the window again instead of using main, because the aborted start-up may
        // already have destroyed it.
        if (WindowMain* left = WindowMain::get())
            left->Destroy();
        wxTheApp->Yield(true);
    }
}

TEST_F(WindowMainDatabase, StartUpCheckIsSkippedOrSucceedsWithTheEnteredDatabase)
{
    // Several databases: the splash's database manager takes over.
    DatabaseOptions::name(0, "One");
    // Only the names count here: no database stands behind them, and init() still shows no picker
    // and does not abort.
    DatabaseOptions::name(1, "Two");
    WindowMain* main = new WindowMain(nullptr, "Vantrel  v3.15");
    main->init();
    EXPECT_EQ(services.trace, "");
    EXPECT_FALSE(main->isAborted());
    main->Destroy();
    wxTheApp->Yield(true);
    // With both names left in place the second half would again count as having several databases,
    // and the check would be skipped.
    DatabaseOptions::name(0, "");
    DatabaseOptions::name(1, "");

    // Required only from here on, because the half above uses no server.
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase db;
    dbtest::addDatabase("Entered", db.name());
    // The picker reports OK and the name of a database that is already configured. A single
    // configured database does not skip the check, so the trace shows exactly one picker and no
    // error box.
    services.postgresResult = wxID_OK;
    services.postgresName = "Entered";
    main = new WindowMain(nullptr, "Vantrel  v3.15");
    main->init();
    EXPECT_EQ(services.trace, "postgres|");
    EXPECT_EQ(boxes.captions(), "");
    EXPECT_EQ(ConnectionManager::inst()->getActiveDatabase(), "Entered");
    EXPECT_FALSE(main->m_activeDatabaseValid) << "the check leaves the flag to the splash";
}
