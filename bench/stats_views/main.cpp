// The Hold'em cash statistics tab on a large database: the player list, the
// report tabs for one player and a per-player summary of every player, with
// query-to-signal seconds, rows per second and the longest gap between ticks
// of a 10 ms GUI timer.
//
// The database is built once and kept by name: the PokerStars and Full Tilt
// cash fixtures are imported, then their hands are copied by SQL with new
// hand ids and numbers until the target is reached; each copy renames the
// players (about 20,000 names in all), except one player who keeps his name
// in enough copies for about 100,000 hands. The statistic definitions are
// loaded and the Hold'em cash statistics cache is rebuilt when it does not
// cover the newest hand (its seconds printed), as the program's user would
// have it: reports that the cache can serve read it.
//
// One player's reports: the General tab's grids with that tab in front, then
// each report tab brought to the front in turn and timed until its own grids
// are filled (a grid starts its query when it is first painted).
//
// The graphs by hands and by sessions, each loaded twice, then the graph by
// hands reloaded while its statement still runs on the server.
//
//   bench_stats_views [database] [hands]   (default "vl_bench_stats_views", 1000000)
//
// Needs an X display (run it under Xvfb), a PostgreSQL server reachable
// through the libpq environment and the fixtures (VL_FIXTURES or
// /work/shared/fixtures).
//
// VL_GAP_STACKS=<ms> prints, after each figure, the GUI thread's stacks
// while a timer tick was more than <ms> late (see GapStacks.h).

#include "../BenchDatabase.h"
#include "../BenchHome.h"
#include "../BenchServer.h"
#include "CoreServices.h"
#include "Database/Connection.h"
#include "Database/ConnectionManager.h"
#include "Foundation/BuildPaths.h"
#include "Foundation/BulkMemory.h"
#include "Foundation/GuiTaskQueue.h"
#include "Foundation/Log.h"
#include "Foundation/Options.h"
#include "Foundation/ThreadPool.h"
#include "Gui/Controls/QueryReportCtrl.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Stats/HOTabGeneral.h"
#include "Gui/Stats/HOWindowStats.h"
#include "Gui/Controls/GraphCtrl.h"
#include "Gui/Shell/ToolkitSettings.h"
#include "Gui/Stats/QueryGraphCtrlNew.h"
#include "Gui/Stats/WindowStatsTabGeneric.h"
#include "Gui/Stats/WindowStatsTabGraphs.h"
#include "Statistics/StatManager.h"
#include "Import/ImportManual.h"
#include "Sites/SiteRegistration.h"

#include "GapStacks.h"

#include <wx/app.h>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/sizer.h>
#include <wx/timer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include <sys/resource.h>

namespace {

using Clock = std::chrono::steady_clock;

class BenchApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};

wxString env(const char* name, const char* fallback)
{
    const char* value = getenv(name);
    return wxString::FromUTF8(value && *value ? value : fallback);
}

// This process's CPU seconds (user and system, every thread).
double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

class GapWatch : public wxTimer
{
public:
    void begin()
    {
        m_last = Clock::now();
        longest = 0;
        cpuStart = processCpuSeconds();
        Start(10);
        gapstacks::start();
    }
    void Notify() override
    {
        const Clock::time_point now = Clock::now();
        longest = std::max(longest, std::chrono::duration<double, std::milli>(now - m_last).count());
        m_last = now;
        gapstacks::tick();
    }
    double longest = 0;
    // The process CPU seconds at begin.
    double cpuStart = 0;

private:
    Clock::time_point m_last;
};

SmartPointer<Connection> connection()
{
    wxString err;
    return ConnectionManager::inst()->getConnectionWait("Bench", err, "bench", false);
}

wxString scalar(const wxString& sql)
{
    wxString err;
    SmartPointer<Connection> c = connection();
    SmartPointer<ResultSet> rs = c->execute(sql, err);
    if (!err.empty())
        std::printf("sql error: %s\n  %s\n", err.utf8_string().c_str(), sql.utf8_string().c_str());
    if (rs.isNull() || !rs->next())
        return wxEmptyString;
    return rs->getString(0);
}

bool run(const wxString& sql)
{
    wxString err;
    SmartPointer<Connection> c = connection();
    c->execute(sql, err);
    if (!err.empty())
        std::printf("sql error: %s\n  %s\n", err.utf8_string().c_str(), sql.utf8_string().c_str());
    return err.empty();
}

bool importFixtures()
{
    const wxString fixtures = env("VL_FIXTURES", "/work/shared/fixtures") + "/handhistories/";
    Array<wxString> files;
    for (const char* folder : {"cash/Stars", "cash/FTP"}) {
        wxArrayString found;
        if (wxDirExists(fixtures + folder))
            wxDir::GetAllFiles(fixtures + folder, &found, "*.txt");
        found.Sort();
        for (const wxString& f : found)
            files.append(f);
    }
    if (files.getSize() == 0) {
        std::printf("bench_stats_views: no fixtures below %s\n", fixtures.utf8_string().c_str());
        return false;
    }
    if (ImportManual::inst()->startImportingFiles(files, false) != wxOK)
        return false;
    for (;;) {
        Array<wxString> texts;
        Array<ImportManual::status_type_e> kinds;
        ImportManual::inst()->getNextStatusMessages(texts, kinds);
        if (!ImportManual::inst()->isImporting() && !ImportManual::inst()->isRunning())
            return true;
        wxMilliSleep(20);
    }
}

// Copies the imported hands until there are about target hands.
bool buildCopies(long target)
{
    const long base = wxAtol(scalar("SELECT count(*) FROM holdem_hand_summary"));
    const long basePlayers = wxAtol(scalar("SELECT count(DISTINCT id_player) FROM holdem_hand_player_statistics"));
    if (base == 0 || basePlayers == 0)
        return false;
    const long maxHand = wxAtol(scalar("SELECT max(id_hand) FROM holdem_hand_summary"));
    // Hand numbers are bigint: each copy's numbers lie above every number of
    // the copy before.
    const long long numberStep = wxAtol(scalar("SELECT max(hand_no) + 1 FROM holdem_hand_summary"));
    const long maxPlayer = wxAtol(scalar("SELECT max(id_player) FROM player"));
    const long hero = wxAtol(scalar("SELECT id_player FROM holdem_hand_player_statistics GROUP BY 1 "
                                    "ORDER BY count(*) DESC LIMIT 1"));
    const long heroBase = wxAtol(scalar("SELECT count(*) FROM holdem_hand_player_statistics WHERE id_player = " +
                                        wxString::Format("%ld", hero)));
    const long copies = std::max(1L, (target + base - 1) / base);
    const long nameSets = std::max(1L, std::min(copies, 20000 / basePlayers));
    const long heroCopies = std::max(1L, 100000 / std::max(1L, heroBase));
    // Hand ids are integers: the copies' ids must stay below 2^31.
    const long handStep = ((maxHand / 1000) + 1) * 1000;
    if (copies * handStep > 2147483647L) {
        std::printf("bench_stats_views: %ld copies of hand ids up to %ld do not fit in an integer id\n", copies,
                    maxHand);
        return false;
    }
    const long playerStep = ((maxPlayer / 100000) + 1) * 100000;
    std::printf("building: %ld base hands x %ld copies, %ld name sets of %ld players, hero %ld in %ld copies\n",
                base, copies, nameSets, basePlayers, hero, std::min(copies, heroCopies));
    run("CREATE TEMP TABLE bp AS SELECT * FROM player WHERE id_player > 0");
    for (long m = 1; m < nameSets; ++m) {
        if (!run(wxString::Format("INSERT INTO player SELECT id_player + %ld, id_site, player_name || '~%ld', "
                                  "lower(player_name) || '~%ld', id_player_alias, val_icon, val_icon_omaha, flg_note "
                                  "FROM bp",
                                  m * playerStep, m, m)))
            return false;
    }
    run("CREATE TEMP TABLE bh AS SELECT * FROM holdem_hand_summary");
    run("CREATE TEMP TABLE bs AS SELECT * FROM holdem_hand_player_statistics");
    const Clock::time_point start = Clock::now();
    for (long k = 1; k < copies; ++k) {
        const long shift = k * handStep;
        const long playerShift = (k % nameSets) * playerStep;
        const wxString playerExpr = k < heroCopies
                                        ? wxString::Format("CASE WHEN id_player = %ld THEN id_player ELSE id_player + "
                                                           "%ld END",
                                                           hero, playerShift)
                                        : wxString::Format("id_player + %ld", playerShift);
        const long long numberShift = k * numberStep;
        if (!run(wxString::Format("UPDATE bh SET id_hand = id_hand + %ld, hand_no = hand_no + %lld; "
                                  "INSERT INTO holdem_hand_summary SELECT * FROM bh; "
                                  "UPDATE bh SET id_hand = id_hand - %ld, hand_no = hand_no - %lld",
                                  shift, numberShift, shift, numberShift)))
            return false;
        if (!run("CREATE TEMP TABLE bsk AS SELECT * FROM bs; UPDATE bsk SET id_hand = id_hand + " +
                 wxString::Format("%ld", shift) + ", id_player = " + playerExpr + ", id_player_real = " + playerExpr +
                 "; INSERT INTO holdem_hand_player_statistics SELECT * FROM bsk; DROP TABLE bsk"))
            return false;
        if (k % 50 == 0)
            std::printf("  copy %ld of %ld (%.0f s)\n", k, copies,
                        std::chrono::duration<double>(Clock::now() - start).count());
    }
    run("ANALYZE");
    run("CREATE TABLE bench_built(hands bigint); INSERT INTO bench_built SELECT count(*) FROM holdem_hand_summary");
    return true;
}

bool waitFor(const std::function<bool()>& done, int minutes = 10)
{
    const Clock::time_point start = Clock::now();
    while (!done()) {
        if (Clock::now() - start > std::chrono::minutes(minutes))
            return false;
        wxTheApp->Yield(true);
        wxMilliSleep(1);
    }
    return true;
}

// One figure: wall seconds from the call to the last row, rows per second,
// this process's CPU seconds over the same span (the server's are not in
// it) and the longest gap of the GUI timer.
void figure(const char* what, double ms, long rows, const GapWatch& watch, double aimSeconds)
{
    std::printf("%-40s %9.2f s %9ld rows %10.0f rows/s   cpu %6.2f s   longest gap %6.1f ms   aim: <= %.0f s, "
                "gap <= 50 ms\n",
                what, ms / 1000, rows, ms > 0 ? rows / (ms / 1000) : 0, processCpuSeconds() - watch.cpuStart,
                watch.longest, aimSeconds);
    gapstacks::report(what);
}

// Every player's hands and winnings: the shape of a summary over all players.
const char* kSummaryXml =
    "<query id=\"BenchSummaryPlayers\"><sql><raw><![CDATA[SELECT player.player_name, count(*), "
    "sum(holdem_hand_player_statistics.amt_won), sum(CASE WHEN holdem_hand_player_statistics.flg_vpip THEN 1 "
    "ELSE 0 END) * 100.0 / count(*) from player, holdem_hand_player_statistics where "
    "holdem_hand_player_statistics.id_player = player.id_player GROUP BY player.player_name]]></raw>"
    "<select type=\"string\" name=\"p\"/><select type=\"int\" name=\"h\" summary=\"sum\"/>"
    "<select type=\"float\" name=\"w\" summary=\"sum\"/><select type=\"float\" name=\"v\"/></sql>"
    "<display hassummary=\"true\"><column title=\"Player\" width=\"120\" value=\"p\" align=\"left\"/>"
    "<column title=\"Hands\" width=\"70\" value=\"h\"/><column title=\"Won\" width=\"80\" value=\"w\" "
    "format=\"/%.2f\"/><column title=\"VP$IP\" width=\"60\" value=\"v\" format=\"/%.1f\"/></display></query>";

} // namespace

int main(int argc, char** argv)
{
    registerCoreServices();
    BenchServer benchServer;
    if (!benchServer.start())
        return 1;
    bulk::keepFreedMemory();
    // Lines reach a log file as they are printed.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const char* display = getenv("DISPLAY");
    if (!display || !*display) {
        std::printf("bench_stats_views: no X display; run it under Xvfb, e.g.\n"
                    "  Xvfb :95 -screen 0 1600x1000x24 & DISPLAY=:95 bench_stats_views\n");
        return 0;
    }
    const wxString database = argc > 1 ? wxString::FromUTF8(argv[1]) : wxString("vl_bench_stats_views");
    const long target = argc > 2 ? std::max(1L, atol(argv[2])) : 1000000L;

    const BenchHome home("/tmp/bench_stats_views.XXXXXX");
    if (!home.made())
        return 1;
    wxApp::SetInstance(new BenchApp());
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(wxArgc, wxArgv) || !wxTheApp->CallOnInit()) {
        std::printf("bench_stats_views: the window toolkit could not start\n");
        return 1;
    }
    // As the program's start-up does.
    vlApplyToolkitSettings();
    wxTheApp->SetAppName("Vantrel");
    wxImage::AddHandler(new wxPNGHandler);
    Options::Initialize();
    Options::setDirectory(wxFileName(wxString(vlBuildTreeDataDir())).GetPath());
    const BenchDatabase bench(database);
    bench.enter();
    registerSiteInterfaces();
    GuiTaskQueue queue;
    GuiTaskQueue::setMain(&queue);

    wxString err;
    if (!BenchDatabase::activate() ||
        scalar("SELECT count(*) FROM pg_tables WHERE tablename = 'holdem_hand_summary'") != "1") {
        ConnectionManager::inst()->clearConnections(true);
        if (!bench.create(err) ||
            !BenchDatabase::activate()) {
            std::printf("bench_stats_views: cannot create %s: %s\n", database.utf8_string().c_str(),
                        err.utf8_string().c_str());
            return 1;
        }
    }
    if (scalar("SELECT count(*) FROM pg_tables WHERE tablename = 'bench_built'") != "1") {
        const Clock::time_point start = Clock::now();
        if (!importFixtures() || !buildCopies(target)) {
            std::printf("bench_stats_views: the database could not be built\n");
            return 1;
        }
        std::printf("built by import and SQL copy in %.0f s\n",
                    std::chrono::duration<double>(Clock::now() - start).count());
    }
    // The statistic definitions, as the program loads them at its start; the
    // cache rebuilt when it misses hands.
    StatManager::inst()->loadStats();
    if (!StatManager::inst()->cacheComplete(connection(), "Holdem", false)) {
        const Clock::time_point start = Clock::now();
        const double cpu = processCpuSeconds();
        if (!StatManager::inst()->cacheUpdate(connection(), err, true, true)) {
            std::printf("bench_stats_views: the statistics cache could not be rebuilt: %s\n",
                        err.utf8_string().c_str());
            return 1;
        }
        std::printf("statistics cache rebuilt in %.1f s (cpu %.2f s)\n",
                    std::chrono::duration<double>(Clock::now() - start).count(), processCpuSeconds() - cpu);
    }
    std::printf("database %s: %s hands, %s players with hands, the most hands %s\n", database.utf8_string().c_str(),
                scalar("SELECT count(*) FROM holdem_hand_summary").utf8_string().c_str(),
                scalar("SELECT count(DISTINCT id_player) FROM holdem_hand_player_statistics").utf8_string().c_str(),
                scalar("SELECT count(*) FROM holdem_hand_player_statistics GROUP BY id_player ORDER BY 1 DESC LIMIT 1")
                    .utf8_string()
                    .c_str());

    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench_stats_views", wxPoint(0, 0), wxSize(1200, 760));
    auto* window = new HOWindowStats(frame, "Holdem");
    window->init();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(window, 1, wxEXPAND);
    frame->SetSizer(sizer);
    frame->Show();
    wxTheApp->Yield(true);
    WindowStatsTab* cash = dynamic_cast<WindowStatsTab*>(window->getPages().access(0));
    GapWatch watch;

    // 1. The player list.
    watch.begin();
    Clock::time_point start = Clock::now();
    cash->databaseChange();
    waitFor([&] { return !cash->getPlayerList()->isLoading(); });
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    figure("player list", ms, cash->getPlayerList()->getReport()->getRowCount(), watch, 5);

    // 2. One player's reports. The General tab is in front when the player is
    // chosen; then each report tab is brought to the front in turn. A page's
    // grids are those of its reports that are not linked; a grid hidden
    // behind a choice of its page does not load until chosen, so it is left
    // out of the wait while it is not on screen.
    const wxString hero = scalar("SELECT p.player_name || '|' || p.id_site FROM player p JOIN "
                                 "holdem_hand_player_statistics s USING (id_player) GROUP BY p.id_player "
                                 "ORDER BY count(*) DESC LIMIT 1");
    wxFlatNotebook* book = dynamic_cast<wxFlatNotebook*>(cash->getTabForParent());
    struct Page
    {
        size_t index;
        std::string name;
        std::vector<QueryReportCtrl*> grids;
    };
    std::vector<Page> pages;
    for (size_t p = 0; p < book->GetPageCount(); ++p) {
        Page page{p, book->GetPageText(p).utf8_string(), {}};
        if (auto* general = dynamic_cast<HOTabGeneral*>(book->GetPage(p))) {
            page.grids = {general->getSummary(), general->getStatistics()};
        } else if (auto* generic = dynamic_cast<WindowStatsTabGeneric*>(book->GetPage(p))) {
            for (int r = 0; r < generic->getReports().getSize(); ++r)
                if (generic->getReports().access(r).grid && generic->getReports().access(r).info.linkedto.empty())
                    page.grids.push_back(generic->getReports().access(r).grid);
        }
        if (!page.grids.empty())
            pages.push_back(page);
    }
    auto filled = [](const std::vector<QueryReportCtrl*>& grids) {
        for (QueryReportCtrl* g : grids)
            if (g->isLoading() && g->IsShownOnScreen())
                return false;
        return true;
    };
    auto rowsOf = [](const std::vector<QueryReportCtrl*>& grids) {
        long rows = 0;
        for (QueryReportCtrl* g : grids)
            rows += g->getReport()->getRowCount();
        return rows;
    };
    // The reports of the player the list chose first end before the timing.
    book->SetSelection(0);
    waitFor([&] { return !pages.empty() && filled(pages.front().grids); });
    for (Page& page : pages) {
        watch.begin();
        start = Clock::now();
        if (page.index == pages.front().index)
            cash->gotoPlayer(hero.BeforeFirst('|'), wxAtoi(hero.AfterFirst('|')));
        else
            book->SetSelection(page.index);
        waitFor([&] { return filled(page.grids); });
        ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        const long shown = std::count_if(page.grids.begin(), page.grids.end(),
                                         [](QueryReportCtrl* g) { return g->IsShownOnScreen(); });
        figure(("one player, " + page.name + " tab (" + std::to_string(shown) + " grids shown)").c_str(), ms,
               rowsOf(page.grids), watch, 1);
        for (QueryReportCtrl* g : page.grids)
            if (!g->getReport()->getEmptyText().empty() && g->IsShownOnScreen())
                std::printf("  %s: %s\n", g->getName().utf8_string().c_str(),
                            g->getReport()->getEmptyText().utf8_string().c_str());
    }
    book->SetSelection(book->GetPageCount() - 1);
    wxTheApp->Yield(true);

    // 3. The graphs of that player by hands and by sessions: the query (until
    // the populate starts), then the fill, points per second, longest gap.
    WindowStatsTabGraphs* graphs = nullptr;
    for (int i = 0; i < cash->getTabs().getSize() && !graphs; ++i)
        graphs = dynamic_cast<WindowStatsTabGraphs*>(cash->getTabs().access(i));
    if (graphs) {
        const wxString heroId = scalar("SELECT id_player FROM holdem_hand_player_statistics GROUP BY id_player "
                                       "ORDER BY count(*) DESC LIMIT 1");
        // Counted from the values alone: a copy of every point with its
        // label would stall the GUI thread inside the watch.
        auto pointsOf = [](QueryGraphCtrlNew* graph) {
            long points = 0;
            for (int s = 0; s < graph->m_graph->getSeriesCount(); ++s)
                points += long(graph->m_graph->getChartValues(s).size()) - 1;
            return points;
        };
        // Each graph is loaded twice: the first load makes the tab's hidden
        // definitions, the second is the reload a new player, filter or
        // option gives, which finds them made.
        for (const int x : {0, 3}) {
            for (const char* pass : {"first", "reload"}) {
                graphs->getXAxis()->SetSelection(x);
                graphs->playerInfo(wxAtoi(heroId), hero.BeforeFirst('|'), "PokerStars");
                Array<wxString> players;
                players.append(heroId);
                Filter filter("Holdem Cash");
                QueryGraphCtrlNew* graph = graphs->getGraph();
                watch.begin();
                start = Clock::now();
                graphs->load(players, filter);
                graph->load(players, filter, err, false, true);
                // The part on the GUI thread: the tab's hidden definitions and
                // the report they make, before the query goes to the pool.
                const double callMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                waitFor([&] { return graph->getEmptyText().Contains("Populating") || graph->isLoaded(); });
                const double queryMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                waitFor([&] { return graph->isLoaded(); });
                ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                const long points = pointsOf(graph);
                const std::string what = std::string("graph by ") + (x == 0 ? "hands" : "sessions") + ", " + pass;
                std::printf("%s: load calls %.1f ms, query %.2f s, populate %.2f s\n", what.c_str(), callMs,
                            queryMs / 1000, (ms - queryMs) / 1000);
                figure((what + " (points)").c_str(), ms, points, watch, 2);
                if (points == 0)
                    std::printf("  no points: %s\n", graph->getEmptyText().utf8_string().c_str());
            }
        }

        // A reload while the graph's statement still runs on the server (as
        // when another player is picked at once): the load stops the running
        // one, which is cancelled on the server, before it starts its own.
        graphs->getXAxis()->SetSelection(0);
        Array<wxString> players;
        players.append(heroId);
        Filter filter("Holdem Cash");
        QueryGraphCtrlNew* graph = graphs->getGraph();
        graphs->load(players, filter);
        graph->load(players, filter, err, false, true);
        const wxString running = "SELECT count(*) FROM pg_stat_activity WHERE state = 'active' AND pid <> "
                                 "pg_backend_pid() AND datname = current_database()";
        const bool caught = waitFor([&] { return scalar(running) != "0" || graph->isLoaded(); }) && !graph->isLoaded();
        watch.begin();
        start = Clock::now();
        graphs->load(players, filter);
        graph->load(players, filter, err, false, true);
        const double callMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        waitFor([&] { return graph->isLoaded(); });
        ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        const long points = pointsOf(graph);
        std::printf("graph by hands, reload while querying: load calls %.1f ms%s\n", callMs,
                    caught ? "" : " (the first statement was over before the reload)");
        figure("graph by hands, reload while querying", ms, points, watch, 2);
    }

    // 4. A summary row for every player.
    const wxString queryPath = wxString(home.path()) + "/BenchSummaryPlayers.xml";
    {
        wxFFile file(queryPath, "w");
        file.Write(wxString(kSummaryXml));
    }
    auto* summaryFrame = new wxFrame(nullptr, wxID_ANY, "summary", wxPoint(20, 20), wxSize(700, 500));
    auto* summary = new QueryReportCtrl(summaryFrame, wxID_ANY, "Summary", wxEmptyString);
    summaryFrame->Show();
    summary->setQuery(queryPath, err);
    watch.begin();
    start = Clock::now();
    Array<wxString> none;
    summary->load("Bench", none, err, false, true);
    waitFor([&] { return !summary->isLoading(); });
    ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    figure("summary of every player", ms, summary->getReport()->getRowCount(), watch, 5);
    watch.Stop();
    gapstacks::stop();

    summaryFrame->Destroy();
    frame->Destroy();
    wxTheApp->Yield(true);
    ThreadPool::inst()->shutdown();
    ConnectionManager::inst()->clearConnections(true);
    GuiTaskQueue::setMain(nullptr);
    wxEntryCleanup();
    return 0;
}
