#include "support/LoopDeadline.h"

#include "platform/ThreadName.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/dialog.h>
#include <wx/toplevel.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

#include <pthread.h>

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

// A message box or a file chooser runs its own loop (gtk_dialog_run) on a
// GtkDialog that wx lists nowhere. It is shown last, inside any dialog of
// wx; GTK lists its windows oldest first. The modal dialog of wx, should its
// window be a GtkDialog, is not one of them: it closes as the others of wx.
GtkDialog* InnermostNativeDialog(const wxDialog* ofWx)
{
    const void* ofWxWindow = ofWx != nullptr ? ofWx->GetHandle() : nullptr;
    GtkDialog* innermost = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* node = windows; node != nullptr; node = node->next) {
        GtkWindow* window = GTK_WINDOW(node->data);
        if (GTK_IS_DIALOG(window) && gtk_window_get_modal(window) && gtk_widget_get_visible(GTK_WIDGET(window)) &&
            static_cast<const void*>(window) != ofWxWindow) {
            innermost = GTK_DIALOG(window);
        }
    }
    g_list_free(windows);
    return innermost;
}

// A second in which the GUI thread works less than a hundredth of it is
// spent waiting.
constexpr int kWorkingShare = 100;

LoopDeadline::Clock::duration ProcessorTime(clockid_t clock)
{
    timespec used{};
    clock_gettime(clock, &used);
    return std::chrono::duration_cast<LoopDeadline::Clock::duration>(std::chrono::seconds(used.tv_sec) +
                                                                     std::chrono::nanoseconds(used.tv_nsec));
}

}  // namespace

LoopDeadline::LoopDeadline(std::string runName) : LoopDeadline(std::move(runName), Bounds()) {}

LoopDeadline::LoopDeadline(std::string runName, Bounds runBounds)
    : what(std::move(runName)), bounds(runBounds), lastTick(Clock::now().time_since_epoch().count())
{
    if (pthread_getcpuclockid(pthread_self(), &guiThreadClock) != 0) {
        guiThreadClock = CLOCK_MONOTONIC;  // every second then counts as working
    }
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
    if (++ticks < bounds.ticks) {
        return;
    }
    if (ticks == bounds.ticks) {
        ADD_FAILURE() << what << " did not end within " << bounds.ticks << " ticks of its loop ("
                      << bounds.ticks * kTickMs / 1000.0 << " s unloaded)";
    }
    wxDialog* innermost = InnermostModalDialog();
    if (GtkDialog* native = InnermostNativeDialog(innermost)) {
        gtk_dialog_response(native, GTK_RESPONSE_DELETE_EVENT);  // what its close box answers
        return;
    }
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
    Clock::rep tickSeen = lastTick.load();
    Clock::time_point lookedAt = Clock::now();
    Clock::duration worked = ProcessorTime(guiThreadClock);
    Clock::duration waited{0};
    std::unique_lock<std::mutex> guard(lock);
    while (!doneChanged.wait_for(guard, std::chrono::seconds(1), [this] { return done; })) {
        const Clock::time_point now = Clock::now();
        const Clock::duration workedNow = ProcessorTime(guiThreadClock);
        const Clock::rep tick = lastTick.load();
        if (tick != tickSeen) {
            tickSeen = tick;
            waited = Clock::duration(0);
        } else if ((workedNow - worked) * kWorkingShare < now - lookedAt) {
            waited += now - lookedAt;
        }
        worked = workedNow;
        lookedAt = now;
        const Clock::duration away = now - Clock::time_point(Clock::duration(tick));
        if (waited >= bounds.stuck || away >= bounds.runaway) {
            using std::chrono::duration_cast;
            using std::chrono::seconds;
            if (waited >= bounds.stuck) {
                std::fprintf(stderr, "%s: the GUI thread has waited %lld s away from every loop: the test stops here\n",
                             what.c_str(), static_cast<long long>(duration_cast<seconds>(waited).count()));
            } else {
                std::fprintf(stderr,
                             "%s: the GUI thread has been away from every loop for %lld s, working for %lld s of "
                             "them: the test stops here\n",
                             what.c_str(), static_cast<long long>(duration_cast<seconds>(away).count()),
                             static_cast<long long>(duration_cast<seconds>(away - waited).count()));
            }
            std::fflush(stderr);
            std::abort();
        }
    }
}
