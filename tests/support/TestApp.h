#pragma once
// The toolkit with a QuorvelApp for the tests of app/, which need wxGetApp()
// (settings, Log, closing flag) without running QuorvelApp::OnInit and its
// modal main dialog. Tests of the layers below use Toolkit.h instead.
//
//     class MyGuiTest : public ::testing::Test {
//     protected:
//         TestAppScope app{TestApp::Mode::Gui};   // GTK started: windows allowed
//     };
//
// Each TestAppScope installs a fresh settings object ("V2 default", in Gui
// mode with the entry and panel colours that OnInit sets), clears
// the closing flag and forgets any main dialog, on entry and again on exit.
#include "app/QuorvelApp.h"
#include "support/Toolkit.h"

class TestApp : public Toolkit {
public:
    // Starts the toolkit with a QuorvelApp as wxTheApp (once per process) and
    // returns it. Fails the current test if the mode differs from the first.
    static QuorvelApp& Start(Mode mode);

    // Fresh "V2 default" settings (in Gui mode with the entry and panel
    // colours), closing flag false, no main dialog.
    static void Reset();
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
