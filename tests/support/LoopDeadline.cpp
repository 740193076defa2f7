#include "support/LoopDeadline.h"

#include "platform/ThreadName.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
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

}  // namespace

LoopDeadline::LoopDeadline(std::string runName, int bound)
    : what(std::move(runName)), boundTicks(bound), lastTick(Clock::now().time_since_epoch().count())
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
    if (++ticks < boundTicks) {
        return;
    }
    if (ticks == boundTicks) {
        ADD_FAILURE() << what << " did not end within " << boundTicks << " ticks of its loop ("
                      << boundTicks * kTickMs / 1000.0 << " s unloaded)";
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
