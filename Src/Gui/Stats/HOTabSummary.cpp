/*
 * Shows a site report and a player report that are loaded without any player id, so their content
 * depends on the filter alone. playerInfo() has to run before load(): it records the previous and
 * the current player as keys, and load() compares them to tell a mere change of player, which it
 * ignores, from a reload.
 */
#include "Gui/Stats/HOTabSummary.h"

#include "Gui/Controls/QueryReportCtrl.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Controls/ResizerCtrl.h"

#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/utils.h>

namespace {

// A static box with the caption around one report bound to the query.
wxPanel* boxedReport(wxWindow* parent, const wxString& caption, const wxString& query, QueryReportCtrl*& report)
{
    wxPanel* panel = new wxPanel(parent, -1);
    wxStaticBoxSizer* box = new wxStaticBoxSizer(wxVERTICAL, panel, caption);
    report = new QueryReportCtrl(box->GetStaticBox(), -1, caption, wxEmptyString);
    wxString err;
    report->setQuery(query, err);
    box->Add(report, 1, wxEXPAND | wxALL, 1);
    panel->SetSizer(box);
    return panel;
}

} // namespace

HOTabSummary::HOTabSummary(wxWindow* parent, wxString game, wxString siteQuery, wxString playerQuery,
                           wxString removedFilter)
    : WindowStatsSubTab(parent), m_game(game), m_siteQuery(siteQuery), m_playerQuery(playerQuery),
      m_removedFilter(removedFilter)
{
}

HOCashTabSummary::HOCashTabSummary(wxWindow* parent, wxString game)
    : HOTabSummary(parent, game, game + "-Cash-Summary-Site", game + " Cash Player Statistics/Summary-Players",
                   "Sessions")
{
}

HOTourneyTabSummary::HOTourneyTabSummary(wxWindow* parent, wxString game)
    : HOTabSummary(parent, game, game + "-Tourney-Summary-Site",
                   game + " Tournament Tournaments/Summary-Players", "Tournaments")
{
}

void HOTabSummary::init()
{
    ResizerCtrl* resizer = new ResizerCtrl(this, -1, "HO-Summary");
    resizer->add(boxedReport(resizer, "Site Summary", m_siteQuery, m_site), 1);
    resizer->add(boxedReport(resizer, "Player Summary", m_playerQuery, m_player), 2);
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(resizer, 1, wxEXPAND);
    SetSizer(sizer);
    m_site->SetFocus();
}

// The first call makes both keys equal, so "Ann:5" loads. A change to "Bob:7" leaves the loaded
// key at "Ann:5", and load() returns early. A second call for "Bob:7" makes them equal again, and
// the reports reload.
void HOTabSummary::playerInfo(int playerId, wxString name, wxString)
{
    m_loadedKey = m_currentKey;
    m_currentKey = name + wxString::Format(":%d", playerId);
    if (m_loadedKey.empty())
        m_loadedKey = m_currentKey;
}

void HOTabSummary::load(Array<wxString>, Filter& filter)
{
    if (m_currentKey != m_loadedKey && m_site->getReport()->getRowCount() > 0)
        return;
    wxBusyCursor busy;
    m_site->clear();
    m_player->clear();
    // The filter is a reference to the caller's object, so the session or tournament filter is
    // removed from a copy.
    Filter copy(filter);
    copy.removeFilter(m_removedFilter);
    wxString err;
    m_site->load(Array<wxString>(), copy, err, false, false);
    m_player->load(Array<wxString>(), copy, err, false, false);
    m_loadedKey = m_currentKey;
}

// The keys are kept, as the emptied site report is enough to let the next load through.
void HOTabSummary::reset()
{
    m_site->clear();
    m_player->clear();
}
