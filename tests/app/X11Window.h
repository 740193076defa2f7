#pragma once
// Finds the top-level window of another process on the test's X display and
// asks it to close the way a window manager's close box does
// (WM_DELETE_WINDOW). libX11 is loaded at run time, so the tests need no
// link flags of their own.
#include <sys/types.h>

#include <string>
#include <vector>

class X11Window {
public:
    // Polls until a mapped top-level window whose _NET_WM_PID is pid (and,
    // when given, whose name is name) shows, or timeoutMs passes (then the
    // result is not valid).
    static X11Window WaitForMappedTopLevel(pid_t pid, int timeoutMs, const std::string& name = {});
    // Mapped top-level windows of that process right now.
    static std::vector<X11Window> MappedTopLevels(pid_t pid);

    bool IsValid() const { return window != 0; }
    std::string GetName() const;
    bool RequestClose() const;

private:
    unsigned long window = 0;
};
