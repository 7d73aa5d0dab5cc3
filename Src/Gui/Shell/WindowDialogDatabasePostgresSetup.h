// The dialog in which the player names the PostgreSQL server Vantrel uses by
// default: server, port, database user and password. It proves them by
// connecting (to "postgres", else "template1") before it stores them as the
// four default server settings and ends with 4 (OK); a confirmed Cancel ends
// it with 16. validateDefaultParams tests the stored defaults and offers the
// dialog until they work or the player gives up.
//
// Vantrel installs no server itself on this platform (it sets up a cluster of
// its own instead), so the dialog always connects to an existing server.
#pragma once

#include <wx/dialog.h>

class wxHyperlinkEvent;
class wxTextCtrl;

class WindowDialogDatabasePostgresSetup : public wxDialog
{
public:
    enum { ID_ACCEPT = 6000, ID_CANCEL = 6001 };

    // The install flag and the version belong to the installing form, which
    // does not exist here: both are ignored.
    WindowDialogDatabasePostgresSetup(wxWindow* parent, bool install, const wxString& version);

    wxString getServer() const;
    wxString getUser() const;
    wxString getPassword() const;
    // Always empty: there is no install folder to choose.
    wxString getInstallDir() const;
    // The Port text as a number: commas dropped, decimals cut, 0 when
    // unreadable.
    int getPort() const;

    // True when the stored defaults connect, at once or after the player
    // changed them here; false when the player gave up, with the stored
    // defaults put back as they were on entry.
    static bool validateDefaultParams(wxWindow* parent);

    void btnInstall(wxCommandEvent& event);
    void btnCancel(wxCommandEvent& event);

    wxTextCtrl* m_server = nullptr;
    wxTextCtrl* m_port = nullptr;
    wxTextCtrl* m_user = nullptr;
    wxTextCtrl* m_password = nullptr;
};
