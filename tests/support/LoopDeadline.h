#pragma once
// A bound on a run of the program's loop, or of a modal loop, that a test
// drives, so that a fault fails the test instead of hanging it. The bound is
// counted in the loop's own ticks, so that a machine whose load slows the
// loop, or a handler that works long under a sanitizer, stretches it instead
// of failing the test. Once the loop has ticked that long without the run
// ending, the test fails and the innermost modal dialog is asked to close,
// as its close box asks (the main window then ends as the user ends it); one
// that stays is ended outright at the next tick, and so on outwards until the
// run returns. A GUI thread that does not come back to a loop cannot be
// reached so: once it has waited away from every loop for a minute (stuck in
// a join or a blocking wait; the seconds in which it works, a handler slowed
// by a loaded machine or a sanitizer, do not count), or has been away for
// minutes however busy, the process ends, saying why. GUI thread, around the
// call that runs the loop:
//
//     const LoopDeadline deadline("the program's run");
//     ranToEnd = app.OnInit();
//
// A dialog the toolkit runs natively (a message box, a file chooser) is no
// modal dialog of wx: it is found through GTK, and answered as its close box
// answers it.
#include <wx/timer.h>

#include <time.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

class wxDialog;

class LoopDeadline {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kTickMs = 100;
    // How long the GUI thread may be away from every loop.
    struct Bounds {
        int ticks = 600;  // of the loop: a minute of a loop that runs freely
        // Waiting: a second in which the GUI thread uses under a hundredth
        // of a processor counts as one. No handler waits this long, however
        // loaded the machine.
        std::chrono::seconds stuck{60};
        // However busy: far beyond the longest handler of the sanitizers'
        // builds on a loaded machine.
        std::chrono::seconds runaway{300};
    };

    explicit LoopDeadline(std::string what);
    LoopDeadline(std::string what, Bounds bounds);  // shorter in its own test only
    ~LoopDeadline();
    LoopDeadline(const LoopDeadline&) = delete;
    LoopDeadline& operator=(const LoopDeadline&) = delete;

private:
    void OnTick();
    void EndProcessIfStuck();

    const std::string what;
    const Bounds bounds;
    clockid_t guiThreadClock{};  // the GUI thread's processor time
    wxTimer timer;
    int ticks = 0;
    const wxDialog* askedToClose = nullptr;
    std::atomic<Clock::rep> lastTick;

    std::mutex lock;
    std::condition_variable doneChanged;
    bool done = false;
    std::thread watchdog;
};
