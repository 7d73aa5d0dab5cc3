// A sub tab built from one <tab> element of a tab definition file: its
// reports laid out as grids (and graphs and displays), loaded for the chosen
// player and filter, with linked reports reloaded from a row selection in
// their source grid. getTabs reads the whole file.
#pragma once

#include "Query/Filter.h"
#include "Foundation/Array.h"
#include "Foundation/Signal.h"
#include "Gui/Stats/WindowStats.h"

#include <vector>

class QueryChoiceCtrl;
class QueryDisplayCtrl;
class QueryGraphCtrl;
class QueryPanelChoiceCtrl;
class QueryReportCtrl;
class ResizerCtrl;
class wxListEvent;

class WindowStatsTabGeneric : public WindowStatsSubTab
{
public:
    struct report_info
    {
        enum
        {
            KindGrid = 0,
            KindGraph = 1,
            KindGraphFull = 2,
            KindDisplay = 3
        };

        wxString name;
        wxString display;
        wxString query;
        wxString notice;
        int kind = KindGrid;
        int size = 1;
        bool highlight = true;
        bool bookmark = false;
        bool cellselect = false;
        wxString bookmarkaction;
        Array<wxString> bookmarks;
        bool config = true;
        bool notes = false;
        wxString notesparms;
        bool play = false;
        wxString playparms;
        wxString linkedto;
        int linked = 0;
        wxString ignorefilters;
        bool hands = false;
        wxString group;
        wxString panel;
    };

    struct tab_info
    {
        wxString name;
        wxString icon;
        Array<report_info> reports;
    };

    // One report and its control: at most one of the three is set.
    struct ri
    {
        report_info info;
        QueryReportCtrl* grid = nullptr;
        QueryGraphCtrl* graph = nullptr;
        QueryDisplayCtrl* display = nullptr;
    };

    // One display group: the reports sharing a choice.
    struct gi
    {
        wxString group;
        QueryChoiceCtrl* choice = nullptr;
    };

    WindowStatsTabGeneric(wxWindow* parent, Array<report_info> reports);

    // Reads a tab definition file; on failure err holds the reason and the
    // result is empty (never partly read).
    static Array<tab_info> getTabs(wxString path, wxString& err);

    void init() override;
    void load(Array<wxString> players, Filter& filter) override;
    void reset() override;
    void playerInfo(int playerId, wxString playerName, wxString siteName) override;

    void filterChange();
    static void ignoreFilter(Filter& filter, wxString names);

    void lstItemChanged(wxListEvent& event);
    void lstItemActivate(wxListEvent& event);
    void lstLoaded(QueryReportCtrl* control);
    void lstNotesLaunch(QueryReportCtrl* control);
    void btnPlay(QueryReportCtrl* control);

    // One stored hand: its id and whether it is a tournament hand.
    struct HandRef
    {
        int id = 0;
        bool tourney = false;
    };
    // The stored histories of the hands ("Holdem" or "Omaha"), in the order
    // of the hands, those without a history left out. A failure is shown in
    // the "Unable to Load Histories" box and gives false.
    static bool readHistories(wxWindow* parent, const wxString& game, const std::vector<HandRef>& hands,
                              Array<wxString>& histories);

    // The values a linked report gets for the source row (negative: none).
    Array<wxString> linkedValues(const ri& target, QueryReportCtrl* source, int row);

    // A text of digits with an optional leading "-", read whole.
    static bool parseWholeNumber(const wxString& text, long long& out);
    // A row's text as a value of a filter: a number as this program writes
    // it, anything else as a quoted SQL literal.
    static wxString filterValue(const wxString& text);

    Array<ri>& getReports() { return m_reports; }
    QueryReportCtrl* findGrid(const wxString& name);
    // Filter items a bookmark action added to the statistics tab's filter.
    const Array<wxString>& getAddedFilters() const { return m_addedFilters; }
    Array<gi>& getGroups() { return m_groups; }
    // The panel choice (null when no report names a panel) and the one stack
    // used without it.
    QueryPanelChoiceCtrl* getPanelChoice() { return m_panelChoice; }
    ResizerCtrl* getResizer() { return m_resizer; }

private:
    void startLoad(ri& report, Array<wxString> values);
    void clearControl(ri& report);
    ri* findReport(QueryReportCtrl* control);

    Array<ri> m_reports;
    Array<wxString> m_players;
    Filter m_filter;
    wxString m_playerName;
    wxString m_siteName;
    Array<wxString> m_addedFilters;
    bool m_skipNextLoad = false;
    SlotContainer m_slots;
    Array<gi> m_groups;
    QueryPanelChoiceCtrl* m_panelChoice = nullptr;
    ResizerCtrl* m_resizer = nullptr;
};
