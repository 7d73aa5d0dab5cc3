/*
 * Shows a message as an HTML page and, when OK is pressed, runs the caller's work from inside the
 * dialog and reports how it ended. The constructor picks the buttons from the style flags. The
 * work is called directly from btnOK and runs its tools through runTool, which processes events,
 * so btnCancelled can run in the middle of btnOK. Three flags keep the two apart: m_working tells
 * a cancel of the work from a cancel of the dialog, m_stopRequested carries the request to the
 * running tool, and m_ended lets the dialog close.
 */
#include "Gui/DatabaseAdmin/WindowDialogDatabaseBackupRestore.h"

#include "Database/ConnectionManager.h"
#include "Database/DatabaseOptions.h"
#include "Foundation/Log.h"
#include "Foundation/MessageBox.h"
#include "Foundation/Options.h"
#include "Gui/DatabaseAdmin/LogoBanner.h"
#include "Gui/DatabaseAdmin/WindowDialogBackupRestore.h"

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/html/htmlwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/utils.h>

namespace {

// Server errors and database names pass through vlxMessageEscape before they are put into a
// message for this box.
int box(const wxString& message, const wxString& caption, int style, wxWindow* parent)
{
    return wxMessageBoxVL3(message, caption, style, parent, false, wxOK, 0, "&OK", "&Cancel", "&Yes", "&No");
}

// A link to a web page opens in the browser; any other is followed here.
class HtmlWindow : public wxHtmlWindow
{
public:
    using wxHtmlWindow::wxHtmlWindow;
    void OnLinkClicked(const wxHtmlLinkInfo& link) override
    {
        const wxString target = link.GetHref();
        // The comparison is case-sensitive and looks only at the start, so an href like "#top"
        // goes to the base class.
        if (target.StartsWith("http://") || target.StartsWith("https://"))
            wxLaunchDefaultBrowser(target);
        else
            wxHtmlWindow::OnLinkClicked(link);
    }
};

} // namespace

// The message is not escaped here: markup in it takes effect, and plain text has to be escaped by
// the caller. Needs no dialog, so the background colour comes in as ready text such as
// "rgb(240,240,240)".
wxString WindowDialogDatabaseBackupRestore::page(const wxString& message, long style, const wxString& faceColour)
{
    if (message.StartsWith("<html>"))
        return message;
    wxString text = message;
    text.Replace("\n", "<br>");
    wxString icon = "msg_info.png";
    // The first flag that matches wins, and with none the information icon stays. With
    // wxICON_ERROR, "a\nb" becomes "a<br>b" in dark red beside msg_error.png.
    if (style & wxICON_ERROR) {
        icon = "msg_error.png";
        text = "<font color='#660000'>" + text + "</font>";
    } else if (style & wxICON_EXCLAMATION) {
        icon = "msg_exclamation.png";
    } else if (style & wxICON_QUESTION) {
        icon = "msg_question.png";
    }
    const wxString path = Options::getDirectory() + "/Data/Images/Icons/" + icon;
    text = "<center><table border='0'><tr><td cellvalign='center'><img src='" + path + "'/></td><td>" + text +
           "</td></tr></table></center>";
    // Only the colour goes through Format; the text is appended afterwards, so a percent sign in a
    // message is not read as a format specifier.
    return wxString::Format("<html><body link='rgb(0,88,0)' bgcolor='%s'>", faceColour) + text + "</body></html>";
}

// The target is copied, but errorText is kept as a pointer: it may be null, and otherwise must
// stay valid until btnOK has appended to it.
WindowDialogDatabaseBackupRestore::WindowDialogDatabaseBackupRestore(wxWindow* parent, const wxString& message,
                                                                     const wxString& caption,
                                                                     const Backup::RestoreTarget& target,
                                                                     wxString* errorText, long style,
                                                                     const wxString& okLabel,
                                                                     const wxString& cancelLabel, Work work)
    : WindowDialog(parent, caption, true, false, false, true, false, false), m_caption(caption), m_target(target),
      m_errorText(errorText), m_work(std::move(work)), m_timer(this, wxNewId())
{
    wxBoxSizer* main = new wxBoxSizer(wxVERTICAL);
    main->Add(logoBanner(this), 0, wxEXPAND);
    main->Add(new wxStaticLine(this), 0, wxEXPAND);
    m_html = new HtmlWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHW_SCROLLBAR_AUTO, "htmlWindow");
    m_html->SetFont(GetFont());
    m_html->SetPage(shownPage(message, style));
    main->Add(m_html, 1, wxEXPAND);
    m_gauge = new wxGauge(this, wxID_ANY, 100, wxDefaultPosition, wxDefaultSize, wxGA_HORIZONTAL);
    main->Add(m_gauge, 0, wxEXPAND | wxALL, 30);
    main->Add(new wxStaticLine(this), 0, wxEXPAND);
    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    wxButton* first = nullptr;
    // Each later button block overwrites this, so Escape means Cancel if there is one, else No,
    // else OK.
    int escape = wxID_NONE;
    if (style & wxOK) {
        // The style flags double as button ids and as results of EndModal, so callers compare with
        // wxOK, wxYES, wxNO or wxCANCEL and not with the wxID_ values.
        m_ok = new wxButton(this, wxOK, okLabel);
        buttons->Add(m_ok, 0, wxALL, 3);
        first = m_ok;
        escape = wxOK;
    }
    if (style & (wxYES | wxNO)) {
        wxButton* yes = new wxButton(this, wxYES, "&Yes");
        buttons->Add(yes, 0, wxALL, 3);
        buttons->Add(new wxButton(this, wxNO, "&No"), 0, wxALL, 3);
        first = yes;
        escape = wxNO;
    }
    if (style & wxCANCEL) {
        m_cancel = new wxButton(this, wxCANCEL, cancelLabel);
        buttons->Add(m_cancel, 0, wxALL, 3);
        escape = wxCANCEL;
    }
    main->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 10);
    SetEscapeId(escape);
    if (first) {
        first->SetDefault();
        first->SetFocus();
    }
    SetSizer(main);

    Bind(wxEVT_BUTTON, &WindowDialogDatabaseBackupRestore::btnOK, this, wxOK);
    Bind(wxEVT_BUTTON, &WindowDialogDatabaseBackupRestore::btnOK, this, wxYES);
    Bind(wxEVT_BUTTON, &WindowDialogDatabaseBackupRestore::btnNo, this, wxNO);
    Bind(wxEVT_BUTTON, &WindowDialogDatabaseBackupRestore::btnCancelled, this, wxCANCEL);
    Bind(wxEVT_TIMER, &WindowDialogDatabaseBackupRestore::winTimer, this, m_timer.GetId());

    // Laid out at 420 wide, then 480 wide and as high as the page needs
    // (at most 300 more).
    SetSize(420, -1);
    Layout();
    // Read after the layout at 420, because the height depends on the width the text wraps at. A
    // page 180 high adds 180 to the dialog, one 900 high adds 300.
    const int pageHeight = m_html->GetInternalRepresentation() ? m_html->GetInternalRepresentation()->GetHeight() : 0;
    SetSize(480, GetSize().GetHeight() + std::min(pageHeight, 300));
    CentreOnScreen();
    if (style & (wxICON_ERROR | wxICON_EXCLAMATION | wxICON_QUESTION))
        wxBell();
}

WindowDialogDatabaseBackupRestore::~WindowDialogDatabaseBackupRestore()
{
    m_timer.Stop();
}

wxString WindowDialogDatabaseBackupRestore::shownPage(const wxString& message, long style) const
{
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    const wxString faceColour = wxString::Format("rgb(%d,%d,%d)", face.Red(), face.Green(), face.Blue());
    wxString html = page(message, style, faceColour);
    // Matches only a body tag without attributes, as a ready-made page may have; the page built by
    // page() already carries its colours in the tag.
    html.Replace("<body>", wxString::Format("<body bgcolor='%s' link='rgb(0,88,0)'><font face='%s' size='3'>",
                                            faceColour, GetFont().GetFaceName()));
    html.Replace("</body>", "</font></body>");
    return html;
}

Backup::ToolOutcome WindowDialogDatabaseBackupRestore::runTool(const Backup::ToolRun& run)
{
    // The lambda is a live check of the flag, so a Cancel click handled while the tool runs is
    // seen without a further call.
    return WindowDialogBackupRestore::runToolWithCancel(this, run, [this] { return m_stopRequested; });
}

bool WindowDialogDatabaseBackupRestore::canClose(wxString&, wxString&)
{
    // Closing is refused until one of the button handlers has set m_ended, so the window cannot go
    // away under running work.
    return m_ended;
}

void WindowDialogDatabaseBackupRestore::btnNo(wxCommandEvent&)
{
    m_ended = true;
    EndModal(wxNO);
}

void WindowDialogDatabaseBackupRestore::btnCancelled(wxCommandEvent&)
{
    // A click that arrives once the dialog has ended changes nothing.
    if (m_ended)
        return;
    if (m_working) {
        // The tool running ends at once; the work then clears what it made
        // and OK ends the dialog with what it says.
        if (!m_stopRequested) {
            // Set once and not cleared again; further clicks fall through to the return below.
            m_stopRequested = true;
            if (m_cancel)
                m_cancel->Enable(false);
            m_html->SetPage(shownPage("Canceling " + m_caption + ". Please wait.", 0));
        }
        return;
    }
    m_ended = true;
    EndModal(wxCANCEL);
}

void WindowDialogDatabaseBackupRestore::winTimer(wxTimerEvent&)
{
    m_gauge->Pulse();
}

void WindowDialogDatabaseBackupRestore::btnOK(wxCommandEvent&)
{
    // Without an OK button this handler was reached from Yes: the dialog just answers wxYES and
    // the work is not run.
    if (!m_ok) {
        m_ended = true;
        EndModal(wxYES);
        return;
    }
    bool replace = false;
    if (m_caption == "Restore") {
        wxString error;
        // Negative means the check itself failed, 1 means the database exists; other results go on
        // with replace left false.
        const int exists = Backup::databaseExists(m_target, error);
        if (exists < 0) {
            box("Error: the server cannot be reached.\n" + vlxMessageEscape(error), "Restore", wxOK, this);
            return;
        }
        if (exists == 1) {
            if (box("This archive must be restored into a database named:" + vlxMessageEscape(m_target.database) +
                        ".\n\nA database with this name already exists with your default settings. Would you like "
                        "to overwrite this database?",
                    "Restore", wxYES_NO, this) != wxYES)
                return;
            replace = true;
        }
    }
    // Events are handled during the work, so an enabled OK could start it a second time.
    m_ok->Enable(false);
    m_timer.Start(100);
    wxString errors;
    m_working = true;
    // An empty work counts as a failure with no error text.
    m_succeeded = m_work ? m_work(*this, replace, errors) : false;
    m_working = false;
    m_timer.Stop();
    if (m_errorText)
        *m_errorText += errors;
    m_ended = true;
    EndModal(wxOK);
    if (!m_succeeded) {
        // Looked at only on failure: work that still succeeds after a Cancel click is reported as
        // a success.
        const wxString ending = m_stopRequested ? " Canceled" : " Error";
        logMessage("WindowDialogDatabaseBackupRestore", m_caption + ending + ": " + errors);
        box(vlxMessageEscape(errors), m_caption + ending, wxOK, this);
    } else {
        box(m_caption + " Success.", m_caption, wxOK, this);
    }
}
