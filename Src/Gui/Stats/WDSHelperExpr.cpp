#include "Gui/Stats/WDSHelperExpr.h"

#include <wx/hyperlink.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

WDSHelperExpr::WDSHelperExpr(wxWindow* parent, wxString caption, wxString help, void* context,
                             bool (*validate)(void*), int insertMode)
    : wxPanel(parent, -1), m_help(help), m_context(context), m_callback(validate), m_insertMode(insertMode)
{
    wxStaticText* label = new wxStaticText(this, -1, caption);
    m_validate = new wxHyperlinkCtrl(this, ID_VALIDATE, "Validate", wxEmptyString);
    m_validate->SetVisitedColour(m_validate->GetNormalColour());
    m_validate->Bind(wxEVT_HYPERLINK, &WDSHelperExpr::hlValidate, this);
    m_text = new wxTextCtrl(this, -1, wxEmptyString, wxDefaultPosition, wxSize(-1, 60), wxTE_MULTILINE);

    wxBoxSizer* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(label, 0, wxALIGN_CENTER_VERTICAL);
    top->AddStretchSpacer();
    top->Add(m_validate, 0, wxALIGN_CENTER_VERTICAL);
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(top, 0, wxEXPAND | wxBOTTOM, 2);
    sizer->Add(m_text, 1, wxEXPAND);
    SetSizer(sizer);
}

wxString WDSHelperExpr::getExpression()
{
    return m_text->GetValue();
}

void WDSHelperExpr::setExpression(wxString expression)
{
    m_text->ChangeValue(expression);
}

void WDSHelperExpr::hlValidate(wxHyperlinkEvent&)
{
    if (m_callback)
        m_callback(m_context);
}
