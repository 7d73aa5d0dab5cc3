#include "HudExe/HudX11.h"

#include <wx/utils.h>
#include <wx/window.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

#include <dlfcn.h>

#include <string>

namespace {

Display* display()
{
    const wxDisplayInfo info = wxGetDisplayInfo();
    return info.type == wxDisplayX11 ? static_cast<Display*>(info.dpy) : nullptr;
}

// Errors raised while a trap is set; only the GUI thread talks to X here.
int s_trappedErrors = 0;
int s_trapDepth = 0;
XErrorHandler s_previousHandler = nullptr;

int countError(Display*, XErrorEvent*)
{
    ++s_trappedErrors;
    return 0;
}

// Routes the server's errors to a counter while it lives. The outermost
// trap flushes the toolkit's pending requests to its own handler first and
// waits for the server's answers to its own before it goes; traps inside it
// (all checks of one heartbeat share one) cost no extra round trips.
class ErrorTrap
{
public:
    explicit ErrorTrap(Display* d) : m_display(d)
    {
        if (s_trapDepth++ == 0) {
            XSync(m_display, False);
            s_previousHandler = XSetErrorHandler(countError);
        }
        m_start = s_trappedErrors;
    }
    ~ErrorTrap()
    {
        if (--s_trapDepth == 0) {
            XSync(m_display, False);
            XSetErrorHandler(s_previousHandler);
        }
    }
    // After a request that waited for its reply: its error came first.
    bool failedReply() const { return s_trappedErrors != m_start; }
    // After requests without a reply: waits for the server.
    bool failed()
    {
        XSync(m_display, False);
        return s_trappedErrors != m_start;
    }

private:
    Display* m_display;
    int m_start = 0;
};

wxString textProperty(Display* d, Window w, Atom property, Atom type)
{
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    wxString text;
    if (XGetWindowProperty(d, w, property, 0, 1024, False, type, &actualType, &format, &count, &after, &data) ==
            Success &&
        data && actualType == type && format == 8)
        text = type == XA_STRING ? wxString(reinterpret_cast<const char*>(data), wxConvISO8859_1, count)
                                 : wxString::FromUTF8(reinterpret_cast<const char*>(data), count);
    if (data)
        XFree(data);
    return text;
}

} // namespace

namespace HudX11 {

bool available()
{
    return display() != nullptr;
}

TableState queryTable(unsigned long window)
{
    TableState result;
    Display* d = display();
    if (!d || window == 0)
        return result;
    ErrorTrap trap(d);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(d, window, &attributes) || trap.failedReply())
        return result;
    if (attributes.map_state != IsViewable) {
        result.state = TableState::hidden;
        return result;
    }
    int x = 0, y = 0;
    Window child = None;
    if (!XTranslateCoordinates(d, window, attributes.root, 0, 0, &x, &y, &child) || trap.failedReply())
        return result;
    result.state = TableState::shown;
    result.rect = wxRect(x, y, attributes.width, attributes.height);
    return result;
}

wxString windowName(unsigned long window)
{
    Display* d = display();
    if (!d || window == 0)
        return wxString();
    ErrorTrap trap(d);
    wxString name = textProperty(d, window, XInternAtom(d, "_NET_WM_NAME", False), XInternAtom(d, "UTF8_STRING", False));
    if (name.empty())
        name = textProperty(d, window, XA_WM_NAME, XA_STRING);
    if (name.empty())
        name = textProperty(d, window, XA_WM_NAME, XInternAtom(d, "UTF8_STRING", False));
    if (trap.failed())
        return wxString();
    return name.Trim(true).Trim(false);
}

unsigned long topLevelOf(unsigned long window)
{
    Display* d = display();
    if (!d || window == 0)
        return 0;
    ErrorTrap trap(d);
    Window current = window;
    for (int depth = 0; depth < 64; ++depth) {
        Window root = None, parent = None;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(d, current, &root, &parent, &children, &count))
            return 0;
        if (children)
            XFree(children);
        if (parent == root || parent == None)
            return trap.failed() ? 0 : current;
        current = parent;
    }
    return 0;
}

unsigned long windowId(const wxWindow* window)
{
    // The toolkit's headers are not part of the build; its two functions
    // that name a widget's X window are looked up in the running program.
    using WidgetWindow = void* (*)(void*);
    using WindowXid = unsigned long (*)(void*);
    static const auto widgetWindow = reinterpret_cast<WidgetWindow>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    static const auto windowXid = reinterpret_cast<WindowXid>(dlsym(RTLD_DEFAULT, "gdk_x11_window_get_xid"));
    if (!window || !widgetWindow || !windowXid || !display())
        return 0;
    void* native = widgetWindow(window->GetHandle());
    return native ? windowXid(native) : 0;
}

bool placeAbove(unsigned long window, unsigned long sibling)
{
    Display* d = display();
    if (!d || window == 0 || sibling == 0)
        return false;
    ErrorTrap trap(d);
    XWindowChanges changes;
    changes.sibling = sibling;
    changes.stack_mode = Above;
    XConfigureWindow(d, window, CWSibling | CWStackMode, &changes);
    // Inside a batch the answer is not waited for: a sibling that went away
    // shows as a gone table at the next check.
    return s_trapDepth > 1 || !trap.failed();
}

void setShape(unsigned long window, const std::vector<wxRect>& rectangles)
{
    Display* d = display();
    if (!d || window == 0)
        return;
    std::vector<XRectangle> shape;
    shape.reserve(rectangles.size());
    for (const wxRect& r : rectangles)
        if (r.width > 0 && r.height > 0)
            shape.push_back(XRectangle{static_cast<short>(r.x), static_cast<short>(r.y),
                                       static_cast<unsigned short>(r.width), static_cast<unsigned short>(r.height)});
    ErrorTrap trap(d);
    XShapeCombineRectangles(d, window, ShapeInput, 0, 0, shape.data(), static_cast<int>(shape.size()), ShapeSet,
                            Unsorted);
    XShapeCombineRectangles(d, window, ShapeBounding, 0, 0, shape.data(), static_cast<int>(shape.size()),
                                ShapeSet, Unsorted);
}

Batch::Batch() : m_trap(display() ? new ErrorTrap(display()) : nullptr)
{
}

Batch::~Batch()
{
    delete static_cast<ErrorTrap*>(m_trap);
}

bool compositing()
{
    Display* d = display();
    if (!d)
        return false;
    const std::string name = "_NET_WM_CM_S" + std::to_string(DefaultScreen(d));
    return XGetSelectionOwner(d, XInternAtom(d, name.c_str(), False)) != None;
}

bool useAlphaVisual(wxWindow* window)
{
    // The toolkit's functions, looked up in the running program as in
    // windowId.
    using WidgetScreen = void* (*)(void*);
    using ScreenVisual = void* (*)(void*);
    using SetVisual = void (*)(void*, void*);
    using Realized = int (*)(void*);
    using SetPaintable = void (*)(void*, int);
    static const auto widgetScreen = reinterpret_cast<WidgetScreen>(dlsym(RTLD_DEFAULT, "gtk_widget_get_screen"));
    static const auto rgbaVisual = reinterpret_cast<ScreenVisual>(dlsym(RTLD_DEFAULT, "gdk_screen_get_rgba_visual"));
    static const auto setVisual = reinterpret_cast<SetVisual>(dlsym(RTLD_DEFAULT, "gtk_widget_set_visual"));
    static const auto realized = reinterpret_cast<Realized>(dlsym(RTLD_DEFAULT, "gtk_widget_get_realized"));
    static const auto setPaintable =
        reinterpret_cast<SetPaintable>(dlsym(RTLD_DEFAULT, "gtk_widget_set_app_paintable"));
    if (!window || !widgetScreen || !rgbaVisual || !setVisual || !realized || !setPaintable || !display())
        return false;
    void* widget = window->GetHandle();
    if (!widget || realized(widget))
        return false;
    void* visual = rgbaVisual(widgetScreen(widget));
    if (!visual)
        return false;
    setVisual(widget, visual);
    // No theme background under the program's painting: what it leaves
    // clear stays see-through.
    setPaintable(widget, 1);
    return true;
}

int depth(unsigned long window)
{
    Display* d = display();
    if (!d || window == 0)
        return 0;
    ErrorTrap trap(d);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(d, window, &attributes) || trap.failedReply())
        return 0;
    return attributes.depth;
}

void flush()
{
    if (Display* d = display())
        XFlush(d);
}

namespace {

std::function<void(unsigned long)>& structureHandler()
{
    static std::function<void(unsigned long)> handler;
    return handler;
}

// Sees every X event before the toolkit does; the toolkit drops those of
// windows it does not own, such as the tables.
int structureFilter(void* xevent, void*, void*)
{
    const XEvent* event = static_cast<const XEvent*>(xevent);
    unsigned long window = 0;
    switch (event->type) {
    case ConfigureNotify:
        window = event->xconfigure.window;
        break;
    case MapNotify:
        window = event->xmap.window;
        break;
    case UnmapNotify:
        window = event->xunmap.window;
        break;
    case DestroyNotify:
        window = event->xdestroywindow.window;
        break;
    default:
        break;
    }
    if (window && structureHandler())
        structureHandler()(window);
    return 0; // continue with the toolkit's own handling
}

void installStructureFilter()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    using AddFilter = void (*)(void*, int (*)(void*, void*, void*), void*);
    const auto addFilter = reinterpret_cast<AddFilter>(dlsym(RTLD_DEFAULT, "gdk_window_add_filter"));
    if (addFilter)
        addFilter(nullptr, structureFilter, nullptr);
}

} // namespace

void watchStructure(unsigned long window)
{
    Display* d = display();
    if (!d || window == 0)
        return;
    installStructureFilter();
    ErrorTrap trap(d);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(d, window, &attributes) || trap.failedReply())
        return;
    // Our connection's own mask on the window: other programs' are theirs.
    XSelectInput(d, window, attributes.your_event_mask | StructureNotifyMask);
}

void setStructureHandler(std::function<void(unsigned long window)> handler)
{
    structureHandler() = std::move(handler);
}

} // namespace HudX11
