/*
 * Draws a player's results as a graph with an optional information box, and provides the dialog
 * that picks the statistics for either. Every change of a combo box or check box ends in load,
 * which turns the state of the controls into a report section, coloured lines sorted by axis, and
 * a query run by m_queryGraph. load keeps the players and the filter it was given, so the handlers
 * can repeat it with them. init has to run before load, because load reads the controls that init
 * creates. The dialog works on its own list, and the tab reads that list back only after OK.
 */
#include "Gui/Stats/WindowStatsTabGraphs.h"

#include "Foundation/MessageBox.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/Options.h"
#include "Foundation/TextUtil.h"
#include "Gui/Shell/Bell.h"
#include "Gui/Shell/BitmapManager.h"
#include "Gui/Controls/CtrlExpandWindow.h"
#include "Gui/Controls/CtrlListStats.h"
#include "Gui/Controls/GraphCtrl.h"
#include "Gui/Controls/NameField.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Stats/QueryGraphCtrlNew.h"
#include "Sites/SiteInterface.h"
#include "Statistics/StatManager.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/filename.h>
#include <wx/hyperlink.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

namespace {

// Both combo boxes share ID_COMBO and all check boxes of the tab share ID_CHECK, so one Bind by id
// serves each kind.
enum
{
    ID_COMBO = 6326,
    ID_LIST = 6327,
    ID_CHECK = 6328,
    ID_SUM = 6329,
    ID_MA = 6330,
    ID_CFG_STATS = 6332,
    ID_CFG_INFO = 6333,
    ID_MA_TEXT = 6334,
    ID_DEFAULTS = 6545
};

// The position of an entry is its meaning: load casts the selected index to the graph's x axis
// type and switches on it. Reordering the entries, or letting the cash and tournament tables
// differ in order, would select the wrong report.
const char* const g_arr_xaxis[] = {"Hands Played", "Dates", "Months", "Sessions"};
const char* const g_arr_xaxis_tny[] = {"Hands Played", "Dates", "Months", "Tournaments"};
// Here too the index counts: 0 is currency or chips, 1 is BB, and 2 is prizes, which exist for
// tournaments only.
const char* const g_arr_winnings[] = {"Currency", "BB"};
const char* const g_arr_winnings_tny[] = {"Chips", "BB", "Prizes"};

// These texts are both drawn and read back. lstChange and hlCfgStats compare a cell with kCheckOn
// to learn whether it is ticked, so cells must be written with exactly these constants.
const wxString kCheckOn = "{IMG:Icons/check_nb_on.png}";
const wxString kCheckOff = "{IMG:Icons/check_nb_off.png}";

// While this is set, showDialog calls it instead of showing the dialog. It is shared by all graph
// tabs.
std::function<int(WindowDialogStatConfig&)> g_dialogHook;

wxString iconPath(const wxString& name)
{
    return Options::getDirectory() + "/Data/Images/Icons/" + name;
}

namespace colors {

// The graph statistics' colours in turn: the counter moves on first, so the
// first colour given is the second of the table.
wxColour nextColor(int& counter)
{
    static const wxColour table[] = {wxColour(0, 160, 160), wxColour(160, 0, 160), wxColour(100, 100, 100),
                                     wxColour(0, 80, 80),   wxColour(80, 0, 80),   wxColour(20, 20, 20)};
    ++counter;
    // Starting from 0, five calls give entries 1 to 5, the sixth wraps to entry 0 and the seventh
    // repeats the first colour.
    if (counter > 5)
        counter = 0;
    return table[counter];
}

} // namespace colors

// One line of the graph and the axis group it is drawn on.
struct Line
{
    wxString stat;
    wxColour colour;
    // 0 is what the dialog stores for a line without a moving average.
    int ma = 0;
    bool sum = true;
    // The statistic of the line's amounts already in the display currency.
    wxString converted;
};

} // namespace

// ===========================================================================
// The statistics dialog
// ===========================================================================

WindowDialogStatConfig::WindowDialogStatConfig(wxWindow* parent, wxString section, which_e which,
                                               Array<wxString> stats, Array<wxString> defaults, Array<wxString> ma,
                                               Array<bool> sum)
    : WindowDialog(parent,
                   "Configure Graph " + wxString(which == which_graph ? "Display" : "Information Box") + " Stats",
                   true, false, false, true, false, false),
      m_which(which)
{
    // The two kinds of dialog differ in their columns: the graph has statistic, moving average and
    // sum, the information box only the statistic. The controls for average and sum are created
    // for the graph alone, so code touching them must first know the kind or test for them.
    wxBusyCursor busy;
    m_defaults = defaults.copy();

    m_list = new ReportCtrl(this, wxEmptyString, ID_LIST);
    m_slots += m_list->sigRowChanged.connect(this, &WindowDialogStatConfig::lstChange);
    if (which == which_graph) {
        m_list->addColumn("Graph Stats", "Statistics displayed in the graph (double-click stat to remove it)", 150,
                          SORT_TYPE_TEXT, ALIGN_LEFT, ALIGN_CENTER);
        m_list->addColumn("Moving Ave", "Display in a moving average for data smoothing.", 90, SORT_TYPE_TEXT,
                          ALIGN_LEFT, ALIGN_CENTER);
        m_list->addColumn("Sum", "Sum results with earlier results", 30, SORT_TYPE_TEXT, ALIGN_LEFT, ALIGN_CENTER);
    } else {
        m_list->addColumn("Info Box Stats",
                          "Statistics displayed in the information box (double-click stat to remove it)", 250,
                          SORT_TYPE_TEXT, ALIGN_LEFT, ALIGN_CENTER);
    }
    m_list->drawGridLines(false);
    m_list->allowRowHighlight(true);

    // An empty selection opens with the defaults. The graph dialog is given no defaults, so its
    // list can start empty.
    if (stats.getSize() == 0 && defaults.getSize() > 0)
        stats = defaults.copy();
    for (int i = 0; i < stats.getSize(); ++i) {
        // The lists run parallel by index. Where ma or sum is shorter than stats, the missing
        // entries count as "0" and unticked.
        if (ma.getSize() > 0)
            setRow(i, stats.access(i), i < ma.getSize() ? ma.access(i) : wxString("0"),
                   i < sum.getSize() && sum.access(i));
        else {
            m_list->addRow(i);
            m_list->setData(i, 0, stats.access(i), "", "");
        }
    }

    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_list, 4, wxEXPAND | wxALL, 5);
    if (defaults.getSize() > 0) {
        m_btnDefaults = new wxButton(this, ID_DEFAULTS, "Use Defaults");
        sizer->Add(m_btnDefaults, 0, wxALIGN_RIGHT | wxALL, 5);
        m_btnDefaults->Bind(wxEVT_BUTTON, &WindowDialogStatConfig::btnDefaults, this);
    }
    m_chooser = new CtrlListStats(this, -1, section, false);
    m_slots += m_chooser->sigStatSelected.connect(this, &WindowDialogStatConfig::statSelected);
    m_chooser->setExceptions(Array<wxString>());
    sizer->Add(m_chooser, 6, wxEXPAND | wxALL, 5);

    wxBoxSizer* maRow = nullptr;
    if (which == which_graph) {
        m_chkMA = new wxCheckBox(this, ID_MA, "Use Moving Average:");
        m_txtMA = new wxTextCtrl(this, ID_MA_TEXT, "0");
        // Room for a window of four digits with the entry's own padding: GTK
        // squeezes a narrower box between the two check boxes until its text
        // is cut off.
        m_txtMA->SetMinSize(m_txtMA->GetSizeFromTextSize(m_txtMA->GetTextExtent("9999").x));
        m_chkSum = new wxCheckBox(this, ID_SUM, "Sum Results");
        wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(m_chkMA, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 10);
        row->Add(m_txtMA, 1, wxALL, 5);
        row->Add(m_chkSum, 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 10);
        sizer->Add(row, 0, wxEXPAND | wxALL, 5);
        maRow = row;
        m_chkMA->Bind(wxEVT_CHECKBOX, &WindowDialogStatConfig::chkMA, this);
        m_chkSum->Bind(wxEVT_CHECKBOX, &WindowDialogStatConfig::chkSum, this);
        // A handler of its own on the text box carries its changes here; it
        // is popped again before the dialog goes.
        m_textHandler = new wxEvtHandler;
        // The binding is made on the pushed handler, which sees the text box's events before the
        // box itself; charEntry therefore has to skip the event to let the box handle it as well.
        m_textHandler->Bind(wxEVT_TEXT, &WindowDialogStatConfig::charEntry, this, ID_MA_TEXT);
        m_txtMA->PushEventHandler(m_textHandler);
    }
    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_OK, "OK"), 0, wxALL, 5);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxALL, 5);
    sizer->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 5);
    Bind(wxEVT_LIST_ITEM_ACTIVATED, &WindowDialogStatConfig::lstItemActivate, this);

    SetSizer(sizer);
    // The size is set before the row is measured against it. The 10 is the row's border of 5 on
    // both sides: a row needing 320 widens the client area to 330.
    SetSize(300, 400);
    // Wider where the row of moving-average controls needs it (its own
    // minimum and the border around it).
    if (maRow && GetClientSize().x < maRow->CalcMin().x + 10)
        SetClientSize(maRow->CalcMin().x + 10, GetClientSize().y);
    Centre();
}

// wxWidgets requires a pushed handler to be popped before its window is destroyed. The text box is
// a child and still exists here, since children go only in the base class destructor.
// PopEventHandler(false) leaves the handler alive, so it is deleted by hand. The information box
// dialog has no handler to remove.
WindowDialogStatConfig::~WindowDialogStatConfig()
{
    if (m_textHandler) {
        m_txtMA->PopEventHandler(false);
        delete m_textHandler;
    }
}

// Rows are written by id but read by position elsewhere (getDataIndex). The two agree at first and
// drift apart once a row is removed, so an id must not be used as an index or the other way round.
void WindowDialogStatConfig::setRow(int id, const wxString& stat, const wxString& ma, bool sum)
{
    m_list->addRow(id);
    m_list->setData(id, 0, stat, "", "");
    m_list->setData(id, 1, ma, "", "");
    m_list->setData(id, 2, sum ? kCheckOn : kCheckOff, "", "");
}

// Reads one column from top to bottom. Calls for columns 0, 1 and 2 give lists that match by index
// as long as no row changes between them. Column 2 yields the check mark texts, not booleans.
Array<wxString> WindowDialogStatConfig::getStats(int column)
{
    Array<wxString> out;
    for (int row = 0; row < m_list->getRowCount(); ++row)
        out.append(m_list->getDataIndex(row, column));
    return out;
}

// A statistic already in the list is ignored before the limit is tested, so choosing it again in a
// full list shows no message.
void WindowDialogStatConfig::statSelected(CtrlListStats*, wxString, wxString stat)
{
    const int rows = m_list->getRowCount();
    for (int row = 0; row < rows; ++row)
        if (m_list->getDataIndex(row, 0) == stat)
            return;
    // The new row takes the last row's id plus one, not the row count: after a removal that leaves
    // ids 0 and 2, the count would give 2, which is taken, while this gives 3. An empty list
    // starts at id 1.
    const int last = rows > 0 ? m_list->getRowID(rows - 1) : 0;
    if (m_which == which_graph && rows >= kMaxGraphStats) {
        wxMessageBoxVL3("Maximum graph stats reached. Please remove stats first if you need to add new stats.",
                        "Maximum Stats", wxOK | wxICON_EXCLAMATION, this, false, 4, 0, "&OK", "&Cancel", "&Yes",
                        "&No");
        return;
    }
    if (m_which == which_graph) {
        // An unticked box stores 0 whatever number the text box shows, and a negative entry
        // becomes 0 as well.
        int window = 0;
        if (m_chkMA->GetValue())
            window = std::max(0, wxGetAsInt(m_txtMA->GetValue(), 10, 0));
        setRow(last + 1, stat, wxString::Format("%d", window), m_chkSum->GetValue());
    } else {
        m_list->addRow(last + 1);
        m_list->setData(last + 1, 0, stat, "", "");
    }
    m_list->Refresh();
}

// Removes the double-clicked statistic. The handler is bound on the dialog, where list events of
// other child controls can arrive too, so events that do not come from m_list or its direct child
// are left alone.
void WindowDialogStatConfig::lstItemActivate(wxListEvent& event)
{
    wxWindow* from = dynamic_cast<wxWindow*>(event.GetEventObject());
    // The grid raises it from its body, a child of the grid.
    if (from != m_list && (!from || from->GetParent() != m_list))
        return;
    if (event.GetIndex() < 0 || event.GetIndex() >= m_list->getRowCount())
        return;
    m_list->removeRowIndex(event.GetIndex());
    m_list->Refresh();
}

// Shows the settings of the newly selected row in the controls below the list. The information box
// dialog has no such controls and returns at once.
void WindowDialogStatConfig::lstChange(int row)
{
    if (m_which != which_graph || row < 0 || row >= m_list->getRowCount())
        return;
    m_chkSum->SetValue(m_list->getDataIndex(row, 2) == kCheckOn);
    const wxString window = m_list->getDataIndex(row, 1);
    // ChangeValue sends no text event, unlike SetValue. With SetValue, charEntry would run while
    // the row is only being shown and could write to the list.
    m_txtMA->ChangeValue(window);
    m_chkMA->SetValue(wxGetAsInt(window, 10, 0) > 0);
}

// Applies the tick to the selected row. With no row selected nothing is written, but the box keeps
// its state and statSelected uses it for the next statistic added.
void WindowDialogStatConfig::chkSum(wxCommandEvent&)
{
    const int id = m_list->getActiveRowID();
    if (id == -1)
        return;
    m_list->setData(id, 2, m_chkSum->GetValue() ? kCheckOn : kCheckOff, "", "");
    m_list->Refresh();
}

void WindowDialogStatConfig::chkMA(wxCommandEvent&)
{
    const int id = m_list->getActiveRowID();
    if (id == -1)
        return;
    // Unticking stores "0" in the row but leaves the number in the text box, so ticking again
    // brings the same window back.
    m_list->setData(id, 1, m_chkMA->GetValue() ? m_txtMA->GetValue() : wxString("0"), "", "");
    m_list->Refresh();
}

// Carries each keystroke into the selected row, but only while the average is ticked; otherwise
// the row keeps its "0" until chkMA reads the text.
void WindowDialogStatConfig::charEntry(wxCommandEvent& event)
{
    event.Skip();
    const int id = m_list->getActiveRowID();
    if (id == -1 || !m_chkMA->GetValue())
        return;
    m_list->setData(id, 1, wxString::Format("%d", wxGetAsInt(m_txtMA->GetValue(), 10, 0)), "", "");
    m_list->Refresh();
}

void WindowDialogStatConfig::btnDefaults(wxCommandEvent&)
{
    // Rows move up as the first one goes, so index 0 is removed until none is left. The ids can
    // then start from 0 again.
    while (m_list->getRowCount() > 0)
        m_list->removeRowIndex(0);
    for (int j = 0; j < m_defaults.getSize(); ++j) {
        m_list->addRow(j);
        m_list->setData(j, 0, m_defaults.access(j), "", "");
    }
    m_list->Refresh();
}

// ===========================================================================
// The tab
// ===========================================================================

WindowStatsTabGraphs::WindowStatsTabGraphs(wxWindow* parent, wxString game, bool tourney)
    : WindowStatsSubTab(parent), m_game(game), m_tourney(tourney), m_filter(vlxEmptyString)
{
    // The two arrays must have the same length, seven now: only then does the conditional in the
    // loop below yield an array that a range-based for can walk. The name "Player" is also matched
    // by load, which drops it when the player name is switched off.
    const char* const cash[] = {"Player", "Hands", "Amount Won (Graph)", "$/100", "BB/100", "Days Played", "$/Day"};
    const char* const tny[] = {"Player", "Tournaments", "Net Won", "$/Tournament", "Days Played", "$/Day", "ROI"};
    for (const char* name : tourney ? tny : cash)
        m_infoDefaults.append(name);
    m_infoStats = m_infoDefaults.copy();
}

void WindowStatsTabGraphs::setDialogHookForTests(std::function<int(WindowDialogStatConfig&)> hook)
{
    g_dialogHook = std::move(hook);
}

void WindowStatsTabGraphs::init()
{
    Freeze();
    m_cmbXAxis = new wxComboBox(this, ID_COMBO, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                                wxCB_READONLY | wxCB_DROPDOWN);
    // This works in one loop because both tables have four entries. The winnings tables have two
    // and three, hence the separate loops for them below.
    for (const char* entry : m_tourney ? g_arr_xaxis_tny : g_arr_xaxis)
        m_cmbXAxis->Append(entry);
    // Tournaments start with one point per tournament and with prizes, cash games with hands and
    // currency. SetSelection raises no event, so nothing is loaded here.
    m_cmbXAxis->SetSelection(m_tourney ? 3 : 0);
    m_cmbWinnings = new wxComboBox(this, ID_COMBO, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                                   wxCB_READONLY | wxCB_DROPDOWN);
    if (m_tourney)
        for (const char* entry : g_arr_winnings_tny)
            m_cmbWinnings->Append(entry);
    else
        for (const char* entry : g_arr_winnings)
            m_cmbWinnings->Append(entry);
    m_cmbWinnings->SetSelection(m_tourney ? 2 : 0);

    m_chkPlayerName = new wxCheckBox(this, ID_CHECK, "Show Player Name");
    m_chkPlayerName->SetValue(true);
    m_chkAllInEV = new wxCheckBox(this, ID_CHECK, "Display All-in EV");
    m_chkShowdown = new wxCheckBox(this, ID_CHECK, "Showdown/Non SD Winnings");
    m_chkGraphStats = new wxCheckBox(this, ID_CHECK, m_tourney ? "Show Tournament Stats" : "Show Session Stats");
    m_hlCfgStats = new wxHyperlinkCtrl(this, ID_CFG_STATS, "Configure", wxEmptyString);
    m_hlCfgStats->SetVisitedColour(m_hlCfgStats->GetNormalColour());
    // Both lists match m_graphStats by index. While they are empty, load uses no moving average
    // and no summing.
    m_graphStatMA = Array<wxString>();
    m_graphStatSum = Array<bool>();
    m_chkInfoBox = new wxCheckBox(this, ID_CHECK, "Show Information Box");
    m_chkInfoBox->SetValue(true);
    m_hlCfgInfo = new wxHyperlinkCtrl(this, ID_CFG_INFO, "Configure", wxEmptyString);
    m_hlCfgInfo->SetVisitedColour(m_hlCfgInfo->GetNormalColour());

    m_queryGraph = new QueryGraphCtrlNew(this, -1, m_game + ":RPT:GRAPH", m_game, m_tourney ? "Tournament" : "Cash");
    m_slots += m_queryGraph->sigOption1()->connect(this, &WindowStatsTabGraphs::btnExpand);
    m_slots += m_queryGraph->sigOption2()->connect(this, &WindowStatsTabGraphs::btnHide);
    wxBitmap expand = BitmapManager::inst()->getBitmap(iconPath("sml_expand.png"), 0);
    m_queryGraph->allowOption1(true, expand, "Expand Graph");
    wxBitmap hide = BitmapManager::inst()->getBitmap(iconPath("arrow_left.png"), 0);
    m_queryGraph->allowOption2(true, hide, "Hide Configuration");

    Bind(wxEVT_COMBOBOX, &WindowStatsTabGraphs::cmbChanged, this, ID_COMBO);
    Bind(wxEVT_CHECKBOX, &WindowStatsTabGraphs::chkChanged, this, ID_CHECK);
    Bind(wxEVT_HYPERLINK, &WindowStatsTabGraphs::hlCfgStats, this, ID_CFG_STATS);
    Bind(wxEVT_HYPERLINK, &WindowStatsTabGraphs::hlCfgInfo, this, ID_CFG_INFO);

    // Everything to the left of the graph sits in this sizer, so btnHide can hide it with one
    // call. The graph is added outside it with proportion 1 and takes up the room that becomes
    // free.
    m_configSizer = new wxBoxSizer(wxVERTICAL);
    auto* choices = new wxFlexGridSizer(2, 2, 0, 0);
    choices->AddGrowableCol(1);
    choices->Add(new wxStaticText(this, -1, "Graph For:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    choices->Add(m_cmbXAxis, 0, wxEXPAND | wxALL, 3);
    choices->Add(new wxStaticText(this, -1, "Winnings in:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    choices->Add(m_cmbWinnings, 0, wxEXPAND | wxALL, 3);
    m_configSizer->Add(choices, 0, wxEXPAND | wxALL, 0);
    m_configSizer->Add(m_chkPlayerName, 0, wxALL, 5);
    m_configSizer->Add(m_chkAllInEV, 0, wxALL, 5);
    m_configSizer->Add(m_chkShowdown, 0, wxALL, 5);
    auto* boxes = new wxFlexGridSizer(2, 2, 0, 0);
    boxes->AddGrowableCol(1);
    boxes->Add(m_chkGraphStats, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    boxes->Add(m_hlCfgStats, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    boxes->Add(m_chkInfoBox, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    boxes->Add(m_hlCfgInfo, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_configSizer->Add(boxes, 0, wxEXPAND | wxALL, 0);
    m_configSizer->AddStretchSpacer(1);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_configSizer, 0, wxALL, 0);
    column->AddStretchSpacer(1);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(column, 0, wxEXPAND | wxALL, 0);
    row->Add(m_queryGraph, 1, wxEXPAND | wxALL, 3);
    // The statistics tab puts its filter line above the tab's content.
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(row, 1, wxEXPAND | wxALL, 0);
    SetSizerAndFit(sizer);
    Layout();
    Refresh();
    Thaw();
}

// Names the section whose statistics the dialogs offer: for "Holdem" it is "Holdem Cash Player
// Statistics" or "Holdem Tournament Tournaments". It does not follow the chosen x axis, unlike the
// section that load builds.
wxString WindowStatsTabGraphs::configSection() const
{
    return m_game + (m_tourney ? " Tournament Tournaments" : " Cash Player Statistics");
}

void WindowStatsTabGraphs::reset()
{
    // The graph is created in init, and a reset may come before that.
    if (m_queryGraph)
        m_queryGraph->clear();
}

// Only stores the names. They show up in the title at the next load, so this has to be called
// before load for the title to name the right player.
void WindowStatsTabGraphs::playerInfo(int, wxString name, wxString site)
{
    if (name != m_playerName || site != m_siteName) {
        m_playerName = name;
        m_siteName = site;
    }
}

void WindowStatsTabGraphs::cmbChanged(wxCommandEvent&)
{
    load(m_players.copy(), m_filter);
}

void WindowStatsTabGraphs::chkChanged(wxCommandEvent&)
{
    load(m_players.copy(), m_filter);
}

// Rebuilds the graph from scratch. The order matters: selections are corrected first, then the
// section is fixed, the lines are collected in groups, and only then are axes, title and query
// made from them.
void WindowStatsTabGraphs::load(Array<wxString> players, Filter& filter)
{
    wxBusyCursor busy;
    m_players = players.copy();
    // The handlers of this tab pass m_filter itself, so this may be a self-assignment, which
    // Filter has to bear. The players come in as a copy.
    m_filter = filter;
    // Extra statistics cannot be shown per hand, and for tournaments only with prizes, so the
    // selections are moved to fit: a tournament graph of chips by hands becomes prizes by
    // tournaments. This must precede the reading of x and u below; SetSelection raises no event,
    // so load is not entered again.
    if (m_chkGraphStats->GetValue()) {
        if (m_tourney && m_cmbWinnings->GetSelection() != 2)
            m_cmbWinnings->SetSelection(2);
        if (m_cmbXAxis->GetSelection() == 0)
            m_cmbXAxis->SetSelection(3);
    }
    const int x = m_cmbXAxis->GetSelection();
    const int u = m_cmbWinnings->GetSelection();
    m_queryGraph->clear();
    m_queryGraph->setXAxis(static_cast<QueryGraphCtrlNew::xaxis_e>(x));
    m_queryGraph->m_winnings = u;

    // Examples for "Holdem": cash by hands gives section "Holdem Cash Hand" and prefix "holdem_";
    // tournaments by tournament give "Holdem Tournament Tournaments" and "tourney_holdem_".
    wxString section = m_game + " " + (m_tourney ? "Tournament" : "Cash") + " ";
    const wxString prefix = wxString(m_tourney ? "tourney_" : "") + m_game.Lower() + "_";
    const wxString open = "sum(", close = ")";
    wxString label;
    bool perHand = false;
    switch (x) {
    case 0:
        // The per-hand report is grouped by the hand (the order of its
        // points), so its columns stay sums: of one hand each.
        label = "Hands";
        section += "Hand";
        perHand = true;
        break;
    case 1:
        label = "Dates";
        section += "Player Statistics";
        break;
    case 2:
        label = "Months";
        section += "Player Statistics";
        break;
    case 3:
        label = m_tourney ? "Tournaments" : "Sessions";
        section += m_tourney ? "Tournaments" : "Player Statistics";
        break;
    default:
        break;
    }

    StatManager* stats = StatManager::inst();
    // The prefix takes the place of {1}, so "{1}hand_player_statistics.amt_won" becomes
    // "holdem_hand_player_statistics.amt_won", and the whole is put in sum(...). The lambdas hold
    // section by reference and register under the value it has when they are called.
    auto column = [&](const wxString& name, const wxString& expression) {
        stats->addColumn(section, name, open + wxArg(expression, prefix) + close, false, "count", "", false, true);
    };
    auto stat = [&](const wxString& name, const wxString& title, const wxString& value) {
        stats->addStat(section, name, "", title, value, "", "", 0, 0, false, true);
    };
    const wxString won = "{1}hand_player_statistics.amt_won";
    const wxString sd = "{1}hand_player_statistics.flg_showdown";
    // Each hand adds its amount to one of the two sums and 0 to the other, so both lines together
    // give the total: +10 at showdown and -4 without give 10 and -4, in all 6.
    auto plainShowdown = [&] {
        column("__gph__amt_won_wsd", "if[" + sd + ", " + won + ", 0]");
        column("__gph__amt_won_wosd", "if[" + sd + ", 0, " + won + "]");
        stat("__gph__wsd", "Money Won $ With Showdown", "__gph__amt_won_wsd");
        stat("__gph__wosd", "Money Won $ Without Showdown", "__gph__amt_won_wosd");
    };
    // Cash amounts in the display currency: a hand of a session with an
    // exchange rate of its own (the currency dialog's) at that rate, every
    // other hand as the statistics convert "Amount Won", at the stored spot
    // rate of the limit's currency. Each hand counts once, in one of the two
    // parts; the first is in the display currency whatever the limit's.
    auto cashShowdown = [&] {
        const wxString rate = "{1}hand_player_statistics.val_curr_conv";
        // A hand won for 20 with an own rate of 0.5 gives 10 here and 0 in the spot part. With a
        // stored rate of 0 it gives 0 here and 20 times the spot rate there.
        const wxString atOwnRate = "if[ " + rate + " != 0, " + rate + " * " + won + ", 0 ]";
        const wxString atSpotRate = "if[ " + rate + " != 0, 0, " + won + " * spot_rate[{1}limit.limit_currency] ]";
        column("__gph__amt_won_wsd_cnv", "if[" + sd + ", " + atOwnRate + ", 0]");
        column("__gph__amt_won_wsd", "if[" + sd + ", " + atSpotRate + ", 0]");
        column("__gph__amt_won_wosd_cnv", "if[" + sd + ", 0, " + atOwnRate + "]");
        column("__gph__amt_won_wosd", "if[" + sd + ", 0, " + atSpotRate + "]");
        stat("__gph__wsd_cnv", "Money Won $ With Showdown At Session Rates", "__gph__amt_won_wsd_cnv");
        stat("__gph__wsd", "Money Won $ With Showdown", "__gph__amt_won_wsd");
        stat("__gph__wosd_cnv", "Money Won $ Without Showdown At Session Rates", "__gph__amt_won_wosd_cnv");
        stat("__gph__wosd", "Money Won $ Without Showdown", "__gph__amt_won_wosd");
        column("__gph__cnt_own_rate", "if[ " + rate + " != 0, 1, 0 ]");
        column("__gph__cnt_spot_rate", "if[ " + rate + " != 0, 0, 1 ]");
        stat("__gph__own_rate", "Hands At Session Rates", "__gph__cnt_own_rate");
        stat("__gph__spot_rate", "Hands At Spot Rates", "__gph__cnt_spot_rate");
        m_queryGraph->setOwnRateStats("__gph__own_rate", "__gph__spot_rate");
    };
    // The division is done per hand before summing, so hands of different stakes add up correctly:
    // 30 won at a big blind of 2 counts as 15.
    auto bbShowdown = [&] {
        column("__gph__amt_won_wsd_bb", "if[" + sd + ", " + won + " / amt_bb, 0]");
        column("__gph__amt_won_wosd_bb", "if[" + sd + ", 0, " + won + " / amt_bb]");
        stat("__gph__wsd_bb", "BB Won With Showdown", "__gph__amt_won_wsd_bb");
        stat("__gph__wosd_bb", "BB Won Without Showdown", "__gph__amt_won_wosd_bb");
    };

    // The lines by axis group: BB, "$", "%", "#".
    Array<Line> groups[4];
    // These values index groups, so they must stay below its size of 4.
    enum
    {
        BB = 0,
        MONEY = 1,
        PERCENT = 2,
        COUNT = 3
    };
    const wxColour green(0, 160, 0), olive(160, 160, 0), blue(0, 0, 160), red(160, 0, 0);
    auto line = [](const wxString& name, const wxColour& colour, const wxString& converted = wxString()) {
        Line l;
        l.stat = name;
        l.colour = colour;
        l.converted = converted;
        return l;
    };
    const bool ev = m_chkAllInEV->GetValue();
    const bool showdown = m_chkShowdown->GetValue();
    wxString title;
    if (!m_tourney && u == 0) {
        // The graph names the currency its money lines are in.
        title = "Amount Won in " + wxString(QueryGraphCtrlNew::kCurrencyMark) + " over " + label + " Played";
        // The all-in line is added only on the hands axis. The showdown lines are available on
        // every axis for cash games, but for tournaments in chips or BB only by hands.
        groups[MONEY].append(line("Amount Won (Graph)", green));
        if (perHand && ev)
            groups[MONEY].append(line("_EquityAllInCurrency", olive));
        if (showdown) {
            cashShowdown();
            groups[MONEY].append(line("__gph__wsd", blue, "__gph__wsd_cnv"));
            groups[MONEY].append(line("__gph__wosd", red, "__gph__wosd_cnv"));
        }
    } else if (m_tourney && u == 0) {
        title = "Amount Won in Chips over " + label + " Played";
        groups[MONEY].append(line("Amount Won (Graph)", green));
        if (perHand && ev)
            groups[MONEY].append(line("_EquityAllIn", olive));
        if (showdown && x == 0) {
            plainShowdown();
            groups[MONEY].append(line("__gph__wsd", blue));
            groups[MONEY].append(line("__gph__wosd", red));
        }
    } else if (u == 1) {
        title = "BB Won over " + label + " Played";
        groups[BB].append(line("BB Won", green));
        if (perHand && ev)
            groups[BB].append(line("_EquityAllInBB", olive));
        if (showdown && (!m_tourney || x == 0)) {
            bbShowdown();
            groups[BB].append(line("__gph__wsd_bb", blue));
            groups[BB].append(line("__gph__wosd_bb", red));
        }
    } else if (m_tourney && u == 2) {
        title = "Prizes Won in " + wxString(QueryGraphCtrlNew::kCurrencyMark) + " over " + label + " Played";
        // By date or month the section ends in "Player Statistics" and is switched to
        // "Tournaments", where "Net Won" is looked up. By hands the section stays as it is and the
        // line is "Prize Won". The change comes before the format lookups below, which use the
        // section.
        if (x != 0)
            section = wxReplace(section, "Player Statistics", "Tournaments");
        groups[MONEY].append(line(x == 0 ? "Prize Won" : "Net Won", green));
    }

    // Disabling a box does not clear its tick, so the branches above test the axis themselves and
    // do not rely on the tick alone.
    m_chkShowdown->Enable(!m_tourney || x == 0);
    m_chkAllInEV->Enable(perHand);

    if (m_chkGraphStats->GetValue()) {
        int counter = 0;
        for (int k = 0; k < m_graphStats.getSize(); ++k) {
            const wxString name = m_graphStats.access(k);
            const wxString format = stats->getStatFormat(section, name).Strip(wxString::both);
            const wxString description = stats->getStatDesc(section, name);
            // The axis follows from the statistic: a money format goes to "$", a format starting
            // with "/%.2f" or a description containing "Percent" goes to "%", and the rest to "#".
            // None of these statistics is put on the BB axis.
            int group = COUNT;
            if (format.StartsWith("format_money"))
                group = MONEY;
            else if (format.StartsWith("/%.2f") || description.Contains("Percent"))
                group = PERCENT;
            Line l;
            l.stat = name;
            l.colour = colors::nextColor(counter);
            // A list shorter than the statistics means no average and no summing for the rest, so
            // a missing entry is not read.
            l.ma = k < m_graphStatMA.getSize() ? wxGetAsInt(m_graphStatMA.access(k), 10, 0) : 0;
            l.sum = k < m_graphStatSum.getSize() && m_graphStatSum.access(k);
            groups[group].append(l);
        }
    }

    if (m_chkInfoBox->GetValue() && m_infoStats.getSize() > 0) {
        // Switching the player name off removes it from the information box as well as the title.
        // m_infoStats itself keeps the entry, so it returns when the box is ticked again.
        if (m_chkPlayerName->GetValue()) {
            m_queryGraph->setInfoStats(m_infoStats);
        } else {
            Array<wxString> info;
            for (int i = 0; i < m_infoStats.getSize(); ++i)
                if (m_infoStats.access(i) != "Player")
                    info.append(m_infoStats.access(i));
            m_queryGraph->setInfoStats(info);
        }
    }

    struct Axis
    {
        int group;
        const char* title;
        QueryGraphCtrlNew::yaxis_fmt_e fmt;
        double min, max;
    } const axes[] = {{BB, "BB Won", QueryGraphCtrlNew::yaxis_fmt_number, 1.0, -1.0},
                      {MONEY, "$", QueryGraphCtrlNew::yaxis_fmt_money, -1.0, -1.0},
                      {PERCENT, "%", QueryGraphCtrlNew::yaxis_fmt_number, 0.0, -1.0},
                      {COUNT, "#", QueryGraphCtrlNew::yaxis_fmt_number, -1.0, -1.0}};
    for (const Axis& a : axes) {
        const Array<Line>& lines = groups[a.group];
        if (lines.getSize() == 0)
            continue;
        // Groups without lines get no axis, so the number of an axis can differ from that of its
        // group. The lines must use the index returned here.
        const int index = m_queryGraph->addYAxis(a.title, a.fmt, a.min, a.max);
        for (int i = 0; i < lines.getSize(); ++i)
            m_queryGraph->addYAxisStat(index, lines.access(i).stat, lines.access(i).colour, lines.access(i).ma,
                                       lines.access(i).sum, lines.access(i).converted);
    }

    if (m_chkPlayerName->GetValue()) {
        title += " for " + shortName(m_playerName);
        // The site's icon is used only if the site is known and its image file exists; otherwise
        // the site name follows in brackets. The markup around the icon is what stripMarkup
        // removes again for the expanded window.
        SiteInterface* site = SiteInterfaceManager::inst()->getInterface(m_siteName, true);
        const wxString icon = site ? iconPath(wxString::Format("site_%d.png", site->getSiteID())) : wxString();
        if (site && wxFileName::FileExists(icon))
            title = "<*block, align=center,valign=absmiddle*>" + title + "   <*img=" + icon + "*> <*/*>";
        else
            title += " (" + m_siteName + ")";
    }
    m_queryGraph->setTitle(title);
    m_queryGraph->m_graph->showLegend(true);
    m_queryGraph->createQuery();
    wxString err;
    m_queryGraph->load(m_players.copy(), m_filter, err, false, false);
}

// ---------------------------------------------------------------------------
// The graph's buttons and the links
// ---------------------------------------------------------------------------

wxString WindowStatsTabGraphs::stripMarkup(wxString title)
{
    for (;;) {
        const int start = title.Find("<*");
        if (start == wxNOT_FOUND)
            break;
        const int end = title.find("*>", start);
        if (end == int(wxString::npos))
            break;
        title.erase(start, end + 2 - start);
    }
    return title;
}

// Opens the graph in a window of its own, titled with the plain text of the graph's title. Without
// a loaded graph there is only the bell.
void WindowStatsTabGraphs::btnExpand(QueryCtrlBase*)
{
    if (!m_queryGraph->isLoaded()) {
        vlxBell();
        return;
    }
    CtrlExpandWindow::open(stripMarkup(m_queryGraph->m_graph->getTitle()), nullptr, m_queryGraph->m_graph, nullptr);
}

void WindowStatsTabGraphs::btnHide(QueryCtrlBase*)
{
    Freeze();
    const bool wasHidden = m_configHidden;
    m_configHidden = !m_configHidden;
    // ShowItems also reaches the nested sizers. wasHidden is the state before the flip, so it is
    // exactly what decides whether the items now show. Layout afterwards gives the changed room to
    // the graph.
    m_configSizer->ShowItems(wasHidden);
    wxBitmap bitmap =
        BitmapManager::inst()->getBitmap(iconPath(m_configHidden ? "arrow_right.png" : "arrow_left.png"), 0);
    m_queryGraph->allowOption2(true, bitmap, m_configHidden ? "Show Configuration" : "Hide Configuration");
    Layout();
    Thaw();
}

int WindowStatsTabGraphs::showDialog(WindowDialogStatConfig& dialog)
{
    if (g_dialogHook)
        return g_dialogHook(dialog);
    return dialog.ShowModal();
}

// Cancelling leaves the lists untouched. After OK all three are replaced together, because load
// pairs statistic, average and sum by index. The graph is reloaded only if these statistics are
// being shown.
void WindowStatsTabGraphs::hlCfgStats(wxHyperlinkEvent&)
{
    WindowDialogStatConfig dialog(this, configSection(), WindowDialogStatConfig::which_graph, m_graphStats.copy(),
                                  Array<wxString>(), m_graphStatMA, m_graphStatSum);
    if (showDialog(dialog) != wxID_OK)
        return;
    m_graphStats = dialog.getStats(0);
    m_graphStatMA = dialog.getStats(1);
    const Array<wxString> sums = dialog.getStats(2);
    m_graphStatSum = Array<bool>();
    for (int i = 0; i < sums.getSize(); ++i)
        m_graphStatSum.append(sums.access(i) == kCheckOn);
    if (m_chkGraphStats->GetValue())
        load(m_players.copy(), m_filter);
}

// If every row is removed and OK is pressed, m_infoStats becomes empty: load then sets no
// information statistics, and the next opening of the dialog starts from the defaults again.
void WindowStatsTabGraphs::hlCfgInfo(wxHyperlinkEvent&)
{
    WindowDialogStatConfig dialog(this, configSection(), WindowDialogStatConfig::which_info, m_infoStats.copy(),
                                  m_infoDefaults.copy(), Array<wxString>(), Array<bool>());
    if (showDialog(dialog) != wxID_OK)
        return;
    m_infoStats = dialog.getStats(0);
    if (m_chkInfoBox->GetValue())
        load(m_players.copy(), m_filter);
}
