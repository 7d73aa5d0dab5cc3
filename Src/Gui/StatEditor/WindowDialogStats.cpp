/*
 * Runs a four-page notebook in which the first page picks the section that the other three edit.
 * Making a section row active leads to lstSecChange, which runs the close check and then hands the
 * section's name to the column, variable and statistic pages. Clicks and list events arrive
 * through ranges of window ids and are passed on to the page objects, which do the editing. Two
 * fields tie the pages together: m_section, and m_loadGeneration, the number of the StatManager
 * load the pages show. The item buttons, Apply and a change of section call noticeReload first, so
 * that they don't act on rows of an older load. canClose and btnOK both reach the files through
 * writeDefinitions.
 */
#include "Gui/StatEditor/WindowDialogStats.h"

#include "Database/ConnectionManager.h"
#include "Gui/Controls/FlatNotebook.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/StatEditor/StatEditorUtil.h"
#include "Statistics/StatManager.h"

#include <wx/busyinfo.h>
#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <optional>

using namespace stateditor;

// Stops at the first character found in the forbidden set: "hands_won" passes, while "hands won"
// fails at the blank and "won%" at the percent sign.
bool prv_isValidName(wxString const& name)
{
    static const wxString forbidden = "-+*/!@#%^&()[],. ";
    for (wxUniChar c : name)
        if (forbidden.Find(c) != wxNOT_FOUND)
            return false;
    return true;
}

WindowDialogStats* WindowDialogStats::open(wxWindow* parent)
{
    // The dialog is shown without a modal loop, so IsModal() is false later on and btnOK and
    // btnCancel leave through Close().
    WindowDialogStats* dialog = new WindowDialogStats(parent);
    dialog->Show();
    return dialog;
}

WindowDialogStats::WindowDialogStats(wxWindow* parent)
    : WindowDialog(parent, "Configure Statistics", true, true, false, true, false, false),
      m_columns(this, StatItemPage::kColumns), m_variables(this, StatItemPage::kVariables), m_stats(this)
{
    // Taken before the pages are built, so a load that happens after this point shows up as a
    // difference in noticeReload.
    m_loadGeneration = StatManager::inst()->loadGeneration();
    m_notebook = new wxFlatNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                    wxFNB_VC8 | wxFNB_NODRAG | wxFNB_NO_NAV_BUTTONS | wxFNB_NO_X_BUTTON,
                                    "Flat Notebook");
    // The order of the rows must match PAGE_SECTIONS to PAGE_STATISTICS (0 to 3), because showPage
    // uses those numbers as notebook indexes. A page put in the middle shifts the constants after
    // it.
    struct Page
    {
        const char* title;
        void (WindowDialogStats::*build)(wxPanel*);
    } pages[] = {
        {"Sections", &WindowDialogStats::initSections},
        {"Columns", &WindowDialogStats::initColumns},
        {"Variables", &WindowDialogStats::initVariables},
        {"Statistics", &WindowDialogStats::initStats},
    };
    for (const Page& p : pages) {
        wxPanel* panel = new wxPanel(m_notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                     wxTAB_TRAVERSAL | wxNO_BORDER);
        (this->*p.build)(panel);
        // The page count is read before the page is added, so it is 0 only for "Sections", which
        // therefore becomes the selected page.
        m_notebook->AddPage(panel, p.title, m_notebook->GetPageCount() == 0);
    }

    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_OK, "&Apply"), 0, wxALL, 3);
    buttons->Add(new wxButton(this, wxID_CANCEL, "&Cancel"), 0, wxALL, 3);
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_notebook, 1, wxEXPAND | wxALL, 10);
    sizer->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxBOTTOM, 5);
    SetSizer(sizer);

    // The handlers are bound before refreshSec() below, whose selection of the first row has to
    // reach lstSecChange to fill the other pages.
    Bind(wxEVT_LIST_ITEM_SELECTED, &WindowDialogStats::lstSecChange, this, ID_SECTIONS);
    Bind(wxEVT_LIST_ITEM_SELECTED, &WindowDialogStats::lstColChange, this, ID_COLUMNS);
    // Binds a whole range of ids, here 7270 to 7273. The first and last id of a group must stay
    // its lowest and highest, and a new button needs an id inside the range as well as a case in
    // the handler's switch.
    Bind(wxEVT_BUTTON, &WindowDialogStats::onItemsButton, this, ID_COL_NEW, ID_COL_REMOVE);
    Bind(wxEVT_LIST_ITEM_SELECTED, &WindowDialogStats::lstVarChange, this, ID_VARIABLES);
    Bind(wxEVT_BUTTON, &WindowDialogStats::onItemsButton, this, ID_VAR_NEW, ID_VAR_REMOVE);
    Bind(wxEVT_BUTTON, &WindowDialogStats::onStatsButton, this, ID_STAT_NEW, ID_STAT_CONVERT);
    // The range is just the two neighbours 7282 and 7283; onStatsList relies on this when it
    // treats an id other than ID_STATS as the colour list.
    Bind(wxEVT_LIST_ITEM_SELECTED, &WindowDialogStats::onStatsList, this, ID_STATS, ID_STAT_COLORS);

    sizer->Fit(this);
    refreshSec();
    SetMinSize(wxSize(800, 600));
    SetSize(800, 600);
    Centre(wxBOTH);
}

WindowDialogStats::~WindowDialogStats() = default;

// ---------------------------------------------------------------------------
// Sections
// ---------------------------------------------------------------------------

void WindowDialogStats::initSections(wxPanel* page)
{
    wxStaticBoxSizer* introBox = new wxStaticBoxSizer(wxVERTICAL, page, wxEmptyString);
    wxStaticText* intro = new wxStaticText(
        page, wxID_ANY,
        "These are used to group stats logically in order to make fitting various parts of a query together.  "
        "For instance, tournament info should be sectioned separately from cash game info.  Session summary info "
        "should be sectioned separately from individual hand info.\n\nThe section you highlight here affects the "
        "information displayed in the other tabs on this window.");
    intro->Wrap(680);
    introBox->Add(intro, 0, wxEXPAND | wxALL, 5);
    m_lstSec = newList(page, "Sections", ID_SECTIONS);
    addTextColumn(m_lstSec, "Section Name", 250);
    addTextColumn(m_lstSec, "Section Description", 250);
    // The descriptions are longer than the first width.
    m_lstSec->setColumnFits(1, true);
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(introBox, 0, wxEXPAND | wxALL, 5);
    sizer->Add(boxAround(page, "Existing Sections", m_lstSec), 1, wxEXPAND | wxALL, 5);
    page->SetSizer(sizer);
    wxMessageBoxVL3("If you create new columns in the Holdem Cash Player Statistics or Holdem Tournament Player "
                    "Statistics sections, you will need to update the cache or the cache cannot be used with your "
                    "column or any stat that uses it.",
                    "Cache Information", wxOK | wxICON_QUESTION, nullptr, true, wxOK, 0, "&OK", "&Cancel", "&Yes",
                    "&No");
}

void WindowDialogStats::refreshSec()
{
    StatManager* store = StatManager::inst();
    Array<wxString> sections = store->getSections();
    m_lstSec->clear();
    for (int j = 0; j < sections.getSize(); ++j) {
        m_lstSec->addRow(j);
        m_lstSec->setData(j, 0, sections.access(j), wxEmptyString, wxEmptyString);
        m_lstSec->setData(j, 1, store->getSectionDesc(sections.access(j)), wxEmptyString, wxEmptyString);
    }
    // Fitting needs the rows in place, since the description column takes its width from their
    // text. Sorting comes before a row is made active, so that the rows don't move under the new
    // selection.
    m_lstSec->fitColumns();
    m_lstSec->sort();
    m_lstSec->Refresh();
    // The selection activates the section.
    if (m_lstSec->getRowCount() > 0)
        m_lstSec->setActiveRow(0, true, false, false);
}

void WindowDialogStats::lstSecChange(wxListEvent&)
{
    const int row = m_lstSec->getActiveRow();
    if (row < 0)
        return;
    const wxString name = m_lstSec->getDataIndex(row, 0);
    // Also ends the nested call made when the loop below puts the selection back on the old
    // section; without it the close check would run again.
    if (name == m_section)
        return;
    wxString message, caption;
    // The reload check comes first and cuts the close check short: after a reload the pages have
    // already been read again, so there is no edit left to ask about. An empty message afterwards
    // means a reload or a Cancel, both of which the user already knows of.
    const bool allowed = !noticeReload() && canClose(message, caption);
    if (!allowed) {
        // Only a failed write of the files has something left to say.
        if (!message.empty())
            errorBox(this, caption, vlxMessageEscape(message));
        // The list already highlights the clicked row, so the highlight is moved back to the
        // section the pages still show.
        for (int i = 0; i < m_lstSec->getRowCount(); ++i)
            if (m_lstSec->getDataIndex(i, 0) == m_section)
                m_lstSec->setActiveRow(i, true, false, false);
        return;
    }
    // Set before the pages are filled, so that activeSection() already gives the new name while
    // they read the store. The categories are refreshed ahead of the statistics, as in
    // pagesReadTheStore.
    m_section = name;
    setActiveSectionColumns(name);
    setActiveSectionVariables(name);
    setActiveSectionStatCats(name);
    setActiveSectionStats(name);
    SetTitle("Configure Statistics - Section '" + name + "'");
}

// ---------------------------------------------------------------------------
// Pages
// ---------------------------------------------------------------------------

void WindowDialogStats::initColumns(wxPanel* page)
{
    // colValidate is overloaded; the static form taking void* is the one handed over, as a plain
    // function that gets the dialog as its argument.
    m_columns.build(page, &WindowDialogStats::colValidate, m_slots);
}

void WindowDialogStats::initVariables(wxPanel* page)
{
    m_variables.build(page, &WindowDialogStats::varValidate, m_slots);
}

bool WindowDialogStats::colValidate(void* dialog)
{
    // The pointer must have been turned into void* from a WindowDialogStats*. The cast back
    // adjusts nothing, so a pointer to one of the base classes would not do. The same holds for
    // the five functions below.
    return static_cast<WindowDialogStats*>(dialog)->colValidate(true);
}

bool WindowDialogStats::varValidate(void* dialog)
{
    return static_cast<WindowDialogStats*>(dialog)->varValidate(true);
}

bool WindowDialogStats::statValidateValue(void* dialog)
{
    return static_cast<WindowDialogStats*>(dialog)->m_stats.statValidateValue(true);
}

bool WindowDialogStats::statValidateFormat(void* dialog)
{
    return static_cast<WindowDialogStats*>(dialog)->m_stats.statValidateFormat(true);
}

bool WindowDialogStats::statValidateFormatSumm(void* dialog)
{
    return static_cast<WindowDialogStats*>(dialog)->m_stats.statValidateFormatSumm(true);
}

bool WindowDialogStats::statValidateColorCond(void* dialog)
{
    return static_cast<WindowDialogStats*>(dialog)->m_stats.statValidateColorCond(true);
}

void WindowDialogStats::onStatsButton(wxCommandEvent& event)
{
    // After a reload the click is dropped, not carried out on the new rows; the user has to press
    // the button again.
    if (noticeReload())
        return;
    switch (event.GetId()) {
    case ID_STAT_NEW: m_stats.btnStatNew(); break;
    case ID_STAT_DUP: m_stats.btnStatDup(); break;
    case ID_STAT_SAVE: m_stats.btnStatSav(); break;
    case ID_STAT_REMOVE: m_stats.btnStatRem(); break;
    case ID_STAT_EXPORT: m_stats.btnStatExp(); break;
    case ID_STAT_IMPORT: m_stats.btnStatImp(); break;
    case ID_STAT_CAT_ADD: m_stats.btnStatCatAdd(); break;
    case ID_STAT_CAT_REMOVE: m_stats.btnStatCatRem(); break;
    case ID_STAT_CLR_NEW: m_stats.btnStatClrNew(); break;
    case ID_STAT_CLR_SAVE: m_stats.btnStatClrSav(); break;
    case ID_STAT_CLR_REMOVE: m_stats.btnStatClrRem(); break;
    case ID_STAT_CONVERT: m_stats.btnStatConv(); break;
    default: event.Skip(); break;
    }
}

void WindowDialogStats::onStatsList(wxListEvent& event)
{
    if (event.GetId() == ID_STATS)
        m_stats.lstStatChange(event);
    else
        m_stats.lstStatColorChange(event);
}

// Works through the list's selection event: setActiveRow leads to lstSecChange, and only that
// changes m_section. The final comparison therefore gives false for an unknown name and for a
// change the user cancelled, and true for a section that was active already.
bool WindowDialogStats::selectSection(const wxString& section)
{
    for (int i = 0; i < m_lstSec->getRowCount(); ++i)
        if (m_lstSec->getDataIndex(i, 0) == section)
            m_lstSec->setActiveRow(i, true, false, false);
    return m_section == section;
}

void WindowDialogStats::onItemsButton(wxCommandEvent& event)
{
    if (noticeReload())
        return;
    switch (event.GetId()) {
    case ID_COL_NEW: m_columns.btnNew(); break;
    case ID_COL_DUP: m_columns.btnDup(); break;
    case ID_COL_SAVE: m_columns.btnSave(); break;
    case ID_COL_REMOVE: m_columns.btnRemove(); break;
    case ID_VAR_NEW: m_variables.btnNew(); break;
    case ID_VAR_SAVE: m_variables.btnSave(); break;
    case ID_VAR_REMOVE: m_variables.btnRemove(); break;
    default: event.Skip(); break;
    }
}

void WindowDialogStats::showPage(int page)
{
    if (m_notebook->GetSelection() != page)
        m_notebook->SetSelection(page);
}

// ---------------------------------------------------------------------------
// The store's files and reloads
// ---------------------------------------------------------------------------

bool WindowDialogStats::writeDefinitions(wxString& reason)
{
    // A false result always comes with a text, the general one if the store gave none. btnOK
    // depends on this, as it looks only at the reason to tell whether the write failed.
    reason.clear();
    if (StatManager::inst()->saveStats(&reason))
        return true;
    if (reason.empty())
        reason = "The statistic definitions could not be written.";
    return false;
}

bool WindowDialogStats::noticeReload()
{
    const int generation = StatManager::inst()->loadGeneration();
    if (generation == m_loadGeneration)
        return false;
    // Stored before the message is shown, so an event handled while the box is open finds equal
    // numbers and doesn't report the same reload twice. Several loads give one notice: with pages
    // read at 3 and the store at 5, the next call finds 5 and 5.
    m_loadGeneration = generation;
    box(this,
        "The statistic definitions were read again from their files while this window was open.  Changes saved "
        "here but not applied were discarded.",
        "Definitions Reloaded", wxOK | wxICON_WARNING);
    pagesReadTheStore();
    return true;
}

void WindowDialogStats::pagesReadTheStore()
{
    // Needed for callers other than noticeReload: a load the dialog caused itself is marked as
    // seen and isn't reported to the user later.
    m_loadGeneration = StatManager::inst()->loadGeneration();
    bool listed = false;
    Array<wxString> sections = StatManager::inst()->getSections();
    for (int i = 0; i < sections.getSize() && !listed; ++i)
        listed = sections.access(i) == m_section;
    // The section may be gone after a load. The name is then cleared and refreshSec picks the
    // first row, which fills the pages through lstSecChange; if there are no sections at all, the
    // name stays empty and the title plain.
    if (!listed) {
        m_section.clear();
        SetTitle("Configure Statistics");
        refreshSec();
        return;
    }
    refreshCols(wxEmptyString);
    refreshVars();
    m_stats.refreshStatCats();
    refreshStat(wxEmptyString);
    m_stats.buildCmboConv();
}

// ---------------------------------------------------------------------------
// Apply, Cancel and the close check
// ---------------------------------------------------------------------------

bool WindowDialogStats::closeCheckPage(int page, bool changed, const wxString& text, const wxString& failCaption,
                                       const std::function<bool(wxString&)>& save, wxString& message,
                                       wxString& caption, bool& saved, const wxString& title)
{
    if (!changed)
        return true;
    // The page is brought to the front first, so the user sees the item the question is about.
    showPage(page);
    const int answer = box(this, text, title, wxYES_NO | wxCANCEL | wxICON_QUESTION);
    // No lets the close go on and leaves the edit as it is; nothing is reset here.
    if (answer == wxNO)
        return true;
    // Cancel leaves the message untouched, and the caller can tell it from a failed save by the
    // empty text.
    if (answer != wxYES)
        return false;
    if (!save(message)) {
        caption = failCaption;
        return false;
    }
    // Only ever set, never cleared, so one flag gathers the answers of all the questions canClose
    // asks.
    saved = true;
    return true;
}

// Asks page by page, and each "changed" test runs only once the question before it is settled, so
// statChanged() already sees the result of saving the colour condition. The first Cancel or failed
// save ends the sequence.
bool WindowDialogStats::canClose(wxString& message, wxString& caption)
{
    bool saved = false;
    if (!closeCheckPage(PAGE_COLUMNS, colChanged(), "Save changes to this column?", "Unable to Save Column",
                        [this](wxString& error) { return colSaved(error); }, message, caption, saved))
        return false;
    if (!closeCheckPage(PAGE_VARIABLES, varChanged(), "Save changes to this variable?", "Unable to Save Variable",
                        [this](wxString& error) { return varSaved(error); }, message, caption, saved))
        return false;
    // The colour condition first, on its tab; then the statistic itself.
    if (statClrChanged())
        m_stats.tabs()->SetSelection(StatisticsPage::TAB_COLORS);
    if (!closeCheckPage(PAGE_STATISTICS, statClrChanged(), "Save changes to this color condition?",
                        "Unable to save color condition", [this](wxString& error) { return statClrSaved(error); },
                        message, caption, saved))
        return false;
    if (statChanged())
        m_stats.tabs()->SetSelection(StatisticsPage::TAB_DEFINITION);
    if (!closeCheckPage(
            PAGE_STATISTICS, statChanged(),
            "Save changes to this statistic, " + vlxMessageEscape(m_stats.nameBox()->GetValue()) + "?",
            "Unable to Save Statistic", [this](wxString& error) { return statSaved(error); }, message, caption, saved,
            "Save Changes?"))
        return false;
    // One write covers everything saved above, and none happens if each answer was No. A Yes for
    // the column followed by Cancel for the variable returns earlier: the column is then changed
    // in memory but not yet in the files.
    if (saved && !writeDefinitions(message)) {
        caption = "Unable to Save";
        return false;
    }
    return true;
}

void WindowDialogStats::btnOK(wxCommandEvent&)
{
    if (noticeReload())
        return;
    // A new statistic may not take the name of another one of the list.
    ReportCtrl* stats = m_stats.list();
    const wxString name = m_stats.nameBox()->GetValue();
    const int active = stats->getActiveRow();
    // The check is skipped when the box still holds the active row's own name, which would
    // otherwise match itself. With "A" active and "B" typed, the list is searched and an existing
    // "B" stops the Apply; with no active row the search always runs.
    if (active < 0 || stats->getDataIndex(active, 0) != name)
        for (int i = 0; i < stats->getRowCount(); ++i)
            if (stats->getDataIndex(i, 0) == name) {
                errorBox(this, "Duplicate Statistic", "A statistic with this name already exists.  Please change the name.");
                return;
            }
    wxString reason;
    bool cacheUpdate = false;
    {
        // The inner block ends the busy window and lets go of the connection before a message box
        // opens or the dialog closes.
        wxBusyInfo busy("Saving information...", this);
        // The cache is checked only after a successful write, so a failed Apply never leads to the
        // advice to update it.
        if (writeDefinitions(reason)) {
            ConnectionManager* pool = ConnectionManager::inst();
            wxString error;
            SmartPointer<Connection> connection = pool->getConnection(pool->getActiveDatabase(), error, false);
            // Without a database the check is left out.
            if (!connection.isNull() && error.empty())
                cacheUpdate = StatManager::inst()->cacheNeedsUpdate(connection, wxEmptyString, false);
        }
    }
    if (!reason.empty()) {
        // Memory and the files as they were stay whole; the dialog stays.
        errorBox(this, "Unable to Save", vlxMessageEscape(reason));
        return;
    }
    if (cacheUpdate)
        box(this,
            "You will need to update the cache in your database in order to use the new columns in the Hud with "
            "cache support.",
            "Cache Update Needed", wxOK | wxICON_WARNING);
    // EndModal is valid only for a dialog run with ShowModal. Close(false) sends a close event
    // that may still be refused, so the dialog can stay open after this call.
    if (IsModal())
        EndModal(wxID_OK);
    else
        Close(false);
}

// Items already saved to the store in memory are not taken back here; leaving this way only skips
// the write that Apply does.
void WindowDialogStats::btnCancel(wxCommandEvent&)
{
    if (IsModal())
        EndModal(wxID_CANCEL);
    else
        Close(false);
}
