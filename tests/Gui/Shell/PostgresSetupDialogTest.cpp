// The dialog that names the default PostgreSQL server, on the test cluster.
#include "FreshSettings.h"
#include "GuiTestUtil.h"

#include "Database/DatabaseOptions.h"
#include "Foundation/MessageBox.h"
#include "Foundation/Options.h"
#include "Gui/Shell/WindowDialogDatabasePostgresSetup.h"
#include "Foundation/BuildPaths.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Controls/ReportCtrlWindows.h"

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/textctrl.h>

#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

std::string env(const char* name)
{
    const char* value = getenv(name);
    return value ? value : "";
}

using guitest::ModalScript;

bool isSetup(wxDialog* d)
{
    return dynamic_cast<WindowDialogDatabasePostgresSetup*>(d) != nullptr;
}

std::function<bool(wxDialog*)> isBox(const wxString& title, wxString* page = nullptr)
{
    return [title, page](wxDialog* d) {
        auto* box = dynamic_cast<WindowDialogMessage*>(d);
        if (!box || box->GetTitle() != title)
            return false;
        if (page)
            *page = box->getPage();
        return true;
    };
}

void click(wxDialog* d, int id)
{
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(d->FindWindow(id));
    d->GetEventHandler()->ProcessEvent(event);
}

void fill(wxDialog* d, const std::string& server, const std::string& port, const std::string& user)
{
    auto* setup = dynamic_cast<WindowDialogDatabasePostgresSetup*>(d);
    setup->m_server->SetValue(wxString::FromUTF8(server));
    setup->m_port->SetValue(wxString::FromUTF8(port));
    setup->m_user->SetValue(wxString::FromUTF8(user));
    setup->m_password->SetValue("");
}

std::function<void(wxDialog*)> answer(int button)
{
    return [button](wxDialog* d) { click(d, button); };
}

// The port with a thousands separator, as a player might type it.
std::string grouped(const std::string& port)
{
    return port.size() > 3 ? port.substr(0, port.size() - 3) + "," + port.substr(port.size() - 3) : port;
}

class PostgresSetupDialog : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        Options::setDirectory(wxFileName(VL_DATA_DIR).GetPath());
        vlInstallGuiMessageBoxes();
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
    }
    void TearDown() override
    {
        if (!m_role.empty()) {
            // Back to the cluster's defaults; superusers never lost access.
            m_admin->exec("GRANT CONNECT ON DATABASE postgres TO PUBLIC");
            m_admin->exec("DROP ROLE IF EXISTS \"" + m_role + "\"");
        }
        delete m_admin;
        vlxSetMessageBoxUi(nullptr);
    }

    // A login role that the server refuses on "postgres" but admits on
    // "template1".
    void makeRoleRefusedOnPostgres()
    {
        m_admin = new vltest::PgTestDatabase(false);
        m_role = "vlt_limited_" + std::to_string(getpid());
        m_admin->exec("CREATE ROLE \"" + m_role + "\" LOGIN");
        m_admin->exec("REVOKE CONNECT ON DATABASE postgres FROM PUBLIC");
    }

    std::string m_role;
    vltest::PgTestDatabase* m_admin = nullptr;
};

} // namespace

// At its own size the dialog reads whole, in its connect and its install
// forms.
TEST_F(PostgresSetupDialog, Screenshots)
{
    for (bool install : {false, true}) {
        WindowDialogDatabasePostgresSetup dialog(nullptr, install, "15");
        guitest::shownWhole<ReportCtrl>(&dialog, install ? "postgres-setup-install" : "postgres-setup-connect");
    }
}

TEST_F(PostgresSetupDialog, PortTextIsReadAsANumber)
{
    WindowDialogDatabasePostgresSetup dialog(nullptr, false, "");
    struct Case
    {
        const char* text;
        int port;
    } cases[] = {{"5432", 5432}, {"5,432", 5432}, {"5432.7", 5432}, {"letters", 0}, {"", 0}, {"0", 0}};
    for (const Case& c : cases) {
        dialog.m_port->SetValue(c.text);
        EXPECT_EQ(dialog.getPort(), c.port) << c.text;
    }
    EXPECT_EQ(dialog.getInstallDir(), "");
}

TEST_F(PostgresSetupDialog, ConnectFormAndValidationOnAServerThatRefusesTheDatabasePostgres)
{
    VLTEST_REQUIRE_PG();
    // The server's access rule is changed for the whole test cluster, so the
    // form and the validation share one test.
    makeRoleRefusedOnPostgres();
    Options::setString("Database", "Default.Postgres.FallbackPassword", "from-installation");
    const std::string host = env("PGHOST"), port = env("PGPORT");

    wxString initialPassword;
    int cancelAnswers = 0;
    ModalScript script({
        {isSetup,
         [&](wxDialog* d) {
             initialPassword = dynamic_cast<WindowDialogDatabasePostgresSetup*>(d)->getPassword();
             // Incomplete: a port of letters, then no server.
             fill(d, host, "letters", m_role);
             click(d, WindowDialogDatabasePostgresSetup::ID_ACCEPT);
             fill(d, "", port, m_role);
             click(d, WindowDialogDatabasePostgresSetup::ID_ACCEPT);
             // Cancel answered No keeps the dialog and what it holds.
             click(d, WindowDialogDatabasePostgresSetup::ID_CANCEL);
             EXPECT_TRUE(d->IsModal());
             EXPECT_EQ(dynamic_cast<WindowDialogDatabasePostgresSetup*>(d)->getUser(), m_role);
             // Complete: "postgres" refuses the role, "template1" admits it.
             fill(d, host, grouped(port), m_role);
             click(d, WindowDialogDatabasePostgresSetup::ID_ACCEPT);
         }},
        {isBox("Form Incomplete"), answer(wxOK)},
        {isBox("Form Incomplete"), answer(wxOK)},
        {isBox("Confirm Cancel"),
         [&](wxDialog* d) {
             ++cancelAnswers;
             click(d, wxNO);
         }},
    });
    WindowDialogDatabasePostgresSetup dialog(nullptr, false, "");
    EXPECT_EQ(dialog.ShowModal(), wxOK);
    EXPECT_EQ(script.done, 4);
    EXPECT_EQ(cancelAnswers, 1);
    EXPECT_EQ(initialPassword, "from-installation");
    EXPECT_EQ(DatabaseOptions::defaultPostgresServer().utf8_string(), host);
    EXPECT_EQ(DatabaseOptions::defaultPostgresPort(), atoi(port.c_str()));
    EXPECT_EQ(DatabaseOptions::defaultPostgresUser().utf8_string(), m_role);
    EXPECT_EQ(DatabaseOptions::defaultPostgresPassword(), "");


    // Validation of the stored defaults.
    auto storeDefaults = [&](const std::string& server, const std::string& user) {
        DatabaseOptions::defaultPostgresServer(wxString::FromUTF8(server));
        DatabaseOptions::defaultPostgresPort(atoi(port.c_str()));
        DatabaseOptions::defaultPostgresUser(wxString::FromUTF8(user));
        DatabaseOptions::defaultPostgresPassword("");
    };

    // Working defaults: true, nothing shown.
    storeDefaults(host, env("PGUSER"));
    ModalScript nothing({{[](wxDialog*) { return true; }, answer(wxCANCEL)}});
    EXPECT_TRUE(WindowDialogDatabasePostgresSetup::validateDefaultParams(nullptr));
    EXPECT_EQ(nothing.done, 0);
    nothing.Stop();

    // Defaults the connect form accepts (through "template1") but the test
    // of "postgres" still refuses: asked again, and giving up puts back the
    // values found on entry, not the newer ones.
    storeDefaults(host, m_role);
    wxString firstError;
    ModalScript again({
        {isBox("Default Parameters Error", &firstError), answer(wxOK)},
        {isSetup,
         [&](wxDialog* d) {
             fill(d, host + "/", port, m_role);
             click(d, WindowDialogDatabasePostgresSetup::ID_ACCEPT);
         }},
        {isBox("Default Parameters Error"), answer(wxCANCEL)},
    });
    EXPECT_FALSE(WindowDialogDatabasePostgresSetup::validateDefaultParams(nullptr));
    EXPECT_EQ(again.done, 3);
    EXPECT_NE(firstError.Find("postgres"), wxNOT_FOUND) << "the server's reason";
    EXPECT_EQ(DatabaseOptions::defaultPostgresServer().utf8_string(), host);
    EXPECT_EQ(DatabaseOptions::defaultPostgresUser().utf8_string(), m_role);
}
