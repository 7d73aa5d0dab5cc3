// The graph control with three series of a million points: the fill from a
// worker, memory per point, a chart rebuild at 1200 x 700, a cached repaint,
// a hot-spot lookup and a PNG export. Needs an X display (run it under Xvfb);
// without DISPLAY it says so and ends.
//
//   bench_chart [points per series] [database [rows]]
//
// With a database (reached through PGHOST, PGPORT and PGUSER) it also fills a
// QueryGraphCtrl from a query of that many rows (default 1000000) x 3 series.

#include "../BenchClock.h"
#include "../BenchHome.h"
#include "../BenchServer.h"
#include "CoreServices.h"
#include "Foundation/BulkMemory.h"
#include "Gui/Controls/GraphCtrl.h"
#include "Gui/Shell/ToolkitSettings.h"

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <sys/resource.h>
#include <vector>

// Measures one graph that is filled once and then read by each later step, so the order in main
// matters: the data is built first, a worker thread fills the graph, and only after the join does
// the GUI thread draw, look up and export. The joins are what let plain locals carry results
// between threads. One seeded random engine supplies the values and afterwards the lookup
// positions. A second graph takes the same points in row blocks, and the database run comes last,
// while the toolkit is still up.
int queryGraphBench(int rows, const std::string& database);

namespace {

// Exists so that the toolkit has an application object. The main loop is never entered; main pumps
// events itself with Yield.
class BenchApp : public wxApp
{
public:
    // Skips the base class version, which parses the command line; a false result would end main.
    bool OnInit() override { return true; }
};

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The first field of statm is the total size and is read only to reach the second, the resident
// pages. Counts 4096 bytes a page, and gives 0 if the file cannot be read.
long residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * 4096;
}

// Takes the middle time so that one slow run does not shift the result: index 2 of 5, index 10 of
// 21. An even count gives the upper of the two middle times. Needs at least one run, or the index
// falls outside an empty vector.
template <class F>
double median(int runs, F action)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        Clock::time_point start = Clock::now();
        action();
        times.push_back(msSince(start));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// System CPU time of the calling thread in milliseconds: on this kind of
// machine mostly the first touches of fresh memory pages.
double threadSystemMs()
{
    // Counts only the calling thread, so the readings before and after must both be taken inside
    // the worker.
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_stime.tv_sec * 1000.0 + usage.ru_stime.tv_usec / 1000.0;
}

// The aim is only printed; no value is compared with it.
void report(const char* what, double value, const char* unit, const char* aim)
{
    std::printf("%-40s %12.3f %-6s %s\n", what, value, unit, aim);
}

} // namespace

int main(int argc, char** argv)
{
    registerCoreServices();
    bulk::keepFreedMemory();
    const char* display = getenv("DISPLAY");
    if (!display || !*display) {
        std::printf("bench_chart: no X display (DISPLAY is not set); run it under Xvfb, e.g.\n"
                    "  Xvfb :94 -screen 0 1600x1000x24 & DISPLAY=:94 bench_chart\n");
        // Ends with 0, so a machine without a display does not count as a failure.
        return 0;
    }
    // atoi gives 0 for text that is no number, so "abc" runs with 1000 points, as "10" does.
    const int points = argc > 1 ? std::max(1000, atoi(argv[1])) : 1000000;
    const int seriesCount = 3;
    // The query graph part writes settings and a log: into a folder of its own.
    std::optional<BenchHome> home;
    BenchServer benchServer;
    if (argc > 2) {
        if (!benchServer.start())
            return 1;
        home.emplace("/tmp/bench_chart.XXXXXX");
        if (!home->made()) {
            std::printf("bench_chart: no temporary folder\n");
            return 1;
        }
    }
    // Must be set before wxEntryStart, which would otherwise look for an application object
    // elsewhere. wxEntryCleanup deletes it.
    wxApp::SetInstance(new BenchApp());
    int wxArgc = 1;
    // The toolkit sees only the program name, not the benchmark's own arguments.
    char* wxArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(wxArgc, wxArgv) || !wxTheApp->CallOnInit()) {
        std::printf("bench_chart: the window toolkit could not start\n");
        return 1;
    }
    // As the program's start-up does.
    vlApplyToolkitSettings();
    wxInitAllImageHandlers();

    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "bench_chart", wxPoint(0, 0), wxDefaultSize);
    GraphCtrl* graph = new GraphCtrl(frame, wxID_ANY);
    frame->SetClientSize(1200, 700);
    graph->SetSize(0, 0, 1200, 700);
    frame->Show();
    // Lets the show, size and first paint events run before anything is timed.
    for (int i = 0; i < 10; ++i)
        wxTheApp->Yield(true);

    // The owner's labels and values, made before the clock runs.
    std::vector<wxString> labels(static_cast<size_t>(points));
    for (int i = 0; i < points; ++i)
    {
        char buffer[16];
        auto end = std::to_chars(buffer, buffer + sizeof buffer, i + 1).ptr;
        // to_chars writes no terminating null, so the length comes from the end pointer.
        labels[size_t(i)] = wxString::FromAscii(buffer, size_t(end - buffer));
    }
    // Laid out series after series: with 1000000 points, series 2, point 5 is at index 2000005.
    std::vector<double> values(size_t(points) * seriesCount);
    // The fixed seed repeats the same data on each run of the same build.
    std::mt19937 random(7);
    std::normal_distribution<double> step(0.02, 1.0);
    for (int s = 0; s < seriesCount; ++s) {
        double total = 0;
        for (int i = 0; i < points; ++i)
            values[size_t(s) * points + i] = total += step(random) * (s + 1);
    }

    // Read after the labels and values exist, so their memory stays out of the growth per point.
    const long before = residentBytes();
    double fillMs = 0, fillCpu = 0, fillSystem = 0;
    std::thread worker([&] {
        Clock::time_point start = Clock::now();
        const double cpu = threadCpuMs();
        const double system = threadSystemMs();
        graph->clear();
        graph->setYAxis("$", "money", -1.0, -1.0, 0);
        graph->setYAxis("BB", "number", -1.0, -1.0, 1);
        graph->setDataPoints(seriesCount, points);
        for (int s = 0; s < seriesCount; ++s) {
            graph->setDataPointDesc(s, wxString::Format("Series %d", s + 1));
            for (int i = 0; i < points; ++i)
                graph->setDataPoint(s, i, labels[size_t(i)], values[size_t(s) * points + i], s == 2 ? 1 : 0);
        }
        graph->addInfo("Hands", wxString::Format("%d", points), -1);
        graph->setPopulating(false);
        fillMs = msSince(start);
        fillCpu = threadCpuMs() - cpu;
        fillSystem = threadSystemMs() - system;
    });
    worker.join();
    const long after = residentBytes();
    std::printf("bench_chart: %d series of %d points, graph 1200 x 700\n", seriesCount, points);
    report("fill from a worker", fillMs, "ms", "(aim < 300 ms)");
    report("  the same, cpu of the worker", fillCpu, "ms", "");
    report("    of which system (page first touches)", fillSystem, "ms", "");
    report("memory per point", double(after - before) / (double(points) * seriesCount), "bytes", "(aim < 40)");

    // The same points through the block setter that the query graph's fill
    // uses (blocks of 4096 rows, every series on the first axis), into a
    // second graph.
    {
        std::vector<double> rowValues(values.size());
        std::vector<wxString> rowLabels(values.size());
        for (int i = 0; i < points; ++i)
            for (int s = 0; s < seriesCount; ++s) {
                // Turns the layout to row after row: row 2, series 1 goes to index 2 * 3 + 1 = 7.
                // Done before the clock starts.
                rowValues[size_t(i) * seriesCount + s] = values[size_t(s) * points + i];
                rowLabels[size_t(i) * seriesCount + s] = labels[size_t(i)];
            }
        GraphCtrl* rows = new GraphCtrl(frame, wxID_ANY);
        rows->SetSize(0, 0, 1200, 700);
        double rowsMs = 0, rowsCpu = 0, rowsSystem = 0;
        std::thread rowWorker([&] {
            Clock::time_point start = Clock::now();
            const double cpu = threadCpuMs();
            const double system = threadSystemMs();
            rows->clear();
            rows->setYAxis("$", "money", -1.0, -1.0, 0);
            rows->setDataPoints(seriesCount, points);
            for (int s = 0; s < seriesCount; ++s)
                rows->setDataPointDesc(s, wxString::Format("Series %d", s + 1));
            const int block = 4096;
            // The last block may be short: 1000000 points make 244 full blocks and one of 576
            // rows.
            for (int first = 0; first < points; first += block)
                rows->setDataPointRows(first, std::min(block, points - first), seriesCount,
                                       rowValues.data() + size_t(first) * seriesCount,
                                       rowLabels.data() + size_t(first) * seriesCount, 0);
            rows->setPopulating(false);
            rowsMs = msSince(start);
            rowsCpu = threadCpuMs() - cpu;
            rowsSystem = threadSystemMs() - system;
        });
        rowWorker.join();
        report("fill in blocks of rows from a worker", rowsMs, "ms", "(aim < 300 ms)");
        report("  the same, cpu of the worker", rowsCpu, "ms", "");
        report("    of which system (page first touches)", rowsSystem, "ms", "");
        rows->Destroy();
    }

    wxBitmap bitmap(1200, 700);
    const double rebuildCpu = threadCpuMs();
    const double rebuild = median(5, [&] {
        graph->setMargins(15); // marks the chart for a rebuild
        // The DC must end with each run, because a bitmap can be selected into only one DC at a
        // time.
        wxMemoryDC dc(bitmap);
        graph->drawTo(&dc, wxRect(0, 0, 1200, 700));
    });
    report("rebuild at 1200 x 700", rebuild, "ms", "(aim < 60 ms)");
    // The divisor must match the run count given to median above.
    report("  the same, cpu (mean of 5)", (threadCpuMs() - rebuildCpu) / 5, "ms", "");
    // Leaves the margins alone, so the chart from the last rebuild is reused at the same size.
    const double repaint = median(21, [&] {
        wxMemoryDC dc(bitmap);
        graph->drawTo(&dc, wxRect(0, 0, 1200, 700));
    });
    report("cached repaint", repaint, "ms", "(aim < 3 ms)");

    // Both bounds are inclusive, so each position lies inside the 1200 x 700 area.
    std::uniform_int_distribution<int> xs(0, 1199), ys(0, 699);
    const int lookups = 20000;
    std::vector<wxPoint> where;
    for (int i = 0; i < lookups; ++i)
        where.emplace_back(xs(random), ys(random));
    int hits = 0;
    Clock::time_point start = Clock::now();
    for (const wxPoint& p : where)
        hits += graph->tipAt(p).empty() ? 0 : 1;
    // Milliseconds for all lookups become microseconds for one: 200 ms over 20000 is 10 us.
    report("hot-spot lookup (with tip text)", msSince(start) * 1000.0 / lookups, "us", "(aim < 20 us)");
    std::printf("%-40s %12d of %d\n", "  positions on a drawn point", hits, lookups);

    // CreateTempFileName creates an empty file to reserve the name, and the PNG is a second file
    // beside it; hence the two removals below.
    const wxString file = wxFileName::CreateTempFileName("bench_chart") + ".png";
    wxString error;
    start = Clock::now();
    const bool exported = graph->exportGraph(file, error);
    report("PNG export", msSince(start), "ms", exported ? "" : error.utf8_str().data());
    wxRemoveFile(file);
    wxRemoveFile(file.BeforeLast('.'));

    int rc = 0;
    if (argc > 2)
        rc = queryGraphBench(argc > 3 ? std::max(1, atoi(argv[3])) : 1000000, argv[2]);

    frame->Destroy();
    // A top-level window is only queued for deletion by Destroy; this gives the toolkit a chance
    // to finish that before the cleanup.
    wxTheApp->Yield(true);
    wxEntryCleanup();
    return rc;
}
