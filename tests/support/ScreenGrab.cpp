/*
 * Reads a rectangle of the screen over an X connection opened just for this call and copies it
 * pixel by pixel into a wxImage. It returns an invalid image when libX11, the display or a
 * positive size is missing.
 */
#include "support/ScreenGrab.h"

#include "support/X11Library.h"

#include <X11/Xutil.h>

wxImage GrabScreen(const wxRect& rect)
{
    const X11Library* x11 = X11Library::Get();
    if (x11 == nullptr || rect.width <= 0 || rect.height <= 0)
        return wxImage();
    Display* display = x11->openDisplay(nullptr);
    if (display == nullptr)
        return wxImage();
    // Stays a default, invalid image when the server hands back no XImage, so the caller sees the
    // same result as for a failed open.
    wxImage image;
    XImage* shot = x11->getImage(display, x11->defaultRootWindow(display), rect.x, rect.y,
                                 static_cast<unsigned>(rect.width), static_cast<unsigned>(rect.height), AllPlanes,
                                 ZPixmap);
    if (shot != nullptr) {
        image.Create(rect.width, rect.height, false);
        for (int y = 0; y < rect.height; ++y) {
            for (int x = 0; x < rect.width; ++x) {
                // A 24-bit TrueColor screen: 0xRRGGBB.
                const unsigned long pixel = XGetPixel(shot, x, y);
                image.SetRGB(x, y, (pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
            }
        }
        XDestroyImage(shot);
    }
    x11->closeDisplay(display);
    return image;
}
