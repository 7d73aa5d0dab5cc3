// The query graph control filled from PostgreSQL: a million rows of three
// series. Prints rows per second from the load to the end of the fill, the
// longest stall of the GUI thread meanwhile (a 10 ms timer), and the graph's
// own share of the fill: the same setter calls on a spare graph plus one chart
// rebuild, against the fill's logged time ("Query load time").

#include "../BenchDatabase.h"
#include "Database/ConnectionManager.h"
#include "Foundation/Log.h"
#include "Foundation/Options.h"
#include "Foundation/ThreadPool.h"
#include "Gui/Controls/GraphCtrl.h"
#include "Gui/Controls/QueryGraphCtrl.h"

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/timer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string queryXml()
{
    return "<query id=\"BenchGraph\"><sql><raw><![CDATA["
           "SELECT 'H' || g, g * 0.37, (g % 97) / 3.0 - 10, sqrt(g::float8) from generate_series(1, {1}) g "
           "where true]]></raw><select type=\"string\" name=\"x\"/><select type=\"float\" name=\"a\"/>"
           "<select type=\"float\" name=\"b\"/><select type=\"float\" name=\"c\"/></sql>"
           "<graph title=\"Bench\"><yaxis title=\"Value\" format=\"number\"/><xaxis title=\"Hand\"/>"
           "<datapoint title=\"A\" display=\"x\" value=\"a\"/><datapoint title=\"B\" display=\"x\" value=\"b\"/>"
           "<datapoint title=\"C\" display=\"x\" value=\"c\"/></graph></query>";
}

// The longest gap between two ticks of a 10 ms timer on the GUI thread.
class StallWatch : public wxTimer
{
public:
    void begin()
    {
        m_last = Clock::now();
        longest = 0;
        Start(10);
    }
    void Notify() override
    {
        const Clock::time_point now = Clock::now();
        longest = std::max(longest, std::chrono::duration<double, std::milli>(now - m_last).count());
        m_last = now;
    }
    double longest = 0;

private:
    Clock::time_point m_last;
};

double loggedFillMs()
{
    wxString log;
    wxFFile file(vlxLog::folder() + "/Vantrel.log", "r");
    if (!file.IsOpened() || !file.ReadAll(&log))
        return 0;
    double ms = 0;
    for (const wxString& line : wxSplit(log, '\n')) {
        const int at = line.Find("Query load time: ");
        if (at != wxNOT_FOUND)
            line.Mid(at + 17).BeforeFirst(' ').ToCDouble(&ms);
    }
    return ms;
}

} // namespace

// Runs on the GUI thread of a started toolkit; returns 0 when it ran.
int queryGraphBench(int rows, const std::string& database)
{
    const wxString program = wxFileName::CreateTempFileName("bench_qgraph");
    wxRemoveFile(program);
    wxFileName::Mkdir(program + "/Data/Queries", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    {
        wxFFile file(program + "/Data/Queries/BenchGraph.xml", "w");
        file.Write(wxString(queryXml()));
    }
    wxTheApp->SetAppName("Vantrel");
    Options::Initialize();
    Options::setDirectory(program);
    ApplicationOptions::setLoggingOverride(true);
    vlxLog::restart();
    BenchDatabase(wxString::FromUTF8(database)).enter();
    // Any database does (the query runs over generate_series): one without
    // the program's tables refuses the activation's settings step but is
    // still the active one.
    BenchDatabase::activate();
    if (ConnectionManager::inst()->getActiveDatabase() != "Bench") {
        std::printf("bench_chart: the database \"%s\" cannot be made active\n", database.c_str());
        return 1;
    }

    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench_chart query graph", wxPoint(0, 0), wxSize(1200, 700));
    auto* control = new QueryGraphCtrl(frame, wxID_ANY, "Bench");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(control, 1, wxEXPAND);
    frame->SetSizer(sizer);
    frame->Show();
    for (int i = 0; i < 10; ++i)
        wxTheApp->Yield(true);

    wxString err;
    if (!control->setQuery("BenchGraph", err)) {
        std::printf("bench_chart: %s\n", err.utf8_string().c_str());
        return 1;
    }
    StallWatch watch;
    Array<wxString> params;
    params.append(wxString::Format("%d", rows));
    Filter filter;
    const Clock::time_point start = Clock::now();
    watch.begin();
    control->load(params, filter, err);
    control->Refresh();
    while ((control->isLoading() || control->getGraph()->isPopulating()) &&
           Clock::now() - start < std::chrono::minutes(10)) {
        wxTheApp->Yield(true);
        wxMilliSleep(1);
    }
    const double total = msSince(start);
    watch.Stop();
    GraphCtrl* graph = control->getGraph();
    const int points = graph->getSeriesCount() > 0 ? int(graph->getChartValues(0).size()) - 1 : 0;
    const double fill = loggedFillMs();

    // The graph's own part: the fill's setter calls on a spare graph (rows
    // handed over in blocks of 4096, a row's three series side by side, as
    // the control's fill does), then one rebuild of the chart.
    const int block = 4096;
    std::vector<wxString> labels(size_t(block) * 3);
    std::vector<double> values(size_t(block) * 3);
    auto* spare = new GraphCtrl(frame, wxID_ANY);
    spare->SetSize(0, 0, 1200, 700);
    double settersMs = 0;
    std::thread worker([&] {
        const Clock::time_point t = Clock::now();
        spare->clear();
        spare->setPopulating(true);
        spare->setDataPoints(3, points);
        for (int s = 0; s < 3; ++s)
            spare->setDataPointDesc(s, wxString::Format("S%d", s));
        // The labels and values are made outside the clock, block by block.
        double outside = 0;
        for (int first = 0; first < points; first += block) {
            const int rows = std::min(block, points - first);
            const Clock::time_point made = Clock::now();
            for (int r = 0; r < rows; ++r) {
                const int i = first + r;
                const wxString label = wxString::Format("H%d", i + 1);
                for (int s = 0; s < 3; ++s) {
                    labels[size_t(r) * 3 + s] = label;
                    values[size_t(r) * 3 + s] = i * 0.37 + s;
                }
            }
            outside += msSince(made);
            spare->setDataPointRows(first, rows, 3, values.data(), labels.data(), 0);
        }
        spare->setPopulating(false);
        settersMs = msSince(t) - outside;
    });
    worker.join();
    wxBitmap bitmap(1200, 700);
    Clock::time_point t = Clock::now();
    {
        wxMemoryDC dc(bitmap);
        graph->setMargins(15);
        graph->drawTo(&dc, wxRect(0, 0, 1200, 700));
    }
    const double rebuildMs = msSince(t);

    std::printf("\nbench_chart: QueryGraphCtrl, %d rows x 3 series requested, %d points per series\n", rows, points);
    if (!graph->getEmptyText().empty())
        std::printf("graph text: %s\n", graph->getEmptyText().utf8_string().c_str());
    std::printf("%-44s %10.1f ms\n", "load to the end of the fill", total);
    std::printf("%-44s %10.0f rows/s\n", "rows per second", points / (total / 1000.0));
    std::printf("%-44s %10.1f ms\n", "fill (logged: Query load time)", fill);
    std::printf("%-44s %10.1f ms\n", "  graph setters (same calls, spare graph)", settersMs);
    std::printf("%-44s %10.1f ms\n", "  chart rebuild at 1200 x 700", rebuildMs);
    if (fill > 0)
        std::printf("%-44s %10.1f %%     aim: < 10 %%\n", "graph's share of the fill", (settersMs + rebuildMs) * 100 / fill);
    std::printf("%-44s %10.1f ms     aim: <= 50 ms\n", "longest GUI-thread stall (10 ms timer)", watch.longest);

    frame->Destroy();
    wxTheApp->Yield(true);
    ThreadPool::inst()->shutdown();
    wxFileName::Rmdir(program, wxPATH_RMDIR_RECURSIVE);
    return 0;
}
