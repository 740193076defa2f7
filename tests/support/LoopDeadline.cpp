#include "support/LoopDeadline.h"

#include "platform/ThreadName.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/toplevel.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

constexpr int kEndTickMs = 100;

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

LoopDeadline::LoopDeadline(std::string runName, std::chrono::seconds runBound)
    : what(std::move(runName)), bound(runBound)
{
    timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnTick(); });
    timer.StartOnce(static_cast<int>(std::chrono::milliseconds(bound).count()));
    const auto last = std::chrono::steady_clock::now() + bound + kGrace;
    watchdog = std::thread([this, last] { EndProcessUnlessDone(last); });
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
    if (!passed) {
        passed = true;
        ADD_FAILURE() << what << " did not end within " << bound.count() << " s";
        timer.Start(kEndTickMs);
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

void LoopDeadline::EndProcessUnlessDone(std::chrono::steady_clock::time_point last)
{
    // Not counted among the program's own threads (they carry its name).
    NameThisThread("test-deadline");
    std::unique_lock<std::mutex> guard(lock);
    if (doneChanged.wait_until(guard, last, [this] { return done; })) {
        return;
    }
    std::fprintf(stderr, "%s did not end within %lld s, nor %lld s after it was told to end: the test stops here\n",
                 what.c_str(), static_cast<long long>(bound.count()), static_cast<long long>(kGrace.count()));
    std::fflush(stderr);
    std::abort();
}
