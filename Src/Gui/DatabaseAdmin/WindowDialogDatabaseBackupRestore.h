// The confirm-and-run message dialog of the single-dump restore: an HTML
// text with an icon under the logo banner and, when confirmed, the caller's
// work run here while a gauge pulses (the work runs its tools with events
// processed, so the dialog stays drawn). With the caption "Restore" it first
// asks before it replaces a database of the target's name. It can also be
// a plain question with Yes and No.
#pragma once

#include "Backup/RestoreRun.h"
#include "Gui/Shell/WindowBase.h"

#include <wx/timer.h>

#include <functional>

class wxButton;
class wxGauge;
class wxHtmlWindow;

class WindowDialogDatabaseBackupRestore : public WindowDialog
{
public:
    // The work of OK: told whether a database of the target's name exists
    // and is to be replaced; false with its error lines in errorText.
    typedef std::function<bool(bool replace, wxString& errorText)> Work;

    WindowDialogDatabaseBackupRestore(wxWindow* parent, const wxString& message, const wxString& caption,
                                      const Backup::RestoreTarget& target, wxString* errorText, long style,
                                      const wxString& okLabel, const wxString& cancelLabel, Work work);
    ~WindowDialogDatabaseBackupRestore() override;

    // The page shown for a message (a message starting with "<html>" as it
    // is).
    static wxString page(const wxString& message, long style, const wxString& faceColour);

    bool canClose(wxString& message, wxString& caption) override;
    // True once OK ran the work and it succeeded.
    bool succeeded() const { return m_succeeded; }
    wxHtmlWindow* htmlView() const { return m_html; }

private:
    void btnOK(wxCommandEvent& event);
    void btnNo(wxCommandEvent& event);
    void btnCancelled(wxCommandEvent& event);
    void winTimer(wxTimerEvent& event);

    wxString m_caption;
    Backup::RestoreTarget m_target;
    wxString* m_errorText;
    Work m_work;
    bool m_ended = false;
    bool m_succeeded = false;
    wxHtmlWindow* m_html = nullptr;
    wxGauge* m_gauge = nullptr;
    wxButton* m_ok = nullptr;
    wxTimer m_timer;
};
