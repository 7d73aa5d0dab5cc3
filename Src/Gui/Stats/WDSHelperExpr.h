// The expression field of the report editors: a caption, a "Validate" link
// that hands the check back to the embedder, and a multi-line text box. The
// panel only holds the text; it never parses, checks or stores it. The help
// text and the insert chooser are not offered here.
#pragma once

#include <wx/panel.h>

class wxHyperlinkCtrl;
class wxHyperlinkEvent;
class wxTextCtrl;

class WDSHelperExpr : public wxPanel
{
public:
    enum
    {
        ID_HELP = 0,
        ID_VALIDATE = 1,
        ID_INSERT = 2
    };

    // parent, caption, help text, the context handed to validate, the
    // embedder's check, and the insert chooser's page bits.
    WDSHelperExpr(wxWindow* parent, wxString caption, wxString help, void* context, bool (*validate)(void*),
                  int insertMode);

    wxString getExpression();
    void setExpression(wxString expression);
    // The section whose columns and statistics the expression may name.
    void setSection(wxString section) { m_section = section; }
    wxString getSection() const { return m_section; }
    int getInsertMode() const { return m_insertMode; }

    wxTextCtrl* getTextCtrl() { return m_text; }
    wxHyperlinkCtrl* getValidateLink() { return m_validate; }

    void hlValidate(wxHyperlinkEvent& event);

private:
    wxTextCtrl* m_text = nullptr;
    wxHyperlinkCtrl* m_validate = nullptr;
    wxString m_help;
    void* m_context = nullptr;
    bool (*m_callback)(void*) = nullptr;
    wxString m_section;
    int m_insertMode = 0;
};
