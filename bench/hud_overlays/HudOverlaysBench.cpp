// VantrelHud's heartbeat with twelve table overlays: after every table
// window moved, one heartbeat's checks (each finds its table, moves and
// reshapes its cover, stacks it above the table and polls the mouse) are
// timed, and separately the time until the toolkit has also repainted the
// covers. Aim: the heartbeat under 10 ms. Needs an X display (Xvfb).
#include "CoreServices.h"
#include "Foundation/BuildPaths.h"
#include "Foundation/Options.h"
#include "Hud/HudChannel.h"
#include "Hud/HudIpcPipe.h"
#include "HudExe/HudWindowMain.h"
#include "HudExe/TableItemServer.h"
#include "HudExe/WindowUpdaterServer.h"

#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/timer.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Stands in for a running HUD in one process: plain X windows play the tables, each gets a
// WindowUpdaterServer with nine seat groups, and guiUpdate is called directly and timed. The setup
// drives tmrRefresh by hand and pumps events, so the covers are built before the first measured
// round. Each round moves the windows, times guiUpdate, drains the event loop for the repaint
// figure, then times guiUpdate again with nothing moved. The samples are reduced to median and
// worst after the last round.
class BenchApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

const int kTables = 12;
const int kSeats = 9;

// One seat's HUD: a grid of eight stat texts.
SmartPointer<TableItemServer> seatGroup(int seat)
{
    const char* font = "9,74,DejaVu Sans,90,90,false";
    TableItemList cells;
    for (int i = 0; i < 8; ++i) {
        SmartPointer<TableItemServerText> text(new TableItemServerText(
            0, "stat", "--", 0xE0E0E0, 0x302820, false, font, wxPoint(0, 0), "", "%", 1, 0x200,
            Array<TableItemServerText::cond_fmt>()));
        // The texts differ by seat and cell: seat 2, cell 3 shows 15.3.
        text->setText(wxString::Format("%d.%d", 10 + seat + i, i), wxString::Format("%d.%d", 10 + seat + i, i));
        cells.append(SmartPointer<TableItemServer>(text));
        if (i == 3)
            cells.append(SmartPointer<TableItemServer>(new TableItemServerGroupNL(0)));
    }
    SmartPointer<TableItemServerGroup> group(
        new TableItemServerGroup(0, "Seat", TableItemServerGroup::layoutGrid, 2, false, 0x302820, cells));
    // Seats fill three columns by three rows: seat 5 lands at x 240, y 110.
    group->setPosition(wxPoint(20 + (seat % 3) * 110, 40 + (seat / 3) * 70), false);
    return SmartPointer<TableItemServer>(group);
}

// Yields at least once, even for 0 ms, and keeps yielding until the time is up.
void pump(int ms)
{
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    do
        wxTheApp->Yield(true);
    while (Clock::now() < end);
}

} // namespace

int main(int argc, char** argv)
{
    registerCoreServices();
    if (!getenv("DISPLAY")) {
        std::printf("bench_hud_overlays needs an X display (run it under Xvfb)\n");
        return 0;
    }
    // Text that is no number gives 0 and is raised to 1, so the sample lists are never empty when
    // median and worst index them.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    wxApp::SetInstance(new BenchApp());
    // The toolkit sees the program name alone, not the rounds argument.
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(wxArgc, wxArgv) || !wxTheApp->CallOnInit()) {
        std::printf("the toolkit did not start\n");
        return 1;
    }
    wxInitAllImageHandlers();
    Options::setDirectory(wxString(VL_DATA_DIR) + "/..");
    Options::coverOverlap(20);

    // A channel of this process, so that the hidden main window runs.
    HudChannel::setSuffix(wxString::Format("_bo%d", static_cast<int>(getpid())));
    HudIpcPipe toHud, fromHud;
    if (!toHud.create(HudChannel::clientPipeName()) || !fromHud.create(HudChannel::serverPipeName())) {
        std::printf("could not make the channel\n");
        return 1;
    }
    HudWindowMain* main = new HudWindowMain();
    wxTimer timer;
    wxTimerEvent tick(timer);

    // This connection is separate from the toolkit's, so its requests need an XSync before the
    // toolkit can count on them.
    Display* x = XOpenDisplay(nullptr);
    std::vector<Window> tables;
    std::vector<SmartPointer<WindowUpdaterServer>> overlays;
    for (int t = 0; t < kTables; ++t) {
        // Four columns by three rows: table 5 sits at 410, 340. The 390 by 320 spacing leaves
        // gaps, so no table covers another.
        const Window w = XCreateSimpleWindow(x, DefaultRootWindow(x), 20 + (t % 4) * 390, 20 + (t / 4) * 320, 360,
                                             280, 0, 0, 0x206030);
        XMapWindow(x, w);
        tables.push_back(w);
        SmartPointer<WindowUpdaterServer> overlay(new WindowUpdaterServer(
            t, static_cast<long>(w), "Table", "Default", Array<wxString>(), wxRect(0, 0, 360, 280),
            wxRect(0, 0, 360, 280), 0, 0x18));
        overlay->set(overlay);
        overlays.push_back(overlay);
    }
    XSync(x, False);
    // Covers are made five per heartbeat.
    for (int i = 0; i < 4; ++i) {
        // At five covers a beat, twelve tables need three beats; the fourth is spare.
        main->tmrRefresh(tick);
        pump(20);
    }
    for (auto& overlay : overlays) {
        for (int seat = 0; seat < kSeats; ++seat) {
            SmartPointer<TableItemServer> group = seatGroup(seat);
            overlay->addTableItem(group, 0);
            overlay->showTableItem(group);
        }
        overlay->setMenuItemPos(wxPoint(160, 2));
    }
    main->tmrRefresh(tick);
    pump(100);

    std::vector<double> checks, withPaint, still;
    for (int r = 0; r < rounds; ++r) {
        // The offset is from the fixed grid, so tables swing between +7 and -7 without drifting,
        // and every round really moves them.
        const int dx = (r % 2) ? -7 : 7;
        for (int t = 0; t < kTables; ++t)
            XMoveWindow(x, tables[t], 20 + (t % 4) * 390 + dx, 20 + (t / 4) * 320 + dx);
        // Waits until the server has handled the moves, which keeps their cost out of the timing.
        XSync(x, False);
        const auto start = Clock::now();
        WindowUpdaterServer::guiUpdate();
        checks.push_back(msSince(start));
        // Dispatch blocks when no event waits, so it is reached only after Pending has said yes.
        while (wxTheApp->Pending() || wxTheApp->Yield(true)) {
            if (!wxTheApp->Pending())
                break;
            wxTheApp->Dispatch();
        }
        withPaint.push_back(msSince(start));
        const auto quiet = Clock::now();
        WindowUpdaterServer::guiUpdate();
        still.push_back(msSince(quiet));
        pump(5);
    }
    // Sorts its own copy; of 30 values it takes index 15, the upper of the middle two.
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    auto worst = [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); };
    std::printf("%d tables, %d seat groups each, %d rounds\n", kTables, kSeats, rounds);
    std::printf("heartbeat after moving every table: median %.2f ms, worst %.2f ms (aim under 10 ms)\n",
                median(checks), worst(checks));
    std::printf("  until the toolkit also repainted the covers: median %.2f ms, worst %.2f ms\n", median(withPaint),
                worst(withPaint));
    std::printf("heartbeat with nothing moved: median %.2f ms\n", median(still));

    // The overlays and the main window go while the toolkit still runs; wxEntryCleanup comes last.
    overlays.clear();
    delete main;
    for (Window w : tables)
        XDestroyWindow(x, w);
    XCloseDisplay(x);
    toHud.close();
    fromHud.close();
    toHud.remove();
    fromHud.remove();
    wxEntryCleanup();
    return 0;
}
