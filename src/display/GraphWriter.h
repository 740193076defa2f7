#pragma once
// The drawing thread: it waits for a request, then drains the draw-request
// ring, merges the waiting requests and draws once, through its DrawTarget
// (the Scope, which renders off-screen); at most once per display frame, so
// requests that come meanwhile merge into the next drawing. Requests are posted from any thread with
// PostRequest; each takes its snapshot from the ScopeState and the settings
// the writer was built with. Joinable: the Scope's destructor asks it to
// stop and joins it. Its log lines go to the log hub (drawing category).
#include "display/DrawRequestRing.h"
#include "platform/WakeSignal.h"

#include <wx/thread.h>

#include <atomic>
#include <cstdint>

class ClosingFlag;
class CommonVariables;
class DrawTarget;
struct ScopeState;

class GraphWriter : public wxThread {
public:
    // closing: the program's closing flag, beside the writer's own stop flag.
    GraphWriter(ScopeState& state, const CommonVariables& settings, const ClosingFlag& closing);
    ~GraphWriter() override;

    // Any thread. Ignored while no target is set. An erase request (partial
    // false) also sets the sample store's abort-draw flag.
    void PostRequest(bool partial, int startX, int length);
    // From then on requests are taken and drawn on target.
    void SetTarget(DrawTarget* target);
    // Asks Entry to return at once; then join with Wait().
    void RequestStop();

    // One pass without the wait: drain, merge, draw at most once. Entry
    // calls it when requests wait; tests call it directly.
    void RunPass();

protected:
    ExitCode Entry() override;

private:
    bool ShouldStop() const;
    static void Log(const wxString& text);

    ScopeState& state;
    const CommonVariables& settings;
    const ClosingFlag& closing;
    std::atomic<DrawTarget*> scope{nullptr};
    std::atomic<bool> stopRequested{false};
    DrawRequestRing ring;
    WakeSignal posted{closing};   // a request was posted, or stop
    WakeSignal stopped{closing};  // stop only: ends the wait between two drawings
};
