/*
 * Shows a game's tournaments with their results and hands in a modal dialog and writes edited
 * tournament or player fields back to the database. Retrieve loads the tournament list; selecting
 * a row fills the fields and loads the two lower lists, whose own selection fills the player
 * fields. A save runs SQL, then reloads the list and restores the selection through m_tnyToSelect
 * or m_plyToSelect when rptTnyLoaded is signalled. Three flags steer the selection events this
 * causes: m_selectingAll mutes them during a multiple selection, m_plyLoadEnabled skips one
 * refill, and m_tnySaveReady blocks saving until a row has been selected again.
 */
#include "Gui/Tournaments/HOWindowDialogTourneyResults.h"

#include "Database/ConnectionManager.h"
#include "Database/LookupManager.h"
#include "Foundation/Log.h"
#include "Foundation/MessageBox.h"
#include "Foundation/NumberUtil.h"
#include "Gui/Controls/FlatNotebook.h"
#include "Gui/Controls/QueryReportCtrl.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Filters/HOWindowDialogFilters.h"
#include "Gui/Shell/Bell.h"
#include "Gui/Stats/HOWindowFrameHandHistory.h"
#include "Gui/Tournaments/WindowDialogAddTableType.h"
#include "Gui/Tournaments/WindowDialogTourneyDetectProgress.h"
#include "Import/ImportAuto.h"
#include "Import/ImportManual.h"
#include "Query/Filter.h"
#include "Tournaments/TourneyResultsSave.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/hyperlink.h>
#include <wx/listbase.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tokenzr.h>
#include <wx/utils.h>
#include <wx/wupdlock.h>

#include <algorithm>
#include <vector>

namespace {

const char* const kSource = "TourneyResults";
const wxString kMultiple = "{CLR:999999}Multiple tournaments selected.  Unable to display information";

// The labels matter only for questions: btnTnySave puts its own texts on Yes and No, so the answer
// wxYES there means "All Settings" and wxNO means "Changed Settings".
int box(const wxString& message, const wxString& caption, int style, wxWindow* parent,
        const wxString& labelYes = "&Yes", const wxString& labelNo = "&No")
{
    return wxMessageBoxVL3(message, caption, style, parent, false, wxOK, 0, "&OK", "&Cancel", labelYes, labelNo);
}

// Used both to fill the amount fields and to build the texts btnTnySave compares them with, so an
// amount nobody edited compares as equal.
wxString twoDecimals(const wxString& text)
{
    return TourneyResultsSave::amountText(text);
}

// The id of the lookup entry with exactly that description, -1 when none.
int idOfDescription(const Array<int>& ids, const wxString& description, bool tourneyTypes)
{
    LookupManager* lookups = LookupManager::inst();
    // If two entries share a description, the one that comes first in ids wins.
    for (int i = 0; i < ids.getSize(); ++i) {
        const int id = ids.access(i);
        if ((tourneyTypes ? lookups->getTourneyTypeDesc(id) : lookups->getTableTypeDesc(id)) == description)
            return id;
    }
    return -1;
}

wxTextCtrl* readOnlyField(wxWindow* parent)
{
    auto* field = new wxTextCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    field->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    return field;
}

// Adds exactly two cells, which keeps the two-column grids aligned: label on the left, control in
// the growing column on the right.
void addRow(wxFlexGridSizer* grid, wxWindow* parent, const wxString& label, wxWindow* control)
{
    grid->Add(new wxStaticText(parent, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT);
    grid->Add(control, 1, wxEXPAND);
}

// A list bound to its query, rows highlighted, without the configure and
// expand buttons.
QueryReportCtrl* newList(wxWindow* parent, int id, const wxString& name, const wxString& query)
{
    auto* list = new QueryReportCtrl(parent, id, name, wxEmptyString);
    wxString err;
    // A query that cannot be set is only logged; the caller still gets a list, so the dialog opens
    // without checking for null.
    if (!list->setQuery(query, err))
        logMessage(kSource, err);
    list->allowReportConfig(false);
    list->allowReportExpand(false);
    list->getReport()->allowRowHighlight(true);
    return list;
}

// A link used as a button: it has no address, and its click is handled through the event table.
// Giving the visited colour the normal one keeps it from changing after the first click.
wxHyperlinkCtrl* link(wxWindow* parent, int id, const wxString& label)
{
    auto* hl = new wxHyperlinkCtrl(parent, id, label, wxEmptyString);
    hl->SetVisitedColour(hl->GetNormalColour());
    return hl;
}

} // namespace

wxBEGIN_EVENT_TABLE(HOWindowDialogTourneyResults, WindowDialog)
    EVT_LIST_ITEM_SELECTED(HOWindowDialogTourneyResults::ID_TOURNAMENTS, HOWindowDialogTourneyResults::lstItemChanged)
    EVT_LIST_ITEM_SELECTED(HOWindowDialogTourneyResults::ID_RESULTS, HOWindowDialogTourneyResults::lstResultItemChanged)
    EVT_LIST_ITEM_ACTIVATED(HOWindowDialogTourneyResults::ID_HANDS, HOWindowDialogTourneyResults::lstHandItemActivated)
    EVT_CHECKBOX(HOWindowDialogTourneyResults::ID_TNY_ONLY, HOWindowDialogTourneyResults::chkTnyOnly)
    EVT_BUTTON(HOWindowDialogTourneyResults::ID_TNY_SAVE, HOWindowDialogTourneyResults::btnTnySave)
    EVT_BUTTON(HOWindowDialogTourneyResults::ID_TNY_AUTO, HOWindowDialogTourneyResults::btnTnyAuto)
    EVT_BUTTON(HOWindowDialogTourneyResults::ID_TNY_FILTER, HOWindowDialogTourneyResults::btnTnyFilter)
    EVT_BUTTON(HOWindowDialogTourneyResults::ID_PLY_SAVE, HOWindowDialogTourneyResults::btnPlySave)
    EVT_HYPERLINK(HOWindowDialogTourneyResults::ID_SELECT_ALL, HOWindowDialogTourneyResults::hlTnySelAll)
    EVT_HYPERLINK(HOWindowDialogTourneyResults::ID_ADD_TABLE_TYPE, HOWindowDialogTourneyResults::hlAddTableType)
wxEND_EVENT_TABLE()

void HOWindowDialogTourneyResults::display(wxString const& game)
{
    // Tested once, on opening. The dialog is modal, so this function returns only after the user
    // has closed it.
    if (ImportManual::inst()->isRunning() || ImportAuto::inst()->isRunning()) {
        box("You cannot change tournament results while an import is running.", "Unable to Open",
            wxOK | wxICON_WARNING, nullptr);
        return;
    }
    HOWindowDialogTourneyResults dialog(game);
    dialog.ShowModal();
}

HOWindowDialogTourneyResults::HOWindowDialogTourneyResults(wxString const& game)
    : WindowDialog(nullptr, game + " Tournament Results", true, true, true, true, false, false), m_game(game)
{
    m_rptTournaments = newList(this, ID_TOURNAMENTS, "Tournaments", game + " Tournament Tournament/Results-Tournaments-ByDate");
    // Select All and saving to several tournaments at once both depend on more than one row being
    // highlighted.
    m_rptTournaments->getReport()->allowMultiHighlight(true);
    // The handler is connected before the first load at the end of the constructor, so that load
    // is not missed. The results list uses the same handler, which tells the two apart by the
    // pointer it receives.
    m_slots += m_rptTournaments->sigLoaded()->connect(this, &HOWindowDialogTourneyResults::rptTnyLoaded);

    m_notebook = new wxFlatNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                    wxFNB_VC8 | wxFNB_NO_X_BUTTON | wxFNB_NO_NAV_BUTTONS | wxFNB_NODRAG,
                                    "wxFlatNotebook");
    auto* resultsPage = new wxPanel(m_notebook, wxID_ANY);
    auto* handsPage = new wxPanel(m_notebook, wxID_ANY);
    m_rptResults = newList(resultsPage, ID_RESULTS, "Results", game + " Tournament Tournament/Results-Tournament");
    m_slots += m_rptResults->sigLoaded()->connect(this, &HOWindowDialogTourneyResults::rptTnyLoaded);
    m_rptHands = newList(handsPage, ID_HANDS, "Hands", game + " Tournament Hand/Results-Tournament-Hands");
    // The Hands page starts behind the Results page, so its list must be allowed to load while it
    // is not visible.
    m_rptHands->loadWhenHidden(true);

    // The tournament fields.
    m_txtTnyNumber = readOnlyField(this);
    m_txtTnyBuyin = new wxTextCtrl(this, wxID_ANY);
    m_txtTnyRake = new wxTextCtrl(this, wxID_ANY);
    m_cboTnyType = new wxChoice(this, wxID_ANY);
    m_cboTableType = new wxChoice(this, wxID_ANY);
    m_txtTnyEntrants = new wxTextCtrl(this, wxID_ANY);
    // The choices must hold their descriptions before a tournament is shown, because
    // lstItemChanged selects an entry by its text.
    fillTypeChoices(true);
    fillTypeChoices(false);
    m_hlAddTableType = link(this, ID_ADD_TABLE_TYPE, "Add Table Type");

    // The player fields.
    m_txtPlyPlayer = readOnlyField(resultsPage);
    m_txtPlyFinish = new wxTextCtrl(resultsPage, wxID_ANY);
    m_txtPlyWon = new wxTextCtrl(resultsPage, wxID_ANY);
    m_txtPlyRebuys = new wxTextCtrl(resultsPage, wxID_ANY);
    m_txtPlyRebuyAmt = new wxTextCtrl(resultsPage, wxID_ANY);
    m_txtPlyAddons = new wxTextCtrl(resultsPage, wxID_ANY);
    m_txtPlyAddonAmt = new wxTextCtrl(resultsPage, wxID_ANY);
    m_chkPlySatSeat = new wxCheckBox(resultsPage, wxID_ANY, wxEmptyString);

    m_chkTnyOnly = new wxCheckBox(this, ID_TNY_ONLY, "&Only Tournaments Needing Results");
    const wxString database = ConnectionManager::inst()->getActiveDatabase();
    // The setting is kept per database and counts as off when missing. SetValue sends no event, so
    // this does not start a load before the dialog is complete.
    m_chkTnyOnly->SetValue(ConnectionManager::inst()->getSetting(database, "tourney_result_only", "false") == "true");

    // Layout: the upper band, 45 parts of the height.
    auto* bar = new wxBoxSizer(wxHORIZONTAL);
    bar->Add(m_chkTnyOnly, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    bar->Add(link(this, ID_SELECT_ALL, "Select All"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    bar->AddStretchSpacer(1);
    m_btnFilter = new wxButton(this, ID_TNY_FILTER, "&Filters");
    bar->Add(m_btnFilter, 0, wxALL, 3);
    bar->Add(new wxButton(this, ID_TNY_AUTO, "&Auto Detect"), 0, wxALL, 3);
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(m_rptTournaments, 1, wxEXPAND | wxALL, 3);
    left->Add(bar, 0, wxEXPAND);

    auto* tnyGrid = new wxFlexGridSizer(2, 3, 3);
    tnyGrid->AddGrowableCol(1);
    addRow(tnyGrid, this, "Tourney #:", m_txtTnyNumber);
    addRow(tnyGrid, this, "Buy-In:", m_txtTnyBuyin);
    addRow(tnyGrid, this, "Rake:", m_txtTnyRake);
    addRow(tnyGrid, this, "Entrants:", m_txtTnyEntrants);
    addRow(tnyGrid, this, "Tourney Type:", m_cboTnyType);
    addRow(tnyGrid, this, "Table Type:", m_cboTableType);
    // Fills the label cell of the last row; without it the link would land in the label column
    // instead of below the table type.
    tnyGrid->AddSpacer(0);
    tnyGrid->Add(m_hlAddTableType, 0);
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(tnyGrid, 0, wxEXPAND | wxALL, 3);
    right->Add(new wxButton(this, ID_TNY_SAVE, "&Save"), 0, wxALIGN_RIGHT | wxALL, 3);
    auto* upper = new wxBoxSizer(wxHORIZONTAL);
    upper->Add(left, 1, wxEXPAND);
    upper->Add(right, 0, wxEXPAND | wxALL, 3);

    // The "Results" page.
    auto* plyGrid = new wxFlexGridSizer(2, 3, 3);
    plyGrid->AddGrowableCol(1);
    addRow(plyGrid, resultsPage, "Player:", m_txtPlyPlayer);
    addRow(plyGrid, resultsPage, "Finish:", m_txtPlyFinish);
    addRow(plyGrid, resultsPage, "Amount Won:", m_txtPlyWon);
    addRow(plyGrid, resultsPage, "Rebuys:", m_txtPlyRebuys);
    addRow(plyGrid, resultsPage, "Amt Rebuys:", m_txtPlyRebuyAmt);
    addRow(plyGrid, resultsPage, "Add-ons:", m_txtPlyAddons);
    addRow(plyGrid, resultsPage, "Amt Add-ons:", m_txtPlyAddonAmt);
    addRow(plyGrid, resultsPage, "Satellite Seat:", m_chkPlySatSeat);
    m_btnPlySave = new wxButton(resultsPage, ID_PLY_SAVE, "Sa&ve");
    auto* plyRight = new wxBoxSizer(wxVERTICAL);
    plyRight->Add(plyGrid, 0, wxEXPAND | wxALL, 3);
    plyRight->Add(m_btnPlySave, 0, wxALIGN_RIGHT | wxALL, 3);
    auto* resultsSizer = new wxBoxSizer(wxHORIZONTAL);
    resultsSizer->Add(m_rptResults, 1, wxEXPAND | wxALL, 3);
    resultsSizer->Add(plyRight, 0, wxEXPAND | wxALL, 3);
    resultsPage->SetSizer(resultsSizer);
    auto* handsSizer = new wxBoxSizer(wxVERTICAL);
    handsSizer->Add(m_rptHands, 1, wxEXPAND | wxALL, 3);
    handsPage->SetSizer(handsSizer);
    m_notebook->AddPage(resultsPage, "Results", true);
    m_notebook->AddPage(handsPage, "Hands", false);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(upper, 45, wxEXPAND | wxALL, 3);
    sizer->Add(m_notebook, 55, wxEXPAND | wxALL, 3);
    SetSizer(sizer);
    // Every column of the lists, and the player's Save below its fields,
    // show without scrolling.
    m_rptTournaments->widenToColumns();
    m_rptResults->widenToColumns();
    SetSize(1020, 580);
    growToBestSize();
    Centre(wxBOTH);

    // A missing or negative id leaves m_myPlayerId empty, which rptTnyLoaded reads as having no
    // player to pick by default.
    const int me = wxGetAsInt(ConnectionManager::inst()->getSetting(database, "my_player_id", "-1"), 10, -1);
    if (me >= 0)
        m_myPlayerId = wxString::Format("%d", me);
    m_filterText = ConnectionManager::inst()->getSetting(database, "tourney_result_filter", "");
    // This comes last because loading leads to handlers that use nearly all the controls and the
    // filter text set above.
    retrieve();
}

HOWindowDialogTourneyResults::~HOWindowDialogTourneyResults() = default;

// Rebuilds one of the two choices from the lookup lists. Clear also drops the current selection,
// so callers that run while a tournament is shown have to restore it.
void HOWindowDialogTourneyResults::fillTypeChoices(bool tourneyTypes)
{
    LookupManager* lookups = LookupManager::inst();
    wxChoice* choice = tourneyTypes ? m_cboTnyType : m_cboTableType;
    choice->Clear();
    Array<int> ids = tourneyTypes ? lookups->getTourneyTypes() : lookups->getTableTypes();
    if (tourneyTypes) {
        std::vector<int> sorted;
        for (int i = 0; i < ids.getSize(); ++i)
            sorted.push_back(ids.access(i));
        // Tournament types are put in order of their ids, while table types keep the order in
        // which the lookup returns them.
        std::sort(sorted.begin(), sorted.end());
        for (int id : sorted)
            choice->Append(lookups->getTourneyTypeDesc(id));
    } else {
        for (int i = 0; i < ids.getSize(); ++i)
            choice->Append(lookups->getTableTypeDesc(ids.access(i)));
    }
}

void HOWindowDialogTourneyResults::showError(const wxString& message)
{
    // An empty message stands for a connection that could not be had; a message from the database
    // is escaped before it goes into the box.
    box(message.empty() ? wxString("No connection to the database is free at the moment; please try again.")
                        : vlxMessageEscape(message),
        "Database Error", wxOK | wxICON_ERROR, this);
}

void HOWindowDialogTourneyResults::refuseEntry(const wxString& sentence)
{
    box(vlxMessageEscape(sentence), "Invalid Entry", wxOK | wxICON_WARNING, this);
}

void HOWindowDialogTourneyResults::retrieve()
{
    // The filter is built anew from the saved text each time. The "Results Needed" condition is
    // added to this local copy only, so it never gets into m_filterText or the stored setting.
    Filter filter{wxString()};
    filter.load(m_filterText);
    if (m_chkTnyOnly->GetValue())
        filter.requireFilter(m_game + " Tournament", "Results Needed");
    wxString err;
    if (!m_rptTournaments->load(Array<wxString>(), filter, err, false, false))
        logMessage(kSource, err);
    // The button turns blue for the user's own filter; the check box has no influence on it, since
    // m_filterText does not include that condition.
    if (!m_filterText.empty()) {
        m_btnFilter->SetLabel("&Filters ON");
        m_btnFilter->SetForegroundColour(wxColour(0, 0, 255));
    } else {
        m_btnFilter->SetLabel("&Filters");
        m_btnFilter->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
    }
}

// Fills the tournament fields from the active row and brings the lower lists into line: one
// selected tournament loads its results and hands, several empty both lists.
void HOWindowDialogTourneyResults::lstItemChanged(wxListEvent&)
{
    // During selectRows the rows before the last arrive with the flag set, so their results are
    // not loaded just to be replaced at once.
    if (m_selectingAll)
        return;
    ReportCtrl* grid = m_rptTournaments->getReport();
    wxWindowUpdateLocker freeze(grid);
    const int row = grid->getActiveRow();
    if (row < 0)
        return;
    const wxString id = grid->getDataIndex(row, 0);
    // The first selection after the flag was lowered makes saving possible again. If it is the row
    // still waiting in m_tnyToSelect, nothing is refilled. rptTnyLoaded empties that text before
    // it sets the row, so its own selection does go on to fill the fields.
    if (!m_tnySaveReady) {
        m_tnySaveReady = true;
        if (id == m_tnyToSelect)
            return;
    }
    // Numbers come from the sort values and the two types from the displayed text, because the
    // choices hold descriptions. ChangeValue is used as it sends no text event.
    m_txtTnyNumber->ChangeValue(grid->getSortDataIndex(row, 2));
    m_txtTnyBuyin->ChangeValue(twoDecimals(grid->getSortDataIndex(row, 3)));
    m_txtTnyRake->ChangeValue(twoDecimals(grid->getSortDataIndex(row, 4)));
    // A description that the choice does not contain leaves its selection as it was.
    m_cboTnyType->SetStringSelection(grid->getDataIndex(row, 5));
    m_cboTableType->SetStringSelection(grid->getDataIndex(row, 6));
    m_txtTnyEntrants->ChangeValue(grid->getSortDataIndex(row, 8));

    wxString err;
    if (grid->getActiveRows().getSize() < 2) {
        Array<wxString> values;
        values.append(id);
        if (!m_rptResults->load(values.copy(), err, false, false))
            logMessage(kSource, err);
        if (!m_rptHands->load(values, err, false, true))
            logMessage(kSource, err);
        m_btnPlySave->Enable(true);
    } else {
        // Several tournaments have no single set of results. The lists must be emptied before
        // plyLoad, which then finds no row and sets the player fields to "N/A". The other
        // tournament fields keep the values of the active row, from which btnTnySave later tells
        // what was changed.
        m_rptResults->clear();
        m_rptHands->clear();
        m_rptResults->getReport()->setEmptyText(kMultiple);
        m_rptHands->getReport()->setEmptyText(kMultiple);
        m_txtTnyNumber->ChangeValue("[Multiple]");
        plyLoad();
        m_btnPlySave->Enable(false);
    }
}

// Empties the fields but leaves them enabled or disabled as they are, unlike plyLoad, which writes
// "N/A" and disables them when there is no row.
void HOWindowDialogTourneyResults::clearPlayerFields()
{
    for (wxTextCtrl* field : {m_txtPlyPlayer, m_txtPlyFinish, m_txtPlyWon, m_txtPlyRebuys, m_txtPlyRebuyAmt,
                              m_txtPlyAddons, m_txtPlyAddonAmt})
        field->ChangeValue(wxEmptyString);
    m_chkPlySatSeat->SetValue(false);
}

void HOWindowDialogTourneyResults::rptTnyLoaded(QueryReportCtrl* list)
{
    logMessage(kSource, "Tourney loaded...");
    if (list == m_rptTournaments) {
        ReportCtrl* grid = m_rptTournaments->getReport();
        // With no tournament left, the lower lists and the fields would otherwise go on showing
        // the previous one. The count checks guard choices that have no entry to select.
        if (grid->getRowCount() == 0) {
            for (wxTextCtrl* field : {m_txtTnyNumber, m_txtTnyBuyin, m_txtTnyRake, m_txtTnyEntrants})
                field->ChangeValue(wxEmptyString);
            if (m_cboTnyType->GetCount() > 0)
                m_cboTnyType->SetSelection(0);
            if (m_cboTableType->GetCount() > 0)
                m_cboTableType->SetSelection(0);
            m_rptResults->clear();
            m_rptHands->clear();
            clearPlayerFields();
        }
        if (m_tnyToSelect.empty())
            return;
        // The wish is taken and cleared before the row is set, so it serves one load only and a
        // later filter change does not jump back to an old tournament.
        const wxString wanted = m_tnyToSelect;
        m_tnyToSelect.clear();
        logMessage(kSource, "Setting active row...");
        for (int i = 0; i < grid->getRowCount(); ++i) {
            // Rows are matched by tournament id and not by position, because a reload may have
            // moved them.
            if (grid->getSortDataIndex(i, 0) != wanted)
                continue;
            if (i == grid->getActiveRow())
                return;
            // Lowered first, because setting the row can reach lstItemChanged, which raises the
            // flag again and fills the fields.
            m_tnySaveReady = false;
            grid->setActiveRow(i, true, false, true);
        }
        logMessage(kSource, "Tourney loaded complete");
    } else if (list == m_rptResults) {
        logMessage(kSource, "Results loaded...");
        // A player just saved goes before the user's own player. With "57" waiting and "12" as the
        // own player, this load selects 57 and the next one 12 again, since the wish is cleared
        // below.
        const wxString wanted = m_plyToSelect.empty() ? m_myPlayerId : m_plyToSelect;
        if (wanted.empty())
            return;
        m_plyToSelect.clear();
        ReportCtrl* grid = m_rptResults->getReport();
        // If the wanted player did not take part, no row matches and the selection stays as the
        // list left it.
        for (int i = 0; i < grid->getRowCount(); ++i) {
            if (grid->getSortDataIndex(i, 1) != wanted)
                continue;
            if (i == grid->getActiveRow())
                return;
            grid->setActiveRow(i, true, false, true);
            break;
        }
        logMessage(kSource, "Tourney loaded complete");
    }
}

void HOWindowDialogTourneyResults::lstResultItemChanged(wxListEvent&)
{
    if (!m_selectingAll)
        plyLoad();
}

void HOWindowDialogTourneyResults::plyLoad()
{
    // Skips exactly one refill. plySave lowers the flag before its reload so that the fields keep
    // what the user just saved; the next selection fills them as usual.
    if (!m_plyLoadEnabled) {
        m_plyLoadEnabled = true;
        return;
    }
    wxTextCtrl* editable[] = {m_txtPlyFinish, m_txtPlyWon,    m_txtPlyRebuys,
                              m_txtPlyRebuyAmt, m_txtPlyAddons, m_txtPlyAddonAmt};
    ReportCtrl* grid = m_rptResults->getReport();
    // An empty list counts as having no active row, whatever the grid still reports.
    const int row = grid->getRowCount() > 0 ? grid->getActiveRow() : -1;
    if (row < 0) {
        m_txtPlyPlayer->ChangeValue("N/A");
        m_txtPlyPlayer->Enable(false);
        for (wxTextCtrl* field : editable) {
            field->ChangeValue("N/A");
            field->Enable(false);
        }
        m_chkPlySatSeat->SetValue(false);
        m_chkPlySatSeat->Enable(false);
        return;
    }
    m_txtPlyPlayer->ChangeValue(grid->getDataIndex(row, 3));
    m_txtPlyFinish->ChangeValue(grid->getSortDataIndex(row, 2));
    m_txtPlyWon->ChangeValue(twoDecimals(grid->getSortDataIndex(row, 4)));
    m_txtPlyRebuys->ChangeValue(grid->getSortDataIndex(row, 5));
    m_txtPlyRebuyAmt->ChangeValue(twoDecimals(grid->getSortDataIndex(row, 6)));
    m_txtPlyAddons->ChangeValue(grid->getSortDataIndex(row, 7));
    m_txtPlyAddonAmt->ChangeValue(twoDecimals(grid->getSortDataIndex(row, 8)));
    // The comparison ignores case, so "True" ticks the box too; any other text clears it.
    m_chkPlySatSeat->SetValue(grid->getSortDataIndex(row, 9).IsSameAs("true", false));
    // Undoes the disabling above, since an earlier call may have found no row.
    for (wxTextCtrl* field : editable)
        field->Enable(true);
    m_chkPlySatSeat->Enable(true);
}

void HOWindowDialogTourneyResults::hlTnySelAll(wxHyperlinkEvent&)
{
    ReportCtrl* grid = m_rptTournaments->getReport();
    Array<int> rows;
    for (int i = 0; i < grid->getRowCount(); ++i)
        rows.append(i);
    wxBusyCursor busy;
    selectRows(rows);
}

// Highlights the given rows and ends with the last one active, so callers put the row that should
// be active at the end. For rows 0, 1 and 2, the first replaces the old selection, the next two
// are added, and m_selectingAll is true, true, false. The lower lists are thus brought up to date
// once, however many rows there are. An empty array changes nothing in the selection.
void HOWindowDialogTourneyResults::selectRows(const Array<int>& rows)
{
    ReportCtrl* grid = m_rptTournaments->getReport();
    wxWindowUpdateLocker freeze(grid);
    for (int i = 0; i < rows.getSize(); ++i) {
        const bool last = i == rows.getSize() - 1;
        m_selectingAll = !last;
        grid->setActiveRow(rows.access(i), last, i > 0, true);
    }
    m_selectingAll = false;
}

void HOWindowDialogTourneyResults::chkTnyOnly(wxCommandEvent&)
{
    // Stored before the reload, so the next opening of the dialog on this database starts with the
    // same choice.
    ConnectionManager::inst()->setSetting(ConnectionManager::inst()->getActiveDatabase(), "tourney_result_only",
                                          m_chkTnyOnly->GetValue() ? "true" : "false");
    retrieve();
}

// Lets the user edit a filter built from the saved text and reloads only if the outcome differs
// from it.
void HOWindowDialogTourneyResults::btnTnyFilter(wxCommandEvent&)
{
    Filter filter{wxString()};
    filter.load(m_filterText);
    HOWindowDialogFilters::display_modal(nullptr, filter, m_game, "Tournament", wxEmptyString);
    const wxString database = ConnectionManager::inst()->getActiveDatabase();
    if (!filter.getFilterList(false).empty()) {
        // Comparing the saved forms spares a reload when the dialog was closed without a change.
        const wxString text = filter.save();
        if (text == m_filterText)
            return;
        m_filterText = text;
        ConnectionManager::inst()->setSetting(database, "tourney_result_filter", text);
        // A new or changed filter takes this path. Removing the last condition takes the branch
        // below, which stores an empty text and so turns the button back to plain "Filters".
        retrieve();
    } else if (!m_filterText.empty()) {
        m_filterText.clear();
        ConnectionManager::inst()->setSetting(database, "tourney_result_filter", "");
        retrieve();
    }
}

void HOWindowDialogTourneyResults::btnTnyAuto(wxCommandEvent&)
{
    ReportCtrl* grid = m_rptTournaments->getReport();
    if (grid->getActiveRows().getSize() == 0)
        return;
    {
        // The inner block destroys the progress dialog before the window is frozen and the lists
        // are reloaded.
        WindowDialogTourneyDetectProgress dialog(this, m_rptTournaments, m_game);
        dialog.ShowModal();
    }
    wxWindowUpdateLocker freeze(this);
    // Refilling clears the table type, so this precedes setting the active row, which can select
    // the type again from the reloaded list.
    fillTypeChoices(false);
    const int active = grid->getActiveRow();
    wxString err;
    m_rptTournaments->reload(err, true);
    // The row is restored by position, and the reload may have returned fewer rows, hence the
    // upper bound check.
    if (active >= 0 && active < grid->getRowCount())
        grid->setActiveRow(active, true, false, true);
    m_rptResults->reload(err, true);
}

void HOWindowDialogTourneyResults::hlAddTableType(wxHyperlinkEvent&)
{
    WindowDialogAddTableType dialog(this, m_cboTableType->GetStringSelection());
    if (dialog.ShowModal() != wxID_OK)
        return;
    wxWindowUpdateLocker freeze(this);
    // Remembered before fillTypeChoices clears the selection; otherwise there would be nothing to
    // go back to when no new type can be selected.
    const wxString previous = m_cboTableType->GetStringSelection();
    fillTypeChoices(false);
    // With nothing added (the dialog showed "N/A") the choice keeps what it showed.
    if (!dialog.getResult().empty() && m_cboTableType->FindString(dialog.getResult(), true) != wxNOT_FOUND)
        m_cboTableType->SetStringSelection(dialog.getResult());
    else
        m_cboTableType->SetStringSelection(previous);
}

void HOWindowDialogTourneyResults::lstHandItemActivated(wxListEvent& event)
{
    ReportCtrl* grid = m_rptHands->getReport();
    // Falls back to the active row when the event carries no index.
    const int row = event.GetIndex() >= 0 ? static_cast<int>(event.GetIndex()) : grid->getActiveRow();
    if (row < 0)
        return;
    // The hidden key of a hand has four parts joined by "-". "12-345-2-C" opens hand history with
    // 12, 345, "2" and "Cash"; a last part other than "C" means "Tournament". Empty parts are
    // skipped by this tokenizer mode, so "12--2-C" yields three and is ignored.
    const wxArrayString parts = wxStringTokenize(grid->getSortDataIndex(row, 0), "-", wxTOKEN_STRTOK);
    if (parts.size() != 4)
        return;
    HOWindowFrameHandHistory::open(wxAtoi(parts[0]), wxAtoi(parts[1]), parts[2], m_game,
                                   parts[3] == "C" ? "Cash" : "Tournament");
}

void HOWindowDialogTourneyResults::btnPlySave(wxCommandEvent&)
{
    plySave(false);
}

// Writes the player fields for the active result row and reloads the results. The wait argument is
// passed on to the reload; the Save button passes false.
void HOWindowDialogTourneyResults::plySave(bool wait)
{
    ReportCtrl* grid = m_rptResults->getReport();
    if (grid->getRowCount() == 0) {
        vlxBell();
        return;
    }
    TourneyResultsSave::PlayerFields fields;
    fields.finish = m_txtPlyFinish->GetValue();
    fields.won = m_txtPlyWon->GetValue();
    fields.rebuys = m_txtPlyRebuys->GetValue();
    fields.rebuyAmount = m_txtPlyRebuyAmt->GetValue();
    fields.addons = m_txtPlyAddons->GetValue();
    fields.addonAmount = m_txtPlyAddonAmt->GetValue();
    fields.satelliteSeat = m_chkPlySatSeat->GetValue();
    const int row = grid->getActiveRow();
    // The player id is kept as text too, because rptTnyLoaded compares it with the sort text of
    // the reloaded rows.
    const wxString playerText = row >= 0 ? grid->getSortDataIndex(row, 1) : wxString();
    const int tourneyId = row >= 0 ? wxGetAsInt(grid->getSortDataIndex(row, 0), 10, 0) : 0;
    const int playerId = row >= 0 ? wxGetAsInt(playerText, 10, 0) : 0;
    wxString problem;
    // Checks the entries and builds the statement in one call. A non-empty problem means that an
    // entry was refused, and the user is told before a connection is even requested.
    const wxString sql = TourneyResultsSave::playerUpdate(m_game, fields, tourneyId, playerId, problem);
    if (!problem.empty()) {
        refuseEntry(problem);
        return;
    }

    wxString error;
    {
        wxBusyCursor busy;
        SmartPointer<Connection> connection =
            ConnectionManager::inst()->getConnection(ConnectionManager::inst()->getActiveDatabase(), error, true);
        if (connection.isNull() || connection->execute(sql, error).isNull()) {
            showError(error);
            return;
        }
    }
    // Both are set before the reload, because its loaded signal makes use of them: the saved
    // player is selected again, and the selection that follows does not overwrite the fields.
    m_plyLoadEnabled = false;
    m_plyToSelect = playerText;
    if (!m_rptResults->reload(error, wait))
        logMessage(kSource, error);
}

// Writes the tournament fields to all highlighted tournaments, then reloads the list and
// highlights the same rows again.
void HOWindowDialogTourneyResults::btnTnySave(wxCommandEvent&)
{
    // While the flag is down the list is between a reload and the next selection, so the fields
    // might not belong to the active row.
    if (!m_tnySaveReady)
        return;
    ReportCtrl* grid = m_rptTournaments->getReport();
    if (grid->getRowCount() == 0) {
        vlxBell();
        return;
    }
    TourneyResultsSave::SummaryTexts fields;
    fields.buyin = m_txtTnyBuyin->GetValue();
    fields.rake = m_txtTnyRake->GetValue();
    fields.tourneyType = m_cboTnyType->GetStringSelection();
    fields.tableType = m_cboTableType->GetStringSelection();
    fields.entrants = m_txtTnyEntrants->GetValue();

    // Rebuilds the texts lstItemChanged put into the fields for the active row, with the same
    // formatting. Any difference from the entered texts is therefore a change by the user.
    TourneyResultsSave::SummaryTexts shown;
    const int active = grid->getActiveRow();
    if (active >= 0) {
        shown.buyin = twoDecimals(grid->getSortDataIndex(active, 3));
        shown.rake = twoDecimals(grid->getSortDataIndex(active, 4));
        shown.tourneyType = grid->getDataIndex(active, 5);
        shown.tableType = grid->getDataIndex(active, 6);
        shown.entrants = grid->getSortDataIndex(active, 8);
    }
    Array<int> selected = grid->getActiveRows();
    // With nothing highlighted, the active row alone is saved.
    if (selected.getSize() == 0 && active >= 0)
        selected.append(active);

    if (selected.getSize() > 1) {
        const int answer = box("Would you like to apply all the settings to the selected tournaments, or only those "
                               "settings you have changed?",
                               "Apply to All?", wxYES_NO | wxCANCEL | wxICON_QUESTION, this, "All Settings",
                               "Changed Settings");
        if (answer == wxCANCEL)
            return;
        // Emptying shown makes each filled field count as changed. If the active tournament has
        // buy-in 10.00 and entrants went from 90 to 100, "Changed Settings" applies just the
        // entrants, while "All Settings" applies the buy-in too.
        if (answer == wxYES)
            shown = TourneyResultsSave::SummaryTexts();
        if (fields == shown) {
            box("There are no changes to apply.", "No Changes", wxOK | wxICON_WARNING, this);
            return;
        }
    } else if (fields == shown) {
        // A single tournament without changes ends silently; the box above is for several, where
        // the user has just answered a question.
        return;
    }

    LookupManager* lookups = LookupManager::inst();
    const int tourneyTypeId = idOfDescription(lookups->getTourneyTypes(), fields.tourneyType, true);
    const int tableTypeId = idOfDescription(lookups->getTableTypes(), fields.tableType, false);
    // The same fields go to every tournament: a field that is no number is
    // said before any is written.
    wxString problem;
    // Only problem is looked at here. The returned statement is dropped, as the loop builds one
    // for each tournament with its own id.
    TourneyResultsSave::summaryUpdate(m_game, fields, shown, tourneyTypeId, tableTypeId, 0, problem);
    if (!problem.empty()) {
        refuseEntry(problem);
        return;
    }
    wxString error;
    {
        wxBusyCursor busy;
        // One connection serves all the updates, so it is asked for once and a missing one is
        // reported before anything is written.
        SmartPointer<Connection> connection =
            ConnectionManager::inst()->getConnection(ConnectionManager::inst()->getActiveDatabase(), error, true);
        if (connection.isNull()) {
            showError(error);
            return;
        }
        for (int i = 0; i < selected.getSize(); ++i) {
            // The ids are read while the row numbers in selected still match the grid; after the
            // reload the same numbers may stand for other tournaments.
            const wxString id = grid->getSortDataIndex(selected.access(i), 0);
            const wxString sql = TourneyResultsSave::summaryUpdate(m_game, fields, shown, tourneyTypeId, tableTypeId,
                                                                   wxGetAsInt(id, 10, 0), problem);
            if (sql.empty())
                continue; // only a type that is not in the lookup list differed
            // A null result means failure: the error is shown and the method returns at once,
            // without the reload below.
            if (connection->execute(sql, error).isNull()) {
                showError(error);
                return;
            }
            // Overwritten on each round, so the last tournament that was updated is the one
            // rptTnyLoaded looks for.
            m_tnyToSelect = id;
        }
    }
    // Lowered before the reload, so Save does nothing until a row has been selected in the new
    // list.
    m_tnySaveReady = false;
    if (!m_rptTournaments->reload(error, true))
        logMessage(kSource, error);
    // The same tournaments stay selected, the one that was active last.
    Array<int> rows;
    // Positions beyond the end of the reloaded list are dropped, as with the "needing results"
    // filter a saved tournament may no longer be listed. With rows 2, 5 and 7 highlighted and 5
    // active, the order becomes 2, 7, 5, because selectRows makes the last one active.
    for (int i = 0; i < selected.getSize(); ++i)
        if (selected.access(i) != active && selected.access(i) < grid->getRowCount())
            rows.append(selected.access(i));
    if (active >= 0 && active < grid->getRowCount())
        rows.append(active);
    // With nothing left to highlight, selectRows is not called, and the list keeps the selection
    // the reload gave it.
    if (rows.getSize() > 0)
        selectRows(rows);
}
