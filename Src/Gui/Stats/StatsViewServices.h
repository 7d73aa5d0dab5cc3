// What the statistics windows call in other windows: the filter dialog and
// the built-in sub tabs. The built-in set makes the real calls named in the
// comments; tests install their own set to watch the calls.
#pragma once

#include <wx/string.h>

class Filter;
class WindowStatsSubTab;
class WindowStatsTab;
class wxWindow;

class StatsViewServices
{
public:
    virtual ~StatsViewServices() {}

    static StatsViewServices* get();
    // Installs a set (null: the built-in one); the caller keeps ownership.
    static void set(StatsViewServices* services);

    // HOWindowDialogFilters::display(tab, filter, game, type, key): the
    // filter dialog, which edits the filter and then calls filterChange().
    virtual void hoWindowDialogFiltersDisplay(WindowStatsTab* tab, Filter& filter, const wxString& game,
                                              const wxString& type, const wxString& key);
    // HOWindowDialogFilters::display(no statistics tab, filter, game, type,
    // key): the modeless filter dialog editing the filter in place, which
    // destroys itself when closed; null when one for the same texts is
    // already open (that one is raised).
    virtual wxWindow* hoWindowDialogFiltersDisplayFor(Filter& filter, const wxString& game, const wxString& type,
                                                      const wxString& key);
    // The built-in sub tabs "General", "Reports" and "Summary"
    // (HOCashTabGeneral, WindowStatsTabReports, HOCashTabSummary and their
    // tournament twins); null when absent. "Graphs" is WindowStatsTabGraphs.
    virtual WindowStatsSubTab* createBuiltInSubTab(const wxString& name, wxWindow* parent, const wxString& game,
                                                   bool tournament);
};
