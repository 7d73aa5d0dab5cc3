// Steps 1 (the sites) and 4 (the finish) of the setup wizard.
#include "Gui/Wizard/SetupWizPages.h"

#include "Foundation/Options.h"
#include "Gui/Shell/BitmapManager.h"
#include "Gui/Controls/CtrlDirList.h"
#include "Gui/Controls/FlatNotebook.h"
#include "Gui/Import/DirectoryValidate.h"
#include "Gui/Import/WindowImport.h"
#include "Gui/Shell/WindowMain.h"
#include "Gui/Wizard/WindowDialogSetupWiz.h"
#include "Sites/SiteInterface.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/html/htmlwin.h>
#include <wx/hyperlink.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

wxString wizardHeading(wxWindow* page, const wxString& fontSize)
{
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    const wxString colour = wxString::Format("rgb(%d,%d,%d)", face.Red(), face.Green(), face.Blue());
    wxString size = fontSize.empty() ? wxString() : " size='" + fontSize + "'";
    return wxString::Format("<body bgcolor='%s' link='rgb(0,88,0)'><font face='%s'%s>", colour,
                            page->GetFont().GetFaceName(), size);
}

void setWizardHeading(wxHtmlWindow* html, const wxString& page)
{
    html->SetPage(page);
    const wxHtmlContainerCell* cell = html->GetInternalRepresentation();
    if (!cell)
        return;
    // The text is laid out at the window's width; the border is the
    // window's own (client to outer size).
    const int border = html->GetSize().y - html->GetClientSize().y;
    const int needed = cell->GetHeight() + border;
    if (needed > html->GetMinSize().y && needed > html->GetSize().y) {
        html->SetMinSize(wxSize(html->GetMinSize().x, needed));
        html->SetSize(html->GetSize().x, needed);
    }
}

WindowImport* wizardImportTab()
{
    WindowMain* main = WindowMain::get();
    return main ? main->getWindowImport() : nullptr;
}

// ---------------------------------------------------------------------------
// Step 1
// ---------------------------------------------------------------------------

WizSiteControls::WizSiteControls(wxPanel* parent, SiteInterface* site) : m_site(site)
{
    m_chkSite = new wxCheckBox(parent, WindowDialogSetupWizP1::ID_SITE, "");
    m_chkSite->SetClientData(site);
    m_chkSite->Enable();
    m_sizer = new wxBoxSizer(wxHORIZONTAL);
    const wxString icon = Options::getDirectory() + wxString::Format("/Data/Images/Icons/site_%d.png", site->getSiteID());
    m_bitmap = new wxBitmap(BitmapManager::inst()->getBitmap(icon, 0));
    m_bmpSite = new wxStaticBitmap(parent, wxID_ANY, m_bitmap->IsOk() ? *m_bitmap : wxBitmap(16, 16));
    m_lblSite = new wxStaticText(parent, wxID_ANY, site->getSiteDisplayName());
    m_sizer->Add(20, 20);
    m_sizer->Add(m_chkSite, 0, wxEXPAND | wxALL, 1);
    m_sizer->Add(m_bmpSite, 0, wxEXPAND | wxALL, 1);
    m_sizer->Add(m_lblSite, 0, wxEXPAND | wxALL, 1);
}

WizSiteControls::~WizSiteControls()
{
    m_chkSite->Destroy();
    delete m_bitmap;
    m_bmpSite->Destroy();
    m_lblSite->Destroy();
}

WindowDialogSetupWizP1::WindowDialogSetupWizP1(WindowDialogSetupWiz* wizard, wxWindow* parent, int id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel"), m_wizard(wizard)
{
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    m_panelInner = new wxPanel(this, wxID_ANY, wxPoint(0, 0), wxSize(614, 474));
    m_html = new wxHtmlWindow(m_panelInner, wxID_ANY, wxDefaultPosition, wxSize(614, 50), wxHW_SCROLLBAR_NEVER,
                              "htmlWindow");
    m_html->SetPage(wizardHeading(this, "3") +
                    "<br><b>Step 1: Select Sites</b><br>&nbsp;&nbsp;&nbsp;Please select the poker sites that you "
                    "wish to configure to use with Vantrel:");
    wxBoxSizer* inner = new wxBoxSizer(wxVERTICAL);
    inner->Add(m_html, 0, wxALL, 10);
    SiteInterfaceManager* sites = SiteInterfaceManager::inst();
    for (int i = 0; i < sites->getInterfaceCount(false); ++i) {
        SiteInterface* site = sites->getInterface(i);
        if (!site || !site->supportsAutoImport())
            continue;
        WizSiteControls* row = new WizSiteControls(m_panelInner, site);
        m_siteControls.append(row);
        inner->Add(row->m_sizer, 0, wxEXPAND, 0);
    }
    inner->Add(5, 5);
    m_panelInner->SetSizer(inner);
    sizer->Add(m_panelInner, 1, wxEXPAND, 0);
    SetSizer(sizer);
    sizer->SetSizeHints(this);
    Layout();
    Bind(wxEVT_CHECKBOX, &WindowDialogSetupWizP1::chkSite, this, ID_SITE);
    Bind(wxEVT_BUTTON, &WindowDialogSetupWizP1::btnNext, this, WindowDialogSetupWiz::ID_NEXT);
}

WindowDialogSetupWizP1::~WindowDialogSetupWizP1()
{
    for (int i = m_siteControls.getSize() - 1; i >= 0; --i)
        delete m_siteControls.access(i);
}

void WindowDialogSetupWizP1::SetFocus()
{
    if (m_wizard->m_notebook->GetCurrentPage() != this) {
        wxPanel::SetFocus();
        return;
    }
    if (!IsEnabled())
        return;
    SetCheckBoxes();
    m_wizard->footer();
    wxCommandEvent none;
    chkSite(none);
}

void WindowDialogSetupWizP1::SetCheckBoxes()
{
    WindowImport* import = wizardImportTab();
    for (int r = 0; r < m_siteControls.getSize(); ++r) {
        WizSiteControls* row = m_siteControls.access(r);
        const wxString name = row->m_site->getSiteDisplayName();
        wxPanel* panel = import ? import->getPanelBySiteName(row->m_site) : nullptr;
        wxTextCtrl* field = nullptr;
        CtrlDirList* list = nullptr;
        Array<wxString> folders = DirectoryValidate::HandHistoryDirs(name, &field, &list);
        for (int i = folders.getSize() - 1; i >= 0; --i) {
            wxString folder = folders.access(i);
            if (folder == "-" || !DirectoryValidate::HandHistory(folder, Array<wxString>(), panel, true))
                folders.remove(i);
        }
        if (folders.getSize() > 0) {
            row->m_chkSite->SetValue(true);
        } else if (list) {
            // The same steps as the list's own "Auto Detect" button.
            list->setDirectories(list->autoDetect(false));
            list->sigChange.emit(list);
            Array<wxString> again = DirectoryValidate::HandHistoryDirs(name, nullptr, nullptr);
            row->m_chkSite->SetValue(again.getSize() > 0 && !(again.getSize() == 1 && again.access(0) == "-"));
        } else {
            row->m_chkSite->SetValue(false);
        }
    }
}

void WindowDialogSetupWizP1::chkSite(wxCommandEvent&)
{
    bool any = false;
    for (int r = 0; r < m_siteControls.getSize(); ++r)
        any = any || m_siteControls.access(r)->m_chkSite->GetValue();
    m_wizard->m_btnNext->Enable(any);
    m_wizard->m_pageFolders->m_rebuild = true;
    m_wizard->m_pageImport->m_rebuild = true;
}

void WindowDialogSetupWizP1::btnNext(wxCommandEvent&)
{
    wxCommandEvent none;
    chkSite(none);
    m_wizard->m_notebook->SetSelection(1);
}

// ---------------------------------------------------------------------------
// Step 4
// ---------------------------------------------------------------------------

WindowDialogSetupWizP4::WindowDialogSetupWizP4(WindowDialogSetupWiz* wizard, wxWindow* parent, int id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel"), m_wizard(wizard)
{
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    m_panelInner = new wxPanel(this, wxID_ANY, wxPoint(0, 0), wxSize(614, 474));
    m_html = new wxHtmlWindow(m_panelInner, wxID_ANY, wxDefaultPosition, wxSize(614, 340), wxHW_SCROLLBAR_NEVER,
                              "htmlWindow");
    wxBoxSizer* inner = new wxBoxSizer(wxVERTICAL);
    inner->Add(m_html, 0, wxALL, 10);
    inner->Add(20, 20);
    m_panelInner->SetSizer(inner);
    sizer->Add(m_panelInner, 1, wxEXPAND, 0);
    SetSizer(sizer);
    sizer->SetSizeHints(this);
    Layout();
    Bind(wxEVT_BUTTON, &WindowDialogSetupWizP4::btnBegin, this, WindowDialogSetupWiz::ID_NEXT);
    Bind(wxEVT_HYPERLINK, &WindowDialogSetupWizP4::hlToStepOne, this, WindowDialogSetupWiz::ID_BACK);
}

void WindowDialogSetupWizP4::SetFocus()
{
    if (m_wizard->m_notebook->GetCurrentPage() != this) {
        wxPanel::SetFocus();
        return;
    }
    wxString lines;
    int counted = 0;
    const Array<WizSiteControls*>& rows = m_wizard->m_pageSites->m_siteControls;
    for (int r = 0; r < rows.getSize(); ++r) {
        WizSiteControls* row = rows.access(r);
        if (!row->m_chkSite->GetValue())
            continue;
        const wxString name = row->m_lblSite->GetLabel();
        if (DirectoryValidate::HandHistoryDirs(name, nullptr, nullptr).getSize() == 0)
            continue;
        // The picture's path is a file name, whatever characters it holds.
        lines += wxString::Format("&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;<img "
                                  "src='%s/Data/Images/Icons/accept.png' valign='bottom'>%s<br>",
                                  Options::getDirectory(), name);
        ++counted;
    }
    // The same size of text as the other steps.
    wxString page = wizardHeading(this, "3");
    if (counted > 0)
        page += "<br><b>Step 4: Finished</b><br>&nbsp;&nbsp;&nbsp; Congratulations!  You are ready to begin using "
                "Vantrel on the following sites:<br><br>" +
                lines;
    else
        page += "<br><b>Step 4: Finished</b><br>&nbsp;&nbsp;&nbsp;You have not configured any sites.<br><br>";
    m_page = page;
    m_html->SetPage(page);
    m_wizard->footer();
}

void WindowDialogSetupWizP4::btnBegin(wxCommandEvent&)
{
    m_wizard->EndModal(0);
}

void WindowDialogSetupWizP4::hlToStepOne(wxHyperlinkEvent&)
{
    for (int i = 1; i < 4; ++i)
        m_wizard->enableTab(i, false);
    m_wizard->m_notebook->SetSelection(0);
}
