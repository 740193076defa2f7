#include "display/GraphWriter.h"

#include "app/QuorvelApp.h"
#include "display/DrawTarget.h"
#include "display/GraphControl.h"
#include "display/ScopeOwner.h"
#include "log/LogCategory.h"

#include <chrono>
#include <thread>

namespace {

bool AppClosing() {
    return wxApp::GetInstance() != nullptr && wxGetApp().IsClosing();
}

}  // namespace

GraphWriter::GraphWriter() : wxThread(wxTHREAD_JOINABLE) {}

GraphWriter::~GraphWriter() = default;

void GraphWriter::SetOwner(ScopeOwner* newOwner, DrawTarget* target) {
    scope.store(target, std::memory_order_release);
    owner.store(newOwner, std::memory_order_release);
}

void GraphWriter::PostRequest(bool partial, int startX, int length) {
    ScopeOwner* current = owner.load(std::memory_order_acquire);
    if (current == nullptr) return;
    if (!partial) current->GetSampleStore().RequestAbortDraw();
    // The snapshot is taken before the ring lock: it reads only atomics.
    DrawRequest request;
    request.partial = partial;
    request.startX = startX;
    request.length = length;
    request.Capture(*current, wxGetApp().GetSettings());
    ring.Post(request);
}

bool GraphWriter::ShouldStop() const {
    return stopRequested.load(std::memory_order_acquire) || AppClosing();
}

void GraphWriter::Log(const wxString& text) const {
    if (logSink) {
        logSink(text);
    } else {
        wxGetApp().Log(text, LogCategory::Draw);
    }
}

void GraphWriter::RunPass() {
    DrawTarget* target = scope.load(std::memory_order_acquire);
    if (owner.load(std::memory_order_acquire) == nullptr || target == nullptr) return;
    DrawRequestRing::Batch batch;
    const auto log = [this](const wxString& text) { Log(text); };
    if (!ring.Drain(batch, log, [this] { return ShouldStop(); })) return;
    if (ShouldStop()) return;
    if (batch.hasErase) {
        Log(wxString::Format("GraphWriter::Entry() [ERASE & REDRAW] SEQ=[%d]",
                             static_cast<int>(batch.erase.seq)));
        target->DrawOnCanvas(batch.erase);
        if (batch.hasPartial) Log(DrawRequestRing::IgnorePartialLine(batch.partial));
    } else if (batch.hasPartial) {
        const DrawRequest& p = batch.partial;
        Log(wxString::Format(
            "GraphWriter::Entry() [PARTIAL DRAW] SEQ=[%d], partial=[%d], Start-X=[%d], Length=[%d]",
            static_cast<int>(p.seq), p.partial ? 1 : 0, p.startX, p.length));
        target->DrawOnCanvas(p);
    }
}

wxThread::ExitCode GraphWriter::Entry() {
    while (!ShouldStop()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(kPassMilliseconds));
        if (ShouldStop()) break;
        RunPass();
    }
    return 0;
}
