#pragma once

#include "Gui/Shell/WindowBase.h"

#include <wx/timer.h>

class wxCheckBox;
class wxHtmlWindow;
class wxHtmlLinkEvent;

// The program's message box: the message as an HTML page under the logo
// banner, an icon for the kind of message, up to three buttons with the
// caller's captions, an optional "don't show again" box and an optional
// countdown after which it answers OK by itself. Results are the button
// flags: 4 OK, 2 Yes, 8 No, 16 Cancel.
class WindowDialogMessage : public WindowDialog
{
public:
    WindowDialogMessage(wxWindow* parent, wxString message, wxString caption, int style, bool optOut,
                        int optOutResult, int countdown, const wxString& captionOK, const wxString& captionCancel,
                        const wxString& captionYes, const wxString& captionNo);
    ~WindowDialogMessage() override;

    void setCaptionOK(wxString caption);
    void setCaptionYes(wxString caption);
    void setCaptionNo(wxString caption);
    void SetCountdownMsg();

    bool canClose(wxString& message, wxString& caption) override;
    void btnCancel(wxCommandEvent& event) override;

    // The page given to the HTML view (for tests).
    const wxString& getPage() const { return m_page; }
    int getCountdown() const { return m_countdown; }
    wxCheckBox* getOptOutBox() const { return m_chkOptOut; }

    // Builds the page for a message: line breaks as <br>, the icon for the
    // style, dark red text for errors; a message starting with "<html>" is
    // kept as it is.
    static wxString buildPage(const wxString& message, int style, const wxString& background);
    // The icon file for a style: error, exclamation, question, else info.
    static wxString iconFile(int style);
    // Text from outside the program (a server's error, a program's output)
    // made safe to put into a message: "&", "<", ">" and quotes become
    // entities, so it shows as written and cannot add markup or links.
    static wxString escape(const wxString& text);

    void winTimer(wxTimerEvent& event);
    // One second of the countdown.
    void countdownTick();

private:
    void btnOK(wxCommandEvent& event);
    void btnNo(wxCommandEvent& event);
    void hlLinkClicked(wxHtmlLinkEvent& event);
    void setCaption(int id, const wxString& caption);
    void showWholePage();
    void growToPage(wxSizeEvent& event);

    wxTimer m_timer;
    wxHtmlWindow* m_html = nullptr;
    wxCheckBox* m_chkOptOut = nullptr;
    wxString m_message;
    int m_countdown = 0;
    wxString m_page;
};

// Installs the message dialog as the program's message box (wxMessageBoxVL3).
void vlInstallGuiMessageBoxes();
