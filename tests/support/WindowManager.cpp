#include "WindowManager.h"
#include "GuiTestUtil.h"

#include <wx/frame.h>
#include <wx/window.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <thread>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace vltest {
namespace {

// The window the manager names as its own on the root window (the
// _NET_SUPPORTING_WM_CHECK property), or None.
Window managerWindow(Display* x)
{
    const Atom check = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window found = None;
    if (XGetWindowProperty(x, DefaultRootWindow(x), check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                           &data) == Success &&
        data && count == 1 && format == 32)
        found = *reinterpret_cast<Window*>(data);
    if (data)
        XFree(data);
    return found;
}

// Whether the manager answers a new window's question for the size of its
// frame (the _NET_FRAME_EXTENTS it sets on the window), as the toolkit asks
// before it shows a window: once it does, it frames the test's windows.
bool answersFrameExtents(Display* x)
{
    const Window probe = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 10, 10, 0, 0, 0);
    const Atom request = XInternAtom(x, "_NET_REQUEST_FRAME_EXTENTS", False);
    const Atom extents = XInternAtom(x, "_NET_FRAME_EXTENTS", False);
    XEvent ask{};
    ask.xclient.type = ClientMessage;
    ask.xclient.window = probe;
    ask.xclient.message_type = request;
    ask.xclient.format = 32;
    XSendEvent(x, DefaultRootWindow(x), False, SubstructureRedirectMask | SubstructureNotifyMask, &ask);
    XFlush(x);
    bool answered = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    while (!answered && std::chrono::steady_clock::now() < end) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        answered = XGetWindowProperty(x, probe, extents, 0, 4, False, XA_CARDINAL, &type, &format, &count, &after,
                                      &data) == Success &&
                   count == 4;
        if (data)
            XFree(data);
        if (!answered)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    XDestroyWindow(x, probe);
    XFlush(x);
    return answered;
}

// The toolkit's X window of a shown top-level window. Its headers are not
// part of the build: its two functions are looked up in the running program.
Window windowOf(wxWindow* window)
{
    using WidgetWindow = void* (*)(void*);
    using WindowXid = unsigned long (*)(void*);
    static const auto widgetWindow = reinterpret_cast<WidgetWindow>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    static const auto windowXid = reinterpret_cast<WindowXid>(dlsym(RTLD_DEFAULT, "gdk_x11_window_get_xid"));
    void* native = widgetWindow ? widgetWindow(window->GetHandle()) : nullptr;
    return native && windowXid ? windowXid(native) : None;
}

// The toolkit keeps the frame sizes the manager gave, one per kind of window
// (with or without title bar and border, tool windows apart), and lays out
// every later window of that kind inside such a frame; once the manager is
// gone no window ever gets a frame again, and each would be laid out a title
// bar short of its real size. One window of each kind is told that its frame
// is empty, as it is now, which the toolkit keeps for the next ones.
void forgetFrames()
{
    if (!wxTheApp)
        return;
    Display* x = XOpenDisplay(nullptr);
    if (!x)
        return;
    const Atom extents = XInternAtom(x, "_NET_FRAME_EXTENTS", False);
    const long kinds[] = {wxCAPTION | wxBORDER_NONE, wxRESIZE_BORDER, wxDEFAULT_FRAME_STYLE};
    std::vector<wxFrame*> frames;
    for (long kind : kinds)
        for (long tool : {0L, long(wxFRAME_TOOL_WINDOW)}) {
            auto* frame = new wxFrame(nullptr, wxID_ANY, "frames", wxPoint(0, 0), wxSize(60, 40), kind | tool);
            frame->Show();
            frames.push_back(frame);
        }
    guitest::pumpUntil([] { return false; }, 50);
    const long empty[4] = {0, 0, 0, 0};
    for (wxFrame* frame : frames)
        if (const Window id = windowOf(frame))
            XChangeProperty(x, id, extents, XA_CARDINAL, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(empty), 4);
    XSync(x, False);
    XCloseDisplay(x);
    guitest::pumpUntil([] { return false; }, 150);
    for (wxFrame* frame : frames)
        frame->Destroy();
    guitest::pumpUntil([] { return false; }, 20);
}

} // namespace

WindowManager::WindowManager()
{
    Display* x = XOpenDisplay(nullptr);
    if (!x)
        return;
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    char program[] = "openbox";
    char noSession[] = "--sm-disable";
    char* argv[] = {program, noSession, nullptr};
    if (posix_spawnp(&m_pid, "openbox", &quiet, nullptr, argv, environ) != 0)
        m_pid = -1;
    posix_spawn_file_actions_destroy(&quiet);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (m_pid > 0 && !m_running && std::chrono::steady_clock::now() < end) {
        if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
            m_pid = -1;
            break;
        }
        m_running = managerWindow(x) != None && answersFrameExtents(x);
        if (!m_running)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    XCloseDisplay(x);
}

void WindowManager::requestClose(wxWindow* window)
{
    const Window id = window ? windowOf(window) : None;
    if (id == None)
        return;
    Display* x = XOpenDisplay(nullptr);
    if (!x)
        return;
    // _NET_CLOSE_WINDOW, from a pager (source 2), as the manager's own
    // close box acts.
    XEvent ask{};
    ask.xclient.type = ClientMessage;
    ask.xclient.window = id;
    ask.xclient.message_type = XInternAtom(x, "_NET_CLOSE_WINDOW", False);
    ask.xclient.format = 32;
    ask.xclient.data.l[0] = CurrentTime;
    ask.xclient.data.l[1] = 2;
    XSendEvent(x, DefaultRootWindow(x), False, SubstructureRedirectMask | SubstructureNotifyMask, &ask);
    XFlush(x);
    XCloseDisplay(x);
}

WindowManager::~WindowManager()
{
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    waitpid(m_pid, nullptr, 0);
    forgetFrames();
}

} // namespace vltest
