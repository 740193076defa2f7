#include "support/ScreenGrab.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>

namespace {

struct X11 {
    decltype(&XOpenDisplay) openDisplay = nullptr;
    decltype(&XCloseDisplay) closeDisplay = nullptr;
    decltype(&XDefaultRootWindow) defaultRootWindow = nullptr;
    decltype(&XGetImage) getImage = nullptr;

    static const X11* Get()
    {
        static const X11 x11 = Load();
        return x11.openDisplay != nullptr && x11.closeDisplay != nullptr && x11.defaultRootWindow != nullptr &&
                       x11.getImage != nullptr
                   ? &x11
                   : nullptr;
    }

private:
    static X11 Load()
    {
        X11 x11;
        void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr)
            return x11;
        x11.openDisplay = reinterpret_cast<decltype(&XOpenDisplay)>(dlsym(library, "XOpenDisplay"));
        x11.closeDisplay = reinterpret_cast<decltype(&XCloseDisplay)>(dlsym(library, "XCloseDisplay"));
        x11.defaultRootWindow = reinterpret_cast<decltype(&XDefaultRootWindow)>(dlsym(library, "XDefaultRootWindow"));
        x11.getImage = reinterpret_cast<decltype(&XGetImage)>(dlsym(library, "XGetImage"));
        return x11;
    }
};

}  // namespace

wxImage GrabScreen(const wxRect& rect)
{
    const X11* x11 = X11::Get();
    if (x11 == nullptr || rect.width <= 0 || rect.height <= 0)
        return wxImage();
    Display* display = x11->openDisplay(nullptr);
    if (display == nullptr)
        return wxImage();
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
