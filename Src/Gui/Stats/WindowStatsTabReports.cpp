/*
 * Builds, stores, exchanges and runs the statistics reports of one game and type. The list of
 * statistics, the name box and several fields hold a working copy of a report that StatManager
 * stores: loadReport fills the copy, save writes it back, and m_changed marks edits not yet
 * written. m_section and m_report name the report in use, and a run binds the results grid to the
 * stored definition under those two names. Switching section or report goes through checkSave
 * first, so that pending edits can be kept, dropped or returned to. A reload refills the choosers
 * and repeats the run if results were on show.
 */
#include "Gui/Stats/WindowStatsTabReports.h"

#include "Query/QueryManager.h"
#include "Foundation/Log.h"
#include "Foundation/MessageBox.h"
#include "Foundation/Options.h"
#include "Gui/Shell/Bell.h"
#include "Gui/Shell/BitmapManager.h"
#include "Gui/Controls/CtrlListStats.h"
#include "Gui/Controls/QueryReportCtrl.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Shell/FileChooser.h"
#include "Gui/Stats/StatsDialogServices.h"
#include "Gui/Stats/WindowStatsTab.h"
#include "Gui/Stats/WindowStatsTabGeneric.h"
#include "Gui/Stats/WindowStatsTabReportsDialogs.h"

#include <algorithm>

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/filename.h>
#include <wx/hyperlink.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tokenzr.h>
#include <wx/utils.h>

#include <climits>

namespace {

// Shared by every instance of the tab. While it is empty, showDialog opens dialogs in the normal
// modal way.
std::function<int(wxDialog&)> g_dialogHook;

// Pairs of description and pattern in the form wxWidgets file dialogs expect, used for both import
// and export. The extension must stay equal to the one exportFileName appends.
const char* const kWildcard = "VL3 Report Files (*.vl3rpt)|*.vl3rpt|All Files (*.*)|*.*";

// Fixes the button texts and the parent for all questions of this tab. The result is a wx answer
// such as wxYES, wxNO or wxCANCEL, which callers compare directly; the test hook does not see
// these boxes.
int box(wxWindow* parent, const wxString& message, const wxString& caption, int style)
{
    return wxMessageBoxVL3(message, caption, style, parent, false, wxOK, 0, "&OK", "&Cancel", "&Yes", "&No");
}

// A chooser as wide as its longest entry, within bounds: the chosen section
// or report shows whole.
void fitChooser(wxComboBox* chooser)
{
    chooser->SetMinSize(wxDefaultSize);
    // wxWidgets caches the best size, so it has to be dropped after the entries have changed, or
    // the width would still fit the old ones.
    chooser->InvalidateBestSize();
    // A best width of 90 becomes 120, 200 stays 200 and 500 becomes 360. The height of -1 leaves
    // that dimension to the control.
    chooser->SetMinSize(wxSize(std::clamp(chooser->GetBestSize().x, 120, 360), -1));
}

// A read-only chooser shows only its own entries: the text is the first
// entry equal to it, or nothing.
void setChooserText(wxComboBox* chooser, const wxString& text)
{
    // The second argument makes the search case-sensitive, so "Walk" does not select "walk". Empty
    // text goes straight to wxNOT_FOUND, which clears the selection.
    const int at = text.empty() ? wxNOT_FOUND : chooser->FindString(text, true);
    chooser->SetSelection(at);
}

// Cuts a hand key into its pieces: "1234-2-987-C" gives hand id 1234, site id 2, a third piece
// that is passed on as text, and the letter that tells cash from tournament. Callers insist on
// exactly four pieces before they use any of them.
Array<wxString> handKey(const wxString& text)
{
    Array<wxString> pieces;
    // wxTOKEN_STRTOK drops empty pieces, so "1234--987-C" yields three pieces and fails the
    // callers' count instead of giving an empty site id.
    wxStringTokenizer tokens(text, "-", wxTOKEN_STRTOK);
    while (tokens.HasMoreTokens())
        pieces.append(tokens.GetNextToken());
    return pieces;
}

// Reads one numeric piece of a key. On text that is no whole number, or on a value outside int, it
// returns false and leaves out untouched.
bool keyNumber(const wxString& text, int& out)
{
    // Parsed wider than int so that the range can be tested before the cast: 3000000000 is refused
    // here rather than turned into some other hand id.
    long long value = 0;
    if (!WindowStatsTabGeneric::parseWholeNumber(text, value) || value < INT_MIN || value > INT_MAX)
        return false;
    out = int(value);
    return true;
}

wxString importExportFolder()
{
    return Options::getString("Directories", "ReportImportExportDirectory", wxEmptyString);
}

} // namespace

// Passing an empty function brings back the real modal dialogs.
void WindowStatsTabReports::setDialogHookForTests(std::function<int(wxDialog&)> hook)
{
    g_dialogHook = std::move(hook);
}

// The edit dialogs behind the three links open through here. The hook's return value takes the
// place of the pressed button, so it must be wxID_OK for the dialog's values to be taken over.
int WindowStatsTabReports::showDialog(wxDialog& dialog)
{
    if (g_dialogHook)
        return g_dialogHook(dialog);
    return dialog.ShowModal();
}

// Turns a report's name into a proposed file name: "Raise 3/4" becomes "Raise 3_4.vl3rpt".
// Different reports can end up with the same proposal, as "A/B" and "A_B" do.
wxString WindowStatsTabReports::exportFileName(const wxString& report)
{
    wxString name = report;
    // The slash is added by hand so that it is replaced whatever the platform's own list contains;
    // otherwise part of the name could be taken for a folder.
    const wxString forbidden = wxFileName::GetForbiddenChars() + "/";
    for (size_t i = 0; i < name.length(); ++i)
        if (forbidden.Find(name[i]) != wxNOT_FOUND)
            name[i] = '_';
    return name + ".vl3rpt";
}

// Builds the editing column on the left and the results on the right, then binds the events. The
// call of load() has to stay last, since it uses the choosers, the name box and the results grid
// created here.
WindowStatsTabReports::WindowStatsTabReports(wxWindow* parent, wxString game, wxString type)
    : WindowStatsSubTab(parent), m_game(game), m_type(type)
{
    const wxString icons = Options::getDirectory() + "/Data/Images/Icons/";

    // The editing column.
    m_szConfig = new wxStaticBoxSizer(wxVERTICAL, this, wxEmptyString);
    // Controls inside a static box sizer are made children of the box itself, not of the tab.
    // Their command events still travel up to the tab, where the handlers are bound by id.
    wxWindow* config = m_szConfig->GetStaticBox();
    m_lstUseCol = new ReportCtrl(config, "Report Stats", ID_USE_COL);
    m_lstUseCol->addColumn("Report Stats", "Statistics displayed in the report", 170, SORT_TYPE_NONE, ALIGN_LEFT,
                           ALIGN_LEFT);
    m_lstUseCol->drawGridLines(false);
    m_lstUseCol->allowRowHighlight(true);
    m_szConfig->Add(m_lstUseCol, 2, wxEXPAND | wxALL, 2);

    wxBoxSizer* links = new wxBoxSizer(wxHORIZONTAL);
    struct Link
    {
        int id;
        const char* label;
        const char* tip;
        void (WindowStatsTabReports::*handler)(wxHyperlinkEvent&);
    } linkInfo[] = {{ID_FILTERS, "Filters", "Edit permanent filters for this report", &WindowStatsTabReports::hlFilters},
                    {ID_SORTING, "Sorting", "Edit sorting for this report", &WindowStatsTabReports::hlSorting},
                    {ID_ADVANCED, "Advanced", "Advanced settings for this report",
                     &WindowStatsTabReports::hlAdvanced}};
    for (const Link& l : linkInfo) {
        wxHyperlinkCtrl* link = new wxHyperlinkCtrl(config, l.id, l.label, wxEmptyString);
        // A link that has been clicked keeps the look of one that has not, as these links open
        // dialogs and not pages.
        link->SetVisitedColour(link->GetNormalColour());
        link->SetToolTip(l.tip);
        // The handlers must not skip the event: wxWidgets opens the default browser for a
        // hyperlink event that stays unprocessed.
        Bind(wxEVT_HYPERLINK, l.handler, this, l.id);
        links->Add(link, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    }
    links->AddStretchSpacer();
    wxBitmapButton* up = new wxBitmapButton(config, ID_MOVE_UP,
                                            BitmapManager::inst()->getBitmap(icons + "arrow_up.png", 0));
    // Slightly lower than a standard button but never under 8 pixels: a default height of 23 gives
    // 19, one of 10 gives 8. Equal minimum and maximum sizes below keep the arrows square.
    const int side = std::max(8, up->GetDefaultSize().GetHeight() - 4);
    wxBitmapButton* down = new wxBitmapButton(config, ID_MOVE_DN,
                                              BitmapManager::inst()->getBitmap(icons + "arrow_down.png", 0));
    up->SetToolTip("Move statistic up");
    down->SetToolTip("Move statistic down");
    for (wxBitmapButton* b : {up, down}) {
        b->SetMinSize(wxSize(side, side));
        b->SetMaxSize(wxSize(side, side));
        links->Add(b, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 2);
    }
    m_szConfig->Add(links, 0, wxEXPAND | wxALL, 2);
    m_szConfig->Add(new wxStaticLine(config), 0, wxEXPAND | wxTOP | wxBOTTOM, 3);
    m_szConfig->Add(new wxStaticText(config, -1, "Available Stats:"), 0, wxLEFT, 2);
    m_stsAvlCol = new CtrlListStats(config, ID_AVL_COL, wxEmptyString, true);
    m_szConfig->Add(m_stsAvlCol, 3, wxEXPAND | wxALL, 2);
    m_szConfig->Add(new wxStaticLine(config), 0, wxEXPAND | wxTOP | wxBOTTOM, 3);
    wxBoxSizer* nameRow = new wxBoxSizer(wxHORIZONTAL);
    nameRow->Add(new wxStaticText(config, -1, "Name:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    m_txtName = new wxTextCtrl(config, -1, wxEmptyString);
    nameRow->Add(m_txtName, 1, wxALIGN_CENTER_VERTICAL);
    m_szConfig->Add(nameRow, 0, wxEXPAND | wxALL, 2);
    wxFlexGridSizer* buttons = new wxFlexGridSizer(3, 3, 3);
    buttons->Add(new wxButton(config, ID_NEW, "&New"), 0, wxEXPAND);
    buttons->Add(new wxButton(config, ID_SAVE, "&Save"), 0, wxEXPAND);
    buttons->Add(new wxButton(config, ID_REMOVE, "Remo&ve"), 0, wxEXPAND);
    // Fills the first cell of the second row, so that Export and Import stand under Save and
    // Remove in the three-column grid.
    buttons->Add(10, 10);
    buttons->Add(new wxButton(config, ID_EXPORT, "&Export"), 0, wxEXPAND);
    buttons->Add(new wxButton(config, ID_IMPORT, "&Import"), 0, wxEXPAND);
    m_szConfig->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 2);

    // The results column.
    wxStaticBoxSizer* results = new wxStaticBoxSizer(wxVERTICAL, this, wxEmptyString);
    wxWindow* resultsBox = results->GetStaticBox();
    // The section and the report one above the other, as wide as the
    // column, the buttons on a row of their own below them: beside the
    // buttons the report's name read "walk8 rep" at the main window's
    // smallest size, and with the buttons beside both the buttons lost
    // their ends.
    auto* fields = new wxFlexGridSizer(2, 4, 4);
    // Column 1, counted from zero, holds the choosers and takes the spare width; the labels in
    // column 0 keep theirs.
    fields->AddGrowableCol(1);
    fields->Add(new wxStaticText(resultsBox, -1, "Section:"), 0, wxALIGN_CENTER_VERTICAL);
    // wxCB_SORT orders the entries by itself, so an entry's index does not follow the order of
    // appending. Selections are therefore looked up by text.
    m_cmbSection = new wxComboBox(resultsBox, ID_SECTION, wxEmptyString, wxDefaultPosition, wxSize(120, -1), 0,
                                  nullptr, wxCB_READONLY | wxCB_DROPDOWN | wxCB_SORT);
    fields->Add(m_cmbSection, 1, wxEXPAND);
    fields->Add(new wxStaticText(resultsBox, -1, "Report:"), 0, wxALIGN_CENTER_VERTICAL);
    m_cmbReport = new wxComboBox(resultsBox, ID_REPORT, wxEmptyString, wxDefaultPosition, wxSize(120, -1), 0,
                                 nullptr, wxCB_READONLY | wxCB_DROPDOWN | wxCB_SORT);
    fields->Add(m_cmbReport, 1, wxEXPAND);
    // An empty cell below the labels, which puts the button row under the choosers.
    fields->AddSpacer(0);
    auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    buttonRow->AddStretchSpacer(1);
    buttonRow->Add(new wxButton(resultsBox, ID_RUN, "&Run Report"), 0, wxRIGHT, 4);
    buttonRow->Add(new wxButton(resultsBox, ID_HIDE_CONFIG, "&Hide Config"), 0);
    fields->Add(buttonRow, 1, wxEXPAND);
    wxSizer* top = fields;
    results->Add(top, 0, wxEXPAND | wxALL, 2);
    m_lstReport = new QueryReportCtrl(resultsBox, ID_RESULTS, "Report", "Report");
    m_lstReport->getReport()->allowRowHighlight(true);
    m_lstReport->allowReportConfig(false);
    m_lstReport->SetMinSize(wxSize(540, 68));
    // The extra button raises the signal that is connected to btnPlay below.
    m_lstReport->allowExtra1(true, BitmapManager::inst()->getBitmap(icons + "sml_play.png", 0), "Play Hands");
    results->Add(m_lstReport, 1, wxEXPAND | wxALL, 2);

    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_szConfig, 0, wxEXPAND | wxALL, 2);
    row->Add(results, 1, wxEXPAND | wxALL, 2);
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(row, 1, wxEXPAND);
    SetSizer(sizer);

    Bind(wxEVT_BUTTON, &WindowStatsTabReports::btnHideConfig, this, ID_HIDE_CONFIG);
    Bind(wxEVT_BUTTON, &WindowStatsTabReports::btnRunReport, this, ID_RUN);
    Bind(wxEVT_COMBOBOX, &WindowStatsTabReports::cmbReport, this, ID_REPORT);
    Bind(wxEVT_COMBOBOX, &WindowStatsTabReports::cmbSection, this, ID_SECTION);
    Bind(wxEVT_BUTTON, &WindowStatsTabReports::btnMoveUp, this, ID_MOVE_UP);
    Bind(wxEVT_BUTTON, &WindowStatsTabReports::btnMoveDn, this, ID_MOVE_DN);
    Bind(wxEVT_BUTTON, &WindowStatsTabReports::btnNew, this, ID_NEW);
    Bind(wxEVT_BUTTON, &WindowStatsTabReports::btnSave, this, ID_SAVE);
    Bind(wxEVT_BUTTON, &WindowStatsTabReports::btnRemove, this, ID_REMOVE);
    Bind(wxEVT_BUTTON, &WindowStatsTabReports::btnImp, this, ID_IMPORT);
    Bind(wxEVT_BUTTON, &WindowStatsTabReports::btnExp, this, ID_EXPORT);
    // Both grids report a double-click as an activated item; the event's
    // object says which grid it was.
    Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent& event) {
        if (event.GetEventObject() == m_lstUseCol)
            lstUseColActivate(event);
        else if (event.GetEventObject() == m_lstReport->getReport())
            lstReportActivate(event);
        else
            event.Skip();
    });

    m_slots += m_stsAvlCol->sigStatSelected.connect(this, &WindowStatsTabReports::stsAvlColSelected);
    m_slots += m_lstReport->sigExtra1()->connect(this, &WindowStatsTabReports::btnPlay);
    load();
}

WindowStatsTabReports::~WindowStatsTabReports() {}

// ---------------------------------------------------------------------------
// Loading
// ---------------------------------------------------------------------------

void WindowStatsTabReports::load(Array<wxString> players, Filter& filter)
{
    // Both are stored before load() runs, because a repeated run inside it reads them.
    m_players = players;
    m_filter = filter;
    load();
}

// The player list reloads (a refresh, another filter, another active
// database): the rows on show may be those of a player the list no longer
// holds, so they go, and the next player's load runs the report again.
void WindowStatsTabReports::reset()
{
    // The old value is kept in the "or" because reset can come twice before the next load: the
    // second time the grid is already empty, and the wish to run again would be lost.
    m_rerun = m_rerun || (m_lstReport->isLoaded() && m_lstReport->getReport()->getRowCount() > 0);
    m_players = Array<wxString>();
    m_lstReport->clear();
}

void WindowStatsTabReports::playerInfo(int, wxString, wxString)
{
    m_filters = Array<wxString>();
}

// Brings choosers, editor and filter line in step with StatManager while keeping the chosen
// section and report where they still exist. The constructor uses it for the first fill, the other
// overload after a change of players or filter.
void WindowStatsTabReports::load()
{
    // Read at the start, before loadReport binds the grid anew. m_rerun is cleared at once so that
    // one reset leads to one repeated run at most.
    const bool hadRows = m_rerun || (m_lstReport->isLoaded() && m_lstReport->getReport()->getRowCount() > 0);
    m_rerun = false;

    // Sections are matched by the start of their name, ignoring case: game "Holdem" and type
    // "Cash" would give "holdem cash" and accept "Holdem Cash" with anything after it.
    const wxString prefix = (m_game + " " + m_type).Lower();
    const Array<wxString> sections = StatManager::inst()->getSections();
    m_cmbSection->Clear();
    for (int i = 0; i < sections.getSize(); ++i)
        if (sections.access(i).Lower().StartsWith(prefix))
            m_cmbSection->Append(sections.access(i));
    setChooserText(m_cmbSection, m_section);
    fitChooser(m_cmbSection);
    m_cmbSection->GetParent()->Layout();
    Layout();

    refreshRpts();
    // A report that has gone from the section is not loaded again; the chooser then stays without
    // a selection, as refreshRpts left it.
    if (!m_report.empty() && m_cmbReport->FindString(m_report, true) != wxNOT_FOUND) {
        m_cmbReport->SetSelection(m_cmbReport->FindString(m_report, true));
        loadReport(m_section, m_report);
    }

    // A report's own simple filter takes precedence over the tab's filter in the information line,
    // just as it does in a run.
    if (!m_filterSimple.empty()) {
        Filter simple;
        simple.load(m_filterSimple);
        filterInfo(&simple, wxEmptyString);
    } else {
        filterInfo(&m_filter, wxEmptyString);
    }

    // Comes last, when the report has been loaded and its fields are set. The run handler ignores
    // its event, so a blank one will do.
    if (hadRows) {
        wxCommandEvent run;
        btnRunReport(run);
    }
}

// Lists the reports of m_section, not of whatever the section chooser shows, so m_section must be
// set first. It leaves no report selected; callers that want one select it afterwards.
void WindowStatsTabReports::refreshRpts()
{
    m_cmbReport->Clear();
    StatManager* stats = StatManager::inst();
    const Array<wxString> reports = stats->getReports(m_section);
    for (int i = 0; i < reports.getSize(); ++i) {
        const wxString& name = reports.access(i);
        // Protected reports and those whose name starts with "_qd_" are kept out of the chooser,
        // and so cannot be picked for editing here.
        if (stats->getReportProtected(m_section, name) || name.StartsWith("_qd_"))
            continue;
        m_cmbReport->Append(name);
    }
    fitChooser(m_cmbReport);
    m_cmbReport->GetParent()->Layout();
    Layout();
    Refresh();
}

// Replaces the whole working copy with the stored definition and binds the results grid to it
// without running it. It does not set m_section or m_report; that is left to the callers. Two
// empty names blank the editor.
void WindowStatsTabReports::loadReport(wxString section, wxString report)
{
    StatManager* stats = StatManager::inst();
    // ChangeValue, unlike SetValue, sends no text event, so filling the box does not look like
    // typing.
    m_txtName->ChangeValue(report);
    setChooserText(m_cmbSection, section);
    if (m_cmbReport->FindString(report, true) != wxNOT_FOUND)
        m_cmbReport->SetSelection(m_cmbReport->FindString(report, true));

    setStats(stats->getReportStats(section, report, false), -1);

    m_filters = stats->getReportFilters(section, report);
    m_orderBy = stats->getReportOrderBy(section, report);
    m_overrides = stats->getReportOverride(section, report);
    m_activePlayer = stats->getReportActivePlayer(section, report);
    m_summary = stats->getReportSummary(section, report);
    m_filterSimple = stats->getReportFilterSimple(section, report);
    if (!m_filterSimple.empty()) {
        Filter simple;
        simple.load(m_filterSimple);
        filterInfo(&simple, wxEmptyString);
    }

    // A report that does not exist (or no report) shows a blank grid.
    wxString err;
    // The query's name is section and report joined by a slash. btnRunReport builds the same name
    // to drop and bind the query, so the two places must agree.
    m_lstReport->setQuery(section + "/" + report, err);
    // Depends on the exact end of the loader's message: if that wording changes, the blank grid
    // for a new report is lost and the error text shows.
    if (err.EndsWith("Don't know how to load query file."))
        m_lstReport->getReport()->setEmptyText(wxEmptyString);
    m_lstReport->getReport()->Refresh();

    if (section.empty() || report.empty())
        refreshRpts();
    // The editor now equals the stored report, so any edits made before this call no longer count
    // as pending.
    m_changed = false;
}

void WindowStatsTabReports::filterInfo(Filter* filter, wxString prefix)
{
    // Without a parent tab there is no place to show the filter, and the call does nothing.
    WindowStatsTab* tab = getParent();
    if (!tab || !filter)
        return;
    tab->setFilterInfo(this, *filter, prefix);
}

// ---------------------------------------------------------------------------
// Choosing, saving and removing
// ---------------------------------------------------------------------------

void WindowStatsTabReports::cmbSection(wxCommandEvent&)
{
    if (!checkSave()) {
        // The chooser already shows the new section when this handler runs, so a refused switch
        // has to set it back.
        setChooserText(m_cmbSection, m_section);
        return;
    }
    // Set before refreshRpts, which reads m_section to decide which reports to list.
    m_section = m_cmbSection->GetValue();
    m_report = wxEmptyString;
    refreshRpts();
    loadReport(wxEmptyString, wxEmptyString);
    // The statistics on offer follow the section.
    m_stsAvlCol->changeSection(m_section);
}

void WindowStatsTabReports::cmbReport(wxCommandEvent&)
{
    // Read before checkSave, because a save in there reloads the report and refills this chooser,
    // which would lose the user's choice.
    const wxString chosen = m_cmbReport->GetValue();
    logMessage("WindowStatsTabReports", "Switching to report: " + chosen);
    if (checkSave()) {
        m_report = chosen;
        if (!m_report.empty()) {
            setChooserText(m_cmbReport, m_report);
            loadReport(m_section, m_report);
        } else {
            setChooserText(m_cmbReport, m_txtName->GetValue());
        }
        return;
    }
    // The switch was called off, so the chooser returns to the report still being edited.
    setChooserText(m_cmbReport, m_report);
    if (m_cmbReport->GetValue() != m_report)
        refreshRpts();
}

// Tells whether the caller may replace the editor's contents. Cancel returns false; so does a save
// that was turned down, for example for lack of a name.
bool WindowStatsTabReports::checkSave()
{
    if (!m_changed)
        return true;
    const int answer = box(this, "Would you like to save this report?", "Save Changes?",
                           wxYES_NO | wxCANCEL | wxICON_QUESTION);
    if (answer == wxCANCEL)
        return false;
    if (answer == wxNO) {
        // The stored statistics are read anew. m_changed stays set here; it is cleared when the
        // caller's loadReport fills the editor again.
        StatManager::inst()->loadStats();
        return true;
    }
    save();
    // save has no result of its own: it clears m_changed on success and leaves it set when it
    // returns early.
    return !m_changed;
}

void WindowStatsTabReports::btnNew(wxCommandEvent&)
{
    if (!checkSave())
        return;
    // The editor holds no saved report now: a save under a stored report's
    // name asks before it replaces that report, whichever was chosen before.
    m_report = wxEmptyString;
    setChooserText(m_cmbReport, wxEmptyString);
    // m_section is left alone, so the new report will be saved into the section used so far.
    loadReport(wxEmptyString, wxEmptyString);
    m_changed = false;
}

void WindowStatsTabReports::btnSave(wxCommandEvent&)
{
    save();
}

// Checks section, name and statistics in that order, then stores the report and reloads it. Each
// early return leaves the store and m_changed as they were, and callers rely on that to notice a
// failed save.
void WindowStatsTabReports::save()
{
    const wxString name = m_txtName->GetValue();
    if (m_section.empty()) {
        box(this, "You must choose a section for this report!", "Section Required", wxOK | wxICON_ERROR);
        return;
    }
    if (name.empty()) {
        box(this, "You must choose a name for this report!", "Name Required", wxOK | wxICON_ERROR);
        return;
    }
    const Array<wxString> stats = getReportStats();
    if (stats.getSize() == 0) {
        box(this, "You must choose at least one statistic for this report!", "Statistic Required",
            wxOK | wxICON_ERROR);
        return;
    }
    StatManager* manager = StatManager::inst();
    const bool isProtected = manager->getReportProtected(m_section, name);
    // Saving under the report's own name replaces it without a question. Any other name that is
    // already taken is refused if protected, and otherwise needs the user's consent.
    if (name != m_report && manager->containsReport(m_section, name)) {
        if (isProtected) {
            box(this, "A protected report with this name already exists.  Please choose a new name.",
                "Unable to Save", wxOK | wxICON_ERROR);
            return;
        }
        if (box(this, "A report with this name already exists.  Do you want to overwrite it?",
                "Overwrite Existing?", wxYES_NO | wxICON_QUESTION) == wxNO)
            return;
    }
    // The protected mark is passed back as it was read, so that saving does not strip it.
    manager->addReport(m_section, name, wxEmptyString, stats, m_filters, m_activePlayer, m_orderBy, m_overrides,
                       m_summary, m_filterSimple, isProtected);
    manager->saveStats();
    // The reload comes before the list is refilled, so a new name is not yet in the chooser.
    // refreshRpts then adds it and clears the selection, which is why the name is selected once
    // more afterwards.
    loadReport(m_section, name);
    refreshRpts();
    setChooserText(m_cmbReport, name);
    m_report = name;
    m_changed = false;
}

void WindowStatsTabReports::btnRemove(wxCommandEvent& event)
{
    if (m_report.empty()) {
        vlxBell();
        return;
    }
    if (box(this, "Are you sure you want to remove the report '" + vlxMessageEscape(m_report) + "'?", "Confirm Remove",
            wxYES_NO | wxICON_QUESTION) == wxNO)
        return;
    StatManager::inst()->remReport(m_section, m_report);
    StatManager::inst()->saveStats();
    refreshRpts();
    // Cleared before btnNew, whose checkSave would otherwise offer to save the report that was
    // just removed.
    m_changed = false;
    btnNew(event);
}

// ---------------------------------------------------------------------------
// The statistics list
// ---------------------------------------------------------------------------

Array<wxString> WindowStatsTabReports::getReportStats()
{
    Array<wxString> stats;
    // The list control itself is the store of the edited statistics: column 0 of each row carries
    // the statistic's name, and the row order is the order in the report.
    for (int i = 0; i < m_lstUseCol->getRowCount(); ++i)
        stats.append(m_lstUseCol->getDataIndex(i, 0));
    return stats;
}

// Rebuilds the list from scratch; every edit of the statistics ends here. Pass -1 as selected to
// leave no row active.
void WindowStatsTabReports::setStats(const Array<wxString>& stats, int selected)
{
    // Freezing holds back painting while the rows are cleared and added, which avoids flicker. It
    // must be paired with the Thaw below.
    m_lstUseCol->Freeze();
    m_lstUseCol->clear();
    for (int i = 0; i < stats.getSize(); ++i) {
        m_lstUseCol->addRow(i);
        m_lstUseCol->setDataIndex(i, 0, stats.access(i));
    }
    m_lstUseCol->setActiveRow(selected, true, false, false);
    m_lstUseCol->Thaw();
    m_lstUseCol->Refresh();
}

// Returns -1 both for no active row and for a row number the list no longer has, so callers need
// to test only for a negative value.
int WindowStatsTabReports::selectedStat()
{
    const int row = m_lstUseCol->getActiveRow();
    return row >= 0 && row < m_lstUseCol->getRowCount() ? row : -1;
}

// Adds the chosen statistic at the end and selects it. Nothing checks for duplicates, so the same
// statistic can be listed twice.
void WindowStatsTabReports::stsAvlColSelected(CtrlListStats*, wxString, wxString stat)
{
    Array<wxString> stats = getReportStats();
    stats.append(stat);
    setStats(stats, stats.getSize() - 1);
    m_changed = true;
}

// Activating a statistic in the report's list removes it. No row is active afterwards, so
// repeating the removal takes a new selection.
void WindowStatsTabReports::lstUseColActivate(wxListEvent&)
{
    const int row = selectedStat();
    if (row < 0) {
        vlxBell();
        return;
    }
    Array<wxString> stats = getReportStats();
    stats.remove(row);
    setStats(stats, -1);
    m_changed = true;
}

// Swaps the selected statistic with its neighbour, by being -1 for up and 1 for down. With three
// rows, moving row 2 down gives target 3 and only rings the bell.
void WindowStatsTabReports::moveStat(int by)
{
    const int row = selectedStat();
    const int to = row + by;
    // The test of row is needed besides that of the target: with nothing selected, row is -1 and a
    // move down gives target 0, which looks valid.
    if (row < 0 || to < 0 || to >= m_lstUseCol->getRowCount()) {
        vlxBell();
        return;
    }
    Array<wxString> stats = getReportStats();
    const wxString moved = stats.access(row);
    stats.access(row) = stats.access(to);
    stats.access(to) = moved;
    // The moved statistic stays selected, so pressing the same arrow again carries it further.
    setStats(stats, to);
    m_changed = true;
}

void WindowStatsTabReports::btnMoveUp(wxCommandEvent&)
{
    moveStat(-1);
}

void WindowStatsTabReports::btnMoveDn(wxCommandEvent&)
{
    moveStat(1);
}

// ---------------------------------------------------------------------------
// The dialogs
// ---------------------------------------------------------------------------

void WindowStatsTabReports::hlFilters(wxHyperlinkEvent&)
{
    if (m_section.empty()) {
        vlxBell();
        return;
    }
    // The dialog's values go into the working copy only after OK, and reach the stored report with
    // the next save.
    EditFilters dialog(this);
    if (showDialog(dialog) != wxID_OK)
        return;
    m_filters = dialog.getFilters();
    m_activePlayer = dialog.getActivePlayer();
    m_filterSimple = dialog.getFilterSimple();
    m_changed = true;
}

// Works like hlFilters: it needs a section, and any answer but OK leaves the sorting as it was.
void WindowStatsTabReports::hlSorting(wxHyperlinkEvent&)
{
    if (m_section.empty()) {
        vlxBell();
        return;
    }
    EditSorting dialog(this);
    if (showDialog(dialog) != wxID_OK)
        return;
    m_orderBy = dialog.getOrderBy();
    m_changed = true;
}

// Takes over the summary and the overrides together, so OK replaces both even if one was edited.
void WindowStatsTabReports::hlAdvanced(wxHyperlinkEvent&)
{
    if (m_section.empty()) {
        vlxBell();
        return;
    }
    EditAdvanced dialog(this);
    if (showDialog(dialog) != wxID_OK)
        return;
    m_summary = dialog.getSummary();
    m_overrides = dialog.getOverrides();
    m_changed = true;
}

// ---------------------------------------------------------------------------
// Running
// ---------------------------------------------------------------------------

void WindowStatsTabReports::btnRunReport(wxCommandEvent&)
{
    // Turned off when the user declines to save: the run then uses the tab's filter in place of
    // the report's simple filter.
    bool applySimple = true;
    if (m_changed) {
        if (box(this,
                "You need to save before your changes can be seen in the report.  Would you like to save your "
                "changes?",
                "Save Changes", wxYES_NO | wxICON_QUESTION) == wxYES)
            save();
        else
            applySimple = false;
    }
    if (m_section.empty() || m_report.empty()) {
        box(this, "You must select a report to run.", "Must Select Report", wxOK | wxICON_WARNING);
        return;
    }
    QueryManager::inst()->clearQuery(m_section + "/" + m_report);
    if (m_activePlayer && m_players.getSize() == 0) {
        box(this, "You must select a player in order to run this report.", "Must Select Player",
            wxOK | wxICON_WARNING);
        return;
    }
    // Works on a copy, since the first player may be taken out below and m_players has to stay
    // whole for the next run.
    Array<wxString> players = m_players.copy();
    // The first entry stands for the active player. A report that does not use one gets the list
    // without it: three players become two, and an empty list stays empty.
    if (!m_activePlayer && players.getSize() > 0)
        players.remove(0);

    // The report's query was dropped above: bind it again so that the run
    // reads the stored definition.
    wxString err;
    m_lstReport->setQuery(m_section + "/" + m_report, err);
    m_lstReport->getReport()->resetSort();
    if (applySimple && !m_filterSimple.empty()) {
        Filter simple;
        simple.load(m_filterSimple);
        // The prefix appears only if the tab has a filter of its own, to show that the report's
        // filter was used in its place.
        const wxString prefix = m_filter.getFilterList(false).empty() ? wxString() : "[Report Default Filter]  ";
        m_lstReport->load(players, simple, err, false, false);
        filterInfo(&simple, prefix);
    } else {
        m_lstReport->load(players, m_filter, err, false, false);
        filterInfo(&m_filter, wxEmptyString);
    }
}

void WindowStatsTabReports::btnHideConfig(wxCommandEvent&)
{
    wxButton* button = dynamic_cast<wxButton*>(FindWindow(ID_HIDE_CONFIG));
    if (!button)
        return;
    // The button's label doubles as the state: "Hide" in it means the column is showing. A changed
    // or translated label has to keep this word in step with the test.
    if (button->GetLabel().Contains("Hide")) {
        m_szConfig->ShowItems(false);
        m_szConfig->GetStaticBox()->Hide();
        button->SetLabel("Show Config");
    } else {
        m_szConfig->GetStaticBox()->Show();
        m_szConfig->ShowItems(true);
        button->SetLabel("Hide Config");
    }
    // The results column is the one that stretches, so a new layout gives it the width the editing
    // column frees, or takes it back.
    Layout();
    Refresh();
}

// Opens the hand of the activated row. This works for reports whose first grid column is hidden
// with width 0 and holds the hand key, which makes the grid's column count differ from the number
// of listed statistics.
void WindowStatsTabReports::lstReportActivate(wxListEvent& event)
{
    ReportCtrl* grid = m_lstReport->getReport();
    if (grid->getColumnCount() == m_lstUseCol->getRowCount() || grid->getColumnCount() == 0 ||
        grid->getColumnWidth(0) != 0)
        return;
    const int row = int(event.GetIndex());
    if (row < 0 || row >= grid->getRowCount())
        return;
    const Array<wxString> key = handKey(grid->getSortDataIndex(row, 0));
    int handId = 0, siteId = 0;
    // A key with a wrong number of pieces or unreadable ids opens nothing. The third piece is not
    // parsed and goes on as text.
    if (key.getSize() != 4 || !keyNumber(key.access(0), handId) || !keyNumber(key.access(1), siteId))
        return;
    StatsDialogServices::get()->hoWindowFrameHandHistoryOpen(handId, siteId, key.access(2), m_game,
                                                             key.access(3) == "C" ? "Cash" : "Tournament");
}

// Collects the hands of all rows on show, reads their histories and hands them to the replayer. It
// needs the same hidden key column as lstReportActivate.
void WindowStatsTabReports::btnPlay(QueryReportCtrl* control)
{
    ReportCtrl* grid = m_lstReport->getReport();
    if (control != m_lstReport || grid->getColumnCount() == 0 || grid->getColumnWidth(0) != 0)
        return;
    wxBusyCursor busy;
    // Every row must carry a hand key; one that does not stops the whole run.
    std::vector<WindowStatsTabGeneric::HandRef> hands;
    for (int r = 0; r < grid->getRowCount(); ++r) {
        const Array<wxString> key = handKey(grid->getSortDataIndex(r, 0));
        int handId = 0;
        if (key.getSize() != 4 || !keyNumber(key.access(0), handId))
            return;
        // The second value is true for a tournament hand, that is for any last piece other than
        // "C".
        hands.push_back({handId, key.access(3) != "C"});
    }
    Array<wxString> histories;
    // The game comes from the section's name: one that contains "Holdem" gives Holdem, any other
    // gives Omaha.
    const wxString game = m_section.Contains("Holdem") ? "Holdem" : "Omaha";
    // If reading fails, nothing is played; an empty result likewise opens no replayer.
    if (!WindowStatsTabGeneric::readHistories(this, game, hands, histories))
        return;
    if (histories.getSize() > 0)
        StatsDialogServices::get()->windowFrameReplayerOpen(histories);
}

// ---------------------------------------------------------------------------
// Report files
// ---------------------------------------------------------------------------

void WindowStatsTabReports::btnImp(wxCommandEvent&)
{
    Array<wxString> paths;
    if (!FileChooser::inst()->chooseFiles(this, "Choose Report File to Import", importExportFolder(), wxEmptyString,
                                          kWildcard, paths) ||
        paths.getSize() == 0)
        return;
    wxString error, section, report;
    StatManager* manager = StatManager::inst();
    // Only the first chosen file is imported. The store is saved after a successful import, so a
    // failed one writes nothing.
    if (!manager->importReport(paths.access(0), error, section, report)) {
        box(this, vlxMessageEscape(error), "Unable to Import Report", wxOK | wxICON_ERROR);
        return;
    }
    manager->saveStats();
    box(this, "Report Imported: [" + vlxMessageEscape(section) + "] " + vlxMessageEscape(report), "Report Imported",
        wxOK | wxICON_INFORMATION);
    // Selecting an entry from code sends no event, so both handlers are called by hand. The
    // section goes first, because cmbSection fills the report chooser that the next selection
    // searches.
    setChooserText(m_cmbSection, section);
    wxCommandEvent chosen(wxEVT_COMBOBOX, ID_SECTION);
    cmbSection(chosen);
    setChooserText(m_cmbReport, report);
    wxCommandEvent picked(wxEVT_COMBOBOX, ID_REPORT);
    cmbReport(picked);
}

// Exports the stored definition and not the working copy, which is why pending edits must be saved
// first.
void WindowStatsTabReports::btnExp(wxCommandEvent&)
{
    if (m_changed) {
        if (box(this, "Save changes to this report? Unsaved reports cannot be exported.", "Save Changes?",
                wxYES_NO | wxICON_QUESTION) != wxYES)
            return;
        save();
        // Still set means the save was turned down, and an export now would write the older
        // definition.
        if (m_changed)
            return;
    }
    if (m_section.empty() || m_report.empty()) {
        vlxBell();
        return;
    }
    wxString path;
    // Cancelling the file dialog ends the export without a message.
    if (!FileChooser::inst()->chooseSaveFile(this, "Choose File to Save", importExportFolder(),
                                             exportFileName(m_report), kWildcard, path))
        return;
    wxString error;
    if (!StatManager::inst()->exportReport(m_section, m_report, path, error))
        box(this, vlxMessageEscape(error), "Unable to Export Report", wxOK | wxICON_ERROR);
}
