/*
 * Builds a statistics sub tab from an XML description and keeps its grids loaded. getTabs turns
 * the file into tab_info records, the constructor wraps report_info entries into m_reports, and
 * init creates the controls, so init has to run before load can fill anything. load stores players
 * and filter in members and starts the reports that stand alone. Selecting a row in a grid reaches
 * lstItemChanged, which uses those members again to load the reports linked to that grid.
 * Bookmarks and added filters last until playerInfo sees another player, or filterChange or reset
 * runs.
 */
#include "Gui/WindowStatsTabGeneric.h"

#include "Database/ConnectionManager.h"
#include "Foundation/Exception.h"
#include "Foundation/FileUtil.h"
#include "Foundation/Log.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/Options.h"
#include "Foundation/Xml.h"
#include "Gui/BitmapManager.h"
#include "Gui/Controls/QueryReportCtrl.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/StatsViewServices.h"
#include "Gui/WindowStatsTab.h"

#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/tokenzr.h>
#include <wx/utils.h>

#include <map>

namespace {

// Flags off by default turn on only with "true"; flags on by default turn
// off only with "false"; letter case does not count.
bool flag(const wxString& value, bool defaultValue)
{
    // Text that is neither word, the empty string included, gives the default in both branches.
    if (defaultValue)
        return !value.IsSameAs("false", false);
    return value.IsSameAs("true", false);
}

int kindOf(const wxString& type)
{
    if (type.IsSameAs("graph", false))
        return WindowStatsTabGeneric::report_info::KindGraph;
    if (type.IsSameAs("graphfull", false))
        return WindowStatsTabGeneric::report_info::KindGraphFull;
    if (type.IsSameAs("display", false))
        return WindowStatsTabGeneric::report_info::KindDisplay;
    // Empty text and unknown types end up here, so a misspelt type shows a grid and raises no
    // error.
    return WindowStatsTabGeneric::report_info::KindGrid;
}

// A row's text as a linked report's value: the query engine pastes values
// into the statement as they stand, and the shipped queries put every
// row-fed placeholder inside quotes, so apostrophes are doubled.
wxString quotedValue(wxString text)
{
    // text is the function's own copy, so the caller's string stays as it was. O'Neil becomes
    // O''Neil, which SQL reads as a single apostrophe inside a quoted literal.
    text.Replace("'", "''");
    return text;
}

// The window of one report's group: a choice over the group's reports, one
// of them shown at a time.
class GroupPanel : public wxPanel
{
public:
    explicit GroupPanel(wxWindow* parent) : wxPanel(parent, -1)
    {
        m_choice = new wxChoice(this, -1);
        m_sizer = new wxBoxSizer(wxVERTICAL);
        m_sizer->Add(m_choice, 0, wxALL, 2);
        SetSizer(m_sizer);
        // This hears the user's choices only: SetSelection raises no wxEVT_CHOICE, which is why
        // add calls showSelected itself.
        m_choice->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { showSelected(); });
    }
    // Position ties the two lists together: entry n of the choice stands for m_controls[n], so
    // both must grow in step. The first report added becomes the selection, and later ones do not
    // move it: after three calls control 0 is visible while 1 and 2 are hidden. The control must
    // already be a child of this panel, because the sizer only arranges it.
    void add(const wxString& name, wxWindow* control)
    {
        m_choice->Append(name);
        m_controls.push_back(control);
        m_sizer->Add(control, 1, wxEXPAND | wxALL, 1);
        if (m_choice->GetSelection() == wxNOT_FOUND)
            m_choice->SetSelection(0);
        showSelected();
    }
    wxChoice* choice() { return m_choice; }

private:
    void showSelected()
    {
        const int selected = m_choice->GetSelection();
        for (size_t i = 0; i < m_controls.size(); ++i)
            m_sizer->Show(m_controls[i], int(i) == selected);
        Layout();
    }

    wxChoice* m_choice = nullptr;
    wxBoxSizer* m_sizer = nullptr;
    std::vector<wxWindow*> m_controls;
};

} // namespace

WindowStatsTabGeneric::WindowStatsTabGeneric(wxWindow* parent, Array<report_info> reports) : WindowStatsSubTab(parent)
{
    for (int i = 0; i < reports.getSize(); ++i) {
        ri record;
        record.info = reports.access(i);
        m_reports.append(record);
    }
    // List events are command events and climb the parent chain, so one binding on the tab hears
    // grids nested in stacks, boxes and groups.
    Bind(wxEVT_LIST_ITEM_SELECTED, &WindowStatsTabGeneric::lstItemChanged, this);
    Bind(wxEVT_LIST_ITEM_ACTIVATED, &WindowStatsTabGeneric::lstItemActivate, this);
}

// ---------------------------------------------------------------------------
// Reading the tab definition file
// ---------------------------------------------------------------------------

Array<WindowStatsTabGeneric::tab_info> WindowStatsTabGeneric::getTabs(wxString path, wxString& err)
{
    // err is written on failure only, so pass it in empty: a file without tabs also returns an
    // empty array, but leaves err alone.
    const wxString text = wxReadFile(path, 0);
    if (text.empty()) {
        err = "Unable to load tab file: " + path;
        return Array<tab_info>();
    }
    Array<tab_info> tabs;
    try {
        XPathExpression xml;
        wxString parseError;
        if (!xml.load(text, parseError))
            throw Exception(parseError);
        // Names come as one list while the other attributes are fetched by element position, so
        // every tab and report element needs a name attribute to keep the two in step. XPath
        // counts from 1, hence i + 1.
        const Array<wxString> tabNames = xml.findValues("/tabsconfig/tab/@name");
        for (int i = 0; i < tabNames.getSize(); ++i) {
            tab_info tab;
            tab.name = tabNames.access(i);
            const wxString tabPath = wxString::Format("/tabsconfig/tab[%d]", i + 1);
            tab.icon = xml.findValue(tabPath + "/@icon");
            const Array<wxString> reportNames = xml.findValues(tabPath + "/report/@name");
            for (int j = 0; j < reportNames.getSize(); ++j) {
                // For the second tab's third report this gives "/tabsconfig/tab[2]/report[3]/@",
                // and value("query") appends the attribute name to it.
                const wxString at = tabPath + wxString::Format("/report[%d]", j + 1) + "/@";
                auto value = [&](const char* attribute) { return xml.findValue(at + attribute); };
                report_info r;
                r.name = reportNames.access(j);
                r.display = value("display");
                r.query = value("query");
                r.notice = value("notice");
                if (r.display.empty())
                    r.display = r.name;
                r.kind = kindOf(value("type"));
                r.size = wxGetAsInt(value("size"), 10, 1);
                r.highlight = flag(value("highlight"), true);
                r.bookmark = flag(value("bookmark"), false);
                // Companion attributes such as this one, notesparms and playparms are read only
                // when their flag is on; otherwise the field keeps its initial value.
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
                r.ignorefilters = value("ignorefilters");
                r.linkedto = value("linkedto");
                r.linked = wxGetAsInt(value("linked"), 10, 0);
                r.hands = flag(value("hands"), false);
                r.group = value("group");
                r.panel = value("panel");
                tab.reports.append(r);
            }
            tabs.append(tab);
        }
    } catch (const std::exception& e) {
        // An exception anywhere in the loops drops the tabs collected so far, so the caller gets
        // the complete file or nothing.
        const wxString reason = wxString::FromUTF8(e.what());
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

    // A single report that names a panel switches the whole tab to panel mode, where a choice at
    // the top picks the stack to show.
    bool usePanels = false;
    for (int i = 0; i < m_reports.getSize(); ++i)
        usePanels = usePanels || !m_reports.access(i).info.panel.empty();

    // A stack is a panel with a vertical sizer; each report takes its size
    // as its share of the height (0: its own height).
    std::map<wxString, std::pair<wxPanel*, wxBoxSizer*>> stacks;
    // Returns the stack of that name, creating it on first use. In panel mode the choice entry and
    // the m_panels entry are appended together, since onPanelChoice uses the choice's index to
    // find the panel.
    auto stackFor = [&](const wxString& panelName) {
        auto found = stacks.find(panelName);
        if (found != stacks.end())
            return found->second;
        wxPanel* panel = new wxPanel(this, -1);
        wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
        panel->SetSizer(column);
        stacks[panelName] = {panel, column};
        if (usePanels) {
            m_panelChoice->Append(panelName);
            m_panels.append(panel);
        }
        sizer->Add(panel, 1, wxEXPAND | wxALL, usePanels ? 0 : 5);
        return stacks[panelName];
    };
    // This has to come before the first stackFor call, which appends to m_panelChoice. Being added
    // to the sizer first also puts the row above the stacks.
    if (usePanels) {
        wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(new wxStaticText(this, -1, "Display: "), 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
        m_panelChoice = new wxChoice(this, -1);
        row->Add(m_panelChoice, 0, wxALL, 2);
        sizer->Add(row, 0, wxEXPAND | wxALL, 0);
        m_panelChoice->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { onPanelChoice(); });
    }

    std::map<wxString, GroupPanel*> groups;
    for (int i = 0; i < m_reports.getSize(); ++i) {
        ri& report = m_reports.access(i);
        const report_info& info = report.info;
        // Without panel mode each report asks for the empty name, so they share one stack. In
        // panel mode, reports that name no panel share the stack with the empty name.
        auto [stack, column] = stackFor(usePanels ? info.panel : wxString());
        const int proportion = info.size == 0 ? 0 : info.size;

        wxWindow* parent = nullptr;
        GroupPanel* group = nullptr;
        wxStaticBoxSizer* box = nullptr;
        wxPanel* boxPanel = nullptr;
        bool opened = false;
        // Reports with the same group name share one GroupPanel, even if they name different
        // panels: it is created in the stack of the first report that mentions it.
        if (!info.group.empty()) {
            auto found = groups.find(info.group);
            if (found == groups.end()) {
                group = new GroupPanel(stack);
                groups[info.group] = group;
                opened = true;
            } else {
                group = found->second;
            }
            parent = group;
        } else {
            // A report outside a group gets its own panel with a titled box. The notice is shown
            // only here; grouped reports do not display theirs.
            boxPanel = new wxPanel(stack, -1, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER);
            box = new wxStaticBoxSizer(wxVERTICAL, boxPanel, info.display);
            if (!info.notice.empty())
                box->Add(new wxStaticText(box->GetStaticBox(), -1, info.notice), 0,
                         wxALL, 3);
            parent = box ? static_cast<wxWindow*>(box->GetStaticBox()) : boxPanel;
        }

        wxWindow* control = nullptr;
        if (info.kind == report_info::KindGrid) {
            QueryReportCtrl* grid = new QueryReportCtrl(parent, -1, info.name, info.display);
            wxString err;
            grid->setQuery(info.query, err);
            grid->allowReportConfig(info.config);
            grid->getReport()->allowRowHighlight(info.highlight);
            grid->getReport()->allowRowBookmark(info.bookmark);
            grid->getReport()->allowCellSelect(info.cellselect);
            // Signals are connected only for features the report switches on, and the connections
            // are collected in m_slots.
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
            // load, clearControl and findGrid reach the control through this pointer, so a report
            // without a grid is passed over when loading and clearing.
            report.grid = grid;
            control = grid;
        } else {
            // Graphs and displays come with their own controls; until then a
            // line says what would be here.
            control = StatsViewServices::get()->createReportStandIn(parent, info.name, info.kind, info.query);
            if (info.kind == report_info::KindDisplay)
                report.display = control;
            else
                report.graph = control;
        }

        if (group) {
            group->add(info.name, control);
            // The group enters the column once, when it is opened, so its share of the height
            // comes from its first report; the size of later members has no effect.
            if (opened)
                column->Add(group, proportion, wxEXPAND | wxALL, 1);
        } else {
            box->Add(control, 1, wxEXPAND | wxALL, 1);
            boxPanel->SetSizer(box);
            box->SetSizeHints(boxPanel);
            column->Add(boxPanel, proportion, wxEXPAND | wxALL, 1);
        }
    }
    // Runs before SetSizerAndFit, so the tab is fitted with just the first panel visible. The main
    // sizer is not attached yet, which is the case onPanelChoice handles by showing the panels
    // directly.
    if (usePanels && m_panelChoice->GetCount() > 0) {
        m_panelChoice->SetSelection(0);
        onPanelChoice();
    }
    SetSizerAndFit(sizer);
    Layout();
    Refresh();
}

void WindowStatsTabGeneric::onPanelChoice()
{
    const int selected = m_panelChoice->GetSelection();
    for (int i = 0; i < m_panels.getSize(); ++i) {
        if (GetSizer())
            GetSizer()->Show(m_panels.access(i), i == selected);
        else
            m_panels.access(i)->Show(i == selected);
    }
    Layout();
}

// The first report of that name decides. The result is null for an unknown name and also for a
// graph or display.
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
    // wxTOKEN_STRTOK skips empty pieces, so "a,,b" gives a and b. Blanks are not trimmed: "a, b"
    // asks for " b".
    wxStringTokenizer pieces(names, ",", wxTOKEN_STRTOK);
    while (pieces.HasMoreTokens())
        filter.removeFilter(pieces.GetNextToken());
}

void WindowStatsTabGeneric::clearControl(ri& report)
{
    if (report.grid)
        report.grid->clear();
    // Stand-ins for graphs and displays hold nothing to clear.
}

void WindowStatsTabGeneric::startLoad(ri& report, Array<wxString> values)
{
    // The names in ignorefilters come off a Filter built for this one load, so each report can
    // ignore different ones.
    Filter filter(m_filter);
    if (!report.info.ignorefilters.empty())
        ignoreFilter(filter, report.info.ignorefilters);
    if (report.grid) {
        wxString err;
        report.grid->load(values, filter, err, false, false);
    }
}

void WindowStatsTabGeneric::load(Array<wxString> players, Filter& filter)
{
    // The flag swallows exactly one load: players, filter and the rows on screen stay as they are,
    // and the next call works normally.
    if (m_skipNextLoad) {
        m_skipNextLoad = false;
        return;
    }
    wxBusyCursor busy;
    m_players = players.copy();
    m_filter = filter;
    for (int i = 0; i < m_reports.getSize(); ++i) {
        ri& report = m_reports.access(i);
        // Linked reports are cleared too, or they would go on showing rows for a selection that is
        // gone. They stay empty until lstItemChanged starts them.
        clearControl(report);
        if (report.info.linkedto.empty())
            startLoad(report, m_players.copy());
    }
}

// Empties the controls and forgets bookmarks and added filter names. The stored players and filter
// stay, and the tab's own filters are not touched.
void WindowStatsTabGeneric::reset()
{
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
    // Being told the same player again must not cost the user bookmarks or added filters, so both
    // name and site have to match to leave early.
    if (playerName == m_playerName && siteName == m_siteName)
        return;
    m_playerName = playerName;
    m_siteName = siteName;
    for (int i = 0; i < m_reports.getSize(); ++i)
        if (m_reports.access(i).info.bookmark)
            m_reports.access(i).info.bookmarks = Array<wxString>();
    if (m_addedFilters.getSize() > 0) {
        WindowStatsTab* tab = getParent();
        // The member is emptied before setFilters runs, so code called from there finds no added
        // filters left to remove.
        const Array<wxString> added = m_addedFilters.copy();
        m_addedFilters = Array<wxString>();
        if (tab) {
            Filter f = tab->getFilters();
            for (int i = 0; i < added.getSize(); ++i)
                f.removeFilter(added.access(i));
            tab->setFilters(f);
        }
    }
}

// Unlike playerInfo, this only forgets the added filter names; it does not take them off the
// parent tab.
void WindowStatsTabGeneric::filterChange()
{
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
    // The values go by position: players first, then one value per linked column, then the active
    // column if the source allows cell selection. With linked = 2 and a row holding "12.000000"
    // and an empty cell, "12" and "-1" follow the players. A negative row gives "-1" for each
    // linked column, so the number of values stays the same.
    Array<wxString> values = m_players.copy();
    ReportCtrl* grid = source->getReport();
    for (int c = 0; c < target.info.linked; ++c) {
        if (row < 0) {
            values.append("-1");
            continue;
        }
        wxString text = grid->getSortDataIndex(row, c);
        // Strips the zero decimals of whole numbers: "5.000000" becomes "5", while "1.500000" does
        // not contain the pattern and stays.
        text.Replace(".000000", wxEmptyString);
        values.append(text.empty() ? wxString("-1") : quotedValue(text));
    }
    if (grid->allowCellSelect())
        values.append(wxString::Format("%d", grid->getActiveCol()));
    return values;
}

void WindowStatsTabGeneric::lstItemChanged(wxListEvent& event)
{
    // The event comes from the inner ReportCtrl, and its parent is the QueryReportCtrl that
    // carries the report's name. Events from other lists fail one of the casts and are ignored.
    ReportCtrl* grid = dynamic_cast<ReportCtrl*>(event.GetEventObject());
    QueryReportCtrl* source = grid ? dynamic_cast<QueryReportCtrl*>(grid->GetParent()) : nullptr;
    if (!source)
        return;
    const wxString name = source->getName();
    for (int i = 0; i < m_reports.getSize(); ++i) {
        ri& report = m_reports.access(i);
        // Several reports may hang on the same source, so the loop goes on after a match. Only
        // direct links are followed here.
        if (report.info.linkedto != name)
            continue;
        startLoad(report, linkedValues(report, source, event.GetIndex()));
    }
}
