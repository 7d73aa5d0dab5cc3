// The modal "Edit Database Parameters" dialog: the name and the PostgreSQL
// connection of one configured entry. Save checks the new values against the
// other entries and the server and only then stores them (5100); a failed
// check keeps the dialog open. With index -1 it only asks for parameters
// (the restore fills and reads them with setParams and getParams) and Save
// closes it at once.
#pragma once

#include "Database/DatabaseAdmin.h"
#include "Gui/DatabaseAdmin/ServerFields.h"
#include "Gui/Shell/WindowBase.h"

class wxHyperlinkCtrl;
class wxHyperlinkEvent;
class wxStaticBoxSizer;
class wxTextCtrl;

class WindowDialogDatabaseEdit : public WindowDialog
{
public:
    enum { ID_SAVE = 6000 };

    // The trailing flag has no effect.
    WindowDialogDatabaseEdit(wxWindow* parent, int index, wxString name, wxString database, bool flag);

    void setParams(const wxString& name, const wxString& database, const wxString& server, int port,
                   const wxString& user, const wxString& password);
    void getParams(wxString& name, wxString& database, wxString& server, int& port, wxString& user,
                   wxString& password);

    void hlBrowse(wxHyperlinkEvent& event);
    void btnSave(wxCommandEvent& event);

    wxTextCtrl* m_txtName = nullptr;
    wxTextCtrl* m_txtDatabase = nullptr;
    ServerFields m_server;
    wxHyperlinkCtrl* m_hlBrowse = nullptr;
    wxStaticBoxSizer* m_box = nullptr;

private:
    int m_index;
    DatabaseAdmin::EntryParams m_opened;
};
