/*
 * Runs the table search tab: it turns the chosen game, sites and limits into a request, hands that
 * to a worker thread and shows the tables, their players and the counts. Tables and counters are
 * guarded by m_mutex, and a row id in the table grid is an index into m_tables, so grid and array
 * have to be emptied together. A one-second timer drives the rest: it shows the counters, notices
 * when the worker has ended and starts a repopulating worker if m_refresh was set. Handlers that
 * change what is listed mostly just set that flag. One worker exists at a time, and endWorker()
 * has to finish before a new one starts or the tab goes away.
 */
#include "Gui/TableFinder/WindowSelection.h"

#include "Foundation/Log.h"
#include "Foundation/MessageBox.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/Options.h"
#include "Foundation/Players.h"
#include "Foundation/TextUtil.h"
#include "Foundation/ThreadPool.h"
#include "Gui/Controls/QueryReportCtrl.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Import/WindowImport.h"
#include "Gui/Shell/BitmapManager.h"
#include "Gui/Shell/FontManager.h"
#include "Gui/Shell/WindowMain.h"
#include "Gui/TableFinder/WinSelDialogConfigure.h"
#include "Gui/TableFinder/WindowSelectionWorker.h"
#include "Import/ImportOptions.h"
#include "Query/QueryManager.h"
#include "Sites/SiteInterface.h"
#include "TableFinder/SelectionLaunch.h"
#include "TableFinder/SelectionStatistics.h"
#include "TableFinder/WindowSelectionOptions.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/combobox.h>
#include <wx/choicdlg.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/utils.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// These ids tie the controls to the handlers bound at the end of init(). ID_LAUNCH serves both the
// button and the context menu entry.
enum
{
    ID_SEARCH = 7520,
    ID_CONFIG = 7521,
    ID_BUDDIES = 7522,
    ID_LAUNCH = 7523,
    ID_GAMES = 7525,
    ID_FORMATS = 7526,
    ID_LIMIT = 7527,
    ID_HIDE = 7528,
    ID_TIMER = 7529,
    ID_BUDDY_LIST = 7530,
    ID_TABLE_LIST = 7531,
    ID_DETAIL = 7532,
    ID_VIEW_STATS = 7533,
    ID_TOGGLE_BUDDY = 7534
};

// Relative to Options::getDirectory(), which is put in front wherever it is used.
const wxString logoImage = "/Data/Images/Seatwise/logo_small.png";

// label|amount; the amount is the second stake of a fixed limit, the stated
// amount of a no-limit or pot-limit one.
const char* const builtinLimits =
    "$2000/$4000|4000;$1000/$2000|2000;€1000/€2000|2000;$500/$1000|1000;€500/€1000|1000;"
    "$300/$600|600;$250/$500|500;$200/$400|400;€200/€400|400;$150/$300|300;$100/$200|200;"
    "€100/€200|200;$50/$100|100;€50/€100|100;$30/$60|60;€30/€60|60;$25/$50|50;€25/€50|50;"
    "$20/$40|40;€20/€40|40;$15/$30|30;€15/€30|30;$10/$20|20;€10/€20|20;$8/$16|16;€6/€12|12;"
    "$5/$10|10;€5/€10|10;€4/€8|8;$3/$6|6;€3/€6|6;$2/$4|4;€2/€4|4;$1/$2|2;€1/€2|2;$0.50/$1|1;"
    "€0.50/€1|1;$0.25/$0.50|.50;€0.25/€0.50|.50;$0.15/$0.30|.30;$0.12/$0.25|.25;"
    "$0.10/$0.20|.20;€0.10/€0.20|.20;$0.05/$0.10|.10;€0.05/€0.10|.10;$0.02/$0.04|.04;"
    "€0.02/€0.04|.04;€2000 NL|2000;$1000 NL|1000;€1000 NL|1000;$600 NL|600;$400 NL|400;"
    "€400 NL|400;€300 NL|300;$200 NL|200;€200 NL|200;€150 NL|150;$100 NL|100;€100 NL|100;"
    "$80 NL|80;€60 NL|60;$50 NL|50;€50 NL|50;$40 NL|40;€40 NL|40;£40 NL|40;$30 NL|30;€30 NL|30;"
    "$20 NL|20;€20 NL|20;$16 NL|16;$10 NL|10;€10 NL|10;$8 NL|8;$6 NL|6;€6 NL|6;$5 NL|5;$4 NL|4;"
    "€4 NL|4;$3 NL|3;$2 NL|2;€2 NL|2;$1.50 NL|1.50;$1 NL|1;€1 NL|1;$0.50 NL|.50;€0.50 NL|.50;"
    "$0.30 NL|.30;$0.25 NL|.25;€0.25 NL|.25;$0.20 NL|.20;$0.15 NL|.15;$0.10 NL|.10;"
    "€0.10 NL|.10;$0.06 NL|.06;$0.05 NL|.05;$0.04 NL|.04;€0.04 NL|.04;$0.03 NL|.03;"
    "$0.02 NL|.02;€0.02 NL|.02;$1000 PL|1000;$600 PL|600;$400 PL|400;$200 PL|200;$150 PL|150;"
    "$100 PL|100;$80 PL|80;$50 PL|50;$30 PL|30;$20 PL|20;$10 PL|10;$8 PL|8;$6 PL|6;$5 PL|5;"
    "$4 PL|4;$3 PL|3;$2 PL|2;$1.50 PL|1.50;$1 PL|1;$0.50 PL|.50;$0.30 PL|.30;$0.25 PL|.25;"
    "$0.20 PL|.20;$0.15 PL|.15;$0.10 PL|.10;$0.05 PL|.05;$0.04 PL|.04;$0.03 PL|.03;"
    "$0.02 PL|.02;";

// A task for the GUI thread that runs only while its tab lives.
class SelectionGuiTask : public GuiThreadExecutor
{
public:
    SelectionGuiTask(std::shared_ptr<WindowSelection*> tab, std::function<void(WindowSelection&)> work)
        : GuiThreadExecutor(false), m_tab(std::move(tab)), m_work(std::move(work))
    {
    }
    // The tab's destructor sets the shared pointer to null, so a task still queued at that time
    // does nothing. Both run on the GUI thread, so the test and the call need no lock.
    void execute() override
    {
        if (*m_tab)
            m_work(**m_tab);
    }

private:
    // A shared cell that holds the plain tab pointer. The task's share keeps the cell alive after
    // the tab is gone, which makes the null test possible.
    std::shared_ptr<WindowSelection*> m_tab;
    std::function<void(WindowSelection&)> m_work;
};

// The service's logo; shows the service's information box the first time
// it is on screen.
class wxStaticBitmapCustom : public wxStaticBitmap
{
public:
    // Looks once a second whether the logo has become visible, because the control is created with
    // the tab and the tab may be opened much later.
    wxStaticBitmapCustom(wxWindow* parent, const wxBitmap& bitmap)
        : wxStaticBitmap(parent, wxID_ANY, bitmap), m_timer(this, wxWindow::NewControlId())
    {
        Bind(wxEVT_TIMER, &wxStaticBitmapCustom::winTimer, this);
        m_timer.Start(1000, wxTIMER_CONTINUOUS);
    }
    ~wxStaticBitmapCustom() override { m_timer.Stop(); }

    void winTimer(wxTimerEvent&)
    {
        if (!IsShownOnScreen())
            return;
        // Stopped before the box opens: the box handles events while it is up, and a running timer
        // would open another one each second.
        m_timer.Stop();
        const wxString image = Options::getDirectory() + logoImage;
        // The true after the null parent is the argument that box() below calls optOut.
        wxMessageBoxVL3("<center><img src=\"" + image +
                            "\"></center><p><b>What does it do?</b></p><p>Seatwise shows you what tables are "
                            "currently running and who is sitting at those tables.  It then uses your Vantrel "
                            "databases to show you stats on those players.  You use those stats to determine which "
                            "tables would be most profitable for you to play at.</p><p><b>How does it work?</b></p>"
                            "<p>You simply enter your criteria and then start the search.  There's no need to open "
                            "any of the poker clients.  The Seatwise servers keep track of tables for you.  Once "
                            "you find a table you want to sit at, open the client, find the table and sit down.</p>"
                            "<p><b>Who should use it?</b></p><p>Anyone who wants to make more money at the tables!  "
                            "By avoiding tables with solid players and sitting at tables with poor players, you "
                            "give yourself the best opportunities to win.</p>",
                        "Seatwise Information", wxOK, nullptr, true, wxOK, 0, "&OK", "&Cancel", "&Yes", "&No");
    }

private:
    wxTimer m_timer;
};

// Formats a duration as minutes and seconds, with hours in front from one hour on: 75 gives
// "1:15", and 3725 gives "1:02:05" (one hour, and a rest of 125 seconds). Negative input, as after
// a clock change, shows "0:00".
wxString elapsedText(long seconds)
{
    if (seconds < 0)
        seconds = 0;
    const long rest = seconds % 3600;
    if (seconds < 3600)
        return wxString::Format("%ld:%02ld", rest / 60, rest % 60);
    return wxString::Format("%ld:%02ld:%02ld", seconds / 3600, rest / 60, rest % 60);
}

// Fills in the button labels and other arguments that this tab's plain message boxes have in
// common.
int box(const wxString& message, const wxString& caption, int style, bool optOut)
{
    return wxMessageBoxVL3(message, caption, style, nullptr, optOut, wxOK, 0, "&OK", "&Cancel", "&Yes", "&No");
}

} // namespace

// ---------------------------------------------------------------------------
// Construction

WindowSelection::WindowSelection(wxWindow* parent)
    : WindowBase(parent, wxID_ANY, 0), m_timer(this, ID_TIMER), m_self(std::make_shared<WindowSelection*>(this))
{
}

// The shared pointer is cleared first, so tasks queued by the worker, even during the wait below,
// find no tab. endWorker() then waits for the thread, so it no longer runs when the members are
// destroyed.
WindowSelection::~WindowSelection()
{
    *m_self = nullptr;
    // The games box is created in init(); without it there are no controls to read settings from.
    if (m_cmbGames)
        saveSettings();
    m_timer.Stop();
    endWorker();
}

// The game is the position in the games box: 0 Holdem, 1 Omaha Hi, 2 Omaha Hi/Lo.
wxString WindowSelection::getTableDetailRpt(int game)
{
    return selection::tableDetailReport(game);
}

// Builds the controls, fills them, lays them out and binds the events. The order matters in
// places: loadSites() reads the games box, loadLimits() reads the format and level boxes, and
// configReports() needs both table grids.
void WindowSelection::init()
{
    wxStaticBox* searchBox = new wxStaticBox(this, wxID_ANY, "");
    m_logo = new wxStaticBitmapCustom(this, BitmapManager::inst()->getBitmap(Options::getDirectory() + logoImage, 0));

    wxStaticText* lblSites = new wxStaticText(this, wxID_ANY, "Sites:");
    m_lstSites = new wxCheckListBox(this, wxID_ANY);
    const wxSize listSize = m_lstSites->GetBestSize();
    m_lstSites->SetMinSize(wxSize(listSize.GetWidth() / 2, listSize.GetHeight()));

    wxStaticText* lblGames = new wxStaticText(this, wxID_ANY, "Games:");
    const wxString games[] = {"Holdem", "Omaha Hi", "Omaha Hi/Lo"};
    m_cmbGames = new wxComboBox(this, ID_GAMES, "", wxDefaultPosition, wxDefaultSize, 3, games,
                                wxCB_READONLY | wxCB_DROPDOWN);
    // The stored index is forced into the range of the three entries: -1 becomes 0, and 7 becomes
    // 2.
    m_cmbGames->SetSelection(std::clamp(WindowSelectionOptions::gameIndex(), 0, 2));
    loadSites();
    // Without a main or import window the tab goes without this signal, and a site hidden later
    // leaves the list at the next loadSites().
    if (WindowMain* main = WindowMain::get())
        if (WindowImport* import = main->getWindowImport())
            m_slots += import->sigSiteHidden.connect(this, &WindowSelection::siteHidden);

    wxStaticText* lblFormats = new wxStaticText(this, wxID_ANY, "Formats:");
    const wxString formats[] = {"Currently Selected", "All Limits", "Limit", "No Limit (NL)", "Pot Limit (PL)"};
    m_cmbFormats = new wxComboBox(this, ID_FORMATS, "", wxDefaultPosition, wxDefaultSize, 5, formats,
                                  wxCB_READONLY | wxCB_DROPDOWN);
    m_cmbFormats->SetSelection(1);
    wxStaticText* lblLimits = new wxStaticText(this, wxID_ANY, "Limits:");
    const wxString levels[] = {"All Limits", "High", "Medium", "Low"};
    m_cmbLimit = new wxComboBox(this, ID_LIMIT, "", wxDefaultPosition, wxDefaultSize, 4, levels,
                                wxCB_READONLY | wxCB_DROPDOWN);
    m_cmbLimit->SetSelection(0);
    m_lstLimits = new wxCheckListBox(this, wxID_ANY);
    m_lstLimits->SetMinSize(wxSize(listSize.GetWidth() / 2, listSize.GetHeight()));
    // getLimits() has to fill m_limits with the stored marks before loadLimits() shows them. The
    // saveLimits() call inside loadLimits() changes nothing this first time, because the check
    // list is still empty.
    getLimits();
    loadLimits();

    wxButton* btnConfig = new wxButton(this, ID_CONFIG, "&Configure");
    m_btnSearch = new wxButton(this, ID_SEARCH, "&Start Search");
    const wxFont base = m_btnSearch->GetFont();
    m_btnSearch->SetFont(FontManager::inst()->getFont(base.GetPointSize() + 2, base.GetFamily(), base.GetStyle(),
                                                      wxFONTWEIGHT_BOLD, false, base.GetFaceName()));

    wxStaticBox* buddiesBox = new wxStaticBox(this, wxID_ANY, "Buddies");
    m_lstBuddy = new ReportCtrl(this, "SWBuddies", ID_BUDDY_LIST);
    m_lstBuddy->allowRowHighlight(true);
    m_lstBuddy->toggleActiveRow(true);
    m_lstBuddy->addColumn("Site", "Poker Site", 30, SORT_TYPE_TEXT, ALIGN_LEFT, ALIGN_CENTER);
    m_lstBuddy->addColumn("Player Name", "Player Name", 110, SORT_TYPE_TEXT, ALIGN_LEFT, ALIGN_CENTER);
    m_lstBuddy->addColumn("Tables", "Tables currently playing on", 45, SORT_TYPE_NUMBER, ALIGN_CENTER,
                          ALIGN_CENTER);
    m_lstBuddy->SetMinSize(wxSize(210, -1));

    const wxBitmap buddyImage = BitmapManager::inst()->getBitmap(Options::getDirectory() + "/Data/Images/Icons/buddy.png");
    wxBitmapButton* buddyButton = new wxBitmapButton(this, ID_BUDDIES, buddyImage);
    // An image that failed to load has no size to use, so the button then keeps its default size.
    if (buddyImage.IsOk())
        buddyButton->SetMinSize(wxSize(buddyImage.GetWidth() + 2, buddyImage.GetHeight() + 2));
    buddyButton->SetToolTip("Show or Hide Buddies");
    // True while the buddy list is being built into the layout; the btnBuddies() call at the end
    // of init() hides it and flips the flag.
    m_buddiesShown = true;
    // Connected after the buddy grid exists, because buddy() works on that grid.
    m_buddySlot = Players::inst()->sigBuddyWatcher().connect(this, &WindowSelection::buddy);

    m_chkHideWithout = new wxCheckBox(this, ID_HIDE, "&Hide Tables Without Stats", wxDefaultPosition, wxDefaultSize,
                                      wxALIGN_RIGHT);
    m_chkHideWithout->SetValue(WindowSelectionOptions::hideTablesNoStats());
    wxStaticBox* tablesBox = new wxStaticBox(this, wxID_ANY, "Available Tables");
    wxStaticBox* detailBox = new wxStaticBox(this, wxID_ANY, "Table Detail");
    m_lstTable = new ReportCtrl(this, "Selection Tables", ID_TABLE_LIST);
    m_lstTable->allowRowHighlight(true);

    m_lstTbl = new QueryReportCtrl(this, ID_DETAIL, "Selection Table", "Table Detail");
    wxString error;
    m_lstTbl->setQuery(getTableDetailRpt(m_cmbGames->GetSelection()), error);
    m_lstTbl->allowAutoReload(false);
    m_lstTbl->getReport()->allowRowHighlight(true);
    m_slots += m_lstTbl->sigConfigChange()->connect(this, &WindowSelection::lstTblConfigChange);
    m_slots += m_lstTbl->sigLoaded()->connect(this, &WindowSelection::lstTblLoaded);
    // Starts no worker here, since there are no tables yet; it just sets up the columns.
    configReports();

    wxStaticText* lblName = new wxStaticText(this, wxID_ANY, "Name:");
    wxStaticText* lblUpdated = new wxStaticText(this, wxID_ANY, "Last Updated:");
    m_txtName = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    m_txtLastUpdated =
        new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxTE_READONLY | wxTE_CENTRE);
    m_btnLaunch = new wxButton(this, ID_LAUNCH, "&Launch Site");
    m_btnLaunch->Enable(false);

    // Labels and fields are paired by position. The second array holds the addresses of the member
    // pointers, so that the loop can create a control and store it in its member.
    const char* statusLabels[] = {"Status:", "Since Search:", "Tables:", "Players:", "With Stats:"};
    wxTextCtrl** statusFields[] = {&m_txtStatus, &m_txtSinceSearch, &m_txtTables, &m_txtPlayers, &m_txtWithStats};
    wxStaticText* statusTexts[5];
    for (int i = 0; i < 5; ++i) {
        statusTexts[i] = new wxStaticText(this, wxID_ANY, statusLabels[i]);
        *statusFields[i] =
            new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxTE_READONLY | wxTE_CENTRE);
    }
    const wxSize fieldSize = m_txtStatus->GetBestSize();
    for (wxTextCtrl** field : statusFields)
        (*field)->SetMinSize(wxSize(fieldSize.GetWidth() / 2, fieldSize.GetHeight()));
    // Gives the read-only fields the background of the dialog, so they do not look like input
    // fields.
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    for (wxTextCtrl* field : {m_txtName, m_txtLastUpdated, m_txtStatus, m_txtSinceSearch, m_txtTables, m_txtPlayers,
                              m_txtWithStats})
        field->SetBackgroundColour(face);

    // Layout.
    wxStaticBoxSizer* search = new wxStaticBoxSizer(searchBox, wxVERTICAL);
    search->Add(m_logo, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    wxBoxSizer* gamesRow = new wxBoxSizer(wxHORIZONTAL);
    gamesRow->Add(lblGames, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 5);
    gamesRow->Add(m_cmbGames, 1, wxEXPAND | wxRIGHT, 5);
    search->Add(gamesRow, 0, wxEXPAND);
    search->Add(lblSites, 0, wxLEFT | wxRIGHT | wxTOP, 5);
    search->Add(m_lstSites, 1, wxEXPAND | wxALL, 5);
    search->AddSpacer(10);
    wxFlexGridSizer* limitGrid = new wxFlexGridSizer(2, 2, 5, 5);
    limitGrid->AddGrowableCol(1);
    limitGrid->Add(lblFormats, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 5);
    limitGrid->Add(m_cmbFormats, 1, wxEXPAND | wxRIGHT, 5);
    limitGrid->Add(lblLimits, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 5);
    limitGrid->Add(m_cmbLimit, 1, wxEXPAND | wxRIGHT, 5);
    search->Add(limitGrid, 0, wxEXPAND);
    search->Add(m_lstLimits, 1, wxEXPAND | wxALL, 5);
    search->Add(btnConfig, 0, wxALIGN_RIGHT | wxALL, 5);
    search->Add(new wxStaticLine(this, wxID_ANY), 0, wxEXPAND | wxALL, 3);
    search->AddSpacer(10);
    wxBoxSizer* searchRow = new wxBoxSizer(wxHORIZONTAL);
    searchRow->Add(m_btnSearch, 0, wxALL, 5);
    search->Add(searchRow, 0);

    wxStaticBoxSizer* buddies = new wxStaticBoxSizer(buddiesBox, wxVERTICAL);
    buddies->Add(m_lstBuddy, 1, wxEXPAND | wxALL, 3);
    // Kept together with m_sizerLists below, because btnBuddies() shows or hides this sizer inside
    // that one.
    m_sizerBuddies = buddies;
    wxStaticBoxSizer* tables = new wxStaticBoxSizer(tablesBox, wxVERTICAL);
    tables->Add(m_lstTable, 1, wxEXPAND | wxALL, 3);
    wxBoxSizer* lists = new wxBoxSizer(wxHORIZONTAL);
    lists->Add(buddies, 0, wxEXPAND | wxALL, 3);
    lists->Add(tables, 1, wxEXPAND | wxALL, 3);
    m_sizerLists = lists;
    wxBoxSizer* buddyRow = new wxBoxSizer(wxHORIZONTAL);
    buddyRow->Add(buddyButton, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 5);
    buddyRow->Add(new wxStaticText(this, wxID_ANY, "Buddies"), 0, wxALIGN_CENTER_VERTICAL);
    buddyRow->AddStretchSpacer();
    buddyRow->Add(m_chkHideWithout, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    wxStaticBoxSizer* detail = new wxStaticBoxSizer(detailBox, wxVERTICAL);
    wxBoxSizer* header = new wxBoxSizer(wxHORIZONTAL);
    header->Add(lblName, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    header->Add(m_txtName, 2, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    header->Add(lblUpdated, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    header->Add(m_txtLastUpdated, 1, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    header->Add(m_btnLaunch, 0, wxEXPAND | wxALL, 3);
    detail->Add(header, 0, wxALL, 3);
    detail->Add(m_lstTbl, 1, wxEXPAND | wxALL, 3);
    wxBoxSizer* upper = new wxBoxSizer(wxVERTICAL);
    // The lists and the detail share the spare height 4 to 3; the row between them keeps its own
    // height.
    upper->Add(lists, 4, wxEXPAND);
    upper->Add(buddyRow, 0, wxEXPAND);
    upper->Add(detail, 3, wxEXPAND | wxALL, 5);
    wxStaticBoxSizer* statusBox = new wxStaticBoxSizer(wxHORIZONTAL, this, "");
    // The status text gets twice the share of the four numbers beside it.
    const int proportions[] = {2, 1, 1, 1, 1};
    for (int i = 0; i < 5; ++i) {
        statusBox->Add(statusTexts[i], 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
        statusBox->Add(*statusFields[i], proportions[i], wxALIGN_CENTER_VERTICAL | wxALL, 3);
    }
    wxBoxSizer* right = new wxBoxSizer(wxVERTICAL);
    right->Add(upper, 1, wxEXPAND | wxALL, 5);
    right->Add(statusBox, 0, wxEXPAND | wxALL, 5);
    wxBoxSizer* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(search, 0, wxEXPAND | wxALL, 5);
    top->Add(right, 1, wxEXPAND);
    SetSizer(top);
    top->SetSizeHints(this);
    Layout();

    Bind(wxEVT_BUTTON, &WindowSelection::btnSearch, this, ID_SEARCH);
    Bind(wxEVT_BUTTON, &WindowSelection::btnBuddies, this, ID_BUDDIES);
    Bind(wxEVT_BUTTON, &WindowSelection::btnConfig, this, ID_CONFIG);
    Bind(wxEVT_COMBOBOX, &WindowSelection::cmbGames, this, ID_GAMES);
    Bind(wxEVT_COMBOBOX, &WindowSelection::cmbFormats, this, ID_FORMATS);
    Bind(wxEVT_COMBOBOX, &WindowSelection::cmbLimit, this, ID_LIMIT);
    Bind(wxEVT_CHECKBOX, &WindowSelection::chkHideWithout, this, ID_HIDE);
    Bind(wxEVT_LIST_ITEM_SELECTED, &WindowSelection::lstBuddyChanged, this, ID_BUDDY_LIST);
    Bind(wxEVT_LIST_ITEM_SELECTED, &WindowSelection::lstTableChanged, this, ID_TABLE_LIST);
    Bind(wxEVT_TIMER, &WindowSelection::tmrTime, this, ID_TIMER);
    Bind(wxEVT_LIST_ITEM_RIGHT_CLICK, &WindowSelection::lstTableRClick, this, ID_TABLE_LIST);
    // These two are bound to the detail's inner grid itself and not through an id on the tab.
    m_lstTbl->getReport()->Bind(wxEVT_LIST_ITEM_RIGHT_CLICK, &WindowSelection::lstTblRClick, this);
    m_lstTbl->getReport()->Bind(wxEVT_LIST_ITEM_ACTIVATED, &WindowSelection::lstTblActivate, this);
    // The button and the context menu entry have different event types, so the same handler is
    // bound twice.
    Bind(wxEVT_BUTTON, &WindowSelection::btnLaunch, this, ID_LAUNCH);
    Bind(wxEVT_MENU, &WindowSelection::btnLaunch, this, ID_LAUNCH);
    Bind(wxEVT_MENU, &WindowSelection::mnuTblView, this, ID_VIEW_STATS);
    Bind(wxEVT_MENU, &WindowSelection::mnuTblBuddy, this, ID_TOGGLE_BUDDY);

    wxCommandEvent none;
    // The list counts as shown at this point, so this one toggle makes the tab start with the
    // buddies hidden.
    btnBuddies(none);
}

void WindowSelection::start()
{
    Layout();
    Show(true);
}

// Agrees even during a search; the destructor ends the worker.
bool WindowSelection::canClose(wxString&, wxString&)
{
    return true;
}

// ---------------------------------------------------------------------------
// Sites and limits

void WindowSelection::loadSites()
{
    // The four arrays run in parallel and match the check list item by item. btnSearch() uses an
    // item's position as the index into them, so nothing may sort or filter the list on its own.
    m_siteIds = Array<int>();
    m_siteServiceIds = Array<int>();
    m_siteServiceCodes = Array<int>();
    m_siteNames = Array<wxString>();
    // Check marks are restored from the stored settings, not from the list that is about to be
    // cleared.
    const Array<wxString> saved = WindowSelectionOptions::sites();
    const int game = m_cmbGames->GetSelection();
    SiteInterfaceManager* sites = SiteInterfaceManager::inst();
    for (int i = 0; i < sites->getInterfaceCount(false); ++i) {
        SiteInterface* site = sites->getInterface(i);
        // Leaves out sites without automatic import and sites the user has hidden. For the two
        // Omaha games, with index above 0, a site must also support Omaha here.
        if (!site || !site->supportsAutoImport() || ImportOptions::hidden(site->getSiteID()) ||
            (game > 0 && !site->supportsSelectionOmaha()))
            continue;
        site->getSelectionSites(m_siteServiceIds, m_siteNames, m_siteServiceCodes, m_siteIds);
    }
    m_lstSites->Clear();
    // With unequal lengths an item could not be matched to its service id. The list then stays
    // empty, and a search ends at the check for at least one site.
    if (m_siteServiceIds.getSize() != m_siteNames.getSize())
        return;
    for (int i = 0; i < m_siteNames.getSize(); ++i) {
        SiteInterface* site = sites->getInterface(m_siteNames.access(i), false);
        // Shows the display name where the site is known, and otherwise the name as delivered.
        m_lstSites->Append(site ? site->getSiteDisplayName() : m_siteNames.access(i));
    }
    for (int s = 0; s < saved.getSize(); ++s) {
        const wxString& name = saved.access(s);
        for (unsigned item = 0; item < m_lstSites->GetCount(); ++item) {
            const wxString text = m_lstSites->GetString(item);
            SiteInterface* site = sites->getInterface(text, true);
            // saveSettings() stores the text shown in the list, so that is compared first; the
            // site's own name is accepted as well.
            if (text == name || (site && site->getSiteName() == name)) {
                m_lstSites->Check(item, true);
                break;
            }
        }
    }
}

// Builds m_limits from the built-in list and marks the limits that the options name as used. The
// sites and the game play no part in it.
void WindowSelection::getLimits()
{
    m_limits = Array<limit_info>();
    // The list holds euro and pound signs, so it has to be read as UTF-8 to give proper names.
    const Array<wxString> pieces = wxTokenize(wxString::FromUTF8(builtinLimits), ";", false);
    for (int i = 0; i < pieces.getSize(); ++i) {
        limit_info limit;
        // "$0.25/$0.50|.50" gives the name "$0.25/$0.50" and the amount text ".50". That text has
        // no currency sign, so "€5/€10|10" and "$5/$10|10" get the same amount.
        limit.name = pieces.access(i).BeforeFirst('|');
        limit.amount = static_cast<float>(convertCurrencyToDollars(pieces.access(i).AfterFirst('|')));
        limit.use = WindowSelectionOptions::useLimit(limit.name);
        // Taken from the ending of the name: "$2 NL" is NL, "$2 PL" is PL, and a pair such as
        // "$2/$4" is LIM.
        limit.type = limit.name.Contains(" NL") ? "NL" : limit.name.Contains(" PL") ? "PL" : "LIM";
        m_limits.append(limit);
    }
}

// Rebuilds the check list for the chosen format and level. Limits that are filtered out keep their
// marks in m_limits.
void WindowSelection::loadLimits()
{
    // Must run before the list is cleared, since until then the latest check marks exist only in
    // the control.
    saveLimits();
    m_lstLimits->Clear();
    const wxString format = m_cmbFormats->GetStringSelection();
    // A disabled level box, as with "Currently Selected", counts as no level filter even though it
    // still shows its old choice.
    const wxString level = m_cmbLimit->IsEnabled() ? m_cmbLimit->GetStringSelection() : wxString("All Limits");
    for (int i = 0; i < m_limits.getSize(); ++i) {
        const limit_info& limit = m_limits.access(i);
        if ((format == "Currently Selected" && !limit.use) || (format == "Limit" && limit.type != "LIM") ||
            (format == "No Limit (NL)" && limit.type != "NL") || (format == "Pot Limit (PL)" && limit.type != "PL"))
            continue;
        // The bands differ because a fixed limit is measured by its second stake. "$8/$16" has 16,
        // which is not above 16, so it is Medium, while "$10/$20" is High and "$0.50/$1" is Low.
        // For the others, "$5 NL" is High, "$4 NL" is Medium and "$0.50 NL" is Low.
        const double high = limit.type == "LIM" ? 16 : 4;
        const double low = limit.type == "LIM" ? 1 : 0.5;
        const wxString band = limit.amount > high ? "High" : limit.amount > low ? "Medium" : "Low";
        if (level != "All Limits" && level != band)
            continue;
        const int item = m_lstLimits->Append(limit.name);
        m_lstLimits->Check(item, limit.use);
    }
}

// Copies the check marks back by name, because the filtered list's positions differ from those in
// m_limits. Limits not listed at the moment are not touched.
void WindowSelection::saveLimits()
{
    for (unsigned item = 0; item < m_lstLimits->GetCount(); ++item) {
        const wxString text = m_lstLimits->GetString(item);
        for (int i = 0; i < m_limits.getSize(); ++i)
            if (m_limits.access(i).name == text) {
                m_limits.access(i).use = m_lstLimits->IsChecked(item);
                break;
            }
    }
}

void WindowSelection::saveSettings()
{
    WindowSelectionOptions::gameIndex(m_cmbGames->GetSelection());
    Array<wxString> sites;
    // Stores the displayed text, which loadSites() compares with the list when it restores the
    // marks.
    for (unsigned item = 0; item < m_lstSites->GetCount(); ++item)
        if (m_lstSites->IsChecked(item))
            sites.append(m_lstSites->GetString(item));
    WindowSelectionOptions::sites(sites);
    // Brings in the visible check marks first. The loop below then runs over m_limits, so chosen
    // limits hidden by the current filter are stored too.
    saveLimits();
    Array<wxString> limits;
    for (int i = 0; i < m_limits.getSize(); ++i)
        if (m_limits.access(i).use)
            limits.append(m_limits.access(i).name);
    WindowSelectionOptions::limits(limits);
    WindowSelectionOptions::hideTablesNoStats(m_chkHideWithout->GetValue());
}

// Sets up the columns of the table grid from the detail report, so that the averages match the
// columns the user has configured there. Runs at start and whenever that configuration changes.
void WindowSelection::configReports()
{
    // The worker has to be gone before the columns and the stored queries are replaced.
    endWorker();
    m_lstTable->reset();
    struct Column
    {
        const char* title;
        const char* description;
        int width;
        sort_type_e sort;
        align_type_e cells;
    };
    // The fixed columns come first, so their numbers do not depend on the report; activePlayer()
    // reads the site from column 1. The first column has no width. A title's "\\n" reaches the
    // grid as a backslash and an n.
    const Column fixed[] = {{"TID", "", 0, SORT_TYPE_TEXT, ALIGN_LEFT},
                            {"Site", "Poker Site", 30, SORT_TYPE_TEXT, ALIGN_LEFT},
                            {"Table Name", "", 160, SORT_TYPE_TEXT, ALIGN_LEFT},
                            {"Limit", "", 120, SORT_TYPE_TEXT, ALIGN_LEFT},
                            {"Players", "Players at Table / Max Capacity", 55, SORT_TYPE_NUMBER, ALIGN_CENTER},
                            {"With\\nStats", "Players at Table with Stats in Database", 50, SORT_TYPE_NUMBER,
                             ALIGN_CENTER},
                            {"{IMG:Icons/buddy.png}", "Buddies at Table", 30, SORT_TYPE_NUMBER, ALIGN_CENTER}};
    for (const Column& c : fixed)
        m_lstTable->addColumn(c.title, c.description, c.width, c.sort, c.cells, ALIGN_CENTER);
    const wxString report = getTableDetailRpt(m_cmbGames->GetSelection());
    wxString error;
    SmartPointer<Query> query = QueryManager::inst()->getQuery(report, error, false);
    // Without a usable report the grid keeps just the fixed columns, and the stored tables are
    // left alone.
    if (query.isNull())
        return;
    // Starts at 1 because column 0 of the detail holds the player's name, which has no average.
    // Image columns are left out for the same reason.
    for (int c = 1; c < query->getDisplayColCount(); ++c) {
        const wxString title = query->getDisplayColTitle(c);
        if (title.StartsWith("{IMG:"))
            continue;
        const int type = query->getDisplayColType(c);
        const wxString align = query->getDisplayColAlign(c);
        // Column types 3 to 5 sort as numbers, the others as text. An alignment other than center
        // or right becomes left.
        m_lstTable->addColumn("Avg\\n" + title, "Average " + query->getDisplayColDetail(c),
                              query->getDisplayColWidth(c), type >= 3 && type <= 5 ? SORT_TYPE_NUMBER : SORT_TYPE_TEXT,
                              align == "center" ? ALIGN_CENTER : align == "right" ? ALIGN_RIGHT : ALIGN_LEFT,
                              ALIGN_CENTER);
    }
    bool reload;
    {
        // The stored queries and results belong to the old columns, so they are dropped while the
        // tables themselves stay. The lock is released before startWorker() is called.
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        for (int i = 0; i < m_tables.getSize(); ++i) {
            m_tables.access(i).query = SmartPointer<Query>();
            m_tables.access(i).result = SmartPointer<ResultSet>();
        }
        reload = m_tables.getSize() > 0;
    }
    wxString ignored;
    m_lstTbl->setQuery(report, ignored);
    // With tables present they are worked through again without a new search. The empty request is
    // enough, since a repopulating worker takes its game from the games box.
    if (reload)
        startWorker(true, 0, "", selection::search_request());
}

// ---------------------------------------------------------------------------
// Searching

bool WindowSelection::tableRecord(int id, table_info& record)
{
    // The record is copied under the lock, so the caller can use its fields afterwards without
    // holding it. An id outside the array, such as that of a grid without an active row, gives
    // false and leaves the record unchanged.
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (id < 0 || id >= m_tables.getSize())
        return false;
    record = m_tables.access(id);
    return true;
}

bool WindowSelection::searching()
{
    return m_worker && m_worker->IsRunning();
}

// Stops the worker and waits for its end; harmless when there is none. Do not call it while
// holding m_mutex: the worker may need that lock to reach its end, and the mutex being recursive
// helps only within one thread.
void WindowSelection::endWorker()
{
    if (!m_worker)
        return;
    // A worker whose thread never started has nothing to wait for and is just deleted.
    if (m_worker->started()) {
        // A joinable thread: Delete asks it to stop and waits for its end;
        // the worker looks at the request at every step and while it waits.
        m_worker->Delete(nullptr, wxTHREAD_WAIT_BLOCK);
    }
    // A joinable wxThread does not delete itself, so the object is freed here once the thread has
    // ended.
    delete m_worker;
    m_worker = nullptr;
}

void WindowSelection::startWorker(bool repopulate, int buddySite, const wxString& buddyName,
                                  const selection::search_request& r)
{
    // Ends the previous worker first, so two never run for the same tab.
    endWorker();
    // The game, the hide setting and the server address are read here on the GUI thread and passed
    // as values. A repopulating run uses the current game, a search the one in its request.
    m_worker = new Worker(this, repopulate ? m_cmbGames->GetSelection() : r.game, r.serviceIds, r.siteIds,
                          r.serviceCodes, r.amounts, r.structures, r.minPlayers, r.maxPlayers, repopulate, buddySite,
                          buddyName, m_chkHideWithout->GetValue(), WindowSelectionOptions::serverAddress());
}

// Runs the work at once when already on the GUI thread, and otherwise as a task for it. Code after
// the call must not assume that the work has been done.
void WindowSelection::onGui(std::function<void(WindowSelection&)> work)
{
    if (wxThread::IsMain()) {
        work(*this);
        return;
    }
    SelectionGuiTask* task = new SelectionGuiTask(m_self, std::move(work));
    // A task that did not become ready is freed here, and its work is dropped.
    if (!task->ready())
        delete task;
}

void WindowSelection::btnSearch(wxCommandEvent&)
{
    // A new search replaces a running one. This happens before the checks below, so the old search
    // stays stopped even if the new one is not started.
    endWorker();
    selection::search_request r;
    for (unsigned item = 0; item < m_lstSites->GetCount(); ++item)
        if (m_lstSites->IsChecked(item) && static_cast<int>(item) < m_siteServiceIds.getSize()) {
            // The three arrays grow together, so one position in the request describes one site.
            r.serviceIds.append(m_siteServiceIds.access(item));
            r.siteIds.append(m_siteIds.access(item));
            r.serviceCodes.append(m_siteServiceCodes.access(item));
        }
    // Takes over the visible check marks. The loop then uses m_limits, so chosen limits that the
    // filter hides are searched as well.
    saveLimits();
    bool bigBlindFormat = false;
    for (int i = 0; i < m_limits.getSize(); ++i) {
        const limit_info& limit = m_limits.access(i);
        if (!limit.use)
            continue;
        // The request's code for the betting structure: 1 for no limit, 2 for pot limit, 0 for
        // fixed limit. "$2 NL" adds structure 1 and amount 2 at the same position of the two
        // arrays.
        const int structure = limit.name.Contains("NL") ? 1 : limit.name.Contains("PL") ? 2 : 0;
        bigBlindFormat = bigBlindFormat || structure != 0;
        r.structures.append(structure);
        r.amounts.append(limit.amount);
    }
    r.minPlayers = WindowSelectionOptions::minPlayers();
    r.maxPlayers = WindowSelectionOptions::maxPlayers();
    if (r.serviceIds.getSize() == 0 || r.amounts.getSize() == 0) {
        box("You must select at least one site and at least one limit to search", "Invalid Parameters",
            wxOK | wxICON_WARNING, false);
        return;
    }
    if (WindowSelectionOptions::serverAddress().empty()) {
        box("No Seatwise service is configured: Vantrel needs the service's https address (the setting "
            "\"ServerAddress\" of the section \"Seatwise\") before it can search.",
            "No Seatwise Service", wxOK | wxICON_WARNING, false);
        return;
    }
    // Asked only when a no-limit or pot-limit entry was chosen. Cancel returns before anything is
    // cleared, so the earlier results stay on screen.
    if (bigBlindFormat &&
        box("Please remember that for No Limit and Pot Limit, Vantrel uses the format \"$Big Blind NL\" rather than "
            "\"$Buyin NL\".",
            "Limit Reminder", wxOK | wxCANCEL | wxICON_INFORMATION, true) == wxCANCEL)
        return;
    // Limits entered the wrong way round are exchanged: 6 and 2 search for 2 to 6 players.
    if (r.maxPlayers < r.minPlayers)
        std::swap(r.minPlayers, r.maxPlayers);
    // Locked while the search runs, because the worker was given the value at its start. tmrTime()
    // enables it again once the worker has ended.
    m_chkHideWithout->Enable(false);
    for (ReportCtrl* grid : {m_lstTable, m_lstBuddy}) {
        grid->setActiveRow(-1, true, false, false);
        grid->clear();
    }
    m_lstTbl->clear();
    {
        // Emptied along with the grids above, since their row ids index this array. The counters
        // start again from zero under the same lock.
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_tables = Array<table_info>();
        m_tableCount = m_playerCount = m_withStatsCount = 0;
    }
    m_txtName->SetValue("");
    m_txtLastUpdated->SetValue("");
    m_btnLaunch->Enable(false);
    m_lastSearch = wxDateTime::Now();
    if (!m_timer.IsRunning())
        m_timer.Start(1000, wxTIMER_CONTINUOUS);
    // A time a year ahead keeps the field blank, because tmrTime() writes the age only once the
    // moment has passed. Selecting a table puts its real time here.
    m_lastUpdated = wxDateTime::Now() + wxTimeSpan::Days(365);
    r.game = m_cmbGames->GetSelection();
    startWorker(false, 0, "", r);
}

// Once a second this shows the elapsed times and counters and then, if no worker runs, starts a
// refresh that was asked for. Several requests between two ticks lead to one refresh.
void WindowSelection::tmrTime(wxTimerEvent&)
{
    const wxDateTime now = wxDateTime::Now();
    if (m_lastSearch.IsValid())
        m_txtSinceSearch->SetValue(elapsedText((now - m_lastSearch).GetSeconds().ToLong()));
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_txtTables->SetValue(wxString::Format("%d", m_tableCount));
        m_txtPlayers->SetValue(wxString::Format("%d", m_playerCount));
        // With 12 players of whom 3 have stats the field shows "3 (25%)". Without players the
        // share is 0, which avoids a division by zero.
        const double share = m_playerCount > 0 ? std::max(0.0, 100.0 * m_withStatsCount / m_playerCount) : 0.0;
        m_txtWithStats->SetValue(wxString::Format("%d (%.0f%%)", m_withStatsCount, share));
    }
    if (m_lastUpdated.IsValid() && now > m_lastUpdated)
        m_txtLastUpdated->SetValue(elapsedText((now - m_lastUpdated).GetSeconds().ToLong()));
    // A refresh asked for during a search stays pending in m_refresh and is picked up at a later
    // tick.
    if (searching())
        return;
    m_chkHideWithout->Enable(true);
    if (!m_refresh)
        return;
    // Reset before the new worker starts, so a request that arrives while it runs is not lost.
    m_refresh = false;
    int buddySite = 0;
    wxString buddyName;
    // The active buddy is passed on to the worker. Without one, the site stays 0 and the name
    // empty.
    const int active = m_lstBuddy->getActiveRow();
    if (active != -1) {
        buddySite = wxGetAsInt(m_lstBuddy->getSortDataIndex(active, 0), 10, 0);
        buddyName = m_lstBuddy->getDataIndex(active, 1);
    }
    // Even a finished worker has to be joined and freed. The grids are cleared after that, when it
    // can no longer add to them.
    endWorker();
    m_lstTable->clear();
    m_lstTbl->clear();
    startWorker(true, buddySite, buddyName, selection::search_request());
}

// Written so that the worker can call it too: the message is shown asynchronously, the tables are
// dropped under the lock, and the controls are touched through onGui() alone.
void WindowSelection::errorMsg(const wxString& text)
{
    // The text comes from outside this method and is escaped, because these message boxes
    // interpret markup.
    wxMessageBoxVL3Async(vlxMessageEscape(text) +
                             "  Please try again in a few minutes.\n\nIf this problem persists, please contact "
                             "Vantrel support.",
                         "Server Communication Problem", wxOK | wxICON_ERROR, nullptr, false);
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_tables = Array<table_info>();
        m_tableCount = m_playerCount = m_withStatsCount = 0;
    }
    onGui([](WindowSelection& tab) { tab.resetAfterError(); });
}

void WindowSelection::resetAfterError()
{
    m_txtStatus->SetValue("An error occurred.");
    // An invalid date makes tmrTime() skip the age of the table.
    m_lastUpdated = wxDateTime();
    m_lstTable->setActiveRow(-1, true, false, false);
    m_lstTable->clear();
    m_lstTbl->clear();
    // No more counter updates or refreshes until btnSearch() starts the timer again. It is stopped
    // before the fields are blanked, so they stay blank.
    m_timer.Stop();
    for (wxTextCtrl* field : {m_txtName, m_txtLastUpdated, m_txtSinceSearch, m_txtTables, m_txtPlayers, m_txtWithStats})
        field->SetValue("");
}

// ---------------------------------------------------------------------------
// The table detail

void WindowSelection::lstTableChanged(wxListEvent&)
{
    try {
        table_info record;
        // Works on a copy of the record; without an active table the detail stays as it is.
        if (!tableRecord(m_lstTable->getActiveRowID(), record))
            return;
        m_txtName->SetValue(record.name);
        // From now on tmrTime() shows how long ago this table was updated.
        m_lastUpdated = record.lastUpdate;
        m_lstTbl->clear();
        if (!record.query.isNull() && !record.result.isNull()) {
            // Back to the first row, because the same result may have been read when the table was
            // selected before.
            record.result->restart();
            record.query->setResultSet(record.result);
            m_lstTbl->loadQuery(record.query);
        } else {
            // Without statistics there is no load to wait for, so the last step is called
            // directly. It still lists the table's players with their stacks.
            lstTblLoaded(m_lstTbl);
        }
    } catch (...) {
        logMessage("WindowSelection::lstTableChanged (error)", "Invalid Report Control");
    }
}

// Completes the detail once the statistics are in the grid: it adds stack and table count to the
// players found there and appends a row for each player who has no statistics. The active table is
// looked up again, as it may have changed since the load began.
void WindowSelection::lstTblLoaded(QueryReportCtrl*)
{
    table_info record;
    if (!tableRecord(m_lstTable->getActiveRowID(), record))
        return;
    if (!record.query.isNull() && !record.result.isNull()) {
        // Puts the result back to its start and gives it to the query again, so that a later pass
        // begins with the first row.
        record.result->restart();
        record.query->setResultSet(record.result);
    }
    ReportCtrl* grid = m_lstTbl->getReport();
    // Names of seated players with no row in the grid. They are appended later, when the ids of
    // the existing rows are known.
    Array<wxString> remembered;
    for (int p = 0; p < record.players.getSize(); ++p) {
        const wxString& name = record.players.access(p);
        int found = -1;
        // Compared without regard to case, since the service and the database may spell a name
        // differently.
        for (int row = 0; row < grid->getRowCount(); ++row)
            if (grid->getDataIndex(row, 0).IsSameAs(name, false)) {
                found = row;
                break;
            }
        if (found == -1) {
            remembered.append(name);
            continue;
        }
        // The third argument is the sort key: a plain number such as "25.00", without the currency
        // sign of the displayed text.
        grid->setDataIndex(found, 1, wxFormatMoney(record.stacks.access(p), 2, true, "$"),
                           wxString::Format("%.2f", record.stacks.access(p)));
        grid->setDataIndex(found, 3, wxString::Format("%d", record.tables.access(p)));
    }
    // The report's columns are up to the user, so the buddy column is looked up by title and may
    // be missing; -1 then skips the icon.
    int buddyColumn = -1;
    for (int c = 0; c < grid->getColumnCount(); ++c)
        if (grid->getColumnName(c) == "{IMG:Icons/Buddy.png}") {
            buddyColumn = c;
            break;
        }
    // New rows need ids not yet in use, so counting goes on above the highest one: ids 0, 1 and 4
    // lead to 5. An empty grid starts at 0.
    int nextId = 0;
    for (int row = 0; row < grid->getRowCount(); ++row)
        nextId = std::max(nextId, grid->getRowID(row) + 1);
    for (int r = 0; r < remembered.getSize(); ++r) {
        const wxString& name = remembered.access(r);
        const int rowId = grid->addRow(nextId++);
        // setData() addresses a row by its id, whereas the setDataIndex() calls above use the
        // position.
        grid->setData(rowId, 0, name);
        // Fills the statistics columns with a dash and a blank sort key. Column 1 is left out
        // because the stack is known, and the table count replaces the dash in column 3 below.
        for (int c = 2; c < grid->getColumnCount(); ++c)
            grid->setData(rowId, c, " - ", " ");
        for (int p = 0; p < record.players.getSize(); ++p) {
            if (record.players.access(p) != name)
                continue;
            grid->setData(rowId, 1, wxFormatMoney(record.stacks.access(p), 2, true, "$"),
                          wxString::Format("%.2f", record.stacks.access(p)));
            grid->setData(rowId, 3, wxString::Format("%d", record.tables.access(p)));
            if (buddyColumn != -1 && Players::inst()->isBuddy(name, record.siteId))
                grid->setData(rowId, buddyColumn, "{IMG:Icons/Buddy.png:55}");
        }
    }
    m_lstTbl->Refresh();
    if (SiteInterface* site = SiteInterfaceManager::inst()->getInterfaceFromID(record.siteId)) {
        Array<wxString> labels, commands;
        WindowSelectionOptions::getAppLaunchInfo(site->getSiteName(), labels, commands);
        // The button is usable if at least one launch entry is set up for the table's site.
        m_btnLaunch->Enable(labels.getSize() > 0);
    }
}

// ---------------------------------------------------------------------------
// Small handlers

void WindowSelection::cmbGames(wxCommandEvent&)
{
    // The choice of game decides which sites are offered, as some do not support Omaha.
    loadSites();
}

void WindowSelection::cmbLimit(wxCommandEvent&)
{
    loadLimits();
}

void WindowSelection::cmbFormats(wxCommandEvent&)
{
    // Must come before loadLimits(), which ignores the level when its box is disabled.
    m_cmbLimit->Enable(m_cmbFormats->GetStringSelection() != "Currently Selected");
    loadLimits();
}

void WindowSelection::chkHideWithout(wxCommandEvent&)
{
    // The next timer tick without a running worker starts the refresh, which then reads the new
    // state of the box.
    m_refresh = true;
}

void WindowSelection::btnConfig(wxCommandEvent&)
{
    auto* dialog = new WinSelDialogConfigure(this);
    dialog->ShowModal();
    // A wxWidgets dialog created with new has to be destroyed explicitly after ShowModal()
    // returns.
    dialog->Destroy();
}

void WindowSelection::btnBuddies(wxCommandEvent&)
{
    if (m_buddiesShown)
        m_sizerLists->Show(m_sizerBuddies, false, true);
    else
        m_sizerLists->Show(m_sizerBuddies, true, false);
    // Changing the visibility in a sizer does not move its neighbours; the new layout gives the
    // table list the freed width or takes it back.
    Layout();
    m_buddiesShown = !m_buddiesShown;
}

void WindowSelection::lstBuddyChanged(wxListEvent&)
{
    // The handler does not read the row. tmrTime() takes the active buddy when it starts the
    // refresh.
    m_refresh = true;
}

void WindowSelection::buddy(wxString, int, bool)
{
    // Toggling is off just while the active row is dropped and is then restored. With no row
    // active, the refresh runs without a chosen buddy.
    m_lstBuddy->toggleActiveRow(false);
    m_lstBuddy->setActiveRow(-1, true, false, false);
    m_lstBuddy->toggleActiveRow(true);
    m_refresh = true;
}

void WindowSelection::siteHidden(int)
{
    // loadSites() leaves out sites marked as hidden, so rebuilding the list is enough.
    loadSites();
}

void WindowSelection::lstTblConfigChange(QueryReportCtrl*)
{
    // The average columns mirror the detail report and have to be rebuilt with it.
    configReports();
}

// ---------------------------------------------------------------------------
// The lists' actions and the client launch

void WindowSelection::lstTableRClick(wxListEvent&)
{
    wxMenu menu;
    menu.Append(ID_LAUNCH, "Launch Site", "");
    // Follows the button, so lstTblLoaded() decides for both whether a launch is possible.
    menu.Enable(ID_LAUNCH, m_btnLaunch->IsEnabled());
    PopupMenu(&menu);
}

void WindowSelection::lstTblRClick(wxListEvent&)
{
    wxMenu menu;
    menu.Append(ID_VIEW_STATS, "View Stats", "");
    menu.Append(ID_TOGGLE_BUDDY, "Toggle Buddy Status", "");
    PopupMenu(&menu);
}

// Finds the player of the active detail row and the site of the active table. Without both rows it
// returns false and leaves the arguments unchanged.
bool WindowSelection::activePlayer(wxString& player, int& siteId)
{
    const int table = m_lstTable->getActiveRow();
    const int row = m_lstTbl->getReport()->getActiveRow();
    if (table == -1 || row == -1)
        return false;
    // The numeric site id is kept as the sort value of the site column; the displayed text is not
    // a number to rely on.
    siteId = wxGetAsInt(m_lstTable->getSortDataIndex(table, 1), 10, 0);
    player = m_lstTbl->getReport()->getDataIndex(row, 0);
    return true;
}

void WindowSelection::mnuTblView(wxCommandEvent&)
{
    wxString player;
    int siteId = 0;
    // Both Omaha games, index 1 and 2, open the player's "Omaha" view.
    if (activePlayer(player, siteId))
        Players::inst()->gotoPlayer(player, siteId, m_cmbGames->GetSelection() != 0 ? "Omaha" : "Holdem", "Cash");
}

void WindowSelection::lstTblActivate(wxListEvent&)
{
    // Activating a row, by double click or the Enter key, does the same as "View Stats".
    wxCommandEvent none;
    mnuTblView(none);
}

void WindowSelection::mnuTblBuddy(wxCommandEvent&)
{
    wxString player;
    int siteId = 0;
    // With two arguments isBuddy() asks for the state, with three it sets it; the call passes the
    // opposite of the present state.
    if (activePlayer(player, siteId))
        Players::inst()->isBuddy(player, siteId, !Players::inst()->isBuddy(player, siteId));
}

void WindowSelection::btnLaunch(wxCommandEvent&)
{
    wxBusyCursor busy;
    const int id = m_lstTable->getActiveRowID();
    int siteId = 0;
    {
        // Held just long enough to read the site id. The choice dialog below may stay open for a
        // long time, and a worker must not wait for the lock meanwhile.
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        if (id < 0 || id >= m_tables.getSize())
            return;
        siteId = m_tables.access(id).siteId;
    }
    SiteInterface* site = SiteInterfaceManager::inst()->getInterfaceFromID(siteId);
    if (!site)
        return;
    Array<wxString> names, commands;
    WindowSelectionOptions::getAppLaunchInfo(site->getSiteName(), names, commands);
    // Stays empty if the site has no launch entry, and the method then ends quietly.
    wxString command;
    // A single entry is launched without asking.
    if (names.getSize() == 1) {
        command = commands.access(0);
    } else if (names.getSize() > 1) {
        int chosen = -1;
        // If this function is set, it takes the place of the dialog: it gets the names and returns
        // the chosen position, or a negative number for none.
        if (chooseLaunchEntry) {
            chosen = chooseLaunchEntry(names);
        } else {
            wxArrayString choices;
            for (int i = 0; i < names.getSize(); ++i)
                choices.Add(names.access(i));
            const wxString name = wxGetSingleChoice("Launch Which Site:", "Choose Site", choices, this, -1, -1, true,
                                                    200, 150);
            // An empty name means that the dialog was cancelled. Otherwise the name is turned back
            // into its position, which also selects the command.
            chosen = name.empty() ? -1 : wxFindStringInArray(name, names);
        }
        // A cancelled choice ends the action.
        if (chosen < 0 || chosen >= commands.getSize())
            return;
        command = commands.access(chosen);
    }
    if (command.empty())
        return;
    if (!selection::launchClient(command))
        box("Unable to launch command:\n\n" + vlxMessageEscape(command), "Unable to Launch", wxOK | wxICON_ERROR,
            false);
}
