/*
 * Shows a form for a PostgreSQL server, tries the values with a real connection and stores them
 * through DatabaseOptions. The stored defaults are also the channel between the dialog and
 * validateDefaultParams: btnInstall writes them before it ends the dialog, and the loop there
 * reads them again for its next test. The loop keeps the values found on entry and writes them
 * back when the player gives up. Results are the wxOK and wxCANCEL flags, not the wxID_ values, so
 * callers must compare with the flags.
 */
#include "Gui/Shell/WindowDialogDatabasePostgresSetup.h"

#include "Database/DatabaseOptions.h"
#include "Database/PostgresConnection.h"
#include "Foundation/Log.h"
#include "Foundation/MessageBox.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/Options.h"
#include "Gui/Shell/WindowDialogMessage.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

namespace {

// The password a new server connection is offered (a setting of the
// installation; empty unless the installation gives one).
wxString fallbackPassword()
{
    return Options::getString("Database", "Default.Postgres.FallbackPassword", wxEmptyString);
}

int plainBox(const wxString& message, const wxString& caption, int style)
{
    return wxMessageBoxVL3(message, caption, style, nullptr, false, wxOK, 0, "&OK", "&Cancel", "&Yes", "&No");
}

// Serves both to accept new values and to put old ones back, so the four settings change together.
void storeDefaults(const wxString& server, int port, const wxString& user, const wxString& password)
{
    DatabaseOptions::defaultPostgresServer(server);
    DatabaseOptions::defaultPostgresPort(port);
    DatabaseOptions::defaultPostgresUser(user);
    DatabaseOptions::defaultPostgresPassword(password);
}

} // namespace

WindowDialogDatabasePostgresSetup::WindowDialogDatabasePostgresSetup(wxWindow* parent, bool install,
                                                                     const wxString&)
    : wxDialog(parent, wxID_ANY, "Configure PostgreSQL Server", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE)
{
    // The flag changes nothing but this log line; the same form is built either way.
    if (install)
        logMessage("WindowDialogDatabasePostgresSetup", "No installing form on this platform: connecting instead.");
    // The buttons have ids of their own, so wxDialog's built-in handling of wxID_OK and
    // wxID_CANCEL does not act on them. These two handlers decide whether a click ends the dialog.
    Bind(wxEVT_BUTTON, &WindowDialogDatabasePostgresSetup::btnInstall, this, ID_ACCEPT);
    Bind(wxEVT_BUTTON, &WindowDialogDatabasePostgresSetup::btnCancel, this, ID_CANCEL);

    wxStaticBoxSizer* box = new wxStaticBoxSizer(wxVERTICAL, this, "PostgreSQL Server Information");
    // Two rows of four cells, filled in the order of the calls below: Server and Database User in
    // the first row, Port and Password in the second.
    wxFlexGridSizer* grid = new wxFlexGridSizer(2, 4, 2, 2);
    auto label = [&](const char* text) {
        grid->Add(new wxStaticText(box->GetStaticBox(), wxID_ANY, text), 0,
                  wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
    };
    // Returns the new control so that the caller can keep it in a member, from which the getters
    // read the text later.
    auto field = [&](const wxString& value, long style) {
        wxTextCtrl* text = new wxTextCtrl(box->GetStaticBox(), wxID_ANY, value, wxDefaultPosition, wxDefaultSize,
                                          style);
        grid->Add(text, 0, wxEXPAND);
        return text;
    };
    label("Server:");
    // The form starts from these fixed values, not from the stored defaults.
    m_server = field("localhost", 0);
    label("Database User:");
    m_user = field("postgres", 0);
    label("Port:");
    m_port = field("5432", 0);
    label("Password:");
    m_password = field(fallbackPassword(), wxTE_PASSWORD);
    box->Add(grid, 0, wxEXPAND | wxALL, 5);

    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, ID_ACCEPT, "C&onnect"), 0, wxALL, 5);
    buttons->Add(new wxButton(this, ID_CANCEL, "&Cancel"), 0, wxALL, 5);

    wxBoxSizer* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(box, 0, wxEXPAND | wxALL, 10);
    outer->Add(buttons, 0, wxALIGN_CENTER | wxBOTTOM, 5);
    SetSizer(outer);
    outer->SetSizeHints(this);
    Fit();
    Centre(wxBOTH);
}

wxString WindowDialogDatabasePostgresSetup::getServer() const
{
    return m_server ? m_server->GetValue() : wxString();
}

wxString WindowDialogDatabasePostgresSetup::getUser() const
{
    return m_user ? m_user->GetValue() : wxString();
}

wxString WindowDialogDatabasePostgresSetup::getPassword() const
{
    return m_password ? m_password->GetValue() : wxString();
}

wxString WindowDialogDatabasePostgresSetup::getInstallDir() const
{
    return wxString();
}

int WindowDialogDatabasePostgresSetup::getPort() const
{
    // Text that gives no number yields the fallback 0, which btnInstall treats as a port not
    // filled in.
    return m_port ? wxGetAsInt(m_port->GetValue(), 10, 0) : 0;
}

void WindowDialogDatabasePostgresSetup::btnInstall(wxCommandEvent&)
{
    const wxString server = getServer();
    const int port = getPort();
    const wxString user = getUser();
    const wxString password = getPassword();
    // The password is left out of this check: an empty one goes on to the connection test, as a
    // server may accept a user without one.
    if (server.empty() || user.empty() || port == 0) {
        plainBox("Please fill in the entire form.", "Form Incomplete", wxOK | wxICON_EXCLAMATION);
        return;
    }
    bool connected;
    {
        // The inner block ends the busy cursor and the test connection before a message box can
        // open. "template1" is tried just when "postgres" fails, since a server need not have a
        // database of that name.
        wxBusyCursor busy;
        PostgresConnection test;
        wxString error;
        connected = test.connect("postgres", server, port, user, password, error) ||
                    test.connect("template1", server, port, user, password, error);
    }
    if (!connected) {
        plainBox("Unable to connect to this database.  Please check the configuration.", "Unable to Connect",
                 wxOK | wxICON_ERROR);
        return;
    }
    // Stored before the dialog ends, because validateDefaultParams tests the stored values as soon
    // as ShowModal returns.
    storeDefaults(server, port, user, password);
    EndModal(wxOK);
}

void WindowDialogDatabasePostgresSetup::btnCancel(wxCommandEvent&)
{
    // Any answer but Yes leaves the dialog open with the typed values in place.
    if (plainBox("Are you sure you want to cancel?  Vantrel won't be able to operate without PostgreSQL installed "
                 "and configured.",
                 "Confirm Cancel", wxYES_NO | wxICON_EXCLAMATION) == wxYES)
        EndModal(wxCANCEL);
}

bool WindowDialogDatabasePostgresSetup::validateDefaultParams(wxWindow* parent)
{
    // Copied before the loop, because a successful Connect in the dialog overwrites the stored
    // values.
    const wxString server = DatabaseOptions::defaultPostgresServer();
    const int port = DatabaseOptions::defaultPostgresPort();
    const wxString user = DatabaseOptions::defaultPostgresUser();
    const wxString password = DatabaseOptions::defaultPostgresPassword();
    // Each round reads the stored defaults afresh, not the copies above. If port 5432 fails and
    // the player connects on 5433, the next round tests 5433 and returns true, leaving it stored.
    // If that test fails and the player cancels, 5432 is put back.
    for (;;) {
        wxString error;
        if (PostgresConnection::testParams(DatabaseOptions::defaultPostgresServer(),
                                           DatabaseOptions::defaultPostgresPort(),
                                           DatabaseOptions::defaultPostgresUser(),
                                           DatabaseOptions::defaultPostgresPassword(), error))
            return true;
        // The message is shown as HTML, so the error text is escaped to keep a "<" in it from
        // being read as markup. The fixed text stands in when the test gives no reason.
        wxString text = error.empty() ? wxString("Postgres connection error. This is normally due to incorrect "
                                                 "default password.")
                                      : WindowDialogMessage::escape(error);
        if (wxMessageBoxVL3(text, "Default Parameters Error", wxOK | wxCANCEL, parent, false, wxOK, 0,
                            "Configure Defaults", "&Cancel", "&Yes", "&No") == wxCANCEL)
            break;
        WindowDialogDatabasePostgresSetup dialog(parent, false, wxEmptyString);
        // Any result but wxOK counts as giving up.
        if (dialog.ShowModal() != wxOK)
            break;
    }
    // Both ways out of the loop by break arrive here, also after a round in which the dialog had
    // stored new values.
    storeDefaults(server, port, user, password);
    return false;
}
