// The modal "Configure PostgreSQL Database" dialog: a PostgreSQL database
// becomes a configured entry. The player names the entry, the database and
// the server, and creates the database ("C&reate") or connects an existing
// one ("Co&nnect"); an entry opened for editing is saved ("&Save"). On
// success the entry is written and the dialog ends with 5100, else it stays
// open (5101 after Cancel or the close box). In automatic mode it fills
// itself from the default server settings and acts once, without input,
// ending with 5101 when that failed. It never sets the default flag nor
// activates a database: its callers do that.
#pragma once

#include "Gui/DatabaseAdmin/ServerFields.h"
#include "Gui/Shell/WindowBase.h"

#include <wx/timer.h>

class wxCheckBox;
class wxHyperlinkCtrl;
class wxHyperlinkEvent;
class wxTextCtrl;

class WindowDialogDatabasePostgres : public WindowDialog
{
public:
    enum { ID_ACTION = 6000, ID_EXISTS = 6001 };

    // index -1 for a new entry; an empty name is made up from the time; an
    // empty database takes the name.
    WindowDialogDatabasePostgres(wxWindow* parent, int index, wxString name, wxString database, bool automatic);

    // The entry name as typed (callers read it after 5100).
    wxString getName() const;
    // The action button's label, which is the dialog's state.
    wxString actionLabel() const;

    void btnCreate(wxCommandEvent& event);
    void chkExists(wxCommandEvent& event);
    void hlBrowse(wxHyperlinkEvent& event);
    void tmrAddAuto(wxTimerEvent& event);

    int m_index;
    wxTimer m_timer;
    bool m_auto;
    wxTextCtrl* m_txtName = nullptr;
    wxTextCtrl* m_txtDatabase = nullptr;
    ServerFields m_server;
    wxCheckBox* m_chkExists = nullptr;
    wxHyperlinkCtrl* m_hlBrowse = nullptr;

private:
    void setAction(const wxString& label);
};
