#pragma once
// A QuorvelApp for tests that need wxGetApp() (settings, Log, closing flag,
// log lock) without running QuorvelApp::OnInit and its modal main dialog.
//
// Use, in any test folder (gtest_main is fine):
//
//     #include "support/TestApp.h"
//
//     TEST(MyThing, Works)
//     {
//         TestAppScope app;                        // headless: no display needed
//         CommonVariables& settings = app->GetSettings();
//         app->Log("text", LogCategory::General);  // dropped: no main dialog
//         ...
//     }
//
//     class MyGuiTest : public ::testing::Test {
//     protected:
//         TestAppScope app{TestApp::Mode::Gui};    // GTK started: windows allowed
//     };
//
// The toolkit is started once per process, in the mode the first scope asks
// for, and cleaned up at exit. Each TestAppScope installs a fresh settings
// object ("V2 default"), clears the closing flag and forgets any main dialog,
// on entry and again on exit.
//
// Headless: wxWidgets base services only (threads, strings, dates, config,
// pending events through TestApp::ProcessPending); creating a window aborts.
// Gui: GTK is initialised, so a display is needed: CTest runs the tests under
// `xvfb-run -a` (./test.sh); by hand use `xvfb-run -a ./test_<folder>`.
// A process that started headless cannot switch to Gui later (and the other
// way round); Start reports that with a gtest failure.
#include "app/QuorvelApp.h"

class TestApp {
public:
    enum class Mode { Headless, Gui };

    // Starts the toolkit with a QuorvelApp as wxTheApp (once per process) and
    // returns it. Fails the current test if the mode differs from the first.
    static QuorvelApp& Start(Mode mode);
    static bool IsStarted();
    static Mode GetMode();

    // Fresh "V2 default" settings, closing flag false, no main dialog.
    static void Reset();

    // Runs the handlers queued with CallAfter/QueueEvent (both modes); in Gui
    // mode also the toolkit's own events. Returns at once.
    static void ProcessPending();
    // Processes events until pred() holds or timeoutMs passes; returns pred().
    template <typename Pred>
    static bool WaitFor(Pred pred, int timeoutMs = 5000);

private:
    static void SleepBriefly();
};

// A test's hold on the application object; see the header comment.
class TestAppScope {
public:
    explicit TestAppScope(TestApp::Mode mode = TestApp::Mode::Headless);
    ~TestAppScope();
    TestAppScope(const TestAppScope&) = delete;
    TestAppScope& operator=(const TestAppScope&) = delete;

    QuorvelApp& App() { return *app; }
    QuorvelApp* operator->() { return app; }

private:
    QuorvelApp* app;
};

template <typename Pred>
bool TestApp::WaitFor(Pred pred, int timeoutMs)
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
