// One game's statistics tab for one table type: the player list with its
// search bar, the current player, the tab's filter (kept per database) and a
// notebook of sub tabs that show the chosen player under that filter.
#pragma once

#include "Query/Filter.h"
#include "Foundation/Array.h"
#include "Foundation/Signal.h"
#include "Gui/Controls/FlatNotebook.h"
#include "Gui/Shell/WindowBase.h"

#include <vector>

class QueryReportCtrl;
class WindowStatsSubTab;
class wxButton;
class wxListEvent;
class wxSizer;
class wxTextCtrl;

// Posted by a statistics tab to itself when its player list has loaded; the
// event object is the list.
wxDECLARE_EVENT(vlxEVT_LST_LOADED, wxCommandEvent);

class WindowStatsTab : public WindowBase
{
public:
    struct player_search
    {
        wxString name;
        wxString nameLower;
        int rowId = -1;
    };

    enum
    {
        ID_LIST = 1,
        ID_SEARCH = 2,
        ID_FIND = 3,
        ID_MINE = 4,
        ID_LAST = 5,
        ID_HIDE = 6,
        ID_FILTERS = 7,
        ID_CLEAR = 8,
        ID_REFRESH = 9,
        ID_SETTINGS = 10,
        ID_FILTER_INFO = 12
    };

    WindowStatsTab(wxWindow* parent, wxString playerQuery, wxString tabKey, wxString gameType, wxString tableType);
    ~WindowStatsTab() override;

    void init() override {}
    void start() override;
    void databaseChange() override;

    virtual void filterChange();
    virtual void updatePlayer();
    virtual void onListItemSelected(int row);
    virtual void onButtonPlayerFind(wxCommandEvent& event);
    virtual void onButtonPlayerMine(wxCommandEvent& event);
    virtual void onButtonPlayerLast(wxCommandEvent& event);
    virtual void onButtonPlayerHide(wxCommandEvent& event);
    virtual void onButtonRefresh(wxCommandEvent& event);
    virtual void onButtonFilters(wxCommandEvent&) {}
    virtual void onButtonClear(wxCommandEvent& event);
    virtual void onButtonSettings(wxCommandEvent&) {}
    virtual void onPlayerSearchText(wxCommandEvent& event);
    virtual void onPlayerSearchEnter(wxCommandEvent& event);
    virtual void onListLoaded(wxCommandEvent& event);

    // Sub tabs are created with getTabForParent() as parent.
    void addTab(WindowStatsSubTab* tab, wxString name, bool select, int image);
    wxWindow* getTabForParent() { return m_notebook; }

    Filter getFilters() { return m_filter; }
    void setFilters(Filter& filter);
    wxString getGameType() const { return m_gameType; }
    wxString getTableType() const { return m_tableType; }
    wxString getTabKey() const { return m_tabKey; }
    void setFilterInfo(WindowStatsSubTab* tab, Filter& filter, wxString prefix);

    // Shows the player of that name and site; waits for a list load in
    // progress without holding the GUI thread (a newer jump replaces it).
    void gotoPlayer(wxString name, int siteId);

    // The edited filter itself, for the filter dialog.
    Filter& filter() { return m_filter; }
    QueryReportCtrl* getPlayerList() { return m_lstPlayers; }
    const Array<WindowStatsSubTab*>& getTabs() const { return m_tabs; }
    wxString getCurrentPlayer() const { return m_curPlayer; }
    int getCurrentPlayerId() const { return m_curPlayerId; }
    wxString getLastPlayer() const { return m_lastPlayer; }
    wxTextCtrl* getSearchBox() { return m_txtSearch; }
    wxTextCtrl* getPlayerBox() { return m_txtPlayer; }
    wxTextCtrl* getSiteBox() { return m_txtSite; }
    bool isListShown() const { return m_listShown; }

    // The search order: code points of the lower-case names.
    static bool compare(const player_search& a, const player_search& b);
    static int compareBeg(const player_search& record, const wxString& lowerText);
    static int compareComplete(const player_search& record, const wxString& lowerText);
    // The lower case of the search (Unicode, locale-independent).
    static wxString lowerName(const wxString& name);

protected:
    void loadPlayer(wxString name, int siteId, int playerId);
    void initPlayers();
    bool loadPlayers();
    bool findPlayer(wxString name, bool exact);
    void lstLoaded(QueryReportCtrl* list);
    void lstItemSelected(wxListEvent& event);

    wxString m_gameType;
    wxString m_tableType;
    wxString m_tabKey;
    Filter m_filter;
    QueryReportCtrl* m_lstPlayers = nullptr;
    wxTextCtrl* m_txtSearch = nullptr;
    wxTextCtrl* m_txtPlayer = nullptr;
    wxTextCtrl* m_txtSite = nullptr;
    wxButton* m_btnHide = nullptr;
    wxFlatNotebook* m_notebook = nullptr;
    Array<WindowStatsSubTab*> m_tabs;
    wxFlatNotebookImageList m_images;
    Array<wxString> m_imagePaths;
    wxString m_curPlayer;
    int m_curPlayerId = -1;
    int m_curSiteId = -1;
    wxString m_lastPlayer;
    // The active database when the player list was last loaded.
    wxString m_listDatabase;
    bool m_reloadActive = false;
    std::vector<player_search> m_search;
    wxString m_lastSearch;
    bool m_searchUpdating = false;
    // When the last manual refresh ran; the program clock starts near 0, so
    // "never" lies well before it.
    long long m_lastRefresh = -1000000;
    bool m_listShown = true;
    wxSizer* m_listSizer = nullptr;
    SlotContainer m_slots;

private:
    void buildSearchIndex();
    void applyJump();
    // Activates the first row whose column 0 is the id; false when none is.
    bool activatePlayerId(const wxString& id);
    // The sub tab in front of the notebook, null when none is.
    WindowStatsSubTab* frontTab() const;
    // Loads a sub tab marked to load when it comes to the front: as it is
    // about to (page changing), or once it is there (page changed).
    void onSubTabChanged(wxAuiNotebookEvent& event);
    void forgetDeferredLoads();

    // The sub tabs told of the current player but not yet loaded: a sub tab
    // behind another loads when it comes to the front, for the players of
    // the last choice and the tab's filter as it is then.
    std::vector<WindowStatsSubTab*> m_deferred;
    Array<wxString> m_deferredPlayers;
    bool m_jumpPending = false;
    wxString m_jumpName;
    int m_jumpSite = -1;
};
