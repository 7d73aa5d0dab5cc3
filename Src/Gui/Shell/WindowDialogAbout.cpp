/*
 * Builds an HTML page from the options, the program's version data and the system's button colour,
 * and shows it in a wxHtmlWindow above an OK button. The constructor and destructor keep a
 * file-wide pointer to the open box, and display() reads that pointer to choose between raising
 * the box and making one. The page is measured before the sizers are fitted, because the dialog
 * takes its size from the view.
 */
#include "Gui/Shell/WindowDialogAbout.h"

#include "CoreVersion.h"
#include "Foundation/Options.h"
#include "Gui/Shell/ShellServices.h"
#include "Gui/Shell/WindowDialogMessage.h"

#include <wx/button.h>
#include <wx/html/htmlwin.h>
#include <wx/image.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include <algorithm>

namespace {
// Set by the constructor and cleared by the destructor, so it is non-null just while a box exists.
WindowDialogAbout* g_inst = nullptr;

// Where the icon set the program's icons come from is described.
wxString iconSetPage()
{
    return Options::getString("General", "IconSetWebPage", "http://www.famfamfam.com/lab/icons/silk/");
}
} // namespace

WindowDialogAbout* WindowDialogAbout::instance()
{
    return g_inst;
}

WindowDialogAbout* WindowDialogAbout::display()
{
    if (g_inst) {
        wxBell();
        g_inst->Raise();
        return nullptr;
    }
    WindowDialogAbout* dialog = new WindowDialogAbout();
    dialog->Show(true);
    return dialog;
}

WindowDialogAbout::WindowDialogAbout()
    : WindowDialog(nullptr, "About " + vlx::programName(), false, true, false, true, false, false)
{
    g_inst = this;

    const wxString logo = Options::getDirectory() + "/Data/Images/vllogo-splash.png";
    wxImage image;
    int logoWidth = 0;
    // A logo that is missing or does not load leaves the width at 0. The width also sets the page
    // width below: a logo 500 pixels wide gives a view of 540.
    if (wxFileExists(logo) && image.LoadFile(logo, wxBITMAP_TYPE_PNG))
        logoWidth = image.GetWidth();

    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    const wxString background = wxString::Format("rgb(%d,%d,%d)", face.Red(), face.Green(), face.Blue());
    const wxString faceName = GetFont().GetFaceName();

    // The font name and the logo path stand inside single-quoted attributes, so they are escaped:
    // an apostrophe in the install path would otherwise end the attribute early.
    m_page = "<html><body bgcolor='" + background + "'><font face='" + WindowDialogMessage::escape(faceName) + "' size='3'><img src='" + WindowDialogMessage::escape(logo) +
             "'/><b>" + vlx::programName() + "</b><br><font face='" + WindowDialogMessage::escape(faceName);
    m_page += "' size='2'><b>Version " + vlx::programVersion() + "</b><br><br>";
    m_page += "Copyright the " + vlx::programName() + " developers. All rights reserved.<br>";
    m_page += "Poker site names belong to their owners and are used only to name the hand histories read.<br>";
    m_page += "<hr>This application makes use of the free <a href='" + iconSetPage() +
              "'>Silk Icon Set</a>.<br></font></body></html>";

    m_html = new wxHtmlWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHW_SCROLLBAR_AUTO, "htmlWindow");
    m_html->SetPage(m_page);
    // As tall as the page laid out at the width it shows in (400 at least),
    // so that its last line shows without scrolling.
    int height = 400;
    if (wxHtmlContainerCell* cell = m_html->GetInternalRepresentation()) {
        // The cell's height depends on the width it is laid out at, so Layout must come before
        // GetHeight. A page 430 high gives a view of 434, while one 300 high keeps 400.
        cell->Layout(logoWidth + 40);
        height = std::max(height, cell->GetHeight() + 4);
    }
    const wxSize size(logoWidth + 40, height);
    m_html->SetMinSize(size);
    // Equal minimum and maximum sizes hold the view at the measured size when the sizer fits the
    // dialog.
    m_html->SetSizeHints(size, size);
    Bind(wxEVT_HTML_LINK_CLICKED, &WindowDialogAbout::winLink, this);

    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* inner = new wxBoxSizer(wxVERTICAL);
    inner->Add(m_html, 1, wxEXPAND, 0);
    sizer->Add(inner, 1, wxEXPAND, 0);
    sizer->Add(new wxButton(this, wxID_OK, "&OK"), 0, wxALIGN_CENTER | wxALL, 15);
    SetSizer(sizer);
    sizer->SetSizeHints(this);
    sizer->Fit(this);
    Centre(wxBOTH);
}

WindowDialogAbout::~WindowDialogAbout()
{
    g_inst = nullptr;
}

// The event is not skipped, and that stops wxHtmlWindow from loading the target into the view as
// it does by default. Links with other schemes do nothing.
void WindowDialogAbout::winLink(wxHtmlLinkEvent& event)
{
    // The page never follows a link itself; web links go to the browser.
    const wxString target = event.GetLinkInfo().GetHref();
    if (target.StartsWith("http://") || target.StartsWith("https://"))
        ShellServices::inst()->launchBrowser(target);
}
