// The desktop window list with 200 titled windows on an X server: the time of
// one getWindowList and of one isValid, median and worst over many runs.
// Uses $DISPLAY, or starts a private Xvfb when there is none.
#include "CoreServices.h"
#include "Hud/WindowManager.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Stays -1 unless privateDisplay forks a server, so the cleanup at the end of main leaves a server
// named by $DISPLAY alone.
pid_t g_xvfb = -1;

// With -displayfd, Xvfb picks a free display number and writes it with a newline once it is ready,
// so the read below also waits for startup. "99\n" becomes ":99"; a failed pipe, or a child that
// ends without writing, gives an empty string.
std::string privateDisplay()
{
    int fds[2];
    if (pipe(fds) != 0)
        return "";
    g_xvfb = fork();
    if (g_xvfb == 0) {
        dup2(fds[1], 3);
        execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1600x1000x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        // Reached only if exec fails; _exit skips the exit handlers and stdio buffers copied from
        // the parent.
        _exit(127);
    }
    // The parent must drop its own write end, or the read loop would never see end of file when
    // Xvfb fails to start.
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    return number.empty() ? "" : ":" + number;
}

// Needs at least one sample. The copy is sorted, not the caller's vector; for 200 samples the
// median is element 100, the upper of the two middle ones.
void report(const char* what, std::vector<double> ms, double aim)
{
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2];
    const double worst = ms.back();
    std::printf("%-16s runs %4zu  median %.3f ms  worst %.3f ms  aim %.1f ms: %s\n", what, ms.size(), median, worst,
                aim, median < aim ? "met" : "NOT met");
}

} // namespace

int main()
{
    registerCoreServices();
    std::string name = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    // A DISPLAY that is set but empty counts as none.
    if (name.empty())
        name = privateDisplay();
    Display* display = name.empty() ? nullptr : XOpenDisplay(name.c_str());
    if (!display) {
        std::fprintf(stderr, "No X display.\n");
        return 1;
    }
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    std::vector<Window> windows;
    for (int i = 0; i < 200; ++i) {
        const Window w = XCreateSimpleWindow(display, DefaultRootWindow(display), i, i, 400, 300, 0, 0, 0);
        const std::string title = "Bench Table " + std::to_string(i) + " - $0.50/$1 - No Limit Hold'em";
        XStoreName(display, w, title.c_str());
        XChangeProperty(display, w, netName, utf8, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
        XMapWindow(display, w);
        windows.push_back(w);
    }
    // Xlib buffers requests; this waits until the server has handled them all, so window creation
    // stays out of the timings.
    XSync(display, False);

    auto desktop = makeX11Desktop(name.c_str());
    WindowManager::inst()->setDesktop(desktop);
    using clock = std::chrono::steady_clock;
    std::vector<double> lists, checks;
    int listed = 0;
    for (int run = 0; run < 200; ++run) {
        const auto t0 = clock::now();
        listed = WindowManager::inst()->getWindowList().getSize();
        lists.push_back(std::chrono::duration<double, std::milli>(clock::now() - t0).count());
    }
    WindowManager::window_detail record;
    // Index and name must belong to the same window: windows[100] was titled with i = 100.
    record.windowId = static_cast<int>(windows[100]);
    record.name = "Bench Table 100 - $0.50/$1 - No Limit Hold'em";
    bool valid = false;
    for (int run = 0; run < 2000; ++run) {
        const auto t0 = clock::now();
        valid = record.isValid();
        checks.push_back(std::chrono::duration<double, std::milli>(clock::now() - t0).count());
    }
    std::printf("display %s, %d windows listed, check %s\n", name.c_str(), listed, valid ? "valid" : "INVALID");
    report("getWindowList", lists, 5.0);
    report("isValid", checks, 0.2);
    WindowManager::inst()->setDesktop(nullptr);
    XCloseDisplay(display);
    // Our connection is closed first, since Xlib ends the process when it finds its server gone;
    // waitpid then reaps the child.
    if (g_xvfb > 0) {
        kill(g_xvfb, SIGTERM);
        waitpid(g_xvfb, nullptr, 0);
    }
    return 0;
}
