// A HUD in the test process over real X windows made by the test as poker
// tables: the hidden main window runs the heartbeat, a channel of the test's
// own carries the overlays' messages, and the test's own X connection moves
// the tables and sends real pointer events (XTest).
#pragma once

#include "HudPeer.h"
#include "PgSupport.h"

#include "Foundation/Options.h"
#include "Hud/HudChannel.h"
#include "Hud/HudIpcPipe.h"
#include "HudExe/HudWindowMain.h"
#include "HudExe/WindowCover.h"
#include "HudExe/WindowUpdaterServer.h"

#include <wx/app.h>
#include <wx/image.h>
#include <wx/timer.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace vltest {

// xcompmgr on the test display while it lives.
class Compositor
{
public:
    // Starts one into the pointer once it runs. When it cannot, the pointer
    // stays empty and the test is skipped (failed on CI, where
    // scripts/bootstrap installed it): the caller returns.
    static void start(Display* x, std::unique_ptr<Compositor>& into)
    {
        auto compositor = std::make_unique<Compositor>();
        if (compositor->running(x)) {
            into = std::move(compositor);
            return;
        }
        const char* ci = getenv("CI");
        if (ci && std::string(ci) == "true")
            FAIL() << "xcompmgr did not start (scripts/bootstrap installs it)";
        GTEST_SKIP() << "xcompmgr is not installed: run scripts/bootstrap";
    }

    Compositor()
    {
        char program[] = "xcompmgr";
        char* argv[] = {program, nullptr};
        if (posix_spawnp(&m_pid, "xcompmgr", nullptr, nullptr, argv, environ) != 0)
            m_pid = -1;
    }
    ~Compositor()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    Compositor(const Compositor&) = delete;
    Compositor& operator=(const Compositor&) = delete;
    // True once the compositing manager owns the screen's selection.
    bool running(Display* x)
    {
        const Atom selection = XInternAtom(x, "_NET_WM_CM_S0", False);
        return m_pid > 0 && HudPeer::waitFor([&] { return XGetSelectionOwner(x, selection) != None; }, 5000);
    }

private:
    pid_t m_pid = -1;
};

// The child of the root directly above the window, or 0 for the top.
inline Window windowAbove(Display* x, Window w)
{
    Window root, parent, *children = nullptr;
    unsigned int n = 0;
    XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &n);
    Window result = 0;
    for (unsigned int i = 0; i + 1 < n; ++i)
        if (children[i] == w)
            result = children[i + 1];
    if (children)
        XFree(children);
    return result;
}

// Where a window lies on the screen.
inline wxRect screenRect(Display* x, Window w)
{
    XWindowAttributes a;
    if (!XGetWindowAttributes(x, w, &a))
        return wxRect();
    int sx = 0, sy = 0;
    Window child;
    XTranslateCoordinates(x, w, a.root, 0, 0, &sx, &sy, &child);
    return wxRect(sx, sy, a.width, a.height);
}

class OverlayFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        m_directory = Options::getDirectory();
        Options::setDirectory(wxString::FromUTF8(vltest::dataDir()) + "/..");
        Options::coverOverlap(20);
        HudChannel::setSuffix(wxString::Format("_ov%d", static_cast<int>(getpid())));
        HudPeer::removeChannel();
        ASSERT_TRUE(m_toHud.create(HudChannel::clientPipeName()));
        ASSERT_TRUE(m_fromHud.create(HudChannel::serverPipeName()));
        m_main = new HudWindowMain();
        m_x = XOpenDisplay(nullptr);
        ASSERT_NE(nullptr, m_x) << "no X display";
    }
    void TearDown() override
    {
        m_overlays.clear();
        WindowUpdaterServer::shutdown();
        pump(50);
        if (HudWindowMain* main = HudWindowMain::get())
            delete main;
        if (m_x)
            XCloseDisplay(m_x);
        m_toHud.close();
        m_fromHud.close();
        HudPeer::removeChannel();
        ApplicationOptions::isExiting(false);
        Options::setDirectory(m_directory);
        Options::coverOverlap(0);
    }

    // A mapped top-level window with a title, filled with the colour.
    Window makeTable(const wxRect& r, unsigned long colour = 0x206030, const char* title = "Table 1")
    {
        Window w = XCreateSimpleWindow(m_x, DefaultRootWindow(m_x), r.x, r.y, r.width, r.height, 0, 0, colour);
        XStoreName(m_x, w, title);
        XSelectInput(m_x, w, ButtonPressMask | ButtonReleaseMask | StructureNotifyMask);
        XMapWindow(m_x, w);
        XSync(m_x, False);
        return w;
    }

    // An overlay for the table as the "new" command makes it; its cover
    // comes at the next heartbeat.
    SmartPointer<WindowUpdaterServer> makeOverlay(Window table, const wxSize& base, int flagsB = 0, int ipcId = 3,
                                                  const Array<wxString>& profiles = Array<wxString>(),
                                                  int flagsA = 0)
    {
        SmartPointer<WindowUpdaterServer> w(new WindowUpdaterServer(ipcId, static_cast<long>(table), "NL Hold'em",
                                                                    "Default", profiles, wxRect(wxPoint(0, 0), base),
                                                                    wxRect(wxPoint(0, 0), base), flagsA, flagsB));
        w->set(w);
        m_overlays.push_back(w);
        return w;
    }

    // One heartbeat, then the toolkit's events of the next few milliseconds.
    void tick(int ms = 30)
    {
        wxTimer timer;
        wxTimerEvent event(timer);
        m_main->tmrRefresh(event);
        pump(ms);
    }
    static void pump(int ms)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        do {
            wxTheApp->Yield(true);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        } while (std::chrono::steady_clock::now() < end);
    }

    // Where a window lies on the screen and whether it is viewable.
    struct Geometry
    {
        wxRect rect;
        bool viewable = false;
    };
    Geometry geometry(Window w)
    {
        Geometry g;
        XWindowAttributes a;
        if (!XGetWindowAttributes(m_x, w, &a))
            return g;
        g.rect = screenRect(m_x, w);
        g.viewable = a.map_state == IsViewable;
        return g;
    }
    Window above(Window w) { return windowAbove(m_x, w); }

    void moveTo(int x, int y)
    {
        XTestFakeMotionEvent(m_x, -1, x, y, 0);
        XSync(m_x, False);
        pump(40);
    }
    void button(unsigned int b, bool press)
    {
        XTestFakeButtonEvent(m_x, b, press ? True : False, 0);
        XSync(m_x, False);
        pump(40);
    }
    void click(int x, int y, unsigned int b = 1)
    {
        moveTo(x, y);
        button(b, true);
        button(b, false);
    }

    // What the HUD sent to the main program since the last call.
    std::string sent()
    {
        std::string bytes;
        if (m_fromHud.read(bytes) != HudIpcPipe::ok)
            return std::string();
        return bytes;
    }

    // Collects what the HUD sends until the bytes came (3 s at most).
    bool waitForSent(std::string& all, const std::string& wanted)
    {
        return HudPeer::waitFor(
            [&] {
                pump(10);
                all += sent();
                return all.find(wanted) != std::string::npos;
            },
            3000);
    }

    // The screen's picture (or the part given) from the X server.
    wxImage screen(const wxRect& area)
    {
        XImage* image = XGetImage(m_x, DefaultRootWindow(m_x), area.x, area.y, area.width, area.height, AllPlanes,
                                  ZPixmap);
        wxImage result(area.width, area.height);
        for (int y = 0; y < area.height; ++y)
            for (int x = 0; x < area.width; ++x) {
                const unsigned long p = XGetPixel(image, x, y);
                result.SetRGB(x, y, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
            }
        XDestroyImage(image);
        return result;
    }

    Display* m_x = nullptr;
    HudWindowMain* m_main = nullptr;
    HudIpcPipe m_toHud;
    HudIpcPipe m_fromHud;
    wxString m_directory;
    std::vector<SmartPointer<WindowUpdaterServer>> m_overlays;
};

} // namespace vltest
