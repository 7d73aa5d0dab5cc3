// Starts the Vantrel program on the test X display, waits for its main
// window, closes it the way a window manager does (WM_DELETE_WINDOW) and
// checks that the program ends cleanly.
#include "TestSupport.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

// Finds the program's window by walking the X window tree and matching title, _NET_WM_PID and map
// state together, so that another program's window of the same name is not taken. Both waits poll
// the child with waitpid(WNOHANG); once a poll has returned the pid, the child is reaped and its
// pid must not be waited for or signalled again. The one display connection serves the search and
// the closing message alike.
extern char** environ;

namespace {

// _NET_WM_NAME is tried first, with a limit counted in 32-bit units (1024 is 4096 bytes); a window
// without it falls back to the older WM_NAME through XFetchName(). The result is empty when
// neither is set.
std::string windowName(Display* dpy, Window w)
{
    Atom netName = XInternAtom(dpy, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::string name;
    if (XGetWindowProperty(dpy, w, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) == Success && data) {
        name.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    if (name.empty()) {
        char* plain = nullptr;
        if (XFetchName(dpy, w, &plain) && plain) {
            name = plain;
            XFree(plain);
        }
    }
    return name;
}

long windowPid(Display* dpy, Window w)
{
    Atom pidAtom = XInternAtom(dpy, "_NET_WM_PID", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(dpy, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) == Success && data) {
        // Xlib hands back format-32 items as an array of long, 8 bytes each on 64-bit Linux, so
        // the value is read through that type. Without the property pid stays -1, which no child
        // has.
        if (count == 1)
            pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
        XFree(data);
    }
    return pid;
}

bool viewable(Display* dpy, Window w)
{
    XWindowAttributes attrs;
    return XGetWindowAttributes(dpy, w, &attrs) && attrs.map_state == IsViewable;
}

// Depth first, a window before its children; the first match ends the search and 0 means none. It
// goes below the root's direct children because a window manager may put the program's window
// inside a frame of its own.
Window findWindow(Display* dpy, Window w, const std::string& title, pid_t pid)
{
    if (windowName(dpy, w) == title && windowPid(dpy, w) == pid && viewable(dpy, w))
        return w;
    Window root, parent, *children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(dpy, w, &root, &parent, &children, &n))
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < n && !found; ++i)
        found = findWindow(dpy, children[i], title, pid);
    if (children)
        XFree(children);
    return found;
}

bool waitExit(pid_t pid, int& status, std::chrono::seconds limit)
{
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

} // namespace

TEST(VantrelProgram, OpensMainWindowAndExitsCleanlyWhenClosed)
{
    Display* dpy = XOpenDisplay(nullptr);
    ASSERT_NE(dpy, nullptr) << "no X display";

    const char* exe = VL_VANTREL_EXE;
    char* argv[] = {const_cast<char*>(exe), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, exe, nullptr, nullptr, argv, environ), 0);

    Window main = 0;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!main && std::chrono::steady_clock::now() < end) {
        int status;
        if (waitpid(pid, &status, WNOHANG) == pid)
            FAIL() << "Vantrel ended before showing its window (status " << status << ")";
        main = findWindow(dpy, DefaultRootWindow(dpy), "Vantrel", pid);
        if (!main)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!main) {
        kill(pid, SIGKILL);
        int status;
        waitpid(pid, &status, 0);
        XCloseDisplay(dpy);
        FAIL() << "no window titled \"Vantrel\" appeared";
    }

    XEvent ev;
    std::memset(&ev, 0, sizeof ev);
    ev.xclient.type = ClientMessage;
    ev.xclient.window = main;
    ev.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    // With NoEventMask the event goes to the client that created the window, whatever events it
    // selected. XFlush() must follow, or the event could sit in Xlib's buffer while waitExit()
    // waits.
    XSendEvent(dpy, main, False, NoEventMask, &ev);
    XFlush(dpy);

    int status = 0;
    bool ended = waitExit(pid, status, std::chrono::seconds(30));
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    XCloseDisplay(dpy);
    ASSERT_TRUE(ended) << "Vantrel did not exit after its window was closed";
    ASSERT_TRUE(WIFEXITED(status)) << "Vantrel ended by a signal";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
