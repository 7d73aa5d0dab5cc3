/*
 * Reads a rectangle of the default screen's root window over a display connection of its own and
 * converts it pixel by pixel to a wxImage; an invalid image means nothing was read.
 */
#include "ScreenCapture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>

namespace vltest {

// The toolkit's screen device context keeps the picture it read first and
// gives it again on later reads; the X server is asked directly instead.
wxImage captureScreen(const wxRect& area)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return wxImage();
    const int screen = DefaultScreen(display);
    const wxRect whole(0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen));
    // XGetImage raises BadMatch for a rectangle reaching past the screen. After the cut the result
    // can be smaller than the area asked for, with its pixel (0, 0) at the cut's corner.
    const wxRect cut = area.Intersect(whole);
    wxImage result;
    if (!cut.IsEmpty()) {
        XImage* image = XGetImage(display, RootWindow(display, screen), cut.x, cut.y, unsigned(cut.width),
                                  unsigned(cut.height), AllPlanes, ZPixmap);
        if (image) {
            const unsigned long red = image->red_mask, green = image->green_mask, blue = image->blue_mask;
            // Counts the zero bits below a channel's mask: 0xff0000 gives 16, so pixel 0x336699
            // yields red 0x33. The test for zero keeps an empty mask from looping forever.
            auto shiftOf = [](unsigned long mask) {
                int shift = 0;
                while (mask && !(mask & 1)) {
                    mask >>= 1;
                    ++shift;
                }
                return shift;
            };
            const int rs = shiftOf(red), gs = shiftOf(green), bs = shiftOf(blue);
            result.Create(cut.width, cut.height);
            for (int y = 0; y < cut.height; ++y)
                for (int x = 0; x < cut.width; ++x) {
                    const unsigned long p = XGetPixel(image, x, y);
                    result.SetRGB(x, y, (unsigned char)((p & red) >> rs), (unsigned char)((p & green) >> gs),
                                  (unsigned char)((p & blue) >> bs));
                }
            XDestroyImage(image);
        }
    }
    XCloseDisplay(display);
    return result;
}

} // namespace vltest
