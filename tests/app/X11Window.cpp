/*
 * Finds another process's windows on the X display and asks one to close, through libX11 loaded at
 * run time. Each public X11Window call opens its own Connection, runs its queries and closes the
 * display when the Connection goes out of scope, so nothing is shared between calls and an
 * X11Window holds only a window id. Connection finds windows by walking the tree down from the
 * root, matching _NET_WM_PID and a viewable map state. WaitForMappedTopLevel keeps one connection
 * open for its whole wait and repeats that walk every 20 ms.
 */
#include "X11Window.h"

#include "support/X11Library.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {

class Connection {
public:
    // x11 is declared before display, so it is set first and the display opens only when the
    // library loaded. Otherwise IsOpen is false and no other member may be used.
    Connection() : x11(X11Library::Get()), display(x11 != nullptr ? x11->openDisplay(nullptr) : nullptr) {}
    ~Connection()
    {
        if (display != nullptr) {
            x11->closeDisplay(display);
        }
    }
    bool IsOpen() const { return display != nullptr; }

    long PidOf(Window window) const
    {
        Atom pidAtom = x11->internAtom(display, "_NET_WM_PID", False);
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        long pid = -1;
        // Reads one 32-bit CARDINAL at offset 0, and Xlib hands format-32 items back as C longs,
        // hence the read through long*. pid stays -1 when the property is absent, of another type
        // or not exactly one item.
        if (x11->getWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                                   &after, &data) == Success &&
            data != nullptr) {
            if (format == 32 && count == 1) {
                pid = *reinterpret_cast<long*>(data);
            }
            x11->free(data);
        }
        return pid;
    }

    bool IsMapped(Window window) const
    {
        XWindowAttributes attributes;
        // A failed query, such as for a window that is already gone, gives false. IsViewable also
        // needs every ancestor to be mapped.
        return x11->getWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable;
    }

    // Mapped windows of pid among the root's children (no window manager
    // reparents them under Xvfb) and, for safety, one level further down.
    std::vector<Window> MappedTopLevels(pid_t pid) const
    {
        std::vector<Window> found;
        Collect(DefaultRootWindow(display), pid, 2, &found);
        return found;
    }

    std::string Name(Window window) const
    {
        char* name = nullptr;
        std::string result;
        if (x11->fetchName(display, window, &name) != 0 && name != nullptr) {
            result = name;
            x11->free(name);
        }
        return result;
    }

    bool SendDeleteWindow(Window window) const
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = x11->internAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(x11->internAtom(display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        // With an empty event mask, XSendEvent delivers the event to the client that created the
        // window, so no window manager is needed to pass the close request on.
        const bool sent = x11->sendEvent(display, window, False, NoEventMask, &event) != 0;
        // A round trip: the server drops a request it has not read when its
        // client goes, and this connection closes right after.
        x11->sync(display, False);
        return sent;
    }

private:
    void Collect(Window parent, pid_t pid, int depth, std::vector<Window>* found) const
    {
        Window root = 0, parentOut = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (x11->queryTree(display, parent, &root, &parentOut, &children, &count) == 0) {
            return;
        }
        for (unsigned int i = 0; i < count; ++i) {
            // A matching window's own children are not searched. A non-matching one is descended
            // while depth allows, so depth 2 covers the root's children and grandchildren.
            if (PidOf(children[i]) == pid && IsMapped(children[i])) {
                found->push_back(children[i]);
            } else if (depth > 1) {
                Collect(children[i], pid, depth - 1, found);
            }
        }
        if (children != nullptr) {
            x11->free(children);
        }
    }

    const X11Library* x11;
    Display* display;
};

}  // namespace

X11Window X11Window::WaitForMappedTopLevel(pid_t pid, int timeoutMs, const std::string& name)
{
    X11Window result;
    Connection connection;
    if (!connection.IsOpen()) {
        return result;
    }
    // Only the sleeps count toward the timeout, so the real wait runs longer by the time the
    // queries take. timeoutMs 100 gives at most five walks, and 0 or less returns an invalid
    // result at once.
    for (int waited = 0; waited < timeoutMs; waited += 20) {
        for (const Window window : connection.MappedTopLevels(pid)) {
            // An empty name takes the first mapped window in tree order.
            if (name.empty() || connection.Name(window) == name) {
                result.window = window;
                return result;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return result;
}

std::vector<X11Window> X11Window::MappedTopLevels(pid_t pid)
{
    std::vector<X11Window> windows;
    Connection connection;
    if (connection.IsOpen()) {
        for (const Window window : connection.MappedTopLevels(pid)) {
            windows.emplace_back();
            windows.back().window = window;
        }
    }
    return windows;
}

std::string X11Window::GetName() const
{
    Connection connection;
    return connection.IsOpen() ? connection.Name(window) : std::string();
}

bool X11Window::RequestClose() const
{
    Connection connection;
    return connection.IsOpen() && connection.SendDeleteWindow(window);
}
