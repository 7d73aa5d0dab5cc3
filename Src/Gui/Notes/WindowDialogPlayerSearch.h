// "Find Player": a site (or all sites) chosen above, that site's players
// listed below, and a search box in which typing the beginning of a name
// completes it and moves the list to that player. OK gives the chosen
// player's id. The search works on an index of the loaded rows (built once
// per load, on the first keystroke after the rows arrived) and never asks
// the database. GUI thread only.
#pragma once

#include "Foundation/Array.h"
#include "Gui/Shell/WindowBase.h"

class QueryReportCtrl;
class wxComboBox;
class wxTextCtrl;

class WindowDialogPlayerSearch : public WindowDialog
{
public:
    enum
    {
        ID_OK = 4,
        ID_CANCEL = 16
    };

    struct site_info
    {
        int id = 0; // 0: every site
        wxString name;
    };
    struct player_search
    {
        wxString name;
        wxString lower;
        int row = 0;
    };

    // Shows the dialog modally: the chosen player id, or -1 (cancelled).
    // The fourth text is not used.
    static int find(wxWindow* parent, const wxString& database, int playerId, const wxString& unused);
    // The player's site id or name; -1 or "" when it cannot be read.
    static int getSite(int playerId, const wxString& database);
    static wxString getName(int playerId, const wxString& database);

    WindowDialogPlayerSearch(wxWindow* parent, const wxString& database, int playerId, const wxString& unused);

    void refreshList();
    void onPlayerSearchText(wxCommandEvent& event);
    void btnOK(wxCommandEvent& event);
    void btnCancel(wxCommandEvent& event) override;

    // The order of the index: the lower-case names compared character by
    // character, a prefix first.
    static int compare(const player_search& a, const player_search& b);
    // The entry's first characters (as many as the key has) against the key.
    static int compareBeg(const player_search& entry, const wxString& key);

    // For tests.
    wxComboBox* getSiteChoice() const { return m_site; }
    wxTextCtrl* getSearchBox() const { return m_search; }
    QueryReportCtrl* getList() const { return m_list; }
    int getSelected() const { return m_selected; }

private:
    void cmbChange(wxCommandEvent& event);
    void loadSites();

    wxComboBox* m_site = nullptr;
    wxTextCtrl* m_search = nullptr;
    QueryReportCtrl* m_list = nullptr;
    wxString m_database;
    int m_selected = -1;
    int m_listParameter;
    bool m_inUpdate = false;
    wxString m_lastSearch;
    Array<site_info> m_sites;
    wxString m_lastSite;
    Array<player_search> m_index;
};
