/*
 * Loads libX11 once with dlopen and fills X11Library's function pointers from its symbols; Get
 * hands the table out only when every lookup succeeded.
 */
#include "support/X11Library.h"

#include <dlfcn.h>

namespace {

template <typename F>
bool Find(void* library, const char* name, F* function)
{
    *function = reinterpret_cast<F>(dlsym(library, name));
    return *function != nullptr;
}

bool Load(X11Library& x11)
{
    // RTLD_LOCAL keeps libX11's symbols out of the global scope; the handle is not closed here, so
    // the pointers stay valid.
    void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return false;
    // With &= every later lookup still runs after a miss, but the result stays false.
    bool found = Find(library, "XOpenDisplay", &x11.openDisplay);
    found &= Find(library, "XCloseDisplay", &x11.closeDisplay);
    found &= Find(library, "XDefaultRootWindow", &x11.defaultRootWindow);
    found &= Find(library, "XGetImage", &x11.getImage);
    found &= Find(library, "XQueryTree", &x11.queryTree);
    found &= Find(library, "XFree", &x11.free);
    found &= Find(library, "XInternAtom", &x11.internAtom);
    found &= Find(library, "XGetWindowProperty", &x11.getWindowProperty);
    found &= Find(library, "XGetWindowAttributes", &x11.getWindowAttributes);
    found &= Find(library, "XFetchName", &x11.fetchName);
    found &= Find(library, "XSendEvent", &x11.sendEvent);
    found &= Find(library, "XSync", &x11.sync);
    return found;
}

}  // namespace

const X11Library* X11Library::Get()
{
    static X11Library x11;
    // A static local runs Load once, on the first Get, even with threads racing; a failed load is
    // not tried again.
    static const bool loaded = Load(x11);
    return loaded ? &x11 : nullptr;
}
