// The graphs tab and its statistics dialog: the defaults, the lines and axes
// each choice gives, the title with the site's icon or name, the dialogs'
// edits, and screenshots of graphs of imported PokerStars hands.
#include "FreshSettings.h"
#include "GuiFakes.h"
#include "GuiTestUtil.h"
#include "ManualImportRun.h"
#include "PgSupport.h"
#include "StoredSpotRates.h"

#include "Database/ConnectionManager.h"
#include "Foundation/BuildPaths.h"
#include "Foundation/FileUtil.h"
#include "Foundation/ThreadPool.h"
#include "Gui/Shell/Bell.h"
#include "Gui/Controls/Chart.h"
#include "Gui/Controls/CtrlExpandWindow.h"
#include "Gui/Controls/GraphCtrl.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Stats/QueryGraphCtrlNew.h"
#include "Gui/Stats/WindowStatsTabGraphs.h"
#include "Gui/Tournaments/WindowDialogCurrency.h"
#include "Gui/Tournaments/WindowDialogCurrencyPanel.h"
#include "Gui/Controls/PlayerListCtrl.h"
#include "Gui/Controls/QueryReportCtrl.h"
#include "Import/ImportManual.h"
#include "Sites/SiteRegistration.h"
#include "Statistics/StatManager.h"
#include "Tournaments/CurrencyManager.h"
#include "Gui/Controls/ReportCtrlWindows.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/hyperlink.h>
#include <wx/image.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using guitest::pumpUntil;

// The two pictures that the graph dialog's sum column holds in place of a yes or no. The tests
// compare the cell text, so these strings must match the dialog's own exactly.
const wxString kOn = "{IMG:Icons/check_nb_on.png}";
const wxString kOff = "{IMG:Icons/check_nb_off.png}";

// Each item is followed by a bar, the last one too: "0" and "5" give "0|5|". An empty item
// therefore remains visible, and an empty list gives an empty string.
std::string joined(const Array<wxString>& items)
{
    std::string out;
    for (int i = 0; i < items.getSize(); ++i)
        out += items.access(i).utf8_string() + "|";
    return out;
}

// The axes of the graph as "title: stat, stat; title: stat".
std::string axesOf(QueryGraphCtrlNew* graph)
{
    // A graph with one money line and one count gives "$: Amount Won (Graph); #: T Count". The
    // order of the axes and of the statistics on them is part of the text, so the comparisons
    // check it as well.
    std::string out;
    Array<QueryGraphCtrlNew::yaxis> axes = graph->getYAxes();
    for (int a = 0; a < axes.getSize(); ++a) {
        out += (a ? "; " : "") + axes.access(a).title.utf8_string() + ":";
        for (int k = 0; k < axes.access(a).stats.getSize(); ++k)
            out += " " + axes.access(a).stats.access(k).utf8_string();
    }
    return out;
}

// Gives each test a database of its own, the shipped definitions and a frame with one graphs tab.
// The helpers work on m_frame and m_tab, so makeTab has to run before loadPlayer, link or
// closeTab.
class GraphsTab : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        VLTEST_REQUIRE_PG();
        // Handlers are global to the process and outlive a test, so one is added only if none is
        // registered yet.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        registerSiteInterfaces();
        m_previous = Options::getDirectory();
        // The options take the folder that contains the data folder, and loadStats below reads
        // from there, so this has to be set first. The old folder is kept for TearDown.
        Options::setDirectory(wxFileName(wxString(vlBuildTreeDataDir())).GetPath());
        m_db = std::make_unique<vltest::PgTestDatabase>();
        m_name = dbtest::addDatabase("Graphs", m_db->name());
        // The connection becomes the active one before a tab exists, because the tab's reports run
        // on the active database.
        ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase(m_name, true));
        StatManager::inst()->loadStats();
        // Counts rings in place of a sound. The hook holds this fixture's address and must
        // therefore be removed before the fixture goes.
        vlxSetBellHook([this] { ++m_bells; });
    }
    // This also runs when SetUp stopped early, for example without a database server, which is why
    // the frame and the old folder are checked before use.
    void TearDown() override
    {
        // Hooks go first, since they may refer to local variables of a test body that has already
        // ended.
        WindowStatsTabGraphs::setDialogHookForTests({});
        vlxSetBellHook({});
        if (m_frame)
            m_frame->Destroy();
        // Destroy only schedules the deletion of a frame. Pumping here lets the tab and its graph
        // go while the connections that they use are still open.
        pumpUntil([] { return false; }, 50);
        ConnectionManager::inst()->clearConnections(true);
        if (!m_previous.empty())
            Options::setDirectory(m_previous);
        ThreadPool::inst()->shutdown();
    }

    // Builds the tab in a visible frame, because a graph starts its load only when it is painted.
    // It overwrites m_frame and m_tab, so the caller gets rid of the previous frame first.
    WindowStatsTabGraphs* makeTab(bool tourney, const wxSize& size = wxSize(1000, 600),
                                  const wxString& game = "Holdem")
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "graphs", wxPoint(0, 0), size);
        m_tab = new WindowStatsTabGraphs(m_frame, game, tourney);
        m_tab->init();
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_tab, 1, wxEXPAND);
        m_frame->SetSizer(sizer);
        m_frame->Show();
        m_frame->Layout();
        // Gives the window time to be laid out and painted before the caller uses it.
        pumpUntil([] { return false; }, 100);
        return m_tab;
    }
    // Closes the tab's frame, hidden first: a destroyed window stays on the
    // screen until idle time.
    void closeTab()
    {
        m_frame->Hide();
        m_frame->Destroy();
        // With the pointer cleared, TearDown does not destroy the frame a second time. m_tab still
        // holds the old address and must not be used until makeTab sets it again.
        m_frame = nullptr;
    }
    void loadPlayer(const wxString& id = "1", const wxString& name = "Hero", const wxString& site = "PokerStars")
    {
        // The player is named before the load, since the title that the load builds contains the
        // name and the site.
        m_tab->playerInfo(wxAtoi(id), name, site);
        Array<wxString> players;
        players.append(id);
        const wxString section = m_tab->configSection();
        // Cuts the section down to the game and its kind: "Holdem Cash Player Statistics" becomes
        // "Holdem Cash", and "Holdem Tournament Tournaments" becomes "Holdem Tournament".
        Filter filter(section.BeforeFirst(' ') + (section.Contains("Tournament") ? " Tournament" : " Cash"));
        m_tab->load(players, filter);
    }
    // Changes a choice as the user does: the selection, then its event.
    void choose(wxComboBox* box, int index)
    {
        box->SetSelection(index);
        wxCommandEvent event(wxEVT_COMBOBOX, box->GetId());
        event.SetEventObject(box);
        box->GetEventHandler()->ProcessEvent(event);
    }
    void tick(wxCheckBox* box, bool on)
    {
        // SetValue changes the box without sending an event, so the event that a user's click
        // would cause is made by hand. It carries the new state too, for a handler that reads the
        // event and not the box.
        box->SetValue(on);
        wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
        event.SetEventObject(box);
        event.SetInt(on);
        box->GetEventHandler()->ProcessEvent(event);
    }
    void click(wxHyperlinkCtrl* link)
    {
        // The event is sent straight to the handlers, so the control's own click handling, which
        // can open a browser for a link, is not involved.
        wxHyperlinkEvent event(link, link->GetId(), "");
        link->GetEventHandler()->ProcessEvent(event);
    }
    // Gives null when the tab has no such window or when it is not a link. The tests use 6332 for
    // the graph statistics and 6333 for the information box.
    wxHyperlinkCtrl* link(int id) { return dynamic_cast<wxHyperlinkCtrl*>(m_tab->FindWindow(id)); }

    vltest::TempDir m_dir;
    wxString m_previous;
    std::unique_ptr<vltest::PgTestDatabase> m_db;
    wxString m_name;
    wxFrame* m_frame = nullptr;
    WindowStatsTabGraphs* m_tab = nullptr;
    // Reset by the construction of a new fixture for each test, so a test sees only its own rings.
    int m_bells = 0;
};

TEST_F(GraphsTab, FreshTabsStartFromTheirDefaults)
{
    // One row for cash and one for tournaments. The information list is compared as one text, so
    // the order of its statistics counts too.
    struct Case
    {
        bool tourney;
        const char* xaxis;
        const char* winnings;
        const char* graphStatsBox;
        const char* info;
    } cases[] = {
        {false, "Hands Played", "Currency", "Show Session Stats",
         "Player|Hands|Amount Won (Graph)|$/100|BB/100|Days Played|$/Day|"},
        {true, "Tournaments", "Prizes", "Show Tournament Stats",
         "Player|Tournaments|Net Won|$/Tournament|Days Played|$/Day|ROI|"},
    };
    for (const Case& c : cases) {
        WindowStatsTabGraphs* tab = makeTab(c.tourney);
        EXPECT_EQ(tab->getXAxis()->GetValue(), c.xaxis);
        EXPECT_EQ(tab->getWinnings()->GetValue(), c.winnings);
        EXPECT_EQ(tab->getGraphStatsBox()->GetLabel(), c.graphStatsBox);
        EXPECT_TRUE(tab->getPlayerName()->GetValue());
        EXPECT_TRUE(tab->getInfoBox()->GetValue());
        EXPECT_FALSE(tab->getAllInEV()->GetValue());
        EXPECT_FALSE(tab->getShowdown()->GetValue());
        EXPECT_EQ(joined(tab->getInfoStats()), c.info);
        EXPECT_EQ(tab->getGraph()->m_graph->getSeriesCount(), 0) << "nothing is loaded before the first load";
        m_frame->Destroy();
        // makeTab in the next round sets a new frame. After the last round the null keeps TearDown
        // from destroying this one again.
        m_frame = nullptr;
    }
}

// What each choice draws: the lines on their axes, the x axis and winnings
// after the load, and which boxes the load leaves enabled.
TEST_F(GraphsTab, EachChoiceGivesItsLinesAxesAndEnabledBoxes)
{
    // Extra statistics of the test's own, one per axis group.
    StatManager* stats = StatManager::inst();
    for (const char* section : {"Holdem Cash Player Statistics", "Holdem Tournament Tournaments"}) {
        // All three statistics read the same amt_won and differ in how they are declared: money
        // goes to the $ axis, the share to % and the count to #. They are added to both sections
        // so that one table can serve cash and tournament cases.
        stats->addStat(section, "T Money", "Money won", "T Money", "amt_won", "format_money(amt_won)", "", 0, 0,
                       false, true);
        stats->addStat(section, "T Share", "Percent of pots", "T Share", "amt_won", "/%.1f", "", 0, 0, false, true);
        stats->addStat(section, "T Count", "Hands", "T Count", "amt_won", "/%d", "", 0, 0, false, true);
    }
    // x and u are the choices of x axis and winnings before the load, xAfter and uAfter those it
    // leaves. In the case of session statistics the x axis moves from 0 to 3; in that of
    // tournament statistics the winnings move from 0 to 2 as well.
    struct Case
    {
        const char* what;
        bool tourney;
        int x, u;
        bool ev, sd, graphStats;
        const char* extra; // graph statistics, comma-separated
        const char* axes;
        int xAfter, uAfter;
        bool evEnabled, sdEnabled;
    } cases[] = {
        {"cash per hand", false, 0, 0, false, false, false, "", "$: Amount Won (Graph)", 0, 0, true, true},
        {"cash per hand, EV and showdown", false, 0, 0, true, true, false, "",
         "$: Amount Won (Graph) _EquityAllInCurrency __gph__wsd __gph__wosd", 0, 0, true, true},
        {"cash BB by dates: no EV off a per-hand graph", false, 1, 1, true, true, false, "",
         "BB Won: BB Won __gph__wsd_bb __gph__wosd_bb", 1, 1, false, true},
        {"tournament prizes by tournaments", true, 3, 2, false, false, false, "", "$: Net Won", 3, 2, false, false},
        {"tournament prizes per hand", true, 0, 2, false, false, false, "", "$: Prize Won", 0, 2, true, true},
        {"tournament chips by dates: showdown adds nothing", true, 1, 0, false, true, false, "",
         "$: Amount Won (Graph)", 1, 0, false, false},
        {"tournament chips per hand with showdown", true, 0, 0, false, true, false, "",
         "$: Amount Won (Graph) __gph__wsd __gph__wosd", 0, 0, true, true},
        {"session statistics move a per-hand graph to sessions", false, 0, 0, false, false, true, "T Count",
         "$: Amount Won (Graph); #: T Count", 3, 0, false, true},
        {"tournament statistics move to prizes", true, 0, 0, false, false, true, "T Money",
         "$: Net Won T Money", 3, 2, false, false},
        {"statistics sorted onto $, % and #", false, 1, 0, false, false, true, "T Count,T Share,T Money",
         "$: Amount Won (Graph) T Money; %: T Share; #: T Count", 1, 0, false, true},
        {"a BB graph with a percentage", false, 1, 1, false, false, true, "T Share", "BB Won: BB Won; %: T Share",
         1, 1, false, true},
    };
    for (const Case& c : cases) {
        WindowStatsTabGraphs* tab = makeTab(c.tourney);
        // The list can only be filled through the dialog, so the hook takes the place of the user
        // and has to be set before the link is clicked. Answering OK makes the tab store the list.
        if (c.graphStats) {
            // The list as the dialog would leave it.
            WindowStatsTabGraphs::setDialogHookForTests([&](WindowDialogStatConfig& dialog) {
                for (const wxString& name : wxSplit(c.extra, ','))
                    dialog.statSelected(dialog.getChooser(), "", name);
                return int(wxID_OK);
            });
            click(link(6332));
        }
        // SetSelection and SetValue send no events, so nothing reloads in between. The complete
        // set of choices is judged by the single load that loadPlayer starts.
        tab->getXAxis()->SetSelection(c.x);
        tab->getWinnings()->SetSelection(c.u);
        tab->getAllInEV()->SetValue(c.ev);
        tab->getShowdown()->SetValue(c.sd);
        tab->getGraphStatsBox()->SetValue(c.graphStats);
        loadPlayer();
        // Axes come in the fixed order $, %, # whatever the order of the list: "T Count,T Share,T
        // Money" gives T Money on the first axis, T Share on the second and T Count on the third.
        EXPECT_EQ(axesOf(tab->getGraph()), c.axes) << c.what;
        // The load may change the user's choices when the lines asked for do not fit them, so the
        // boxes are read again after it.
        EXPECT_EQ(tab->getXAxis()->GetSelection(), c.xAfter) << c.what;
        EXPECT_EQ(tab->getWinnings()->GetSelection(), c.uAfter) << c.what;
        // All-in EV belongs to graphs per hand. With dates on the x axis its box is disabled, and
        // its line is missing even though the box was checked.
        EXPECT_EQ(tab->getAllInEV()->IsEnabled(), c.evEnabled) << c.what;
        EXPECT_EQ(tab->getShowdown()->IsEnabled(), c.sdEnabled) << c.what;
        EXPECT_EQ(tab->getShowdown()->GetValue(), c.sd) << c.what << ": a disabled box keeps its check";
        // The hook refers to this round's case, so it is removed before the round ends.
        WindowStatsTabGraphs::setDialogHookForTests({});
        m_frame->Destroy();
        m_frame = nullptr;
    }
}

// Every graph the tab draws, in both games and kinds, with every line it
// can add: each statistic it names exists in the section its report reads,
// and the report and the information report run on the database.
TEST_F(GraphsTab, EveryGraphNamesStatisticsItsSectionsHaveAndRuns)
{
    StatManager* stats = StatManager::inst();
    for (const char* game : {"Holdem", "Omaha"})
        for (const bool tourney : {false, true}) {
            // Each kind of tab is built once and goes through all its choices: 4 x axes by 2
            // winnings for cash and by 3 for tournaments, which makes 20 graphs per game and 40 in
            // all.
            WindowStatsTabGraphs* tab = makeTab(tourney, wxSize(1000, 600), game);
            // The information box reads a section of its own, which stays the same whatever the
            // graph's x axis is, while the graph's section is asked for after each load.
            const wxString infoSection =
                wxString(game) + (tourney ? " Tournament Tournaments" : " Cash Player Statistics");
            for (int x = 0; x < 4; ++x)
                for (int u = 0; u < (tourney ? 3 : 2); ++u) {
                    const std::string what = std::string(game) + (tourney ? " tournament" : " cash") + " x" +
                                             std::to_string(x) + " u" + std::to_string(u);
                    tab->getXAxis()->SetSelection(x);
                    tab->getWinnings()->SetSelection(u);
                    // Both extra kinds of line are asked for in each combination. Where a graph
                    // does not offer one, the tab leaves it out by itself, so no case needs an
                    // exception here.
                    tab->getAllInEV()->SetValue(true);
                    tab->getShowdown()->SetValue(true);
                    loadPlayer();
                    QueryGraphCtrlNew* graph = tab->getGraph();
                    const wxString section = graph->getReportSection();
                    // An empty section would make each lookup below fail with a misleading
                    // message, so the test stops here.
                    ASSERT_FALSE(section.empty()) << what;
                    EXPECT_GT(graph->getReportStats().getSize(), 0) << what;
                    const Array<wxString> named = graph->getReportStats();
                    // A statistic that the section does not have yields an empty value. This
                    // catches a name that was changed in the definitions but not in the tab.
                    for (int i = 0; i < named.getSize(); ++i)
                        EXPECT_FALSE(stats->getStatValue(section, named.access(i)).empty())
                            << what << ": " << section << " lacks " << named.access(i);
                    const Array<wxString> info = graph->getInfoStats();
                    for (int i = 0; i < info.getSize(); ++i)
                        EXPECT_FALSE(stats->getStatValue(infoSection, info.access(i)).empty())
                            << what << ": " << infoSection << " lacks " << info.access(i);
                    // Started at once rather than at the next paint.
                    Array<wxString> players;
                    players.append("1");
                    wxString err;
                    // The filter is derived from the section that the graph really reports on, so
                    // it suits a graph whose section depends on the x axis.
                    Filter filter(section.BeforeFirst(' ') + (tourney ? " Tournament" : " Cash"));
                    EXPECT_TRUE(graph->load(players, filter, err, false, true)) << what << ": " << err;
                    ASSERT_TRUE(pumpUntil([&] { return graph->isLoaded(); }, 60000)) << what;
                    // Having loaded is not taken as success: a failed report leaves its message,
                    // marked in red, as the text of the empty graph.
                    EXPECT_FALSE(graph->getEmptyText().StartsWith("{CLR:FF0000}"))
                        << what << ": " << graph->getEmptyText();
                }
            m_frame->Destroy();
            m_frame = nullptr;
        }
}

TEST_F(GraphsTab, TitleShowsThePlayerWithTheSiteIconOrName)
{
    // A site with an icon shows the icon in a block of markup, an unfamiliar site shows its name
    // in brackets, and without the player's name neither appears.
    struct Case
    {
        const char* site;
        bool showName;
        const char* title; // %s: the icon's path
    } cases[] = {
        {"PokerStars", true,
         "<*block, align=center,valign=absmiddle*>Amount Won in USD over Hands Played for Hero   <*img=%s*> <*/*>"},
        {"Nowhere Poker", true, "Amount Won in USD over Hands Played for Hero (Nowhere Poker)"},
        {"PokerStars", false, "Amount Won in USD over Hands Played"},
    };
    for (const Case& c : cases) {
        WindowStatsTabGraphs* tab = makeTab(false);
        // Set before the load, because the title is built by the load.
        tab->getPlayerName()->SetValue(c.showName);
        loadPlayer("1", "Hero", c.site);
        const wxString icon = Options::getDirectory() + "/Data/Images/Icons/site_100.png";
        wxString expected = wxString::Format(c.title, icon);
        // The table is written with USD, while the tab names the currency chosen in the options,
        // so the expected text follows that choice.
        expected.Replace("USD", CurrencyManager::m_inst.getGlobalCurrency());
        EXPECT_EQ(tab->getGraph()->m_graph->getTitle(), expected) << c.site;
        const std::string info = joined(tab->getGraph()->getInfoStats());
        // Hiding the name also takes the Player line out of the information box. Only the graph's
        // copy of the list loses it, so checking the box again can bring it back.
        EXPECT_EQ(info.find("Player|") == 0, c.showName) << info;
        EXPECT_EQ(joined(tab->getInfoStats()).find("Player|"), 0u) << "the tab keeps its own list";
        // Plain window titles cannot show the markup, so no opening tag may survive the stripping,
        // including those of the block around the title.
        EXPECT_EQ(WindowStatsTabGraphs::stripMarkup(tab->getGraph()->m_graph->getTitle()).Find("<*"), wxNOT_FOUND);
        // Reset, as the player list reloads after a change of the active
        // database: the empty graph names nobody.
        tab->reset();
        EXPECT_EQ(tab->getGraph()->m_graph->getTitle(), "") << c.site;
        m_frame->Destroy();
        m_frame = nullptr;
    }
}

TEST_F(GraphsTab, ExpandWhileLoadingOnlyRingsAndHideTogglesTheColumn)
{
    WindowStatsTabGraphs* tab = makeTab(false);
    loadPlayer();
    // The tab's load waits for the graph's next paint; started at once, the
    // graph is loading until its poll finds the rows filled.
    Array<wxString> players;
    players.append("1");
    Filter filter("Holdem Cash");
    wxString err;
    tab->getGraph()->load(players, filter, err, false, true);
    // No events are handled between the start and the next steps, so the graph stays in its
    // loading state until pumpUntil runs further down. A pump placed here could let the load
    // finish and take away the case under test.
    ASSERT_FALSE(tab->getGraph()->isLoaded());
    // An expanded window would have no finished graph to show, so the button only rings while
    // loading.
    tab->btnExpand(tab->getGraph());
    EXPECT_EQ(m_bells, 1);
    // Unlike expanding, hiding the choices does not depend on the load. The tool tip names what
    // the next press will do, so it turns to "Show" once the column is hidden.
    tab->btnHide(tab->getGraph());
    EXPECT_TRUE(tab->isConfigHidden());
    EXPECT_FALSE(tab->getXAxis()->IsShown());
    EXPECT_EQ(tab->getGraph()->getOptionButton(2)->GetToolTipText(), "Show Configuration");
    tab->btnHide(tab->getGraph());
    EXPECT_TRUE(tab->getXAxis()->IsShown());
    EXPECT_EQ(tab->getGraph()->getOptionButton(2)->GetToolTipText(), "Hide Configuration");
    ASSERT_TRUE(pumpUntil([&] { return tab->getGraph()->isLoaded(); }, 30000));
    // A player without hands: the load ends with no progress text left.
    EXPECT_FALSE(tab->getGraph()->getEmptyText().StartsWith("{CLR:999999}"));
    GraphCtrl* g = tab->getGraph()->m_graph;
    // An empty graph may have no series or one without points. The count is tested first so that
    // series 0 is not asked for when there is none.
    EXPECT_TRUE(g->getSeriesCount() == 0 || g->getSeries(0).points.getSize() == 0) << "an empty graph";
}

TEST_F(GraphsTab, ConfigureLinksStoreTheDialogsListsAndReloadOnlyWhenShown)
{
    WindowStatsTabGraphs* tab = makeTab(false);
    loadPlayer();
    int shown = 0;
    // The hook below reads this variable each time it runs, so the same edits are first cancelled
    // and later accepted.
    int answer = wxID_CANCEL;
    // Each statistic takes the window and sum shown at the moment it is added: "Hands" is added
    // under "abc" and gets 0 and no sum, then "BB/100" is added under "4" with the sum checked.
    // ChangeValue sends no event, so the later text does not alter the row already there.
    WindowStatsTabGraphs::setDialogHookForTests([&](WindowDialogStatConfig& dialog) {
        ++shown;
        dialog.getMA()->SetValue(true);
        dialog.getMAText()->ChangeValue("abc");
        dialog.statSelected(dialog.getChooser(), "", "Hands");
        dialog.getMAText()->ChangeValue("4");
        dialog.getSum()->SetValue(true);
        dialog.statSelected(dialog.getChooser(), "", "BB/100");
        return answer;
    });
    click(link(6332));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(tab->getGraphStats().getSize(), 0) << "cancel changes nothing";

    answer = wxID_OK;
    click(link(6332));
    // The three lists run in parallel: entry 1 of the windows and of the sums belongs to entry 1
    // of the names, BB/100.
    EXPECT_EQ(joined(tab->getGraphStats()), "Hands|BB/100|");
    EXPECT_EQ(joined(tab->getGraphStatMA()), "0|4|") << "a window that is not a number reads as 0";
    ASSERT_EQ(tab->getGraphStatSum().getSize(), 2);
    EXPECT_FALSE(tab->getGraphStatSum().access(0));
    EXPECT_TRUE(tab->getGraphStatSum().access(1));
    EXPECT_EQ(axesOf(tab->getGraph()), "$: Amount Won (Graph)") << "stored without reloading while unchecked";

    // Checking the box is what brings the stored list into the graph, through the reload that its
    // event causes.
    tick(tab->getGraphStatsBox(), true);
    EXPECT_EQ(axesOf(tab->getGraph()), "$: Amount Won (Graph); %: BB/100; #: Hands");
    Array<QueryGraphCtrlNew::yaxis> axes = tab->getGraph()->getYAxes();
    // BB/100 was second in the list but stands alone on the second axis. Its window of 4 and its
    // sum must follow it there, and not stay with its position in the list.
    EXPECT_EQ(axes.access(1).ma.access(0), 4);
    EXPECT_TRUE(axes.access(1).sum.access(0));

    // The information list: OK stores it and reloads while the box is shown.
    WindowStatsTabGraphs::setDialogHookForTests([&](WindowDialogStatConfig& dialog) {
        // The first row is Player, so the stored list is the cash default without it.
        dialog.getList()->removeRowIndex(0);
        return int(wxID_OK);
    });
    click(link(6333));
    EXPECT_EQ(joined(tab->getInfoStats()), "Hands|Amount Won (Graph)|$/100|BB/100|Days Played|$/Day|");
    // The box is checked by default, so the new list has to reach the graph without another
    // action.
    EXPECT_EQ(joined(tab->getGraph()->getInfoStats()), joined(tab->getInfoStats()));
}

// ---------------------------------------------------------------------------
// The dialog
// ---------------------------------------------------------------------------

class StatDialog : public GraphsTab
{
protected:
    // ma and sum belong to stats entry by entry. With an empty stats list the information dialog
    // starts from the defaults.
    WindowDialogStatConfig* make(WindowDialogStatConfig::which_e which, std::vector<const char*> stats,
                                 std::vector<const char*> defaults, std::vector<const char*> ma = {},
                                 std::vector<bool> sum = {})
    {
        // The owner frame is made once and kept in m_frame, so that TearDown removes it. The
        // dialogs are destroyed by the tests.
        if (!m_frame) {
            m_frame = new wxFrame(nullptr, wxID_ANY, "owner", wxPoint(0, 0), wxSize(200, 100));
            m_frame->Show();
        }
        Array<wxString> s, d, m;
        Array<bool> b;
        for (const char* x : stats)
            s.append(x);
        for (const char* x : defaults)
            d.append(x);
        for (const char* x : ma)
            m.append(x);
        for (bool x : sum)
            b.append(x);
        auto* dialog =
            new WindowDialogStatConfig(m_frame, "Holdem Cash Player Statistics", which, s, d, m, b);
        dialog->Show();
        pumpUntil([] { return false; }, 100);
        return dialog;
    }
    // Stands for a double click on a row: the event carries the row's index, and the dialog acts
    // on that and not on the selection.
    void activate(WindowDialogStatConfig* dialog, int row)
    {
        wxListEvent event(wxEVT_LIST_ITEM_ACTIVATED, dialog->getList()->GetId());
        event.SetEventObject(dialog->getList());
        event.m_itemIndex = row;
        dialog->getList()->GetEventHandler()->ProcessEvent(event);
    }
};

TEST_F(StatDialog, TheInformationDialogStartsFromTheDefaultsAndRestoresThem)
{
    WindowDialogStatConfig* info = make(WindowDialogStatConfig::which_info, {}, {"Player", "Hands", "BB/100"});
    EXPECT_EQ(info->GetTitle(), "Configure Graph Information Box Stats");
    EXPECT_EQ(joined(info->getStats(0)), "Player|Hands|BB/100|");
    ASSERT_NE(info->getDefaultsButton(), nullptr);
    // This kind of dialog has no moving-average controls, so code for both kinds has to allow for
    // a null here.
    EXPECT_EQ(info->getMA(), nullptr);

    info->statSelected(info->getChooser(), "", "Hands");
    EXPECT_EQ(joined(info->getStats(0)), "Player|Hands|BB/100|") << "a listed statistic is not added again";
    // The new statistic goes to the end, giving Player, Hands, BB/100, VP$IP. Activating row 0
    // then removes Player and leaves the other three in their order.
    info->statSelected(info->getChooser(), "", "VP$IP");
    activate(info, 0);
    EXPECT_EQ(joined(info->getStats(0)), "Hands|BB/100|VP$IP|") << "double-clicking a row removes it";
    wxCommandEvent click(wxEVT_BUTTON, info->getDefaultsButton()->GetId());
    info->getDefaultsButton()->GetEventHandler()->ProcessEvent(click);
    // The defaults replace the list instead of being added to it: VP$IP is gone and Player is back
    // in first place.
    EXPECT_EQ(joined(info->getStats(0)), "Player|Hands|BB/100|");
    pumpUntil([] { return false; }, 300);
    EXPECT_EQ(guitest::cutTexts<ReportCtrl>(info), std::vector<wxString>{}) << "graph-info-stats-dialog";
    guitest::screenshot(info, "graph-info-stats-dialog");
    info->Destroy();
}

TEST_F(StatDialog, TheGraphDialogEditsWindowsAndSumsAndHoldsSixStatistics)
{
    vltest::RecordingBoxes boxes;
    // The rows start as Hands with window 0 and no sum, and BB/100 with window 5 and a sum.
    // getStats gives the names as column 0, the windows as column 1 and the sums as column 2.
    WindowDialogStatConfig* graph =
        make(WindowDialogStatConfig::which_graph, {"Hands", "BB/100"}, {}, {"0", "5"}, {false, true});
    EXPECT_EQ(graph->GetTitle(), "Configure Graph Display Stats");
    EXPECT_EQ(graph->getDefaultsButton(), nullptr) << "the graph dialog never offers defaults";
    EXPECT_EQ(joined(graph->getStats(1)), "0|5|");
    EXPECT_EQ(joined(graph->getStats(2)), (kOff + "|" + kOn + "|").utf8_string());

    // Selecting a row copies its window and sum into the controls.
    graph->lstChange(1);
    EXPECT_EQ(graph->getMAText()->GetValue(), "5");
    EXPECT_TRUE(graph->getMA()->GetValue());
    EXPECT_TRUE(graph->getSum()->GetValue());
    graph->lstChange(0);
    EXPECT_EQ(graph->getMAText()->GetValue(), "0");
    EXPECT_FALSE(graph->getMA()->GetValue()) << "a window of 0 unchecks the box";

    // Typing "-3" with the box checked writes -3 into the active row; a new
    // statistic with that text gets 0.
    graph->getList()->setActiveRow(0, true, false, true);
    graph->getMA()->SetValue(true);
    graph->getMAText()->SetValue("-3"); // sends the text event through the pushed handler
    EXPECT_EQ(graph->getStats(1).access(0), "-3");
    graph->statSelected(graph->getChooser(), "", "VP$IP");
    // The same text is treated in two ways: typing keeps "-3" in the row being edited, while a new
    // row accepts no negative window and starts at 0.
    EXPECT_EQ(graph->getStats(1).access(2), "0");
    graph->getMAText()->SetValue("abc");
    // Adding a statistic did not move the active row, so this text still lands in row 0, where a
    // text that is not a number becomes 0.
    EXPECT_EQ(graph->getStats(1).access(0), "0");

    // Three rows are there already, Hands, BB/100 and VP$IP. These three bring the list to its
    // limit of six, which must still pass without a message.
    for (const char* name : {"PFR", "Att To Steal", "WTSD%"})
        graph->statSelected(graph->getChooser(), "", name);
    EXPECT_EQ(graph->getList()->getRowCount(), 6);
    EXPECT_TRUE(boxes.boxes.empty());
    graph->statSelected(graph->getChooser(), "", "W$SD");
    EXPECT_EQ(graph->getList()->getRowCount(), 6) << "a seventh statistic is refused";
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, "Maximum Stats");
    EXPECT_EQ(boxes.boxes[0].message,
              "Maximum graph stats reached. Please remove stats first if you need to add new stats.");
    pumpUntil([] { return false; }, 300);
    // The moving-average box shows a window of four digits whole, and the
    // row fits the dialog.
    wxTextCtrl* window = graph->getMAText();
    // Strictly wider than the text alone, since the box needs room for its border too.
    EXPECT_GT(window->GetSize().x, window->GetTextExtent("9999").x);
    EXPECT_LE(graph->getSum()->GetRect().GetRight(), graph->GetClientSize().x);
    EXPECT_EQ(guitest::cutTexts<ReportCtrl>(graph), std::vector<wxString>{}) << "graph-display-stats-dialog";
    guitest::screenshot(graph, "graph-display-stats-dialog");
    graph->Destroy();
}

// ---------------------------------------------------------------------------
// On imported hands
// ---------------------------------------------------------------------------

class GraphsOnHands : public GraphsTab
{
protected:
    void importStars()
    {
        Array<wxString> files;
        for (const char* folder : {"cash/Stars", "tour/Stars"}) {
            wxArrayString found;
            wxDir::GetAllFiles(wxString::FromUTF8(vltest::fixturesDir() + "/handhistories/" + folder), &found,
                               "*.txt");
            // The order in which a folder lists its files depends on the file system. Sorting
            // makes the import, and with it the ids handed out, repeatable.
            found.Sort();
            for (const wxString& f : found)
                files.append(f);
        }
        ASSERT_EQ(ImportManual::inst()->startImportingFiles(files, false), wxOK);
        ASSERT_TRUE(vltest::waitForManualImport(600000));
    }
    // Imports the named files of one fixtures folder.
    void importFiles(const std::string& folder, std::initializer_list<const char*> names)
    {
        // A fatal failure in here ends only this helper and not the test that called it, so the
        // callers ask HasFatalFailure() before they go on.
        Array<wxString> files;
        for (const char* name : names)
            files.append(wxString::FromUTF8(vltest::fixturesDir() + "/handhistories/" + folder + name));
        ASSERT_EQ(ImportManual::inst()->startImportingFiles(files, false), wxOK);
        ASSERT_TRUE(vltest::waitForManualImport(240000));
    }
    wxString topPlayer(const std::string& table)
    {
        // The second sort key settles ties by the lowest id, so each run picks the same player.
        // The table name goes into the query as it stands and must come from the test itself.
        return wxString::FromUTF8(m_db->scalar("SELECT h.id_player FROM " + table +
                                               " h GROUP BY h.id_player ORDER BY count(*) DESC, h.id_player "
                                               "LIMIT 1"));
    }
    wxString nameOf(const wxString& id)
    {
        // The id is put into the query as text without quotes, so it has to be a number.
        return wxString::FromUTF8(m_db->scalar("SELECT player_name FROM player WHERE id_player = " + id.utf8_string()));
    }
    // Waits in two steps because the tab's load starts only with the next paint. Without the first
    // wait, the second could end at once on the state from before the load. The result of the
    // first is not used, since a load that is quick enough may already be over.
    bool waitGraph()
    {
        pumpUntil([&] { return !m_tab->getGraph()->isLoaded(); }, 2000);
        const bool ok = pumpUntil([&] { return m_tab->getGraph()->isLoaded(); }, 60000);
        // Leaves time for the finished graph to be painted, which the screenshots need.
        pumpUntil([] { return false; }, 200);
        return ok;
    }
};

TEST_F(GraphsOnHands, CashPerHandAndTournamentPrizeGraphs)
{
    VLTEST_REQUIRE_FIXTURES();
    importStars();
    // The player with the most hands at tables of one currency (a money line
    // over several currencies without rates is not drawn).
    const wxString cashPlayer = wxString::FromUTF8(
        m_db->scalar("SELECT s.id_player FROM holdem_hand_player_statistics s JOIN holdem_limit l USING (id_limit) "
                     "GROUP BY s.id_player HAVING min(l.limit_currency) = max(l.limit_currency) "
                     "ORDER BY count(*) DESC, s.id_player LIMIT 1"));
    // His sessions carry a rate of their own (the currency dialog's): the
    // showdown lines convert his hands at it, every hand once; the money
    // line converts as the statistics do.
    m_db->exec("UPDATE holdem_hand_player_statistics SET val_curr_conv = 2 WHERE id_player = " +
               cashPlayer.utf8_string());
    WindowStatsTabGraphs* tab = makeTab(false, wxSize(1100, 650));
    // Together with the money line, the two boxes give four series: 0 is the money won, 1 the
    // all-in EV, 2 the winnings with showdown and 3 those without.
    tab->getAllInEV()->SetValue(true);
    tab->getShowdown()->SetValue(true);
    loadPlayer(cashPlayer, nameOf(cashPlayer), "PokerStars");
    ASSERT_TRUE(waitGraph());
    GraphCtrl* g = tab->getGraph()->m_graph;
    EXPECT_EQ(g->getEmptyText(), "");
    ASSERT_EQ(g->getSeriesCount(), 4) << g->getEmptyText();
    const int hands = wxAtoi(m_db->scalar("SELECT count(*) FROM holdem_hand_player_statistics WHERE id_player = " +
                                          cashPlayer.utf8_string()));
    EXPECT_EQ(g->getSeries(0).points.getSize(), hands);
    // The showdown lines split the winnings at his sessions' rate: their
    // ends add up to twice its end.
    const double total = g->getSeries(0).points.access(hands - 1).value;
    const double split =
        g->getSeries(2).points.access(hands - 1).value + g->getSeries(3).points.access(hands - 1).value;
    // With the session rate of 2, winnings of 10 end the money line at 10, while the two showdown
    // lines end at values that add up to 20. A hand counted twice or left out would break this.
    // The tolerance is half a cent.
    EXPECT_NEAR(2 * total, split, 0.005);
    EXPECT_FALSE(g->getInfo().empty()) << "the information box is filled";
    EXPECT_EQ(guitest::cutTexts<ReportCtrl>(m_frame), std::vector<wxString>{}) << "graphs-cash-per-hand";
    EXPECT_TRUE(guitest::screenshot(m_frame, "graphs-cash-per-hand"));

    // The expanded window shows the same graph under the title without markup.
    tab->btnExpand(tab->getGraph());
    pumpUntil([] { return false; }, 300);
    wxTopLevelWindow* expanded = nullptr;
    for (wxWindow* w : wxTopLevelWindows)
        if (dynamic_cast<CtrlExpandWindow*>(w))
            expanded = dynamic_cast<wxTopLevelWindow*>(w);
    ASSERT_NE(expanded, nullptr);
    EXPECT_EQ(expanded->GetTitle().Find("<*"), wxNOT_FOUND);
    // Brought to the front so that no other window covers it in the picture.
    expanded->Raise();
    pumpUntil([] { return false; }, 500);
    EXPECT_EQ(guitest::cutTexts<ReportCtrl>(expanded), std::vector<wxString>{}) << "graphs-expanded";
    EXPECT_TRUE(guitest::screenshot(expanded, "graphs-expanded"));
    // Hidden first: a destroyed window stays on the screen until idle time.
    expanded->Hide();
    expanded->Destroy();
    closeTab();

    // Any currency mix is accepted for this player, because the number of lines is worked out from
    // the data below.
    const wxString tourneyPlayer = topPlayer("tourney_holdem_results");
    tab = makeTab(true, wxSize(1100, 650));
    loadPlayer(tourneyPlayer, nameOf(tourneyPlayer), "PokerStars");
    ASSERT_TRUE(waitGraph());
    g = tab->getGraph()->m_graph;
    EXPECT_EQ(g->getEmptyText(), "");
    // One prize line per currency of his tournaments (freerolls naming none
    // are of no known currency), each over all of them.
    const std::string ofPlayer = " FROM tourney_holdem_results r JOIN tourney_holdem_summary t USING (id_tourney) "
                                 "WHERE r.id_player = " + tourneyPlayer.utf8_string();
    // count(DISTINCT ...) passes over NULL. Turning NULL into an empty text makes the tournaments
    // without a currency count as one more line.
    const int lines = std::stoi(m_db->scalar("SELECT count(DISTINCT coalesce(t.tourney_currency, ''))" + ofPlayer));
    ASSERT_EQ(g->getSeriesCount(), lines);
    const std::string tournaments = m_db->scalar("SELECT count(*)" + ofPlayer);
    for (int l = 0; l < lines; ++l)
        EXPECT_EQ(g->getSeries(l).points.getSize(), std::stoi(tournaments));
    // Every value of the information box is a value, not an evaluation
    // error: a number, or "mixed" for a total over several currencies.
    const std::vector<GraphCtrl::info> info = g->getInfo();
    // Seven is the length of the default tournament list, from Player to ROI.
    EXPECT_EQ(info.size(), 7u);
    for (const GraphCtrl::info& i : info) {
        wxString value = i.value;
        // ToCDouble reads numbers in the C locale, which has no thousands separators, so
        // "1,234.50" has to become "1234.50" first.
        value.Replace(",", "");
        double number = 0;
        // "mixed" is accepted only if the player really has more than one currency; with a single
        // one each value has to be a number.
        EXPECT_TRUE(i.label == "Player" || value.ToCDouble(&number) || (lines > 1 && value == "mixed"))
            << i.label << ": " << i.value;
    }
    m_frame->Raise();
    pumpUntil([] { return false; }, 500);
    EXPECT_EQ(guitest::cutTexts<ReportCtrl>(m_frame), std::vector<wxString>{}) << "graphs-tournament-prizes";
    EXPECT_TRUE(guitest::screenshot(m_frame, "graphs-tournament-prizes"));
}

// A player's money line over hands in dollars, euros and play chips: at the
// stored rates it is one line in dollars; where a currency without a rate
// (play money never has one) meets another, each currency has a line of its
// own (those with a rate together, in dollars) that ends at its own sum; a
// point that itself holds both (a month of dollars and euros without a
// rate) cannot be split, so the line is not drawn and its legend says
// "mixed"; play chips alone keep their own amount. The title, the money
// axis and each line's legend name the currency the line is in.
TEST_F(GraphsOnHands, TheMoneyLineNeverAddsCurrenciesWithoutARate)
{
    VLTEST_REQUIRE_FIXTURES();
    vltest::loadCurrenciesInDollars();
    // Only the text of the rate is made here. Each case decides whether it is stored.
    const std::string euroRate = vltest::spotRate("EUR", "USD", "1.5");
    importFiles("cash/Stars/Flop/", {"NLHE-6max-EUR-0.05-0.10-200911.txt", "NLHE-6max-USD-0.05-0.10-200911.txt",
                                     "NLHE-play-100-200-201201.ev.rounding.txt"});
    if (HasFatalFailure())
        return;

    const std::string hero = m_db->scalar("SELECT id_player FROM player WHERE player_name = 'Hero'");
    // If the smallest and the largest currency are both PLY, the player has no hand in any other.
    const std::string playOnly =
        m_db->scalar("SELECT s.id_player FROM holdem_hand_player_statistics s JOIN holdem_limit l USING (id_limit) "
                     "GROUP BY s.id_player HAVING min(l.limit_currency) = 'PLY' AND max(l.limit_currency) = 'PLY' "
                     "ORDER BY s.id_player LIMIT 1");
    ASSERT_FALSE(playOnly.empty());
    // The player's amount won at the limits of one currency.
    auto won = [&](const std::string& player, const std::string& currency) {
        // A sum over no rows is NULL; COALESCE turns it into 0 so that stod has a number to read.
        return std::stod(m_db->scalar(
            "SELECT COALESCE(sum(s.amt_won), 0) FROM holdem_hand_player_statistics s JOIN holdem_limit l USING "
            "(id_limit) WHERE s.id_player = " + player + " AND l.limit_currency = '" + currency + "'"));
    };
    // All three must differ from zero. A currency with no winnings would leave the expected ends
    // unchanged whether or not it was added in by mistake.
    const double usd = won(hero, "USD"), eur = won(hero, "EUR"), ply = won(hero, "PLY");
    ASSERT_NE(usd, 0);
    ASSERT_NE(eur, 0);
    ASSERT_NE(ply, 0) << "Hero plays a play-money hand";
    const double playAlone = won(playOnly, "PLY");

    // A line of the money series: the currency its legend names and where
    // it ends.
    struct Line
    {
        const char* currency;
        double end;
    };
    // The ends follow from the three sums. With 2 dollars, 4 euros and 100 play chips, no rates
    // give lines ending at 2, 4 and 100, and the euro rate of 1.5 gives 2 + 1.5 * 4 = 8 in dollars
    // beside the 100.
    struct Case
    {
        const char* name;
        bool euroRate;
        // The play-money limit stored as a dollar one.
        bool playAsDollars;
        // Chooses between Hero, who has all three currencies, and the player who has play chips
        // only.
        bool heroPlays;
        // Months on the x axis, else hands.
        bool months;
        // No line: empty when the money series are not drawn.
        std::vector<Line> lines;
    } const cases[] = {
        {"no rates", false, false, true, false, {{"USD", usd}, {"EUR", eur}, {"PLY", ply}}},
        {"a euro rate, play chips without one", true, false, true, false, {{"USD", usd + 1.5 * eur}, {"PLY", ply}}},
        {"play chips alone", false, false, false, false, {{"PLY", playAlone}}},
        {"dollars and euros at the rate", true, true, true, false, {{"USD", usd + 1.5 * eur + ply}}},
        {"dollars and euros without a rate", false, true, true, false, {{"USD", usd + ply}, {"EUR", eur}}},
        {"a month of dollars and euros without a rate", false, true, true, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again in each case, so that a rate from the case before does not carry over.
        vltest::storeSpotRates(c.euroRate ? euroRate : "");
        // This is not undone: after the first such case no limit in play chips is left in the
        // database. The cases that need them therefore come first in the table.
        if (c.playAsDollars)
            m_db->exec("UPDATE holdem_limit SET limit_currency = 'USD' WHERE limit_currency = 'PLY'");
        WindowStatsTabGraphs* tab = makeTab(false);
        tab->getShowdown()->SetValue(true);
        if (c.months)
            tab->getXAxis()->SetSelection(2);
        const std::string player = c.heroPlays ? hero : playOnly;
        loadPlayer(wxString::FromUTF8(player), c.heroPlays ? "Hero" : "player", "PokerStars");
        ASSERT_TRUE(waitGraph());
        GraphCtrl* g = tab->getGraph()->m_graph;
        // The count is tested before the details so that a graph that did not load reports its own
        // message.
        ASSERT_GT(g->getSeriesCount(), 0) << g->getEmptyText();
        // A point per hand, or per month (two months here).
        const int points = c.months ? 2
                                    : std::stoi(m_db->scalar(
                                          "SELECT count(*) FROM holdem_hand_player_statistics WHERE id_player = " +
                                          player));
        // Amount won, with showdown, without: each once per currency.
        const int perSeries = c.lines.empty() ? 1 : int(c.lines.size());
        // Three kinds of line with one line per currency each: three currencies make nine series,
        // while a mixed month keeps one series per kind.
        ASSERT_EQ(g->getSeriesCount(), 3 * perSeries) << g->getEmptyText();
        // The title and the money axis name the lines' currencies; the
        // axis' amounts (the tool tips) carry the sign of the one it holds,
        // none over several.
        wxString names;
        // Joins the currencies in the order of the lines, as in "USD, EUR, PLY". The title and the
        // axis have to use the same order.
        for (const Line& l : c.lines)
            names += (names.empty() ? "" : ", ") + wxString(l.currency);
        if (c.lines.empty())
            names = "several currencies";
        EXPECT_TRUE(g->getTitle().Contains("Amount Won in " + names + " over " + (c.months ? "Months" : "Hands") + " Played")) << g->getTitle();
        ASSERT_EQ(g->getYAxisCount(), 1);
        EXPECT_EQ(g->getYAxisInfo(0).title, names);
        // A sign is expected only if the whole axis is in one currency. With several, an amount
        // must appear without a sign, since it would be wrong for some of the lines.
        const wxString sign = c.lines.size() == 1 ? CurrencyManager::m_inst.getSymbol(c.lines[0].currency) : "";
        EXPECT_TRUE(g->formatYAxis(12, 0).StartsWith(sign + "12")) << g->formatYAxis(12, 0);
        for (int s = 0; s < 3; ++s)
            for (int l = 0; l < perSeries; ++l) {
                // The series are grouped by kind and, within a kind, by currency. With three
                // currencies the euro line (l = 1) of the winnings without showdown (s = 2) is
                // series 2 * 3 + 1 = 7.
                const GraphCtrl::datapoint line = g->getSeries(s * perSeries + l);
                ASSERT_EQ(line.points.getSize(), points);
                // A series always has its full number of points, and a point that cannot be drawn
                // is marked as having no value. Counting the others tells a missing line from one
                // at zero.
                int drawnPoints = 0;
                for (int i = 0; i < points; ++i)
                    drawnPoints += chart::isNoValue(line.points.access(i).value) ? 0 : 1;
                if (c.lines.empty()) {
                    EXPECT_TRUE(line.desc.EndsWith(": mixed")) << line.desc;
                    // The series exists, so that the legend can name it, but none of its points
                    // may have a value.
                    EXPECT_EQ(drawnPoints, 0) << line.desc;
                    continue;
                }
                // "Amount Won (Graph)\n(EUR)": the series, then its line's
                // currency.
                EXPECT_FALSE(line.desc.Contains(": mixed")) << line.desc;
                EXPECT_TRUE(line.desc.EndsWith("\n(" + wxString(c.lines[size_t(l)].currency) + ")")) << line.desc;
                // Each currency's line has a value at all points, also at hands played in another
                // currency, so the lines share one x axis.
                EXPECT_EQ(drawnPoints, points) << line.desc;
            }
        for (int l = 0; l < int(c.lines.size()); ++l) {
            SCOPED_TRACE(c.lines[size_t(l)].currency);
            // Gives the last value of one kind of line in the current currency.
            auto end = [&](int s) { return g->getSeries(s * perSeries + l).points.access(points - 1).value; };
            EXPECT_NEAR(end(0), c.lines[size_t(l)].end, 0.005);
            // No session rate is set in this test, so both kinds convert alike and the two
            // showdown lines add up to the money line.
            EXPECT_NEAR(end(0), end(1) + end(2), 0.005);
        }
        // The name is a C string. Making a std::string of it compares the text and not the
        // addresses.
        if (std::string(c.name) == "no rates") {
            EXPECT_EQ(guitest::cutTexts<ReportCtrl>(m_frame), std::vector<wxString>{}) << "graphs-cash-per-currency";
            EXPECT_TRUE(guitest::screenshot(m_frame, "graphs-cash-per-currency"));
        }
        closeTab();
    }
    // The rates are not tied to a tab or a frame, so they are cleared by hand once the cases are
    // done.
    vltest::clearSpotRates();
}

// A tournament graph in prizes over a dollar and a pound prize: at a stored
// pound rate it is one line in dollars; without one each currency has a
// line of its own, over the hands (the prizes) as over the tournaments and
// the days (the net won), as the reports show such a total "mixed". A
// tournament of no known currency has a line of its own at any rate.
TEST_F(GraphsOnHands, ThePrizeLineNeverAddsCurrenciesWithoutARate)
{
    VLTEST_REQUIRE_FIXTURES();
    vltest::loadCurrenciesInDollars();
    // The literal is split after each \xa3 because a hex escape takes in all hex digits that
    // follow. Written in one piece, the 5 and the 0 of the amounts would become part of the
    // escape.
    importFiles("tour/Stars/Flop/",
                {"NLHE-GBP-MTT-201107-\xc2\xa3" "5 + \xc2\xa3" "0.50.txt", "NLHE-USD-STT-20-201006.DONturbo.txt"});
    if (HasFatalFailure())
        return;
    // The dollar tournament pays Hero $40; the pound one pays him £40.
    m_db->exec("UPDATE tourney_holdem_results r SET amt_won = 40 FROM tourney_holdem_summary t, player p WHERE "
               "t.id_tourney = r.id_tourney AND p.id_player = r.id_player AND p.player_name = 'Hero' AND "
               "t.tourney_currency = 'GBP'");
    // Ends with an open comparison, so each use adds a quoted currency code.
    const std::string from = " FROM tourney_holdem_results r JOIN tourney_holdem_summary t USING (id_tourney) JOIN "
                             "player p USING (id_player) WHERE p.player_name = 'Hero' AND t.tourney_currency = ";
    // Confirms that the update above took effect and that Hero has exactly one result in each
    // currency. A second one would appear in the list.
    ASSERT_EQ(m_db->scalar("SELECT string_agg(r.amt_won::text, ',')" + from + "'GBP'") + "|" +
                  m_db->scalar("SELECT string_agg(r.amt_won::text, ',')" + from + "'USD'"),
              "40.00|40.00");
    // The prize less all that was paid in. Rebuy and add-on may be NULL, and without coalesce such
    // a row would drop out of the sum.
    auto net = [&](const char* currency) {
        return std::stod(m_db->scalar("SELECT sum(r.amt_won - t.amt_buyin - t.amt_rake - coalesce(r.amt_rebuy, 0) - "
                                      "coalesce(r.amt_addon, 0))" + from + "'" + currency + "'"));
    };
    const double pounds = net("GBP"), dollars = net("USD");
    const std::string hero = m_db->scalar("SELECT id_player FROM player WHERE player_name = 'Hero'");
    // Counts the hands of both tournaments, because the lines over the hands span them together.
    const int hands = std::stoi(
        m_db->scalar("SELECT count(*) FROM tourney_holdem_hand_player_statistics WHERE id_player = " + hero));

    struct Line
    {
        const char* currency;
        double end;
    };
    // Prizes over the hands ignore the buy-ins, so the two prizes of 40 end at 40 + 40 * 1.6 = 104
    // dollars at the rate. The net won takes the buy-ins off before converting. Without a known
    // currency the rate has nothing to apply to, so the line stays apart.
    struct Case
    {
        const char* name;
        int xAxis; // hands 0, dates 1, tournaments 3
        bool poundRate;
        const char* axisWord;
        int points;
        std::vector<Line> lines;
        // The pound tournament stored as one of no known currency.
        bool poundsUnknown = false;
    } const cases[] = {
        {"prizes over the hands", 0, false, "Hands", hands, {{"USD", 40}, {"GBP", 40}}},
        {"prizes over the hands at the rate", 0, true, "Hands", hands, {{"USD", 40 + 40 * 1.6}}},
        {"net won over the tournaments", 3, false, "Tournaments", 2, {{"USD", dollars}, {"GBP", pounds}}},
        {"net won over the tournaments at the rate", 3, true, "Tournaments", 2, {{"USD", dollars + pounds * 1.6}}},
        {"net won over the days", 1, false, "Dates", 2, {{"USD", dollars}, {"GBP", pounds}}},
        {"prizes of no known currency at the rate", 0, true, "Hands", hands, {{"USD", 40}, {"unknown currency", 40}},
         true},
        {"net won of no known currency at the rate", 3, true, "Tournaments", 2,
         {{"USD", dollars}, {"unknown currency", pounds}}, true},
    };
    // Looked up before the loop: once a case has set the currency to NULL, the tournament can no
    // longer be found by it.
    const std::string pound = m_db->scalar("SELECT id_tourney FROM tourney_holdem_summary WHERE tourney_currency = 'GBP'");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Writes the currency in each case, not only in those without one, so that a case does not
        // depend on what the one before it left.
        m_db->exec(std::string("UPDATE tourney_holdem_summary SET tourney_currency = ") +
                   (c.poundsUnknown ? "NULL" : "'GBP'") + " WHERE id_tourney = " + pound);
        vltest::storeSpotRates(c.poundRate ? vltest::spotRate("GBP", "USD", "1.6") : "");
        WindowStatsTabGraphs* tab = makeTab(true);
        tab->getXAxis()->SetSelection(c.xAxis);
        loadPlayer(wxString::FromUTF8(hero), "Hero", "PokerStars");
        ASSERT_TRUE(waitGraph());
        GraphCtrl* g = tab->getGraph()->m_graph;
        // No showdown lines are asked for, so there is a single kind of line and the series index
        // is the index of the currency.
        ASSERT_EQ(g->getSeriesCount(), int(c.lines.size())) << g->getEmptyText();
        wxString names;
        for (const Line& l : c.lines)
            names += (names.empty() ? "" : ", ") + wxString(l.currency);
        EXPECT_TRUE(g->getTitle().Contains("Prizes Won in " + names + " over " + c.axisWord + " Played"))
            << g->getTitle();
        EXPECT_EQ(g->getYAxisInfo(0).title, names);
        for (int l = 0; l < int(c.lines.size()); ++l) {
            const GraphCtrl::datapoint line = g->getSeries(l);
            EXPECT_TRUE(line.desc.EndsWith("\n(" + wxString(c.lines[size_t(l)].currency) + ")")) << line.desc;
            // A line also has points for the hands or tournaments of the other currency; its total
            // just does not move there.
            ASSERT_EQ(line.points.getSize(), c.points) << line.desc;
            EXPECT_NEAR(line.points.access(c.points - 1).value, c.lines[size_t(l)].end, 0.005) << line.desc;
        }
        if (std::string(c.name) == "prizes over the hands") {
            EXPECT_EQ(guitest::cutTexts<ReportCtrl>(m_frame), std::vector<wxString>{}) << "graphs-tournament-prizes-per-currency";
            EXPECT_TRUE(guitest::screenshot(m_frame, "graphs-tournament-prizes-per-currency"));
        }
        closeTab();
    }
    vltest::clearSpotRates();
}

} // namespace

// A player's euro and dollar sessions, no euro rate stored: the currency
// dialog's fixed rate of 1.25 for his euro session converts its hands in the
// showdown lines, which are then one line each in dollars; the money line,
// converted at the spot rates, keeps a line per currency, as the dialog says.
TEST_F(GraphsOnHands, AFixedSessionRateConvertsTheShowdownLines)
{
    VLTEST_REQUIRE_FIXTURES();
    vltest::loadCurrenciesInDollars();
    importFiles("cash/Stars/Flop/", {"NLHE-6max-EUR-0.05-0.10-200911.txt", "NLHE-6max-USD-0.05-0.10-200911.txt"});
    if (HasFatalFailure())
        return;
    const std::string hero = m_db->scalar("SELECT id_player FROM player WHERE player_name = 'Hero'");
    // Ends with an open comparison like a half-finished sentence: the currency, in quotes, is
    // added by each query.
    const std::string ofHero = " FROM holdem_hand_player_statistics s JOIN holdem_limit l USING (id_limit) WHERE "
                               "s.id_player = " + hero + " AND l.limit_currency = ";
    auto won = [&](const std::string& currency) {
        return std::stod(m_db->scalar("SELECT COALESCE(sum(s.amt_won), 0)" + ofHero + "'" + currency + "'"));
    };
    const double usd = won("USD"), eur = won("EUR");
    ASSERT_NE(usd, 0);
    ASSERT_NE(eur, 0);
    // A list such as "12,15", used below to recognise the rows of the euro sessions in the dialog.
    const std::string euroSessions =
        m_db->scalar("SELECT string_agg(DISTINCT s.id_session::text, ',')" + ofHero + "'EUR'");

    // Configure Currency > Fixed Rates > EUR to USD 1.25 > Set Rate, on his
    // euro sessions.
    vltest::RecordingBoxes boxes;
    {
        // The dialog lives on the stack inside this block, so it is closed and gone before the
        // graph is built.
        WindowDialogCurrency dialog(nullptr, m_name);
        dialog.Show();
        WindowDialogCurrencyPanel* page = dialog.getHoldemPanel();
        wxString note = page->getRateNote()->GetLabelText();
        // The label breaks the note into lines, so the breaks become spaces before the text is
        // compared.
        note.Replace("\n", " ");
        EXPECT_EQ(note, wxString(WindowDialogCurrencyPanel::kWhereRatesCount));
        // Lets the loads that the dialog itself starts run out before another one is started on
        // the same session list.
        pumpUntil([&] { return !page->getPlayers()->getList()->isLoading() && !page->getSessions()->isLoading(); },
                  20000);
        Array<wxString> values;
        values.append(wxString::FromUTF8(hero));
        wxString err;
        ASSERT_TRUE(page->getSessions()->load(m_name, values, err, true)) << err;
        pumpUntil([&] { return !page->getSessions()->isLoading(); }, 20000);
        ReportCtrl* grid = page->getSessions()->getReport();
        // Clears whatever row the load made active, so that the rate cannot reach a session that
        // was not chosen here.
        grid->setActiveRow(-1, false, false, true);
        int chosen = 0;
        // Commas around both texts make the match exact: session 1 is not found in ",12,15,",
        // though a plain search for "1" would find it. The first match replaces the selection and
        // the later ones are added to it, which is what chosen++ > 0 decides.
        for (int r = 0; r < grid->getRowCount(); ++r)
            if (("," + euroSessions + ",").find("," + grid->getDataIndex(r, 0).utf8_string() + ",") !=
                std::string::npos)
                grid->setActiveRow(r, false, chosen++ > 0, true);
        // All euro sessions have to be selected. One left out would keep its hands unconverted and
        // spoil the sums below.
        ASSERT_EQ(chosen, std::stoi(m_db->scalar("SELECT count(DISTINCT s.id_session)" + ofHero + "'EUR'")));
        wxRadioButton* fixed = page->getFixedButton();
        // SetValue sends no event, so the dialog is told of the choice by the event that follows.
        fixed->SetValue(true);
        wxCommandEvent radio(wxEVT_RADIOBUTTON, fixed->GetId());
        radio.SetEventObject(fixed);
        fixed->GetEventHandler()->ProcessEvent(radio);
        // The rate boxes run parallel to the currencies, so the euro box has the index of the euro
        // entry.
        for (int i = 0; i < page->getCurrencies().getSize(); ++i)
            if (page->getCurrencies().access(i) == "EUR")
                page->getRateBoxes().access(i)->SetValue("1.25");
        wxCommandEvent set(wxEVT_BUTTON, WindowDialogCurrencyPanel::ID_SET_RATE);
        page->GetEventHandler()->ProcessEvent(set);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].caption, "Rate Update Complete");
        EXPECT_TRUE(boxes.boxes[0].message.Contains(WindowDialogCurrencyPanel::kWhereRatesCount))
            << boxes.boxes[0].message;
    }
    // One distinct value means that the rate reached all of his euro hands. The next check shows
    // that his dollar hands kept 0, so the selection did not spill over.
    EXPECT_EQ(m_db->scalar("SELECT string_agg(DISTINCT s.val_curr_conv::text, ',')" + ofHero + "'EUR'"),
              "1.25000000");
    EXPECT_EQ(m_db->scalar("SELECT string_agg(DISTINCT s.val_curr_conv::text, ',')" + ofHero + "'USD'"),
              "0.00000000");

    WindowStatsTabGraphs* tab = makeTab(false);
    tab->getShowdown()->SetValue(true);
    loadPlayer(wxString::FromUTF8(hero), "Hero", "PokerStars");
    ASSERT_TRUE(waitGraph());
    GraphCtrl* g = tab->getGraph()->m_graph;
    std::vector<std::string> legends;
    for (int s = 0; s < g->getSeriesCount(); ++s)
        legends.push_back(g->getSeries(s).desc.utf8_string());
    // The money line is split by currency because no spot rate joins euros and dollars, while the
    // showdown lines use the session rate and need no split. That makes 2 + 1 + 1 lines.
    EXPECT_EQ(legends, (std::vector<std::string>{"Amount Won (Graph)\n(USD)", "Amount Won (Graph)\n(EUR)",
                                                 "Money Won $ With Showdown\n(USD)",
                                                 "Money Won $ Without Showdown\n(USD)"}));
    ASSERT_EQ(g->getSeriesCount(), 4);
    const int points = g->getSeries(0).points.getSize();
    ASSERT_GT(points, 0);
    auto end = [&](int s) { return g->getSeries(s).points.access(points - 1).value; };
    EXPECT_NEAR(end(0), usd, 0.005);
    EXPECT_NEAR(end(1), eur, 0.005);
    // With 2 dollars and 4 euros the two ends add up to 2 + 1.25 * 4 = 7, while the money lines
    // above end at 2 and 4, untouched by the session rate.
    EXPECT_NEAR(end(2) + end(3), usd + 1.25 * eur, 0.005);
    EXPECT_TRUE(guitest::screenshot(m_frame, "graphs-showdown-at-a-session-rate"));
    // The legend shows each of the four lines, within the graph.
    EXPECT_EQ(g->legendEntries(), 4);
    // Each legend text takes two lines because of its currency, so four entries could outgrow the
    // graph. The whole rectangle has to stay inside it.
    EXPECT_TRUE(wxRect(g->GetClientSize()).Contains(g->legendRect())) << g->legendRect().GetBottom();
    closeTab();
    vltest::clearSpotRates();
}
