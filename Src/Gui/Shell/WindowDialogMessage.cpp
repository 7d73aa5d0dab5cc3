#include "Gui/Shell/WindowDialogMessage.h"

#include "Foundation/MessageBox.h"
#include "Foundation/Options.h"
#include "Foundation/Xml.h"
#include "Gui/Shell/Bell.h"
#include "Gui/Shell/WindowMain.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/display.h>
#include <wx/html/htmlwin.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statline.h>
#include <wx/settings.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include "Gui/Shell/logo_icon.xpm"

namespace {

enum { ID_OK = wxOK, ID_YES = wxYES, ID_NO = wxNO, ID_CANCEL = wxCANCEL };

// A caller that passes no label gets the button's usual text: a button
// without text leaves the user guessing what it does.
wxString labelOr(const wxString& label, const char* usual)
{
    return label.empty() ? wxString(usual) : label;
}

wxString colourText(const wxColour& c)
{
    return wxString::Format("rgb(%d,%d,%d)", c.Red(), c.Green(), c.Blue());
}

class GuiMessageBoxUi : public MessageBoxUi
{
public:
    int showDialog(const wxString& message, const wxString& caption, int style, wxWindow* parent, bool allowOptOut,
                   int optOutResult, int countdownSeconds, const wxString& labelOK, const wxString& labelCancel,
                   const wxString& labelYes, const wxString& labelNo) override
    {
        // The control that had the focus gets it back when the box has
        // gone: the toolkit left the window below without a focused control
        // (a dialog whose "Housekeeping Information" link opened a box then
        // ignored Escape, its keys going nowhere).
        wxWeakRef<wxWindow> focused(wxWindow::FindFocus());
        int answer = wxID_NONE;
        {
            WindowDialogMessage dialog(parent, message, caption, style, allowOptOut, optOutResult, countdownSeconds,
                                       labelOK, labelCancel, labelYes, labelNo);
            answer = dialog.ShowModal();
        }
        if (focused && focused->IsShownOnScreen() && wxWindow::FindFocus() != focused)
            focused->SetFocus();
        return answer;
    }

    bool hasMainWindow() override { return WindowMain::get() != nullptr; }

    void abortMainWindow() override
    {
        if (WindowMain* main = WindowMain::get())
            main->abort();
    }

    void bringToTop(wxWindow* window) override
    {
        wxWindow* top = wxGetTopLevelParent(window);
        if (!top)
            return;
        top->Show(true);
        top->Raise();
        top->SetFocus();
    }

    void ringBell() override { vlxBell(); }
};

} // namespace

void vlInstallGuiMessageBoxes()
{
    static GuiMessageBoxUi ui;
    vlxSetMessageBoxUi(&ui);
}

wxString WindowDialogMessage::iconFile(int style)
{
    if (style & wxICON_ERROR)
        return "msg_error.png";
    if (style & wxICON_EXCLAMATION)
        return "msg_exclamation.png";
    if (style & wxICON_QUESTION)
        return "msg_question.png";
    return "msg_info.png";
}

wxString WindowDialogMessage::escape(const wxString& text)
{
    return vlxMessageEscape(text);
}

wxString WindowDialogMessage::buildPage(const wxString& message, int style, const wxString& background)
{
    if (message.StartsWith("<html>"))
        return message;
    wxString text = message;
    text.Replace("\n", "<br>");
    if (style & wxICON_ERROR)
        text = "<font color='#660000'>" + text + "</font>";
    wxString icon = Options::getDirectory() + "/Data/Images/Icons/" + iconFile(style);
    text = "<center><table border='0'><tr><td cellvalign='center'><img src='" + icon + "'/></td><td>" + text +
           "</td></tr></table></center>";
    return wxString::Format("<html><body link='rgb(0,88,0)' bgcolor='%s'>", background) + text + "</body></html>";
}

WindowDialogMessage::WindowDialogMessage(wxWindow* parent, wxString message, wxString caption, int style,
                                         bool optOut, int, int countdown, const wxString& captionOK,
                                         const wxString& captionCancel, const wxString& captionYes,
                                         const wxString& captionNo)
    : WindowDialog(parent, caption, true, false, false, true, false, false), m_message(message)
{
    wxString background = colourText(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    wxString page = buildPage(message, style, background);

    // Banner: the logo between two stretching white areas.
    wxBoxSizer* banner = new wxBoxSizer(wxHORIZONTAL);
    wxStaticBitmap* left = new wxStaticBitmap(this, wxID_ANY, wxNullBitmap);
    wxStaticBitmap* logo = new wxStaticBitmap(this, wxID_ANY, wxBitmap(logo_icon_xpm));
    wxStaticBitmap* right = new wxStaticBitmap(this, wxID_ANY, wxNullBitmap);
    for (wxStaticBitmap* b : {left, logo, right})
        b->SetBackgroundColour(wxColour(255, 255, 255));
    banner->Add(left, 1, wxEXPAND);
    banner->Add(logo, 0);
    banner->Add(right, 1, wxEXPAND);

    if (page.Find("<body>") != wxNOT_FOUND) {
        page.Replace("<body>", wxString::Format("<body bgcolor='%s' link='rgb(0,88,0)'><font face='%s' size='3'>",
                                                background, GetFont().GetFaceName()));
        page.Replace("</body>", "</font></body>");
    }
    m_page = page;
    m_html = new wxHtmlWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHW_SCROLLBAR_AUTO, "htmlWindow");
    m_html->SetPage(page);

    // Buttons: OK; Yes and No; Cancel. Each created one becomes the escape
    // id in turn; Yes, else OK, is the default.
    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    wxButton* ok = nullptr;
    wxButton* yes = nullptr;
    if (style & wxOK) {
        ok = new wxButton(this, ID_OK, labelOr(captionOK, "&OK"));
        SetEscapeId(ID_OK);
    }
    if (style & (wxYES | wxNO)) {
        yes = new wxButton(this, ID_YES, labelOr(captionYes, "&Yes"));
        wxButton* no = new wxButton(this, ID_NO, labelOr(captionNo, "&No"));
        SetEscapeId(ID_NO);
        buttons->Add(yes, 0, wxALL, 3);
        buttons->Add(no, 0, wxALL, 3);
    } else if (ok) {
        buttons->Add(ok, 0, wxALL, 3);
    }
    if (style & wxCANCEL) {
        buttons->Add(new wxButton(this, ID_CANCEL, labelOr(captionCancel, "&Cancel")), 0, wxALL, 3);
        SetEscapeId(ID_CANCEL);
    }
    if (yes || ok) {
        wxButton* def = yes ? yes : ok;
        def->SetDefault();
        def->SetFocus();
    }

    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    if (optOut) {
        m_chkOptOut = new wxCheckBox(this, wxID_ANY, "&Don't Show This Message Again");
        row->Add(m_chkOptOut, 0, wxALL | wxALIGN_CENTER_VERTICAL, 3);
        row->AddStretchSpacer(1);
    }
    row->Add(buttons, 0, wxALIGN_CENTER_VERTICAL);

    wxBoxSizer* main = new wxBoxSizer(wxVERTICAL);
    main->Add(banner, 0, wxEXPAND);
    main->Add(new wxStaticLine(this), 0, wxEXPAND);
    main->Add(m_html, 1, wxEXPAND);
    main->Add(new wxStaticLine(this), 0, wxEXPAND);
    main->Add(row, 0, optOut ? (wxEXPAND | wxALL) : (wxALIGN_RIGHT | wxALL), 10);
    SetSizerAndFit(main);

    m_html->SetFont(GetFont());
    SetSize(480, GetSize().GetHeight());
    Layout();
    showWholePage();
    // Shown for the first time under a window manager, the dialog keeps its
    // outer height while the manager's title bar takes its part: the page
    // lost its last lines to a scroll bar. At the first size it is shown at,
    // it grows again by what the page lacks.
    Bind(wxEVT_SIZE, &WindowDialogMessage::growToPage, this);

    Bind(wxEVT_BUTTON, &WindowDialogMessage::btnOK, this, ID_OK);
    Bind(wxEVT_BUTTON, &WindowDialogMessage::btnOK, this, ID_YES);
    Bind(wxEVT_BUTTON, &WindowDialogMessage::btnNo, this, ID_NO);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { btnCancel(e); }, ID_CANCEL);
    Bind(wxEVT_TIMER, &WindowDialogMessage::winTimer, this);
    Bind(wxEVT_HTML_LINK_CLICKED, &WindowDialogMessage::hlLinkClicked, this);

    Centre(wxBOTH);
    Show(true);
    Raise();
    if (style & (wxICON_ERROR | wxICON_EXCLAMATION | wxICON_QUESTION))
        wxBell();

    m_countdown = countdown;
    if (m_countdown != 0) {
        m_timer.SetOwner(this, wxWindow::NewControlId());
        m_timer.Start(1000);
        SetCountdownMsg();
    }
}

// The page is measured at the width it is shown at, and the dialog made tall
// enough for all of it (a longer page than the screen holds scrolls):
// measured narrower, a long message lost its last lines.
void WindowDialogMessage::showWholePage()
{
    int pageHeight = 0;
    if (wxHtmlContainerCell* cell = m_html->GetInternalRepresentation()) {
        cell->Layout(m_html->GetClientSize().GetWidth());
        pageHeight = cell->GetHeight();
    }
    const int missing = pageHeight - m_html->GetClientSize().GetHeight();
    const int display = wxDisplay::GetFromWindow(this);
    const int screen =
        wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea().GetHeight() * 9 / 10;
    const wxSize size = GetSize();
    const int height = std::min(screen, size.GetHeight() + missing);
    // A page that shows whole needs no scroll bar, not even while a window
    // manager's title bar squeezes it for a moment (a bar squeezed below its
    // own length is a fault the toolkit reports).
    const bool whole = size.GetHeight() + missing <= screen;
    const long style = m_html->GetWindowStyleFlag() & ~(wxHW_SCROLLBAR_NEVER | wxHW_SCROLLBAR_AUTO);
    m_html->SetWindowStyleFlag(style | (whole ? wxHW_SCROLLBAR_NEVER : wxHW_SCROLLBAR_AUTO));
    const wxScrollbarVisibility bars = whole ? wxSHOW_SB_NEVER : wxSHOW_SB_DEFAULT;
    m_html->ShowScrollbars(bars, bars);
    if (missing > 0 && height > size.GetHeight()) {
        SetSize(size.GetWidth(), height);
        Layout();
    }
}

void WindowDialogMessage::growToPage(wxSizeEvent& event)
{
    event.Skip();
    if (!IsShownOnScreen())
        return;
    Unbind(wxEVT_SIZE, &WindowDialogMessage::growToPage, this);
    CallAfter(&WindowDialogMessage::showWholePage);
}

WindowDialogMessage::~WindowDialogMessage()
{
    m_timer.Stop();
    if (m_chkOptOut && m_chkOptOut->GetValue())
        ApplicationOptions::messageOptOut(m_message, true);
}

void WindowDialogMessage::setCaption(int id, const wxString& caption)
{
    if (wxWindow* button = FindWindow(id)) {
        button->SetLabel(caption);
        Layout();
    }
}

void WindowDialogMessage::setCaptionOK(wxString caption)
{
    setCaption(ID_OK, caption);
}

void WindowDialogMessage::setCaptionYes(wxString caption)
{
    setCaption(ID_YES, caption);
}

void WindowDialogMessage::setCaptionNo(wxString caption)
{
    setCaption(ID_NO, caption);
}

void WindowDialogMessage::SetCountdownMsg()
{
    setCaptionOK(wxString::Format("OK in %d Seconds", m_countdown));
}

bool WindowDialogMessage::canClose(wxString&, wxString&)
{
    return GetReturnCode() != 0;
}

void WindowDialogMessage::btnOK(wxCommandEvent&)
{
    EndModal(FindWindow(ID_OK) ? ID_OK : ID_YES);
}

void WindowDialogMessage::btnNo(wxCommandEvent&)
{
    EndModal(ID_NO);
}

void WindowDialogMessage::btnCancel(wxCommandEvent&)
{
    EndModal(ID_CANCEL);
}

void WindowDialogMessage::winTimer(wxTimerEvent&)
{
    countdownTick();
}

void WindowDialogMessage::countdownTick()
{
    --m_countdown;
    if (m_countdown <= 0) {
        m_timer.Stop();
        if (IsModal())
            endModalWhenOnTop(ID_OK);
        else
            SetReturnCode(ID_OK);
    }
    SetCountdownMsg();
}

void WindowDialogMessage::hlLinkClicked(wxHtmlLinkEvent& event)
{
    wxString target = event.GetLinkInfo().GetHref();
    if (target.StartsWith("http://") || target.StartsWith("https://"))
        wxLaunchDefaultBrowser(target);
}
