/*
 * Shows a searchable player list beside a notebook of sub tabs and loads the sub tabs for the
 * chosen player under one shared filter. A row selection goes through lstItemSelected() and
 * onListItemSelected() to loadPlayer(), which loads the sub tab in front and defers the others
 * until their page comes up. Refreshes, filter changes and database changes go through
 * initPlayers(), which resets the sub tabs and reloads the list; the end of that load arrives
 * later in onListLoaded(). The flag m_reloadActive ties these paths together: it keeps the player
 * over a reload and swallows one selection. Searches use a sorted index built on demand and
 * dropped with each reload.
 */
#include "Gui/Stats/WindowStatsTab.h"

#include "Controls/ReportModel.h"
#include "Database/Connection.h"
#include "Database/ConnectionManager.h"
#include "Query/FilterManager.h"
#include "Database/LookupManager.h"
#include "Foundation/Log.h"
#include "Foundation/MessageBox.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/Options.h"
#include "Foundation/Profiler.h"
#include "Gui/Filters/HOWindowDialogFilters.h"
#include "Gui/Shell/Bell.h"
#include "Gui/Controls/NameField.h"
#include "Gui/Controls/QueryReportCtrl.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Shell/WindowMain.h"
#include "Gui/Stats/WindowStats.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>

// Posted by lstLoaded() and handled by onListLoaded(), both in this class.
wxDEFINE_EVENT(vlxEVT_LST_LOADED, wxCommandEvent);

namespace {

const char* kLog = "WindowStatsTab";

// The player list's least width.
constexpr int kListWidth = 300;

// Settings belong to a database, so the same key can give another value after the active database
// changes.
wxString activeSetting(const wxString& key, const wxString& defaultValue)
{
    ConnectionManager* cm = ConnectionManager::inst();
    return cm->getSetting(cm->getActiveDatabase(), key, defaultValue);
}

// The sub tab that is the given notebook page, or null.
WindowStatsSubTab* subTabOf(const Array<WindowStatsSubTab*>& tabs, wxWindow* page)
{
    for (int i = 0; i < tabs.getSize(); ++i)
        if (tabs.access(i) == page)
            return tabs.access(i);
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------

WindowStatsTab::WindowStatsTab(wxWindow* parent, wxString playerQuery, wxString tabKey, wxString gameType,
                               wxString tableType)
    : WindowBase(parent, -1, 0), m_gameType(gameType), m_tableType(tableType), m_tabKey(tabKey),
      m_filter(gameType + " " + tableType)
{
    m_notebook = new wxFlatNotebook(this, -1, wxDefaultPosition, wxDefaultSize,
                                    wxFNB_VC8 | wxFNB_NODRAG | wxFNB_NO_NAV_BUTTONS | wxFNB_NO_X_BUTTON,
                                    "Flat Notebook");
    ApplicationOptions::registerTab(m_notebook, "WindowStatsTab:" + tabKey);

    // The bar: search group, player group, buttons.
    wxStaticBox* box = new wxStaticBox(this, -1, wxEmptyString);
    wxStaticText* findLabel = new wxStaticText(this, -1, "Find:");
    // Without wxTE_PROCESS_ENTER the box would not send the wxEVT_TEXT_ENTER event that starts a
    // find.
    m_txtSearch = new wxTextCtrl(this, ID_SEARCH, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    // It takes what the bar leaves: names are typed, not read, there.
    m_txtSearch->SetMinSize(wxSize(60, -1));
    wxButton* find = new wxButton(this, ID_FIND, "&Find");
    wxButton* mine = new wxButton(this, ID_MINE, "&Mine");
    wxButton* last = new wxButton(this, ID_LAST, "&Last");
    m_btnHide = new wxButton(this, ID_HIDE, "&Hide");
    find->SetToolTip("Find Player in List");
    mine->SetToolTip("Select My Player Name");
    last->SetToolTip("Jump to Last Player Viewed");
    m_btnHide->SetToolTip("Hide Player List");
    wxFont small = find->GetFont();
    // The cast truncates: 9 points become 7 (7.65). The lower limit of 1 keeps the size valid.
    small.SetPointSize(std::max(1, int(small.GetPointSize() * 0.85)));
    for (wxButton* b : {find, mine, last, m_btnHide})
        b->SetFont(small);
    // Measured after the smaller font is set. All four buttons take 70% of the Find button's
    // width, so a best width of 80 gives 56, and switching Hide to Show later does not move the
    // bar.
    const wxSize best = find->GetBestSize();
    const wxSize fixed(int(best.x * 0.7), best.y);
    for (wxButton* b : {find, mine, last, m_btnHide}) {
        b->SetMinSize(fixed);
        b->SetMaxSize(fixed);
    }

    wxStaticText* playerLabel = new wxStaticText(this, -1, "Player:");
    wxStaticText* siteLabel = new wxStaticText(this, -1, "Site:");
    m_txtPlayer = new wxTextCtrl(this, -1, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_READONLY | wxTE_CENTRE);
    m_txtSite = new wxTextCtrl(this, -1, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_READONLY | wxTE_CENTRE);
    for (wxTextCtrl* t : {m_txtPlayer, m_txtSite}) {
        t->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
        wxFont bold = t->GetFont();
        bold.SetWeight(wxFONTWEIGHT_BOLD);
        t->SetFont(bold);
    }
    // As wide as their labels: at the main window's first width the bar
    // has no room to spare for the player's name and site.
    wxButton* settings = new wxButton(this, ID_SETTINGS, "&Settings", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    wxButton* filters = new wxButton(this, ID_FILTERS, "F&ilters", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    wxButton* clear = new wxButton(this, ID_CLEAR, "&Clear", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    wxButton* refresh = new wxButton(this, ID_REFRESH, "&Refresh", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);

    m_lstPlayers = new QueryReportCtrl(this, ID_LIST, "Players", wxEmptyString);
    wxString err;
    m_lstPlayers->setQuery(playerQuery, err);
    m_lstPlayers->getReport()->allowRowHighlight(true);
    // The Site column stays in view beside a long name, which is cut.
    m_lstPlayers->keepColumnWidth(3);
    // The list keeps the current player's row across reloads; a fresh list
    // gets its row from onListLoaded.
    m_lstPlayers->keepRowActive(true, 0);
    // The signal leads only to a posted event; the work on the loaded list is done in
    // onListLoaded().
    m_slots += m_lstPlayers->sigLoaded()->connect(this, &WindowStatsTab::lstLoaded);

    wxStaticBoxSizer* bar = new wxStaticBoxSizer(box, wxHORIZONTAL);
    wxBoxSizer* searchGroup = new wxBoxSizer(wxHORIZONTAL);
    searchGroup->SetMinSize(300, -1);
    searchGroup->Add(findLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    searchGroup->Add(m_txtSearch, 1, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    for (wxButton* b : {find, mine, last, m_btnHide})
        searchGroup->Add(b, 0, wxALIGN_CENTER_VERTICAL | wxALL, 1);
    wxBoxSizer* playerGroup = new wxBoxSizer(wxHORIZONTAL);
    playerGroup->Add(playerLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    playerGroup->Add(m_txtPlayer, 1, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    playerGroup->Add(siteLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    playerGroup->Add(m_txtSite, 1, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    wxBoxSizer* buttonGroup = new wxBoxSizer(wxHORIZONTAL);
    buttonGroup->Add(settings, 0, wxALIGN_CENTER_VERTICAL | wxALL, 1);
    buttonGroup->Add(new wxStaticLine(this, -1, wxDefaultPosition, wxDefaultSize, wxLI_VERTICAL), 0,
                     wxEXPAND | wxLEFT | wxRIGHT, 3);
    for (wxButton* b : {filters, clear, refresh})
        buttonGroup->Add(b, 0, wxALIGN_CENTER_VERTICAL | wxALL, 1);
    bar->Add(searchGroup, 0, wxEXPAND);
    bar->Add(new wxStaticLine(this, -1, wxDefaultPosition, wxDefaultSize, wxLI_VERTICAL), 0, wxEXPAND | wxLEFT | wxRIGHT,
             4);
    bar->Add(playerGroup, 1, wxEXPAND);
    bar->Add(new wxStaticLine(this, -1, wxDefaultPosition, wxDefaultSize, wxLI_VERTICAL), 0, wxEXPAND | wxLEFT | wxRIGHT,
             4);
    // As far from the box's right line as the groups are from the lines
    // between them: Refresh covered the box's line.
    bar->Add(buttonGroup, 0, wxEXPAND | wxRIGHT, 4);

    m_listSizer = new wxBoxSizer(wxHORIZONTAL);
    m_lstPlayers->SetMinSize(wxSize(kListWidth, -1));
    // The list must stay the first item of this sizer, because onButtonPlayerHide() shows and
    // hides item 0.
    m_listSizer->Add(m_lstPlayers, 0, wxEXPAND | wxALL, 3);
    wxBoxSizer* notebookSizer = new wxBoxSizer(wxVERTICAL);
    notebookSizer->Add(m_notebook, 1, wxEXPAND | wxALL, 2);
    m_listSizer->Add(notebookSizer, 1, wxEXPAND);

    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(bar, 0, wxEXPAND | wxALL, 1);
    sizer->Add(m_listSizer, 1, wxEXPAND | wxALL, 1);
    SetSizer(sizer);

    // The virtual handlers, so that a derived tab's override gets the event.
    Bind(wxEVT_LIST_ITEM_SELECTED, &WindowStatsTab::lstItemSelected, this, ID_LIST);
    Bind(wxEVT_TEXT, [this](wxCommandEvent& e) { onPlayerSearchText(e); }, ID_SEARCH);
    Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent& e) { onPlayerSearchEnter(e); }, ID_SEARCH);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { onButtonPlayerFind(e); }, ID_FIND);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { onButtonPlayerMine(e); }, ID_MINE);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { onButtonPlayerLast(e); }, ID_LAST);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { onButtonPlayerHide(e); }, ID_HIDE);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { onButtonFilters(e); }, ID_FILTERS);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { onButtonClear(e); }, ID_CLEAR);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { onButtonRefresh(e); }, ID_REFRESH);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { onButtonSettings(e); }, ID_SETTINGS);
    Bind(vlxEVT_LST_LOADED, [this](wxCommandEvent& e) { onListLoaded(e); });
    // Both page events share one handler. Whichever comes first for a deferred sub tab loads it
    // and takes it off the list, so the other finds nothing to do.
    m_notebook->Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGING, &WindowStatsTab::onSubTabChanged, this);
    m_notebook->Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, &WindowStatsTab::onSubTabChanged, this);
}

WindowStatsTab::~WindowStatsTab()
{
    // A filter dialog open on this tab edits m_filter: it closes with the tab.
    HOWindowDialogFilters::closeFor(this);
    // Must run before the base class destructor deletes the notebook.
    ApplicationOptions::saveTab(m_notebook);
}

void WindowStatsTab::start()
{
    initPlayers();
}

void WindowStatsTab::addTab(WindowStatsSubTab* tab, wxString name, bool select, int image)
{
    // init() comes first because it sets the sizer; without one the filter line below is not
    // created and setFilterInfo() does nothing for this sub tab.
    tab->init();
    tab->Refresh();
    tab->Layout();
    if (wxSizer* sizer = tab->GetSizer()) {
        // The filter line sits above the sub tab's own content and stays hidden, taking no room,
        // until setFilterInfo() has text for it.
        wxStaticText* info = new wxStaticText(tab, ID_FILTER_INFO, wxEmptyString);
        wxFont font = info->GetFont();
        font.SetPointSize(std::max(1, font.GetPointSize() - 1));
        info->SetFont(font);
        sizer->Insert(0, info, 0, wxALL | wxALIGN_RIGHT, 1);
        sizer->Hide(info);
    }
    // Recorded before AddPage(), so that a page event raised while adding can already match the
    // page to its sub tab.
    m_tabs.append(tab);
    m_notebook->AddPage(tab, name, select, image);
    m_notebook->Layout();
}

// ---------------------------------------------------------------------------
// The player list
// ---------------------------------------------------------------------------

void WindowStatsTab::initPlayers()
{
    // Remembered so that databaseChange() can tell a renewed notice about this database from a
    // switch to another.
    m_listDatabase = ConnectionManager::inst()->getActiveDatabase();
    // Keeping the player makes sense only when there is one; otherwise the flag would swallow the
    // first real selection.
    m_reloadActive = m_reloadActive && !m_curPlayer.empty();
    logMessage(kLog, wxString("Refreshing active player: ") + (m_reloadActive ? "true" : "false"));
    // Dropped before the resets, so that no emptied sub tab is later filled for the earlier player
    // by a page change.
    forgetDeferredLoads();
    for (int i = 0; i < m_tabs.getSize(); ++i) {
        m_tabs.access(i)->reset();
        setFilterInfo(m_tabs.access(i), m_filter, wxEmptyString);
    }
    // The player's content loads at once, without waiting for the list. The flag stays set, so the
    // next selection that reaches onListItemSelected() clears it and does not load the same player
    // again.
    if (m_reloadActive)
        loadPlayer(m_curPlayer, m_curSiteId, m_curPlayerId);

    wxString err;
    Array<wxString> none;
    if (GeneralOptions::filterPlayerList()) {
        // The session and tournament conditions are taken out of a copy: they do not narrow the
        // list of players, while m_filter keeps them for the sub tabs.
        Filter copy(m_filter);
        copy.removeFilter("Sessions");
        copy.removeFilter("Tournaments");
        FilterManager::applyPlayerListFilters(copy, wxEmptyString);
        m_lstPlayers->load(none, copy, err);
    } else {
        m_lstPlayers->load(none, err);
    }
    // The index holds row ids of the old list. Empty means "build again", which findPlayer() and
    // onPlayerSearchText() do at the next search.
    m_search.clear();
}

void WindowStatsTab::buildSearchIndex()
{
    // Grid columns used in this class: 0 the player id, 1 the icon number, 2 the icon image, 3 the
    // name, 4 the site name.
    ReportCtrl* grid = m_lstPlayers->getReport();
    const int rows = grid->getRowCount();
    std::vector<player_search> records(rows);
    for (int i = 0; i < rows; ++i) {
        player_search& record = records[i];
        record.name = grid->getDataIndex(i, 3);
        record.nameLower = lowerName(record.name);
        record.rowId = grid->getRowID(i);
    }
    // The records' order is sorted through their indices: a sort that moves
    // the records themselves copies their two texts at every step, which
    // held the GUI thread for a tenth of a second and more on lists of
    // 20,000 players. Equal names keep the list's order. Most comparisons
    // are settled by the first three characters, packed into one number
    // that orders as the texts do (a missing character is 0, below every
    // character), so the texts themselves are seldom read.
    std::vector<int> order(rows);
    std::vector<uint64_t> lead(rows);
    for (int i = 0; i < rows; ++i) {
        order[i] = i;
        const wxString& lower = records[i].nameLower;
        uint64_t key = 0;
        // Each character gets 21 bits, enough for any Unicode code point, so three fill 63 of the
        // 64 bits. For "ab" the last field is 0 and for "abc" it is 99, which puts "ab" first just
        // as comparing the texts would.
        for (size_t k = 0; k < 3; ++k)
            key = (key << 21) | (k < lower.length() ? (uint64_t(lower[k].GetValue()) & 0x1FFFFF) : 0);
        lead[i] = key;
    }
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (lead[a] != lead[b])
            return lead[a] < lead[b];
        // Reached when the first three characters agree, as for "bobby" and "bobcat"; only then
        // are the whole texts compared.
        return compare(records[a], records[b]);
    });
    m_search.clear();
    m_search.reserve(rows);
    // Each index occurs once in the order, so no record is moved from twice.
    for (const int i : order)
        m_search.push_back(std::move(records[i]));
}

// Returns true only with a filled index. A list that is already loaded is just indexed; otherwise
// a reload is started, and the answer is true only if it has finished with rows by the time
// initPlayers() returns.
bool WindowStatsTab::loadPlayers()
{
    if (!m_lstPlayers->isLoading() && m_lstPlayers->getReport()->getRowCount() > 0) {
        buildSearchIndex();
        return true;
    }
    wxBusyCursor busy;
    // This does more than fetch names: it also resets the sub tabs and, if m_reloadActive is set,
    // loads the current player again.
    initPlayers();
    if (!m_lstPlayers->isLoading() && m_lstPlayers->getReport()->getRowCount() > 0) {
        buildSearchIndex();
        return true;
    }
    return false;
}

wxString WindowStatsTab::lowerName(const wxString& name)
{
    return reportLowerCase(name);
}

bool WindowStatsTab::compare(const player_search& a, const player_search& b)
{
    // wxString compares code points here (UTF-32 storage).
    return a.nameLower.compare(b.nameLower) < 0;
}

int WindowStatsTab::compareBeg(const player_search& record, const wxString& lowerText)
{
    // Compares only as many characters as were typed: against "bo", "bob" gives 0, "ann" a
    // negative and "carl" a positive value. Over the sorted index the sign never goes back from
    // positive to negative, which the binary searches rely on.
    return record.nameLower.Left(lowerText.length()).compare(lowerText);
}

int WindowStatsTab::compareComplete(const player_search& record, const wxString& lowerText)
{
    // Here the whole name counts: "bobby" compares greater than "bob" and is no match.
    return record.nameLower.compare(lowerText);
}

bool WindowStatsTab::findPlayer(wxString name, bool exact)
{
    // The index is made ready before the name is looked at, so even an empty name can start a
    // reload when there is no index.
    if (m_search.empty() && !loadPlayers())
        return false;
    if (name.empty())
        return false;
    const wxString lower = lowerName(name);
    auto cmp = exact ? compareComplete : compareBeg;
    // The first record in sort order that matches.
    auto it = std::partition_point(m_search.begin(), m_search.end(),
                                   [&](const player_search& r) { return cmp(r, lower) < 0; });
    if (it == m_search.end() || cmp(*it, lower) != 0)
        return false;
    // Only the row is activated here. The player is loaded when the selection event reaches
    // lstItemSelected().
    m_lstPlayers->getReport()->setActiveRowID(it->rowId, true, false, false);
    return true;
}

void WindowStatsTab::lstLoaded(QueryReportCtrl* list)
{
    // Posting puts the work off until the event loop runs again, so the list is not changed from
    // within its own loaded signal.
    wxCommandEvent event(vlxEVT_LST_LOADED, -1);
    event.SetEventObject(list);
    wxPostEvent(GetEventHandler(), event);
}

bool WindowStatsTab::activatePlayerId(const wxString& id)
{
    ReportCtrl* grid = m_lstPlayers->getReport();
    for (int i = 0; i < grid->getRowCount(); ++i)
        if (grid->getDataIndex(i, 0) == id) {
            grid->setActiveRow(i, true, false, false);
            return true;
        }
    return false;
}

void WindowStatsTab::onListLoaded(wxCommandEvent&)
{
    ReportCtrl* grid = m_lstPlayers->getReport();
    // As wide as its columns (a site's name longer than its column's first
    // width, the body's scroll bar), so that Site stays in view; the names
    // do not widen it (their column keeps its width).
    const int wanted = std::max(kListWidth, m_lstPlayers->columnsWidth());
    if (m_lstPlayers->GetMinSize().x != wanted) {
        m_lstPlayers->SetMinSize(wxSize(wanted, -1));
        Layout();
    }
    // With no active row, the current player is tried first by exact name. Failing that, the
    // configured player is tried by id, and the first row is taken only when none is configured. A
    // configured player who is not in the list leaves the list without an active row.
    if (grid->getActiveRow() < 0) {
        if (m_curPlayer.empty() || !findPlayer(m_curPlayer, true)) {
            const wxString mine = activeSetting("my_player_id", "-1");
            if (mine == "-1") {
                if (grid->getRowCount() > 0)
                    grid->setActiveRow(0, true, false, false);
            } else {
                activatePlayerId(mine);
            }
        }
    }
    if (grid->getRowCount() == 0) {
        // An empty list has no row to select, so the flag must go now, or it would swallow the
        // first selection after a later load.
        m_reloadActive = false;
        m_lastPlayer.clear();
        m_curPlayer.clear();
        showInNameField(m_txtPlayer, wxEmptyString, 0);
        showInNameField(m_txtSite, wxEmptyString, 0);
        forgetDeferredLoads();
        for (int i = 0; i < m_tabs.getSize(); ++i)
            m_tabs.access(i)->reset();
    }
    // The jump comes last, so that it overrides the row chosen above.
    if (m_jumpPending)
        applyJump();
}

// ---------------------------------------------------------------------------
// Choosing a player
// ---------------------------------------------------------------------------

void WindowStatsTab::lstItemSelected(wxListEvent& event)
{
    ReportCtrl* grid = dynamic_cast<ReportCtrl*>(event.GetEventObject());
    // List events travel up from child windows, and a list inside a sub tab may use the same id;
    // only this tab's own grid counts. The row is then taken from the grid, not from the event.
    if (!grid || grid != m_lstPlayers->getReport())
        return;
    onListItemSelected(grid->getActiveRow());
}

void WindowStatsTab::onListItemSelected(int row)
{
    // One selection is ignored after a reload that kept its player, because initPlayers() has
    // already loaded that player. Code that wants a selection to count must clear the flag first,
    // as setFilters() does.
    if (m_reloadActive) {
        m_reloadActive = false;
        return;
    }
    ReportCtrl* grid = m_lstPlayers->getReport();
    // Covers -1, which means no active row; the sub tabs then stay as they are.
    if (row < 0 || row >= grid->getRowCount())
        return;
    wxBusyCursor busy;
    const int playerId = wxGetAsInt(grid->getDataIndex(row, 0), 10, 0);
    const wxString name = grid->getDataIndex(row, 3);
    const int siteId = LookupManager::inst()->getSiteId(grid->getDataIndex(row, 4));
    loadPlayer(name, siteId, playerId);
}

void WindowStatsTab::loadPlayer(wxString name, int siteId, int playerId)
{
    const wxString siteName = LookupManager::inst()->getSiteName(siteId);
    // One step of history: after A and then B, Last goes back to A, and this line makes B the last
    // player, so pressing Last again returns to B.
    m_lastPlayer = m_curPlayer;
    m_curPlayer = name;
    m_curPlayerId = playerId;
    m_curSiteId = siteId;
    // Each box as wide as its text, up to a long name's width: the bar
    // takes the room from the other box rather than cut the name or the
    // site, and cuts only a name longer than that.
    showInNameField(m_txtPlayer, name, 0);
    showInNameField(m_txtSite, siteName, 0);
    Layout();
    // All sub tabs, including those behind, learn of the player before any load starts, as load()
    // receives only the id.
    for (int i = 0; i < m_tabs.getSize(); ++i)
        m_tabs.access(i)->playerInfo(playerId, name, siteName);
    Array<wxString> players;
    players.append(wxString::Format("%d", playerId));
    // Only the sub tab in front loads now; the others load when they come
    // to the front, so that a choice runs no work for tabs nobody sees.
    WindowStatsSubTab* front = frontTab();
    // Starting afresh drops loads still waiting for the player before. If no sub tab is in front,
    // all of them are deferred.
    m_deferred.clear();
    // Only the player ids are kept; the filter is read from m_filter when the deferred load runs.
    m_deferredPlayers = players.copy();
    for (int i = 0; i < m_tabs.getSize(); ++i) {
        WindowStatsSubTab* tab = m_tabs.access(i);
        if (tab == front)
            tab->load(players, m_filter);
        else
            m_deferred.push_back(tab);
    }
}

WindowStatsSubTab* WindowStatsTab::frontTab() const
{
    // A notebook without pages has no selection.
    const int page = m_notebook->GetSelection();
    if (page == wxNOT_FOUND)
        return nullptr;
    return subTabOf(m_tabs, m_notebook->GetPage(size_t(page)));
}

void WindowStatsTab::onSubTabChanged(wxAuiNotebookEvent& event)
{
    // Skipping lets the notebook go on with its own handling of the page change.
    event.Skip();
    // A sub tab may contain a notebook of its own, whose page events also travel up to this
    // handler.
    if (event.GetEventObject() != m_notebook)
        return;
    // The load starts while the page is still hidden, as the page is about
    // to be shown: its grids then change their columns out of sight, and the
    // page shows "Loading" at once, never the player before.
    WindowStatsSubTab* tab = nullptr;
    if (event.GetEventType() == wxEVT_AUINOTEBOOK_PAGE_CHANGING) {
        // While the page is changing, the notebook still reports the old selection, so the page
        // about to be shown is taken from the event.
        const int page = event.GetSelection();
        if (page >= 0 && size_t(page) < m_notebook->GetPageCount())
            tab = subTabOf(m_tabs, m_notebook->GetPage(size_t(page)));
    } else {
        tab = frontTab();
    }
    auto it = std::find(m_deferred.begin(), m_deferred.end(), tab);
    if (!tab || it == m_deferred.end())
        return;
    // Taken off before load(), so that the page-changed event that follows, or one raised during
    // the load, cannot start it again.
    m_deferred.erase(it);
    tab->load(m_deferredPlayers.copy(), m_filter);
}

// For use wherever the sub tabs are emptied: a deferred load left behind would fill one of them
// again when its page is shown.
void WindowStatsTab::forgetDeferredLoads()
{
    m_deferred.clear();
    m_deferredPlayers = Array<wxString>();
}

void WindowStatsTab::onButtonPlayerFind(wxCommandEvent&)
{
    findPlayer(m_txtSearch->GetValue(), false);
    // With everything selected, the next name typed replaces this one.
    m_txtSearch->SelectAll();
}

void WindowStatsTab::onPlayerSearchEnter(wxCommandEvent&)
{
    wxCommandEvent empty;
    onButtonPlayerFind(empty);
}

void WindowStatsTab::onButtonPlayerLast(wxCommandEvent&)
{
    // There is no earlier player after a start or a switch of database; the bell reports it.
    if (m_lastPlayer.empty()) {
        vlxBell();
        return;
    }
    findPlayer(m_lastPlayer, true);
}

void WindowStatsTab::onButtonPlayerMine(wxCommandEvent&)
{
    const wxString mine = activeSetting("my_player_id", "-1");
    // "-1" is the default passed to activeSetting(), so it stands for a player who was never
    // configured.
    if (mine == "-1") {
        wxMessageBoxVL3("You have not configured your player name.  Click the \"Settings\" button at the top of the "
                        "tab to configure.",
                        "Not Configured", wxOK | wxICON_INFORMATION, this, false, wxOK, 0, "&OK", "&Cancel", "&Yes",
                        "&No");
        return;
    }
    // Unlike Find, this goes by id, so equal names on several sites cannot be mixed up.
    activatePlayerId(mine);
}

// Completes the name while it is typed: "bo" becomes "bob" with the last "b" selected, so that the
// next key replaces the proposed part.
void WindowStatsTab::onPlayerSearchText(wxCommandEvent&)
{
    if (m_searchUpdating)
        return;
    if (m_search.empty() && !loadPlayers())
        return;
    const wxString text = m_txtSearch->GetValue();
    // Lets the user delete a proposal. After "bo" was completed to "bob", Backspace removes the
    // selected "b" and leaves "bo", which equals m_lastSearch, so it is not completed again.
    if (text == m_lastSearch || text.empty())
        return;
    const wxString lower = lowerName(text);
    auto it = std::partition_point(m_search.begin(), m_search.end(),
                                   [&](const player_search& r) { return compareBeg(r, lower) < 0; });
    if (it == m_search.end() || compareBeg(*it, lower) != 0)
        return;
    // Guards against a text event caused by the change itself, which would start another
    // completion.
    m_searchUpdating = true;
    m_txtSearch->ChangeValue(it->name);
    // The list's own spelling replaces what was typed, so "BO" may turn into "Bob". The selection
    // runs from the typed length to the end, here from 2 to 3.
    m_txtSearch->SetSelection(long(text.length()), long(it->name.length()));
    m_lastSearch = text;
    m_searchUpdating = false;
}

void WindowStatsTab::onButtonPlayerHide(wxCommandEvent&)
{
    m_listShown = !m_listShown;
    m_listSizer->Show(size_t(0), m_listShown);
    Layout();
    // The button names what the next click does, not the present state.
    m_btnHide->SetLabel(m_listShown ? "Hide" : "Show");
    m_btnHide->SetToolTip(m_listShown ? "Hide Player List" : "Show Player List");
}

void WindowStatsTab::onButtonRefresh(wxCommandEvent&)
{
    const long long now = wxGetTime();
    if (now - m_lastRefresh <= 999)
        return;
    logMessage(kLog, "Manually refreshing data...");
    m_lastRefresh = now;
    ReportCtrl* grid = m_lstPlayers->getReport();
    if (grid->getRowCount() > 0) {
        // Cleared so that the active row is really loaded and not taken for the selection that
        // follows a reload.
        m_reloadActive = false;
        onListItemSelected(grid->getActiveRow());
    }
    // Set again for initPlayers(), which is to keep this player while the list reloads.
    m_reloadActive = true;
    initPlayers();
    if (WindowMain* main = WindowMain::get())
        main->refreshCacheStatusSoon();
}

// ---------------------------------------------------------------------------
// Filters
// ---------------------------------------------------------------------------

void WindowStatsTab::databaseChange()
{
    // The database the list shows, told of again (its players' aliases
    // changed, it was updated): the list reloads and keeps its player, as a
    // refresh does. Another database starts with no player.
    if (!m_curPlayer.empty() && !m_listDatabase.empty() &&
        m_listDatabase == ConnectionManager::inst()->getActiveDatabase()) {
        m_reloadActive = true;
        initPlayers();
        return;
    }
    // The player is forgotten before initPlayers() runs, so nothing from the former database is
    // loaded into the sub tabs.
    m_lastPlayer.clear();
    m_curPlayer.clear();
    m_curPlayerId = -1;
    m_curSiteId = -1;
    m_lstPlayers->clearRowActive();
    m_lstPlayers->getReport()->setActiveRow(-1, false, false, false);
    m_reloadActive = false;
    showInNameField(m_txtPlayer, wxEmptyString, 0);
    showInNameField(m_txtSite, wxEmptyString, 0);
    // Read from the new database under the key filterChange() writes, and before initPlayers(),
    // which may apply the filter to the list.
    m_filter.load(activeSetting("filters:" + m_tabKey, wxEmptyString));
    initPlayers();
}

void WindowStatsTab::filterChange()
{
    // Keeps the chosen player while the list and sub tabs reload under the new filter.
    m_reloadActive = true;
    ConnectionManager* cm = ConnectionManager::inst();
    // Stored per database and per tab key, so each tab gets its own filter back when that database
    // is active again.
    cm->setSetting(cm->getActiveDatabase(), "filters:" + m_tabKey, m_filter.save());
    initPlayers();
}

void WindowStatsTab::onButtonClear(wxCommandEvent&)
{
    m_filter.clear();
    // Clearing follows the same path as editing, so the empty filter is saved too.
    filterChange();
}

// Takes over a filter for the active player only: it is not written to the settings, and the list
// is not reloaded, unlike in filterChange(). With no active row, nothing is loaded until a player
// is chosen.
void WindowStatsTab::setFilters(Filter& filter)
{
    m_filter = filter;
    m_reloadActive = false;
    onListItemSelected(m_lstPlayers->getReport()->getActiveRow());
}

void WindowStatsTab::setFilterInfo(WindowStatsSubTab* tab, Filter& filter, wxString prefix)
{
    wxStaticText* line = dynamic_cast<wxStaticText*>(tab->FindWindow(ID_FILTER_INFO));
    // A sub tab that had no sizer in addTab() has no filter line.
    if (!line)
        return;
    auto shown = [](wxString text) {
        text.Trim(true).Trim(false);
        // The pair is replaced before the single line feed; the other way round, a carriage return
        // would remain. " a\r\nb " becomes "a - b".
        text.Replace("\r\n", " - ");
        text.Replace("\n", " - ");
        return text;
    };
    wxString text = prefix + filter.getFilterList(false);
    bool show = true;
    if (text.empty()) {
        line->SetLabel(wxEmptyString);
        show = false;
    } else {
        const wxString label = shown(text);
        // The length is that of the flattened text, and exactly 150 characters still fit. Beyond
        // that, the list is asked for in its other form; the tooltip keeps its line breaks, while
        // the label is flattened again.
        if (label.length() <= 150) {
            line->SetLabel(label);
            line->UnsetToolTip();
        } else {
            text = prefix + filter.getFilterList(true);
            line->SetToolTip(text);
            line->SetLabel(shown(text));
        }
    }
    if (wxSizer* sizer = tab->GetSizer())
        sizer->Show(line, show);
    line->Show(show);
    tab->Layout();
    tab->Refresh();
}

// ---------------------------------------------------------------------------
// Jumping to a player, and the player's icon
// ---------------------------------------------------------------------------

void WindowStatsTab::gotoPlayer(wxString name, int siteId)
{
    wxBusyCursor busy;
    // Bring every notebook above this tab to the page that holds it.
    wxWindow* below = this;
    for (wxWindow* w = GetParent(); w; below = w, w = w->GetParent())
        if (wxFlatNotebook* book = dynamic_cast<wxFlatNotebook*>(w)) {
            const int page = book->GetPageIndex(below);
            if (page != wxNOT_FOUND)
                book->SetSelection(size_t(page));
        }
    // The request is stored first, because applyJump() takes the name and site from these fields
    // whether it runs now or after the load.
    m_jumpPending = true;
    m_jumpName = name;
    m_jumpSite = siteId;
    // While the list loads the jump waits for its end (onListLoaded).
    if (!m_lstPlayers->isLoading())
        applyJump();
}

void WindowStatsTab::applyJump()
{
    // Cleared before anything can return, so a jump is tried once and does not come back after a
    // later reload.
    m_jumpPending = false;
    ReportCtrl* grid = m_lstPlayers->getReport();
    if (m_lstPlayers->isLoading() || grid->getRowCount() == 0)
        return;
    // One pass over the list, in its order: a jump needs one name, and
    // building the search index for it held the GUI thread for 20-40 ms on
    // lists of 20,000 players. The lower case keeps a text's length, so only
    // names of the same length are lowered.
    const wxString lower = lowerName(m_jumpName);
    LookupManager* lookups = LookupManager::inst();
    for (int i = 0; i < grid->getRowCount(); ++i) {
        const wxString name = grid->getDataIndex(i, 3);
        if (name.length() != lower.length() || lowerName(name) != lower)
            continue;
        // The same name can exist on several sites, so a match on another site is passed over and
        // the search goes on.
        if (lookups->getSiteId(grid->getDataIndex(i, 4)) == m_jumpSite) {
            grid->setActiveRow(i, true, false, false);
            return;
        }
    }
    // The player is not in the list, perhaps because a filter leaves them out; the active row
    // stays as it was.
    vlxBell();
}

// Reads the active player's icon number from the database again and changes just that row, without
// reloading the list or the sub tabs.
void WindowStatsTab::updatePlayer()
{
    ReportCtrl* grid = m_lstPlayers->getReport();
    const int row = grid->getActiveRow();
    if (row < 0)
        return;
    const wxString idText = grid->getDataIndex(row, 0);
    const int id = wxGetAsInt(idText, 10, 0);
    wxString err;
    ConnectionManager* cm = ConnectionManager::inst();
    SmartPointer<Connection> connection = cm->getConnectionWait(cm->getActiveDatabase(), err, "HoldemCashTabGeneral", true);
    if (!connection.isNull()) {
        // Omaha has an icon column of its own; other game types share the plain one. The id is
        // formatted as an integer, so the grid's text does not go into the statement itself.
        const wxString sql = wxString::Format("SELECT val_icon%s FROM player WHERE id_player=%d;",
                                              m_gameType == "Omaha" ? "_omaha" : "", id);
        SmartPointer<ResultSet> rs = connection->execute(sql, err);
        if (!rs.isNull() && rs->next()) {
            const int n = rs->getInt(0);
            // The row is looked up again by its id, not by the row number read at the start.
            for (int i = 0; i < grid->getRowCount(); ++i)
                if (grid->getDataIndex(i, 0) == idText) {
                    grid->setDataIndex(i, 1, wxString::Format("%d", n), wxEmptyString);
                    // Image names count from 1 and stored numbers from 0: an icon number of 0
                    // shows ar_1.png, while column 1 keeps the 0.
                    grid->setDataIndex(i, 2, wxString::Format("{IMG:Icons/ar_%d.png:55}", n + 1), wxEmptyString);
                    break;
                }
            grid->Refresh();
        }
    }
    // Collects the error of the connection or of the query; in either case the row keeps its old
    // icon.
    if (!err.empty())
        logMessage(kLog, "Unable to update player. Reason: " + err);
}
