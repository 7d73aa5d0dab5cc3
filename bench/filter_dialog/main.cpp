// The filter selection dialog on a large database: the time from
// HOWindowDialogFilters::display to the shown, painted dialog for the four
// views (Hold'em and Omaha, cash and tournament), and of "Add Selected to
// Filters" plus Apply on the Hold'em cash tab (PokerStars, the limit with the
// most hands, six players; Apply stores the filter and starts the tab's
// reload, which runs on its own).
//
// It uses the database that bench_stats_views builds and keeps by name; run
// that program first when the database is missing.
//
//   bench_filter_dialog [database] [rounds]   (default "vl_bench_stats_views", 5)
//
// Needs an X display (run it under Xvfb) and a PostgreSQL server reachable
// through the libpq environment. Aim: each step under 250 ms. Beside each
// display figure stand the GUI thread's own processor time, which a busy
// machine stretches less than the wall-clock time, and how many paint events
// the dialog's windows took (a window drawn twice shows as twice the count).
#include "../BenchClock.h"
#include "../BenchDatabase.h"
#include "../BenchHome.h"
#include "../BenchServer.h"
#include "CoreServices.h"
#include "Database/ConnectionManager.h"
#include "Database/LookupManager.h"
#include "Foundation/BuildPaths.h"
#include "Foundation/GuiTaskQueue.h"
#include "Foundation/Options.h"
#include "Foundation/ThreadPool.h"
#include "Gui/Controls/QueryReportCtrl.h"
#include "Gui/Filters/HOWindowDialogFilters.h"
#include "Gui/Shell/ToolkitSettings.h"
#include "Gui/Stats/HOWindowStats.h"
#include "Query/FilterManager.h"
#include "Sites/SiteRegistration.h"
#include "Statistics/StatManager.h"

#include <wx/app.h>
#include <wx/checklst.h>
#include <wx/eventfilter.h>
#include <wx/combobox.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/sizer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kAimMs = 250;

class BenchApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Runs the events already queued (the dialog's first paint among them).
void settle()
{
    for (int i = 0; i < 3; ++i)
        wxTheApp->Yield(true);
}

double median(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// Counts the paint events of the filter dialogs' windows.
class PaintCounter : public wxEventFilter
{
public:
    PaintCounter() { wxEvtHandler::AddFilter(this); }
    ~PaintCounter() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_PAINT)
            if (auto* window = wxDynamicCast(event.GetEventObject(), wxWindow))
                if (dynamic_cast<HOWindowDialogFilters*>(wxGetTopLevelParent(window)))
                    ++m_paints;
        return Event_Skip;
    }
    int take() { return std::exchange(m_paints, 0); }

private:
    int m_paints = 0;
};

void figure(const char* what, std::vector<double> ms, const std::vector<double>& cpu = {},
            const std::vector<double>& paints = {})
{
    std::sort(ms.begin(), ms.end());
    std::printf("%-46s median %7.1f ms   worst %7.1f ms   aim < %.0f ms %s", what, median(ms), ms.back(), kAimMs,
                ms.back() < kAimMs ? "(met)" : "(missed)");
    if (!cpu.empty())
        std::printf("   cpu median %7.1f ms", median(cpu));
    if (!paints.empty())
        std::printf("   paints median %4.0f", median(paints));
    std::printf("\n");
}

wxString scalar(const wxString& sql)
{
    wxString err;
    SmartPointer<Connection> c = ConnectionManager::inst()->getConnection("Bench", err, true);
    if (c.isNull())
        return wxString();
    SmartPointer<ResultSet> rows = c->execute(sql, err);
    return !rows.isNull() && rows->next() ? rows->getString(0) : wxString();
}

} // namespace

int main(int argc, char** argv)
{
    registerCoreServices();
    BenchServer benchServer;
    if (!benchServer.start())
        return 1;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const char* display = getenv("DISPLAY");
    if (!display || !*display) {
        std::printf("bench_filter_dialog: no X display; run it under Xvfb, e.g.\n"
                    "  Xvfb :95 -screen 0 1600x1000x24 & DISPLAY=:95 bench_filter_dialog\n");
        return 0;
    }
    const wxString database = argc > 1 ? wxString::FromUTF8(argv[1]) : wxString("vl_bench_stats_views");
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 5;

    const BenchHome home("/tmp/bench_filter_dialog.XXXXXX");
    if (!home.made())
        return 1;
    wxApp::SetInstance(new BenchApp());
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(wxArgc, wxArgv) || !wxTheApp->CallOnInit()) {
        std::printf("bench_filter_dialog: the window toolkit could not start\n");
        return 1;
    }
    wxTheApp->SetAppName("Vantrel");
    // As the program's start-up does.
    vlApplyToolkitSettings();
    wxImage::AddHandler(new wxPNGHandler);
    Options::Initialize();
    Options::setDirectory(wxFileName(wxString(vlBuildTreeDataDir())).GetPath());
    BenchDatabase(database).enter();
    registerSiteInterfaces();
    GuiTaskQueue queue;
    GuiTaskQueue::setMain(&queue);

    if (!BenchDatabase::activate() ||
        scalar("SELECT count(*) FROM pg_tables WHERE tablename = 'bench_built'") != "1") {
        std::printf("bench_filter_dialog: database %s is missing or not built; run bench_stats_views first\n",
                    database.utf8_string().c_str());
        return 1;
    }
    StatManager::inst()->loadStats();
    FilterManager::inst()->loadFilters();
    std::printf("database %s: %s hands, %s players, %s tournaments\n", database.utf8_string().c_str(),
                scalar("SELECT count(*) FROM holdem_hand_summary").utf8_string().c_str(),
                scalar("SELECT count(*) FROM player").utf8_string().c_str(),
                scalar("SELECT count(*) FROM tourney_holdem_summary").utf8_string().c_str());

    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench_filter_dialog", wxPoint(0, 0), wxSize(1200, 760));
    auto* window = new HOWindowStats(frame, "Holdem");
    window->init();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(window, 1, wxEXPAND);
    frame->SetSizer(sizer);
    frame->Show();
    settle();
    WindowStatsTab* cash = dynamic_cast<WindowStatsTab*>(window->getPages().access(0));

    struct View
    {
        const char* what;
        const char* game;
        const char* kind;
        const char* key;
    };
    const View views[] = {
        {"display, Holdem Cash", "Holdem", "Cash", "holdem-cash"},
        {"display, Holdem Tournament", "Holdem", "Tournament", "holdem-tourney"},
        {"display, Omaha Cash", "Omaha", "Cash", "omaha-cash"},
        {"display, Omaha Tournament", "Omaha", "Tournament", "omaha-tourney"},
    };
    PaintCounter paints;
    for (const View& view : views) {
        std::vector<double> times, cpu, painted;
        for (int r = 0; r < rounds; ++r) {
            Filter filter;
            paints.take();
            const double cpuStart = threadCpuMs();
            const Clock::time_point start = Clock::now();
            HOWindowDialogFilters* dialog = HOWindowDialogFilters::display(nullptr, filter, view.game, view.kind,
                                                                          view.key);
            settle();
            times.push_back(msSince(start));
            cpu.push_back(threadCpuMs() - cpuStart);
            painted.push_back(paints.take());
            if (dialog)
                dialog->Destroy();
            settle();
        }
        figure(view.what, times, cpu, painted);
    }

    // The Hold'em cash tab's own dialog: PokerStars, the limit with the most
    // hands, six players, then Apply.
    const int limit = wxAtoi(scalar("SELECT id_limit FROM holdem_hand_player_statistics GROUP BY id_limit ORDER BY "
                                    "count(*) DESC LIMIT 1"));
    const wxString limitText = LookupManager::inst()->getLimitDesc(limit);
    std::vector<double> adds, applies;
    for (int r = 0; r < rounds; ++r) {
        HOWindowDialogFilters* dialog =
            HOWindowDialogFilters::display(cash, cash->filter(), "Holdem", "Cash", "holdem-cash");
        settle();
        if (!dialog)
            break;
        wxCheckListBox* sites = dialog->getSitesList();
        sites->Check(unsigned(sites->FindString("PokerStars", true)), true);
        wxCheckListBox* limits = dialog->getLimitsList();
        const int row = limits->FindString(limitText, true);
        if (row != wxNOT_FOUND)
            limits->Check(unsigned(row), true);
        dialog->choose(dialog->getTableMin(), "6");
        dialog->choose(dialog->getTableMax(), "6");
        Clock::time_point start = Clock::now();
        wxCommandEvent add(wxEVT_BUTTON, HOWindowDialogFilters::ID_ADD_SELECTED);
        dialog->GetEventHandler()->ProcessEvent(add);
        settle();
        adds.push_back(msSince(start));
        start = Clock::now();
        wxCommandEvent apply(wxEVT_BUTTON, HOWindowDialogFilters::ID_APPLY);
        dialog->GetEventHandler()->ProcessEvent(apply);
        settle();
        applies.push_back(msSince(start));
        // The reload runs on; wait for it before the next round.
        for (int waited = 0; cash->getPlayerList()->isLoading() && waited < 120000; waited += 10) {
            wxTheApp->Yield(true);
            wxMilliSleep(10);
        }
        dialog->Destroy();
        cash->filter().clear();
        settle();
    }
    if (!adds.empty()) {
        figure("Add Selected to Filters, Holdem Cash", adds);
        figure("Apply (store, start the reload), Holdem Cash", applies);
    }

    frame->Destroy();
    settle();
    ThreadPool::inst()->shutdown();
    wxEntryCleanup();
    return 0;
}
