#pragma once
// The toolkit for tests below app/: started once per process with a plain
// application object of the toolkit (no QuorvelApp: the layers under test
// are handed their settings and closing flag), and the pending-event pump
// that GUI hops need.
//
//     TEST(MyThing, Works)
//     {
//         ToolkitScope toolkit;                   // headless: no display needed
//         ...
//     }
//
//     class MyGuiTest : public ::testing::Test {
//     protected:
//         ToolkitScope toolkit{Toolkit::Mode::Gui};  // GTK started: windows allowed
//     };
//
// Headless: wxWidgets base services only (threads, strings, dates, config,
// pending events through Toolkit::ProcessPending); creating a window aborts.
// Gui: GTK is initialised, so a display is needed: CTest runs the tests under
// `xvfb-run -a` (./test.sh); by hand use `xvfb-run -a ./test_<folder>`.
// A process that started headless cannot switch to Gui later (and the other
// way round); Start reports that with a gtest failure.
#include <chrono>
#include <functional>

class wxAppConsole;

class Toolkit {
public:
    enum class Mode { Headless, Gui };
    // Makes the application object for a mode (TestApp gives a QuorvelApp).
    using AppFactory = std::function<wxAppConsole*(Mode mode)>;

    // Starts the toolkit once per process; fails the current test if the
    // mode differs from the first. makeApp, when given, builds the
    // application object at the first start; otherwise a plain one is used.
    static void Start(Mode mode, const AppFactory& makeApp = {});
    static bool IsStarted();
    static Mode GetMode();

    // Runs the handlers queued with CallAfter/QueueEvent (both modes); in Gui
    // mode also the toolkit's own events. Returns at once.
    static void ProcessPending();
    // Processes events until pred() holds or timeoutMs passes; returns pred().
    template <typename Pred>
    static bool WaitFor(Pred pred, int timeoutMs = 5000);
    // As WaitFor, but in Gui mode checks pred after every single dispatch of
    // the main loop: for a state that lasts one display frame only (a lamp's
    // flash), which one Yield can run past on a loaded machine.
    template <typename Pred>
    static bool CatchMoment(Pred pred, int timeoutMs = 5000);
    // Processes events for this long by the clock, whatever happens: only
    // for a test that asserts that something does not happen and has no
    // later event to wait for instead. Say there what would have happened.
    static void RunLoopFor(int milliseconds);

private:
    static void SleepBriefly();
    // The handlers queued with CallAfter, then one non-blocking iteration of
    // the main loop; false when nothing was ready.
    static bool DispatchOne();
};

// A test's hold on the toolkit: started on entry, pending events run on exit.
class ToolkitScope {
public:
    explicit ToolkitScope(Toolkit::Mode mode = Toolkit::Mode::Headless) { Toolkit::Start(mode); }
    ~ToolkitScope() { Toolkit::ProcessPending(); }
    ToolkitScope(const ToolkitScope&) = delete;
    ToolkitScope& operator=(const ToolkitScope&) = delete;
};

template <typename Pred>
bool Toolkit::WaitFor(Pred pred, int timeoutMs)
{
    for (int waited = 0; waited < timeoutMs; ++waited) {
        ProcessPending();
        if (pred()) {
            return true;
        }
        SleepBriefly();
    }
    ProcessPending();
    return pred();
}

template <typename Pred>
bool Toolkit::CatchMoment(Pred pred, int timeoutMs)
{
    if (GetMode() != Mode::Gui)
        return WaitFor(pred, timeoutMs);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!pred()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        if (!DispatchOne())
            SleepBriefly();
    }
    return true;
}
