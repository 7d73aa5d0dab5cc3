// The real VantrelHud over a table window made by the test, the test in the
// main program's place on the channel: it sends a table's commands, moves
// the table and reads the messages of a drag, once on the bare display and
// once with a compositing manager (xcompmgr) running.
#include "HudProgram.h"
#include "OverlayTestSupport.h"
#include "PgSupport.h"

#include "Hud/HudChannel.h"
#include "Hud/HudIpcPipe.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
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

} // namespace

TEST(RealHud, FollowsTheTableAndReportsDrags)
{
    for (bool composited : {false, true}) {
        SCOPED_TRACE(composited ? "with xcompmgr" : "bare display");
        HudChannel::setSuffix(wxString::Format("_rh%d", static_cast<int>(getpid())));
        HudPeer::removeChannel();
        HudIpcPipe toHud, fromHud;
        ASSERT_TRUE(toHud.create(HudChannel::clientPipeName()));
        ASSERT_TRUE(fromHud.create(HudChannel::serverPipeName()));
        Display* x = XOpenDisplay(nullptr);
        ASSERT_NE(nullptr, x);
        std::unique_ptr<vltest::Compositor> compositor;
        if (composited) {
            vltest::Compositor::start(x, compositor);
            if (!compositor) {
                XCloseDisplay(x);
                return;
            }
        }
        const Window table = XCreateSimpleWindow(x, DefaultRootWindow(x), 300, 200, 500, 350, 0, 0, 0x206030);
        XStoreName(x, table, "Real table");
        XSelectInput(x, table, ButtonPressMask);
        XMapWindow(x, table);
        XSync(x, False);

        HudProgram hud;
        const std::string data = vltest::dataDir() + "/..";
        std::string commands = "VL3H:Directory\t" + data + "\r\nVL3H:CoverOverlap\t20\r\nVL3H:Base\t0\r\n" +
                               "VL3H:WindowUpdater\t0\tnew\t" + std::to_string(table) +
                               "\tReal table\tDefault\tDefault|\t0,0,500,350\t0,0,500,350\t0\t24\r\n";
        ASSERT_EQ(HudIpcPipe::ok, toHud.write(commands));
        // The cover comes at a heartbeat of the HUD; items are kept only
        // once it exists.
        Window cover = 0;
        ASSERT_TRUE(HudPeer::waitFor(
            [&] {
                cover = above(x, table);
                return cover != 0 && geometry(x, cover) == wxRect(280, 180, 540, 390);
            },
            20000))
            << "no cover directly above the table, 20 pixels larger on every side";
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
        XCloseDisplay(x);
        toHud.close();
        fromHud.close();
        HudPeer::removeChannel();
    }
}
