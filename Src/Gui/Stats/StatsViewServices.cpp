/*
 * Links the statistics windows to the filter dialog and to the sub tabs that are built in. As with
 * the dialog services, get() prefers the set installed by set() and falls back to a static
 * instance. The sub tab factory picks a class by name, and by cash or tournament for two of the
 * names.
 */
#include "Gui/Stats/StatsViewServices.h"

#include "Foundation/Log.h"
#include "Gui/Filters/HOWindowDialogFilters.h"
#include "Gui/Stats/HOTabGeneral.h"
#include "Gui/Stats/HOTabSummary.h"
#include "Gui/Stats/WindowStatsTabGraphs.h"
#include "Gui/Stats/WindowStatsTabReports.h"

namespace {

// Not owned; null selects the built-in set.
StatsViewServices* g_services = nullptr;

} // namespace

StatsViewServices* StatsViewServices::get()
{
    static StatsViewServices builtIn;
    return g_services ? g_services : &builtIn;
}

void StatsViewServices::set(StatsViewServices* services)
{
    g_services = services;
}

void StatsViewServices::hoWindowDialogFiltersDisplay(WindowStatsTab* tab, Filter& filter, const wxString& game,
                                                     const wxString& type, const wxString& key)
{
    HOWindowDialogFilters::display(tab, filter, game, type, key);
}

wxWindow* StatsViewServices::hoWindowDialogFiltersDisplayFor(Filter& filter, const wxString& game,
                                                             const wxString& type, const wxString& key)
{
    // The null tab marks a filter that belongs to no statistics tab, so the caller must keep the
    // Filter alive while the returned dialog is open.
    return HOWindowDialogFilters::display(nullptr, filter, game, type, key);
}

WindowStatsSubTab* StatsViewServices::createBuiltInSubTab(const wxString& name, wxWindow* parent,
                                                          const wxString& game, bool tournament)
{
    // Names are compared exactly, case included: "general" would fall through to the log line. The
    // cast gives both branches of the conditional one common pointer type, as the two classes are
    // siblings.
    if (name == "General")
        return tournament ? static_cast<WindowStatsSubTab*>(new HOTourneyTabGeneral(parent, game))
                          : new HOCashTabGeneral(parent, game);
    if (name == "Summary")
        return tournament ? static_cast<WindowStatsSubTab*>(new HOTourneyTabSummary(parent, game))
                          : new HOCashTabSummary(parent, game);
    if (name == "Reports")
        return new WindowStatsTabReports(parent, game, tournament ? "Tournament" : "Cash");
    if (name == "Graphs")
        return new WindowStatsTabGraphs(parent, game, tournament);
    logMessage("StatsViewServices", "There is no built-in sub tab \"" + name + "\".");
    // The caller has to test for null before it adds the result to a notebook.
    return nullptr;
}
