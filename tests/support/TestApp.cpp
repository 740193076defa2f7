#include "support/TestApp.h"

#include "settings/CommonVariables.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

// GTK is never initialised: only the console application's services.
class HeadlessQuorvelApp : public QuorvelApp {
public:
    bool Initialize(int& argc, wxChar** argv) override { return wxAppConsole::Initialize(argc, argv); }
    void CleanUp() override { wxAppConsole::CleanUp(); }
};

// Before the toolkit goes: no main dialog, and every worker left sees closing.
void ForgetMainDialog()
{
    if (wxTheApp != nullptr) {
        wxGetApp().SetMainDialog(nullptr);
        wxGetApp().SetClosing(true);
    }
}

}  // namespace

QuorvelApp& TestApp::Start(Mode mode)
{
    if (!IsStarted()) {
        Toolkit::Start(mode, [](Mode startMode) -> wxAppConsole* {
            if (startMode == Mode::Headless) {
                return new HeadlessQuorvelApp;
            }
            return new QuorvelApp;
        });
        // Registered after the toolkit's own clean-up, so it runs before it.
        std::atexit(ForgetMainDialog);
        Reset();
    } else {
        Toolkit::Start(mode);
    }
    return wxGetApp();
}

void TestApp::Reset()
{
    QuorvelApp& app = wxGetApp();
    app.SetMainDialog(nullptr);
    app.SetClosing(false);
    auto settings = std::make_unique<CommonVariables>();
    // As QuorvelApp::OnInit makes them; the system's colours need GTK.
    if (GetMode() == Mode::Gui) {
        settings->SetEntryAndPanelColours();
    }
    app.SetSettings(std::move(settings));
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
