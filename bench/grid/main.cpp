// The grid with a million rows: fill from a worker, memory per cell, sorts
// (and how long the GUI thread is away during a sort by a click on a
// title), paints, keys, export and copy. Needs an X display (run it under Xvfb);
// without DISPLAY it says so and ends.
//
//   bench_grid [rows]
//
// BENCH_GRID_SHOT=<file.png> saves the header and body as the first paint at
// the top draws them (sorted by Player), to compare pictures of two builds.

#include "../GridClick.h"
#include "CoreServices.h"
#include "Foundation/BulkMemory.h"
#include "Foundation/GuiTaskQueue.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Controls/ReportCtrlWindows.h"
#include "Gui/Shell/ToolkitSettings.h"

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <time.h>
#include <random>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Fills one ReportCtrl from a worker thread with generated values, then times a refill, sorts,
// title clicks, paints, hiding rows, keys, an export and a copy into a second grid. The steps
// share that grid, so each starts from the sort order, scroll position, hidden rows and active row
// the one before left, and moving a step changes what later ones measure. Wall time comes from the
// steady clock, with CPU time and resident memory beside it where a step needs them. main never
// enters the wx main loop, so it yields and runs the task queue's ticks itself.
class BenchApp : public wxApp
{
public:
    // Replaces wxApp's own OnInit, which would parse the command line; true is needed for
    // CallOnInit to let main go on.
    bool OnInit() override { return true; }
};

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    // A double count of milliseconds keeps the fraction, which the steps aimed below 1 ms need.
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// CPU time of the calling thread, or of the whole process, in milliseconds:
// on a shared machine the wall time also counts other programs' turns.
double cpuMs(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    // 2 s and 500,000 ns give 2000.5 ms.
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

long residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    // The first field, the total size, is read only to reach the second, the resident pages. If
    // the file can't be read, both stay 0 and so does the result.
    statm >> pages >> resident;
    return resident * 4096;
}

void report(const char* what, double value, const char* unit, const char* aim)
{
    // Same column widths as the lines timed() prints, so that all figures stand under each other.
    std::printf("%-44s %10.2f %-6s %s\n", what, value, unit, aim);
}

// A timed step: wall time, the process's CPU time, and the memory the
// process touched for the first time (on some machines that costs more than
// the work).
template <class F>
void timed(const char* what, const char* aim, F action)
{
    // Memory and CPU are read before the wall clock starts and after it stops, so that reading
    // /proc is not part of the wall time.
    long resident = residentBytes();
    double cpu = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
    Clock::time_point start = Clock::now();
    action();
    double wall = msSince(start);
    // The process clock adds up all threads, so this can exceed the wall time when the action
    // works on several.
    cpu = cpuMs(CLOCK_PROCESS_CPUTIME_ID) - cpu;
    std::printf("%-44s %10.2f ms     %-16s cpu %.2f ms, resident %+.1f MB\n", what, wall, aim, cpu,
                (residentBytes() - resident) / 1048576.0);
}

// Median of several runs of a short action, in milliseconds.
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
    // With 9 runs this is index 4, the fifth smallest, so a few slow runs don't move it. An even
    // count gives the upper of the two middle times; runs must be at least 1.
    return times[times.size() / 2];
}

// Times the body's own drawing into a bitmap in memory rather than on the screen. The bitmap is
// made once, outside the clock, while the device context is made anew in each run. Callers hold
// the grid's lock.
double paintBody(ReportCtrl* grid)
{
    ReportCtrlScrollWindow* body = grid->getBodyWindow();
    wxSize size = body->GetClientSize();
    wxBitmap bitmap(size);
    return median(9, [&] {
        wxMemoryDC dc(bitmap);
        body->draw(dc, size);
        dc.SelectObject(wxNullBitmap);
    });
}

// Hands a made-up key event straight to the grid's handler. ProcessEvent returns once the event is
// handled, so a clock read after this call covers the whole reaction, and the window needs no
// keyboard focus.
void key(ReportCtrl* grid, int code, bool shift)
{
    wxKeyEvent e(wxEVT_CHAR);
    e.m_keyCode = code;
    e.SetShiftDown(shift);
    e.SetEventObject(grid);
    grid->GetEventHandler()->ProcessEvent(e);
}

} // namespace

int main(int argc, char** argv)
{
    registerCoreServices();
    // BENCH_GRID_DEFAULT_HEAP=1 leaves glibc's own heap settings, for comparison.
    const bool defaultHeap = getenv("BENCH_GRID_DEFAULT_HEAP") != nullptr;
    // Comes before the toolkit starts and the value pools are built, so that they are allocated
    // under the same settings. The variable counts as set whatever its value, even 0.
    if (!defaultHeap)
        bulk::keepFreedMemory();
    const char* display = getenv("DISPLAY");
    // An empty DISPLAY counts as none. The exit code is 0, so a run without a display does not
    // look like a failure.
    if (!display || !*display) {
        std::printf("bench_grid: no X display (DISPLAY is not set); run it under Xvfb, e.g.\n"
                    "  Xvfb :93 -screen 0 1600x1000x24 & DISPLAY=:93 bench_grid\n");
        return 0;
    }
    // atoi gives 0 for text that is no number, so such an argument, like 50, ends up as 1000 rows.
    const int rows = argc > 1 ? std::max(1000, atoi(argv[1])) : 1000000;
    const int columns = 10;
    // Must be set before wxEntryStart, which would otherwise look for an application object of its
    // own; wx owns it from here on.
    wxApp::SetInstance(new BenchApp());
    // wx gets the program name alone, so the row count is not taken for one of its options.
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(wxArgc, wxArgv) || !wxTheApp->CallOnInit()) {
        std::printf("bench_grid: the window toolkit could not start\n");
        return 1;
    }
    // As the program's start-up does.
    vlApplyToolkitSettings();
    GuiTaskQueue queue;
    GuiTaskQueue::setMain(&queue);

    // What fresh memory costs on this machine: the fill and the first sorts
    // touch a few hundred megabytes for the first time.
    {
        // 64 MiB are 16384 pages. One write a page is enough to have it faulted in; 8 ms for the
        // loop would be 0.49 us a page.
        const size_t bytes = size_t(64) << 20;
        Clock::time_point start = Clock::now();
        char* block = static_cast<char*>(std::malloc(bytes));
        for (size_t i = 0; i < bytes; i += 4096)
            block[i] = 1;
        double ms = msSince(start);
        std::free(block);
        std::printf("%-44s %10.2f us     (per 4 KiB page touched first)\n", "this machine: fresh memory", ms * 1000 / (bytes / 4096));
    }
    // What heap memory costs when it is freed and taken again: kept in the
    // process, it is not faulted in a second time.
    {
        const size_t bytes = size_t(16) << 20;
        // volatile keeps the compiler from dropping writes to a block that is freed without being
        // read.
        auto touch = [bytes](volatile char* block) {
            for (size_t i = 0; i < bytes; i += 4096)
                block[i] = 1;
        };
        // This first round is not timed: it only faults the pages in, so that the second shows
        // whether they were kept.
        char* block = static_cast<char*>(std::malloc(bytes));
        touch(block);
        std::free(block);
        Clock::time_point start = Clock::now();
        block = static_cast<char*>(std::malloc(bytes));
        touch(block);
        double ms = msSince(start);
        std::free(block);
        std::printf("%-44s %10.2f us     (per 4 KiB page, %s heap settings)\n", "heap memory freed and taken again",
                    ms * 1000 / (bytes / 4096), defaultHeap ? "glibc's" : "the program's");
    }

    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "bench_grid", wxPoint(0, 0), wxDefaultSize);
    frame->SetClientSize(1000, 700);
    ReportCtrl* grid = new ReportCtrl(frame, "bench", 100);
    frame->Show();
    // Several rounds of pending events let the frame be shown and laid out, since paintBody takes
    // its size from the body window.
    for (int i = 0; i < 10; ++i)
        wxTheApp->Yield(true);
    grid->size();
    const char* titles[columns] = {"Player", "Site", "Hands", "VP$IP", "PFR", "Won", "BB/100", "Notes", "Date", "Id"};
    for (int c = 0; c < columns; ++c)
        grid->addColumn(titles[c], "", c == 0 || c == 7 ? 140 : 80, c == 0 || c == 1 || c == 7 ? SORT_TYPE_TEXT
                                                                                                : SORT_TYPE_NUMBER,
                        c == 0 || c == 1 || c == 7 ? ALIGN_LEFT : ALIGN_RIGHT, ALIGN_CENTER);
    grid->allowRowHighlight(true);

    // Value pools: what a query would hand over, made before the clock runs.
    std::mt19937 random(7);
    const char* first[] = {"Zoë", "Émile", "Björn", "Łukasz", "Ana", "José", "Ødegaard", "Sam", "Çelik", "Noémie",
                           "Jürgen", "Åsa", "Mikołaj", "Renée", "Siobhán", "Dvořák"};
    std::vector<wxString> names, sites, numbers, money, moneySort, notes, tips, dates, ids;
    // The generator has a fixed seed, so each run sorts the same names. With a million rows each
    // of the 50,000 entries is used 20 times, so the text sort meets many equal keys.
    for (int i = 0; i < 50000; ++i)
        names.push_back(wxString::FromUTF8(first[random() % 16]) + wxString::Format("_%d", int(random() % 1000000)));
    for (const char* s : {"PokerStars", "Full Tilt", "Party", "888", "iPoker"})
        sites.push_back(s);
    for (int i = 0; i < 20011; ++i)
        numbers.push_back(wxString::Format("%d", int(random() % 200000)));
    for (int i = 0; i < 20011; ++i) {
        // From -1000000 to 999999 cents, that is -10000.00 to 9999.99.
        int cents = int(random() % 2000000) - 1000000;
        wxString value = wxString::Format("%.2f", cents / 100.0);
        // The shown text carries a colour mark, so the bare number is kept beside it for sorting:
        // -1250 cents become "{CLR:FF0000}-12.50" and "-12.50". Both pools must stay in step, as
        // the fill takes the two by one index.
        money.push_back((cents < 0 ? "{CLR:FF0000}" : "{CLR:008000}") + value);
        moneySort.push_back(value);
    }
    for (int i = 0; i < 997; ++i) {
        // Every third note is empty and every tenth entry has a tip, so the cells come in all
        // mixes: entry 10 has both, entry 30 a tip without a note.
        notes.push_back(i % 3 ? wxString::Format("note %d", i) : wxString());
        tips.push_back(i % 10 == 0 ? wxString::Format("Seen at %d tables", i) : wxString());
    }
    // Days stop at 28, so every month gives a valid date. Month and day step together and repeat
    // after 84 entries, which leaves many equal dates.
    for (int i = 0; i < 3653; ++i)
        dates.push_back(wxString::Format("2014-%02d-%02d", 1 + i % 12, 1 + i % 28));

    // ---- Fill from a worker ---------------------------------------------------
    long before = residentBytes();
    // Written by the worker and read only after join(), so they need no lock.
    double fillMs = 0, fillCpu = 0;
    auto fillGrid = [&] {
        Clock::time_point start = Clock::now();
        // The thread clock counts the calling thread only, so it has to be read in here, on the
        // worker.
        double cpu = cpuMs(CLOCK_THREAD_CPUTIME_ID);
        grid->setPopulating(true);
        // Set before the cells, so that each index written below lies within the row count.
        grid->setRowCount(rows);
        for (int i = 0; i < rows; ++i) {
            grid->setDataIndex(i, 0, names[i % names.size()]);
            grid->setDataIndex(i, 1, sites[i % sites.size()]);
            grid->setDataIndex(i, 2, numbers[i % numbers.size()]);
            // The strides share no factor with the pool's 20011 entries, so each column walks the
            // whole pool in its own order: row 3000 takes entry 3000 in column 2 and 21000 % 20011
            // = 989 here.
            grid->setDataIndex(i, 3, numbers[(i * 7) % numbers.size()]);
            grid->setDataIndex(i, 4, numbers[(i * 13) % numbers.size()]);
            size_t m = (i * 31) % money.size();
            grid->setDataIndex(i, 5, money[m], moneySort[m]);
            grid->setDataIndex(i, 6, moneySort[(i * 17) % moneySort.size()]);
            grid->setDataIndex(i, 7, notes[i % notes.size()], wxEmptyString, tips[i % tips.size()]);
            grid->setDataIndex(i, 8, dates[i % dates.size()]);
            grid->setDataIndex(i, 9, numbers[(i * 3) % numbers.size()]);
        }
        grid->setPopulating(false);
        // Read after populating is switched off, so that the cost of ending the fill is counted
        // too.
        fillMs = msSince(start);
        fillCpu = cpuMs(CLOCK_THREAD_CPUTIME_ID) - cpu;
    };
    std::thread worker(fillGrid);
    worker.join();
    // The worker has ended by now, so this tick runs on the main thread with the fill complete.
    queue.runTick(nullptr);
    long after = residentBytes();
    size_t modelBytes = 0;
    {
        // The model is read under the grid's lock; the block lets go of it before the next steps.
        std::lock_guard<ReportCtrlLock> lock(grid->lock());
        modelBytes = grid->model().memoryBytes();
    }
    // 400,000,000 bytes over 10,000,000 cells would be 40 bytes a cell.
    const double cells = double(rows) * columns;
    std::printf("bench_grid: %d rows x %d columns\n", rows, columns);
    std::printf("%-44s %10.2f ms     %-16s cpu %.2f ms\n", "fill from a worker", fillMs, "(aim < 1500 ms)", fillCpu);
    report("grid memory per cell", modelBytes / cells, "bytes", "(aim < 64)");
    report("resident growth per cell", (after - before) / cells, "bytes", "(process, for comparison)");

    // A reload: the grid is cleared and filled again.
    {
        double first = fillMs, firstCpu = fillCpu;
        // Clearing is outside the figure, as fillGrid starts its own clock.
        grid->clear();
        std::thread again(fillGrid);
        again.join();
        queue.runTick(nullptr);
        std::printf("%-44s %10.2f ms     %-16s cpu %.2f ms\n", "refill after clear (memory kept)", fillMs,
                    "(aim < 1500 ms)", fillCpu);
        fillMs = first;
        fillCpu = firstCpu;
    }

    // Only paints, many of them, for a profiler.
    if (getenv("BENCH_GRID_PAINTS")) {
        std::lock_guard<ReportCtrlLock> lock(grid->lock());
        for (int i = 0; i < atoi(getenv("BENCH_GRID_PAINTS")); ++i)
            paintBody(grid);
        return 0;
    }

    // Only sorts, for a profiler.
    if (getenv("BENCH_GRID_SORTS")) {
        // The direction flips each round, and the sort by the other column in between leaves the
        // rows in another order, so no sort is handed its own last result.
        for (int i = 0; i < atoi(getenv("BENCH_GRID_SORTS")); ++i) {
            timed("sort numeric", "", [&] { grid->sort(2, i % 2 == 0, false); });
            timed("sort text", "", [&] { grid->sort(0, i % 2 == 0, false); });
        }
        return 0;
    }

    // ---- Sorts ------------------------------------------------------------------
    timed("sort numeric (Hands)", "(aim < 250 ms)", [&] { grid->sort(2, true, false); });
    timed("sort text (Player, accented)", "(aim < 700 ms)", [&] { grid->sort(0, true, false); });
    // The second call passes true as its last argument to add Won to the Site sort instead of
    // replacing it. The time covers both calls.
    timed("sort two keys (Site, then Won)", "", [&] {
        grid->sort(1, true, false);
        grid->sort(5, false, true);
    });
    timed("sort numeric again", "(aim < 250 ms)", [&] { grid->sort(2, false, false); });
    timed("sort text again", "(aim < 700 ms)", [&] { grid->sort(0, false, false); });

    // ---- Sorts by a click on a title ----------------------------------------------
    // The sort runs on the grid's own thread: the longest time the GUI thread
    // is away until the rows are shown sorted, and when they are.
    auto clicks = [&](const char* what, const std::vector<std::pair<int, bool>>& titles) {
        const gridclick::Result r = gridclick::clickTitles(frame, grid, titles);
        std::printf("%-44s %10.2f ms     %-16s shown after %.0f ms\n", what, r.longestGap, "(aim <= 50 ms)",
                    r.shownAfter);
    };
    clicks("click: sort numeric (Hands)", {{2, false}});
    clicks("click: sort text (Player, accented)", {{0, false}});
    // The flag in each pair marks a Control-click: a plain click on column 1, then column 5 added
    // as the second key.
    clicks("click: Site, Control-click: Won", {{1, false}, {5, true}});

    // ---- Paints -----------------------------------------------------------------
    if (const char* shot = getenv("BENCH_GRID_SHOT")) {
        std::lock_guard<ReportCtrlLock> lock(grid->lock());
        // A step of -rows reaches the top from wherever the clicks left the grid.
        grid->scroll(0, -rows);
        ReportCtrlHeaderWindow* header = grid->getHeaderWindow();
        ReportCtrlScrollWindow* body = grid->getBodyWindow();
        const wxSize top = header->GetClientSize(), size = body->GetClientSize();
        // The header goes above the body: heights of 24 and 676 would give a picture 700 high.
        wxBitmap picture(size.x, top.y + size.y);
        wxBitmap part(top);
        {
            // The inner block ends this device context before the bitmap is drawn into the
            // picture; a bitmap must not be in use by two at once.
            wxMemoryDC dc(part);
            header->draw(dc, top);
        }
        wxMemoryDC dc(picture);
        dc.DrawBitmap(part, 0, 0);
        part = wxBitmap(size);
        {
            wxMemoryDC bodyDc(part);
            body->draw(bodyDc, size);
        }
        dc.DrawBitmap(part, 0, top.y);
        // The picture has to be released by its device context before it is saved.
        dc.SelectObject(wxNullBitmap);
        std::printf("picture of the grid: %s\n", picture.SaveFile(shot, wxBITMAP_TYPE_PNG) ? shot : "not written");
    }

    // Paints at three places under one hold of the lock, so that nothing which takes the lock can
    // change the rows between scrolling and drawing.
    auto paints = [&](const char* label) {
        std::lock_guard<ReportCtrlLock> lock(grid->lock());
        char what[64];
        grid->scroll(0, -rows);
        std::snprintf(what, sizeof what, "paint body at the top%s", label);
        report(what, paintBody(grid), "ms", "(aim < 10 ms)");
        // Counts shown rows only: 500,000 down from the top of a million, and 250,000 once half
        // are hidden.
        grid->scroll(0, grid->model().shownCount() / 2);
        std::snprintf(what, sizeof what, "paint body in the middle%s", label);
        report(what, paintBody(grid), "ms", "(aim < 10 ms)");
        grid->scroll(0, rows);
        std::snprintf(what, sizeof what, "paint body at the end%s", label);
        report(what, paintBody(grid), "ms", "(aim < 10 ms)");
    };
    paints("");
    // Hides the odd ids one call at a time; id 0 stays shown and serves as the starting row for
    // the keys below.
    timed("hide every other row (showRowID each)", "", [&] {
        for (int id = 1; id < rows; id += 2)
            grid->showRowID(id, false);
    });
    paints(", half hidden");

    // ---- Keys and bringing rows into view ----------------------------------------
    grid->scroll(0, -rows);
    Clock::time_point start;
    {
        std::lock_guard<ReportCtrlLock> lock(grid->lock());
        int last = grid->getRowCount() - 1;
        // Started after the lock is taken, so that waiting for it is not counted.
        start = Clock::now();
        grid->makeRowVisible(last);
        report("makeRowVisible(last) from the top", msSince(start), "ms", "(aim < 1 ms)");
    }
    // Puts the active row back at the first, outside the clock, so that End has the whole grid to
    // cross.
    grid->setActiveRow(0, true, false, false);
    start = Clock::now();
    key(grid, WXK_END, false);
    report("End key", msSince(start), "ms", "(aim < 1 ms)");
    grid->allowMultiHighlight(true);
    // End has moved the active row, so it is set back for Shift+End to span all shown rows.
    grid->setActiveRow(0, true, false, false);
    timed("Shift+End (every shown row active)", "", [&] { key(grid, WXK_END, true); });
    grid->allowMultiHighlight(false);
    // Shows the odd ids again, so that no row is hidden when the export and the copy run.
    for (int id = 1; id < rows; id += 2)
        grid->showRowID(id, true);

    // ---- Export and copy -----------------------------------------------------------
    wxString path = wxFileName::CreateTempFileName("bench_grid");
    start = Clock::now();
    double exportCpu = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
    wxString error;
    bool ok = grid->exportReport(path, &error);
    double exportMs = msSince(start);
    exportCpu = cpuMs(CLOCK_PROCESS_CPUTIME_ID) - exportCpu;
    // The size has to be read before the file is removed.
    double megabytes = wxFileName::GetSize(path).ToDouble() / 1e6;
    wxRemoveFile(path);
    if (!ok)
        std::printf("export failed: %s\n", static_cast<const char*>(error.utf8_str()));
    report("export", megabytes / (exportMs / 1000.0), "MB/s", "(aim > 50 MB/s)");
    // The same size over CPU time: 120 MB in 1500 ms is 80 MB/s above, and with 1200 ms of CPU 100
    // MB/s here.
    std::printf("%-44s %10.1f MB in %.0f ms (cpu %.0f ms: %.1f MB/s)\n", "", megabytes, exportMs, exportCpu,
                megabytes / (exportCpu / 1000.0));

    // Made outside the clock, so that only the copying is timed.
    ReportCtrl* second = new ReportCtrl(frame, "copy", 101);
    timed("copy into another grid", "", [&] { second->copy(grid); });
    second->Destroy();

    // The queue is a local of main, so it is taken out of use before it goes away.
    GuiTaskQueue::setMain(nullptr);
    frame->Destroy();
    // Destroy puts off deleting a top-level window, so pending events are handled once more while
    // the application object still exists.
    wxTheApp->Yield(true);
    wxEntryCleanup();
    return 0;
}
