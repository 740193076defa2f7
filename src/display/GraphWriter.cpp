/*
 * Runs the drawing thread. PostRequest snapshots a request into the ring and wakes posted. Entry
 * waits on posted, calls RunPass, then holds off until one display frame after the pass began, and
 * only stopped ends that hold early. RunPass drains the ring into one batch and draws it at most
 * once on the target, which SetTarget publishes with release order. RequestStop and the program's
 * closing flag both end the loop through ShouldStop.
 */
#include "display/GraphWriter.h"

#include "display/DrawTarget.h"
#include "log/LogCategory.h"
#include "log/LogHub.h"
#include "platform/ClosingFlag.h"
#include "platform/DisplayFrame.h"
#include "platform/ThreadName.h"
#include "store/ScopeState.h"

#include <chrono>

GraphWriter::GraphWriter(ScopeState& scopeState, const CommonVariables& liveSettings,
                         const ClosingFlag& closingFlag)
    : wxThread(wxTHREAD_JOINABLE), state(scopeState), settings(liveSettings), closing(closingFlag) {}

GraphWriter::~GraphWriter() = default;

void GraphWriter::SetTarget(DrawTarget* target) { scope.store(target, std::memory_order_release); }

void GraphWriter::PostRequest(bool partial, int startX, int length) {
    // Without a target nothing is posted, and the sample store's abort flag is left alone.
    if (scope.load(std::memory_order_acquire) == nullptr) return;
    if (!partial) state.sampleStore.RequestAbortDraw();
    // The snapshot is taken before the ring lock: it reads only atomics.
    DrawRequest request;
    request.partial = partial;
    request.startX = startX;
    request.length = length;
    request.Capture(state, settings);
    ring.Post(request);
    posted.Notify();
}

void GraphWriter::RequestStop() {
    // Both signals are woken: posted ends the wait for a request, and stopped ends the wait until
    // the next frame.
    stopRequested.store(true, std::memory_order_release);
    posted.Notify();
    stopped.Notify();
}

bool GraphWriter::ShouldStop() const {
    return stopRequested.load(std::memory_order_acquire) || closing.IsSet();
}

void GraphWriter::Log(const wxString& text) { LogHub::Write(text, LogCategory::Draw); }

void GraphWriter::RunPass() {
    DrawTarget* target = scope.load(std::memory_order_acquire);
    if (target == nullptr) return;
    DrawRequestRing::Batch batch;
    // The drawing lines are formatted only while someone keeps them.
    const bool logging = LogHub::IsOn(LogCategory::Draw);
    DrawRequestRing::LogSink log;
    if (logging) log = [](const wxString& text) { Log(text); };
    // Drain returns false when no request waited, so a wake with nothing posted draws nothing.
    if (!ring.Drain(batch, log, [this] { return ShouldStop(); })) return;
    // A stop seen during or after draining drops the taken batch without drawing it.
    if (ShouldStop()) return;
    if (batch.hasErase) {
        if (logging)
            Log(wxString::Format("GraphWriter::Entry() [ERASE & REDRAW] SEQ=[%d]", static_cast<int>(batch.erase.seq)));
        target->DrawOnCanvas(batch.erase);
        // With an erase in the batch, a partial taken after it is only logged as ignored and is
        // never drawn.
        if (batch.hasPartial && logging) Log(DrawRequestRing::IgnorePartialLine(batch.partial));
    } else if (batch.hasPartial) {
        const DrawRequest& p = batch.partial;
        if (logging)
            Log(wxString::Format(
                "GraphWriter::Entry() [PARTIAL DRAW] SEQ=[%d], partial=[%d], Start-X=[%d], Length=[%d]",
                static_cast<int>(p.seq), p.partial ? 1 : 0, p.startX, p.length));
        target->DrawOnCanvas(p);
    }
}

wxThread::ExitCode GraphWriter::Entry() {
    NameThisThread("qv-draw");
    const auto frame = std::chrono::milliseconds(kDisplayFrameMilliseconds);
    while (!ShouldStop()) {
        posted.Wait();
        if (ShouldStop()) break;
        // The deadline counts from before the pass, so the time spent drawing is part of the
        // frame.
        const WakeSignal::Clock::time_point nextPass = WakeSignal::Clock::now() + frame;
        RunPass();
        // No second drawing within this display frame.
        while (!ShouldStop() && WakeSignal::Clock::now() < nextPass) stopped.WaitUntil(nextPass);
    }
    return 0;
}
