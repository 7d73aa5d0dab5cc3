// The confirm-and-run message dialog of the single-dump restore: an HTML
// text with an icon under the logo banner and, when confirmed, the caller's
// work run here while a gauge pulses (the work runs its tools through
// runTool, with events processed, so the dialog stays drawn and its Cancel
// ends the tool that runs). With the caption "Restore" it first asks before
// it replaces a database of the target's name. It can also be a plain
// question with Yes and No.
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
    // and is to be replaced; false with its error lines in errorText. It
    // runs its tools through the dialog's runTool and asks stopRequested
    // between its steps.
    typedef std::function<bool(WindowDialogDatabaseBackupRestore& dialog, bool replace, wxString& errorText)> Work;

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
    // A tool of the work, run here with events processed: every other
    // window waits, the Cancel button stays live, and a Cancel ends the tool
    // (the outcome then fails, stopped set).
    Backup::ToolOutcome runTool(const Backup::ToolRun& run);
    // Cancel was pressed while the work ran.
    bool stopRequested() const { return m_stopRequested; }
    wxHtmlWindow* htmlView() const { return m_html; }

private:
    void btnOK(wxCommandEvent& event);
    void btnNo(wxCommandEvent& event);
    void btnCancelled(wxCommandEvent& event);
    void winTimer(wxTimerEvent& event);
    // The page of a message as the view shows it, in the dialog's face
    // colour and font.
    wxString shownPage(const wxString& message, long style) const;

    wxString m_caption;
    Backup::RestoreTarget m_target;
    wxString* m_errorText;
    Work m_work;
    bool m_ended = false;
    bool m_succeeded = false;
    // OK's work is running; Cancel then asks it to stop.
    bool m_working = false;
    bool m_stopRequested = false;
    wxHtmlWindow* m_html = nullptr;
    wxGauge* m_gauge = nullptr;
    wxButton* m_ok = nullptr;
    wxButton* m_cancel = nullptr;
    wxTimer m_timer;
};
