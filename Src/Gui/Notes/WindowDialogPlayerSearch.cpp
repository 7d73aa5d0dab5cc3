/*
 * Runs a modal player picker whose data flows one way: the constructor builds the controls and
 * calls loadSites, which fills the site box and then calls refreshList to load the grid. Each load
 * empties m_index, and typing in the search box rebuilds it from the grid's rows, so the search
 * always matches what is listed. The choice travels back through m_selected, which btnOK sets from
 * the active row and find reads once ShowModal has returned. The two static look-ups, getSite and
 * getName, need no dialog and share playerRow.
 */
#include "Gui/Notes/WindowDialogPlayerSearch.h"

#include "Database/ConnectionManager.h"
#include "Database/LookupManager.h"
#include "Foundation/Log.h"
#include "Foundation/MessageBox.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/TextUtil.h"
#include "Gui/Controls/QueryReportCtrl.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Shell/Bell.h"
#include "Query/Filter.h"
#include "Query/FilterManager.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>
#include <vector>

namespace {

const char* const kSource = "WindowDialogPlayerSearch";

void errorBox(const wxString& message, const wxString& caption, wxWindow* parent)
{
    wxMessageBoxVL3(message, caption, wxOK | wxICON_ERROR, parent, false, wxOK, 0, "&OK", "&Cancel", "&Yes", "&No");
}

// Gives a negative, zero or positive number like compare. Names that differ only in case count as
// equal, so the stable sort in loadSites leaves them in site id order.
int prv_stringSortIgnoreCase(const wxString& a, const wxString& b)
{
    return vlxLower(a).compare(vlxLower(b));
}

// The first row of a statement about one player, on a pooled connection.
SmartPointer<ResultSet> playerRow(const wxString& sql, const wxString& database)
{
    wxString error;
    SmartPointer<Connection> connection = ConnectionManager::inst()->getConnection(database, error, true);
    // No connection, a failed statement, no matching row and a lost connection all give a null
    // result, and the error text is dropped. Callers therefore test only for null. A result that
    // does come back already stands on its first row, so they read column 0 without calling next.
    if (connection.isNull())
        return SmartPointer<ResultSet>();
    try {
        SmartPointer<ResultSet> rs = connection->execute(sql, error);
        if (rs.isNull() || !rs->next())
            return SmartPointer<ResultSet>();
        return rs;
    } catch (const ConnectionLostException&) {
        return SmartPointer<ResultSet>();
    }
}

} // namespace

int WindowDialogPlayerSearch::find(wxWindow* parent, const wxString& database, int playerId, const wxString& unused)
{
    WindowDialogPlayerSearch dialog(parent, database, playerId, unused);
    // The dialog lives on the stack, so m_selected must be read before this function returns. Any
    // end code other than ID_OK counts as cancelled.
    if (dialog.ShowModal() != ID_OK)
        return -1;
    return dialog.m_selected;
}

int WindowDialogPlayerSearch::getSite(int playerId, const wxString& database)
{
    SmartPointer<ResultSet> rs =
        playerRow(wxString::Format("SELECT id_site FROM player WHERE id_player = %d;", playerId), database);
    return rs.isNull() ? -1 : rs->getInt(0);
}

wxString WindowDialogPlayerSearch::getName(int playerId, const wxString& database)
{
    SmartPointer<ResultSet> rs =
        playerRow(wxString::Format("SELECT player_name FROM player WHERE id_player = %d;", playerId), database);
    return rs.isNull() ? wxString() : rs->getString(0);
}

WindowDialogPlayerSearch::WindowDialogPlayerSearch(wxWindow* parent, const wxString& database, int playerId,
                                                   const wxString&)
    : WindowDialog(parent, "Find Player", true, true, false, true, false, false), m_database(database),
      m_listParameter(playerId)
{
    // The box is read-only, so its value is either empty or one of the names loadSites appended.
    // refreshList relies on this when it looks the site up by its text.
    m_site = new wxComboBox(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                            wxCB_READONLY);
    m_search = new wxTextCtrl(this, wxID_ANY);
    m_list = new QueryReportCtrl(this, wxID_ANY, "Players", wxEmptyString);
    wxString err;
    m_list->setQuery("Players", err);
    m_list->getReport()->allowRowHighlight(true);
    m_list->allowReportConfig(false);
    m_list->allowReportExpand(false);
    m_list->getReport()->drawGridLines(false);
    // Column 3 holds the player name, which the search index reads too. Column 0 holds the id that
    // btnOK returns. A change to the columns of the "Players" query must be carried through to all
    // three places.
    m_list->getReport()->setColumnWidth(3, 150);
    auto* ok = new wxButton(this, ID_OK, "&OK");
    auto* cancel = new wxButton(this, ID_CANCEL, "&Cancel");
    ok->SetDefault();
    // ID_CANCEL is this class's own number, not wxID_CANCEL, so Escape has to be pointed at it
    // explicitly.
    SetEscapeId(ID_CANCEL);
    Bind(wxEVT_BUTTON, &WindowDialogPlayerSearch::btnOK, this, ID_OK);
    Bind(wxEVT_BUTTON, &WindowDialogPlayerSearch::btnCancel, this, ID_CANCEL);
    m_site->Bind(wxEVT_COMBOBOX, &WindowDialogPlayerSearch::cmbChange, this);
    m_search->Bind(wxEVT_TEXT, &WindowDialogPlayerSearch::onPlayerSearchText, this);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(2);
    grid->AddGrowableCol(1);
    const int label = wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxLEFT | wxTOP | wxBOTTOM;
    grid->Add(new wxStaticText(this, wxID_ANY, "Site:"), 0, label, 5);
    grid->Add(m_site, 1, wxEXPAND | wxALL, 5);
    grid->Add(new wxStaticText(this, wxID_ANY, "Search:"), 0, label, 5);
    grid->Add(m_search, 1, wxEXPAND | wxALL, 5);
    sizer->Add(grid, 0, wxEXPAND);
    sizer->Add(m_list, 1, wxEXPAND | wxALL, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(ok, 0, wxALL, 5);
    buttons->Add(cancel, 0, wxALL, 5);
    sizer->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    SetSizerAndFit(sizer);
    SetSize(250, 350);
    Centre(wxBOTH);
    // The dialog grows to the list's columns as they grow to the names.
    m_list->widenToColumns();

    // This comes last because it can load the list and move the focus, which needs every control
    // to exist. Its error boxes can appear before the dialog itself is shown.
    loadSites();
}

void WindowDialogPlayerSearch::loadSites()
{
    wxBusyCursor busy;
    wxString err;
    SmartPointer<Connection> connection = ConnectionManager::inst()->getConnection(m_database, err, true);
    if (connection.isNull()) {
        errorBox(vlxMessageEscape(err), "Unable to Load Players", this);
        return;
    }
    SmartPointer<ResultSet> rs;
    try {
        // Only sites with at least one player that has a positive id and no alias are offered.
        rs = connection->execute(
            "SELECT DISTINCT id_site FROM player WHERE id_player > 0 AND id_player_alias = 0 ORDER BY id_site;", err);
    } catch (const ConnectionLostException& e) {
        // rs is still null here, so a lost connection ends in the same error box as a failed
        // statement.
        err = wxString::FromUTF8(e.what());
    }
    if (rs.isNull()) {
        errorBox(vlxMessageEscape(err), "Unable to Load Players", this);
        return;
    }
    // The id stays 0, which refreshList takes as no site filter.
    site_info all;
    all.name = "-All Sites-";
    m_sites.append(all);
    std::vector<wxString> names;
    while (rs->next()) {
        site_info site;
        site.id = rs->getInt(0);
        site.name = LookupManager::inst()->getSiteDisplayName(site.id);
        m_sites.append(site);
        names.push_back(site.name);
    }
    // Only the names are sorted; m_sites stays in id order. A position in the box is therefore no
    // index into m_sites, and "-All Sites-" is kept out of the sort so that it stays on top.
    std::stable_sort(names.begin(), names.end(),
                     [](const wxString& a, const wxString& b) { return prv_stringSortIgnoreCase(a, b) < 0; });
    m_site->Append(all.name);
    for (const wxString& name : names)
        m_site->Append(name);
    m_site->SetSelection(0);
    // SetSelection sends no combo box event, so the first load has to be started by hand.
    refreshList();
}

void WindowDialogPlayerSearch::cmbChange(wxCommandEvent&)
{
    refreshList();
}

void WindowDialogPlayerSearch::refreshList()
{
    const wxString text = m_site->GetValue();
    // Choosing the same site again does nothing. The first call gets through because m_lastSite
    // starts empty while the box already shows "-All Sites-".
    if (text == m_lastSite)
        return;
    m_lastSite = text;
    wxBusyCursor busy;
    wxString err;
    try {
        // The first entry with the chosen name wins. If none matches, site stays null and nothing
        // is loaded.
        const site_info* site = nullptr;
        for (int i = 0; i < m_sites.getSize() && !site; ++i)
            if (m_sites.access(i).name == text)
                site = &m_sites.access(i);
        if (site) {
            logMessage(kSource, "Retrieving players for site: " + site->name);
            Array<wxString> parameters;
            parameters.append(wxString::Format("%d", m_listParameter));
            Filter filter;
            // One site becomes a "Sites" filter item, so site 7 gives the parameter "7", and the
            // section name travels inside root. For all sites there is no item, and the section
            // name is passed as the second argument instead.
            if (site->id != 0) {
                Filter::group root;
                root.section = "Holdem Cash";
                Filter::info sites;
                sites.name = "Sites";
                sites.parameters.append(wxString::Format("%d", site->id));
                root.items.append(sites);
                filter.setFilters(root);
                FilterManager::applyPlayerListFilters(filter, wxString());
            } else {
                FilterManager::applyPlayerListFilters(filter, "Holdem Cash");
            }
            // The old entries hold row ids of the list being replaced. Emptying the index makes
            // the next keystroke build a new one.
            m_index = Array<player_search>();
            m_list->load(m_database, parameters, filter, err, false, false);
        }
    } catch (const std::exception& e) {
        err = wxString::FromUTF8(e.what());
    } catch (...) {
        err = "Unknown exception occurred.";
    }
    if (!err.empty())
        errorBox("Unable to retrieve player list.  Reason: " + vlxMessageEscape(err), "Unable to Retrieve Players",
                 this);
    m_search->SetFocus();
}

int WindowDialogPlayerSearch::compare(const player_search& a, const player_search& b)
{
    // wxString compares by character: accented names keep their place.
    return a.lower.compare(b.lower);
}

int WindowDialogPlayerSearch::compareBeg(const player_search& entry, const wxString& key)
{
    // With the key "jo", the entry "john" is cut to "jo" and gives 0, while "j" stays whole and
    // sorts before the key. The key must already be lower case, as the entries are.
    return entry.lower.Left(key.length()).compare(key);
}

void WindowDialogPlayerSearch::onPlayerSearchText(wxCommandEvent&)
{
    if (m_inUpdate)
        return;
    try {
        ReportCtrl* grid = m_list->getReport();
        if (m_index.getSize() == 0) {
            // While rows are still loading no index is built, so it never holds half a list. It
            // stays empty and the next keystroke tries again.
            if (m_list->isLoading() || grid->getRowCount() == 0)
                return;
            std::vector<player_search> entries;
            for (int r = 0; r < grid->getRowCount(); ++r) {
                player_search entry;
                entry.name = grid->getDataIndex(r, 3);
                entry.lower = vlxLower(entry.name);
                // The row id is stored rather than the position r, because setActiveRowID below
                // takes an id.
                entry.row = grid->getRowID(r);
                entries.push_back(entry);
            }
            std::stable_sort(entries.begin(), entries.end(),
                             [](const player_search& a, const player_search& b) { return compare(a, b) < 0; });
            for (const player_search& entry : entries)
                m_index.append(entry);
        }
        const wxString text = m_search->GetValue();
        // m_lastSearch holds what was typed, not the completed name. Typing "jo" may complete to
        // "john" with "hn" selected; Backspace then leaves "jo", which equals m_lastSearch, so the
        // name is not completed again and the user can go on deleting.
        if (text == m_lastSearch || text.empty())
            return;
        const int found = arrayFind(m_index, vlxLower(text), &WindowDialogPlayerSearch::compareBeg);
        if (found < 0)
            return;
        const player_search& entry = m_index.access(found);
        m_inUpdate = true;
        m_search->ChangeValue(entry.name);
        // Only the added tail is selected, so the next typed character replaces it. For "jo"
        // completed to "john" the selection runs from 2 to 4.
        m_search->SetSelection(long(text.length()), long(entry.name.length()));
        grid->setActiveRowID(entry.row, true, false, false);
        m_lastSearch = text;
        m_inUpdate = false;
    } catch (const std::exception& e) {
        // Without this reset, one exception would leave the flag set and every later keystroke
        // would be ignored.
        m_inUpdate = false;
        logMessage(wxString(kSource) + " (Error)", "Exceptioni during search text: " + wxString::FromUTF8(e.what()));
    } catch (...) {
        m_inUpdate = false;
        logMessage(wxString(kSource) + " (Error)", "Unknown exception during search text");
    }
}

void WindowDialogPlayerSearch::btnOK(wxCommandEvent&)
{
    ReportCtrl* grid = m_list->getReport();
    const int active = grid->getActiveRow();
    // With no active row the bell rings and the dialog stays open, so OK never closes it without a
    // row to read.
    if (active < 0 || grid->getRowCount() == 0) {
        vlxBell();
        return;
    }
    m_selected = wxGetAsInt(grid->getDataIndex(active, 0), 10, -1);
    EndModal(ID_OK);
}

void WindowDialogPlayerSearch::btnCancel(wxCommandEvent&)
{
    m_selected = -1;
    EndModal(ID_CANCEL);
}
