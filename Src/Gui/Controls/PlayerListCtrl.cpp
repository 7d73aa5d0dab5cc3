/*
 * Fills the player list from a query and finds names in it by the letters typed so far. Starting a
 * load empties the name index; the next change of the search text after the load ends builds it
 * again from the rows, sorted by lower-case name. Completion and Find look names up there with the
 * same comparison, and Find then activates the list row by its id. The end of a load may activate
 * the user's own player, and changes of the active row are passed on through the panel's signal.
 */
#include "Gui/Controls/PlayerListCtrl.h"

#include "Database/ConnectionManager.h"
#include "Query/FilterManager.h"
#include "Controls/ReportModel.h"
#include "Database/LookupManager.h"
#include "Foundation/NumberUtil.h"
#include "Gui/Controls/QueryReportCtrl.h"
#include "Gui/Controls/ReportCtrl.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <vector>

wxIMPLEMENT_CLASS(PlayerListCtrl, wxPanel);

namespace {

// Zero when the name begins with the text, as only the name's first text.length() characters are
// compared. For "an", "anna" is cut to "an" and matches, while "bob" is cut to "bo" and comes
// after. The sign agrees with the order of recordBefore, so it suits the sorted index.
int compareBeg(const PlayerListCtrl::player_search& record, const wxString& text)
{
    return record.nameLower.Left(text.length()).compare(text);
}

bool recordBefore(const PlayerListCtrl::player_search& a, const PlayerListCtrl::player_search& b)
{
    return a.nameLower.compare(b.nameLower) < 0;
}

} // namespace

PlayerListCtrl::PlayerListCtrl(wxWindow* parent, int id, wxString const& game, wxString const& database)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel"),
      m_filter(wxEmptyString), m_database(database)
{
    // Without wxTE_PROCESS_ENTER the box would send no wxEVT_TEXT_ENTER, and Enter would not reach
    // txtEnterFind.
    m_txtFind = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    auto* find = new wxButton(this, ID_FIND, "&Find", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);

    m_lstPlayers = new QueryReportCtrl(this, wxID_ANY, "PlayerListCtrl", wxEmptyString);
    wxString error;
    m_lstPlayers->setQuery("Players", error);

    FilterManager::applyPlayerListFilters(m_filter, game + " Cash");

    ReportCtrl* grid = m_lstPlayers->getReport();
    grid->allowRowHighlight(true);
    grid->drawGridLines(false);
    m_lstPlayers->allowReportConfig(false);
    m_lstPlayers->allowReportExpand(false);
    // The Site column stays in view beside a long name, which is cut.
    m_lstPlayers->keepColumnWidth(3);

    m_slots += m_lstPlayers->sigLoaded()->connect(this, &PlayerListCtrl::plyLoaded);
    m_slots += grid->sigRowChanged.connect(this, &PlayerListCtrl::lstChange);

    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* searchRow = new wxBoxSizer(wxHORIZONTAL);
    searchRow->Add(m_txtFind, 1, wxEXPAND | wxALL, 3);
    searchRow->Add(find, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    top->Add(searchRow, 0, wxEXPAND);
    top->Add(m_lstPlayers, 1, wxEXPAND | wxALL, 3);
    SetSizer(top);

    Bind(wxEVT_BUTTON, &PlayerListCtrl::btnFind, this, ID_FIND);
    Bind(wxEVT_TEXT, &PlayerListCtrl::txtChangeFind, this);
    Bind(wxEVT_TEXT_ENTER, &PlayerListCtrl::txtEnterFind, this);
}

void PlayerListCtrl::retrieve(wxString const& database, bool selectMine)
{
    // Set before the load starts, because plyLoaded reads it when the load ends.
    m_selectMine = selectMine;
    // The index describes the rows of the load before; once it is empty, the next typing calls
    // loadPlayers again.
    m_search.refDec();
    Array<wxString> parameters;
    parameters.append("0");
    wxString error;
    m_lstPlayers->load(database, parameters, m_filter, error, false, false);
}

void PlayerListCtrl::getPlayerInfo(int& playerId, int& siteId, wxString& name, wxString& siteName)
{
    ReportCtrl* grid = m_lstPlayers->getReport();
    const int row = grid->getActiveRow();
    if (row < 0)
        return;
    playerId = wxGetAsInt(grid->getDataIndex(row, 0), 10, 0);
    // The cell gives the site as text, which is looked up for its id; the name handed out is then
    // the one belonging to that id, not the cell's text.
    siteId = LookupManager::inst()->getSiteId(grid->getDataIndex(row, 4));
    name = grid->getDataIndex(row, 3);
    siteName = LookupManager::inst()->getSiteName(siteId);
}

void PlayerListCtrl::plyLoaded(QueryReportCtrl*)
{
    if (!m_selectMine)
        return;
    // One request selects at most once: a later load without selectMine leaves the active row
    // alone.
    m_selectMine = false;
    const wxString text = ConnectionManager::inst()->getSetting(m_database, "my_player_id", "-1");
    const int mine = wxGetAsInt(text, 10, 0);
    // A database without the setting yields "-1" and ends here.
    if (mine <= 0)
        return;
    ReportCtrl* grid = m_lstPlayers->getReport();
    for (int row = 0; row < grid->getRowCount(); ++row)
        if (wxGetAsInt(grid->getDataIndex(row, 0), 10, 0) == mine) {
            grid->setActiveRow(row, true, false, false);
            return;
        }
}

void PlayerListCtrl::lstChange(int)
{
    m_sigChange.emit(this);
}

bool PlayerListCtrl::loadPlayers()
{
    ReportCtrl* grid = m_lstPlayers->getReport();
    if (!m_lstPlayers->isLoaded() || grid->getRowCount() < 1)
        return false;
    std::vector<player_search> records;
    records.reserve(grid->getRowCount());
    for (int row = 0; row < grid->getRowCount(); ++row) {
        player_search record;
        record.name = grid->getDataIndex(row, 3);
        record.nameLower = reportLowerCase(record.name);
        record.rowId = grid->getRowID(row);
        records.push_back(record);
    }
    // Names that differ only in case compare equal and keep the order they have in the list.
    std::stable_sort(records.begin(), records.end(), recordBefore);
    m_search.refDec();
    for (const player_search& record : records)
        m_search.append(record);
    return true;
}

int PlayerListCtrl::findRecord(const wxString& lower)
{
    return arrayFind(m_search, lower, compareBeg);
}

void PlayerListCtrl::txtChangeFind(wxCommandEvent&)
{
    // SetValue below sends a text event of its own, which would come back here and complete the
    // completed name.
    if (m_searchUpdating)
        return;
    if (m_search.getSize() == 0 && !loadPlayers())
        return;
    const wxString typed = m_txtFind->GetValue();
    // Deleting the proposed ending leaves the text last completed; it is not completed again, or
    // the ending could never be removed.
    if (typed == m_lastSearch || typed.empty())
        return;
    const wxString lower = reportLowerCase(typed);
    int found = findRecord(lower);
    if (found < 0)
        return;
    // Several names may begin with the text, and the search may land on any of them; stepping back
    // makes the proposal the first in sorted order.
    while (found > 0 && compareBeg(m_search.access(found - 1), lower) == 0)
        --found;
    const wxString name = m_search.access(found).name;
    m_searchUpdating = true;
    m_txtFind->SetValue(name);
    // The added ending is selected so that the next key replaces it: "An" completed to "Anna" has
    // characters 2 to 4 selected.
    m_txtFind->SetSelection(static_cast<long>(typed.length()), static_cast<long>(name.length()));
    m_searchUpdating = false;
    m_lastSearch = typed;
}

void PlayerListCtrl::btnFind(wxCommandEvent&)
{
    const int found = findRecord(reportLowerCase(m_txtFind->GetValue()));
    if (found < 0)
        return;
    // The index is sorted by name, so a position in it says nothing about the row in the list; the
    // row id does.
    m_lstPlayers->getReport()->setActiveRowID(m_search.access(found).rowId, true, false, false);
}

void PlayerListCtrl::txtEnterFind(wxCommandEvent&)
{
    wxCommandEvent none;
    btnFind(none);
}
