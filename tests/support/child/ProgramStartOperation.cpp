// The real program's start, as a user starts it in the folder that holds
// Quorvelix.ini: the application object, its settings' load and its look at
// the saves that stopped half way, up to its main window, which is closed
// once it is up. For the tests of the roads the start takes before its
// window opens (a lock it waits for, a lock file beside the settings file).
//
// program-start: prints "window opened <port>" once the main window is up,
// with the port the loaded settings hold, and "message <text>" for each
// start-up message shown meanwhile; ends with status 0 once the window
// opened and closed.
#include "child/ChildOperations.h"
#include "support/SupervisionChannel.h"

#include "app/QuorvelApp.h"
#include "app/QuorvelDialog.h"
#include "settings/CommonVariables.h"

#include <wx/init.h>
#include <wx/timer.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kLookEveryMs = 20;

int ProgramStart(const std::vector<std::string>& arguments, WatchStart& watch)
{
    if (!arguments.empty()) {
        std::fprintf(stderr, "usage: program-start\n");
        return SupervisionChannel::kUsage;
    }
    auto* const app = new QuorvelApp;
    wxApp::SetInstance(app);
    char name[] = "quorvelix";
    char* argv[] = {name, nullptr};
    int argc = 1;
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "program-start: the toolkit did not start\n");
        return 1;
    }
    app->SetMessageFunction([](const wxString& text, const wxString&, wxWindow*) {
        std::printf("message %s\n", static_cast<const char*>(text.utf8_str()));
        std::fflush(stdout);
    });
    bool opened = false;
    wxTimer look;
    look.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        QuorvelDialog* const dialog = app->GetMainDialog();
        if (opened || dialog == nullptr || !dialog->IsModal())
            return;
        opened = true;
        std::printf("window opened %s\n",
                    static_cast<const char*>(app->GetSettings().GetDeviceConf().ComportName.utf8_str()));
        std::fflush(stdout);
        dialog->Close();
    });
    look.Start(kLookEveryMs);
    int status = 1;
    if (watch.Begin()) {
        const bool ran = app->CallOnInit();
        status = ran && opened ? 0 : 1;
    } else {
        status = SupervisionChannel::kWatchRefused;
    }
    look.Stop();
    app->OnExit();
    wxEntryCleanup();
    return status;
}

[[maybe_unused]] const bool registered = ChildOperations::Register("program-start", ProgramStart);

}  // namespace
