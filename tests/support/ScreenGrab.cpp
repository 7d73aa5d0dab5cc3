/*
 * Reads pixels from the X display and sends clicks to it, each call on an Xlib connection it opens
 * and closes itself, so nothing is shared between calls or with the toolkit's own connection. The
 * rectangles are in coordinates of the root window, and both functions return false when no
 * display opens.
 */
#include "ScreenGrab.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace vltest {

bool grabScreen(wxRect rect, wxImage& out)
{
    // A connection of its own, synchronised, reads what the server shows now.
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XSync(display, False);
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, root, &attributes);
    // XGetImage fails with a BadMatch error if the area leaves the root window, so the clipping
    // must come first: on a screen 1024 wide, x 1000 with width 100 becomes width 24.
    rect.Intersect(wxRect(0, 0, attributes.width, attributes.height));
    XImage* image = rect.IsEmpty() ? nullptr
                                   : XGetImage(display, root, rect.x, rect.y, static_cast<unsigned>(rect.width),
                                               static_cast<unsigned>(rect.height), AllPlanes, ZPixmap);
    if (!image) {
        XCloseDisplay(display);
        return false;
    }
    out.Create(rect.width, rect.height, false);
    unsigned char* rgb = out.GetData();
    for (int y = 0; y < rect.height; ++y)
        for (int x = 0; x < rect.width; ++x) {
            // Red, green and blue are taken from a 0xRRGGBB pixel: 0x336699 gives the bytes 0x33,
            // 0x66, 0x99.
            const unsigned long pixel = XGetPixel(image, x, y);
            *rgb++ = static_cast<unsigned char>((pixel >> 16) & 0xff);
            *rgb++ = static_cast<unsigned char>((pixel >> 8) & 0xff);
            *rgb++ = static_cast<unsigned char>(pixel & 0xff);
        }
    XDestroyImage(image);
    XCloseDisplay(display);
    return true;
}

bool clickThroughServer(const wxRect& rect)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XTestFakeMotionEvent(display, -1, rect.x + rect.width / 2, rect.y + rect.height / 2, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
    XCloseDisplay(display);
    return true;
}

} // namespace vltest
