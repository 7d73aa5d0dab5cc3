// Step 2 of the setup wizard: the hand-history folders of the chosen sites,
// read from and changed through the sites' panels on the Import tab.
#include "Gui/Wizard/SetupWizPages.h"

#include "Foundation/MessageBox.h"
#include "Foundation/Options.h"
#include "Gui/Shell/BitmapManager.h"
#include "Gui/Controls/CtrlDirList.h"
#include "Gui/Controls/FlatNotebook.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Import/DirectoryValidate.h"
#include "Gui/Shell/ShellServices.h"
#include "Gui/Sites/SiteConfigPanel.h"
#include "Gui/Import/WindowImport.h"
#include "Gui/Shell/WindowMain.h"
#include "Gui/Wizard/WindowDialogSetupWiz.h"
#include "Import/ImportOptions.h"
#include "Sites/SiteInterface.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/html/htmlwin.h>
#include <wx/hyperlink.h>
#include <wx/listbox.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// The panel belongs to the Import tab, so callers must not destroy it. The result is null without
// an Import tab or without a panel for the site, and callers have to allow for that.
wxPanel* sitePanel(SiteInterface* site)
{
    WindowImport* import = wizardImportTab();
    return import ? import->getPanelBySiteName(site) : nullptr;
}

wxBitmap icon(const char* name)
{
    return BitmapManager::inst()->getBitmap(Options::getDirectory() + "/Data/Images/Icons/" + name, 0);
}

// The first window inside root (at any depth) named or labelled text.
wxWindow* findByLabel(wxWindow* root, const wxString& text)
{
    // The search goes depth first, finishing one child's subtree before the next sibling, and
    // never tests root itself. The comparison is exact, so a mnemonic's ampersand must be in the
    // text: "&Remove" is not "Remove".
    for (wxWindow* child : root->GetChildren()) {
        if (child->GetName() == text || child->GetLabel() == text)
            return child;
        if (wxWindow* inner = findByLabel(child, text))
            return inner;
    }
    return nullptr;
}

// ProcessEvent runs the handlers before it returns. btnAddDir and btnRemDir rely on that when they
// read the folders again right after the click.
void click(wxWindow* button)
{
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

// Client data is an untyped pointer, so only a SiteInterface pointer may be stored on the buttons
// and links passed in here. A null window, or one of another kind, gives null.
SiteInterface* siteOf(wxWindow* window)
{
    if (wxButton* b = wxDynamicCast(window, wxButton))
        return static_cast<SiteInterface*>(b->GetClientData());
    if (wxHyperlinkCtrl* h = wxDynamicCast(window, wxHyperlinkCtrl))
        return static_cast<SiteInterface*>(h->GetClientData());
    return nullptr;
}

// The class name two controls are matched by; folder lists of the sites'
// own kinds count as folder lists.
wxString classOf(wxWindow* w)
{
    // The cast also accepts classes derived from CtrlDirList, so a match on this name makes the
    // static_cast to CtrlDirList valid.
    if (wxDynamicCast(w, CtrlDirList))
        return "CtrlDirList";
    return w->GetClassInfo()->GetClassName();
}

} // namespace

// ---------------------------------------------------------------------------
// One site block
// ---------------------------------------------------------------------------

WizSiteControlsP2::WizSiteControlsP2(WindowDialogSetupWiz* wizard, wxScrolledWindow* area, SiteInterface* site,
                                     int slot)
    : m_site(site)
{
    // Each kind of control has WIZ_SITE_MAX ids reserved, and slot is the offset into them. A
    // block beyond that range stays unbuilt: m_built is not set, so its destructor has nothing to
    // undo.
    if (slot >= WIZ_SITE_MAX) {
        wxMessageBoxVL3("Increase WIZ_SITE_MAX", "ERROR", wxOK | wxICON_ERROR, area, false, 0, 0, "&OK", "&Cancel",
                        "&Yes", "&No");
        return;
    }
    m_built = true;
    const wxString name = site->getSiteDisplayName();
    Array<wxString> folders = DirectoryValidate::HandHistoryDirs(name, nullptr, nullptr);
    wxPanel* panel = sitePanel(site);
    // Runs from the end because a removal shifts the entries behind it: dropping index 2 leaves 0
    // and 1 valid for the following rounds. The same index serves the Import tab's list, so both
    // lists must lose the folder in the same round.
    for (int i = folders.getSize() - 1; i >= 0; --i) {
        wxString folder = folders.access(i);
        if (!DirectoryValidate::HandHistory(folder, Array<wxString>(), panel, true)) {
            wizard->m_pageFolders->simulateRemoveButton(site, panel, i);
            folders.remove(i);
        }
    }
    // A single empty entry does not count as a folder: {""} gives false and {"C:/Hands"} gives
    // true. With two or more entries the texts are not looked at.
    m_found = folders.getSize() > 1 || (folders.getSize() == 1 && !folders.access(0).empty());
    // Building a block overwrites the site's auto-start setting with the search result. The
    // destructor and rebuild later read it back to update the Import tab.
    ImportOptions::autoStart(site->getSiteID(), m_found);

    m_box = new wxStaticBoxSizer(wxVERTICAL, area, "");
    m_headerRow = new wxBoxSizer(wxHORIZONTAL);
    m_statusBitmap = icon(m_found ? "accept.png" : "cross.png");
    // A blank 16 by 16 bitmap keeps the header's layout when the icon could not be loaded.
    m_statusIcon = new wxStaticBitmap(area, wxID_ANY, m_statusBitmap.IsOk() ? m_statusBitmap : wxBitmap(16, 16));
    m_caption = new wxStaticText(area, wxID_ANY, name + " Configuration:");
    m_helpBitmap = icon("help.png");
    // The help icon, the "click here" link and the "Hide This Message" link share this id, so
    // hlInstructions can serve all three and find the block from the id alone.
    m_helpIcon = new wxStaticBitmap(area, WindowDialogSetupWizP2::ID_INSTRUCTIONS + slot,
                                    m_helpBitmap.IsOk() ? m_helpBitmap : wxBitmap(16, 16));
    // A static bitmap sends no hyperlink event, so the click goes through onMouseClick, which
    // makes one.
    m_helpIcon->Bind(wxEVT_LEFT_DOWN, &WindowDialogSetupWizP2::onMouseClick, wizard->m_pageFolders);
    m_headerRow->Add(m_statusIcon, 0, wxALL, 1);
    m_headerRow->Add(m_caption, 0, wxALL, 1);
    m_headerRow->Add(m_helpIcon, 0, wxALL, 1);

    // The row is built whether or not folders were found; only a block without folders puts it
    // into the box.
    m_notFoundRow = new wxBoxSizer(wxHORIZONTAL);
    m_notFoundText = new wxStaticText(area, wxID_ANY, "Vantrel was unable to auto-detect " + name + " settings. Please");
    m_instructionsLink = new wxHyperlinkCtrl(area, WindowDialogSetupWizP2::ID_INSTRUCTIONS + slot, "click here", "");
    m_instructionsLink->SetClientData(site);
    m_forInstructionsText = new wxStaticText(area, wxID_ANY, " for instructions.");
    m_notFoundRow->Add(m_notFoundText, 0, wxALL, 1);
    wxBoxSizer* linkBox = new wxBoxSizer(wxVERTICAL);
    linkBox->Add(m_instructionsLink, 0, 0, 0);
    m_notFoundRow->Add(linkBox, 0, wxALL | wxALIGN_CENTER_VERTICAL, 1);
    m_notFoundRow->Add(m_forInstructionsText, 0, wxALL, 1);

    m_removeButton = new wxButton(area, WindowDialogSetupWizP2::ID_REMOVE + slot, "Remove Selected");
    m_removeButton->SetClientData(site);
    // Removing needs a selection, so the button stays off until the list reports one.
    m_removeButton->Disable();
    // The height is 26 pixels per folder, so three folders give 78 and the list needs no scrolling
    // of its own at that row height.
    m_folderList = new wxListBox(area, wxID_ANY, wxDefaultPosition, wxSize(589, 26 * folders.getSize()));
    for (int i = 0; i < folders.getSize(); ++i)
        m_folderList->Append(folders.access(i));
    m_folderList->SetMinSize(wxSize(589, 26 * folders.getSize()));
    // The handler captures the button rather than the block, so it does not depend on the block
    // object still being there.
    wxButton* remove = m_removeButton;
    m_folderList->Bind(wxEVT_LISTBOX, [remove](wxCommandEvent& e) {
        remove->Enable();
        e.Skip();
    });

    m_buttonRow = new wxBoxSizer(wxHORIZONTAL);
    m_addButton = new wxButton(area, WindowDialogSetupWizP2::ID_ADD + slot, "Add Directory");
    m_addButton->SetClientData(site);
    m_advancedLink =
        new wxHyperlinkCtrl(area, WindowDialogSetupWizP2::ID_ADVANCED + slot, "Advanced Configuration", "");
    m_advancedLink->SetClientData(site);
    m_buttonRow->Add(m_addButton, 0, wxALL, 1);
    m_buttonRow->Add(m_removeButton, 0, wxALL, 1);
    wxBoxSizer* advBox = new wxBoxSizer(wxVERTICAL);
    advBox->Add(m_advancedLink, 0, 0, 0);
    m_buttonRow->Add(advBox, 0, wxALL | wxALIGN_CENTER_VERTICAL, 1);

    m_instructionsRow = new wxBoxSizer(wxVERTICAL);
    m_instructions = new wxHtmlWindow(area, wxID_ANY, wxDefaultPosition, wxSize(594, -1), wxHW_SCROLLBAR_AUTO,
                                      "htmlWindow");
    m_instructions->SetBorders(4);
    // The page must be set before the size is measured further down, since the virtual height
    // depends on its text.
    m_instructions->SetPage(site->getSiteSetupInstructions(""));
    m_instructions->Bind(wxEVT_HTML_LINK_CLICKED, &WindowDialogSetupWizP2::onLinkClicked, wizard->m_pageFolders);
    m_instructionsRow->Add(m_instructions, 1, wxEXPAND | wxALL, 3);
    wxHyperlinkCtrl* hide =
        new wxHyperlinkCtrl(area, WindowDialogSetupWizP2::ID_INSTRUCTIONS + slot, "Hide This Message", "");
    m_instructionsRow->Add(hide, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT, 3);

    m_box->Add(m_headerRow, 0, 0, 0);
    // Either the folder list or the "not found" row goes into the box. The controls of the other
    // are children of the scroll area all the same and must be hidden, or they would show up
    // outside the layout.
    if (m_found) {
        m_box->Add(m_folderList, 0, wxALL, 1);
        m_notFoundText->Hide();
        m_instructionsLink->Hide();
        m_forInstructionsText->Hide();
    } else {
        m_box->Add(m_notFoundRow, 0, 0, 0);
        m_box->Add(10, 10);
        m_folderList->Hide();
        m_removeButton->Disable();
    }
    m_box->Add(m_instructionsRow, 0, wxEXPAND, 0);
    m_box->Add(m_buttonRow, 0, 0, 0);

    // Fixing the width first makes the virtual size reflect the text wrapped at 594 pixels. A page
    // 400 high then gets 420, while one of 200 gets the minimum of 280. Setting the minimum,
    // current and maximum size alike stops the sizer from stretching or squeezing it.
    m_instructions->SetMinSize(wxSize(594, 280));
    const wxSize virt = m_instructions->GetVirtualSize();
    const wxSize fit(594, std::max(280, virt.y + 20));
    m_instructions->SetMinSize(fit);
    m_instructions->SetSize(fit);
    m_instructions->SetMaxSize(fit);
    // Comes last, once the row is in the box and measured. The instructions start hidden, and
    // hlInstructions toggles them.
    m_box->Show(m_instructionsRow, false, true);
}

WizSiteControlsP2::~WizSiteControlsP2()
{
    // The "not found" row of a found site is not in the layout.
    if (m_built && m_found && m_notFoundRow)
        delete m_notFoundRow;
    if (!m_built)
        return;
    // Taking a block down also brings the Import tab up to date, so rebuilding or closing the page
    // has effects outside the wizard.
    WindowImport* import = wizardImportTab();
    if (!WindowMain::get()) {
        wxMessageBoxVL3("Main Window not found", "Wizard Error", wxOK | wxICON_ERROR, nullptr, false, 0, 0, "&OK",
                        "&Cancel", "&Yes", "&No");
        return;
    }
    if (import && import->getPanelBySiteName(m_site)) {
        // The checkbox is found by its label with the mnemonic included, so changing that text on
        // the Import tab must be matched here. A missing box or another kind of control gives null
        // and is skipped. SetValue raises no event, and lstAutoLoad is called directly afterwards.
        if (wxCheckBox* box =
                wxDynamicCast(findByLabel(import, "A&utomatically Start With Auto-Import"), wxCheckBox))
            box->SetValue(ImportOptions::autoStart(m_site->getSiteID()));
        import->lstAutoLoad();
        import->Refresh();
    }
}

// ---------------------------------------------------------------------------
// The page
// ---------------------------------------------------------------------------

WindowDialogSetupWizP2::WindowDialogSetupWizP2(WindowDialogSetupWiz* wizard, wxWindow* parent, int id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel"), m_wizard(wizard)
{
    wxFlexGridSizer* sizer = new wxFlexGridSizer(0, 1, 1, 1);
    // Row 0 is the heading, row 1 the scroll area and row 2 a spacer, so extra height goes to the
    // site blocks.
    sizer->AddGrowableRow(1);
    sizer->AddGrowableCol(0);
    m_header = new wxHtmlWindow(this, wxID_ANY, wxDefaultPosition, wxSize(614, 50),
                                wxHW_SCROLLBAR_NEVER | wxHW_NO_SELECTION | wxBORDER_NONE, "htmlWindow");
    m_header->SetPage(wizardHeading(this, "3") +
                      "<br><b>Step 2: Configure Hand Histories</b><br>&nbsp;&nbsp;&nbsp;Select the location where "
                      "the following sites are saving hand histories to your computer.");
    sizer->Add(m_header, 0, wxALL, 10);
    m_scrollArea = new wxScrolledWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL, "panel");
    // 50 units of 10 pixels give a provisional height of 500; FitInside replaces it once blocks
    // exist.
    m_scrollArea->SetScrollbars(0, 10, 0, 50, 0, 0);
    sizer->Add(m_scrollArea, 1, wxEXPAND, 0);
    sizer->Add(10, 10);
    SetSizer(sizer);
    sizer->Fit(this);
    Layout();

    Bind(wxEVT_SIZING, &WindowDialogSetupWizP2::onSize, this);
    Bind(wxEVT_BUTTON, &WindowDialogSetupWizP2::btnNext, this, WindowDialogSetupWiz::ID_NEXT);
    Bind(wxEVT_HYPERLINK, &WindowDialogSetupWizP2::hlStepBack, this, WindowDialogSetupWiz::ID_BACK);
    // Bind includes both ends of an id range, hence the - 1: the last slot is WIZ_SITE_MAX - 1,
    // the highest one a block accepts.
    Bind(wxEVT_HYPERLINK, &WindowDialogSetupWizP2::hlInstructions, this, ID_INSTRUCTIONS,
         ID_INSTRUCTIONS + WIZ_SITE_MAX - 1);
    Bind(wxEVT_BUTTON, &WindowDialogSetupWizP2::btnAddDir, this, ID_ADD, ID_ADD + WIZ_SITE_MAX - 1);
    Bind(wxEVT_BUTTON, &WindowDialogSetupWizP2::btnRemDir, this, ID_REMOVE, ID_REMOVE + WIZ_SITE_MAX - 1);
    Bind(wxEVT_HYPERLINK, &WindowDialogSetupWizP2::hlAdvancedConfig, this, ID_ADVANCED,
         ID_ADVANCED + WIZ_SITE_MAX - 1);
    // No blocks are made here. SetFocus makes them the first time this page is the current one,
    // when the choice of sites on the page before can be read.
    m_rebuild = true;
}

WindowDialogSetupWizP2::~WindowDialogSetupWizP2()
{
    // The blocks are plain objects, not windows, so the parent window does not free them. Their
    // destructors run here while the child windows still exist.
    for (int i = m_siteControls.getSize() - 1; i >= 0; --i)
        delete m_siteControls.access(i);
}

void WindowDialogSetupWizP2::SetFocus()
{
    // While another page is showing, m_rebuild is left as it is, and the work waits until this
    // page becomes current.
    if (m_wizard->m_notebook->GetCurrentPage() != this) {
        wxPanel::SetFocus();
        return;
    }
    // Has to precede the loop below, which reads m_found from the blocks it creates.
    if (m_rebuild)
        rebuild();
    m_wizard->footer();
    // footer() enables Next; the page keeps it off while no site can start.
    bool any = false;
    for (int i = 0; i < m_siteControls.getSize(); ++i)
        any = any || m_siteControls.access(i)->m_found;
    m_wizard->m_btnNext->Enable(any);
}

void WindowDialogSetupWizP2::rebuild()
{
    m_scrollArea->Scroll(0, 0);
    // The blocks go before their windows: their destructors update the Import tab and free the row
    // that Clear cannot reach. Clear(true) then destroys the windows and nested sizers in the
    // layout but keeps m_siteSizer itself for the next round.
    for (int i = m_siteControls.getSize() - 1; i >= 0; --i)
        delete m_siteControls.access(i);
    m_siteControls = Array<WizSiteControlsP2*>();
    if (m_siteSizer)
        m_siteSizer->Clear(true);
    else
        m_siteSizer = new wxBoxSizer(wxVERTICAL);
    // Windows of the blocks not in the sizer (hidden rows) go too.
    m_scrollArea->DestroyChildren();

    const Array<WizSiteControls*>& rows = m_wizard->m_pageSites->m_siteControls;
    // slot counts only ticked sites and therefore equals the block's index in m_siteControls,
    // which the handlers rely on. With the first and third of three sites ticked, they get slots 0
    // and 1.
    int slot = 0;
    for (int r = 0; r < rows.getSize(); ++r) {
        SiteInterface* site = rows.access(r)->m_site;
        if (!rows.access(r)->m_chkSite->GetValue()) {
            // An unticked site gets no block whose constructor could set this, so its auto start
            // is switched off here.
            ImportOptions::autoStart(site->getSiteID(), false);
            continue;
        }
        WizSiteControlsP2* block = new WizSiteControlsP2(m_wizard, m_scrollArea, site, slot++);
        // Appended even if it has no box, so that slot numbers and indexes stay equal.
        m_siteControls.append(block);
        if (block->m_box)
            m_siteSizer->Add(block->m_box, 0, wxEXPAND, 0);
    }
    // Runs after the blocks are built, because their constructors decide the auto-start values
    // shown here. Column 1 of the grid holds the site's display name and column 2 the check image;
    // the first row with that name is updated.
    if (WindowImport* import = wizardImportTab()) {
        if (ReportCtrl* grid = import->getSiteGrid()) {
            for (int r = 0; r < rows.getSize(); ++r) {
                SiteInterface* site = rows.access(r)->m_site;
                for (int g = 0; g < grid->getRowCount(); ++g) {
                    if (grid->getDataIndex(g, 1) != site->getSiteDisplayName())
                        continue;
                    grid->setDataIndex(g, 2,
                                       ImportOptions::autoStart(site->getSiteID()) ? "{IMG:Icons/check_nb_on.png}"
                                                                                   : "{IMG:Icons/check_nb_off.png}");
                    break;
                }
            }
            grid->Refresh();
        }
    }
    m_siteSizer->Layout();
    m_scrollArea->SetSizer(m_siteSizer, false);
    // Recomputes the scrollable height from the new blocks.
    m_scrollArea->FitInside();
    m_scrollArea->SetSize(584, -1);
    m_rebuild = false;
    // The import page draws on the same sites and has to be built again when it is next shown.
    m_wizard->m_pageImport->m_rebuild = true;
    SendSizeEvent();
    Layout();
}

// For use inside event handlers: an immediate rebuild would destroy the button whose click is
// still being handled. CallAfter runs it once control is back in the event loop. m_rebuildQueued
// merges several requests into one, and it is cleared before SetFocus so that a request made
// during the rebuild queues another. If this page is not current by then, m_rebuild stays set.
void WindowDialogSetupWizP2::rebuildLater()
{
    m_rebuild = true;
    m_wizard->m_pageImport->m_rebuild = true;
    if (m_rebuildQueued)
        return;
    m_rebuildQueued = true;
    CallAfter([this] {
        m_rebuildQueued = false;
        SetFocus();
    });
}

void WindowDialogSetupWizP2::btnNext(wxCommandEvent&)
{
    m_wizard->m_notebook->SetSelection(2);
}

void WindowDialogSetupWizP2::hlStepBack(wxHyperlinkEvent&)
{
    m_wizard->m_notebook->SetSelection(0);
}

void WindowDialogSetupWizP2::hlInstructions(wxHyperlinkEvent& event)
{
    // Undoes the id arithmetic of the block's constructor: ID_INSTRUCTIONS + 2 gives slot 2.
    const int slot = event.GetId() - ID_INSTRUCTIONS;
    if (slot < 0 || slot >= m_siteControls.getSize())
        return;
    WizSiteControlsP2* block = m_siteControls.access(slot);
    if (!block->m_instructions)
        return;
    const bool show = !block->m_instructions->IsShown();
    block->m_box->Show(block->m_instructionsRow, show, true);
    m_scrollArea->FitInside();
    m_scrollArea->Layout();
    const wxSize size = m_wizard->GetSize();
    // Setting the present size would change nothing, so the dialog grows by one pixel and shrinks
    // back, which makes it lay itself out again.
    m_wizard->SetSize(size.x + 1, size.y);
    m_wizard->SetSize(size);
}

void WindowDialogSetupWizP2::onMouseClick(wxMouseEvent& event)
{
    wxWindow* icon = wxDynamicCast(event.GetEventObject(), wxWindow);
    if (!icon)
        return;
    // Carries the icon's id, from which hlInstructions works out the slot, just as it does for the
    // links.
    wxHyperlinkEvent link(icon, icon->GetId(), "");
    hlInstructions(link);
}

void WindowDialogSetupWizP2::onLinkClicked(wxHtmlLinkEvent& event)
{
    // Only targets starting with http or https in lower case open the browser. The event is not
    // skipped, so the HTML window does not try to load the other links itself.
    const wxString target = event.GetLinkInfo().GetHref();
    if (target.StartsWith("http://") || target.StartsWith("https://"))
        ShellServices::inst()->launchBrowser(target);
}

void WindowDialogSetupWizP2::btnAddDir(wxCommandEvent& event)
{
    const int slot = event.GetId() - ID_ADD;
    // The site comes from the button's client data, while slot finds the block with the wizard's
    // own folder list.
    SiteInterface* site = siteOf(FindWindow(event.GetId()));
    if (!site || slot < 0 || slot >= m_siteControls.getSize())
        return;
    wxPanel* panel = sitePanel(site);
    if (!panel) {
        m_wizard->m_pageImport->m_rebuild = true;
        return;
    }
    // The page adds no folder itself but presses the button on the site's Import panel, so that
    // panel's own handler does the work. A "&..." button is preferred, and "&Add" is the fallback.
    wxWindow* button = findByLabel(panel, "&...");
    if (!button)
        button = findByLabel(panel, "&Add");
    if (!button) {
        wxMessageBoxVL3("Can't Find Add button", "error", wxOK | wxICON_INFORMATION, this, false, 0, 0, "&OK",
                        "&Cancel", "&Yes", "&No");
        return;
    }
    CtrlDirList* list = nullptr;
    const wxString name = site->getSiteDisplayName();
    Array<wxString> before = DirectoryValidate::HandHistoryDirs(name, nullptr, &list);
    // The wizard's selection is copied to the Import tab's list at the same position before the
    // click, so its handler sees the row the user picked. Without a selection that list keeps its
    // own.
    const int selected = m_siteControls.access(slot)->m_folderList->GetSelection();
    if (list && selected != wxNOT_FOUND && selected < static_cast<int>(list->getListBox()->GetCount()))
        list->getListBox()->SetSelection(selected);
    click(button);
    Array<wxString> after = DirectoryValidate::HandHistoryDirs(name, nullptr, nullptr);
    // The test is whether there are folders before or after, not whether the count changed:
    // replacing one folder by another leaves it at 1 and still needs a rebuild. Only 0 before and
    // 0 after skips it.
    if (before.getSize() || after.getSize())
        rebuildLater();
    m_wizard->m_pageImport->m_rebuild = true;
}

void WindowDialogSetupWizP2::btnRemDir(wxCommandEvent& event)
{
    const int slot = event.GetId() - ID_REMOVE;
    if (slot < 0 || slot >= m_siteControls.getSize())
        return;
    WizSiteControlsP2* block = m_siteControls.access(slot);
    SiteInterface* site = siteOf(block->m_addButton);
    if (!site)
        return;
    if (wxPanel* panel = sitePanel(site)) {
        const wxString name = site->getSiteDisplayName();
        Array<wxString> before = DirectoryValidate::HandHistoryDirs(name, nullptr, nullptr);
        // GetSelection gives wxNOT_FOUND, which is -1, when nothing is picked;
        // simulateRemoveButton then leaves the Import list's selection alone.
        simulateRemoveButton(site, panel, block->m_folderList->GetSelection());
        Array<wxString> after = DirectoryValidate::HandHistoryDirs(name, nullptr, nullptr);
        if (before.getSize() || after.getSize())
            rebuildLater();
    }
    m_wizard->m_pageImport->m_rebuild = true;
}

// Removes a folder in the way the site's panel offers: by its Remove button, else through
// clearFolder on a SiteConfigPanel, else by emptying the text field. index matters only for the
// first way, and only if the site has a folder list; -1 means the list's present selection.
void WindowDialogSetupWizP2::simulateRemoveButton(SiteInterface* site, wxPanel* panel, int index)
{
    if (!panel)
        return;
    wxTextCtrl* field = nullptr;
    CtrlDirList* list = nullptr;
    DirectoryValidate::HandHistoryDirs(site->getSiteDisplayName(), &field, &list);
    if (wxWindow* remove = findByLabel(panel, "&Remove")) {
        if (list && index != -1) {
            // An index outside the list ends the call before the click, which would otherwise
            // remove whatever row happened to be selected.
            if (index < 0 || index >= static_cast<int>(list->getListBox()->GetCount()))
                return;
            list->getListBox()->SetSelection(index);
        }
        click(remove);
        return;
    }
    if (SiteConfigPanel* own = dynamic_cast<SiteConfigPanel*>(panel))
        own->clearFolder();
    else if (field)
        field->SetValue(wxEmptyString);
}

void WindowDialogSetupWizP2::hlAdvancedConfig(wxHyperlinkEvent& event)
{
    SiteInterface* site = siteOf(FindWindow(event.GetId()));
    if (!site)
        return;
    // The result of ShowModal is not looked at: the dialog's destructor copies the values to the
    // Import tab however the dialog was closed, and queues the rebuild of this page.
    WindowDialogSetupWizP2AdvCfg* dialog = new WindowDialogSetupWizP2AdvCfg(m_wizard, this, "Advanced Configuration");
    dialog->insertPanel(site);
    dialog->ShowModal();
    dialog->Destroy();
}

void WindowDialogSetupWizP2::onSize(wxSizeEvent& event)
{
    // Freeze and Thaw must stay paired; they hide the steps in between, which would flicker.
    m_scrollArea->Freeze();
    event.Skip();
    int x, y;
    // SetScrollbars sets a new position, so the present one is read first and handed back. Both
    // calls count in scroll units, here 10 pixels each, so y needs no conversion.
    m_scrollArea->GetViewStart(&x, &y);
    m_scrollArea->SetScrollbars(0, 10, 0, 50, 0, y, true);
    m_scrollArea->FitInside();
    m_scrollArea->Refresh();
    m_scrollArea->Update();
    m_scrollArea->Thaw();
}

// ---------------------------------------------------------------------------
// "Advanced Configuration"
// ---------------------------------------------------------------------------

WindowDialogSetupWizP2AdvCfg::WindowDialogSetupWizP2AdvCfg(WindowDialogSetupWiz* wizard, wxWindow* parent,
                                                           const wxString& title)
    : WindowDialog(parent, title, false, false, false, true, false, false), m_wizard(wizard)
{
}

// Builds a second configuration panel for the site and takes its size from m_holder. That is the
// Import tab's panel or, if there is none, an empty window owned by this dialog. Call it before
// ShowModal; until m_site is set the destructor does nothing.
void WindowDialogSetupWizP2AdvCfg::insertPanel(SiteInterface* site)
{
    m_site = site;
    m_holder = sitePanel(site);
    if (!m_holder)
        m_holder = new wxScrolledWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL, "panel");
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    wxFlatNotebook* book = new wxFlatNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                              wxFNB_VC8 | wxFNB_NO_X_BUTTON | wxFNB_NO_NAV_BUTTONS | wxFNB_NODRAG,
                                              "Flat Notebook");
    m_sitePanel = site->getConfiguration(book);
    // A site without a configuration panel gets an empty page, so m_sitePanel is valid from here
    // on.
    if (!m_sitePanel)
        m_sitePanel = new wxPanel(book);
    m_sitePanel->SetSize(m_holder->GetSize());
    sizer->SetMinSize(m_holder->GetSize());
    book->AddPage(m_sitePanel, site->getSiteDisplayName(), true);
    sizer->Add(book, 1, wxEXPAND, 0);
    SetSizer(sizer);
    sizer->SetSizeHints(this);
    Centre(wxBOTH);
}

WindowDialogSetupWizP2AdvCfg::~WindowDialogSetupWizP2AdvCfg()
{
    if (!m_site)
        return;
    // Tells the two kinds of holder apart by looking the panel up again: the Import tab's panel
    // receives the values and stays, while the window made in insertPanel is destroyed.
    if (m_holder == sitePanel(m_site)) {
        // Bring the Import tab's panel into line with what the user changed
        // here: controls are matched by kind and position.
        const wxWindowList& mine = m_sitePanel->GetChildren();
        const wxWindowList& theirs = m_holder->GetChildren();
        size_t i = 0;
        // Both panels must create their direct children in the same order, since nothing but
        // position pairs them. The loop ends with the shorter list, a pair of different kinds is
        // passed over, and controls nested deeper are not visited.
        for (auto a = mine.begin(), b = theirs.begin(); a != mine.end() && b != theirs.end(); ++a, ++b, ++i) {
            wxWindow* from = *a;
            wxWindow* to = *b;
            const wxString kind = classOf(from);
            if (kind != classOf(to))
                continue;
            // Values are copied without notifying anyone: ChangeValue raises no text event, and
            // SetValue on a checkbox raises none either. The combo box is copied by index, so both
            // boxes need the same entries in the same order.
            if (kind == "CtrlDirList")
                static_cast<CtrlDirList*>(to)->setDirectories(static_cast<CtrlDirList*>(from)->getDirectories());
            else if (kind == "wxTextCtrl")
                static_cast<wxTextCtrl*>(to)->ChangeValue(static_cast<wxTextCtrl*>(from)->GetValue());
            else if (kind == "wxCheckBox")
                static_cast<wxCheckBox*>(to)->SetValue(static_cast<wxCheckBox*>(from)->GetValue());
            else if (kind == "wxComboBox")
                static_cast<wxComboBox*>(to)->SetSelection(static_cast<wxComboBox*>(from)->GetSelection());
        }
    } else if (m_holder) {
        m_holder->Destroy();
    }
    // The folders may have changed, so both this step and the import page are marked. The folder
    // page is rebuilt later through the event loop, not from inside this destructor.
    m_wizard->m_pageImport->m_rebuild = true;
    m_wizard->m_pageFolders->rebuildLater();
}
