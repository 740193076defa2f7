#include "support/LoopDeadline.h"

#include "platform/ThreadName.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/toplevel.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

// The modal dialog shown last: a nested modal loop belongs to a dialog
// built after the one whose loop runs it.
wxDialog* InnermostModalDialog()
{
    for (wxWindowList::compatibility_iterator node = wxTopLevelWindows.GetLast(); node; node = node->GetPrevious()) {
        auto* dialog = wxDynamicCast(node->GetData(), wxDialog);
        if (dialog != nullptr && dialog->IsModal()) {
            return dialog;
        }
    }
    return nullptr;
}

}  // namespace

LoopDeadline::LoopDeadline(std::string runName)
    : what(std::move(runName)), lastTick(Clock::now().time_since_epoch().count())
{
    // A tick the loop could not run in time is not made up later: a busy
    // stretch counts as one.
    timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnTick(); });
    timer.Start(kTickMs);
    watchdog = std::thread([this] { EndProcessIfStuck(); });
}

LoopDeadline::~LoopDeadline()
{
    timer.Stop();
    {
        std::lock_guard<std::mutex> guard(lock);
        done = true;
    }
    doneChanged.notify_all();
    watchdog.join();
}

void LoopDeadline::OnTick()
{
    lastTick.store(Clock::now().time_since_epoch().count());
    if (++ticks < kBoundTicks) {
        return;
    }
    if (ticks == kBoundTicks) {
        ADD_FAILURE() << what << " did not end within " << kBoundTicks << " ticks of its loop ("
                      << kBoundTicks * kTickMs / 1000 << " s unloaded)";
    }
    wxDialog* innermost = InnermostModalDialog();
    if (innermost == nullptr) {
        return;  // a wait inside a handler: the next tick finds the loop again
    }
    if (innermost != askedToClose) {
        askedToClose = innermost;
        innermost->Close();
    } else {
        innermost->EndModal(wxID_CANCEL);
    }
}

void LoopDeadline::EndProcessIfStuck()
{
    // Not counted among the program's own threads (they carry its name).
    NameThisThread("test-deadline");
    std::unique_lock<std::mutex> guard(lock);
    while (!doneChanged.wait_for(guard, std::chrono::seconds(1), [this] { return done; })) {
        const Clock::time_point last{Clock::duration(lastTick.load())};
        if (Clock::now() - last >= kStuckBound) {
            std::fprintf(stderr, "%s: the GUI thread has not come back to a loop for %lld s: the test stops here\n",
                         what.c_str(), static_cast<long long>(kStuckBound.count()));
            std::fflush(stderr);
            std::abort();
        }
    }
}
