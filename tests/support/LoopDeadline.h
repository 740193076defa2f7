#pragma once
// A bound on a run of the program's loop, or of a modal loop, that a test
// drives, so that a fault fails the test instead of hanging it. When the run
// has not ended within the bound, the test fails and the innermost modal
// dialog is asked to close, as its close box asks (the main window then ends
// as the user ends it); one that stays is ended outright at the next tick,
// and so on outwards until the run returns. A GUI thread that no loop runs on
// any more (stuck in a join or a blocking wait) cannot be reached so: a grace
// later the process ends, saying why. GUI thread, around the call that runs
// the loop:
//
//     const LoopDeadline deadline("the program's run");
//     ranToEnd = app.OnInit();
#include <wx/timer.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

class wxDialog;

class LoopDeadline {
public:
    // Far beyond a run of the sanitizers' builds on a loaded machine.
    static constexpr std::chrono::seconds kBound{60};
    static constexpr std::chrono::seconds kGrace{30};

    explicit LoopDeadline(std::string what, std::chrono::seconds bound = kBound);
    ~LoopDeadline();
    LoopDeadline(const LoopDeadline&) = delete;
    LoopDeadline& operator=(const LoopDeadline&) = delete;

    // Whether the bound passed before the run ended.
    bool Passed() const { return passed; }

private:
    void OnTick();
    void EndProcessUnlessDone(std::chrono::steady_clock::time_point last);

    const std::string what;
    const std::chrono::seconds bound;
    wxTimer timer;
    bool passed = false;
    const wxDialog* askedToClose = nullptr;

    std::mutex lock;
    std::condition_variable doneChanged;
    bool done = false;
    std::thread watchdog;
};
