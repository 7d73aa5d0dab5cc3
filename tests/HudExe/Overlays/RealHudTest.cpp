// The real VantrelHud over a table window made by the test, the test in the
// main program's place on the channel: it sends a table's commands, moves
// the table and reads the messages of a drag, once on the bare display and
// once with a compositing manager (xcompmgr) running.
#include "HudProgram.h"
#include "OverlayTestSupport.h"
#include "PgSupport.h"

#include "Hud/HudChannel.h"
#include "Hud/HudIpcPipe.h"
#include "Foundation/FileUtil.h"

#include <wx/bitmap.h>
#include <wx/image.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>

#include <string>
#include <thread>

namespace {

using vltest::HudPeer;
using vltest::HudProgram;

Window above(Display* x, Window w)
{
    return vltest::windowAbove(x, w);
}

wxRect geometry(Display* x, Window w)
{
    return vltest::screenRect(x, w);
}

void pause(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The HUD's cover once it stands directly above the table with the given
// screen rectangle (it comes at a heartbeat of the HUD); 0 when it does not.
Window coverAbove(Display* x, Window table, const wxRect& expected)
{
    Window cover = 0;
    const bool there = HudPeer::waitFor(
        [&] {
            cover = above(x, table);
            return cover != 0 && geometry(x, cover) == expected;
        },
        20000);
    return there ? cover : 0;
}

// One mode of a real HUD test: a channel of the test's own (the test in the
// main program's place), the test's X connection and, composited, xcompmgr.
// Not ready when the compositor cannot start (the test is then skipped, or
// failed on CI); the channel and the connection go with the object.
struct HudRun
{
    HudRun(const char* channel, bool composited)
    {
        HudChannel::setSuffix(wxString::Format("_%s%d", channel, static_cast<int>(getpid())));
        HudPeer::removeChannel();
        const bool pipes = toHud.create(HudChannel::clientPipeName()) && fromHud.create(HudChannel::serverPipeName());
        EXPECT_TRUE(pipes);
        x = XOpenDisplay(nullptr);
        EXPECT_NE(nullptr, x);
        if (x && composited)
            vltest::Compositor::start(x, compositor);
        ready = pipes && x && (!composited || compositor);
    }
    ~HudRun()
    {
        compositor.reset();
        if (x)
            XCloseDisplay(x);
        toHud.close();
        fromHud.close();
        HudPeer::removeChannel();
    }
    HudRun(const HudRun&) = delete;
    HudRun& operator=(const HudRun&) = delete;

    // A table window of the test's green, titled as given, on the screen.
    Window table(const wxRect& rect, const char* title, long events = NoEventMask) const
    {
        const Window window =
            XCreateSimpleWindow(x, DefaultRootWindow(x), rect.x, rect.y, rect.width, rect.height, 0, 0, 0x206030);
        XStoreName(x, window, title);
        XSelectInput(x, window, events);
        XMapWindow(x, window);
        XSync(x, False);
        return window;
    }

    HudIpcPipe toHud, fromHud;
    Display* x = nullptr;
    std::unique_ptr<vltest::Compositor> compositor;
    bool ready = false;
};

} // namespace

TEST(RealHud, FollowsTheTableAndReportsDrags)
{
    for (bool composited : {false, true}) {
        SCOPED_TRACE(composited ? "with xcompmgr" : "bare display");
        HudRun run("rh", composited);
        if (!run.ready)
            return;
        Display* x = run.x;
        HudIpcPipe& toHud = run.toHud;
        HudIpcPipe& fromHud = run.fromHud;
        const Window table = run.table(wxRect(300, 200, 500, 350), "Real table", ButtonPressMask);

        HudProgram hud;
        const std::string data = vltest::dataDir() + "/..";
        std::string commands = "VL3H:Directory\t" + data + "\r\nVL3H:CoverOverlap\t20\r\nVL3H:Base\t0\r\n" +
                               "VL3H:WindowUpdater\t0\tnew\t" + std::to_string(table) +
                               "\tReal table\tDefault\tDefault|\t0,0,500,350\t0,0,500,350\t0\t24\r\n";
        ASSERT_EQ(HudIpcPipe::ok, toHud.write(commands));
        // Items are kept only once the cover exists.
        const Window cover = coverAbove(x, table, wxRect(280, 180, 540, 390));
        ASSERT_NE(cover, 0u) << "no cover directly above the table, 20 pixels larger on every side";
        commands = "VL3H:TableItem\t1\tnew\tTableItemText\tVPIP\t'22.4'\t16777215\t3160096\t0\t"
                   "'10,74,DejaVu Sans,90,90,false'\t0,0\t\t%\t1\t0\t\r\n"
                   "VL3H:TableItemText\t1\tsetText\t'22.4'\t'22.4'\r\n"
                   "VL3H:TableItem\t2\tnew\tTableItemGroup\tSeat\t1\t3\tfalse\t3160096\t1,\r\n"
                   "VL3H:TableItem\t2\tsetPosition\t40,50\r\n"
                   "VL3H:WindowUpdater\t0\taddTableItem\t2\t0\r\n"
                   "VL3H:WindowUpdater\t0\tshowTableItem\t2\r\n"
                   "VL3H:WindowUpdater\t0\tsetMenuItemPos\t200,2\r\n";
        ASSERT_EQ(HudIpcPipe::ok, toHud.write(commands));
        pause(600);

        // Beside the items the table shows through the cover; the group is
        // drawn in its colour (3160096 is 0x303820 as 0xBBGGRR).
        auto pixel = [&](int px, int py) {
            XImage* image = XGetImage(x, DefaultRootWindow(x), px, py, 1, 1, AllPlanes, ZPixmap);
            const unsigned long p = image ? XGetPixel(image, 0, 0) : 0;
            if (image)
                XDestroyImage(image);
            return p & 0xFFFFFF;
        };
        EXPECT_TRUE(HudPeer::waitFor([&] { return pixel(300 + 42, 200 + 52) == 0x203830; }, 3000))
            << std::hex << pixel(300 + 42, 200 + 52);
        EXPECT_EQ(0x206030u, pixel(300 + 400, 200 + 300));
        EXPECT_EQ(0x206030u, pixel(300 + 5, 200 + 5));

        // The table moves; the cover follows.
        XMoveWindow(x, table, 360, 240);
        XSync(x, False);
        EXPECT_TRUE(HudPeer::waitFor([&] { return geometry(x, cover) == wxRect(340, 220, 540, 390); }, 3000))
            << "cover at " << geometry(x, cover).x << "," << geometry(x, cover).y;
        EXPECT_EQ(cover, above(x, table));

        // A right-button drag of the group by (25, 15).
        XTestFakeMotionEvent(x, -1, 360 + 44, 240 + 54, 0);
        XSync(x, False);
        pause(100);
        XTestFakeButtonEvent(x, 3, True, 0);
        XSync(x, False);
        pause(100);
        XTestFakeMotionEvent(x, -1, 360 + 69, 240 + 69, 0);
        XSync(x, False);
        pause(100);
        XTestFakeButtonEvent(x, 3, False, 0);
        XSync(x, False);
        std::string sent;
        EXPECT_TRUE(HudPeer::waitFor(
            [&] {
                std::string bytes;
                if (fromHud.read(bytes) == HudIpcPipe::ok)
                    sent += bytes;
                return sent.find("2\tTableItem\tsetPosition\t65,65\r\n") != std::string::npos;
            },
            5000))
            << sent;

        // Beside the items a click reaches the table, once the HUD has taken
        // the release and let the pointer go.
        EXPECT_TRUE(HudPeer::waitFor(
            [&] {
                const bool free = XGrabPointer(x, table, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None,
                                               None, CurrentTime) == GrabSuccess;
                XUngrabPointer(x, CurrentTime);
                XSync(x, False);
                return free;
            },
            3000));
        XEvent event;
        while (XCheckWindowEvent(x, table, ButtonPressMask, &event)) {
        }
        XTestFakeMotionEvent(x, -1, 360 + 400, 240 + 300, 0);
        XSync(x, False);
        pause(200);
        XTestFakeButtonEvent(x, 1, True, 0);
        XTestFakeButtonEvent(x, 1, False, 0);
        XSync(x, False);
        EXPECT_TRUE(HudPeer::waitFor([&] { return XCheckWindowEvent(x, table, ButtonPressMask, &event); }, 3000));

        ASSERT_EQ(HudIpcPipe::ok, toHud.write("VL3H:Close\ttrue\r\n"));
        EXPECT_TRUE(hud.endsWithin(5000));
        XDestroyWindow(x, table);
    }
}

// The real VantrelHud with a table's HUD as the main program sends it (the
// default profile's seat groups: black at 70 per cent, white texts; the
// table menu; a 50-pixel cover overlap) over a table window of a known
// colour: between the seats and in the cover's margin nothing but the table
// and the desktop shows, on the bare display and under xcompmgr; a seat
// whose group would reach past the table's right edge is drawn inside it;
// a click on the table menu's icon opens the menu.
TEST(RealHud, TheTableShowsThroughTheCoverBetweenTheSeats)
{
    for (bool composited : {false, true}) {
        SCOPED_TRACE(composited ? "with xcompmgr" : "bare display");
        HudRun run("rs", composited);
        if (!run.ready)
            return;
        Display* x = run.x;
        HudIpcPipe& toHud = run.toHud;
        auto pixel = [&](int px, int py) {
            XImage* image = XGetImage(x, DefaultRootWindow(x), px, py, 1, 1, AllPlanes, ZPixmap);
            const unsigned long p = image ? XGetPixel(image, 0, 0) : 0;
            if (image)
                XDestroyImage(image);
            return p & 0xFFFFFF;
        };
        const wxRect tableRect(300, 200, 792, 546);
        const Window table = run.table(tableRect, "99999999 - $0.01/$0.02 USD - No Limit Hold'em");

        HudProgram hud;
        const std::string data = vltest::dataDir() + "/..";
        std::string commands = "VL3H:Directory\t" + data +
                               "\r\nVL3H:CoverOverlap\t50\r\nVL3H:AdjustWindowPos\ttrue\r\nVL3H:Base\t0\r\n"
                               "VL3H:WindowUpdater\t0\tnew\t" +
                               std::to_string(table) +
                               "\tPokerStars - 9 max - Default - Cash\t\t\t0,0,792,546\t0,0,792,546\t0\t62\r\n";
        ASSERT_EQ(HudIpcPipe::ok, toHud.write(commands));
        ASSERT_NE(coverAbove(x, table, wxRect(250, 150, 892, 646)), 0u)
            << "no cover directly above the table, 50 pixels larger on every side";
        // Nine seats' groups of the default profile (one text each), the
        // last one with a long text at the right edge; then the menu.
        const wxPoint seats[] = {{558, 73}, {692, 314}, {483, 377}, {350, 453}, {223, 377},
                                 {12, 314}, {8, 129},   {151, 73},  {740, 129}};
        commands.clear();
        for (int s = 0; s < 9; ++s) {
            const int text = 2 * s, group = 2 * s + 1;
            const std::string label = s == 8 ? "'AFq: 44 VP$IP: 22 PFR: 18'" : "'33 /'";
            commands += "VL3H:TableItem\t" + std::to_string(text) +
                        "\tnew\tTableItemText\t'VP$IP'\t" + label + "\t16777215\t0\t1\t'8,70,,90,90,false'\t'0,0'\t''\t''"
                        "\t0\t0\t''\r\n" +
                        "VL3H:TableItem\t" + std::to_string(group) + "\tnew\tTableItemGroup\t'Seats'\t1\t1\t'false'\t0\t'" +
                        std::to_string(text) + ",'\r\n" + "VL3H:TableItem\t" + std::to_string(group) +
                        "\tsetTranslucency\t30\r\nVL3H:TableItem\t" + std::to_string(group) + "\tsetPosition\t" +
                        std::to_string(seats[s].x) + "," + std::to_string(seats[s].y) + "\r\n" +
                        "VL3H:WindowUpdater\t0\taddTableItem\t" + std::to_string(group) + "\t30\r\n" +
                        "VL3H:WindowUpdater\t0\tshowTableItem\t" + std::to_string(group) + "\r\n";
        }
        commands += "VL3H:WindowUpdater\t0\tsetMenuItemPos\t0,0\r\nVL3H:WindowUpdater\t0\trefresh\r\n";
        ASSERT_EQ(HudIpcPipe::ok, toHud.write(commands));
        // The groups are drawn: one seat's background is dark.
        EXPECT_TRUE(HudPeer::waitFor([&] { return pixel(tableRect.x + 558 + 2, tableRect.y + 73 + 2) != 0x206030u; },
                                     5000));
        pause(300);
        wxMkPath("screenshots");
        XImage* shot = XGetImage(x, DefaultRootWindow(x), 200, 100, 1000, 750, AllPlanes, ZPixmap);
        if (shot) {
            wxImage image(1000, 750);
            for (int py = 0; py < 750; ++py)
                for (int px = 0; px < 1000; ++px) {
                    const unsigned long p = XGetPixel(shot, px, py);
                    image.SetRGB(px, py, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
                }
            XDestroyImage(shot);
            // Through a bitmap: the toolkit writes PNG without wx's image handlers.
            wxBitmap(image).SaveFile(
                composited ? "screenshots/hud-real-table-composited.png" : "screenshots/hud-real-table.png",
                wxBITMAP_TYPE_PNG);
        }
        // Between the seats the table, in the cover's margin the desktop (as
        // it shows far from the table).
        const unsigned long desktop = pixel(20, 20);
        for (const wxPoint& between : {wxPoint(400, 250), wxPoint(100, 200), wxPoint(600, 500), wxPoint(380, 10),
                                       wxPoint(780, 540)})
            EXPECT_EQ(0x206030u, pixel(tableRect.x + between.x, tableRect.y + between.y))
                << "table at " << between.x << "," << between.y;
        for (const wxPoint& margin : {wxPoint(-30, 100), wxPoint(820, 300), wxPoint(400, -30), wxPoint(400, 580)})
            EXPECT_EQ(desktop, pixel(tableRect.x + margin.x, tableRect.y + margin.y))
                << "desktop at " << margin.x << "," << margin.y;
        // The long group at the right edge ends inside the table: right of
        // the table's edge on its row is the desktop, just inside it the
        // group.
        EXPECT_EQ(desktop, pixel(tableRect.GetRight() + 10, tableRect.y + 129 + 5));
        EXPECT_NE(0x206030u, pixel(tableRect.GetRight() - 3, tableRect.y + 129 + 5));

        // The table menu's icon (at the top, in the middle): the pointer rests
        // on it long enough for its tool tip, then a click opens the menu,
        // whose first entry ("Configure Statistics") the keyboard chooses.
        const wxPoint icon(tableRect.x + tableRect.width / 2, tableRect.y + 8);
        XTestFakeMotionEvent(x, -1, icon.x, icon.y, 0);
        XSync(x, False);
        pause(1200);
        XTestFakeButtonEvent(x, 1, True, 0);
        XTestFakeButtonEvent(x, 1, False, 0);
        XSync(x, False);
        pause(600);
        for (KeySym key : {XK_Down, XK_Return}) {
            XTestFakeKeyEvent(x, XKeysymToKeycode(x, key), True, 0);
            XTestFakeKeyEvent(x, XKeysymToKeycode(x, key), False, 0);
        }
        XSync(x, False);
        std::string sent;
        EXPECT_TRUE(HudPeer::waitFor(
            [&] {
                std::string bytes;
                if (run.fromHud.read(bytes) == HudIpcPipe::ok)
                    sent += bytes;
                return sent.find("0\tWindowUpdater\tconfig\r\n") != std::string::npos;
            },
            5000))
            << "the menu did not open: " << sent;

        ASSERT_EQ(HudIpcPipe::ok, toHud.write("VL3H:Close\ttrue\r\n"));
        EXPECT_TRUE(hud.endsWithin(5000));
        XDestroyWindow(x, table);
    }
}
