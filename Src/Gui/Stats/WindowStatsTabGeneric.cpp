/*
 * Turns an XML definition into a tab of linked grids, displays and graphs and keeps them loaded
 * for the current players and filter. getTabs() parses the definition into report records, the
 * constructor stores them, and init() builds a control for each. load() then remembers the players
 * and filter, clears the controls and starts the reports that stand alone. A report linked to
 * another waits until a row is selected in its source grid, and lstItemChanged() feeds it values
 * from that row. Bookmarks and added filter names last until the player, the filter or the whole
 * tab is reset.
 */
#include "Gui/Stats/WindowStatsTabGeneric.h"

#include "Database/ConnectionManager.h"
#include "Foundation/Exception.h"
#include "Foundation/FileUtil.h"
#include "Foundation/Log.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/Options.h"
#include "Foundation/Xml.h"
#include "Gui/Shell/BitmapManager.h"
#include "Gui/Controls/DisplayCtrl.h"
#include "Gui/Controls/GraphCtrl.h"
#include "Gui/Controls/QueryChoiceCtrl.h"
#include "Gui/Controls/QueryDisplayCtrl.h"
#include "Gui/Controls/QueryGraphCtrl.h"
#include "Gui/Controls/QueryPanelChoiceCtrl.h"
#include "Gui/Controls/QueryReportCtrl.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Controls/ResizerCtrl.h"
#include "Gui/Stats/StatsViewServices.h"
#include "Gui/Stats/WindowStatsTab.h"

#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/tokenzr.h>
#include <wx/utils.h>


namespace {

// Flags off by default turn on only with "true"; flags on by default turn
// off only with "false"; letter case does not count.
bool flag(const wxString& value, bool defaultValue)
{
    // A value that is neither word keeps the default: "1" or an empty string gives true here and
    // false on the line below.
    if (defaultValue)
        return !value.IsSameAs("false", false);
    return value.IsSameAs("true", false);
}

// Text that matches none of the three names, the empty string included, means a grid, so a
// misspelt type still yields a report.
int kindOf(const wxString& type)
{
    if (type.IsSameAs("graph", false))
        return WindowStatsTabGeneric::report_info::KindGraph;
    if (type.IsSameAs("graphfull", false))
        return WindowStatsTabGeneric::report_info::KindGraphFull;
    if (type.IsSameAs("display", false))
        return WindowStatsTabGeneric::report_info::KindDisplay;
    return WindowStatsTabGeneric::report_info::KindGrid;
}

// A row's text as a linked report's value: the query engine pastes values
// into the statement as they stand, and the shipped queries put every
// row-fed placeholder inside quotes, so apostrophes are doubled.
wxString quotedValue(wxString text)
{
    // O'Brien becomes O''Brien, which SQL reads back as one apostrophe inside a quoted literal.
    text.Replace("'", "''");
    return text;
}

} // namespace

// Stores the report records without creating controls; these come in init(). The list events are
// command events and travel up from child windows, so binding them once here serves the grids
// however deeply init() nests them.
WindowStatsTabGeneric::WindowStatsTabGeneric(wxWindow* parent, Array<report_info> reports) : WindowStatsSubTab(parent)
{
    for (int i = 0; i < reports.getSize(); ++i) {
        ri record;
        record.info = reports.access(i);
        m_reports.append(record);
    }
    Bind(wxEVT_LIST_ITEM_SELECTED, &WindowStatsTabGeneric::lstItemChanged, this);
    Bind(wxEVT_LIST_ITEM_ACTIVATED, &WindowStatsTabGeneric::lstItemActivate, this);
}

// ---------------------------------------------------------------------------
// Reading the tab definition file
// ---------------------------------------------------------------------------

Array<WindowStatsTabGeneric::tab_info> WindowStatsTabGeneric::getTabs(wxString path, wxString& err)
{
    // On failure err is set and the returned array is empty. A definition without tabs also gives
    // an empty array but leaves err as it was, so a caller has to look at err to tell the two
    // apart.
    const wxString text = wxReadFile(path, 0);
    if (text.empty()) {
        err = "Unable to load tab file: " + path;
        return Array<tab_info>();
    }
    Array<tab_info> tabs;
    // Whatever is thrown in this block ends in a handler that returns a fresh empty array, so a
    // half-read list of tabs does not reach the caller.
    try {
        XPathExpression xml;
        wxString parseError;
        if (!xml.load(text, parseError))
            throw Exception(parseError);
        const Array<wxString> tabNames = xml.findValues("/tabsconfig/tab/@name");
        for (int i = 0; i < tabNames.getSize(); ++i) {
            tab_info tab;
            tab.name = tabNames.access(i);
            // XPath counts elements from 1 and the array from 0: the second tab, i = 1, is read
            // from "/tabsconfig/tab[2]". Names and elements are paired by position, so a name
            // attribute belongs on every tab and report.
            const wxString tabPath = wxString::Format("/tabsconfig/tab[%d]", i + 1);
            tab.icon = xml.findValue(tabPath + "/@icon");
            const Array<wxString> reportNames = xml.findValues(tabPath + "/report/@name");
            for (int j = 0; j < reportNames.getSize(); ++j) {
                // A prefix that wants just the attribute name: the third report of the first tab
                // gives "/tabsconfig/tab[1]/report[3]/@", and value("size") completes it.
                const wxString at = tabPath + wxString::Format("/report[%d]", j + 1) + "/@";
                auto value = [&](const char* attribute) { return xml.findValue(at + attribute); };
                report_info r;
                r.name = reportNames.access(j);
                r.display = value("display");
                r.query = value("query");
                r.notice = value("notice");
                // The display text becomes the caption of the box or grid, so a report without one
                // is captioned with its name.
                if (r.display.empty())
                    r.display = r.name;
                r.kind = kindOf(value("type"));
                r.size = wxGetAsInt(value("size"), 10, 1);
                r.highlight = flag(value("highlight"), true);
                r.bookmark = flag(value("bookmark"), false);
                if (r.bookmark)
                    r.bookmarkaction = value("bookmarkaction");
                r.cellselect = flag(value("cellselect"), false);
                r.config = flag(value("config"), true);
                r.notes = flag(value("notes"), false);
                if (r.notes)
                    r.notesparms = value("notesparms");
                r.play = flag(value("play"), false);
                if (r.play)
                    r.playparms = value("playparms");
                // A comma-separated list of filter names, taken out of the tab's filter when this
                // report loads.
                r.ignorefilters = value("ignorefilters");
                // Holds the name of the source report. A non-empty value keeps the report out of
                // load() and leaves its start to lstItemChanged().
                r.linkedto = value("linkedto");
                // The number of leading columns of the source row passed on as values, so the
                // report's query must expect that many after the players.
                r.linked = wxGetAsInt(value("linked"), 10, 0);
                r.hands = flag(value("hands"), false);
                r.group = value("group");
                r.panel = value("panel");
                tab.reports.append(r);
            }
            tabs.append(tab);
        }
    } catch (const std::exception& e) {
        const wxString reason = wxString::FromUTF8(e.what());
        // FromUTF8 yields an empty string for bytes that are not valid UTF-8, so such a message
        // gets the generic reason below, as an empty one does.
        if (!reason.empty()) {
            err = wxString::Format("Unable to load tab xml file: %s. Reason: %s", path, reason);
            return Array<tab_info>();
        }
        err = wxString::Format("Unable to load tab xml file: %s. Reason: Unknown exception occurred while parsing xml.",
                               path);
        return Array<tab_info>();
    } catch (...) {
        err = wxString::Format("Unable to load tab xml file: %s. Reason: Unknown exception occurred while parsing xml.",
                               path);
        return Array<tab_info>();
    }
    return tabs;
}

// ---------------------------------------------------------------------------
// Building the sub tab
// ---------------------------------------------------------------------------

void WindowStatsTabGeneric::init()
{
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);

    // One report that names a panel switches the whole tab to the panel chooser. Reports without a
    // panel name are then filed under the empty name. Otherwise they share one resizer.
    bool usePanels = false;
    for (int i = 0; i < m_reports.getSize(); ++i)
        usePanels = usePanels || !m_reports.access(i).info.panel.empty();
    if (usePanels) {
        m_panelChoice = new QueryPanelChoiceCtrl(this, -1, "Display: ");
        sizer->Add(m_panelChoice, 1, wxEXPAND | wxALL, 0);
    } else {
        m_resizer = new ResizerCtrl(this, -1, wxEmptyString);
        sizer->Add(m_resizer, 1, wxEXPAND | wxALL, 5);
    }

    for (int i = 0; i < m_reports.getSize(); ++i) {
        // A reference, because the control created below is stored in the record, where load(),
        // reset() and findGrid() look for it.
        ri& report = m_reports.access(i);
        const report_info& info = report.info;
        ResizerCtrl* stack = m_resizer;
        if (m_panelChoice)
            stack = m_panelChoice->getResizer(m_panelChoice->getPanel(info.panel, true));

        // A report in a group goes into the group's choice (groups are shared
        // across the whole tab); any other report into a captioned box.
        QueryChoiceCtrl* choice = nullptr;
        // True just for the report that creates its group's choice. The choice is added to the
        // stack once, with that report's size and in that report's panel; later members join it
        // there, and their own size and panel have no effect on the placing.
        bool opened = false;
        wxPanel* boxPanel = nullptr;
        wxStaticBoxSizer* box = nullptr;
        wxWindow* parent = nullptr;
        if (!info.group.empty()) {
            for (int g = 0; g < m_groups.getSize() && !choice; ++g)
                if (m_groups.access(g).group == info.group)
                    choice = m_groups.access(g).choice;
            if (!choice) {
                choice = new QueryChoiceCtrl(stack, -1, wxEmptyString);
                m_groups.append(gi{info.group, choice});
                opened = true;
            }
            parent = choice;
        } else {
            // The panel is the parent of both the static box and the control, so the resizer has a
            // single window to place for the report.
            boxPanel = new wxPanel(stack, -1, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER);
            box = new wxStaticBoxSizer(wxVERTICAL, boxPanel, info.display);
            if (!info.notice.empty())
                box->Add(new wxStaticText(boxPanel, -1, info.notice), 0, wxALL, 3);
            parent = boxPanel;
        }

        wxWindow* control = nullptr;
        wxString err;
        if (info.kind == report_info::KindGrid) {
            QueryReportCtrl* grid = new QueryReportCtrl(parent, -1, info.name, info.display);
            grid->setQuery(info.query, err);
            grid->allowReportConfig(info.config);
            grid->getReport()->allowRowHighlight(info.highlight);
            grid->getReport()->allowRowBookmark(info.bookmark);
            grid->getReport()->allowCellSelect(info.cellselect);
            if (info.notes) {
                grid->allowReportNotes(true);
                m_slots += grid->sigNotes()->connect(this, &WindowStatsTabGeneric::lstNotesLaunch);
            }
            if (info.play) {
                grid->allowExtra1(true,
                                  BitmapManager::inst()->getBitmap(
                                      Options::getDirectory() + "/Data/Images/Icons/sml_play.png", 0),
                                  "Play Hands");
                m_slots += grid->sigExtra1()->connect(this, &WindowStatsTabGeneric::btnPlay);
            }
            if (info.bookmark)
                m_slots += grid->sigLoaded()->connect(this, &WindowStatsTabGeneric::lstLoaded);
            // One of grid, display and graph is set per report, according to its kind.
            // clearControl() and startLoad() choose their branch by which pointer is set.
            report.grid = grid;
            control = grid;
            if (choice)
                choice->addReport(grid, info.name, info.notice);
        } else if (info.kind == report_info::KindDisplay) {
            QueryDisplayCtrl* display = new QueryDisplayCtrl(parent, -1, info.name);
            display->setDisplayDefinition(info.query, err);
            report.display = display;
            control = display;
            if (choice)
                choice->addDisplay(display, info.name, info.notice);
        } else {
            QueryGraphCtrl* graph = new QueryGraphCtrl(parent, -1, info.name);
            graph->setQuery(info.query, err);
            if (info.kind == report_info::KindGraph) {
                // The compact graph: the lines alone, in a smaller font.
                GraphCtrl* g = graph->getGraph();
                g->setMargins(3);
                g->setTextSpacing(2, 2);
                // GetFont() returns a font object of its own, so the smaller size, 8 for a 9 point
                // font, takes effect only through SetFont().
                wxFont font = g->GetFont();
                font.SetPointSize(font.GetPointSize() - 1);
                g->SetFont(font);
                g->showTitle(false);
                g->showYAxis(false);
                g->showXAxis(false);
                g->showLegend(false);
                g->showInfo(false);
            }
            report.graph = graph;
            control = graph;
            if (choice)
                choice->addGraph(graph, info.name, info.notice);
        }

        // For a grouped report the control already sits in the choice, and adding the choice again
        // for a second member would place the same window twice.
        if (choice) {
            if (opened)
                stack->add(choice, info.size);
        } else {
            box->Add(control, 1, wxEXPAND | wxALL, 1);
            boxPanel->SetSizer(box);
            // Makes the size the box needs the minimum size of the panel.
            box->SetSizeHints(boxPanel);
            stack->add(boxPanel, info.size);
        }
    }
    SetSizerAndFit(sizer);
    Layout();
    Refresh();
}

// Null means either that no report has this name or that the first one that does is a graph or
// display, so callers must check. The comparison is case-sensitive.
QueryReportCtrl* WindowStatsTabGeneric::findGrid(const wxString& name)
{
    for (int i = 0; i < m_reports.getSize(); ++i)
        if (m_reports.access(i).info.name == name)
            return m_reports.access(i).grid;
    return nullptr;
}

// ---------------------------------------------------------------------------
// Loading
// ---------------------------------------------------------------------------

void WindowStatsTabGeneric::ignoreFilter(Filter& filter, wxString names)
{
    // In this mode empty pieces are skipped, so "a,,b" removes a and b. Blanks are not trimmed:
    // "a, b" asks for " b" with its leading space.
    wxStringTokenizer pieces(names, ",", wxTOKEN_STRTOK);
    while (pieces.HasMoreTokens())
        filter.removeFilter(pieces.GetNextToken());
}

void WindowStatsTabGeneric::clearControl(ri& report)
{
    if (report.grid)
        report.grid->clear();
    else if (report.graph)
        report.graph->getGraph()->clear();
    else if (report.display)
        report.display->getDisplay()->clear();
}

void WindowStatsTabGeneric::startLoad(ri& report, Array<wxString> values)
{
    // The report's ignored filters are removed from this local filter, which is then handed to the
    // load in place of m_filter.
    Filter filter(m_filter);
    if (!report.info.ignorefilters.empty())
        ignoreFilter(filter, report.info.ignorefilters);
    wxString err;
    if (report.grid)
        report.grid->load(values, filter, err, false, false);
    else if (report.graph)
        report.graph->load(values, filter, err, false);
    else if (report.display)
        report.display->load(values, filter, err, false);
}

void WindowStatsTabGeneric::load(Array<wxString> players, Filter& filter)
{
    // A one-shot switch: one call is swallowed and the flag cleared. The stored players, the
    // filter and the controls' contents stay as they were.
    if (m_skipNextLoad) {
        m_skipNextLoad = false;
        return;
    }
    wxBusyCursor busy;
    // Both members are set before the loop because startLoad() reads m_filter, and linkedValues()
    // reads m_players later, when a row is selected.
    m_players = players.copy();
    m_filter = filter;
    for (int i = 0; i < m_reports.getSize(); ++i) {
        ri& report = m_reports.access(i);
        // Linked reports are cleared too, though not started: their contents belong to a row
        // selected in the previous load. They stay blank until a new selection arrives.
        clearControl(report);
        if (report.info.linkedto.empty())
            startLoad(report, m_players.copy());
    }
}

void WindowStatsTabGeneric::reset()
{
    // Forgets the names of added filters without taking them out of the parent tab's filter;
    // playerInfo() is the method that removes them there.
    for (int i = 0; i < m_reports.getSize(); ++i) {
        ri& report = m_reports.access(i);
        clearControl(report);
        if (report.info.bookmark)
            report.info.bookmarks = Array<wxString>();
    }
    m_addedFilters = Array<wxString>();
}

void WindowStatsTabGeneric::playerInfo(int, wxString playerName, wxString siteName)
{
    // Name and site together identify the player, so the same name on another site counts as a
    // change. A repeated call for the same player keeps bookmarks and added filters.
    if (playerName == m_playerName && siteName == m_siteName)
        return;
    m_playerName = playerName;
    m_siteName = siteName;
    for (int i = 0; i < m_reports.getSize(); ++i)
        if (m_reports.access(i).info.bookmark)
            m_reports.access(i).info.bookmarks = Array<wxString>();
    if (m_addedFilters.getSize() > 0) {
        WindowStatsTab* tab = getParent();
        // The names move to a local list and the member is emptied before setFilters() runs, so a
        // call back into this object from there finds none left to remove.
        const Array<wxString> added = m_addedFilters.copy();
        m_addedFilters = Array<wxString>();
        if (tab) {
            // getFilters() returns by value and setFilters() takes a non-const reference, so the
            // edit needs this named variable and reaches the tab only through the call after the
            // loop.
            Filter f = tab->getFilters();
            for (int i = 0; i < added.getSize(); ++i)
                f.removeFilter(added.access(i));
            tab->setFilters(f);
        }
    }
}

void WindowStatsTabGeneric::filterChange()
{
    // Bookmarks refer to rows loaded under the old filter, so they are dropped. The added names
    // are forgotten as well, which means a later player change no longer removes those filters.
    for (int i = 0; i < m_reports.getSize(); ++i)
        if (m_reports.access(i).info.bookmark)
            m_reports.access(i).info.bookmarks = Array<wxString>();
    m_addedFilters = Array<wxString>();
}

// ---------------------------------------------------------------------------
// Linked reports
// ---------------------------------------------------------------------------

Array<wxString> WindowStatsTabGeneric::linkedValues(const ri& target, QueryReportCtrl* source, int row)
{
    // The values are positional: first the players, then one per linked column, last the active
    // column if the source grid allows cell selection. With one player, linked = 2, cells
    // "5.000000" and "O'Brien" and active column 3, the list is the player, 5, O''Brien, 3.
    Array<wxString> values = m_players.copy();
    ReportCtrl* grid = source->getReport();
    for (int c = 0; c < target.info.linked; ++c) {
        // Without a row each linked column still contributes "-1", so the values after it keep
        // their positions.
        if (row < 0) {
            values.append("-1");
            continue;
        }
        wxString text = grid->getSortDataIndex(row, c);
        // Whole numbers lose their decimals, "12.000000" becoming "12", while "2.500000" is left
        // alone because the pattern needs six zeros right after the point.
        text.Replace(".000000", wxEmptyString);
        // An empty cell is sent as "-1", the same value as for a missing row.
        values.append(text.empty() ? wxString("-1") : quotedValue(text));
    }
    if (grid->allowCellSelect())
        values.append(wxString::Format("%d", grid->getActiveCol()));
    return values;
}

void WindowStatsTabGeneric::lstItemChanged(wxListEvent& event)
{
    // The event comes from the inner list, while the report's name belongs to the QueryReportCtrl
    // around it, hence the step to the parent. Events from other lists are dropped. Skip() is not
    // called, so a selection here does not travel on to the windows above this tab.
    ReportCtrl* grid = dynamic_cast<ReportCtrl*>(event.GetEventObject());
    QueryReportCtrl* source = grid ? dynamic_cast<QueryReportCtrl*>(grid->GetParent()) : nullptr;
    if (!source)
        return;
    const wxString name = source->getName();
    // The search runs through the whole list because several reports may be linked to the same
    // source. The names must match in letter case too.
    for (int i = 0; i < m_reports.getSize(); ++i) {
        ri& report = m_reports.access(i);
        if (report.info.linkedto != name)
            continue;
        startLoad(report, linkedValues(report, source, event.GetIndex()));
    }
}
