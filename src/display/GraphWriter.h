#pragma once
// The drawing thread: every 10 ms it drains the draw-request ring, merges the
// waiting requests and draws at most once, through its DrawTarget (the
// Scope, which renders off-screen). Requests are posted from any thread with
// PostRequest. Joinable: the Scope's destructor asks it to stop and joins it.
#include "display/DrawRequestRing.h"

#include <wx/thread.h>

#include <atomic>
#include <cstdint>
#include <functional>

class ScopeOwner;
class DrawTarget;

class GraphWriter : public wxThread {
public:
    static constexpr int kPassMilliseconds = 10;

    GraphWriter();
    ~GraphWriter() override;

    // Any thread. Ignored while no owner is set. An erase request (partial
    // false) also sets the sample store's abort-draw flag.
    void PostRequest(bool partial, int startX, int length);
    void SetOwner(ScopeOwner* newOwner, DrawTarget* target);
    // Asks Entry to return at its next test; then join with Wait().
    void RequestStop() { stopRequested.store(true, std::memory_order_release); }

    // One pass without the sleep: drain, merge, draw at most once. Entry
    // calls it every 10 ms; tests call it directly.
    void RunPass();

    // Log lines go to QuorvelApp::Log (drawing category) unless replaced.
    void SetLogSink(DrawRequestRing::LogSink sink) { logSink = std::move(sink); }

protected:
    ExitCode Entry() override;

private:
    bool ShouldStop() const;
    void Log(const wxString& text) const;

    std::atomic<ScopeOwner*> owner{nullptr};
    std::atomic<DrawTarget*> scope{nullptr};
    std::atomic<bool> stopRequested{false};
    DrawRequestRing ring;
    DrawRequestRing::LogSink logSink;
};
