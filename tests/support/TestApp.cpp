#include "support/TestApp.h"

#include "settings/CommonVariables.h"

#include <gtest/gtest.h>
#include <wx/init.h>
#include <wx/utils.h>

#include <cstdlib>
#include <memory>

namespace {

// GTK is never initialised: only the console application's services.
class HeadlessQuorvelApp : public QuorvelApp {
public:
    bool Initialize(int& argc, wxChar** argv) override { return wxAppConsole::Initialize(argc, argv); }
    void CleanUp() override { wxAppConsole::CleanUp(); }
};

bool started = false;
TestApp::Mode startedMode = TestApp::Mode::Headless;

void StopToolkit()
{
    if (!started) {
        return;
    }
    if (wxTheApp != nullptr) {
        wxGetApp().SetMainDialog(nullptr);
        wxGetApp().SetClosing(true);
    }
    wxEntryCleanup();
    started = false;
}

}  // namespace

QuorvelApp& TestApp::Start(Mode mode)
{
    if (started) {
        EXPECT_TRUE(mode == startedMode) << "the toolkit was started in the other mode in this process";
        return wxGetApp();
    }
    QuorvelApp* app = mode == Mode::Headless ? new HeadlessQuorvelApp : new QuorvelApp;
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
    Reset();
    return wxGetApp();
}

bool TestApp::IsStarted()
{
    return started;
}

TestApp::Mode TestApp::GetMode()
{
    return startedMode;
}

void TestApp::Reset()
{
    QuorvelApp& app = wxGetApp();
    app.SetMainDialog(nullptr);
    app.SetClosing(false);
    app.SetSettings(std::make_unique<CommonVariables>());
}

void TestApp::ProcessPending()
{
    if (startedMode == Mode::Gui) {
        wxTheApp->Yield(true);
    }
    wxTheApp->ProcessPendingEvents();
}

void TestApp::SleepBriefly()
{
    wxMilliSleep(1);
}

TestAppScope::TestAppScope(TestApp::Mode mode) : app(&TestApp::Start(mode))
{
    TestApp::Reset();
}

TestAppScope::~TestAppScope()
{
    TestApp::ProcessPending();
    TestApp::Reset();
}
