// The report control loading a large query from PostgreSQL: the fill's own
// phase log (t0 .. t6), rows per second from the load to sigLoaded, and the
// longest stall of the GUI thread meanwhile (a 10 ms timer: when it began, and
// how much of it the GUI thread spent working).
//
// Needs an X display (run it under Xvfb) and a PostgreSQL server reachable
// through the libpq environment (PGHOST, PGPORT, PGUSER); the query runs
// over generate_series, so any database does.
//
//   bench_report [rows] [database] [noqueue] [sorted]   (default 1000000 rows, "postgres")
//
// noqueue leaves the GUI queue unturned during the load (the relayouts the
// fill asks for wait until it is over); sorted has the query sort its rows by
// a text column, as the fill then does. After the load, what the user does
// next is timed: sorts by a click on a column title (the longest time the GUI
// thread is away until the rows are shown sorted), a repaint, a scroll to
// the last row.

#include "../BenchClock.h"
#include "../BenchDatabase.h"
#include "../BenchHome.h"
#include "../BenchServer.h"
#include "../GridClick.h"
#include "CoreServices.h"
#include "Foundation/GuiTaskQueue.h"
#include "Foundation/Log.h"
#include "Foundation/Options.h"
#include "Foundation/ThreadPool.h"
#include "Gui/Controls/QueryReportCtrl.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Shell/ToolkitSettings.h"

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/ffile.h>
#include <wx/filename.h>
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
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

class BenchApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};

// Eight columns of several kinds over generate_series; sorted by the player
// text when sorted is set.
std::string queryXml(bool sorted)
{
    return "<query id=\"BenchRows\"><sql><raw><![CDATA["
           "SELECT g, g % 1000, g * 0.37, (g % 97) / 3.0, 'player ' || g, chr(65 + g % 26), g::bigint * 100000, "
           "to_char(g % 365, 'FM000') from generate_series(1, {1}) g where true]]></raw>"
           "<select type=\"int\" name=\"n\"/><select type=\"int\" name=\"m\"/><select type=\"float\" name=\"a\"/>"
           "<select type=\"float\" name=\"b\"/><select type=\"string\" name=\"s\"/><select type=\"string\" name=\"c\"/>"
           "<select type=\"bigint\" name=\"big\"/><select type=\"string\" name=\"d\"/></sql>"
           "<display hassummary=\"true\"" +
           std::string(sorted ? " sortstats=\"4:asc\"" : "") +
           ">"
           "<column title=\"N\" width=\"60\" value=\"n\"/><column title=\"M\" width=\"50\" value=\"m\"/>"
           "<column title=\"A\" width=\"70\" value=\"a\" format=\"/%.2f\"/>"
           "<column title=\"B\" width=\"70\" value=\"b\" format=\"/%.1f\"/>"
           "<column title=\"Player\" width=\"120\" value=\"s\" align=\"left\"/>"
           "<column title=\"C\" width=\"30\" value=\"c\" align=\"center\"/>"
           "<column title=\"Big\" width=\"100\" value=\"big\"/><column title=\"D\" width=\"40\" value=\"d\"/>"
           "</display></query>";
}

// Watches the GUI thread: the longest gap between two of its 10 ms ticks,
// and every 500 ms a turn of the GUI queue as the main window gives it. For
// the longest gap it keeps when it began (from begin()) and the processor
// time the GUI thread had in it: near the gap, the thread was working; far
// below it, the thread waited or was kept off the processor.
class StallWatch : public wxTimer
{
public:
    StallWatch(GuiTaskQueue& queue, bool turnQueue) : m_queue(queue), m_turnQueue(turnQueue) {}
    void begin()
    {
        m_begin = m_last = m_lastTurn = Clock::now();
        m_lastCpu = threadCpuMs();
        longest = longestAt = longestCpu = 0;
        Start(10);
    }
    void Notify() override
    {
        const Clock::time_point now = Clock::now();
        const double cpu = threadCpuMs();
        const double gap = std::chrono::duration<double, std::milli>(now - m_last).count();
        if (gap > longest) {
            longest = gap;
            longestAt = std::chrono::duration<double, std::milli>(m_last - m_begin).count();
            longestCpu = cpu - m_lastCpu;
        }
        m_last = now;
        m_lastCpu = cpu;
        if (m_turnQueue && now - m_lastTurn > std::chrono::milliseconds(500)) {
            m_lastTurn = now;
            m_queue.runTick(nullptr);
        }
    }
    double longest = 0;
    double longestAt = 0;
    double longestCpu = 0;

private:
    GuiTaskQueue& m_queue;
    bool m_turnQueue;
    Clock::time_point m_begin;
    Clock::time_point m_last;
    Clock::time_point m_lastTurn;
    double m_lastCpu = 0;
};

class Loaded : public wxEvtHandler
{
public:
    void onLoaded(QueryReportCtrl*) { done = true; }
    bool done = false;
};

} // namespace

int main(int argc, char** argv)
{
    registerCoreServices();
    BenchServer benchServer;
    if (!benchServer.start())
        return 1;
    const char* display = getenv("DISPLAY");
    if (!display || !*display) {
        std::printf("bench_report: no X display (DISPLAY is not set); run it under Xvfb, e.g.\n"
                    "  Xvfb :95 -screen 0 1600x1000x24 & DISPLAY=:95 bench_report\n");
        return 0;
    }
    const int rows = argc > 1 ? std::max(1, atoi(argv[1])) : 1000000;
    const std::string database = argc > 2 ? argv[2] : "postgres";
    bool turnQueue = true, sorted = false;
    for (int i = 3; i < argc; ++i) {
        const std::string flag = argv[i];
        turnQueue = turnQueue && flag != "noqueue";
        sorted = sorted || flag == "sorted";
    }

    // A settings folder and a program folder of the bench's own.
    const BenchHome home("/tmp/bench_report.XXXXXX");
    if (!home.made()) {
        std::printf("bench_report: no temporary folder\n");
        return 1;
    }
    const wxString program = wxString(home.path()) + "/program";
    wxFileName::Mkdir(program + "/Data/Queries", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    {
        wxFFile file(program + "/Data/Queries/BenchRows.xml", "w");
        file.Write(wxString(queryXml(sorted)));
    }

    wxApp::SetInstance(new BenchApp());
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(wxArgc, wxArgv) || !wxTheApp->CallOnInit()) {
        std::printf("bench_report: the window toolkit could not start\n");
        return 1;
    }
    // As the program's start-up does.
    vlApplyToolkitSettings();
    wxTheApp->SetAppName("Vantrel");
    wxImage::AddHandler(new wxPNGHandler);
    Options::Initialize();
    Options::setDirectory(program);
    ApplicationOptions::setLoggingOverride(true);
    vlxLog::restart();
    BenchDatabase(wxString::FromUTF8(database)).enter();

    GuiTaskQueue queue;
    GuiTaskQueue::setMain(&queue);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench_report", wxPoint(20, 20), wxSize(900, 600));
    auto* control = new QueryReportCtrl(frame, wxID_ANY, "Bench", wxEmptyString);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(control, 1, wxEXPAND);
    frame->SetSizer(sizer);
    frame->Show();
    control->getReport()->allowRowHighlight(true);
    Loaded loaded;
    Slot slot = control->sigLoaded()->connect(&loaded, &Loaded::onLoaded);

    wxString err;
    if (!control->setQuery("BenchRows", err)) {
        std::printf("bench_report: %s\n", err.utf8_string().c_str());
        return 1;
    }
    StallWatch watch(queue, turnQueue);
    Array<wxString> params;
    params.append(wxString::Format("%d", rows));
    const Clock::time_point start = Clock::now();
    watch.begin();
    control->load("Bench", params, err, false, true);
    while (!loaded.done && Clock::now() - start < std::chrono::minutes(10)) {
        wxTheApp->Yield(true);
        wxMilliSleep(1);
    }
    const double total = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    watch.Stop();

    const int shown = control->getReport()->getRowCount();
    std::printf("bench_report: %d rows x 8 columns requested, %d in the grid%s\n", rows, shown,
                loaded.done ? "" : " (gave up after 10 minutes)");
    if (!control->getReport()->getEmptyText().empty())
        std::printf("grid text: %s\n", control->getReport()->getEmptyText().utf8_string().c_str());
    std::printf("%-44s %10.1f ms\n", "load to sigLoaded", total);
    std::printf("%-44s %10.0f rows/s\n", "rows per second (load to sigLoaded)", shown / (total / 1000.0));
    std::printf("%-44s %10.1f ms     aim: <= 50 ms (from %.0f ms into the load; the GUI thread ran %.1f ms of it)\n",
                "longest GUI-thread stall (10 ms timer)", watch.longest, watch.longestAt, watch.longestCpu);

    // The fill's own log lines.
    wxString log;
    {
        wxFFile file(vlxLog::folder() + "/Vantrel.log", "r");
        file.ReadAll(&log);
    }
    wxString line;
    for (const wxString& l : wxSplit(log, '\n'))
        if (l.Contains("Populate:"))
            line = l;
    std::printf("%s\n", line.utf8_string().c_str());

    // The grid's phases (t1, t3 .. t6) against the fill (t2).
    auto phase = [&](const char* name) {
        const int at = line.Find(wxString(name) + ": ");
        double ms = 0;
        if (at != wxNOT_FOUND)
            line.Mid(at + strlen(name) + 2).BeforeFirst(' ').ToCDouble(&ms);
        return ms;
    };
    const double fill = phase("t2");
    const double grid = phase("t1") + phase("t3") + phase("t4") + phase("t5") + phase("t6");
    if (fill > 0)
        std::printf("%-44s %10.1f %%     aim: < 10 %%\n", "grid phases (t1, t3-t6) / fill (t2)", grid * 100 / fill);

    // What the user does next. Clicks on column titles as the mouse gives
    // them: the longest time the GUI thread is away until the rows are shown
    // in their new order (the sort of a large grid runs on a thread of its
    // own), and when they are. Then, on the GUI thread and painted at once,
    // how long the window does not answer.
    ReportCtrl* report = control->getReport();
    // BENCH_REPORT_SHOT=<prefix> saves the window as the display shows it
    // while the first click's sort runs and after it (<prefix>-during.png,
    // <prefix>-after.png).
    const char* shot = getenv("BENCH_REPORT_SHOT");
    auto saveShot = [&](const char* which) {
        const wxSize size = frame->GetClientSize();
        wxBitmap picture(size);
        {
            wxClientDC screen(frame);
            wxMemoryDC dc(picture);
            dc.Blit(0, 0, size.x, size.y, &screen, 0, 0);
        }
        const wxString path = wxString::FromUTF8(shot) + "-" + which + ".png";
        std::printf("picture of the window: %s\n",
                    picture.SaveFile(path, wxBITMAP_TYPE_PNG) ? path.utf8_string().c_str() : "not written");
    };
    bool shotTaken = false;
    auto clicks = [&](const char* what, const std::vector<std::pair<int, bool>>& titles, int checkColumn) {
        wxTheApp->Yield(true);
        std::function<void()> during;
        if (shot && !shotTaken)
            during = [&] { saveShot("during"); };
        const gridclick::Result r = gridclick::clickTitles(frame, report, titles, during);
        if (shot && !shotTaken) {
            saveShot("after");
            shotTaken = true;
        }
        const wxString first = report->getDataIndex(0, checkColumn);
        std::printf("%-44s %10.1f ms     aim: <= 50 ms (shown after %.0f ms; first row %s)\n", what, r.longestGap,
                    r.shownAfter, first.utf8_string().c_str());
    };
    auto onGui = [&](const char* what, const std::function<void()>& step) {
        wxTheApp->Yield(true);
        const Clock::time_point at = Clock::now();
        step();
        frame->Update();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - at).count();
        std::printf("%-44s %10.1f ms     aim: <= 50 ms\n", what, ms);
    };
    clicks("click on a title: sort by N (numbers)", {{0, false}}, 0);
    clicks("click on it again (the other way)", {{0, false}}, 0);
    clicks("click on a title: sort by Player (texts)", {{4, false}}, 4);
    clicks("click on N, and on Player while N sorts", {{0, false}, {4, false}}, 4);
    onGui("the whole grid drawn anew", [&] { report->repaint(); });
    onGui("the last row scrolled into view", [&] { report->makeRowVisible(report->getRowCount() - 1); });

    slot.disconnect();
    frame->Destroy();
    wxTheApp->Yield(true);
    ThreadPool::inst()->shutdown();
    GuiTaskQueue::setMain(nullptr);
    wxEntryCleanup();
    return 0;
}
