// The "Summary" sub tab of the cash and tournament windows: the sites and the
// players of the whole database under the window's filter. Its content does
// not follow the selected player, so choosing another player leaves it as it
// is; loading the same player again (a filter change, Refresh) reloads it,
// and so does any load while the site report is empty.
#pragma once

#include "Gui/Stats/WindowStats.h"

class QueryReportCtrl;

class HOTabSummary : public WindowStatsSubTab
{
public:
    void init() override;
    void load(Array<wxString> players, Filter& filter) override;
    void reset() override;
    void playerInfo(int playerId, wxString name, wxString site) override;
    bool loadAutomatically() override { return true; }

    QueryReportCtrl* getSiteReport() { return m_site; }
    QueryReportCtrl* getPlayerReport() { return m_player; }

protected:
    HOTabSummary(wxWindow* parent, wxString game, wxString siteQuery, wxString playerQuery, wxString removedFilter);

private:
    QueryReportCtrl* m_site = nullptr;
    QueryReportCtrl* m_player = nullptr;
    wxString m_currentKey;
    wxString m_loadedKey;
    wxString m_game;
    wxString m_siteQuery;
    wxString m_playerQuery;
    wxString m_removedFilter;
};

class HOCashTabSummary : public HOTabSummary
{
public:
    HOCashTabSummary(wxWindow* parent, wxString game);
};

class HOTourneyTabSummary : public HOTabSummary
{
public:
    HOTourneyTabSummary(wxWindow* parent, wxString game);
};
