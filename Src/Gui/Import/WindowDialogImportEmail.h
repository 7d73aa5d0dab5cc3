// The e-mail import's two dialogs: the POP3 account settings with a
// connection test, and the list of a mailbox's messages, whose headers are
// fetched one per timer tick while the list fills and whose marked rows name
// the messages to import.
#pragma once

#include "Foundation/Array.h"
#include "Gui/Shell/WindowBase.h"

#include <wx/longlong.h>
#include <wx/timer.h>

class MailBox;
class wxButton;
class ReportCtrl;
class wxCheckBox;
class wxGauge;
class wxStaticText;
class wxTextCtrl;

class WindowDialogImportEmailSettings : public WindowDialog
{
public:
    explicit WindowDialogImportEmailSettings(wxWindow* parent);

    void btnSave(wxCommandEvent& event);
    void btnTest(wxCommandEvent& event);
    void chkSsl(wxCommandEvent& event);

private:
    int port() const;

    wxTextCtrl* m_server = nullptr;
    wxTextCtrl* m_port = nullptr;
    wxTextCtrl* m_user = nullptr;
    wxTextCtrl* m_password = nullptr;
    wxCheckBox* m_ssl = nullptr;
    wxCheckBox* m_protocolLog = nullptr;
};

class WindowDialogImportEmail : public WindowDialog
{
public:
    // The mailbox is connected and stays the caller's.
    WindowDialogImportEmail(wxWindow* parent, MailBox* mailBox);
    ~WindowDialogImportEmail() override;

    // The message indexes of the marked rows.
    Array<int> getMessages();
    bool removeMessages() const;

    void tmrUpdate(wxTimerEvent& event);
    void btnImport(wxCommandEvent& event);
    void btnMarkAll(wxCommandEvent& event);
    void btnUnmarkAll(wxCommandEvent& event);
    void winClose(wxCloseEvent& event) override;

    // The sender as the list shows it: the display name without the
    // address in angle brackets and without its quotes, or the bare address.
    static wxString cleanSender(const wxString& sender);
    // "512 B", "1.5 kB", "2.0 MB"; "Not available" for 0.
    static wxString sizeText(wxLongLong bytes);

    ReportCtrl* list() { return m_list; }
    wxStaticText* status() { return m_status; }

private:
    void refresh();
    void enableButtons(bool enable);

    MailBox* m_mailBox;
    ReportCtrl* m_list = nullptr;
    wxGauge* m_gauge = nullptr;
    wxStaticText* m_status = nullptr;
    wxCheckBox* m_delete = nullptr;
    wxButton* m_import = nullptr;
    wxButton* m_markAll = nullptr;
    wxButton* m_unmarkAll = nullptr;
    wxTimer m_timer;
    int m_downloaded = 0;
};
