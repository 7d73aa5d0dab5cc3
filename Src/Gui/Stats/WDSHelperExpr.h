// The expression field of the editors: a caption, the links "Help",
// "Insert" and "Validate", and a multi-line text box. The panel only holds
// the text; it never parses, checks or stores it. "Help" shows the text the
// embedder gave (no link without one), "Insert" opens the insert chooser on
// the panel's section and writes the chosen item at the caret, "Validate"
// hands the check back to the embedder, which reports the result itself.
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

    // parent, caption, help text (HTML as the message box shows it; empty:
    // no Help link), the context handed to validate, the embedder's check,
    // and the insert chooser's page bits (WDSHelperInsert).
    WDSHelperExpr(wxWindow* parent, wxString caption, wxString help, void* context, bool (*validate)(void*),
                  int insertMode);

    wxString getExpression();
    void setExpression(wxString expression);
    // The section whose columns, variables and statistics the chooser offers.
    void setSection(wxString section) { m_section = section; }
    wxString getSection() const { return m_section; }
    int getInsertMode() const { return m_insertMode; }

    // Greys the text when disabled, then enables or disables the whole panel.
    bool Enable(bool enable = true) override;

    wxTextCtrl* getTextCtrl() { return m_text; }
    wxHyperlinkCtrl* getHelpLink() { return m_help; }
    wxHyperlinkCtrl* getValidateLink() { return m_validate; }
    wxHyperlinkCtrl* getInsertLink() { return m_insert; }

    void hlHelp(wxHyperlinkEvent& event);
    void hlValidate(wxHyperlinkEvent& event);
    void hlInsert(wxHyperlinkEvent& event);

    // Writes text over the selection (at the caret when there is none) and
    // leaves the inserted text selected.
    void insertAtCaret(const wxString& text);

private:
    wxTextCtrl* m_text = nullptr;
    wxHyperlinkCtrl* m_help = nullptr;
    wxHyperlinkCtrl* m_validate = nullptr;
    wxHyperlinkCtrl* m_insert = nullptr;
    wxString m_helpText;
    void* m_context = nullptr;
    bool (*m_callback)(void*) = nullptr;
    wxString m_section;
    int m_insertMode = 0;
};
