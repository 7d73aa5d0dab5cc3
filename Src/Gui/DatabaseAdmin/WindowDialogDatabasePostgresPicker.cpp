#include "Gui/DatabaseAdmin/WindowDialogDatabasePostgresPicker.h"

#include "Database/DatabaseAdmin.h"
#include "Foundation/Array.h"
#include "Foundation/Log.h"
#include "Foundation/ThreadPool.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Shell/WindowBase.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/utils.h>

#include <atomic>

namespace pickerdetail {

// Lists the server's databases on its own joinable thread. Its results are
// read only after the thread has ended.
class PostgresPickerLoader : public wxThread
{
public:
    PostgresPickerLoader(const wxString& server, int port, const wxString& user, const wxString& password)
        : wxThread(wxTHREAD_JOINABLE), m_server(server), m_port(port), m_user(user), m_password(password)
    {
    }

    ExitCode Entry() override
    {
        logMessage("PostgresPickerLoader::Entry", "Beginning thread.");
        wxThreadInitialize("PostgresPickerLoader");
        DatabaseAdmin::listServerDatabases(m_server, m_port, m_user, m_password, m_stop, m_types, m_names,
                                           m_descriptions, m_error);
        m_finished = true;
        return 0;
    }

    // Asks the thread to end at its next check point, waits for it and
    // releases its resources.
    void finish()
    {
        m_stop = true;
        if (m_started)
            Wait();
        m_started = false;
    }

    bool running() const { return m_started && !m_finished; }

    Array<wxString> m_types;
    Array<wxString> m_names;
    Array<wxString> m_descriptions;
    wxString m_server;
    int m_port;
    wxString m_user;
    wxString m_password;
    wxString m_error;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_finished{false};
    bool m_started = false;
};

} // namespace pickerdetail

using pickerdetail::PostgresPickerLoader;

namespace {

const char* const kLoading[] = {"{CLR:999999}Loading", "{CLR:999999}Loading.", "{CLR:999999}Loading..",
                                "{CLR:999999}Loading..."};

} // namespace

WindowDialogDatabasePostgresPicker::WindowDialogDatabasePostgresPicker(wxWindow* parent, wxString server, int port,
                                                                       wxString user, wxString password,
                                                                       flags_e flags)
    : wxDialog(parent, wxID_ANY, "Select PostgreSQL Database", wxDefaultPosition, wxSize(500, 300),
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
      m_flags(flags), m_server(server), m_port(port), m_user(user), m_password(password)
{
    wxStaticBoxSizer* box = new wxStaticBoxSizer(wxVERTICAL, this, "Databases");
    m_lstDatabases = new ReportCtrl(box->GetStaticBox(), "Databases", wxID_ANY);
    m_lstDatabases->allowRowHighlight(true);
    m_lstDatabases->drawGridLines(false);
    m_lstDatabases->addColumn("System", "", 50, SORT_TYPE_TEXT, ALIGN_LEFT, ALIGN_CENTER);
    m_lstDatabases->addColumn("Database Name", "", 150, SORT_TYPE_TEXT, ALIGN_LEFT, ALIGN_CENTER);
    m_lstDatabases->addColumn("Database Description", "", 250, SORT_TYPE_TEXT, ALIGN_LEFT, ALIGN_LEFT);
    m_lstDatabases->setColumnFits(1, true);
    m_lstDatabases->setColumnFits(2, true);
    box->Add(m_lstDatabases, 1, wxEXPAND);

    wxButton* ok = new wxButton(this, ID_OK, "&OK");
    ok->SetDefault();
    ok->Enable(false);
    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(ok, 0, wxALL, 3);
    buttons->Add(new wxButton(this, ID_CANCEL, "&Cancel"), 0, wxALL, 3);

    wxBoxSizer* main = new wxBoxSizer(wxVERTICAL);
    main->Add(box, 1, wxEXPAND | wxALL, 5);
    main->Add(buttons, 0, wxALIGN_CENTER | wxBOTTOM, 5);
    SetSizer(main);
    SetSize(500, 300);
    Layout();
    Centre(wxBOTH);

    Bind(wxEVT_BUTTON, &WindowDialogDatabasePostgresPicker::btnApply, this, ID_OK);
    Bind(wxEVT_BUTTON, &WindowDialogDatabasePostgresPicker::btnCancel, this, ID_CANCEL);
    // Escape is Cancel.
    SetEscapeId(ID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, &WindowDialogDatabasePostgresPicker::winClose, this);
    Bind(wxEVT_LIST_ITEM_ACTIVATED, &WindowDialogDatabasePostgresPicker::lstItemActivate, this);
    m_timer.SetOwner(this);
    Bind(wxEVT_TIMER, &WindowDialogDatabasePostgresPicker::tmrRefresh, this);

    m_loader = std::make_unique<PostgresPickerLoader>(m_server, m_port, m_user, m_password);
    if (m_loader->Create() == wxTHREAD_NO_ERROR && m_loader->Run() == wxTHREAD_NO_ERROR) {
        m_loader->m_started = true;
    } else {
        // Nothing was listed: said so in place of the rows.
        m_loader->m_error = "The databases of the server could not be listed (no thread could be started).";
        logMessage("WindowDialogDatabasePostgresPicker (Error)", m_loader->m_error);
    }
    refresh();
    m_timer.Start(750);
}

WindowDialogDatabasePostgresPicker::~WindowDialogDatabasePostgresPicker()
{
    m_timer.Stop();
    // No loader outlives the dialog.
    if (m_loader)
        m_loader->finish();
}

void WindowDialogDatabasePostgresPicker::tmrRefresh(wxTimerEvent&)
{
    refresh();
}

void WindowDialogDatabasePostgresPicker::refresh()
{
    if (!m_loader)
        return;
    if (m_loader->running()) {
        m_lstDatabases->setEmptyText(kLoading[m_step]);
        m_step = (m_step + 1) % 4;
        m_lstDatabases->repaint();
        return;
    }
    m_timer.Stop();
    m_loader->finish();
    if (!m_loader->m_error.empty()) {
        m_lstDatabases->setEmptyText("{CLR:990000}" + m_loader->m_error);
    } else {
        const char* wanted = m_flags == FLAG_VL2 ? "VL2" : "VL3";
        for (int i = 0; i < m_loader->m_types.getSize(); ++i) {
            const wxString& type = m_loader->m_types.access(i);
            if (m_flags != FLAG_ALL && type != wanted)
                continue;
            int row = m_lstDatabases->getRowCount();
            m_lstDatabases->addRow(row);
            m_lstDatabases->setDataIndex(row, 0, type);
            m_lstDatabases->setDataIndex(row, 1, m_loader->m_names.access(i));
            m_lstDatabases->setDataIndex(row, 2, m_loader->m_descriptions.access(i));
        }
        if (m_lstDatabases->getRowCount() == 0)
            m_lstDatabases->setEmptyText(m_flags == FLAG_VL3   ? "No Vantrel 3 databases found"
                                         : m_flags == FLAG_VL2 ? "No Vantrel v2 databases found"
                                                               : "No databases found");
    }
    // The names and descriptions are the server's: the columns grow to them,
    // and the dialog to the columns within the screen. A name may be 63
    // bytes long, wider than a grid's usual cap.
    m_lstDatabases->fitColumns(1200);
    m_lstDatabases->SetMinSize(wxSize(m_lstDatabases->columnsWidth(), -1));
    WindowDialog::growToBestSize(this);
    m_lstDatabases->recalcSize();
    m_lstDatabases->repaint();
    m_loader.reset();
    FindWindow(ID_OK)->Enable(m_lstDatabases->getRowCount() > 0);
}

void WindowDialogDatabasePostgresPicker::btnApply(wxCommandEvent&)
{
    const int row = m_lstDatabases->getActiveRow();
    m_database = row >= 0 ? m_lstDatabases->getDataIndex(row, 1) : wxString();
    EndModal(wxOK);
}

void WindowDialogDatabasePostgresPicker::lstItemActivate(wxListEvent& event)
{
    if (m_timer.IsRunning())
        return;
    btnApply(event);
}

void WindowDialogDatabasePostgresPicker::stopLoader()
{
    if (!m_loader)
        return;
    m_timer.Stop();
    wxBusyCursor busy;
    m_loader->finish();
    m_loader.reset();
}

// Both end the modal showing first, which hides the dialog at once; the
// loader is waited for before ShowModal returns.
void WindowDialogDatabasePostgresPicker::btnCancel(wxCommandEvent&)
{
    if (IsModal())
        EndModal(wxCANCEL);
    else
        Hide();
    stopLoader();
    m_database.clear();
}

void WindowDialogDatabasePostgresPicker::winClose(wxCloseEvent&)
{
    // The close box is not OK (the callers compare the result with OK).
    if (IsModal())
        EndModal(wxID_CANCEL);
    else
        Hide();
    stopLoader();
}
