// The four pages of the setup wizard (WindowDialogSetupWiz). Each page is
// entered through SetFocus whenever the wizard's notebook selects it, and
// receives the wizard's Next (button, id 6000) and Back (hyperlink, id
// 6001). The pages own no folder settings: step 2 drives the site panels of
// the main window's Import tab and step 3 the manual import.
#pragma once

#include "Foundation/Array.h"
#include "Foundation/Signal.h"
#include "Gui/Shell/WindowBase.h"
#include "Gui/Import/WindowImport.h"
#include "Import/RemainingTime.h"

#include <wx/bitmap.h>
#include <wx/panel.h>
#include <wx/timer.h>

class CtrlDirList;
class ReportCtrl;
class SiteInterface;
class WindowDialogSetupWiz;
class wxBoxSizer;
class wxButton;
class wxCheckBox;
class wxGauge;
class wxHtmlLinkEvent;
class wxHtmlWindow;
class wxHyperlinkCtrl;
class wxHyperlinkEvent;
class wxListBox;
class wxScrolledWindow;
class wxStaticBitmap;
class wxStaticBoxSizer;
class wxStaticText;
class wxTextCtrl;

// The heading every page shows: the page's text on the button-face colour
// in the page's font.
wxString wizardHeading(wxWindow* page, const wxString& fontSize);
// Sets a heading's page and makes the window at least as tall as the text
// laid out at its width, so that a heading that wraps is not cut off; the
// caller lays the page out again.
void setWizardHeading(wxHtmlWindow* html, const wxString& page);
// The main window's Import tab, whose site panels hold the folders; null
// without a main window.
WindowImport* wizardImportTab();

// ---------------------------------------------------------------------------
// Step 1: the sites to set up.
// ---------------------------------------------------------------------------

// One site row of step 1: check box (id 6002, the site as client data),
// icon and display name.
class WizSiteControls
{
public:
    WizSiteControls(wxPanel* parent, SiteInterface* site);
    ~WizSiteControls();

    SiteInterface* m_site;
    wxBoxSizer* m_sizer;
    wxCheckBox* m_chkSite;
    wxBitmap* m_bitmap;
    wxStaticBitmap* m_bmpSite;
    wxStaticText* m_lblSite;
};

class WindowDialogSetupWizP1 : public wxPanel
{
public:
    enum
    {
        ID_SITE = 6002
    };

    WindowDialogSetupWizP1(WindowDialogSetupWiz* wizard, wxWindow* parent, int id);
    ~WindowDialogSetupWizP1() override;

    void SetFocus() override;
    void SetCheckBoxes();
    void chkSite(wxCommandEvent& event);
    void btnNext(wxCommandEvent& event);

    // One row per site that can import automatically, in registration order.
    Array<WizSiteControls*> m_siteControls;
    wxPanel* m_panelInner = nullptr;
    wxHtmlWindow* m_html = nullptr;
    WindowDialogSetupWiz* m_wizard;
};

// ---------------------------------------------------------------------------
// Step 2: the hand-history folders of the chosen sites.
// ---------------------------------------------------------------------------

// Slots of step 2's site blocks; each slot has its own control ids.
const int WIZ_SITE_MAX = 30;

// The block of one chosen site on step 2: status icon, caption and help
// icon; the folder list (or the "not found" row); the set-up instructions;
// Add, Remove and "Advanced Configuration".
class WizSiteControlsP2 : public wxObject
{
public:
    WizSiteControlsP2(WindowDialogSetupWiz* wizard, wxScrolledWindow* area, SiteInterface* site, int slot);
    ~WizSiteControlsP2() override;

    SiteInterface* m_site;
    bool m_found = false;
    bool m_built = false;
    wxBoxSizer* m_headerRow = nullptr;
    wxStaticBoxSizer* m_box = nullptr;
    wxBitmap m_statusBitmap;
    wxStaticBitmap* m_statusIcon = nullptr;
    wxBitmap m_helpBitmap;
    wxStaticBitmap* m_helpIcon = nullptr;
    wxBoxSizer* m_buttonRow = nullptr;
    wxListBox* m_folderList = nullptr;
    wxButton* m_addButton = nullptr;
    wxButton* m_removeButton = nullptr;
    wxHyperlinkCtrl* m_advancedLink = nullptr;
    wxStaticText* m_caption = nullptr;
    wxBoxSizer* m_notFoundRow = nullptr;
    wxStaticText* m_notFoundText = nullptr;
    wxHyperlinkCtrl* m_instructionsLink = nullptr;
    wxStaticText* m_forInstructionsText = nullptr;
    wxBoxSizer* m_instructionsRow = nullptr;
    wxHtmlWindow* m_instructions = nullptr;
};

class WindowDialogSetupWizP2 : public wxPanel
{
public:
    enum
    {
        ID_INSTRUCTIONS = 6002,
        ID_ADD = 6032,
        ID_REMOVE = 6062,
        ID_ADVANCED = 6092
    };

    WindowDialogSetupWizP2(WindowDialogSetupWiz* wizard, wxWindow* parent, int id);
    ~WindowDialogSetupWizP2() override;

    void SetFocus() override;
    void btnNext(wxCommandEvent& event);
    void hlStepBack(wxHyperlinkEvent& event);
    void hlInstructions(wxHyperlinkEvent& event);
    void onMouseClick(wxMouseEvent& event);
    void onLinkClicked(wxHtmlLinkEvent& event);
    void btnAddDir(wxCommandEvent& event);
    void btnRemDir(wxCommandEvent& event);
    void hlAdvancedConfig(wxHyperlinkEvent& event);
    void onSize(wxSizeEvent& event);

    // Removes the site's folder number index (-1: the selected one) through
    // the site panel's own Remove; a single-folder panel's field is emptied
    // and the empty folder stored.
    void simulateRemoveButton(SiteInterface* site, wxPanel* panel, int index);
    // Nothing to hide: tool tips are the toolkit's own.
    static void HideToolTips() {}

    // Rebuilds the page once the current event has been handled: the
    // rebuild destroys the control whose event is still running.
    void rebuildLater();

    bool m_rebuild = true;
    wxBoxSizer* m_siteSizer = nullptr;
    wxScrolledWindow* m_scrollArea = nullptr;
    wxHtmlWindow* m_header = nullptr;
    WindowDialogSetupWiz* m_wizard;
    Array<WizSiteControlsP2*> m_siteControls;

private:
    void rebuild();
    bool m_rebuildQueued = false;
};

// The "Advanced Configuration" dialog of step 2: a second instance of a
// site's settings panel; closing it brings the Import tab's panel into line
// and rebuilds step 2.
class WindowDialogSetupWizP2AdvCfg : public WindowDialog
{
public:
    WindowDialogSetupWizP2AdvCfg(WindowDialogSetupWiz* wizard, wxWindow* parent, const wxString& title);
    ~WindowDialogSetupWizP2AdvCfg() override;

    void insertPanel(SiteInterface* site);

    SiteInterface* m_site = nullptr;
    wxWindow* m_sitePanel = nullptr;
    wxWindow* m_holder = nullptr;
    WindowDialogSetupWiz* m_wizard;
};

// ---------------------------------------------------------------------------
// Step 3: the first import.
// ---------------------------------------------------------------------------

class WindowDialogSetupWizP3 : public wxPanel
{
public:
    enum
    {
        ID_NEXT_FOLDER = 6002,
        ID_SKIP = 6003,
        ID_TIMER = 6006
    };

    WindowDialogSetupWizP3(WindowDialogSetupWiz* wizard, wxWindow* parent, int id);
    ~WindowDialogSetupWizP3() override;

    void SetFocus() override;
    void btnImp(wxCommandEvent& event);
    void hlStepBack(wxHyperlinkEvent& event);
    void btnNextImport(wxCommandEvent& event);
    void tmrImport(wxTimerEvent& event);
    void lstItemChanged(int row);

    void preImport();
    void postImport();
    // The smoothed remaining time of the run in ms, -1 while unknown.
    int getTimeRemaining();
    void addMessage(WindowImport::message_type_e kind, wxString text);

    // "h:mm:ss" of a duration in ms (hours not wrapped at 24).
    static wxString formatElapsed(int64_t ms);
    // The gauge's value for done of total files.
    static int percentDone(int done, int total);
    // The files of the detected lists that an entry of the run takes: the
    // entry alone when it is a file, else those inside the entry's folder.
    static Array<wxString> filesForEntry(const wxString& entry, const Array<Array<wxString>>& lists, bool isFile);

    // Tests: the clock of the remaining-time estimate (null: wxGetTime).
    static void setClockForTests(int64_t (*clock)());

    bool m_rebuild = true;
    wxStaticBoxSizer* m_boxFilesFound = nullptr;
    wxHtmlWindow* m_html = nullptr;
    wxGauge* m_gauge = nullptr;
    wxPanel* m_panelGrid = nullptr;
    ReportCtrl* m_gridSites = nullptr;
    wxTimer m_timer;
    wxStaticText* m_txtHandsImported = nullptr;
    wxStaticText* m_txtFilesImported = nullptr;
    wxStaticText* m_lblHandsImported = nullptr;
    wxStaticText* m_lblFilesImported = nullptr;
    wxStaticText* m_txtTimeRemaining = nullptr;
    wxStaticText* m_txtTimeElapsed = nullptr;
    wxTextCtrl* m_txtStatus = nullptr;
    wxStaticText* m_lblTotalFiles = nullptr;
    wxCheckBox* m_chkSkip = nullptr;
    int m_statusLines = 0;
    WindowDialogSetupWiz* m_wizard;
    int m_folderIndex = 0;
    Array<wxString> m_folders;
    Array<int> m_fileCounts;
    Array<Array<wxString>> m_fileNames;
    int m_totalFiles = 0;
    int m_filesDone = 0;
    int m_handsDone = 0;
    int m_errorCount = 0;
    int m_warningCount = 0;
    int64_t m_startTime = 0;
    // Estimated over the files of the whole run, with the import window's rule.
    RemainingTime m_remaining;
    // The current entry started an import run (its figures are still to be
    // added to the files and hands done).
    bool m_runStarted = false;

private:
    void tick();
    void endOfRun();
    // Writes a line to the step's log (and the program's) for each of a
    // site's configured folders that is gone or cannot be listed, so that a
    // folder the run has to leave out is not left out unseen.
    void reportUnusableEntries(const wxString& site, const Array<wxString>& entries);
    // Files already given to an import in this run (each is imported once).
    Array<wxString> m_taken;
    Slot m_rowSlot;
};

// ---------------------------------------------------------------------------
// Step 4: the finish.
// ---------------------------------------------------------------------------

class WindowDialogSetupWizP4 : public wxPanel
{
public:
    WindowDialogSetupWizP4(WindowDialogSetupWiz* wizard, wxWindow* parent, int id);

    void SetFocus() override;
    void btnBegin(wxCommandEvent& event);
    void hlToStepOne(wxHyperlinkEvent& event);

    wxPanel* m_panelInner = nullptr;
    wxHtmlWindow* m_html = nullptr;
    WindowDialogSetupWiz* m_wizard;
    // The page last shown (for tests).
    wxString m_page;
};
