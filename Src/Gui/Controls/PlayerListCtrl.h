// A panel for choosing one player of a database: a search box with a Find
// button above the player list (the query "Players" in a QueryReportCtrl).
// Typing completes the name from a sorted index of the listed names; Find
// (or Enter) activates the matching row. Owners connect m_sigChange, start
// the list with retrieve and read the chosen player with getPlayerInfo.
#pragma once

#include "Query/Filter.h"
#include "Foundation/Array.h"
#include "Foundation/Signal.h"

#include <wx/panel.h>

class QueryReportCtrl;
class wxTextCtrl;

class PlayerListCtrl : public wxPanel
{
    wxDECLARE_CLASS(PlayerListCtrl);

public:
    struct player_search
    {
        wxString name;
        wxString nameLower;
        int rowId = 0;
    };

    enum
    {
        ID_FIND = 6631
    };

    PlayerListCtrl(wxWindow* parent, int id, wxString const& game, wxString const& database);

    // Loads the players of the database in the background; with selectMine
    // the user's own player ("my_player_id") is activated when the load ends.
    void retrieve(wxString const& database, bool selectMine);
    // The active row's player; the outputs are untouched when no row is
    // active.
    void getPlayerInfo(int& playerId, int& siteId, wxString& name, wxString& siteName);

    QueryReportCtrl* getList() { return m_lstPlayers; }
    wxTextCtrl* getSearchBox() { return m_txtFind; }

    void btnFind(wxCommandEvent& event);
    void txtChangeFind(wxCommandEvent& event);
    void txtEnterFind(wxCommandEvent& event);

    // Emitted with the control whenever the list's active row changes.
    Signal_1<PlayerListCtrl*> m_sigChange;

private:
    void plyLoaded(QueryReportCtrl* list);
    void lstChange(int row);
    // Builds the search index from the loaded rows; false while loading or
    // with no rows.
    bool loadPlayers();
    // Index of a record beginning with the lower-case text; -1 for none.
    int findRecord(const wxString& lower);

    wxTextCtrl* m_txtFind = nullptr;
    QueryReportCtrl* m_lstPlayers = nullptr;
    Filter m_filter;
    wxString m_database;
    bool m_selectMine = false;
    Array<player_search> m_search;
    wxString m_lastSearch;
    bool m_searchUpdating = false;
    SlotContainer m_slots;
};
