// The "Auto Import" page of the Import tab.
#include "Gui/Import/WindowImport.h"

#include "Database/ConnectionManager.h"
#include "Database/DatabaseOptions.h"
#include "Foundation/Log.h"
#include "Foundation/MessageBox.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/Options.h"
#include "Gui/Shell/Bell.h"
#include "Gui/Controls/FlatNotebook.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Import/DirectoryValidate.h"
#include "Gui/Shell/FileChooser.h"
#include "Gui/Import/ImportWindowServices.h"
#include "Gui/Shell/WindowMain.h"
#include "Hud/Layouts/HudOptions.h"
#include "Import/ImportAuto.h"
#include "Import/ImportOptions.h"
#include "Sites/SiteInterface.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <exception>

namespace {

// The texts of the Begin and Hud buttons double as their state: btnAutoBegin and btnAutoHud
// compare the button's current label with kBeginLabel and kStartHud to tell a start from a stop. A
// changed wording therefore has to stay the same string in both places, including the initial
// value of m_pendingBeginLabel in the header, which the button timer copies onto the button.
const char* const kBeginLabel = "Begin Auto &Import";
const char* const kStopLabel = "Stop Auto &Import";
const char* const kStartHud = "Start H&ud";
const char* const kStopHud = "Stop H&ud";
// The first entry of both database choices. It is stored in the options as an empty name, so a
// choice left here follows whichever database is active.
const char* const kCurrentDatabase = "[Current Active Database]";

// Gives null when no window below parent has the id or when it is not a check box. Handlers that
// use the result directly rely on buildAutoPage having created the box.
wxCheckBox* box(wxWindow* parent, int id)
{
    return wxDynamicCast(parent->FindWindow(id), wxCheckBox);
}

// An id that is not found is skipped quietly, so callers need not check whether the control
// exists.
void enable(wxWindow* parent, int id, bool on)
{
    if (wxWindow* control = parent->FindWindow(id))
        control->Enable(on);
}

// The closing brace of the colour tag stands directly before the state word, and setStatusCell
// depends on that: "}Running" matches a running site, but not "}Not Running". Text put between the
// tag and the state word would make those replacements miss.
wxString siteStatus(bool running, bool hidden)
{
    return wxString("{CLR:999999}") + (running ? "Running" : "Not Running") + (hidden ? " (Hidden)" : "");
}

// The cell holds only markup for a picture, which is why callers pass "true" or "false" along with
// it as the plain value.
wxString autoImage(bool on)
{
    return on ? "{IMG:Icons/check_nb_on.png}" : "{IMG:Icons/check_nb_off.png}";
}

} // namespace

// ---------------------------------------------------------------------------
// Building the page
// ---------------------------------------------------------------------------

wxWindow* WindowImport::buildAutoPage(wxWindow* parent)
{
    // Control ids matter as much as member pointers here: most controls on this page are not kept
    // in members, and the handlers find them again by id through FindWindow. Each id therefore has
    // to be used once within the tab.
    wxPanel* page = new wxPanel(parent);

    // Left column: the sites and their buttons, then the counters.
    wxStaticBoxSizer* sitesBox = new wxStaticBoxSizer(wxHORIZONTAL, page, wxEmptyString);
    // Controls inside a static box sizer are created as children of its box and not of the page,
    // which is the parentage wxWidgets expects for them.
    wxWindow* sb = sitesBox->GetStaticBox();
    m_sites = new ReportCtrl(sb, "Auto Import Sites", wxID_ANY);
    m_sites->allowRowHighlight(true);
    m_sites->SetMinSize(wxSize(290, 180));
    m_sites->addColumn(" ", "Site Logo", 22, SORT_TYPE_TEXT, ALIGN_LEFT, ALIGN_CENTER);
    m_sites->addColumn("Site", "Poker Site", 120, SORT_TYPE_TEXT, ALIGN_LEFT, ALIGN_CENTER);
    m_sites->addColumn("Auto", "Automatically Start With Auto-Import", 30, SORT_TYPE_TEXT, ALIGN_LEFT, ALIGN_CENTER);
    m_sites->addColumn("Status", "Status of the Import", 95, SORT_TYPE_TEXT, ALIGN_LEFT, ALIGN_CENTER);
    // The list reports double clicks through its own signal and not through a wx event, so this is
    // connected here and not among the Bind calls below.
    m_doubleClickSlot = m_sites->sigRowDoubleClick.connect(this, &WindowImport::onSiteDoubleClick);

    wxBoxSizer* buttons = new wxBoxSizer(wxVERTICAL);
    m_btnBegin = new wxButton(sb, ID_AUTO_BEGIN, kBeginLabel);
    wxButton* startSite = new wxButton(sb, ID_AUTO_START_SITE, "&Start Site Import");
    wxButton* stopSite = new wxButton(sb, ID_AUTO_STOP_SITE, "St&op Site Import");
    m_btnHud = new wxButton(sb, ID_AUTO_HUD, kStartHud);
    // The site buttons need a running auto import. btnAutoBegin and lstSiteChange enable the one
    // that fits the active site once a run is under way.
    startSite->Disable();
    stopSite->Disable();
    // The Hud can be started only during a run: btnAutoBegin enables this button when a run starts
    // and disables it when the run is stopped.
    m_btnHud->Disable();
    buttons->Add(m_btnBegin, 0, wxEXPAND | wxALL, 3);
    buttons->Add(startSite, 0, wxEXPAND | wxALL, 3);
    buttons->Add(stopSite, 0, wxEXPAND | wxALL, 3);
    buttons->AddStretchSpacer(1);
    buttons->Add(m_btnHud, 0, wxEXPAND | wxALL, 3);
    // btnAutoBegin reads this box at the moment a run starts, so ticking it during a run does not
    // start the Hud for that run.
    buttons->Add(checkBox(sb, ID_AUTO_HUD_AUTOMATIC, "Start Automaticall&y", ImportOptions::startHudAutomatically()), 0,
                 wxALL, 3);
    buttons->AddStretchSpacer(1);
    buttons->Add(checkBox(sb, ID_AUTO_SHOW_HIDDEN, "Show Hidde&n Sites", false), 0, wxALL, 3);
    sitesBox->Add(m_sites, 1, wxEXPAND | wxALL, 3);
    sitesBox->Add(buttons, 0, wxEXPAND);

    wxStaticBoxSizer* counters = new wxStaticBoxSizer(wxHORIZONTAL, page, "Import Statistics");
    const char* labels[] = {"Hands:", "Errors:", "Duplicates:"};
    for (int i = 0; i < 3; ++i) {
        wxWindow* cb = counters->GetStaticBox();
        counters->Add(new wxStaticText(cb, wxID_ANY, labels[i]), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
        wxTextCtrl* field = new wxTextCtrl(cb, wxID_ANY, "0", wxDefaultPosition, wxDefaultSize,
                                           wxTE_READONLY | wxTE_CENTRE);
        // The default width of a text field is far more than a counter needs, so the minimum is a
        // third of it plus 20 pixels: a best width of 110 gives 110 / 3 + 20 = 56. The -1 leaves
        // the height at its default, and the sizer proportion of 1 lets the three fields share any
        // spare width.
        field->SetMinSize(wxSize(field->GetBestSize().x / 3 + 20, -1));
        // Slots 6 to 8 hold hands, errors and duplicates in this order, and tmrImportAuto writes
        // its values by the same index. Slots 0 to 5 belong to the manual page.
        m_stats[6 + i] = field;
        counters->Add(field, 1, wxALL, 3);
    }

    wxBoxSizer* left = new wxBoxSizer(wxVERTICAL);
    left->Add(new wxStaticText(page, wxID_ANY, "Use Auto Import for importing hands while you play."), 0, wxALL, 6);
    left->Add(sitesBox, 1, wxEXPAND | wxALL, 3);
    left->Add(counters, 0, wxEXPAND | wxALL, 3);

    // Right column: preferences and the selected site's settings.
    m_autoBook = new wxNotebook(page, wxID_ANY);
    wxPanel* prefs = new wxPanel(m_autoBook);
    wxBoxSizer* prefsSizer = new wxBoxSizer(wxVERTICAL);

    wxStaticBoxSizer* databases = new wxStaticBoxSizer(wxVERTICAL, prefs, "Databases");
    wxWindow* db = databases->GetStaticBox();
    wxFlexGridSizer* dbGrid = new wxFlexGridSizer(2, 3, 3);
    dbGrid->AddGrowableCol(1);
    wxChoice* played = new wxChoice(db, ID_AUTO_PLAYED_DATABASE);
    played->SetToolTip("This is the database that played hands import into");
    wxChoice* observed = new wxChoice(db, ID_AUTO_OBSERVED_DATABASE);
    observed->SetToolTip("This is the database that observed hands import into");
    // Both choices start disabled to agree with the Lock box, which is created ticked below.
    // chkAutoPrefLock keeps the two in step afterwards.
    played->Disable();
    observed->Disable();
    dbGrid->Add(new wxStaticText(db, wxID_ANY, "Import Played Hands:"), 0, wxALIGN_CENTER_VERTICAL);
    dbGrid->Add(played, 1, wxEXPAND);
    dbGrid->Add(new wxStaticText(db, wxID_ANY, "Import Observed Hands:"), 0, wxALIGN_CENTER_VERTICAL);
    dbGrid->Add(observed, 1, wxEXPAND);
    databases->Add(dbGrid, 0, wxEXPAND | wxALL, 3);
    databases->Add(checkBox(db, ID_AUTO_LOCK, "&Lock", true), 0, wxALL, 3);

    wxStaticBoxSizer* processed = new wxStaticBoxSizer(wxVERTICAL, prefs, "Processed Files");
    wxWindow* pb = processed->GetStaticBox();
    const bool moving = ImportOptions::moveProcessedFiles();
    processed->Add(checkBox(pb, ID_AUTO_MOVE_PROCESSED, "&Move Processed Files To:", moving), 0, wxALL, 3);
    wxBoxSizer* folderRow = new wxBoxSizer(wxHORIZONTAL);
    // The field is read-only for typing, so a new folder arrives through SetValue in
    // btnAutoPrefBrowse. That call still sends a text event, which is what leads to the check and
    // the saving in txtAutoMovePF.
    wxTextCtrl* folder = new wxTextCtrl(pb, ID_AUTO_PROCESSED_FOLDER, ImportOptions::moveProcessedFilesDirectory(),
                                        wxDefaultPosition, wxDefaultSize, wxTE_READONLY, wxDefaultValidator,
                                        "PROCESSED HAND FOLDER");
    folder->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    wxButton* browse = new wxButton(pb, ID_AUTO_BROWSE, "&...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    folder->Enable(moving);
    browse->Enable(moving);
    folderRow->Add(folder, 1, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    folderRow->Add(browse, 0, wxALL, 3);
    processed->Add(folderRow, 0, wxEXPAND);

    wxStaticBoxSizer* observedBox = new wxStaticBoxSizer(wxVERTICAL, prefs, "Observed Hands");
    wxWindow* ob = observedBox->GetStaticBox();
    const bool observe = ImportOptions::importObservedHands();
    observedBox->Add(checkBox(ob, ID_AUTO_OBSERVED, "Import &Observed Hands", observe), 0, wxALL, 3);
    wxCheckBox* text = checkBox(ob, ID_AUTO_OBSERVED_TEXT, "Store Hand History Te&xt",
                                ImportOptions::importObservedHandsText());
    // Storing the text of observed hands makes sense only when those hands are imported, so this
    // box follows the one above it. chkAutoPrefNoObs and postImportAuto apply the same rule.
    text->Enable(observe);
    observedBox->Add(text, 0, wxALL, 3);
    // The two-box groups take one row each: the Import tab fits the main
    // window's smallest height.
    observedBox->SetOrientation(wxHORIZONTAL);

    wxStaticBoxSizer* optionsBox = new wxStaticBoxSizer(wxVERTICAL, prefs, "Import Options");
    wxCheckBox* treatAs = checkBox(optionsBox->GetStaticBox(), ID_AUTO_TREAT_AS, "Adjust &Qualifying Tables Limits",
                                   ImportOptions::autoTreatAs());
    treatAs->SetToolTip("Automatically treat as shorthanded table (e.g. '6 max', '2 max'");
    optionsBox->Add(treatAs, 0, wxALL, 3);

    wxStaticBoxSizer* detectBox = new wxStaticBoxSizer(wxVERTICAL, prefs, "Tournament Detection");
    wxCheckBox* detect = checkBox(detectBox->GetStaticBox(), ID_AUTO_TOURNEY_DETECT, "Auto Detect",
                                  ImportOptions::autoTourneyDetect());
    detect->SetToolTip("Automatically detect additional tournament information after import.");
    wxCheckBox* overwrite = checkBox(detectBox->GetStaticBox(), ID_AUTO_OVERWRITE_SUMMARY, "Overwrite",
                                     ImportOptions::overwriteTournamentSummaryAutoImp());
    overwrite->SetToolTip("Overwrite table type data which might have been set from a summary import.");
    detectBox->Add(detect, 0, wxALL, 3);
    detectBox->Add(overwrite, 0, wxALL, 3);
    detectBox->SetOrientation(wxHORIZONTAL);

    for (wxSizer* part : {static_cast<wxSizer*>(databases), static_cast<wxSizer*>(processed),
                          static_cast<wxSizer*>(observedBox), static_cast<wxSizer*>(optionsBox),
                          static_cast<wxSizer*>(detectBox)})
        prefsSizer->Add(part, 0, wxEXPAND | wxALL, 3);
    prefs->SetSizer(prefsSizer);

    // Holds the general options of the selected site and, below them, that site's own panel. The
    // site panels are added later by lstSiteChange, and their height can differ from site to site,
    // hence a scrolled window.
    m_siteConfig = new wxScrolledWindow(m_autoBook);
    m_siteConfig->SetScrollRate(10, 10);
    m_siteConfigSizer = new wxBoxSizer(wxVERTICAL);
    m_siteOptionsBox = new wxStaticBoxSizer(wxVERTICAL, m_siteConfig, "Auto-Import Options");
    wxWindow* ab = m_siteOptionsBox->GetStaticBox();
    m_siteOptionsBox->Add(checkBox(ab, ID_AUTO_SITE_AUTOMATIC, "A&utomatically Start With Auto-Import", false), 0,
                          wxALL, 3);
    m_siteOptionsBox->Add(checkBox(ab, ID_AUTO_SITE_HIDE, "&Hide This Site From List", false), 0, wxALL, 3);
    m_siteConfigSizer->Add(m_siteOptionsBox, 0, wxEXPAND | wxALL, 3);
    m_siteConfig->SetSizer(m_siteConfigSizer);

    // The order of the pages is relied on elsewhere: SetSelection(0) brings up the preferences and
    // SetPageText(1, ...) puts the site's name on the configuration tab.
    m_autoBook->AddPage(prefs, "Preferences", true);
    m_autoBook->AddPage(m_siteConfig, "Site Configuration", false);
    // Both pages get the larger width and the larger height of the two, so the notebook does not
    // depend on which page is in front: 240 x 420 and 300 x 90 give 300 x 420. No site panel has
    // been added at this point, so the panels do not count towards this size; the scrolled window
    // takes up what does not fit.
    wxSize least = prefsSizer->GetMinSize();
    least.IncTo(m_siteConfigSizer->GetMinSize());
    prefs->SetMinSize(least);
    m_siteConfig->SetMinSize(least);

    wxBoxSizer* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(left, 1, wxEXPAND);
    sizer->Add(m_autoBook, 0, wxEXPAND | wxALL, 3);
    page->SetSizer(sizer);
    m_btnBegin->SetFocus();

    // Command events travel up from a control to its parents, so binding on the page catches them
    // from controls nested in the static boxes and notebook pages. The list has no fixed id, so
    // this binding has no id filter, and the handler reads the active row from m_sites instead of
    // from the event.
    page->Bind(wxEVT_LIST_ITEM_SELECTED, &WindowImport::lstSiteChange, this);
    page->Bind(wxEVT_BUTTON, &WindowImport::btnAutoBegin, this, ID_AUTO_BEGIN);
    page->Bind(wxEVT_BUTTON, &WindowImport::btnAutoStartSite, this, ID_AUTO_START_SITE);
    page->Bind(wxEVT_BUTTON, &WindowImport::btnAutoStopSite, this, ID_AUTO_STOP_SITE);
    page->Bind(wxEVT_BUTTON, &WindowImport::btnAutoHud, this, ID_AUTO_HUD);
    page->Bind(wxEVT_BUTTON, &WindowImport::btnAutoPrefBrowse, this, ID_AUTO_BROWSE);
    page->Bind(wxEVT_CHECKBOX, &WindowImport::chkAutoShowHidden, this, ID_AUTO_SHOW_HIDDEN);
    page->Bind(wxEVT_CHECKBOX, &WindowImport::chkAutoPrefLock, this, ID_AUTO_LOCK);
    page->Bind(wxEVT_CHECKBOX, &WindowImport::chkAutoPrefMovePF, this, ID_AUTO_MOVE_PROCESSED);
    page->Bind(wxEVT_CHECKBOX, &WindowImport::chkAutoPrefNoObs, this, ID_AUTO_OBSERVED);
    page->Bind(wxEVT_CHECKBOX, &WindowImport::chkAutoPrefNoObsText, this, ID_AUTO_OBSERVED_TEXT);
    // Bound after the field got its initial text, so building the page does not run the folder
    // check.
    page->Bind(wxEVT_TEXT, &WindowImport::txtAutoMovePF, this, ID_AUTO_PROCESSED_FOLDER);
    page->Bind(wxEVT_CHECKBOX, &WindowImport::chkAutoSiteAuto, this, ID_AUTO_SITE_AUTOMATIC);
    page->Bind(wxEVT_CHECKBOX, &WindowImport::chkAutoSiteHide, this, ID_AUTO_SITE_HIDE);
    page->Bind(wxEVT_CHOICE, &WindowImport::cmbDfltAct, this, ID_AUTO_PLAYED_DATABASE);
    page->Bind(wxEVT_CHOICE, &WindowImport::cmbDfltObs, this, ID_AUTO_OBSERVED_DATABASE);
    page->Bind(wxEVT_CHECKBOX, &WindowImport::chkAutoDefaultTreatAs, this, ID_AUTO_TREAT_AS);
    page->Bind(wxEVT_CHECKBOX, &WindowImport::chkAutoDefaultTourneyDetect, this, ID_AUTO_TOURNEY_DETECT);
    page->Bind(wxEVT_CHECKBOX, &WindowImport::chkAutoImpOverwriteSummary, this, ID_AUTO_OVERWRITE_SUMMARY);

    // Needs the two choices to exist already, because it looks them up by id. The site list is not
    // filled here; that is left to lstAutoLoad.
    loadAutoCmb();
    return page;
}

// ---------------------------------------------------------------------------
// The site grid and the site panels
// ---------------------------------------------------------------------------

wxPanel* WindowImport::getPanelBySiteName(SiteInterface* site)
{
    // Null has three meanings for the caller: no site was given, the site has not been selected
    // yet and so has no entry, or it has an entry but no settings panel.
    if (!site)
        return nullptr;
    const wxString name = site->getSiteDisplayName();
    for (int i = 0; i < m_sitePanels.getSize(); ++i)
        if (m_sitePanels.access(i).name == name)
            return m_sitePanels.access(i).panel;
    return nullptr;
}

// Does not look for an existing entry, so the caller has to. lstSiteChange adds a name only after
// failing to find it, which keeps one entry for each site. An entry with a null panel is still
// useful: it records that the site was asked once and has nothing to show.
void WindowImport::addSitePanel(const wxString& name, wxPanel* panel)
{
    site_cfg entry;
    entry.name = name;
    entry.panel = panel;
    m_sitePanels.append(entry);
}

// Gives an empty name when the list does not exist or has no active row, and the callers treat
// that as "no site". Rows are addressed in two ways in this code: getDataIndex and setDataIndex
// take the displayed position, while addRow and setData take the row id, which is the site's index
// in the registry.
wxString WindowImport::activeSiteName()
{
    if (!m_sites)
        return wxString();
    const int row = m_sites->getActiveRow();
    return row < 0 ? wxString() : m_sites->getDataIndex(row, 1);
}

// Rebuilds the whole list from the registry, the options and the importer, then puts the selection
// back. It runs again whenever a site is hidden or shown and after a run is stopped, so it
// remembers the active site by name and by position before clearing the list.
void WindowImport::lstAutoLoad()
{
    if (!m_sites)
        return;
    const wxString remembered = activeSiteName();
    const int previous = m_sites->getActiveRow();
    wxCheckBox* showHidden = box(this, ID_AUTO_SHOW_HIDDEN);
    const bool showingHidden = showHidden && showHidden->GetValue();

    // Keeps the cleared and half-filled list, and the passing selections further down, from being
    // drawn. Each Freeze needs its Thaw, so a return added between the two would leave the list
    // frozen.
    m_sites->Freeze();
    m_sites->clear();
    SiteInterfaceManager* registry = SiteInterfaceManager::inst();
    ImportAuto* importer = ImportAuto::inst();
    int leftOut = 0;
    int keepId = -1;
    // The registry index serves as the row id. Skipped sites leave gaps: if the site at index 1 is
    // hidden, the ids run 0, 2, 3. btnAutoBegin depends on this when it turns getRowID back into a
    // site.
    for (int i = 0; i < registry->getInterfaceCount(false); ++i) {
        SiteInterface* site = registry->getInterface(i);
        if (!site || !site->supportsAutoImport())
            continue;
        const int id = site->getSiteID();
        const bool hidden = ImportOptions::hidden(id);
        // Hidden sites are counted even though they get no row, since the test for creating panels
        // below compares against all sites that can auto import.
        if (hidden && !showingHidden) {
            ++leftOut;
            continue;
        }
        const wxString name = site->getSiteDisplayName();
        const bool automatic = ImportOptions::autoStart(id);
        m_sites->addRow(i);
        m_sites->setData(i, 0, wxString::Format("{IMG:Icons/site_%d.png}", id));
        m_sites->setData(i, 1, name);
        m_sites->setData(i, 2, autoImage(automatic), automatic ? "true" : "false");
        // The state is asked from the importer and not carried over from the old row, so reloading
        // the list during a run keeps showing which sites are running.
        m_sites->setData(i, 3, siteStatus(importer->isImporting(name), hidden));
        if (name == remembered)
            keepId = i;
    }

    const int rows = m_sites->getRowCount();
    // With no row there is no site to configure, so the tab returns to the preferences and drops
    // the name of the site shown before.
    if (rows == 0) {
        m_autoBook->SetSelection(0);
        m_siteConfig->Enable(false);
        m_autoBook->SetPageText(1, "Site Configuration");
    } else {
        int col = -1;
        bool ascending = true;
        m_sites->getSort(col, ascending);
        // A negative column means that no sort has been chosen yet, and the list starts out sorted
        // by site name. Otherwise the player's present sort is applied again, because the rows
        // were just added in registry order.
        if (col < 0)
            m_sites->sort(1, true, false);
        else
            m_sites->sort();
        // Picks the row to activate. The remembered site wins wherever sorting has put it, which
        // is why it is searched by row id after the sort. If it is gone, for example just hidden,
        // the old position is used, limited to the list: with row 4 of five hidden, previous is 4,
        // four rows remain, and min(4, 3) selects row 3, the new last one.
        int row = previous < 0 ? 0 : previous;
        if (keepId >= 0)
            for (int r = 0; r < rows; ++r)
                if (m_sites->getRowID(r) == keepId)
                    row = r;
        row = std::min(row, rows - 1);
        // The first load creates every listed site's panel, so that the
        // folder checks know every site's folders.
        if (!m_sitesLoaded && m_sitePanels.getSize() < rows + leftOut) {
            for (int r = 0; r < rows; ++r)
                m_sites->setActiveRow(r, false, false, true);
        }
        m_sites->setActiveRow(row, true, false, true);
    }
    // Set even when the list came out empty, so later reloads skip the pass over all rows and only
    // restore the selection.
    m_sitesLoaded = true;
    m_sites->Thaw();
}

// Brings the right side of the page and the site buttons in line with the active row. The site's
// panel is created on its first selection and reused after that. A list without an active row
// leaves everything as it is.
void WindowImport::lstSiteChange(wxListEvent&)
{
    const wxString name = activeSiteName();
    if (name.empty())
        return;
    SiteInterface* site = SiteInterfaceManager::inst()->getInterface(name, true);
    const int id = site ? site->getSiteID() : 0;

    int found = -1;
    for (int i = 0; i < m_sitePanels.getSize(); ++i)
        if (m_sitePanels.access(i).name == name)
            found = i;
    if (found < 0) {
        wxPanel* panel = nullptr;
        SiteInterfaceManager* registry = SiteInterfaceManager::inst();
        for (int i = 0; i < registry->getInterfaceCount(false); ++i) {
            SiteInterface* candidate = registry->getInterface(i);
            if (candidate && candidate->getSiteDisplayName() == name) {
                // The panel is created as a child of the scrolled window, which therefore destroys
                // it with the tab. A result that is null or not a wxPanel ends up as a null entry,
                // so the site is not asked for its settings again on the next selection.
                panel = wxDynamicCast(candidate->getConfiguration(m_siteConfig), wxPanel);
                break;
            }
        }
        if (panel) {
            m_siteConfigSizer->Add(panel, 1, wxEXPAND);
            // Starts hidden so that it does not appear beside the panel of the previous site; the
            // loop below shows the one that belongs to the active row.
            panel->Hide();
        }
        addSitePanel(name, panel);
        found = m_sitePanels.getSize() - 1;
    }

    // Null for a site without settings. The loop then hides every panel, since none of them equals
    // null, and only the general options box remains visible.
    m_shownPanel = m_sitePanels.access(found).panel;
    for (int i = 0; i < m_sitePanels.getSize(); ++i)
        if (wxPanel* panel = m_sitePanels.access(i).panel)
            panel->Show(panel == m_shownPanel);
    m_siteConfigSizer->Show(m_siteOptionsBox, true);
    m_siteConfig->Layout();
    // The panels differ in size, so the scrollable area has to be measured again after the layout;
    // otherwise the scroll bars would still fit the panel shown before.
    m_siteConfig->FitInside();
    m_siteConfig->Refresh();
    if (m_shownPanel)
        m_shownPanel->Layout();

    ImportAuto* importer = ImportAuto::inst();
    // A running site must not be reconfigured, so its page is disabled and the preferences are
    // brought to the front. For any other site the page is open, but Start Site is offered only
    // while auto import as a whole is running, as a single site can merely join a run.
    if (importer->isImporting(name)) {
        m_autoBook->SetSelection(0);
        m_siteConfig->Enable(false);
        enable(this, ID_AUTO_START_SITE, false);
        enable(this, ID_AUTO_STOP_SITE, true);
    } else {
        m_siteConfig->Enable(true);
        enable(this, ID_AUTO_START_SITE, importer->isImporting());
        enable(this, ID_AUTO_STOP_SITE, false);
    }

    // SetValue on a check box sends no event, so filling in the stored settings does not run the
    // handlers as if the player had clicked.
    box(this, ID_AUTO_SITE_AUTOMATIC)->SetValue(ImportOptions::autoStart(id));
    box(this, ID_AUTO_SITE_HIDE)->SetValue(ImportOptions::hidden(id));
    wxCommandEvent none;
    // Called by hand so that the hide box is enabled or disabled to suit the automatic box. The
    // box was just set from the stored value, so that option is not written again. A site stored
    // as both automatic and hidden is unhidden here, which reloads the list and comes back to this
    // method; the second time the hidden option is already false, so it ends there.
    chkAutoSiteAuto(none);
    m_autoBook->SetPageText(1, name + " Configuration");
}

// Keeps the rule that a site started automatically is not hidden. It runs for a click on the box,
// for a double click on a row and for each selected site, so it stores the option and redraws the
// cell only when the value differs from the stored one.
void WindowImport::chkAutoSiteAuto(wxCommandEvent&)
{
    const wxString name = activeSiteName();
    if (name.empty())
        return;
    SiteInterface* site = SiteInterfaceManager::inst()->getInterface(name, true);
    if (!site)
        return;
    const int id = site->getSiteID();
    wxCheckBox* automatic = box(this, ID_AUTO_SITE_AUTOMATIC);
    wxCheckBox* hide = box(this, ID_AUTO_SITE_HIDE);
    const bool on = automatic->GetValue();
    if (on != ImportOptions::autoStart(id)) {
        ImportOptions::autoStart(id, on);
        m_sites->setDataIndex(m_sites->getActiveRow(), 2, autoImage(on), on ? "true" : "false");
        m_sites->Refresh();
    }
    if (on) {
        // Clearing the box sends no event, so its handler is called directly to store the change.
        // If the site was hidden, that call also reloads the list. sigSiteHidden is emitted either
        // way, so receivers hear from it even on a mere selection of an automatic site.
        hide->SetValue(false);
        wxCommandEvent none;
        chkAutoSiteHide(none);
        hide->Disable();
    } else {
        hide->Enable();
    }
}

// The row number is not used: the toggle applies to the active row, whose setting the box already
// shows. As SetValue sends no event, the handler that stores the value has to be called here.
void WindowImport::onSiteDoubleClick(int)
{
    wxCheckBox* automatic = box(this, ID_AUTO_SITE_AUTOMATIC);
    automatic->SetValue(!automatic->GetValue());
    wxCommandEvent none;
    chkAutoSiteAuto(none);
}

void WindowImport::chkAutoSiteHide(wxCommandEvent&)
{
    SiteInterface* site = SiteInterfaceManager::inst()->getInterface(activeSiteName(), true);
    if (!site)
        return;
    // Taken before the reload below. Hiding the site can remove its row and make another one
    // active, and the signal at the end still has to carry the id of the site that was changed.
    const int id = site->getSiteID();
    const bool hide = box(this, ID_AUTO_SITE_HIDE)->GetValue();
    if (hide != ImportOptions::hidden(id)) {
        ImportOptions::hidden(id, hide);
        lstAutoLoad();
    }
    sigSiteHidden.emit(id);
}

void WindowImport::chkAutoShowHidden(wxCommandEvent&)
{
    lstAutoLoad();
}

// Swaps the state word and leaves the rest of the cell alone: "{CLR:999999}Not Running (Hidden)"
// with "}Not Running" replaced by "}Running" becomes "{CLR:999999}Running (Hidden)". A cell
// already in the wanted state does not contain the searched text and stays unchanged, so callers
// may repeat the call. The row is a displayed position.
void WindowImport::setStatusCell(int row, const wxString& from, const wxString& to)
{
    wxString status = m_sites->getDataIndex(row, 3);
    status.Replace(from, to);
    m_sites->setDataIndex(row, 3, status);
}

// ---------------------------------------------------------------------------
// Preferences
// ---------------------------------------------------------------------------

void WindowImport::loadAutoCmb()
{
    wxChoice* played = wxDynamicCast(FindWindow(ID_AUTO_PLAYED_DATABASE), wxChoice);
    wxChoice* observed = wxDynamicCast(FindWindow(ID_AUTO_OBSERVED_DATABASE), wxChoice);
    if (!played || !observed)
        return;
    // Filled from scratch on each call, so the list can be reloaded after the configured databases
    // change without leaving old names behind.
    played->Clear();
    observed->Clear();
    played->Append(kCurrentDatabase);
    observed->Append(kCurrentDatabase);
    for (int i = 0; i < DatabaseOptions::indexMax(); ++i) {
        played->Append(DatabaseOptions::name(i));
        observed->Append(DatabaseOptions::name(i));
    }
    // A stored name no longer configured shows as the current database.
    auto show = [](wxChoice* choice, const wxString& stored) {
        // Configured databases start at index 1, after the entry for the current one. With "A" and
        // "B" configured, a stored "B" selects 2 and an unknown name selects 0. SetSelection sends
        // no event, so showing the fallback does not overwrite the stored name; that happens once
        // the player picks an entry.
        int index = stored.empty() ? wxNOT_FOUND : choice->FindString(stored, true);
        choice->SetSelection(index == wxNOT_FOUND ? 0 : index);
    };
    show(played, ImportOptions::playedHandsDatabase());
    show(observed, ImportOptions::observedHandsDatabase());
}

void WindowImport::cmbDfltAct(wxCommandEvent&)
{
    wxChoice* choice = wxDynamicCast(FindWindow(ID_AUTO_PLAYED_DATABASE), wxChoice);
    const wxString name = choice->GetStringSelection();
    // Stores the name and not the position, so the choice survives databases being added or
    // removed. The entry for the current database becomes an empty name.
    ImportOptions::playedHandsDatabase(name == kCurrentDatabase ? wxString() : name);
}

void WindowImport::cmbDfltObs(wxCommandEvent&)
{
    wxChoice* choice = wxDynamicCast(FindWindow(ID_AUTO_OBSERVED_DATABASE), wxChoice);
    const wxString name = choice->GetStringSelection();
    ImportOptions::observedHandsDatabase(name == kCurrentDatabase ? wxString() : name);
}

// The lock guards against changing the target databases by accident. Its state is not stored here,
// and the page is built with it ticked.
void WindowImport::chkAutoPrefLock(wxCommandEvent&)
{
    const bool locked = box(this, ID_AUTO_LOCK)->GetValue();
    enable(this, ID_AUTO_PLAYED_DATABASE, !locked);
    enable(this, ID_AUTO_OBSERVED_DATABASE, !locked);
}

void WindowImport::chkAutoPrefMovePF(wxCommandEvent&)
{
    const bool moving = box(this, ID_AUTO_MOVE_PROCESSED)->GetValue();
    ImportOptions::moveProcessedFiles(moving);
    enable(this, ID_AUTO_PROCESSED_FOLDER, moving);
    enable(this, ID_AUTO_BROWSE, moving);
    wxTextCtrl* folder = wxDynamicCast(FindWindow(ID_AUTO_PROCESSED_FOLDER), wxTextCtrl);
    // The site list is passed along for the check of the folder. When the stored folder is missing
    // or unsuitable, the player is led straight to the folder chooser.
    if (moving && !DirectoryValidate::ProcessedDir(folder->GetValue(), m_sites, false)) {
        // Let the player choose a folder that may be used.
        wxCommandEvent click(wxEVT_BUTTON, ID_AUTO_BROWSE);
        click.SetEventObject(FindWindow(ID_AUTO_BROWSE));
        FindWindow(ID_AUTO_BROWSE)->GetEventHandler()->AddPendingEvent(click);
    }
}

void WindowImport::btnAutoPrefBrowse(wxCommandEvent&)
{
    wxTextCtrl* field = wxDynamicCast(FindWindow(ID_AUTO_PROCESSED_FOLDER), wxTextCtrl);
    wxString start = field->GetValue();
    if (start.empty())
        start = Options::getDirectory();
    wxString folder;
    if (FileChooser::inst()->chooseFolder(this, "Choose Directory", start, folder))
        field->SetValue(folder); // checked and stored by txtAutoMovePF
}

// The single place where a new folder is checked and saved. An accepted folder goes to the
// options; a refused one is replaced by the stored folder, so field and option agree again
// afterwards.
void WindowImport::txtAutoMovePF(wxCommandEvent&)
{
    wxTextCtrl* field = wxDynamicCast(FindWindow(ID_AUTO_PROCESSED_FOLDER), wxTextCtrl);
    const wxString text = field->GetValue();
    const wxString stored = ImportOptions::moveProcessedFilesDirectory();
    if (text == stored)
        return;
    if (DirectoryValidate::ProcessedDir(text, m_sites, false))
        ImportOptions::moveProcessedFilesDirectory(text);
    else
        field->ChangeValue(stored);
}

void WindowImport::chkAutoPrefNoObs(wxCommandEvent&)
{
    const bool observe = box(this, ID_AUTO_OBSERVED)->GetValue();
    ImportOptions::importObservedHands(observe);
    enable(this, ID_AUTO_OBSERVED_TEXT, observe);
}

void WindowImport::chkAutoPrefNoObsText(wxCommandEvent&)
{
    ImportOptions::importObservedHandsText(box(this, ID_AUTO_OBSERVED_TEXT)->GetValue());
}

void WindowImport::chkAutoDefaultTreatAs(wxCommandEvent&)
{
    ImportOptions::autoTreatAs(box(this, ID_AUTO_TREAT_AS)->GetValue());
}

void WindowImport::chkAutoDefaultTourneyDetect(wxCommandEvent&)
{
    ImportOptions::autoTourneyDetect(box(this, ID_AUTO_TOURNEY_DETECT)->GetValue());
}

void WindowImport::chkAutoImpOverwriteSummary(wxCommandEvent&)
{
    ImportOptions::overwriteTournamentSummaryAutoImp(box(this, ID_AUTO_OVERWRITE_SUMMARY)->GetValue());
}

// ---------------------------------------------------------------------------
// Running auto import
// ---------------------------------------------------------------------------

void WindowImport::preImportAuto()
{
    // Page 1 is the manual page, which is blocked for the length of an auto run. The auto page
    // itself has to stay usable, since it holds the Stop button.
    m_notebook->GetPage(1)->Enable(false);
    // Only noted here. The button shows "Starting Import ..." until tmrImportAutoButtons puts this
    // label on it.
    m_pendingBeginLabel = kStopLabel;
    for (int id : {ID_AUTO_PLAYED_DATABASE, ID_AUTO_OBSERVED_DATABASE, ID_AUTO_LOCK, ID_AUTO_OBSERVED,
                   ID_AUTO_OBSERVED_TEXT, ID_AUTO_TREAT_AS})
        enable(this, id, false);
}

// Undoes preImportAuto. Controls that depend on a check box are set from that box and not simply
// enabled, so the folder field stays grey when processed files are not moved.
void WindowImport::postImportAuto()
{
    m_notebook->GetPage(1)->Enable(true);
    m_pendingBeginLabel = kBeginLabel;
    enable(this, ID_AUTO_LOCK, true);
    const bool moving = box(this, ID_AUTO_MOVE_PROCESSED)->GetValue();
    enable(this, ID_AUTO_PROCESSED_FOLDER, moving);
    enable(this, ID_AUTO_BROWSE, moving);
    enable(this, ID_AUTO_OBSERVED, true);
    enable(this, ID_AUTO_OBSERVED_TEXT, box(this, ID_AUTO_OBSERVED)->GetValue());
    enable(this, ID_AUTO_TREAT_AS, true);
    enable(this, ID_AUTO_START_SITE, false);
    enable(this, ID_AUTO_STOP_SITE, false);
    m_siteConfig->Enable(true);
    // The importer may still be importing at this point, so the rebuilt rows can say "Running" and
    // the selection can set the buttons as for a run. btnAutoBegin corrects both after this call,
    // which is why its order of steps matters.
    lstAutoLoad();
    refreshCacheStatus();
}

// The active row's site runs now: its settings cannot change meanwhile.
void WindowImport::showStartedSite()
{
    m_autoBook->SetSelection(0);
    m_siteConfig->Enable(false);
    enable(this, ID_AUTO_START_SITE, false);
    enable(this, ID_AUTO_STOP_SITE, true);
}

// Starts or stops the whole run, depending on the button's label. Any text other than kBeginLabel
// counts as a run to be stopped, including the passing "Starting Import ...", so btnAutoStopSite
// can call this method to end a run that began only moments ago.
void WindowImport::btnAutoBegin(wxCommandEvent&)
{
    try {
        ImportAuto* importer = ImportAuto::inst();
        m_btnBegin->Disable();
        // Started before anything else so that every path below, including the early return and an
        // exception, gets its button back after five seconds. Until then the disabled button keeps
        // a quick second click from reversing the first.
        m_tmrAutoButtons.StartOnce(5000);
        if (m_btnBegin->GetLabel() == wxString(kBeginLabel)) {
            if (importer->isRunning()) {
                // The worker of the last run has not ended yet.
                vlxBell();
                return;
            }
            m_btnBegin->SetLabel("Starting Import ...");
            logMessage("WindowImport", "AutoImport: Pre");
            preImportAuto();
            const wxString remembered = activeSiteName();
            logMessage("WindowImport", "AutoImport: Start Importing");
            // Starts the run as such, without a site; the loop below then adds the sites by name.
            importer->startImporting();
            bool rememberedStarted = false;
            for (int row = 0; row < m_sites->getRowCount(); ++row) {
                // Only listed rows are considered. That suits automatic sites, because
                // chkAutoSiteAuto takes an automatic site out of hiding.
                SiteInterface* site = SiteInterfaceManager::inst()->getInterface(m_sites->getRowID(row));
                if (!site || !ImportOptions::autoStart(site->getSiteID()))
                    continue;
                const wxString name = m_sites->getDataIndex(row, 1);
                logMessage("WindowImport", "AutoImport: Start Importing: " + name);
                importer->startImporting(name);
                setStatusCell(row, "}Not Running", "}Running");
                rememberedStarted = rememberedStarted || name == remembered;
            }
            // This timer fetches the messages and counters of the run. With the option for best
            // Hud performance it fires every 5 seconds instead of every second, which leaves the
            // window with less to do.
            m_tmrAuto.Start(GeneralOptions::bestHudPerformance() ? 5000 : 1000);
            setMainTabImage(1);
            // The site buttons and the configuration page describe the active row, so they switch
            // to "running" only if that very site was among those started. Otherwise Start Site is
            // offered for it; with an empty list neither button changes.
            if (rememberedStarted) {
                showStartedSite();
            } else if (m_sites->getRowCount() > 0) {
                enable(this, ID_AUTO_START_SITE, true);
                enable(this, ID_AUTO_STOP_SITE, false);
            }
            m_btnHud->Enable();
            if (box(this, ID_AUTO_HUD_AUTOMATIC)->GetValue()) {
                wxCommandEvent click(wxEVT_BUTTON, ID_AUTO_HUD);
                // The call starts the Hud and does not toggle it, because the button still reads
                // kStartHud: it is built with that text, and stopping a run puts it back.
                btnAutoHud(click);
            }
        } else {
            m_btnBegin->SetLabel("Stopping Import ...");
            logMessage("WindowImport", "AutoImport: Post");
            postImportAuto();
            // postImportAuto has just rebuilt the rows while the import was still on, so their
            // state is corrected here by hand.
            for (int row = 0; row < m_sites->getRowCount(); ++row)
                setStatusCell(row, "}Running", "}Not Running");
            if (importer->isImporting()) {
                logMessage("WindowImport", "AutoImport: Stop Import");
                // m_tmrAuto is left running on purpose of this order: tmrImportAuto goes on
                // collecting the last messages and counts, and stops the timer itself once the
                // worker has ended.
                importer->stopImport();
            }
            // Repeated after postImportAuto because the reload in it selects a row, and
            // lstSiteChange may have enabled one of these buttons while the importer was still
            // importing.
            enable(this, ID_AUTO_START_SITE, false);
            enable(this, ID_AUTO_STOP_SITE, false);
            m_btnHud->Disable();
            m_btnHud->SetLabel(kStartHud);
            if (m_sites->getRowCount() > 0)
                m_siteConfig->Enable(true);
        }
        m_sites->Refresh();
    } catch (...) {
        reportStartError("WindowImport (Error)");
    }
}

// Ends the waiting time that btnAutoBegin started. Only now does the button read Begin or Stop
// again, according to what preImportAuto or postImportAuto noted last.
void WindowImport::tmrImportAutoButtons(wxTimerEvent&)
{
    m_btnBegin->SetLabel(m_pendingBeginLabel);
    m_btnBegin->Enable();
}

void WindowImport::btnAutoStartSite(wxCommandEvent&)
{
    try {
        const wxString name = activeSiteName();
        ImportAuto* importer = ImportAuto::inst();
        // Asking the importer, and not the cell text, keeps a site from being started twice when
        // the button state lags behind.
        if (name.empty() || importer->isImporting(name))
            return;
        importer->startImporting(name);
        showStartedSite();
        setStatusCell(m_sites->getActiveRow(), "}Not Running", "}Running");
        m_sites->Refresh();
    } catch (...) {
        reportStartError("WindowImport (Error)");
    }
}

void WindowImport::btnAutoStopSite(wxCommandEvent& event)
{
    try {
        const wxString name = activeSiteName();
        ImportAuto* importer = ImportAuto::inst();
        if (name.empty() || !importer->isImporting(name))
            return;
        // Read before btnAutoBegin can run, since that reloads the list and may change the active
        // row. The range check further down is there because the reloaded list may be shorter.
        const int row = m_sites->getActiveRow();
        importer->stopImporting(name);
        // The worker stops the site on its next pass, so the count may still
        // hold it: leave it out, or the last site's stop would leave auto
        // import running with no site.
        const bool pending = importer->isImporting(name);
        // With one site left and its stop still pending, 1 - 1 = 0 ends the whole run. With two
        // sites, 2 - 1 = 1 keeps the other one going. If the worker has dropped the last site
        // already, the count is 0 with nothing to subtract, and the run ends as well.
        if (importer->sitesImporting() - (pending ? 1 : 0) <= 0)
            btnAutoBegin(event);
        m_siteConfig->Enable(true);
        enable(this, ID_AUTO_START_SITE, importer->isRunning());
        enable(this, ID_AUTO_STOP_SITE, false);
        // After a full stop this cell already says "Not Running", and the replacement then finds
        // nothing to change.
        if (row >= 0 && row < m_sites->getRowCount())
            setStatusCell(row, "}Running", "}Not Running");
        m_sites->Refresh();
    } catch (...) {
        reportStartError("WindowImport (Error)");
    }
}

void WindowImport::btnAutoHud(wxCommandEvent&)
{
    ImportWindowServices* services = ImportWindowServices::inst();
    if (m_btnHud->GetLabel() == wxString(kStartHud)) {
        // An empty name in the options stands for the active database, so it is resolved before
        // comparing with the databases the Hud reads, which are listed by name.
        const wxString active = ConnectionManager::inst()->getActiveDatabase();
        wxString played = ImportOptions::playedHandsDatabase();
        wxString observed = ImportOptions::observedHandsDatabase();
        if (played.empty())
            played = active;
        if (observed.empty())
            observed = active;
        Array<wxString> hud = HudOptions::databases();
        // One match is enough: with played hands going to "A", observed hands to "B" and the Hud
        // reading only "B", there is no warning. The warning is advice and does not stop the Hud
        // from starting.
        bool reads = false;
        for (int i = 0; i < hud.getSize(); ++i)
            reads = reads || hud.access(i) == played || hud.access(i) == observed;
        if (!reads) {
            // Makes the wording plural when the two kinds of hands go to different databases.
            const wxString s = played != observed ? "s" : "";
            wxMessageBoxVL3("The Hud is not configured to read from the database" + s +
                                " being imported into.\n\nThis may prevent stats from appearing on the tables.\n\n"
                                "Adjust this setting by going to the Configure menu and choosing Configure Hud.  In "
                                "the window that appears, go to the Hud Options tab and check the correct database" +
                                s + ".",
                            "Hud Database Configuration", wxOK | wxICON_WARNING, this, true, wxOK, 0, "&OK", "&Cancel",
                            "&Yes", "&No");
        }
        const wxString faq = Options::getString("Hud", "FaqUrl", "https://www.vantrel.com/support/hud-faq");
        wxMessageBoxVL3Async(
            "<html><body><center><b>Hud Information</b></center><br>There are a few important things to keep in mind "
            "when using the Hud:<ol><li>To move a group of statistics, right-click on the group and drag it to the "
            "location you desire.</li><li>Some sites do not include table size information in their hand histories.  "
            "You may need to manually select the number of seats the table has by clicking on the Vantrel icon and "
            "choosing the appropriate 'Treat as' option.</li><li>You can mark interesting hands for later review.  Do "
            "this by clicking the Vantrel icon and choosing the hand from the 'Mark Hand for Review' menu.</li><li>You "
            "can create many different Hud profiles and choose which is used on a per table basis by selecting your "
            "profile from the 'Change Profile' menu.</li></ol>For more details, including information on the advanced "
            "usage of the Hud, please see the <a href=\"" +
                faq + "\">Hud Frequently Asked Questions</a></body></html>",
            "Hud Information", wxOK | wxICON_INFORMATION, this, true);
        // The button is disabled while the start is carried out, so it cannot be clicked again
        // halfway. The label set afterwards is what makes the next click a stop.
        m_btnHud->Disable();
        m_btnHud->SetLabel("Starting Hud ...");
        services->handManagerStart();
        m_btnHud->SetLabel(kStopHud);
        m_btnHud->Enable();
    } else {
        m_btnHud->Disable();
        m_btnHud->SetLabel("Stopping Hud ...");
        services->handManagerStop();
        m_btnHud->SetLabel(kStartHud);
        m_btnHud->Enable();
    }
}

// Runs on the window's timer and pulls the importer's news into the window. It first moves the
// waiting messages to the log, then updates the counters, and finally checks whether the run is
// over.
void WindowImport::tmrImportAuto(wxTimerEvent&)
{
    try {
        ImportAuto* importer = ImportAuto::inst();
        Array<wxString> texts;
        Array<ImportAuto::status_type_e> kinds;
        importer->getNextStatusMessages(texts, kinds);
        for (int i = 0; i < texts.getSize(); ++i) {
            wxString text = texts.access(i);
            // addMessage writes one line for each message, so trailing blanks and line ends are
            // cut off first.
            text.Trim(true);
            const ImportAuto::status_type_e kind = kinds.access(i);
            // The two arrays run in parallel, with kinds[i] belonging to texts[i]. Kinds other
            // than info and error are logged in the grey of MSG_OTHER.
            addMessage(kind == ImportAuto::status_info    ? MSG_INFORMATION
                       : kind == ImportAuto::status_error ? MSG_ERROR
                                                          : MSG_OTHER,
                       text);
        }
        const bool importing = importer->isImporting();
        // A stopped run passes through a stage where it no longer imports but its worker still
        // runs. Neither flag is set then, so the counters rest and the timer keeps going until the
        // worker has finished.
        const bool ended = !importing && !importer->isRunning();
        // The run's last counts too: the hands its end stored or gave up on.
        if (importing || ended) {
            int hands = 0, errors = 0, duplicates = 0;
            importer->getInfo(hands, errors, duplicates);
            const int values[] = {hands, errors, duplicates};
            for (int i = 0; i < 3; ++i) {
                const wxString text = wxFormatNumber(values[i], 0, true);
                // Writing only changed text spares the fields a redraw on every tick.
                if (m_stats[6 + i]->GetValue() != text)
                    m_stats[6 + i]->ChangeValue(text);
            }
        }
        if (ended) {
            // The timer ends here and not in btnAutoBegin, so a run that ends by itself is closed
            // in the same way as one the player stopped. The empty message sets the run apart from
            // the next one in the log.
            m_tmrAuto.Stop();
            addMessage(MSG_INFORMATION, wxEmptyString);
            setMainTabImage(-1);
            // postImportAuto has done this already when the player stopped the run; here it covers
            // a run that ended without that call.
            m_notebook->GetPage(1)->Enable(true);
        }
    } catch (const std::exception& e) {
        logMessage("WindowImport::tmrImportAuto (Error)", wxString::FromUTF8(e.what()));
        // The exception text is escaped for the message box because such boxes can take markup, as
        // the Hud information above shows; the log gets the text as it is. The timer is not
        // stopped, so polling goes on with the next tick.
        wxMessageBoxVL3("An error occurred in the auto import thread.\n\nException: " +
                            vlxMessageEscape(wxString::FromUTF8(e.what())),
                        "Fatal Error", wxOK | wxICON_ERROR, nullptr, false, wxOK, 0, "&OK", "&Cancel", "&Yes", "&No");
    } catch (...) {
        logMessage("WindowImport::tmrImportAuto (Error)", "Unknown exception occurred.");
        wxMessageBoxVL3("An error occurred in the auto import thread.\n\nException: Unknown", "Fatal Error",
                        wxOK | wxICON_ERROR, nullptr, false, wxOK, 0, "&OK", "&Cancel", "&Yes", "&No");
    }
}
