// The About box: the logo, the program's name and version, the legal lines
// and the credit of the icon set, as one HTML page. One at a time: asking
// again while it is open rings the bell and raises it.
#pragma once

#include "Gui/Shell/WindowBase.h"

class wxHtmlWindow;
class wxHtmlLinkEvent;

class WindowDialogAbout : public WindowDialog
{
public:
    // Opens the About box modeless and returns it; null (after a bell and a
    // raise of the open one) when one is open already.
    static WindowDialogAbout* display();
    // The open About box, or null.
    static WindowDialogAbout* instance();

    WindowDialogAbout();
    ~WindowDialogAbout() override;

    void winLink(wxHtmlLinkEvent& event);

    const wxString& getPage() const { return m_page; }
    wxHtmlWindow* getHtml() const { return m_html; }

private:
    wxHtmlWindow* m_html = nullptr;
    wxString m_page;
};
