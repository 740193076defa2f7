/*
 * Starts wxWidgets once per process for the tests, either without GTK or with it, and offers ways
 * to drive its event queues. Start records the mode in file-level state that every later call
 * reads, and registers StopToolkit so the toolkit is torn down at exit. A second Start only checks
 * that the mode matches the first.
 */
#include "support/Toolkit.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/utils.h>

#include <chrono>
#include <cstdlib>
#include <glib.h>

namespace {

// GTK is never initialised: only the console application's services.
class HeadlessApp : public wxApp {
public:
    bool Initialize(int& argc, wxChar** argv) override { return wxAppConsole::Initialize(argc, argv); }
    void CleanUp() override { wxAppConsole::CleanUp(); }
};

bool started = false;
Toolkit::Mode startedMode = Toolkit::Mode::Headless;

void StopToolkit()
{
    // A guard, so that clean-up runs once and only after a start that succeeded.
    if (!started) {
        return;
    }
    wxEntryCleanup();
    started = false;
}

}  // namespace

void Toolkit::Start(Mode mode, const AppFactory& makeApp)
{
    if (started) {
        EXPECT_TRUE(mode == startedMode) << "the toolkit was started in the other mode in this process";
        return;
    }
    wxAppConsole* app = nullptr;
    if (makeApp) {
        app = makeApp(mode);
    } else if (mode == Mode::Headless) {
        app = new HeadlessApp;
    } else {
        app = new wxApp;
    }
    wxApp::SetInstance(app);
    static int argc = 1;
    static char name[] = "quorvelix-test";
    static char* argv[] = {name, nullptr};
    if (!wxEntryStart(argc, argv)) {
        // wxEntryStart has deleted the application object.
        wxApp::SetInstance(nullptr);
        ADD_FAILURE() << "the toolkit did not start"
                      << (mode == Mode::Gui ? " (no display? run under xvfb-run -a)" : "");
        std::abort();
    }
    started = true;
    startedMode = mode;
    std::atexit(StopToolkit);
}

bool Toolkit::IsStarted()
{
    return started;
}

Toolkit::Mode Toolkit::GetMode()
{
    return startedMode;
}

void Toolkit::ProcessPending()
{
    if (!started) {
        return;
    }
    if (startedMode == Mode::Gui) {
        // Only Gui mode has a GTK loop to yield to. A headless app processes wx's own queue alone.
        wxTheApp->Yield(true);
    }
    wxTheApp->ProcessPendingEvents();
}

void Toolkit::RunLoopFor(int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    do {
        ProcessPending();
        SleepBriefly();
    } while (std::chrono::steady_clock::now() < end);
    // This last pass catches events queued during the final sleep. With 0 milliseconds the loop
    // still runs once.
    ProcessPending();
}

void Toolkit::SleepBriefly()
{
    wxMilliSleep(1);
}

bool Toolkit::DispatchOne()
{
    const bool queued = wxTheApp->HasPendingEvents();
    wxTheApp->ProcessPendingEvents();
    // Takes one GLib main-context step without blocking. The result is true when that step or wx's
    // queue had work, so a caller can loop until both are idle.
    return g_main_context_iteration(nullptr, FALSE) || queued;
}
