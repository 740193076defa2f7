#include "support/ClosingRun.h"

#include "app/QuorvelApp.h"
#include "app/QuorvelDialog.h"
#include "device/DataCollector.h"
#include "display/Scope.h"
#include "support/Gestures.h"
#include "support/LoopDeadline.h"
#include "support/SimulatedBox.h"

#include <wx/timer.h>

#include <functional>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kTickMs = 10;
constexpr int kGiveUpTicks = 3000;  // closes anyway, not as planned
constexpr int kBaud = 460800;
constexpr int kBlocksBeforeClose = 8;

// Calls `step` on every tick while the main window is up, until it asks for
// the close; then closes the window as the close box does.
ClosingRun RunUntilClose(QuorvelApp& app, const std::function<bool(QuorvelDialog&)>& step)
{
    ClosingRun run;
    Clock::time_point closeRequested{};
    int ticks = 0;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        QuorvelDialog* dialog = wxGetApp().GetMainDialog();
        if (dialog == nullptr || !dialog->IsModal()) {
            return;
        }
        const bool planned = step(*dialog);
        if (planned || ++ticks >= kGiveUpTicks) {
            timer.Stop();
            run.closedAsPlanned = planned;
            closeRequested = Clock::now();
            dialog->Close();
        }
    });
    timer.Start(kTickMs);
    const LoopDeadline deadline("the program's run");
    run.ranToEnd = app.OnInit();
    run.close = Clock::now() - closeRequested;
    return run;
}

}  // namespace

ClosingRun ClosingRun::CloseIdle(QuorvelApp& app)
{
    int ticks = 0;
    // A few ticks with the window up: every worker has started and rests.
    return RunUntilClose(app, [&](QuorvelDialog&) { return ++ticks >= 3; });
}

ClosingRun ClosingRun::CloseWhileStreaming(QuorvelApp& app, SimulatedBox& box)
{
    enum class Phase { Open, Initialising, Starting } phase = Phase::Open;
    unsigned drawnBeforeStart = 0;
    return RunUntilClose(app, [&](QuorvelDialog& dialog) {
        DataCollector& collector = *dialog.GetDataCollector();
        switch (phase) {
        case Phase::Open:
            // As "OPEN" of the port dialog: the box is re-initialised.
            if (collector.OpenPort("\\\\.\\COM3", kBaud)) {
                collector.Reset(true);
                phase = Phase::Initialising;
            }
            return false;
        case Phase::Initialising:
            if (box.CountFrames(SimulatedBox::kGetConfiguration) > 0 && collector.IsIdle()) {
                box.SetBaudRate(kBaud);  // runs long enough to be under way at the close
                drawnBeforeStart = dialog.GetScope()->GetDrawCount();
                Click(dialog.GetRealtimeButton());
                phase = Phase::Starting;
            }
            return false;
        case Phase::Starting:
            return box.IsStreaming() && box.DataFramesSent() >= kBlocksBeforeClose &&
                   dialog.GetScope()->GetDrawCount() > drawnBeforeStart;
        }
        return false;
    });
}
