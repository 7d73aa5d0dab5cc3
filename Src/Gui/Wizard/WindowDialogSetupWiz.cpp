#include "Gui/Wizard/WindowDialogSetupWiz.h"

#include "Foundation/Log.h"
#include "Foundation/MessageBox.h"
#include "Gui/Controls/FlatNotebook.h"
#include "Gui/Import/DirectoryValidate.h"
#include "Gui/Import/WindowImport.h"
#include "Gui/Shell/WindowMain.h"
#include "Gui/Wizard/SetupWizPages.h"
#include "Import/HandHistoryFeeder.h"
#include "Import/ImportAuto.h"
#include "Import/ImportOptions.h"

#include <wx/aui/tabart.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/hyperlink.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/utils.h>

std::atomic<bool>& WindowDialogSetupWiz::m_bWizard = g_setupWizardRunning;

namespace {

void (*g_shownHook)(WindowDialogSetupWiz*) = nullptr;

const char* const kTabs[] = {"Step 1: Select Sites", "Step 2: Configure Hand Histories", "Step 3: First Time Import",
                             "Step 4: Finished"};

} // namespace

void WindowDialogSetupWiz::setShownHookForTests(void (*hook)(WindowDialogSetupWiz*))
{
    g_shownHook = hook;
}

WindowDialogSetupWiz::WindowDialogSetupWiz(wxWindow* parent)
    : WindowDialog(parent, "Setup Wizard", true, true, false, true, false, false)
{
    const wxString processed = ImportOptions::moveProcessedFilesDirectory();
    if (!DirectoryValidate::ProcessedDir(processed, nullptr, true) || processed.empty() || !wxDirExists(processed)) {
        wxMessageBoxVL3("Your Processed Files directory is invalid. Please change this from the Auto "
                        "Import/Preferences panel and restart the Setup Wizard from the File Menu.",
                        "Wizard Error", wxOK, WindowMain::get(), false, 0, 0, "&OK", "&Cancel", "&Yes", "&No");
        return;
    }

    m_notebook = new wxFlatNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                    wxFNB_VC8 | wxFNB_NO_X_BUTTON | wxFNB_NO_NAV_BUTTONS | wxFNB_NODRAG,
                                    "Flat Notebook");
    m_sizerFooter = new wxBoxSizer(wxHORIZONTAL);
    m_btnNext = new wxButton(this, ID_NEXT, "next");
    m_hlBack = new wxHyperlinkCtrl(this, ID_BACK, "Go back", "");

    m_pageSites = new WindowDialogSetupWizP1(this, m_notebook, -1);
    m_pageFolders = new WindowDialogSetupWizP2(this, m_notebook, -1);
    m_pageImport = new WindowDialogSetupWizP3(this, m_notebook, -1);
    m_pageFinish = new WindowDialogSetupWizP4(this, m_notebook, -1);

    m_notebook->Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGING, &WindowDialogSetupWiz::onPageChanging, this);
    m_notebook->Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, &WindowDialogSetupWiz::onPageChanged, this);
    Bind(wxEVT_BUTTON, &WindowDialogSetupWiz::btnNext, this, ID_NEXT);
    Bind(wxEVT_HYPERLINK, &WindowDialogSetupWiz::hlBack, this, ID_BACK);
    Bind(wxEVT_LEFT_DOWN, &WindowDialogSetupWiz::onMouseClick, this);

    wxWindow* pages[] = {m_pageSites, m_pageFolders, m_pageImport, m_pageFinish};
    for (int i = 0; i < 4; ++i)
        m_notebook->AddPage(pages[i], kTabs[i], false);
    for (int i = 1; i < 4; ++i)
        enableTab(i, false);

    m_sizerFooter->Add(m_btnNext, 0, wxALL, 2);
    wxBoxSizer* link = new wxBoxSizer(wxVERTICAL);
    link->Add(m_hlBack, 0, wxALL, 0);
    m_sizerFooter->Add(link, 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_notebook, 1, wxEXPAND | wxALL, 10);
    sizer->Add(new wxStaticLine(this), 0, wxEXPAND, 0);
    sizer->Add(m_sizerFooter, 0, wxALL | wxALIGN_LEFT, 10);
    SetSizer(sizer);
    sizer->SetSizeHints(this);
    SetSize(620, 480);
    CentreOnScreen();
    SetSize(GetSize().x, 480);
    // The notebook has no scroll buttons: a dialog narrower than the tab
    // strip would leave the last steps' tabs out of sight.
    const int wide = tabStripWidth() + 2 * 10 + (GetSize().x - GetClientSize().x);
    if (wide > GetSize().x) {
        SetSize(wide, 480);
        CentreOnScreen();
    }
    SetMinSize(wxSize(GetSize().x, 480));

    // Step 1 is entered before the dialog shows.
    m_notebook->SetSelection(0);
    m_pageSites->SetFocus();
    m_bInitialized = true;
}

int WindowDialogSetupWiz::tabStripWidth()
{
    wxAuiTabArt* art = m_notebook->GetArtProvider();
    wxClientDC dc(m_notebook);
    const size_t count = m_notebook->GetPageCount();
    // Tabs overlap by what their extent leaves out; the last one counts whole.
    int width = art->GetIndentSize() + FromDIP(4);
    for (size_t i = 0; i < count; ++i) {
        int extent = 0;
        const wxSize size = art->GetTabSize(dc, m_notebook, m_notebook->GetPageText(i), wxBitmapBundle(), true,
                                            wxAUI_BUTTON_STATE_HIDDEN, &extent);
        width += i + 1 < count ? extent : size.x;
    }
    return width;
}

WindowDialogSetupWiz::~WindowDialogSetupWiz()
{
    // Auto-import messages queued meanwhile belong to no one now.
    Array<wxString> texts;
    Array<ImportAuto::status_type_e> kinds;
    ImportAuto::inst()->getNextStatusMessages(texts, kinds);
}

void WindowDialogSetupWiz::display()
{
    logMessage("WindowMain", "Calling Startup Wizard");
    m_bWizard = true;
    {
        WindowDialogSetupWiz wizard(nullptr);
        if (wizard.m_bInitialized) {
            if (g_shownHook)
                g_shownHook(&wizard);
            wizard.ShowModal();
        }
        logMessage("WindowMain", "Return from Startup Wizard");
        m_bWizard = false;
    }
}

wxWindow* WindowDialogSetupWiz::page(int index) const
{
    return m_notebook->GetPage(index);
}

void WindowDialogSetupWiz::enableTab(int index, bool enable)
{
    page(index)->Enable(enable);
}

bool WindowDialogSetupWiz::isTabEnabled(int index) const
{
    return page(index)->IsEnabled();
}

void WindowDialogSetupWiz::footer()
{
    wxString next = "&Continue to Next Step";
    wxString back = "Go back";
    for (int i = 0; i < 4; ++i)
        enableTab(i, false);
    const int step = m_notebook->GetSelection();
    switch (step) {
    case 0:
        back = "";
        break;
    case 1:
        back = "Go back and add more sites";
        break;
    case 2:
        if (m_pageImport->m_totalFiles > 0)
            next = "&Import Now and Continue";
        back = "Go back to Step 2";
        break;
    case 3:
        next = "&Begin Using Vantrel";
        back = "Start the Setup Wizard Over";
        break;
    default:
        break;
    }
    for (int i = 0; i <= step && i < 4; ++i)
        enableTab(i, true);
    m_btnNext->SetLabel(next);
    m_hlBack->SetLabel(back);
    // A link keeps the size of its first label unless told: the longer texts
    // of the later steps were cut to "Go back"'s width.
    for (wxWindow* control : {static_cast<wxWindow*>(m_btnNext), static_cast<wxWindow*>(m_hlBack)}) {
        control->InvalidateBestSize();
        control->SetMinSize(wxDefaultSize);
        control->SetSize(control->GetBestSize());
    }
    Layout();
    m_sizerFooter->Layout();
}

void WindowDialogSetupWiz::forward(wxEvent& event)
{
    // Drawing is not frozen around the change of page: under GTK a page
    // first shown while frozen left the whole dialog showing its old
    // picture after the thaw.
    wxBusyCursor busy;
    const int step = m_notebook->GetSelection();
    if (step >= 0) {
        wxWindow* current = page(step);
        if (event.GetId() == ID_NEXT && step + 1 < 4)
            enableTab(step + 1, true);
        // The page's own handler only: what it leaves is dropped here.
        current->GetEventHandler()->SafelyProcessEvent(event);
    }
}

void WindowDialogSetupWiz::btnNext(wxCommandEvent&)
{
    wxCommandEvent event(wxEVT_BUTTON, ID_NEXT);
    event.SetEventObject(m_btnNext);
    event.StopPropagation();
    forward(event);
}

void WindowDialogSetupWiz::hlBack(wxHyperlinkEvent&)
{
    wxHyperlinkEvent event(m_hlBack, ID_BACK, "");
    event.StopPropagation();
    forward(event);
}

bool WindowDialogSetupWiz::promptCancelImport()
{
    int answer = wxMessageBoxVL3("Would you like to cancel the import?", "Cancel", wxYES_NO, this, false, 0, 0,
                                 "&OK", "&Cancel", "&Yes", "&No");
    if (answer == wxNO)
        return false;
    m_bCancelPending = true;
    if (WindowMain* main = WindowMain::get())
        if (WindowImport* import = main->getWindowImport())
            import->interruptImport();
    return true;
}

void WindowDialogSetupWiz::winClose(wxCloseEvent& event)
{
    if (m_bCancelPending) {
        event.Veto();
        return;
    }
    WindowImport* import = WindowMain::get() ? WindowMain::get()->getWindowImport() : nullptr;
    if (!import || !import->importRunning()) {
        WindowDialog::winClose(event);
        return;
    }
    event.Veto();
    promptCancelImport();
}

void WindowDialogSetupWiz::onMouseClick(wxMouseEvent& event)
{
    if (m_notebook && m_notebook->GetSelection() == 1)
        WindowDialogSetupWizP2::HideToolTips();
    event.Skip();
}

void WindowDialogSetupWiz::onPageChanging(wxBookCtrlEvent& event)
{
    const int target = event.GetSelection();
    if (m_notebook->GetPageCount() == 4 && target >= 0 && target < 4 && !isTabEnabled(target))
        event.Veto();
    else
        event.Skip();
}

void WindowDialogSetupWiz::onPageChanged(wxBookCtrlEvent& event)
{
    const int selected = event.GetSelection();
    // Pages are entered once all four are in the notebook.
    if (selected >= 0 && selected < 4 && m_notebook->GetPageCount() == 4)
        page(selected)->SetFocus();
    event.Skip();
}
