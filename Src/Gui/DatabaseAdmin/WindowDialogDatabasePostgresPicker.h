// The modal "Select PostgreSQL Database" dialog: the databases of one
// PostgreSQL server with their generation (VL3, VL2 or ???) and, for the
// current generation, the name under which they are configured. A loader
// thread opens every database of the server while a timer shows "Loading";
// the player picks one and the dialog returns its name.
#pragma once

#include <wx/dialog.h>
#include <wx/timer.h>

#include <memory>

class ReportCtrl;
class wxListEvent;

namespace pickerdetail {
class PostgresPickerLoader;
}

class WindowDialogDatabasePostgresPicker : public wxDialog
{
public:
    // Which generations are listed.
    enum flags_e
    {
        FLAG_VL3 = 1,
        FLAG_VL2 = 2,
        FLAG_ALL = 3,
    };
    enum { ID_OK = 6000, ID_CANCEL = 6001 };

    WindowDialogDatabasePostgresPicker(wxWindow* parent, wxString server, int port, wxString user,
                                       wxString password, flags_e flags);
    ~WindowDialogDatabasePostgresPicker() override;

    // The picked database; empty until OK.
    wxString getDatabase() const { return m_database; }
    ReportCtrl* getList() { return m_lstDatabases; }
    // The loader still runs or its result is not shown yet.
    bool isLoading() const { return m_loader != nullptr; }

    void btnApply(wxCommandEvent& event);
    void btnCancel(wxCommandEvent& event);
    void winClose(wxCloseEvent& event);
    void lstItemActivate(wxListEvent& event);
    void tmrRefresh(wxTimerEvent& event);

private:
    // One tick: the loading text, or the result once the loader has ended.
    void refresh();
    // Stops the loader and waits for it (busy cursor).
    void stopLoader();

    ReportCtrl* m_lstDatabases = nullptr;
    wxTimer m_timer;
    flags_e m_flags;
    wxString m_database;
    wxString m_server;
    int m_port;
    wxString m_user;
    wxString m_password;
    std::unique_ptr<pickerdetail::PostgresPickerLoader> m_loader;
    int m_step = 0;
};
