// The schema-update window on the test cluster: a database at version 300029
// made active is brought to the current version through it, its close box is
// refused while it works, a failing update returns its reason, and an
// activation shows the busy cursor.
#include "AdminFixture.h"
#include "OldSchema.h"

#include "Database/DatabaseServices.h"
#include "Gui/DatabaseAdmin/WindowDialogDatabaseUpdate.h"
#include "Tournaments/CurrencyManager.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Controls/ReportCtrlWindows.h"

#include <wx/filename.h>
#include <wx/utils.h>

using Update = WindowDialogDatabaseUpdate;

namespace {

// TearDown undoes the window-service registration made here, because the connection manager is one
// shared instance whose state would otherwise carry into the next test.
class DatabaseUpdate : public MainFixture
{
protected:
    void SetUp() override
    {
        MainFixture::SetUp();
        CurrencyManager::m_inst.load();
        Update::registerWindowService();
    }
    void TearDown() override
    {
        // The service is removed and the connections are cleared while the base fixture is still
        // up; MainFixture::TearDown comes last.
        ConnectionManager::inst()->setWindowService(nullptr);
        ConnectionManager::inst()->clearConnections(true);
        MainFixture::TearDown();
    }
    // Asks the test database directly rather than the connection being updated, so the answer is
    // what was really stored.
    static std::string version(vltest::PgTestDatabase& db)
    {
        return db.scalar("SELECT setting_value FROM settings WHERE setting_name = 'dbversion'");
    }
};

// Tells whether the busy cursor was up when the activation began.
class BusyWatch : public DatabaseActivationListener
{
public:
    // Sampled inside the callback because the cursor is down again once setActiveDatabase returns,
    // as the test also checks.
    void activeDatabaseChanging() override { busy = wxIsBusy(); }
    void activeDatabaseReady(SmartPointer<Connection>) override {}
    bool busy = false;
};

} // namespace

TEST_F(DatabaseUpdate, AnOldActiveDatabaseIsUpdatedThroughTheWindow)
{
    VLTEST_REQUIRE_PG();
    // The schema comes from buildSchemaVersion300029 here, while the default-constructed database
    // of the failing test already holds the current one.
    vltest::PgTestDatabase old(false);
    ASSERT_TRUE(vltest::buildSchemaVersion300029(old));
    // The ampersand and angle brackets are deliberate: the title check below then also shows that
    // they reach the window title unchanged.
    dbtest::addDatabase("Old & <v29>", old.name());
    // Registered by address and not removed in this test, so it is static: a local would be gone
    // while the manager could still call it.
    static BusyWatch watch;
    ConnectionManager::inst()->addActivationListener(&watch);
    // A static keeps its value when the test is repeated in one process, so it is cleared before
    // the activation that counts.
    watch.busy = false;
    ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase("Old & <v29>", false));
    EXPECT_TRUE(watch.busy) << "the busy cursor during an activation";
    EXPECT_FALSE(wxIsBusy());
    WindowMain* main = build();

    wxString title, message, caption;
    bool refused = false;
    guitest::ModalScript script({{guitest::isA<Update>, [&](wxDialog* d) {
                                      // Runs while the window is modal. updating() is read after
                                      // canClose(), so refused becomes true only if the update was
                                      // still running once the close had been refused.
                                      auto* update = static_cast<Update*>(d);
                                      title = d->GetTitle();
                                      refused = !update->canClose(message, caption) && update->updating();
                                  }}});
    // Answers the "Database Update Required" question, without which the update window would not
    // be reached.
    boxes.answers = {wxYES};
    main->databaseCheck();
    EXPECT_EQ(script.done, 1);
    EXPECT_EQ(title, "Updating Old & <v29>");
    EXPECT_TRUE(refused) << "the close box is refused while the update runs";
    EXPECT_EQ(message, "Please allow the database update to complete.");
    EXPECT_EQ(caption, "Update in Progress");
    EXPECT_EQ(version(old), "300049");
    EXPECT_EQ(boxes.captions(), "Database Update Required|Database Update Complete|") << "no Database Update Error";
}

TEST_F(DatabaseUpdate, AFailingUpdateReturnsItsReasonAndDoneEndsTheWindow)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase broken;
    // A current schema that claims version 300029: the first step that adds
    // what is there already fails.
    broken.exec("UPDATE settings SET setting_value = '300029' WHERE setting_name = 'dbversion';");
    dbtest::addDatabase("Broken", broken.name());
    wxString error;
    // Fetched without making it the active database, so the test opens the window itself instead
    // of going through databaseCheck().
    SmartPointer<Connection> connection = ConnectionManager::inst()->getConnection("Broken", error, false);
    ASSERT_FALSE(connection.isNull()) << error;

    // Closing by itself when done.
    const wxString reason = Update::open(connection, true);
    EXPECT_TRUE(reason.StartsWith("Unable to execute query: ")) << reason;

    // Otherwise the window waits for Done.
    bool doneEnabled = false;
    wxString kept;
    // Update::open() blocks in a modal loop, so the Done button has to be pressed from inside that
    // loop. This timer polls every 20 ms and stops once its action returns true.
    class Done : public wxTimer
    {
    public:
        explicit Done(std::function<bool()> act) : m_act(std::move(act)) { Start(20); }
        void Notify() override
        {
            if (m_act())
                Stop();
        }

    private:
        std::function<bool()> m_act;
    } done([&] {
        for (wxWindow* w : wxTopLevelWindows) {
            auto* update = dynamic_cast<Update*>(w);
            // Passes over other windows, and over the update window until it is modal and its work
            // has ended.
            if (!update || !update->IsModal() || update->updating())
                continue;
            doneEnabled = update->FindWindow(wxID_OK)->IsEnabled();
            kept = update->getError();
            // Posted instead of clicked here, so that the modal loop is ended after the timer
            // callback has returned and not from within it.
            update->CallAfter([update] { admintest::click(update, wxID_OK); });
            return true;
        }
        return false;
    });
    EXPECT_EQ(Update::open(connection, false), reason);
    EXPECT_TRUE(doneEnabled);
    EXPECT_EQ(kept, reason);
    EXPECT_EQ(version(broken), "300029");
}

TEST_F(DatabaseUpdate, Screenshot)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase old(false);
    ASSERT_TRUE(vltest::buildSchemaVersion300029(old));
    dbtest::addDatabase("Vantrel 3 Database", old.name());
    wxString error;
    SmartPointer<Connection> connection = ConnectionManager::inst()->getConnection("Vantrel 3 Database", error, false);
    ASSERT_FALSE(connection.isNull()) << error;
    Update* update = new Update(connection, false);
    update->Show();
    // The condition is never true, so this simply handles events for 300 ms and lets the window
    // draw itself before the picture.
    guitest::pumpUntil([] { return false; }, 300);
    EXPECT_EQ(guitest::cutTexts<ReportCtrl>(update), std::vector<wxString>{}) << "schema-update";
    EXPECT_TRUE(guitest::windowShot(update, "schema-update"));
    // The window must outlive its update, so it is destroyed only after the work has ended, with a
    // minute allowed.
    guitest::pumpUntil([&] { return !update->updating(); }, 60000);
    update->Destroy();
    wxTheApp->Yield(true);
}
