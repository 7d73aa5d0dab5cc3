// The PostgreSQL database dialog on the test cluster: creating and
// connecting through its fields, the refusals that keep it open, its
// unattended mode, an entry in use, and the start-up's offer of it when the
// single configured database cannot be used.
#include "AdminFixture.h"

#include "Database/ConnectionManager.h"
#include "Gui/DatabaseAdmin/WindowDialogDatabasePostgres.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Controls/ReportCtrlWindows.h"

#include <unistd.h>

using admintest::click;
using admintest::entryNames;
using Form = WindowDialogDatabasePostgres;

namespace {

// Fixture for the PostgreSQL dialog's tests. The server defaults it writes are what the form's
// fields start from, so a test types only what it wants to differ.
class PostgresDialog : public MainFixture
{
protected:
    void SetUp() override
    {
        MainFixture::SetUp();
        DatabaseOptions::defaultPostgresServer(dbtest::server());
        DatabaseOptions::defaultPostgresPort(dbtest::port());
        DatabaseOptions::defaultPostgresUser(dbtest::user());
        DatabaseOptions::defaultPostgresPassword("");
    }
    void TearDown() override
    {
        // The application's own connections go before the drop, and FORCE ends any session still
        // left on the database; PostgreSQL will not drop one that is in use.
        ConnectionManager::inst()->clearConnections(true);
        if (!m_created.empty()) {
            vltest::PgTestDatabase admin(false);
            admin.exec("DROP DATABASE IF EXISTS \"" + m_created + "\" WITH (FORCE)");
        }
        MainFixture::TearDown();
    }
    // Runs the dialog modally; act runs inside its modal loop.
    static int run(Form& form, std::function<void(Form&)> act)
    {
        // Queued first, then run by the modal loop. The action is copied into the closure because
        // it runs later; the form can be held by reference as ShowModal() blocks. An action that
        // leaves the form open keeps this call from returning.
        form.CallAfter([&form, act] { act(form); });
        return form.ShowModal();
    }
    std::string m_created;
};

} // namespace

TEST_F(PostgresDialog, CreateAndConnectWriteAnEntryAndRefusalsKeepTheDialogOpen)
{
    VLTEST_REQUIRE_PG();
    // Set before anything is created, so the tear-down drops the database even if the test stops
    // half-way.
    m_created = "vlt_form_" + std::to_string(getpid());
    vltest::PgTestDatabase foreign(false);
    // No password is typed in the first part, and this one is expected in the entry it writes. The
    // later part types one, which then takes precedence.
    Options::setString("Database", "Fallback.Postgres.Password", "set-by-the-installation");

    // Opened without a name: both fields hold the made-up name.
    {
        // Index -1 asks for a new entry; a real index, as in the test of the active entry, edits
        // that one. The last argument switches the unattended mode.
        Form form(nullptr, -1, "", "", false);
        EXPECT_TRUE(form.getName().StartsWith("VL3_")) << form.getName();
        EXPECT_EQ(form.m_txtDatabase->GetValue(), form.getName());
        EXPECT_EQ(form.actionLabel(), "C&reate");
        EXPECT_TRUE(form.m_server.password->HasFlag(wxTE_PASSWORD));

        const std::string before = admintest::settingsFile();
        // Recorded inside the modal loop, because after run() the form is closed in either case.
        bool stillOpen = false;
        const int result = run(form, [&](Form& f) {
            // A database that is not ours: refused, and the dialog stays.
            f.m_txtName->SetValue("Foreign");
            f.m_txtDatabase->SetValue(wxString::FromUTF8(foreign.name()));
            admintest::check(f.m_chkExists, true);
            click(&f, Form::ID_ACTION);
            stillOpen = f.IsModal();
            // Created under a name with quotes and "&" and a port with letters.
            f.m_txtName->SetValue("It's \"mine\" & <b>");
            f.m_txtDatabase->SetValue(wxString::FromUTF8(m_created));
            // Letters after the number are ignored: with port 5432 the field reads "5432xyz", and
            // the entry must still hold 5432.
            f.m_server.port->SetValue(wxString::Format("%dxyz", dbtest::port()));
            admintest::check(f.m_chkExists, false);
            EXPECT_EQ(f.actionLabel(), "C&reate");
            // The second click in the same modal run. It succeeds and ends the dialog, which the
            // refused first one must not do.
            click(&f, Form::ID_ACTION);
        });
        EXPECT_TRUE(stillOpen);
        EXPECT_EQ(result, wxID_OK);
        ASSERT_EQ(boxes.captions(), "PostgreSQL Database Error|PostgreSQL Database Success|");
        // The apostrophes arrive as entities because the message is escaped before it is shown.
        EXPECT_EQ(boxes.boxes[0].message,
                  "Database &#39;" + wxString::FromUTF8(foreign.name()) + "&#39; is not a valid Vantrel database.");
        EXPECT_EQ(boxes.boxes[0].style, wxOK | wxICON_ERROR);
        EXPECT_EQ(boxes.boxes[1].style, wxOK | wxICON_INFORMATION);
        EXPECT_NE(before, admintest::settingsFile());
    }
    EXPECT_EQ(entryNames(), (std::vector<std::string>{"It's \"mine\" & <b>"}));
    EXPECT_EQ(DatabaseOptions::postgresPort(0), dbtest::port());
    EXPECT_EQ(DatabaseOptions::postgresPassword(0), "set-by-the-installation");
    vltest::PgTestDatabase admin(false);
    EXPECT_EQ(admin.scalar("SELECT count(*) FROM pg_database WHERE datname='" + m_created + "'"), "1");

    // Opened with that name: the probe finds our database and offers to
    // connect it; connecting updates the entry instead of adding one.
    boxes.boxes.clear();
    {
        Form form(nullptr, -1, "Again", wxString::FromUTF8(m_created), false);
        // The box is already ticked when the constructor returns, so the probe needs no event loop
        // turn.
        EXPECT_TRUE(form.m_chkExists->GetValue());
        EXPECT_EQ(form.actionLabel(), "Co&nnect");
        EXPECT_EQ(run(form, [](Form& f) {
                      f.m_server.password->SetValue("typed");
                      click(&f, Form::ID_ACTION);
                  }),
                  wxID_OK);
    }
    EXPECT_EQ(boxes.captions(), "PostgreSQL Database Success|");
    // Still one entry, now under the new name: it was matched by its database and not by its name.
    EXPECT_EQ(entryNames(), (std::vector<std::string>{"Again"}));
    EXPECT_EQ(DatabaseOptions::postgresPassword(0), "typed");

    // Cancel writes nothing.
    const std::string before = admintest::settingsFile();
    {
        Form form(nullptr, -1, "", "", false);
        EXPECT_EQ(run(form, [](Form& f) { click(&f, wxID_CANCEL); }), wxID_CANCEL);
    }
    EXPECT_EQ(admintest::settingsFile(), before);
}

TEST_F(PostgresDialog, UnattendedModeActsAloneAndEndsWith5101WhenItFails)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase existing;
    {
        Form form(nullptr, -1, "Automatic", wxString::FromUTF8(existing.name()), true);
        EXPECT_FALSE(form.m_txtName->IsEnabled());
        EXPECT_FALSE(form.FindWindow(Form::ID_ACTION)->IsEnabled());
        // No action is queued: the dialog starts the work itself and must also end by itself, or
        // the test would hang here.
        EXPECT_EQ(form.ShowModal(), wxID_OK);
    }
    EXPECT_EQ(boxes.captions(), "PostgreSQL Database Success|");
    EXPECT_TRUE(boxes.boxes[0].message.EndsWith("successfully saved.")) << "connected, not created";
    EXPECT_EQ(entryNames(), (std::vector<std::string>{"Automatic"}));

    boxes.boxes.clear();
    // A socket directory that does not exist, so the connection fails at once. It is written as
    // the default, since in this mode nobody can fill in the field.
    DatabaseOptions::defaultPostgresServer(wxString::FromUTF8(vltest::homeDir() + "/no-server-here"));
    {
        Form form(nullptr, -1, "Nowhere", "vlt_nowhere", true);
        // wxID_CANCEL is 5101 in wxWidgets, the number in the test's name.
        EXPECT_EQ(form.ShowModal(), wxID_CANCEL);
    }
    EXPECT_EQ(boxes.captions(), "PostgreSQL Database Error|");
    EXPECT_TRUE(boxes.boxes[0].message.StartsWith("Unable to create PostgreSQL database: vlt_nowhere\nReason: "));
    EXPECT_EQ(entryNames(), (std::vector<std::string>{"Automatic"}));
}

TEST_F(PostgresDialog, AnActiveEntryOnlyLetsItsNameChange)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase a;
    // Takes index 0, so the active entry is at 1 and an edit that went to the first entry by
    // mistake would be noticed.
    dbtest::addDatabase("Other", "vlt_other");
    dbtest::addDatabase("Active", a.name());
    ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase("Active", false));
    {
        // The name and database passed here are not used for an existing entry; the form shows
        // what the entry holds.
        Form form(nullptr, 1, "", "", false);
        EXPECT_EQ(form.actionLabel(), "&Save");
        EXPECT_EQ(form.getName(), "Active");
        EXPECT_TRUE(form.m_txtName->IsEnabled());
        // Whatever decides which database the entry points to is locked while it is active,
        // including the password and the box for an existing database.
        for (wxWindow* w : std::initializer_list<wxWindow*>{form.m_txtDatabase, form.m_server.server, form.m_server.port,
                                                           form.m_server.user, form.m_server.password, form.m_chkExists})
            EXPECT_FALSE(w->IsEnabled());
        EXPECT_EQ(run(form,
                      [](Form& f) {
                          f.m_txtName->SetValue("Renamed");
                          click(&f, Form::ID_ACTION);
                      }),
                  wxID_OK);
    }
    EXPECT_EQ(entryNames(), (std::vector<std::string>{"Other", "Renamed"}));
    // The rename must leave the database the entry points to as it was.
    EXPECT_EQ(DatabaseOptions::postgresDatabase(1), wxString::FromUTF8(a.name()));
}

TEST_F(PostgresDialog, StartUpOffersTheDialogWhenTheOnlyDatabaseCannotBeUsed)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase good;
    admintest::addDeadDatabase("Unusable");
    DatabaseOptions::makeDefault(0);
    // The real dialogs, not the recording stand-ins.
    ShellServices real;
    ShellServices::setForTests(&real);
    // Constructed directly instead of through build(), because the dialog opens from within init()
    // and the script has to be in place before that.
    WindowMain* main = new WindowMain(nullptr, "Vantrel  v3.15");
    main->m_activeDatabaseValid = false;

    guitest::ModalScript script({{guitest::isA<Form>, [&](wxDialog* d) {
                                      auto* f = static_cast<Form*>(d);
                                      f->m_txtName->SetValue("Working");
                                      f->m_txtDatabase->SetValue(wxString::FromUTF8(good.name()));
                                      // Ticked because the database already exists; otherwise the
                                      // action would try to create it.
                                      admintest::check(f->m_chkExists, true);
                                      click(d, Form::ID_ACTION);
                                  }}});
    main->init();
    // Restored before the local services object goes out of scope.
    ShellServices::setForTests(&services);
    EXPECT_EQ(script.done, 1);
    EXPECT_EQ(boxes.captions(), "PostgreSQL Database Success|") << "no Critical Database Error";
    EXPECT_FALSE(main->isAborted());
    EXPECT_EQ(ConnectionManager::inst()->getActiveDatabase(), "Working");
    // The offer adds an entry and keeps the unusable one, since the two name different databases.
    EXPECT_EQ(entryNames(), (std::vector<std::string>{"Unusable", "Working"}));
}

TEST_F(PostgresDialog, Screenshot)
{
    Form* form = new Form(nullptr, -1, "Holdem 2024", "holdem_2024", false);
    form->Show();
    // A plain wait of 300 milliseconds, so that the window is painted before it is measured and
    // captured.
    guitest::pumpUntil([] { return false; }, 300);
    EXPECT_EQ(guitest::cutTexts<ReportCtrl>(form), std::vector<wxString>{}) << "postgres-database-dialog";
    EXPECT_TRUE(guitest::windowShot(form, "postgres-database-dialog"));
    form->Destroy();
    wxTheApp->Yield(true);
}
