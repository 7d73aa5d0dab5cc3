/*
 * Lays out a caption and three links over a multi-line text box and turns clicks on the links into
 * actions. The text box is the only store of the expression, so reading and setting go straight to
 * it. Insert runs a modal chooser and passes its result to insertAtCaret(), while Validate calls
 * the embedder's function with its own context pointer. That context is kept as a bare pointer and
 * must outlive the panel's use of it.
 */
#include "Gui/Stats/WDSHelperExpr.h"

#include "Foundation/MessageBox.h"
#include "Gui/StatEditor/StatEditorUtil.h"
#include "Gui/StatEditor/WDSHelperInsert.h"

#include <wx/hyperlink.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// A link that only raises its event: no address, and the colour it had
// before it was clicked.
wxHyperlinkCtrl* newLink(wxWindow* parent, int id, const wxString& label, const wxString& tip)
{
    wxHyperlinkCtrl* link = new wxHyperlinkCtrl(parent, id, label, wxEmptyString, wxDefaultPosition,
                                                wxDefaultSize, wxHL_ALIGN_LEFT | wxHL_CONTEXTMENU | wxNO_BORDER);
    // A clicked link would otherwise turn to the visited colour, which means nothing for a link
    // used as a button.
    link->SetVisitedColour(link->GetNormalColour());
    link->SetToolTip(tip);
    return link;
}

} // namespace

WDSHelperExpr::WDSHelperExpr(wxWindow* parent, wxString caption, wxString help, void* context,
                             bool (*validate)(void*), int insertMode)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER),
      m_helpText(help), m_context(context), m_callback(validate), m_insertMode(insertMode)
{
    wxStaticText* label = new wxStaticText(this, wxID_ANY, caption);
    m_insert = newLink(this, ID_INSERT, "Insert", "Insert column, function, condition, etc.");
    m_help = newLink(this, ID_HELP, "Help", "Click for help details");
    m_validate = newLink(this, ID_VALIDATE, "Validate", "Verifies that the expression will function correctly");
    m_text = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(-1, 60), wxTE_MULTILINE);
    // The links' events are consumed here, so no browser ever opens.
    m_help->Bind(wxEVT_HYPERLINK, &WDSHelperExpr::hlHelp, this);
    m_validate->Bind(wxEVT_HYPERLINK, &WDSHelperExpr::hlValidate, this);
    m_insert->Bind(wxEVT_HYPERLINK, &WDSHelperExpr::hlInsert, this);

    wxBoxSizer* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    top->AddStretchSpacer();
    top->Add(m_help, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    // Fixed gaps of 10 pixels keep neighbouring links apart.
    top->Add(10, 10);
    top->Add(m_insert, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    top->Add(10, 10);
    top->Add(m_validate, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(top, 0, wxEXPAND);
    sizer->Add(m_text, 1, wxEXPAND | wxALL, 3);
    // Hidden, the Help link keeps its sizer slot: the other links stay put.
    if (m_helpText.empty())
        m_help->Hide();
    SetSizer(sizer);
    sizer->Fit(this);
}

wxString WDSHelperExpr::getExpression()
{
    return m_text->GetValue();
}

void WDSHelperExpr::setExpression(wxString expression)
{
    // ChangeValue, unlike SetValue, sends no text event, so handlers see only edits and
    // insertions, not a text set by the program.
    m_text->ChangeValue(expression);
}

bool WDSHelperExpr::Enable(bool enable)
{
    // The text box is greyed on every call, even when the panel's state stays the same; the return
    // value is the base class's, true only when the state changed.
    stateditor::setGrey(m_text, !enable);
    return wxPanel::Enable(enable);
}

void WDSHelperExpr::hlHelp(wxHyperlinkEvent&)
{
    wxMessageBoxVL3(m_helpText, "Help", wxOK, this, false, wxOK, 0, "&OK", "&Cancel", "&Yes", "&No");
}

void WDSHelperExpr::hlValidate(wxHyperlinkEvent&)
{
    // The embedder shows every message itself; its answer is not needed.
    if (m_callback)
        m_callback(m_context);
}

void WDSHelperExpr::hlInsert(wxHyperlinkEvent&)
{
    // The section and page bits are read at each click, so a later setSection() affects the next
    // chooser.
    WDSHelperInsert chooser(this, m_section, m_insertMode);
    if (chooser.ShowModal() == wxID_OK && !chooser.getChosen().empty())
        insertAtCaret(chooser.getChosen());
}

void WDSHelperExpr::insertAtCaret(const wxString& text)
{
    m_text->SetFocus();
    // The start must be read before writing, because WriteText replaces the selection and moves
    // the caret. With "a+b" and "b" selected (2 to 3), writing "xyz" leaves the caret at 5, and 2
    // to 5 is selected.
    long from = 0, to = 0;
    m_text->GetSelection(&from, &to);
    m_text->WriteText(text);
    m_text->SetSelection(from, m_text->GetInsertionPoint());
}
